#include "VEXPlatformRtmp.h"

#include <vex-platform-registry.h>

VEX_REGISTER_PLATFORM(VEXServiceType::CustomRtmp, VEXPlatformRtmp)
