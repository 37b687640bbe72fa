#pragma once
// The own live service's client (main thread). Not built yet: the status
// reports (analytics records) are sent and each broadcast chain's last step
// reports straight back to the manager; no simulcast is started.
#include <vex-http-request.h>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>
#include <list>

class VEXPlatformBase;

class VEXPlatformVexil : public QObject
{
    Q_OBJECT
public:
    static VEXPlatformVexil *instance();

    // The signed status POST for a path below the service's status API.
    vex::http::Request getUploadStatusRequest(const QString &path);
    // Sends it with the body; the reply is only logged.
    void uploadStatus(const QString &path, const QByteArray &body, bool log);

    // The status API's address for a path (before signing).
    static QUrl statusUrl(const QString &path);

    // The last step of each broadcast chain; each reports to the manager
    // while its live status is the step's own.
    void onPrepareRaze(bool value);
    void onPrepareFinish();
    void onRazeStopped();
    void onRazeEnded();
    // A platform was deselected; reported to the manager.
    void onInactive(VEXPlatformBase *platform, bool ok);

    // The video sequence of each output's relay (0: the output does not go
    // through the service).
    int horizontalVideoSeq = 0;
    int verticalVideoSeq = 0;
    // The current sequence as text; with dual output on, both joined by ", ".
    QString getCharVideoSeq() const;

    // Platforms the service refused at start, each list with its message.
    using FailureNotice = QPair<std::list<VEXPlatformBase *>, QString>;
    const QList<FailureNotice> &failureNotices() const { return notices; }
    void setFailureNotices(const QList<FailureNotice> &value) { notices = value; }
    // Stops the relay to the platform and its live-status link (logged only:
    // no relay is started yet).
    void stopRazeAndMqtt(VEXPlatformBase *platform);
    // Refreshes the platform's access token; done gets the result. Not built
    // yet: every refresh fails.
    void mqttRequestRefreshToken(VEXPlatformBase *platform, const std::function<void(bool)> &done);

private:
    VEXPlatformVexil() = default;
    QList<FailureNotice> notices;
};
