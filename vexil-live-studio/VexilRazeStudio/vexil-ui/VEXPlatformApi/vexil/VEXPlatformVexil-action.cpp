// The action log and the status upload: fire-and-forget records of the API
// gateway.
#include "VEXPlatformVexil.h"

#include "vexil-constants.h"

#include <VEXLoginUserInfo.h>
#include <log-bridge.h>

#include <liblog.h>
#include <vex-deployment.h>
#include <vex-frontend-api.h>
#include <vex-http-offline.h>
#include <vex-http-reply.h>
#include <vex-net-url-values.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <chrono>

namespace {

// The gateway's production host and signing key, also while the development
// server is in use.
QString productionGateway()
{
    return vex_deployment_value(QStringLiteral("hosts.gateway"));
}

QByteArray productionSigningKey()
{
    return vex_deployment_value(QStringLiteral("keys.gatewayHmacKey")).toUtf8();
}

} // namespace

void VEXPlatformVexil::sendAction(const QString &body) const
{
    const QString apiHost = vex_own_service_api_host();
    vex::http::Request request;
    request.method(vex::http::Method::Post)
        .hmacUrl(QUrl(VEXNetUrlValues::VEXIL_API_ACTION_ACT.arg(apiHost)),
                 VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8())
        .jsonContentType()
        .timeout(vexil_constants::kRequestTimeoutMs)
        .cookie(QString::fromUtf8(vex_get_vexil_cookie()))
        .cookie(QString::fromUtf8(VEXLoginUserInfo::getInstance()->getSessionCookie()))
        .body(body.toUtf8())
        .withLog()
        .failResult([](const vex::http::Reply &reply) {
            // An offline server is named once by the HTTP client.
            if (!vex::http::isUnreachable(reply))
                VEX_LOG_ERROR("action-log", "send action log failed: %d-%d", reply.statusCode(), int(reply.error()));
        });
    vex::http::request(request);
}

vex::http::Request VEXPlatformVexil::getUploadStatusRequest(const QString &path) const
{
    const QUrl url(VEXNetUrlValues::VEXIL_API_STATUS_ACT.arg(productionGateway(), path));
    vex::http::Request request;
    request.method(vex::http::Method::Post)
        .hmacUrl(url, productionSigningKey())
        .jsonContentType()
        .timeout(vexil_constants::kRequestTimeoutMs)
        .cookie(QString::fromUtf8(VEXLoginUserInfo::getInstance()->getVexilCookie()))
        .cookie(QString::fromUtf8(VEXLoginUserInfo::getInstance()->getSessionCookie()))
        .allowAbort(false);
    return request;
}

void VEXPlatformVexil::uploadStatus(const QString &path, const QByteArray &body, bool log) const
{
    vex::http::Request request = getUploadStatusRequest(path);
    if (log) {
        request.withLog();
        const QByteArray module = path.toUtf8();
        vex_info(false, module.constData(), __FILE__, __LINE__, 1, "Analog msg content = %s", body.constData());
    }
    // Sent as given, an empty body too. Nothing waits for the answer, and a refused record is never retried.
    request->m_body = body;
    runtime_stats(vex_runtime_stats_type_t(0), std::chrono::steady_clock::now(), *request.request());
    vex::http::request(request);
}
