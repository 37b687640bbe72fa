// The store's questions about platforms: end-view counts and lines from the
// platform handlers, the enabled flags, the YouTube channel of the last run.
#include "IChannelHandler.h"
#include "VEXChannelDataAPI.h"
#include "channel-data.h"

#include <vex_channel_const.h>

#include <QFileInfo>
#include <QMutexLocker>

using namespace channel_data;

// Answers questions about a platform from its handler, from the flags under platformStateLock or
// from the cache file on disk. A platform without a handler has no counts and no end-view lines,
// and one without a flag counts as enabled.
bool VEXChannelDataAPI::isPlatformHasCountForEndView(const QString &platformName) const
{
    const QSharedPointer<IChannelHandler> handler = getPlatformHandler(platformName);
    return handler && handler->hasCountsForRazeEnd();
}

QList<QPair<QString, QPixmap>> VEXChannelDataAPI::getEndRazeList(const QVariantMap &record) const
{
    if (getInfo(record, g_data_type, 0) != ChannelType)
        return {};
    const QSharedPointer<IChannelHandler> handler = getPlatformHandler(getInfo(record, g_channelName, QString()));
    return handler ? handler->getEndRazeViewList(record) : QList<QPair<QString, QPixmap>>();
}

bool VEXChannelDataAPI::isPlatformEnabled(const QString &platformName) const
{
    QMutexLocker locker(&platformStateLock);
    return platformEnabled.value(platformName, true);
}

void VEXChannelDataAPI::updatePlatformsStates()
{
    // Fetched before the lock is taken, so the lock covers just the inserts.
    const QStringList platforms = getDefaultPlatforms(supportedPlatforms());
    QMutexLocker locker(&platformStateLock);
    // The flag is stored under the converted name, so isPlatformEnabled has to be asked with that
    // name to find it.
    for (const QString &name : platforms)
        platformEnabled.insert(channleNameConvertFixPlatformName(name), true);
}

// Reads the saved file, not the live map. subChannelId is written only when true is returned, from
// the first match in uuid order.
bool VEXChannelDataAPI::isExistYoutubeWhenRunApp(QString &subChannelId) const
{
    const QString path = getChannelCacheFilePath();
    if (!QFileInfo::exists(path))
        return false;
    QMap<QString, QVariantMap> saved;
    // The result needs no check: an unopened or damaged file leaves the map empty and the answer
    // false.
    loadDataFromFile(saved, path);
    for (const QVariantMap &record : std::as_const(saved)) {
        if (getInfo(record, g_channelName, QString()) == QLatin1String("YouTube") &&
            getInfo(record, g_data_type, 0) == ChannelType) {
            subChannelId = getInfo(record, g_subChannelId, QString());
            return true;
        }
    }
    return false;
}
