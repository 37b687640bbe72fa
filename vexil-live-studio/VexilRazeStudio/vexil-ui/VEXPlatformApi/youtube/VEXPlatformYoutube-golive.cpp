// The go-live of the YouTube platform: the prepare step with its dialog, the
// new broadcast's insert, stream and bind, the scheduled broadcast's stream
// check, the rehearsal's test transition, the all-live step, the start
// parameters and the auto-start warning.
#include "VEXAPIYoutube.h"
#include "VEXPlatformYoutube.h"

#include "youtube-constants.h"
#include "youtube-log.h"

#include <VEXAlertView.h>
#include <IVEXPlatformHost.h>
#include <VEXChannelDataAPI.h>
#include <VEXPlatformVexil.h>
#include <vex-frontend-api.h>
#include <vex-frontend-masking.h>
#include <vex-net-url-values.h>
#include <vex-platform-text.h>
#include <vex-raze-info-runner.h>
#include <vex-ui-modal.h>
#include <vex_channel_const.h>

#include <rir/rir-vertical.h>

#include <QDesktopServices>
#include <QJsonDocument>
#include <QMetaEnum>
#include <QPointer>
#include <QTimer>
#include <QUrl>

using namespace youtube_constants;

namespace {

QString latencyName(VEXYoutubeLiveinfoData::Latency latency)
{
    return QString::fromLatin1(QMetaEnum::fromType<VEXYoutubeLiveinfoData::Latency>().valueToKey(int(latency)));
}

QString ingestionName(VEXYoutubeLiveinfoData::IngestionType type)
{
    return QString::fromLatin1(QMetaEnum::fromType<VEXYoutubeLiveinfoData::IngestionType>().valueToKey(int(type)));
}

} // namespace

void VEXPlatformYoutube::onPrepareRaze(bool value)
{
    if (!value) {
        prepareRazeCallback(false);
        return;
    }
    YOUTUBE_INFO("%s %s show liveinfo value(%s)", "prepare status: ", "onPrepareRaze", "true");
    const int result =
        vex_run_raze_info(VEXServiceType::YouTube, getChannelUUID(), getInitData(), vex_raze_info_main_window());
    YOUTUBE_INFO("%s %s close liveinfo value(%s)", "prepare status: ", "onPrepareRaze", result == 1 ? "true" : "false");
    if (isRehearsal)
        emit VEXChannelDataAPI::getInstance()->rehearsalBegin();
    prepareRazeCallback(result == 1);
}

void VEXPlatformYoutube::requestStartToInsertRazeBroadcasts(const Done &completion, const QObject *receiver)
{
    const QPointer<VEXPlatformYoutube> self(this);
    if (!createdBroadcastId.isEmpty()) {
        // A save that failed after the insert: its broadcast is used again
        // (brought up to date) rather than left behind on the account.
        YOUTUBE_INFO("requestStartToInsertRazeBroadcasts reuses the broadcast created before");
        trySaveData.id = createdBroadcastId;
        trySaveData.broadcastJson = createdBroadcastJson;
        requestRazeBroadcastsUpdate(
            trySaveData.startData,
            [self, completion, receiver](bool ok) {
                if (!self)
                    return;
                if (!ok) {
                    completion(false);
                    return;
                }
                self->requestStartToInsertRazeStreams(completion, receiver);
            },
            [self, completion, receiver] {
                // Deleted on YouTube meanwhile: a new one is created.
                if (!self)
                    return;
                YOUTUBE_INFO("requestStartToInsertRazeBroadcasts: the broadcast created before is gone");
                self->createdBroadcastId.clear();
                self->createdBroadcastJson = {};
                self->trySaveData.id.clear();
                self->trySaveData.broadcastJson = {};
                self->requestStartToInsertRazeBroadcasts(completion, receiver);
            });
        return;
    }
    VEXAPIYoutube::requestRazeBroadcastsInsert(
        receiver,
        [self, completion, receiver](const QByteArray &body) {
            if (!self)
                return;
            YOUTUBE_INFO("requestStartToInsertRazeBroadcasts succeed");
            const QJsonDocument document = QJsonDocument::fromJson(body);
            if (!document.isObject()) {
                YOUTUBE_ERROR("requestStartToInsertRazeBroadcasts failed, doc is not object");
                self->showAlertByCustName(self->startFailedKey(), YT_API_PostRazeBroadcasts,
                                          QStringLiteral("body not json"));
                completion(false);
                return;
            }
            const QJsonObject reply = document.object();
            self->trySaveData.id = reply.value(QStringLiteral("id")).toString();
            self->trySaveData.updateOriginThumUrl(reply.value(QStringLiteral("snippet")).toObject());
            self->trySaveData.broadcastJson = reply;
            self->createdBroadcastId = self->trySaveData.id;
            self->createdBroadcastJson = reply;
            self->requestStartToInsertRazeStreams(completion, receiver);
        },
        [self, completion](int status, const QByteArray &body, QNetworkReply::NetworkError error) {
            if (self)
                self->failWithAlert(YT_API_PostRazeBroadcasts, self->startFailedKey(), status, body, error, completion);
        },
        VEXAPIYoutube::RefreshIfExpired);
}

