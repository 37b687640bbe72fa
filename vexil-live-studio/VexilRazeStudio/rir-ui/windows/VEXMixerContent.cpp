/*
 * Lays out the volume strips and lets the user reorder them by dragging. A left press seen through
 * the listened dock records pressPos and the pressed strip; mouseMoveEvent then starts a drag that
 * carries the strip's layout index. During the drag, dragMoveEvent updates target, the place
 * marker and the scroll timer, and dropEvent moves the strip to target and emits mixerReorderd.
 * The strip pointers are QPointers, so one becomes null if its strip is deleted between these
 * events.
 */
#include "VEXMixerContent.h"

#include <RIRDock.h>
#include <VolControl.h>

#include <QApplication>
#include <QBoxLayout>
#include <QDataStream>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>

#include <cmath>

namespace {

// Halves go away from zero: 10.5 becomes 11 and -0.5 becomes -1.
QPoint rounded(const QPointF &point)
{
    return QPoint(int(std::round(point.x())), int(std::round(point.y())));
}

} // namespace

VEXMixerContent::VEXMixerContent(Qt::Orientation orientation, QWidget *parent) : QWidget(parent), orient(orientation)
{
    setAcceptDrops(true);
    setAutoFillBackground(true);
    // The mixer dock's sheet gives the area its colour; a sheet's background replaces the automatic fill,
    // which would otherwise leave the area unpainted.
    setAttribute(Qt::WA_StyledBackground);
    // The orientation is that of a strip, not of the list: horizontal strips are stacked in a
    // column that scrolls up and down, vertical ones stand in a row that scrolls sideways.
    if (orient == Qt::Horizontal) {
        layout = new QVBoxLayout(this);
        layout->setObjectName(QStringLiteral("hVolControlLayout"));
        layout->setSpacing(0);
        layout->setContentsMargins(3, 1, 5, 1);
        // Strips keep their own height at the top of a taller area: stretched, a strip's slider
        // drifts away from its name and meter.
        layout->setAlignment(Qt::AlignTop);
    } else {
        layout = new QHBoxLayout(this);
        layout->setObjectName(QStringLiteral("vVolControlLayout"));
        layout->setSpacing(5);
        layout->setContentsMargins(16, 0, 20, 20);
    }
}

void VEXMixerContent::AddWidget(QWidget *widget)
{
    widget->setCursor(Qt::PointingHandCursor);
    layout->addWidget(widget);
}

// The dock must be an ancestor of this widget, since eventFilter maps its positions with mapFrom.
// Presses from a dock given earlier are ignored because eventFilter compares the sender with
// listenedDock.
void VEXMixerContent::AddListenDockWidget(RIRDock *dock)
{
    listenedDock = dock;
    installEventFilter(this);
    if (dock)
        dock->installEventFilter(this);
}

// Only stores the line; it shows at the next repaint, which dragMoveEvent requests.
void VEXMixerContent::SetLinePos(int x1, int y1, int x2, int y2)
{
    line = QLine(x1, y1, x2, y2);
}

void VEXMixerContent::DisplayItemBorder(VolControl *strip, const char *border)
{
    if (!strip || !border)
        return;
    if (bordered)
        bordered->displayBorder(false, nullptr);
    strip->displayBorder(true, border);
    bordered = strip;
}

void VEXMixerContent::ClearItemBorder()
{
    if (bordered)
        bordered->displayBorder(true, "none");
}

// childAt gives the deepest child, so a point over a child widget inside a strip yields null: no
// drag starts from there, and a drag passing over it keeps the last target.
VolControl *VEXMixerContent::stripAt(const QPoint &point) const
{
    return qobject_cast<VolControl *>(childAt(point));
}

QByteArray VEXMixerContent::payloadFor(int index)
{
    QByteArray data;
    QDataStream stream(&data, QIODevice::WriteOnly);
    stream << qint32(index);
    return data;
}

