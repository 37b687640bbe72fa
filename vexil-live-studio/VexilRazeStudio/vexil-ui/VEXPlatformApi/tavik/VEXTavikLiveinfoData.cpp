/*
 * Turns the service's JSON into plain broadcast values and tells whether two such records, or a
 * record and a chosen image, differ. A constructor seeds the id and the category name from the
 * channel store. setupData then writes a reply over the seed: a channel object supplies defaults,
 * the other kind a broadcast with its own id and ingest. The isNeed checks only read, so they can
 * be asked before anything is sent.
 */
#include "VEXTavikLiveinfoData.h"

#include "partner-gateway.h"
#include "tavik-constants.h"

#include <VEXAPICommon.h>
#include <VEXChannelDataAPI.h>
#include <vex_channel_const.h>

VEXTavikLiveinfoData::VEXTavikLiveinfoData()
{
    const QList<QVariantMap> channels =
        VEXChannelDataAPI::getInstance()->getChanelInfosByPlatformName(tavik::kPlatformName, 1);
    if (!channels.isEmpty())
        seedFrom(channels.first());
}

VEXTavikLiveinfoData::VEXTavikLiveinfoData(const QString &channelUuid)
{
    const QVariantMap record = VEXChannelDataAPI::getInstance()->getChannelInfo(channelUuid);
    if (!record.isEmpty())
        seedFrom(record);
}

void VEXTavikLiveinfoData::seedFrom(const QVariantMap &record)
{
    razeId = record.value(channel_data::g_subChannelId).toString();
    categoryData.name = record.value(channel_data::g_catogry).toString();
}

void VEXTavikLiveinfoData::setupData(const QJsonObject &object, bool isChannel)
{
    QJsonObject category;
    // A channel object carries no broadcast id or ingest, so razeId, streamKey and streamUrl keep
    // their earlier values here; the other branch likewise leaves description alone.
    if (isChannel) {
        title = object.value(QStringLiteral("defaultRazeTitle")).toString();
        description = object.value(QStringLiteral("channelDescription")).toString();
        category = object.value(QStringLiteral("defaultRazeCategory")).toObject();
        thumbnailUrl = object.value(QStringLiteral("defaultThumbnailImageUrl")).toString();
        razeLink = object.value(QStringLiteral("channelLink")).toString();
    } else {
        razeId = object.value(QStringLiteral("razeId")).toString();
        title = object.value(QStringLiteral("title")).toString();
        const QString rtmpPath = object.value(QStringLiteral("rtmpPath")).toString();
        streamKey = rtmpPath.split(QLatin1Char('/')).last();
        // A path that ends with "/" names no key: the path stays the server. Only the last part is the
        // key; the same text earlier in the address ("/live" for the key "li") stays.
        streamUrl = rtmpPath;
        // For "host/live/abc" the key is "abc", and chopping 3 + 1 characters takes the slash too,
        // leaving "host/live".
        if (!streamKey.isEmpty() && streamUrl.endsWith(QLatin1Char('/') + streamKey))
            streamUrl.chop(streamKey.size() + 1);
        razeLink = object.value(QStringLiteral("razeLink")).toString();
        thumbnailUrl = object.value(QStringLiteral("razeThumbnailImageUrl")).toString();
        category = object.value(QStringLiteral("razeCategory")).toObject();
    }
    categoryData = VEXSearchData(category);
    const QJsonObject extra = object.value(QStringLiteral("extraFields")).toObject();
    // A missing member reads as false or as an empty string, so values from an earlier reply never
    // linger.
    adult = extra.value(QStringLiteral("adult")).toBool();
    paidPromotion = extra.value(QStringLiteral("paidPromotion")).toBool();
    chatAvailableGroup = extra.value(QStringLiteral("chatAvailableGroup")).toString();
    clipActive = extra.value(QStringLiteral("clipActive")).toBool();
    extraFields = extra;
}

bool VEXTavikLiveinfoData::isNeedUpdate(const VEXTavikLiveinfoData &other) const
{
    // Description, links and thumbnail are not compared: a change in those alone reports no
    // difference. The image has its own two checks below.
    return title != other.title || categoryData.name != other.categoryData.name || adult != other.adult ||
           paidPromotion != other.paidPromotion || chatAvailableGroup != other.chatAvailableGroup ||
           clipActive != other.clipActive || categoryData.id != other.categoryData.id;
}

bool VEXTavikLiveinfoData::isNeedUploadImage(const QString &localImagePath) const
{
    if (localImagePath.isEmpty())
        return false;
    if (thumbnailUrl.isEmpty())
        return true;
    // Compares paths, not contents: the cached copy's path means the image is unchanged, and a
    // file anywhere else counts as new.
    return localImagePath != VEXAPICommon::getMd5ImagePath(thumbnailUrl);
}

bool VEXTavikLiveinfoData::isNeedDeleteImage(const QString &localImagePath, bool imageDeleted) const
{
    // A newly chosen file wins over the deletion mark, and without a thumbnail on the service
    // there is nothing to delete.
    return imageDeleted && localImagePath.isEmpty() && !thumbnailUrl.isEmpty();
}
