#pragma once
// The process-wide channel store. It lives on its own data thread: requests
// sent as its queued signals run there in the order sent, while its locked
// methods may be called from any thread. It keeps the channel records, the
// broadcast and record state machines, the channel cache file, the in-memory
// channel pictures, the transaction of the running channel command, the count
// of pending channel operations and the platform handlers. It reaches the
// layers above through the installed IChannelCommands.
#include "ICustomChannelServer.h"
#include "IChannelHandler.h"
#include "IChannelCommands.h"
#include "VEXChannelPublicAPI.h"
#include "channel-data.h"

#include <QHash>
#include <QMap>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QObject>
#include <QPixmap>
#include <QReadWriteLock>
#include <QSemaphore>
#include <QSharedPointer>
#include <QSize>
#include <QStack>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <atomic>
#include <functional>

class QThread;

namespace channel_transactions_keys {
enum CMDTypeValue : int { NoCmd = 0, AddChannelCmd = 1, RefreshChannelsCmd = 2 };
}
Q_DECLARE_METATYPE(channel_transactions_keys::CMDTypeValue)

using ChannelTaskFunction = std::function<void(const QVariant &)>;
Q_DECLARE_METATYPE(ChannelTaskFunction)

class VEXChannelDataAPI : public QObject, public VEXChannelPublicAPI
{
    Q_OBJECT
public:
    // Made on the first call (on the main thread at start-up) and moved to
    // its data thread; never destroyed.
    static VEXChannelDataAPI *getInstance();
    // Runs the function on the painter thread (made on first use), queued.
    void runTaskInOtherThread(const std::function<void()> &task) const;
    QThread *dataThread() const;
    void registerEnumsForStream() const;

    // The layers above; nullptr removes them. Not owned.
    void setChannelCommands(IChannelCommands *commands);
    IChannelCommands *channelCommands() const { return commands.load(); }

    // ---- Transactions.
    void beginTransactions(const QVariantMap &transaction);
    void addTransaction(const QString &key, const QVariant &value);
    void addTask(const QVariantMap &task);
    void addTask(const ChannelTaskFunction &function, QObject *context);
    void addTask(const std::function<void()> &function, QObject *context);
    void addTask(const QVariant &function, const QVariant &parameters, QObject *context, const QString &taskName);
    channel_transactions_keys::CMDTypeValue currentTransactionCMDType() const;
    int currentTaskQueueCount() const;
    int countTask(const QString &taskName) const;
    // Runs the queued tasks (the store's own at once, the others queued to
    // their context's thread) and empties the transaction.
    void endTransactions();

    // ---- Pending channel operations.
    void release();
    // Ends one registered operation; an end without a registered one is
    // logged and ignored. lockerReleased() when none is left.
    void acquire();
    bool isEmptyToAcquire() const;

    // Keeps the handler under its upper-case platform name, replacing (and
    // disposing of) the one held there before.
    void registerPlatformHandler(IChannelHandler *handler);
    int platformHandlerCount() const;
    QSharedPointer<IChannelHandler> getPlatformHandler(const QString &platformName) const;
    bool isPlatformMultiChildren(const QString &platformName) const;
    bool isChannelMultiChildren(const QString &uuid) const;

    // ---- Platforms (VEXChannelDataAPI-platforms.cpp).
    // Whether the live-end summary shows the platform's own counts, and its lines
    // for an account channel's record (empty for other records).
    bool isPlatformHasCountForEndView(const QString &platformName) const;
    QList<QPair<QString, QPixmap>> getEndRazeList(const QVariantMap &record) const;
    // Enabled unless marked otherwise; updatePlatformsStates marks every default
    // platform enabled.
    bool isPlatformEnabled(const QString &platformName) const;
    void updatePlatformsStates();
    // Looks into the cache file, not the store: the first account YouTube
    // channel saved there gives its sub-channel id.
    bool isExistYoutubeWhenRunApp(QString &subChannelId) const;

