#include "VEXRazeInfoYoutube.h"

#include <vex-raze-info-form.h>

VEXRazeInfoYoutube::VEXRazeInfoYoutube(VEXPlatformBase *platform, QWidget *parent) : VEXRazeInfoBase(platform, parent)
{
    setObjectName(QStringLiteral("VEXRazeInfoYoutube"));
    updateStepTitle(vex_build_least_raze_info_form(this, QStringLiteral("YouTube")));
}

VEXRazeInfoYoutube::~VEXRazeInfoYoutube() = default;
