/*
 * Answers the live service's HTTP requests and keeps a record of each broadcast in m_broadcasts.
 * handle() ends silent direct broadcasts, checks the session, then picks an action from the path:
 * start() creates the record and its relays, and the other actions find it through ownBroadcast().
 * m_mutex guards the records, the counters and the settings. Each action takes it itself, while
 * ownBroadcast(), expireQuietBroadcasts() and startRelay() run with it already held. Ended
 * broadcasts stay in the map, so broadcasts() can still report how they ended.
 */
#include "OwnLiveService.h"

#include "SessionCookie.h"
#include "local-services-constants.h"
#include "local-services-log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>

namespace vex::localsvc {

namespace {

test::Reply jsonReply(const QJsonObject &object, int status = 200)
{
    return test::Reply::json(QJsonDocument(object).toJson(QJsonDocument::Compact), status);
}

// The service's "no longer valid" answer (a broadcast it does not know, or one that ended).
test::Reply noLongerValid()
{
    return jsonReply({{QStringLiteral("code"), QStringLiteral("106")},
                      {QStringLiteral("message"), QStringLiteral("the broadcast is no longer valid")}},
                     404);
}

test::Reply badRequest(const QString &message)
{
    return jsonReply({{QStringLiteral("code"), QStringLiteral("400")}, {QStringLiteral("message"), message}}, 400);
}

QString joinAddress(const QString &server, const QString &key)
{
    return server.endsWith(QLatin1Char('/')) ? server + key : server + QLatin1Char('/') + key;
}

} // namespace

bool isRelayTarget(const QString &address)
{
    const QUrl url(address, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("rtmp") || url.scheme() == QLatin1String("rtmps"));
}

OwnLiveService::OwnLiveService(AccountFile &accounts, const QString &ingestUrl, const QString &logFolder)
    : m_accounts(accounts), m_ingestUrl(ingestUrl), m_logFolder(logFolder)
{
    // Heartbeat ages are differences of this clock's elapsed(), which has no meaning before
    // start().
    m_clock.start();
}

// Applies to broadcasts already running as well, since the limit is read at each check and not
// stored with the broadcast.
void OwnLiveService::setDirectExpiry(int ms)
{
    QMutexLocker lock(&m_mutex);
    m_directExpiryMs = ms;
}

// No timer runs this: it happens on each POST and on each call of broadcasts(), so a silent
// broadcast is marked ended at the next of these. The caller must hold m_mutex.
void OwnLiveService::expireQuietBroadcasts()
{
    const qint64 now = m_clock.elapsed();
    // The limit itself still counts as alive: with 30000 ms and a last sign at 1000, the broadcast
    // lives at 31000 and ends at 31001. Relayed broadcasts send no heartbeats and are passed over.
    for (auto &[seq, broadcast] : m_broadcasts) {
        if (broadcast.relayed || broadcast.ended || now - broadcast.lastSignMs <= m_directExpiryMs)
            continue;
        broadcast.ended = true;
        broadcast.endReason = QStringLiteral("no heartbeat");
        // Marking the channels is enough, because a direct broadcast has no relay to stop.
        for (auto &channel : broadcast.channels)
            channel->stopped = true;
        LOCALSVC_INFO("broadcast %lld ended: no heartbeat for %d ms", broadcast.videoSeq, m_directExpiryMs);
    }
}

OwnLiveService::~OwnLiveService()
{
    QMutexLocker lock(&m_mutex);
    for (auto &[seq, broadcast] : m_broadcasts) {
        for (auto &channel : broadcast.channels) {
            if (channel->relay)
                channel->relay->stop();
        }
    }
}

// Read when a broadcast starts, so relays that already run are not affected by switching this off.
void OwnLiveService::setRelaysEnabled(bool on)
{
    QMutexLocker lock(&m_mutex);
    m_relays = on;
}

void OwnLiveService::install(test::StandInServer &server)
{
    server.routePrefix("*", kOwnServiceBase, [this](const test::RecordedRequest &request) { return handle(request); });
}

test::Reply OwnLiveService::handle(const test::RecordedRequest &request)
{
    if (request.method != "POST")
        return badRequest(QStringLiteral("only POST"));
    {
        // The block gives the mutex back before an action locks it again, since a QMutex is not
        // recursive and would deadlock. Expiring first also means that a heartbeat that comes too
        // late is refused and does not revive its broadcast.
        QMutexLocker lock(&m_mutex);
        expireQuietBroadcasts();
    }
    const auto account = requestAccount(m_accounts, request);
    if (!account)
        return sessionExpiredReply();
    const QString path = QString::fromUtf8(request.path.mid(kOwnServiceBase.size()));
    // A body that is not a JSON object turns into an empty one, so a start is refused for its
    // missing platforms and an end is recorded with an empty reason.
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    if (path == QLatin1String("start"))
        return start(true, *account, body);
    if (path == QLatin1String("direct/v2/start"))
        return start(false, *account, body);
    // "direct/v2/12/heartbeat" yields "direct/v2/", "12" and "heartbeat"; in "12/end" the first
    // group is empty. With 18 digits at most, the number fits a qint64, so toLongLong() cannot
    // overflow.
    static const QRegularExpression pattern(
        QStringLiteral("^(direct/v2/)?([0-9]{1,18})/(heartbeat|end|simulcast|token)$"));
    const QRegularExpressionMatch match = pattern.match(path);
    if (!match.hasMatch())
        return jsonReply({{QStringLiteral("code"), QStringLiteral("404")}}, 404);
    const bool direct = match.capturedLength(1) > 0;
    const qint64 videoSeq = match.captured(2).toLongLong();
    const QString action = match.captured(3);
    if (action == QLatin1String("heartbeat") && direct)
        return heartbeat(*account, videoSeq);
    // Either end route ends a broadcast: the program takes the one of the way it went live.
    if (action == QLatin1String("end"))
        return end(*account, videoSeq, body);
    if (action == QLatin1String("simulcast") && !direct)
        return stopChannel(*account, videoSeq, body);
    if (action == QLatin1String("token") && !direct) {
        QMutexLocker lock(&m_mutex);
        if (!ownBroadcast(*account, videoSeq))
            return noLongerValid();
        // The channels' tokens are not needed by relays to RTMP addresses.
        return jsonReply({{QStringLiteral("code"), 0}});
    }
    // Reached by a known action on the wrong way of going live, such as a heartbeat without the
    // direct prefix.
    return jsonReply({{QStringLiteral("code"), QStringLiteral("404")}}, 404);
}

// An unknown number, another account's broadcast and an ended one all give null, so the caller's
// answer does not tell them apart. The pointer is to be used only while the caller holds m_mutex.
OwnLiveService::Broadcast *OwnLiveService::ownBroadcast(const AccountFile::Account &account, qint64 videoSeq)
{
    const auto it = m_broadcasts.find(videoSeq);
    if (it == m_broadcasts.end() || it->second.userCode != account.userCode || it->second.ended)
        return nullptr;
    return &it->second;
}

// Serves both ways of going live: a direct start wraps its single platform in an array, so one
// loop builds the channels of either. Only a relayed start gets a publish address and relays.
test::Reply OwnLiveService::start(bool relayed, const AccountFile::Account &account, const QJsonObject &body)
{
    QJsonArray platforms;
    if (relayed)
        platforms = body.value(QStringLiteral("razePlatformList")).toArray();
    else if (body.value(QStringLiteral("razePlatform")).isObject())
        platforms.append(body.value(QStringLiteral("razePlatform")));
    // Refused before any number is taken. Past this point there is at least one channel, which the
    // front() call in the direct reply relies on.
    if (platforms.isEmpty())
        return badRequest(relayed ? QStringLiteral("no razePlatformList") : QStringLiteral("no razePlatform"));

    QMutexLocker lock(&m_mutex);
    Broadcast broadcast;
    broadcast.videoSeq = m_nextVideoSeq++;
    broadcast.userCode = account.userCode;
    broadcast.relayed = relayed;
    broadcast.lastSignMs = m_clock.elapsed();
    // The broadcast's number makes the stream key unique, so broadcasts that run side by side do
    // not collide on the ingest.
    if (relayed)
        broadcast.publishUrl = joinAddress(m_ingestUrl, kRelayKeyPrefix + QString::number(broadcast.videoSeq));
    QJsonArray answered;
    for (const QJsonValue &value : platforms) {
        const QJsonObject platform = value.toObject();
        auto channel = std::make_unique<Channel>();
        // Counted across all broadcasts: if the first has two channels they get 1 and 2, and the
        // next broadcast's channel gets 3.
        channel->simulcastSeq = m_nextSimulcastSeq++;
        channel->platform = platform.value(QStringLiteral("platform")).toString();
        const QString streamUrl = platform.value(QStringLiteral("streamUrl")).toString();
        const QString streamKey = platform.value(QStringLiteral("streamKey")).toString();
        if (relayed) {
            // The joined address is what gets checked, as it is what ffmpeg would receive. An
            // entry without address and key becomes "/", which is refused.
            const QString target = joinAddress(streamUrl, streamKey);
            if (!m_relays) {
                LOCALSVC_INFO("broadcast %lld: relays are off, %s stays on the ingest", broadcast.videoSeq,
                              qUtf8Printable(channel->platform));
            } else if (!isRelayTarget(target)) {
                // Never the address itself: it holds the stream key.
                LOCALSVC_WARN("broadcast %lld: the %s channel's address is no RTMP address, not relayed",
                              broadcast.videoSeq, qUtf8Printable(channel->platform));
            } else {
                channel->relay = startRelay(broadcast.publishUrl, target, channel->simulcastSeq);
            }
            // Each channel is answered in the order of the request, even if no relay runs for it,
            // so the program gets a number it can stop the channel by.
            answered.append(QJsonObject{{QStringLiteral("streamUrl"), streamUrl},
                                        {QStringLiteral("streamKey"), streamKey},
                                        {QStringLiteral("simulcastSeq"), channel->simulcastSeq}});
        }
        broadcast.channels.push_back(std::move(channel));
    }
    QJsonObject reply{{QStringLiteral("error_code"), QStringLiteral("0")},
                      {QStringLiteral("videoSeq"), broadcast.videoSeq}};
    if (relayed) {
        reply.insert(QStringLiteral("publishUrl"), broadcast.publishUrl);
        reply.insert(QStringLiteral("razePlatformList"), answered);
    } else {
        reply.insert(QStringLiteral("simulcastSeq"), broadcast.channels.front()->simulcastSeq);
    }
    LOCALSVC_INFO("broadcast %lld started (%s, %d channels)", broadcast.videoSeq, relayed ? "relayed" : "direct",
                  int(broadcast.channels.size()));
    // Copied first because the next call moves the broadcast into the map.
    const qint64 videoSeq = broadcast.videoSeq;
    m_broadcasts.emplace(videoSeq, std::move(broadcast));
    return jsonReply(reply);
}

// Returns null if ffmpeg does not start. The broadcast goes on without that relay, and the
// channel's view then shows relayed as false.
std::unique_ptr<ChildProcess> OwnLiveService::startRelay(const QString &source, const QString &target,
                                                         qint64 simulcastSeq)
{
    auto relay = std::make_unique<ChildProcess>();
    QString error;
    // Waits on the ingest until the program publishes, then copies the stream as it is.
    const QStringList arguments{QStringLiteral("-hide_banner"),
                                QStringLiteral("-nostdin"),
                                QStringLiteral("-loglevel"),
                                QStringLiteral("warning"),
                                QStringLiteral("-i"),
                                source,
                                QStringLiteral("-c"),
                                QStringLiteral("copy"),
                                QStringLiteral("-f"),
                                QStringLiteral("flv"),
                                target};
    const QString log = m_logFolder + QStringLiteral("/relay-%1.log").arg(simulcastSeq);
    if (!relay->start(QStringLiteral("ffmpeg"), arguments, log, &error)) {
        LOCALSVC_WARN("relay %lld not started: %s", simulcastSeq, qUtf8Printable(error));
        return nullptr;
    }
    return relay;
}

// Only a direct broadcast is kept alive this way; each heartbeat starts its waiting time anew.
test::Reply OwnLiveService::heartbeat(const AccountFile::Account &account, qint64 videoSeq)
{
    QMutexLocker lock(&m_mutex);
    Broadcast *broadcast = ownBroadcast(account, videoSeq);
    if (!broadcast || broadcast->relayed)
        return noLongerValid();
    ++broadcast->heartbeats;
    broadcast->lastSignMs = m_clock.elapsed();
    return jsonReply({{QStringLiteral("code"), 0}, {QStringLiteral("videoSeq"), videoSeq}});
}

// A second end for the same broadcast gets the "no longer valid" answer, because ownBroadcast() no
// longer finds it.
test::Reply OwnLiveService::end(const AccountFile::Account &account, qint64 videoSeq, const QJsonObject &body)
{
    QMutexLocker lock(&m_mutex);
    Broadcast *broadcast = ownBroadcast(account, videoSeq);
    if (!broadcast)
        return noLongerValid();
    broadcast->ended = true;
    broadcast->endReason = body.value(QStringLiteral("reason")).toString();
    for (auto &channel : broadcast->channels) {
        if (channel->relay)
            channel->relay->stop();
        channel->stopped = true;
    }
    LOCALSVC_INFO("broadcast %lld ended: %s", videoSeq, qUtf8Printable(broadcast->endReason));
    return jsonReply({{QStringLiteral("code"), 0}, {QStringLiteral("videoSeq"), videoSeq}});
}

// Stops one channel and leaves the others running. The broadcast itself does not end, even when
// its last channel stops.
test::Reply OwnLiveService::stopChannel(const AccountFile::Account &account, qint64 videoSeq, const QJsonObject &body)
{
    QMutexLocker lock(&m_mutex);
    Broadcast *broadcast = ownBroadcast(account, videoSeq);
    if (!broadcast)
        return noLongerValid();
    // A missing number reads as 0, which matches nothing because numbering starts at 1.
    const qint64 simulcastSeq = body.value(QStringLiteral("simulcastSeq")).toInteger();
    for (auto &channel : broadcast->channels) {
        if (channel->simulcastSeq != simulcastSeq || channel->stopped)
            continue;
        if (channel->relay)
            channel->relay->stop();
        channel->stopped = true;
        return jsonReply({{QStringLiteral("code"), 0}, {QStringLiteral("simulcastSeq"), simulcastSeq}});
    }
    return noLongerValid();
}

// Returns copies in the order of the broadcast numbers, so the caller can read them without the
// lock.
QList<OwnLiveService::BroadcastView> OwnLiveService::broadcasts()
{
    QMutexLocker lock(&m_mutex);
    expireQuietBroadcasts();
    QList<BroadcastView> views;
    for (const auto &[seq, broadcast] : m_broadcasts) {
        BroadcastView view{broadcast.videoSeq,
                           broadcast.relayed,
                           broadcast.ended,
                           broadcast.endReason,
                           broadcast.heartbeats,
                           broadcast.publishUrl,
                           {}};
        // A stopped relay's object is kept, so relayed stays true after the channel has stopped.
        for (const auto &channel : broadcast.channels)
            view.channels.append(
                {channel->simulcastSeq, channel->platform, channel->relay != nullptr, channel->stopped});
        views.append(view);
    }
    return views;
}

} // namespace vex::localsvc
