#include "vex-tavik-stand-in.h"

#include <QJsonDocument>
#include <QMap>
#include <QMutex>
#include <QUrl>

namespace vex::test {

struct TavikStandIn::State
{
    mutable QMutex lock;
    QString token = TavikStandIn::accessToken();
    QString ingest = QStringLiteral("rtmp://127.0.0.1:1935/live");
    QJsonArray channels;
    QMap<QString, QJsonObject> lives;
    int created = 0;
    QList<QPair<QPair<QByteArray, QByteArray>, Reply>> answers;
    QList<RecordedRequest> requests;
    QString baseUrl;

    QJsonObject channel(const QString &id) const
    {
        for (const QJsonValue &value : channels) {
            if (value.toObject().value(QStringLiteral("channelId")).toString() == id)
                return value.toObject();
        }
        return {};
    }
    void setChannel(const QJsonObject &changed)
    {
        for (qsizetype i = 0; i < channels.size(); ++i) {
            if (channels.at(i).toObject().value(QStringLiteral("channelId")) ==
                changed.value(QStringLiteral("channelId")))
                channels.replace(i, changed);
        }
    }
};

namespace {

QJsonObject category(const QString &id, const QString &name)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("logoUrl"), QString()},
            {QStringLiteral("type"), QStringLiteral("GAME")}};
}

const QJsonArray &allCategories()
{
    static const QJsonArray list{category(QStringLiteral("cat-101"), QStringLiteral("Talk Show")),
                                 category(QStringLiteral("cat-102"), QStringLiteral("Tower Defense")),
                                 category(QStringLiteral("cat-103"), QStringLiteral("Racing"))};
    return list;
}

QJsonObject channelFixture(const QString &id, const QString &name, bool enabled, const QJsonObject &defaultCategory)
{
    return {
        {QStringLiteral("channelId"), id},
        {QStringLiteral("channelName"), name},
        {QStringLiteral("channelLink"), QStringLiteral("https://www.tavik.example/%1").arg(id)},
        {QStringLiteral("channelThumbnailUrl"), QString()},
        {QStringLiteral("channelEnabled"), enabled},
        {QStringLiteral("channelDescription"), QStringLiteral("The channel of %1").arg(name)},
        {QStringLiteral("defaultRazeTitle"), QStringLiteral("%1 live").arg(name)},
        {QStringLiteral("defaultRazeCategory"), defaultCategory},
        {QStringLiteral("defaultThumbnailImageUrl"), QString()},
        {QStringLiteral("extraFields"), QJsonObject{{QStringLiteral("adult"), false},
                                                    {QStringLiteral("paidPromotion"), false},
                                                    {QStringLiteral("chatAvailableGroup"), QStringLiteral("FOLLOWER")},
                                                    {QStringLiteral("clipActive"), true}}}};
}

Reply jsonReply(const QJsonObject &object, int status = 200)
{
    return Reply::json(QJsonDocument(object).toJson(QJsonDocument::Compact), status);
}

Reply failure(int status, int code, const QString &message)
{
    return jsonReply({{QStringLiteral("code"), code},
                      {QStringLiteral("message"), message},
                      {QStringLiteral("exception"), QStringLiteral("StandInException")}},
                     status);
}

void applyEdits(QJsonObject &live, const QJsonObject &body)
{
    live.insert(QStringLiteral("title"), body.value(QStringLiteral("title")));
    const QString categoryId = body.value(QStringLiteral("razeCategory")).toString();
    for (const QJsonValue &value : allCategories()) {
        if (value.toObject().value(QStringLiteral("id")).toString() == categoryId)
            live.insert(QStringLiteral("razeCategory"), value);
    }
    QJsonObject extra = body.value(QStringLiteral("extraFields")).toObject();
    extra.remove(QStringLiteral("categoryType"));
    live.insert(QStringLiteral("extraFields"), extra);
}

} // namespace

