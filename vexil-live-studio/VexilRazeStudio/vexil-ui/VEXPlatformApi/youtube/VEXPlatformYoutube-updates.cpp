// The updates a save brings to YouTube before the go-live: the video
// (category and audience), the broadcast (start flags and latency), the
// thumbnail, and the re-read of the selected broadcast.
#include "VEXAPIYoutube.h"
#include "VEXPlatformYoutube.h"

#include "youtube-constants.h"
#include "youtube-log.h"

#include <VEXAPICommon.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QUuid>

using namespace youtube_constants;

namespace {

VEXErrorHandler::NetworkData networkData(int status, const QByteArray &body, QNetworkReply::NetworkError error)
{
    return VEXErrorHandler::NetworkData{status, int(error), body};
}

} // namespace

void VEXPlatformYoutube::requestUpdateVideoData(const Done &completion, const VEXYoutubeLiveinfoData &record,
                                                const QObject *receiver, UpdateValue flags)
{
    const QPointer<VEXPlatformYoutube> self(this);
    VEXAPIYoutube::requestUpdateVideoData(
        receiver,
        [self, completion, flags](const QByteArray &body) {
            if (!self)
                return;
            YOUTUBE_INFO("requestUpdateVideoData succeed");
            if (QJsonDocument::fromJson(body).isObject()) {
                completion(true);
                return;
            }
            YOUTUBE_ERROR("requestUpdateVideoData failed, doc is not object");
            if (self->isPreparing()) {
                VEXErrorHandler::getAlertStringByCustomErrName(VEXErrCustomKey_UpdateRazeInfoFailed,
                                                               self->getChannelName(),
                                                               self->getErrorExtraData(YT_API_PutVideo));
                self->failedUpdateFlags |= flags;
                completion(true);
                return;
            }
            self->showAlertByCustName(VEXErrCustomKey_UpdateRazeInfoFailed, YT_API_PutVideo,
                                      QStringLiteral("body not json"));
            completion(false);
        },
        [self, completion, flags](int status, const QByteArray &body, QNetworkReply::NetworkError error) {
            if (!self)
                return;
            if (self->isPreparing()) {
                VEXErrorHandler::getAlertString(networkData(status, body, error), self->getChannelName(),
                                                VEXErrCustomKey_UpdateRazeInfoFailed,
                                                self->getErrorExtraData(YT_API_PutVideo));
                self->failedUpdateFlags |= flags;
                completion(true);
                return;
            }
            self->failWithAlert(YT_API_PutVideo, VEXErrCustomKey_UpdateRazeInfoFailed, status, body, error, completion);
        },
        VEXAPIYoutube::RefreshIfExpired, record);
}

void VEXPlatformYoutube::requestRazeBroadcastsUpdate(const VEXYoutubeStart &start, const Done &completion,
                                                     const std::function<void()> &whenGone)
{
    YOUTUBE_INFO("youtube start update live broadcasts");
    const QPointer<VEXPlatformYoutube> self(this);
    VEXAPIYoutube::requestRazeBroadcastsUpdate(
        this, start,
        [self, completion](const QByteArray &body) {
            if (!self)
                return;
            YOUTUBE_INFO("dealRazeBroadcastsUpdateSucceed succeed");
            const QJsonDocument document = QJsonDocument::fromJson(body);
            if (!document.isObject()) {
                YOUTUBE_ERROR("dealRazeBroadcastsUpdateSucceed failed, doc is not object");
                self->showAlertByCustName(VEXErrCustomKey_UpdateRazeInfoFailed, YT_API_PutRazeBroadcasts,
                                          QStringLiteral("body not json"));
                completion(false);
                return;
            }
            const QJsonObject reply = document.object();
            const QJsonObject details = reply.value(QStringLiteral("contentDetails")).toObject();
            VEXYoutubeStart &flags = self->trySaveData.startData;
            flags.enableAutoStart = details.value(QStringLiteral("enableAutoStart")).toBool();
            flags.enableAutoStop = details.value(QStringLiteral("enableAutoStop")).toBool();
            flags.enableMonitorStream = details.value(QStringLiteral("monitorStream"))
                                            .toObject()
                                            .value(QStringLiteral("enableMonitorStream"))
                                            .toBool();
            Latency latency = Latency::Low;
            VEXAPIYoutube::getLatency(details, latency);
            if (latency == self->trySaveData.latency) {
                self->trySaveData.broadcastJson = reply;
                completion(true);
                return;
            }
            YOUTUBE_ERROR("dealRazeBroadcastsUpdateSucceed failed, latency not change succeed, want to %s, but is %s",
                          VEXAPIYoutube::latencyText(self->trySaveData.latency).toUtf8().constData(),
                          details.value(QStringLiteral("latencyPreference")).toString().toUtf8().constData());
            self->showAlertByVexilCode(VEXErrorHandler::CHANNEL_YOUTUBE_CUSTOM_LATENCYCHANGEFAILED,
                                       VEXErrCustomKey_UpdateRazeInfoFailed, YT_API_PutRazeBroadcasts,
                                       QStringLiteral("latency change failed"));
            completion(false);
        },
        [self, completion, whenGone](int status, const QByteArray &body, QNetworkReply::NetworkError error) {
            if (!self)
                return;
            if (whenGone && status == 404) {
                whenGone();
                return;
            }
            self->failWithAlert(YT_API_PutRazeBroadcasts, VEXErrCustomKey_UpdateRazeInfoFailed, status, body, error,
                                completion);
        },
        VEXAPIYoutube::RefreshIfExpired);
}

