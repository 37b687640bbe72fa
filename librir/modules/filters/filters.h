#pragma once

namespace vex::modules {

// "scroll_filter": moves the picture by "speed_x"/"speed_y" pixels a second.
void register_scroll_filter();
// "crop_filter": cuts (or, with negative values, pads) the picture's edges.
void register_crop_filter();
// "color_filter" and "color_filter_v2": gamma, contrast, brightness, saturation, hue, opacity.
void register_color_filters();
// "chroma_key_filter", "color_key_filter" and "luma_key_filter".
void register_key_filters();
// "mask_filter" and "clut_filter".
void register_image_filters();
// "sharpness_filter" and "premultiplied_alpha_filter".
void register_adjust_filters();
// "scale_filter": the picture at another size.
void register_scale_filter();

} // namespace vex::modules
