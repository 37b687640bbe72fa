// The AfreecaTV web requests.
#include "VEXAPIAfreecaTV.h"
#include "VEXPlatformAfreecaTV.h"
#include "afreecatv-constants.h"
#include "afreecatv-log.h"

#include <VEXAPICommon.h>

#include <libnetclient.h>
#include <vex-async.h>
#include <vex-frontend-paths.h>
#include <vex-net-url-values.h>

#include <QCoreApplication>
#include <QHash>
#include <QUrl>

using namespace afreecatv_constants;

namespace {

bool interfaceIsEnglish()
{
    return vex_is_match_current_language(QStringLiteral("en"));
}

void sendGet(const char *operation, const QString &url, const QString &logText, bool keepFixedLanguage,
             const QObject *receiver, const VEXAPIAfreecaTV::OkCallback &ok, const VEXAPIAfreecaTV::FailCallback &fail,
             bool log = true)
{
    AFREECATV_INFO("%s start", operation);
    const vex::http::Request request(vex::http::Exclude::DefaultHeaders);
    if (!VEXAPIAfreecaTV::configDefaultRequest(request, receiver, ok, fail, keepFixedLanguage))
        return;
    request.method(vex::http::Method::Get).url(QUrl(url));
    if (log)
        request.withLog(logText);
    vex::http::request(request);
}

} // namespace

QString VEXAPIAfreecaTV::acceptLanguage(bool keepFixedLanguage)
{
    if (interfaceIsEnglish() && !keepFixedLanguage)
        return vex_get_current_accept_language();
    return QString::fromLatin1(kFixedAcceptLanguage);
}

bool VEXAPIAfreecaTV::addCommonData(const vex::http::Request &request, bool keepFixedLanguage)
{
    const VEXPlatformAfreecaTV *platform = VEXPlatformAfreecaTV::current();
    if (!platform)
        return false;
    request.rawHeader(QByteArray("Cookie"), platform->getChannelCookie().toUtf8());
    request.rawHeader(QByteArray("Accept-Language"), acceptLanguage(keepFixedLanguage).toUtf8());
    return true;
}

bool VEXAPIAfreecaTV::configDefaultRequest(const vex::http::Request &request, const QObject *receiver,
                                           const OkCallback &ok, const FailCallback &fail, bool keepFixedLanguage)
{
    // The cookie belongs to the platform object: without one nothing is sent.
    if (!addCommonData(request, keepFixedLanguage)) {
        AFREECATV_ERROR("request not sent, no afreecaTV platform");
        if (fail && receiver) {
            const vex::QObjectPtr<QObject> app(QCoreApplication::instance());
            const vex::QObjectPtr<QObject> target(const_cast<QObject *>(receiver));
            vex_async_call(app, target,
                           [fail] { fail(kNoPlatformStatus, QByteArray(), QNetworkReply::ProtocolFailure); });
        }
        return false;
    }
    request.timeout(VEXIL_NET_REQUEST_TIMEOUT).id(QString::fromLatin1(kRequestId)).receiver(receiver);
    const vex::QObjectPtr<QObject> target(const_cast<QObject *>(receiver));
    if (ok)
        request.okResult([ok, target](const vex::http::Reply &reply) {
            if (vex_get_app_exiting())
                return;
            const QByteArray body = reply.data();
            vex_async_call(vex::QObjectPtr<QObject>(QCoreApplication::instance()), target, [ok, body] { ok(body); });
        });
    if (fail)
        request.failResult([fail, target](const vex::http::Reply &reply) {
            if (vex_get_app_exiting())
                return;
            const int status = reply.statusCode();
            const QByteArray body = reply.data();
            const QNetworkReply::NetworkError error = reply.error();
            vex_async_call(vex::QObjectPtr<QObject>(QCoreApplication::instance()), target,
                           [fail, status, body, error] { fail(status, body, error); });
        });
    return true;
}

void VEXAPIAfreecaTV::requestUsersInfoAndChannel(const QObject *receiver, const OkCallback &ok,
                                                 const FailCallback &fail)
{
    sendGet("requestUsersInfoAndChannel", g_vexAfreecaTVChannelInfo, QString(), false, receiver, ok, fail);
}

void VEXAPIAfreecaTV::requestUsersNickName(const QString &userId, const QObject *receiver, const OkCallback &ok,
                                           const FailCallback &fail)
{
    const QString url = g_vexAfreecaTVUserNick.arg(userId);
    sendGet("requestUsersNickName", url, VEXAPICommon::maskingUrlKeys(url, {userId}), false, receiver, ok, fail);
}

void VEXAPIAfreecaTV::requestDashboradData(const QObject *receiver, const OkCallback &ok, const FailCallback &fail)
{
    sendGet("requestDashboradData", g_vexAfreecaTVDashboard, QString(), true, receiver, ok, fail);
}

void VEXAPIAfreecaTV::requestCategoryList(const QObject *receiver, const OkCallback &ok, const FailCallback &fail)
{
    const QString locale = QString::fromLatin1(interfaceIsEnglish() ? kEnglishLocale : kKoreanLocale);
    sendGet("requestCategoryList", g_vexAfreecaTVCategories.arg(locale), QString(), false, receiver, ok, fail);
}

void VEXAPIAfreecaTV::requestMainHtml(const QObject *receiver, const OkCallback &ok, const FailCallback &fail)
{
    // The page holds the stream key and the broadcast password: no request log.
    sendGet("requestMainHtml", g_vexAfreecaTVMainHtml, QString(), false, receiver, ok, fail, false);
}

void VEXAPIAfreecaTV::updateRazeInfo(const QObject *receiver, const QString &title, const OkCallback &ok,
                                     const FailCallback &fail)
{
    AFREECATV_INFO("%s start", "updateRazeInfo");
    const VEXPlatformAfreecaTV *platform = VEXPlatformAfreecaTV::current();
    QHash<QString, QString> form;
    if (platform) {
        const VEXAfreecaTVLiveinfoData &data = platform->getSelectData();
        form = {{QStringLiteral("work"), QStringLiteral("setDashboardInfo")},
                {QStringLiteral("broad_pwd_chk"), data.containFrmAccess ? QStringLiteral("1") : QStringLiteral("0")},
                {QStringLiteral("access_code"), data.accessCode},
                {QStringLiteral("category"), data.category},
                {QStringLiteral("title"), title},
                {QStringLiteral("hashtags"), data.hashtags},
                {QStringLiteral("broad_grade"), data.broadGrade},
                {QStringLiteral("broad_hidden"), data.broadHidden},
                {QStringLiteral("broad_tune_out"), data.broadTuneOut},
                {QStringLiteral("paid_promotion"), data.paidPromotion}};
    }
    const vex::http::Request request(vex::http::Exclude::DefaultHeaders);
    if (!configDefaultRequest(request, receiver, ok, fail, false))
        return;
    // The form carries the broadcast password: no request log.
    request.method(vex::http::Method::Post)
        .url(QUrl(g_vexAfreecaTVUpdate))
        .contentType(QStringLiteral("application/x-www-form-urlencoded"))
        .form(form);
    vex::http::request(request);
}

void VEXAPIAfreecaTV::requestCheckIsOnline(const QString &userId, const QObject *receiver, const OkCallback &ok,
                                           const FailCallback &fail)
{
    const QString url = g_vexAfreecaTVShareUrl_living.arg(userId);
    sendGet("requestCheckIsOnline", url, VEXAPICommon::maskingUrlKeys(url, {userId}), false, receiver, ok, fail);
}
