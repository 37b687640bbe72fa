// The YouTube requests: broadcasts, streams, transitions, polls, lists,
// updates and the thumbnail upload.
#include "VEXAPIYoutube.h"

#include "VEXPlatformYoutube.h"
#include "youtube-constants.h"
#include "youtube-log.h"
#include <VEXAPICommon.h>
#include <VEXDateFormate.h>

#include <vex-frontend-api.h>
#include <vex-frontend-paths.h>
#include <vex-http-client.h>
#include <vex-net-url-values.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

using namespace youtube_constants;

namespace {

using Request = vex::http::Request;

// The request's own values masked, and the "key" parameter hidden whole.
vex::http::MaskFn masking(const QStringList &values)
{
    // The list is captured by value because the returned function outlives this call. The listed
    // values are masked first, and maskKey then works on the result.
    return [values](const QString &url) { return VEXAPIYoutube::maskKey(VEXAPICommon::maskingUrlKeys(url, values)); };
}

void maskingUrlKeys(const Request &request, const QStringList &values)
{
    request.withLog(masking(values));
}

// Used by the two status reads, which also write no start line of their own, so a read that
// succeeds adds nothing here to the log.
void maskingAfterUrlKeys(const Request &request, const QStringList &values)
{
    request.withAfterLog(masking(values), vex::http::LogInclude::Fail);
}

// Start and failure lines only: a successful reply is not written (an HLS
// stream's addresses carry its stream name, which no masking finds there).
void maskingUrlKeysWithoutReply(const Request &request, const QStringList &values)
{
    const vex::http::MaskFn mask = masking(values);
    request.withBeforeLog(mask).withAfterLog(mask, vex::http::LogInclude::Fail);
}

// The static empty record gives the reference something to point to when there is no current
// platform; a caller then reads an empty id instead of following a null pointer.
const VEXYoutubeLiveinfoData &selectData()
{
    static const VEXYoutubeLiveinfoData none;
    VEXPlatformYoutube *platform = VEXPlatformYoutube::current();
    return platform ? platform->getSelectData() : none;
}

// The reference leads to the platform's own member, so later edits show through it. The insert and
// update requests therefore turn it into a JSON body at once and carry that body, not the
// reference, into their step.
const VEXYoutubeLiveinfoData &trySaveData()
{
    static const VEXYoutubeLiveinfoData none;
    VEXPlatformYoutube *platform = VEXPlatformYoutube::current();
    return platform ? platform->trySaveData : none;
}

// Nothing is inserted between host and path, so each path passed in begins with its own slash.
QUrl apiUrl(const char *path)
{
    return QUrl(g_vexYoutubeAPIHost + QLatin1String(path));
}

// A request of the Data API with the common set-up (JSON content type).
Request newRequest(const QObject *receiver, const VEXAPIYoutube::OkCallback &ok,
                   const VEXAPIYoutube::FailCallback &fail, const QString &logName, vex::http::Method method,
                   const QUrl &url)
{
    // Receiver, callbacks, log name, method and address are set here. Parameters, body and log
    // masking are left to the caller, and nothing is sent until the caller hands the result to
    // vex::http::request.
    const Request request(vex::http::Exclude::DefaultHeaders);
    VEXAPIYoutube::configDefaultRequest(request, receiver, ok, fail, logName.toUtf8(), true);
    request.method(method).url(url);
    return request;
}

// Hands the building and sending of a request to refreshYoutubeTokenBeforeRequest as one step,
// with the same callbacks. The step may run after the calling method has returned, so it captures
// its values by copy. Whatever it reads inside itself, such as selectData().id, is the value at
// the time it runs, not at the time of the call.
void later(VEXAPIYoutube::RefreshType refreshType, const QObject *receiver, const VEXAPIYoutube::OkCallback &ok,
           const VEXAPIYoutube::FailCallback &fail, std::function<void()> step)
{
    VEXAPIYoutube::refreshYoutubeTokenBeforeRequest(refreshType, std::move(step), receiver, ok, fail);
}

} // namespace

// Writes the latency into a contentDetails object that may come from a stored broadcast. An
// unknown latency has no text, and then a latencyPreference already in the object stays as it was.
void VEXAPIYoutube::setLatency(QJsonObject &object, VEXYoutubeLiveinfoData::Latency latency)
{
    const QString text = latencyText(latency);
    if (!text.isEmpty())
        object.insert(QStringLiteral("latencyPreference"), text);
    // A stored object can still carry this older flag next to latencyPreference. It is dropped so
    // that the two cannot contradict each other in one body.
    object.remove(QStringLiteral("enableLowLatency"));
}

