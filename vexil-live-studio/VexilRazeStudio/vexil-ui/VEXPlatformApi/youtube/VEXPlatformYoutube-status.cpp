// The YouTube live while it runs and at its end: the 5 s polling of stream
// health, broadcast life cycle and statistics, the rehearsal's test and its
// switch to a live, the complete transition and the all-prepared step.
#include "VEXAPIYoutube.h"
#include "VEXPlatformYoutube.h"

#include "youtube-constants.h"
#include "youtube-log.h"

#include <IVEXPlatformHost.h>
#include <VEXAlertView.h>
#include <VEXChannelDataAPI.h>
#include <VEXPlatformVexil.h>
#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-platform-text.h>
#include <vex_channel_const.h>

#include <rir/rir-vertical.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTimer>

using namespace youtube_constants;

void VEXPlatformYoutube::onStatusTick()
{
    const int tick = statusTickCount++;
    requestRazeStreamStatus(tick % healthTickPeriod == 0);
    if (isRehearsal || isSwitchedToRaze) {
        requestStatisticsInfo();
        if (tick % 3 == 0)
            requestRazeBroadcastStatus();
    }
}

void VEXPlatformYoutube::requestRazeStreamStatus(bool isCheckHealth)
{
    if (!isCheckHealth && !(isRehearsal && !isTestingStarted))
        return;
    const QString logName = YT_API_GetRazeStream + QStringLiteral(" in loop");
    const QPointer<VEXPlatformYoutube> self(this);
    VEXAPIYoutube::requestRazeStream(
        {selectData.boundStreamId}, this,
        [self, isCheckHealth](const QByteArray &body) {
            if (self)
                self->dealRazeStreamStatusSucceed(body, isCheckHealth);
        },
        [self, logName](int status, const QByteArray &body, QNetworkReply::NetworkError error) {
            if (!self)
                return;
            VEXErrorHandler::RetData result = VEXErrorHandler::getAlertString(
                VEXErrorHandler::NetworkData{status, int(error), body}, self->getChannelName(),
                VEXErrCustomKey_LoadRazeInfoFailed, self->getErrorExtraData(logName));
            if (result.errorType != VEXErrorHandler::TokenExpired)
                return;
            VEXErrorHandler::printLog(result, true);
            VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
            const int before = store->getChannelStatus(self->getChannelUUID());
            self->statusTimer->stop();
            store->setChannelStatus(self->getChannelUUID(), 5);
            if (!self->isRehearsal && before != 5)
                vex_toast_message(vex_toast_info_type(3),
                                  platformText("MQTT.Token.Expired").arg(self->getChannelName()), kToastMs);
        },
        VEXAPIYoutube::RefreshIfExpired, QStringLiteral("status"), logName.toUtf8());
}

void VEXPlatformYoutube::dealRazeStreamStatusSucceed(const QByteArray &body, bool isCheckHealth)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonArray items = document.object().value(QStringLiteral("items")).toArray();
    if (!document.isObject() || items.isEmpty()) {
        YOUTUBE_ERROR("dealRazeStreamStatusSucceed failed, item count is zero or data is not object");
        return;
    }
    QString suffix;
    if (isCheckHealth) {
        const QString status = items.first()
                                   .toObject()
                                   .value(QStringLiteral("status"))
                                   .toObject()
                                   .value(QStringLiteral("healthStatus"))
                                   .toObject()
                                   .value(QStringLiteral("status"))
                                   .toString();
        suffix = QStringLiteral("\t with status: %1").arg(status);
        updateNewStreamStatus(status);
    }
    YOUTUBE_INFO("dealRazeStreamStatusSucceed succeed.%s", suffix.toUtf8().constData());
    if (!isRehearsal || isTestingStarted)
        return;
    for (const QJsonValue &value : items) {
        const QJsonObject item = value.toObject();
        if (item.value(QStringLiteral("id")).toString() == selectData.boundStreamId &&
            item.value(QStringLiteral("status")).toObject().value(QStringLiteral("streamStatus")).toString() ==
                QLatin1String("active") &&
            !isTestingStarted) {
            YOUTUBE_INFO("dealRazeStreamStatusSucceed ready go");
            isTestingStarted = true;
            requestStartTest();
        }
    }
}

