#pragma once
// The Facebook platform (main thread). Not built yet: it answers its service
// type and runs the base class's default steps; no request reaches the
// platform.
#include <VEXPlatformBase.h>

class VEXPlatformFacebook : public VEXPlatformBase
{
    Q_OBJECT
public:
    VEXPlatformFacebook() = default;

    int getServiceType() const override { return int(VEXServiceType::Facebook); }
};
