#include "VEXRazeInfoTavik.h"

#include <vex-raze-info-form.h>

VEXRazeInfoTavik::VEXRazeInfoTavik(VEXPlatformBase *platform, QWidget *parent) : VEXRazeInfoBase(platform, parent)
{
    setObjectName(QStringLiteral("VEXRazeInfoTavik"));
    updateStepTitle(vex_build_least_raze_info_form(this, QStringLiteral("TAVIK")));
}

VEXRazeInfoTavik::~VEXRazeInfoTavik() = default;
