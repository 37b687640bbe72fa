// The picture sources: a solid colour and an image file.
#include "color-source.h"
#include "image-source.h"

#include "rir/rir-module.h"

RIR_DECLARE_MODULE()
RIR_MODULE_USE_DEFAULT_LOCALE("rir-image-source", "en-US")

MODULE_EXPORT const char *rir_module_description(void)
{
    return "Colour and image sources";
}

bool rir_module_load(void)
{
    vex::modules::register_color_sources();
    vex::modules::register_image_source();
    return true;
}
