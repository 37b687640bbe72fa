#pragma once
// The cloud business platform's requests to the product's API gateway (the
// partner paths of the account's service) and the refresh of the account's
// access token. Each request first refreshes a token that is due; one refresh
// runs at a time and the requests that wait for it run with its tokens. Each
// reports once, on the main thread, while its receiver lives.
#include "VEXOCB2BLiveinfoData.h"

#include <partner-gateway.h>

#include <QByteArray>
#include <QNetworkReply>
#include <QString>

#include <functional>

class QObject;
class VEXPlatformOCB2B;

namespace vex::http {
class Reply;
class Request;
} // namespace vex::http

namespace VEXAPIOCB2B {

using dataFunction = std::function<void(const QByteArray &data)>;
using dataErrorFunction = std::function<void(int code, const QByteArray &data, QNetworkReply::NetworkError error)>;
using RefreshType = partner_gateway::RefreshType;

void requestChannelList(const QObject *receiver, const VEXPlatformOCB2B *platform, const dataFunction &onSucceed,
                        const dataErrorFunction &onFailed, RefreshType refreshType = RefreshType::CheckRefresh);
void requestScheduleList(const QObject *receiver, const QString &channelId, const VEXPlatformOCB2B *platform,
                         const dataFunction &onSucceed, const dataErrorFunction &onFailed,
                         RefreshType refreshType = RefreshType::CheckRefresh);
void requestCreateRaze(const QObject *receiver, const VEXOCB2BLiveinfoData &data, const VEXPlatformOCB2B *platform,
                       const dataFunction &onSucceed, const dataErrorFunction &onFailed,
                       RefreshType refreshType = RefreshType::CheckRefresh);
void requestUpdateRaze(const QObject *receiver, const VEXOCB2BLiveinfoData &data, const VEXPlatformOCB2B *platform,
                       const dataFunction &onSucceed, const dataErrorFunction &onFailed,
                       RefreshType refreshType = RefreshType::CheckRefresh);
void requestGetRazeInfo(const QObject *receiver, const QString &razeId, const VEXPlatformOCB2B *platform,
                        const dataFunction &onSucceed, const dataErrorFunction &onFailed,
                        RefreshType refreshType = RefreshType::CheckRefresh);

// Refreshes the access token when the mode asks for it, then runs requestFn
// (or, without one, calls onSucceed). A failed refresh reaches onFailed and
// the request is not sent.
void refreshTokenBeforeRequest(const VEXPlatformOCB2B *platform, RefreshType refreshType,
                               const std::function<void()> &requestFn, const QObject *receiver,
                               const dataFunction &onSucceed, const dataErrorFunction &onFailed);
void configDefaultRequest(const vex::http::Request &request, const QObject *receiver, const VEXPlatformOCB2B *platform,
                          const dataFunction &onSucceed, const dataErrorFunction &onFailed,
                          const QByteArray &requestName, bool withUserKey);
void addCommonCookieAndUserKey(const vex::http::Request &request);
void showFailedLog(const QString &requestName, const vex::http::Reply &reply, const VEXPlatformOCB2B *platform);

} // namespace VEXAPIOCB2B
