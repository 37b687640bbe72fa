#pragma once
// The Orbin TV platform (main thread). Not built yet: it answers its service
// type and runs the base class's default steps; no request reaches the
// platform.
#include <VEXPlatformBase.h>

class VEXPlatformOrbinTV : public VEXPlatformBase
{
    Q_OBJECT
public:
    VEXPlatformOrbinTV() = default;

    int getServiceType() const override { return int(VEXServiceType::OrbinTV); }
};
