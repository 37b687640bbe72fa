#pragma once
// The process-wide policy-sync manager (main thread). Not built yet: it syncs
// nothing, and no local policy library exists for the refreshes below.
#include <QObject>
#include <QVariantList>

class VEXSyncServerManager : public QObject
{
    Q_OBJECT
public:
    static VEXSyncServerManager *instance();

    // Refresh the chat tag icons and the supported platforms from the local
    // policy library.
    void updateChatTagIcon();
    void updateSupportedPlatforms();

    // The preset RTMP destinations. When none are held they are rebuilt from
    // the publish policy and then from the built-in defaults; neither exists
    // yet, so the list stays what setRtmpDestination gave.
    QVariantList getRtmpDestination();
    void setRtmpDestination(const QVariantList &destinations) { rtmpDestinations = destinations; }

private:
    VEXSyncServerManager();
    QVariantList rtmpDestinations;
};