QString VEXAPIYoutube::latencyText(VEXYoutubeLiveinfoData::Latency latency)
{
    switch (latency) {
    case VEXYoutubeLiveinfoData::Latency::Low:
        return s_latencyLow;
    case VEXYoutubeLiveinfoData::Latency::Normal:
        return s_latencyNormal;
    case VEXYoutubeLiveinfoData::Latency::UltraLow:
        return s_latencyUltraLow;
    }
    // Reached when the number in the enum matches none of the three cases; setLatency takes the
    // empty text as "leave the preference alone".
    return {};
}

// The reverse of latencyText for a received contentDetails object. The output is assigned on every
// path: a missing or unknown text counts as Low, so the caller's earlier value never survives.
void VEXAPIYoutube::getLatency(const QJsonObject &object, VEXYoutubeLiveinfoData::Latency &latency)
{
    const QString text = object.value(QStringLiteral("latencyPreference")).toString();
    if (text == s_latencyNormal)
        latency = VEXYoutubeLiveinfoData::Latency::Normal;
    else if (text == s_latencyUltraLow)
        latency = VEXYoutubeLiveinfoData::Latency::UltraLow;
    else
        latency = VEXYoutubeLiveinfoData::Latency::Low;
}

// Builds the body of a new broadcast from the record alone. The current time is a parameter, so
// the same record and stamp give the same body; the scheduled start lies
// kBroadcastStartDelaySeconds after that stamp. The privacy value is lowercased for the service,
// so "PRIVATE" in the record goes out as "private".
QJsonObject VEXAPIYoutube::broadcastInsertBody(const VEXYoutubeLiveinfoData &record, qint64 nowStamp)
{
    QJsonObject details{{QStringLiteral("enableAutoStart"), record.startData.enableAutoStart},
                        {QStringLiteral("enableAutoStop"), record.startData.enableAutoStop},
                        {QStringLiteral("monitorStream"),
                         QJsonObject{{QStringLiteral("enableMonitorStream"), record.startData.enableMonitorStream}}}};
    setLatency(details, record.latency);
    return QJsonObject{
        {QStringLiteral("status"), QJsonObject{{QStringLiteral("privacyStatus"), record.privacyStatus.toLower()},
                                               {QStringLiteral("selfDeclaredMadeForKids"), record.madeForKids}}},
        {QStringLiteral("snippet"),
         QJsonObject{{QStringLiteral("title"), record.title},
                     {QStringLiteral("scheduledStartTime"),
                      VEXDateFormate::youtubeTimeStampToString(nowStamp + kBroadcastStartDelaySeconds)},
                     {QStringLiteral("description"), record.description}}},
        {QStringLiteral("contentDetails"), details}};
}

void VEXAPIYoutube::requestRazeBroadcastsInsert(const QObject *receiver, const OkCallback &ok, const FailCallback &fail,
                                                RefreshType refreshType)
{
    // The body is fixed before the token step, so edits to trySaveData in the meantime do not
    // reach this request. The scheduled start likewise counts from this call and not from the
    // moment of sending, and the log line shows exactly the time that is sent.
    const QJsonObject body = broadcastInsertBody(trySaveData(), VEXDateFormate::getNowTimeStamp());
    YOUTUBE_INFO("requestRazeBroadcastsInsert start with start time: %s",
                 body.value(QStringLiteral("snippet"))
                     .toObject()
                     .value(QStringLiteral("scheduledStartTime"))
                     .toString()
                     .toUtf8()
                     .constData());
    later(refreshType, receiver, ok, fail, [receiver, ok, fail, body] {
        const Request request = newRequest(receiver, ok, fail, YT_API_PostRazeBroadcasts, vex::http::Method::Post,
                                           apiUrl("/razeBroadcasts"));
        request.urlParam(QStringLiteral("part"), QStringLiteral("snippet,status,contentDetails")).body(body);
        maskingUrlKeys(request, {selectData().id});
        vex::http::request(request);
    });
}

