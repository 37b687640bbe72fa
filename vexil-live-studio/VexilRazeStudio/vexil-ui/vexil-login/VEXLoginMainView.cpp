#include "VEXLoginMainView.h"

VEXLoginMainView::VEXLoginMainView()
{
    setObjectName(QStringLiteral("VEXLoginMainView"));
}

VEXLoginMainView::~VEXLoginMainView() = default;

VEXLoginMainView *VEXLoginMainView::instance()
{
    static VEXLoginMainView *view = new VEXLoginMainView;
    return view;
}
