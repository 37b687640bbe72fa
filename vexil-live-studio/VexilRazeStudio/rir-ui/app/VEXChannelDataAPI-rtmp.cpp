// The address check of the custom server channels.
#include "VEXChannelDataAPI.h"

#include <vex_channel_const.h>

#include <liblog.h>

namespace {
// Built on first use, so a check can be installed during static setup in whatever order that runs.
// It stays empty until one is installed.
VEXChannelDataAPI::RtmpUrlCheck &rtmpUrlCheck()
{
    static VEXChannelDataAPI::RtmpUrlCheck check;
    return check;
}
} // namespace

void VEXChannelDataAPI::setRtmpUrlCheck(RtmpUrlCheck check)
{
    rtmpUrlCheck() = std::move(check);
}

// Emits sigRtmpUrlIsInvalid once for each rejected channel and goes on with the rest, so one bad
// address does not hide another.
void VEXChannelDataAPI::checkAllRtmpUrlIsValid()
{
    // Held by value for the whole pass: a handler that installs another check changes only the
    // next pass.
    const RtmpUrlCheck check = rtmpUrlCheck();
    if (!check) {
        VEX_LOG_INFO("Channels", "no server address check installed: channel addresses are not checked");
        return;
    }
    // A copy: the checks may run long and a handler may change the records.
    const QMap<QString, QVariantMap> copy = getAllChannelInfo();
    for (const QVariantMap &record : copy) {
        // A record without a type reads as 0 and is skipped like types 1 and 2; types from 3 up go
        // to the check.
        if (record.value(channel_data::g_data_type, 0).toInt() <= 2)
            continue;
        QString url = record.value(channel_data::g_channelRtmpUrl).toString();
        if (!check(record.value(channel_data::g_channelName).toString(), url))
            emit sigRtmpUrlIsInvalid(record.value(QStringLiteral("display_name")).toString());
    }
}

QList<QString> VEXChannelDataAPI::getUuidListOfRISTandSRT() const
{
    QList<QString> ids;
    {
        // Held only while the ids are collected, so the server calls in addRISTandSRT2RtmpServer
        // run without it.
        QReadLocker locker(&channelLock);
        for (const QVariantMap &record : channels) {
            const int type = channel_data::getInfo(record, channel_data::g_data_type, 0);
            if (type == channel_data::SRTType || type == channel_data::RISTType)
                ids.append(channel_data::getInfo(record, channel_data::g_channelUUID, QString()));
        }
    }
    VEX_LOG_INFO("Channels", "get size of SRT or RIST is %d", int(ids.size()));
    return ids;
}

void VEXChannelDataAPI::addRISTandSRT2RtmpServer()
{
    // Loaded once, so the whole loop uses one server. With none installed the ids are only logged.
    ICustomChannelServer *server = customServer.load();
    for (const QString &uuid : getUuidListOfRISTandSRT()) {
        VEX_LOG_INFO("Channels", "add SRT or RIST to new api,uuid is %s", uuid.toUtf8().constData());
        if (server)
            server->AddOrgDataToNewApi(uuid, false);
    }
}
