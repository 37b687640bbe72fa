#include "VEXLoginFunc.h"

#include "VEXLoginDataHandler.h"
#include "vexil-login-constants.h"

#include <liblog.h>
#include <vex-app-info.h>
#include <vex-deployment.h>
#include <vex-http-reply.h>
#include <vex-http-request.h>
#include <vex-net-url-values.h>

#include <QCoreApplication>
#include <QUrl>

namespace {

QString gatewaySsl()
{
    return vex_deployment_value(vex_vexil_is_dev() ? QStringLiteral("hosts.gatewayDev")
                                                   : QStringLiteral("hosts.gateway"));
}

} // namespace

namespace VEXLoginFunc {

QString getKdalUrl()
{
    return gatewaySsl() + QStringLiteral("/kdal/v1/connections.json");
}

QString getVexilVersion()
{
    return vex_login_version();
}

QString getVexilVersionWithBuild()
{
    return vex_login_version_with_build();
}

void sendAction(const QByteArray &body)
{
    const QUrl url(gatewaySsl() + QStringLiteral("/vexil_pc") + QStringLiteral("/vexil-log-api/log/action"));
    vex::http::request(vex::http::Request()
                           .method(vex::http::Method::Post)
                           .contentType(QStringLiteral("application/json;charset=UTF-8"))
                           .withLog()
                           .receiver(QCoreApplication::instance())
                           .workInMainThread()
                           .body(body)
                           .timeout(vexil_login::kRequestTimeoutMs)
                           .hmacUrl(url, VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8())
                           .failResult([](const vex::http::Reply &reply) {
                               VEX_LOG_ERROR("launcher/startup", "send action log failed error = %d",
                                             int(reply.error()));
                           }));
}

} // namespace VEXLoginFunc