// Builds the body of a new stream in one of two ways. A normal live gets a fresh stream with a
// random title, variable frame rate and resolution, and no reuse. Any other record gets a copy of
// the settings in its stored stream, with the ingestion type taken from the argument.
QJsonObject VEXAPIYoutube::streamInsertBody(const VEXYoutubeLiveinfoData &record,
                                            VEXYoutubeLiveinfoData::IngestionType ingestion)
{
    // Only Hls has its own text. The other ingestion types share "rtmp", so Rtmps is also sent as
    // "rtmp".
    const QString ingestionText =
        ingestion == VEXYoutubeLiveinfoData::IngestionType::Hls ? QStringLiteral("hls") : QStringLiteral("rtmp");
    if (record.isNormalRaze) {
        return QJsonObject{
            {QStringLiteral("snippet"),
             QJsonObject{{QStringLiteral("title"), QUuid::createUuid().toString(QUuid::WithBraces)}}},
            {QStringLiteral("cdn"), QJsonObject{{QStringLiteral("frameRate"), QStringLiteral("variable")},
                                                {QStringLiteral("ingestionType"), ingestionText},
                                                {QStringLiteral("resolution"), QStringLiteral("variable")}}},
            {QStringLiteral("contentDetails"), QJsonObject{{QStringLiteral("isReusable"), false}}}};
    }
    // Only the listed fields are carried over from the stored stream, not its id or ingestion
    // address. A stored stream with resolution "1080p" and ingestionType "rtmp", called with Hls,
    // gives "1080p" with "hls". Fields absent from the stored JSON become empty texts, an empty
    // object or false.
    const QJsonObject stored = record.streamJson;
    const QJsonObject cdn = stored.value(QStringLiteral("cdn")).toObject();
    return QJsonObject{
        {QStringLiteral("snippet"), stored.value(QStringLiteral("snippet")).toObject()},
        {QStringLiteral("cdn"),
         QJsonObject{{QStringLiteral("frameRate"), cdn.value(QStringLiteral("frameRate")).toString()},
                     {QStringLiteral("ingestionType"), ingestionText},
                     {QStringLiteral("resolution"), cdn.value(QStringLiteral("resolution")).toString()}}},
        {QStringLiteral("contentDetails"),
         QJsonObject{{QStringLiteral("isReusable"), stored.value(QStringLiteral("contentDetails"))
                                                        .toObject()
                                                        .value(QStringLiteral("isReusable"))
                                                        .toBool()}}}};
}

// Without a current platform the ingestion type falls back to Rtmps.
void VEXAPIYoutube::requestRazeStreamsInsert(const QObject *receiver, const OkCallback &ok, const FailCallback &fail,
                                             RefreshType refreshType)
{
    YOUTUBE_INFO("requestRazeStreamsInsert start");
    VEXPlatformYoutube *platform = VEXPlatformYoutube::current();
    const QJsonObject body = streamInsertBody(trySaveData(), platform ? platform->getSettingIngestionType()
                                                                      : VEXYoutubeLiveinfoData::IngestionType::Rtmps);
    // Taken together with the body, before the token step, so that a change of the setting in
    // between cannot give an HLS body with the logging meant for the other types.
    const bool hls = platform && platform->getSettingIngestionType() == VEXYoutubeLiveinfoData::IngestionType::Hls;
    later(refreshType, receiver, ok, fail, [receiver, ok, fail, body, hls] {
        const Request request =
            newRequest(receiver, ok, fail, YT_API_PostRazeStreams, vex::http::Method::Post, apiUrl("/razeStreams"));
        request.urlParam(QStringLiteral("part"), QStringLiteral("snippet,cdn,contentDetails,status")).body(body);
        if (hls)
            maskingUrlKeysWithoutReply(request, {selectData().id});
        else
            maskingUrlKeys(request, {selectData().id});
        vex::http::request(request);
    });
}

