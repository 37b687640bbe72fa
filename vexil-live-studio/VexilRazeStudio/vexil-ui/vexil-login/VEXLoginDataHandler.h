#pragma once
// The account API client (main thread). Not built yet: the session refresh
// and the app-initialisation batch are sent and their replies only logged,
// except the notice list, which goes to the notice handler.
#include <QObject>
#include <QString>

#include <vex-http-request.h>

#include <functional>
#include <optional>

class VEXLoginDataHandler : public QObject
{
    Q_OBJECT
public:
    static VEXLoginDataHandler *instance();

    void initCustomChannelObj();
    // Refreshes the stored session; without one it answers false at once.
    void refreshVexilToken(const std::function<void(bool)> &callback);
    // App initialisation and notices in parallel; done runs on the main
    // thread once both have finished.
    void getAppInitDataFromRemote(const std::function<void()> &done);
    // The cloud business service's logo (with the session cookie), saved as
    // "user/ocpThumbnail.png"; empty without a service id.
    std::optional<vex::http::Request> getOCPThumbnail();
    // The profile image, saved as "user/vexilThumbnail.png"; empty without an address.
    std::optional<vex::http::Request> getUserThumbnail();

    // The four-part version inside a release file's name ("..._2.0.3.280.dmg"),
    // empty when the name holds none.
    static QString getVersionFromFileUrl(const QString &fileUrl);
    // True when the release names the same major.minor.patch as its file and the
    // file's version is newer than the running program; a mismatch is logged.
    static bool isHasUpdate(const QString &version, const QString &fileVersion);

private:
    VEXLoginDataHandler() = default;
};
