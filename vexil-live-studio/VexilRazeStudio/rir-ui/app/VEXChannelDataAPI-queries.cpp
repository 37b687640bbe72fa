// The read side of the channel store: copies of records taken under the
// read lock, selection counts, the display order and the error list.
// The lookups hand out copies, never references into the map: a reference read
// and written after the lock is released (and one shared empty record written
// from any thread) would race with the data thread's writes.
#include "VEXChannelDataAPI.h"

#include <vex_channel_const.h>

#include <QDateTime>

#include <algorithm>

using namespace channel_data;

// Looks up, filters, counts and sorts channel records. A channel that is not found gives an empty
// record or a default value, so callers test for that. A channel counts as selected when its
// g_channelUserStatus equals Enabled. sortAllChannels is the step that writes to the records: it
// stores g_displayOrder, by which getCurrentSortedChannelsUUID later sorts. The error list has a
// lock of its own.
QVariantMap VEXChannelDataAPI::getChannelInfo(const QString &uuid) const
{
    QReadLocker locker(&channelLock);
    return channels.value(uuid);
}

QMap<QString, QVariantMap> VEXChannelDataAPI::getAllChannelInfo() const
{
    QReadLocker locker(&channelLock);
    return channels;
}

bool VEXChannelDataAPI::isChannelInfoExists(const QString &uuid) const
{
    QReadLocker locker(&channelLock);
    return channels.contains(uuid);
}

bool VEXChannelDataAPI::isEmpty() const
{
    QReadLocker locker(&channelLock);
    return channels.isEmpty();
}

int VEXChannelDataAPI::count() const
{
    QReadLocker locker(&channelLock);
    return int(channels.size());
}

// Initial is also the answer for a channel without a status, so it does not prove that the channel
// exists.
int VEXChannelDataAPI::getChannelStatus(const QString &uuid) const
{
    return getValueOfChannel(uuid, g_channelStatus, int(Initial));
}

int VEXChannelDataAPI::getChannelUserStatus(const QString &uuid) const
{
    return getValueOfChannel(uuid, g_channelUserStatus, -1);
}

namespace {

VEXChannelDataAPI::PlatformNameConversion &platformNameConversion()
{
    static VEXChannelDataAPI::PlatformNameConversion conversion;
    return conversion;
}

} // namespace

void VEXChannelDataAPI::setPlatformNameConversion(PlatformNameConversion conversion)
{
    platformNameConversion() = std::move(conversion);
}

QList<QVariantMap> VEXChannelDataAPI::getChanelInfosByPlatformName(const QString &platformName, int dataType) const
{
    const PlatformNameConversion &convert = platformNameConversion();
    // Converted once, before the lock is taken. With no conversion installed the name is compared
    // as given.
    const QString name = convert ? convert(platformName) : platformName;
    QList<QVariantMap> found;
    QReadLocker locker(&channelLock);
    for (const QVariantMap &record : channels) {
        if (getInfo(record, g_channelName, QString()) != name)
            continue;
        // NoType accepts records of every type; getChanelInfoRefByPlatformName makes no such
        // exception and compares the type as it stands.
        if (dataType != NoType && getInfo(record, g_data_type, 0) != dataType)
            continue;
        found.append(record);
    }
    return found;
}

// Copies, not references into the map or a shared empty record (see the top).
QMap<QString, QVariantMap> VEXChannelDataAPI::getAllChannelInfoReference() const
{
    return getAllChannelInfo();
}

QVariantMap VEXChannelDataAPI::getChanelInfoRef(const QString &uuid) const
{
    return getChannelInfo(uuid);
}

// Gives the first match in uuid order, or an empty record. Use getChanelInfosByPlatformName when a
// platform may have several channels.
QVariantMap VEXChannelDataAPI::getChanelInfoRefByPlatformName(const QString &platformName, int dataType) const
{
    const PlatformNameConversion &convert = platformNameConversion();
    const QString name = convert ? convert(platformName) : platformName;
    QReadLocker locker(&channelLock);
    for (const QVariantMap &record : channels) {
        if (getInfo(record, g_channelName, QString()) == name && getInfo(record, g_data_type, 0) == dataType)
            return record;
    }
    return {};
}

// The platform name is compared as given here, without the installed conversion.
QVariantMap VEXChannelDataAPI::getChanelInfoRefBySubChannelID(const QString &subChannelId,
                                                              const QString &platformName) const
{
    QReadLocker locker(&channelLock);
    for (const QVariantMap &record : channels) {
        if (getInfo(record, g_channelName, QString()) == platformName &&
            getInfo(record, g_subChannelId, QString()) == subChannelId)
            return record;
    }
    return {};
}

bool VEXChannelDataAPI::isChannelSelectedDisplay(const QString &uuid) const
{
    // A channel is shown unless its record says otherwise.
    return getValueOfChannel(uuid, g_displayState, true);
}

// A record must match every key of the filter, so an empty filter returns all channels.
QMap<QString, QVariantMap> VEXChannelDataAPI::getMatchKeysInfos(const QVariantMap &filter) const
{
    QMap<QString, QVariantMap> found;
    QReadLocker locker(&channelLock);
    for (auto it = channels.cbegin(); it != channels.cend(); ++it) {
        bool matches = true;
        for (auto key = filter.cbegin(); key != filter.cend() && matches; ++key) {
            // A key the record lacks gives an invalid value, which skips the numeric branch and
            // does not equal a valid filter value.
            const QVariant value = it->value(key.key());
            // Numbers and enumeration values compare by their numbers.
            const int typeId = key->typeId();
            const bool numeric = typeId == QMetaType::Int || typeId == QMetaType::LongLong ||
                                 typeId == QMetaType::UInt || (key->metaType().flags() & QMetaType::IsEnumeration);
            const int expected = key->toInt();
            if (numeric && value.isValid()) {
                bool ok = false;
                // Stored text that is no number converts to 0, so without ok it would match a
                // filter value of 0.
                matches = value.toInt(&ok) == expected && ok;
            } else {
                matches = value == *key;
            }
        }
        if (matches)
            found.insert(it.key(), *it);
    }
    return found;
}

