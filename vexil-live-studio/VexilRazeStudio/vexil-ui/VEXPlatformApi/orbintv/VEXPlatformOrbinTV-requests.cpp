// The Orbin TV request layer: every JSON request of the platform is signed
// with the gateway key, carries the channel's login cookies where that is
// safe, comes back on the main thread while the platform and the caller's
// receiver live, and turns a failure into an error record.
#include "VEXPlatformOrbinTV.h"
#include "orbintv-constants.h"
#include "orbintv-log.h"

#include <VEXChannelDataAPI.h>
#include <channel-data.h>
#include <vex_channel_const.h>

#include <libnetclient.h>
#include <vex-async.h>
#include <vex-frontend-masking.h>
#include <vex-net-url-values.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QJsonParseError>
#include <QSet>

using namespace channel_data;

namespace {

QSet<const QObject *> receiversOf(const QObject *platform, const QObject *receiver)
{
    QSet<const QObject *> set{platform};
    if (receiver)
        set.insert(receiver);
    return set;
}

QString pathOf(const QUrl &url)
{
    return url.path(QUrl::FullyDecoded);
}

} // namespace

bool VEXPlatformOrbinTV::mayCarryCookies(const QUrl &url)
{
    if (url.scheme() == QLatin1String("https"))
        return true;
    if (url.scheme() != QLatin1String("http"))
        return false;
    const QString host = url.host();
    if (host == QLatin1String("localhost"))
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

void VEXPlatformOrbinTV::getJson(const Url &url, const char *logName, const SuccessCallback &onSuccess,
                                 const FailureCallback &onFailure, const QObject *receiver, ApiId apiId,
                                 const QMap<QString, QVariant> &headers, bool expiredNotify, bool showAlert,
                                 bool defaultErrorName, bool afterReplyLog, const QString &customErrName)
{
    vex::http::Request request;
    if (afterReplyLog)
        request.withAfterLog(url.logUrl, vex::http::LogInclude::Fail);
    else
        request.withLog(url.logUrl);
    const QString name = displayName();
    request.method(vex::http::Method::Get)
        .id(QString::fromLatin1(orbintv::kRequestId))
        .hmacUrl(url.url, VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8())
        .rawHeaders(headers)
        .jsonContentType()
        .receiver(receiversOf(this, receiver))
        .allowAbort(url.allowAbort);
    // The handlers run on the client's worker thread; all they hand on is queued to the main thread.
    if (mayCarryCookies(url.url))
        request.cookie(getChannelCookie());
    const vex::QObjectPtr<VEXPlatformOrbinTV> self(this);
    const vex::QObjectPtr<QObject> guard(const_cast<QObject *>(receiver));
    const bool hasReceiver = receiver != nullptr;
    const QString path = pathOf(url.url);
    auto fail = [self, guard, hasReceiver, logName, customErrName, onFailure, expiredNotify, showAlert,
                 defaultErrorName, apiId, path](const vex::http::Reply &reply) {
        const QByteArray body = reply.data();
        const QNetworkReply::NetworkError error = reply.error();
        const int status = reply.statusCode();
        vex_async_call(self, [=] {
            if (hasReceiver && !guard.isValid())
                return;
            self->processFailed(logName, body, customErrName, onFailure, hasReceiver ? guard.get() : nullptr, error,
                                status, expiredNotify, showAlert, defaultErrorName, apiId, path);
        });
    };
    request.jsonOkResult(
        [self, guard, hasReceiver, logName, name, onSuccess, afterReplyLog](const vex::http::Reply &,
                                                                            const QJsonDocument &document) {
            if (!afterReplyLog)
                ORBINTV_INFO_CH(name, "%s success, channel: %s", logName, ORBINTV_CHANNEL);
            vex_async_call(self, [=] {
                if (hasReceiver && !guard.isValid())
                    return;
                if (onSuccess)
                    onSuccess(document);
            });
        },
        [fail, name, logName](const vex::http::Reply &reply, const QJsonParseError &error) {
            ORBINTV_ERROR_CH(name, "%s failed, channel: %s, reason: %s", logName, ORBINTV_CHANNEL,
                             qUtf8Printable(error.errorString()));
            fail(reply);
        });
    request.failResult(fail);
    vex::http::request(request);
}

void VEXPlatformOrbinTV::getJson(const Url &url, const QJsonObject &body, const char *logName,
                                 const SuccessCallback &onSuccess, const FailureCallback &onFailure,
                                 const QObject *receiver, ApiId apiId, const QMap<QString, QVariant> &headers,
                                 bool expiredNotify, bool showAlert, bool defaultErrorName,
                                 const QString &customErrName)
{
    sendJson(int(vex::http::Method::Get), url, body, logName, onSuccess, onFailure, receiver, apiId, headers,
             expiredNotify, showAlert, defaultErrorName, customErrName);
}

void VEXPlatformOrbinTV::postJson(const Url &url, const QJsonObject &body, const char *logName,
                                  const SuccessCallback &onSuccess, const FailureCallback &onFailure,
                                  const QObject *receiver, ApiId apiId, const QMap<QString, QVariant> &headers,
                                  bool expiredNotify, bool showAlert, bool defaultErrorName,
                                  const QString &customErrName)
{
    sendJson(int(vex::http::Method::Post), url, body, logName, onSuccess, onFailure, receiver, apiId, headers,
             expiredNotify, showAlert, defaultErrorName, customErrName);
}

void VEXPlatformOrbinTV::sendJson(int method, const Url &url, const QJsonObject &body, const char *logName,
                                  const SuccessCallback &onSuccess, const FailureCallback &onFailure,
                                  const QObject *receiver, ApiId apiId, const QMap<QString, QVariant> &headers,
                                  bool expiredNotify, bool showAlert, bool defaultErrorName,
                                  const QString &customErrName)
{
    vex::http::Request request;
    const QString name = displayName();
    request.id(QString::fromLatin1(orbintv::kRequestId))
        .method(vex::http::Method(method))
        .hmacUrl(url.url, VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8())
        .rawHeaders(headers)
        .jsonContentType()
        .withLog(url.logUrl)
        .receiver(receiversOf(this, receiver))
        .body(body)
        .allowAbort(url.allowAbort);
    // The handlers run on the client's worker thread; all they hand on is queued to the main thread.
    if (mayCarryCookies(url.url))
        request.cookie(getChannelCookie());
    const vex::QObjectPtr<VEXPlatformOrbinTV> self(this);
    const vex::QObjectPtr<QObject> guard(const_cast<QObject *>(receiver));
    const bool hasReceiver = receiver != nullptr;
    const QString path = pathOf(url.url);
    request.okResult([self, guard, hasReceiver, logName, name, onSuccess](const vex::http::Reply &reply) {
        ORBINTV_INFO_CH(name, "%s success, channel: %s", logName, ORBINTV_CHANNEL);
        const QJsonDocument document = QJsonDocument::fromJson(reply.data());
        vex_async_call(self, [=] {
            if (hasReceiver && !guard.isValid())
                return;
            if (onSuccess)
                onSuccess(document);
        });
    });
    request.failResult([self, guard, hasReceiver, logName, customErrName, onFailure, expiredNotify, showAlert,
                        defaultErrorName, apiId, path](const vex::http::Reply &reply) {
        const QByteArray body = reply.data();
        const QNetworkReply::NetworkError error = reply.error();
        const int status = reply.statusCode();
        vex_async_call(self, [=] {
            if (hasReceiver && !guard.isValid())
                return;
            self->processFailed(logName, body, customErrName, onFailure, hasReceiver ? guard.get() : nullptr, error,
                                status, expiredNotify, showAlert, defaultErrorName, apiId, path);
        });
    });
    vex::http::request(request);
}

void VEXPlatformOrbinTV::processFailed(const char *, const QByteArray &body, QString customErrName,
                                       const FailureCallback &onFailure, const QObject *receiver,
                                       QNetworkReply::NetworkError error, int statusCode, bool expiredNotify,
                                       bool showAlert, bool defaultErrorName, ApiId apiId, const QString &path)
{
    if (customErrName.isEmpty() && defaultErrorName)
        customErrName = apiId == RazeOpen ? QStringLiteral("OrbinTVUnknown") : QStringLiteral("TempErrorTryAgain");
    VEXErrorHandler::ExtraData extra;
    extra.url = path;
    VEXErrorHandler::RetData record =
        VEXErrorHandler::getAlertString({statusCode, int(error), body}, orbintv::kPlatformName, customErrName, extra);
    const vex::QObjectPtr<VEXPlatformOrbinTV> self(this);
    const auto recordLastError = [this, &record] {
        getLastError() = QVariantMap{{g_errorRetdata, QVariant::fromValue(record)},
                                     {g_errorString, record.alertMsg},
                                     {g_channelName, getChannelName()}};
    };
    switch (record.vexilCode) {
    case VEXErrorHandler::COMMON_NETWORK_ERROR:
        recordLastError();
        if (showAlert)
            VEXErrorHandler::directShowAlert(record, nullptr);
        break;
    case VEXErrorHandler::COMMON_UNKNOWN_ERROR:
        break;
    case VEXErrorHandler::COMMON_TOKEN_EXPIRED_ERROR:
        recordLastError();
        tokenExpired(expiredNotify, showAlert, record);
        break;
    default:
        if (showAlert && receiver && vex_object_is_valid(receiver))
            VEXErrorHandler::directShowAlert(record, nullptr);
        break;
    }
    if (!self.isValid())
        return;
    const bool expired = record.errorType == VEXErrorHandler::TokenExpired;
    emit apiRequestFailed(expired);
    if (onFailure)
        onFailure(expired, int(record.vexilCode), record);
}

void VEXPlatformOrbinTV::tokenExpired(bool expiredNotify, bool showAlert, VEXErrorHandler::RetData &record)
{
    const vex::QObjectPtr<VEXPlatformOrbinTV> self(this);
    const QString uuid = getChannelUUID();
    ORBINTV_INFO_CH(displayName(), "Orbin TV platform token expired, channel: %s, UUID = %s.", ORBINTV_CHANNEL,
                    qUtf8Printable(uuid));
    if (showAlert) {
        const int button = VEXErrorHandler::directShowAlert(record, nullptr);
        if (button != 0 && expiredNotify)
            emit VEXChannelDataAPI::getInstance()->channelExpired(uuid, false);
    } else if (expiredNotify) {
        emit VEXChannelDataAPI::getInstance()->channelExpired(uuid, true);
    }
    if (self.isValid())
        emit closeDialogByExpired();
    removeSavedToken();
}
