// The business service sign-in: service name to id, id to the authorisation page, and the
// page's redirect to tokens; and the sign-in failure alert.
#include "VEXLoginDataHandler.h"

#include "VEXKdalData.h"
#include "VEXLoginUserInfo.h"
#include "vexil-login-constants.h"
#include "vexil-login-log.h"
#include "vexil-login-signin-errors.h"

#include <VEXErrorHandler.h>
#include <vex-async.h>
#include <vex-http-reply.h>
#include <vex-net-url-values.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {

// Signs a user in through a business service in three steps that lean on each other's stored
// results. getOCPServiceId keeps the id it receives and goes straight on to getOCPAuthUrl, which
// hands the page address to the caller's callback. getOCPAccessToken later takes the address from
// the page's redirect, waits for the reply and returns whether a token was stored. The first two
// steps return at once and answer through callbacks, while the third blocks in a local event loop.
// A failure in any step ends in ocpErrorHandler, which shows the alert.
constexpr char kOcb2bName[] = "ORBIN Cloud B2B";

QByteArray signingKey()
{
    return VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8();
}

// Signs whatever address it is given, so callers either build the address from gatewayBase or
// check it with isGatewayAddress first. It carries no cookie, unlike the configuration request.
vex::http::Request gatewayGet(const QUrl &url, QObject *receiver)
{
    return vex::http::Request()
        .method(vex::http::Method::Get)
        .hmacUrl(url, signingKey())
        .withLog()
        .receiver(receiver)
        .workInMainThread()
        .timeout(vexil_login::kRequestTimeoutMs);
}

} // namespace

namespace vexil_login {

// Dots are allowed inside an id, but "." and ".." alone would mean the current or parent folder in
// a path. So "shop-1.eu" passes, while "a/b", ".." and an empty id do not.
bool isPlainServiceId(const QString &id)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._-]+$"));
    return plain.match(id).hasMatch() && id != QLatin1String(".") && id != QLatin1String("..");
}

// Looser than the check of the configuration request: the sign-in steps let an empty id through.
bool isServiceIdSegment(const QString &id)
{
    // An empty id leaves an empty segment ("partner//authorize"), which moves the request nowhere else.
    return id.isEmpty() || isPlainServiceId(id);
}

QString gatewayBase()
{
    return VEXKdalData::instance()->getConnection().ssl;
}

// Compares scheme, host, port and user info, but not the path, so any path on the gateway is
// accepted.
bool isGatewayAddress(const QUrl &url)
{
    const QUrl gateway(gatewayBase());
    // An empty base has no host and is refused here; otherwise a missing gateway setting could
    // match an address that has no host either.
    if (!url.isValid() || !gateway.isValid() || gateway.host().isEmpty())
        return false;
    // A port left out counts as the usual one, 443 for https and 80 for anything else, so an https
    // address that spells out 443 equals a base without a port. A name or password before the host
    // is refused.
    return url.scheme() == gateway.scheme() && url.host().compare(gateway.host(), Qt::CaseInsensitive) == 0 &&
           url.port(url.scheme() == QLatin1String("https") ? 443 : 80) ==
               gateway.port(gateway.scheme() == QLatin1String("https") ? 443 : 80) &&
           url.userInfo().isEmpty();
}

} // namespace vexil_login

// Status 0 with an empty body and NoError stands for a step that failed before anything was sent.
// The body and status go to the error table along with a fallback message key.
void ocpErrorHandler(int statusCode, const QByteArray &body, QNetworkReply::NetworkError error, QString urlPath)
{
    const QString loginName = VEXLoginDataHandler::instance()->getLoginName();
    VEXErrorHandler::NetworkData network;
    network.statusCode = statusCode;
    network.networkError = int(error);
    network.body = body;
    VEXErrorHandler::ExtraData extra;
    extra.errPhase = VEXErrPhaseLogin;
    extra.url = urlPath;
    extra.values.insert(QStringLiteral("logPlatformName"), loginName);
    // The fallback message depends on the current login name: "ORBIN Cloud B2B" picks
    // DEFAULT_B2BLoginFailedAgain, any other name VEXILLoginFailedAgain.
    const QString defaultKey = loginName == QLatin1String(kOcb2bName) ? QStringLiteral("DEFAULT_B2BLoginFailedAgain")
                                                                      : QStringLiteral("VEXILLoginFailedAgain");
    VEXErrorHandler::showAlert(network, loginName, defaultKey, extra, nullptr);
}

