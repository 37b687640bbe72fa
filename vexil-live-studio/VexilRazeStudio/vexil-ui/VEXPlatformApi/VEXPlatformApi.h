#pragma once
// The process-wide platform manager (main thread). It owns one platform object
// per channel of the channel store that can stream, selected or not, built
// through the platform registration of its service type; the list is guarded
// by one recursive mutex and every lookup returns a copy. It saves the stream
// service of an output that streams to one platform. Once initialize() has
// run (the product window's start), it carries the channel store's broadcasts
// through the go-live states, the live-status clients, the chat bridge and the
// end views.
#include "VEXMosquitto.h"
#include "vex-raze-types.h"

#include <IVEXPlatformHost.h>
#include <vex-platform-types.h>

#include <vex-frontend-api.h>

#include <rir-frontend-api.h>
#include <rir/rir.h>
#include <rir/rir.hpp>

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QRecursiveMutex>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <list>
#include <string>
#include <string_view>

class VEXPlatformBase;
class VEXPlatformRtmp;
class VEXPlatformTwitch;
class VEXPlatformYoutube;
class VEXPlatformFacebook;
class VEXPlatformOrbinTV;
class VEXPlatformTribu;
class VEXPlatformAfreecaTV;
class VEXPlatformOrbinVudizaraRAZE;
class VEXPlatformTavik;
class VEXPlatformOCB2B;

class VEXPlatformApi : public QObject, public IVEXPlatformHost
{
    Q_OBJECT
public:
    static VEXPlatformApi *instance();
    ~VEXPlatformApi() override;

    // Connects the channel store and the frontend events (once).
    bool initialize();
    // initialize() has run: the manager takes the store's broadcast steps.
    static bool runsBroadcastSteps();
    static void onFrontendEvent(rir_frontend_event event, void *manager);

    // Analytics senders by event kind. sendAnalog hands the fields to the
    // sender of the kind; without one they go to the kind's record path
    // (kinds outside 1 to 10 send nothing).
    using AnalogSender = std::function<void(const QVariantMap &fields)>;
    void setAnalogSender(AnalogType kind, const AnalogSender &sender);
    void sendAnalog(AnalogType kind, const QVariantMap &fields);

    // Installs the general callback table's hooks that reach this manager and
    // the policy-sync manager (once, at start-up).
    static void installGeneralTableHooks();

    // ---- channel binding
    static bool isValidChannel(const QVariantMap &record);
    VEXServiceType getServiceType(const QVariantMap &record) const;
    VEXPlatformBase *buildPlatform(VEXServiceType type);
    // Finds or builds the channel's object and binds the record to it.
    VEXPlatformBase *getPlatformById(const QString &uuid, const QVariantMap &record);
    VEXPlatformBase *getExistedPlatformById(const QString &uuid);

    // Brings the objects in line with the store and marks the selected ones
    // as taking part in the broadcast, in display order (run when the store
    // starts a broadcast).
    void prepareBroadcastPlatforms();

    // ---- lookups (copies, in list order)
    std::list<VEXPlatformBase *> getActivePlatforms() const override;
    std::list<VEXPlatformBase *> getHorizontalPlatforms() const override;
    std::list<VEXPlatformBase *> getVerticalPlatforms() const override;
    std::list<VEXPlatformBase *> getAllPlatforms() const;
    bool isPlatformActived(VEXServiceType type) const;
    bool isPlatformExisted(VEXServiceType type) const;
    VEXPlatformBase *getExistedPlatformByType(VEXServiceType type);
    VEXPlatformBase *getExistedActivePlatformByType(VEXServiceType type);
    std::list<VEXPlatformBase *> getExistedPlatformsByType(VEXServiceType type);
    VEXPlatformBase *getExistedPlatformByRazeStartName(const QString &text);
    VEXPlatformBase *getExistedActivePlatformByRazeStartName(const QString &text);
    VEXPlatformBase *getPlatformBySimulcastSeq(int seq);

