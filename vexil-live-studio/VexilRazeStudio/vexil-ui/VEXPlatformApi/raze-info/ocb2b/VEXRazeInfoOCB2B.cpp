#include "VEXRazeInfoOCB2B.h"

#include <vex-raze-info-form.h>

VEXRazeInfoOCB2B::VEXRazeInfoOCB2B(VEXPlatformBase *platform, QWidget *parent) : VEXRazeInfoBase(platform, parent)
{
    setObjectName(QStringLiteral("VEXRazeInfoOCB2B"));
    updateStepTitle(vex_build_least_raze_info_form(this, QStringLiteral("ORBIN Cloud B2B")));
}

VEXRazeInfoOCB2B::~VEXRazeInfoOCB2B() = default;
