#include "VEXPlatformOrbinVudizaraRAZE.h"

#include <vex-platform-registry.h>

VEX_REGISTER_PLATFORM(VEXServiceType::OrbinVudizaraRaze, VEXPlatformOrbinVudizaraRAZE)
