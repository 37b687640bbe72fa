/*
 * Runs a local HTTP server that plays a streaming site for tests: sign-in, station, dashboard
 * settings, dashboard page, category script and profile picture. start() registers the routes,
 * starts listening and notes the base URL; pointDeploymentAt() then writes that URL into a
 * deployment file, so it belongs after start(). Handlers and setters share one State behind a
 * mutex, so a test can change the answers while the server runs. A reply stored with setReply() is
 * looked up before the normal handler on every route except the picture's.
 */
#include "vex-afreeca-stand-in.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSaveFile>
#include <QUrlQuery>

#include <optional>

namespace vex::test {

// Shared by the test and the route handlers. Once the server is running, mutex must be held for
// every access to the other fields.
struct AfreecaStandIn::State
{
    QMutex mutex;
    QString base;
    QString rtmpServer;
    QString title = QStringLiteral("Morning talk");
    QString password;
    bool loginRedirect = false;
    // Unset means the built-in script. An empty string that was set is still a value, so it is
    // served as an empty script.
    std::optional<QString> categoryScript;
    // The fields of the latest signed-in POST to /api/app_info.php, whether or not that POST was
    // accepted.
    QMap<QString, QString> savedForm;
    // Keyed by method, one space and path, for example "GET /api/app_info.php".
    QMap<QByteArray, Reply> replies;
};

namespace {

// A 1x1 PNG picture.
const QByteArray kPicture = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");

Reply json(const QJsonObject &object, int status = 200)
{
    return Reply::json(QJsonDocument(object).toJson(QJsonDocument::Compact), status);
}

// The refusal given by the API routes to a request without the right cookie: status 515 with
// result -10 in the body.
Reply loginRefused()
{
    return json({{QStringLiteral("result"), -10}}, 515);
}

// Compares the whole header, so an extra cookie, another order or different spacing counts as not
// signed in.
bool signedIn(const RecordedRequest &request)
{
    return request.header("Cookie") == AfreecaStandIn::cookie().toUtf8();
}

} // namespace

AfreecaStandIn::AfreecaStandIn() : m_state(std::make_shared<State>()) {}

AfreecaStandIn::~AfreecaStandIn()
{
    stop();
}

QString AfreecaStandIn::cookie()
{
    // The user id inside the last cookie is percent-encoded: uid%3Dsoopcaster stands for
    // uid=soopcaster. It has to agree with userId().
    return QStringLiteral("AuthTicket=t1c-k3t;BbsTicket=b6s;UserTicket=uid%3Dsoopcaster");
}

QString AfreecaStandIn::userId()
{
    return QStringLiteral("soopcaster");
}

QString AfreecaStandIn::streamKey()
{
    return QStringLiteral("afreeca-key");
}

QString AfreecaStandIn::stationNick()
{
    return QStringLiteral("Soop Caster");
}

// User id and stream key joined by a dash: "soopcaster-afreeca-key".
QString AfreecaStandIn::publishedName()
{
    return userId() + QLatin1Char('-') + streamKey();
}

QString AfreecaStandIn::categoryScript()
{
    // Builds one category. A leaf is made without the third argument and still carries a "child"
    // field, with an empty array.
    const auto node = [](const char *name, const char *number, const QJsonArray &children = {}) {
        return QJsonObject{{QStringLiteral("cate_name"), QLatin1String(name)},
                           {QStringLiteral("cate_no"), QLatin1String(number)},
                           {QStringLiteral("ucc_cate"), QStringLiteral("00000")},
                           {QStringLiteral("display"), QStringLiteral("1")},
                           {QStringLiteral("child"), children}};
    };
    // Two top categories with two children each. "00130001", the child named Chat, is the category
    // that the dashboard settings report.
    const QJsonArray tree{node("Games", "00040000", {node("Strategy", "00040001"), node("Racing", "00040002")}),
                          node("Talk", "00130000", {node("Chat", "00130001"), node("Cooking", "00130002")})};
    const QJsonObject root{{QStringLiteral("CHANNEL"), QJsonObject{{QStringLiteral("BROAD_CATEGORY"), tree}}}};
    // The tree is served as a JavaScript assignment and not as bare JSON, so a client has to cut
    // off the "var ... = " in front and the semicolon behind before parsing.
    return QStringLiteral("var szBroadCategory = ") +
           QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact)) + QStringLiteral(";");
}

