#pragma once
// The account API client (main thread): the session refresh, the sign-in save,
// the start-up batch with its one-shot update result, the product's request
// headers, the platform and business sign-ins, the account pictures, the cloud
// business service's resources and the verified update package download.
#include "VEXAppUpdateResult.h"

#include <VEXCancel.h>
#include <VEXErrorHandler.h>
#include <vex-async-result.h>

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkCookie>
#include <QJsonObject>
#include <QMap>
#include <QNetworkReply>
#include <QPixmap>
#include <QImage>
#include <QSize>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <vex-http-reply.h>
#include <vex-http-request.h>

#include <functional>
#include <optional>

// The states a package download reports.
namespace VEXUpdateDownloadState {
enum : int {
    Ready = 1,
    Failed = 2,
    InProgress = 3,
    Aborted = 4,
    DownloadFinished = Ready,
    DownloadFailed = Failed,
    Downloading = InProgress,
    DownloadCancelled = Aborted
};
} // namespace VEXUpdateDownloadState

class VEXLoginDataHandler : public QObject
{
    Q_OBJECT
public:
    static VEXLoginDataHandler *instance();

    // The product's request headers; the flag adds "X-vexil-cc".
    QMap<QString, QVariant> getRequestApiDefaultHeader(bool withCountryCode) const;
    QMap<QString, QString> getBrowserDefaultHeader() const;
    bool isNeedLogin() const { return !m_tokenValid || !m_userInfoPresent; }
    bool isTokenVaild() const { return m_tokenValid; }
    bool isExistUserInfo() const { return m_userInfoPresent; }
    QString getInstallPackagePath() const { return m_installPackagePath; }
    // The policy's social-login callback URL of a platform, else the default one.
    QString getSnsCallbackUrl(const QString &platform) const;
    VEXCancel *cancelObject() const { return m_cancel; }

    void initCustomChannelObj();
    // The channel descriptor of the signed-in cloud business service; empty without one.
    QJsonObject getCustomChannelObj() const;

    void setLoginName(const QString &name) { m_loginName = name; }
    QString getLoginName() const { return m_loginName; }
    // Turns a sign-in reply and its cookies into the stored account (main thread).
    bool saveVexilUserInfo(const QJsonObject &reply, const QVariant &cookies);
    // The sign-in parameters of the remembered login platform.
    QJsonObject getSNSLoginParams() const;
    static void getAppleIDAgreementParams(QJsonObject &target, const QJsonObject &source);
    // Completes a sign-in made in the login window: true once the account is stored. Runs a
    // local event loop until the request, and a terms agreement it leads to, is over.
    bool getVexilUserInfoFromRemote(const QList<QNetworkCookie> &cookies, const QString &url, const QByteArray &method);
    // The terms agreement inside a sign-in's loop, which the steps end.
    void showTermOfView(const QString &url, const QJsonObject &params, const QList<QNetworkCookie> &cookies,
                        bool &result, QEventLoop &loop);
    void requestPrivacy(const QString &url, const QJsonObject &body, const QList<QNetworkCookie> &cookies, bool &result,
                        QEventLoop &loop);
    void setAppleAuthCode(const QString &code) { m_appleAuthCode = code; }

    // A platform's authorisation address: "client_id", "redirect_uri", "response_type"
    // "code", "auth_type", "scope" and "force_verify"; for Apple also "response_mode"
    // "form_post" and the state. The client secret never goes into it.
    QUrl getSnsAuthUrl(const QString &endpoint, const QString &clientId, const QString &clientSecret,
                       const QString &redirectUrl, const QString &scope, const QString &authType,
                       const QString &state = QString()) const;
    // Exchanges an authorisation code at a token endpoint (a form POST; the code and the
    // secret travel in the body); true once the tokens are stored. Waits in a local loop.
    bool getSNSAccessToken(const QString &tokenUrl, const QString &clientId, const QString &clientSecret,
                           QString redirectUrl, const QString &code);
    // The Google sign-in: the code exchange at Google's token endpoint (status 200 only),
    // the product sign-in with the access token, the terms when the service asks for
    // them. callback(ok, {}) runs once on the main thread; returns at once.
    using GoogleCallback = std::function<void(bool, const QJsonObject &)>;
    void vex_google_user_info(const GoogleCallback &callback, const QString &redirectUrl, const QString &code);
    void getGoogleCookie(const QString &accessToken, const GoogleCallback &callback);
    void getCookieSuccessHandle(const GoogleCallback &callback, const vex::http::Reply &reply,
                                const QJsonDocument &document);
    // The product sign-in again, with the terms agreed to.
    template <typename Callback>
    void google_regeist_handler(const QVariant &cookies, const QString &accessToken, const Callback &callback);