void VEXPlatformYoutube::updateNewStreamStatus(const QString &status)
{
    if (status == healthStatus)
        return;
    if (healthStatus == s_youtube_default_status_value && status == QLatin1String("noData") && noDataIgnoreCount > 0) {
        YOUTUBE_INFO("the youtube health status ignore nodata, current count: %d", noDataIgnoreCount);
        --noDataIgnoreCount;
        return;
    }
    const QString old = healthStatus;
    healthStatus = status;
    static const QMap<QString, const char *> keys{{QStringLiteral("noData"), "RazeInfo.raze.health.status.nodata"},
                                                  {QStringLiteral("bad"), "RazeInfo.raze.health.status.bad"},
                                                  {QStringLiteral("ok"), "RazeInfo.raze.health.status.ok"},
                                                  {QStringLiteral("good"), "RazeInfo.raze.health.status.good"}};
    const auto key = keys.constFind(status);
    if (key == keys.constEnd()) {
        YOUTUBE_ERROR("the youtube health status is error key: %s", status.toUtf8().constData());
        return;
    }
    YOUTUBE_INFO("the youtube health status is from %s switch to %s", old.toUtf8().constData(),
                 status.toUtf8().constData());
    vex_toast_message(vex_toast_info_type(3), platformText(key.value()), kToastMs);
}

void VEXPlatformYoutube::requestRazeBroadcastStatus()
{
    const QPointer<VEXPlatformYoutube> self(this);
    VEXAPIYoutube::requestRazeBroadcastStatus(
        this,
        [self](const QByteArray &body) {
            if (!self)
                return;
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(body, &error);
            if (error.error != QJsonParseError::NoError || !document.isObject()) {
                // A page that is not the API's answer (a proxy's) is a failed
                // poll, not the end of the broadcast.
                YOUTUBE_ERROR("requestRazeBroadcastStatus failed, the reply is not readable");
                return;
            }
            const QJsonArray items = document.object().value(QStringLiteral("items")).toArray();
            if (items.isEmpty()) {
                YOUTUBE_ERROR("requestRazeBroadcastStatus failed, doc is not object or item count is zero");
                self->checkRazeStatus(s_youtube_remote_error);
                return;
            }
            const QJsonObject status = items.first().toObject().value(QStringLiteral("status")).toObject();
            const QString privacy = status.value(QStringLiteral("privacyStatus")).toString();
            if (privacy.compare(self->selectData.privacyStatus, Qt::CaseInsensitive) != 0) {
                if (self->selectData.privacyStatus.compare(s_youtube_private_en, Qt::CaseInsensitive) == 0)
                    emit self->privateChangedToOther();
                self->selectData.privacyStatus = privacy;
            }
            self->checkRazeStatus(status.value(QStringLiteral("lifeCycleStatus")).toString());
        },
        {}, VEXAPIYoutube::RefreshNever);
}

void VEXPlatformYoutube::checkRazeStatus(const QString &life)
{
    if (isRehearsal && (life == QLatin1String("razeStarting") || life == QLatin1String("raze"))) {
        rehearsalSwitchToRaze();
        return;
    }
    if (life != QLatin1String("complete") && life != QLatin1String("revoked") && life != s_youtube_remote_error)
        return;
    statusTimer->stop();
    const int status = razeStatus();
    if (status < 3 || status > 6 || !youtubeHost())
        return;
    const DualOutputType output = vex_is_dual_output_on() ? (isHorizontalOutput() ? Horizontal : Vertical) : All;
    youtubeHost()->requestBroadcastEnd(this, output);
}

void VEXPlatformYoutube::rehearsalSwitchToRaze()
{
    isSwitchedToRaze = true;
    isRehearsal = false;
    YOUTUBE_INFO("the rehearsal mode. but the youtube remote status is switch to live");
    updateDashboardStatisticsUI();
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    store->setValueOfChannel(getChannelUUID(), channel_data::g_shareUrlTemp, getShareUrl(true, false));
    store->setRehearsal(false);
    if (vex_get_app_exiting())
        return;
    if (youtubeHost())
        youtubeHost()->raiseRehearsalSwitchedToRaze();
    vex_async_call(this, [] {
        VEXAlertView::warning(nullptr, platformText("Alert.Title"), platformText("RazeInfo.rehearasl.switchto.raze"),
                              QDialogButtonBox::Ok, QDialogButtonBox::Ok);
    });
}

