// The Orbin TV lives: the channel's scheduled lives and their notice, and the
// opened live's status, changes, chat options and close.
#include "VEXPlatformOrbinTV.h"
#include "orbintv-constants.h"
#include "orbintv-log.h"

#include <VEXChannelDataAPI.h>
#include <VEXPlatformVexil.h>
#include <VEXDateFormate.h>
#include <IVEXPlatformHost.h>
#include <log-bridge.h>
#include <rir-app-text.h>
#include <vex-frontend-masking.h>
#include <channel-data.h>
#include <vex_channel_const.h>

#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-net-url-values.h>

#include <QDateTime>
#include <QJsonArray>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>

#include <cstring>

using namespace channel_data;

namespace {

QString encoded(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// The application's locale text of the key, else the widget library's, else the key.
QString translated(const char *key)
{
    const char *found = Str(key);
    if (found && std::strcmp(found, key) != 0)
        return QString::fromUtf8(found);
    const QString text = vex_translate_qstr(key);
    return text.isEmpty() ? QString::fromUtf8(key) : text;
}

} // namespace

QString VEXPlatformOrbinTV::koreanTimeText(qint64 epochSeconds)
{
    return QDateTime::fromSecsSinceEpoch(epochSeconds, Qt::OffsetFromUTC, orbintv::kServiceOffsetSeconds)
               .toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
           QStringLiteral("+09:00");
}

// ---- scheduled lives ---------------------------------------------------------------

VEXPlatformOrbinTV::NoticeRunner &VEXPlatformOrbinTV::noticeRunner()
{
    static NoticeRunner runner;
    return runner;
}

void VEXPlatformOrbinTV::setScheRazeNoticeRunner(const NoticeRunner &runner)
{
    noticeRunner() = runner;
}

void VEXPlatformOrbinTV::getScheLives(const LivesCallback &callback, const QObject *receiver, bool showAlert,
                                      bool defaultErrorName, bool expiredNotify)
{
    ORBINTV_INFO_CH(displayName(), "Orbin TV get schedule live list, channel: %s", ORBINTV_CHANNEL);
    getScheLives(orbintv::kStandardBackSeconds, orbintv::kStandardAheadSeconds, callback, receiver, showAlert,
                 defaultErrorName, expiredNotify);
}

void VEXPlatformOrbinTV::getScheLives(int backSeconds, int aheadSeconds, const LivesCallback &callback,
                                      const QObject *receiver, bool showAlert, bool defaultErrorName,
                                      bool expiredNotify)
{
    getScheLives(backSeconds, aheadSeconds,
                 CodedLivesCallback([callback](bool ok, int, const QList<RazeInfo> &lives) { callback(ok, lives); }),
                 receiver, showAlert, defaultErrorName, expiredNotify);
}

void VEXPlatformOrbinTV::getScheLives(const CodedLivesCallback &callback, const QObject *receiver, bool showAlert,
                                      bool defaultErrorName, bool expiredNotify)
{
    ORBINTV_INFO_CH(displayName(), "Orbin TV get schedule live list, channel: %s", ORBINTV_CHANNEL);
    getScheLives(orbintv::kStandardBackSeconds, orbintv::kStandardAheadSeconds, callback, receiver, showAlert,
                 defaultErrorName, expiredNotify);
}

void VEXPlatformOrbinTV::getScheLives(int backSeconds, int aheadSeconds, const CodedLivesCallback &callback,
                                      const QObject *receiver, bool showAlert, bool defaultErrorName,
                                      bool expiredNotify)
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QString query =
        QStringLiteral("fromDate=%1&toDate=%2")
            .arg(encoded(koreanTimeText(now - backSeconds)), encoded(koreanTimeText(now + aheadSeconds)));
    const QString pattern = VEXNetUrlValues::CHANNEL_ORBINTV_GET_LIVES_ACT;
    const QString host = vex_own_service_api_host();
    QUrl url(pattern.arg(host, encoded(getSubChannelId())));
    url.setQuery(query, QUrl::StrictMode);
    const QString logUrl = pattern.arg(host, vex_masking_person_info(getSubChannelId())) + QLatin1Char('?') + query;
    const vex::QObjectPtr<VEXPlatformOrbinTV> self(this);
    const vex::QObjectPtr<QObject> guard(const_cast<QObject *>(receiver));
    getJson(
        Url(url, logUrl), "Orbin TV get schedule live list",
        [self, guard, receiver, callback](const QJsonDocument &document) {
            QList<RazeInfo> lives;
            QStringList thumbnails;
            for (const QJsonValue &value : document.object().value(QLatin1String("meta")).toArray()) {
                lives.append(RazeInfo(value.toObject()));
                thumbnails.append(lives.last().thumbnailImageUrl);
            }
            if (lives.isEmpty()) {
                callback(true, 0, lives);
                return;
            }
            self->getChannelEmblem(
                thumbnails, receiver,
                [self, guard, receiver, callback, lives](const QList<std::pair<bool, QString>> &images) {
                    if (!self.isValid() || (receiver && !guard.isValid()))
                        return;
                    QList<RazeInfo> filled = lives;
                    for (qsizetype i = 0; i < images.size() && i < filled.size(); ++i) {
                        if (images.at(i).first)
                            filled[i].localThumbnailPath = images.at(i).second;
                    }
                    callback(true, 0, filled);
                });
        },
        [callback](bool, int code, const VEXErrorHandler::RetData &) { callback(false, code, {}); }, receiver, Common,
        {}, expiredNotify, showAlert, defaultErrorName, false);
}

