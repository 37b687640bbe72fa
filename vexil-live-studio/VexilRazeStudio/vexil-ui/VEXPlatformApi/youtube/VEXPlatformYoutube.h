#pragma once
// The YouTube platform (main thread): the selected broadcast of a YouTube
// channel, new or scheduled, edited in its live-information dialog; the save
// that creates or checks the broadcast and its stream before a go-live; the
// status polling while live, the rehearsal's steps and the end of the
// broadcast on YouTube; the schedule and category lists and thumbnails.
#include "IVEXYoutubeHost.h"
#include "VEXYoutubeLiveinfoData.h"

#include <VEXErrorHandler.h>
#include <VEXPlatformBase.h>

#include <QFlags>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QNetworkReply>
#include <QPixmap>
#include <QPointer>
#include <QStringList>

#include <atomic>
#include <functional>

class QTimer;

struct VEXYoutubeCategory
{
    QString id;
    QString title;
};

struct VEXYoutubeThum
{
    QPixmap pixmap;
    QString digestList;
};

class VEXPlatformYoutube : public VEXPlatformBase
{
    Q_OBJECT
public:
    enum UpdateValueFlag { UpdateThumbnail = 1, UpdateCategory = 2, UpdateKids = 4 };
    Q_DECLARE_FLAGS(UpdateValue, UpdateValueFlag)

    using Done = std::function<void(bool)>;
    using Latency = VEXYoutubeLiveinfoData::Latency;
    using IngestionType = VEXYoutubeLiveinfoData::IngestionType;

    VEXPlatformYoutube();
    ~VEXPlatformYoutube() override;

    // The installed host (null: none; the dialog and the manager's facts are then missing).
    static void setHost(IVEXYoutubeHost *host);
    static IVEXYoutubeHost *youtubeHost();
    // The YouTube platform object that lives (the first one built).
    static VEXPlatformYoutube *current();

    // ---- platform base
    int getServiceType() const override { return int(VEXServiceType::YouTube); }
    bool isSendChatToMqtt() const override { return true; }
    void onPrepareRaze(bool value) override;
    void onAllPrepareRaze(bool ok) override;
    void onAlRazeStarted(bool ok) override;
    void onRazeEnded() override;
    QString getShareUrl() override;
    QString getShareUrlEnc() override;
    QJsonObject getWebChatParams() override;
    QJsonObject getRazeStartParams() override;
    void convertScheduleListToMapList() override;
    void updateScheduleList() override;

    // ---- selection
    void razeInfoIsShowing();
    const VEXYoutubeLiveinfoData &getSelectData() const { return selectData; }
    QString getSelectID() const { return selectData.id; }
    void createNewNormalData();
    VEXYoutubeLiveinfoData &getTempSelectData();
    VEXYoutubeLiveinfoData &getTempSelectDataRef() { return getTempSelectData(); }
    const VEXYoutubeLiveinfoData &getNormalRazeData() const { return normalRazeData; }
    QStringList getPrivacyDatas() const { return privacyDatas; }
    QStringList getPrivacyEnglishDatas() const { return privacyEnglishDatas; }
    const QList<VEXYoutubeCategory> &getCategoryDatas() const { return categoryDatas; }
    const QList<VEXYoutubeLiveinfoData> &getScheduleDatas() const { return scheduleDatas; }
    IngestionType getSettingIngestionType() const { return settingIngestionType; }
    void setIsRehearsal(bool value) { isRehearsal = value; }
    bool getIsRehearsal() const { return isRehearsal; }
    void setSelectData(VEXYoutubeLiveinfoData record);
    void reInitRazeInfo();
    void resetRazeInfoAfterRehearsal();
    void updateSettingIngestionType();
    QString getShareUrl(bool living, bool masked) const;
    bool isPrivateStatus() const;
    bool isKidsLiving() const { return selectData.madeForKids; }

    // ---- save
    bool isModifiedWithNewData(int categoryIndex, int privacyIndex, bool kidsChecked, bool notKidsChecked,
                               VEXYoutubeLiveinfoData *record);
    void saveSettings(const Done &callback, bool modified, const VEXYoutubeLiveinfoData &record,
                      const QObject *receiver);
    void saveTheScheduleSetting(const Done &callback, bool modified, const QObject *receiver);
    bool isNeedCallUpdateVideoAPIWhenSchedule(const VEXYoutubeLiveinfoData &record, UpdateValue &flags) const;
    bool isNeedCallUpdateBroadcastAPIWhenSchedule(const VEXYoutubeLiveinfoData &record) const;

    // ---- go-live
    void requestStartToInsertRazeBroadcasts(const Done &completion, const QObject *receiver);
    void requestStartToInsertRazeStreams(const Done &completion, const QObject *receiver);
    void requestStartToBindTwo(const Done &completion, const QObject *receiver);
    void requestStartTest();
    void checkDuplicateStreamKey(const Done &completion, const QObject *receiver);
    void requestRazeStreamKey(const Done &completion, const QObject *receiver);
    void dealStreamKeySucceed(const QJsonDocument &document, const Done &completion);
    static QString getStreamUrlFromJson(const QJsonObject &ingestionInfo);
    // The address handed to the output: an HLS address names the stream in
    // its "cid" item, which goes as the service's "{stream_key}" placeholder
    // (the key travels as the key, never inside a logged or saved address).
    static QString streamServerOf(const VEXYoutubeLiveinfoData &record);
    void checkIngestionTypeNext(const Done &completion, const QObject *receiver);
    static void showAutoStartFalseAlertIfNeeded();

