// The start-up batch: remote policy, app initialisation, update check and notices.
#include "VEXLoginDataHandler.h"

#include <update-package.h>

#include "VEXKdalData.h"
#include "VEXLoginFunc.h"
#include "VEXLoginUserInfo.h"
#include "VEXNoticeHandler.h"
#include "vexil-login-constants.h"
#include "vexil-login-log.h"

#include <VEXErrorHandler.h>
#include <global-vars.h>
#include <log-bridge.h>
#include <update-version.h>
#include <vex-app-info.h>
#include <vex-async.h>
#include <vex-deployment.h>
#include <vex-http-offline.h>
#include <vex-http-reply.h>
#include <vex-http-requests.h>
#include <vex-json.h>
#include <vex-net-url-values.h>
#include <vex-path.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QtGlobal>
#include <QJsonArray>
#include <QRegularExpression>
#include <QSettings>
#include <QUrl>
#include <QVersionNumber>

namespace {

constexpr char kHandlerModule[] = "VEXLoginDataHandler";
constexpr char kKdalModule[] = "VEXKdalData";
constexpr char kUpdateModule[] = "main/update";
constexpr char kBuiltInKdal[] = ":/Configs/resource/DefaultResources/mac/kdal.json";

QString gatewaySsl()
{
    return vex_deployment_value(vex_vexil_is_dev() ? QStringLiteral("hosts.gatewayDev")
                                                   : QStringLiteral("hosts.gateway"));
}

QByteArray signingKey()
{
    return VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8();
}

QString localeRegion()
{
    const QString locale = vex_vexil_get_locale();
    const int hyphen = locale.indexOf(QLatin1Char('-'));
    return hyphen < 0 ? QString() : locale.mid(hyphen + 1).section(QLatin1Char('-'), 0, 0);
}

vex::http::Request startRequest(QObject *receiver, const QString &url)
{
    return vex::http::Request()
        .method(vex::http::Method::Get)
        .jsonContentType()
        .withLog()
        .receiver(receiver)
        .timeout(vexil_login::kRequestTimeoutMs)
        .hmacUrl(QUrl(url), signingKey());
}

QString getUpdateFromRegister()
{
    return QSettings(QStringLiteral("vexillive"), QStringLiteral("vexillivestudio"))
        .value(QStringLiteral("UpdateSpecifyApi"))
        .toString();
}

} // namespace

QString VEXLoginDataHandler::userKdalPath()
{
    return vex_get_app_user_data_file_path_pn(QStringLiteral("/user/kdal_%1.json").arg(VEXLoginFunc::getVexilVersion()),
                                              true);
}

int VEXLoginDataHandler::kdalVersion(const QJsonDocument &doc)
{
    return doc.object()
        .value(QStringLiteral("optional"))
        .toObject()
        .value(QStringLiteral("common"))
        .toObject()
        .value(QStringLiteral("version"))
        .toInt();
}

QString VEXLoginDataHandler::getLocalKdalData(const QString &builtInPath, QJsonDocument &doc, int &version)
{
    auto readCopy = [](const QString &path, const char *label, QJsonDocument &copy, int &copyVersion) {
        copyVersion = 0;
        QJsonObject object;
        if (!vex_read_json(object, path)) {
            VEX_LOG_INFO(kKdalModule, "read %s kdal data failed", label);
            return;
        }
        copy = QJsonDocument(object);
        copyVersion = kdalVersion(copy);
        VEX_LOG_INFO(kKdalModule, "read %s kdal data success, version = %d", label, copyVersion);
    };
    QJsonDocument builtIn, user;
    int builtInVersion = 0, userVersion = 0;
    readCopy(builtInPath, "app", builtIn, builtInVersion);
    readCopy(userKdalPath(), "user", user, userVersion);
    if (userVersion < builtInVersion) {
        doc = builtIn;
        version = builtInVersion;
        VEX_LOG_INFO(kKdalModule, "local kdal data from app dir,version = %d", version);
    } else {
        doc = user;
        version = userVersion;
        VEX_LOG_INFO(kKdalModule, "local kdal data from user dir, version = %d", version);
    }
    return user.isEmpty() ? QString() : VEXLoginFunc::getVexilVersion();
}

QByteArray VEXLoginDataHandler::getActionLogInfo(const QString &event1, const QString &event2, const QString &event3,
                                                 const QString &targetId) const
{
    const QDateTime now = QDateTime::currentDateTime();
    const QJsonObject record{{"eventAt", now.toOffsetFromUtc(now.offsetFromUtc()).toString(Qt::ISODateWithMs)},
                             {"event1", event1},
                             {"event2", event2},
                             {"event3", event3},
                             {"targetId", targetId},
                             {"resourceId", QString::fromStdString(GlobalVars::maskingLogUserID)}};
    return QJsonDocument(QJsonArray{record}).toJson(QJsonDocument::Indented);
}

