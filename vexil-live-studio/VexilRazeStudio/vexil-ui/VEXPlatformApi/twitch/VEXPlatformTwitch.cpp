#include "VEXPlatformTwitch.h"

#include <vex-platform-registry.h>

VEX_REGISTER_PLATFORM(VEXServiceType::Twitch, VEXPlatformTwitch)
