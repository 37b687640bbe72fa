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
};

// The installed host, or null.
void vex_set_stream_service_host(IStreamServiceHost *host);
IStreamServiceHost *vex_stream_service_host();

// The name the main window keeps for a service entry: "Twitch - WHIP" is
// "WHIP", "Twitch - RTMPS" "Twitch", "YouTube" "YouTube - RTMPS".
QString vex_service_name_of_entry(const QString &entry);