void VEXPlatformYoutube::requestUploadImage(const QPixmap &pixmap, const Done &completion, const QObject *receiver)
{
    const QString path =
        QStringLiteral("%1/%2.jpg").arg(VEXAPICommon::getTmpCacheDir(), QUuid::createUuid().toString());
    YOUTUBE_INFO("VEXPlatformYoutube::requestUploadImage start");
    const QPointer<VEXPlatformYoutube> self(this);
    auto fail = [self, completion](int status, const QByteArray &body, QNetworkReply::NetworkError error) {
        if (!self)
            return;
        if (self->isPreparing()) {
            VEXErrorHandler::getAlertString(networkData(status, body, error), self->getChannelName(),
                                            VEXErrCustomKey_UploadImageFailed,
                                            self->getErrorExtraData(YT_API_UploadImage));
            self->failedUpdateFlags |= UpdateThumbnail;
            completion(true);
            return;
        }
        self->failWithAlert(YT_API_UploadImage, VEXErrCustomKey_UploadImageFailed, status, body, error, completion);
    };
    // The image is checked written before it is sent: an unwritable folder
    // fails as the upload would, not with an empty upload.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !pixmap.save(&file, "JPG", 100)) {
        YOUTUBE_ERROR("requestUploadImage failed, the thumbnail file could not be written");
        file.close();
        QFile::remove(path);
        fail(0, QByteArray(), QNetworkReply::UnknownContentError);
        return;
    }
    file.close();
    VEXAPIYoutube::uploadImage(
        receiver, path,
        [self, completion, path, pixmap](bool ok, const QString &) {
            QFile::remove(path);
            if (!self)
                return;
            self->thumbnailCache[self->trySaveData.id].pixmap = pixmap;
            bool result = ok;
            if (!ok && self->isPreparing()) {
                self->failedUpdateFlags |= UpdateThumbnail;
                result = true;
            }
            completion(result);
        },
        [fail, path](int status, const QByteArray &body, QNetworkReply::NetworkError error) {
            QFile::remove(path);
            fail(status, body, error);
        });
}

void VEXPlatformYoutube::requestCurrentSelectData(const Done &completion, const QObject *widget)
{
    const QPointer<VEXPlatformYoutube> self(this);
    VEXAPIYoutube::requestCurrentSelectData(
        widget,
        [self, completion, widget](const QByteArray &body) {
            if (!self)
                return;
            YOUTUBE_INFO("VEXPlatformYoutube::dealCurrentSelectDataSucceed succeed");
            const QJsonDocument document = QJsonDocument::fromJson(body);
            if (!document.isObject()) {
                YOUTUBE_ERROR("dealCurrentSelectDataSucceed failed, doc is not object");
                self->showAlertByCustName(VEXErrCustomKey_LoadRazeInfoFailed, YT_API_RequestCurrentSelectData,
                                          QStringLiteral("body not json"));
                completion(false);
                return;
            }
            const QJsonArray items = document.object().value(QStringLiteral("items")).toArray();
            if (items.isEmpty()) {
                YOUTUBE_ERROR("VEXPlatformYoutube::dealCurrentSelectDataSucceed failed, current selete schedule is "
                              "maybe deleted");
                self->reInitRazeInfo();
                completion(false);
                return;
            }
            const bool normal = self->selectData.isNormalRaze;
            const QPixmap pixmap = self->selectData.thumbnailPixmap;
            const QString privacy = self->selectData.privacyStatus.toLower();
            self->selectData = VEXYoutubeLiveinfoData(items.first().toObject());
            self->selectData.isNormalRaze = normal;
            self->selectData.thumbnailPixmap = pixmap;
            self->requestCategoryID(completion, self->selectData.id, widget, true);
            if (privacy == QLatin1String("private") && self->selectData.privacyStatus.toLower() != privacy)
                emit self->privateChangedToOther();
        },
        [self, completion](int status, const QByteArray &body, QNetworkReply::NetworkError error) {
            if (self)
                self->failWithAlert(YT_API_RequestCurrentSelectData, VEXErrCustomKey_LoadRazeInfoFailed, status, body,
                                    error, completion);
        },
        VEXAPIYoutube::RefreshIfExpired);
}
