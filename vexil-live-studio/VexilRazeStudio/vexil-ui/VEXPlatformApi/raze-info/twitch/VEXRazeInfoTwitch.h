#pragma once
// The Twitch live-information dialog (main thread). Not built yet: the
// platform's own fields; it shows the channel and confirms or cancels.
#include <VEXRazeInfoBase.h>

class VEXRazeInfoTwitch : public VEXRazeInfoBase
{
    Q_OBJECT
public:
    VEXRazeInfoTwitch(VEXPlatformBase *platform, QWidget *parent = nullptr);
    ~VEXRazeInfoTwitch() override;
};
