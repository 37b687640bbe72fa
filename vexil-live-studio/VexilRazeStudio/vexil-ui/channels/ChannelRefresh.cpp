/*
 * Fetches channels from their platforms and brings the store into line with the answers. A started
 * platform update adds one unit to the store's count with release, and exactly one of its answer,
 * its time-out or its failure to start ends it through endRefresh, which takes the unit back. An
 * answer is sorted, merged into the stored records by handleUpdateRet and then acted on by status.
 * When the count is empty the pass is over and its transactions end, so a path that leaves out
 * endRefresh keeps the pass open.
 */
#include "ChannelRefresh.h"

#include "ChannelCommandFunctions.h"
#include "ChannelErrorAlerts.h"
#include "SemaphoreHolder.h"
#include "ChannelModuleEntry.h"
#include "ChannelRelogin.h"
#include "FinishTaskReleaser.h"
#include "channels-log.h"

#include <VEXSyncServerManager.h>
#include <IChannelHandler.h>
#include <VEXChannelDataAPI.h>
#include <VEXErrorHandler.h>
#include <channel-data.h>
#include <main-window-text.h>
#include <vex-ui-modal.h>
#include <vex_channel_const.h>

#include <liblog.h>
#include <log-bridge.h>

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <memory>

using namespace channel_data;
namespace transaction_keys = channel_transactions_keys;

namespace {
// Read when a timer starts, on the store's thread, while the setter may be called from another;
// hence atomic. A change does not touch timers already running. The default is 30 seconds.
std::atomic<int> g_updateTimeoutMs{30000};

// The task is added and counted under this same key, which keeps it to one at a time.
const QString kSettingTask = QStringLiteral("showSettingTransation");

VEXChannelDataAPI *store()
{
    return VEXChannelDataAPI::getInstance();
}

// Emits holdOnChannelArea(false) when it ends.
class AreaHoldReleaser
{
public:
    AreaHoldReleaser() { emit store()->holdOnChannelArea(true); }
    ~AreaHoldReleaser() { emit store()->holdOnChannelArea(false); }
    AreaHoldReleaser(const AreaHoldReleaser &) = delete;
    AreaHoldReleaser &operator=(const AreaHoldReleaser &) = delete;
};

void flowLog(const char *flow, const QString &text)
{
    const QByteArray line = text.toUtf8();
    vex_flow_log(false, VEX_LOG_LEVEL_INFO, "Channels", flow, __FILE__, __LINE__, 1, "%s", line.constData());
}

// Writes at most one line per answer, for the first record that is valid, expired or in error.
// With Waiting, Valid, Valid the first is skipped, the second is logged and the third is not
// reached. A record without a status counts as an error.
void logLoginResult(const QString &platform, const QList<QVariantMap> &list)
{
    const QByteArray name = platform.toUtf8();
    for (const QVariantMap &record : list) {
        const int status = getInfo(record, g_channelStatus, int(Error));
        if (status == Valid) {
            const vex_log_fields_t fields{{"platformName", name.constData()}, {"loginStatus", "Success"}};
            VEX_LOGEX(VEX_LOG_LEVEL_INFO, CHANNELS_MODULE, fields, "%s channel login success", name.constData());
        } else if (status == Expired) {
            const vex_log_fields_t fields{{"platformName", name.constData()},
                                          {"loginStatus", "Failed"},
                                          {"loginFailed", "channel token expired."}};
            VEX_LOGEX(VEX_LOG_LEVEL_INFO, CHANNELS_MODULE, fields, "%s channel login failed", name.constData());
        } else if (status == Error) {
            const QByteArray reason = getInfo(record, g_channelSreLoginFailed, QString()).toUtf8();
            const vex_log_fields_t fields{
                {"platformName", name.constData()}, {"loginStatus", "Failed"}, {"loginFailed", reason.constData()}};
            VEX_LOGEX(VEX_LOG_LEVEL_INFO, CHANNELS_MODULE, fields, "%s channel login failed", name.constData());
        } else {
            continue;
        }
        return;
    }
}

void finishTask(const QString &uuid)
{
    // The local object is the whole work: what it does happens as it is made and as it goes out of
    // scope on return.
    FinishTaskReleaser releaser(uuid);
}

// A channel that cannot go live is turned off through the store's selection, as the user's
// switch does. Written as a bare value, the platform manager never heard of it and kept the
// channel's platform active.
void turnChannelOff(const QString &uuid)
{
    store()->setChannelUserStatus(uuid, Disabled, true, true);
}

// The end of one platform update: the handler's answer or its time-out,
// whichever comes first; the other is dropped.
struct UpdateOnce
{
    std::atomic<bool> done{false};
    // The exchange returns the old value, so the first caller sees false and wins, and a later one
    // sees true and loses, even when both come at once on different threads.
    bool claim() { return !done.exchange(true); }
};

void onUpdateTimedOut(const QString &platform)
{
    CHANNELS_LOG_WARN("no answer from the platform in time: %s", platform.toUtf8().constData());
    VEXErrorHandler::RetData result =
        VEXErrorHandler::getAlertStringByVexilCode(VEXErrorHandler::COMMON_NETWORK_ERROR, platform, QString(), {});
    // Recorded before endRefresh, which asks the store whether there is an error to announce.
    addErrorFromRetData(result);
    endRefresh();
}
} // namespace

