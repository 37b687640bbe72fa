#include "VEXPlatformFacebook.h"

#include <vex-platform-registry.h>

VEX_REGISTER_PLATFORM(VEXServiceType::Facebook, VEXPlatformFacebook)
