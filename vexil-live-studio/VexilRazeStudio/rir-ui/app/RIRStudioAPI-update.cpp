// The application update check of the main callback table.
#include "RIRStudioAPI.h"

#include "RIRApp.h"
#include "product-gateway.h"
#include "update-package.h"

#include "update-version.h"

#include <liblog.h>
#include <vex-app-info.h>
#include <vex-http-client.h>
#include <vex-http-reply.h>
#include <vex-http-request.h>
#include <vex-net-url-values.h>

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QSettings>
#include <QUrlQuery>

namespace {

// The application object when it is the program's own (tests run others).
RIRApp *studioApp()
{
    return qobject_cast<RIRApp *>(QCoreApplication::instance());
}
constexpr const char *kModule = "main/update";

enum : int { kCheckFailed = 1, kUpdateAvailable = 3, kNoUpdate = 4 };

QString shortProgramVersion()
{
    return QStringLiteral("%1.%2.%3")
        .arg(vex_get_vexil_version_major())
        .arg(vex_get_vexil_version_minor())
        .arg(vex_get_vexil_version_patch());
}

QString fullProgramVersion()
{
    return shortProgramVersion() + QLatin1Char('.') + QString::number(vex_get_vexil_version_build());
}

QString appLocale()
{
    return studioApp() ? QString::fromUtf8(studioApp()->GetLocale()) : vex_vexil_get_locale();
}

const char *utf8(const QString &text, QByteArray &keep)
{
    keep = text.toUtf8();
    return keep.constData();
}
} // namespace

QString RIRStudioAPI::getUpdateInfoUrl(const QJsonObject &updateInfoUrlList)
{
    const QString key = appLocale() == QLatin1String("ko-KR") ? QStringLiteral("kr") : QStringLiteral("en");
    return updateInfoUrlList.value(key).toString();
}

void RIRStudioAPI::checkUpdateAppHandle(const QByteArray &body, const QString &softwareVersion,
                                        vex_check_update_result_t &result, bool &isForceUpdate, QString &version,
                                        QString &fileUrl, QString &updateInfoUrl)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        QByteArray reason, raw = body;
        VEX_LOG_ERROR(kModule,
                      "UPDATE STATUS: request update appversion api failed, json parse failed, reason: [%s][%s]",
                      utf8(parseError.errorString(), reason), raw.constData());
        return;
    }
    const QJsonObject reply = document.object();
    version = reply.value(QStringLiteral("version")).toString();
    updateInfoUrl = getUpdateInfoUrl(reply.value(QStringLiteral("updateInfoUrlList")).toObject());
    fileUrl = reply.value(QStringLiteral("fileUrl")).toString();
    const QString fileVersion = vex_update_file_version(fileUrl);
    isForceUpdate = reply.value(QStringLiteral("updateType")).toString() == QLatin1String("FORCE");
    // The package is installed only when it matches this checksum of the server's reply.
    vex_update_package_expect(fileUrl, reply.value(QStringLiteral("fileSha256")).toString().toLatin1());

    QByteArray a, b, c;
    if (!version.isEmpty() && vex_update_is_newer(version, fileVersion, vex_get_vexil_version_string())) {
        result = kUpdateAvailable;
        VEX_LOG_INFO(kModule,
                     "UPDATE STATUS: update available, isForceUpdate: %s, version: %s, fileUrl: %s, updateInfoUrl: %s",
                     isForceUpdate ? "true" : "false", utf8(version, a), utf8(fileUrl, b), utf8(updateInfoUrl, c));
    } else {
        result = kNoUpdate;
        VEX_LOG_INFO(kModule, "UPDATE STATUS: request update appversion api version: %s, software version: %s",
                     utf8(version, a), utf8(softwareVersion, b));
    }
}

void RIRStudioAPI::checkLastVersionRequestSuccess(const QByteArray &body, QString &updateInfoUrl)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        QByteArray reason;
        VEX_LOG_ERROR(kModule, "request Latest Appversion api failed, json parse failed, reason: %s",
                      utf8(parseError.errorString(), reason));
        return;
    }
    const QJsonObject reply = document.object();
    const QString platformType = reply.value(QStringLiteral("platformType")).toString();
    if (platformType == QLatin1String("MAC")) {
        updateInfoUrl = getUpdateInfoUrl(reply.value(QStringLiteral("updateInfoUrlList")).toObject());
        return;
    }
    QByteArray received;
    VEX_LOG_ERROR(kModule,
                  "Latest Appversion info error, platformType not matched, request platformType: %s, response "
                  "platformType: %s",
                  "MAC", utf8(platformType, received));
}

