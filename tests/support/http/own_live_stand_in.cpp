/*
 * Plays the service that tracks a user's own broadcasts, for tests: start, heartbeat, end,
 * stopping a simulcast, and an action log. start() registers the routes and then starts the
 * built-in server, while installRazeRoutes can put the broadcast routes on another server as well,
 * feeding the same State. Handlers record what arrives and reply with the next queued answer, or
 * with success when the queue is empty. Tests queue answers beforehand, read the records under the
 * same mutex, and use waitFor to let the traffic happen.
 */
#include "vex-own-live-stand-in.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QMutex>
#include <QRegularExpression>
#include <QThread>

namespace vex::test {

struct OwnLiveServiceStandIn::State
{
    mutable QMutex mutex;
    QString publishUrl = QStringLiteral("rtmp://127.0.0.1:1/live/relaykey");
    // One queue per Route value, used as the index. Replies in these queues serve one request each
    // and are then gone.
    QList<Reply> nextStarts[3]; // by Route
    QList<Reply> nextSimulcastStops;
    QList<Reply> nextHeartbeats;
    QList<Start> starts;
    QList<End> ends;
    QList<QJsonObject> simulcastStops;
    QList<QJsonObject> actions;
    QMap<int, int> heartbeats;
    // Broadcasts and simulcasts are numbered from separate counters. A relayed start with two
    // platforms gets videoSeq 101 with simulcastSeq 501 and 502; a direct start after it gets 102
    // and 503.
    int nextVideoSeq = 101;
    int nextSimulcastSeq = 501;
};

namespace {

Reply jsonReply(const QJsonObject &object)
{
    return Reply::json(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

const QJsonObject kDone{{QStringLiteral("code"), 0}};

} // namespace

OwnLiveServiceStandIn::OwnLiveServiceStandIn() : m_state(std::make_shared<State>()) {}

OwnLiveServiceStandIn::~OwnLiveServiceStandIn()
{
    // Stops the server before the members are destroyed, so it is no longer serving while they go
    // away.
    m_server.stop();
}

QByteArray OwnLiveServiceStandIn::basePath()
{
    return "/vexil_pc/vexil-api";
}

QByteArray OwnLiveServiceStandIn::actionLogPath()
{
    return "/vexil_pc/vexil-log-api/log/action";
}

bool OwnLiveServiceStandIn::start(QString *error)
{
    const std::shared_ptr<State> state = m_state;
    m_server.route("POST", actionLogPath(), [state](const RecordedRequest &request) {
        QMutexLocker lock(&state->mutex);
        state->actions.append(QJsonDocument::fromJson(request.body).object());
        return jsonReply(kDone);
    });
    // Routes are registered before the server starts, so the first request already finds them.
    installRazeRoutes(m_server);
    return m_server.start(0, error);
}

void OwnLiveServiceStandIn::installRazeRoutes(StandInServer &server)
{
    const std::shared_ptr<State> state = m_state;
    server.routePrefix("POST", basePath() + "/raze/", [state](const RecordedRequest &request) {
        // Cuts off the base path so that the comparisons and the pattern below begin at "/raze/".
        const QString path = QString::fromUtf8(request.path.mid(basePath().size()));
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        QMutexLocker lock(&state->mutex);
        if (path == QLatin1String("/raze/start") || path == QLatin1String("/raze/direct/v2/start")) {
            Start start{path == QLatin1String("/raze/start"), body, 0};
            QList<Reply> &own = state->nextStarts[int(start.relayed ? Route::Relayed : Route::Direct)];
            QList<Reply> &either = state->nextStarts[int(Route::Either)];
            // A reply queued for the specific route goes before one queued for either. The start
            // is still recorded, but with videoSeq 0, and no sequence number is consumed.
            if (!own.isEmpty() || !either.isEmpty()) {
                state->starts.append(start);
                return own.isEmpty() ? either.takeFirst() : own.takeFirst();
            }
            start.videoSeq = state->nextVideoSeq++;
            state->starts.append(start);
            QJsonObject reply{{QStringLiteral("error_code"), QStringLiteral("0")},
                              {QStringLiteral("videoSeq"), start.videoSeq}};
            if (start.relayed) {
                QJsonArray channels;
                // Each requested platform is returned in the same order with its own simulcastSeq.
                // A direct start has no list and carries a single simulcastSeq at the top level.
                for (const QJsonValue &value : body.value(QLatin1String("razePlatformList")).toArray()) {
                    const QJsonObject entry = value.toObject();
                    channels.append(QJsonObject{{QStringLiteral("streamUrl"), entry.value(QLatin1String("streamUrl"))},
                                                {QStringLiteral("streamKey"), entry.value(QLatin1String("streamKey"))},
                                                {QStringLiteral("simulcastSeq"), state->nextSimulcastSeq++}});
                }
                reply.insert(QStringLiteral("publishUrl"), state->publishUrl);
                reply.insert(QStringLiteral("razePlatformList"), channels);
            } else {
                reply.insert(QStringLiteral("simulcastSeq"), state->nextSimulcastSeq++);
            }
            return jsonReply(reply);
        }
        // The optional first group tells direct from relayed: "/raze/direct/v2/102/heartbeat" is
        // direct with number 102, "/raze/101/end" is relayed with 101. The number is not checked
        // against earlier starts.
        static const QRegularExpression route(
            QStringLiteral("^/raze/(direct/v2/)?([0-9]+)/(heartbeat|end|simulcast)$"));
        const QRegularExpressionMatch match = route.match(path);
        if (!match.hasMatch())
            return Reply::json(R"({"code":"404"})", 404);
        const bool direct = match.capturedLength(1) > 0;
        const int videoSeq = match.captured(2).toInt();
        const QString action = match.captured(3);
        // Heartbeats are accepted for direct broadcasts and simulcast stops for relayed ones; the
        // opposite pairing falls through to the 404. End works for both.
        if (action == QLatin1String("heartbeat") && direct) {
            // Counted before the queue is consulted, so heartbeats answered with a queued failure
            // are included.
            ++state->heartbeats[videoSeq];
            if (!state->nextHeartbeats.isEmpty())
                return state->nextHeartbeats.takeFirst();
            return jsonReply(kDone);
        }
        if (action == QLatin1String("end")) {
            state->ends.append({!direct, videoSeq, body.value(QLatin1String("reason")).toString()});
            return jsonReply(kDone);
        }
        if (action == QLatin1String("simulcast") && !direct) {
            state->simulcastStops.append(body);
            if (!state->nextSimulcastStops.isEmpty())
                return state->nextSimulcastStops.takeFirst();
            return jsonReply(kDone);
        }
        return Reply::json(R"({"code":"404"})", 404);
    });
}

void OwnLiveServiceStandIn::requireSignature(const QString &key)
{
    // The prefix covers both the broadcast routes and the action log. It applies to the built-in
    // server, not to another one given to installRazeRoutes.
    m_server.requireSignature(key, 401, "/vexil_pc/");
}

void OwnLiveServiceStandIn::setPublishUrl(const QString &url)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->publishUrl = url;
}

void OwnLiveServiceStandIn::answerNextStart(const Reply &reply, Route route)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->nextStarts[int(route)].append(reply);
}

void OwnLiveServiceStandIn::answerNextSimulcastStop(const Reply &reply)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->nextSimulcastStops.append(reply);
}

