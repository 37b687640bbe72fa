#pragma once
// The process-wide policy-sync manager (main thread). Not built yet: it syncs
// nothing.
#include <QObject>

class VEXSyncServerManager : public QObject
{
    Q_OBJECT
public:
    static VEXSyncServerManager *instance();

private:
    VEXSyncServerManager();
};
