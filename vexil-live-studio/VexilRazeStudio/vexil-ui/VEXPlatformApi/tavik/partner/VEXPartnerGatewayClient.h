#pragma once
// The client of the gateway's partner paths that Tavik and the cloud business
// platform share: a request's common set-up (the account cookie and access
// token, the JSON content type, the time-out, the result handlers with the
// failure logged first), its URL on the gateway, and signing and sending it.
// Each platform makes one with its own token and its own failure line.
#include "partner-gateway.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

class QObject;

namespace vex::http {
class Reply;
class Request;
} // namespace vex::http

class VEXPartnerGatewayClient
{
public:
    // The token the request carries in "X-vexil-access-token"; false when
    // there is none to send (the request then goes without cookie and token).
    using AccessTokenFn = std::function<bool(QString &token)>;
    using FailedLogFn = std::function<void(const QString &requestName, const vex::http::Reply &reply)>;

    VEXPartnerGatewayClient(AccessTokenFn accessToken, FailedLogFn failedLog);

    // Adds the account cookie and the access token.
    void addCommonCookieAndUserKey(const vex::http::Request &request) const;
    // The common set-up of a request named requestName (its failure line's prefix).
    void configure(const vex::http::Request &request, const QObject *receiver,
                   const partner_gateway::SucceedFn &onSucceed, const partner_gateway::FailedFn &onFailed,
                   const QByteArray &requestName, bool withUserKey, bool jsonContentType) const;

    // "<gateway base><path>"; the path's ids must already be path segments.
    static QUrl url(const QString &path);
    // Signs the URL with the gateway's key (when the request is sent) and sends it.
    static void send(const vex::http::Request &request, const QUrl &url);
    // The failure line's fields of a reply (status, code, message, exception);
    // true when its body is a JSON object.
    static bool failedFields(const vex::http::Reply &reply, int &code, QString &message, QString &exception);

private:
    AccessTokenFn m_accessToken;
    FailedLogFn m_failedLog;
};
