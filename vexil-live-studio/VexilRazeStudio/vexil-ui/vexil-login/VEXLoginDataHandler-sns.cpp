// Platform sign-ins: authorisation addresses, code exchanges and the Google sign-in.
#include "VEXLoginDataHandler.h"

#include "vex-http-api-func.h"
#include "vexil-login-constants.h"
#include "vexil-login-log.h"

#include <vex-async.h>
#include <vex-deployment.h>
#include <vex-http-reply.h>
#include <vex-net-url-values.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QUrlQuery>

namespace {

constexpr char kGoogleModule[] = "frontend-plugins/google-login";

QByteArray formBody(const QList<QPair<QString, QString>> &items)
{
    QUrlQuery query;
    for (const auto &item : items)
        query.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(item.first)),
                           QString::fromLatin1(QUrl::toPercentEncoding(item.second)));
    return query.query(QUrl::FullyEncoded).toUtf8();
}

vex::http::Request tokenRequest(const QString &tokenUrl, const QByteArray &body)
{
    return vex::http::Request()
        .method(vex::http::Method::Post)
        .url(QUrl(tokenUrl))
        .header(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"))
        .body(body)
        .withLog()
        .timeout(vexil_login::kRequestTimeoutMs)
        .checkResult([](const vex::http::Reply &reply) { return reply.statusCode() == 200; });
}

} // namespace

QUrl VEXLoginDataHandler::getSnsAuthUrl(const QString &endpoint, const QString &clientId, const QString &,
                                        const QString &redirectUrl, const QString &scope, const QString &authType,
                                        const QString &state) const
{
    QUrl url(endpoint);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("client_id"), QString::fromLatin1(QUrl::toPercentEncoding(clientId)));
    query.addQueryItem(QStringLiteral("redirect_uri"), QString::fromLatin1(QUrl::toPercentEncoding(redirectUrl)));
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    query.addQueryItem(QStringLiteral("auth_type"), QString::fromLatin1(QUrl::toPercentEncoding(authType)));
    query.addQueryItem(QStringLiteral("scope"), QString::fromLatin1(QUrl::toPercentEncoding(scope, "+")));
    query.addQueryItem(QStringLiteral("force_verify"), QStringLiteral("true"));
    if (m_loginName == QLatin1String("Apple")) {
        query.addQueryItem(QStringLiteral("response_mode"), QStringLiteral("form_post"));
        query.addQueryItem(QStringLiteral("state"), QString::fromLatin1(QUrl::toPercentEncoding(state)));
    }
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

bool VEXLoginDataHandler::getSNSAccessToken(const QString &tokenUrl, const QString &clientId,
                                            const QString &clientSecret, const QString &redirectUrl,
                                            const QString &code)
{
    const QByteArray body = formBody({{QStringLiteral("code"), code},
                                      {QStringLiteral("client_id"), clientId},
                                      {QStringLiteral("redirect_uri"), redirectUrl},
                                      {QStringLiteral("client_secret"), clientSecret},
                                      {QStringLiteral("grant_type"), QStringLiteral("authorization_code")}});
    QEventLoop loop;
    bool ok = false;
    vex::http::request(tokenRequest(tokenUrl, body)
                           .receiver(&loop)
                           .workInMainThread()
                           .okResult([this, &ok, &loop](const vex::http::Reply &reply) {
                               const QJsonDocument document = QJsonDocument::fromJson(reply.data());
                               ok = document.isObject() &&
                                    !document.object().value(QStringLiteral("access_token")).toString().isEmpty();
                               if (ok)
                                   m_tokenReplyObj = document.object();
                               loop.quit();
                           })
                           .failResult([&loop](const vex::http::Reply &) { loop.quit(); }));
    loop.exec();
    return ok;
}

void VEXLoginDataHandler::vex_google_user_info(const std::function<void(bool, const QJsonObject &)> &done,
                                               const QString &redirectUrl, const QString &code)
{
    const QString clientId = vex_deployment_value(QStringLiteral("ids.googleLoginClientId"));
    const QString secret = vex_deployment_value(QStringLiteral("keys.googleLoginClientSecret"));
    const QByteArray body = formBody({{QStringLiteral("code"), code},
                                      {QStringLiteral("client_id"), clientId},
                                      {QStringLiteral("client_secret"), secret},
                                      {QStringLiteral("redirect_uri"), redirectUrl},
                                      {QStringLiteral("grant_type"), QStringLiteral("authorization_code")}});
    const vex::QObjectPtr<VEXLoginDataHandler> self(this);
    auto fail = [done](const char *why) {
        VEX_LOG_WARN(kGoogleModule, "google sign-in failed: %s", why);
        if (done)
            done(false, QJsonObject());
    };
    vex::http::request(
        tokenRequest(g_vexYoutubeAPIToken, body)
            .receiver(this)
            .workInMainThread()
            .okResult([self, done, fail](const vex::http::Reply &reply) {
                VEXLoginDataHandler *handler = self.get();
                const QJsonObject token = QJsonDocument::fromJson(reply.data()).object();
                const QString accessToken = token.value(QStringLiteral("access_token")).toString();
                if (!handler || accessToken.isEmpty()) {
                    fail("no access token");
                    return;
                }
                handler->m_tokenReplyObj = token;
                const QUrl url(vex_http_api_func::getVexilAuthGateWay() + QStringLiteral("/auth/sns/v2/joinLogin"));
                vex::http::request(
                    vex::http::Request()
                        .method(vex::http::Method::Post)
                        .hmacUrl(url, VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8())
                        .rawHeaders(handler->getRequestApiDefaultHeader(true))
                        .jsonContentType()
                        .body(QJsonObject{{QStringLiteral("accessToken"), accessToken},
                                          {QStringLiteral("snsCd"), QStringLiteral("google")}})
                        .withLog()
                        .receiver(handler)
                        .workInMainThread()
                        .timeout(vexil_login::kRequestTimeoutMs)
                        .checkResult([](const vex::http::Reply &answer) { return answer.statusCode() == 200; })
                        .okResult([self, done, fail](const vex::http::Reply &answer) {
                            const QJsonDocument account = QJsonDocument::fromJson(answer.data());
                            VEXLoginDataHandler *owner = self.get();
                            if (!owner || !account.isObject()) {
                                fail("the account reply is not an object");
                                return;
                            }
                            const QList<QNetworkCookie> cookies =
                                answer.header(QNetworkRequest::SetCookieHeader).value<QList<QNetworkCookie>>();
                            owner->saveVexilUserInfo(account.object(), QVariant::fromValue(cookies));
                            if (done)
                                done(true, account.object());
                        })
                        .failResult([fail](const vex::http::Reply &) { fail("the product sign-in failed"); }));
            })
            .failResult([fail](const vex::http::Reply &) { fail("the code exchange failed"); }));
}
