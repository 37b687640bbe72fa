/*
 * Lays out the scene views inside the scroll area, lets the user reorder them by dragging, and
 * draws the floating scroll bar. Refresh turns a scene's index into a place; GetRowColByPos does
 * the reverse for the mouse, so both must use the same margins and cell sizes. A drag passes
 * through ReadPayload at every event, moves the drop line and, near an edge, runs a timer that
 * asks for scrolling; the drop changes the order in VEXSceneDataMgr and then emits DragFinished.
 * The scroll area hides its own bar but keeps it as the true state, which the floating bar
 * mirrors.
 */
#include "VEXScrollAreaContent.h"

#include "VEXSceneDataMgr.h"
#include "VEXSceneItemView.h"
#include "VEXSceneMimeData.h"

#include <vex-async.h>
#include <vex-ui-geometry.h>

#include <QDragEnterEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

constexpr int kGridLeft = 19;
constexpr int kGridGap = 15;
constexpr int kTileWidth = 112;
constexpr int kTileHeight = 155;
constexpr int kRowHeight = 40;
// From the left edge of one tile to that of the next: 112 + 15 = 127 pixels.
constexpr int kCell = kTileWidth + kGridGap;
constexpr int kFloatBarWidth = 10;
// Larger views than this are never dragged inside the dock.
constexpr int kMaxViewSide = 16384;

bool IsGrid(VEXSceneDisplay::DisplayMethod method)
{
    return method == VEXSceneDisplay::ThumbnailView || method == VEXSceneDisplay::DynamicRealtimeView;
}

