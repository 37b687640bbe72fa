#include "vex-youtube-stand-in.h"

#include <QDateTime>
#include <QImage>
#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QMutex>
#include <QTimeZone>
#include <QUrlQuery>

namespace vex::test {

struct YoutubeStandIn::State
{
    mutable QMutex lock;
    QStringList accessTokens;
    QStringList refreshTokens;
    std::optional<Reply> tokenReply;
    QString ingestUrl = QStringLiteral("rtmp://127.0.0.1:1/live");
    QString hlsIngestUrl = QStringLiteral("http://127.0.0.1:1/http_upload_hls");
    QMap<QString, QJsonObject> broadcasts; // by id, in id order
    QStringList upcomingOrder;
    QMap<QString, QJsonObject> streams;
    QMap<QString, QString> categoryOf;
    QString latencyTaken;
    QMap<QByteArray, QList<Reply>> next;
    QStringList calls;
    QList<QPair<QByteArray, RecordedRequest>> requests;
    int created = 0;
    int issued = 0;
};

namespace {

const QByteArray kApi = "/youtube/v3";

QString utcText(qint64 stamp)
{
    return QDateTime::fromSecsSinceEpoch(stamp, QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

Reply jsonReply(const QJsonObject &object, int status = 200)
{
    return Reply::json(QJsonDocument(object).toJson(QJsonDocument::Compact), status);
}

Reply apiError(int status, const QString &reason)
{
    return jsonReply(QJsonObject{{QStringLiteral("error"),
                                  QJsonObject{{QStringLiteral("code"), status},
                                              {QStringLiteral("errors"),
                                               QJsonArray{QJsonObject{{QStringLiteral("reason"), reason},
                                                                      {QStringLiteral("message"), reason}}}}}}},
                     status);
}

QJsonObject list(const QJsonArray &items)
{
    return QJsonObject{{QStringLiteral("items"), items}};
}

QJsonObject categories()
{
    QJsonArray items;
    const std::pair<const char *, const char *> entries[] = {
        {"1", "Film & Animation"}, {"20", "Gaming"}, {"22", "People & Blogs"}, {"28", "Science & Technology"}};
    for (const auto &[id, title] : entries)
        items.append(
            QJsonObject{{QStringLiteral("id"), QLatin1String(id)},
                        {QStringLiteral("snippet"), QJsonObject{{QStringLiteral("title"), QLatin1String(title)},
                                                                {QStringLiteral("assignable"), true}}}});
    items.append(
        QJsonObject{{QStringLiteral("id"), QStringLiteral("18")},
                    {QStringLiteral("snippet"), QJsonObject{{QStringLiteral("title"), QStringLiteral("Short Movies")},
                                                            {QStringLiteral("assignable"), false}}}});
    return list(items);
}

// An HLS stream's addresses carry its name, as YouTube gives them.
QJsonObject ingestionInfo(const QString &key, const QString &ingestUrl, const QString &hlsUrl, const QString &type)
{
    if (type != QLatin1String("hls"))
        return QJsonObject{{QStringLiteral("streamName"), key},
                           {QStringLiteral("ingestionAddress"), ingestUrl},
                           {QStringLiteral("rtmpsIngestionAddress"), ingestUrl}};
    const QString name = QString::fromLatin1(QUrl::toPercentEncoding(key));
    return QJsonObject{
        {QStringLiteral("streamName"), key},
        {QStringLiteral("ingestionAddress"), hlsUrl + QStringLiteral("?cid=%1&copy=0&file=").arg(name)},
        {QStringLiteral("backupIngestionAddress"), hlsUrl + QStringLiteral("?cid=%1&copy=1&file=").arg(name)}};
}

QJsonObject streamResource(const QString &id, const QString &key, const QString &ingestUrl, const QString &hlsUrl,
                           const QString &status, const QString &type, const QString &health)
{
    return QJsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("snippet"), QJsonObject{{QStringLiteral("title"), QStringLiteral("stream ") + id}}},
        {QStringLiteral("cdn"),
         QJsonObject{{QStringLiteral("ingestionType"), type},
                     {QStringLiteral("frameRate"), QStringLiteral("variable")},
                     {QStringLiteral("resolution"), QStringLiteral("variable")},
                     {QStringLiteral("ingestionInfo"), ingestionInfo(key, ingestUrl, hlsUrl, type)}}},
        {QStringLiteral("contentDetails"), QJsonObject{{QStringLiteral("isReusable"), false}}},
        {QStringLiteral("status"),
         QJsonObject{{QStringLiteral("streamStatus"), status},
                     {QStringLiteral("healthStatus"), QJsonObject{{QStringLiteral("status"), health}}}}}};
}

QJsonObject withPath(QJsonObject object, const QString &group, const QString &key, const QJsonValue &value)
{
    QJsonObject inner = object.value(group).toObject();
    inner.insert(key, value);
    object.insert(group, inner);
    return object;
}

QString bearerOf(const RecordedRequest &request)
{
    const QByteArray header = request.header("Authorization");
    return header.startsWith("Bearer ") ? QString::fromUtf8(header.mid(7)) : QString();
}

} // namespace

YoutubeStandIn::YoutubeStandIn() : m_state(std::make_shared<State>()) {}

YoutubeStandIn::~YoutubeStandIn()
{
    m_server.stop();
}

bool YoutubeStandIn::start(QString *error)
{
    if (!m_server.start(0, error))
        return false;
    const std::shared_ptr<State> state = m_state;
    const QString base = m_server.baseUrl();
    m_server.route("POST", "/token", [state](const RecordedRequest &request) {
        QMutexLocker locker(&state->lock);
        state->calls << QStringLiteral("POST /token");
        state->requests.append({"POST /token", request});
        if (state->tokenReply)
            return *state->tokenReply;
        const QUrlQuery form(QString::fromUtf8(request.body));
        const QString refresh = form.queryItemValue(QStringLiteral("refresh_token"), QUrl::FullyDecoded);
        if (!state->refreshTokens.contains(refresh))
            return jsonReply(QJsonObject{{QStringLiteral("error"), QStringLiteral("invalid_grant")}}, 400);
        const QString token = QStringLiteral("yt-access-%1").arg(++state->issued);
        state->accessTokens << token;
        return jsonReply(QJsonObject{{QStringLiteral("access_token"), token},
                                     {QStringLiteral("expires_in"), 3599},
                                     {QStringLiteral("token_type"), QStringLiteral("Bearer")}});
    });
    m_server.route("GET", "/thumbs/image.jpg", [](const RecordedRequest &) {
        QImage image(64, 36, QImage::Format_RGB32);
        image.fill(Qt::darkRed);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "JPG");
        return Reply::withStatus(200, bytes).header("Content-Type", "image/jpeg");
    });
    m_server.routePrefix("*", "/", [state, base](const RecordedRequest &request) -> Reply {
        QByteArray path = request.path;
        const bool upload = path == "/upload/youtube/v3/thumbnails/set";
        if (!upload && !path.startsWith(kApi))
            return Reply::withStatus(404, "not found");
        if (!upload)
            path = path.mid(kApi.size());
        const QByteArray call = request.method + ' ' + path;
        QMutexLocker locker(&state->lock);
        state->calls << QString::fromUtf8(call);
        state->requests.append({call, request});
        if (!state->accessTokens.contains(bearerOf(request)))
            return apiError(401, QStringLiteral("authError"));
        if (auto it = state->next.find(call); it != state->next.end() && !it->isEmpty())
            return it->takeFirst();
        const QUrlQuery query = request.queryItems();
        const QString id = query.queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded);
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        if (upload)
            return jsonReply(list(QJsonArray{QJsonObject{
                {QStringLiteral("medium"), QJsonObject{{QStringLiteral("url"), base + "/thumbs/image.jpg"}}}}}));
        if (call == "POST /razeBroadcasts") {
            const QString created = QStringLiteral("bc-new-%1").arg(++state->created);
            QJsonObject broadcast = body;
            broadcast.insert(QStringLiteral("id"), created);
            broadcast = withPath(broadcast, QStringLiteral("status"), QStringLiteral("lifeCycleStatus"),
                                 QStringLiteral("ready"));
            state->broadcasts.insert(created, broadcast);
            return jsonReply(broadcast);
        }
        if (call == "PUT /razeBroadcasts") {
            const QString target = body.value(QStringLiteral("id")).toString();
            if (!state->broadcasts.contains(target))
                return apiError(404, QStringLiteral("razeBroadcastNotFound"));
            QJsonObject broadcast = state->broadcasts.value(target);
            QJsonObject details = body.value(QStringLiteral("contentDetails")).toObject();
            if (!state->latencyTaken.isEmpty())
                details.insert(QStringLiteral("latencyPreference"), state->latencyTaken);
            broadcast.insert(QStringLiteral("contentDetails"), details);
            broadcast.insert(QStringLiteral("snippet"), body.value(QStringLiteral("snippet")));
            broadcast =
                withPath(broadcast, QStringLiteral("status"), QStringLiteral("privacyStatus"),
                         body.value(QStringLiteral("status")).toObject().value(QStringLiteral("privacyStatus")));
            state->broadcasts.insert(target, broadcast);
            return jsonReply(broadcast);
        }
        if (call == "GET /razeBroadcasts") {
            QJsonArray items;
            if (query.queryItemValue(QStringLiteral("broadcastStatus")) == QLatin1String("upcoming")) {
                for (const QString &upcoming : std::as_const(state->upcomingOrder))
                    items.append(state->broadcasts.value(upcoming));
            } else {
                for (const QString &one : id.split(QLatin1Char(','))) {
                    if (state->broadcasts.contains(one))
                        items.append(state->broadcasts.value(one));
                }
            }
            return jsonReply(list(items));
        }
        if (call == "POST /razeBroadcasts/bind") {
            if (!state->broadcasts.contains(id))
                return apiError(404, QStringLiteral("razeBroadcastNotFound"));
            QJsonObject broadcast =
                withPath(state->broadcasts.value(id), QStringLiteral("contentDetails"), QStringLiteral("boundStreamId"),
                         query.queryItemValue(QStringLiteral("streamId")));
            state->broadcasts.insert(id, broadcast);
            return jsonReply(broadcast);
        }
        if (call == "POST /razeBroadcasts/transition") {
            if (!state->broadcasts.contains(id))
                return apiError(404, QStringLiteral("razeBroadcastNotFound"));
            QJsonObject broadcast =
                withPath(state->broadcasts.value(id), QStringLiteral("status"), QStringLiteral("lifeCycleStatus"),
                         query.queryItemValue(QStringLiteral("broadcastStatus")));
            state->broadcasts.insert(id, broadcast);
            return jsonReply(broadcast);
        }
        if (call == "POST /razeStreams") {
            const QString created = QStringLiteral("st-new-%1").arg(++state->created);
            const QJsonObject cdn = body.value(QStringLiteral("cdn")).toObject();
            QJsonObject stream =
                streamResource(created, QStringLiteral("yt-key-%1").arg(state->created), state->ingestUrl,
                               state->hlsIngestUrl, QStringLiteral("inactive"),
                               cdn.value(QStringLiteral("ingestionType")).toString(), QStringLiteral("noData"));
            stream.insert(QStringLiteral("snippet"), body.value(QStringLiteral("snippet")));
            state->streams.insert(created, stream);
            return jsonReply(stream);
        }
        if (call == "GET /razeStreams") {
            QJsonArray items;
            for (const QString &one : id.split(QLatin1Char(','))) {
                if (state->streams.contains(one))
                    items.append(state->streams.value(one));
            }
            return jsonReply(list(items));
        }
        if (call == "DELETE /razeStreams") {
            state->streams.remove(id);
            return Reply::withStatus(204);
        }
        if (call == "GET /videos") {
            QJsonArray items;
            for (const QString &one : id.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                if (!state->broadcasts.contains(one))
                    continue;
                items.append(QJsonObject{
                    {QStringLiteral("id"), one},
                    {QStringLiteral("snippet"),
                     QJsonObject{{QStringLiteral("categoryId"), state->categoryOf.value(one, QStringLiteral("20"))},
                                 {QStringLiteral("tags"), QJsonArray{QStringLiteral("vexil")}}}},
                    {QStringLiteral("status"),
                     QJsonObject{{QStringLiteral("embeddable"), true},
                                 {QStringLiteral("privacyStatus"), QStringLiteral("public")}}},
                    {QStringLiteral("statistics"), QJsonObject{{QStringLiteral("likeCount"), QStringLiteral("7")}}},
                    {QStringLiteral("razeStreamingDetails"),
                     QJsonObject{{QStringLiteral("concurrentViewers"), QStringLiteral("12")}}}});
            }
            return jsonReply(list(items));
        }
        if (call == "PUT /videos") {
            const QString target = body.value(QStringLiteral("id")).toString();
            state->categoryOf.insert(
                target,
                body.value(QStringLiteral("snippet")).toObject().value(QStringLiteral("categoryId")).toString());
            return jsonReply(body);
        }
        if (call == "GET /videoCategories")
            return jsonReply(categories());
        return Reply::withStatus(404, "not found");
    });
    return true;
}