    // The account server's custom channel service; nullptr removes it. Not owned.
    void setCustomChannelServer(ICustomChannelServer *server);
    ICustomChannelServer *customChannelServer() const { return customServer.load(); }

    // Set while a platform channel is added from the account's own login; the
    // channels area shows "Channels.Adding" in its hold meanwhile.
    void setLoginAdding(bool adding) { loginAdding = adding; }
    bool isLoginAdding() const { return loginAdding; }

    void resetInitializeState(bool initialized);
    bool isInitialized() const { return initialized; }
    bool isExiting() const { return exiting; }

    // ---- Records (VEXChannelDataAPI-records.cpp).
    void addChannelInfo(const QVariantMap &record, bool notify) override;
    void setChannelInfos(const QVariantMap &record, bool notify, bool refreshImage) override;
    void removeChannelInfo(const QString &uuid, bool notify, bool syncServer) override;
    void clearAll() override;
    void updateChannelInfo(const QString &uuid, const QVariantMap &record);
    // Writes the values into the stored record under the write lock (keys
    // present are overwritten, the others kept); false when it is not held.
    bool mergeChannelInfo(const QString &uuid, const QVariantMap &values);
    // Stores the record as it is (no normalisation, no signal).
    void setChannelData(const QString &uuid, const QVariantMap &record);
    bool replaceChannelInfo(const QString &uuid, QVariantMap &oldRecord, const QVariantMap &newRecord);
    void backupInfo(const QString &uuid);
    void recoverInfo(const QString &uuid);
    bool clearBackup(const QString &uuid);
    void recordExpiredInfo(const QVariantMap &record);
    void reCheckExpiredChannels();
    void tryRemoveChannel(const QString &uuid, bool notify, bool syncServer);
    void removeChannelsByPlatformName(const QString &platformName, int dataType, bool notify, bool syncServer);
    int removeInfo(const QString &uuid);
    void setChannelStatus(const QString &uuid, int status);
    bool updateChannelState(const QString &uuid, int status);
    void setChannelUserStatus(const QString &uuid, int userStatus, bool notify, bool direct);
    bool updateChannelUserState(const QString &uuid, int userStatus);
    void resetData();

    // ---- Queries (VEXChannelDataAPI-queries.cpp): copies, under the read lock.
    QVariantMap getChannelInfo(const QString &uuid) const override;
    QMap<QString, QVariantMap> getAllChannelInfo() const override;
    bool isChannelInfoExists(const QString &uuid) const override;
    bool isEmpty() const override;
    int count() const;
    int getChannelStatus(const QString &uuid) const override;
    int getChannelUserStatus(const QString &uuid) const;
    QList<QVariantMap> getChanelInfosByPlatformName(const QString &platformName, int dataType) const;
    // Single-record lookups. Each answers a copy taken under the read lock and
    // an empty record when nothing matches; a write into the answer never
    // reaches the store (write through setValueOfChannel or mergeChannelInfo).
    QMap<QString, QVariantMap> getAllChannelInfoReference() const;
    QVariantMap getChanelInfoRef(const QString &uuid) const;
    // The first record in id order of the platform (its name converted as the
    // store keeps it) whose "data_type" is exactly dataType: 0 matches only a
    // record without a type.
    QVariantMap getChanelInfoRefByPlatformName(const QString &platformName, int dataType) const;
    // The first record in id order of the platform (no name conversion) with
    // that "sub_channel_id".
    QVariantMap getChanelInfoRefBySubChannelID(const QString &subChannelId, const QString &platformName) const;
    bool isChannelSelectedDisplay(const QString &uuid) const;
    QMap<QString, QVariantMap> getMatchKeysInfos(const QVariantMap &filter) const;
    QMap<QString, QVariantMap> getCurrentSelectedChannels(int dataType = 0) const;
    QMap<QString, QVariantMap> getCurrentSelectedPlatformChannels(const QString &platformName, int dataType) const;
    int currentSelectedCount() const;
    int currentSelectedValidCount() const;
    int getUserAllowedEnabledChannelsCount() const { return 6; }

