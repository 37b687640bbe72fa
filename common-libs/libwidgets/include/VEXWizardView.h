#pragma once

// A Qt wizard inside the product's dialog view. The view repeats the wizard's
// interface; the wizard routes validation, next page and finishing back to the
// view, so product wizards override them on the view.

#include "VEXDialogView.h"

#include <QWizard>

#include "vex-widgets-export.h"

VEX_WIDGETS_BEGIN_EXPORTS

class VEXWizardView;

class VEXWizard
{
public:
    virtual ~VEXWizard() = default;
    virtual VEXWizardView *getWizardView() = 0;
};

class VEXWizardImpl : public QWizard, public VEXWizard
{
    Q_OBJECT
public:
    VEXWizardImpl(VEXWizardView *view, QWidget *parent);

    VEXWizardView *getWizardView() override { return m_view; }
    void done(int result) override;
    bool validateCurrentPage() override;
    int nextId() const override;

    void baseDone(int result) { QWizard::done(result); }
    bool baseValidateCurrentPage() { return QWizard::validateCurrentPage(); }
    int baseNextId() const { return QWizard::nextId(); }

private:
    VEXWizardView *m_view;
};

class VEXWizardView : public VEXDialogView
{
    Q_OBJECT
public:
    explicit VEXWizardView(QWidget *parent = nullptr);

    VEXWizardImpl *wizard() const { return m_wizard; }

    int addPage(QWizardPage *page) { return m_wizard->addPage(page); }
    void setPage(int id, QWizardPage *page) { m_wizard->setPage(id, page); }
    void removePage(int id) { m_wizard->removePage(id); }
    QWizardPage *page(int id) const { return m_wizard->page(id); }
    bool hasVisitedPage(int id) const { return m_wizard->hasVisitedPage(id); }
    QList<int> visitedPages() const { return m_wizard->visitedIds(); }
    QList<int> pageIds() const { return m_wizard->pageIds(); }
    void setStartId(int id) { m_wizard->setStartId(id); }
    int startId() const { return m_wizard->startId(); }
    QWizardPage *currentPage() const { return m_wizard->currentPage(); }
    int currentId() const { return m_wizard->currentId(); }
    void setField(const QString &name, const QVariant &value) { m_wizard->setField(name, value); }
    QVariant field(const QString &name) const { return m_wizard->field(name); }
    void setWizardStyle(QWizard::WizardStyle style) { m_wizard->setWizardStyle(style); }
    QWizard::WizardStyle wizardStyle() const { return m_wizard->wizardStyle(); }
    void setOption(QWizard::WizardOption option, bool on = true) { m_wizard->setOption(option, on); }
    bool testOption(QWizard::WizardOption option) const { return m_wizard->testOption(option); }
    void setOptions(QWizard::WizardOptions options) { m_wizard->setOptions(options); }
    QWizard::WizardOptions options() const { return m_wizard->options(); }
    void setButtonText(QWizard::WizardButton which, const QString &text) { m_wizard->setButtonText(which, text); }
    QString buttonText(QWizard::WizardButton which) const { return m_wizard->buttonText(which); }
    void setButtonLayout(const QList<QWizard::WizardButton> &layout) { m_wizard->setButtonLayout(layout); }
    void setButton(QWizard::WizardButton which, QAbstractButton *button) { m_wizard->setButton(which, button); }
    QAbstractButton *button(QWizard::WizardButton which) const { return m_wizard->button(which); }
    void setTitleFormat(Qt::TextFormat format) { m_wizard->setTitleFormat(format); }
    Qt::TextFormat titleFormat() const { return m_wizard->titleFormat(); }
    void setSubTitleFormat(Qt::TextFormat format) { m_wizard->setSubTitleFormat(format); }
    Qt::TextFormat subTitleFormat() const { return m_wizard->subTitleFormat(); }
    void setPixmap(QWizard::WizardPixmap which, const QPixmap &pixmap) { m_wizard->setPixmap(which, pixmap); }
    QPixmap pixmap(QWizard::WizardPixmap which) const { return m_wizard->pixmap(which); }
    void setSideWidget(QWidget *widget) { m_wizard->setSideWidget(widget); }
    QWidget *sideWidget() const { return m_wizard->sideWidget(); }
    void setDefaultProperty(const char *className, const char *property, const char *changedSignal)
    {
        m_wizard->setDefaultProperty(className, property, changedSignal);
    }

    virtual bool validateCurrentPage();
    virtual int nextId() const;
    void done(int result) override;

public slots:
    void back() { m_wizard->back(); }
    void next() { m_wizard->next(); }
    void restart() { m_wizard->restart(); }

signals:
    void currentIdChanged(int id);
    void helpRequested();
    void customButtonClicked(int which);
    void pageAdded(int id);
    void pageRemoved(int id);

private:
    VEXWizardImpl *m_wizard = nullptr;
};

VEX_WIDGETS_END_EXPORTS
