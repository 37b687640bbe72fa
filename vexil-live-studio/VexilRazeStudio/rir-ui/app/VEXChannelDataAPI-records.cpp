// The write side of the channel store: adding, replacing, removing and
// completing channels, their login status and selection, backups and expired
// channels. Every change of a record holds the channel lock for writing.
#include "VEXChannelDataAPI.h"

#include <vex_channel_const.h>

#include <liblog.h>
#include "log-bridge.h"

#include <QCoreApplication>
#include <QMetaObject>

using namespace channel_data;

namespace {
// Changes the channel map and announces the changes by signals. Small methods such as
// updateChannelInfo, replaceChannelInfo and removeInfo make one change under channelLock; the
// larger steps built on them emit signals and call further methods once the lock is free.
// addChannelInfo stores a record and asks by signal for it to be completed; finishAdding selects,
// sorts and announces it. Removal runs from tryRemoveChannel to removeChannelInfo, either for one
// channel or for a platform's whole group.
constexpr const char *kModule = "Channels";
constexpr const char *kRemoveFlow = "Remove Channel";

// One line of the channel removal's flow.
#define REMOVE_FLOW(level, fmt, ...)                                                                                   \
    vex_flow_log(false, level, kModule, kRemoveFlow, __FILE__, __LINE__, VEX_LOG_ARG_COUNT(__VA_ARGS__),               \
                 fmt __VA_OPT__(, ) __VA_ARGS__)

// Calls the member setter with false when the scope ends, on every return path.
template <typename T> class HolderReleaser
{
public:
    // The setter may be a signal, which is a member function too. The object has to outlive this
    // holder.
    HolderReleaser(T *object, void (T::*setter)(bool)) : object(object), setter(setter) {}
    ~HolderReleaser() { (object->*setter)(false); }
    // A copy would call the setter a second time when it ended.
    HolderReleaser(const HolderReleaser &) = delete;
    HolderReleaser &operator=(const HolderReleaser &) = delete;

private:
    T *object;
    void (T::*setter)(bool);
};
} // namespace

// The platform name is brought to its code form and the preset flag is worked out again from the
// address, so a flag passed in by the caller does not count.
void VEXChannelDataAPI::normaliseStored(QVariantMap &record) const
{
    record.insert(g_channelName, toPlatformCodeID(getInfo(record, g_channelName, QString()), true));
    record.insert(g_isPresetRTMP, isPresetRTMP(getInfo(record, g_channelRtmpUrl, QString())));
}

void VEXChannelDataAPI::addChannelInfo(const QVariantMap &record, bool notify)
{
    const QString uuid = getInfo(record, g_channelUUID, QString());
    const int type = getInfo(record, g_data_type, 2);
    // A record of any other type is dropped without a signal.
    if (type != ChannelType && type != RTMPType && type != SRTType && type != RISTType)
        return;
    updateChannelInfo(uuid, record);
    const QString picture = getInfo(record, g_userIconCachePath, QString());
    // Loaded into memory now at 100 x 100; updateImage may delete a downloaded file once it is
    // read.
    if (!picture.isEmpty())
        updateImage(picture, QSize(100, 100));
    if (!notify)
        return;
    // The hold is raised only after initialisation, while sigTryToAddChannel goes out in either
    // case.
    if (initialized)
        emit addingHold(true);
    emit sigTryToAddChannel(uuid);
}

// Replaces the whole record or adds a new one. The copy is normalised before the lock is taken,
// which keeps the locked part short.
void VEXChannelDataAPI::updateChannelInfo(const QString &uuid, const QVariantMap &record)
{
    QVariantMap copy = record;
    normaliseStored(copy);
    QWriteLocker locker(&channelLock);
    channels.insert(uuid, copy);
}

// Given keys overwrite and the others stay. An unknown uuid adds nothing and returns false, and
// the values are not normalised.
bool VEXChannelDataAPI::mergeChannelInfo(const QString &uuid, const QVariantMap &values)
{
    QWriteLocker locker(&channelLock);
    const auto it = channels.find(uuid);
    if (it == channels.end())
        return false;
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        it->insert(value.key(), value.value());
    return true;
}

