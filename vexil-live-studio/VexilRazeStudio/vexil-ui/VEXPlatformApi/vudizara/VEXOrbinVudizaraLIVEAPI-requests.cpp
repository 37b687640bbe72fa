// The request layer: signed requests with the service's headers, and the
// classification and delivery of their replies.
#include "VEXOrbinVudizaraLIVEAPI.h"
#include "VEXPlatformOrbinVudizaraRAZE.h"

#include "vudizara-constants.h"
#include "vudizara-delivery.h"
#include "vudizara-log.h"

#include <VEXPlatformVexil.h>
#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-net-url-values.h>

#include <QCoreApplication>
#include <QJsonParseError>
#include <QMetaEnum>

using API = VEXOrbinVudizaraLIVEAPI;
using namespace vudizara;

namespace {

// Queues fn to the main thread while the application and the receiver live and the check accepts.
template <typename Fn> void deliver(const QObject *receiver, const API::ReceiverCheck &check, Fn fn)
{
    vex_async_call(appObject(), receiverPtr(receiver), check, std::move(fn));
}

QString requestPath(const vex::http::Reply &reply)
{
    return reply.request().originalUrl().path(QUrl::FullyDecoded);
}

vex::http::Request baseRequest()
{
    vex::http::Request request;
    request.id(kPlatformName).userAgent(kUserAgent);
    return request;
}

QByteArray signingKey()
{
    return VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8();
}

void sendSigned(const vex::http::Request &request, VEXPlatformOrbinVudizaraRAZE *platform, const API::Url &url,
                API::UrlType type, const API::SuccessCallback &ok, const API::FailCallback &fail,
                const QObject *receiver, const API::ReceiverCheck &check, const API::PropertyMap &properties,
                bool ignoreJsonError, bool renewToken)
{
    const vex::QObjectPtr<VEXPlatformOrbinVudizaraRAZE> platformPtr(platform);
    request.withLog(url.logUrl)
        .receiver(receiver, check)
        .okResult(
            [platformPtr, type, ok, fail, receiver, check, ignoreJsonError, renewToken](const vex::http::Reply &reply) {
                if (renewToken && reply.hasRawHeader(kAuthHeader.toUtf8())) {
                    const QString token = QString::fromUtf8(reply.rawHeader(kAuthHeader.toUtf8()));
                    // An empty renewed token would sign the account out: the current one stays.
                    if (!token.isEmpty())
                        vex_async_call(appObject(), platformPtr,
                                       [platformPtr, token] { platformPtr->setAccessToken(token); });
                }
                API::processRequestOkCallback(reply.data(), type, receiver, check, ok, fail, reply.statusCode(),
                                              ignoreJsonError);
            })
        .failResult([platformPtr, type, fail, receiver, check, properties](const vex::http::Reply &reply) {
            API::processRequestFailCallback(platformPtr.get(), reply.statusCode(), reply.data(), type, reply.error(),
                                            requestPath(reply), receiver, check, fail, properties);
        });
    vex::http::request(request);
}

void tokenHeaders(const vex::http::Request &request, const VEXPlatformOrbinVudizaraRAZE *platform)
{
    request.rawHeader(kAuthHeader, platform ? platform->getAccessToken() : QString())
        .rawHeader(kDeviceHeader, platform ? platform->getSoftwareUUid() : QString());
}

} // namespace

QString API::urlForPath(const QString &path)
{
    return QStringLiteral("%1%2").arg(VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_HOST_ACT.arg(vex_own_service_api_host()),
                                      path);
}

