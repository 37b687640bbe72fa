// The platform list: building, binding, activating and destroying the
// platform objects of the channel store's channels, and the lookups.
#include "VEXPlatformApi.h"

#include "VEXPlatformApi-log.h"

#include <VEXChannelDataAPI.h>
#include <VEXPlatformBase.h>
#include <platform-common-constants.h>
#include <vex-platform-registry.h>

#include <rir/rir-vertical.h>
#include <vex_channel_const.h>

#include <QThread>

#include <algorithm>

namespace {

int dataTypeOf(const QVariantMap &record)
{
    return record.value(channel_data::g_data_type).toInt();
}

QByteArray nameOf(const QVariantMap &record)
{
    return record.value(channel_data::g_channelName).toString().toUtf8();
}

} // namespace

bool VEXPlatformApi::isValidChannel(const QVariantMap &record)
{
    const int type = dataTypeOf(record);
    const bool valid = !record.isEmpty() && (type == 1 || type > 2);
    if (!valid)
        PLATFORM_API_INFO("isValidChannel : false %d %s", type, nameOf(record).constData());
    return valid;
}

VEXServiceType VEXPlatformApi::getServiceType(const QVariantMap &record) const
{
    if (record.isEmpty()) {
        PLATFORM_API_ERROR("PlatformAPI get platform type failed, info is empty");
        return VEXServiceType::CustomRtmp;
    }
    const int dataType = dataTypeOf(record);
    if (dataType > 2)
        return VEXServiceType::CustomRtmp;
    if (dataType == 1) {
        const QString platform = record.value(channel_data::g_fixPlatformName).toString();
        for (int type = 1; type < VEXServiceTypeCount; ++type) {
            if (platform == QLatin1String(NamesForChannelType[type]))
                return VEXServiceType(type);
        }
    }
    PLATFORM_API_ERROR("PlatformAPI get platform type failed, unmatched channel type is %d, channel name is %s",
                       dataType, nameOf(record).constData());
    return VEXServiceType::CustomRtmp;
}

VEXPlatformBase *VEXPlatformApi::buildPlatform(VEXServiceType type)
{
    VEXPlatformBase *platform = vex_create_platform(type);
    if (!platform) {
        PLATFORM_API_ERROR("buildPlatform .null %d", int(type));
        return nullptr;
    }
    platform->moveToThread(thread());
    connect(this, &VEXPlatformApi::razeEnded, platform, &VEXPlatformBase::onBroadcastEnded, Qt::DirectConnection);
    QMutexLocker locker(&listLock);
    platforms.push_back(platform);
    PLATFORM_API_INFO("PlatformAPI current build platformList count is %d", int(platforms.size()));
    return platform;
}

VEXPlatformBase *VEXPlatformApi::getExistedPlatformById(const QString &uuid)
{
    return firstWhere([&uuid](const VEXPlatformBase *p) { return p->getChannelUUID() == uuid; });
}

VEXPlatformBase *VEXPlatformApi::getPlatformById(const QString &uuid, const QVariantMap &record)
{
    const VEXServiceType type = record.isEmpty() ? VEXServiceType::CustomRtmp : getServiceType(record);
    VEXPlatformBase *platform = getExistedPlatformById(uuid);
    if (!platform && !record.isEmpty()) {
        PLATFORM_API_INFO("PlatformAPI build platform success, channel type is %d , channel uuid is %s",
                          dataTypeOf(record), qUtf8Printable(uuid));
        platform = buildPlatform(type);
    }
    if (!platform) {
        PLATFORM_API_WARN("getPlatformById .null: %s", qUtf8Printable(uuid));
        return nullptr;
    }
    if (!record.isEmpty()) {
        platform->setInitData(record);
        platform->onInitDataChanged();
    }
    return platform;
}

QVariantMap VEXPlatformApi::validRecordFor(const QString &uuid, const char *slot) const
{
    const QVariantMap record = VEXChannelDataAPI::getInstance()->getChannelInfo(uuid);
    if (record.isEmpty()) {
        PLATFORM_API_ERROR("PlatformAPI %s get channel info is empty, channel uuid is %s", slot, qUtf8Printable(uuid));
        return {};
    }
    if (!isValidChannel(record)) {
        PLATFORM_API_ERROR(
            "PlatformAPI %s get channel info is invalid, channel type is %d, channel name is %s, channel "
            "uuid is %s",
            slot, dataTypeOf(record), nameOf(record).constData(), qUtf8Printable(uuid));
        return {};
    }
    return record;
}

