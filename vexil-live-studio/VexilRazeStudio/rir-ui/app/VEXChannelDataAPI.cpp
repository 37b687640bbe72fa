/*
 * Runs the channel store as one shared object on a thread of its own and ties its signals to the
 * work they start. State requests from other threads reach it as queued signals, while picture
 * tasks go to a second thread that the first such task creates. A transaction gathers tasks until
 * endTransactions announces its end and then hands them out. Steps outside the store go through
 * installed commands, platform handlers or a custom channel server; these may be absent, so the
 * code tests for them before use. exitApi belongs at the very end, as it silences the store and
 * stops both threads.
 */
#include "VEXChannelDataAPI.h"

#include <VEXErrorHandler.h>
#include <vex_channel_const.h>

#include <liblog.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QMetaObject>
#include <QThread>

#include <algorithm>

namespace {
constexpr const char *kModule = "Channels";

// Gives a reference, so getInstance can set the pointer through it. It is null until the store has
// been constructed.
QThread *&dataThreadPointer()
{
    static QThread *thread = nullptr;
    return thread;
}

QThread *&painterThreadPointer()
{
    static QThread *thread = nullptr;
    return thread;
}

// Guards the painter's thread and context pointers, which are set together, and is held while the
// painter is being stopped.
QMutex &painterLock()
{
    static QMutex lock;
    return lock;
}

// A plain object on the painter thread that queued tasks run on.
QObject *&painterContext()
{
    static QObject *context = nullptr;
    return context;
}

// Runs first in the application object's destructor: a picture task still running finishes
// while the application is whole (pictures cannot be made once it is gone), later ones are
// dropped.
void stopPainterWithTheApplication()
{
    QMutexLocker locker(&painterLock());
    QThread *thread = painterThreadPointer();
    // A thread that waited for itself would sit out the full timeout.
    if (!thread || thread == QThread::currentThread())
        return;
    // quit lets the running task finish and then ends the event loop. After 10 seconds without an
    // end the shutdown goes on regardless.
    thread->quit();
    thread->wait(10000);
}
} // namespace

// The token rule lives beside the store's instance: every caller of it holds the store.
namespace channel_data {

// A token counts as valid while more than 180 seconds of its life remain, so that it does not run
// out in the middle of a request. With a lifetime of 3600, one created 3400 seconds ago has 200
// left and passes; at 3420 seconds exactly 180 are left and it fails. A record without a lifetime
// gets the default one.
bool isTokenValid(const QVariantMap &record)
{
    constexpr qint64 kMarginSeconds = 180;
    const QDateTime created = getInfo(record, g_createTime, QDateTime());
    const int lifetime = getInfo(record, g_expires_in, g_defaultExpiresSeconds);
    // Without a creation time the age is unknown, so the token is treated as expired.
    if (!created.isValid())
        return false;
    return qint64(lifetime) - created.secsTo(QDateTime::currentDateTime()) > kMarginSeconds;
}

bool isTokenValid(const QString &uuid)
{
    const QVariantMap record = VEXChannelDataAPI::getInstance()->getChannelInfo(uuid);
    return !record.isEmpty() && isTokenValid(record);
}

} // namespace channel_data

// The first caller builds the store; callers arriving meanwhile wait for the static to be ready.
// The constructor runs on the caller's thread, and only then does the store move to its own, so
// its slots do not run there before construction is complete.
VEXChannelDataAPI *VEXChannelDataAPI::getInstance()
{
    static VEXChannelDataAPI *store = [] {
        auto *created = new VEXChannelDataAPI;
        QThread *thread = new QThread;
        thread->setObjectName(QStringLiteral("channel data"));
        dataThreadPointer() = thread;
        created->moveToThread(thread);
        thread->start(QThread::InheritPriority);
        return created;
    }();
    return store;
}

