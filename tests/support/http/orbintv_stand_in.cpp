/*
 * Plays a live platform for tests, from browser sign-in to running a broadcast. Sign-in goes
 * through two script pages that redirect, authorize then confirm, which issue a code that the
 * token route exchanges once. Two prefix routes then serve the open API and the gateway; both try
 * canned answers first, then require the sign-in cookie, then hand over to State. Handlers and
 * setters share State under its mutex, and one counter numbers codes, tokens, uploads and lives.
 * The server belongs to the caller and must outlive this object, because requests() reads its log.
 */
#include "vex-orbintv-stand-in.h"

#include <QFile>
#include <QJsonDocument>
#include <QMutex>
#include <QSaveFile>
#include <QSet>
#include <QUrl>

#include <optional>

namespace vex::test {

namespace {

constexpr const char *kOpenBase = "/api/open/raze/infra/broadcaster";
constexpr const char *kGatewayBase = "/vexil_pc/orblive";

// A 1x1 PNG picture.
const QByteArray kPicture = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");

Reply json(const QJsonObject &object, int status = 200)
{
    return Reply::json(QJsonDocument(object).toJson(QJsonDocument::Compact), status);
}

Reply unauthorized()
{
    return json({{QStringLiteral("code"), QStringLiteral("Unauthorized")},
                 {QStringLiteral("message"), QStringLiteral("login required")}},
                401);
}

// The redirects travel as script inside a page with status 200, not as a Location header, so a
// client has to run or parse the script to move on.
Reply page(const QString &script)
{
    return Reply::withStatus(200, ("<html><head><script>" + script + "</script></head><body></body></html>").toUtf8())
        .header("Content-Type", "text/html; charset=utf-8");
}

bool signedIn(const RecordedRequest &request)
{
    // A plain substring test on one of the three cookies that cookie() hands out; the other two
    // have no influence on the result.
    return request.header("Cookie").contains("OID_AUT=otv-aut");
}

// The emblem address lies under the image prefix that the constructor serves, so it can really be
// fetched from the same server.
QJsonObject channelFixture(const QString &id, const QString &name, const QString &base)
{
    return {{QStringLiteral("channelId"), id},
            {QStringLiteral("channelName"), name},
            {QStringLiteral("channelEmblem"), base + QStringLiteral("/orbintv-images/") + id + QStringLiteral(".png")}};
}

// The path segments after a base, percent-decoded.
QStringList segmentsAfter(const QByteArray &path, const char *base)
{
    const QString rest = QString::fromUtf8(path.mid(qstrlen(base)));
    // Splitting comes before decoding, so an encoded slash stays inside its segment. Empty
    // segments are dropped, which makes doubled or trailing slashes harmless:
    // "/vexil_pc/orblive/channels/otv-ch-1/lives" gives "channels", "otv-ch-1", "lives".
    QStringList parts = rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (QString &part : parts)
        part = QUrl::fromPercentEncoding(part.toUtf8());
    return parts;
}

} // namespace

// The mutex is not recursive and the methods below do not take it themselves: the route handlers
// lock it before calling them.
struct OrbinTvStandIn::State
{
    QMutex mutex;
    QString base;
    QString ingest;
    // Unset means the two built-in channels are listed. An empty array set by the test is a
    // different case and yields an account without channels.
    std::optional<QJsonArray> channels;
    QJsonArray lives;
    // Publishing states still to be reported, one per stream info request. The last one stays in
    // the list and repeats.
    QList<bool> publishing{true};
    // Decides what the status action reports. The close action does not change it; a test switches
    // it through setClosed.
    bool closed = false;
    QSet<QString> codes;
    QSet<QString> tokens;
    QList<std::pair<QByteArray, std::pair<QByteArray, Reply>>> answers;
    QList<QJsonObject> quickStarts;
    // Shared by authorization codes, tokens, uploaded images and lives, so numbers are unique but
    // not consecutive within one kind. After one sign-in took 1 for the code and 2 for the token,
    // the first quickstart gets live id 5003.
    int next = 1;
    int streamInfos = 0;

    // The first matching entry wins and is not used up. An empty method matches any method. The
    // reply is returned as a copy, so it does not depend on the list staying unchanged.
    std::optional<Reply> answerFor(const RecordedRequest &request)
    {
        for (const auto &[method, rule] : std::as_const(answers)) {
            if ((method.isEmpty() || method == request.method) && request.path.startsWith(rule.first))
                return rule.second;
        }
        return std::nullopt;
    }

    QJsonObject liveReply(int id) const
    {
        return {{QStringLiteral("pcRazeUrl"), base + QStringLiteral("/lives/%1").arg(id)},
                {QStringLiteral("mobileRazeUrl"), base + QStringLiteral("/m/lives/%1").arg(id)}};
    }

