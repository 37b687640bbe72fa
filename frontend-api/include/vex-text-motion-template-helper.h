#pragma once
// The helper that keeps the user's saved text-motion and chat templates.
// Only the saved list is offered here; editing lives in the helper's owner.
#include <QJsonArray>

#include "vex-frontend-export.h"

VEX_FRONTEND_BEGIN_EXPORTS

class ITextMotionTemplateHelper
{
public:
    virtual ~ITextMotionTemplateHelper() = default;
    // A copy of the user's saved templates.
    virtual QJsonArray getSaveTemplate() = 0;
};

VEX_FRONTEND_END_EXPORTS