const char *API::getStrValueByEnum(UrlType type)
{
    switch (type) {
    case UrlType::VEXRefreshToken:
        return "get orbinshopping user info";
    case UrlType::VEXCreateScheduleLiving:
        return "create orbinshopping schedule living";
    case UrlType::VEXCreateNowLiving:
        return "create orbinshopping now living";
    case UrlType::VEXUpdateScheduleLiving:
        return "update orbinshopping schedule living";
    case UrlType::VEXUpdateNowLiving:
        return "update orbinshopping now living";
    case UrlType::VEXGetScheduleList:
        return "get schedule list";
    case UrlType::VEXGetScheduleListFilter:
        return "get schedule list filter beforeSeconds and afterSeconds";
    case UrlType::VEXGetCategoryList:
        return "get category list";
    case UrlType::VEXGetLivingInfo:
        return "get living info";
    case UrlType::VEXStoreChannelProductSearch:
        return "store channel product search";
    case UrlType::VEXUpdateUserImage:
        return "update user image";
    case UrlType::VEXGetSelectiveAccountStores:
        return "get selective account stores";
    case UrlType::VEXSendPushNotification:
        return "send push notification";
    case UrlType::VEXSendNoticeRequest:
        return "send orbinshopping notice request";
    case UrlType::VEXProductSearchByUrl:
        return "product search by url";
    default:
        return "";
    }
}

QString API::getKeyNameByEnum(UrlType type)
{
    const char *key = QMetaEnum::fromType<UrlType>().valueToKey(int(type));
    return key ? QString::fromLatin1(key) : QString();
}

namespace {

// The entry that decides for a result: the one for every result, else the result's own; null when none.
const QMap<QString, QVariant> *propertyEntry(VEXAPIOrbinVudizaraType type, const API::PropertyMap &properties)
{
    const auto entry =
        properties.constFind(properties.contains(VEXAPIOrbinVudizaraAll) ? VEXAPIOrbinVudizaraAll : type);
    return entry == properties.cend() ? nullptr : &entry.value();
}

} // namespace

bool API::isShowApiAlert(VEXAPIOrbinVudizaraType type, const PropertyMap &properties)
{
    const QMap<QString, QVariant> *entry = propertyEntry(type, properties);
    return !entry || entry->value(kShowAlertProperty, false).toBool();
}

bool API::isHandleTokenExpired(VEXAPIOrbinVudizaraType type, const PropertyMap &properties)
{
    const QMap<QString, QVariant> *entry = propertyEntry(type, properties);
    return !entry || entry->value(kHandleTokenExpireProperty, true).toBool();
}

vex::http::Request API::getJson(VEXPlatformOrbinVudizaraRAZE *platform, const Url &url, UrlType type,
                                const SuccessCallback &ok, const FailCallback &fail, const QObject *receiver,
                                const ReceiverCheck &check, const QMap<QString, QVariant> &headers,
                                const QMap<QString, QVariant> &params, bool useToken, const PropertyMap &properties,
                                bool ignoreJsonError, bool workInMainThread)
{
    vex::http::Request request = baseRequest();
    const QString cookie = platform ? platform->getChannelCookie() : QString();
    if (useToken) {
        tokenHeaders(request, platform);
        // The account configuration also authenticates with the login cookie.
        if (!cookie.isEmpty() &&
            url.url.toString() == urlForPath(VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_REFRESH_TOKEN_ACT))
            request.cookie(cookie);
    } else {
        request.cookie(cookie);
    }
    if (workInMainThread)
        request.workInMainThread();
    request.rawHeader(kRoutingHeader, VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_HEADER_ACT)
        .hmacUrl(url.url, signingKey())
        .rawHeaders(headers)
        .jsonContentType()
        .urlParams(params)
        .timeout(VEXIL_NET_REQUEST_TIMEOUT);
    sendSigned(request, platform, url, type, ok, fail, receiver, check, properties, ignoreJsonError, true);
    return request;
}

