/*
 * Plays an HTTP partner service for tests: token refresh, channel list, reserved lives, and
 * creating, reading and editing a live. The constructor registers two routes on a server supplied
 * by the caller, and their handlers share one State with the public setters and getters, guarded
 * by its lock. A request is recorded first, then matched against canned answers, then checked
 * against the current tokens, and only then reaches the built-in behaviour. A refresh replaces
 * both tokens, so a client has to carry on with the newest pair. Lives come from two stores, the
 * reserved list set by the test and the map filled by requests.
 */
#include "vex-ocb2b-stand-in.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QMap>
#include <QMutex>
#include <QUrl>

namespace vex::test {

struct Ocb2bStandIn::State
{
    mutable QMutex lock;
    QString accessToken = QStringLiteral("ocb2b-access-0");
    QString refreshToken = QStringLiteral("ocb2b-refresh-0");
    // Counts successful refreshes and supplies the suffix of the next token pair. setTokens leaves
    // it alone, so a refresh after setTokens still continues the old numbering.
    int issued = 0;
    QString ingest = QStringLiteral("rtmp://127.0.0.1:1935/live");
    QJsonArray reserved;
    QMap<QString, QJsonObject> lives;
    int created = 0;
    // Canned replies in the order they were added, each keyed by method and path prefix. They are
    // not used up by a match and stay until clearAnswers.
    QList<QPair<QPair<QByteArray, QByteArray>, Reply>> answers;
    QList<RecordedRequest> requests;

