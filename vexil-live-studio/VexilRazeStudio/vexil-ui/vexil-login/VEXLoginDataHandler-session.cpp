// The session refresh and the sign-in save.
#include "VEXLoginDataHandler.h"

#include "VEXLoginUserInfo.h"
#include "vexil-login-constants.h"
#include "vexil-login-log.h"

#include <global-vars.h>
#include <vex-app-info.h>
#include <vex-async.h>
#include <vex-deployment.h>
#include <vex-http-reply.h>
#include <vex-net-url-values.h>
#include <vex-performance.h>

#include "vex-http-api-func.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QJsonDocument>
#include <QNetworkCookie>
#include <QUrl>

#include <cmath>
#include <limits>

namespace vex_http_api_func {

QString getVexilAuthGateWay()
{
    const bool development = vex_vexil_is_dev();
    const QString base =
        vex_deployment_value(development ? QStringLiteral("hosts.gatewayDev") : QStringLiteral("hosts.gateway"));
    return QStringLiteral("%1/%2").arg(base, development ? QStringLiteral("vexil_pc/auth-api")
                                                         : QStringLiteral("vexil_pc/vexil-auth-api"));
}

} // namespace vex_http_api_func

namespace {

QList<QNetworkCookie> replyCookies(const vex::http::Reply &reply)
{
    return reply.header(QNetworkRequest::SetCookieHeader).value<QList<QNetworkCookie>>();
}

// A token's lifetime in seconds, a number or its text; a number beyond 64 bits is none.
qint64 lifetimeOf(const QJsonValue &value)
{
    if (value.isDouble() && !(std::fabs(value.toDouble()) < 9223372036854775808.0))
        return value.toInteger();
    return value.toVariant().toLongLong();
}

// Now plus the lifetime, held within 64 bits.
qint64 expiryOf(qint64 now, qint64 lifetime)
{
    qint64 expiry = 0;
    if (!__builtin_add_overflow(now, lifetime, &expiry))
        return expiry;
    return lifetime > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

} // namespace

bool VEXLoginDataHandler::saveVexilUserInfo(const QJsonObject &reply, const QVariant &cookies)
{
    LOGIN_LOG_INFO("login success and save vexil user info.");
    QJsonObject account = reply;
    const QString userCode = reply.value(QStringLiteral("userCode")).toString();
    const QString hashed = reply.value(QStringLiteral("hashedUserCode")).toString();
    GlobalVars::logUserID = userCode.toStdString();
    GlobalVars::maskingLogUserID = hashed.toStdString();
    vex_set_user_id(GlobalVars::logUserID.c_str(), VEX_SET_TAG_KR);
    vex_set_user_id(GlobalVars::maskingLogUserID.c_str(), VEX_SET_TAG_DEFAULT);
    LOGIN_LOG_INFO("set user code id and hash code id");

    const QList<QNetworkCookie> list =
        cookies.canConvert<QList<QNetworkCookie>>() ? cookies.value<QList<QNetworkCookie>>() : QList<QNetworkCookie>();
    for (const QNetworkCookie &cookie : list) {
        if (cookie.name() == "ZEO_SES") {
            account.insert(QStringLiteral("ZEO_SES"), QString::fromUtf8(cookie.name() + '=' + cookie.value()));
            break;
        }
    }
    account.insert(QStringLiteral("login_name"), m_loginName);
    account.insert(QStringLiteral("sns_access_token"),
                   m_tokenReplyObj.value(QStringLiteral("access_token")).toString());
    account.insert(QStringLiteral("sns_refresh_token"),
                   m_tokenReplyObj.value(QStringLiteral("refresh_token")).toString());
    account.insert(QStringLiteral("sns_token_type"), m_tokenReplyObj.value(QStringLiteral("token_type")).toString());
    account.insert(
        QStringLiteral("sns_expires_in"),
        expiryOf(QDateTime::currentSecsSinceEpoch(), lifetimeOf(m_tokenReplyObj.value(QStringLiteral("expires_in")))));
    account.insert(QStringLiteral("OCP_service_id"), m_ocpServiceId);
    account.insert(QStringLiteral("OCP_service_name"), m_ocpServiceName);
    account.insert(QStringLiteral("OCP_service_auth_url"), m_ocpAuthUrl);

    VEXLoginUserInfo *store = VEXLoginUserInfo::getInstance();
    const bool saved = store->saveAccount(account);
    // A cache that cannot be written would load nothing, or an older account: the new one is kept in
    // memory for this run instead.
    if (saved)
        store->getUserLoginInfo();
    else
        store->setUserData(account);
    store->selfFlag(true);
    return saved;
}

void VEXLoginDataHandler::refreshVexilToken(const std::function<void(bool)> &callback)
{
    vex::performance::VEXFunctionStats stats(vex::performance::VEXStats::top(), "refreshVexilToken", __FILE__, __LINE__,
                                             "");
    VEXLoginUserInfo *store = VEXLoginUserInfo::getInstance();
    if (store->getToken().isEmpty() || store->getUserCode().isEmpty()) {
        m_userInfoPresent = false;
        LOGIN_LOG_INFO("vexil token is invalid need login");
        if (callback)
            callback(false);
        return;
    }
    m_userInfoPresent = true;
    const vex::QObjectPtr<VEXLoginDataHandler> self(this);
    const vex::QObjectPtr<QObject> app(QCoreApplication::instance());
    // Every outcome ends on the main thread, where the store and the flags are written.
    auto finish = [self, app, callback](int status, bool ok, const QJsonObject &reply,
                                        const QList<QNetworkCookie> &cookies) {
        vex_async_call(self, app, [self, status, ok, reply, cookies, callback] {
            VEXLoginDataHandler *handler = self.get();
            if (ok) {
                LOGIN_LOG_INFO("vexil token refresh success");
                handler->m_tokenValid = true;
                VEXLoginUserInfo::getInstance()->setSessionTokenAndCookie(reply, QVariant::fromValue(cookies));
            } else if (status == 401) {
                LOGIN_LOG_ERROR("vexil token refresh failed, need login");
                handler->m_tokenValid = false;
                VEXLoginUserInfo::getInstance()->clearVexilLoginInfo();
            } else {
                LOGIN_LOG_INFO("vexil token refresh failed,but not experied, not need login");
                handler->m_tokenValid = true;
            }
            if (callback)
                callback(handler->m_tokenValid);
        });
    };
    vex::http::request(vex::http::Request()
                           .method(vex::http::Method::Get)
                           .hmacUrl(QUrl(QStringLiteral("%1%2").arg(vex_http_api_func::getVexilAuthGateWay(),
                                                                    QStringLiteral("/auth/session"))),
                                    VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8())
                           .cookie(QString::fromUtf8(store->getVexilCookie()))
                           .withLog()
                           .receiver(this)
                           .timeout(vexil_login::kRequestTimeoutMs)
                           .okResult([finish](const vex::http::Reply &reply) {
                               QJsonParseError error{};
                               const QJsonDocument document = QJsonDocument::fromJson(reply.data(), &error);
                               // A reply that is not a JSON object renews nothing and ends nothing.
                               const bool json = error.error == QJsonParseError::NoError && document.isObject();
                               finish(reply.statusCode(), json, document.object(), replyCookies(reply));
                           })
                           .failResult([finish](const vex::http::Reply &reply) {
                               finish(reply.statusCode(), false, QJsonObject(), QList<QNetworkCookie>());
                           }));
}