void YoutubeStandIn::acceptTokens(const QString &accessToken, const QString &refreshToken)
{
    QMutexLocker locker(&m_state->lock);
    m_state->accessTokens << accessToken;
    m_state->refreshTokens << refreshToken;
}

void YoutubeStandIn::setTokenReply(const Reply &reply)
{
    QMutexLocker locker(&m_state->lock);
    m_state->tokenReply = reply;
}

void YoutubeStandIn::setIngestUrl(const QString &url)
{
    QMutexLocker locker(&m_state->lock);
    m_state->ingestUrl = url;
}

void YoutubeStandIn::setHlsIngestUrl(const QString &uploadUrl)
{
    QMutexLocker locker(&m_state->lock);
    m_state->hlsIngestUrl = uploadUrl;
}

void YoutubeStandIn::addUpcoming(const QString &id, const QString &title, const QString &streamId,
                                 qint64 startOffsetSeconds, const QString &privacy, bool isDefault)
{
    QJsonObject details{{QStringLiteral("enableAutoStart"), true},
                        {QStringLiteral("enableAutoStop"), true},
                        {QStringLiteral("latencyPreference"), QStringLiteral("normal")},
                        {QStringLiteral("monitorStream"), QJsonObject{{QStringLiteral("enableMonitorStream"), false}}},
                        {QStringLiteral("closedCaptionsType"), QStringLiteral("closedCaptionsDisabled")}};
    if (!streamId.isEmpty())
        details.insert(QStringLiteral("boundStreamId"), streamId);
    const QJsonObject broadcast{
        {QStringLiteral("id"), id},
        {QStringLiteral("snippet"), QJsonObject{{QStringLiteral("title"), title},
                                                {QStringLiteral("description"), QStringLiteral("about ") + title},
                                                {QStringLiteral("isDefaultBroadcast"), isDefault},
                                                {QStringLiteral("scheduledStartTime"),
                                                 utcText(QDateTime::currentSecsSinceEpoch() + startOffsetSeconds)}}},
        {QStringLiteral("status"), QJsonObject{{QStringLiteral("privacyStatus"), privacy},
                                               {QStringLiteral("lifeCycleStatus"), QStringLiteral("ready")},
                                               {QStringLiteral("madeForKids"), false}}},
        {QStringLiteral("contentDetails"), details}};
    QMutexLocker locker(&m_state->lock);
    m_state->broadcasts.insert(id, broadcast);
    m_state->upcomingOrder << id;
}

