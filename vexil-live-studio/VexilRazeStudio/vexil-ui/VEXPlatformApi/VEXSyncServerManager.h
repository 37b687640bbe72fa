#pragma once
// The process-wide policy-sync manager (main thread). Not built yet: it syncs
// nothing, and no local policy library exists for the refreshes below.
#include <QObject>

class VEXSyncServerManager : public QObject
{
    Q_OBJECT
public:
    static VEXSyncServerManager *instance();

    // Refresh the chat tag icons and the supported platforms from the local
    // policy library.
    void updateChatTagIcon();
    void updateSupportedPlatforms();

private:
    VEXSyncServerManager();
};