namespace {
ChannelHandlerCalls &handlerCalls()
{
    static ChannelHandlerCalls calls;
    return calls;
}
} // namespace

void setChannelHandlerCalls(ChannelHandlerCalls calls)
{
    handlerCalls() = std::move(calls);
}

// A reference to the live hooks, so a later setChannelHandlerCalls shows through it.
const ChannelHandlerCalls &channelHandlerCalls()
{
    return handlerCalls();
}

void setPlatformUpdateTimeout(int milliseconds)
{
    g_updateTimeoutMs = milliseconds;
}

// Ends one update, not the whole pass. With three updates pending, the first two calls release the
// area and report errors, and only the third finds the count empty, marks the store as initialized
// if it was not, and ends the transactions. The unit must be taken back before the count is
// tested, or the last update would not see itself as the last.
void endRefresh()
{
    VEXChannelDataAPI *data = store();
    data->acquire();
    const bool idle = data->isEmptyToAcquire();
    if (idle && !data->isInitialized())
        data->resetInitializeState(true);
    emit data->holdOnChannelArea(false);
    if (data->hasError())
        emit data->networkInvalidOcurred();
    if (idle)
        data->endTransactions();
}

// A type between the platform channels and the custom ones has nothing to fetch and gives true; an
// unknown id gives false.
bool updateChannelInfoFromNet(const QString &uuid)
{
    const QVariantMap record = store()->getChannelInfo(uuid);
    if (record.isEmpty())
        return false;
    const int type = getInfo(record, g_data_type, int(ChannelType));
    if (type == ChannelType)
        return updateChannelTypeFromNet(uuid, false);
    if (type >= RTMPType)
        return updateRTMPTypeFromNet(uuid);
    return true;
}

// Differs from updateChannelInfoFromNet for custom channels, which are reset here and not sent to
// the account server.
void refreshChannel(const QString &uuid)
{
    const int type = store()->getValueOfChannel(uuid, g_data_type, int(ChannelType));
    if (type == ChannelType)
        updateChannelTypeFromNet(uuid, true);
    else if (type >= RTMPType)
        resetChannel(uuid);
}

void refreshAllChannels()
{
    VEXChannelDataAPI *data = store();
    AreaHoldReleaser hold;
    // A copy of the map, so updates that remove or add channels in the store do not disturb the
    // loop.
    const QMap<QString, QVariantMap> all = data->getAllChannelInfo();
    if (!all.isEmpty()) {
        // The pass's own unit keeps an early answer from ending it while the updates start; the
        // custom channel sync below, which holds the count too, ends a pass that started none.
        data->release();
        const SemaphoreHolder holder;
        sendLoadingState(true);
        // Set before the updates start, because handleUpdateRet reads the command to decide
        // whether a newly found channel is shown.
        data->addTransaction(transaction_keys::g_CMDType, QVariant::fromValue(transaction_keys::RefreshChannelsCmd));
        QObject *context = QCoreApplication::instance();
        data->addTask([] { VEXChannelDataAPI::getInstance()->startUpdateScheduleList(); }, context);
        for (auto it = all.cbegin(); it != all.cend(); ++it) {
            // One request per platform is enough: a leader's answer lists its sibling channels
            // too, so a platform with three channels is asked once.
            if (getInfo(*it, g_isLeader, true))
                refreshChannel(it.key());
        }
    }
    // Every handler has read the menu's flag as it started; later refreshes are ordinary ones.
    data->isUserRefresh = false;
    emit data->sigUpdateAllRtmp();
}

