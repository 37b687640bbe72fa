#pragma once
// The registration of platform classes by service type. Each platform folder
// registers its class from a static object; the manager builds objects here
// without knowing the classes.
#include "vex-platform-types.h"

#include <functional>

class VEXPlatformBase;

using VEXPlatformFactory = std::function<VEXPlatformBase *()>;

// Registers (or replaces) the class of a service type; returns true so that a
// static initialiser can hold the result.
bool vex_register_platform(VEXServiceType type, VEXPlatformFactory factory);
// A new object of the type's class, or null when no class is registered.
VEXPlatformBase *vex_create_platform(VEXServiceType type);
bool vex_platform_registered(VEXServiceType type);

// A static registration of a platform class, in the class's own .cpp.
#define VEX_REGISTER_PLATFORM(type, Class)                                                                             \
    namespace {                                                                                                        \
    const bool registered##Class =                                                                                     \
        vex_register_platform(type, [] { return static_cast<VEXPlatformBase *>(new Class); });                         \
    }