    // The business service sign-in: the service name to its id (a plain name only) and
    // that to the authorisation page, whose address ok receives; fail(status, 0) after
    // the alert. Both return at once.
    void getOCPServiceId(const QString &serviceName, const std::function<void(const QString &authUrl)> &ok,
                         const std::function<void(int statusCode, int)> &fail);
    void getOCPAuthUrl(const std::function<void(const QString &)> &ok, const std::function<void(int, int)> &fail);
    // The tokens for the page's redirect address, asked only of the configured gateway;
    // true once they are stored. Waits in a local loop.
    bool getOCPAccessToken(const QString &url);
    QString getOCPServiceIdValue() const { return m_ocpServiceId; }
    QString getOCPServiceName() const { return m_ocpServiceName; }
    QString getOCPAuthUrlValue() const { return m_ocpAuthUrl; }
    QJsonObject getTokenReply() const { return m_tokenReplyObj; }
    void setTokenReply(const QJsonObject &reply) { m_tokenReplyObj = reply; }

    // Renews the stored session: true when it is usable. Only a 401 ends it (the
    // account is cleared); without a token and user code no request is sent.
    void refreshVexilToken(const std::function<void(bool)> &callback);

    // The four start-up requests (policy, app initialisation, update, notices);
    // done runs on the main thread once all have finished, whatever they answered.
    void getAppInitDataFromRemote(const std::function<void()> &done);
    void initApiSuccessHandle(const QJsonDocument &document);
    void updateApiSuccessHandle(const QJsonDocument &document);
    // The local policy copy: the user copy when its version is not lower than the
    // built-in one's. Returns the product version when a user copy was read, else "".
    static QString getLocalKdalData(const QString &builtInPath, QJsonDocument &doc, int &version);
    static QString userKdalPath();
    static int kdalVersion(const QJsonDocument &doc);
    QByteArray getActionLogInfo(const QString &event1, const QString &event2, const QString &event3,
                                const QString &targetId) const;
    static QString getUpdateInfoUrl(const QJsonObject &urlList);
    // The update result's fields; each waits for the result, at most the request's
    // time-out and a margin (then the check counts as failed, result 3).
    int getUpdateResult();
    bool isForceVexilAppUpdate();
    QString getUpdateVersion();
    QString getInstallFileUrl();
    QString getUpdateInfoUrl();
    // The cloud business service's configuration request; its reply is stored
    // and the service's pictures downloaded. Empty without a service id.
    std::optional<vex::http::Request> getOCPThumbnail();
    // The profile picture request: the picture's centred square is stored as the
    // avatar and updateVexilLogo follows. Empty without an address.
    std::optional<vex::http::Request> getUserThumbnail();
    // Both requests as one batch; waits for them in a local loop (not at all without any).
    void getVexilThumbnail(const std::function<void()> &callback);
    // The avatar file: the Base64 text of a PNG.
    bool saveThumbnail(const QPixmap &pixmap, const QString &path) const;
    QPixmap loadThumbnail(const QString &path) const;
    // The stored avatar, else the blank profile picture (50 x 50).
    QPixmap getCurrentThumbnail() const;
    static QString thumbnailPath();

