#pragma once
// The shopping live platform (main thread). Not built yet: it answers its service
// type and runs the base class's default steps; no request reaches the
// platform.
#include <VEXPlatformBase.h>

class VEXPlatformOrbinVudizaraRAZE : public VEXPlatformBase
{
    Q_OBJECT
public:
    VEXPlatformOrbinVudizaraRAZE() = default;

    int getServiceType() const override { return int(VEXServiceType::OrbinVudizaraRaze); }

    // The prepared broadcast's schedule is a planned high-resolution one.
    bool isHighResolutionSlvByPrepareInfo() const { return false; }
};
