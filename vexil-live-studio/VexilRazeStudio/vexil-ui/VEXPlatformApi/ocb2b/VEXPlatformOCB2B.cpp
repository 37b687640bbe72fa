#include "VEXPlatformOCB2B.h"

#include <vex-platform-registry.h>

VEX_REGISTER_PLATFORM(VEXServiceType::OCB2B, VEXPlatformOCB2B)
