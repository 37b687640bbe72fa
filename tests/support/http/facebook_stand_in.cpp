/*
 * Runs a local HTTP server that plays the Facebook Graph API and a few web pages for tests.
 * start() begins listening, notes the base URL and adds the routes; Graph requests are logged,
 * then answered by a queued failure if there is one, else by State::answer(), which passes single
 * objects on to State::video(). Videos created by a POST stay in the shared state, where later
 * requests read, edit or end them. One mutex guards that state: the handlers hold it while
 * answering, so the State methods must not lock it again.
 */
#include "vex-facebook-stand-in.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QSaveFile>
#include <QSet>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

namespace vex::test {

namespace {

// The versioned prefix of Graph requests. It is cut off before paths are compared, so
// "/v18.0/me/groups" is handled as "me/groups".
const QByteArray kGraph = "/v18.0/";

// A file that cannot be opened gives an empty array, which then becomes an empty reply body and
// not an error.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(VEX_FACEBOOK_FIXTURES "/%1").arg(QLatin1String(name)));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Puts message and type into the JSON text as they are, so neither may contain a quote or a
// backslash that would need escaping.
Reply graphError(int code, const QByteArray &message, int status = 400, const QByteArray &type = "OAuthException")
{
    return Reply::json("{\"error\":{\"message\":\"" + message + "\",\"type\":\"" + type +
                           "\",\"code\":" + QByteArray::number(code) + ",\"fbtrace_id\":\"StandIn\"}}",
                       status);
}

Reply invalidToken()
{
    return graphError(190, "Invalid OAuth access token - Cannot parse access token");
}

// A request's value from its query, else from its URL-encoded form body.
QString value(const RecordedRequest &request, const QString &name)
{
    // A null result means that the name is not in the query. A parameter that is present but empty
    // is not null, so it still wins over the body.
    const QString fromQuery = request.queryValue(name);
    if (!fromQuery.isNull())
        return fromQuery;
    // In form bodies a plus means a space. It is replaced before percent-decoding, so "a+b%2Bc"
    // becomes "a b+c" and an encoded plus survives.
    QUrlQuery form(QString::fromUtf8(request.body).replace(QLatin1Char('+'), QLatin1Char(' ')));
    if (!form.hasQueryItem(name))
        return {};
    return form.queryItemValue(name, QUrl::FullyDecoded);
}

// One live video. id names the broadcast and videoId its video object; target is the first part of
// the path it was posted to.
struct Video
{
    QString id;
    QString videoId;
    QString target;
    QString title;
    QString description;
    QString privacy;
    bool ended = false;
};

} // namespace

// What the handlers answer from and the setters change. Access needs lock; answer() and video()
// expect the caller to hold it.
struct FacebookStandIn::State
{
    QMutex lock;
    QString base;
    QString ingest = QStringLiteral("rtmp://127.0.0.1:1/live");
    QSet<QString> declined;
    bool grantOnRerequest = false;
    // If not empty, this is reported for every video in place of the privacy stored with it.
    QString reportedPrivacy;
    int searchDelayMs = 0;
    // For each Graph path without prefix, the replies still to be given in order, one for each
    // request.
    QMap<QByteArray, QList<Reply>> failures;
    QList<RecordedRequest> requests;
    // Holds each video twice, under id and under videoId.
    QMap<QString, Video> videos;
    int created = 0;
    QString lastKey;
    QStringList ended;

    // Any text that starts with "PAGE-TOKEN-" passes, so page tokens are not checked against a
    // list.
    bool tokenKnown(const QString &token) const
    {
        return token == userToken() || token == longUserToken() || token.startsWith(QLatin1String("PAGE-TOKEN-"));
    }

