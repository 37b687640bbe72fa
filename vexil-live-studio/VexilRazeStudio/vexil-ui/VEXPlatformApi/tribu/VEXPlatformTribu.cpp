#include "VEXPlatformTribu.h"

#include <vex-platform-registry.h>

VEX_REGISTER_PLATFORM(VEXServiceType::Tribu, VEXPlatformTribu)