// Common end of a failed id or address step. The line is logged at once, while the alert and the
// callback are queued together, alert first. The callback gets the HTTP status and always 0 as its
// second number.
void VEXLoginDataHandler::ocpStepFailed(const char *line, int status, const QByteArray &body,
                                        QNetworkReply::NetworkError error, const QString &path,
                                        const std::function<void(int, int)> &fail)
{
    VEX_LOG_INFO(LOGIN_PAGE_MODULE, "%s", line);
    const vex::QObjectPtr<VEXLoginDataHandler> self(this);
    const vex::QObjectPtr<QObject> app(QCoreApplication::instance());
    vex_async_call(self, app, [status, body, error, path, fail] {
        ocpErrorHandler(status, body, error, path);
        if (fail)
            fail(status, 0);
    });
}

// A success here does not call ok yet: both callbacks are passed on to getOCPAuthUrl, which
// reports for the two steps together. The service name is stored before the reply arrives and
// stays set after a failure.
void VEXLoginDataHandler::getOCPServiceId(const QString &serviceName, const std::function<void(const QString &)> &ok,
                                          const std::function<void(int, int)> &fail)
{
    VEX_LOG_INFO(LOGIN_PAGE_MODULE, "start request ocp service id");
    m_ocpServiceName = serviceName;
    // The name is free text, so it is encoded to stay one path segment: "My Shop" becomes
    // "My%20Shop".
    const QUrl url(VEXNetUrlValues::VEXIL_OCP_SERVICE_ID_API_ACT.arg(
        vexil_login::gatewayBase(), QString::fromLatin1(QUrl::toPercentEncoding(serviceName))));
    const QString path = url.path();
    const vex::QObjectPtr<VEXLoginDataHandler> self(this);
    vex::http::request(gatewayGet(url, this)
                           .okResult([self, ok, fail, path](const vex::http::Reply &reply) {
                               VEXLoginDataHandler *handler = self.get();
                               // The whole reply body is the id as plain text, not JSON.
                               const QString id = QString::fromUtf8(reply.data());
                               // The id becomes a path segment of the next signed request: a plain name or empty.
                               if (!vexil_login::isServiceIdSegment(id)) {
                                   VEX_LOG_ERROR(LOGIN_PAGE_MODULE,
                                                 "the ocp service id reply is not a plain name, refused");
                                   handler->ocpStepFailed("get ocp serviceid failed.", reply.statusCode(), reply.data(),
                                                          reply.error(), path, fail);
                                   return;
                               }
                               // Has to be set before the next call, which reads the id from this
                               // member and not from a parameter.
                               handler->m_ocpServiceId = id;
                               handler->getOCPAuthUrl(ok, fail);
                           })
                           .failResult([self, fail, path](const vex::http::Reply &reply) {
                               self->ocpStepFailed("get ocp serviceid failed.", reply.statusCode(), reply.data(),
                                                   reply.error(), path, fail);
                           }));
}

// Works on the id kept by getOCPServiceId. A failure reaches fail through ocpStepFailed even if no
// request was sent.
void VEXLoginDataHandler::getOCPAuthUrl(const std::function<void(const QString &)> &ok,
                                        const std::function<void(int, int)> &fail)
{
    VEX_LOG_INFO(LOGIN_PAGE_MODULE, "start request ocp auth url");
    const QUrl url(VEXNetUrlValues::VEXIL_OCP_AUTH_API_ACT.arg(
        vexil_login::gatewayBase(), QString::fromLatin1(QUrl::toPercentEncoding(m_ocpServiceId))));
    const QString path = url.path();
    // Checked again here because the id comes from a member, whichever call led here. Nothing has
    // been sent at this point, so the failure reports status 0.
    if (!vexil_login::isServiceIdSegment(m_ocpServiceId)) {
        VEX_LOG_ERROR(LOGIN_PAGE_MODULE, "no usable ocp service id, nothing sent");
        ocpStepFailed("get ocp auth url failed.", 0, QByteArray(), QNetworkReply::NoError, path, fail);
        return;
    }
    const vex::QObjectPtr<VEXLoginDataHandler> self(this);
    vex::http::request(gatewayGet(url, this)
                           .okResult([self, ok, fail, path](const vex::http::Reply &reply) {
                               const QJsonDocument document = QJsonDocument::fromJson(reply.data());
                               if (!document.isObject()) {
                                   self->ocpStepFailed("get ocp auth url failed.", reply.statusCode(), reply.data(),
                                                       reply.error(), path, fail);
                                   return;
                               }
                               // A reply object without this key leaves the address empty, and ok
                               // then receives an empty string.
                               self->m_ocpAuthUrl =
                                   document.object().value(QStringLiteral("oauthAuthorizeUrl")).toString();
                               const vex::QObjectPtr<QObject> app(QCoreApplication::instance());
                               // The address is read from the member when the queued call runs,
                               // not when the reply arrives.
                               vex_async_call(self, app, [self, ok] {
                                   if (ok)
                                       ok(self->m_ocpAuthUrl);
                               });
                           })
                           .failResult([self, fail, path](const vex::http::Reply &reply) {
                               self->ocpStepFailed("get ocp auth url failed.", reply.statusCode(), reply.data(),
                                                   reply.error(), path, fail);
                           }));
}