VEXChannelDataAPI::VEXChannelDataAPI()
{
    registerEnumsForStream();
    // A child of the store, so it moves along to the data thread. Qt timers can be started and
    // stopped only from the thread they live on.
    saveTimer = new QTimer(this);
    // Fires once, a second after its last start, so starting it again within that second puts the
    // save off.
    saveTimer->setSingleShot(true);
    saveTimer->setInterval(1000);
    connect(saveTimer, &QTimer::timeout, this, &VEXChannelDataAPI::saveData);
    // Requests always run on the store's thread, in the order sent.
    connect(this, &VEXChannelDataAPI::sigTrySetBroadcastState, this, &VEXChannelDataAPI::runBroadcastState,
            Qt::QueuedConnection);
    connect(this, &VEXChannelDataAPI::sigTrySetRecordState, this, &VEXChannelDataAPI::runRecordState,
            Qt::QueuedConnection);
    connect(this, &VEXChannelDataAPI::rehearsalBegin, this, [this] { setRehearsal(true); });
    // Both machines start idle, and the start logs that first state of each.
    setBroadcastState(0);
    setRecordState(0);
}

QThread *VEXChannelDataAPI::dataThread() const
{
    return dataThreadPointer();
}

// Comes before the queued connections are made, since arguments that cross threads must be of
// types known to Qt's meta system.
void VEXChannelDataAPI::registerEnumsForStream() const
{
    channel_data::registerChannelMetaTypes();
    qRegisterMetaType<channel_data::ChannelStatus>("ChannelStatus");
    qRegisterMetaType<channel_data::ChannelUserStatus>("ChannelUserStatus");
    qRegisterMetaType<channel_data::ChannelDataType>("ChannelDataType");
    qRegisterMetaType<channel_data::RazeState>("RazeState");
    qRegisterMetaType<channel_data::RecordState>("RecordState");
    qRegisterMetaType<channel_transactions_keys::CMDTypeValue>();
    qRegisterMetaType<ChannelTaskFunction>();
}

// Queues the task and returns at once. All tasks share one thread, so they run one after another
// in the order queued, and a long one delays those behind it.
void VEXChannelDataAPI::runTaskInOtherThread(const std::function<void()> &task) const
{
    QObject *context = nullptr;
    {
        QMutexLocker locker(&painterLock());
        // Tested and created under the lock, so two first callers cannot start two threads.
        if (!painterThreadPointer()) {
            auto *thread = new QThread;
            thread->setObjectName(QStringLiteral("channel painter"));
            auto *object = new QObject;
            // The object has no parent, which moveToThread requires; queued calls to it then run
            // on the painter thread.
            object->moveToThread(thread);
            thread->start(QThread::InheritPriority);
            painterThreadPointer() = thread;
            painterContext() = object;
            qAddPostRoutine(&stopPainterWithTheApplication);
        }
        context = painterContext();
    }
    QMetaObject::invokeMethod(context, task, Qt::QueuedConnection);
}

// Null takes the commands away again. Users load the pointer anew for each request, so a change
// takes effect from the next one.
void VEXChannelDataAPI::setChannelCommands(IChannelCommands *installed)
{
    commands = installed;
}

// ---- Transactions.

void VEXChannelDataAPI::beginTransactions(const QVariantMap &map)
{
    QMutexLocker locker(&transactionLock);
    transaction = map;
}

void VEXChannelDataAPI::addTransaction(const QString &key, const QVariant &value)
{
    QMutexLocker locker(&transactionLock);
    transaction.insert(key, value);
}

// The queue is stored by value inside the map, so it is taken out, extended and put back. The lock
// spans all three steps; otherwise two threads adding at once could lose a task. No
// beginTransactions is needed: the added queue alone makes the transaction non-empty.
void VEXChannelDataAPI::addTask(const QVariantMap &task)
{
    using namespace channel_transactions_keys;
    QMutexLocker locker(&transactionLock);
    QVariantList queue = transaction.value(g_taskQueue).toList();
    queue.append(task);
    transaction.insert(g_taskQueue, queue);
}