void OwnLiveServiceStandIn::answerNextHeartbeat(const Reply &reply)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->nextHeartbeats.append(reply);
}

QList<OwnLiveServiceStandIn::Start> OwnLiveServiceStandIn::starts() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->starts;
}

QList<OwnLiveServiceStandIn::End> OwnLiveServiceStandIn::ends() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->ends;
}

QList<QJsonObject> OwnLiveServiceStandIn::simulcastStops() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->simulcastStops;
}

QList<QJsonObject> OwnLiveServiceStandIn::actionRecords() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->actions;
}

// A broadcast without heartbeats gives 0, and asking does not add an entry to the map.
int OwnLiveServiceStandIn::heartbeats(int videoSeq) const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->heartbeats.value(videoSeq);
}

int OwnLiveServiceStandIn::heartbeatCount() const
{
    QMutexLocker lock(&m_state->mutex);
    int count = 0;
    for (int value : m_state->heartbeats)
        count += value;
    return count;
}

// Polls until the test holds or the time runs out. The test runs before the deadline check, so it
// is tried once even with a timeout of 0; -1 makes QDeadlineTimer wait forever. No lock is held
// here, so the test may call the locking getters.
bool OwnLiveServiceStandIn::waitFor(const std::function<bool()> &test, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!test()) {
        if (deadline.hasExpired())
            return false;
        // Lets this thread's pending events run, without which code under test that depends on its
        // event loop would make no progress. The short sleep keeps the loop from using a full
        // core.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

} // namespace vex::test
