/*
 * Prepares, signs and sends requests to the gateway, leaving the token and the failure line to two
 * functions given by the owner. A caller builds the address with url, runs configure on the
 * request and hands both to send, which is where the request gets its address. Results come back
 * through the handlers that partner_gateway installs.
 */
#include "VEXPartnerGatewayClient.h"

#include <VEXLoginUserInfo.h>

#include <vex-http-client.h>
#include <vex-http-reply.h>
#include <vex-http-request.h>
#include <vex-net-url-values.h>

#include <utility>

namespace {
const QString kJsonContentType = QStringLiteral("application/json;charset=UTF-8");
const QString kAccessTokenHeader = QStringLiteral("X-vexil-access-token");
} // namespace

VEXPartnerGatewayClient::VEXPartnerGatewayClient(AccessTokenFn accessToken, FailedLogFn failedLog)
    : m_accessToken(std::move(accessToken)), m_failedLog(std::move(failedLog))
{
}

void VEXPartnerGatewayClient::addCommonCookieAndUserKey(const vex::http::Request &request) const
{
    QString token;
    // Only a token function that returns false stops here; a client made without one still sends
    // the cookie, with an empty token.
    if (m_accessToken && !m_accessToken(token))
        return;
    request.cookie(QString::fromUtf8(VEXLoginUserInfo::getInstance()->getVexilCookie()));
    request.rawHeader(kAccessTokenHeader, token);
}

void VEXPartnerGatewayClient::configure(const vex::http::Request &request, const QObject *receiver,
                                        const partner_gateway::SucceedFn &onSucceed,
                                        const partner_gateway::FailedFn &onFailed, const QByteArray &requestName,
                                        bool withUserKey, bool jsonContentType) const
{
    if (withUserKey)
        addCommonCookieAndUserKey(request);
    if (jsonContentType)
        request.contentType(kJsonContentType);
    request.timeout(VEXIL_NET_REQUEST_TIMEOUT);
    // The handler captures copies of the function and the name, not this object, so a reply may
    // arrive after the client is gone.
    const FailedLogFn failedLog = m_failedLog;
    partner_gateway::setResultHandlers(request, receiver, onSucceed, onFailed,
                                       [failedLog, requestName](const vex::http::Reply &reply) {
                                           if (failedLog)
                                               failedLog(QString::fromUtf8(requestName), reply);
                                       });
}

QUrl VEXPartnerGatewayClient::url(const QString &path)
{
    return QUrl(partner_gateway::gatewayBase() + path, QUrl::StrictMode);
}

void VEXPartnerGatewayClient::send(const vex::http::Request &request, const QUrl &url)
{
    request.hmacUrl(url, VEXNetUrlValues::VEX_PC_HMAC_KEY_ACT.toUtf8());
    vex::http::request(request);
}

bool VEXPartnerGatewayClient::failedFields(const vex::http::Reply &reply, int &code, QString &message,
                                           QString &exception)
{
    code = 0;
    message = QStringLiteral("-");
    exception = QStringLiteral("-");
    // Both outcomes assign all three fields: the body {"code":5} gives 5 with an empty message and
    // exception, while a non-JSON body gives 0, its own text and "-".
    return partner_gateway::getErrCode(reply.data(), code, message, exception);
}
