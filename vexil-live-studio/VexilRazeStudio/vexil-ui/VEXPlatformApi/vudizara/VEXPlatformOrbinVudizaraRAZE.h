#pragma once
// The shopping live platform (main thread, except the scaled-image map, which
// the live-information dialog's image worker reads and writes under its lock).
// It keeps the signed-in account (its token in the credential store), the
// broadcast created on the service, what the live-information dialog
// prepared, the schedule lists, and runs the broadcast's steps: creation,
// the status poll every 5 s while live, the end on the service, the go-live
// checks with their dialogs and the schedule-live notice.
#include "VEXOrbinVudizaraLIVEAPI.h"

#include <VEXPlatformBase.h>

#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>
#include <QReadWriteLock>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class QTimer;
struct config_data;
typedef struct config_data config_t;

class VEXPlatformOrbinVudizaraRAZE : public VEXPlatformBase
{
    Q_OBJECT
public:
    using UserInfo = VEXOrbinVudizaraLIVEAPI::OrbinVudizaraUserInfo;
    using LivingInfo = VEXOrbinVudizaraLIVEAPI::OrbinVudizaraLivingInfo;
    using PrepareInfo = VEXOrbinVudizaraLIVEAPI::OrbinVudizaraPrepareRazeInfo;
    using ScheduleInfo = VEXOrbinVudizaraLIVEAPI::ScheduleInfo;
    using RecordsCallback = std::function<void(const QList<QVariantMap> &)>;
    using ReceiverCheck = VEXOrbinVudizaraLIVEAPI::ReceiverCheck;
    using LivingCallback = VEXOrbinVudizaraLIVEAPI::LivingCallback;
    using LivingInfoCallback = VEXOrbinVudizaraLIVEAPI::LivingInfoCallback;
    using BodyCallback = VEXOrbinVudizaraLIVEAPI::BodyCallback;
    using ScheduleListCallback = VEXOrbinVudizaraLIVEAPI::ScheduleListCallback;

    // What the platform needs of the layers above the platform folder (its
    // live-information dialog runs through the dialogs' registry): the notice, the policy values, the output and
    // resolution helpers and the manager's channel steps. The dialogs' library
    // installs them; each missing entry answers neutrally.
    struct Host
    {
        std::function<void(VEXPlatformOrbinVudizaraRAZE *, const QString &title, const QString &time)> showNotice;
        std::function<QString()> termsOfUseUrl;
        std::function<QString()> operationPolicyUrl;
        std::function<QString()> notesUrl;
        std::function<QVariantMap()> supportedResolutions;
        // The recommended resolution text of the platform, e.g. "(720x1280/30FPS)".
        std::function<QString()> preferResolution;
        // Applies the recommended resolution; false when it could not (and said so).
        std::function<bool()> applyPreferResolution;
        std::function<bool()> isSupportedResolutionFps;
        std::function<QString(bool vertical)> outputResolution;
        std::function<QString()> outputFps;
        std::function<QString(const QString &name)> resolutionInvalidTip;
        std::function<bool()> isDualOutputOn;
        std::function<void(const QString &uuid)> updateChannel;
        std::function<void()> sendWebInit;
        // Connects the manager's channel removal to the handler for the platform's lifetime.
        std::function<void(VEXPlatformOrbinVudizaraRAZE *, std::function<void(const QVariantMap &)>)>
            connectChannelRemoved;
        // The terms, notes and host-channel dialogs' results (Accepted is 1).
        std::function<int(const QString &termsUrl, const QString &policyUrl)> runUseTerm;
        std::function<void(const QString &url)> runNotice;
    };
    static void setHost(const Host &host);
    static Host &host();

    VEXPlatformOrbinVudizaraRAZE();
    ~VEXPlatformOrbinVudizaraRAZE() override;

    // --- the platform base's steps.
    int getServiceType() const override { return int(VEXServiceType::OrbinVudizaraRaze); }
    bool isSendChatToMqtt() const override { return true; }
    void onActive() override;
    void onPrepareRaze(bool value) override;
    void onAllPrepareRaze(bool value) override;
    void onAlRazeStarted(bool value) override;
    void onPrepareFinish() override;
    void onRazeEnded() override;
    bool onMQTTMessage(VEXPlatformMqttTopic topic, const QJsonObject &data) override;
    QString getShareUrl() override { return {}; }
    QString getServiceRazeLink() override { return m_prepareInfo.broadcastEndUrl; }
    QJsonObject getWebChatParams() override;
    QJsonObject getRazeStartParams() override;
    void convertScheduleListToMapList() override;
    void updateScheduleList() override;

