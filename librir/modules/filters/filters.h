#pragma once

namespace vex::modules {

// "scroll_filter": moves the picture by "speed_x"/"speed_y" pixels a second.
void register_scroll_filter();
// "crop_filter": cuts (or, with negative values, pads) the picture's edges.
void register_crop_filter();
// "color_filter" and "color_filter_v2": gamma, contrast, brightness, saturation, hue, opacity.
void register_color_filters();

} // namespace vex::modules