QString VEXLoginDataHandler::getUpdateInfoUrl(const QJsonObject &urlList)
{
    return urlList.value(vex_vexil_get_locale() == QLatin1String("ko-KR") ? QStringLiteral("kr") : QStringLiteral("en"))
        .toString();
}

QString VEXLoginDataHandler::getVersionFromFileUrl(const QString &fileUrl)
{
    return vex_update_file_version(fileUrl);
}

bool VEXLoginDataHandler::isHasUpdate(const QString &version, const QString &fileVersion)
{
    return vex_update_is_newer(version, fileVersion, VEXLoginFunc::getVexilVersionWithBuild());
}

void VEXLoginDataHandler::setUpdateResult(const VEXAppUpdateResult &result)
{
    m_updateResult.setValue(result);
}

VEXAppUpdateResult VEXLoginDataHandler::updateResult()
{
    // A getter called before the batch, or a reply that never comes, ends as a failed check.
    return m_updateResult.value(vexil_login::kRequestTimeoutMs + vexil_login::kWaitMarginMs, VEXAppUpdateResult());
}

int VEXLoginDataHandler::getUpdateResult()
{
    return updateResult().updateResult;
}

bool VEXLoginDataHandler::isForceVexilAppUpdate()
{
    return updateResult().forceUpdate;
}

QString VEXLoginDataHandler::getUpdateVersion()
{
    return updateResult().version;
}

QString VEXLoginDataHandler::getInstallFileUrl()
{
    return updateResult().fileUrl;
}

QString VEXLoginDataHandler::getUpdateInfoUrl()
{
    return updateResult().updateInfoUrl;
}

void VEXLoginDataHandler::initApiSuccessHandle(const QJsonDocument &document)
{
    const QJsonObject reply = document.object();
    if (document.isNull() || reply.isEmpty()) {
        VEX_LOG_INFO(kUpdateModule, "APP INIT STATUS: request appInit api json parse failed");
        return;
    }
    if (reply.contains(QStringLiteral("error_code"))) {
        VEX_LOG_INFO(kUpdateModule, "APP INIT STATUS:  request appInit api response object contains error_code");
        return;
    }
    const QString gcc = reply.value(QStringLiteral("gcc")).toString();
    vex_set_gcc(gcc);
    vex_set_gcc(gcc.toUtf8().constData());
    const QString hashed = QString::fromStdString(GlobalVars::maskingLogUserID);
    VEX_LOG_INFO(kUpdateModule, "APP INIT STATUS: request appInit api success, gcc: %s; hashUserCode:%s",
                 qUtf8Printable(gcc), qUtf8Printable(hashed));
    vex_flow_log(false, VEX_LOG_LEVEL_INFO, "main/main-frame", "AppInit", __FILE__, __LINE__, 5,
                 "version: %s, processId: %ld, vexilSession: %s, currentRunEnvironment:%s, gcc:%s;",
                 qUtf8Printable(VEXLoginFunc::getVexilVersionWithBuild()), long(QCoreApplication::applicationPid()),
                 GlobalVars::vexilSession.c_str(), vex_vexil_is_dev() ? "Dev" : "Rel", qUtf8Printable(gcc));
    VEXLoginFunc::sendAction(
        getActionLogInfo(QStringLiteral("app"), QStringLiteral("init"), QStringLiteral("success"), QString()));
}

void VEXLoginDataHandler::updateApiSuccessHandle(const QJsonDocument &document)
{
    VEXAppUpdateResult result;
    const QJsonObject reply = document.object();
    if (document.isNull() || reply.isEmpty()) {
        VEX_LOG_INFO(kUpdateModule, "APP INIT STATUS: request app update lastest api json parse failed");
        setUpdateResult(result);
        return;
    }
    const QString apiVersion = reply.value(QStringLiteral("version")).toString();
    const QString fileUrl = reply.value(QStringLiteral("fileUrl")).toString();
    result.updateInfoUrl = getUpdateInfoUrl(reply.value(QStringLiteral("updateInfoUrlList")).toObject());
    const QString fileVersion = getVersionFromFileUrl(fileUrl);
    if (!apiVersion.isEmpty() && isHasUpdate(apiVersion, fileVersion)) {
        result.updateResult = VEXAppUpdateResult::Available;
        result.forceUpdate = reply.value(QStringLiteral("updateType")).toString() == QLatin1String("FORCE");
        result.version = apiVersion;
        result.fileUrl = fileUrl;
        vex_update_package_expect(fileUrl, reply.value(QStringLiteral("fileSha256")).toString().toLatin1());
        setUpdateResult(result);
        VEX_LOG_INFO(kUpdateModule,
                     "APP INIT STATUS: update available, isForceUpdate: %s, version: %s, fileUrl: %s, "
                     "updateInfoUrl: %s",
                     result.forceUpdate ? "true" : "false", qUtf8Printable(apiVersion), qUtf8Printable(fileUrl),
                     qUtf8Printable(result.updateInfoUrl));
        return;
    }
    result.updateResult = VEXAppUpdateResult::NoUpdate;
    setUpdateResult(result);
    VEX_LOG_INFO(kUpdateModule, "UPDATE STATUS: request update appversion api version: %s, software version: %s",
                 qUtf8Printable(apiVersion), qUtf8Printable(VEXLoginFunc::getVexilVersion()));
}