// Stores the record exactly as given, without the normalising that updateChannelInfo does, and
// adds it if it is missing.
void VEXChannelDataAPI::setChannelData(const QString &uuid, const QVariantMap &record)
{
    QWriteLocker locker(&channelLock);
    channels.insert(uuid, record);
}

bool VEXChannelDataAPI::replaceChannelInfo(const QString &uuid, QVariantMap &oldRecord, const QVariantMap &newRecord)
{
    QVariantMap copy = newRecord;
    normaliseStored(copy);
    QWriteLocker locker(&channelLock);
    auto it = channels.find(uuid);
    if (it == channels.end())
        return false;
    // Handed out under the same lock as the replacement, so the caller compares with exactly the
    // record that was replaced. When the channel is unknown, oldRecord stays untouched.
    oldRecord = *it;
    *it = copy;
    return true;
}

void VEXChannelDataAPI::setChannelInfos(const QVariantMap &record, bool notify, bool refreshImage)
{
    const QString uuid = getInfo(record, g_channelUUID, QString());
    QVariantMap old;
    // An unknown channel ends here, with no signal and no picture loaded.
    if (!replaceChannelInfo(uuid, old, record))
        return;
    askViewerCountRefresh();
    const QString picture = getInfo(record, g_userIconCachePath, QString());
    if (refreshImage && !picture.isEmpty())
        updateImage(picture, QSize(100, 100));
    if (notify)
        emit channelModified(uuid);
    // Going from Disabled to Enabled emits true. This signal does not depend on notify.
    const int newStatus = getInfo(record, g_channelUserStatus, -1);
    if (newStatus != getInfo(old, g_channelUserStatus, -1))
        emit channelActiveChanged(uuid, newStatus == Enabled);
}

// One backup is kept per channel, and a later one replaces it. The backups share channelLock with
// the map.
void VEXChannelDataAPI::backupInfo(const QString &uuid)
{
    QWriteLocker locker(&channelLock);
    const auto it = channels.constFind(uuid);
    if (it != channels.constEnd())
        backups.insert(uuid, *it);
}

// The backup remains until clearBackup, so it can be restored again. A channel removed in the
// meantime comes back, because insert adds it.
void VEXChannelDataAPI::recoverInfo(const QString &uuid)
{
    QWriteLocker locker(&channelLock);
    const auto it = backups.constFind(uuid);
    if (it != backups.constEnd())
        channels.insert(uuid, *it);
}

bool VEXChannelDataAPI::clearBackup(const QString &uuid)
{
    QWriteLocker locker(&channelLock);
    return backups.remove(uuid) > 0;
}

// Keyed by uuid, so a channel that expires twice before the next check is remembered once, with
// its latest record.
void VEXChannelDataAPI::recordExpiredInfo(const QVariantMap &record)
{
    const QString uuid = getInfo(record, g_channelUUID, QString());
    if (uuid.isEmpty())
        return;
    QWriteLocker locker(&channelLock);
    expired.insert(uuid, record);
}

void VEXChannelDataAPI::reCheckExpiredChannels()
{
    QMap<QString, QVariantMap> remembered;
    {
        QWriteLocker locker(&channelLock);
        // Swapping empties the list in one locked step. The loop then runs unlocked, and a channel
        // that expires meanwhile waits for the next call.
        remembered.swap(expired);
    }
    for (const QVariantMap &record : std::as_const(remembered)) {
        const QString platform = getInfo(record, g_channelName, QString());
        const QVariant error = record.value(g_errorRetdata);
        // Takes out all of the platform's account channels, without the removal signals or a
        // request to the account server.
        removeChannelsByPlatformName(platform, ChannelType, false, false);
        IChannelCommands *installed = commands.load();
        QCoreApplication *app = QCoreApplication::instance();
        // The login is queued on the application object, so it does not run inside this loop. The
        // lambda holds its own copies of the platform and the error.
        if (installed && app)
            QMetaObject::invokeMethod(
                app, [installed, platform, error] { installed->reloginChannel(platform, true, error); },
                Qt::QueuedConnection);
    }
}

int VEXChannelDataAPI::removeInfo(const QString &uuid)
{
    QWriteLocker locker(&channelLock);
    return int(channels.remove(uuid));
}