    // ---- pre-start updates
    void requestCurrentSelectData(const Done &completion, const QObject *widget);
    void requestUpdateVideoData(const Done &completion, const VEXYoutubeLiveinfoData &record, const QObject *receiver,
                                UpdateValue flags);
    // whenGone (when given) takes a 404 instead of the alert: the broadcast no longer exists.
    void requestRazeBroadcastsUpdate(const VEXYoutubeStart &start, const Done &completion,
                                     const std::function<void()> &whenGone = {});
    void requestUploadImage(const QPixmap &pixmap, const Done &completion, const QObject *receiver);

    // ---- alerts
    void showAlert(const VEXErrorHandler::NetworkData &reply, const QString &customName, const QString &apiName,
                   const QString &extra);
    void showAlertByCustName(const QString &customName, const QString &apiName, const QString &extra);
    void showAlertByVexilCode(VEXErrorHandler::ErrCode code, const QString &customName, const QString &apiName,
                              const QString &extra);
    bool showAlertPreAction() const;
    VEXErrorHandler::ExtraData getErrorExtraData(const QString &apiName) const;
    void showAlertPostAction(const VEXErrorHandler::RetData &result, const QString &extra);
    void showFailedAPIToast() const;
    QString startFailedKey() const;
    const QString &getStartFailedReason() const { return startFailedReason; }
    void clearStartFailedReason() { startFailedReason.clear(); }

    // ---- status polling and stop
    void onStatusTick();
    void requestRazeStreamStatus(bool isCheckHealth);
    void dealRazeStreamStatusSucceed(const QByteArray &body, bool isCheckHealth);
    void updateNewStreamStatus(const QString &status);
    void requestRazeBroadcastStatus();
    void checkRazeStatus(const QString &life);
    void rehearsalSwitchToRaze();
    void requestStatisticsInfo() const;
    void updateDashboardStatisticsUI() const;
    void requestStopRaze(const std::function<void()> &done);
    void refreshTokenSucceed();
    // The refresh stored a new token: the platform's copy takes it.
    void onChannelTokenUpdated();
    QTimer *getStatusTimer() const { return statusTimer; }

    // ---- lists
    void requestCategoryList(const Done &done, const QObject *receiver);
    void dealCategoriesSucceed(const QByteArray &body);
    void requestCategoryID(const Done &done, const QString &id, const QObject *receiver, bool isShowAlert);
    void dealCategoriesRequestDatas(const Done &done, const QString &id, const QByteArray &body, bool isShowAlert);
    void requestScheduleList(const Done &done, const QObject *receiver, bool isShowAlert);
    void dealScheduleListSucceed(const QByteArray &body, const Done &done, bool isShowAlert);
    void updateScheduleListAndSort();
    void requestScheduleListByGuidePage(const Done &done, const QObject *receiver);
    void dealScheduleListGuidePageSucceed(const QByteArray &body, const Done &done);
    static void sortScheduleListsByCustom(QList<VEXYoutubeLiveinfoData> &list, qint64 now);
    void downloadThumImage(const std::function<void()> &done, const QString &url, const QObject *receiver,
                           bool hashOnly);
    void dealDownloadImageCallBack(bool success, const QString &path, bool hashOnly);

    // Called by the manager's signals (through the host).
    void onManagerChannelRemoved(const QVariantMap &record);
    void onManagerRazeEnded(bool allPrepared, bool allStarted);

    // The records and flags the dialog and the save share.
    QString tempSelectID;
    VEXYoutubeLiveinfoData tempNormalData;
    VEXYoutubeLiveinfoData trySaveData;
    bool isRazeStopped = false;
    bool m_isIgnoreAlert = false;
    UpdateValue failedUpdateFlags;

signals:
    void selectIDChanged();
    void privateChangedToOther();
    void receiveVideoId(bool isNormalRaze, const QString &id);
    void receiveRazeStop();
    void closeDialogByExpired();

private:
    int razeStatus() const;
    // What a save compares the record with: the selection for a new
    // broadcast, its schedule entry otherwise (null when none).
    const VEXYoutubeLiveinfoData *referenceOf(const VEXYoutubeLiveinfoData &record) const;
    bool isPreparing() const { return razeStatus() == 1; }
    bool isLiving() const { return razeStatus() == 4; }
    void failWithAlert(const QString &apiName, const QString &customName, int status, const QByteArray &body,
                       QNetworkReply::NetworkError error, const Done &completion);

    QStringList privacyDatas;
    QStringList privacyEnglishDatas;
    QList<VEXYoutubeCategory> categoryDatas;
    QList<VEXYoutubeLiveinfoData> scheduleDatas;
    VEXYoutubeLiveinfoData normalRazeData;
    VEXYoutubeLiveinfoData selectData;
    VEXYoutubeStart savedStartFlags;
    std::atomic_bool isRehearsal{false};
    IngestionType settingIngestionType = IngestionType::Rtmps;
    QMap<QString, VEXYoutubeThum> thumbnailCache;
    bool isThumbnailUploaded = false;
    QTimer *statusTimer = nullptr;
    int statusTickCount = 0;
    int healthTickPeriod = 2;
    QString healthStatus;
    int noDataIgnoreCount = 2;
    bool isTestingStarted = false;
    std::atomic_bool isSwitchedToRaze{false};
    bool isStreamPrepared = false;
    QString startFailedReason;
    QList<VEXYoutubeLiveinfoData> guideScheduleDatas;
    QMutex guideListMutex;
    qint64 scheduleRequestSerial = 0;
    // The broadcast a failed save or go-live created. A new broadcast on each attempt would leave
    // one more unused broadcast on the user's channel every time: the next attempt brings this
    // one up to date instead, and inserts a new one only when it is gone (404).
    QString createdBroadcastId;
    QJsonObject createdBroadcastJson;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(VEXPlatformYoutube::UpdateValue)
