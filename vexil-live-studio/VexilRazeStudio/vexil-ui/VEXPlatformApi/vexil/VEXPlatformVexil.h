#pragma once
// The own live service's client (main thread). Every go-live registers each
// output with the service once all platforms prepared: an output of two or
// more channels is relayed through the service's publish address, a single
// channel streams directly and is kept alive by a heartbeat every 10 s. It
// ends single channels, output sides and whole broadcasts on the service,
// writes the start log, relays refreshed platform tokens and sends the action
// log and status records.
#include "IVEXOwnServiceHost.h"

#include <VEXErrorHandler.h>
#include <vex-http-request.h>
#include <vex-platform-types.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>

#include <functional>
#include <list>
#include <string>

class VEXPlatformBase;

class VEXPlatformVexil : public QObject
{
    Q_OBJECT
public:
    static VEXPlatformVexil *instance();
    // The manager's side (installed by the manager's library; null: none).
    static void setManager(IVEXOwnServiceHost *manager);
    static IVEXOwnServiceHost *manager();

    using PlatformList = std::list<VEXPlatformBase *>;

    // ---- start
    // The last link of the prepare chain: registers the outputs, then reports
    // the combined result to the manager.
    void onPrepareRaze(bool value);
    void prepareRazeCallback(bool value);
    vex::http::Request requestStartSimulcastRaze(bool relayed, const PlatformList &platforms, DualOutputType output);
    void requestStartSimulcastRazeSuccess(const QJsonDocument &reply, bool relayed, const QString &url, int statusCode,
                                          DualOutputType output, const PlatformList &platforms);
    void setVexilPlatformChannelRazeId(const QJsonObject &reply, DualOutputType output) const;
    QString getPublishingTitle(const PlatformList &platforms) const;
    bool isAbpFlag() const;
    QString urlForPath(const QString &path) const;
    // The two halves of an output's publish address around its last "/".
    std::string getStreamServer(DualOutputType output) const;
    std::string getStreamKey(DualOutputType output) const;
    void onPrepareFinish() const;
    void prepareFinishCallback() const;

    // ---- heartbeat and start log
    vex::http::Request requestHeartbeat(int videoSeq) const;
    void requestFailedCallback(const QString &url, int statusCode, const QByteArray &body) const;
    void printStartLog() const;
    // The manager's razeStarted(value), queued.
    void onAllRazeStarted(bool value);
    bool isHeartbeatRunning() const { return heartbeatTimer.isActive(); }

    // ---- stop and end
    void onInactive(VEXPlatformBase *platform, bool value);
    void deactivateCallback(VEXPlatformBase *platform, bool value) const;
    void stopRazeAndMqtt(VEXPlatformBase *platform);
    void requestStopSingleRaze(VEXPlatformBase *platform) const;
    vex::http::Request requestStopSimulcastRaze(bool relayed, int videoSeq) const;
    void onRazeStopped() const;
    void razeStoppedCallback() const;
    void onRazeEnded();
    void razeEndedCallback() const;
    // The video sequence text of the flow log; "h, v" with dual output on.
    QString getCharVideoSeq() const;

    // ---- action log and status upload
    void sendAction(const QString &body) const;
    vex::http::Request getUploadStatusRequest(const QString &path) const;
    void uploadStatus(const QString &path, const QByteArray &body, bool log) const;

