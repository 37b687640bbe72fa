// Completing a sign-in: the user-information request and the terms agreement it may need.
#include "VEXLoginDataHandler.h"

#include "VEXLoginMainView.h"
#include "VEXTermsOfAgreeView.h"
#include "vex-http-api-func.h"
#include "vexil-login-constants.h"
#include "vexil-login-log.h"

#include <VEXErrorHandler.h>
#include <vex-async.h>
#include <vex-frontend-api.h>
#include <vex-http-reply.h>
#include <vex-net-url-values.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QPointer>
#include <QUrl>

namespace {

constexpr int kTermsAgreeCode = 11504;
const QString kBusinessPlatform = QStringLiteral("ORBIN Cloud B2B");

QList<QNetworkCookie> replyCookies(const vex::http::Reply &reply)
{
    return reply.header(QNetworkRequest::SetCookieHeader).value<QList<QNetworkCookie>>();
}

VEXErrorHandler::NetworkData networkData(const vex::http::Reply &reply)
{
    VEXErrorHandler::NetworkData data;
    data.statusCode = reply.statusCode();
    data.networkError = int(reply.error());
    data.body = reply.data();
    return data;
}

} // namespace

QJsonObject VEXLoginDataHandler::getSNSLoginParams() const
{
    const QString name = m_loginName;
    if (name == kBusinessPlatform || name == QLatin1String("Twitch") || name == QLatin1String("Facebook"))
        return QJsonObject{{"accessToken", m_tokenReplyObj.value(QStringLiteral("access_token")).toString()},
                           {"serviceId", m_ocpServiceId},
                           {"snsCd", name.toLower()},
                           {"agreement", false}};
    if (name == QLatin1String("Apple"))
        return QJsonObject{{"snsCode", m_appleAuthCode},
                           {"snsCallbackUrl", VEXNetUrlValues::APPLE_ID_REDIRECT_URI_ACT},
                           {"snsCd", "apple"}};
    return QJsonObject{{"snsCd", name.toLower()}, {"agreement", false}};
}

void VEXLoginDataHandler::getAppleIDAgreementParams(QJsonObject &target, const QJsonObject &source)
{
    for (auto it = source.begin(); it != source.end(); ++it)
        target.insert(it.key(), it.value());
}

bool VEXLoginDataHandler::getVexilUserInfoFromRemote(const QList<QNetworkCookie> &cookies, const QString &url,
                                                     const QByteArray &method)
{
    const QJsonObject body = getSNSLoginParams();
    QUrl target(url);
    target.setFragment(QString());
    QEventLoop loop;
    bool result = false;
    vex::http::request(vex::http::Request()
                           .method(method)
                           .hmacUrl(target, VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8())
                           .rawHeaders(getRequestApiDefaultHeader(true))
                           .jsonContentType()
                           .body(body)
                           .withLog()
                           .receiver(&loop)
                           .workInMainThread()
                           .cookie(cookies)
                           .timeout(vexil_login::kRequestTimeoutMs)
                           .checkResult([](const vex::http::Reply &reply) { return reply.statusCode() == 200; })
                           .okResult([this, &result, &loop](const vex::http::Reply &reply) {
                               QJsonParseError error{};
                               const QJsonDocument document = QJsonDocument::fromJson(reply.data(), &error);
                               if (error.error != QJsonParseError::NoError || !document.isObject()) {
                                   // No account in the reply: nothing is stored and the sign-in fails.
                                   LOGIN_LOG_ERROR("vexil login failed");
                                   loop.quit();
                                   return;
                               }
                               // The account is signed in for this run even when the cache cannot be
                               // written; the next start then asks again.
                               if (!saveVexilUserInfo(document.object(), QVariant::fromValue(replyCookies(reply))))
                                   LOGIN_LOG_WARN("vexil user info not stored: the next start asks to sign in again");
                               // The business platform's panel shares the product session.
                               vex_set_manual_cookies(kBusinessPlatform);
                               LOGIN_LOG_INFO("get vexil user info success!");
                               result = true;
                               loop.quit();
                           })
                           .failResult([this, url, body, cookies, &result, &loop](const vex::http::Reply &reply) {
                               VEXErrorHandler::ExtraData extra;
                               extra.errPhase = QStringLiteral("login");
                               extra.url = reply.request().originalUrl().path(QUrl::FullyDecoded);
                               extra.values.insert(QStringLiteral("logPlatformName"), m_loginName);
                               const bool business = m_loginName == kBusinessPlatform;
                               VEXErrorHandler::RetData record = VEXErrorHandler::getAlertString(
                                   networkData(reply), business ? kBusinessPlatform : QStringLiteral("VEXIL"),
                                   business ? QStringLiteral("DEFAULT_B2BLoginFailedAgain")
                                            : QStringLiteral("VEXILLoginFailedAgain"),
                                   extra);
                               if (int(record.vexilCode) == kTermsAgreeCode) {
                                   LOGIN_LOG_WARN("http respose error! user need agree term");
                                   QJsonObject params;
                                   if (m_loginName == QLatin1String("Apple")) {
                                       params = reply.object().value(QStringLiteral("param")).toObject();
                                       getAppleIDAgreementParams(params, body);
                                   } else if (business || m_loginName == QLatin1String("Twitch") ||
                                              m_loginName == QLatin1String("Facebook")) {
                                       params = body;
                                   } else {
                                       params = reply.object();
                                   }
                                   showTermOfView(url, params, cookies, result, loop);
                                   return;
                               }
                               VEXErrorHandler::directShowAlert(record, nullptr);
                               loop.quit();
                           }));
    // Every path quits the loop: a reply, the request's time-out, or the agreement's end.
    loop.exec();
    return result;
}

