#include "VEXPlatformOrbinTV.h"

#include <vex-platform-registry.h>

VEX_REGISTER_PLATFORM(VEXServiceType::OrbinTV, VEXPlatformOrbinTV)