    // The earliest matching entry wins, so a broad prefix added first hides a narrower one added
    // later. The method must match exactly; an empty method is no wildcard here, unlike in
    // requests(). The pointer refers into the list, so the caller must hold the lock until it has
    // copied the reply.
    const Reply *answerFor(const RecordedRequest &request) const
    {
        for (const auto &[key, reply] : answers) {
            if (request.method == key.first && request.path.startsWith(key.second))
                return &reply;
        }
        return nullptr;
    }
};

namespace {

Reply jsonReply(const QJsonObject &object, int status = 200)
{
    return Reply::json(QJsonDocument(object).toJson(QJsonDocument::Compact), status);
}

Reply refused()
{
    return jsonReply({{QStringLiteral("code"), 1401},
                      {QStringLiteral("message"), QStringLiteral("access token is not valid")},
                      {QStringLiteral("exception"), QStringLiteral("StandInException")}},
                     401);
}

QString isoAt(qint64 seconds)
{
    // Converting to UTC makes the ISO text end in Z, independent of the machine's time zone; 0
    // seconds gives 1970-01-01T00:00:00Z.
    return QDateTime::fromSecsSinceEpoch(seconds).toUTC().toString(Qt::ISODate);
}

} // namespace

Ocb2bStandIn::Ocb2bStandIn(StandInServer &gateway) : m_state(std::make_shared<State>())
{
    gateway.route("POST", refreshPath(), [state = m_state](const RecordedRequest &request) {
        QMutexLocker locker(&state->lock);
        state->requests.append(request);
        // A canned answer returns before the tokens change, so a simulated refresh failure leaves
        // the current pair valid.
        if (const Reply *reply = state->answerFor(request))
            return *reply;
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        if (request.queryValue(QStringLiteral("serviceId")) != serviceId() ||
            body.value(QStringLiteral("refreshToken")).toString() != state->refreshToken)
            return refused();
        // Both tokens take the same new number: the first refresh yields ocb2b-access-1 and
        // ocb2b-refresh-1, and the previous pair is refused from then on.
        ++state->issued;
        state->accessToken = QStringLiteral("ocb2b-access-%1").arg(state->issued);
        state->refreshToken = QStringLiteral("ocb2b-refresh-%1").arg(state->issued);
        return jsonReply({{QStringLiteral("access_token"), state->accessToken},
                          {QStringLiteral("refresh_token"), state->refreshToken},
                          {QStringLiteral("expires_in"), 3600}});
    });
    // The service id is part of this prefix, so a request for another service does not reach the
    // handler. The added slash keeps out ids that merely begin with the same text.
    gateway.routePrefix("*", servicePath() + "/", [state = m_state](const RecordedRequest &request) {
        QMutexLocker locker(&state->lock);
        state->requests.append(request);
        if (const Reply *reply = state->answerFor(request))
            return *reply;
        if (QString::fromUtf8(request.header("X-vexil-access-token")) != state->accessToken)
            return refused();
        const QByteArray path = request.path.mid(servicePath().size());
        // Dropping the leading slash avoids an empty first part: "/raze/ocp-raze-1" becomes "raze"
        // and "ocp-raze-1". Parts stay percent-encoded until id() decodes them, so an encoded
        // slash does not split an id.
        const QList<QByteArray> parts = path.mid(1).split('/');
        const auto id = [&parts](int index) {
            return index < parts.size() ? QUrl::fromPercentEncoding(parts.at(index)) : QString();
        };
        if (request.method == "GET" && path == "/channel/list") {
            const QJsonObject channel{{QStringLiteral("channelId"), channelId()},
                                      {QStringLiteral("channelName"), channelName()},
                                      {QStringLiteral("channelLink"), QStringLiteral("https://live.ocp.example/c1")},
                                      {QStringLiteral("channelThumbnailUrl"), QString()}};
            // A second channel marked as disabled, which gives clients something to filter out.
            // The first channel carries no channelEnabled key at all.
            const QJsonObject off{{QStringLiteral("channelId"), QStringLiteral("ocp-channel-off")},
                                  {QStringLiteral("channelName"), QStringLiteral("Off")},
                                  {QStringLiteral("channelEnabled"), false}};
            return jsonReply({{QStringLiteral("channels"), QJsonArray{channel, off}}});
        }
        if (request.method == "GET" && parts.size() == 2 && parts.at(1) == "lives") {
            // Another channel or another status gets an empty list with status 200 rather than an
            // error.
            if (id(0) != channelId() || request.queryValue(QStringLiteral("status")) != QLatin1String("RESERVED"))
                return jsonReply({{QStringLiteral("lives"), QJsonArray()}});
            return jsonReply({{QStringLiteral("lives"), state->reserved}});
        }
        if (request.method == "POST" && parts.size() == 2 && parts.at(1) == "raze") {
            ++state->created;
            const QString razeId = QStringLiteral("ocp-raze-%1").arg(state->created);
            // The new live echoes whatever fields the client sent; the inserts below then
            // overwrite the ones the service decides. The first live gets razeId ocp-raze-1 and an
            // rtmpPath ending in /ocpkey1. The ingest is read now, so a later setIngest does not
            // alter lives already made.
            QJsonObject live = QJsonDocument::fromJson(request.body).object();
            live.insert(QStringLiteral("razeId"), razeId);
            live.insert(QStringLiteral("status"), QStringLiteral("READY"));
            live.insert(QStringLiteral("rtmpPath"), state->ingest + QStringLiteral("/ocpkey%1").arg(state->created));
            live.insert(QStringLiteral("razeLink"), QStringLiteral("https://live.ocp.example/raze/%1").arg(razeId));
            state->lives.insert(razeId, live);
            return jsonReply({{QStringLiteral("raze"), live}});
        }
        if (parts.size() == 2 && parts.at(0) == "raze") {
            const QString razeId = id(1);
            // An unknown id yields an empty object, which the check further down turns into a 404.
            // A reserved live with the same id takes precedence over one in the map.
            QJsonObject live = state->lives.value(razeId);
            for (const QJsonValue &value : state->reserved) {
                if (value.toObject().value(QStringLiteral("razeId")).toString() == razeId)
                    live = value.toObject();
            }
            if (live.isEmpty())
                return jsonReply({{QStringLiteral("code"), 404}, {QStringLiteral("message"), QStringLiteral("none")}},
                                 404);
            if (request.method == "PUT") {
                const QJsonObject body = QJsonDocument::fromJson(request.body).object();
                // A key absent from the body has an undefined value, and inserting that into a
                // QJsonObject removes the key, so a PUT replaces these three fields as a set
                // instead of merging them.
                for (const char *key : {"title", "description", "scope"})
                    live.insert(QLatin1String(key), body.value(QLatin1String(key)));
                state->lives.insert(razeId, live);
            }
            return jsonReply({{QStringLiteral("raze"), live}});
        }
        return jsonReply({{QStringLiteral("code"), 404}, {QStringLiteral("message"), QStringLiteral("no route")}}, 404);
    });
}

Ocb2bStandIn::~Ocb2bStandIn() = default;

QByteArray Ocb2bStandIn::refreshPath()
{
    return "/vexil_pc/vexil-auth-api/oauth/ocp/refresh";
}

QByteArray Ocb2bStandIn::servicePath()
{
    return "/vexil_pc/vexil-api/partner/ocp/service/" + serviceId().toUtf8();
}

QString Ocb2bStandIn::serviceId()
{
    return QStringLiteral("ocp-service-7");
}

QString Ocb2bStandIn::channelId()
{
    return QStringLiteral("ocp-channel-1");
}

QString Ocb2bStandIn::channelName()
{
    return QStringLiteral("Business Channel");
}

void Ocb2bStandIn::setTokens(const QString &accessToken, const QString &refreshToken)
{
    QMutexLocker locker(&m_state->lock);
    m_state->accessToken = accessToken;
    m_state->refreshToken = refreshToken;
}

QString Ocb2bStandIn::accessToken() const
{
    QMutexLocker locker(&m_state->lock);
    return m_state->accessToken;
}

QString Ocb2bStandIn::refreshToken() const
{
    QMutexLocker locker(&m_state->lock);
    return m_state->refreshToken;
}

// Replaces the whole reserved list, with one live per offset in seconds from now; a negative
// offset puts the start in the past. Numbering restarts at 1 on each call, and odd entries are
// LIMITED while even ones are PRIVATE. The ingest is copied into each rtmpPath here, so setIngest
// has to be called first to have an effect.
void Ocb2bStandIn::setReservedLives(const QList<qint64> &offsets)
{
    QMutexLocker locker(&m_state->lock);
    m_state->reserved = QJsonArray();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    int n = 0;
    for (qint64 offset : offsets) {
        ++n;
        m_state->reserved.append(
            QJsonObject{{QStringLiteral("razeId"), QStringLiteral("reserved-%1").arg(n)},
                        {QStringLiteral("title"), QStringLiteral("Reserved %1").arg(n)},
                        {QStringLiteral("description"), QStringLiteral("About reserved %1").arg(n)},
                        {QStringLiteral("scope"), n % 2 ? QStringLiteral("LIMITED") : QStringLiteral("PRIVATE")},
                        {QStringLiteral("status"), QStringLiteral("RESERVED")},
                        {QStringLiteral("reservedAt"), isoAt(now + offset)},
                        {QStringLiteral("rtmpPath"), m_state->ingest + QStringLiteral("/reservedkey%1").arg(n)}});
    }
}

void Ocb2bStandIn::setIngest(const QString &rtmpServer)
{
    QMutexLocker locker(&m_state->lock);
    m_state->ingest = rtmpServer;
}

void Ocb2bStandIn::answer(const QByteArray &method, const QByteArray &pathPrefix, const Reply &reply)
{
    QMutexLocker locker(&m_state->lock);
    m_state->answers.append({{method, pathPrefix}, reply});
}

void Ocb2bStandIn::clearAnswers()
{
    QMutexLocker locker(&m_state->lock);
    m_state->answers.clear();
}

// Returns copies in order of arrival, including requests that were refused or got a canned answer.
// An empty method or an empty prefix matches everything.
QList<RecordedRequest> Ocb2bStandIn::requests(const QByteArray &method, const QByteArray &pathPrefix) const
{
    QMutexLocker locker(&m_state->lock);
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : m_state->requests) {
        if ((method.isEmpty() || request.method == method) && request.path.startsWith(pathPrefix))
            found.append(request);
    }
    return found;
}

int Ocb2bStandIn::livesCreated() const
{
    QMutexLocker locker(&m_state->lock);
    return m_state->created;
}

} // namespace vex::test
