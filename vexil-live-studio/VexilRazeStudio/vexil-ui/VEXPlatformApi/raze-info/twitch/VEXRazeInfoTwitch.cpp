#include "VEXRazeInfoTwitch.h"

#include <vex-raze-info-form.h>

VEXRazeInfoTwitch::VEXRazeInfoTwitch(VEXPlatformBase *platform, QWidget *parent) : VEXRazeInfoBase(platform, parent)
{
    setObjectName(QStringLiteral("VEXRazeInfoTwitch"));
    updateStepTitle(vex_build_least_raze_info_form(this, QStringLiteral("Twitch")));
}

VEXRazeInfoTwitch::~VEXRazeInfoTwitch() = default;
