#include "VEXRazeInfoTribu.h"

#include <vex-raze-info-form.h>

VEXRazeInfoTribu::VEXRazeInfoTribu(VEXPlatformBase *platform, QWidget *parent) : VEXRazeInfoBase(platform, parent)
{
    setObjectName(QStringLiteral("VEXRazeInfoTribu"));
    updateStepTitle(vex_build_least_raze_info_form(this, QStringLiteral("TRIBU")));
}

VEXRazeInfoTribu::~VEXRazeInfoTribu() = default;