QMap<QString, QVariantMap> VEXChannelDataAPI::getCurrentSelectedChannels(int dataType) const
{
    QVariantMap filter{{g_channelUserStatus, int(Enabled)}};
    if (dataType != NoType)
        filter.insert(g_data_type, dataType);
    return getMatchKeysInfos(filter);
}

QMap<QString, QVariantMap> VEXChannelDataAPI::getCurrentSelectedPlatformChannels(const QString &platformName,
                                                                                 int dataType) const
{
    // Keyed by platform name, so channels sharing a name collapse into one entry, the last in uuid
    // order. The size therefore counts names, not channels; finishAdding relies only on whether it
    // is zero.
    QMap<QString, QVariantMap> byName;
    for (const QVariantMap &record : getAllChannelInfo()) {
        if (getInfo(record, g_channelUserStatus, -1) != Enabled)
            continue;
        const QString name = getInfo(record, g_channelName, QString());
        // A part of the name is enough to match, and an empty platformName matches every channel.
        if (!name.contains(platformName))
            continue;
        if (dataType != NoType && getInfo(record, g_data_type, 0) != dataType)
            continue;
        byName.insert(name, record);
    }
    return byName;
}

int VEXChannelDataAPI::currentSelectedCount() const
{
    QReadLocker locker(&channelLock);
    return int(std::count_if(channels.cbegin(), channels.cend(), [](const QVariantMap &record) {
        return getInfo(record, g_channelUserStatus, -1) == Enabled;
    }));
}

int VEXChannelDataAPI::currentSelectedValidCount() const
{
    QReadLocker locker(&channelLock);
    return int(std::count_if(channels.cbegin(), channels.cend(), [](const QVariantMap &record) {
        const int status = getInfo(record, g_channelStatus, int(Initial));
        // An expired login still counts here; a selected channel in any other state but Valid does
        // not.
        return getInfo(record, g_channelUserStatus, -1) == Enabled && (status == Expired || status == Valid);
    }));
}

// Types from RTMPType upwards form one group, newest first, whatever their exact type: an SRT
// channel made at 11:00 comes before an RTMP one made at 10:00. Otherwise the lower type comes
// first, then the platform order decides, and within one platform the first display line.
bool VEXChannelDataAPI::lessInDisplayOrder(const QVariantMap &a, const QVariantMap &b,
                                           const QStringList &platforms) const
{
    const int typeA = getInfo(a, g_data_type, 0);
    const int typeB = getInfo(b, g_data_type, 0);
    if (typeA >= RTMPType && typeB >= RTMPType) {
        // Stands in for a missing creation time, so such a record sorts as newest. One value
        // serves both sides, which makes two records without a time equal.
        const QDateTime now = QDateTime::currentDateTime();
        return getInfo(b, g_createTime, now) < getInfo(a, g_createTime, now);
    }
    if (typeA != typeB)
        return typeA < typeB;
    const QString nameA = getInfo(a, g_channelName, QString());
    const QString nameB = getInfo(b, g_channelName, QString());
    if (nameA == nameB)
        return getInfo(a, g_displayLine1, QString()) < getInfo(b, g_displayLine1, QString());
    return isPlatformOrderLessThan(nameA, nameB, platforms);
}

QList<QVariantMap> VEXChannelDataAPI::sortAllChannels()
{
    // Works on copies, so neither the sorting nor the signals below run under channelLock.
    QList<QVariantMap> sorted = getAllChannelInfo().values();
    // Fetched once for the whole sort rather than for each comparison.
    const QStringList platforms = supportedPlatforms();
    std::sort(sorted.begin(), sorted.end(), [this, &platforms](const QVariantMap &a, const QVariantMap &b) {
        return lessInDisplayOrder(a, b, platforms);
    });
    // The position in the sorted list becomes the stored order, starting at 0. channelModified
    // goes out for each record, even where its position did not change.
    for (int i = 0; i < sorted.size(); ++i) {
        const QString uuid = getInfo(sorted[i], g_channelUUID, QString());
        setValueOfChannel(uuid, g_displayOrder, i);
        emit channelModified(uuid);
    }
    return sorted;
}

QList<QString> VEXChannelDataAPI::getCurrentSortedChannelsUUID() const
{
    QList<QString> ids = getAllChannelInfo().keys();
    std::sort(ids.begin(), ids.end(), [this](const QString &a, const QString &b) {
        // A channel not yet sorted reads -1 and comes before those with a position.
        return getValueOfChannel(a, g_displayOrder, -1) < getValueOfChannel(b, g_displayOrder, -1);
    });
    return ids;
}

void VEXChannelDataAPI::addError(const QVariantMap &error)
{
    QWriteLocker locker(&errorLock);
    errors.push(error);
}

QVariantMap VEXChannelDataAPI::takeFirstError()
{
    // The test and the removal share one write lock, so two threads cannot both take the last
    // error. An empty map means there was none; prefer testing that to asking hasError first,
    // whose answer may be out of date by then.
    QWriteLocker locker(&errorLock);
    return errors.isEmpty() ? QVariantMap() : errors.pop();
}

bool VEXChannelDataAPI::hasError() const
{
    QReadLocker locker(&errorLock);
    return !errors.isEmpty();
}

void VEXChannelDataAPI::clearAllErrors()
{
    QWriteLocker locker(&errorLock);
    errors.clear();
}
