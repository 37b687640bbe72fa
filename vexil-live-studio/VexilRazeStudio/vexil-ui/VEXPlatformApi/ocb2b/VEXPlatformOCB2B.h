#pragma once
// The the cloud business platform platform (main thread). Not built yet: it answers its service
// type and runs the base class's default steps; no request reaches the
// platform.
#include <VEXPlatformBase.h>

class VEXPlatformOCB2B : public VEXPlatformBase
{
    Q_OBJECT
public:
    VEXPlatformOCB2B() = default;

    int getServiceType() const override { return int(VEXServiceType::OCB2B); }
};