void VEXPlatformOrbinTV::checkScheRaze(int oliveId, const std::function<void(bool, bool)> &callback)
{
    ORBINTV_INFO_CH(displayName(), "Orbin TV check schedule live is valid, channel: %s", ORBINTV_CHANNEL);
    getScheLives(LivesCallback([callback, oliveId](bool ok, const QList<RazeInfo> &lives) {
                     if (!ok) {
                         callback(false, false);
                         return;
                     }
                     const bool exists = std::any_of(lives.begin(), lives.end(), [oliveId](const RazeInfo &info) {
                         return info.oliveId == oliveId;
                     });
                     callback(true, exists);
                 }),
                 this, true, true, true);
}

const VEXPlatformOrbinTV::RazeInfo *VEXPlatformOrbinTV::getScheRazeInfo(int oliveId) const
{
    for (const RazeInfo &info : scheRazeInfoList) {
        if (info.oliveId == oliveId)
            return &info;
    }
    return nullptr;
}

void VEXPlatformOrbinTV::updateScheduleList()
{
    const vex::QObjectPtr<VEXPlatformOrbinTV> self(this);
    getScheLives(orbintv::kStandardBackSeconds, orbintv::kStandardAheadSeconds,
                 LivesCallback([self](bool ok, const QList<RazeInfo> &lives) {
                     if (ok)
                         self->scheRazeInfoList = lives;
                     emit self->scheduleListUpdateFinished();
                 }),
                 this, false, false, false);
}

void VEXPlatformOrbinTV::convertScheduleListToMapList()
{
    QVariantList &list = data().scheduleList;
    list.clear();
    for (const RazeInfo &info : std::as_const(scheRazeInfoList)) {
        list.append(QVariantMap{{g_timeStamp, qint64(info.startDate / 1000)},
                                {g_nickName, info.title},
                                {g_channelUUID, getChannelUUID()},
                                {g_channelName, orbintv::kPlatformName}});
    }
}

void VEXPlatformOrbinTV::onShowScheRazeNotice()
{
    if (scheRazeNoticeShown)
        return;
    ORBINTV_INFO_CH(displayName(), "Orbin TV check schedule live notice, channel: %s", ORBINTV_CHANNEL);
    const vex::QObjectPtr<VEXPlatformOrbinTV> self(this);
    getScheLives(0, orbintv::kNoticeAheadSeconds, LivesCallback([self](bool ok, const QList<RazeInfo> &lives) {
                     if (!ok || lives.isEmpty() || self->scheRazeNoticeShown)
                         return;
                     const qint64 now = QDateTime::currentMSecsSinceEpoch();
                     const RazeInfo *closest = &lives.first();
                     for (const RazeInfo &info : lives) {
                         if (qAbs(info.startDate - now) < qAbs(closest->startDate - now))
                             closest = &info;
                     }
                     self->showScheRazeNotice(*closest);
                 }),
                 this, false, false, true);
}

void VEXPlatformOrbinTV::showScheRazeNotice(const RazeInfo &info)
{
    ORBINTV_INFO_CH(displayName(), "Orbin TV show schedule live notice, channel: %s", ORBINTV_CHANNEL);
    scheRazeNoticeShown = true;
    if (const NoticeRunner runner = noticeRunner())
        runner(this, info.title, VEXDateFormate::timeStampToUTCString(info.startDate / 1000));
}

