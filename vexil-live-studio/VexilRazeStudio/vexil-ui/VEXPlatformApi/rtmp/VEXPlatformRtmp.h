#pragma once
// The custom RTMP servers platform (main thread). Not built yet: it answers its service
// type and runs the base class's default steps; no request reaches the
// platform.
#include <VEXPlatformBase.h>

class VEXPlatformRtmp : public VEXPlatformBase
{
    Q_OBJECT
public:
    VEXPlatformRtmp() = default;

    int getServiceType() const override { return int(VEXServiceType::CustomRtmp); }
};