int VEXMixerContent::payloadIndex(const QMimeData *mime)
{
    QByteArray data = mime->data(QLatin1String(kMimeType));
    QDataStream stream(&data, QIODevice::ReadOnly);
    qint32 index = -1;
    stream >> index;
    return index;
}

bool VEXMixerContent::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == listenedDock && listenedDock && event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton) {
            // Stored even when no strip is hit, as mouseMoveEvent measures the drag distance from
            // here and looks up the strip to drag at this point.
            pressPos = mapFrom(listenedDock, rounded(mouse->position()));
            VolControl *strip = stripAt(pressPos);
            if (strip && strip != pressed) {
                strip->setClickState(true);
                if (pressed)
                    pressed->setClickState(false);
                pressed = strip;
            } else if (!strip && pressed) {
                pressed->setClickState(false);
                pressed = nullptr;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void VEXMixerContent::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != scrollTimer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    if (!scrollArea)
        return;
    QScrollBar *bar = orient == Qt::Horizontal ? scrollArea->verticalScrollBar() : scrollArea->horizontalScrollBar();
    // The scroll bar clamps the value to its range, so ticks at either end change nothing.
    bar->setValue(bar->value() + step);
}

void VEXMixerContent::mouseMoveEvent(QMouseEvent *event)
{
    // With a start distance of 10, a move of 6 across and 4 down is still a click, while 7 and 4
    // begins a drag.
    if (!(event->buttons() & Qt::LeftButton) ||
        (rounded(event->position()) - pressPos).manhattanLength() <= QApplication::startDragDistance()) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    VolControl *strip = stripAt(pressPos);
    if (!strip)
        return;

    auto *mime = new QMimeData;
    mime->setData(QLatin1String(kMimeType), payloadFor(layout->indexOf(strip)));
    auto *drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->setHotSpot(pressPos - strip->pos());
    // One transparent pixel as the drag image: nothing follows the pointer, and the border or line
    // alone shows the drop place.
    QPixmap pixmap(1, 1);
    pixmap.fill(Qt::transparent);
    drag->setPixmap(pixmap);
    // Blocks until the drag ends; the drag and drop handlers below run inside this call.
    drag->exec(Qt::MoveAction, Qt::MoveAction);

    QWidget::mouseMoveEvent(event);
}

void VEXMixerContent::paintEvent(QPaintEvent *event)
{
    if (orient == Qt::Vertical) {
        QPainter painter(this);
        QPen pen(QColor(dragging ? "#effc35" : "#272727"), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        painter.setPen(pen);
        // Children paint over their parent, so the line is visible only where no strip covers it.
        painter.drawLine(line);
    }
    QWidget::paintEvent(event);
}

void VEXMixerContent::dragEnterEvent(QDragEnterEvent *event)
{
    if (!event->mimeData()->hasFormat(QLatin1String(kMimeType))) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    dragging = true;
    event->accept();
}

void VEXMixerContent::dragMoveEvent(QDragMoveEvent *event)
{
    if (!event->mimeData()->hasFormat(QLatin1String(kMimeType))) {
        event->ignore();
        return;
    }
    dragging = true;
    OnDragMoveEvent(event);
    AutoScroll(event);
    update();
}

void VEXMixerContent::OnDragMoveEvent(QDragMoveEvent *event)
{
    const int source = payloadIndex(event->mimeData());
    const QPoint pos = rounded(event->position());
    VolControl *strip = stripAt(pos);
    if (!strip)
        return;
    const int g = layout->indexOf(strip);
    const QRect geometry = strip->geometry();
    const int last = layout->count() - 1;
    // target counts places as they are once the dragged strip has been taken out. Dragging strip 0
    // onto the far half of strip 2 gives 2, landing after it; the near half gives 1, landing
    // before it. Dragging strip 3 onto the far half of strip 1 gives 2.
    target = g;
    if (orient == Qt::Horizontal) {
        // QRect's bottom is top + height - 1, hence the + 1. For a strip 60 pixels high, an offset
        // of 30 still counts as the upper half and 31 as the lower.
        if (pos.y() - geometry.top() > (geometry.bottom() - geometry.top() + 1) / 2) {
            DisplayItemBorder(strip, "bottom");
            if (g < source)
                target = std::min(g + 1, last);
        } else {
            if (source < g)
                target = std::max(g - 1, 0);
            DisplayItemBorder(strip, "top");
        }
    } else {
        if (pos.x() - geometry.left() > (geometry.right() - geometry.left() + 1) / 2) {
            // One pixel outside the strip, in the layout's 5 pixel gap, where the strip does not
            // cover the line.
            SetLinePos(geometry.right() + 1, geometry.top(), geometry.right() + 1, geometry.bottom());
            if (g < source)
                target = std::min(g + 1, last);
        } else {
            if (source < g)
                target = std::max(g - 1, 0);
            SetLinePos(geometry.left() - 1, geometry.top(), geometry.left() - 1, geometry.bottom());
        }
    }
}

void VEXMixerContent::AutoScroll(QDragMoveEvent *event)
{
    QWidget *parent = parentWidget();
    const QPointF inParent = parent ? QPointF(mapToParent(event->position())) : event->position();
    // Only the part of this widget showing in the viewport counts, as the whole widget can be far
    // larger than what the user sees.
    const QRect visible = visibleRegion().boundingRect();
    const QRect area = parent ? QRect(mapToParent(visible.topLeft()), visible.size()) : visible;
    int p, low, high, stepSize;
    if (orient == Qt::Horizontal) {
        p = int(inParent.y());
        low = area.top();
        high = area.bottom();
        stepSize = 10;
    } else {
        p = int(inParent.x());
        low = area.left();
        high = area.right();
        stepSize = 15;
    }
    // The zones are measured in the viewport: its top (left) 15 pixels and
    // the 15 pixels before its bottom (right) edge.
    if (p - low <= 15) {
        // With low 0 and high 299, positions up to 15 scroll back, 16 to 284 stop the timer, and
        // 285 onwards scroll forward.
        step = -stepSize;
    } else if (high - low - 15 >= p - low) {
        step = 0;
        scrollTimer.stop();
        return;
    } else {
        step = stepSize;
    }
    // The timer keeps scrolling while the pointer rests in a zone: 10 or 15 pixels every 50 ms.
    scrollTimer.start(50, this);
}

void VEXMixerContent::stopDragging()
{
    dragging = false;
    ClearItemBorder();
    scrollTimer.stop();
}

void VEXMixerContent::dropEvent(QDropEvent *event)
{
    if (!event->mimeData()->hasFormat(QLatin1String(kMimeType))) {
        event->ignore();
        return;
    }
    const int source = payloadIndex(event->mimeData());
    // Uses the target of the last move over a strip, not the drop position, so releasing in a gap
    // works too. A strip dropped on its own place emits nothing.
    if (target != source && source >= 0) {
        if (QLayoutItem *item = layout->itemAt(source)) {
            if (QWidget *widget = item->widget()) {
                // Qt takes the widget out of its old place before inserting it, which is why
                // target leaves the dragged strip out of the count.
                layout->insertWidget(target, widget);
                emit mixerReorderd();
            }
        }
    }
    stopDragging();
    event->setDropAction(Qt::MoveAction);
    event->accept();
    update();
}

void VEXMixerContent::dragLeaveEvent(QDragLeaveEvent *event)
{
    stopDragging();
    update();
    QWidget::dragLeaveEvent(event);
}

void VEXMixerContent::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ParentChange) {
        // Looked up again at each new parent, taking the nearest scroll area above; without one,
        // timerEvent scrolls nothing.
        scrollArea = nullptr;
        for (QWidget *w = parentWidget(); w; w = w->parentWidget())
            if (auto *area = qobject_cast<QScrollArea *>(w)) {
                scrollArea = area;
                break;
            }
    }
    QWidget::changeEvent(event);
}