// Without a context the store itself is recorded, which makes endTransactions run the function
// directly.
void VEXChannelDataAPI::addTask(const ChannelTaskFunction &function, QObject *context)
{
    using namespace channel_transactions_keys;
    addTask(QVariantMap{{g_functions, QVariant::fromValue(function)},
                        {g_context, QVariant::fromValue(context ? context : static_cast<QObject *>(this))}});
}

void VEXChannelDataAPI::addTask(const std::function<void()> &function, QObject *context)
{
    addTask(ChannelTaskFunction([function](const QVariant &) { function(); }), context);
}

// The function must be a variant that yields a ChannelTaskFunction; endTransactions silently skips
// a task whose function comes out empty.
void VEXChannelDataAPI::addTask(const QVariant &function, const QVariant &parameters, QObject *context,
                                const QString &taskName)
{
    using namespace channel_transactions_keys;
    addTask(QVariantMap{{g_functions, function},
                        {g_taskParameters, parameters},
                        {g_context, QVariant::fromValue(context ? context : static_cast<QObject *>(this))},
                        {g_taskName, taskName}});
}

channel_transactions_keys::CMDTypeValue VEXChannelDataAPI::currentTransactionCMDType() const
{
    QMutexLocker locker(&transactionLock);
    return channel_data::getInfo(transaction, channel_transactions_keys::g_CMDType, channel_transactions_keys::NoCmd);
}

int VEXChannelDataAPI::currentTaskQueueCount() const
{
    QMutexLocker locker(&transactionLock);
    return int(transaction.value(channel_transactions_keys::g_taskQueue).toList().size());
}

// Tasks added through the overloads without a name are counted under the empty name.
int VEXChannelDataAPI::countTask(const QString &taskName) const
{
    using namespace channel_transactions_keys;
    QMutexLocker locker(&transactionLock);
    const QVariantList queue = transaction.value(g_taskQueue).toList();
    return int(std::count_if(queue.begin(), queue.end(), [&taskName](const QVariant &task) {
        return task.toMap().value(g_taskName).toString() == taskName;
    }));
}

// Tasks for the store itself run right here, on the calling thread; others are queued to their
// context's thread. With tasks A, B and C, where only B has another context, A and C have run when
// this returns, while B runs whenever its thread gets to it.
void VEXChannelDataAPI::endTransactions()
{
    using namespace channel_transactions_keys;
    VEX_LOG_INFO(kModule, "end transactions");
    QVariantList queue;
    {
        QMutexLocker locker(&transactionLock);
        // A transaction begun with an empty map and never added to counts as none: no signal is
        // sent, only the viewer counts are refreshed.
        if (transaction.isEmpty()) {
            locker.unlock();
            askViewerCountRefresh();
            return;
        }
        queue = transaction.value(g_taskQueue).toList();
        // Emptied before anything runs, so what a listener or task adds belongs to the next
        // transaction and is not handed out in this loop.
        transaction.clear();
    }
    emit sigOperationChannelDone();
    VEX_LOG_INFO(kModule, "Operation Channel Done");
    for (const QVariant &entry : std::as_const(queue)) {
        const QVariantMap task = entry.toMap();
        const ChannelTaskFunction function = task.value(g_functions).value<ChannelTaskFunction>();
        if (!function)
            continue;
        const QVariant parameters = task.value(g_taskParameters);
        QObject *context = task.value(g_context).value<QObject *>();
        if (!context || context == this) {
            function(parameters);
            continue;
        }
        QMetaObject::invokeMethod(
            context, [function, parameters] { function(parameters); }, Qt::QueuedConnection);
    }
}

// ---- Pending channel operations.

void VEXChannelDataAPI::release()
{
    pending.release();
}

