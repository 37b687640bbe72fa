#include "VEXPlatformRtmp.h"

#include <vex-platform-registry.h>
#include <vex_channel_const.h>

#include <rir-app-text.h>
#include <vex-frontend-api.h>

#include <cstring>

VEX_REGISTER_PLATFORM(VEXServiceType::CustomRtmp, VEXPlatformRtmp)

namespace {

constexpr int kToastMs = 5000;

QString localeText(const char *key)
{
    const char *text = Str(key);
    if (text && std::strcmp(text, key) != 0)
        return QString::fromUtf8(text);
    const char *translated = vex_translate(key);
    return QString::fromUtf8(translated && *translated ? translated : key);
}

// The record's value as text; an absent key is added to the copy, empty.
QString recordText(QVariantMap &record, const QString &key)
{
    return record[key].toString();
}

} // namespace

void VEXPlatformRtmp::onPrepareRaze(bool value)
{
    if (!value) {
        prepareRazeCallback(false);
        return;
    }
    // No check here: an empty server or key goes on to the stream setup as it is.
    data().streamServer = getInitData().value(channel_data::g_channelRtmpUrl).toString().toStdString();
    data().streamKey = getInitData().value(channel_data::g_streamKey).toString().toStdString();
    prepareRazeCallback(true);
}

void VEXPlatformRtmp::onAlRazeStarted(bool value)
{
    if (!value)
        return;
    const QString name = getChannelName();
    if (name == QLatin1String("Facebook"))
        vex_toast_message(vex_toast_info_type(3), localeText("MQTT.Facebook.OnBroadcast"), kToastMs);
    else if (name == QLatin1String("TRIBU"))
        vex_toast_message(vex_toast_info_type(3), localeText("Raze.Check.Tribu.Rtmp.Living.Notice"), kToastMs);
}

QString VEXPlatformRtmp::getShareUrlEnc()
{
    return QString::fromStdString(data().streamServer);
}

QJsonObject VEXPlatformRtmp::getRazeStartParams()
{
    QVariantMap &record = data().initData;
    return QJsonObject{{QStringLiteral("id"), recordText(record, channel_data::g_rtmpUserID)},
                       {QStringLiteral("password"), recordText(record, channel_data::g_password)},
                       {QStringLiteral("simulcastChannel"), recordText(record, channel_data::g_nickName)}};
}
