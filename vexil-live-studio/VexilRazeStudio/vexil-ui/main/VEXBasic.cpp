#include "VEXBasic.h"

#include "VEXMainView.h"
#include "main-log.h"

#include <VEXSceneCollections.h>

#include <QPointer>

namespace {
QPointer<VEXBasic> g_basic;
} // namespace

VEXBasic::VEXBasic(VEXMainView *mainView) : RIRBasic(mainView ? mainView->content() : nullptr), m_mainView(mainView)
{
    setObjectName(QStringLiteral("VEXBasic"));
    g_basic = this;
    new VEXSceneCollections(this);
}

VEXBasic::~VEXBasic()
{
    if (g_basic == this)
        g_basic = nullptr;
}

VEXBasic *VEXBasic::instance()
{
    return g_basic.data();
}

VEXMainView *VEXBasic::getMainView() const
{
    return m_mainView;
}
