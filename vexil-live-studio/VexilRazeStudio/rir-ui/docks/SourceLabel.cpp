/*
 * Shows source names and enabled states in widgets that follow librir signals. Callbacks may come
 * from another thread, so they copy what they need and post it to the widget's own thread. A
 * binding number ties posted label updates to the source they came from. The list delegate passes
 * each row's text colour to its item widget while painting.
 */
#include "SourceLabel.h"

#include <rir/rir-source.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QTextOption>
#include <object-thread-call.h>

SourceLabel::SourceLabel(const QString &text_, QWidget *parent, Qt::WindowFlags f) : QLabel(parent, f), text(text_)
{
    update();
}

// Stores the text in this class and not in QLabel, so the base paint has no text of its own to
// draw over the elided one.
void SourceLabel::setText(const QString &value)
{
    text = value;
    update();
}

void SourceLabel::setText(const char *value)
{
    setText(value ? QString::fromUtf8(value) : QString());
}

// Replaces the whole text and adds no separator: "Mic" and "USB" give "MicUSB". If either part is
// null or empty, the old text stays.
void SourceLabel::appendDeviceName(const char *name, const char *deviceName)
{
    if (!name || !*name || !deviceName || !*deviceName)
        return;
    text = QString::fromUtf8(name) + QString::fromUtf8(deviceName);
    setToolTip(text);
    update();
}

void SourceLabel::paintEvent(QPaintEvent *event)
{
    {
        // The inner scope ends this painter before QLabel opens its own, since a widget takes one
        // active painter at a time.
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        QTextOption option(Qt::AlignLeft | Qt::AlignVCenter);
        option.setWrapMode(QTextOption::NoWrap);
        const int room = width() - indent;
        QString shown = text;
        if (!text.isEmpty() && fontMetrics().horizontalAdvance(text) > room)
            shown = fontMetrics().elidedText(text, Qt::ElideRight, room);
        painter.drawText(QRectF(indent, 0, width() - indent, height()), shown, option);
    }
    QLabel::paintEvent(event);
}

// The point where the text is cut depends on the width, so the whole label is repainted.
void SourceLabel::resizeEvent(QResizeEvent *event)
{
    update();
    QLabel::resizeEvent(event);
}

RIRSourceLabel::RIRSourceLabel(const rir_source_t *source, QWidget *parent, Qt::WindowFlags f)
    : SourceLabel(QString(), parent, f)
{
    // Connecting before reading the name means that a rename between the two steps still arrives
    // as a signal.
    ConnectSignals(source);
    setText(rir_source_get_name(source));
}

void RIRSourceLabel::ConnectSignals(const rir_source_t *source)
{
    signal_handler_t *handler = rir_source_get_signal_handler(source);
    renamedSignal.Connect(handler, "rename", &RIRSourceLabel::SourceRenamed, this);
    removedSignal.Connect(handler, "remove", &RIRSourceLabel::SourceRemoved, this);
    destroyedSignal.Connect(handler, "destroy", &RIRSourceLabel::SourceDestroyed, this);
}

void RIRSourceLabel::SetSource(const rir_source_t *source)
{
    // Disconnecting waits for a signal in flight, so its posted call carries the old binding.
    clearSignals();
    // Must come after the disconnect and before the new connections. If the old binding was 4, a
    // rename posted under 4 now meets 5 and is dropped; counting up earlier would let a late
    // signal from the old source carry the new number.
    ++binding;
    ConnectSignals(source);
    setText(rir_source_get_name(source));
}

void RIRSourceLabel::clearSignals()
{
    destroyedSignal.Disconnect();
    removedSignal.Disconnect();
    renamedSignal.Disconnect();
}

// The signal's data lasts just for this call, so the name is copied into a QString before posting.
// A null name becomes an empty one.
void RIRSourceLabel::SourceRenamed(void *data, calldata_t *params)
{
    const char *name = calldata_string(params, "new_name");
    auto *label = static_cast<RIRSourceLabel *>(data);
    const uint64_t bound = label->binding.load();
    RunOnObjectThread(label, [label, bound, value = QString(QString::fromUtf8(name ? name : ""))] {
        if (label->binding.load() == bound)
            label->ApplyRename(value);
    });
}

