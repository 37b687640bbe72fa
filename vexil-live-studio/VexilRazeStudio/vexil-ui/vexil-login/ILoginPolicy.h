#pragma once
// The policy's login object (login name to its button settings). The policy manager
// lives in a module above this one, which sets the source with
// VEXSelectLoginPlatformView::setLoginPolicy.
#include <QJsonObject>

class ILoginPolicy
{
public:
    virtual ~ILoginPolicy() = default;
    virtual QJsonObject loginObject() = 0;
};