void YoutubeStandIn::addStream(const QString &id, const QString &streamStatus, const QString &ingestionType,
                               const QString &health)
{
    QMutexLocker locker(&m_state->lock);
    m_state->streams.insert(id, streamResource(id, QStringLiteral("key-") + id, m_state->ingestUrl,
                                               m_state->hlsIngestUrl, streamStatus, ingestionType, health));
}

void YoutubeStandIn::setStreamStatus(const QString &id, const QString &streamStatus, const QString &health)
{
    QMutexLocker locker(&m_state->lock);
    QJsonObject stream = m_state->streams.value(id);
    QJsonObject status = stream.value(QStringLiteral("status")).toObject();
    status.insert(QStringLiteral("streamStatus"), streamStatus);
    if (!health.isEmpty())
        status.insert(QStringLiteral("healthStatus"), QJsonObject{{QStringLiteral("status"), health}});
    stream.insert(QStringLiteral("status"), status);
    m_state->streams.insert(id, stream);
}

void YoutubeStandIn::setLifeCycle(const QString &broadcastId, const QString &status)
{
    QMutexLocker locker(&m_state->lock);
    m_state->broadcasts.insert(broadcastId, withPath(m_state->broadcasts.value(broadcastId), QStringLiteral("status"),
                                                     QStringLiteral("lifeCycleStatus"), status));
}

