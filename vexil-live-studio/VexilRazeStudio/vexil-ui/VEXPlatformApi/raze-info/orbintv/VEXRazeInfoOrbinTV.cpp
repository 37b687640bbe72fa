#include "VEXRazeInfoOrbinTV.h"

#include <vex-raze-info-form.h>

VEXRazeInfoOrbinTV::VEXRazeInfoOrbinTV(VEXPlatformBase *platform, const QVariantMap &record, QWidget *parent)
    : VEXRazeInfoBase(platform, parent), m_record(record)
{
    setObjectName(QStringLiteral("VEXRazeInfoOrbinTV"));
    updateStepTitle(vex_build_least_raze_info_form(this, QStringLiteral("ORBIN TV")));
}

VEXRazeInfoOrbinTV::~VEXRazeInfoOrbinTV() = default;
