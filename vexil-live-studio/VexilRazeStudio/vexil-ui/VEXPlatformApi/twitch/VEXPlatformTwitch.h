#pragma once
// The Twitch platform (main thread). Not built yet: it answers its service
// type and runs the base class's default steps; no request reaches the
// platform.
#include <VEXPlatformBase.h>

class VEXPlatformTwitch : public VEXPlatformBase
{
    Q_OBJECT
public:
    VEXPlatformTwitch() = default;

    int getServiceType() const override { return int(VEXServiceType::Twitch); }
};