    // The cloud business service's configuration: fetched (ok or fail runs on
    // the main thread while the receiver lives) and as last stored. A failure
    // hands over the reply's body and the error table's record of it.
    using OCB2BServiceFail = std::function<void(const QJsonObject &body, const VEXErrorHandler::RetData &error)>;
    void getOCB2BServiceResFromRemote(const std::function<void(const QJsonObject &)> &ok, const OCB2BServiceFail &fail,
                                      QObject *receiver);
    const QJsonObject &getOCB2BServiceConnfigRes() const { return m_OCB2BServiceConfigObj; }
    void setOCB2BServiceConfig(const QJsonObject &config) { m_OCB2BServiceConfigObj = config; }
    // Downloads the service's six pictures of the stored configuration;
    // updateOCB2BIcon follows on the main thread unless flag is set.
    void downloadOCB2BServiceRes(bool flag);
    // Fetches the configuration again and downloads its pictures.
    void reDownloadWaterMark();
    // The local files of the service's pictures.
    QString getOCB2BServiceLogo() const;
    QString getOCB2BServiceNBLogo() const;
    QString getOCB2BServiceColorLogo() const;
    QString getOCB2BServiceWhiteLogo() const;
    QString getOCB2BServiceWatermark() const;
    QString getOCB2BServiceOutro() const;
    QString getOCB2BLogoUrl() const;
    bool isNeedShowB2BServiceAlert() const { return m_serviceAlertPending; }
    bool isSupportAutoChannelLogins() const;
    // The icons derived from the service's pictures, below the policy library folder.
    void handleB2BServiceLogowithBG();
    void handleB2BServiceLogoNBG();
    void handleB2BServiceBigLogo();
    void handleB2BServiceBigLogowithColor();
    // The middle part, of the size times three, of the image scaled to cover it.
    static QImage scaleAndCrop(const QImage &image, const QSize &size);
    // The service resource folder's file of that name.
    static QString getFilePath(const QString &name);
    static QString policyFolder();
    // Downloads the offered package into "updates" below the user folder and unpacks
    // "VexilRazeStudio.app" from it, only when its SHA-256 equals the checksum the
    // update record gave; without one, or on a mismatch, the failure alert shows, state
    // 2 is reported and nothing is unpacked. A package already there that matches is
    // used without a download. Reports (received, total, state) on the main thread:
    // state 3 while downloading, then one of 1, 2 or 4.
    using DownloadProgress = std::function<void(qint64, qint64, int)>;
    void startDownloadNewPackage(const DownloadProgress &progress, const QString &url, const QString &gcc);
    // Aborts the running download (its report is state 4, without an alert).
    void stopDownloadNewPackage();
    void updateDownloadFailed() const;
    // The package file name of an address: its last segment when that is a plain name, else a fixed one.
    static QString getFileNameFromUlr(const QString &url);
    // True when the path is the application the last start prepared: unpacked from a package
    // that matched the update record's checksum, or from one for which the record gave none.
    bool isInstallPackageVerified(const QString &path) const;

    // The first four-part version inside a release file's name ("..._2.0.3.280.dmg"),
    // empty when the name holds none.
    static QString getVersionFromFileUrl(const QString &fileUrl);
    // True when the API version is a prefix of the file's version and the file's
    // version is newer than this program's; a mismatch is logged.
    static bool isHasUpdate(const QString &version, const QString &fileVersion);

signals:
    void updateOCB2BIcon();
    void updateVexilLogo();

private:
    VEXLoginDataHandler();
    void setUpdateResult(const VEXAppUpdateResult &result);
    VEXAppUpdateResult updateResult();
    // Receiver null: the handler itself.
    vex::http::Request ocpServiceConfigRequest(const QString &serviceId, QObject *receiver = nullptr);
    static QString servicePicturePath(const char *part);
    void ocpStepFailed(const char *line, int status, const QByteArray &body, QNetworkReply::NetworkError error,
                       const QString &path, const std::function<void(int, int)> &fail);
    bool unpackPackage(const QString &package, const QByteArray &sha256, QString *why);
    // The bundle to install and the checksum its package was checked with (empty: none given).
    void setInstallBundle(const QString &bundle, const QByteArray &sha256);
    // The package download; its check and unpacking run off the main thread.
    void downloadPackage(const DownloadProgress &report, const QString &url, const QString &gcc, const QString &target,
                         const QByteArray &expected);

    QJsonObject m_OCB2BServiceConfigObj;
    vex::AsyncResult<VEXAppUpdateResult> m_updateResult;
    bool m_tokenValid = true;
    bool m_userInfoPresent = false;
    QString m_installPackagePath;
    QByteArray m_installPackageSha256;
    bool m_installPackageUnchecked = false;
    VEXCancel *m_cancel = nullptr;
    bool m_downloadStopped = false;
    vex::http::Request m_packageRequest;
    QJsonObject m_customChannelObj;
    bool m_serviceAlertPending = false;
    QString m_loginName;
    QJsonObject m_tokenReplyObj;
    QString m_ocpServiceId;
    QString m_ocpServiceName;
    QString m_ocpAuthUrl;
    QString m_appleAuthCode;
};

// The product version with and without its build number ("2.0.2.271", "2.0.2").
QString vex_login_version_with_build();
QString vex_login_version();

// Removes the downloaded application bundles of the updates folder that are not newer than the
// installed bundle's version (the program's own version without a version file), and the update
// archives once no newer bundle waits for its install.
void vex_remove_old_update_packages();
