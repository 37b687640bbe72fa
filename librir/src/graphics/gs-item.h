#pragma once

// What the scene tells the graphics layer about the item being drawn. Callers hold the graphics
// context and pair every push with a pop.

#include <QRectF>

namespace vex::gs {

// The item's scale filter (RIR_SCALE_* value) for every textured draw until the pop.
void push_scale_filter(int filter);
void pop_scale_filter();

// Keeps the draws until the pop inside `rect` of the current model space on the current render
// target (a cropped item): sprites are drawn as the sub-rectangle of their texture that stays.
void push_source_clip(const QRectF &rect);
void pop_source_clip();

} // namespace vex::gs
