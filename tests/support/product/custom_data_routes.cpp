#include "vex-custom-data-stand-in.h"

#include <QJsonDocument>
#include <QMap>
#include <QMutex>

#include <optional>

namespace vex::test {

struct CustomDataStandIn::State
{
    QMutex mutex;
    QString session;
    QMap<qint64, QJsonObject> objects; // custom data by sequence
    qint64 next = 1001;
    QByteArray oldList = "[]";
    int oldStatus = 200;
    QMap<QByteArray, Reply> failures;
    QList<RecordedRequest> requests;
};

namespace {

QJsonObject wire(qint64 sequence, const QJsonObject &customData)
{
    return {{QStringLiteral("customData"), customData}, {QStringLiteral("customUserDataSeq"), sequence}};
}

Reply jsonReply(const QJsonObject &object, int status = 200)
{
    return Reply::json(QJsonDocument(object).toJson(QJsonDocument::Compact), status);
}

bool hasSession(const CustomDataStandIn::State &state, const RecordedRequest &request)
{
    const QByteArray cookies = request.header("Cookie");
    for (const QByteArray &part : cookies.split(';')) {
        const QByteArray cookie = part.trimmed();
        if (!cookie.startsWith("ZEO_SES="))
            continue;
        return state.session.isEmpty() || cookie.mid(8) == state.session.toUtf8();
    }
    return false;
}

// Shared start of every route: records the request, checks the session and a failure set for it.
std::optional<Reply> admit(const std::shared_ptr<CustomDataStandIn::State> &state, const RecordedRequest &request)
{
    state->requests.append(request);
    if (!hasSession(*state, request))
        return Reply::json(R"({"code":11001,"message":"login required"})", 401);
    const auto failure = state->failures.constFind(request.method);
    if (failure != state->failures.constEnd()) {
        const Reply reply = *failure;
        state->failures.remove(request.method);
        return reply;
    }
    return std::nullopt;
}

Reply list(const std::shared_ptr<CustomDataStandIn::State> &state, const RecordedRequest &request)
{
    QMutexLocker lock(&state->mutex);
    if (const auto early = admit(state, request))
        return *early;
    QJsonArray answer;
    for (auto it = state->objects.cbegin(); it != state->objects.cend(); ++it)
        answer.append(wire(it.key(), it.value()));
    return Reply::json(QJsonDocument(answer).toJson(QJsonDocument::Compact));
}

Reply add(const std::shared_ptr<CustomDataStandIn::State> &state, const RecordedRequest &request)
{
    QMutexLocker lock(&state->mutex);
    if (const auto early = admit(state, request))
        return *early;
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    if (!body.value(QStringLiteral("customData")).isObject())
        return Reply::json(R"({"code":400,"message":"customData missing"})", 400);
    const qint64 sequence = state->next++;
    state->objects.insert(sequence, body.value(QStringLiteral("customData")).toObject());
    return jsonReply(wire(sequence, state->objects.value(sequence)));
}

Reply item(const std::shared_ptr<CustomDataStandIn::State> &state, const RecordedRequest &request)
{
    QMutexLocker lock(&state->mutex);
    if (const auto early = admit(state, request))
        return *early;
    bool ok = false;
    const qint64 sequence = request.path.mid(CustomDataStandIn::itemPrefix().size()).toLongLong(&ok);
    if (!ok || !state->objects.contains(sequence))
        return Reply::json(R"({"code":56002,"message":"no such custom data"})", 404);
    if (request.method == "DELETE") {
        state->objects.remove(sequence);
        return Reply::json("{}");
    }
    if (request.method != "PUT")
        return Reply::withStatus(405);
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    if (!body.value(QStringLiteral("customData")).isObject())
        return Reply::json(R"({"code":400,"message":"customData missing"})", 400);
    state->objects.insert(sequence, body.value(QStringLiteral("customData")).toObject());
    return jsonReply(wire(sequence, state->objects.value(sequence)));
}

Reply oldList(const std::shared_ptr<CustomDataStandIn::State> &state, const RecordedRequest &request)
{
    QMutexLocker lock(&state->mutex);
    if (const auto early = admit(state, request))
        return *early;
    Reply reply = Reply::withStatus(state->oldStatus, state->oldList);
    return reply.header("Content-Type", state->oldList.startsWith('<') ? "text/html" : "application/json");
}

} // namespace

CustomDataStandIn::CustomDataStandIn(StandInServer &server) : m_server(server), m_state(std::make_shared<State>())
{
    const std::shared_ptr<State> state = m_state;
    m_server.route("GET", listPath(), [state](const RecordedRequest &request) { return list(state, request); });
    m_server.route("POST", listPath(), [state](const RecordedRequest &request) { return add(state, request); });
    m_server.routePrefix("*", itemPrefix(), [state](const RecordedRequest &request) { return item(state, request); });
    m_server.route("GET", oldListPath(), [state](const RecordedRequest &request) { return oldList(state, request); });
}

CustomDataStandIn::~CustomDataStandIn() = default;

QByteArray CustomDataStandIn::listPath()
{
    return "/vexil_pc/vexil-auth-api/custom-data";
}

QByteArray CustomDataStandIn::itemPrefix()
{
    return "/vexil_pc/vexil-auth-api/custom-data/";
}

QByteArray CustomDataStandIn::oldListPath()
{
    return "/vexil_pc/vexil-auth-api/publisher/v2/rtmps";
}

void CustomDataStandIn::requireSession(const QString &token)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->session = token;
}

QJsonArray CustomDataStandIn::objects() const
{
    QMutexLocker lock(&m_state->mutex);
    QJsonArray answer;
    for (auto it = m_state->objects.cbegin(); it != m_state->objects.cend(); ++it)
        answer.append(wire(it.key(), it.value()));
    return answer;
}

void CustomDataStandIn::setObjects(const QJsonArray &objects)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->objects.clear();
    for (const QJsonValue &value : objects) {
        const QJsonObject object = value.toObject();
        const qint64 sequence = object.value(QStringLiteral("customUserDataSeq")).toVariant().toLongLong();
        m_state->objects.insert(sequence, object.value(QStringLiteral("customData")).toObject());
        m_state->next = qMax(m_state->next, sequence + 1);
    }
}

QString CustomDataStandIn::addObject(const QJsonObject &customData)
{
    QMutexLocker lock(&m_state->mutex);
    const qint64 sequence = m_state->next++;
    m_state->objects.insert(sequence, customData);
    return QString::number(sequence);
}

void CustomDataStandIn::setOldList(const QByteArray &body, int status)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->oldList = body;
    m_state->oldStatus = status;
}

void CustomDataStandIn::failNext(const QByteArray &method, const Reply &reply)
{
    QMutexLocker lock(&m_state->mutex);
    m_state->failures.insert(method, reply);
}

QList<RecordedRequest> CustomDataStandIn::requests() const
{
    QMutexLocker lock(&m_state->mutex);
    return m_state->requests;
}

} // namespace vex::test
