#pragma once
// The process-wide platform manager (main thread). It owns one platform object
// per channel of the channel store that can stream, selected or not, built
// through the platform registration of its service type; the list is guarded
// by one recursive mutex and every lookup returns a copy. It saves the stream
// service of an output that streams to one platform. The go-live state
// machine, MQTT, the chat bridge and the end views are not built yet: the
// steps' results are only announced by the signals below.
#include <IVEXPlatformHost.h>
#include <vex-platform-types.h>

#include <vex-frontend-api.h>

#include <rir-frontend-api.h>
#include <rir/rir.h>

#include <QHash>
#include <QMap>
#include <QObject>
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
    static void onFrontendEvent(rir_frontend_event event, void *manager);

    // Analytics senders by event kind. sendAnalog hands the fields to the
    // sender of the kind; kinds without a sender are ignored.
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

    // The channel commands' test of a channel that must be alone in a
    // broadcast (none installed: no channel is).
    using ExclusiveChannelTest = std::function<bool(const QVariantMap &record)>;
    void setExclusiveChannelTest(ExclusiveChannelTest test) { exclusiveTest = std::move(test); }

    // The MQTT watchdog (30 s, single shot).
    QTimer &mqttWatchdog() { return mqttTimer; }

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

public slots:
    void onActive(const QString &which);
    void onInactive(const QString &which);
    void onClearChannel();
    void onAddChannel(const QString &channelUUID);
    void onRemoveChannel(const QString &channelUUID, const QVariantMap &unDeletedChannelData);
    void onUpdateChannel(const QString &which);
    void onAllChannelRefreshDone();
    void doChannelInitialized();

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
    QHash<int, AnalogSender> analogSenders;
};

// Gives the settings' stream service rows this platform manager; the main
// window keeps the chosen service's name through the two functions.
void vex_install_stream_service_host(std::function<void(const QString &)> setName, std::function<QString()> name);