    template <typename T> T getValueOfChannel(const QString &uuid, const QString &key, const T &defaultValue) const
    {
        QReadLocker locker(&channelLock);
        const auto it = channels.constFind(uuid);
        if (it == channels.constEnd())
            return defaultValue;
        return channel_data::getInfo<T>(*it, key, defaultValue);
    }
    template <typename T> bool setValueOfChannel(const QString &uuid, const QString &key, const T &value)
    {
        {
            QWriteLocker locker(&channelLock);
            auto it = channels.find(uuid);
            if (it == channels.end())
                return false;
            it->insert(key, QVariant::fromValue(value));
        }
        if (key == QLatin1String("views") || key == QLatin1String("display_line1"))
            askViewerCountRefresh();
        return true;
    }

    // Renumbers "display_order": account channels in platform order, then the
    // custom servers newest first. Returns the records in that order.
    QList<QVariantMap> sortAllChannels();
    QList<QString> getCurrentSortedChannelsUUID() const;

    void addError(const QVariantMap &error);
    QVariantMap takeFirstError();
    bool hasError() const;
    void clearAllErrors();

    // ---- Dual-output sides (VEXChannelDataAPI-dual.cpp).
    void getChannelCountOfOutputDirection(QList<QString> &horizontal, QList<QString> &vertical) const;
    void setChannelDefaultOutputDirection();
    void setOutputDirectionWhenAddChannel(const QString &uuid);
    bool isCanSetDualOutput(const QString &uuid) const;
    void clearDualOutput();
    void disableChannelWhenDualOutputClose() {}
    // Dual output on or off as librir reports it; tests may override.
    bool isDualOutputOn() const;
    static void setDualOutputProbe(std::function<bool()> probe);
    // The name under which a platform's records are kept (the business platform's is its
    // service's); without one a name is its own.
    using PlatformNameConversion = std::function<QString(const QString &)>;
    static void setPlatformNameConversion(PlatformNameConversion conversion);

    // ---- Cache file (VEXChannelDataAPI-cache.cpp).
    void reloadData();
    void clearOldVersionImages() const;
    // Writes the map with its secret fields moved to the secret store; false
    // with the error when the file could not be written (the old file stays).
    bool saveDataXToFile(const QMap<QString, QVariantMap> &data, const QString &path, QString *error = nullptr);
    // Reads the map and restores its secret fields; an entry that does not
    // read whole ends the reading, the entries before it stay.
    bool loadDataFromFile(QMap<QString, QVariantMap> &data, const QString &path) const;
    // The record fields that never reach the cache file in the clear.
    static const QStringList &secretFields();
    // Whether the newest save reached the disk (saveData writes before it returns).
    bool flushSaves();

    // ---- Pictures (VEXChannelDataAPI-images.cpp), keyed by file path.
    QPixmap addImage(const QString &path, const QPixmap &pixmap, const QSize &size);
    QPixmap getImage(const QString &path, const QSize &size);
    QPixmap updateImage(const QString &path, const QSize &size);
    QPixmap updateImage(const QString &, const QString &path, const QSize &size);
    bool isImageExists(const QString &path) const;
    void removeImage(const QString &path);

    // ---- Broadcast and record state machines (VEXChannelDataAPI-states.cpp).
    // A request made off the data thread is queued there.
    bool isLiving() const;
    bool isRecording() const;
    bool isRehearsal() const { return rehearsal; }
    void setRehearsal(bool value);
    int currentBroadcastState() const { return broadcastState; }
    int currentReocrdState() const { return recordState; }
    void setBroadcastState(int state);
    void setRecordState(int state);
    bool isLivingOrRecording() const { return isLiving() || isRecording(); }
    bool isShifting() const;
    bool isPrepareLiving() const;
    bool isInEndingStream() const;
    bool isInWholeRecording() const;
    // Set by the go-live controls when the user stops a recording.
    std::atomic<bool> isClickToStopRecord{false};
    // Set by the channels' Refresh menu for the refresh it starts: that refresh also
    // discards the live information entered so far. Handlers read it as they start.
    std::atomic<bool> isUserRefresh{false};

