#pragma once
// The process-wide platform manager (main thread). Not built yet: it manages
// no platform.
#include <QObject>

class VEXPlatformApi : public QObject
{
    Q_OBJECT
public:
    static VEXPlatformApi *instance();

private:
    VEXPlatformApi();
};
