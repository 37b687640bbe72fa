#pragma once
// The Tavik platform's requests to the product's API gateway (its partner
// paths for the Tavik service): signed URLs, the account cookie and the
// channel's access token. Each request reports once, on the main thread and
// only while its receiver lives: onSucceed with the body, or onFailed with the
// status code, the body and the network error.
#include "VEXTavikLiveinfoData.h"

#include <partner-gateway.h>

#include <QByteArray>
#include <QNetworkReply>
#include <QString>

#include <functional>

class QObject;
class VEXPlatformTavik;

namespace vex::http {
class Reply;
class Request;
} // namespace vex::http

namespace VEXAPITavik {

using dataFunction = std::function<void(const QByteArray &data)>;
using dataErrorFunction = std::function<void(int code, const QByteArray &data, QNetworkReply::NetworkError error)>;

// Tavik has no token refresh; the mode keeps the shape the clients share.
using RefreshType = partner_gateway::RefreshType;

void requestChannelList(const QObject *receiver, const VEXPlatformTavik *platform, const dataFunction &onSucceed,
                        const dataErrorFunction &onFailed, RefreshType refreshType = RefreshType::CheckRefresh);
// The channel (isChannel) or the live of the platform's selected record.
void requestChannelOrRazeInfo(const QObject *receiver, bool isChannel, const VEXPlatformTavik *platform,
                              const dataFunction &onSucceed, const dataErrorFunction &onFailed,
                              RefreshType refreshType = RefreshType::CheckRefresh);
void requestUpdateRazeInfo(const QObject *receiver, const VEXTavikLiveinfoData &data, const VEXPlatformTavik *platform,
                           const dataFunction &onSucceed, const dataErrorFunction &onFailed,
                           RefreshType refreshType = RefreshType::CheckRefresh);
void requestSearchCategory(const QObject *receiver, const QString &keyword, const VEXPlatformTavik *platform,
                           const dataFunction &onSucceed, const dataErrorFunction &onFailed,
                           RefreshType refreshType = RefreshType::CheckRefresh);
void requestCreateRaze(const QObject *receiver, const VEXTavikLiveinfoData &data, const VEXPlatformTavik *platform,
                       const dataFunction &onSucceed, const dataErrorFunction &onFailed,
                       RefreshType refreshType = RefreshType::CheckRefresh);
void uploadImage(const QObject *receiver, const VEXTavikLiveinfoData &data, const QString &imagePath,
                 const VEXPlatformTavik *platform, const dataFunction &onSucceed, const dataErrorFunction &onFailed);
void deleteImage(const QObject *receiver, const VEXTavikLiveinfoData &data, const VEXPlatformTavik *platform,
                 const dataFunction &onSucceed, const dataErrorFunction &onFailed);

// Runs the request unless the application is exiting.
void refreshTokenBeforeRequest(const VEXPlatformTavik *platform, RefreshType refreshType,
                               const std::function<void()> &requestFn, const QObject *receiver,
                               const dataFunction &onSucceed, const dataErrorFunction &onFailed);
void configDefaultRequest(const vex::http::Request &request, const QObject *receiver, const VEXPlatformTavik *platform,
                          const dataFunction &onSucceed, const dataErrorFunction &onFailed, const QByteArray &apiName,
                          bool jsonContentType = true);
void addCommonCookieAndUserKey(const vex::http::Request &request);
void showFailedLog(const QString &apiName, const vex::http::Reply &reply);
// The error fields of a failed reply body; true when it is a JSON object.
bool getErrCode(const QByteArray &body, int &code, QString &message, QString &exception);

} // namespace VEXAPITavik