void VEXPlatformYoutube::requestStartToInsertRazeStreams(const Done &completion, const QObject *receiver)
{
    const QPointer<VEXPlatformYoutube> self(this);
    VEXAPIYoutube::requestRazeStreamsInsert(
        receiver,
        [self, completion, receiver](const QByteArray &body) {
            if (!self)
                return;
            YOUTUBE_INFO("requestStartToInsertRazeStreams succeed");
            const QJsonDocument document = QJsonDocument::fromJson(body);
            if (!document.isObject()) {
                YOUTUBE_ERROR("requestStartToInsertRazeStreams failed, doc is not object");
                self->showAlertByCustName(self->startFailedKey(), YT_API_PostRazeStreams,
                                          QStringLiteral("body not json"));
                completion(false);
                return;
            }
            const QJsonObject reply = document.object();
            const QJsonObject ingestion =
                reply.value(QStringLiteral("cdn")).toObject().value(QStringLiteral("ingestionInfo")).toObject();
            self->trySaveData.boundStreamId = reply.value(QStringLiteral("id")).toString();
            self->trySaveData.streamKey = ingestion.value(QStringLiteral("streamName")).toString();
            self->trySaveData.streamUrl = getStreamUrlFromJson(ingestion);
            self->trySaveData.streamJson = reply;
            self->requestStartToBindTwo(completion, receiver);
        },
        [self, completion](int status, const QByteArray &body, QNetworkReply::NetworkError error) {
            if (self)
                self->failWithAlert(YT_API_PostRazeStreams, self->startFailedKey(), status, body, error, completion);
        },
        VEXAPIYoutube::RefreshIfExpired);
}

void VEXPlatformYoutube::requestStartToBindTwo(const Done &completion, const QObject *receiver)
{
    const QPointer<VEXPlatformYoutube> self(this);
    VEXAPIYoutube::requestRazeBroadcastsBindOrUnbind(
        receiver, trySaveData, true,
        [self, completion, receiver](const QByteArray &body) {
            if (!self)
                return;
            YOUTUBE_INFO("requestStartToBindTwo succeed");
            if (!QJsonDocument::fromJson(body).isObject()) {
                YOUTUBE_ERROR("requestStartToBindTwo failed, doc is not object");
                self->showAlertByCustName(self->startFailedKey(), YT_API_PostRazeBroadcastsBind,
                                          QStringLiteral("body not json"));
                completion(false);
                return;
            }
            if (self->trySaveData.isNormalRaze)
                self->requestUpdateVideoData(completion, self->trySaveData, receiver, UpdateCategory);
            else
                completion(true);
        },
        [self, completion](int status, const QByteArray &body, QNetworkReply::NetworkError error) {
            if (self)
                self->failWithAlert(YT_API_PostRazeBroadcastsBind, self->startFailedKey(), status, body, error,
                                    completion);
        },
        VEXAPIYoutube::RefreshIfExpired);
}

void VEXPlatformYoutube::checkDuplicateStreamKey(const Done &completion, const QObject *receiver)
{
    const QPointer<VEXPlatformYoutube> self(this);
    requestRazeStreamKey(
        [self, completion, receiver](bool ok) {
            if (!self)
                return;
            if (!ok) {
                completion(false);
                return;
            }
            self->checkIngestionTypeNext(completion, receiver);
        },
        receiver);
}