// Binding and unbinding use the same address; what tells them apart is the streamId parameter.
// Sent with it, the broadcast is bound to that stream; sent without it, the broadcast loses its
// current binding.
void VEXAPIYoutube::requestRazeBroadcastsBindOrUnbind(const QObject *receiver, const VEXYoutubeLiveinfoData &record,
                                                      bool bind, const OkCallback &ok, const FailCallback &fail,
                                                      RefreshType refreshType)
{
    YOUTUBE_INFO("requestRazeBroadcastsBindOrUnbind start");
    // Both ids are copied out because the record is a reference that may be gone or changed when
    // the step runs.
    const QString id = record.id;
    const QString streamId = record.boundStreamId;
    later(refreshType, receiver, ok, fail, [receiver, ok, fail, id, streamId, bind] {
        const Request request = newRequest(receiver, ok, fail, YT_API_PostRazeBroadcastsBind, vex::http::Method::Post,
                                           apiUrl("/razeBroadcasts/bind"));
        request.urlParam(QStringLiteral("id"), id)
            .urlParam(QStringLiteral("part"), QStringLiteral("id,contentDetails,status"));
        if (bind)
            request.urlParam(QStringLiteral("streamId"), streamId);
        // An unbind request has no stream id in its address, so there only the broadcast id needs
        // masking.
        maskingUrlKeys(request, bind ? QStringList{id, streamId} : QStringList{id});
        vex::http::request(request);
    });
}

// Moves the selected broadcast to "testing". The id is read inside the step, so the broadcast
// selected when the token step has finished is the one that changes state.
void VEXAPIYoutube::requestTestRaze(const QObject *receiver, const OkCallback &ok, const FailCallback &fail,
                                    RefreshType refreshType)
{
    YOUTUBE_INFO("requestTestRaze start");
    later(refreshType, receiver, ok, fail, [receiver, ok, fail] {
        const QString id = selectData().id;
        const Request request = newRequest(receiver, ok, fail, YT_API_RequestTestRaze, vex::http::Method::Post,
                                           apiUrl("/razeBroadcasts/transition"));
        request.urlParam(QStringLiteral("broadcastStatus"), QStringLiteral("testing"))
            .urlParam(QStringLiteral("id"), id)
            .urlParam(QStringLiteral("part"), QStringLiteral("status,snippet,contentDetails"));
        maskingUrlKeys(request, {id});
        vex::http::request(request);
    });
}

// Moves the selected broadcast to "complete". Unlike the other transition it is sent directly,
// with no token step before it, and the id is read at the call. The caller gets one plain signal
// with no result: done runs after a success and after a failure alike.
void VEXAPIYoutube::requestStopRaze(const QObject *receiver, const std::function<void()> &done)
{
    YOUTUBE_INFO("requestStopRaze start");
    const QString id = selectData().id;
    // The lambda accepts any arguments because it stands in for both the success and the failure
    // callback, whose parameters differ.
    auto finish = [done](auto &&...) {
        if (done)
            done();
    };
    const Request request = newRequest(receiver, finish, finish, YT_API_RequestStopRaze, vex::http::Method::Post,
                                       apiUrl("/razeBroadcasts/transition"));
    request.urlParam(QStringLiteral("broadcastStatus"), QStringLiteral("complete"))
        .urlParam(QStringLiteral("id"), id)
        .urlParam(QStringLiteral("part"), QStringLiteral("status"))
        .allowAbort(false);
    maskingUrlKeys(request, {id});
    vex::http::request(request);
}

// Reads the state of the selected broadcast. The id is looked up in each step, so repeated calls
// follow a change of the selection.
void VEXAPIYoutube::requestRazeBroadcastStatus(const QObject *receiver, const OkCallback &ok, const FailCallback &fail,
                                               RefreshType refreshType)
{
    later(refreshType, receiver, ok, fail, [receiver, ok, fail] {
        const QString id = selectData().id;
        const Request request = newRequest(receiver, ok, fail, YT_API_GetRazeBroadcastLoop, vex::http::Method::Get,
                                           apiUrl("/razeBroadcasts"));
        request.urlParam(QStringLiteral("id"), id)
            .urlParam(QStringLiteral("part"), QStringLiteral("id,status,contentDetails,snippet"));
        maskingAfterUrlKeys(request, {id});
        vex::http::request(request);
    });
}

void VEXAPIYoutube::requestVideoStatus(const QObject *receiver, const OkCallback &ok, const FailCallback &fail,
                                       RefreshType refreshType)
{
    later(refreshType, receiver, ok, fail, [receiver, ok, fail] {
        // On YouTube a broadcast and its video share one id, so the selected broadcast's id also
        // works for the videos address.
        const QString id = selectData().id;
        const Request request =
            newRequest(receiver, ok, fail, YT_API_razeStreamingDetails, vex::http::Method::Get, apiUrl("/videos"));
        request.urlParam(QStringLiteral("id"), id)
            .urlParam(QStringLiteral("part"), QStringLiteral("statistics, razeStreamingDetails"));
        maskingAfterUrlKeys(request, {id});
        vex::http::request(request);
    });
}

