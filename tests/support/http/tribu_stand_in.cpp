#include "vex-tribu-stand-in.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSaveFile>
#include <QSet>

#include <optional>

namespace vex::test {

struct TribuStandIn::State
{
    QMutex mutex;
    QString base;
    QSet<QString> codes;
    QSet<QString> access;
    QSet<QString> refresh;
    std::optional<Reply> refreshReply;
    std::optional<Reply> createReply;
    QJsonArray communities{QJsonObject{{QStringLiteral("tribu_key"), QStringLiteral("makers")},
                                       {QStringLiteral("name"), QStringLiteral("Makers")}},
                           QJsonObject{{QStringLiteral("tribu_key"), QStringLiteral("painters")},
                                       {QStringLiteral("name"), QStringLiteral("Painters")}},
                           QJsonObject{{QStringLiteral("tribu_key"), QStringLiteral("cooks")},
                                       {QStringLiteral("name"), QStringLiteral("Cooks")}}};
    QString publishUrl;
    int next = 1;
};

namespace {

// A 1x1 PNG picture.
const QByteArray kCover = QByteArray::fromBase64(
    "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==");

Reply json(const QJsonObject &object, int status = 200)
{
    return Reply::json(QJsonDocument(object).toJson(QJsonDocument::Compact), status);
}

Reply unauthorized()
{
    return json({{QStringLiteral("error"), QStringLiteral("invalid_token")}}, 401);
}

} // namespace

TribuStandIn::TribuStandIn() : m_state(std::make_shared<State>()) {}

TribuStandIn::~TribuStandIn()
{
    stop();
}

QString TribuStandIn::clientId()
{
    return QStringLiteral("stand-in-tribu-client");
}

QString TribuStandIn::clientSecret()
{
    return QStringLiteral("stand-in-tribu-secret");
}

QString TribuStandIn::streamKey()
{
    return QStringLiteral("tribu-live-key");
}

int TribuStandIn::razeId()
{
    return 4242;
}

bool TribuStandIn::start(QString *error)
{
    const std::shared_ptr<State> state = m_state;
    const QByteArray basic = "Basic " + (clientId() + QLatin1Char(':') + clientSecret()).toUtf8().toBase64();
    m_server.route("GET", "/oauth2/token", [state, basic](const RecordedRequest &request) {
        if (request.header("Authorization") != basic)
            return unauthorized();
        QMutexLocker lock(&state->mutex);
        const QString grant = request.queryValue(QStringLiteral("grant_type"));
        if (grant == QLatin1String("authorization_code")) {
            if (!state->codes.remove(request.queryValue(QStringLiteral("code"))))
                return unauthorized();
        } else if (grant == QLatin1String("refresh_token")) {
            if (state->refreshReply)
                return *state->refreshReply;
            if (!state->refresh.contains(request.queryValue(QStringLiteral("refresh_token"))))
                return unauthorized();
        } else {
            return json({{QStringLiteral("error"), QStringLiteral("unsupported_grant_type")}}, 400);
        }
        const int n = state->next++;
        const QString access = QStringLiteral("tribu-access-%1").arg(n);
        const QString refresh = QStringLiteral("tribu-refresh-%1").arg(n);
        state->access.insert(access);
        state->refresh.insert(refresh);
        return json({{QStringLiteral("access_token"), access},
                     {QStringLiteral("refresh_token"), refresh},
                     {QStringLiteral("expires_in"), 3600}});
    });
    m_server.route("GET", "/v2.1/tribus", [state](const RecordedRequest &request) {
        QMutexLocker lock(&state->mutex);
        if (!state->access.contains(request.queryValue(QStringLiteral("access_token"))))
            return unauthorized();
        QJsonArray tribus;
        for (const QJsonValue &value : std::as_const(state->communities)) {
            QJsonObject community = value.toObject();
            community.insert(QStringLiteral("cover"), state->base + QStringLiteral("/covers/") +
                                                          community.value(QStringLiteral("tribu_key")).toString() +
                                                          QStringLiteral("/cover.png"));
            tribus.append(community);
        }
        return json({{QStringLiteral("result"), QJsonObject{{QStringLiteral("tribus"), tribus}}}});
    });
    m_server.route("POST", "/v2/tribu/raze/create", [state](const RecordedRequest &request) {
        QMutexLocker lock(&state->mutex);
        if (state->createReply)
            return *state->createReply;
        if (!state->access.contains(request.queryValue(QStringLiteral("access_token"))))
            return unauthorized();
        return json({{QStringLiteral("result_code"), 1},
                     {QStringLiteral("result_data"),
                      QJsonObject{{QStringLiteral("raze_id"), razeId()},
                                  {QStringLiteral("stream_key"), streamKey()},
                                  {QStringLiteral("publish_url_without_stream_key"), state->publishUrl},
                                  {QStringLiteral("max_running_time_mins"), 120}}}});
    });
    m_server.route("POST", "/v2/tribu/raze/off", json({{QStringLiteral("result_code"), 1}}));
    m_server.routePrefix("GET", "/covers/", Reply::withStatus(200, kCover).header("Content-Type", "image/png"));
    if (!m_server.start(0, error))
        return false;
    QMutexLocker lock(&m_state->mutex);
    m_state->base = m_server.baseUrl();
    return true;
}

void TribuStandIn::stop()
{
    m_server.stop();
}

bool TribuStandIn::pointDeploymentAt(const QString &deploymentFile, QString *error) const
{
    QFile source(deploymentFile);
    if (!source.open(QIODevice::ReadOnly)) {
        if (error)
            *error = source.errorString();
        return false;
    }
    QJsonObject deployment = QJsonDocument::fromJson(source.readAll()).object();
    source.close();
    auto set = [&deployment](const char *section, const char *key, const QString &value) {
        QJsonObject part = deployment.value(QLatin1String(section)).toObject();
        part.insert(QLatin1String(key), value);
        deployment.insert(QLatin1String(section), part);
    };
    set("hosts", "tribuAuth", m_server.baseUrl());
    set("hosts", "tribuApi", m_server.baseUrl());
    set("ids", "tribuClientId", clientId());
    set("keys", "tribuClientSecret", clientSecret());
    QSaveFile target(deploymentFile);
    if (!target.open(QIODevice::WriteOnly) || target.write(QJsonDocument(deployment).toJson()) < 0 ||
        !target.commit()) {
        if (error)
            *error = target.errorString();
        return false;
    }
    return true;
}

void TribuStandIn::acceptCode(const QString &code)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->codes.insert(code);
}

void TribuStandIn::acceptTokens(const QString &accessToken, const QString &refreshToken)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->access.insert(accessToken);
    m_state->refresh.insert(refreshToken);
}

void TribuStandIn::setRefreshReply(const Reply &reply)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->refreshReply = reply;
}

void TribuStandIn::setCommunities(const QJsonArray &communities)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->communities = communities;
}

void TribuStandIn::setCreateReply(const Reply &reply)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->createReply = reply;
}

void TribuStandIn::setPublishUrl(const QString &url)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->publishUrl = url;
}

QList<RecordedRequest> TribuStandIn::requestsTo(const QByteArray &path) const
{
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : m_server.requests()) {
        if (request.path == path)
            found.append(request);
    }
    return found;
}

} // namespace vex::test
