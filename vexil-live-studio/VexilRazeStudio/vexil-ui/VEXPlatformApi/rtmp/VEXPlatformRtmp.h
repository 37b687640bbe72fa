#pragma once
// The custom RTMP servers platform (main thread). Not built yet: the server
// check and the live-information dialog; its preparation takes the server
// and key of its channel record and runs the base class's default steps.
#include <VEXPlatformBase.h>

class VEXPlatformRtmp : public VEXPlatformBase
{
    Q_OBJECT
public:
    VEXPlatformRtmp() = default;

    int getServiceType() const override { return int(VEXServiceType::CustomRtmp); }
    void onPrepareRaze(bool value) override;
};