void VEXChannelDataAPI::acquire()
{
    // The channels area ends its steps on the main thread: a wait here would
    // freeze it for good when a step ends twice.
    if (!pending.tryAcquire()) {
        VEX_LOG_WARN(kModule, "a channel operation ended that was not registered; ignored");
        return;
    }
    // Only the end of the last pending operation is announced.
    if (pending.available() == 0)
        emit lockerReleased();
}

bool VEXChannelDataAPI::isEmptyToAcquire() const
{
    return pending.available() == 0;
}

// ---- Handlers.

void VEXChannelDataAPI::registerPlatformHandler(IChannelHandler *handler)
{
    if (!handler)
        return;
    // Initialized before it enters the map, so getPlatformHandler cannot hand out an unprepared
    // one.
    handler->initialization();
    const QString key = handler->getPlatformName().toUpper();
    QSharedPointer<IChannelHandler> replaced;
    {
        QMutexLocker locker(&handlerLock);
        // Keeps the old handler until the lock is released, so its dispose does not run under the
        // lock.
        replaced = handlers.value(key);
        handlers.insert(key, QSharedPointer<IChannelHandler>(handler, [](IChannelHandler *held) { held->dispose(); }));
    }
}

int VEXChannelDataAPI::platformHandlerCount() const
{
    QMutexLocker locker(&handlerLock);
    return int(handlers.size());
}

void VEXChannelDataAPI::setCustomChannelServer(ICustomChannelServer *server)
{
    customServer = server;
}

// The shared pointer keeps the handler alive for the caller even if another replaces it meanwhile.
// The result is null for an unknown platform.
QSharedPointer<IChannelHandler> VEXChannelDataAPI::getPlatformHandler(const QString &platformName) const
{
    const QString key = channel_data::channleNameConvertFixPlatformName(platformName).toUpper();
    QMutexLocker locker(&handlerLock);
    return handlers.value(key);
}

bool VEXChannelDataAPI::isPlatformMultiChildren(const QString &platformName) const
{
    const QSharedPointer<IChannelHandler> handler = getPlatformHandler(platformName);
    return handler && handler->isMultiChildren();
}

bool VEXChannelDataAPI::isChannelMultiChildren(const QString &uuid) const
{
    return isPlatformMultiChildren(getValueOfChannel(uuid, channel_data::g_channelName, QString()));
}

void VEXChannelDataAPI::resetInitializeState(bool value)
{
    initialized = value;
    if (!value)
        return;
    reCheckExpiredChannels();
    setBroadcastState(channel_data::ReadyState);
    saveData();
    emit toDoinitialize();
    if (commands.load()) {
        QCoreApplication *app = QCoreApplication::instance();
        // The commands installed when the call runs: the ones of now may be gone by then.
        if (app)
            QMetaObject::invokeMethod(
                app,
                [this] {
                    if (IChannelCommands *installed = commands.load())
                        installed->doChannelInitialized();
                },
                Qt::QueuedConnection);
    }
}

// ---- Wiring.