void VEXPlatformApi::onAddChannel(const QString &channelUUID)
{
    const QVariantMap record = validRecordFor(channelUUID, "add channel");
    if (record.isEmpty())
        return;
    PLATFORM_API_INFO("PlatformAPI add platform success, channel type is %d, channel name is %s , channel uuid is %s",
                      dataTypeOf(record), nameOf(record).constData(), qUtf8Printable(channelUUID));
    getPlatformById(channelUUID, record);
}

void VEXPlatformApi::onUpdateChannel(const QString &which)
{
    const QVariantMap record = validRecordFor(which, "update channel");
    if (record.isEmpty())
        return;
    VEXPlatformBase *platform = getPlatformById(which, record);
    if (platform && platform->isActive()) {
        platform->setInitData(record);
        platform->onInitDataChanged();
    }
}

void VEXPlatformApi::onActive(const QString &which)
{
    const QVariantMap record = validRecordFor(which, "active channel");
    if (record.isEmpty())
        return;
    PLATFORM_API_INFO(
        "PlatformAPI active platform success, channel type is %d, channel name is %s , channel uuid is %s",
        dataTypeOf(record), nameOf(record).constData(), qUtf8Printable(which));
    VEXPlatformBase *platform = getPlatformById(which, record);
    if (platform && !platform->isActive())
        platform->onActive();
}

void VEXPlatformApi::onInactive(const QString &which)
{
    const QVariantMap record = validRecordFor(which, "inactive channel");
    if (record.isEmpty())
        return;
    PLATFORM_API_INFO(
        "PlatformAPI inactive platform success, channel type is %d, channel name is %s , channel uuid is %s",
        dataTypeOf(record), nameOf(record).constData(), qUtf8Printable(which));
    VEXPlatformBase *platform = getPlatformById(which, record);
    if (platform && platform->isActive())
        platform->onInactive();
}

void VEXPlatformApi::destroyPlatform(VEXPlatformBase *platform)
{
    QMutexLocker locker(&listLock);
    platforms.remove(platform);
    delete platform;
}

void VEXPlatformApi::onRemoveChannel(const QString &channelUUID, const QVariantMap &unDeletedChannelData)
{
    if (VEXPlatformBase *platform = getExistedPlatformById(channelUUID)) {
        if (platform->isActive() && !unDeletedChannelData.isEmpty() && exclusiveTest &&
            exclusiveTest(unDeletedChannelData))
            changeOutputCount(-1);
        platform->setActive(false);
        const QVariantMap last = platform->getInitData();
        PLATFORM_API_INFO(
            "PlatformAPI remove platform success, channel type is %d, channel name is %s , channel uuid is %s",
            dataTypeOf(last), nameOf(last).constData(), qUtf8Printable(channelUUID));
        emit channelRemoved(last);
        destroyPlatform(platform);
        QMutexLocker locker(&listLock);
        PLATFORM_API_INFO("PlatformAPI current remove platformList count is %d", int(platforms.size()));
    }
    updatePlatformViewerCount();
}

void VEXPlatformApi::onAllChannelRefreshDone()
{
    QMutexLocker locker(&listLock);
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    for (auto it = platforms.begin(); it != platforms.end();) {
        const QString uuid = (*it)->getChannelUUID();
        if (store->getChannelInfo(uuid).isEmpty()) {
            PLATFORM_API_INFO("PlatformAPI remove invalid platform pointer, channel uuid is %s", qUtf8Printable(uuid));
            delete *it;
            it = platforms.erase(it);
        } else {
            ++it;
        }
    }
    PLATFORM_API_INFO("PlatformAPI all channel refresh done,  platformList count is %d", int(platforms.size()));
    updatePlatformViewerCount();
}

void VEXPlatformApi::onClearChannel()
{
    QMutexLocker locker(&listLock);
    while (!platforms.empty()) {
        VEXPlatformBase *platform = platforms.front();
        platform->setActive(false);
        platforms.pop_front();
        delete platform;
    }
}

void VEXPlatformApi::doChannelInitialized()
{
    const QMap<QString, QVariantMap> selected = VEXChannelDataAPI::getInstance()->getCurrentSelectedChannels(0);
    for (auto it = selected.begin(); it != selected.end(); ++it) {
        if (isValidChannel(*it))
            onActive(it.key());
        else
            PLATFORM_API_INFO("doChannelInitialized .InvalidChannels: type=%d, name=%s, uuid=%s", dataTypeOf(*it),
                              nameOf(*it).constData(), qUtf8Printable(it.key()));
    }
}