// ---- the opened live -----------------------------------------------------------------

void VEXPlatformOrbinTV::razeStatus(const StatusCallback &callback)
{
    if (!raze || raze->razeId < 0) {
        ORBINTV_ERROR_CH(displayName(), "Orbin TV get live status failed, live id invalid, channel: %s",
                         ORBINTV_CHANNEL);
        if (callback)
            callback(false, 0, 0, 0, false);
        return;
    }
    const QMap<QString, QVariant> headers{{QStringLiteral("ticket"), raze->ticketId},
                                          {QStringLiteral("objectId"), raze->objectId},
                                          {QStringLiteral("templateId"), raze->templateId},
                                          {QStringLiteral("lang"), orbintv::kLanguage}};
    const vex::QObjectPtr<VEXPlatformOrbinTV> self(this);
    getJson(
        Url(gatewayUrl(VEXNetUrlValues::CHANNEL_ORBINTV_STATUS_ACT, QString::number(raze->razeId))),
        "Orbin TV get live status",
        [self, callback](const QJsonDocument &document) {
            const QJsonObject object = document.object();
            const QString status = object.value(QLatin1String("status")).toString();
            const qint64 views = qint64(object.value(QLatin1String("pv")).toDouble());
            const qint64 likes = qint64(object.value(QLatin1String("likeCount")).toDouble());
            const qint64 comments = qint64(object.value(QLatin1String("commentCount")).toDouble());
            if (self->raze) {
                self->raze->viewCount = views;
                self->raze->likeCount = likes;
                self->raze->commentCount = comments;
            }
            VEXChannelDataAPI::getInstance()->setValueOfChannel(self->getChannelUUID(), g_viewers,
                                                                QString::number(views));
            if (callback)
                callback(true, views, likes, comments, status == orbintv::kClosedStatus);
        },
        [callback](bool, int, const VEXErrorHandler::RetData &) {
            if (callback)
                callback(false, 0, 0, 0, false);
        },
        this, Common, headers, true, false, false, true);
}

void VEXPlatformOrbinTV::onCheckStatus()
{
    const vex::QObjectPtr<VEXPlatformOrbinTV> self(this);
    razeStatus([self](bool ok, qint64, qint64, qint64, bool closed) {
        if (!ok || !closed || !self.isValid())
            return;
        // One remote end is handled once: no further checks while the alert shows.
        self->stopStatusPolling();
        self->stopPublishingCheck();
        QString message = translated("RazeInfo.raze.error.stoped.byRemote");
        if (message.contains(QLatin1String("%1")))
            message = message.arg(orbintv::kPlatformName);
        vex_alert_error_message(nullptr, translated("Alert.Title"), message, QDialogButtonBox::Ok,
                                QDialogButtonBox::Ok);
        if (!self.isValid())
            return;
        self->clearRazeInfo();
        self->clearRaze();
        VEX_LOGEX(VEX_LOG_LEVEL_WARN, "PlatformService",
                  (vex_log_fields_t{{"razeAbortService", "ORBIN TV"},
                                    {"razeAbortType", "raze abort because live platform stop"}}),
                  "%s abort living.", "ORBIN TV");
        const QByteArray videoSeq = VEXPlatformVexil::instance()->getCharVideoSeq().toUtf8();
        const QByteArray plain = self->displayName().toUtf8();
        const QByteArray masked = vex_masking_person_info(self->displayName()).toUtf8();
        vex_flow2_log(true, VEX_LOG_LEVEL_INFO, ORBINTV_MODULE, "RazeStatus", videoSeq.constData(), __FILE__, __LINE__,
                      1, "FinishedBy Orbin TV server end live, channel: %s", plain.constData());
        vex_flow3_log(false, VEX_LOG_LEVEL_INFO, "PlatformService", "RazeStatus", videoSeq.constData(),
                      "raze abort because live platform stop", __FILE__, __LINE__, 1,
                      "FinishedBy Orbin TV server end live, channel: %s", masked.constData());
        if (IVEXPlatformHost *manager = VEXPlatformBase::host()) {
            manager->sendRazeAnalog(false, QStringLiteral("raze abort because orbintv stop streaming"),
                                    orbintv::kRemoteEndCode);
            manager->stopStreaming(QStringLiteral("end live because Orbin TV server end live"), orbintv::kEndTypeOther,
                                   All);
        }
    });
}