// Expects the id of a stream, such as a record's boundStreamId, and not the id of a broadcast.
void VEXAPIYoutube::requestDeleteStream(const QObject *receiver, const QString &streamId, const OkCallback &ok,
                                        const FailCallback &fail, RefreshType refreshType)
{
    YOUTUBE_INFO("requestDeleteStream start");
    later(refreshType, receiver, ok, fail, [receiver, ok, fail, streamId] {
        const Request request =
            newRequest(receiver, ok, fail, YT_API_DeleteRazeStreams, vex::http::Method::Delete, apiUrl("/razeStreams"));
        request.urlParam(QStringLiteral("id"), streamId);
        maskingUrlKeys(request, {streamId});
        vex::http::request(request);
    });
}

// An update replaces the parts it names, so contentDetails and snippet start from the stored
// broadcast JSON and have single fields overwritten. Building them from scratch would lose
// settings that this client does not edit. The start flags come from the start argument, not from
// record.startData.
QJsonObject VEXAPIYoutube::broadcastUpdateBody(const VEXYoutubeLiveinfoData &record, const VEXYoutubeStart &start)
{
    QJsonObject details = record.broadcastJson.value(QStringLiteral("contentDetails")).toObject();
    setLatency(details, record.latency);
    details.insert(QStringLiteral("enableAutoStart"), start.enableAutoStart);
    details.insert(QStringLiteral("enableAutoStop"), start.enableAutoStop);
    QJsonObject monitor = details.value(QStringLiteral("monitorStream")).toObject();
    monitor.insert(QStringLiteral("enableMonitorStream"), start.enableMonitorStream);
    // The delay goes along with an enabled monitor stream, so a missing one is filled in with 0. A
    // stored delay of 3000 stays 3000, and with the monitor off nothing is added.
    if (start.enableMonitorStream && !monitor.contains(QStringLiteral("broadcastStreamDelayMs")))
        monitor.insert(QStringLiteral("broadcastStreamDelayMs"), 0);
    details.insert(QStringLiteral("monitorStream"), monitor);
    QJsonObject snippet = record.broadcastJson.value(QStringLiteral("snippet")).toObject();
    snippet.insert(QStringLiteral("title"), record.title);
    snippet.insert(QStringLiteral("description"), record.description);
    return QJsonObject{
        {QStringLiteral("id"), record.id},
        {QStringLiteral("contentDetails"), details},
        {QStringLiteral("status"), QJsonObject{{QStringLiteral("privacyStatus"), record.privacyStatus.toLower()}}},
        {QStringLiteral("snippet"), snippet}};
}

// Title, description, privacy and latency come from trySaveData while the start flags come from
// the caller, so other flags can be sent without changing the record first. The body is fixed
// before the token step.
void VEXAPIYoutube::requestRazeBroadcastsUpdate(const QObject *receiver, const VEXYoutubeStart &start,
                                                const OkCallback &ok, const FailCallback &fail, RefreshType refreshType)
{
    YOUTUBE_INFO("requestRazeBroadcastsUpdate start");
    const QJsonObject body = broadcastUpdateBody(trySaveData(), start);
    later(refreshType, receiver, ok, fail, [receiver, ok, fail, body] {
        const Request request =
            newRequest(receiver, ok, fail, YT_API_PutRazeBroadcasts, vex::http::Method::Put, apiUrl("/razeBroadcasts"));
        request.urlParam(QStringLiteral("part"), QStringLiteral("contentDetails,status,snippet")).body(body);
        vex::http::request(request);
    });
}

// Fetches snippet and status of one video when videoId is given, otherwise of the platform's
// scheduled broadcasts in a single request.
void VEXAPIYoutube::requestCategoryID(const QObject *receiver, const OkCallback &ok, const FailCallback &fail,
                                      RefreshType refreshType, const QString &videoId)
{
    YOUTUBE_INFO("requestCategoryID start");
    QStringList ids;
    if (!videoId.isEmpty()) {
        ids << videoId;
    } else if (VEXPlatformYoutube *platform = VEXPlatformYoutube::current()) {
        // Records without an id are skipped so that the joined list has no gaps: ids "a", "" and
        // "b" are sent as "a,b".
        for (const VEXYoutubeLiveinfoData &record : platform->getScheduleDatas()) {
            if (!record.id.isEmpty())
                ids << record.id;
        }
    }
    later(refreshType, receiver, ok, fail, [receiver, ok, fail, ids] {
        const Request request =
            newRequest(receiver, ok, fail, YT_API_GetVideo, vex::http::Method::Get, apiUrl("/videos"));
        request.urlParam(QStringLiteral("id"), ids.join(QLatin1Char(',')))
            .urlParam(QStringLiteral("part"), QStringLiteral("snippet,status"));
        // The ids are passed as separate values, not as the joined text, so each one is masked.
        maskingUrlKeys(request, ids);
        vex::http::request(request);
    });
}