void VEXChannelDataAPI::removeChannelInfo(const QString &uuid, bool notify, bool syncServer)
{
    emit holdOnChannelArea(true);
    // Built right after the hold is raised, so each return below lowers it again, including the
    // one for an empty uuid.
    HolderReleaser<VEXChannelDataAPI> hold(this, &VEXChannelDataAPI::holdOnChannelArea);
    if (uuid.isEmpty())
        return;
    // A copy, because the signals and the picture removal below need the record after it has left
    // the map.
    const QVariantMap record = getChannelInfo(uuid);
    if (record.isEmpty())
        return;
    const int type = getInfo(record, g_data_type, 0);
    if (type >= RTMPType && syncServer) {
        // The record leaves when the account server confirms the deletion.
        if (ICustomChannelServer *server = customServer.load()) {
            server->RTMPDeleteToVexil(uuid);
            return;
        }
        VEX_LOG_INFO(kModule, "no custom channel service installed: the channel is removed here only");
    }
    const int removed = removeInfo(uuid);
    // With dual output off, a side on this record is a leftover, so the sides of the remaining
    // channels are cleared as well.
    if (!isDualOutputOn() && getInfo(record, g_channelDualOutput, NoSet) != NoSet)
        clearDualOutput();
    const QByteArray name =
        record.contains(g_channelName) ? getInfo(record, g_channelName, QString()).toUtf8() : QByteArray(" empty ");
    REMOVE_FLOW(VEX_LOG_LEVEL_INFO, " End remmove channel %s channel: %s", uuid.toUtf8().constData(), name.constData());
    // removed is 0 when another thread took the channel out after the copy was made; the signals
    // are then left out, so a removal is not announced twice.
    if (removed > 0 && notify) {
        if (IChannelCommands *installed = commands.load())
            installed->clearService(getInfo(record, g_fixPlatformName, QString()));
        emit channelRemoved(uuid, record);
        emit channelRemovedForCheckVideo(getInfo(record, g_isLeader, false));
        if (getInfo(record, g_fixPlatformName, QString()) == QLatin1String("TAVIK"))
            emit channelRemovedForTavik();
    }
    if (type == ChannelType)
        removeImage(getInfo(record, g_userIconCachePath, QString()));
}

void VEXChannelDataAPI::removeChannelsByPlatformName(const QString &platformName, int dataType, bool notify,
                                                     bool syncServer)
{
    // The list holds copies, so removing channels inside the loop does not disturb it.
    for (const QVariantMap &record : getChanelInfosByPlatformName(platformName, dataType))
        removeChannelInfo(getInfo(record, g_channelUUID, QString()), notify, syncServer);
}

void VEXChannelDataAPI::tryRemoveChannel(const QString &uuid, bool notify, bool syncServer)
{
    REMOVE_FLOW(VEX_LOG_LEVEL_INFO, "begin remove channel");
    const QVariantMap record = getChannelInfo(uuid);
    if (record.isEmpty()) {
        REMOVE_FLOW(VEX_LOG_LEVEL_WARN, "channel has been removed ");
        return;
    }
    const QString platform = getInfo(record, g_channelName, QString());
    // For a platform whose account has several child channels, removing one removes them all;
    // other channels go alone.
    if (isPlatformMultiChildren(platform) && getInfo(record, g_data_type, 0) == ChannelType)
        removeChannelsByPlatformName(platform, ChannelType, notify, syncServer);
    else
        removeChannelInfo(uuid, notify, syncServer);
}

void VEXChannelDataAPI::clearAll()
{
    VEX_LOG_INFO(kModule, "vexil logout will clear all channels");
    {
        // Released before imageLock is taken, so the two locks are not held together. No
        // channelRemoved goes out for the channels cleared here.
        QWriteLocker locker(&channelLock);
        channels.clear();
    }
    QMutexLocker locker(&imageLock);
    images.clear();
}

