// The virtual camera output.
#include "virtualcam-output.h"

#include "rir/rir-module.h"

// Registers the frame copy encoder and the virtual camera output, whose instances each create such
// an encoder.
RIR_DECLARE_MODULE()

MODULE_EXPORT const char *rir_module_description(void)
{
    return "Virtual camera output";
}

bool rir_module_load(void)
{
    vex::virtualcam::register_frame_copy_encoder();
    vex::virtualcam::register_virtualcam_output();
    return true;
}