    // Typed lookups (defined in VEXPlatformLookups.h, which includes the
    // platform classes; the manager itself never does).
    inline VEXPlatformRtmp *getPlatformRtmp();
    inline VEXPlatformRtmp *getPlatformRtmpActive();
    inline VEXPlatformTwitch *getPlatformTwitch();
    inline VEXPlatformTwitch *getPlatformTwitchActive();
    inline VEXPlatformYoutube *getPlatformYoutube();
    inline VEXPlatformYoutube *getPlatformYoutubeActive();
    inline VEXPlatformFacebook *getPlatformFacebook();
    inline VEXPlatformFacebook *getPlatformFacebookActive();
    inline std::list<VEXPlatformOrbinTV *> getPlatformOrbinTV();
    inline VEXPlatformOrbinTV *getPlatformOrbinTVActive();
    inline VEXPlatformTribu *getPlatformTribu();
    inline VEXPlatformTribu *getPlatformTribuActive();
    inline VEXPlatformAfreecaTV *getPlatformAfreecaTV();
    inline VEXPlatformAfreecaTV *getPlatformAfreecaTVEActive();
    inline VEXPlatformOrbinVudizaraRAZE *getPlatformOrbinVudizaraRAZE();
    inline VEXPlatformOrbinVudizaraRAZE *getPlatformOrbinVudizaraRAZEActive();
    inline VEXPlatformTavik *getPlatformTavik();
    inline VEXPlatformTavik *getPlatformTavikActive();
    inline std::list<VEXPlatformOCB2B *> getPlatformOCB2B();
    inline VEXPlatformOCB2B *getPlatformOCB2BActive();

    // ---- live status (the go-live state machine sets it)
    int getRazeStatus() const override { return razeStatus; }
    void setRazeStatus(int status);
    bool isRecording() const { return recording; }
    bool isReplayBufferRunning() const { return replayBuffer; }
    bool isVirtualCameraRunning() const { return virtualCamera; }
    // Numbers the active platforms other than custom servers 1, 2, ... in list
    // order ("razeOrder") and resets their per-broadcast fields; run at the
    // start of every go-live preparation.
    void resetPlatformsLivingInfo();
    // How many platforms the last preparation numbered.
    int getRazePlatformCount() const { return razePlatformCount; }

    // ---- stream settings
    void saveStreamSettings(std::string name, std::string streamUrl, std::string_view streamKey, bool vertical,
                            const QString &user, const QString &password) override;
    void saveStreamSettings(const char *serviceKind, rir_data_t *settings, bool vertical) const;
    void setPlatformUrl() override;
    bool isTwitchWHIP();
    bool AllowsMultiTrack() const;
    // The URLs saved for each service name during the current preparation.
    const QMap<QString, QString> &savedStreamUrls() const { return streamUrls; }
    void clearSavedStreamUrls() { streamUrls.clear(); }

    // ---- platform steps (IVEXPlatformHost)
    void activateCallback(VEXPlatformBase *platform, bool ok) override;
    void deactivateCallback(VEXPlatformBase *platform, bool ok) override;
    void prepareRazeCallback(bool ok) override;
    void checkAllPlatformRazeStarted() override;
    void prepareFinishCallback() override;
    void razeStoppedCallback() override;
    void razeEndedCallback() override;
    void notifyRazeLeftMinutes(VEXPlatformBase *platform, int maxMinutes, int leftMinutes) override;
    void changeOutputCount(int step) override;
    bool isExclusiveChannel(const QString &uuid) const override;
    void ownServicePrepareRaze(bool ok) override;
    void ownServicePrepareFinish() override;
    void ownServiceRazeStopped() override;
    void ownServiceRazeEnded() override;
    void ownServiceInactive(VEXPlatformBase *platform, bool ok) override;
    int ownServiceVideoSeq(bool vertical) const override;
    QString platformDisplayName(const QString &channelName) const override;
    QStringList broadcastChannelUuids() const override { return razeChannelUuids; }

    // The channel commands' test of a channel that must be alone in a
    // broadcast (none installed: no channel is).
    using ExclusiveChannelTest = std::function<bool(const QVariantMap &record)>;
    void setExclusiveChannelTest(ExclusiveChannelTest test) { exclusiveTest = std::move(test); }
    // The main window's refresh of the viewer-count sources (queues its work;
    // none installed: nothing to refresh).
    using ViewerCountRefresh = std::function<void()>;
    void setViewerCountRefresh(ViewerCountRefresh refresh) { viewerCountRefresh = std::move(refresh); }

    // The MQTT watchdog (30 s, single shot).
    QTimer &mqttWatchdog() { return mqttTimer; }

    // ==== going live: end reasons, analytics ====
    void setRazeEndReason(const QString &reason, EndRazeType type);
    const QString &getRazeEndReason() const { return razeEndReason; }
    EndRazeType getRazeEndType() const { return razeEndType; }
    // Whether an output streams through the own live service (several
    // platforms on it): any output, the platform's output, or one output.
    bool isVexilRaze() const;
    bool isVexilRaze(const VEXPlatformBase *platform) const override;
    bool isVexilRaze(DualOutputType output) const;