// Text that isn't a number becomes 0. ReadPayload refuses 0 as a width or height, but takes it as
// a position.
int FieldOrZero(const QByteArray &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

VEXScrollAreaContent::VEXScrollAreaContent(QWidget *parent) : QWidget(parent)
{
    setAcceptDrops(true);
    setAttribute(Qt::WA_NativeWindow);
    vex_scroll_area_clips_to_bounds(this, true);
    timer.setInterval(50);
    // While the timer runs, it repeats the last step set by dragMoveEvent, so scrolling goes on
    // when the mouse rests near an edge.
    connect(&timer, &QTimer::timeout, this, [this] { emit DragMoving(0, step); });
}

VEXScrollAreaContent::~VEXScrollAreaContent()
{
    timer.stop();
}

// Places the views by their index and tells the caller about the current one: 0 if no view is
// current, 1 if its bottom edge is visible, otherwise the y of that edge. The values can't be
// confused, since the smallest bottom edge is 40. With the visible part at 0 to 199, the row
// ending at 160 gives 1 and the next one gives 200.
int VEXScrollAreaContent::Refresh(VEXSceneDisplay::DisplayMethod method, bool scrollBarVisible)
{
    const bool grid = IsGrid(method);
    const int available = grid ? width() - kGridLeft : width();
    // At a width of 400, 381 pixels remain after the margin, which makes 381 / 127 = 3 columns. An
    // area too narrow for one cell still gets one column, which also keeps the divisions below
    // valid.
    const int columns = grid && available >= kCell ? available / kCell : 1;
    const int height = grid ? kTileHeight : kRowHeight;
    // Rows leave room for the floating bar, which lies over the content and would cover their
    // right end.
    const int viewWidth = grid ? kTileWidth : width() - (scrollBarVisible ? kFloatBarWidth : 0);
    const QRect visible = visibleRegion().boundingRect();

    const VEXSceneVector list = VEXSceneDataMgr::Instance()->GetDisplayVector();
    int result = 0;
    int bottomOfLast = 0;
    for (int i = 0; i < list.size(); ++i) {
        const int row = i / columns, column = i % columns;
        const int x = grid ? column * kCell + kGridLeft : 0;
        const int y = row * height;
        // Set before the null check: an entry without a view keeps its place, so positions still
        // match the indexes in the registry.
        bottomOfLast = y + height;
        VEXSceneItemView *view = list[i].second;
        if (!view)
            continue;
        view->setGeometry(x, y, viewWidth, height);
        view->setFixedHeight(height);
        view->RepaintDisplay();
        view->show();
        // In the realtime view only the first ten scenes get the flag, in the thumbnail view every
        // one, in the text view none.
        view->SetRenderFlag(method == VEXSceneDisplay::ThumbnailView ||
                            (method == VEXSceneDisplay::DynamicRealtimeView && i < 10));
        if (view->GetCurrentFlag()) {
            view->OnCurrentItemChanged(true);
            const int bottom = y + height;
            result = visible.top() < bottom && bottom <= visible.bottom() ? 1 : bottom;
        }
    }
    // Gives the scroll area the height to scroll over: seven tiles in three columns fill three
    // rows, so 3 * 155 + 1 = 466. An empty list gives 1.
    setMinimumHeight(bottomOfLast + 1);
    return result;
}

// Turns a point into a row and column, with w and h as the size of the dragged view. Only a drop
// in list mode uses sourceRow; there the result is the row the scene has after it left its old
// one. A size of zero or less gives 0, 0 instead of a division by zero.
void VEXScrollAreaContent::GetRowColByPos(bool grid, int x, int y, int w, int h, int &row, int &column, bool drop,
                                          int sourceRow) const
{
    if (w <= 0 || h <= 0) {
        row = column = 0;
        return;
    }
    if (!grid && drop) {
        const int r = y / h;
        column = 0;
        if (r == sourceRow) {
            row = sourceRow;
        } else if (y - r * h <= h / 2) {
            // The upper half of a row means above it, the lower half below it. Moving down, the
            // rows between shift up by one: from row 1 with height 40, y = 130 lies in the upper
            // half of row 3 and gives 2, while y = 150 gives 3. Moving up nothing shifts: from row
            // 3, y = 50 gives 1 and y = 70 gives 2.
            row = r < sourceRow ? r : r - 1;
        } else {
            row = r < sourceRow ? r + 1 : r;
        }
        row = std::max(row, 0);
        return;
    }
    row = y / h;
    const int cellWidth = grid ? w + kGridGap : w;
    int columns = 1;
    if (grid) {
        const int fit = (width() - kGridLeft) / cellWidth;
        columns = fit > 0 ? fit : 1;
    }
    // The gap right of a tile counts as part of its cell. In the left margin the difference is
    // negative, but integer division rounds toward zero, so the column is still 0.
    column = grid ? (x - kGridLeft) / cellWidth : x / w;
    const int count = VEXSceneDataMgr::Instance()->GetSceneSize();
    const int index = row * columns + column;
    if (row >= 0 && column >= 0 && index < count)
        return;
    // Behind the last scene the first free place is taken: seven scenes in three columns give row
    // 2, column 1. With six the last row is full, so the result is row 1, column 3, one past its
    // last tile. A list gets its last row.
    row = count / columns;
    column = count % columns;
    if (column == 0) {
        row = std::max(row - 1, 0);
        column = grid ? columns : 0;
    }
}

void VEXScrollAreaContent::UpdateDropLine(bool grid, int row, int column, int w, int h, int y)
{
    if (grid) {
        // Puts the line into the middle of the gap before the column: for column 1 that is 112 +
        // 19 + 7.5, cut to 138, between tiles that end at 131 and begin at 146. Before column 0
        // there is only the margin, hence the fixed value.
        const int x = column == 0 ? 14 : int(column * w + kGridLeft + (column - 0.5) * kGridGap);
        dropLine = QLine(x, row * h, x, row * h + w);
    } else {
        int lineY = row * h;
        // In the lower half of the row, or anywhere below it, the line goes under the row, so a
        // point past the end marks the place after the last scene.
        if (y - row * h > h / 2)
            lineY += h;
        dropLine = QLine(column * w, lineY, column * w + w, lineY);
    }
}

bool VEXScrollAreaContent::ReadPayload(const QMimeData *mime, VEXSceneDragPayload &payload)
{
    // Only the scene views of this program write this payload; data from another
    // application never is one, whatever formats it offers.
    const auto *own = qobject_cast<const VEXSceneMimeData *>(mime);
    if (!own || !own->hasFormat(QStringLiteral("sceneItem")))
        return false;
    // The fields are width, height, x and y, as in "112:155:146:10". They are stored before they
    // are checked, so the payload must not be used when this returns false.
    const QList<QByteArray> fields = own->data(QStringLiteral("sceneItem")).split(':');
    if (fields.size() != 4)
        return false;
    payload.width = FieldOrZero(fields[0]);
    payload.height = FieldOrZero(fields[1]);
    payload.x = FieldOrZero(fields[2]);
    payload.y = FieldOrZero(fields[3]);
    if (payload.width <= 0 || payload.height <= 0 || payload.width > kMaxViewSide || payload.height > kMaxViewSide)
        return false;
    const int method =
        own->hasFormat(QStringLiteral("gridMode")) ? FieldOrZero(own->data(QStringLiteral("gridMode"))) : 0;
    // Checked before the cast, so that no number outside the enum's range becomes a display
    // method. A missing "gridMode" was read as 0 and goes through the same check.
    if (method < VEXSceneDisplay::ThumbnailView || method > VEXSceneDisplay::TextView)
        return false;
    payload.method = VEXSceneDisplay::DisplayMethod(method);
    return true;
}

void VEXScrollAreaContent::dragEnterEvent(QDragEnterEvent *event)
{
    VEXSceneDragPayload payload;
    if (ReadPayload(event->mimeData(), payload))
        event->acceptProposedAction();
    else
        event->ignore();
}

void VEXScrollAreaContent::dragMoveEvent(QDragMoveEvent *event)
{
    VEXSceneDragPayload payload;
    if (!ReadPayload(event->mimeData(), payload)) {
        event->ignore();
        dragging = false;
        return;
    }
    event->accept();
    dragging = true;
    const bool grid = IsGrid(payload.method);
    const QPoint at = event->position().toPoint();
    int row = 0, column = 0;
    // Asks for the row under the mouse, not the final row of a drop, because UpdateDropLine
    // chooses the edge from y itself.
    GetRowColByPos(grid, at.x(), at.y(), payload.width, payload.height, row, column, false, 0);
    UpdateDropLine(grid, row, column, payload.width, payload.height, at.y());

    // The content moves while it scrolls, so nearness to an edge is measured in the parent's
    // coordinates. The sign of step is the direction: a tile of 155 gives -19 near the top and 19
    // near the bottom.
    const int py = mapToParent(at).y();
    const int visibleHeight = visibleRegion().boundingRect().height();
    if (py < 15) {
        step = payload.height / -8;
        timer.start();
    } else if (py > visibleHeight - 15) {
        step = payload.height / 8;
        timer.start();
    } else {
        step = 0;
        timer.stop();
    }
    update();
}

void VEXScrollAreaContent::dragLeaveEvent(QDragLeaveEvent *event)
{
    dragging = false;
    timer.stop();
    update();
    QWidget::dragLeaveEvent(event);
}

void VEXScrollAreaContent::dropEvent(QDropEvent *event)
{
    VEXSceneDragPayload payload;
    if (!ReadPayload(event->mimeData(), payload)) {
        event->ignore();
        return;
    }
    // Followed by accept() and not acceptProposedAction(), which would put the proposed action
    // back in place of the move.
    event->setDropAction(Qt::MoveAction);
    event->accept();
    const bool grid = IsGrid(payload.method);
    int sr = 0, sc = 0, dr = 0, dc = 0;
    // The source comes first, because the target row in list mode depends on it. The payload's
    // position is resolved like a mouse position.
    GetRowColByPos(grid, payload.x, payload.y, payload.width, payload.height, sr, sc, false, 0);
    const QPoint at = event->position().toPoint();
    GetRowColByPos(grid, at.x(), at.y(), payload.width, payload.height, dr, dc, true, sr);
    UpdateDropLine(grid, dr, dc, payload.width, payload.height, at.y());
    // Has to agree with the column count in Refresh, or the rows and columns would stand for other
    // scenes.
    const int columns = grid ? std::max(1, (width() - kGridLeft) / kCell) : 1;
    update();
    if (grid)
        VEXSceneDataMgr::Instance()->SwapData(sr, sc, dr, dc, columns);
    else
        VEXSceneDataMgr::Instance()->SwapDataInListMode(sr, dr);
    // Emitted after the registry has changed, so that receivers read the new order.
    emit DragFinished();
    dragging = false;
    timer.stop();
}

void VEXScrollAreaContent::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Without a drag the last line is still drawn, but in the dark colour.
    QPen pen(QColor(dragging ? QStringLiteral("#effc35") : QStringLiteral("#272727")));
    pen.setWidth(1);
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::BevelJoin);
    painter.setPen(pen);
    painter.drawLine(dropLine);
    painter.end();
    QWidget::paintEvent(event);
}

