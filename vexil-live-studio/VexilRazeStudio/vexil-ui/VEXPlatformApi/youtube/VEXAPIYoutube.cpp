// The common set-up of every YouTube request: bearer and API key, callbacks
// on the main thread, the token refresh and the failure log.
#include "VEXAPIYoutube.h"

#include "IVEXPlatformHost.h"
#include "VEXPlatformYoutube.h"
#include "youtube-constants.h"
#include "youtube-log.h"

#include <VEXChannelDataAPI.h>
#include <channel-data.h>
#include <vex-async.h>
#include <vex-deployment.h>
#include <vex-frontend-masking.h>
#include <vex-http-client.h>
#include <vex-net-url-values.h>
#include <vex_channel_const.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QUrlQuery>

using namespace youtube_constants;

namespace {

// The "key" parameter of every request: the project's client key, a deployment setting.
QString apiKey()
{
    return VEXNetUrlValues::YOUTUBE_CLIENT_KEY_ACT;
}

QVariantMap youtubeRecord()
{
    const QList<QVariantMap> records = VEXChannelDataAPI::getInstance()->getChanelInfosByPlatformName(kYoutubeName, 1);
    return records.isEmpty() ? QVariantMap() : records.first();
}

// Runs fn on the main thread while the receiver (when given) still lives.
void onMain(const QObject *receiver, std::function<void()> fn)
{
    if (vex_get_app_exiting())
        return;
    QPointer<const QObject> guard(receiver);
    const bool hadReceiver = receiver != nullptr;
    vex_async_invoke(QCoreApplication::instance(), [guard, hadReceiver, fn = std::move(fn)] {
        if (hadReceiver && !guard)
            return;
        fn();
    });
}

} // namespace

void VEXAPIYoutube::addCommonCookieAndUserKey(const vex::http::Request &request)
{
    const QVariantMap record = youtubeRecord();
    if (record.isEmpty())
        return;
    if (const QString key = apiKey(); !key.isEmpty())
        request.urlParam(QStringLiteral("key"), key);
    request.rawHeader(QStringLiteral("Authorization"),
                      QStringLiteral("Bearer %1").arg(record.value(channel_data::g_channelToken).toString()));
}

QString VEXAPIYoutube::maskKey(const QString &url)
{
    // The key is a secret: no log line shows any part of it.
    const QString key = apiKey();
    if (key.isEmpty())
        return url;
    QString masked = url;
    masked.replace(QString::fromUtf8(QUrl::toPercentEncoding(key)), QStringLiteral("******"));
    masked.replace(key, QStringLiteral("******"));
    return masked;
}

void VEXAPIYoutube::configDefaultRequest(const vex::http::Request &request, const QObject *receiver,
                                         const OkCallback &ok, const FailCallback &fail, const QByteArray &logName,
                                         bool json)
{
    addCommonCookieAndUserKey(request);
    if (json)
        request.jsonContentType();
    request.timeout(VEXIL_NET_REQUEST_TIMEOUT);
    if (receiver)
        request.receiver(receiver);
    const QString name = QString::fromUtf8(logName);
    request.okResult([receiver, ok](const vex::http::Reply &reply) {
        if (!ok)
            return;
        const QByteArray body = reply.data();
        onMain(receiver, [ok, body] { ok(body); });
    });
    request.failResult([receiver, fail, name](const vex::http::Reply &reply) {
        showFailedLog(name, reply);
        if (!fail)
            return;
        const int status = reply.statusCode();
        const QByteArray body = reply.data();
        const QNetworkReply::NetworkError error = reply.error();
        onMain(receiver, [fail, status, body, error] { fail(status, body, error); });
    });
}

QByteArray VEXAPIYoutube::tokenForm(const QString &refreshToken)
{
    // Refresh tokens hold "/" and may hold "+": every value is form-encoded.
    auto encoded = [](const QString &value) { return QUrl::toPercentEncoding(value); };
    return "refresh_token=" + encoded(refreshToken) + "&client_id=" + encoded(VEXNetUrlValues::YOUTUBE_CLIENT_ID_ACT) +
           "&client_secret=" + encoded(VEXNetUrlValues::YOUTUBE_CLIENT_KEY_ACT) + "&grant_type=refresh_token";
}