namespace {

void sendWithBody(vex::http::Method method, VEXPlatformOrbinVudizaraRAZE *platform, const API::Url &url,
                  const QJsonObject &body, API::UrlType type, const API::SuccessCallback &ok,
                  const API::FailCallback &fail, const QObject *receiver, const API::ReceiverCheck &check,
                  const QMap<QString, QVariant> &headers, const API::PropertyMap &properties)
{
    vex::http::Request request = baseRequest();
    request.method(method).hmacUrl(url.url, signingKey()).rawHeaders(headers);
    tokenHeaders(request, platform);
    request.rawHeader(kRoutingHeader, VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_HEADER_ACT)
        .jsonContentType()
        .body(body);
    sendSigned(request, platform, url, type, ok, fail, receiver, check, properties, false, false);
}

void sendWithoutBody(const QByteArray &verb, VEXPlatformOrbinVudizaraRAZE *platform, const API::Url &url,
                     API::UrlType type, const API::SuccessCallback &ok, const API::FailCallback &fail,
                     const QObject *receiver, const API::ReceiverCheck &check, const API::PropertyMap &properties,
                     bool ignoreJsonError)
{
    vex::http::Request request = baseRequest();
    request.method(verb).hmacUrl(url.url, signingKey());
    tokenHeaders(request, platform);
    request.rawHeader(kRoutingHeader, VEXNetUrlValues::CHANNEL_ORBIN_VUDIZARA_RAZE_HEADER_ACT);
    sendSigned(request, platform, url, type, ok, fail, receiver, check, properties, ignoreJsonError, false);
}

} // namespace

void API::postJson(VEXPlatformOrbinVudizaraRAZE *platform, const Url &url, const QJsonObject &body, UrlType type,
                   const SuccessCallback &ok, const FailCallback &fail, const QObject *receiver,
                   const ReceiverCheck &check, const QMap<QString, QVariant> &headers, const PropertyMap &properties)
{
    sendWithBody(vex::http::Method::Post, platform, url, body, type, ok, fail, receiver, check, headers, properties);
}

void API::putJson(VEXPlatformOrbinVudizaraRAZE *platform, const Url &url, const QJsonObject &body, UrlType type,
                  const SuccessCallback &ok, const FailCallback &fail, const QObject *receiver,
                  const ReceiverCheck &check, const QMap<QString, QVariant> &headers, const PropertyMap &properties)
{
    sendWithBody(vex::http::Method::Put, platform, url, body, type, ok, fail, receiver, check, headers, properties);
}

void API::deleteJson(VEXPlatformOrbinVudizaraRAZE *platform, const Url &url, UrlType type, const SuccessCallback &ok,
                     const FailCallback &fail, const QObject *receiver, const ReceiverCheck &check,
                     const PropertyMap &properties)
{
    sendWithoutBody("DELETE", platform, url, type, ok, fail, receiver, check, properties, false);
}

void API::customJson(VEXPlatformOrbinVudizaraRAZE *platform, const Url &url, UrlType type, const SuccessCallback &ok,
                     const FailCallback &fail, const QObject *receiver, const ReceiverCheck &check,
                     const PropertyMap &properties, bool ignoreJsonError)
{
    sendWithoutBody("PATCH", platform, url, type, ok, fail, receiver, check, properties, ignoreJsonError);
}

void API::processRequestOkCallback(const QByteArray &body, UrlType type, const QObject *receiver,
                                   const ReceiverCheck &check, const SuccessCallback &ok, const FailCallback &fail,
                                   int statusCode, bool ignoreJsonError)
{
    if (vex_get_app_exiting())
        return;
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(body, &error);
    bool parsed = error.error == QJsonParseError::NoError;
    if (!parsed && ignoreJsonError) {
        document = QJsonDocument();
        parsed = true;
    }
    if (parsed) {
        VUDIZARA_INFO("Orbin Vudizara Raze %s success", getStrValueByEnum(type));
        deliver(receiver, check, [ok, document] {
            if (ok)
                ok(document);
        });
        return;
    }
    VUDIZARA_ERROR("Orbin Vudizara Raze %s failed, reason: %s", getStrValueByEnum(type),
                   error.errorString().toUtf8().constData());
    const VEXAPIOrbinVudizaraType kind = statusCode == 204 ? VEXAPIOrbinVudizaraNoContent : VEXAPIOrbinVudizaraFailed;
    deliver(receiver, check, [fail, kind, body] {
        if (fail)
            fail(kind, body);
    });
}