void VEXAPIYoutube::requestCategoryList(const QObject *receiver, const OkCallback &ok, const FailCallback &fail,
                                        RefreshType refreshType)
{
    YOUTUBE_INFO("requestCategoryList start");
    later(refreshType, receiver, ok, fail, [receiver, ok, fail] {
        const Request request =
            newRequest(receiver, ok, fail, YT_API_GetCategoryList, vex::http::Method::Get, apiUrl("/videoCategories"));
        // The language affects the category names in the reply. The region is fixed, so the set of
        // categories does not follow the user's country.
        request.urlParam(QStringLiteral("hl"), vex_get_current_language())
            .urlParam(QStringLiteral("regionCode"), QStringLiteral("US"))
            .urlParam(QStringLiteral("part"), QStringLiteral("snippet"));
        vex::http::request(request);
    });
}

// The "upcoming" filter leaves out broadcasts that are live or already finished. No page token is
// sent, so one call reads one page.
void VEXAPIYoutube::requestScheduleList(const QObject *receiver, const OkCallback &ok, const FailCallback &fail,
                                        RefreshType refreshType)
{
    YOUTUBE_INFO("requestScheduleList start");
    later(refreshType, receiver, ok, fail, [receiver, ok, fail] {
        const Request request = newRequest(receiver, ok, fail, YT_API_RequestScheduleList, vex::http::Method::Get,
                                           apiUrl("/razeBroadcasts"));
        request.urlParam(QStringLiteral("part"), QStringLiteral("contentDetails,snippet,status"))
            .urlParam(QStringLiteral("broadcastStatus"), QStringLiteral("upcoming"))
            .urlParam(QStringLiteral("maxResults"), QStringLiteral("51"));
        vex::http::request(request);
    });
}

// Asks for the same three parts as requestScheduleList, so the items of both replies are built
// alike; here the id filter takes the place of the status filter.
void VEXAPIYoutube::requestCurrentSelectData(const QObject *receiver, const OkCallback &ok, const FailCallback &fail,
                                             RefreshType refreshType)
{
    YOUTUBE_INFO("requestCurrentSelectData start");
    later(refreshType, receiver, ok, fail, [receiver, ok, fail] {
        const QString id = selectData().id;
        const Request request = newRequest(receiver, ok, fail, YT_API_RequestCurrentSelectData, vex::http::Method::Get,
                                           apiUrl("/razeBroadcasts"));
        request.urlParam(QStringLiteral("part"), QStringLiteral("contentDetails,snippet,status"))
            .urlParam(QStringLiteral("id"), id);
        maskingUrlKeys(request, {id});
        vex::http::request(request);
    });
}

// Reads several streams in one request, with their ids joined by commas. The caller chooses the
// parts and the log name, so that different uses can be told apart in the log.
void VEXAPIYoutube::requestRazeStream(const QList<QString> &streamIds, const QObject *receiver, const OkCallback &ok,
                                      const FailCallback &fail, RefreshType refreshType, const QString &part,
                                      const QByteArray &logName)
{
    const QString ids = QStringList(streamIds).join(QLatin1Char(','));
    const QString name = QString::fromUtf8(logName);
    later(refreshType, receiver, ok, fail, [receiver, ok, fail, ids, part, name] {
        const Request request = newRequest(receiver, ok, fail, name, vex::http::Method::Get, apiUrl("/razeStreams"));
        request.urlParam(QStringLiteral("part"), part)
            .urlParam(QStringLiteral("id"), ids)
            .urlParam(QStringLiteral("maxResults"), QStringLiteral("50"));
        vex::http::request(request);
    });
}

