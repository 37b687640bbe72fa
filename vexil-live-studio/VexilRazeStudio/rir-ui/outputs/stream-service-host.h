#pragma once
// What the settings' stream service rows need of the product: the go-live
// state, the channels selected for going live, the publish policy's service
// names and the channel records of a custom Twitch channel. The product
// installs its implementation; without one no channel is selected and the
// platform manager is idle. Main thread only.
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// One channel selected for going live.
struct VEXStreamChannel
{
    QString uuid;
    QString channelName;
    QString platformName;
    // 1 a channel of a signed-in platform, 3 a custom RTMP channel.
    int dataType = 0;
    // With dual output: the channel goes live on the vertical canvas.
    bool vertical = false;
    // The platform manager's service type, -1 when unknown.
    int serviceType = -1;
};

class IStreamServiceHost
{
public:
    virtual ~IStreamServiceHost() = default;

    // 0 idle, 1 preparing ... 4 all live ... 8 ended.
    virtual int razeStatus() = 0;
    virtual QList<VEXStreamChannel> activeChannels() = 0;
    // Channel name to the service names the policy offers for it.
    virtual QMap<QString, QStringList> streamServicePolicy() = 0;
    virtual QString twitchWhipServer() = 0;
    // The platform manager streams to a Twitch channel over WHIP; without a manager, the
    // output handler's own service decides.
    virtual bool isTwitchWhip() { return false; }
    virtual bool allowsMultiTrack() = 0;
    // The Twitch ingest servers (name, URL), automatic entry first.
    virtual QList<QPair<QString, QString>> twitchServers() = 0;
    virtual QVariant channelValue(const QString &uuid, const QString &key, const QVariant &fallback) = 0;
    virtual void setChannelValue(const QString &uuid, const QString &key, const QVariant &value) = 0;
    // Keeps a backup of the record and asks the channel machinery to take it over.
    virtual void updateChannel(const QString &uuid) = 0;
    // The main window's name of the chosen service.
    virtual void setServiceName(const QString &name) = 0;
    virtual QString serviceName() = 0;

    // The own service's live sequence of a canvas: positive when that canvas goes live
    // (dual output). Without a platform manager every canvas goes live.
    virtual int liveSequence(bool /*vertical*/) { return 1; }
    // A canvas whose stream failed while the other went live: its channels are marked
    // failed; answers their names, joined, for the notice.
    virtual QString dropFailedSide(bool /*vertical*/) { return {}; }
    // A refused or failed start's live-abort record (the stage numbers of the platform
    // manager's reasons), and the end of the broadcast on every platform.
    virtual void sendRazeAbort(int /*stage*/, int /*detailStage*/, int /*code*/, int /*errorCode*/) {}
    virtual void razeEnded() {}
};

// The installed host, or null.
void vex_set_stream_service_host(IStreamServiceHost *host);
IStreamServiceHost *vex_stream_service_host();

// The name the main window keeps for a service entry: "Twitch - WHIP" is
// "WHIP", "Twitch - RTMPS" "Twitch", "YouTube" "YouTube - RTMPS".
QString vex_service_name_of_entry(const QString &entry);
