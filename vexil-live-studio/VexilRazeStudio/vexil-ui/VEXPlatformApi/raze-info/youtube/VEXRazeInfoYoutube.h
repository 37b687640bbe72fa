#pragma once
// The YouTube live-information dialog (main thread). Not built yet: the
// platform's own fields; it shows the channel and confirms or cancels.
#include <VEXRazeInfoBase.h>

class VEXRazeInfoYoutube : public VEXRazeInfoBase
{
    Q_OBJECT
public:
    VEXRazeInfoYoutube(VEXPlatformBase *platform, QWidget *parent = nullptr);
    ~VEXRazeInfoYoutube() override;
};
