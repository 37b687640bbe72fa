#include "VEXRazeInfoOrbinVudizaraRAZE.h"

#include <vex-raze-info-form.h>

VEXRazeInfoOrbinVudizaraRAZE::VEXRazeInfoOrbinVudizaraRAZE(VEXPlatformBase *platform, const QVariantMap &record,
                                                           QWidget *parent)
    : VEXRazeInfoBase(platform, parent), m_record(record)
{
    setObjectName(QStringLiteral("VEXRazeInfoOrbinVudizaraRAZE"));
    updateStepTitle(vex_build_least_raze_info_form(this, QStringLiteral("Orbin Vudizara RAZE")));
}

VEXRazeInfoOrbinVudizaraRAZE::~VEXRazeInfoOrbinVudizaraRAZE() = default;