void RIRSourceLabel::ApplyRename(const QString &newName)
{
    setText(newName);
    // The pointer handed to Renamed is valid only while this array lives, so a receiver that keeps
    // the name must copy it.
    const QByteArray utf8 = newName.toUtf8();
    emit Renamed(utf8.constData());
}

// Emitted on the thread that raised the signal, not posted like a rename.
void RIRSourceLabel::SourceRemoved(void *data, calldata_t *)
{
    emit static_cast<RIRSourceLabel *>(data)->Removed();
}

void RIRSourceLabel::SourceDestroyed(void *data, calldata_t *)
{
    auto *label = static_cast<RIRSourceLabel *>(data);
    emit label->Destroyed();
    // On the label's thread only: the label being deleted there waits on this signal's lock until
    // this call ends, but once destroyedSignal let go it would no longer wait for the other two.
    const uint64_t bound = label->binding.load();
    // The binding check keeps a late call from disconnecting a source that SetSource has attached
    // since.
    RunOnObjectThread(label, [label, bound] {
        if (label->binding.load() == bound)
            label->clearSignals();
    });
}

VisibilityItemWidget::VisibilityItemWidget(rir_source_t *source_) : source(source_)
{
    // Connected before the enabled state is read below, so a change in between is not missed.
    enabledSignal.Connect(rir_source_get_signal_handler(source_), "enable", &VisibilityItemWidget::OnEnable, this);

    vis = new QCheckBox();
    vis->setProperty("visibilityCheckBox", true);
    vis->setObjectName(QStringLiteral("sourceIconViewCheckbox"));
    vis->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    vis->setChecked(rir_source_enabled(source_));

    label = new RIRSourceLabel(source_);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto *layout = new QHBoxLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(vis);
    layout->addWidget(label);
    setLayout(layout);

    // Uses clicked, not toggled: setChecked from SourceEnabled does not emit it, so a change
    // reported by the source is not written back to it.
    connect(vis, &QCheckBox::clicked, this, [this](bool checked) { rir_source_set_enabled(source, checked); });
}

void VisibilityItemWidget::OnEnable(void *data, calldata_t *params)
{
    const bool enabled = calldata_bool(params, "enabled");
    auto *label = static_cast<VisibilityItemWidget *>(data);
    RunOnObjectThread(label, [label, enabled] { label->SourceEnabled(enabled); });
}

void VisibilityItemWidget::SourceEnabled(bool enabled)
{
    if (vis->isChecked() != enabled)
        vis->setChecked(enabled);
}

// Called on each row paint, it returns early while both flags are unchanged. Setting palette and
// style sheet each time would trigger further repaints.
void VisibilityItemWidget::SetColor(const QColor &color, bool active_, bool selected_)
{
    if (active_ == active && selected_ == selected)
        return;
    QPalette pal = vis->palette();
    pal.setBrush(QPalette::All, QPalette::WindowText, QBrush(color, Qt::SolidPattern));
    vis->setPalette(pal);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexRgb)));
    active = active_;
    selected = selected_;
}

VisibilityItemDelegate::VisibilityItemDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

// Works on item widgets only if the parent is the QListWidget. A selected row in an inactive
// window gets the normal text colour, because the highlighted one needs both flags.
void VisibilityItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    QStyledItemDelegate::paint(painter, option, index);
    auto *list = qobject_cast<QListWidget *>(parent());
    if (!list)
        return;
    auto *widget = qobject_cast<VisibilityItemWidget *>(list->itemWidget(list->item(index.row())));
    if (!widget)
        return;
    const bool active = option.state.testFlag(QStyle::State_Active);
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QPalette::ColorGroup group = active ? QPalette::Active : QPalette::Inactive;
    const QPalette::ColorRole role = selected && active ? QPalette::HighlightedText : QPalette::WindowText;
    widget->SetColor(list->palette().color(group, role), active, selected);
}

bool VisibilityItemDelegate::eventFilter(QObject *object, QEvent *event)
{
    if (!qobject_cast<QWidget *>(object))
        return false;
    if (event->type() == QEvent::KeyPress) {
        // The base delegate would take Tab and Backtab to finish editing and move to another item;
        // returning false leaves them to the widget.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab)
            return false;
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

// The list takes ownership of the widget, and the item must already be in the list.
void SetupVisibilityItem(QListWidget *list, QListWidgetItem *item, rir_source_t *source)
{
    list->setItemWidget(item, new VisibilityItemWidget(source));
}
