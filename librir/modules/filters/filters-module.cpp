// Video filters: scroll, crop and colour correction.
#include "filters.h"

#include "rir/rir-module.h"

RIR_DECLARE_MODULE()
RIR_MODULE_USE_DEFAULT_LOCALE("rir-filters", "en-US")

MODULE_EXPORT const char *rir_module_description(void)
{
    return "Scroll, crop and colour filters";
}

bool rir_module_load(void)
{
    vex::modules::register_scroll_filter();
    vex::modules::register_crop_filter();
    vex::modules::register_color_filters();
    return true;
}