void VEXPlatformYoutube::requestRazeStreamKey(const Done &completion, const QObject *receiver)
{
    const QPointer<VEXPlatformYoutube> self(this);
    VEXAPIYoutube::requestRazeStream(
        {trySaveData.boundStreamId}, receiver,
        [self, completion](const QByteArray &body) {
            if (!self)
                return;
            YOUTUBE_INFO("requestRazeStreamKey succeed");
            const QJsonDocument document = QJsonDocument::fromJson(body);
            if (!document.isObject()) {
                YOUTUBE_ERROR("requestRazeStreamKey failed, doc is not object");
                self->showAlertByCustName(VEXErrCustomKey_LoadRazeInfoFailed, YT_API_GetRazeStream,
                                          QStringLiteral("body not json"));
                completion(false);
                return;
            }
            self->dealStreamKeySucceed(document, completion);
        },
        [self, completion](int status, const QByteArray &body, QNetworkReply::NetworkError error) {
            if (self)
                self->failWithAlert(YT_API_GetRazeStream, VEXErrCustomKey_LoadRazeInfoFailed, status, body, error,
                                    completion);
        },
        VEXAPIYoutube::RefreshIfExpired, QStringLiteral("snippet,cdn,contentDetails,status"),
        YT_API_GetRazeStream.toUtf8());
}

void VEXPlatformYoutube::dealStreamKeySucceed(const QJsonDocument &document, const Done &completion)
{
    const QJsonArray items = document.object().value(QStringLiteral("items")).toArray();
    if (items.isEmpty())
        YOUTUBE_ERROR("dealStreamKeySucceed failed, item count is zero");
    QString streamStatus = QStringLiteral("active");
    QString ingestionType;
    for (const QJsonValue &value : items) {
        const QJsonObject item = value.toObject();
        const QString itemId = item.value(QStringLiteral("id")).toString();
        const QJsonObject cdn = item.value(QStringLiteral("cdn")).toObject();
        const QJsonObject ingestion = cdn.value(QStringLiteral("ingestionInfo")).toObject();
        for (VEXYoutubeLiveinfoData &record : scheduleDatas) {
            if (itemId == record.boundStreamId) {
                record.streamKey = ingestion.value(QStringLiteral("streamName")).toString();
                record.streamUrl = getStreamUrlFromJson(ingestion);
                record.streamJson = item;
            }
        }
        if (itemId == trySaveData.boundStreamId) {
            ingestionType = cdn.value(QStringLiteral("ingestionType")).toString();
            streamStatus =
                item.value(QStringLiteral("status")).toObject().value(QStringLiteral("streamStatus")).toString();
            trySaveData.streamKey = ingestion.value(QStringLiteral("streamName")).toString();
            trySaveData.streamUrl = getStreamUrlFromJson(ingestion);
            trySaveData.streamJson = item;
        }
    }
    YOUTUBE_INFO("dealStreamKeySucceed streamStatus=%s \t ingestionType:%s", streamStatus.toUtf8().constData(),
                 ingestionType.toUtf8().constData());
    const QString lowered = ingestionType.toLower();
    const bool supported = lowered == QLatin1String("rtmp") || lowered == QLatin1String("hls");
    if (supported && streamStatus != QLatin1String("active") && streamStatus != QLatin1String("error")) {
        isStreamPrepared = true;
        completion(true);
        return;
    }
    if (supported)
        showAlertByVexilCode(VEXErrorHandler::CHANNEL_YOUTUBE_CUSTOM_REMOTEINVALID, startFailedKey(),
                             YT_API_GetRazeStream, QStringLiteral("remote status invalid"));
    else
        showAlertByVexilCode(VEXErrorHandler::CHANNEL_YOUTUBE_CUSTOM_BROADCASTTYPENOTSUPPORT, startFailedKey(),
                             YT_API_GetRazeStream, QStringLiteral("ingestion type not support"));
    completion(false);
}