    // Checks the server address of every custom server channel (data type
    // above 2) with the installed check and emits sigRtmpUrlIsInvalid with the
    // display name of each one that fails. Without a check nothing is reported.
    void checkAllRtmpUrlIsValid();
    // The ids of the SRT and RIST channels, in id order.
    QList<QString> getUuidListOfRISTandSRT() const;
    // Uploads every SRT and RIST channel to the account server's custom
    // channel service; nothing waits for the answers.
    void addRISTandSRT2RtmpServer();
    using RtmpUrlCheck = std::function<bool(const QString &platform, QString &url)>;
    static void setRtmpUrlCheck(RtmpUrlCheck check);

    // ---- Preset destinations and server lists (VEXChannelDataAPI-presets.cpp),
    // for the custom server editor. The policy's destination list and the
    // start-up Twitch ingest list come from the layers above; without them
    // there are no presets and librir's Twitch list serves.
    using ServerList = QList<QPair<QString, QString>>;
    using RtmpDestinationSource = std::function<QVariantList()>;
    using ServerListSource = std::function<ServerList()>;
    static void setRtmpPresetSources(RtmpDestinationSource destinations, ServerListSource twitchIngests);
    // Rebuilt from the policy on each call: default URL by destination name,
    // and the names in ascending "order" (exposed destinations only).
    QMap<QString, QString> getRTMPInfos() const;
    QStringList getRTMPsName() const;
    // The preset whose URL equals the address (ignoring case, first by name),
    // else "Twitch" or "YouTube" when it holds one of their servers, else
    // "Custom RTMP".
    QString guessPlatformFromRTMP(const QString &url) const;
    // The start-up ingest list when it has entries, else librir's list with
    // an "auto" first entry replaced by the preset; sets g_bUseAPIServer.
    ServerList initTwitchServer() const;
    // (name, URL) pairs of a librir "rtmp_common" service, empty ones skipped.
    static ServerList getRirServer(const QString &service);

