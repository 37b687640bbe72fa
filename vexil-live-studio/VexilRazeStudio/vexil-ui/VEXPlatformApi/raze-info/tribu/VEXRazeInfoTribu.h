#pragma once
// The TRIBU live-information dialog (main thread). Not built yet: the
// platform's own fields; it shows the channel and confirms or cancels.
#include <VEXRazeInfoBase.h>

class VEXRazeInfoTribu : public VEXRazeInfoBase
{
    Q_OBJECT
public:
    VEXRazeInfoTribu(VEXPlatformBase *platform, QWidget *parent = nullptr);
    ~VEXRazeInfoTribu() override;
};