    // ---- token relay
    // A platform's own token refresh (forced or not); done gets the result
    // with the failed request's status and network error.
    using TokenRefresher = std::function<void(VEXPlatformBase *platform, bool force,
                                              const std::function<void(bool ok, int status, int error)> &done)>;
    static void setTokenRefresher(VEXServiceType type, TokenRefresher refresher);
    // The live-status service's and the chat page's token request: refreshes
    // the platform's token and relays it; done gets the result. Platforms
    // without a registered refresh are marked expired.
    void mqttRequestRefreshToken(VEXPlatformBase *platform, const std::function<void(bool)> &done);
    // Refreshes (forced or not) and posts the token, retried retryCount times.
    void requestRefreshAccessToken(VEXPlatformBase *platform, const std::function<void(bool)> &callback, bool force,
                                   int retryCount) const;
    // Twitch's and Tribu's own token check (forced or not): result gets true
    // only when a new token was stored. Each platform's library installs its own.
    using TokenChecker =
        std::function<void(VEXPlatformBase *platform, bool force, const std::function<void(bool)> &result)>;
    static void setTokenChecker(VEXServiceType type, TokenChecker checker);
    // Asks the Twitch or Tribu platform for a fresh token, then relays it or
    // marks the channel expired; nothing happens without a platform.
    void requestTwitchRefreshToken(const std::function<void(bool)> &callback, VEXPlatformBase *platform,
                                   const QString &uuid, bool force) const;
    void requestTribuRefreshToken(const std::function<void(bool)> &callback, VEXPlatformBase *platform,
                                  const QString &uuid, bool force) const;
    void twitchRefreshTokenFinished(bool success, VEXPlatformBase *platform, const QString &uuid,
                                    const std::function<void(bool)> &callback) const;
    void tribuRefreshTokenFinished(bool success, VEXPlatformBase *platform, const QString &uuid,
                                   const std::function<void(bool)> &callback) const;
    // The product session expired: the account's relogin.
    void onTokenExpired(const VEXErrorHandler::RetData &result) const;

    // The service's number of each output's broadcast; 0: none registered.
    int horizontalVideoSeq = 0;
    int verticalVideoSeq = 0;
    int &videoSeq(DualOutputType output) { return output == Vertical ? verticalVideoSeq : horizontalVideoSeq; }
    int videoSeq(DualOutputType output) const { return output == Vertical ? verticalVideoSeq : horizontalVideoSeq; }
    // The relay address of each output's last relayed start.
    std::string publishUrls[2];

    // Failure notices the manager toasts when the outputs start (none are
    // raised by the start: its failures are alerts).
    using FailureNotice = QPair<std::list<VEXPlatformBase *>, QString>;
    const QList<FailureNotice> &failureNotices() const { return notices; }
    void setFailureNotices(const QList<FailureNotice> &value) { notices = value; }

private:
    VEXPlatformVexil();
    // The common form of the service's requests: signed, JSON, the login and
    // session cookies; the receiver is the caller's.
    vex::http::Request serviceRequest(const QString &url) const;
    void onHeartbeatTick();
    // One failed registration: abort record, action record (before or after
    // the abort record, or none), failed platforms and the alert (queued
    // while dual output is on), or the return to the login.
    enum FailAction { ActionNone, ActionFirst, ActionAfterAbort };
    void startFailed(bool relayed, const PlatformList &platforms, int detailStage, const QMap<QString, QVariant> &info,
                     int code, FailAction action, const VEXErrorHandler::RetData &alert, bool relogin = false);
    void startRequestFailed(bool relayed, const QString &path, const PlatformList &platforms, int statusCode,
                            int networkError, const QByteArray &body, bool timedOut, bool ocb2b, bool httpSuccess);
    QString startLog(bool kr) const;
    // The Twitch and Tribu halves of the relay, which differ in texts only.
    void requestCheckedToken(VEXServiceType type, const std::function<void(bool)> &callback, VEXPlatformBase *platform,
                             const QString &uuid, bool force) const;
    void checkedTokenFinished(VEXServiceType type, bool success, VEXPlatformBase *platform, const QString &uuid,
                              const std::function<void(bool)> &callback) const;

    QTimer heartbeatTimer;
    QList<QPair<PlatformList, VEXErrorHandler::RetData>> pendingStartFailures;
    QList<FailureNotice> notices;
};

// The masked form of a stream key in logs: the decimal 64-bit hash the output
// log writes as "streamkeyHash".
QString vex_stream_key_hash(const std::string &key);
// The gateway host of the service's requests.
QString vex_own_service_api_host();
// The start reply's "error_code", whether a string or a number; 0 when absent
// or unreadable.
int vex_own_service_error_code(const QJsonObject &reply);
