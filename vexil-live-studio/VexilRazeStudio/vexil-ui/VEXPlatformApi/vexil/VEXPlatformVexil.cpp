#include "VEXPlatformVexil.h"

#include <IVEXPlatformHost.h>
#include <VEXPlatformBase.h>
#include <log-bridge.h>

#include <VEXLoginUserInfo.h>

#include <liblog.h>
#include <vex-deployment.h>
#include <vex-http-reply.h>
#include <vex-net-url-values.h>

#include <rir/rir-vertical.h>

#include <chrono>

#define PLATFORM_VEXIL_MODULE "platform/vexil"

VEXPlatformVexil *VEXPlatformVexil::instance()
{
    static VEXPlatformVexil *platform = new VEXPlatformVexil;
    return platform;
}

QUrl VEXPlatformVexil::statusUrl(const QString &path)
{
    return QUrl(
        VEXNetUrlValues::VEXIL_API_STATUS_ACT.arg(vex_deployment_value(QStringLiteral("hosts.analytics")), path));
}

vex::http::Request VEXPlatformVexil::getUploadStatusRequest(const QString &path)
{
    vex::http::Request request;
    request.method(vex::http::Method::Post)
        .hmacUrl(statusUrl(path), VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8())
        .jsonContentType()
        .timeout(VEXIL_NET_REQUEST_TIMEOUT)
        .allowAbort(false);
    const QString token = VEXLoginUserInfo::getInstance()->getToken();
    if (!token.isEmpty())
        request.cookie(QStringLiteral("token"), token);
    return request;
}

void VEXPlatformVexil::uploadStatus(const QString &path, const QByteArray &body, bool log)
{
    vex::http::Request request = getUploadStatusRequest(path);
    request.body(body).receiver(this).result([path, log](const vex::http::Reply &reply) {
        if (log)
            VEX_LOG_INFO(PLATFORM_VEXIL_MODULE, "status upload %s: %s", qUtf8Printable(path),
                         reply.isOk() ? "ok" : "failed");
    });
    runtime_stats(0, std::chrono::steady_clock::now(), *request.request());
    vex::http::request(request);
}

void VEXPlatformVexil::onPrepareRaze(bool value)
{
    IVEXPlatformHost *host = VEXPlatformBase::host();
    if (!host)
        return;
    if (value)
        host->setPlatformUrl();
    host->prepareRazeCallback(value);
}

void VEXPlatformVexil::onPrepareFinish()
{
    IVEXPlatformHost *host = VEXPlatformBase::host();
    if (host && host->getRazeStatus() == 5)
        host->prepareFinishCallback();
}

void VEXPlatformVexil::onRazeStopped()
{
    IVEXPlatformHost *host = VEXPlatformBase::host();
    if (host && host->getRazeStatus() == 7)
        host->razeStoppedCallback();
}

void VEXPlatformVexil::onRazeEnded()
{
    if (IVEXPlatformHost *host = VEXPlatformBase::host())
        host->razeEndedCallback();
}

void VEXPlatformVexil::onInactive(VEXPlatformBase *platform, bool ok)
{
    if (IVEXPlatformHost *host = VEXPlatformBase::host())
        host->deactivateCallback(platform, ok);
}

QString VEXPlatformVexil::getCharVideoSeq() const
{
    if (vex_is_dual_output_on())
        return QString::number(horizontalVideoSeq) + QStringLiteral(", ") + QString::number(verticalVideoSeq);
    return QString::number(horizontalVideoSeq);
}

void VEXPlatformVexil::stopRazeAndMqtt(VEXPlatformBase *platform)
{
    VEX_LOG_INFO(PLATFORM_VEXIL_MODULE, "stop relay of %s", platform ? qUtf8Printable(platform->getChannelName()) : "");
}

void VEXPlatformVexil::mqttRequestRefreshToken(VEXPlatformBase *platform, const std::function<void(bool)> &done)
{
    VEX_LOG_INFO(PLATFORM_VEXIL_MODULE, "token refresh of %s is not built yet",
                 platform ? qUtf8Printable(platform->getChannelName()) : "");
    if (done)
        done(false);
}