void VEXScrollAreaContent::resizeEvent(QResizeEvent *event)
{
    // The number of columns depends on the width, so a new size calls for a new layout. It is only
    // announced here; Refresh is left to the receiver.
    emit resizeEventChanged(true);
    QWidget::resizeEvent(event);
}

VEXFloatScrollBarScrollArea::VEXFloatScrollBarScrollArea(QWidget *parent) : QScrollArea(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    floatBar = new QScrollBar(Qt::Vertical, this);
    floatBar->setObjectName(QStringLiteral("flatScrollBar"));
    floatBar->hide();
    floatBar->installEventFilter(this);
    // Queued, so the handlers run after the scroll area has finished its own change and read
    // settled values.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this,
            &VEXFloatScrollBarScrollArea::OnVerticalScrollBarValueChanged, Qt::QueuedConnection);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &VEXFloatScrollBarScrollArea::OnRangeChanged,
            Qt::QueuedConnection);
    connect(floatBar, &QScrollBar::valueChanged, this, [this](int value) { verticalScrollBar()->setValue(value); });
    connect(floatBar, &QScrollBar::rangeChanged, this, [this](int minimum, int maximum) {
        // Blocked so that copying the range to the hidden bar doesn't queue OnRangeChanged and
        // start another round.
        const bool blocked = verticalScrollBar()->blockSignals(true);
        verticalScrollBar()->setRange(minimum, maximum);
        verticalScrollBar()->blockSignals(blocked);
    });
}

