#pragma once
// The ORBIN Cloud B2B live-information dialog (main thread). Not built yet: the
// platform's own fields; it shows the channel and confirms or cancels.
#include <VEXRazeInfoBase.h>

class VEXRazeInfoOCB2B : public VEXRazeInfoBase
{
    Q_OBJECT
public:
    VEXRazeInfoOCB2B(VEXPlatformBase *platform, QWidget *parent = nullptr);
    ~VEXRazeInfoOCB2B() override;
};
