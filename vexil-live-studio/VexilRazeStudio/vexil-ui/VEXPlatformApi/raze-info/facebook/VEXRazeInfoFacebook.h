#pragma once
// The Facebook live-information dialog (main thread). Not built yet: the
// platform's own fields; it shows the channel and confirms or cancels.
#include <VEXRazeInfoBase.h>

class VEXRazeInfoFacebook : public VEXRazeInfoBase
{
    Q_OBJECT
public:
    VEXRazeInfoFacebook(VEXPlatformBase *platform, QWidget *parent = nullptr);
    ~VEXRazeInfoFacebook() override;
};
