#include "VEXFiltersItemView.h"
#include "properties-log.h"

#include <liblog.h>
#include <vex-async.h>
#include <vex-ui-css.h>

#include <QThread>
#include <QCoreApplication>
#include <QCheckBox>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

void Ui_VEXFiltersItemView::setupUi(QWidget *row)
{
    if (row->objectName().isEmpty())
        row->setObjectName("VEXFiltersItemView");
    row->resize(373, 36);
    row->setWindowTitle(QCoreApplication::translate("VEXFiltersItemView", "Form"));
    horizontalLayout = new QHBoxLayout(row);
    horizontalLayout->setObjectName("horizontalLayout");
    horizontalLayout->setSpacing(6);
    horizontalLayout->setContentsMargins(20, 0, 10, 0);
    nameLabel = new QLabel(row);
    nameLabel->setObjectName("nameLabel");
    horizontalLayout->addWidget(nameLabel);
    visibleButton = new QCheckBox(row);
    visibleButton->setObjectName("visibleButton");
    horizontalLayout->addWidget(visibleButton);
    advButton = new QPushButton(row);
    advButton->setObjectName("advButton");
    horizontalLayout->addWidget(advButton);
}

VEXFiltersItemView::VEXFiltersItemView(rir_source_t *filter_, QWidget *parent)
    : QWidget(parent), ui(std::make_unique<Ui_VEXFiltersItemView>()), filter(filter_)
{
    signal_handler_t *handler = rir_source_get_signal_handler(filter);
    enableSignal = RIRSignal(handler, "enable", VEXFiltersItemView::RIRSourceEnabled, this);
    renameSignal = RIRSignal(handler, "rename", VEXFiltersItemView::RIRSourceRenamed, this);
    isAsync = (rir_source_get_output_flags(filter) & RIR_SOURCE_ASYNC) != 0;

    ui->setupUi(this);
    ui->visibleButton->hide();
    ui->advButton->hide();
    ui->visibleButton->setProperty("visibilityCheckBox", true);
    setProperty("showHandCursor", true);
    setContentsMargins(0, 0, 0, 0);
    vex_add_css(this, {"RIRBasicFilters", "VisibilityCheckBox"});

    const char *own = rir_source_get_name(filter);
    name = QString::fromUtf8(own ? own : "");
    UpdateNameStyle();
    ui->nameLabel->setText(GetNameElideString());
    ui->nameLabel->setToolTip(name);
    for (QWidget *w : std::initializer_list<QWidget *>{ui->nameLabel, ui->visibleButton, ui->advButton})
        w->installEventFilter(this);
    ui->visibleButton->setChecked(rir_source_enabled(filter));
    ui->horizontalLayout->setSpacing(-1);
    setCursor(Qt::ArrowCursor);
    setProperty("notShowHandCursor", true);
    connect(ui->visibleButton, &QCheckBox::clicked, this, &VEXFiltersItemView::OnVisibilityButtonClicked);
    connect(ui->advButton, &QPushButton::clicked, this,
            [this] { emit OnCreateCustomContextMenu(QCursor::pos(), isAsync); });
}

VEXFiltersItemView::~VEXFiltersItemView()
{
    enableSignal.Disconnect();
    renameSignal.Disconnect();
}

void VEXFiltersItemView::SetProperty(QWidget *widget, const char *property, const QVariant &value)
{
    if (!widget || !property)
        return;
    widget->setProperty(property, value);
    vex_flush_style(widget);
}

void VEXFiltersItemView::SetCurrentItemState(bool state)
{
    if (state == selected)
        return;
    selected = state;
    UpdateNameStyle();
    ui->nameLabel->setText(GetNameElideString());
}

void VEXFiltersItemView::SetText(const QString &text)
{
    name = text;
    ui->nameLabel->setText(GetNameElideString());
}

void VEXFiltersItemView::UpdateNameStyle()
{
    const QString status = QString("%1.%2")
                               .arg(rir_source_enabled(filter) ? "visible" : "invisible")
                               .arg(selected ? "selected" : "unselected");
    SetProperty(ui->nameLabel, "status", status);
}

QString VEXFiltersItemView::GetNameElideString() const
{
    const QFontMetrics metrics(ui->nameLabel->font());
    if (ui->nameLabel->width() < metrics.horizontalAdvance(name))
        return metrics.elidedText(name, Qt::ElideRight, ui->nameLabel->width());
    return name;
}

void VEXFiltersItemView::OnVisibilityButtonClicked(bool checked) const
{
    const char *id = rir_source_get_id(filter);
    const QByteArray step = QString("[%1 : %2] visibility button: %3")
                                .arg(QString::fromUtf8(id ? id : ""), name, checked ? "checked" : "unchecked")
                                .toUtf8();
    VEX_UI_STEP(FILTERS_MODULE, step.constData(), "Click");
    rir_source_set_enabled(filter, checked);
}