void VEXFloatScrollBarScrollArea::setTopMargin(int margin)
{
    m_topMargin = margin;
    UpdateSlider();
}

void VEXFloatScrollBarScrollArea::setBottomMargin(int margin)
{
    m_bottomMargin = margin;
    UpdateSlider();
}

void VEXFloatScrollBarScrollArea::UpdateSliderGeometry()
{
    floatBar->setGeometry(width() - floatBar->width() - rightMargin, m_topMargin, floatBar->width(),
                          height() - m_topMargin + m_bottomMargin);
}

void VEXFloatScrollBarScrollArea::UpdateSlider()
{
    UpdateSliderGeometry();
    QScrollBar *hidden = verticalScrollBar();
    const bool visible = hidden->maximum() > 0;
    // The bar's own state, not whether it is on screen: a dock not shown yet reports a change once.
    if (visible == floatBar->isHidden())
        emit ScrollBarVisibleChanged(visible);
    floatBar->setVisible(visible);
    floatBar->setPageStep(hidden->pageStep());
    floatBar->setSingleStep(hidden->singleStep());
    floatBar->setMinimum(hidden->minimum());
    floatBar->setMaximum(hidden->maximum());
}

void VEXFloatScrollBarScrollArea::OnVerticalScrollBarValueChanged(int value)
{
    QScrollBar *hidden = verticalScrollBar();
    floatBar->setPageStep(hidden->pageStep());
    floatBar->setSingleStep(hidden->singleStep());
    // This runs queued, so the value may be out of date. Unblocked, the floating bar would write
    // it back and undo newer scrolling.
    const bool blocked = floatBar->blockSignals(true);
    floatBar->setValue(value);
    floatBar->blockSignals(blocked);
    // Tested first, so an empty range, where both ends are equal, reports only the end.
    if (value == hidden->maximum())
        emit ScrolledToEnd();
    else if (value == hidden->minimum())
        emit ScrolledToTop();
}

void VEXFloatScrollBarScrollArea::OnRangeChanged(int, int)
{
    const bool blocked = floatBar->blockSignals(true);
    UpdateSlider();
    emit ScrollBarRangChanged();
    floatBar->blockSignals(blocked);
}

void VEXFloatScrollBarScrollArea::resizeEvent(QResizeEvent *event)
{
    // The hidden bar still has its old range here; the base class updates it next, and a changed
    // range brings UpdateSlider again through OnRangeChanged.
    UpdateSlider();
    QScrollArea::resizeEvent(event);
}

bool VEXFloatScrollBarScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    // The bar's position depends on its own width, so it is worked out again once the bar is
    // shown. The event still goes to the base class, which uses this filter to follow its content
    // widget.
    if (watched == floatBar && event->type() == QEvent::Show)
        vex_async_call(this, [this] { UpdateSliderGeometry(); });
    return QScrollArea::eventFilter(watched, event);
}