void RIRStudioAPI::checkLastestVersion(QEventLoop &loop, QString &updateInfoUrl)
{
    QPointer<QEventLoop> guarded(&loop);
    vex::http::request(vex::http::Request()
                           .method(vex::http::Method::Get)
                           .hmacUrl(QUrl(vex_policy_gateway_url(VEXNetUrlValues::LASTEST_UPDATE_URL_ACT)),
                                    VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8())
                           .urlParam(QStringLiteral("platformType"), QStringLiteral("MAC"))
                           .withLog()
                           .workInMainThread()
                           .receiver(&loop)
                           .okResult([guarded, &updateInfoUrl](const vex::http::Reply &reply) {
                               if (!guarded)
                                   return;
                               checkLastVersionRequestSuccess(reply.data(), updateInfoUrl);
                               guarded->quit();
                           })
                           .failResult([guarded](const vex::http::Reply &reply) {
                               QByteArray errors;
                               VEX_LOG_ERROR(kModule, "update failed, reason: %s", utf8(reply.errors(), errors));
                               if (guarded)
                                   guarded->quit();
                           }));
}

vex_check_update_result_t RIRStudioAPI::vex_check_app_update(bool &isForceUpdate, QString &version, QString &fileUrl,
                                                             QString &updateInfoUrl, VEXErrorHandler::RetData &error,
                                                             bool latestOnNoUpdate)
{
    VEX_LOG_INFO(kModule, "UPDATE STATUS: check update appversion api request start");
    vex_check_update_result_t result = kCheckFailed;
    const QString softwareVersion = shortProgramVersion();

    // The release record comes only from the update server: a record kept in
    // the settings could name any package, so it is not used.
    QSettings settings(QStringLiteral("vexillive"), QStringLiteral("vexillivestudio"));
    if (!settings.value(QStringLiteral("UpdateSpecifyApi")).toString().isEmpty())
        VEX_LOG_WARN(kModule, "UPDATE STATUS: the update record kept in the settings is ignored");

    if (!vex::http::Client::isRunning()) {
        VEX_LOG_ERROR(kModule, "UPDATE STATUS: the HTTP client is not running");
        return result;
    }

    QEventLoop loop;
    const QUrl address(vex_policy_gateway_url(VEXNetUrlValues::APP_UPDATE_URL_ACT));
    const QString path = address.path();
    vex::http::request(vex::http::Request()
                           .method(vex::http::Method::Get)
                           .hmacUrl(address, VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8())
                           .urlParam(QStringLiteral("platformType"), QStringLiteral("MAC"))
                           .urlParam(QStringLiteral("appType"), QStringLiteral("RAZE_STUDIO"))
                           .urlParam(QStringLiteral("version"), fullProgramVersion())
                           .withLog()
                           .jsonContentType()
                           .workInMainThread()
                           .receiver(&loop)
                           .okResult([&](const vex::http::Reply &reply) {
                               checkUpdateAppHandle(reply.data(), softwareVersion, result, isForceUpdate, version,
                                                    fileUrl, updateInfoUrl);
                               loop.quit();
                           })
                           .failResult([&](const vex::http::Reply &reply) {
                               VEXErrorHandler::ExtraData extra;
                               extra.url = path;
                               error = VEXErrorHandler::getAlertString(
                                   {reply.statusCode(), int(reply.error()), reply.data()}, QStringLiteral("VEXIL"),
                                   QString(), extra);
                               VEXErrorHandler::printLog(error, true);
                               if (error.vexilCode != VEXErrorHandler::VEXIL_API_NO_APP_UPDATE) {
                                   loop.quit();
                                   return;
                               }
                               result = kNoUpdate;
                               VEX_LOG_INFO(kModule, "UPDATE STATUS: request appversion api no update available");
                               if (latestOnNoUpdate)
                                   checkLastestVersion(loop, updateInfoUrl);
                               else
                                   loop.quit();
                           }));
    loop.exec();
    return result;
}
