/*
 * Runs a local HTTP server that answers like the Twitch and Google sign-in and channel endpoints,
 * with fixture files as the channel data. start() registers the routes, whose handlers run on the
 * server's thread and share one State with the calling thread behind its mutex. The token routes
 * go through tokens(), which trades a registered code or refresh token for a new pair, and the
 * data routes then check the access token with bearerAccepted(). Codes and tokens are seeded with
 * the accept methods. pointDeploymentAt() needs a started server, because it writes the server's
 * base URL into the deployment file.
 */
#include "vex-platform-api-stand-in.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSaveFile>
#include <QSet>
#include <QUrlQuery>

#include <optional>

namespace vex::test {

// The route handlers hold this through a shared pointer, so it lives as long as any route that
// uses it.
struct PlatformApiStandIn::State
{
    // Guards the members below. It is not recursive, so code that holds it must not call
    // bearerAccepted() or withBase(), which lock it themselves.
    QMutex mutex;
    // Known once the server listens; withBase() puts it in place of {base} in the fixtures.
    QString base;
    // Codes work once: tokens() removes a code as it exchanges it.
    QSet<QString> twitchCodes;
    QSet<QString> googleCodes;
    QSet<QString> twitchAccess;
    // Refresh tokens stay in the set after use; a refresh adds a new pair beside the old one.
    QSet<QString> twitchRefresh;
    QSet<QString> googleAccess;
    QSet<QString> googleRefresh;
    // While set, it answers every Twitch refresh that passes the client check, whatever refresh
    // token was sent.
    std::optional<Reply> twitchRefreshReply;
    bool youtubeHasChannel = true;
    // Shared by both providers, so a number is not used twice: twitch-access-1 may be followed by
    // google-access-2.
    int next = 1;
};

namespace {

// Reads the file again on each call. A file that cannot be opened gives an empty array, not an
// error, so a wrong fixture path shows up as an empty body.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(VEX_PLATFORM_FIXTURES "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers a bad address, content type, client, code or grant type; an unknown refresh token gets
// unauthorized() instead.
Reply invalidGrant()
{
    return Reply::json(R"({"error":"invalid_grant"})", 400);
}

Reply unauthorized()
{
    return Reply::json(R"({"error":"Unauthorized","status":401,"message":"Invalid OAuth token"})", 401);
}

// Secrets never belong in the address.
bool hasSecretsInAddress(const RecordedRequest &request)
{
    // A listed name counts even when its value is empty, since just its presence is tested.
    const QUrlQuery query = request.queryItems();
    for (const char *name : {"code", "client_secret", "refresh_token"}) {
        if (query.hasQueryItem(QLatin1String(name)))
            return true;
    }
    return false;
}

// What differs between the two token endpoints, so that one tokens() can serve both.
struct Provider
{
    QString clientId;
    QString clientSecret;
    // Pointers to members name a set inside State without tying the provider to one State object;
    // tokens() applies them to the state it is given.
    QSet<QString> PlatformApiStandIn::State::*codes;
    QSet<QString> PlatformApiStandIn::State::*access;
    QSet<QString> PlatformApiStandIn::State::*refresh;
    const char *prefix;
    // Seconds, sent as expires_in. Nothing removes a token from its set when that time has passed.
    int lifetime;
};

// Checks the form and the client first, then the grant, and issues a numbered token pair that
// later requests can use.
Reply tokens(const std::shared_ptr<PlatformApiStandIn::State> &state, const Provider &provider,
             const RecordedRequest &request)
{
    // A prefix test, so a charset parameter after the media type is accepted.
    if (hasSecretsInAddress(request) || !request.header("Content-Type").startsWith("application/x-www-form-urlencoded"))
        return invalidGrant();
    const QUrlQuery form(QString::fromUtf8(request.body));
    auto value = [&form](const char *name) { return form.queryItemValue(QLatin1String(name), QUrl::FullyDecoded); };
    if (value("client_id") != provider.clientId || value("client_secret") != provider.clientSecret)
        return invalidGrant();
    // Held to the end, so that spending the code, taking the number and storing the pair are one
    // step for other threads.
    QMutexLocker lock(&state->mutex);
    const QString grant = value("grant_type");
    if (grant == QLatin1String("authorization_code")) {
        // remove() tells whether the code was there, so check and use are one call and a second
        // exchange of the same code fails.
        if (!((*state).*provider.codes).remove(value("code")))
            return invalidGrant();
    } else if (grant == QLatin1String("refresh_token")) {
        // Comparing the member pointer tells Twitch from Google here; the fixed reply comes before
        // the lookup, so it also covers valid tokens.
        if (provider.refresh == &PlatformApiStandIn::State::twitchRefresh && state->twitchRefreshReply)
            return *state->twitchRefreshReply;
        if (!((*state).*provider.refresh).contains(value("refresh_token")))
            return unauthorized();
    } else {
        return invalidGrant();
    }
    // The pair shares one number: with n = 1 Twitch gets twitch-access-1 and twitch-refresh-1.
    const int n = state->next++;
    const QString access = QStringLiteral("%1-access-%2").arg(QLatin1String(provider.prefix)).arg(n);
    const QString refresh = QStringLiteral("%1-refresh-%2").arg(QLatin1String(provider.prefix)).arg(n);
    ((*state).*provider.access).insert(access);
    ((*state).*provider.refresh).insert(refresh);
    const QJsonObject answer{{QStringLiteral("access_token"), access},
                             {QStringLiteral("refresh_token"), refresh},
                             {QStringLiteral("expires_in"), provider.lifetime},
                             {QStringLiteral("scope"), QJsonArray{QStringLiteral("channel:read:stream_key")}},
                             {QStringLiteral("token_type"), QStringLiteral("bearer")}};
    return Reply::json(QJsonDocument(answer).toJson(QJsonDocument::Compact));
}

// Takes the state's mutex itself, so the caller must not hold it.
bool bearerAccepted(const std::shared_ptr<PlatformApiStandIn::State> &state,
                    QSet<QString> PlatformApiStandIn::State::*tokens, const RecordedRequest &request)
{
    const QByteArray authorization = request.header("Authorization");
    // The scheme is compared in lower case on a copy; the token is cut from the original value and
    // keeps its case.
    if (!authorization.toLower().startsWith("bearer "))
        return false;
    QMutexLocker lock(&state->mutex);
    // Skips the 7 characters of "Bearer ", so "Bearer twitch-access-1" is looked up as
    // "twitch-access-1".
    return ((*state).*tokens).contains(QString::fromUtf8(authorization.mid(7)));
}

// Fills the server's own address into the fixture, so links in the answer lead back to this
// server.
Reply withBase(const std::shared_ptr<PlatformApiStandIn::State> &state, const char *name)
{
    QMutexLocker lock(&state->mutex);
    return Reply::json(fixture(name).replace("{base}", state->base.toUtf8()));
}

} // namespace

PlatformApiStandIn::PlatformApiStandIn() : m_state(std::make_shared<State>()) {}

PlatformApiStandIn::~PlatformApiStandIn()
{
    // Waits for the server thread to end, so no handler is running when the members are destroyed.
    stop();
}

// Token requests must send this as client_id and the Helix routes expect it in the client-id
// header; pointDeploymentAt() writes the same value for the program.
QString PlatformApiStandIn::twitchClientId()
{
    return QStringLiteral("stand-in-twitch-client");
}

QString PlatformApiStandIn::twitchClientSecret()
{
    return QStringLiteral("stand-in-twitch-secret");
}

QString PlatformApiStandIn::youtubeClientId()
{
    return QStringLiteral("stand-in-google-client");
}

QString PlatformApiStandIn::youtubeClientSecret()
{
    return QStringLiteral("stand-in-google-secret");
}

QString PlatformApiStandIn::twitchLogin()
{
    return QStringLiteral("vexilstreamer");
}

QString PlatformApiStandIn::twitchDisplayName()
{
    return QStringLiteral("VexilStreamer");
}

// The /helix/channels route returns the channel fixture for this broadcaster_id and an empty list
// for others.
QString PlatformApiStandIn::twitchUserId()
{
    return QStringLiteral("141981764");
}

QString PlatformApiStandIn::twitchCategory()
{
    return QStringLiteral("Science & Technology");
}

QString PlatformApiStandIn::youtubeChannelId()
{
    return QStringLiteral("UCvexilStandInChannel01");
}

QString PlatformApiStandIn::youtubeChannelName()
{
    return QStringLiteral("Vexil Tube");
}

bool PlatformApiStandIn::start(QString *error)
{
    // The handlers capture this pointer and not the object itself.
    const std::shared_ptr<State> state = m_state;
    const Provider twitch{twitchClientId(),
                          twitchClientSecret(),
                          &State::twitchCodes,
                          &State::twitchAccess,
                          &State::twitchRefresh,
                          "twitch",
                          14400};
    const Provider google{youtubeClientId(),
                          youtubeClientSecret(),
                          &State::googleCodes,
                          &State::googleAccess,
                          &State::googleRefresh,
                          "google",
                          3599};
    // Both providers share one host, so the path alone decides which client, sets and lifetime
    // apply.
    m_server.route("POST", "/oauth2/token",
                   [state, twitch](const RecordedRequest &request) { return tokens(state, twitch, request); });
    m_server.route("POST", "/token",
                   [state, google](const RecordedRequest &request) { return tokens(state, google, request); });
    m_server.route("GET", "/helix/users", [state](const RecordedRequest &request) {
        if (request.header("client-id") != twitchClientId().toUtf8() ||
            !bearerAccepted(state, &State::twitchAccess, request))
            return unauthorized();
        return withBase(state, "twitch_users.json");
    });
    m_server.route("GET", "/helix/channels", [state](const RecordedRequest &request) {
        if (request.header("client-id") != twitchClientId().toUtf8() ||
            !bearerAccepted(state, &State::twitchAccess, request))
            return unauthorized();
        // An unknown broadcaster is a successful answer without entries, not an error.
        if (request.queryValue(QStringLiteral("broadcaster_id")) != twitchUserId())
            return Reply::json(R"({"data":[]})");
        return withBase(state, "twitch_channels.json");
    });
    m_server.route("GET", "/youtube/v3/channels", [state](const RecordedRequest &request) {
        if (!bearerAccepted(state, &State::googleAccess, request))
            return Reply::json(R"({"error":{"code":401,"message":"Invalid Credentials",)"
                               R"("errors":[{"reason":"authError","message":"Invalid Credentials"}]}})",
                               401);
        // Both values must match exactly; a part of "snippet,statistics" is refused.
        if (request.queryValue(QStringLiteral("part")) != QLatin1String("snippet") ||
            request.queryValue(QStringLiteral("mine")) != QLatin1String("true"))
            return Reply::json(R"({"error":{"code":400,"message":"No filter selected."}})", 400);
        // Copied out in a scope of its own, because withBase() locks the same mutex and would
        // deadlock if it were still held.
        bool hasChannel = false;
        {
            QMutexLocker lock(&state->mutex);
            hasChannel = state->youtubeHasChannel;
        }
        return withBase(state, hasChannel ? "youtube_channels.json" : "youtube_no_channel.json");
    });
    // Read once here and served for every path under /avatars/.
    const QByteArray picture = fixture("avatar.png");
    m_server.routePrefix("GET", "/avatars/", Reply::withStatus(200, picture).header("Content-Type", "image/png"));
    // Port 0 lets the system pick a free port, so the base address can be stored only after this
    // call. The routes are in place before the first request can come in.
    if (!m_server.start(0, error))
        return false;
    QMutexLocker lock(&m_state->mutex);
    m_state->base = m_server.baseUrl();
    return true;
}

void PlatformApiStandIn::stop()
{
    m_server.stop();
}

// Rewrites the JSON file in place: four hosts, two client ids and two client secrets are replaced
// and other entries are kept. Content that does not parse as an object counts as empty.
bool PlatformApiStandIn::pointDeploymentAt(const QString &deploymentFile, QString *error) const
{
    QFile source(deploymentFile);
    if (!source.open(QIODevice::ReadOnly)) {
        if (error)
            *error = source.errorString();
        return false;
    }
    QJsonObject deployment = QJsonDocument::fromJson(source.readAll()).object();
    // Closed before commit() replaces the file, since Windows may refuse to replace an open one.
    source.close();
    QJsonObject hosts = deployment.value(QStringLiteral("hosts")).toObject();
    for (const char *key : {"twitchIdentity", "twitchApi", "googleOauth", "googleApi"})
        hosts.insert(QLatin1String(key), m_server.baseUrl());
    // toObject() gave a copy, so the changed section has to be put back; the same holds for ids
    // and keys.
    deployment.insert(QStringLiteral("hosts"), hosts);
    QJsonObject ids = deployment.value(QStringLiteral("ids")).toObject();
    ids.insert(QStringLiteral("twitchClientId"), twitchClientId());
    ids.insert(QStringLiteral("youtubeClientId"), youtubeClientId());
    deployment.insert(QStringLiteral("ids"), ids);
    QJsonObject keys = deployment.value(QStringLiteral("keys")).toObject();
    keys.insert(QStringLiteral("twitchClientSecret"), twitchClientSecret());
    keys.insert(QStringLiteral("youtubeClientSecret"), youtubeClientSecret());
    deployment.insert(QStringLiteral("keys"), keys);
    // QSaveFile writes to a temporary file and swaps it in at commit(), so a failed write leaves
    // the old deployment file as it was.
    QSaveFile target(deploymentFile);
    if (!target.open(QIODevice::WriteOnly) || target.write(QJsonDocument(deployment).toJson()) < 0 ||
        !target.commit()) {
        if (error)
            *error = target.errorString();
        return false;
    }
    return true;
}

void PlatformApiStandIn::acceptTwitchCode(const QString &code)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->twitchCodes.insert(code);
}

