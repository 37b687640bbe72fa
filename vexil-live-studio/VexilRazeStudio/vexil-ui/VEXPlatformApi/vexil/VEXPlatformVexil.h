#pragma once
// The own live service's client (main thread). Not built yet: only the status
// reports (analytics records) are sent; no channel, no live.
#include <vex-http-request.h>

#include <QByteArray>
#include <QObject>
#include <QString>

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

private:
    VEXPlatformVexil() = default;
};
