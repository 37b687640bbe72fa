#include "VEXOCB2BLiveinfoData.h"

#include "ocb2b-constants.h"

#include <VEXChannelDataAPI.h>
#include <VEXDateFormate.h>
#include <vex_channel_const.h>

#include <vex-frontend-api.h>

namespace {

QString translated(const char *key)
{
    const QString text = vex_translate_qstr(key);
    return text.isEmpty() ? QString::fromUtf8(key) : text;
}

} // namespace

VEXOCB2BLiveinfoData::VEXOCB2BLiveinfoData(const QString &channelUuid) : scope(ocb2b::kDefaultScope)
{
    const QVariantMap record = VEXChannelDataAPI::getInstance()->getChannelInfo(channelUuid);
    if (!record.isEmpty())
        title = translated("RazeInfo.raze.title.suffix").arg(record.value(channel_data::g_nickName).toString());
}

VEXOCB2BLiveinfoData::VEXOCB2BLiveinfoData(const QJsonObject &json)
    : razeId(json.value(QStringLiteral("razeId")).toString()), title(json.value(QStringLiteral("title")).toString()),
      description(json.value(QStringLiteral("description")).toString()),
      reservedAt(json.value(QStringLiteral("reservedAt")).toString()),
      status(json.value(QStringLiteral("status")).toString()), scope(json.value(QStringLiteral("scope")).toString()),
      razeLink(json.value(QStringLiteral("razeLink")).toString()), isNormalRaze(false)
{
    // The same texts as every platform's schedule; a live without a time shows none.
    timeStamp = VEXDateFormate::iso8601ToStamp(reservedAt);
    startTimeShort = VEXDateFormate::timeStampToShortString(timeStamp);
    startTimeUTC = VEXDateFormate::timeStampToUTCString(timeStamp);
    const QString rtmpPath = json.value(QStringLiteral("rtmpPath")).toString();
    streamKey = rtmpPath.split(QLatin1Char('/')).last();
    // A path that ends with "/" names no key: the path stays the server. Only the last part is the
    // key; the same text earlier in the address ("/live" for the key "li") stays.
    streamUrl = rtmpPath;
    if (!streamKey.isEmpty() && streamUrl.endsWith(QLatin1Char('/') + streamKey))
        streamUrl.chop(streamKey.size() + 1);
}

bool VEXOCB2BLiveinfoData::isNeedUpdate(const VEXOCB2BLiveinfoData &other) const
{
    return title != other.title || description != other.description || scope != other.scope;
}
