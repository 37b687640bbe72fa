#pragma once
// The account API client (main thread). Not built yet: the session refresh
// and the app-initialisation batch are sent and their replies only logged,
// except the notice list, which goes to the notice handler.
#include <QJsonObject>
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
    // The cloud business service's configuration request; its reply is stored
    // and the service's pictures downloaded. Empty without a service id.
    std::optional<vex::http::Request> getOCPThumbnail();

    // The cloud business service's configuration: fetched (ok or fail runs on
    // the main thread while the receiver lives) and as last stored.
    void getOCB2BServiceResFromRemote(const std::function<void(const QJsonObject &)> &ok,
                                      const std::function<void(const QJsonObject &)> &fail, QObject *receiver);
    const QJsonObject &getOCB2BServiceConnfigRes() const { return m_OCB2BServiceConfigObj; }
    void setOCB2BServiceConfig(const QJsonObject &config) { m_OCB2BServiceConfigObj = config; }
    // Downloads the service's six pictures of the stored configuration;
    // updateOCB2BIcon follows on the main thread unless flag is set.
    void downloadOCB2BServiceRes(bool flag);
    // Fetches the configuration again and downloads its pictures.
    void reDownloadWaterMark();
    // The local files of the service's watermark and outro pictures.
    QString getOCB2BServiceWatermark() const;
    QString getOCB2BServiceOutro() const;
    // The service resource folder's file of that name.
    static QString getFilePath(const QString &name);
    static QString policyFolder();
    // The profile image, saved as "user/vexilThumbnail.png"; empty without an address.
    std::optional<vex::http::Request> getUserThumbnail();

    // The four-part version inside a release file's name ("..._2.0.3.280.dmg"),
    // empty when the name holds none.
    static QString getVersionFromFileUrl(const QString &fileUrl);
    // True when the release names the same major.minor.patch as its file and the
    // file's version is newer than the running program; a mismatch is logged.
    static bool isHasUpdate(const QString &version, const QString &fileVersion);

signals:
    void updateOCB2BIcon();

private:
    VEXLoginDataHandler() = default;
    vex::http::Request ocpServiceConfigRequest(const QString &serviceId);
    static QString servicePicturePath(const char *part);

    QJsonObject m_OCB2BServiceConfigObj;
};
