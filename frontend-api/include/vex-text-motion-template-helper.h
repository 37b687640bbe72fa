#pragma once
// The helper that keeps the user's saved text-motion and chat templates.
// Only the saved list is offered here; editing lives in the helper's owner.
#include <QJsonArray>

class ITextMotionTemplateHelper
{
public:
    virtual ~ITextMotionTemplateHelper() = default;
    // A copy of the user's saved templates.
    virtual QJsonArray getSaveTemplate() = 0;
};