void VEXChannelDataAPI::connectSignals()
{
    if (signalsConnected)
        return;
    signalsConnected = true;
    // Wraps a step so that it looks up the commands each time the signal arrives. Connections
    // therefore survive a change of commands, and a request that meets none is logged and dropped.
    auto withCommands = [this](auto step) {
        return [this, step](auto &&...args) {
            if (IChannelCommands *installed = commands.load())
                step(installed, args...);
            else
                VEX_LOG_WARN(kModule, "no channel commands installed: a channel request is dropped");
        };
    };
    connect(this, &VEXChannelDataAPI::sigRefreshAllChannels, this,
            withCommands([](IChannelCommands *c) { c->refreshAllChannels(); }), Qt::QueuedConnection);
    connect(this, &VEXChannelDataAPI::sigTryToAddChannel, this,
            withCommands([](IChannelCommands *c, const QString &uuid) { c->updateChannelInfoFromNet(uuid); }),
            Qt::QueuedConnection);
    connect(this, &VEXChannelDataAPI::sigTryToUpdateChannel, this,
            withCommands([](IChannelCommands *c, const QString &uuid) { c->updateChannelInfoFromNet(uuid); }),
            Qt::QueuedConnection);
    connect(this, &VEXChannelDataAPI::sigTryRemoveChannel, this, &VEXChannelDataAPI::tryRemoveChannel,
            Qt::QueuedConnection);
    connect(
        this, &VEXChannelDataAPI::sigUpdateAllRtmp, this,
        [this] {
            if (ICustomChannelServer *server = customServer.load())
                server->updateAllRtmps();
            else
                VEX_LOG_INFO(kModule, "no custom channel service installed: custom channels stay as they are");
        },
        Qt::QueuedConnection);
    // Queued, so the save timer is handled on the store's thread even when another thread changed
    // the channel.
    connect(this, &VEXChannelDataAPI::channelAdded, this, &VEXChannelDataAPI::delaySave, Qt::QueuedConnection);
    connect(this, &VEXChannelDataAPI::channelAdded, this, &VEXChannelDataAPI::startUpdateScheduleList,
            Qt::QueuedConnection);
    connect(this, &VEXChannelDataAPI::channelModified, this, &VEXChannelDataAPI::delaySave, Qt::QueuedConnection);
    connect(this, &VEXChannelDataAPI::channelRemoved, this, &VEXChannelDataAPI::delaySave, Qt::QueuedConnection);
    connect(this, &VEXChannelDataAPI::channelRemoved, this, &VEXChannelDataAPI::startUpdateScheduleList,
            Qt::QueuedConnection);
    connect(this, &VEXChannelDataAPI::broadcastStopped, this, &VEXChannelDataAPI::startUpdateScheduleList,
            Qt::QueuedConnection);
    connect(this, &VEXChannelDataAPI::sigSetChannelDualOutput, this, &VEXChannelDataAPI::delaySave,
            Qt::QueuedConnection);
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    // Direct, unlike the others: the step runs on the emitting thread and is finished before the
    // emit returns.
    connect(
        this, &VEXChannelDataAPI::channelExpired, app,
        withCommands([](IChannelCommands *c, const QString &uuid, bool toAsk) { c->resetExpiredChannel(uuid, toAsk); }),
        Qt::DirectConnection);
    connect(this, &VEXChannelDataAPI::channelGoToInitialize, app,
            withCommands([](IChannelCommands *c, const QString &uuid) { c->handleEmptyChannel(uuid); }),
            Qt::QueuedConnection);
}

// Does nothing from the start of a stream until its stop is through; broadcastStopped is connected
// here to catch up afterwards.
void VEXChannelDataAPI::startUpdateScheduleList() const
{
    const int state = broadcastState;
    if (state == channel_data::StreamStarting || state == channel_data::StreamStarted ||
        state == channel_data::StreamStopping)
        return;
    IChannelCommands *installed = commands.load();
    if (!installed)
        return;
    installed->sendLoadingState(true);
    // False means no update is coming, so the lists at hand are used at once. After true, the
    // loading state stays on until onAllScheduleListUpdated is called.
    if (!installed->updateAllScheduleList())
        onAllScheduleListUpdated();
}

void VEXChannelDataAPI::onAllScheduleListUpdated() const
{
    IChannelCommands *installed = commands.load();
    if (!installed)
        return;
    installed->sendChannelData(nextScheduledBroadcast(installed->allScheduleList(), installed->allLastErrors()));
    installed->sendLoadingState(false);
}