    // Built purely from the live id, so the options inside a quickstart reply equal those fetched
    // later for the same live, for example group-5003 and ticket-5003 for 5003.
    QJsonObject commentOptions(int id) const
    {
        return {{QStringLiteral("groupId"), QStringLiteral("group-%1").arg(id)},
                {QStringLiteral("ticketId"), QStringLiteral("ticket-%1").arg(id)},
                {QStringLiteral("objectId"), QStringLiteral("object-%1").arg(id)},
                {QStringLiteral("templateId"), QStringLiteral("default")},
                {QStringLiteral("idNo"), QStringLiteral("id-no-7")},
                {QStringLiteral("manager"), true}};
    }

    Reply openApi(const RecordedRequest &request)
    {
        const QStringList parts = segmentsAfter(request.path, kOpenBase);
        if (request.method == "GET" && parts == QStringList{QStringLiteral("channels"), QStringLiteral("auth")}) {
            const QJsonArray list =
                channels ? *channels
                         : QJsonArray{channelFixture(firstChannelId(), firstChannelName(), base),
                                      channelFixture(secondChannelId(), QStringLiteral("Orbin Night Shift"), base)};
            return json({{QStringLiteral("meta"), list}});
        }
        if (request.method == "GET" && parts.size() == 3 && parts.at(0) == QLatin1String("lives") &&
            parts.at(2) == QLatin1String("commentOptions"))
            return json(commentOptions(parts.at(1).toInt()));
        if (request.method == "POST" && parts.size() == 3 && parts.at(0) == QLatin1String("channels") &&
            parts.at(2) == QLatin1String("uploadImage")) {
            // Looks for the multipart field name in the raw body without parsing the parts, so an
            // upload under another field name gets a 400.
            if (!request.body.contains("name=\"imageFile\""))
                return json({{QStringLiteral("code"), QStringLiteral("BadRequest")}}, 400);
            return json(
                {{QStringLiteral("imageUrl"), base + QStringLiteral("/orbintv-images/upload-%1.png").arg(next++)}});
        }
        return Reply::withStatus(404, "not found");
    }

    Reply gateway(const RecordedRequest &request)
    {
        const QStringList parts = segmentsAfter(request.path, kGatewayBase);
        if (parts.size() >= 2 && parts.at(0) == QLatin1String("channels")) {
            const QString channel = parts.at(1);
            if (parts.size() == 2 && request.method == "GET") {
                ++streamInfos;
                // Takes states from the front until one is left: with false, false, true the first
                // two requests report false and all later ones true. The default in value() covers
                // an empty list.
                const bool state = publishing.size() > 1 ? publishing.takeFirst() : publishing.value(0, true);
                return json({{QStringLiteral("streamKey"), streamKey(channel)},
                             {QStringLiteral("serverUrl"), ingest},
                             {QStringLiteral("publishing"), state}});
            }
            if (parts.size() == 3 && parts.at(2) == QLatin1String("lives") && request.method == "GET")
                return json({{QStringLiteral("meta"), lives}});
            if (parts.size() == 3 && parts.at(2) == QLatin1String("quickstart") && request.method == "POST") {
                // Recorded for livesCreated() as well. A canned answer returns before this point,
                // so a simulated quickstart failure does not count as a created live.
                quickStarts.append(QJsonDocument::fromJson(request.body).object());
                const int id = 5000 + next++;
                return json({{QStringLiteral("razeCommentOptions"), commentOptions(id)},
                             {QStringLiteral("oliveModel"),
                              QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("link"), liveReply(id)}}}});
            }
        }
        if (parts.size() == 3 && parts.at(0) == QLatin1String("lives")) {
            const int id = parts.at(1).toInt();
            const QString action = parts.at(2);
            if (action == QLatin1String("open") && request.method == "POST")
                return json({{QStringLiteral("currentStat"), QJsonObject{{QStringLiteral("pv"), 3}}},
                             {QStringLiteral("link"), liveReply(id)}});
            if (action == QLatin1String("close") && request.method == "POST")
                return json({});
            if (action == QLatin1String("modify") && request.method == "POST") {
                const QJsonObject body = QJsonDocument::fromJson(request.body).object();
                // The new picture arrives as thumbnailImageUrl but is returned under the key
                // thumbnail. Nothing is stored, so the edit shows in this reply alone.
                return json({{QStringLiteral("title"), body.value(QStringLiteral("title"))},
                             {QStringLiteral("thumbnail"), body.value(QStringLiteral("thumbnailImageUrl"))}});
            }
            if (action == QLatin1String("status") && request.method == "GET")
                return json({{QStringLiteral("status"), closed ? QStringLiteral("CLOSED") : QStringLiteral("ONAIR")},
                             {QStringLiteral("pv"), 12},
                             {QStringLiteral("likeCount"), 4},
                             {QStringLiteral("commentCount"), 2}});
        }
        return Reply::withStatus(404, "not found");
    }
};

