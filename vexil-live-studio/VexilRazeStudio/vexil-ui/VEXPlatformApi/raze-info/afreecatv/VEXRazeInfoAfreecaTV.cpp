#include "VEXRazeInfoAfreecaTV.h"

#include <vex-raze-info-form.h>

VEXRazeInfoAfreecaTV::VEXRazeInfoAfreecaTV(VEXPlatformBase *platform, QWidget *parent)
    : VEXRazeInfoBase(platform, parent)
{
    setObjectName(QStringLiteral("VEXRazeInfoAfreecaTV"));
    updateStepTitle(vex_build_least_raze_info_form(this, QStringLiteral("afreecaTV")));
}

VEXRazeInfoAfreecaTV::~VEXRazeInfoAfreecaTV() = default;