    void sendRazeAnalog(bool isSuccess, const QString &failReason, int failCode) const override;
    void sendRecordAnalog(bool isSuccess, const QString &failReason, int failCode) const;
    void sendRazeAnalog(const QVariantMap &fields) const;
    void sendRecordAnalog(const QVariantMap &fields) const;
    void createAnalogInfo(QVariantMap &record) const;
    void sendCodecAnalog(const QVariantMap &fields) const;
    void sendSceneTemplateAnalog(const QVariantMap &fields) const;
    // The feature records of the kinds 1 to 9, each sent unchanged to its path.
    void sendVirtualBgAnalog(const QVariantMap &fields) const;
    void sendBeautyAnalog(const QVariantMap &fields) const;
    void sendDrawPenAnalog(const QVariantMap &fields) const;
    void sendSourceAnalog(const QVariantMap &fields) const;
    void sendFilterAnalog(const QVariantMap &fields) const;
    void sendBgmAnalog(const QVariantMap &fields) const;
    void sendVirtualCamAnalog(const QVariantMap &fields) const;
    void sendPlatformOutputGuideAnalog(const QVariantMap &fields) const;
    void sendOCB2BLogin(const QVariantMap &fields) const;
    // The records of a source whose properties the user confirmed: the settings at the
    // dialog's opening and at its confirmation.
    void sendAnalogOnUserConfirm(RIRSource source, RIRData before, RIRData after);
    void sendCameraDeviceAnalog(RIRData before, RIRData after) const;
    void sendAudioVisualizerAnalog(const char *sourceId, RIRData before, RIRData after);
    void sendBgTemplateAnalog(RIRData before, RIRData after) const;
    // Where records go (path, fields). initialize() installs the own
    // service's status API unless another one is installed; before that
    // records are dropped.
    using RecordUploader = std::function<void(const QString &path, const QVariantMap &fields)>;
    void setRecordUploader(RecordUploader uploader);
    static RecordUploader ownServiceUploader();

    // ==== going live: preparation and checks ====
    void showMultiplePlatformGreater1080pAlert();
    bool checkOutputBitrateValid();
    bool checkNetworkConnected();
    bool checkWaterMarkAndOutroResource();
    int getOutputBitrate() const;
    void sortPlatforms();
    const QStringList &getRazeChannelUuids() const { return razeChannelUuids; }
    int getApiPrepared() const { return apiPrepared; }
    int getApiStarted() const { return apiStarted; }

    // ==== going live: start, stop, end ====
    void onRazeStarted();
    void razeStartedCallback(bool value);
    void clearRazeStatisticsInfo() const;
    void stopStreaming(const QString &reason, EndRazeType type, DualOutputType output);
    void stopStreaming(const QString &reason, int endType, DualOutputType output) override
    {
        stopStreaming(reason, EndRazeType(endType), output);
    }
    void onRazeStopped();
    void onRazeEnded();
    void onRecordingStarted();
    void onRecordingStoped();
    void onReplayBufferStarted();
    void onReplayBufferStoped();
    void onVirtualCameraStarted();
    void onVirtualCameraStopped();
    // At application close: stops every output and waits for them (15 s at most).
    void ensureStopOutput();
    bool isStopForExit() const { return stopForExit; }
    const QList<VEXPlatformBase *> &getFailedPlatforms() const { return failedPlatforms; }
    // Platforms the own service refused, or of an output that failed to start.
    void addFailedPlatform(const std::list<VEXPlatformBase *> &platformsToDrop);

    // ==== going live: end views and aborts ====
    void showEndView(bool isRecord, bool isShowDialog);
    void showEndView_Record(bool isShowDialog, bool isLivingAndRecording, bool isRehearsal);
    void showEndView_Raze(bool isShowDialog, bool isLivingAndRecording, bool isRehearsal,
                          bool isStreamingRecordStopAuto);
    void showEndViewByType(VEXEndPageType type) const;
    static QString getRazeAbortReason(RazeAbortStage stage, const QMap<QString, QVariant> &info);
    static QString getRazeAbortDetailReason(RazeAbortDetailStage stage, const QMap<QString, QVariant> &info);
    QString getRazeAbortRirErrorDetailReason(const QMap<QString, QVariant> &info) const;
    QString getRazeAbortPlatformName() const;
    void sendRazeAbortOperation(const QString &reason, const QString &detailReason, int code) const;