    Reply answer(const RecordedRequest &request, const QByteArray &path);
    Reply video(const RecordedRequest &request, const QString &id);
};

Reply FacebookStandIn::State::answer(const RecordedRequest &request, const QByteArray &path)
{
    // The token exchange comes before the access_token check, because it proves itself with the
    // app's id and secret and carries the old token under another name.
    if (path == "oauth/access_token") {
        if (value(request, QStringLiteral("client_id")) != appId() ||
            value(request, QStringLiteral("client_secret")) != appSecret() ||
            value(request, QStringLiteral("grant_type")) != QLatin1String("fb_exchange_token"))
            return graphError(101, "Error validating application. Invalid application ID.");
        const QString token = value(request, QStringLiteral("fb_exchange_token"));
        // Short and long user tokens are both accepted, and the long one is returned for either.
        // 5183944 seconds are just under 60 days.
        if (token != userToken() && token != longUserToken())
            return invalidToken();
        return Reply::json("{\"access_token\":\"" + longUserToken().toUtf8() +
                           "\",\"token_type\":\"bearer\",\"expires_in\":5183944}");
    }
    // Every path below this point needs a known token; otherwise the answer is error 190.
    if (!tokenKnown(value(request, QStringLiteral("access_token"))))
        return invalidToken();
    if (path == "me" && request.method == "GET")
        return Reply::json(fixture("me.json").replace("{base}", base.toUtf8()));
    if (path == "me/permissions") {
        QJsonArray data;
        for (const char *name :
             {"publish_video", "pages_read_user_content", "pages_read_engagement", "publish_to_groups",
              "pages_show_list", "business_management", "pages_manage_posts", "public_profile"}) {
            const QString permission = QLatin1String(name);
            // The list of permissions is fixed; declinePermission() only changes the status
            // reported for a name in it.
            data.append(
                QJsonObject{{QStringLiteral("permission"), permission},
                            {QStringLiteral("status"),
                             declined.contains(permission) ? QStringLiteral("declined") : QStringLiteral("granted")}});
        }
        return Reply::json(QJsonDocument(QJsonObject{{QStringLiteral("data"), data}}).toJson(QJsonDocument::Compact));
    }
    if (path == "me/groups")
        return Reply::json(fixture("groups.json").replace("{base}", base.toUtf8()));
    if (path == "me/accounts")
        return Reply::json(fixture("accounts.json"));
    // Keeps the games whose name contains the keyword in any case; an empty keyword keeps them
    // all. The delay applies to this reply alone and lets a test have a search still pending.
    if (path == "search") {
        const QString keyword = value(request, QStringLiteral("q"));
        QJsonArray matches;
        for (const QJsonValue &game :
             QJsonDocument::fromJson(fixture("games.json")).object().value(QStringLiteral("data")).toArray())
            if (game.toObject().value(QStringLiteral("name")).toString().contains(keyword, Qt::CaseInsensitive))
                matches.append(game);
        return Reply::json(QJsonDocument(QJsonObject{{QStringLiteral("data"), matches}}).toJson(QJsonDocument::Compact))
            .delayed(searchDelayMs);
    }
    if (path.endsWith("/raze_videos") && request.method == "POST") {
        // Only an immediate start is accepted; another status gives error 100 and creates nothing.
        if (value(request, QStringLiteral("status")) != QLatin1String("RAZE_NOW"))
            return graphError(100, "Invalid parameter", 400, "OAuthException");
        Video made;
        ++created;
        // The counter is padded to five digits, so the first video gets 410000000000001 and its
        // video object 420000000000001.
        made.id = QStringLiteral("4100000000%1").arg(created, 5, 10, QLatin1Char('0'));
        made.videoId = QStringLiteral("4200000000%1").arg(created, 5, 10, QLatin1Char('0'));
        // For "me/raze_videos" the target is "me".
        made.target = QString::fromUtf8(path.left(path.indexOf('/')));
        made.title = value(request, QStringLiteral("title"));
        made.description = value(request, QStringLiteral("description"));
        made.privacy = value(request, QStringLiteral("privacy"));
        // These are two separate copies: a later POST changes only the one stored under the id it
        // names.
        videos.insert(made.id, made);
        videos.insert(made.videoId, made);
        // The key contains the new id, as in "FB-410000000000001-standin", and is sent as the last
        // part of the stream URL, after the ingest address.
        lastKey = QStringLiteral("FB-%1-standin").arg(made.id);
        const QString share = base + QStringLiteral("/") + userId() + QStringLiteral("/videos/") + made.videoId + '/';
        // The share link sits inside another URL's query and is therefore percent-encoded. Its
        // escapes include "%2F", which a separate later arg() would read as place marker 2; one
        // call with both values avoids that.
        const QString embed = QStringLiteral("<iframe src=\"%1/plugins/video.php?height=314&href=%2&show_text=false"
                                             "&width=560\" width=\"560\" height=\"314\" frameborder=\"0\"></iframe>")
                                  .arg(base, QString::fromLatin1(QUrl::toPercentEncoding(share)));
        const QJsonObject reply{{QStringLiteral("id"), made.id},
                                {QStringLiteral("secure_stream_url"), ingest + QLatin1Char('/') + lastKey},
                                {QStringLiteral("embed_html"), embed},
                                {QStringLiteral("video"), QJsonObject{{QStringLiteral("id"), made.videoId}}}};
        return Reply::json(QJsonDocument(reply).toJson(QJsonDocument::Compact));
    }
    // A path without a slash is taken as an object id, and so is "me" when the method is not GET.
    if (!path.contains('/'))
        return video(request, QString::fromUtf8(path));
    return graphError(100, "Unsupported request", 400, "GraphMethodException");
}

// Serves a single object by id. For a stored video GET reads and POST edits or ends it; for an
// unknown id only a GET whose fields begin with "name" succeeds.
Reply FacebookStandIn::State::video(const RecordedRequest &request, const QString &id)
{
    const QString fields = value(request, QStringLiteral("fields"));
    if (!videos.contains(id)) {
        // A group or a page: its name and picture.
        if (request.method == "GET" && fields.startsWith(QLatin1String("name"))) {
            // This name is used unless the id is found among the accounts, whose own name then
            // replaces it.
            QString name = QStringLiteral("Vexil Streamers");
            for (const QJsonValue &page :
                 QJsonDocument::fromJson(fixture("accounts.json")).object().value(QStringLiteral("data")).toArray())
                if (page.toObject().value(QStringLiteral("id")).toString() == id)
                    name = page.toObject().value(QStringLiteral("name")).toString();
            return Reply::json(fixture("item-page.json")
                                   .replace("{base}", base.toUtf8())
                                   .replace("{id}", id.toUtf8())
                                   .replace("{name}", name.toUtf8()));
        }
        return graphError(100, "Unsupported get request. Object does not exist", 400, "GraphMethodException");
    }
    // A reference, so the POST branches change the stored video. The check above makes sure that
    // operator[] does not insert a new one.
    Video &stored = videos[id];
    if (request.method == "POST") {
        // Ending marks the video, logs the id used in the request and returns before the edit
        // below, so the title and the other texts stay as they were.
        if (value(request, QStringLiteral("end_raze_video")) == QLatin1String("true")) {
            stored.ended = true;
            ended << id;
            return Reply::json(R"({"id":")" + id.toUtf8() + R"("})");
        }
        // An edit overwrites all three values; one that the request leaves out becomes empty.
        stored.title = value(request, QStringLiteral("title"));
        stored.description = value(request, QStringLiteral("description"));
        stored.privacy = value(request, QStringLiteral("privacy"));
        return Reply::json(R"({"id":")" + id.toUtf8() + R"("})");
    }
    QJsonObject reply{{QStringLiteral("id"), id}};
    // Only requested fields are added to the id. They are looked up as plain substrings of the
    // list, not as separate names.
    if (fields.contains(QLatin1String("title")))
        reply.insert(QStringLiteral("title"), stored.title);
    if (fields.contains(QLatin1String("description")))
        reply.insert(QStringLiteral("description"), stored.description);
    if (fields.contains(QLatin1String("privacy"))) {
        QString privacy = reportedPrivacy;
        if (privacy.isEmpty()) {
            privacy = QStringLiteral("SELF");
            // Finds the known word inside the stored text, so {"value":"ALL_FRIENDS"} is reported
            // as ALL_FRIENDS. If several occur the last in this order wins, and if none does the
            // answer is SELF.
            for (const char *word : {"EVERYONE", "ALL_FRIENDS", "SELF"})
                if (stored.privacy.contains(QLatin1String(word)))
                    privacy = QLatin1String(word);
        }
        reply.insert(QStringLiteral("privacy"), QJsonObject{{QStringLiteral("value"), privacy}});
    }
    return Reply::json(QJsonDocument(reply).toJson(QJsonDocument::Compact));
}

FacebookStandIn::FacebookStandIn() : m_state(std::make_shared<State>()) {}

FacebookStandIn::~FacebookStandIn()
{
    stop();
}

QString FacebookStandIn::appId()
{
    return QStringLiteral("vexil-facebook-app");
}

QString FacebookStandIn::appSecret()
{
    return QStringLiteral("vexil-facebook-secret");
}

QString FacebookStandIn::userToken()
{
    return QStringLiteral("EAAB-short-lived-user-token");
}

QString FacebookStandIn::longUserToken()
{
    return QStringLiteral("EAAB-long-lived-user-token");
}

QString FacebookStandIn::userName()
{
    return QStringLiteral("Vexil Facebook");
}

QString FacebookStandIn::userId()
{
    return QStringLiteral("10158000000000001");
}

QString FacebookStandIn::pageId()
{
    return QStringLiteral("770000000000001");
}

// The prefix that tokenKnown() accepts, followed by the value of pageId().
QString FacebookStandIn::pageToken()
{
    return QStringLiteral("PAGE-TOKEN-770000000000001");
}

bool FacebookStandIn::start(QString *error)
{
    if (!m_server.start(0, error))
        return false;
    {
        // The lock ends with this block, before the routes are added.
        QMutexLocker locker(&m_state->lock);
        m_state->base = m_server.baseUrl();
    }
    const std::shared_ptr<State> state = m_state;
    // Takes any method. The path is percent-decoded once here, so answer(), the failure queue and
    // graphRequests() compare the same form.
    m_server.routePrefix("*", kGraph, [state](const RecordedRequest &request) {
        const QByteArray path = QUrl::fromPercentEncoding(request.path.mid(kGraph.size())).toUtf8();
        QMutexLocker locker(&state->lock);
        // Logged before a failure is looked up, so requests that were made to fail appear in the
        // log as well.
        state->requests.append(request);
        // Each queued reply is used once; when the list is empty again the path gets its normal
        // answer.
        if (auto failure = state->failures.find(path); failure != state->failures.end() && !failure->isEmpty()) {
            const Reply reply = failure->takeFirst();
            return reply;
        }
        return state->answer(request, path);
    });
    // The page for asking again after a refusal. It goes into the same log, so
    // graphRequests("dialog/oauth") finds it. With granting off it only shows the requested scope
    // and does not redirect.
    m_server.route("GET", kGraph + "dialog/oauth", [state](const RecordedRequest &request) {
        QMutexLocker locker(&state->lock);
        state->requests.append(request);
        const QString redirect = request.queryValue(QStringLiteral("redirect_uri"));
        const QString scope = request.queryValue(QStringLiteral("scope"));
        QByteArray page =
            "<html><body><h1>Facebook</h1><p>VEXIL asks again for: " + scope.toHtmlEscaped().toUtf8() + "</p>";
        if (state->grantOnRerequest) {
            // Every name in the comma-separated scope stops being declined, so the next
            // me/permissions reply reports it as granted.
            for (const QString &name : scope.split(QLatin1Char(',')))
                state->declined.remove(name);
            QUrl target(redirect);
            QUrlQuery query;
            query.addQueryItem(QStringLiteral("granted_scopes"), scope);
            query.addQueryItem(QStringLiteral("denied_scopes"), QString());
            // setQuery() replaces the whole query, so parameters already in the redirect address
            // are dropped.
            target.setQuery(query);
            // The address is written as a one-element JSON array, and cutting off the brackets
            // leaves a quoted and escaped string that fits into the script. The browser moves on
            // after 300 ms.
            page += "<script>setTimeout(function(){location.replace(" +
                    QJsonDocument(QJsonArray{target.toString(QUrl::FullyEncoded)})
                        .toJson(QJsonDocument::Compact)
                        .mid(1)
                        .chopped(1) +
                    ");}, 300);</script>";
        }
        return Reply::text(page + "</body></html>").header("Content-Type", "text/html; charset=utf-8");
    });
    m_server.route("GET", "/connect/login_success.html",
                   Reply::text("<html><body>Success</body></html>").header("Content-Type", "text/html; charset=utf-8"));
    // The picture is read once, at start; if the file cannot be opened, the route serves an empty
    // body.
    const QByteArray picture = []() {
        QFile file(QStringLiteral(VEX_PLATFORM_PICTURE));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    m_server.routePrefix("GET", "/avatars/", Reply::withStatus(200, picture).header("Content-Type", "image/png"));
    return true;
}

void FacebookStandIn::stop()
{
    m_server.stop();
}

// Needs a started server, since it writes the server's base URL. Entries not named here are kept,
// and a failed write leaves the old file, because QSaveFile replaces it only in commit().
bool FacebookStandIn::pointDeploymentAt(const QString &deploymentFile, QString *error) const
{
    QFile source(deploymentFile);
    if (!source.open(QIODevice::ReadOnly)) {
        if (error)
            *error = source.errorString();
        return false;
    }
    QJsonObject deployment = QJsonDocument::fromJson(source.readAll()).object();
    source.close();
    QJsonObject hosts = deployment.value(QStringLiteral("hosts")).toObject();
    for (const char *key : {"facebookGraph", "facebookWeb", "facebookDevelopers"})
        hosts.insert(QLatin1String(key), m_server.baseUrl());
    deployment.insert(QStringLiteral("hosts"), hosts);
    QJsonObject ids = deployment.value(QStringLiteral("ids")).toObject();
    // The app id and the secret below must equal what the token exchange compares, or each
    // exchange ends in error 101.
    ids.insert(QStringLiteral("facebookAppId"), appId());
    deployment.insert(QStringLiteral("ids"), ids);
    QJsonObject keys = deployment.value(QStringLiteral("keys")).toObject();
    keys.insert(QStringLiteral("facebookAppSecret"), appSecret());
    deployment.insert(QStringLiteral("keys"), keys);
    QSaveFile target(deploymentFile);
    if (!target.open(QIODevice::WriteOnly) || target.write(QJsonDocument(deployment).toJson()) < 0 ||
        !target.commit()) {
        if (error)
            *error = target.errorString();
        return false;
    }
    return true;
}

void FacebookStandIn::setIngest(const QString &serverUrl)
{
    QMutexLocker locker(&m_state->lock);
    m_state->ingest = serverUrl;
}

// Stays declined until the dialog page grants it again, which needs setGrantOnRerequest(true).
void FacebookStandIn::declinePermission(const QString &name)
{
    QMutexLocker locker(&m_state->lock);
    m_state->declined.insert(name);
}

void FacebookStandIn::setGrantOnRerequest(bool grant)
{
    QMutexLocker locker(&m_state->lock);
    m_state->grantOnRerequest = grant;
}

void FacebookStandIn::setReportedPrivacy(const QString &value)
{
    QMutexLocker locker(&m_state->lock);
    m_state->reportedPrivacy = value;
}

void FacebookStandIn::setSearchDelay(int ms)
{
    QMutexLocker locker(&m_state->lock);
    m_state->searchDelayMs = ms;
}

// graphPath is the decoded path without the version prefix, such as "me/accounts". Several calls
// for one path queue up and are used in the order they were added.
void FacebookStandIn::failNext(const QByteArray &graphPath, const Reply &reply)
{
    QMutexLocker locker(&m_state->lock);
    m_state->failures[graphPath].append(reply);
}

QList<RecordedRequest> FacebookStandIn::graphRequests(const QByteArray &graphPath) const
{
    QMutexLocker locker(&m_state->lock);
    QList<RecordedRequest> matching;
    // std::as_const keeps the loop from detaching the shared Qt list, which would copy it.
    for (const RecordedRequest &request : std::as_const(m_state->requests))
        if (QUrl::fromPercentEncoding(request.path.mid(kGraph.size())).toUtf8() == graphPath)
            matching.append(request);
    return matching;
}

// One line for each request, in order of arrival: method and path without the prefix. Unlike in
// graphRequests(), the path is not percent-decoded.
QStringList FacebookStandIn::graphLog() const
{
    QMutexLocker locker(&m_state->lock);
    QStringList log;
    for (const RecordedRequest &request : std::as_const(m_state->requests))
        log << QString::fromUtf8(request.method + ' ' + request.path.mid(kGraph.size()));
    return log;
}

// Empty until the first video is created; after that, the key of the newest one.
QString FacebookStandIn::lastStreamKey() const
{
    QMutexLocker locker(&m_state->lock);
    return m_state->lastKey;
}

// The ids as the ending requests gave them, in that order; a video ended twice is listed twice.
QStringList FacebookStandIn::endedVideos() const
{
    QMutexLocker locker(&m_state->lock);
    return m_state->ended;
}

} // namespace vex::test
