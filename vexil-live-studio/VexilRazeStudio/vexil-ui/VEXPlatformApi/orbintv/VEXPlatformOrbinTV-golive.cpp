// The Orbin TV go-live: the chosen live information, the stream address and
// key, the thumbnail upload and the quick start of a new live; for a
// scheduled live, the open once the service sees the stream publishing.
#include "VEXPlatformOrbinTV.h"
#include "orbintv-constants.h"
#include "orbintv-log.h"

#include <IVEXPlatformHost.h>
#include <VEXChannelDataAPI.h>
#include <VEXPlatformVexil.h>
#include <channel-data.h>
#include <vex_channel_const.h>

#include <libnetclient.h>
#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-net-url-values.h>

#include <QCoreApplication>
#include <QTimer>

using namespace channel_data;

namespace {

vex::QObjectPtr<QObject> app()
{
    return vex::QObjectPtr<QObject>(QCoreApplication::instance());
}

int razeStatusOfManager()
{
    IVEXPlatformHost *host = VEXPlatformBase::host();
    return host ? host->getRazeStatus() : 0;
}

QString segment(const QString &id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

bool isBlank(const QString &text)
{
    for (const QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

} // namespace

QUrl VEXPlatformOrbinTV::gatewayUrl(const QString &pattern, const QString &id)
{
    return QUrl(pattern.arg(vex_own_service_api_host(), segment(id)));
}

// ---- the chosen live information ---------------------------------------------------

VEXPlatformOrbinTV::RazeInfo *VEXPlatformOrbinTV::getNewRazeInfo()
{
    razeInfo.reset();
    for (const RazeInfo &info : std::as_const(scheRazeInfoList)) {
        if (info.oliveId == selectedRazeId) {
            razeInfo = std::make_unique<RazeInfo>(info);
            break;
        }
    }
    if (!razeInfo) {
        initImmediateRazeInfoTitle();
        razeInfo = std::make_unique<RazeInfo>(immediateRazeInfo);
    }
    scheduled = razeInfo->isScheRaze;
    return razeInfo.get();
}

const VEXPlatformOrbinTV::RazeInfo *VEXPlatformOrbinTV::getSelectedRazeInfo() const
{
    for (const RazeInfo &info : scheRazeInfoList) {
        if (info.oliveId == selectedRazeId)
            return &info;
    }
    initImmediateRazeInfoTitle();
    return &immediateRazeInfo;
}

const VEXPlatformOrbinTV::RazeInfo *VEXPlatformOrbinTV::getImmediateRazeInfo() const
{
    initImmediateRazeInfoTitle();
    return &immediateRazeInfo;
}

void VEXPlatformOrbinTV::initImmediateRazeInfoTitle() const
{
    if (!immediateRazeInfo.title.isEmpty())
        return;
    const QString pattern = vex_translate_qstr("RazeInfo.raze.title.suffix");
    const QString text = pattern.contains(QLatin1String("%1")) ? pattern : QStringLiteral("%1's live");
    immediateRazeInfo.title = text.arg(getInitData().value(g_nickName).toString());
}

bool VEXPlatformOrbinTV::isRazeInfoModified(int oliveId)
{
    return oliveId != getRazeInfo()->oliveId;
}

bool VEXPlatformOrbinTV::isRazeInfoModified(int oliveId, const QString &title, const QString &thumbnailPath)
{
    const RazeInfo *info = getRazeInfo();
    return oliveId != info->oliveId || title != info->title || thumbnailPath != info->localThumbnailPath;
}

void VEXPlatformOrbinTV::updateRazeInfo(const QList<RazeInfo> &lives, int oliveId, bool rehearsal, const QString &title,
                                        const QString &thumbnailPath, const GoLiveCallback &callback,
                                        const QString &customErrName)
{
    if (oliveId != selectedRazeId) {
        selectedRazeId = oliveId;
        scheRazeInfoList = lives;
    }
    RazeInfo *info = getNewRazeInfo();
    info->isRehearsal = rehearsal;
    info->title = isBlank(title) ? getImmediateRazeInfo()->title : title;
    if (thumbnailPath != info->localThumbnailPath) {
        info->localThumbnailPath = thumbnailPath;
        info->thumbnailImageUrl.clear();
    }
    setTitle(info->title.toUtf8().toStdString());
    if (razeStatusOfManager() != 1) {
        callback(true, 0);
        return;
    }
    const vex::QObjectPtr<VEXPlatformOrbinTV> self(this);
    getStreamInfo(
        [self, callback, customErrName](bool ok, bool, int code) {
            if (!self.isValid())
                return;
            if (!ok) {
                callback(false, code);
                if (self.isValid())
                    self->writeStartRecord(false, "Get Stream Info Failed");
                return;
            }
            if (self->razeInfo && self->razeInfo->isScheRaze) {
                self->getRaze()->razeId = self->razeInfo->oliveId;
                callback(true, 0);
                return;
            }
            self->immediateStart(
                [self, callback](bool started, int startCode) {
                    if (!self.isValid())
                        return;
                    if (started) {
                        self->writeStartRecord(true, "");
                    } else {
                        self->clearRaze();
                        self->writeStartRecord(false, "Immediate Start Failed");
                    }
                    callback(started, started ? 0 : startCode);
                },
                false, false, false, customErrName);
        },
        "Orbin TV get stream key", false, customErrName);
}

void VEXPlatformOrbinTV::getStreamInfo(const StreamInfoCallback &callback, const char *logName, bool defaultErrorName,
                                       const QString &customErrName)
{
    ORBINTV_INFO_CH(displayName(), "%s, channel: %s", logName, ORBINTV_CHANNEL);
    const QString pattern = VEXNetUrlValues::CHANNEL_ORBINTV_GET_STREAM_INFO_ACT;
    const QUrl url = gatewayUrl(pattern, getSubChannelId());
    const QString logUrl = pattern.arg(vex_own_service_api_host(), vex_masking_person_info(getSubChannelId()));
    const vex::QObjectPtr<VEXPlatformOrbinTV> self(this);
    getJson(
        Url(url, logUrl), logName,
        [self, callback](const QJsonDocument &document) {
            const QJsonObject object = document.object();
            const QString key = object.value(QLatin1String("streamKey")).toString();
            const QString server = object.value(QLatin1String("serverUrl")).toString();
            const bool publishing = object.value(QLatin1String("publishing")).toBool();
            ORBINTV_INFO_CH(self->displayName(),
                            "Orbin TV stream info, stream key: %s, server url: %s, publishing: %s channel: %s",
                            qUtf8Printable(vex_masking_person_info(key)), qUtf8Printable(server),
                            publishing ? "true" : "false", ORBINTV_CHANNEL);
            self->data().streamKey = key.toStdString();
            self->data().streamServer = server.toStdString();
            callback(true, publishing, 0);
        },
        [callback](bool, int code, const VEXErrorHandler::RetData &) { callback(false, false, code); }, this, Common,
        {}, true, true, defaultErrorName, false, customErrName);
}

void VEXPlatformOrbinTV::immediateStart(const GoLiveCallback &callback, bool shareA, bool shareB, bool defaultErrorName,
                                        const QString &customErrName)
{
    ORBINTV_INFO_CH(displayName(), "Orbin TV immediate live, channel: %s", ORBINTV_CHANNEL);
    RazeInfo *info = getRazeInfo();
    if (!info->needUploadThumbnail()) {
        quickStart(callback, shareA, shareB, defaultErrorName, customErrName);
        return;
    }
    const vex::QObjectPtr<VEXPlatformOrbinTV> self(this);
    uploadImage(info->localThumbnailPath,
                [self, callback, shareA, shareB, defaultErrorName, customErrName](bool ok, const QString &imageUrl) {
                    if (!self.isValid())
                        return;
                    if (!ok) {
                        // No quick start; the failure goes back to the caller.
                        callback(false, orbintv::kLocalFailure);
                        return;
                    }
                    self->getRazeInfo()->thumbnailImageUrl = imageUrl;
                    self->quickStart(callback, shareA, shareB, defaultErrorName, customErrName);
                });
}

void VEXPlatformOrbinTV::uploadImage(const QString &path, const UploadCallback &callback) const
{
    const QString name = displayName();
    ORBINTV_INFO_CH(name, "Orbin TV upload image, channel: %s", ORBINTV_CHANNEL);
    const QString pattern = VEXNetUrlValues::CHANNEL_ORBINTV_UPLOAD_IMAGE_ACT;
    const QUrl url(pattern.arg(segment(getSubChannelId())));
    vex::http::Request request;
    request.id(QString::fromLatin1(orbintv::kRequestId))
        .method(vex::http::Method::Post)
        .hmacUrl(url, VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8())
        .withLog(pattern.arg(vex_masking_person_info(getSubChannelId())))
        .receiver(this)
        .form(QStringLiteral("imageFile"), path, true)
        .workInMainThread();
    if (mayCarryCookies(url))
        request.cookie(getChannelCookie());
    const vex::QObjectPtr<VEXPlatformOrbinTV> self(const_cast<VEXPlatformOrbinTV *>(this));
    request.objectOkResult(
        [self, name, callback](const vex::http::Reply &, const QJsonObject &object) {
            const QString imageUrl = object.value(QLatin1String("imageUrl")).toString();
            // The region line keeps the address whole; the general line masks it with the name.
            const QByteArray plainName = name.toUtf8();
            const QByteArray maskedName = vex_masking_person_info(name).toUtf8();
            const char *format = "Orbin TV upload image success, channel: %s, image url: %s";
            vex_info(true, ORBINTV_MODULE, __FILE__, __LINE__, 2, format, plainName.constData(),
                     qUtf8Printable(imageUrl));
            vex_info(false, ORBINTV_MODULE, __FILE__, __LINE__, 2, format, maskedName.constData(),
                     qUtf8Printable(vex_masking_person_info(imageUrl)));
            vex_async_call(app(), self, [callback, imageUrl] { callback(true, imageUrl); });
        },
        [self, name, callback](const vex::http::Reply &, const QJsonParseError &error) {
            ORBINTV_ERROR_CH(name, "Orbin TV upload image failed, channel: %s, reason: %s", ORBINTV_CHANNEL,
                             qUtf8Printable(error.errorString()));
            vex_async_call(app(), self, [callback] { callback(false, QString()); });
        });
    request.failResult([self, name, callback](const vex::http::Reply &reply) {
        ORBINTV_ERROR_CH(name, "Orbin TV upload image failed, channel: %s, reason: %s", ORBINTV_CHANNEL,
                         qUtf8Printable(reply.errors()));
        vex_async_call(app(), self, [callback] { callback(false, QString()); });
    });
    vex::http::request(request);
}

void VEXPlatformOrbinTV::quickStart(const GoLiveCallback &callback, bool shareA, bool shareB, bool defaultErrorName,
                                    const QString &customErrName)
{
    ORBINTV_INFO_CH(displayName(), "Orbin TV quick start, channel: %s", ORBINTV_CHANNEL);
    const RazeInfo *info = getRazeInfo();
    QJsonObject body{{QStringLiteral("title"), info->title},
                     {QStringLiteral("rehearsalYn"), info->isRehearsal ? QStringLiteral("Y") : QStringLiteral("N")},
                     {QStringLiteral("thumbnailImageUrl"),
                      info->thumbnailImageUrl.isEmpty() ? QStringLiteral("null") : info->thumbnailImageUrl}};
    if ((shareA || shareB) && !info->isRehearsal)
        body.insert(QStringLiteral("share"), QJsonObject());
    const QString pattern = VEXNetUrlValues::CHANNEL_ORBINTV_QUICK_START_ACT;
    const QString logUrl = pattern.arg(vex_own_service_api_host(), vex_masking_person_info(getSubChannelId()));
    const vex::QObjectPtr<VEXPlatformOrbinTV> self(this);
    postJson(
        Url(gatewayUrl(pattern, getSubChannelId()), logUrl), body, "Post Orbin TV quick start",
        [self, callback](const QJsonDocument &document) {
            const QJsonObject object = document.object();
            const QJsonObject options = object.value(QLatin1String("razeCommentOptions")).toObject();
            const QJsonObject olive = object.value(QLatin1String("oliveModel")).toObject();
            const QJsonObject link = olive.value(QLatin1String("link")).toObject();
            Raze *live = self->getRaze();
            live->groupId = options.value(QLatin1String("groupId")).toString();
            live->ticketId = options.value(QLatin1String("ticketId")).toString();
            live->objectId = options.value(QLatin1String("objectId")).toString();
            live->templateId = options.value(QLatin1String("templateId")).toString();
            live->idNo = options.value(QLatin1String("idNo")).toString();
            live->manager = options.value(QLatin1String("manager")).toBool();
            live->razeId = olive.value(QLatin1String("id")).toInt();
            live->pcRazeUrl = link.value(QLatin1String("pcRazeUrl")).toString();
            live->mobileRazeUrl = link.value(QLatin1String("mobileRazeUrl")).toString();
            self->setShareUrl(live->pcRazeUrl);
            callback(true, 0);
        },
        [callback](bool, int code, const VEXErrorHandler::RetData &) { callback(false, code); }, this, Common, {}, true,
        true, defaultErrorName, customErrName);
}

// ---- the scheduled start -------------------------------------------------------------

void VEXPlatformOrbinTV::scheduleStart(const GoLiveCallback &callback, bool shareA, bool shareB)
{
    ORBINTV_INFO_CH(displayName(), "Orbin TV schedule live, channel: %s", ORBINTV_CHANNEL);
    stopPublishingCheck();
    scheduleStartWithCheck(callback, shareA, shareB);
}

void VEXPlatformOrbinTV::scheduleStartWithCheck(const GoLiveCallback &callback, bool shareA, bool shareB)
{
    const vex::QObjectPtr<VEXPlatformOrbinTV> self(this);
    checkStreamPublishing([self, callback, shareA, shareB](bool ok, bool publishing, int code) {
        if (!self.isValid())
            return;
        if (!ok) {
            self->writeStartRecord(false, "Schedule Start Failed, Check Stream Publishing Failed");
            callback(false, code);
            return;
        }
        if (publishing) {
            self->razeOpen(
                [self, callback](bool opened, int openCode) {
                    if (!self.isValid())
                        return;
                    if (!opened) {
                        callback(false, openCode);
                        return;
                    }
                    self->getCommentOptions([self, callback](bool read, int optionsCode) {
                        if (!self.isValid())
                            return;
                        if (read) {
                            callback(true, 0);
                            return;
                        }
                        self->setShareUrl(QString());
                        self->razeClose([callback, optionsCode](bool) { callback(false, optionsCode); });
                        self->stopPublishingCheck();
                    });
                },
                shareA, shareB);
            return;
        }
        if (self->publishingCheckCount > orbintv::kPublishingRetryLimit) {
            self->writeStartRecord(false, "Schedule Start Failed, Check Stream Publishing Timeout");
            callback(false, orbintv::kLocalFailure);
            return;
        }
        // The retry comes after kPublishingRetryMs; the line keeps its wording.
        ORBINTV_INFO_CH(self->displayName(), "Orbin TV stream is not publishing, wait 5s and retry, channel: %s",
                        ORBINTV_CHANNEL);
        if (self->publishingCheckTimer) {
            self->publishingCheckTimer->stop();
            delete self->publishingCheckTimer;
        }
        auto *timer = new QTimer(self.get());
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, self.get(),
                [self, callback, shareA, shareB] { self->scheduleStartWithCheck(callback, shareA, shareB); });
        timer->start(orbintv::kPublishingRetryMs);
        self->publishingCheckTimer = timer;
        ++self->publishingCheckCount;
    });
}

void VEXPlatformOrbinTV::checkStreamPublishing(const StreamInfoCallback &callback)
{
    ORBINTV_INFO_CH(displayName(), "Orbin TV check stream publishing, channel: %s", ORBINTV_CHANNEL);
    getStreamInfo(callback, "Orbin TV check stream publishing", true, QString());
}

void VEXPlatformOrbinTV::razeOpen(const GoLiveCallback &callback, bool shareA, bool shareB)
{
    ORBINTV_INFO_CH(displayName(), "Orbin TV open live, channel: %s", ORBINTV_CHANNEL);
    if (!raze || raze->razeId < 0) {
        ORBINTV_ERROR_CH(displayName(), "Orbin TV open live failed, live id invalid, channel: %s", ORBINTV_CHANNEL);
        writeStartRecord(false, "Schedule Start Failed, Invalid Schedule");
        callback(false, 0);
        return;
    }
    QJsonObject body;
    if (shareA || shareB)
        body.insert(QStringLiteral("share"), QJsonObject());
    const vex::QObjectPtr<VEXPlatformOrbinTV> self(this);
    postJson(
        Url(gatewayUrl(VEXNetUrlValues::CHANNEL_ORBINTV_OPEN_ACT, QString::number(raze->razeId)), false), body,
        "Post Orbin TV live open",
        [self, callback](const QJsonDocument &document) {
            const QJsonObject object = document.object();
            const QJsonObject link = object.value(QLatin1String("link")).toObject();
            Raze *live = self->getRaze();
            live->viewCount =
                qint64(object.value(QLatin1String("currentStat")).toObject().value(QLatin1String("pv")).toDouble());
            live->pcRazeUrl = link.value(QLatin1String("pcRazeUrl")).toString();
            live->mobileRazeUrl = link.value(QLatin1String("mobileRazeUrl")).toString();
            self->setShareUrl(live->pcRazeUrl);
            callback(true, 0);
        },
        [self, callback](bool, int code, const VEXErrorHandler::RetData &) {
            self->writeStartRecord(false, "Schedule Start Failed, Raze Open Failed");
            callback(false, code);
        },
        this, RazeOpen, {}, true, true, true);
}
