#pragma once
// The YouTube platform (main thread). Not built yet: it answers its service
// type and runs the base class's default steps; no request reaches the
// platform.
#include <VEXPlatformBase.h>

class VEXPlatformYoutube : public VEXPlatformBase
{
    Q_OBJECT
public:
    VEXPlatformYoutube() = default;

    int getServiceType() const override { return int(VEXServiceType::YouTube); }

    // The running broadcast is made for kids; the selected broadcast is private.
    bool isKidsLiving() const { return false; }
    bool isPrivateStatus() const { return false; }
};