TavikStandIn::TavikStandIn(StandInServer &gateway) : m_state(std::make_shared<State>())
{
    m_state->baseUrl = gateway.baseUrl();
    m_state->channels = {
        channelFixture(firstChannelId(), firstChannelName(), true, category(QStringLiteral("cat-101"), categoryName())),
        channelFixture(secondChannelId(), QStringLiteral("Second Tavik"), true,
                       category(QStringLiteral("cat-103"), QStringLiteral("Racing"))),
        channelFixture(QStringLiteral("tk-channel-off"), QStringLiteral("Switched off"), false, {})};
    gateway.routePrefix("*", basePath() + "/", [state = m_state](const RecordedRequest &request) {
        QMutexLocker locker(&state->lock);
        state->requests.append(request);
        const QByteArray path = request.path.mid(basePath().size());
        for (const auto &[key, reply] : state->answers) {
            if (request.method == key.first && path.startsWith(key.second))
                return reply;
        }
        if (QString::fromUtf8(request.header("X-vexil-access-token")) != state->token)
            return failure(401, 1401, QStringLiteral("access token is not valid"));
        const QList<QByteArray> parts = path.mid(1).split('/');
        const auto id = [&parts](int index) {
            return index < parts.size() ? QUrl::fromPercentEncoding(parts.at(index)) : QString();
        };
        const QJsonObject body = QJsonDocument::fromJson(request.body).object();
        if (request.method == "GET" && path == "/channel/list")
            return jsonReply({{QStringLiteral("channels"), state->channels}});
        if (request.method == "GET" && parts.size() == 2 && parts.at(0) == "channel") {
            const QJsonObject channel = state->channel(id(1));
            return channel.isEmpty() ? failure(404, 404, QStringLiteral("no such channel"))
                                     : jsonReply({{QStringLiteral("channel"), channel}});
        }
        if (request.method == "GET" && path == "/search/categories") {
            const QString keyword = request.queryValue(QStringLiteral("keyword"));
            QJsonArray found;
            for (const QJsonValue &value : allCategories()) {
                if (value.toObject().value(QStringLiteral("name")).toString().contains(keyword, Qt::CaseInsensitive))
                    found.append(value);
            }
            return jsonReply({{QStringLiteral("categories"), found}});
        }
        if (parts.size() == 2 && parts.at(0) == "raze" && (request.method == "GET" || request.method == "PUT")) {
            const QString razeId = id(1);
            if (!state->lives.contains(razeId)) {
                // A channel without a live: its defaults are read and changed.
                QJsonObject channel = state->channel(razeId);
                if (channel.isEmpty())
                    return failure(404, 404, QStringLiteral("no such live"));
                if (request.method == "PUT") {
                    QJsonObject edited;
                    applyEdits(edited, body);
                    channel.insert(QStringLiteral("defaultRazeTitle"), edited.value(QStringLiteral("title")));
                    if (edited.contains(QStringLiteral("razeCategory")))
                        channel.insert(QStringLiteral("defaultRazeCategory"),
                                       edited.value(QStringLiteral("razeCategory")));
                    channel.insert(QStringLiteral("extraFields"), edited.value(QStringLiteral("extraFields")));
                    state->setChannel(channel);
                }
                return jsonReply({{QStringLiteral("raze"), QJsonObject()}, {QStringLiteral("channel"), channel}});
            }
            if (request.method == "PUT")
                applyEdits(state->lives[razeId], body);
            return jsonReply({{QStringLiteral("raze"), state->lives.value(razeId)}});
        }
        if (request.method == "POST" && parts.size() == 2 && parts.at(1) == "raze") {
            const QJsonObject channel = state->channel(id(0));
            if (channel.isEmpty())
                return failure(404, 404, QStringLiteral("no such channel"));
            ++state->created;
            const QString razeId = QStringLiteral("tk-raze-%1").arg(state->created);
            QJsonObject live{
                {QStringLiteral("razeId"), razeId},
                {QStringLiteral("rtmpPath"), state->ingest + QStringLiteral("/tavikkey%1").arg(state->created)},
                {QStringLiteral("razeLink"), QStringLiteral("https://www.tavik.example/raze/%1").arg(razeId)},
                {QStringLiteral("razeThumbnailImageUrl"), QString()},
                {QStringLiteral("razeCategory"), channel.value(QStringLiteral("defaultRazeCategory"))}};
            applyEdits(live, body);
            state->lives.insert(razeId, live);
            return jsonReply({{QStringLiteral("raze"), live}});
        }
        if (parts.size() == 3 && parts.at(0) == "raze" && parts.at(2) == "thumbnail") {
            const QString razeId = id(1);
            if (!state->lives.contains(razeId))
                return failure(404, 404, QStringLiteral("no such live"));
            if (request.method == "DELETE") {
                state->lives[razeId].insert(QStringLiteral("razeThumbnailImageUrl"), QString());
                return jsonReply({});
            }
            if (request.method == "POST") {
                const QString url = state->baseUrl + QStringLiteral("/thumbs/%1.png").arg(razeId);
                state->lives[razeId].insert(QStringLiteral("razeThumbnailImageUrl"), url);
                return jsonReply({{QStringLiteral("thumbnailUrl"), url}});
            }
        }
        return failure(404, 404, QStringLiteral("no such route"));
    });
}

TavikStandIn::~TavikStandIn() = default;

QByteArray TavikStandIn::basePath()
{
    return "/vexil_pc/vexil-api/partner/orbin/service/tavik";
}

QString TavikStandIn::accessToken()
{
    return QStringLiteral("tavik-channel-access-token");
}

QString TavikStandIn::firstChannelId()
{
    return QStringLiteral("tk-channel-1");
}

QString TavikStandIn::secondChannelId()
{
    return QStringLiteral("tk-channel-2");
}

QString TavikStandIn::firstChannelName()
{
    return QStringLiteral("Tavik Streamer");
}

QString TavikStandIn::categoryName()
{
    return QStringLiteral("Talk Show");
}

void TavikStandIn::setIngest(const QString &rtmpServer)
{
    QMutexLocker locker(&m_state->lock);
    m_state->ingest = rtmpServer;
}

void TavikStandIn::setChannels(const QJsonArray &channels)
{
    QMutexLocker locker(&m_state->lock);
    m_state->channels = channels;
}

void TavikStandIn::setAccessToken(const QString &token)
{
    QMutexLocker locker(&m_state->lock);
    m_state->token = token;
}

void TavikStandIn::answer(const QByteArray &method, const QByteArray &pathPrefix, const Reply &reply)
{
    QMutexLocker locker(&m_state->lock);
    m_state->answers.append({{method, pathPrefix}, reply});
}

void TavikStandIn::clearAnswers()
{
    QMutexLocker locker(&m_state->lock);
    m_state->answers.clear();
}

QList<RecordedRequest> TavikStandIn::requests(const QByteArray &method, const QByteArray &pathPrefix) const
{
    QMutexLocker locker(&m_state->lock);
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : m_state->requests) {
        if ((method.isEmpty() || request.method == method) &&
            request.path.mid(basePath().size()).startsWith(pathPrefix))
            found.append(request);
    }
    return found;
}

QJsonObject TavikStandIn::live(const QString &razeId) const
{
    QMutexLocker locker(&m_state->lock);
    return m_state->lives.value(razeId);
}

int TavikStandIn::livesCreated() const
{
    QMutexLocker locker(&m_state->lock);
    return m_state->created;
}

} // namespace vex::test