void VEXFiltersItemView::OnRemoveActionTriggered()
{
    const QByteArray step = (name + " delete button").toUtf8();
    VEX_UI_STEP(FILTERS_MODULE, step.constData(), "Click");
    emit FilterRemoveTriggered(this);
}

void VEXFiltersItemView::RIRSourceEnabled(void *row, calldata_t *params)
{
    auto *view = static_cast<VEXFiltersItemView *>(row);
    const bool enabled = calldata_bool(params, "enabled");
    // At once on the row's thread, queued from any other.
    if (QThread::currentThread() == view->thread())
        view->SourceEnabled(enabled);
    else
        vex_async_call(view, [view, enabled] { view->SourceEnabled(enabled); });
}

void VEXFiltersItemView::RIRSourceRenamed(void *row, calldata_t *params)
{
    const char *text = calldata_string(params, "new_name");
    auto *view = static_cast<VEXFiltersItemView *>(row);
    const QString name = QString::fromUtf8(text ? text : "");
    if (QThread::currentThread() == view->thread())
        view->SourceRenamed(name);
    else
        vex_async_call(view, [view, name] { view->SourceRenamed(name); });
}

void VEXFiltersItemView::SourceEnabled(bool enabled)
{
    ui->visibleButton->setChecked(enabled);
    UpdateNameStyle();
}

void VEXFiltersItemView::SourceRenamed(QString text)
{
    name = text;
    ui->nameLabel->setText(GetNameElideString());
    ui->nameLabel->setToolTip(name);
}

bool VEXFiltersItemView::eventFilter(QObject *object, QEvent *event)
{
    if (object == ui->nameLabel && event->type() == QEvent::Resize) {
        QMetaObject::invokeMethod(
            this, [this] { ui->nameLabel->setText(GetNameElideString()); }, Qt::QueuedConnection);
        return true;
    }
    if ((object == ui->visibleButton || object == ui->advButton) && event->type() == QEvent::MouseMove)
        return true;
    return QWidget::eventFilter(object, event);
}

void VEXFiltersItemView::mousePressEvent(QMouseEvent *event)
{
    const QByteArray step = name.toUtf8();
    VEX_UI_STEP(FILTERS_MODULE, step.constData(), "Click");
    SetProperty(this, "status", "pressed");
    emit CurrentItemChanged(this);
    QWidget::mousePressEvent(event);
}

void VEXFiltersItemView::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QByteArray step = name.toUtf8();
    VEX_UI_STEP(FILTERS_MODULE, step.constData(), "DbClick");
    emit CurrentItemChanged(this);
    QWidget::mouseDoubleClickEvent(event);
}

void VEXFiltersItemView::mouseReleaseEvent(QMouseEvent *event)
{
    SetProperty(this, "status", "hover");
    QWidget::mouseReleaseEvent(event);
}

void VEXFiltersItemView::enterEvent(QEnterEvent *event)
{
    ui->visibleButton->show();
    ui->advButton->show();
    SetProperty(this, "status", "hover");
    QWidget::enterEvent(event);
}

void VEXFiltersItemView::leaveEvent(QEvent *event)
{
    SetProperty(this, "status", "normal");
    ui->visibleButton->hide();
    ui->advButton->hide();
    QWidget::leaveEvent(event);
}

void VEXFiltersItemView::contextMenuEvent(QContextMenuEvent *event)
{
    QWidget::contextMenuEvent(event);
}

VEXFiltersItemDelegate::VEXFiltersItemDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

bool VEXFiltersItemDelegate::eventFilter(QObject *object, QEvent *event)
{
    if (!object)
        return false;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            return false;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void VEXFiltersItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    auto *list = qobject_cast<QListWidget *>(parent());
    if (!list)
        return;
    if (auto *row = qobject_cast<VEXFiltersItemView *>(list->itemWidget(list->item(index.row()))))
        row->SetCurrentItemState(option.state & QStyle::State_Selected);
}

QWidget *VEXFiltersItemDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                              const QModelIndex &index) const
{
    auto *editor = new QLineEdit(parent);
    editor->setAlignment(Qt::AlignVCenter);
    editor->setText(index.data(Qt::DisplayRole).toString());
    editor->selectAll();
    auto *list = qobject_cast<QListWidget *>(parent ? parent->parentWidget() : nullptr);
    editor->setFixedWidth(list ? list->width() : 210);
    return editor;
}

void VEXFiltersItemDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    option->font.setWeight(QFont::Bold);
    QStyledItemDelegate::initStyleOption(option, index);
}
