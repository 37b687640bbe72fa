// Platform sign-ins: authorisation addresses, code exchanges and the Google sign-in.
#include "VEXLoginDataHandler.h"

#include "VEXLoginMainView.h"
#include "VEXLoginUserInfo.h"
#include "VEXTermsOfAgreeView.h"
#include "VEXLoginFunc.h"
#include "vex-http-api-func.h"
#include "vexil-login-constants.h"
#include "vexil-login-log.h"
#include "vexil-login-signin-errors.h"

#include <VEXErrorHandler.h>
#include <vex-async.h>
#include <vex-deployment.h>
#include <vex-http-reply.h>
#include <vex-net-url-values.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QUrlQuery>

namespace {

constexpr char kGoogleName[] = "Google";
constexpr char kJoinLoginPath[] = "/auth/sns/v2/joinLogin";

QByteArray formBody(const QList<QPair<QString, QString>> &items)
{
    QUrlQuery query;
    for (const auto &item : items)
        query.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(item.first)),
                           QString::fromLatin1(QUrl::toPercentEncoding(item.second)));
    return query.query(QUrl::FullyEncoded).toUtf8();
}

// A code exchange: the code and the client secret travel in a form body, never in the address.
vex::http::Request tokenRequest(const QString &tokenUrl, const QByteArray &body)
{
    return vex::http::Request()
        .method(vex::http::Method::Post)
        .url(QUrl(tokenUrl))
        .header(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"))
        .body(body)
        .withLog()
        .timeout(vexil_login::kRequestTimeoutMs);
}

QString randomState()
{
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString state;
    for (int i = 0; i < 32; ++i)
        state.append(QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof(alphabet) - 1))]));
    return state;
}

QList<QNetworkCookie> replyCookies(const vex::http::Reply &reply)
{
    return reply.header(QNetworkRequest::SetCookieHeader).value<QList<QNetworkCookie>>();
}

QByteArray joinLoginBody(const QString &accessToken, bool agreed)
{
    QJsonObject body{{QStringLiteral("accessToken"), accessToken}, {QStringLiteral("snsCd"), QStringLiteral("google")}};
    if (agreed)
        body.insert(QStringLiteral("agreement"), QStringLiteral("true"));
    return QJsonDocument(body).toJson(QJsonDocument::Indented);
}

vex::http::Request joinLoginRequest(const QByteArray &body)
{
    const QUrl url(vex_http_api_func::getVexilAuthGateWay() + QLatin1String(kJoinLoginPath));
    return vex::http::Request()
        .method(vex::http::Method::Post)
        .hmacUrl(url, VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8())
        .jsonContentType()
        .body(body)
        .withLog()
        .receiver(VEXLoginMainView::instance())
        .workInMainThread()
        .timeout(vexil_login::kRequestTimeoutMs);
}

// A failed Google exchange or first product sign-in: the log lines, the alert, false.
void googleFailure(const vex::http::Reply &reply, const VEXLoginDataHandler::GoogleCallback &callback)
{
    const QJsonObject body = QJsonDocument::fromJson(reply.data()).object();
    const QByteArray message = QStringLiteral("code = %1; vexil login error;message:%2")
                                   .arg(body.value(QStringLiteral("code")).toInt())
                                   .arg(body.value(QStringLiteral("error")).toString())
                                   .toUtf8();
    VEX_LOG_ERROR(LOGIN_PAGE_MODULE, "%s", message.constData());
    const vex_log_fields_t fields = {{"vexilLogin", kGoogleName}};
    VEX_LOGEX(VEX_LOG_LEVEL_ERROR, LOGIN_PAGE_MODULE, fields, "Google %s", message.constData());
    VEXErrorHandler::NetworkData network;
    network.statusCode = reply.statusCode();
    network.networkError = int(reply.error());
    network.body = reply.data();
    VEXErrorHandler::ExtraData extra;
    extra.url = reply.request().url().path();
    VEXErrorHandler::showAlert(network, QStringLiteral("VEXIL"), QStringLiteral("VEXILLoginFailedAgain"), extra,
                               nullptr);
    if (callback)
        callback(false, QJsonObject());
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
        query.addQueryItem(QStringLiteral("state"),
                           QString::fromLatin1(QUrl::toPercentEncoding(state.isEmpty() ? randomState() : state)));
    }
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

