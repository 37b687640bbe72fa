#include "VEXRazeInfoYoutubeHost.h"

#include <RIRBasic.h>
#include <main-window-calls.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformYoutube.h>
#include <VEXServerStreamHandler.h>
#include <YouTubeAppDock.h>
#include <platform-common-log.h>

#include <QJsonObject>
#include <QPointer>

namespace {

class YoutubeHost : public IVEXYoutubeHost
{
public:
    void attach(VEXPlatformYoutube *platform) override
    {
        VEXPlatformApi *manager = VEXPlatformApi::instance();
        QObject::connect(manager, &VEXPlatformApi::channelRemoved, platform,
                         &VEXPlatformYoutube::onManagerChannelRemoved);
        QObject::connect(manager, &VEXPlatformApi::razeEnded, platform, &VEXPlatformYoutube::onManagerRazeEnded,
                         Qt::DirectConnection);
        // The YouTube control-panel dock hears of the broadcast the user saved.
        const QPointer<VEXPlatformYoutube> youtube(platform);
        const auto connectDock = [youtube](YouTubeAppDock *dock) {
            if (youtube && dock)
                QObject::connect(youtube, &VEXPlatformYoutube::receiveVideoId, dock, &YouTubeAppDock::setVideoId,
                                 Qt::ConnectionType(Qt::QueuedConnection | Qt::UniqueConnection));
        };
        YouTubeAppDock::SetVideoIdSource(connectDock);
        // A dock that connected its account before this platform object existed.
        if (RIRBasic *main = RIRBasic::Get())
            connectDock(main->GetYouTubeAppDock());
    }
    QStringList razeChannelUuids() const override { return VEXPlatformApi::instance()->getRazeChannelUuids(); }
    void requestBroadcastEnd(VEXPlatformBase *platform, DualOutputType output) override
    {
        VEXPlatformApi::instance()->doMqttRequestBroadcastEnd(platform, output, QJsonObject());
    }
    QString outputResolution(bool vertical) const override
    {
        return VEXServerStreamHandler::instance()->getOutputResolution(vertical);
    }
    void raiseRehearsalSwitchedToRaze() override { vex_main_window_api_event(8); }
};

} // namespace

void vex_install_youtube_host()
{
    static YoutubeHost host;
    VEXPlatformYoutube::setHost(&host);
}