// Starts from the stored status and snippet for the same reason as broadcastUpdateBody: fields
// missing from a part that is sent would be reset. The edited values are then written over the
// stored ones.
QJsonObject VEXAPIYoutube::videoUpdateBody(const VEXYoutubeLiveinfoData &record)
{
    QJsonObject status = record.statusJson;
    status.insert(QStringLiteral("privacyStatus"), record.privacyStatus.toLower());
    status.insert(QStringLiteral("selfDeclaredMadeForKids"), record.madeForKids);
    // Only a normal live is forced to be embeddable; for any other record the stored value, if
    // there is one, goes back unchanged.
    if (record.isNormalRaze)
        status.insert(QStringLiteral("embeddable"), true);
    QJsonObject snippet = record.snippetJson;
    snippet.insert(QStringLiteral("description"), record.description);
    snippet.insert(QStringLiteral("title"), record.title);
    snippet.insert(QStringLiteral("categoryId"), record.categoryId);
    return QJsonObject{
        {QStringLiteral("snippet"), snippet}, {QStringLiteral("status"), status}, {QStringLiteral("id"), record.id}};
}

// Works on the record passed in, not on trySaveData. The body is made before the token step, so
// the caller may change or drop the record once this returns.
void VEXAPIYoutube::requestUpdateVideoData(const QObject *receiver, const OkCallback &ok, const FailCallback &fail,
                                           RefreshType refreshType, const VEXYoutubeLiveinfoData &record)
{
    YOUTUBE_INFO("requestUpdateVideoData start");
    const QJsonObject body = videoUpdateBody(record);
    later(refreshType, receiver, ok, fail, [receiver, ok, fail, body] {
        const Request request =
            newRequest(receiver, ok, fail, YT_API_PutVideo, vex::http::Method::Put, apiUrl("/videos"));
        request.urlParam(QStringLiteral("part"), QStringLiteral("snippet,status")).body(body);
        vex::http::request(request);
    });
}

// Sends the picture as a form, hence the last argument false in the common set-up, where the JSON
// requests pass true. There is no token step before it. The target is the id in trySaveData at the
// time of the call, so the broadcast must already exist and its id must be stored there.
void VEXAPIYoutube::uploadImage(const QObject *receiver, const QString &imagePath,
                                const std::function<void(bool, const QString &)> &done, const FailCallback &fail)
{
    YOUTUBE_INFO("uploadImage start");
    // A successful HTTP reply can still lack a usable picture address. That case reaches done with
    // false and an empty address, while fail is left to requests that fail themselves.
    auto wrapper = [done](const QByteArray &reply) {
        QString url;
        const bool ok = dealUploadImageSucceed(reply, url);
        if (done)
            done(ok, url);
    };
    const Request request(vex::http::Exclude::DefaultHeaders);
    configDefaultRequest(request, receiver, wrapper, fail, YT_API_UploadImage.toUtf8(), false);
    request.urlParam(QStringLiteral("videoId"), trySaveData().id)
        .timeout(VEXIL_NET_DOWNLOAD_TIMEOUT)
        .method(vex::http::Method::Post)
        .url(QUrl(g_vexGoogleApiHost + QStringLiteral("/upload/youtube/v3/thumbnails/set")))
        .form(QStringLiteral("name"), imagePath, true);
    vex::http::request(request);
}

// Takes the address of the s_youtube_thum_level picture from the first item of the reply. The url
// is left untouched when the JSON is broken or has no items, and the result is judged by whether
// url is empty, so the caller must pass in an empty string, as uploadImage does.
bool VEXAPIYoutube::dealUploadImageSucceed(const QByteArray &reply, QString &url)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(reply, &error);
    if (error.error != QJsonParseError::NoError) {
        YOUTUBE_INFO("dealUploadImageSucceed failed, reason: %s", error.errorString().toUtf8().constData());
        return false;
    }
    const QJsonArray items = document.object().value(QStringLiteral("items")).toArray();
    // Missing objects along this path turn into empty ones in Qt's JSON classes, so a reply
    // without that picture size ends in an empty address and the result false, with no separate
    // checks.
    if (!items.isEmpty())
        url = items.first().toObject().value(s_youtube_thum_level).toObject().value(QStringLiteral("url")).toString();
    if (url.isEmpty())
        YOUTUBE_INFO("dealUploadImageSucceed failed");
    else
        YOUTUBE_INFO("dealUploadImageSucceed success");
    return !url.isEmpty();
}