bool VEXLoginDataHandler::getSNSAccessToken(const QString &tokenUrl, const QString &clientId,
                                            const QString &clientSecret, QString redirectUrl, const QString &code)
{
    const QByteArray body = formBody({{QStringLiteral("client_id"), clientId},
                                      {QStringLiteral("client_secret"), clientSecret},
                                      {QStringLiteral("code"), code},
                                      {QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                                      {QStringLiteral("redirect_uri"), redirectUrl}});
    const QString path = QUrl(tokenUrl).path();
    QEventLoop loop;
    bool ok = false;
    vex::http::request(
        tokenRequest(tokenUrl, body)
            .receiver(&loop)
            .workInMainThread()
            .okResult([this, &ok, &loop, path](const vex::http::Reply &reply) {
                const QJsonDocument document = QJsonDocument::fromJson(reply.data());
                if (!document.isObject()) {
                    VEX_LOG_ERROR(LOGIN_PAGE_MODULE, "get %s token failed.", qUtf8Printable(m_loginName));
                    ocpErrorHandler(reply.statusCode(), reply.data(), reply.error(), path);
                    loop.quit();
                    return;
                }
                const QJsonObject token = document.object();
                m_tokenReplyObj = token;
                VEXLoginUserInfo::getInstance()->updateOCB2BTokenInfo(
                    token.value(QStringLiteral("access_token")).toString(),
                    token.value(QStringLiteral("refresh_token")).toString(),
                    QDateTime::currentSecsSinceEpoch() + token.value(QStringLiteral("expires_in")).toInt(),
                    token.value(QStringLiteral("token_type")).toString());
                ok = true;
                loop.quit();
            })
            .failResult([this, &loop, path](const vex::http::Reply &reply) {
                VEX_LOG_ERROR(LOGIN_PAGE_MODULE, "get %s token failed.", qUtf8Printable(m_loginName));
                ocpErrorHandler(reply.statusCode(), reply.data(), reply.error(), path);
                loop.quit();
            }));
    loop.exec();
    return ok;
}

void VEXLoginDataHandler::vex_google_user_info(const GoogleCallback &callback, const QString &redirectUrl,
                                               const QString &code)
{
    const QByteArray body = formBody(
        {{QStringLiteral("code"), code},
         {QStringLiteral("client_id"), vex_deployment_value(QStringLiteral("ids.googleLoginClientId"))},
         {QStringLiteral("client_secret"), vex_deployment_value(QStringLiteral("keys.googleLoginClientSecret"))},
         {QStringLiteral("redirect_uri"), redirectUrl},
         {QStringLiteral("grant_type"), QStringLiteral("authorization_code")}});
    const vex::QObjectPtr<VEXLoginDataHandler> self(this);
    vex::http::request(tokenRequest(g_vexYoutubeAPIToken, body)
                           .receiver(VEXLoginMainView::instance())
                           .workInMainThread()
                           .checkResult([](const vex::http::Reply &reply) { return reply.statusCode() == 200; })
                           .okResult([self, callback](const vex::http::Reply &reply) {
                               const QJsonDocument document = QJsonDocument::fromJson(reply.data());
                               if (!document.isObject()) {
                                   googleFailure(reply, callback);
                                   return;
                               }
                               VEX_LOG_INFO(LOGIN_PAGE_MODULE, "google login start request google cookie info");
                               self->getGoogleCookie(document.object().value(QStringLiteral("access_token")).toString(),
                                                     callback);
                           })
                           .failResult([callback](const vex::http::Reply &reply) { googleFailure(reply, callback); }));
}

void VEXLoginDataHandler::getGoogleCookie(const QString &accessToken, const GoogleCallback &callback)
{
    const vex::QObjectPtr<VEXLoginDataHandler> self(this);
    vex::http::request(joinLoginRequest(joinLoginBody(accessToken, false))
                           .attr(QStringLiteral("token"), accessToken)
                           .okResult([self, callback](const vex::http::Reply &reply) {
                               const QJsonDocument document = QJsonDocument::fromJson(reply.data());
                               if (!document.isObject()) {
                                   googleFailure(reply, callback);
                                   return;
                               }
                               VEX_LOG_INFO(LOGIN_PAGE_MODULE, "get google cookie info and user info");
                               self->getCookieSuccessHandle(callback, reply, document);
                           })
                           .failResult([callback](const vex::http::Reply &reply) { googleFailure(reply, callback); }));
}

void VEXLoginDataHandler::getCookieSuccessHandle(const GoogleCallback &callback, const vex::http::Reply &reply,
                                                 const QJsonDocument &document)
{
    setLoginName(QLatin1String(kGoogleName));
    const QList<QNetworkCookie> cookies = replyCookies(reply);
    const int status = reply.statusCode();
    const QString token = reply.request().attr(QStringLiteral("token")).toString();
    const QJsonObject object = document.object();
    if (status == 200) {
        const bool saved = saveVexilUserInfo(object, QVariant::fromValue(cookies));
        if (callback)
            callback(saved, QJsonObject());
        return;
    }
    if (status == 202 && object.value(QStringLiteral("code")).toInt() == 10000) {
        VEX_LOG_WARN(LOGIN_PAGE_MODULE, "http respose error! user need agree term.");
        const vex_log_fields_t fields = {{"vexilLogin", kGoogleName}};
        VEX_LOGEX(VEX_LOG_LEVEL_WARN, LOGIN_PAGE_MODULE, fields, "Google http respose error! user need agree term.");
        VEXLoginMainView::instance()->raise();
        VEXLoginMainView::instance()->activateWindow();
        const vex::QObjectPtr<QObject> app(QCoreApplication::instance());
        const vex::QObjectPtr<VEXLoginDataHandler> self(this);
        vex_async_call(app, [self, cookies, token, callback] {
            VEXTermsOfAgreeView view(VEXLoginMainView::instance());
            view.initUi(QString());
            if (view.exec() == 1) {
                VEX_LOG_INFO(LOGIN_PAGE_MODULE, "user select agree term.");
                self->google_regeist_handler(QVariant::fromValue(cookies), token, callback);
                return;
            }
            VEX_LOG_WARN(LOGIN_PAGE_MODULE, "user select donot agree term.");
            if (callback)
                callback(false, QJsonObject());
        });
        return;
    }
    VEX_LOG_WARN(LOGIN_PAGE_MODULE, "google platform get cookie api failed, status code = %d.", status);
    if (callback)
        callback(false, QJsonObject());
}

template <typename Callback>
void VEXLoginDataHandler::google_regeist_handler(const QVariant &cookies, const QString &accessToken,
                                                 const Callback &callback)
{
    const vex::QObjectPtr<VEXLoginDataHandler> self(this);
    vex::http::request(
        joinLoginRequest(joinLoginBody(accessToken, true))
            .cookie(cookies.value<QList<QNetworkCookie>>())
            .okResult([self, callback](const vex::http::Reply &reply) {
                const QJsonDocument document = QJsonDocument::fromJson(reply.data());
                if (!document.isObject()) {
                    VEX_LOG_ERROR(LOGIN_PAGE_MODULE, "google login register failed.code =%d,errorInfo = %s",
                                  reply.statusCode(), qUtf8Printable(reply.errors()));
                    if (callback)
                        callback(false, QJsonObject());
                    return;
                }
                const bool saved = self->saveVexilUserInfo(document.object(), QVariant::fromValue(replyCookies(reply)));
                if (callback)
                    callback(saved, QJsonObject());
            })
            .failResult([callback](const vex::http::Reply &reply) {
                VEX_LOG_ERROR(LOGIN_PAGE_MODULE, "google login register failed.code =%d,errorInfo = %s",
                              reply.statusCode(), qUtf8Printable(reply.errors()));
                if (callback)
                    callback(false, QJsonObject());
            }));
}

template void VEXLoginDataHandler::google_regeist_handler<VEXLoginDataHandler::GoogleCallback>(
    const QVariant &, const QString &, const VEXLoginDataHandler::GoogleCallback &);
