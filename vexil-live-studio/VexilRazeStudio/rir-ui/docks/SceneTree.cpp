/*
 * Lays out scene items as rows or as equal grid cells, and moves them by drag and drop. Resizing
 * is the one place where cell sizes are set, so mode changes, drops and new rows all replay a
 * resize at the current size. Drag moves shift the other cells for preview, and the drop changes
 * the real order and then signals it.
 */
#include "SceneTree.h"

#include <QDropEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

SceneTree::SceneTree(QWidget *parent) : QListWidget(parent)
{
    setDragDropMode(QAbstractItemView::InternalMove);
    setMovement(QListView::Snap);
    installEventFilter(this);
}

// Calls QObject's filter, which returns false, so the base view's own filter is bypassed and the
// event goes on to normal handling.
bool SceneTree::eventFilter(QObject *object, QEvent *event)
{
    return QObject::eventFilter(object, event);
}

// Also switches the scroll bar on or off, hence the const_cast. Forcing the policy keeps the bar's
// width and the column count in agreement.
int SceneTree::AvailableWidth() const
{
    auto *self = const_cast<SceneTree *>(this);
    int barWidth = 0;
    const int last = count() - 1;
    if (last < 0 || visualItemRect(item(last)).bottom() + 1 < height()) {
        self->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        self->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        barWidth = verticalScrollBar()->sizeHint().width();
    }
    return contentsRect().width() - 1 - barWidth;
}

// Rounds up, so maxWidth is an upper limit for a cell: 299 pixels at 150 give 2 columns of 149,
// while 301 give 3 of 100.
int SceneTree::Columns() const
{
    return int(std::ceil(float(AvailableWidth()) / float(maxWidth)));
}

void SceneTree::SetGridMode(bool grid)
{
    if (parentWidget())
        parentWidget()->setProperty("gridMode", grid);
    gridMode = grid;
    if (grid) {
        setResizeMode(QListView::Adjust);
        setViewMode(QListView::IconMode);
        setUniformItemSizes(true);
        setStyleSheet(QStringLiteral("*{padding: 0; margin: 0;}"));
    } else {
        setViewMode(QListView::ListMode);
        setResizeMode(QListView::Fixed);
        setStyleSheet(QString());
    }
    ResizeToSelf();
}

void SceneTree::ResizeToSelf()
{
    QResizeEvent event(size(), size());
    resizeEvent(&event);
}

void SceneTree::resizeEvent(QResizeEvent *event)
{
    if (gridMode) {
        // A very narrow list can yield 0 columns, which would divide by zero below.
        const int columns = std::max(1, Columns());
        const int cell = AvailableWidth() / columns;
        setGridSize(QSize(cell, itemHeight));
        for (int i = 0; i < count(); ++i)
            item(i)->setSizeHint(QSize(cell, itemHeight));
    } else {
        // An empty grid size and empty hints hand row sizes back to the view.
        setGridSize(QSize());
        for (int i = 0; i < count(); ++i)
            item(i)->setData(Qt::SizeHintRole, QVariant());
    }
    QListWidget::resizeEvent(event);
}

void SceneTree::startDrag(Qt::DropActions supported)
{
    QListWidget::startDrag(supported);
}

// The first item's top turns negative on scrolling, so its absolute value is the scroll offset.
// With 299 pixels, 2 columns and height 24, point (200, 30) is row 1, column 1, index 3. The
// result is not bounded.
int SceneTree::TargetIndex(QPointF pos) const
{
    const float available = float(AvailableWidth());
    const int columns = Columns();
    const QPoint point = pos.toPoint();
    const int top = count() > 0 ? std::abs(visualItemRect(item(0)).top()) : 0;
    const int row = (top + point.y()) / itemHeight;
    const int column = int(float(point.x()) / available * float(columns));
    return row * columns + column;
}

void SceneTree::dropEvent(QDropEvent *event)
{
    if (event->source() != this) {
        QListWidget::dropEvent(event);
        return;
    }
    if (gridMode && !selectedItems().isEmpty()) {
        // Removing first and then inserting at target makes target the final index: A dropped on 2
        // in A B C D gives B C A D.
        const int target = std::clamp(TargetIndex(event->position()), 0, std::max(0, count() - 1));
        QListWidgetItem *dragged = selectedItems().first();
        QListWidgetItem *taken = takeItem(row(dragged));
        insertItem(target, taken);
        setCurrentItem(taken);
        ResizeToSelf();
    }
    QListWidget::dropEvent(event);
    ResizeToSelf();
    // The tree as context cancels the call if it is destroyed within the 100 ms.
    QTimer::singleShot(100, this, [this] { emit scenesReordered(); });
}

// Leaves a gap at the target. Dragging row 3 over index 1 of four cells keeps cell 0, moves 1 to
// place 2 and 2 to place 3. A null event returns the unselected cells to their own places.
void SceneTree::PlaceCells(QDragMoveEvent *event)
{
    const int columns = std::max(1, Columns());
    const QSize grid = gridSize();
    const QList<QListWidgetItem *> selected = selectedItems();
    const int selectedRow = selected.isEmpty() ? -1 : row(selected.first());
    const int target = event ? TargetIndex(event->position()) : 0;
    for (int i = 0; i < count(); ++i) {
        QListWidgetItem *cell = item(i);
        if (cell->isSelected())
            continue;
        int place = i;
        if (event)
            place += (i >= target ? 1 : 0) - (i > selectedRow && i > target ? 1 : 0) -
                     (i > selectedRow && i == target ? 2 : 0);
        setPositionForIndex(QPoint(place % columns * grid.width(), place / columns * grid.height()),
                            indexFromItem(cell));
    }
}

void SceneTree::dragMoveEvent(QDragMoveEvent *event)
{
    if (gridMode)
        PlaceCells(event);
    QListWidget::dragMoveEvent(event);
}

void SceneTree::dragLeaveEvent(QDragLeaveEvent *event)
{
    if (gridMode)
        PlaceCells(nullptr);
    QListWidget::dragLeaveEvent(event);
}

void SceneTree::rowsInserted(const QModelIndex &parent, int start, int end)
{
    ResizeToSelf();
    QListWidget::rowsInserted(parent, start, end);
}