void VEXAPIYoutube::refreshYoutubeTokenBeforeRequest(RefreshType refreshType, const Continuation &continuation,
                                                     const QObject *receiver, const OkCallback &ok,
                                                     const FailCallback &fail)
{
    if (vex_get_app_exiting())
        return;
    VEXPlatformYoutube *platform = VEXPlatformYoutube::current();
    const QString uuid = platform ? platform->getChannelUUID() : QString();
    if (refreshType == RefreshNever || (refreshType == RefreshIfExpired && channel_data::isTokenValid(uuid))) {
        if (continuation)
            continuation();
        else if (ok)
            ok({});
        return;
    }
    YOUTUBE_INFO("refreshYoutubeTokenBeforeRequest start");
    const QString refreshToken =
        VEXChannelDataAPI::getInstance()->getChannelInfo(uuid).value(channel_data::g_refreshToken).toString();
    auto onOk = [uuid, continuation, ok, fail](const QByteArray &body) {
        YOUTUBE_INFO("refreshYoutubeTokenBeforeRequest succeed");
        const QJsonDocument document = QJsonDocument::fromJson(body);
        if (!document.isObject()) {
            YOUTUBE_ERROR("refreshYoutubeTokenBeforeRequest failed, doc is not object");
            if (fail)
                fail(kRefreshNotObjectStatus, body, QNetworkReply::InternalServerError);
            return;
        }
        const QJsonObject token = document.object();
        const QString accessToken = token.value(QStringLiteral("access_token")).toString();
        if (accessToken.isEmpty()) {
            // A reply without a token refreshed nothing: the stored one stays.
            YOUTUBE_ERROR("refreshYoutubeTokenBeforeRequest failed, no access token");
            if (fail)
                fail(kRefreshNotObjectStatus, body, QNetworkReply::InternalServerError);
            return;
        }
        VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
        store->setValueOfChannel(uuid, channel_data::g_channelToken, accessToken);
        store->setValueOfChannel(uuid, channel_data::g_createTime, QDateTime::currentDateTime());
        store->setValueOfChannel(uuid, channel_data::g_expires_in,
                                 token.value(QStringLiteral("expires_in")).toInt() - kTokenMarginSeconds);
        if (IVEXPlatformHost *manager = VEXPlatformBase::host())
            manager->onUpdateChannel(uuid);
        emit store->channelModified(uuid);
        if (VEXPlatformYoutube *youtube = VEXPlatformYoutube::current()) {
            youtube->onChannelTokenUpdated();
            QPointer<VEXPlatformYoutube> guard(youtube);
            vex_async_invoke(youtube, [guard] {
                if (guard)
                    guard->refreshTokenSucceed();
            });
        }
        if (continuation)
            continuation();
        else if (ok)
            ok(body);
    };
    auto onFail = [fail](int status, const QByteArray &body, QNetworkReply::NetworkError error) {
        YOUTUBE_ERROR("refreshYoutubeTokenBeforeRequest failed");
        if (fail)
            fail(status, body, error);
    };
    const vex::http::Request request(vex::http::Exclude::DefaultHeaders);
    configDefaultRequest(request, receiver, onOk, onFail, YT_API_RefreshYoutubeToken.toUtf8(), true);
    request.contentType(QStringLiteral("application/x-www-form-urlencoded;charset=UTF-8"))
        .method(vex::http::Method::Post)
        .url(QUrl(g_vexYoutubeAPIToken))
        .urlParam(QStringLiteral("part"), QStringLiteral("snippet,status"))
        .body(tokenForm(refreshToken));
    vex::http::request(request);
}

void VEXAPIYoutube::showFailedLog(const QString &logName, const vex::http::Reply &reply)
{
    if (logName.isEmpty())
        return;
    const QByteArray body = reply.data();
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject()) {
        // At most 200 bytes of an answer that is not JSON (a proxy's page).
        YOUTUBE_ERROR("%s failed. with not object data. data:%s", logName.toUtf8().constData(),
                      body.left(200).constData());
        return;
    }
    const QJsonArray errors =
        document.object().value(QStringLiteral("error")).toObject().value(QStringLiteral("errors")).toArray();
    if (errors.isEmpty())
        return;
    const QJsonObject first = errors.first().toObject();
    YOUTUBE_ERROR("%s failed. code:%i reason:%s \tmsg:%s \textendedHelp:%s", logName.toUtf8().constData(),
                  reply.statusCode(), first.value(QStringLiteral("reason")).toString().toUtf8().constData(),
                  first.value(QStringLiteral("message")).toString().toUtf8().constData(),
                  first.value(QStringLiteral("extendedHelp")).toString().toUtf8().constData());
}
