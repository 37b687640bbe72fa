#pragma once
// The Tribu platform (main thread). Not built yet: it answers its service
// type and runs the base class's default steps; no request reaches the
// platform.
#include <VEXPlatformBase.h>

class VEXPlatformTribu : public VEXPlatformBase
{
    Q_OBJECT
public:
    VEXPlatformTribu() = default;

    int getServiceType() const override { return int(VEXServiceType::Tribu); }
};
