// The status notices of the live-status service: a platform ended the live,
// the service asks to end it, tokens, unstable relays, time-limit notices,
// AfreecaTV chat and the lost heartbeat (main thread).
#include "VEXPlatformApi.h"
#include "vex-platform-names.h"

#include "VEXPlatformApi-constants.h"
#include "VEXPlatformApi-log.h"
#include "vex-platform-text.h"

#include "vex-platform-main-window.h"
#include <VEXAlertView.h>
#include <VEXChannelDataAPI.h>
#include <VEXErrorHandler.h>
#include <VEXPlatformLookups.h>
#include <VEXPlatformBase.h>
#include <VEXPlatformVexil.h>
#include <platform-common-constants.h>

#include <rir/rir-vertical.h>
#include <vex-frontend-api.h>
#include <vex_channel_const.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

namespace {

QString logName(const VEXPlatformBase *platform)
{
    return QString::fromLatin1(NamesForChannelType[platform->getServiceType()]);
}

QString indented(const QJsonObject &object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

void toast(const QString &text)
{
    vex_toast_message(vex_toast_info_type(1), text, platform_api_constants::kToastMs);
}

// The two-button question of an end notice: true when the user chose to end.
bool askToEnd(const QString &text)
{
    const VEXAlertView::NamedButtons buttons{
        {QDialogButtonBox::No, platformText("MQTT.Request.Broadcast.End.End.Button")},
        {QDialogButtonBox::Yes, platformText("MQTT.Request.Broadcast.End.Continue.Button")}};
    return VEXAlertView::warning(nullptr, platformText("Alert.Title"), text, buttons, QDialogButtonBox::NoButton) ==
           QDialogButtonBox::No;
}

} // namespace

QString VEXPlatformApi::displayNameOf(const VEXPlatformBase *platform)
{
    return translatePlatformName(platform->getInitData().value(channel_data::g_channelName).toString());
}

QString VEXPlatformApi::platformDisplayName(const QString &channelName) const
{
    return translatePlatformName(channelName);
}

void VEXPlatformApi::endEverything(const QString &reason)
{
    stopMqtt(All);
    setRazeEndReason(reason, EndRazeByMqtt);
    emit VEXChannelDataAPI::getInstance()->toStopBroadcast(All);
}

void VEXPlatformApi::doStatusRequest(const QJsonObject &message, DualOutputType output)
{
    if (razeStatus != AllRazeStarted)
        return;
    const QString type = message.value(QLatin1String("statusType")).toString();
    if (type == QLatin1String("NOTICE_LONG_BROADCAST")) {
        const QJsonObject notice = message.value(QLatin1String("notice")).toObject();
        const int left = notice.value(QLatin1String("leftMinutes")).toInt();
        const QString platform = notice.value(QLatin1String("razePlatform")).toString();
        vex_platform_flow_log(
            false, QStringLiteral("Notice long leftMinutes is %1 , razePlatform is %2, isLiving  is %3")
                       .arg(left)
                       .arg(platform, razeStatus == AllRazeStarted ? QStringLiteral("true") : QStringLiteral("false")));
        ignoreNextEndRequest = left == 0;
        if (platform == QLatin1String("OCP"))
            doOCPMaxRazeTime(notice);
    } else if (type == QLatin1String("RAZE_FINISHED_BY_PLATFORM")) {
        doRazeFnishedByPlatform(message);
    } else if (type == QLatin1String("AFREECATV_RAZE_CHAT_DISABLED")) {
        PLATFORM_API_INFO("mqtt receive afreecatv disabled chat message");
        if (VEXPlatformAfreecaTV *afreeca = getPlatformAfreecaTV()) {
            afreeca->setIsChatDisabled(true);
            forwardWebMessagePrivateChanged(afreeca, afreeca->getIsChatDisabled());
        }
    } else if (type == QLatin1String("STAT_FINISHED_BY_NO_HEARTBEAT")) {
        PLATFORM_API_INFO("mqtt receive finished by no heartbeat message");
        toast(platformText("MQTT.FnishedByNoHeartbeat"));
    } else {
        doOtherMqttStatusType(message, type, output);
    }
}

void VEXPlatformApi::doOtherMqttStatusType(const QJsonObject &message, const QString &type, DualOutputType output)
{
    for (const QJsonValue &value : message.value(QLatin1String("statusList")).toArray()) {
        const QJsonObject element = value.toObject();
        const int seq = element.value(QLatin1String("simulcastSeq")).toInt();
        VEXPlatformBase *platform = getPlatformBySimulcastSeq(seq);
        if (!platform)
            continue;
        const QString status = element.value(QLatin1String("broadcastStatus")).toString();
        if (type == QLatin1String("REQUEST_BROADCAST_END")) {
            if (platform->onMQTTMessage(VEXPlatformMqttTopic::RequestBroadcastEnd, element)) {
                doMqttRequestBroadcastEnd(platform, output, message.value(QLatin1String("reason")).toObject());
                return;
            }
        } else if (type == QLatin1String("REQUEST_ACCESS_TOKEN")) {
            if (platform->onMQTTMessage(VEXPlatformMqttTopic::RequestAccessToken, element) && platform->isValid()) {
                PLATFORM_API_INFO("mqtt REQUEST_ACCESS_TOKEN status:  %s receive REQUEST_ACCESS_TOKEN message",
                                  qUtf8Printable(logName(platform)));
                doMqttRequestAccessToken(platform);
            }
        } else if (type == QLatin1String("BROADCAST_STATUS")) {
            platform->onMQTTMessage(VEXPlatformMqttTopic::BroadcastStatus, element);
        } else if (type == QLatin1String("SIMULCAST_UNSTABLE")) {
            if (platform->onMQTTMessage(VEXPlatformMqttTopic::SimulcastUnstable, element) && platform->isValid())
                doMqttSimulcastUnstable(platform, VEXPlatformBase::getMqttStatus(status));
        }
    }
}

void VEXPlatformApi::doRazeFnishedByPlatform(const QJsonObject &message)
{
    const QJsonObject reason = message.value(QLatin1String("reason")).toObject();
    const int seq = reason.value(QLatin1String("simulcastSeq")).toInt();
    const QString razePlatform = reason.value(QLatin1String("razePlatform")).toString();
    VEXPlatformBase *platform = getPlatformBySimulcastSeq(seq);
    PLATFORM_API_INFO("mqtt receive RAZE_FINISHED_BY_PLATFORM message, razePlatform is %s, channelRazeSeq is %d",
                      qUtf8Printable(razePlatform), seq);
    if (!platform) {
        PLATFORM_API_INFO("mqtt platform is nullptr, simulcastSeq is %d", seq);
        return;
    }
    if (!platform->isValid()) {
        PLATFORM_API_INFO("mqtt platform is not valid, getChannelStatus() is %d",
                          VEXChannelDataAPI::getInstance()->getChannelStatus(platform->getChannelUUID()));
        return;
    }
    const bool single = getActivePlatforms().size() == 1;
    if (single) {
        PLATFORM_API_INFO("mqtt single platform receive RAZE_FINISHED_BY_PLATFORM message, razePlatform is %s, "
                          "channelRazeSeq is %d",
                          qUtf8Printable(razePlatform), seq);
        ignoreNextEndRequest = true;
    }
    if (!platform->onMQTTMessage(VEXPlatformMqttTopic::RazeFinishedByPlatform, message)) {
        PLATFORM_API_INFO("mqtt platform itself control RAZE_FINISHED_BY_PLATFORM message, razePlatform is %s, "
                          "channelRazeSeq is %d",
                          qUtf8Printable(razePlatform), seq);
        return;
    }
    const QString display = displayNameOf(platform);
    if (single) {
        if (!askToEnd(platformText("MQTT.Raze.Finished.By.Platform.Content").arg(display, display)))
            return;
        const QVariantMap info{{RAZE_ABORT_JSON_TEXT_KEY, indented(reason)}};
        sendRazeAbortOperation(getRazeAbortReason(RazeAbortMqttFinishedByPlatform, info),
                               getRazeAbortDetailReason(RazeAbortDetailMqttFinishedByPlatform, info), 9019);
        endEverything(QStringLiteral("end live because %1 receive mqtt RAZE_FINISHED_BY_PLATFORM")
                          .arg(platform->getInitData().value(channel_data::g_channelName).toString()));
        return;
    }
    toast(platformText("MQTT.Raze.Finished.By.Platform.Simulcast.Toast").arg(display));
    const int type = platform->getServiceType();
    if (type == int(VEXServiceType::Tribu) || type == int(VEXServiceType::OrbinVudizaraRaze))
        platform->stopMaxRazeTimer();
    VEXChannelDataAPI::getInstance()->setChannelStatus(platform->getChannelUUID(), 0);
    const QByteArray name = logName(platform).toUtf8();
    const QByteArray channel = platform->getChannelName().toUtf8();
    const vex_log_fields_t fields{{"channelName", channel.constData()},
                                  {"razeAbortService", name.constData()},
                                  {"razeAbortType", "raze abort because mqtt RAZE_FINISHED_BY_PLATFORM"}};
    VEX_LOGEX(VEX_LOG_LEVEL_WARN, PLATFORM_MODULE, fields, "%s abort living.", name.constData());
    PLATFORM_API_INFO("mqtt multi platform receive %s RAZE_FINISHED_BY_PLATFORM",
                      qUtf8Printable(platform->getChannelName()));
}

void VEXPlatformApi::doMqttRequestBroadcastEnd(VEXPlatformBase *platform, DualOutputType output,
                                               const QJsonObject &reason)
{
    if (ignoreNextEndRequest) {
        PLATFORM_API_INFO("mqtt ignore REQUEST_BROADCAST_END message, razePlatform is %s",
                          qUtf8Printable(logName(platform)));
        ignoreNextEndRequest = false;
        return;
    }
    const QString display = displayNameOf(platform);
    VEXErrorHandler::NetworkData data;
    data.body = indented(reason).toUtf8();
    VEXErrorHandler::ExtraData extra;
    extra.fillUnknown = false;
    // The platform's name, not the section's: the matched error's record and log line name it.
    extra.values.insert(QStringLiteral("platformName"), platform->getPlatFormName());
    extra.values.insert(QStringLiteral("platform"), platform->getPlatFormName());
    extra.args = QStringList{display};
    const QString serviceAlert =
        VEXErrorHandler::getAlertString(data, QStringLiteral("mqtt"), QString(), extra).alertMsg;
    bool wholeEnds = false;
    if (!vex_is_dual_output_on())
        wholeEnds = true;
    else if (output == Horizontal)
        wholeEnds = verticalStopRequested || ownServiceVideoSeq(true) == 0;
    else if (output == Vertical)
        wholeEnds = horizontalStopRequested || ownServiceVideoSeq(false) == 0;
    PLATFORM_API_INFO("mqtt receive REQUEST_BROADCAST_END message, razePlatform is %s , displayPlatformName is %s , "
                      "ocpAlertContent is %s",
                      qUtf8Printable(logName(platform)), qUtf8Printable(display), qUtf8Printable(serviceAlert));
    if (serviceAlert.isEmpty() && wholeEnds &&
        !askToEnd(platformText("MQTT.Request.Broadcast.End.Content").arg(display, display)))
        return;
    const QVariantMap info{{RAZE_ABORT_JSON_TEXT_KEY, indented(reason)}};
    sendRazeAbortOperation(getRazeAbortReason(RazeAbortMqttRequestBroadcastEnd, info),
                           getRazeAbortDetailReason(RazeAbortDetailMqttRequestBroadcastEnd, info), 9018);
    stopMqtt(output);
    stopStreaming(
        QStringLiteral("raze abort because %1 receive mqtt REQUEST_BROADCAST_END message").arg(logName(platform)),
        EndRazeByMqtt, output);
    if (serviceAlert.isEmpty())
        return;
    if (wholeEnds)
        VEXAlertView::warning(nullptr, platformText("Alert.Title"), serviceAlert, QDialogButtonBox::Ok);
    else
        toast(serviceAlert);
}

void VEXPlatformApi::doMqttRequestAccessToken(VEXPlatformBase *platform) const
{
    VEXPlatformVexil::instance()->mqttRequestRefreshToken(platform, {});
}

void VEXPlatformApi::doMqttSimulcastUnstable(VEXPlatformBase *platform, VEXPlatformMqttStatus status)
{
    PLATFORM_API_INFO("mqtt receive SIMULCAST_UNSTABLE message, razePlatform is %s, broadcastStatus is %d",
                      qUtf8Printable(logName(platform)), int(status));
    if (status < VEXPlatformMqttStatus::CannotFindServer || status > VEXPlatformMqttStatus::CannotConnectToPath)
        return;
    doMqttSimulcastUnstableError(platform, status);
}

void VEXPlatformApi::doMqttSimulcastUnstableError(VEXPlatformBase *platform, VEXPlatformMqttStatus status)
{
    const QString display = displayNameOf(platform);
    if (status == VEXPlatformMqttStatus::CannotConnectToServer) {
        // The server only: the stream key is a secret and never goes on screen.
        toast(platformText("MQTT.Simulcast.Unstable.Cannot.Connect.Server").arg(display, streamServerShown(platform)));
        VEXChannelDataAPI::getInstance()->setChannelStatus(platform->getChannelUUID(), 0);
        return;
    }
    sendRazeAbortOperation(getRazeAbortReason(RazeAbortMqttSimulcastUnstable, {}),
                           getRazeAbortDetailReason(RazeAbortDetailMqttSimulcastUnstable, {}), 9026);
    endEverything(QStringLiteral("simulcast_unstable status is %1").arg(int(status)));
    VEXAlertView::warning(platformMainWidget(), platformText("Alert.Title"),
                          platformText("RazeInfo.raze.error.stoped.byRemote").arg(display), QDialogButtonBox::Ok);
}

QString VEXPlatformApi::streamServerShown(const VEXPlatformBase *platform)
{
    QString server = QString::fromStdString(platform->data().streamServer);
    // Some ingests carry a key in the address itself: drop user info, query
    // and fragment, which may hold it.
    QUrl url(server);
    if (url.isValid() && !url.scheme().isEmpty())
        server = url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
    return server;
}