void VEXPlatformYoutube::requestStatisticsInfo() const
{
    if (isRehearsal)
        return;
    const QString uuid = getChannelUUID();
    VEXAPIYoutube::requestVideoStatus(
        this,
        [uuid](const QByteArray &body) {
            const QJsonDocument document = QJsonDocument::fromJson(body);
            if (!document.isObject()) {
                YOUTUBE_ERROR("requestStatisticsInfo failed, doc is not object");
                return;
            }
            const QJsonObject item = document.object().value(QStringLiteral("items")).toArray().first().toObject();
            VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
            store->setValueOfChannel(uuid, channel_data::g_viewers,
                                     item.value(QStringLiteral("razeStreamingDetails"))
                                         .toObject()
                                         .value(QStringLiteral("concurrentViewers"))
                                         .toString());
            store->setValueOfChannel(
                uuid, channel_data::g_likes,
                item.value(QStringLiteral("statistics")).toObject().value(QStringLiteral("likeCount")).toString());
        },
        {}, VEXAPIYoutube::RefreshNever);
}

void VEXPlatformYoutube::updateDashboardStatisticsUI() const
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    QVariantMap record = store->getChannelInfo(getChannelUUID());
    if (isRehearsal) {
        record.remove(channel_data::g_viewers);
        record.remove(channel_data::g_likes);
    } else {
        record.insert(channel_data::g_viewers, 0);
        record.insert(channel_data::g_likes, 0);
    }
    store->setChannelInfos(record, false, false);
}

void VEXPlatformYoutube::requestStopRaze(const std::function<void()> &done)
{
    if (VEXPlatformYoutube *youtube = current())
        youtube->isStreamPrepared = false;
    if (!isRehearsal || selectData.isNormalRaze) {
        VEXAPIYoutube::requestStopRaze(this, {});
        if (done)
            done();
        return;
    }
    YOUTUBE_INFO("start to unbind and crate new live stream");
    trySaveData = selectData;
    const QString oldStream = trySaveData.boundStreamId;
    m_isIgnoreAlert = true;
    const QPointer<VEXPlatformYoutube> self(this);
    auto finish = [self, done] {
        if (self)
            self->m_isIgnoreAlert = false;
        if (done)
            done();
    };
    requestStartToInsertRazeStreams(
        [self, finish, oldStream](bool ok) {
            if (!self || !ok) {
                finish();
                return;
            }
            VEXAPIYoutube::requestDeleteStream(self, oldStream, {}, {}, VEXAPIYoutube::RefreshNever);
            if (self->trySaveData.startData == self->savedStartFlags) {
                finish();
                return;
            }
            self->requestRazeBroadcastsUpdate(self->savedStartFlags, [finish](bool) { finish(); });
        },
        this);
}

void VEXPlatformYoutube::onRazeEnded()
{
    isRazeStopped = true;
    emit receiveRazeStop();
    isStreamPrepared = false;
    if (statusTimer->isActive())
        statusTimer->stop();
    const QPointer<VEXPlatformYoutube> self(this);
    requestStopRaze([self] {
        if (self)
            self->razeEndedCallback();
    });
}

void VEXPlatformYoutube::refreshTokenSucceed()
{
    if (!isLiving() || !youtubeHost() || (host() && host()->isVexilRaze(this)) ||
        !youtubeHost()->razeChannelUuids().contains(getChannelUUID()))
        return;
    const QPointer<VEXPlatformYoutube> self(this);
    VEXPlatformVexil::instance()->requestRefreshAccessToken(
        this,
        [self](bool ok) {
            if (self && ok)
                self->tokenRefreshState = 0;
        },
        false, 1);
}

void VEXPlatformYoutube::onAllPrepareRaze(bool ok)
{
    if (ok) {
        updateDashboardStatisticsUI();
        return;
    }
    if (selectData.isNormalRaze && !selectData.id.isEmpty()) {
        // The broadcast this go-live created stays for the next attempt.
        createdBroadcastId = selectData.id;
        createdBroadcastJson = selectData.broadcastJson;
        normalRazeData.streamUrl.clear();
        normalRazeData.streamKey.clear();
        normalRazeData.boundStreamId.clear();
        normalRazeData.id.clear();
        setSelectData(normalRazeData);
    }
    if (isStreamPrepared)
        requestStopRaze({});
    else
        updateDashboardStatisticsUI();
}