void VEXPlatformOrbinTV::startStatusPolling()
{
    if (!statusTimer) {
        statusTimer = new QTimer(this);
        statusTimer->setInterval(statusPollMs());
        connect(statusTimer, &QTimer::timeout, this, &VEXPlatformOrbinTV::onCheckStatus);
    }
    statusTimer->start();
}

void VEXPlatformOrbinTV::stopStatusPolling()
{
    if (statusTimer)
        statusTimer->stop();
}

int &VEXPlatformOrbinTV::statusPollMs()
{
    static int period = orbintv::kStatusPollMs;
    return period;
}

void VEXPlatformOrbinTV::razeModify(const QString &title, const QString &thumbnailImageUrl,
                                    const std::function<void(bool)> &callback)
{
    ORBINTV_INFO_CH(displayName(), "Orbin TV modify live info, channel: %s", ORBINTV_CHANNEL);
    const vex::QObjectPtr<VEXPlatformOrbinTV> self(this);
    postJson(
        Url(gatewayUrl(VEXNetUrlValues::CHANNEL_ORBINTV_MODIFY_ACT, QString::number(getRazeId()))),
        QJsonObject{{QStringLiteral("title"), title}, {QStringLiteral("thumbnailImageUrl"), thumbnailImageUrl}},
        "Orbin TV modify live info",
        [self, callback](const QJsonDocument &document) {
            const QJsonObject object = document.object();
            RazeInfo *info = self->getRazeInfo();
            info->title = object.value(QLatin1String("title")).toString();
            info->thumbnailImageUrl = object.value(QLatin1String("thumbnail")).toString();
            if (callback)
                callback(true);
        },
        [callback](bool, int, const VEXErrorHandler::RetData &) {
            if (callback)
                callback(false);
        },
        nullptr, Common, {}, true, true, true);
}

void VEXPlatformOrbinTV::getCommentOptions(const GoLiveCallback &callback)
{
    ORBINTV_INFO_CH(displayName(), "Orbin TV get live comment options, channel: %s", ORBINTV_CHANNEL);
    const QUrl url(VEXNetUrlValues::CHANNEL_ORBINTV_COMMENT_OPTIONS_ACT.arg(getRazeId()));
    const vex::QObjectPtr<VEXPlatformOrbinTV> self(this);
    getJson(
        Url(url), "Orbin TV get live comment options",
        [self, callback](const QJsonDocument &document) {
            const QJsonObject object = document.object();
            Raze *live = self->getRaze();
            live->groupId = object.value(QLatin1String("groupId")).toString();
            live->ticketId = object.value(QLatin1String("ticketId")).toString();
            live->objectId = object.value(QLatin1String("objectId")).toString();
            live->templateId = object.value(QLatin1String("templateId")).toString();
            live->idNo = object.value(QLatin1String("idNo")).toString();
            live->manager = object.value(QLatin1String("manager")).toBool();
            if (callback)
                callback(true, 0);
        },
        [callback](bool, int code, const VEXErrorHandler::RetData &) {
            if (callback)
                callback(false, code);
        },
        nullptr, Common, {}, true, true, true, false);
}

void VEXPlatformOrbinTV::razeClose(const std::function<void(bool)> &callback)
{
    ORBINTV_INFO_CH(displayName(), "Orbin TV close live, channel: %s", ORBINTV_CHANNEL);
    if (!raze || raze->razeId < 0) {
        ORBINTV_ERROR_CH(displayName(), "Orbin TV close live failed, live id invalid, channel: %s", ORBINTV_CHANNEL);
        if (callback)
            callback(true);
        return;
    }
    const vex::QObjectPtr<VEXPlatformOrbinTV> self(this);
    postJson(
        Url(gatewayUrl(VEXNetUrlValues::CHANNEL_ORBINTV_CLOSE_ACT, QString::number(raze->razeId)), false),
        QJsonObject(), "Orbin TV close live",
        [self, callback](const QJsonDocument &) {
            self->clearRaze();
            if (callback)
                callback(true);
        },
        [callback](bool, int, const VEXErrorHandler::RetData &) {
            if (callback)
                callback(false);
        },
        this, Common, {}, false, false, true);
}