    // --- the account.
    void loadUserInfo(UserInfo &user) const;
    bool saveUserInfo(const UserInfo &user) const;
    void setUserInfo(const UserInfo &user);
    const UserInfo &getUserInfo() const { return m_userInfo; }
    // Refreshes the account through the service and hands the callback the
    // updated channel record, once.
    void getUserInfo(const QString &platformName, const QVariantMap &record, const RecordsCallback &callback,
                     bool clearRazeInfo);
    QVariantMap getUserInfoFinished(const QVariantMap &record, VEXAPIOrbinVudizaraType type, const UserInfo &user,
                                    const QString &platformName, const QByteArray &reply, int statusCode,
                                    QNetworkReply::NetworkError networkError);
    // After a successful login: terms, notes and the resolution tip, and the
    // schedule-live notice check once.
    void loginFinishedPopupAlert();
    QString getAccessToken() const;
    // Stores the token in the channel record and tells the channel store.
    void setAccessToken(const QString &token);
    QString getSoftwareUUid() const { return m_deviceId; }
    QString getSubChannelId() const;
    QString getSubChannelName() const;
    // 1 for an account selling from several stores ("SELECTIVE"), else 2.
    int getAccountType() const;
    bool isPlanningRaze() const;
    bool isInvalidRemoteLiving(const QString &status, const QString &displayType) const;

    // --- the broadcast.
    bool isRehearsal() const { return m_prepareInfo.razeMode == 2; }
    const LivingInfo &getLivingInfo() const { return m_livingInfo; }
    void setLivingInfo(const LivingInfo &info) { m_livingInfo = info; }
    const PrepareInfo &getPrepareRazeInfo() const { return m_prepareInfo; }
    void setPrepareInfo(const PrepareInfo &info) { m_prepareInfo = info; }
    void saveCurrentScheduleRehearsalPrepareInfo() { m_rehearsalPrepareInfo = m_prepareInfo; }
    const PrepareInfo &getScheduleRehearsaPrepareRazeInfo() const { return m_rehearsalPrepareInfo; }
    bool isModified(const PrepareInfo &current, const PrepareInfo &saved) const;
    bool isLivingCreated() const { return m_livingCreated; }
    // The open live-information dialog (null once it is gone); its constructor sets itself.
    void setLiveInfoDialog(QWidget *dialog) { m_liveInfoDialog = dialog; }
    QWidget *liveInfoDialog() const { return m_liveInfoDialog.data(); }
    bool isStatusPolling() const { return m_statusTimer != nullptr; }

    void createLiving(const LivingCallback &callback, const QObject *receiver, const ReceiverCheck &check);
    void getLivingInfo(bool silent, const LivingInfoCallback &callback, const QObject *receiver,
                       const ReceiverCheck &check);
    void setStreamUrlAndStreamKey();
    void setShareLink(const QString &url) const;
    void clearRazeInfo();
    void updateLivingRequest(const BodyCallback &callback, const QString &razeId, const QObject *receiver,
                             const ReceiverCheck &check);
    void updateScheduleRequest(const BodyCallback &callback, const QString &scheduleId, const QObject *receiver,
                               const ReceiverCheck &check);
    // The service's UTC+9 wall-clock text of the prepared start, "yyyy-MM-ddTHH:mm:ss.zzz".
    static QString expectedStartDateText(const PrepareInfo &info);

    // A failure the error table knew exactly: the expired-token handling or its alert.
    void handleCommonApiType(const VEXErrorHandler::RetData &record, VEXAPIOrbinVudizaraType type,
                             VEXOrbinVudizaraLIVEAPI::UrlType urlType,
                             const VEXOrbinVudizaraLIVEAPI::PropertyMap &properties);
    void handleInvalidToken(const VEXErrorHandler::RetData &record, VEXAPIOrbinVudizaraType type,
                            const VEXOrbinVudizaraLIVEAPI::PropertyMap &properties);