OrbinTvStandIn::OrbinTvStandIn(StandInServer &server) : m_server(server), m_state(std::make_shared<State>())
{
    const std::shared_ptr<State> state = m_state;
    // Read once, so the links in later replies keep the address the server reports at this moment.
    // No lock is needed yet because no handler has been registered.
    m_state->base = server.baseUrl();
    server.route("GET", "/oauth2.0/authorize", [state](const RecordedRequest &request) {
        if (!signedIn(request) || request.queryValue(QStringLiteral("client_id")) != clientId() ||
            request.queryValue(QStringLiteral("response_type")) != QLatin1String("code"))
            return page(QStringLiteral("document.write('sign in');"));
        QMutexLocker lock(&state->mutex);
        // The return address is percent-encoded into the next parameter; otherwise its own ? and &
        // would be read as part of the confirm address.
        const QString next = request.queryValue(QStringLiteral("redirect_url"));
        return page(QStringLiteral("location.replace('%1/oauth2.0/confirm?next=%2');")
                        .arg(state->base, QString::fromLatin1(QUrl::toPercentEncoding(next))));
    });
    server.route("GET", "/oauth2.0/confirm", [state](const RecordedRequest &request) {
        if (!signedIn(request))
            return page(QStringLiteral("document.write('sign in');"));
        QMutexLocker lock(&state->mutex);
        const QString code = QStringLiteral("otv-code-%1").arg(state->next++);
        state->codes.insert(code);
        // Both values go into a single arg call, so a percent sequence inside the return address
        // cannot be mistaken for the %2 marker.
        return page(QStringLiteral("location.replace(\"%1?code=%2&state=orbintv\");")
                        .arg(request.queryValue(QStringLiteral("next")), code));
    });
    server.route("GET", "/oauth2.0/token", [state](const RecordedRequest &request) {
        QMutexLocker lock(&state->mutex);
        // The code is removed as the last test of the chain, so a wrong client id, secret or grant
        // type does not use it up. Once removed, a second exchange of the same code gets a 401.
        if (request.queryValue(QStringLiteral("client_id")) != clientId() ||
            request.queryValue(QStringLiteral("client_secret")) != clientSecret() ||
            request.queryValue(QStringLiteral("grant_type")) != QLatin1String("authorization_code") ||
            !state->codes.remove(request.queryValue(QStringLiteral("code"))))
            return json({{QStringLiteral("error"), QStringLiteral("invalid_grant")}}, 401);
        const int n = state->next++;
        const QString access = QStringLiteral("otv-access-%1").arg(n);
        state->tokens.insert(access);
        // The lifetime is sent as text, not as a JSON number, so a client has to accept the string
        // form.
        return json({{QStringLiteral("access_token"), access},
                     {QStringLiteral("refresh_token"), QStringLiteral("otv-refresh-%1").arg(n)},
                     {QStringLiteral("token_type"), QStringLiteral("bearer")},
                     {QStringLiteral("expires_in"), QStringLiteral("3600")}});
    });
    server.route("GET", "/getProfile.orb", [state](const RecordedRequest &request) {
        // The cookie alone is not enough here: a missing Referer header or another svc value also
        // gives the 401.
        if (!request.hasHeader("Referer") || !signedIn(request) ||
            request.queryValue(QStringLiteral("svc")) != QLatin1String("orbin_tv"))
            return unauthorized();
        QMutexLocker lock(&state->mutex);
        return json({{QStringLiteral("nick_name"), nickName()},
                     {QStringLiteral("image_url"), state->base + QStringLiteral("/orbintv-images/profile.png")}});
    });
    server.routePrefix("*", kOpenBase, [state](const RecordedRequest &request) {
        QMutexLocker lock(&state->mutex);
        // Canned answers come before the cookie check, so they also reach a client that is not
        // signed in.
        if (const std::optional<Reply> answer = state->answerFor(request))
            return *answer;
        if (!signedIn(request))
            return unauthorized();
        return state->openApi(request);
    });
    server.routePrefix("*", kGatewayBase, [state](const RecordedRequest &request) {
        QMutexLocker lock(&state->mutex);
        if (const std::optional<Reply> answer = state->answerFor(request))
            return *answer;
        if (!signedIn(request))
            return unauthorized();
        return state->gateway(request);
    });
    // Any name under this prefix returns the same picture, which covers channel emblems, uploads
    // and the profile image without storing files.
    server.routePrefix("GET", "/orbintv-images/", Reply::withStatus(200, kPicture).header("Content-Type", "image/png"));
}

