#include "VEXLoginDataHandler.h"

#include "VEXLoginUserInfo.h"
#include "VEXNoticeHandler.h"
#include "vexil-login-log.h"

#include <vex-app-info.h>
#include <vex-deployment.h>
#include <vex-frontend-paths.h>
#include <vex-http-reply.h>
#include <vex-http-request.h>
#include <vex-http-requests.h>
#include <vex-net-url-values.h>

#include <vex-async.h>
#include <vex-rsm-downloader.h>
#include <vex-rsm-paths.h>

#include <QDir>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>

#include <memory>

namespace {

constexpr int kRequestTimeoutMs = 15000;

QByteArray signingKey()
{
    return VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8();
}

} // namespace

std::optional<vex::http::Request> VEXLoginDataHandler::getOCPThumbnail()
{
    const QString serviceId = VEXLoginUserInfo::getInstance()->getOCPServiceId();
    if (serviceId.isEmpty())
        return std::nullopt;
    const vex::QObjectPtr<VEXLoginDataHandler> self(this);
    return ocpServiceConfigRequest(serviceId)
        .okResult([self](const vex::http::Reply &reply) {
            const QJsonObject config = reply.object();
            vex_async_call(self, [self, config] {
                self->m_OCB2BServiceConfigObj = config;
                self->downloadOCB2BServiceRes(false);
            });
        })
        .failResult([self](const vex::http::Reply &reply) {
            LOGIN_LOG_ERROR("get ocp service data failed.");
            const QJsonObject body = QJsonDocument::fromJson(reply.data()).object();
            vex_async_call(self, [self, body] { self->m_OCB2BServiceConfigObj = body; });
        });
}

vex::http::Request VEXLoginDataHandler::ocpServiceConfigRequest(const QString &serviceId)
{
    const QString url = VEXNetUrlValues::VEXIL_OCP_SERVICE_CONFIG_API_ACT.arg(
        vex_deployment_value(vex_vexil_is_dev() ? QStringLiteral("hosts.gatewayDev") : QStringLiteral("hosts.gateway")),
        QString::fromUtf8(QUrl::toPercentEncoding(serviceId)));
    return vex::http::Request()
        .method(vex::http::Method::Get)
        .hmacUrl(QUrl(url), signingKey())
        .cookie(QStringLiteral("token"), VEXLoginUserInfo::getInstance()->getToken())
        .withLog()
        .receiver(this)
        .timeout(kRequestTimeoutMs);
}

void VEXLoginDataHandler::getOCB2BServiceResFromRemote(const std::function<void(const QJsonObject &)> &ok,
                                                       const std::function<void(const QJsonObject &)> &fail,
                                                       QObject *receiver)
{
    const QString serviceId = VEXLoginUserInfo::getInstance()->getOCPServiceId();
    const vex::QObjectPtr<QObject> guard(receiver ? receiver : this);
    const vex::QObjectPtr<VEXLoginDataHandler> self(this);
    if (serviceId.isEmpty()) {
        LOGIN_LOG_ERROR("service id is empty");
        vex_async_call(guard, [fail] {
            if (fail)
                fail({});
        });
        return;
    }
    vex::http::request(ocpServiceConfigRequest(serviceId)
                           .okResult([self, guard, ok](const vex::http::Reply &reply) {
                               const QJsonObject config = reply.object();
                               vex_async_call(guard, [self, config, ok] {
                                   self->m_OCB2BServiceConfigObj = config;
                                   if (ok)
                                       ok(config);
                               });
                           })
                           .failResult([guard, fail](const vex::http::Reply &reply) {
                               const QJsonObject body = QJsonDocument::fromJson(reply.data()).object();
                               vex_async_call(guard, [body, fail] {
                                   if (fail)
                                       fail(body);
                               });
                               LOGIN_LOG_ERROR("get ocp service data failed.");
                           }));
}

void VEXLoginDataHandler::reDownloadWaterMark()
{
    getOCB2BServiceResFromRemote([this](const QJsonObject &) { downloadOCB2BServiceRes(false); }, {}, this);
}

// The policy library's folder, below the home folder of its resource item.
QString VEXLoginDataHandler::policyFolder()
{
    return vex::rsm::getAppDataPath(QStringLiteral("library")) + QStringLiteral("/Library_Policy_PC/");
}

