/*
 * Builds two QScrollArea variants that clip to their bounds; the vertical one also caps its
 * content's width at each resize.
 */
#include "scroll-areas.h"

#include <VEXCopyLabel.h>
#include <vex-ui-geometry.h>

#include <QResizeEvent>

HScrollArea::HScrollArea(QWidget *parent) : QScrollArea(parent)
{
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    vex_scroll_area_clips_to_bounds(this, true);
}

VScrollArea::VScrollArea(QWidget *parent) : QScrollArea(parent)
{
    setVerticalScrollBar(new VEXCommonScrollBar(this));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    vex_scroll_area_clips_to_bounds(this, true);
}

void VScrollArea::resizeEvent(QResizeEvent *event)
{
    // Without a content widget there is nothing to cap, and just the base class handles the
    // resize.
    if (QWidget *content = widget())
        content->setMaximumWidth(event->size().width());
    QScrollArea::resizeEvent(event);
}