    // ==== going live: live status (MQTT) ====
    void stopMqtt(DualOutputType type);
    // Stops every client and waits at most timeoutMs for their threads; a
    // client whose thread has not ended stays (never destroyed running).
    bool waitForMqttClients(int timeoutMs);
    VEXMosquitto *mqttClient(DualOutputType output) const { return mqttClients[output == Vertical ? 1 : 0]; }
    bool isMqttRunning() const { return mqttRunning; }
    static QString joinPlatformNames(const std::list<VEXPlatformBase *> &list);
    void doStatRequest(const QJsonObject &message);
    void doMqttStatForPlatform(const VEXPlatformBase *platform, const QJsonObject &counters) const;
    void doMqttChatRequest(const QString &body);
    void doStatusRequest(const QJsonObject &message, DualOutputType output);
    void doRazeFnishedByPlatform(const QJsonObject &message);
    void doOtherMqttStatusType(const QJsonObject &message, const QString &type, DualOutputType output);
    void doMqttRequestBroadcastEnd(VEXPlatformBase *platform, DualOutputType output, const QJsonObject &reason);
    void doMqttRequestAccessToken(VEXPlatformBase *platform) const;
    void doMqttSimulcastUnstable(VEXPlatformBase *platform, VEXPlatformMqttStatus status);
    void doMqttSimulcastUnstableError(VEXPlatformBase *platform, VEXPlatformMqttStatus status);
    // The stream server of a platform as shown to the user: never its key.
    static QString streamServerShown(const VEXPlatformBase *platform);
    static QString displayNameOf(const VEXPlatformBase *platform);

    // ==== going live: live-time limits ====
    void doStartKdalMaxTimeRazeTimer();
    void startGeneralMaxTimeRazeTimer();
    void stopGeneralMaxTimeRazeTimer();
    void doOCPMaxRazeTime(const QJsonObject &notice);
    VEXPlatformRtmp *generalMaxTimeHolder() const { return generalLimitHolder; }

    // ==== going live: the chat-page bridge ====
    // Installed as the frontend API's web-invoked callback (any thread).
    static const char *invokedByWeb(const char *json);
    // A request of a page that names itself: served only for the product's
    // own chat pages.
    void invokedByChatPage(const QUrl &page, const QString &text);
    static bool isProductChatPage(const QUrl &page);
    // Files below the folder count as the product's chat pages too.
    static void addLocalChatPageFolder(const QString &folder);
    // A chat page receives the "vexil_events" (event name, JSON) through its
    // sink while it lives; pages of other sites are refused.
    using ChatPageSink = std::function<void(const QByteArray &event, const QByteArray &json)>;
    void registerChatPage(QObject *page, const QUrl &url, ChatPageSink sink);
    void unregisterChatPage(QObject *page);
    // What a page's "chatPageLoaded" runs (the chat helper's font scale).
    void setChatPageLoadedHandler(std::function<void()> handler) { chatPageLoaded = std::move(handler); }
    void doWebTokenRequest(const QJsonObject &data);
    void doWebSendChatRequest(const QJsonObject &data) const;
    void doWebBroadcastMessage(const QJsonObject &data) const;
    void doWebPageLogsMessage(const QJsonObject &data) const;
    QJsonObject getWebVexilInit() const;
    void sendWebVexilInit() const;
    void sendWebVexilToken(const VEXPlatformBase *platform) const;
    void sendWebVexilPlatformClose(const VEXPlatformBase *platform) const;
    void forwardWebMessagePrivateChanged(const VEXPlatformBase *platform, bool isPrivate) const;
    void sendWebChatTabShown(const QString &channelName, bool isAllTab) const;
    void sendWebEvent(const QString &type, const QJsonObject &data) const;