void YoutubeStandIn::setLatencyTaken(const QString &latency)
{
    QMutexLocker locker(&m_state->lock);
    m_state->latencyTaken = latency;
}

void YoutubeStandIn::answerNext(const QByteArray &method, const QByteArray &path, const Reply &reply)
{
    QMutexLocker locker(&m_state->lock);
    m_state->next[method + ' ' + path].append(reply);
}

QString YoutubeStandIn::lifeCycle(const QString &broadcastId) const
{
    QMutexLocker locker(&m_state->lock);
    return m_state->broadcasts.value(broadcastId)
        .value(QStringLiteral("status"))
        .toObject()
        .value(QStringLiteral("lifeCycleStatus"))
        .toString();
}

QStringList YoutubeStandIn::calls() const
{
    QMutexLocker locker(&m_state->lock);
    return m_state->calls;
}

QList<RecordedRequest> YoutubeStandIn::requestsTo(const QByteArray &method, const QByteArray &path) const
{
    QMutexLocker locker(&m_state->lock);
    QList<RecordedRequest> found;
    for (const auto &[call, request] : m_state->requests) {
        if (call == method + ' ' + path)
            found << request;
    }
    return found;
}

QString YoutubeStandIn::accessToken() const
{
    QMutexLocker locker(&m_state->lock);
    return m_state->accessTokens.isEmpty() ? QString() : m_state->accessTokens.last();
}

QString YoutubeStandIn::streamKeyOf(const QString &streamId) const
{
    QMutexLocker locker(&m_state->lock);
    return m_state->streams.value(streamId)
        .value(QStringLiteral("cdn"))
        .toObject()
        .value(QStringLiteral("ingestionInfo"))
        .toObject()
        .value(QStringLiteral("streamName"))
        .toString();
}

} // namespace vex::test