// Blocks until the reply has been handled and returns true only if a token was stored. Failures
// have already shown their alert by then, so the caller needs none of its own.
bool VEXLoginDataHandler::getOCPAccessToken(const QString &address)
{
    const QUrl url(address);
    // The page's redirect names the address: it is signed and asked only when it is the gateway's.
    if (!vexil_login::isGatewayAddress(url)) {
        VEX_LOG_ERROR(LOGIN_PAGE_MODULE, "the ocp token address is not the gateway's, nothing sent");
        VEX_LOG_INFO(LOGIN_PAGE_MODULE, "get ocp token failed.");
        ocpErrorHandler(0, QByteArray(), QNetworkReply::NoError, url.path());
        return false;
    }
    // The handlers hold the loop and the result by reference. That works because this function
    // stays in exec until one of them calls quit, and the loop is also the request's receiver.
    QEventLoop loop;
    bool stored = false;
    // Only the path goes into error reports, without the query of the redirect.
    const QString path = url.path();
    vex::http::request(gatewayGet(url, &loop)
                           .okResult([this, &loop, &stored, path](const vex::http::Reply &reply) {
                               const QJsonDocument document = QJsonDocument::fromJson(reply.data());
                               if (!document.isObject()) {
                                   VEX_LOG_INFO(LOGIN_PAGE_MODULE, "get ocp token failed.");
                                   ocpErrorHandler(reply.statusCode(), reply.data(), reply.error(), path);
                                   // Each way out of the handlers has to end in quit, or exec
                                   // below would not return.
                                   loop.quit();
                                   return;
                               }
                               const QJsonObject token = document.object();
                               // Kept before the token is examined, so it also holds a reply that
                               // did not lead to a sign-in.
                               m_tokenReplyObj = token;
                               // Turns a lifetime into a point in time, in seconds: 3600 received
                               // at 1700000000 gives 1700003600. A missing expires_in counts as 0,
                               // so the token expires at once.
                               const qint64 expiresAt = QDateTime::currentSecsSinceEpoch() +
                                                        token.value(QStringLiteral("expires_in")).toInt();
                               const QString access = token.value(QStringLiteral("access_token")).toString();
                               // A reply without a token, or a token that could not be kept, signs nobody in.
                               stored = !access.isEmpty() &&
                                        VEXLoginUserInfo::getInstance()->updateOCB2BTokenInfo(
                                            access, token.value(QStringLiteral("refresh_token")).toString(), expiresAt,
                                            QString());
                               if (!stored) {
                                   // Said as a failed reply is: the user learns the sign-in did not work.
                                   VEX_LOG_INFO(LOGIN_PAGE_MODULE, "get ocp token failed.");
                                   ocpErrorHandler(reply.statusCode(), reply.data(), reply.error(), path);
                               }
                               loop.quit();
                           })
                           .failResult([&loop, path](const vex::http::Reply &reply) {
                               VEX_LOG_INFO(LOGIN_PAGE_MODULE, "get ocp token failed.");
                               ocpErrorHandler(reply.statusCode(), reply.data(), reply.error(), path);
                               loop.quit();
                           }));
    // Other events of this thread still run while it waits, so code elsewhere may be entered
    // before this call returns.
    loop.exec();
    return stored;
}