    // --- schedules.
    void getScheduleList(const ScheduleListCallback &callback, int page, quint64 requestId, const QString &kind,
                         const QObject *receiver, const ReceiverCheck &check);
    const QList<ScheduleInfo> &getLiveInfoScheduleList() const { return m_liveInfoSchedules; }
    const QList<ScheduleInfo> &getLauncherScheduleList() const { return m_launcherSchedules; }
    void razeNoticeScheduleListSuccess(const QList<ScheduleInfo> &schedules);
    ScheduleInfo getSelectedScheduleInfo(const QString &id) const;
    void setScheduleInfoExpectedStartDate(const QString &id, const QString &date);
    void showScheRazeNotice(const ScheduleInfo &schedule);
    bool isNoticeShown() const { return m_noticeShown; }

    // --- scaled stand-by images (any thread).
    static QString getScaleImagePath(const QString &path);
    bool getScalePixmapPath(QString &out, const QString &path);
    void setScalePixmapPath(const QString &path, const QString &scaledPath);
    void addScaleImageThread(const QString &path) { m_scalingList.append(path); }
    bool isAddScaleImageThread(const QString &path) const { return m_scalingList.contains(path); }

    // --- go-live checks.
    bool isClickConfirmUseTerm() const;
    bool checkOrbinVudizaraTermOfAgree(bool isGolive) const;
    void checkOrbinShoopingNotes(bool isGolive) const;
    void checkSupportResolution() const;
    bool isPortraitSupportResolution() const;
    bool showResolutionAlertView(const QString &message, bool errorStyle) const;
    bool checkGoRazeVudizaraResolution(const PrepareInfo &info) const;
    void showGoRazeResolutionInvalidAlert() const;
    QString getOutputResolution() const;
    bool isHighResolutionSLV(const QString &scheduleId) const;
    bool isHighResolutionSlvByPrepareInfo() const { return isHighResolutionSLV(m_prepareInfo.scheduleId); }
    void checkPushNotification(const std::function<void()> &continuation);
    void requestNotifyApi(const std::function<void()> &next);

    // The application's handle on the shopping live configuration and its one way of
    // emptying it (remove the file, reopen it new). Once set, the platform keeps no handle
    // of its own on that file.
    struct ShoppingConfigOwner
    {
        std::function<config_t *()> handle;
        std::function<void()> clear;
    };
    static void setShoppingConfigOwner(const ShoppingConfigOwner &owner);

    // The shopping live configuration file (remembered check states) and the
    // cookie configuration (the account), opened on first use.
    static config_t *shoppingConfig();
    static config_t *cookieConfig();
    // Empties the shopping live configuration: the next account sees every check again.
    static void clearShoppingConfig();

signals:
    void showLiveinfoLoading();
    void closeDialogByExpired();
    void hiddenLiveinfoLoading();

public slots:
    void onCheckStatus();
    void onShowScheRazeNotice();

private:
    void onChannelRemoved(const QVariantMap &record);
    void getSchduleListRequestSuccess(quint64 requestId, VEXAPIOrbinVudizaraType type,
                                      const ScheduleListCallback &callback, int page, int totalCount,
                                      const QList<ScheduleInfo> &schedules, int requestedPage, const QString &kind,
                                      const QObject *receiver, const ReceiverCheck &check, const QByteArray &reply);
    void downloadScheduleListImage(const ScheduleListCallback &callback, int page, int totalCount,
                                   const QObject *receiver, const ReceiverCheck &check);
    void stopOnService(const std::function<void(bool)> &then);
    QJsonObject updateBody() const;

    UserInfo m_userInfo;
    LivingInfo m_livingInfo;
    PrepareInfo m_prepareInfo;
    PrepareInfo m_rehearsalPrepareInfo;
    QList<ScheduleInfo> m_liveInfoSchedules;
    QList<ScheduleInfo> m_launcherSchedules;
    QMap<QString, QString> m_scaledImages;
    mutable QReadWriteLock m_scaledImagesLock{QReadWriteLock::Recursive};
    QStringList m_scalingList;
    bool m_noticeShown = false;
    bool m_tokenAlertShowing = false;
    QTimer *m_statusTimer = nullptr;
    bool m_livingCreated = false;
    bool m_noticeCheckQueued = false;
    QString m_deviceId;
    QMap<QString, quint64> m_requestIds;
    QMap<QString, QList<ScheduleInfo>> m_pages;
    QPointer<QWidget> m_liveInfoDialog;
};
