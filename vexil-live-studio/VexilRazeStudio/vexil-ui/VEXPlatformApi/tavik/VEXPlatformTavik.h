#pragma once
// The Tavik platform (main thread). Not built yet: it answers its service
// type and runs the base class's default steps; no request reaches the
// platform.
#include <VEXPlatformBase.h>

class VEXPlatformTavik : public VEXPlatformBase
{
    Q_OBJECT
public:
    VEXPlatformTavik() = default;

    int getServiceType() const override { return int(VEXServiceType::Tavik); }
};