void VEXLoginDataHandler::showTermOfView(const QString &url, const QJsonObject &params,
                                         const QList<QNetworkCookie> &cookies, bool &result, QEventLoop &loop)
{
    VEXLoginMainView::instance()->raise();
    VEXLoginMainView::instance()->activateWindow();
    const QPointer<QEventLoop> guardedLoop(&loop);
    bool *resultFlag = &result;
    vex_async_call(QCoreApplication::instance(), [this, url, params, cookies, guardedLoop, resultFlag] {
        VEXTermsOfAgreeView view(VEXLoginMainView::instance());
        view.initUi(url.contains(QLatin1String("revavevuve")) ? QStringLiteral("revavevuve") : QString());
        if (view.exec() != 1) {
            LOGIN_LOG_WARN("user select donot agree term.");
            if (guardedLoop)
                guardedLoop->quit();
            return;
        }
        LOGIN_LOG_INFO("user select agree term.");
        QString target = url;
        QJsonObject body = params;
        const QString name = m_loginName;
        if (name == kBusinessPlatform || name == QLatin1String("Apple") || name == QLatin1String("Twitch") ||
            name == QLatin1String("Facebook")) {
            body.insert(QStringLiteral("agreement"), true);
        } else {
            target = QStringLiteral("%1%2").arg(vex_http_api_func::getVexilAuthGateWay(),
                                                QStringLiteral("/auth/sns/v2/joinLogin"));
        }
        if (guardedLoop)
            requestPrivacy(target, body, cookies, *resultFlag, *guardedLoop);
    });
}

void VEXLoginDataHandler::requestPrivacy(const QString &url, const QJsonObject &body,
                                         const QList<QNetworkCookie> &cookies, bool &result, QEventLoop &loop)
{
    const QPointer<QEventLoop> guardedLoop(&loop);
    bool *resultFlag = &result;
    vex::http::request(vex::http::Request()
                           .method(vex::http::Method::Post)
                           .hmacUrl(QUrl(url), VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8())
                           .cookie(cookies)
                           .jsonContentType()
                           .body(body)
                           .withLog()
                           .receiver(&loop)
                           .timeout(vexil_login::kRequestTimeoutMs)
                           .checkResult([](const vex::http::Reply &reply) { return reply.statusCode() == 200; })
                           .okResult([this, guardedLoop, resultFlag](const vex::http::Reply &reply) {
                               const QJsonObject account = reply.object();
                               const QList<QNetworkCookie> replied = replyCookies(reply);
                               if (!guardedLoop)
                                   return;
                               vex_async_invoke(guardedLoop.data(), [this, guardedLoop, resultFlag, account, replied] {
                                   if (!guardedLoop)
                                       return;
                                   // An account that is not on disk is no sign-in.
                                   *resultFlag = saveVexilUserInfo(account, QVariant::fromValue(replied));
                                   if (*resultFlag)
                                       LOGIN_LOG_INFO("get vexil user info success!");
                                   else
                                       LOGIN_LOG_ERROR("vexil login failed: the account could not be stored");
                                   guardedLoop->quit();
                               });
                           })
                           .failResult([this, guardedLoop, resultFlag](const vex::http::Reply &reply) {
                               const QJsonObject object = reply.object();
                               const int status = reply.statusCode();
                               if (status == 500 || status == 501 || status == 202)
                                   LOGIN_LOG_ERROR("get vexil user info error code =%d, messgae = %s",
                                                   object.value(QStringLiteral("code")).toInt(),
                                                   qUtf8Printable(object.value(QStringLiteral("message")).toString()));
                               else
                                   LOGIN_LOG_ERROR("vexil login failed");
                               if (m_loginName == kBusinessPlatform || m_loginName == QLatin1String("Apple")) {
                                   VEXErrorHandler::ExtraData extra;
                                   extra.errPhase = QStringLiteral("login");
                                   extra.url = reply.request().originalUrl().path(QUrl::FullyDecoded);
                                   VEXErrorHandler::showAlert(networkData(reply), kBusinessPlatform,
                                                              QStringLiteral("DEFAULT_VEXILLoginFailedAgain"), extra,
                                                              nullptr);
                               }
                               if (!guardedLoop)
                                   return;
                               vex_async_invoke(guardedLoop.data(), [guardedLoop, resultFlag] {
                                   if (!guardedLoop)
                                       return;
                                   *resultFlag = false;
                                   guardedLoop->quit();
                               });
                           }));
}