void VEXLoginDataHandler::getAppInitDataFromRemote(const std::function<void()> &done)
{
    const QString version = VEXLoginFunc::getVexilVersion();
    const QString syncApi =
        vex_vexil_is_dev() ? QStringLiteral("vexil_pc/sync-api") : QStringLiteral("vexil_pc/vexil-sync-api");
    VEX_LOG_INFO(kHandlerModule, "start getAppInitDataFromRemote request, deviceType is mac, appVersion is %s",
                 qUtf8Printable(version));
    QJsonDocument localDoc;
    int localVersion = 0;
    const QString localTag = getLocalKdalData(QLatin1String(kBuiltInKdal), localDoc, localVersion);
    const QString ssl = VEXKdalData::instance()->getConnection().ssl;
    const vex::QObjectPtr<VEXLoginDataHandler> self(this);
    const vex::QObjectPtr<QObject> app(QCoreApplication::instance());

    vex::http::Requests batch;
    batch.add(startRequest(this, VEXLoginFunc::getKdalUrl())
                  .urlParam(QStringLiteral("serviceId"), QStringLiteral("vexil_pc"))
                  .urlParam(QStringLiteral("deviceType"), QStringLiteral("mac"))
                  .urlParam(QStringLiteral("appVersion"), version)
                  .okResult([self, app, localDoc, localVersion, localTag](const vex::http::Reply &reply) {
                      const QJsonDocument remote = QJsonDocument::fromJson(reply.data());
                      vex_async_call(self, app, [remote, localDoc, localVersion, localTag] {
                          const int remoteVersion = kdalVersion(remote);
                          VEX_LOG_INFO(kKdalModule,
                                       "KDAL DATA STATUS: kdal data jsonOk request, kdal version is %d , software "
                                       "version is %s",
                                       remoteVersion, qUtf8Printable(VEXLoginFunc::getVexilVersion()));
                          QByteArray chosen;
                          if (remote.isObject() && localVersion > remoteVersion &&
                              localTag == VEXLoginFunc::getVexilVersion()) {
                              chosen = localDoc.toJson(QJsonDocument::Indented);
                              VEX_LOG_INFO(kKdalModule,
                                           "KDAL DATA STATUS: kdal data read from app folder, because the "
                                           "localKdalVersion version is %d , request version is %d isn't  same",
                                           localVersion, remoteVersion);
                          } else if (remote.isObject()) {
                              chosen = remote.toJson(QJsonDocument::Indented);
                              QString error;
                              const bool saved = vex_save_file(userKdalPath(), chosen, &error);
                              VEX_LOG_INFO(kKdalModule,
                                           "KDAL DATA STATUS: kdal data read from remote api, localKdalVersion = %d, "
                                           "version = %d. save is %s",
                                           localVersion, remoteVersion, saved ? "success" : "failed");
                          } else {
                              // A reply that is no policy document changes nothing: the local copy stays.
                              chosen = localDoc.isNull() ? QByteArray() : localDoc.toJson(QJsonDocument::Indented);
                          }
                          VEXKdalData::instance()->getKdalData(chosen);
                          VEX_LOG_INFO(kKdalModule, "KDAL DATA STATUS: kdal data save file, data length is %d byte",
                                       int(chosen.size()));
                      });
                  })
                  .failResult([self, app, localDoc](const vex::http::Reply &) {
                      vex_async_call(self, app, [localDoc] {
                          VEX_LOG_INFO(kKdalModule, "KDAL DATA STATUS: kdal data request json request failed.");
                          const QByteArray text =
                              localDoc.isNull() ? QByteArray() : localDoc.toJson(QJsonDocument::Indented);
                          VEXKdalData::instance()->getKdalData(text);
                          VEX_LOG_INFO(kKdalModule, "KDAL DATA STATUS: read local kdal  file, data length is %d",
                                       int(text.size()));
                      });
                  }));
    batch.add(startRequest(this, QStringLiteral("%1/%2/appInit").arg(gatewaySsl(), syncApi))
                  .urlParam(QStringLiteral("platformType"), QStringLiteral("MAC"))
                  .urlParam(QStringLiteral("appType"), QStringLiteral("RAZE_STUDIO"))
                  .urlParam(QStringLiteral("version"), version)
                  .okResult([self](const vex::http::Reply &reply) {
                      VEX_LOG_INFO(kUpdateModule, "APP INIT STATUS: app init is jsonOk request.");
                      self->initApiSuccessHandle(QJsonDocument::fromJson(reply.data()));
                  })
                  .failResult([self, app](const vex::http::Reply &reply) {
                      VEX_LOG_INFO(kUpdateModule, "APP INIT STATUS: app init is failed request.");
                      if (!reply.hasErrors())
                          return;
                      const int status = reply.statusCode();
                      const QString errors = reply.errors();
                      vex_async_call(self, app, [self, status, errors] {
                          vex_set_gcc(vex_get_gcc().toUtf8().constData());
                          VEX_LOG_INFO(kUpdateModule,
                                       "APP INIT STATUS: request appInit api failed, status code: %d,error = %s",
                                       status, qUtf8Printable(errors));
                          VEXLoginFunc::sendAction(self->getActionLogInfo(QStringLiteral("app"), QStringLiteral("init"),
                                                                          QStringLiteral("fail"),
                                                                          QStringLiteral("apiError")));
                      });
                  }));
    batch.add(startRequest(this, VEXNetUrlValues::APP_UPDATE_URL_ACT.arg(ssl))
                  .urlParam(QStringLiteral("platformType"), QStringLiteral("MAC"))
                  .urlParam(QStringLiteral("appType"), QStringLiteral("RAZE_STUDIO"))
                  .urlParam(QStringLiteral("version"), VEXLoginFunc::getVexilVersionWithBuild())
                  .okResult([self](const vex::http::Reply &reply) {
                      self->updateApiSuccessHandle(QJsonDocument::fromJson(reply.data()));
                  })
                  .failResult([self](const vex::http::Reply &reply) {
                      VEXErrorHandler::NetworkData data;
                      data.statusCode = reply.statusCode();
                      data.networkError = int(reply.error());
                      data.body = reply.data();
                      VEXErrorHandler::ExtraData extra;
                      extra.url = reply.request().originalUrl().path(QUrl::FullyDecoded);
                      const VEXErrorHandler::RetData record =
                          VEXErrorHandler::getAlertString(data, QStringLiteral("VEXIL"), QString(), extra);
                      VEXAppUpdateResult result;
                      if (int(record.vexilCode) == 11505) {
                          result.updateResult = VEXAppUpdateResult::NoUpdate;
                          VEXErrorHandler::printLog(record, true);
                          VEX_LOG_INFO(kUpdateModule, "UPDATE STATUS: request appversion api no update available");
                      }
                      self->setUpdateResult(result);
                  }));
    batch.add(startRequest(this, VEXNetUrlValues::VEX_NOTICE_URL_ACT.arg(ssl))
                  .rawHeader(QByteArrayLiteral("X-vexil-cc"), localeRegion().toUtf8())
                  .rawHeader(QByteArrayLiteral("X-vexil-apptype"), QByteArrayLiteral("RAZE_STUDIO"))
                  .okResult([](const vex::http::Reply &reply) {
                      VEX_LOG_INFO("launcher/login", "get notice info success.");
                      VEXNoticeHandler::getInstance()->saveNoticeInfo(reply.data());
                  })
                  .failResult([](const vex::http::Reply &reply) {
                      VEXNoticeHandler::getInstance()->saveNoticeInfo({});
                      if (reply.statusCode() == 404)
                          VEX_LOG_INFO("launcher/login", "get notice is empty.");
                      else if (vex::http::isUnreachable(reply))
                          VEX_LOG_INFO("launcher/login", "get notice info failed: the server is unreachable.");
                      else
                          VEX_LOG_ERROR("launcher/login", "get notice info failed.");
                  }));
    batch.receiver(this).results([self, app, done](const vex::http::Replies &) {
        vex_async_call(app, [self, app, done] {
            VEX_LOG_INFO(kHandlerModule, "getAppInitDataFromRemote request finished");
            const QString override = getUpdateFromRegister();
            if (!override.isEmpty()) {
                VEX_LOG_INFO(kHandlerModule, "update info from register");
                self->updateApiSuccessHandle(QJsonDocument::fromJson(override.toUtf8()));
            }
            if (done)
                vex_async_call(app, [done] { done(); });
        });
    });
    vex::http::requests(batch);
}