void VEXPlatformYoutube::checkIngestionTypeNext(const Done &completion, const QObject *receiver)
{
    for (const VEXYoutubeLiveinfoData &record : std::as_const(scheduleDatas)) {
        if (record.id != trySaveData.id && record.boundStreamId == trySaveData.boundStreamId) {
            YOUTUBE_INFO("check have duplicate boundStreamID: %s",
                         vex_masking_person_info(trySaveData.boundStreamId).toUtf8().constData());
            requestStartToInsertRazeStreams(completion, receiver);
            return;
        }
    }
    IngestionType type;
    if (trySaveData.streamUrl.startsWith(QLatin1String("http")))
        type = IngestionType::Hls;
    else if (trySaveData.streamUrl.startsWith(QLatin1String("rtmp")))
        type = IngestionType::Rtmps;
    else {
        completion(true);
        return;
    }
    if (type != settingIngestionType) {
        YOUTUBE_INFO("ingestionType local is %s, is not support by local setting, so crate a new razeStream",
                     ingestionName(type).toUtf8().constData());
        requestStartToInsertRazeStreams(completion, receiver);
        return;
    }
    completion(true);
}

QString VEXPlatformYoutube::getStreamUrlFromJson(const QJsonObject &ingestionInfo)
{
    for (const char *key : {"ingestionAddress", "rtmpsIngestionAddress", "rtmpIngestionAddress"}) {
        if (ingestionInfo.contains(QLatin1String(key)))
            return ingestionInfo.value(QLatin1String(key)).toString();
    }
    return {};
}

QString VEXPlatformYoutube::streamServerOf(const VEXYoutubeLiveinfoData &record)
{
    QString server = record.streamUrl;
    if (record.streamKey.isEmpty() || !server.startsWith(QLatin1String("http")))
        return server;
    const QString placeholder = QStringLiteral("cid={stream_key}");
    for (const QString &key : {record.streamKey, QString::fromLatin1(QUrl::toPercentEncoding(record.streamKey))}) {
        for (const QChar separator : {QLatin1Char('?'), QLatin1Char('&')}) {
            const QString item = separator + QStringLiteral("cid=") + key;
            for (qsizetype at = server.indexOf(item); at >= 0; at = server.indexOf(item, at + 1)) {
                const qsizetype end = at + item.size();
                if (end == server.size() || server.at(end) == QLatin1Char('&'))
                    server.replace(at + 1, item.size() - 1, placeholder);
            }
        }
    }
    return server;
}

void VEXPlatformYoutube::requestStartTest()
{
    const QPointer<VEXPlatformYoutube> self(this);
    VEXAPIYoutube::requestTestRaze(
        this, [](const QByteArray &) { YOUTUBE_INFO("youtube requestStartTest succeed"); },
        [self](int status, const QByteArray &body, QNetworkReply::NetworkError error) {
            if (!self)
                return;
            VEXErrorHandler::RetData result = VEXErrorHandler::getAlertString(
                VEXErrorHandler::NetworkData{status, int(error), body}, self->getChannelName(),
                VEXErrCustomKey_StartRehearsalFailed, self->getErrorExtraData(YT_API_RequestTestRaze));
            if (result.vexilCode == VEXErrorHandler::CHANNEL_YOUTUBE_FORBIDDEN_403_REDUNDANTTRANSITION ||
                result.vexilCode == VEXErrorHandler::CHANNEL_YOUTUBE_FORBIDDEN_403_INVALIDTRANSITION) {
                YOUTUBE_INFO("youtube requestStartTest failed but the rehearsal can continue. the vexilCode is : %i",
                             int(result.vexilCode));
                return;
            }
            YOUTUBE_INFO("youtube requestStartTest failed");
            if (!self->showAlertPreAction())
                return;
            VEXErrorHandler::directShowAlert(result, nullptr);
            self->showAlertPostAction(result, QString());
        },
        VEXAPIYoutube::RefreshIfExpired);
}

void VEXPlatformYoutube::onAlRazeStarted(bool ok)
{
    if (!ok || !isActive())
        return;
    scheduled = !selectData.isNormalRaze;
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    store->setValueOfChannel(getChannelUUID(), channel_data::g_shareUrlTemp, getShareUrl(true, false));
    emit store->channelModified(getChannelUUID());
    healthStatus = s_youtube_default_status_value;
    noDataIgnoreCount = 2;
    statusTickCount = 0;
    const bool vertical = vex_is_dual_output_on() && isVerticalOutput();
    const QString resolution = youtubeHost() ? youtubeHost()->outputResolution(vertical) : QString();
    YOUTUBE_INFO("youtube start with resolutionKey:%s latency:%s", resolution.toUtf8().constData(),
                 latencyName(selectData.latency).toUtf8().constData());
    const QStringList parts = resolution.split(QLatin1Char('x'));
    if (parts.size() >= 2 && selectData.latency == Latency::UltraLow &&
        std::min(parts.at(0).toInt(), parts.at(1).toInt()) > 1080)
        vex_toast_message(vex_toast_info_type(3), platformText("RazeInfo.latency.ultra.low.start.1080.toast"),
                          kToastMs);
    showFailedAPIToast();
    if (!statusTimer->isActive())
        statusTimer->start();
    if (host() && host()->isVexilRaze(this)) {
        YOUTUBE_INFO("%s %s requestRefreshAccessToken", "prepare status: ", "onAlRazeStarted");
        VEXPlatformVexil::instance()->requestRefreshAccessToken(this, {}, true, 1);
    }
}