OrbinTvStandIn::~OrbinTvStandIn() = default;

QString OrbinTvStandIn::clientId()
{
    return QStringLiteral("stand-in-orbintv-client");
}

QString OrbinTvStandIn::clientSecret()
{
    return QStringLiteral("stand-in-orbintv-secret");
}

QString OrbinTvStandIn::cookie()
{
    return QStringLiteral("OID_SES=otv-ses\nOID_AUT=otv-aut\noid_inf=otv-inf");
}

QString OrbinTvStandIn::firstChannelId()
{
    return QStringLiteral("otv-ch-1");
}

QString OrbinTvStandIn::secondChannelId()
{
    return QStringLiteral("otv-ch-2");
}

QString OrbinTvStandIn::firstChannelName()
{
    return QStringLiteral("Orbin Maker Studio");
}

QString OrbinTvStandIn::nickName()
{
    return QStringLiteral("Orbin Maker");
}

QString OrbinTvStandIn::streamKey(const QString &channelId)
{
    return QStringLiteral("otv-key-") + channelId;
}

bool OrbinTvStandIn::pointDeploymentAt(const QString &deploymentFile, QString *error) const
{
    QFile source(deploymentFile);
    if (!source.open(QIODevice::ReadOnly)) {
        if (error)
            *error = source.errorString();
        return false;
    }
    QJsonObject deployment = QJsonDocument::fromJson(source.readAll()).object();
    // Closed before the file is replaced, since some platforms refuse to rename over an open file.
    source.close();
    QJsonObject ids = deployment.value(QStringLiteral("ids")).toObject();
    ids.insert(QStringLiteral("orbinTvClientId"), clientId());
    // The nested object is a copy, so the change takes effect only when it is put back into its
    // parent; the same goes for keys below.
    deployment.insert(QStringLiteral("ids"), ids);
    QJsonObject keys = deployment.value(QStringLiteral("keys")).toObject();
    keys.insert(QStringLiteral("orbinTvClientSecret"), clientSecret());
    deployment.insert(QStringLiteral("keys"), keys);
    // QSaveFile writes to a temporary file and swaps it in on commit, so a failed write leaves the
    // old deployment file intact.
    QSaveFile target(deploymentFile);
    if (!target.open(QIODevice::WriteOnly) || target.write(QJsonDocument(deployment).toJson()) < 0 ||
        !target.commit()) {
        if (error)
            *error = target.errorString();
        return false;
    }
    return true;
}

void OrbinTvStandIn::setIngest(const QString &rtmpServer)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->ingest = rtmpServer;
}

void OrbinTvStandIn::setChannels(const QJsonArray &channels)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->channels = channels;
}

void OrbinTvStandIn::setLives(const QJsonArray &lives)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->lives = lives;
}

void OrbinTvStandIn::setPublishing(const QList<bool> &states)
{
    QMutexLocker lock(&m_state->mutex);
    // An empty list becomes a single true, which keeps at least one state for the gateway to
    // repeat.
    m_state->publishing = states.isEmpty() ? QList<bool>{true} : states;
}

void OrbinTvStandIn::setClosed(bool closed)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->closed = closed;
}

void OrbinTvStandIn::answer(const QByteArray &method, const QByteArray &pathPrefix, const Reply &reply)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->answers.append({method, {pathPrefix, reply}});
}

void OrbinTvStandIn::clearAnswers()
{
    QMutexLocker lock(&m_state->mutex);
    m_state->answers.clear();
}

QList<RecordedRequest> OrbinTvStandIn::requests(const QByteArray &method, const QByteArray &pathPrefix) const
{
    QList<RecordedRequest> matching;
    for (const RecordedRequest &request : m_server.requests()) {
        if ((method.isEmpty() || request.method == method) && request.path.startsWith(pathPrefix))
            matching.append(request);
    }
    return matching;
}

QList<QJsonObject> OrbinTvStandIn::quickStarts() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->quickStarts;
}

int OrbinTvStandIn::livesCreated() const
{
    QMutexLocker lock(&m_state->mutex);
    return int(m_state->quickStarts.size());
}

// Counts stream info requests answered by the built-in gateway; those that got a canned answer or
// were refused for lack of the cookie are left out.
int OrbinTvStandIn::streamInfoRequests() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->streamInfos;
}

} // namespace vex::test
