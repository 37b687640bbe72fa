#pragma once
// The afreecaTV live-information dialog (main thread). Not built yet: the
// platform's own fields; it shows the channel and confirms or cancels.
#include <VEXRazeInfoBase.h>

class VEXRazeInfoAfreecaTV : public VEXRazeInfoBase
{
    Q_OBJECT
public:
    VEXRazeInfoAfreecaTV(VEXPlatformBase *platform, QWidget *parent = nullptr);
    ~VEXRazeInfoAfreecaTV() override;
};