QJsonObject VEXPlatformYoutube::getRazeStartParams()
{
    QJsonObject params = VEXPlatformBase::getRazeStartParams();
    params.insert(QStringLiteral("isRehearsal"), bool(isRehearsal));
    params.insert(QStringLiteral("refreshToken"), getChannelRefreshToken());
    params.insert(QStringLiteral("broadcastId"), selectData.id);
    params.insert(QStringLiteral("privacyStatus"), selectData.privacyStatus.toUpper());
    params.insert(QStringLiteral("scheduled"), !selectData.isNormalRaze);
    params.insert(
        QStringLiteral("simulcastChannel"),
        VEXChannelDataAPI::getInstance()->getChannelInfo(getChannelUUID()).value(channel_data::g_nickName).toString());
    return params;
}

void VEXPlatformYoutube::showAutoStartFalseAlertIfNeeded()
{
    IVEXPlatformHost *manager = host();
    if (!manager)
        return;
    const std::list<VEXPlatformBase *> active = manager->getActivePlatforms();
    bool hasRtmp = false;
    VEXPlatformYoutube *youtube = nullptr;
    for (VEXPlatformBase *platform : active) {
        if (platform->getChannelName() != kYoutubeName)
            continue;
        if (platform->getServiceType() == int(VEXServiceType::CustomRtmp))
            hasRtmp = true;
        else if (platform->getServiceType() == int(VEXServiceType::YouTube))
            youtube = qobject_cast<VEXPlatformYoutube *>(platform);
    }
    const QString pressKey = platformText("RazeInfo.raze.Check.AutoStart.pressKey").arg(kYoutubeName);
    QString alert;
    QString studioUrl;
    bool rtmpOnly = false;
    if (hasRtmp && !youtube) {
        alert = platformText("RazeInfo.raze.Check.AutoStart.Rrmp").arg(kYoutubeName);
        rtmpOnly = true;
    } else if (youtube && !youtube->isRehearsal) {
        if (!youtube->selectData.startData.enableAutoStart) {
            studioUrl = g_vexYoutubeStudioManagerUrl.arg(youtube->selectData.id);
            alert = platformText(hasRtmp ? "RazeInfo.raze.Check.AutoStart.Both.ChannelAndRtmp"
                                         : "RazeInfo.raze.Check.AutoStart.Channel")
                        .arg(kYoutubeName);
        } else if (hasRtmp) {
            alert = platformText("RazeInfo.raze.Check.AutoStart.Rrmp").arg(kYoutubeName);
            rtmpOnly = true;
        }
    }
    if (alert.isEmpty())
        return;
    const QStringList uuids = youtubeHost() ? youtubeHost()->razeChannelUuids() : QStringList();
    if (uuids.size() > 1) {
        QString link = pressKey;
        if (!studioUrl.isEmpty())
            alert.replace(alert.indexOf(pressKey), pressKey.size(), studioUrl);
        else
            link.clear();
        vex_toast_message(vex_toast_info_type(3), alert, studioUrl, link, kToastMs);
        return;
    }
    QWidget *parent = vex_get_main_view().data();
    if (rtmpOnly) {
        vex_alert_error_message(parent, platformText("Alert.Title"), alert);
        return;
    }
    QMap<QDialogButtonBox::StandardButton, QString> buttons{{QDialogButtonBox::Ok, platformText("OK")}};
    if (!studioUrl.isEmpty())
        buttons.insert(QDialogButtonBox::Open, platformText("Raze.Check.youtube.gotoPage"));
    if (VEXAlertView::warning(parent, platformText("Alert.Title"), alert, buttons) == QDialogButtonBox::Open)
        QDesktopServices::openUrl(QUrl(studioUrl));
}