// Picks the earliest schedule that has not passed; last errors matter only when there is none. A
// schedule without a time reads as 0 and is dropped as past.
QVariantMap VEXChannelDataAPI::nextScheduledBroadcast(const QVariantList &schedules,
                                                      const QVariantList &lastErrors) const
{
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QList<QVariantMap> upcoming;
    for (const QVariant &entry : schedules) {
        const QVariantMap map = entry.toMap();
        if (map.value(channel_data::g_timeStamp).toLongLong() >= now)
            upcoming.append(map);
    }
    std::sort(upcoming.begin(), upcoming.end(), [this](const QVariantMap &a, const QVariantMap &b) {
        // Times are compared by whole minutes, so channels due in the same minute are ranked by
        // display order. 1020 and 1075 both give minute 17, and the later one wins if its channel
        // stands first; 1080 gives 18 and comes after both.
        const qint64 minuteA = a.value(channel_data::g_timeStamp).toLongLong() / 60;
        const qint64 minuteB = b.value(channel_data::g_timeStamp).toLongLong() / 60;
        if (minuteA != minuteB)
            return minuteA < minuteB;
        const QString idA = a.value(channel_data::g_channelUUID).toString();
        const QString idB = b.value(channel_data::g_channelUUID).toString();
        if (idA == idB)
            return false;
        // A channel without a display order gets -1 and sorts ahead of those numbered from 0.
        return getValueOfChannel(idA, channel_data::g_displayOrder, -1) <
               getValueOfChannel(idB, channel_data::g_displayOrder, -1);
    });
    if (!upcoming.isEmpty() && !upcoming.first().isEmpty())
        return upcoming.first();
    for (const QVariant &entry : lastErrors) {
        const auto error = entry.toMap().value(channel_data::g_errorRetdata).value<VEXErrorHandler::RetData>();
        if (int(error.vexilCode) == 10000)
            return lastErrors.first().toMap();
    }
    return {};
}

void VEXChannelDataAPI::switchStreaming()
{
    if (isLiving())
        emit toStopBroadcast(2);
    else
        emit toStartBroadcast();
}

void VEXChannelDataAPI::switchRecording()
{
    if (isRecording())
        emit toStopRecord();
    else
        emit toStartRecord();
}

// Acts only on what has fully started; a broadcast or recording still starting up is left alone.
// The broadcast is stopped by calling toStopRaze directly, so the stopStreamingCheck of state 5 is
// not asked here.
void VEXChannelDataAPI::stopAll()
{
    if (broadcastState == channel_data::StreamStarted) {
        if (IChannelCommands *installed = commands.load())
            installed->toStopRaze();
        else
            VEX_LOG_WARN(kModule, "stopAll: no channel commands installed");
    }
    if (recordState == channel_data::RecordStarted)
        emit toStopRecord();
}

void VEXChannelDataAPI::exitApi()
{
    resetData();
    beginTransactions({});
    exiting = true;
    // Stays in force from here on. State requests from other threads travel as signals, so they no
    // longer arrive.
    blockSignals(true);
    // Saved before the threads stop, after the reset, so the reset data is what gets written.
    saveData();
    flushSaves();
    auto stop = [](QThread *thread) {
        // When called on one of the two threads, that thread is left running, as it cannot wait
        // for its own end.
        if (!thread || thread == QThread::currentThread())
            return;
        thread->quit();
        thread->wait(10000);
    };
    {
        // Keeps runTaskInOtherThread from creating a painter while this one is being stopped.
        QMutexLocker locker(&painterLock());
        stop(painterThreadPointer());
    }
    stop(dataThreadPointer());
}

void VEXChannelDataAPI::askViewerCountRefresh() const
{
    if (IChannelCommands *installed = commands.load())
        installed->updatePlatformViewerCount();
}

// Without commands the list is empty, which looks the same as no platform being supported.
QStringList VEXChannelDataAPI::supportedPlatforms() const
{
    IChannelCommands *installed = commands.load();
    return installed ? installed->supportedPlatforms() : QStringList();
}

// Without commands no address counts as preset.
bool VEXChannelDataAPI::isPresetRTMP(const QString &url) const
{
    IChannelCommands *installed = commands.load();
    return installed && installed->isPresetRTMP(url);
}
