/*
 * Gives the partner platforms their common rules for addresses, reply bodies, result delivery and
 * channel changes. Reply handlers copy what they need out of the reply and post it on, so platform
 * code runs later, and only while its receiver exists. The member readers share one check that the
 * body is an object with the key. The channel-removal source is process-wide state and has to be
 * installed before a platform registers through reInitOnChannelChanges.
 */
#include "partner-gateway.h"

#include <IVEXPlatformHost.h>
#include <VEXChannelDataAPI.h>
#include <VEXPlatformBase.h>
#include <VEXPlatformVexil.h>
#include <vex_channel_const.h>

#include <vex-http-reply.h>
#include <vex-http-request.h>
#include <vex-net-url-values.h>

#include <liblog.h>
#include <vex-async.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QUrl>

namespace partner_gateway {

namespace {

bool objectOf(const QByteArray &data, QJsonObject &object, QString &errMsg, const QString &key)
{
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isObject()) {
        errMsg = QStringLiteral(" doc is not object");
        return false;
    }
    object = document.object();
    // Only presence is tested; a null or wrongly typed value passes and is left to the caller's
    // conversion.
    if (!object.contains(key)) {
        errMsg = key + QStringLiteral(" does not exist");
        return false;
    }
    return true;
}

} // namespace

QString gatewayBase()
{
    return VEXNetUrlValues::VEXIL_API_BASE_ACT.arg(vex_own_service_api_host());
}

QString pathSegment(const QString &id)
{
    // "a/b" becomes "a%2Fb". The encoded form is pure ASCII, so Latin-1 loses nothing. Encode an
    // id once: a second pass would turn "%2F" into "%252F".
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

bool getErrCode(const QByteArray &body, int &code, QString &message, QString &exception)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject()) {
        code = 0;
        message = QString::fromUtf8(body.left(200));
        exception = QStringLiteral("-");
        return false;
    }
    const QJsonObject object = document.object();
    // A missing code, or one sent as a string, reads as 0.
    code = object.value(QStringLiteral("code")).toInt();
    message = object.value(QStringLiteral("message")).toString();
    exception = object.value(QStringLiteral("exception")).toString();
    // The gateway's own system error carries its text elsewhere.
    if (code == 0 && message.isEmpty() &&
        object.value(QStringLiteral("errorCode")).toString() == QLatin1String("025")) {
        // Reached only when the usual members gave nothing:
        // {"errorCode":"025","errorMessage":"busy"} yields 25 and "busy". A numeric errorCode does
        // not match, because the comparison is on strings.
        code = 25;
        message = object.value(QStringLiteral("errorMessage")).toString();
    }
    return true;
}

void setResultHandlers(const vex::http::Request &request, const QObject *receiver, const SucceedFn &onSucceed,
                       const FailedFn &onFailed, const std::function<void(const vex::http::Reply &)> &failedLog)
{
    // Both the application and the receiver are tracked by guarded pointers, as either may go away
    // between posting and running. The const_cast only serves the pointer type.
    const auto guarded = [receiver](auto callable) {
        vex_async_call(vex::QObjectPtr<QCoreApplication>(qApp),
                       vex::QObjectPtr<QObject>(const_cast<QObject *>(receiver)), std::move(callable));
    };
    request.receiver(receiver);
    request.okResult([guarded, onSucceed](const vex::http::Reply &reply) {
        if (!onSucceed || vex_get_app_exiting())
            return;
        // The body is copied out now because the posted call runs later and must not depend on the
        // reply.
        const QByteArray body = reply.data();
        guarded([onSucceed, body] { onSucceed(body); });
    });
    request.failResult([guarded, onFailed, failedLog](const vex::http::Reply &reply) {
        // Logging comes before the early return, so a failure is recorded even without onFailed or
        // while the application exits.
        if (failedLog)
            failedLog(reply);
        if (!onFailed || vex_get_app_exiting())
            return;
        const int status = reply.statusCode();
        const QByteArray body = reply.data();
        const QNetworkReply::NetworkError error = reply.error();
        guarded([onFailed, status, body, error] { onFailed(status, body, error); });
    });
}

ChannelRemovedSource &channelRemovedSource()
{
    // Created on first use, so installing a source does not depend on the initialization order of
    // other statics.
    static ChannelRemovedSource source;
    return source;
}

void setChannelRemovedSource(const ChannelRemovedSource &source)
{
    channelRemovedSource() = source;
}

void reInitOnChannelChanges(VEXPlatformBase *platform, const QString &platformName, const std::function<void()> &reInit)
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    // The source is looked up once, at this call; one installed later does not reach a platform
    // that is already registered.
    if (const ChannelRemovedSource &source = channelRemovedSource())
        source(platform, [platformName, reInit](const QVariantMap &info) {
            // A record without a type counts as 3 and is therefore passed over.
            if (info.value(channel_data::g_data_type, 3).toInt() == 1 &&
                info.value(channel_data::g_channelName).toString() == platformName)
                reInit();
        });
    // With the platform as context the connection ends when it is destroyed. Queuing lets the
    // store finish its emit before reInit runs.
    QObject::connect(
        store, &VEXChannelDataAPI::channelRefreshEnd, platform,
        [platformName, reInit](const QString &name) {
            if (name == platformName)
                reInit();
        },
        Qt::QueuedConnection);
}

int razeStatus()
{
    const IVEXPlatformHost *host = VEXPlatformBase::host();
    return host ? host->getRazeStatus() : 0;
}

bool arrayMember(const QByteArray &data, QJsonArray &result, QString &errMsg, const QString &key)
{
    QJsonObject object;
    if (!objectOf(data, object, errMsg, key))
        return false;
    // A value of another type becomes an empty array and still succeeds, so callers must handle an
    // empty result themselves.
    result = object.value(key).toArray();
    return true;
}

bool stringMember(const QByteArray &data, QString &result, QString &errMsg, const QString &key)
{
    QJsonObject object;
    if (!objectOf(data, object, errMsg, key))
        return false;
    const QString value = object.value(key).toString();
    // A non-string value such as 5 converts to an empty string and fails here as well; result is
    // left untouched on failure.
    if (value.isEmpty()) {
        errMsg = key + QStringLiteral(" is empty");
        return false;
    }
    result = value;
    return true;
}

} // namespace partner_gateway
