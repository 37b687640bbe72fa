#pragma once
// The Orbin TV platform (main thread): the platform object of one Orbin TV
// sub-channel. It signs the account in from the channel's web-login cookies,
// turns the account's broadcast channels into channel records, lists the
// channel's scheduled lives, creates a new live (or records a scheduled one)
// while a go-live is prepared, opens a scheduled live once the service sees
// the stream, reads the live's chat options and counts, and closes the live at
// the end. Its requests go through one layer that signs them, sends the login
// cookies (only over https or to loopback) and turns every failure into an
// error record.
#include <VEXErrorHandler.h>
#include <VEXPlatformBase.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QNetworkReply>
#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>

class QTimer;
class QWidget;

class VEXPlatformOrbinTV : public VEXPlatformBase
{
    Q_OBJECT
public:
    struct Token
    {
        QString accessToken;
        QString refreshToken;
        QString tokenType;
        int expiresIn = 0;

        Token() = default;
        // "expires_in" counts only as a decimal text; a number gives 0.
        explicit Token(const QJsonObject &object);
    };

    struct RazeInfo
    {
        bool isScheRaze = false;
        bool isRehearsal = false;
        int razeNo = -1;
        int oliveId = -1;
        qint64 startDate = 0;
        qint64 endDate = 0;
        QString title;
        QString status;
        QString channelId;
        QString categoryCode;
        QString openYn;
        QString notice;
        QString thumbnailImageUrl;
        QString localThumbnailPath;

        RazeInfo() = default;
        // One scheduled live of the service.
        explicit RazeInfo(const QJsonObject &object);
        bool needUploadThumbnail() const { return !localThumbnailPath.isEmpty() && thumbnailImageUrl.isEmpty(); }
    };

    struct Raze
    {
        bool manager = false;
        int razeId = -1;
        qint64 likeCount = 0;
        qint64 viewCount = 0;
        qint64 commentCount = 0;
        QString ticketId;
        QString objectId;
        QString templateId;
        QString groupId;
        QString idNo;
        QString pcRazeUrl;
        QString mobileRazeUrl;
    };

    struct Url
    {
        QUrl url;
        QString logUrl;
        bool allowAbort = true;

        Url(const QUrl &url, bool allowAbort = true) : url(url), allowAbort(allowAbort) {}
        Url(const QUrl &url, const QString &logUrl, bool allowAbort = true)
            : url(url), logUrl(logUrl), allowAbort(allowAbort)
        {
        }
    };

    enum ApiId : int { RazeOpen = 0, Common = 1 };

    using SuccessCallback = std::function<void(const QJsonDocument &)>;
    using FailureCallback = std::function<void(bool tokenExpired, int code, const VEXErrorHandler::RetData &)>;
    using GoLiveCallback = std::function<void(bool ok, int code)>;
    using StreamInfoCallback = std::function<void(bool ok, bool publishing, int code)>;
    using UploadCallback = std::function<void(bool ok, const QString &imageUrl)>;
    using ChannelsCallback = std::function<void(const QList<QVariantMap> &)>;
    using TokenCallback = std::function<void(bool ok, QNetworkReply::NetworkError error, const QString &text,
                                             int statusCode, const VEXErrorHandler::RetData &)>;
    using BodyCallback = std::function<void(bool ok, QNetworkReply::NetworkError error, const QByteArray &body,
                                            int statusCode, const VEXErrorHandler::RetData &)>;
    using ImagesCallback = std::function<void(const QList<std::pair<bool, QString>> &)>;
    using LivesCallback = std::function<void(bool ok, const QList<RazeInfo> &lives)>;
    using CodedLivesCallback = std::function<void(bool ok, int code, const QList<RazeInfo> &lives)>;
    using StatusCallback =
        std::function<void(bool ok, qint64 viewCount, qint64 likeCount, qint64 commentCount, bool closed)>;

    // Runs the live-information dialog modally: 1 accepted, else 0. The
    // dialog's library installs it; without one the preparation stops.
    using RazeInfoRunner = std::function<int(VEXPlatformOrbinTV *platform)>;
    static void setRazeInfoRunner(const RazeInfoRunner &runner);
    // Shows the scheduled-live notice modally (title, start time); installed
    // by the dialogs' library like the runner.
    using NoticeRunner = std::function<void(VEXPlatformOrbinTV *platform, const QString &title, const QString &time)>;
    static void setScheRazeNoticeRunner(const NoticeRunner &runner);

    // Followed script redirects of one sign-in, at most.
    static constexpr int kMaxCodeRedirects = 10;

    VEXPlatformOrbinTV();
    ~VEXPlatformOrbinTV() override;

    // Every Orbin TV platform object alive, in creation order.
    static QList<VEXPlatformOrbinTV *> allPlatforms();