// True does not always mean that a request was sent: a channel that is not the leader, and one
// whose platform was switched off and removed, also give true. The early returns come before
// release, so they need no endRefresh.
bool updateChannelTypeFromNet(const QString &uuid, bool isRefresh)
{
    VEXChannelDataAPI *data = store();
    QVariantMap record = data->getChannelInfo(uuid);
    if (record.isEmpty())
        return false;
    if (!getInfo(record, g_isLeader, true))
        return true;
    const QString platform = getInfo(record, g_channelName, QString());
    // The store's own switch: a platform the policy's list does not name (the business
    // platform under the built-in list) is still fetched, not removed.
    if (!data->isPlatformEnabled(platform)) {
        data->removeChannelsByPlatformName(platform, ChannelType, true, false);
        emit data->addingHold(false);
        return true;
    }
    const QSharedPointer<IChannelHandler> handler = data->getPlatformHandler(platform);
    if (!handler) {
        CHANNELS_LOG_WARN("no handler for the platform: %s", platform.toUtf8().constData());
        data->removeChannelInfo(uuid, false, false);
        emit data->addingHold(false);
        return false;
    }
    // From here on one endRefresh is owed, whichever way the update ends.
    data->release();
    const bool updated = getInfo(record, g_isUpdated, false);
    handler->resetData(IChannelHandler::ResetRefresh);
    // Read again, so that the request carries what resetData left in the store and not the copy
    // from before it.
    record = data->getChannelInfo(uuid);
    flowLog(updated ? "Update Channel" : "Add Channel", QStringLiteral("try get channel info :") + platform);

    auto once = std::make_shared<UpdateOnce>();
    // Weak, so that a pending answer does not keep a handler alive that the store has let go.
    const QWeakPointer<IChannelHandler> weak = handler;
    auto *timer = new QTimer;
    timer->setSingleShot(true);
    // A timer may be started and stopped only in the thread it lives in. It is moved to the
    // store's thread, which needs it to have no parent, and the start is queued there.
    timer->moveToThread(data->thread());
    QObject::connect(timer, &QTimer::timeout, data, [once, platform, timer] {
        timer->deleteLater();
        if (once->claim())
            onUpdateTimedOut(platform);
    });
    QMetaObject::invokeMethod(
        timer, [timer] { timer->start(g_updateTimeoutMs.load()); }, Qt::QueuedConnection);
    const QPointer<QTimer> watch(timer);
    auto callback = [once, weak, platform, isRefresh, watch](const QList<QVariantMap> &answer) {
        // The time-out has already ended this update. Handling the answer too would take back a
        // unit that belongs to another one.
        if (!once->claim()) {
            CHANNELS_LOG_WARN("a late answer of the platform is dropped: %s", platform.toUtf8().constData());
            return;
        }
        if (watch)
            QMetaObject::invokeMethod(watch.data(), [watch] {
                // Checked a second time, since the timer may have fired and deleted itself between
                // the posting and this call.
                if (watch) {
                    watch->stop();
                    watch->deleteLater();
                }
            });
        const QSharedPointer<IChannelHandler> owner = weak.toStrongRef();
        QList<QVariantMap> list = answer;
        if (owner && handlerCalls().updateDisplayInfo)
            handlerCalls().updateDisplayInfo(owner.data(), list);
        // The order matters beyond display: the first record after the sort becomes the platform's
        // leader and gives the platform name in handleUpdateRet.
        sortInfosByKey(list, g_sortString);
        const QString handled = owner ? owner->getPlatformName() : platform;
        handleUpdateRet(list);
        if (isRefresh)
            emit VEXChannelDataAPI::getInstance()->channelRefreshEnd(handled);
        else
            logLoginResult(handled, list);
    };
    // Without a hook this counts as not started, like a refusal from the handler.
    const bool started = handlerCalls().tryToUpdate && handlerCalls().tryToUpdate(handler.data(), record, callback);
    if (!started) {
        CHANNELS_LOG_ERROR("Error on update platform:%s", platform.toUtf8().constData());
        // The callback may already have run before the start was reported as failed; claiming
        // first keeps the unit from being taken back twice.
        if (once->claim())
            endRefresh();
    }
    return started;
}

