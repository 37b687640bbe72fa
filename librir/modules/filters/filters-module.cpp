// Video filters: scroll, crop, colour correction, keys, masks, look-up tables, sharpening,
// scaling and the alpha fix.
#include "filters.h"

#include "rir/rir-module.h"

RIR_DECLARE_MODULE()
RIR_MODULE_USE_DEFAULT_LOCALE("rir-filters", "en-US")

MODULE_EXPORT const char *rir_module_description(void)
{
    return "Video filters";
}

bool rir_module_load(void)
{
    vex::modules::register_scroll_filter();
    vex::modules::register_crop_filter();
    vex::modules::register_color_filters();
    vex::modules::register_key_filters();
    vex::modules::register_image_filters();
    vex::modules::register_adjust_filters();
    vex::modules::register_scale_filter();
    return true;
}