QString VEXLoginDataHandler::getFilePath(const QString &name)
{
    return policyFolder() + QStringLiteral("../ocp_service_res/") + name;
}

QString VEXLoginDataHandler::servicePicturePath(const char *part)
{
    return getFilePath(
        QStringLiteral("%1_%2.png").arg(VEXLoginUserInfo::getInstance()->getOCPServiceId(), QString::fromLatin1(part)));
}

QString VEXLoginDataHandler::getOCB2BServiceWatermark() const
{
    return servicePicturePath("service_watermark");
}

QString VEXLoginDataHandler::getOCB2BServiceOutro() const
{
    return servicePicturePath("service_outro");
}

void VEXLoginDataHandler::downloadOCB2BServiceRes(bool flag)
{
    if (m_OCB2BServiceConfigObj.isEmpty() && !flag)
        return;
    const QString serviceId = m_OCB2BServiceConfigObj.value(QStringLiteral("serviceId")).toString();
    // Picture keys of the configuration and the file name part of each.
    static const std::pair<const char *, const char *> kPictures[] = {
        {"serviceLogoWithBackgroundPath", "service_logo"},
        {"serviceLogoWithoutBackgroundPath", "service_nb_logo"},
        {"serviceLogoForPcColorPath", "service_big_color_logo"},
        {"serviceLogoForPcWhitePath", "service_big_white_logo"},
        {"serviceOutroPath", "service_outro"},
        {"serviceWatermarkPath", "service_watermark"},
    };
    // The service id names files in one folder: never a path of its own.
    if (!vex::rsm::isSafePathName(serviceId)) {
        LOGIN_LOG_ERROR("b2b service id is not a file name, nothing downloaded");
        return;
    }
    // The path goes through the policy folder, so that folder must exist too.
    QDir().mkpath(policyFolder());
    QDir().mkpath(QDir::cleanPath(getFilePath(QString())));
    std::list<vex::rsm::UrlAndHowSave> downloads;
    for (const auto &[key, part] : kPictures) {
        const QString url = m_OCB2BServiceConfigObj.value(QLatin1String(key)).toString();
        vex::rsm::UrlAndHowSave descriptor;
        descriptor.url(QUrl(url))
            .filePath(getFilePath(QStringLiteral("%1_%2.png").arg(serviceId, QLatin1String(part))))
            .keyPrefix(url);
        downloads.push_back(descriptor);
    }
    const vex::QObjectPtr<VEXLoginDataHandler> self(this);
    vex::rsm::getDownloader()->download(
        downloads, vex::QObjectPtr<QObject>(this), [self, flag](const std::list<vex::rsm::DownloadResult> &results) {
            for (const vex::rsm::DownloadResult &result : results) {
                const QByteArray url = result.urlAndHowSave.url().toString().toUtf8();
                if (result.pathFrom != vex::rsm::PathFrom::Invalid)
                    VEX_LOG_INFO("VEXOCB2BServiceRes", "b2b service res down success, res = %s", url.constData());
                else
                    VEX_LOG_ERROR("VEXOCB2BServiceRes", "b2b service res down failed, res = %s", url.constData());
            }
            if (flag)
                return;
            vex_async_call(self, [self] { emit self->updateOCB2BIcon(); });
        });
}

std::optional<vex::http::Request> VEXLoginDataHandler::getUserThumbnail()
{
    const QString url = VEXLoginUserInfo::getInstance()->getprofileThumbanilUrl();
    if (url.isEmpty())
        return std::nullopt;
    return vex::http::Request()
        .method(vex::http::Method::Get)
        .url(QUrl(url))
        .forDownload(true)
        .saveFilePath(vex_get_user_path(QStringLiteral("VexilRazeStudio/user/vexilThumbnail.png")))
        .receiver(this)
        .timeout(kRequestTimeoutMs)
        .okResult([](const vex::http::Reply &) { LOGIN_LOG_INFO("profile image saved"); })
        .failResult([](const vex::http::Reply &reply) {
            LOGIN_LOG_WARN("profile image request failed, statusCode = %d", reply.statusCode());
        });
}
