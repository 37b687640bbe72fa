/*
 * Turns YouTube's JSON replies into the fields of a broadcast record. The constructor reads a
 * whole razeBroadcast resource; setStatusAndSnippetData later adds the parts of a video resource,
 * and updateOriginThumUrl, which the constructor also uses, takes a newer snippet. An item that is
 * absent or of another type reads as an empty string, false or an empty object, so a thin reply
 * gives a sparse record and no error.
 */
#include "VEXYoutubeLiveinfoData.h"

#include "VEXAPIYoutube.h"
#include "youtube-constants.h"
#include <VEXDateFormate.h>

#include <QJsonArray>

using namespace youtube_constants;

namespace {

// A start time with exactly this text counts as none.
const QString kNeverStarted = QStringLiteral("1970-01-01T00:00:00Z");

} // namespace

VEXYoutubeLiveinfoData::VEXYoutubeLiveinfoData(const QJsonObject &broadcast)
{
    // The default is true, for a broadcast still to be created; this one exists on YouTube
    // already.
    isNormalRaze = false;
    const QJsonObject snippet = broadcast.value(QStringLiteral("snippet")).toObject();
    const QJsonObject details = broadcast.value(QStringLiteral("contentDetails")).toObject();
    const QJsonObject status = broadcast.value(QStringLiteral("status")).toObject();
    boundStreamId = details.value(QStringLiteral("boundStreamId")).toString();
    id = broadcast.value(QStringLiteral("id")).toString();
    title = snippet.value(QStringLiteral("title")).toString();
    description = snippet.value(QStringLiteral("description")).toString();
    // A null start time stays empty: it does not fall back to publishedAt.
    startTimeOrigin = snippet.contains(QStringLiteral("scheduledStartTime"))
                          ? snippet.value(QStringLiteral("scheduledStartTime")).toString()
                          : snippet.value(QStringLiteral("publishedAt")).toString();
    // Cleared before the next three lines, because the stamp and both display texts derive from
    // startTimeOrigin.
    if (startTimeOrigin == kNeverStarted)
        startTimeOrigin.clear();
    timeStamp = VEXDateFormate::timeStringToStamp(startTimeOrigin);
    startTimeShort = VEXDateFormate::timeStampToShortString(timeStamp);
    startTimeUTC = VEXDateFormate::timeStampToUTCString(timeStamp);
    privacyStatus = status.value(QStringLiteral("privacyStatus")).toString();
    razeChatId = snippet.value(QStringLiteral("razeChatId")).toString();
    // An existing broadcast counts as having its audience answer, even if madeForKids is absent
    // and reads as false.
    isKidsChosen = true;
    madeForKids = status.value(QStringLiteral("madeForKids")).toBool();
    startData.enableAutoStart = details.value(QStringLiteral("enableAutoStart")).toBool();
    startData.enableAutoStop = details.value(QStringLiteral("enableAutoStop")).toBool();
    startData.enableMonitorStream =
        details.value(QStringLiteral("monitorStream")).toObject().value(QStringLiteral("enableMonitorStream")).toBool();
    VEXAPIYoutube::getLatency(details, latency);
    broadcastJson = broadcast;
    // Compared by inequality: any type other than the constant counts as captions enabled.
    closedCaptionsEnabled = details.value(QStringLiteral("closedCaptionsType")).toString() != s_closed_captions_type;
    updateOriginThumUrl(snippet);
}

void VEXYoutubeLiveinfoData::setStatusAndSnippetData(const QJsonObject &video)
{
    QJsonObject status = video.value(QStringLiteral("status")).toObject();
    for (const char *key : {"uploadStatus", "privacyStatus", "madeForKids", "selfDeclaredMadeForKids"})
        status.remove(QLatin1String(key));
    statusJson = status;
    const QJsonObject snippet = video.value(QStringLiteral("snippet")).toObject();
    const QString language = snippet.value(QStringLiteral("defaultLanguage")).toString();
    // Removing the key keeps a language from an earlier call from outliving a video without one.
    if (language.isEmpty())
        snippetJson.remove(QStringLiteral("defaultLanguage"));
    else
        snippetJson.insert(QStringLiteral("defaultLanguage"), language);
    // Written even when the video has no tags; the value is then an empty array.
    snippetJson.insert(QStringLiteral("tags"), snippet.value(QStringLiteral("tags")).toArray());
}

void VEXYoutubeLiveinfoData::updateOriginThumUrl(const QJsonObject &snippet)
{
    const QJsonObject thumbnails = snippet.value(QStringLiteral("thumbnails")).toObject();
    // Without this size the former thumbnailUrl stays.
    if (thumbnails.contains(s_youtube_thum_level))
        thumbnailUrl = thumbnails.value(s_youtube_thum_level).toObject().value(QStringLiteral("url")).toString();
}