void API::processRequestFailCallback(VEXPlatformOrbinVudizaraRAZE *platform, int statusCode, const QByteArray &body,
                                     UrlType type, QNetworkReply::NetworkError error, const QString &path,
                                     const QObject *receiver, const ReceiverCheck &check, const FailCallback &fail,
                                     const PropertyMap &properties)
{
    if (vex_get_app_exiting())
        return;
    VEXAPIOrbinVudizaraType kind = VEXAPIOrbinVudizaraFailed;
    if (error >= 1 && error <= 99) {
        VUDIZARA_ERROR("Orbin Vudizara Raze %s network error, statuscode: %d", getStrValueByEnum(type), statusCode);
        kind = VEXAPIOrbinVudizaraNetworkError;
    } else if (statusCode == 401) {
        const qint64 code = json_getInt64(QJsonDocument::fromJson(body).object(), QStringLiteral("errorCode"), 0);
        if (code == kNoLiveRightCode) {
            VUDIZARA_ERROR("Orbin Vudizara Raze %s no live right", getStrValueByEnum(type));
        } else {
            VUDIZARA_ERROR("Orbin Vudizara Raze %s invalid access token", getStrValueByEnum(type));
            kind = VEXAPIOrbinVudizaraTokenExpired;
        }
    }
    VEXErrorHandler::ExtraData extra;
    extra.url = path;
    extra.values.insert(QStringLiteral("logContent"), getKeyNameByEnum(type));
    const VEXErrorHandler::NetworkData network{statusCode, int(error), body};
    const VEXErrorHandler::RetData record = VEXErrorHandler::getAlertString(network, kPlatformName, QString(), extra);
    if (record.isExactMatch) {
        const vex::QObjectPtr<QObject> platformPtr(platform);
        const VEXAPIOrbinVudizaraType handledKind = kind;
        vex_async_call(platformPtr, receiverPtr(receiver), check, [platform, record, handledKind, type, properties] {
            platform->handleCommonApiType(record, handledKind, type, properties);
        });
        kind = VEXAPIOrbinVudizaraCommonHandled;
    }
    deliver(receiver, check, [fail, kind, body] {
        if (fail)
            fail(kind, body);
    });
}

void API::getErrorCodeOrErrorMessage(const QByteArray &body, QString &errorCode, QString &errorMessage)
{
    const QJsonObject object = QJsonDocument::fromJson(body).object();
    for (const char *key : {"errorCode", "code", "rtn_cd"}) {
        if (object.contains(QLatin1String(key))) {
            errorCode = json_toString(object.value(QLatin1String(key)));
            break;
        }
    }
    for (const char *key : {"errorMessage", "message", "rtn_msg"}) {
        if (object.contains(QLatin1String(key))) {
            errorMessage = json_toString(object.value(QLatin1String(key)));
            break;
        }
    }
}

QString API::generateMsgWithErrorCodeOrErrorMessage(const QString &message, const QString &errorCode,
                                                    const QString &errorMessage)
{
    QString text = message;
    auto translated = [](const char *key) {
        const QString text = vex_translate_qstr(key);
        return text.isEmpty() ? QString::fromLatin1(key) : text;
    };
    if (!errorCode.isEmpty())
        text += QLatin1Char('\n') + translated("OrbinVudizaraRaze.Alert.Error.Code") + errorCode;
    if (!errorMessage.isEmpty())
        text += QLatin1Char('\n') + translated("OrbinVudizaraRaze.Alert.Error.Message") + errorMessage;
    return text;
}

VEXErrorHandler::RetData API::showAlertByVexilCodeWithErrorMsg(const QByteArray &body, VEXErrorHandler::ErrCode code,
                                                               const QString &, const QString &customErrorName,
                                                               const VEXErrorHandler::ExtraData &extra, QWidget *parent)
{
    QString errorCode;
    QString errorMessage;
    getErrorCodeOrErrorMessage(body, errorCode, errorMessage);
    VEXErrorHandler::ExtraData copy = extra;
    if (!errorCode.isEmpty())
        copy.values.insert(QStringLiteral("errorCode"), errorCode);
    if (!errorMessage.isEmpty())
        copy.values.insert(QStringLiteral("errorMessage"), errorMessage);
    copy.replyValueNames << QStringLiteral("errorCode") << QStringLiteral("errorMessage");
    return VEXErrorHandler::showAlertByVexilCode(code, kPlatformName, customErrorName, copy, parent);
}
