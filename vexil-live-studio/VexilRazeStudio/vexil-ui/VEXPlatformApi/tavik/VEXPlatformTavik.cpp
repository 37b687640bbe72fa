#include "VEXPlatformTavik.h"

#include <vex-platform-registry.h>

VEX_REGISTER_PLATFORM(VEXServiceType::Tavik, VEXPlatformTavik)