void VEXChannelDataAPI::finishAdding(const QString &uuid)
{
    const QVariantMap record = getChannelInfo(uuid);
    const int type = getInfo(record, g_data_type, 0);
    // A record without g_isLeader counts as a leader. A channel that is not a leader or not Valid
    // skips the selection and the sorting, and just channelAdded is emitted.
    const bool leader = getInfo(record, g_isLeader, true);
    const int status = getInfo(record, g_channelStatus, int(Initial));
    if (status == Valid && leader) {
        IChannelCommands *installed = commands.load();
        if (!isDualOutputOn() && installed)
            installed->exclusiveChannelCheckAndVerify(record);
        // Stays 0 for custom destinations, so only the total limits those. For an account channel,
        // one already selected on the same platform keeps the new one from being selected.
        int samePlatform = 0;
        if (type == ChannelType) {
            const QString platform = getInfo(record, g_channelName, QString());
            samePlatform = int(getCurrentSelectedPlatformChannels(platform, ChannelType).size());
            if (installed)
                installed->showResolutionTips(platform);
        } else if (installed) {
            installed->showResolutionTips(QStringLiteral("Custom RTMP"));
        }
        // With 6 channels allowed, a new one is selected while 5 are on but not while 6 are.
        if (samePlatform == 0 && currentSelectedCount() < getUserAllowedEnabledChannelsCount()) {
            if (isDualOutputOn()) {
                // On the store's own thread the queued step runs after channelAdded has gone out.
                QMetaObject::invokeMethod(
                    this, [this, uuid] { setOutputDirectionWhenAddChannel(uuid); }, Qt::QueuedConnection);
            } else {
                setChannelUserStatus(uuid, Enabled, true, false);
            }
            setValueOfChannel(uuid, g_displayState, true);
        }
        // Done before channelAdded, so a receiver finds the display order already stored.
        sortAllChannels();
    }
    emit channelAdded(uuid);
}

void VEXChannelDataAPI::setChannelStatus(const QString &uuid, int status)
{
    // Queued even on the store's own thread, so the new status cannot be read straight after this
    // call.
    QMetaObject::invokeMethod(
        this,
        [this, uuid, status] {
            if (updateChannelState(uuid, status))
                emit channelModified(uuid);
        },
        Qt::QueuedConnection);
}

bool VEXChannelDataAPI::updateChannelState(const QString &uuid, int status)
{
    QWriteLocker locker(&channelLock);
    auto it = channels.find(uuid);
    // The test and the change share one lock. An unchanged status returns false, which keeps
    // channelModified from going out for nothing.
    if (it == channels.end() || getInfo(*it, g_channelStatus, 0) == status)
        return false;
    it->insert(g_channelStatus, status);
    return true;
}

void VEXChannelDataAPI::setChannelUserStatus(const QString &uuid, int userStatus, bool notify, bool direct)
{
    // Captures its values by copy, since the queued form runs after this call has returned.
    auto step = [this, uuid, userStatus, notify] {
        // An unknown channel or an unchanged status stops here, before any side is cleared or
        // signal sent.
        if (!updateChannelUserState(uuid, userStatus))
            return;
        // A channel switched off gives up its canvas. If dual output is off as well, the sides
        // left on other channels go too.
        if (userStatus == Disabled && getValueOfChannel(uuid, g_channelDualOutput, NoSet) != NoSet) {
            setValueOfChannel(uuid, g_channelDualOutput, NoSet);
            emit sigSetChannelDualOutput(uuid, NoSet);
            if (!isDualOutputOn())
                clearDualOutput();
        }
        if (notify) {
            emit channelActiveChanged(uuid, userStatus == Enabled);
            emit channelModified(uuid);
        }
    };
    // Direct runs the step on the calling thread, so the change is in place on return; otherwise
    // it runs later on the store's thread.
    if (direct)
        step();
    else
        QMetaObject::invokeMethod(this, step, Qt::QueuedConnection);
}

bool VEXChannelDataAPI::updateChannelUserState(const QString &uuid, int userStatus)
{
    QWriteLocker locker(&channelLock);
    auto it = channels.find(uuid);
    if (it == channels.end() || getInfo(*it, g_channelUserStatus, -1) == userStatus)
        return false;
    it->insert(g_channelUserStatus, userStatus);
    return true;
}

void VEXChannelDataAPI::resetData()
{
    QList<QSharedPointer<IChannelHandler>> all;
    {
        QMutexLocker locker(&handlerLock);
        // The copied shared pointers keep each handler alive during its call, and the calls run
        // with handlerLock free, so a handler may ask the store for handlers itself.
        all = handlers.values();
    }
    for (const QSharedPointer<IChannelHandler> &handler : std::as_const(all))
        handler->resetData(IChannelHandler::ResetRazeEnd);
}
