/*
 * Places items in rows from left to right and starts a new row when the next one does not fit.
 * setGeometry() and heightForWidth() both go through arrange(), so measuring and placing follow
 * the same wrapping rule.
 */
#include "VEXMotionFlowLayout.h"

#include <QWidget>

VEXMotionFlowLayout::VEXMotionFlowLayout(QWidget *parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

VEXMotionFlowLayout::~VEXMotionFlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void VEXMotionFlowLayout::addItem(QLayoutItem *item)
{
    items.append(item);
}

QLayoutItem *VEXMotionFlowLayout::takeAt(int index)
{
    return index >= 0 && index < items.size() ? items.takeAt(index) : nullptr;
}

QSize VEXMotionFlowLayout::minimumSize() const
{
    QSize size;
    for (QLayoutItem *item : items)
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

void VEXMotionFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// With apply false this only measures. The result includes both vertical margins, the top one
// because y starts inside the margins.
int VEXMotionFlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int rowHeight = 0;
    for (QLayoutItem *item : items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        // The first test keeps an over-wide item at the start of a row from wrapping forever
        // downwards. With width 100, spacing 10 and items 40 wide, x runs 0, 50, 100, and the
        // third wraps since 140 > 100.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            x = area.x();
            y += rowHeight + vSpacing;
            rowHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + hSpacing;
        rowHeight = qMax(rowHeight, hint.height());
    }
    return y + rowHeight - rect.y() + contentsMargins().bottom();
}