    // The next scheduled broadcast for the launch wizard (from a list of maps
    // with "time_stamp" and "channel_uuid", or the last errors).
    QVariantMap nextScheduledBroadcast(const QVariantList &schedules, const QVariantList &lastErrors) const;

public slots:
    void stopAll();
    void exitApi();
    void finishAdding(const QString &uuid);
    void connectUIsignals() { connectSignals(); }
    // Writes the channels to the cache file now, on the calling thread.
    void saveData();
    void delaySave();
    // The platforms' refresh ended: the next scheduled broadcast goes to the
    // launch wizard, then the end of loading.
    void onAllScheduleListUpdated() const;
    void startUpdateScheduleList() const;

public:
    // Stops the broadcast while living, otherwise starts it.
    void switchStreaming();
    // Stops recording while recording, otherwise starts it.
    void switchRecording();
    // The store's own wiring (requests, saves); once, on the main thread.
    void connectSignals();

signals:
    // Record changes.
    void channelAdded(const QString &channelUUID);
    void channelRemoved(const QString &channelUUID, const QVariantMap &unDeletedChannelData);
    void channelModified(const QString &channelUUID);
    void channelActiveChanged(const QString &channelUUID, bool enable);
    void channelRemovedForCheckVideo(bool bLeader);
    void channelRemovedForTavik();
    void sigSetChannelDualOutput(const QString &channelUUID, channel_data::ChannelDualOutput side);
    // Status reports.
    void channelCreateError(const QString &channelUUID);
    void channelExpired(const QString &channelUUID, bool toAsk);
    void channelGoToInitialize(const QString &channelUUID);
    void channelRefreshEnd(const QString &platformName);
    void addChannelForDashBord(const QString &channelUUID) const;
    void sigB2BChannelEndLivingCheckExpired(const QString &channelName);
    // The product sign-in expired during a channel request (the error record as a
    // VEXErrorHandler::RetData).
    void vexilTokenExpired(const QVariant &result);
    void networkInvalidOcurred();
    // Requests run on the data thread.
    void sigTryToAddChannel(const QString &uuid);
    void sigTryToUpdateChannel(const QString &uuid);
    void sigTryRemoveChannel(const QString &uuid, bool notify, bool notifyServer);
    void sigTrySetBroadcastState(int state);
    void sigTrySetRecordState(int state);
    void sigUpdateAllRtmp();
    void sigRefreshAllChannels();
    // Broadcast machine.
    void razeStateChanged(int state);
    void broadcastGo();
    void canBroadcast();
    void toBeBroadcasting();
    void broadcasting();
    void stopBroadcastGo();
    void stopping();
    void broadcastStopped();
    void broadCastEnded();
    void startFailed();
    void holdOnGolive(bool hold);
    void razeTypeChanged();
    void rehearsalBegin();
    // Record machine.
    void recordingChanged(int state);
    void recordReady();
    void canRecord();
    void recordStarting();
    void recordStarted();
    void recordStopGo();
    void recordStopping();
    void recordStopped();
    // Commands, handled by the go-live controls.
    void toStartBroadcast();
    void toStartBroadcastInInfoView();
    void toStartRehearsal();
    void toStopRehearsal();
    // 0 the horizontal canvas, 1 the vertical one, 2 both.
    void toStopBroadcast(int dualOutputType);
    void toStartRecord();
    void toStopRecord();
    // Holds and progress.
    void holdOnChannelArea(bool hold);
    void addingHold(bool hold);
    void lockerReleased();
    void toDoinitialize();
    void sigChannelAreaInialized();
    void sigOperationChannelDone();
    // Every channel is gone at once (clearAll itself sends no signal).
    void sigAllClear();
    void sigEndRefreshRtmp();
    // A custom server channel's address does not belong to its platform.
    void sigRtmpUrlIsInvalid(const QString &displayName);

private:
    VEXChannelDataAPI();
    void runBroadcastState(int state);
    bool ask(bool (IChannelCommands::*step)(), const char *name) const;
    void runRecordState(int state);
    void askViewerCountRefresh() const;
    QStringList supportedPlatforms() const;
    bool isPresetRTMP(const QString &url) const;
    void normaliseStored(QVariantMap &record) const;
    bool lessInDisplayOrder(const QVariantMap &a, const QVariantMap &b, const QStringList &platforms) const;
    bool isDownloadedPicture(const QString &path) const;

    std::atomic<IChannelCommands *> commands{nullptr};
    std::atomic<ICustomChannelServer *> customServer{nullptr};
    std::atomic<bool> loginAdding{false};

    // Guarded by channelLock: the records, the backup and the expired records.
    mutable QReadWriteLock channelLock{QReadWriteLock::Recursive};
    // Keeps two writes of the cache file apart; guards lastSaveOk.
    mutable QReadWriteLock saveLock;
    bool lastSaveOk = true;
    QMap<QString, QVariantMap> channels;
    QMap<QString, QVariantMap> backups;
    QMap<QString, QVariantMap> expired;

    mutable QMutex imageLock;
    QMap<QString, QVariantMap> images;

    mutable QReadWriteLock errorLock{QReadWriteLock::Recursive};
    QStack<QVariantMap> errors;

    mutable QMutex handlerLock;
    QMap<QString, QSharedPointer<IChannelHandler>> handlers;

    mutable QMutex platformStateLock;
    QMap<QString, bool> platformEnabled;

    mutable QMutex transactionLock;
    QVariantMap transaction;

    QSemaphore pending{0};

    std::atomic<bool> initialized{false};
    std::atomic<bool> exiting{false};
    std::atomic<bool> rehearsal{false};
    // Written only on the data thread; read anywhere.
    std::atomic<int> broadcastState{0};
    std::atomic<int> recordState{0};
    QTimer *saveTimer = nullptr;
    bool signalsConnected = false;
};