void VEXPlatformApi::prepareBroadcastPlatforms()
{
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    onAllChannelRefreshDone();
    const QMap<QString, QVariantMap> all = store->getAllChannelInfo();
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (!isValidChannel(*it))
            continue;
        if (it->value(channel_data::g_channelUserStatus).toInt() == 1)
            onActive(it.key());
        else
            onInactive(it.key());
    }
    QMutexLocker locker(&listLock);
    int active = 0;
    for (VEXPlatformBase *platform : platforms) {
        platform->setRazeActive(platform->isActive());
        active += platform->isActive() ? 1 : 0;
    }
    PLATFORM_API_INFO("broadcast prepared with %d platforms", active);
}

// ---- lookups -------------------------------------------------------------------------

template <class Test> VEXPlatformBase *VEXPlatformApi::firstWhere(Test test) const
{
    QMutexLocker locker(&listLock);
    const auto it = std::find_if(platforms.begin(), platforms.end(), test);
    return it == platforms.end() ? nullptr : *it;
}

template <class Test> std::list<VEXPlatformBase *> VEXPlatformApi::allWhere(Test test) const
{
    QMutexLocker locker(&listLock);
    std::list<VEXPlatformBase *> found;
    std::copy_if(platforms.begin(), platforms.end(), std::back_inserter(found), test);
    return found;
}

std::list<VEXPlatformBase *> VEXPlatformApi::getAllPlatforms() const
{
    QMutexLocker locker(&listLock);
    return platforms;
}

std::list<VEXPlatformBase *> VEXPlatformApi::getActivePlatforms() const
{
    return allWhere([](const VEXPlatformBase *p) { return p->isActive(); });
}

std::list<VEXPlatformBase *> VEXPlatformApi::getHorizontalPlatforms() const
{
    const bool dualOutput = vex_is_dual_output_on();
    return allWhere(
        [dualOutput](const VEXPlatformBase *p) { return p->isActive() && (!dualOutput || p->isHorizontalOutput()); });
}

std::list<VEXPlatformBase *> VEXPlatformApi::getVerticalPlatforms() const
{
    return allWhere([](const VEXPlatformBase *p) { return p->isActive() && p->isVerticalOutput(); });
}

bool VEXPlatformApi::isPlatformActived(VEXServiceType type) const
{
    return firstWhere([type](const VEXPlatformBase *p) { return p->isActive() && p->getServiceType() == int(type); });
}

bool VEXPlatformApi::isPlatformExisted(VEXServiceType type) const
{
    return firstWhere([type](const VEXPlatformBase *p) { return p->getServiceType() == int(type); });
}

VEXPlatformBase *VEXPlatformApi::getExistedPlatformByType(VEXServiceType type)
{
    return firstWhere([type](const VEXPlatformBase *p) { return p->getServiceType() == int(type); });
}

VEXPlatformBase *VEXPlatformApi::getExistedActivePlatformByType(VEXServiceType type)
{
    const std::list<VEXPlatformBase *> found =
        allWhere([type](const VEXPlatformBase *p) { return p->isActive() && p->getServiceType() == int(type); });
    return found.empty() ? nullptr : found.back();
}

std::list<VEXPlatformBase *> VEXPlatformApi::getExistedPlatformsByType(VEXServiceType type)
{
    return allWhere([type](const VEXPlatformBase *p) { return p->getServiceType() == int(type); });
}

namespace {

bool namesRazeStart(const VEXPlatformBase *platform, const QString &text)
{
    const int type = platform->getServiceType();
    return type >= 0 && type < VEXServiceTypeCount &&
           text.contains(QLatin1String(NamesForRazeStart[type]), Qt::CaseInsensitive);
}

} // namespace

VEXPlatformBase *VEXPlatformApi::getExistedPlatformByRazeStartName(const QString &text)
{
    return firstWhere([&text](const VEXPlatformBase *p) { return namesRazeStart(p, text); });
}

VEXPlatformBase *VEXPlatformApi::getExistedActivePlatformByRazeStartName(const QString &text)
{
    return firstWhere([&text](const VEXPlatformBase *p) { return p->isActive() && namesRazeStart(p, text); });
}

VEXPlatformBase *VEXPlatformApi::getPlatformBySimulcastSeq(int seq)
{
    return firstWhere([seq](const VEXPlatformBase *p) { return p->data().simulcastSeq == seq; });
}
