#pragma once

// The product's dialog button box: Qt's standard-button model with named,
// styled buttons, a fixed 10-pixel horizontal layout and UI-step properties.

#include <QDialogButtonBox>
#include <QList>
#include <QWidget>

#include <functional>

#include "vex-widgets-export.h"

VEX_WIDGETS_BEGIN_EXPORTS

class QAbstractButton;
class QHBoxLayout;
class QPushButton;

class VEXDialogButtonBox : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString extraLog READ extraLog WRITE setExtraLog)
    Q_PROPERTY(bool centerButtons READ centerButtons WRITE setCenterButtons)
public:
    using StandardButton = QDialogButtonBox::StandardButton;
    using StandardButtons = QDialogButtonBox::StandardButtons;
    using ButtonRole = QDialogButtonBox::ButtonRole;

    struct Btn
    {
        QPushButton *button = nullptr;
        StandardButton standardButton = QDialogButtonBox::NoButton;
        ButtonRole role = QDialogButtonBox::InvalidRole;
    };

    explicit VEXDialogButtonBox(QWidget *parent = nullptr);
    ~VEXDialogButtonBox() override;

    void setStandardButtons(StandardButtons buttons);
    void createStandardButtons(StandardButtons buttons);
    StandardButtons standardButtons() const;
    StandardButton standardButton(QAbstractButton *button) const;
    QPushButton *button(StandardButton which) const;
    QList<QAbstractButton *> buttons() const;
    ButtonRole buttonRole(QAbstractButton *button) const;
    static ButtonRole buttonRole(StandardButton button);
    static QString getText(StandardButton button);
    void clear();
    void addButtonsToLayout(const QList<QAbstractButton *> &buttons, bool reverse);

    QString extraLog() const { return m_extraLog; }
    void setExtraLog(const QString &text);
    bool centerButtons() const { return m_centerButtons; }
    void setCenterButtons(bool center);
    void setOrientation(Qt::Orientation) {}
    QHBoxLayout *buttonLayout() const { return m_buttonLayout; }

    static void updateStandardButtonsStyle(QDialogButtonBox *box,
                                           std::function<void(QPushButton *, StandardButton, ButtonRole)> callback);

signals:
    void accepted();
    void clicked(QAbstractButton *button);
    void helpRequested();
    void rejected();

protected:
    bool event(QEvent *event) override;

private slots:
    void handleButtonClicked();

private:
    void initLayout();
    void layoutButtons();
    void createButton(StandardButton which);
    void ensureFirstAcceptIsDefault();

    QList<Btn> m_buttonList;
    QList<QAbstractButton *> m_roleLists[9];
    QString m_extraLog;
    QHBoxLayout *m_buttonLayout = nullptr;
    int m_layoutPolicy = 0;
    bool m_centerButtons = false;
};

VEX_WIDGETS_END_EXPORTS
