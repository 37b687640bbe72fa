/*
 * Builds and interprets the data that describes channels: default records, platform names and
 * their order, cache and picture paths, images and version comparison. The enumerations get stream
 * operators and registered types, on which the cache reader relies to load them by name. Most
 * functions work on their arguments alone; the shared state is the copy of the platform policy and
 * its loader, both guarded by policyLock, and Qt's process-wide search path. Name conversion uses
 * the policy copy and turns to the loader when that copy is empty.
 */
#include "channel-data.h"
#include "channel-policy-loader.h"

#include <QReadWriteLock>

#include <vex_channel_const.h>
#include <vex-path.h>
#include <vex-ui-pixmap.h>

#include <liblog.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>
#include <QUuid>

namespace channel_data {

namespace {
// The width is fixed at 32 bits whatever the enumeration's underlying type, so both directions of
// the stream must keep using qint32.
template <typename E> QDataStream &writeEnum(QDataStream &out, E value)
{
    return out << qint32(value);
}
template <typename E> QDataStream &readEnum(QDataStream &in, E &value)
{
    // A failed read yields 0, which may be a valid enumerator, so callers must tell failure by the
    // stream's status and not by the value.
    qint32 number = 0;
    in >> number;
    value = static_cast<E>(number);
    return in;
}
} // namespace

#define VEX_CHANNEL_ENUM_STREAM(Type)                                                                                  \
    QDataStream &operator<<(QDataStream &out, Type value)                                                              \
    {                                                                                                                  \
        return writeEnum(out, value);                                                                                  \
    }                                                                                                                  \
    QDataStream &operator>>(QDataStream &in, Type &value)                                                              \
    {                                                                                                                  \
        return readEnum(in, value);                                                                                    \
    }
VEX_CHANNEL_ENUM_STREAM(ChannelStatus)
VEX_CHANNEL_ENUM_STREAM(ChannelUserStatus)
VEX_CHANNEL_ENUM_STREAM(ChannelDataType)
VEX_CHANNEL_ENUM_STREAM(ChannelDualOutput)
VEX_CHANNEL_ENUM_STREAM(RazeState)
VEX_CHANNEL_ENUM_STREAM(RecordState)
#undef VEX_CHANNEL_ENUM_STREAM

void registerChannelMetaTypes()
{
    // Must run before cached records are read: the reader finds enumerations through
    // QMetaType::fromName, and an unregistered name makes it refuse the record.
    qRegisterMetaType<ChannelStatus>();
    qRegisterMetaType<ChannelUserStatus>();
    qRegisterMetaType<ChannelDataType>();
    qRegisterMetaType<ChannelDualOutput>();
    qRegisterMetaType<RazeState>();
    qRegisterMetaType<RecordState>();
}

QString createUUID()
{
    // The braces are part of the id, giving 38 characters; an id written without them would not
    // compare equal.
    return QUuid::createUuid().toString(QUuid::WithBraces);
}

QVariantMap createDefaultChannelInfoMap(const QString &platformName, int dataType, const QString &channelName,
                                        const QStringList &supportedPlatforms)
{
    QVariantMap record;
    record.insert(g_channelUUID, createUUID());
    record.insert(g_fixPlatformName,
                  platformName == QLatin1String("Select") ? QStringLiteral("Custom RTMP") : platformName);
    // An empty channel name falls back to the platform name, and this one text fills the channel,
    // nick and user names.
    const QString shown = channelName.isEmpty() ? platformName : channelName;
    record.insert(g_channelName, shown);
    record.insert(g_nickName, shown);
    record.insert(g_userName, shown);
    record.insert(g_data_type, dataType);
    // Stored as int and not as the enumeration, so a streamed record holds a plain number that
    // needs no registered type.
    record.insert(g_channelStatus, int(Initial));
    record.insert(g_channelUserStatus, int(Disabled));
    record.insert(g_createTime, QDateTime::currentDateTime());
    record.insert(g_isUpdated, false);
    record.insert(g_displayState, true);
    record.insert(g_isLeader, true);
    qint64 order = -1;
    if (dataType == ChannelType) {
        // The position in the platform list, looked up by the shown name; a name that is not
        // listed gives -1, the same as for other data types.
        order = getDefaultPlatforms(supportedPlatforms).indexOf(shown);
    } else if (dataType >= RTMPType) {
        record.insert(g_userID, QString());
        record.insert(g_password, QString());
        // Replaces the channel name inserted above; the nick name and user name keep the shown
        // text.
        record.insert(g_channelName, QStringLiteral("CUSTOM"));
    }
    record.insert(g_displayOrder, order);
    record.insert(g_channelDualOutput, int(NoSet));
    return record;
}

QStringList getDefaultPlatforms(const QStringList &supportedPlatforms)
{
    return supportedPlatforms.isEmpty() ? gDefaultPlatform : supportedPlatforms;
}

QString toPlatformCodeID(const QString &name, bool keepUnlisted)
{
    // Blanks and case are ignored on both sides: "custom rtmp" and "Custom RTMP" both become
    // CUSTOMRTMP. The result is the list's own spelling, not the caller's.
    auto code = [](const QString &text) { return QString(text).remove(QLatin1Char(' ')).toUpper(); };
    const QString wanted = code(name);
    for (const QString &fixed : g_allPlatforms) {
        if (code(fixed) == wanted)
            return fixed;
    }
    return keepUnlisted ? name : QStringLiteral("Custom RTMP");
}

namespace {
QReadWriteLock policyLock;
// The reference is to shared data, so callers must hold policyLock for as long as they use it.
QVariantMap &policyPlatforms()
{
    static QVariantMap platforms;
    return platforms;
}

std::function<QVariantMap()> &policyLoader()
{
    static std::function<QVariantMap()> loader;
    return loader;
}
} // namespace

void setSupportedPlatformsMap(const QVariantMap &platforms)
{
    QWriteLocker locker(&policyLock);
    policyPlatforms() = platforms;
}

QVariantMap supportedPlatformsMap()
{
    QReadLocker locker(&policyLock);
    // Returned by value, so the caller can go on using the map after the lock is released.
    return policyPlatforms();
}

void setSupportedPlatformsMapLoader(std::function<QVariantMap()> loader)
{
    QWriteLocker locker(&policyLock);
    policyLoader() = std::move(loader);
}

QString channleNameConvertFixPlatformName(const QString &channelName)
{
    QVariantMap platforms;
    std::function<QVariantMap()> loader;
    {
        QReadLocker locker(&policyLock);
        platforms = policyPlatforms();
        // The loader is copied out, so replacing it from another thread cannot destroy the
        // function while it runs.
        if (platforms.isEmpty())
            loader = policyLoader();
    }
    // An empty copy is read again from the policy, as the policy's own query does; outside
    // the lock, since the load pushes a new copy.
    if (loader)
        platforms = loader();
    // Each channel name maps to a nested map with a "platform" entry. A missing channel or entry
    // ends as an empty string, and the name then comes back unchanged.
    const QString platform = platforms.value(channelName).toMap().value(QStringLiteral("platform")).toString();
    return platform.isEmpty() ? channelName : platform;
}

bool isPlatformOrderLessThan(const QString &a, const QString &b, const QStringList &supportedPlatforms)
{
    // Absent names are -1: before every listed one, and equal to each other.
    const QStringList order = getDefaultPlatforms(supportedPlatforms);
    return order.indexOf(a) < order.indexOf(b);
}

void loadPixmap(QPixmap &pixmap, const QString &path, const QSize &size)
{
    if (path.isEmpty()) {
        pixmap = QPixmap();
        return;
    }
    if (path.toLower().endsWith(QLatin1String(".svg"))) {
        // The size matters only here; other image formats load in their own dimensions.
        pixmap = vex_shared_paint_svg(path, size);
        return;
    }
    if (pixmap.load(path))
        return;
    // Tries the content as PNG whatever the suffix says, for a PNG file named .jpg for instance.
    // The log line follows whether or not this works.
    pixmap.load(path, "PNG");
    VEX_LOG_INFO("Channels", "Channels :%s ",
                 (QStringLiteral("error when load image: ") + QFileInfo(path).fileName() +
                  QStringLiteral(" , may be the image suffix is not right"))
                     .toUtf8()
                     .constData());
}

QString getChannelCacheDir()
{
    const QString folder = vex_get_app_user_data_dir_path_pn(QStringLiteral("Cache"));
    QDir().mkpath(folder);
    static QMutex prefixLock;
    QMutexLocker locker(&prefixLock);
    // Search paths are global to the process, so the lock keeps the check and the set together. A
    // prefix that is already set is left alone.
    if (QDir::searchPaths(QStringLiteral("Cache")).isEmpty())
        QDir::setSearchPaths(QStringLiteral("Cache"), {folder});
    return QDir::toNativeSeparators(folder);
}

QString getChannelCacheFilePath()
{
    return QDir(getChannelCacheDir()).filePath(g_channelCacheFile);
}

QString getChannelImageDownloadDir()
{
    const QString folder = QDir(getChannelCacheDir()).filePath(QStringLiteral("Pictures"));
    QDir().mkpath(folder);
    return folder;
}

QString getPlatformPictureDir()
{
    // Only composes the path; unlike the download folder above, nothing is created here.
    return vex_get_user_folder(VexUserFolder::Cache) + QStringLiteral("/VexilRazeStudio/images");
}

bool isVersionLessthan(const QString &a, const QString &b)
{
    auto parse = [](const QString &text) {
        QList<qint64> parts;
        // Only the leading numbers count: 2.0.1-beta reads as 2.0.1, and a text such as v1.2 gives
        // an empty list, which sorts before any numbered version.
        static const QRegularExpression leading(QStringLiteral("^\\d+(\\.\\d+)*"));
        const QRegularExpressionMatch match = leading.match(text.trimmed());
        if (!match.hasMatch())
            return parts;
        for (const QString &part : match.captured(0).split(QLatin1Char('.')))
            parts.append(part.toLongLong());
        return parts;
    };
    const QList<qint64> left = parse(a), right = parse(b);
    for (qsizetype i = 0; i < std::max(left.size(), right.size()); ++i) {
        // When all shared parts are equal the shorter version is the lesser: 1.2 is less than
        // 1.2.0. Parts compare as numbers, so 1.9 is less than 1.10.
        if (i >= left.size())
            return true;
        if (i >= right.size())
            return false;
        if (left[i] != right[i])
            return left[i] < right[i];
    }
    return false;
}

} // namespace channel_data