bool AfreecaStandIn::start(QString *error)
{
    // The handlers keep this shared pointer, so the state lives as long as any of them does,
    // independent of this object.
    const std::shared_ptr<State> state = m_state;
    // A reply set for the method and path answers first.
    const auto withOverride = [state](Handler handler) {
        // Wraps a handler in a lookup by method and path. The inner block releases the mutex
        // before the handler is called; the handlers lock the same non-recursive mutex, so keeping
        // it would deadlock.
        return [state, handler](const RecordedRequest &request) {
            {
                QMutexLocker lock(&state->mutex);
                const auto found = state->replies.constFind(request.method + ' ' + request.path);
                if (found != state->replies.constEnd())
                    return *found;
            }
            return handler(request);
        };
    };
    m_server.route("GET", "/api/authentication", withOverride([state](const RecordedRequest &request) {
                       if (!signedIn(request))
                           return loginRefused();
                       QMutexLocker lock(&state->mutex);
                       const QString host = state->base;
                       // The picture address uses the server's own base URL, which leads the
                       // client back to the /avatar/ route below.
                       return json(
                           {{QStringLiteral("user_id"), userId()},
                            {QStringLiteral("nickname"), QStringLiteral("caster")},
                            {QStringLiteral("profile_image"), host + QStringLiteral("/avatar/me.png?dummy=7")}});
                   }));
    // The path holds the user id, so it is /api/soopcaster/station; this answer uses no shared
    // state and needs no lock.
    m_server.route(
        "GET", QByteArray("/api/") + userId().toUtf8() + "/station", withOverride([](const RecordedRequest &request) {
            if (!signedIn(request))
                return loginRefused();
            return json({{QStringLiteral("station"), QJsonObject{{QStringLiteral("user_nick"), stationNick()}}}});
        }));
    // Reports the current title, which is either the one from setTitle() or the one saved by the
    // latest accepted POST. The other settings are fixed, apart from the RTMP server.
    m_server.route("GET", "/api/app_info.php", withOverride([state](const RecordedRequest &request) {
                       if (!signedIn(request))
                           return loginRefused();
                       QMutexLocker lock(&state->mutex);
                       return json({{QStringLiteral("result"), 1},
                                    {QStringLiteral("data"),
                                     QJsonObject{{QStringLiteral("user_id"), userId()},
                                                 {QStringLiteral("title"), state->title},
                                                 {QStringLiteral("category"), QStringLiteral("00130001")},
                                                 {QStringLiteral("rtmp_server"), state->rtmpServer},
                                                 {QStringLiteral("hashtags"), QStringLiteral("talk,chat")},
                                                 {QStringLiteral("broad_grade"), QStringLiteral("0")},
                                                 {QStringLiteral("broad_hidden"), QStringLiteral("0")},
                                                 {QStringLiteral("broad_tune_out"), QStringLiteral("1")},
                                                 {QStringLiteral("paid_promotion"), QStringLiteral("0")}}}});
                   }));
    m_server.route("POST", "/api/app_info.php", withOverride([state](const RecordedRequest &request) {
                       if (!signedIn(request))
                           return loginRefused();
                       const QUrlQuery form(QString::fromUtf8(request.body));
                       QMutexLocker lock(&state->mutex);
                       // The form is recorded before its "work" field is checked, so
                       // lastSavedForm() also shows a refused POST. If a name occurs twice, the
                       // later value replaces the earlier.
                       state->savedForm.clear();
                       for (const auto &[name, value] : form.queryItems(QUrl::FullyDecoded))
                           state->savedForm.insert(name, value);
                       if (form.queryItemValue(QStringLiteral("work")) != QLatin1String("setDashboardInfo"))
                           return json({{QStringLiteral("result"), -1}});
                       // Only "setDashboardInfo" gets this far. A form without a title leaves the
                       // title empty, since value() falls back to an empty string.
                       state->title = state->savedForm.value(QStringLiteral("title"));
                       return json({{QStringLiteral("result"), 1}});
                   }));
    m_server.route(
        "GET", "/", withOverride([state](const RecordedRequest &request) {
            QMutexLocker lock(&state->mutex);
            // Without the cookie, or when the redirect is switched on, the page is a script that
            // leads to the login page, and not the 515 of the API routes.
            if (!signedIn(request) || state->loginRedirect) {
                const QUrl base(state->base);
                return Reply::text(QStringLiteral("<script>location.href='http://%1:%2/afreeca/login.php?szFrom=full';"
                                                  "</script>")
                                       .arg(base.host())
                                       .arg(base.port())
                                       .toUtf8());
            }
            // Stream key and password appear only as script variables in the page text. Both are
            // filled by one arg() call, so a "%2" inside a value is not taken for a place marker.
            const QString page = QStringLiteral("<html><head><script>var nBroadNo = 0;\nvar STREAMKEY = '%1';\n"
                                                "var BROADPW = '%2';</script></head><body>dashboard</body></html>")
                                     .arg(streamKey(), state->password);
            return Reply::withStatus(200, page.toUtf8()).header("Content-Type", "text/html; charset=utf-8");
        }));
    // Any file below this folder gives the same script, whatever the locale, and no cookie is
    // asked for.
    m_server.routePrefix("GET", "/script/locale/", withOverride([state](const RecordedRequest &) {
                             QMutexLocker lock(&state->mutex);
                             return Reply::withStatus(200, state->categoryScript.value_or(categoryScript()).toUtf8())
                                 .header("Content-Type", "application/javascript");
                         }));
    // A fixed reply outside withOverride(), so setReply() has no effect on it.
    m_server.routePrefix("GET", "/avatar/", Reply::withStatus(200, kPicture).header("Content-Type", "image/png"));
    if (!m_server.start(0, error))
        return false;
    // The base URL is read once the server has started, and under the lock because handlers may
    // already be running.
    QMutexLocker lock(&m_state->mutex);
    m_state->base = m_server.baseUrl();
    return true;
}