bool updateRTMPTypeFromNet(const QString &uuid)
{
    VEXChannelDataAPI *data = store();
    const QVariantMap record = data->getChannelInfo(uuid);
    if (record.isEmpty())
        return false;
    ICustomChannelServer *server = data->customChannelServer();
    // Without the account server's sync, or before its first pass is done (which an unreachable
    // server never ends), nothing is sent, but the channel is complete as it is: its adding must
    // still end, or the channel never joins a broadcast and the bar stays held.
    if (!server || !data->isInitialized()) {
        // False is still returned below, as nothing was sent, though the channel itself is
        // complete.
        data->setValueOfChannel(uuid, g_channelStatus, int(Valid));
        finishTask(uuid);
        return false;
    }
    // The account server keeps a copy: an upload for a channel it does not know
    // yet, an update for one it does.
    if (!getInfo(record, g_customUserDataSeq, QString()).isEmpty())
        return server->RTMPUpdateToVexil(uuid);
    return server->RTMPAddToVexil(uuid);
}

void sortInfosByKey(QList<QVariantMap> &list, const QString &key)
{
    // The keys are compared as text, so "10" comes before "9". Equal keys keep the platform's
    // order, and a record without the key sorts first.
    std::stable_sort(list.begin(), list.end(), [&key](const QVariantMap &a, const QVariantMap &b) {
        return getInfo(a, key, QString()).compare(getInfo(b, key, QString()), Qt::CaseSensitive) < 0;
    });
}

// Takes its own copy of the list, because updateSingleInfo writes the leader mark and other values
// into the records. Both ways out call endRefresh, as the caller has left that to this function.
void handleUpdateRet(QList<QVariantMap> list)
{
    VEXChannelDataAPI *data = store();
    if (list.isEmpty()) {
        endRefresh();
        return;
    }
    const QString platform = getInfo(list.first(), g_channelName, QString());
    const bool multi = data->isPlatformMultiChildren(platform);
    // Taken before anything is merged, so the later comparison finds the channels that the
    // platform no longer lists.
    const QList<QVariantMap> stored = data->getChanelInfosByPlatformName(platform, ChannelType);
    const int command = int(data->currentTransactionCMDType());
    QList<QVariantMap> result;
    const int count = int(list.size());
    bool whole = true;
    for (int index = 0; index < count; ++index) {
        if (!updateSingleInfo(stored, platform, index, list, result, command, multi)) {
            whole = false;
            break;
        }
    }
    // After a broken-off loop the result is incomplete, and removing by it would delete channels
    // that still exist. For a complete one, stored A, B, C against an answer of A and C removes B.
    // A platform with a single channel is compared only when the counts differ.
    if (whole && (multi || stored.size() != result.size()))
        removeNotExist(stored, result);
    data->sortAllChannels();
    for (const QVariantMap &record : std::as_const(result)) {
        if (!handleChannelStatus(record))
            break;
    }
    // Last, so that errors added for the statuses are known when it asks for them, and the
    // transactions do not end before the records are handled.
    endRefresh();
}

// Merges one record of the answer into the store and into the result. False stops the caller's
// loop and, through it, the removal of missing channels.
bool updateSingleInfo(const QList<QVariantMap> &stored, const QString &platformName, int index,
                      QList<QVariantMap> &list, QList<QVariantMap> &result, int commandType, bool multiChildren)
{
    VEXChannelDataAPI *data = store();
    QVariantMap &record = list[index];
    record.insert(g_isLeader, index == 0);
    if (getInfo(record, g_nickName, QString()).isEmpty()) {
        CHANNELS_LOG_ERROR("empty nick name:%s", platformName.toUtf8().constData());
        record.insert(g_channelStatus, int(Error));
        return false;
    }
    if (getInfo(record, g_channelStatus, int(Error)) == Error) {
        // Kept in the result though the merge stops here, so that handleChannelStatus still gets
        // to report the error.
        result.append(record);
        return false;
    }
    if (multiChildren) {
        // The answer has no say in what the user has switched on: a known channel keeps its stored
        // state through the merge, and a new one keeps the state given to it below.
        record.remove(g_displayState);
        const QString child = getInfo(record, g_subChannelId, QString());
        const auto found = std::find_if(stored.cbegin(), stored.cend(), [&child](const QVariantMap &known) {
            return getInfo(known, g_subChannelId, QString()) == child;
        });
        if (found == stored.cend()) {
            // A new child takes the fixed platform name of its stored siblings, and the plain name
            // when it is the first.
            const QString fixed =
                stored.isEmpty() ? platformName : getInfo(stored.first(), g_fixPlatformName, platformName);
            QVariantMap added = createDefaultChannelInfoMap(
                fixed, ChannelType, platformName, VEXSyncServerManager::instance()->getSupportedPlatformsList());
            added.insert(g_isUpdated, false);
            // When a platform with three channels is added, only the first comes up switched on.
            // Channels first seen in a refresh start switched off.
            added.insert(g_displayState, index == 0 && commandType == transaction_keys::AddChannelCmd);
            const QString uuid = getInfo(added, g_channelUUID, QString());
            for (auto it = record.cbegin(); it != record.cend(); ++it)
                added.insert(it.key(), it.value());
            // The answer's values have just been laid over the defaults and may include an id; the
            // channel must keep the one made for it here.
            added.insert(g_channelUUID, uuid);
            data->addChannelInfo(added, false);
            result.append(added);
            checkIfSettingNeedShow(int(list.size()), commandType, platformName);
        } else {
            QVariantMap merged = *found;
            for (auto it = record.cbegin(); it != record.cend(); ++it)
                merged.insert(it.key(), it.value());
            // The stored id wins over one in the answer, or the merge would end up under another
            // channel.
            merged.insert(g_channelUUID, getInfo(*found, g_channelUUID, QString()));
            data->setChannelInfos(merged, false, false);
            result.append(merged);
        }
        return true;
    }
    data->setChannelInfos(record, false, false);
    result.append(record);
    return true;
}