    // ---- accessors
    int getServiceType() const override { return int(VEXServiceType::OrbinTV); }
    bool isPrimary() const { return primary; }
    const Token &getToken() const { return token; }
    QString getNickName() const { return nickName; }
    QString getProfileImageUrl() const { return profileImageUrl; }
    int getRazeId() const;
    RazeInfo *getRazeInfo();
    Raze *getRaze() const;
    bool isRehearsal() const;
    QString getSubChannelId() const;
    QString getSubChannelName() const;
    QString getChannelInfo(const QString &key, const QString &defaultValue = QString()) const;

    // ---- platform steps
    bool isSendChatToMqtt() const override { return true; }
    void onActive() override;
    void onPrepareRaze(bool value) override;
    void onAllPrepareRaze(bool value) override;
    void onRazeStarted() override;
    void onAlRazeStarted(bool value) override;
    void onRazeEnded() override;
    QString getShareUrl() override;
    QJsonObject getWebChatParams() override;
    QJsonObject getRazeStartParams() override;
    QMap<QString, QString> getDirectEndParams() override;
    void onInitDataChanged() override;
    bool isMqttChatCanShow(const QJsonObject &) override;
    void convertScheduleListToMapList() override;
    void updateScheduleList() override;

    // ---- request layer
    void getJson(const Url &url, const char *logName, const SuccessCallback &onSuccess,
                 const FailureCallback &onFailure, const QObject *receiver, ApiId apiId,
                 const QMap<QString, QVariant> &headers, bool expiredNotify, bool showAlert, bool defaultErrorName,
                 bool afterReplyLog, const QString &customErrName = QString());
    // A GET that carries a JSON body; its reply is taken as postJson takes one.
    void getJson(const Url &url, const QJsonObject &body, const char *logName, const SuccessCallback &onSuccess,
                 const FailureCallback &onFailure, const QObject *receiver, ApiId apiId,
                 const QMap<QString, QVariant> &headers, bool expiredNotify, bool showAlert, bool defaultErrorName,
                 const QString &customErrName = QString());
    void postJson(const Url &url, const QJsonObject &body, const char *logName, const SuccessCallback &onSuccess,
                  const FailureCallback &onFailure, const QObject *receiver, ApiId apiId,
                  const QMap<QString, QVariant> &headers, bool expiredNotify, bool showAlert, bool defaultErrorName,
                  const QString &customErrName = QString());
    void processFailed(const char *logName, const QByteArray &body, QString customErrName,
                       const FailureCallback &onFailure, const QObject *receiver, QNetworkReply::NetworkError error,
                       int statusCode, bool expiredNotify, bool showAlert, bool defaultErrorName, ApiId apiId,
                       const QString &path);
    void tokenExpired(bool expiredNotify, bool showAlert, VEXErrorHandler::RetData &record);
    // The login cookies travel only over https, or to a loopback address.
    static bool mayCarryCookies(const QUrl &url);

    // ---- sign-in and channel list
    void getAuth(const QString &channelName, const QVariantMap &srcInfo, const ChannelsCallback &finished,
                 bool clearRazeInfos);
    void getToken(const TokenCallback &callback);
    void getCode(const BodyCallback &callback, const QString &url, bool follow, int redirects = 0);
    void getToken(const QString &code, const TokenCallback &callback);
    void getChannelEmblem(const QStringList &urls, const QObject *receiver, const ImagesCallback &callback) const;
    void getUserInfo(const std::function<void(bool)> &callback);
    // The redirect address of a script page ("location.replace('...')"), and
    // the "code" of an address's query; empty when there is none.
    static QString scriptRedirect(const QByteArray &body, bool *found);
    static QString codeOfRedirect(const QString &url);
    // The address may be followed with the login cookies: https (or loopback)
    // on the account service's or the registered redirect address's host.
    static bool mayFollowRedirect(const QUrl &url);
    // The persisted last token ("OrbinTVToken"), shared by every sub-channel; an
    // old clear-text group of the global configuration is moved into the
    // credential store on the first read.
    static Token loadSavedToken();
    static void saveToken(const Token &token);
    static void removeSavedToken();