void AfreecaStandIn::stop()
{
    m_server.stop();
}

// Reads the deployment file, changes the hosts named here and writes it back; other entries are
// kept. Content that does not parse as a JSON object counts as empty, so the result then holds
// these hosts alone.
bool AfreecaStandIn::pointDeploymentAt(const QString &deploymentFile, QString *error) const
{
    QFile source(deploymentFile);
    if (!source.open(QIODevice::ReadOnly)) {
        if (error)
            *error = source.errorString();
        return false;
    }
    QJsonObject deployment = QJsonDocument::fromJson(source.readAll()).object();
    source.close();
    QJsonObject hosts = deployment.value(QLatin1String("hosts")).toObject();
    // Five hosts become one server, so requests meant for different hosts are told apart by path
    // alone.
    for (const char *key : {"afreecaWeb", "afreecaLogin", "afreecaChannelApi", "afreecaDashboard", "afreecaLive"})
        hosts.insert(QLatin1String(key), m_server.baseUrl());
    // The share pages are only named, never fetched: one prefix each tells them apart.
    hosts.insert(QStringLiteral("afreecaChannel"), m_server.baseUrl() + QStringLiteral("/station"));
    hosts.insert(QStringLiteral("afreecaPlayer"), m_server.baseUrl() + QStringLiteral("/play"));
    deployment.insert(QLatin1String("hosts"), hosts);
    // QSaveFile writes to a temporary file and replaces the real one in commit(), so a failed
    // write leaves the old deployment file in place.
    QSaveFile target(deploymentFile);
    if (!target.open(QIODevice::WriteOnly) || target.write(QJsonDocument(deployment).toJson()) < 0 ||
        !target.commit()) {
        if (error)
            *error = target.errorString();
        return false;
    }
    return true;
}

void AfreecaStandIn::setRtmpServer(const QString &url)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->rtmpServer = url;
}

void AfreecaStandIn::setTitle(const QString &title)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->title = title;
}

QString AfreecaStandIn::title() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->title;
}

void AfreecaStandIn::setPassword(const QString &password)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->password = password;
}

// While on, the dashboard page answers with the login script even if the cookie is right. The API
// routes do not look at this flag.
void AfreecaStandIn::setLoginRedirect(bool on)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->loginRedirect = on;
}

void AfreecaStandIn::setCategoryScript(const QString &script)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->categoryScript = script;
}

// The reply answers each matching request until clearReplies(); a second call for the same method
// and path replaces the first.
void AfreecaStandIn::setReply(const QByteArray &method, const QByteArray &path, const Reply &reply)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->replies.insert(method + ' ' + path, reply);
}

void AfreecaStandIn::clearReplies()
{
    QMutexLocker lock(&m_state->mutex);
    m_state->replies.clear();
}

// Filters the server's own request log, not the shared state, so refused requests and those
// answered by a stored reply can be found too. The path must match exactly.
QList<RecordedRequest> AfreecaStandIn::requestsTo(const QByteArray &method, const QByteArray &path) const
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : m_server.requests())
        if (request.method == method && request.path == path)
            found << request;
    return found;
}

// Returns a copy taken under the lock, so later requests do not change what the caller holds.
QMap<QString, QString> AfreecaStandIn::lastSavedForm() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->savedForm;
}

} // namespace vex::test
