#include "VEXPlatformYoutube.h"

#include <vex-platform-registry.h>

VEX_REGISTER_PLATFORM(VEXServiceType::YouTube, VEXPlatformYoutube)