void PlatformApiStandIn::acceptGoogleCode(const QString &code)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->googleCodes.insert(code);
}

// Works as if a sign-in had already taken place; the two tokens are stored separately and are not
// tied to each other.
void PlatformApiStandIn::acceptTwitchTokens(const QString &accessToken, const QString &refreshToken)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->twitchAccess.insert(accessToken);
    m_state->twitchRefresh.insert(refreshToken);
}

void PlatformApiStandIn::acceptGoogleTokens(const QString &accessToken, const QString &refreshToken)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->googleAccess.insert(accessToken);
    m_state->googleRefresh.insert(refreshToken);
}

// Stays in force for all later refreshes until another call replaces it.
void PlatformApiStandIn::setTwitchRefreshReply(const Reply &reply)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->twitchRefreshReply = reply;
}

void PlatformApiStandIn::setYoutubeHasChannel(bool hasChannel)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->youtubeHasChannel = hasChannel;
}

// True for seeded tokens and for those issued by tokens() alike.
bool PlatformApiStandIn::isTwitchAccessToken(const QString &token) const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->twitchAccess.contains(token);
}

// Compares the path without its query and keeps the order of arrival. requests() returns a copy,
// so the loop runs without the server's lock.
QList<RecordedRequest> PlatformApiStandIn::requestsTo(const QByteArray &path) const
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : m_server.requests()) {
        if (request.path == path)
            found.append(request);
    }
    return found;
}

} // namespace vex::test
