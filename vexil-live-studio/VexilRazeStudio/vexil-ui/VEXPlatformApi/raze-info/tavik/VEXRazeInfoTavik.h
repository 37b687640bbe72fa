#pragma once
// The TAVIK live-information dialog (main thread). Not built yet: the
// platform's own fields; it shows the channel and confirms or cancels.
#include <VEXRazeInfoBase.h>

class VEXRazeInfoTavik : public VEXRazeInfoBase
{
    Q_OBJECT
public:
    VEXRazeInfoTavik(VEXPlatformBase *platform, QWidget *parent = nullptr);
    ~VEXRazeInfoTavik() override;
};
