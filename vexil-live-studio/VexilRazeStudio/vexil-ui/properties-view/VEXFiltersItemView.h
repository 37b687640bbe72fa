#pragma once
// A row of the filters window's lists: the filter's name (elided), a
// visibility check box and a menu button, and the lists' delegate.
#include <rir/rir.hpp>

#include <QStyledItemDelegate>
#include <QWidget>

#include <memory>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QPushButton;

struct Ui_VEXFiltersItemView
{
    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *nameLabel = nullptr;
    QCheckBox *visibleButton = nullptr;
    QPushButton *advButton = nullptr;
    void setupUi(QWidget *row);
};

class VEXFiltersItemView : public QWidget
{
    Q_OBJECT
public:
    VEXFiltersItemView(rir_source_t *filter, QWidget *parent = nullptr);
    ~VEXFiltersItemView() override;

    RIRSource GetFilter() const { return filter; }
    bool GetCurrentState() const { return selected; }
    void SetCurrentItemState(bool selected);
    void SetText(const QString &text);
    static void SetProperty(QWidget *widget, const char *name, const QVariant &value);
    void UpdateNameStyle();
    QString GetNameElideString() const;
    Ui_VEXFiltersItemView *form() const { return ui.get(); }

    static void RIRSourceEnabled(void *row, calldata_t *params);
    static void RIRSourceRenamed(void *row, calldata_t *params);

signals:
    void FilterRemoveTriggered(VEXFiltersItemView *row);
    void CurrentItemChanged(VEXFiltersItemView *row);
    void OnCreateCustomContextMenu(const QPoint &globalPos, bool isAsync);
    void FilterRenameTriggered(VEXFiltersItemView *row);
    void FinishingEditName(QWidget *editor, VEXFiltersItemView *row);

public slots:
    void OnVisibilityButtonClicked(bool checked) const;
    void OnRemoveActionTriggered();
    void SourceEnabled(bool enabled);
    void SourceRenamed(QString name);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    std::unique_ptr<Ui_VEXFiltersItemView> ui;
    RIRSource filter;
    QString name;
    bool selected = false;
    bool isAsync = false;
    RIRSignal enableSignal;
    RIRSignal renameSignal;
};

class VEXFiltersItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit VEXFiltersItemDelegate(QObject *parent);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
};