    // ---- scheduled lives
    void getScheLives(const LivesCallback &callback, const QObject *receiver, bool showAlert, bool defaultErrorName,
                      bool expiredNotify);
    void getScheLives(int backSeconds, int aheadSeconds, const LivesCallback &callback, const QObject *receiver,
                      bool showAlert, bool defaultErrorName, bool expiredNotify);
    void getScheLives(const CodedLivesCallback &callback, const QObject *receiver, bool showAlert,
                      bool defaultErrorName, bool expiredNotify);
    void getScheLives(int backSeconds, int aheadSeconds, const CodedLivesCallback &callback, const QObject *receiver,
                      bool showAlert, bool defaultErrorName, bool expiredNotify);
    void checkScheRaze(int oliveId, const std::function<void(bool ok, bool exists)> &callback);
    const RazeInfo *getScheRazeInfo(int oliveId) const;
    const QList<RazeInfo> &getScheRazeInfoList() const { return scheRazeInfoList; }
    void showScheRazeNotice(const RazeInfo &info);
    // The window's ends as the service's wall clock (UTC+9) with its offset:
    // "yyyy-MM-ddTHH:mm:ss+09:00".
    static QString koreanTimeText(qint64 epochSeconds);

    // ---- go-live
    RazeInfo *getNewRazeInfo();
    const RazeInfo *getSelectedRazeInfo() const;
    const RazeInfo *getImmediateRazeInfo() const;
    void initImmediateRazeInfoTitle() const;
    bool isRazeInfoModified(int oliveId);
    bool isRazeInfoModified(int oliveId, const QString &title, const QString &thumbnailPath);
    void updateRazeInfo(const QList<RazeInfo> &lives, int oliveId, bool rehearsal, const QString &title,
                        const QString &thumbnailPath, const GoLiveCallback &callback, const QString &customErrName);
    void getStreamInfo(const StreamInfoCallback &callback, const char *logName, bool defaultErrorName,
                       const QString &customErrName);
    void immediateStart(const GoLiveCallback &callback, bool shareA, bool shareB, bool defaultErrorName,
                        const QString &customErrName);
    void quickStart(const GoLiveCallback &callback, bool shareA, bool shareB, bool defaultErrorName,
                    const QString &customErrName);
    void uploadImage(const QString &path, const UploadCallback &callback) const;
    void scheduleStart(const GoLiveCallback &callback, bool shareA, bool shareB);
    void scheduleStartWithCheck(const GoLiveCallback &callback, bool shareA, bool shareB);
    void checkStreamPublishing(const StreamInfoCallback &callback);
    void razeOpen(const GoLiveCallback &callback, bool shareA, bool shareB);

    // ---- the opened live
    void razeStatus(const StatusCallback &callback);
    void razeModify(const QString &title, const QString &thumbnailImageUrl, const std::function<void(bool)> &callback);
    void getCommentOptions(const GoLiveCallback &callback);
    void razeClose(const std::function<void(bool)> &callback);
    void clearRaze();
    void clearRazeInfo();

    int publishingChecks() const { return publishingCheckCount; }
    // While the broadcast runs the opened live's status is checked every
    // statusPollMs() (a remote end ends the broadcast); the period is shared.
    bool isStatusPolling() const;
    static int &statusPollMs();

signals:
    void closeDialogByExpired();
    void apiRequestFailed(bool tokenExpired);

public slots:
    void onCheckStatus();
    void onShowScheRazeNotice();

private:
    static RazeInfoRunner &razeInfoRunner();
    static NoticeRunner &noticeRunner();
    // "<gateway>/..." of a template with the gateway host and one id.
    static QUrl gatewayUrl(const QString &pattern, const QString &id);
    QString displayName() const;
    void writeStartRecord(bool ok, const char *reason) const;
    void stopPublishingCheck();
    void startStatusPolling();
    void stopStatusPolling();
    void setShareUrl(const QString &url);
    void processGetChannelListResult(const QString &channelName, const QVariantMap &srcInfo,
                                     const ChannelsCallback &finished, const QJsonDocument &document);
    void getAuth2(const QString &url, const char *logName, const BodyCallback &callback,
                  const QMap<QString, QVariant> &params) const;
    void processGetTokenOk(bool ok, QNetworkReply::NetworkError error, const QByteArray &body,
                           const TokenCallback &callback, int statusCode, const VEXErrorHandler::RetData &record);
    void sendJson(int method, const Url &url, const QJsonObject &body, const char *logName,
                  const SuccessCallback &onSuccess, const FailureCallback &onFailure, const QObject *receiver,
                  ApiId apiId, const QMap<QString, QVariant> &headers, bool expiredNotify, bool showAlert,
                  bool defaultErrorName, const QString &customErrName);

    bool primary = false;
    Token token;
    QString nickName;
    QString profileImageUrl;
    int selectedRazeId = -1;
    mutable RazeInfo immediateRazeInfo;
    QList<RazeInfo> scheRazeInfoList;
    bool scheRazeNoticeShown = false;
    std::unique_ptr<RazeInfo> razeInfo;
    mutable std::unique_ptr<Raze> raze;
    int publishingCheckCount = 0;
    QTimer *publishingCheckTimer = nullptr;
    QTimer *statusTimer = nullptr;
};

Q_DECLARE_METATYPE(VEXPlatformOrbinTV::RazeInfo)
