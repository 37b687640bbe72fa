#include "VEXRazeInfoFacebook.h"

#include <vex-raze-info-form.h>

VEXRazeInfoFacebook::VEXRazeInfoFacebook(VEXPlatformBase *platform, QWidget *parent) : VEXRazeInfoBase(platform, parent)
{
    setObjectName(QStringLiteral("VEXRazeInfoFacebook"));
    updateStepTitle(vex_build_least_raze_info_form(this, QStringLiteral("Facebook")));
}

VEXRazeInfoFacebook::~VEXRazeInfoFacebook() = default;