// Matches by sub-channel id. Two records without one both read as empty and therefore match, which
// keeps such a channel in place.
void removeNotExist(const QList<QVariantMap> &stored, const QList<QVariantMap> &result)
{
    for (const QVariantMap &known : stored) {
        const QString child = getInfo(known, g_subChannelId, QString());
        const bool kept = std::any_of(result.cbegin(), result.cend(), [&child](const QVariantMap &record) {
            return getInfo(record, g_subChannelId, QString()) == child;
        });
        if (!kept)
            store()->removeChannelInfo(getInfo(known, g_channelUUID, QString()), getInfo(known, g_isUpdated, false),
                                       false);
    }
}

// Offers the settings only when there is a choice to make, that is, more than one channel in the
// answer. It is called for each new child: of three, the first adds the task and the other two
// find it there.
void checkIfSettingNeedShow(int count, int commandType, const QString &platformName)
{
    if (count <= 1 || store()->countTask(kSettingTask) > 0)
        return;
    setShowSettingTransation(commandType == transaction_keys::AddChannelCmd ? platformName : QString());
}

void setShowSettingTransation(const QString &platformName)
{
    // Given its declared type first, because the variant must hold a ChannelTaskFunction and not
    // the lambda's own type.
    const ChannelTaskFunction open = [](const QVariant &name) { showChannelsSetting(name.toString()); };
    store()->addTask(QVariant::fromValue(open), platformName, QCoreApplication::instance(), kSettingTask);
}

// Only a valid channel gives true, which lets handleUpdateRet go on to the next record. A record
// without a status is treated as an error.
bool handleChannelStatus(const QVariantMap &record)
{
    VEXChannelDataAPI *data = store();
    const QString uuid = getInfo(record, g_channelUUID, QString());
    const bool updated = getInfo(record, g_isUpdated, false);
    switch (getInfo(record, g_channelStatus, int(Error))) {
    case Error:
        addErrorFromInfo(record);
        // Only a channel still being added is taken away on an error; one that was complete before
        // stays, with the error reported.
        if (!updated) {
            emit data->sigTryRemoveChannel(uuid, false, false);
            emit data->channelCreateError(uuid);
        }
        return false;
    case LoginError:
        addErrorFromInfo(record);
        // A failed login removes the channel in either case; the creation error is for one that
        // was being added.
        emit data->sigTryRemoveChannel(uuid, updated, false);
        if (!updated)
            emit data->channelCreateError(uuid);
        return false;
    case UnInitialized:
    case Empty:
        // Switched off but kept in the list with its error text. The task is finished as well,
        // since the adding is over even though the channel cannot go live yet.
        turnChannelOff(uuid);
        data->setValueOfChannel(uuid, g_errorString, QTStr("Channels.emptyChannelError"));
        emit data->channelGoToInitialize(uuid);
        finishTask(uuid);
        return false;
    case Waiting:
        turnChannelOff(uuid);
        data->setValueOfChannel(uuid, g_errorString, QTStr("Channels.initialChannelError"));
        finishTask(uuid);
        return false;
    case Expired:
    case ExpiredOther:
        emit data->channelExpired(uuid, true);
        return false;
    case Valid:
        // Cleared on success, so the mark does not carry over into the next update.
        data->setValueOfChannel(uuid, g_isUserAsked, false);
        finishTask(uuid);
        return true;
    default:
        return false;
    }
}