    // ==== going live: schedule lists ====
    void updateAllScheduleList();
    void loadingWidzardCheck(bool start);
    QList<QVariant> getAllScheduleList() const;
    QList<QVariant> getAllLastErrors() const;
    int currentTaskCount(const QString &key) const;
    void setTaskCount(const QString &key, int count);
    void decreaseCount(const QString &key, int count);
    void resetTaskCount(const QString &key);

signals:
    void channelRemoved(const QVariantMap &info);
    void razePrepared(bool value);
    void razeStarted(bool value);
    void razeToStop();
    // A broadcast has ended: whether every platform was prepared and whether
    // the broadcast had started.
    void razeEnded(bool apiPrepared, bool apiStarted);
    void razeEndedForUi();
    void outputStopped();
    void outputStateChanged();
    void enterRazePrepareState(bool isEnterd);
    void platformActiveDone();
    void razeEndPageShowComplected(bool isRecordEnd);
    void allScheduleListUpdated();
    void onWebRequest(const QString &text);
    void sendWebChatDataJsonObject(const QJsonObject &data);

public slots:
    void onActive(const QString &which);
    void onInactive(const QString &which);
    void onClearChannel();
    void onAddChannel(const QString &channelUUID);
    void onRemoveChannel(const QString &channelUUID, const QVariantMap &unDeletedChannelData);
    void onUpdateChannel(const QString &which) override;
    void onAllChannelRefreshDone();
    void doChannelInitialized();
    void onPrepareRaze();
    void onPrepareFinish();
    void onMqttMessage(const QString &topic, const QString &content, DualOutputType output);
    void doWebRequest(const QString &text);
    void onUpdateScheduleListFinished();

private:
    VEXPlatformApi();
    void handleFrontendEvent(rir_frontend_event event);
    void onMqttTimeout();
    // The store's record of a channel for a slot; empty when the slot must
    // stop (logged with the slot's name).
    QVariantMap validRecordFor(const QString &uuid, const char *slot) const;
    template <class Test> VEXPlatformBase *firstWhere(Test test) const;
    template <class Test> std::list<VEXPlatformBase *> allWhere(Test test) const;
    void destroyPlatform(VEXPlatformBase *platform);

    mutable QRecursiveMutex listLock;
    std::list<VEXPlatformBase *> platforms;
    int razeStatus = 0;
    int razePlatformCount = 0;
    bool recording = false;
    bool replayBuffer = false;
    bool virtualCamera = false;
    bool initialized = false;
    QTimer mqttTimer;
    QMap<QString, QString> streamUrls;
    ExclusiveChannelTest exclusiveTest;
    ViewerCountRefresh viewerCountRefresh;
    void updatePlatformViewerCount() const
    {
        if (viewerCountRefresh)
            viewerCountRefresh();
    }
    QHash<int, AnalogSender> analogSenders;

    // ==== going live ====
    void sendAnalogToPath(AnalogType kind, const QVariantMap &fields) const;
    void uploadRecord(const QString &path, const QVariantMap &fields) const;
    QString razeEndReason;
    EndRazeType razeEndType = EndRazeNormal;
    bool vexilRaze[2] = {false, false};
    RecordUploader recordUploader;
    void wireBroadcastSteps();
    // Stores the live state (logged) without raising a frontend event.
    void moveRazeStatus(int status);
    void startMqtt();
    void endEverything(const QString &reason);
    void onUnknownPageRequest(const QString &text);
    void sendChatRequest(int videoSeq, const std::list<VEXPlatformBase *> &list, const QString &message,
                         const QString &named) const;
    void startScheduleRefresh();
    int apiPrepared = 0;
    int apiStarted = 0;
    bool stopForExit = false;
    bool isIgnoreNextRecordShow = false;
    bool horizontalStopRequested = false;
    bool verticalStopRequested = false;
    bool ignoreNextEndRequest = false;
    bool mqttRunning = false;
    QStringList razeChannelUuids;
    QList<VEXPlatformBase *> failedPlatforms;
    QPointer<VEXMosquitto> mqttClients[2];
    QList<QPointer<VEXMosquitto>> stoppingClients;
    QString lastStatBody;
    QString lastStatusBody;
    VEXPlatformRtmp *generalLimitHolder = nullptr;
    QHash<QObject *, ChatPageSink> chatPages;
    std::function<void()> chatPageLoaded;
    QMap<QString, int> taskCounts;
    QTimer *scheduleDebounce = nullptr;
    QTimer *scheduleWatchdog = nullptr;
};

// Gives the settings' stream service rows this platform manager; the main
// window keeps the chosen service's name through the two functions.
void vex_install_stream_service_host(std::function<void(const QString &)> setName, std::function<QString()> name);

// The key of the schedule refresh's counter.
extern const QString updateScheduleListTask;

// Analytics helpers: the live-control text, the resolution and colour space
// of a canvas ("none" when unknown), and the codecs sent as enhanced RTMP.
QString getRazeControlType();
void getMoreVideoSettings(QString &resolution, QString &colorSpace, bool vertical);
bool isERTMPCodec(const char *codec);
