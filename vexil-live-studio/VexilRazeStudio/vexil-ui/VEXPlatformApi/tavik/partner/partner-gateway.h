#pragma once
// What the platforms behind the gateway's partner paths (Tavik, the cloud
// business platform) share: the gateway's base, the token-refresh modes, the
// error fields of a failed reply, and the rule that a reply body is a JSON
// object holding the named member.
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QVariantMap>

#include <QByteArray>
#include <QNetworkReply>

#include <functional>

class QObject;
class VEXPlatformBase;

namespace vex::http {
class Reply;
class Request;
} // namespace vex::http

namespace partner_gateway {

// Token-refresh modes of the gateway clients: never, when due, always.
enum class RefreshType : int { NotRefresh = 0, CheckRefresh = 1, ForceRefresh = 2 };

// "<API host>/vexil_pc/vexil-api".
QString gatewayBase();
// An id as one path segment: "/", "?", "#" and "%" cannot change the request.
QString pathSegment(const QString &id);
// The error fields of a failed reply body ("code", "message", "exception",
// or "errorMessage" for the system error "025"); true when it is a JSON
// object, else the message is the body's first 200 bytes.
bool getErrCode(const QByteArray &body, int &code, QString &message, QString &exception);

using SucceedFn = std::function<void(const QByteArray &data)>;
using FailedFn = std::function<void(int code, const QByteArray &data, QNetworkReply::NetworkError error)>;
// The request's result handlers: the body, or the status, body and error, handed to
// the main thread while the application and the receiver live (nothing while the
// application exits); a failure is logged by failedLog first, whatever follows.
void setResultHandlers(const vex::http::Request &request, const QObject *receiver, const SucceedFn &onSucceed,
                       const FailedFn &onFailed, const std::function<void(const vex::http::Reply &)> &failedLog);
// Connects the platform manager's channel removal (the removed record) to a
// handler living as long as the context; the manager installs it.
using ChannelRemovedSource =
    std::function<void(QObject *context, const std::function<void(const QVariantMap &)> &handler)>;
void setChannelRemovedSource(const ChannelRemovedSource &source);
// Calls reInit when the platform manager removed a platform channel of that name,
// and (queued) when the channel store ended refreshing that platform's channels.
void reInitOnChannelChanges(VEXPlatformBase *platform, const QString &platformName,
                            const std::function<void()> &reInit);
// The platform manager's live status (0 when there is none).
int razeStatus();

// The body must be a JSON object that holds the key; the value as an array
// (an empty one when it is no array). errMsg: " doc is not object" or the key
// followed by " does not exist".
bool arrayMember(const QByteArray &data, QJsonArray &result, QString &errMsg, const QString &key);
// As above; the value must be a non-empty string (else the key followed by
// " is empty").
bool stringMember(const QByteArray &data, QString &result, QString &errMsg, const QString &key);

} // namespace partner_gateway
