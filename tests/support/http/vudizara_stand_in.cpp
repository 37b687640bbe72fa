#include "vex-vudizara-stand-in.h"

#include <QFile>
#include <QJsonDocument>
#include <QMutex>
#include <QMutexLocker>
#include <QUrl>

#include <optional>

namespace vex::test {

namespace {

QByteArray pictureBytes()
{
    QFile file(QStringLiteral(VEX_PLATFORM_FIXTURES "/avatar.png"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString baseOf(const RecordedRequest &request)
{
    return QStringLiteral("http://") + QString::fromLatin1(request.header("Host"));
}

Reply jsonReply(const QJsonObject &object, int status = 200)
{
    return Reply::json(QJsonDocument(object).toJson(QJsonDocument::Compact), status);
}

Reply jsonReply(const QJsonArray &array, int status = 200)
{
    return Reply::json(QJsonDocument(array).toJson(QJsonDocument::Compact), status);
}

} // namespace

struct VudizaraStandIn::State
{
    mutable QMutex lock;
    QString accountToken = QStringLiteral("vudizara-token-1");
    QString cookieName = QStringLiteral("NID_SES");
    QString cookieValue = QStringLiteral("vudizara-login-cookie");
    std::optional<QString> renewedToken = QStringLiteral("vudizara-token-2");
    QJsonArray stores{QJsonObject{
        {"channelNo", 501}, {"channelName", "Vexil Store"}, {"windowIconImageUrl", ""}, {"representImageUrl", ""}}};
    QJsonArray products;
    QString storeLoginUrl = QStringLiteral("https://store.example.test/login");
    std::optional<Reply> sessionReply;
    std::optional<Reply> uploadReply;
    QJsonArray schedules;
    int scheduleTotal = -1;
    QList<std::pair<QByteArray, QByteArray>> failKeys;
    QList<Reply> failReplies;
    QList<RecordedRequest> requests;
    QStringList revoked;
    int uploads = 0;
    QJsonObject living;
    QString ingest = QStringLiteral("rtmp://127.0.0.1/live");
    QString livingStatus = QStringLiteral("ONAIR");
    QString livingDisplayType = QStringLiteral("DISPLAY");

    std::optional<Reply> takeFailure(const RecordedRequest &request)
    {
        for (qsizetype i = 0; i < failKeys.size(); ++i) {
            const auto &[method, path] = failKeys.at(i);
            if ((method == "*" || method == request.method) && request.path == path) {
                failKeys.removeAt(i);
                return failReplies.takeAt(i);
            }
        }
        return std::nullopt;
    }

    bool tokenOk(const RecordedRequest &request) const
    {
        return !accountToken.isEmpty() && request.header("X-RAZE-COMMERCE-AUTH") == accountToken.toUtf8();
    }

    bool cookieOk(const RecordedRequest &request) const
    {
        return request.header("Cookie").contains((cookieName + QLatin1Char('=') + cookieValue).toUtf8());
    }

    QJsonArray matching(const QString &text) const
    {
        QJsonArray found;
        for (const QJsonValue &product : products)
            if (text.isEmpty() || product.toObject().value("productName").toString().contains(text))
                found.append(product);
        return found;
    }
};

namespace {

Reply page(const QJsonArray &all, const RecordedRequest &request)
{
    const int pageNumber = qMax(1, request.queryValue(QStringLiteral("page")).toInt());
    const int size = qMax(1, request.queryValue(QStringLiteral("pageSize")).toInt());
    QJsonArray list;
    for (int i = (pageNumber - 1) * size; i < all.size() && i < pageNumber * size; ++i)
        list.append(all.at(i));
    return jsonReply(QJsonObject{{"list", list}, {"page", pageNumber}, {"totalCount", int(all.size())}});
}

Reply unauthorized()
{
    return jsonReply(QJsonObject{{"errorCode", "TOKEN_EXPIRED"}, {"errorMessage", "token expired"}}, 401);
}

} // namespace

VudizaraStandIn::VudizaraStandIn(StandInServer &server) : m_server(server), m_state(std::make_shared<State>())
{
    makeProducts(25);
    const std::shared_ptr<State> state = m_state;
    const QByteArray prefix = servicePrefix();

    auto service = [state](const std::function<Reply(const RecordedRequest &)> &answer) {
        return [state, answer](const RecordedRequest &request) {
            QMutexLocker locker(&state->lock);
            state->requests.append(request);
            if (std::optional<Reply> failure = state->takeFailure(request))
                return *failure;
            if (request.header("apigw-routing-key").isEmpty())
                return Reply::json(R"({"errorCode":"NO_ROUTE"})", 404);
            return answer(request);
        };
    };

    m_server.route("GET", path("/v1/configurations/broadcaster"), service([state](const RecordedRequest &request) {
                       if (!state->tokenOk(request) && !state->cookieOk(request))
                           return unauthorized();
                       const QString base = baseOf(request);
                       Reply reply = jsonReply(QJsonObject{{"broadcastOwnerId", "owner-77"},
                                                           {"serviceId", "SELECTIVE"},
                                                           {"broadcasterId", "b-1004"},
                                                           {"profileImageUrl", base + "/vudizara-images/profile.png"},
                                                           {"nickname", "Vexil Seller"},
                                                           {"storeAccountNo", 9001},
                                                           {"mercavoInfo", state->stores}});
                       if (state->renewedToken) {
                           reply = reply.header("X-RAZE-COMMERCE-AUTH", state->renewedToken->toUtf8());
                           if (!state->renewedToken->isEmpty())
                               state->accountToken = *state->renewedToken;
                       }
                       return reply;
                   }));
    m_server.route("DELETE", path("/v1/broadcast-owner/tokens"), service([state](const RecordedRequest &request) {
                       state->revoked.append(QString::fromUtf8(request.header("X-RAZE-COMMERCE-AUTH")));
                       return jsonReply(QJsonObject{});
                   }));
    m_server.route("GET", path("/v1/configurations"), service([state](const RecordedRequest &) {
                       return jsonReply(QJsonObject{{"mercavoLoginUrl", state->storeLoginUrl}});
                   }));
    m_server.routePrefix("GET", path("/v1/vexil/vudizara-products/"), service([state](const RecordedRequest &request) {
                             if (!state->tokenOk(request))
                                 return unauthorized();
                             const QByteArray rest = request.path.mid(path("/v1/vexil/vudizara-products/").size());
                             if (rest == "search-by-url") {
                                 const QString address = request.queryValue(QStringLiteral("url"));
                                 for (const QJsonValue &product : state->products)
                                     if (product.toObject().value("productEndUrl").toString() == address)
                                         return jsonReply(product.toObject());
                                 return jsonReply(QJsonObject{});
                             }
                             if (rest == "search-by-name")
                                 return page(state->matching(request.queryValue(QStringLiteral("query"))), request);
                             if (rest.endsWith("/search-by-name"))
                                 return page(state->matching(request.queryValue(QStringLiteral("productName"))),
                                             request);
                             return Reply::withStatus(404);
                         }));
    m_server.route("GET", path("/v1/vexil/vudizara-product/extras"), service([state](const RecordedRequest &request) {
                       if (!state->tokenOk(request))
                           return unauthorized();
                       QJsonObject answer;
                       for (const QString &number : request.queryValue(QStringLiteral("productNos")).split(',')) {
                           for (const QJsonValue &product : state->products)
                               if (QString::number(product.toObject().value("productNo").toInteger()) == number)
                                   answer.insert(number, product);
                       }
                       return jsonReply(answer);
                   }));
    m_server.route("GET", path("/fotix/session-key"), service([state](const RecordedRequest &request) {
                       if (!state->tokenOk(request))
                           return unauthorized();
                       if (state->sessionReply)
                           return *state->sessionReply;
                       const QString base = baseOf(request);
                       return jsonReply(
                           QJsonObject{{"sessionKey", "session-" + request.queryValue(QStringLiteral("broadcasterId"))},
                                       {"fotixInfo", QJsonObject{{"uploaderDomain", base + "/fotix-upload"},
                                                                 {"deliveryDomain", base + "/fotix-delivery"}}}});
                   }));
    m_server.routePrefix("POST", "/fotix-upload/", [state](const RecordedRequest &request) {
        QMutexLocker locker(&state->lock);
        state->requests.append(request);
        if (state->uploadReply)
            return *state->uploadReply;
        if (!request.path.endsWith("/simpleUpload/0") || !request.body.contains("name=\"image\""))
            return Reply::withStatus(400);
        ++state->uploads;
        return Reply::text(QStringLiteral("<item><url>/standby/%1.png</url></item>").arg(state->uploads).toUtf8())
            .header("Content-Type", "application/xml");
    });
    m_server.routePrefix("GET", "/vudizara-images/", [state](const RecordedRequest &request) {
        QMutexLocker locker(&state->lock);
        state->requests.append(request);
        return Reply::withStatus(200, pictureBytes()).header("Content-Type", "image/png");
    });

    // Broadcasts.
    m_server.route("POST", path("/v1/vexil/broadcast/create-with-onair"),
                   service([state](const RecordedRequest &request) {
                       QJsonObject living = QJsonDocument::fromJson(request.body).object();
                       living.insert("id", 7001);
                       living.insert("status", state->livingStatus);
                       living.insert("displayType", state->livingDisplayType);
                       living.insert("publishUrl", state->ingest + QStringLiteral("/vudizara-key"));
                       living.insert("broadcastEndUrl", QStringLiteral("https://shopping.example.test/lives/7001"));
                       state->living = living;
                       return jsonReply(living);
                   }));
    m_server.routePrefix(
        "*", path("/v1/vexil/broadcast/"), service([state](const RecordedRequest &request) {
            if (request.path == path("/v1/vexil/broadcast/my/before-onairs")) {
                QJsonArray list;
                const int pageNumber = qMax(1, request.queryValue(QStringLiteral("pageNum")).toInt());
                const int size = qMax(1, request.queryValue(QStringLiteral("pageSize")).toInt());
                for (int i = (pageNumber - 1) * size; i < state->schedules.size() && i < pageNumber * size; ++i)
                    list.append(state->schedules.at(i));
                const int total = state->scheduleTotal >= 0 ? state->scheduleTotal : int(state->schedules.size());
                return jsonReply(QJsonObject{{"list", list}, {"page", pageNumber}, {"totalCount", total}});
            }
            QByteArray id = request.path.mid(path("/v1/vexil/broadcast/").size());
            if (request.method == "PUT") {
                QJsonObject changed = QJsonDocument::fromJson(request.body).object();
                id.chop(id.endsWith("/meta") ? 5 : 0);
                if (!changed.contains("id"))
                    changed.insert("id", QString::fromUtf8(id));
                return jsonReply(changed);
            }
            // A listed schedule's id reads as that schedule; any other as the live created last.
            for (const QJsonValue &schedule : std::as_const(state->schedules)) {
                const QJsonValue scheduleId = schedule.toObject().value("id");
                if (!id.isEmpty() && (scheduleId.isString() ? scheduleId.toString().toUtf8()
                                                            : QByteArray::number(scheduleId.toInteger())) == id)
                    return jsonReply(schedule.toObject());
            }
            QJsonObject living = state->living;
            living.insert("status", state->livingStatus);
            living.insert("displayType", state->livingDisplayType);
            if (!living.contains("standByImage") || living.value("standByImage").toString().isEmpty())
                living.insert("standByImage", baseOf(request) + QStringLiteral("/vudizara-images/standby.png"));
            return jsonReply(living);
        }));
    m_server.routePrefix("PATCH", path("/v2/broadcast/"),
                         service([](const RecordedRequest &) { return jsonReply(QJsonObject{}); }));
    m_server.route(
        "GET", path("/v1/broadcast/display-category"), service([](const RecordedRequest &) {
            return jsonReply(QJsonArray{QJsonObject{{"id", "1"}, {"displayName", "Fashion"}, {"parentId", ""}}});
        }));
    m_server.routePrefix("GET", path("/v1/broadcast/"), service([](const RecordedRequest &request) {
                             if (request.path.endsWith("/send-orbin-notification"))
                                 return jsonReply(QJsonObject{{"result", "OK"}});
                             return Reply::withStatus(200);
                         }));
    m_server.route("POST", path("/v1/notice"),
                   service([](const RecordedRequest &) { return jsonReply(QJsonObject{}); }));
}

VudizaraStandIn::~VudizaraStandIn() = default;

QByteArray VudizaraStandIn::servicePrefix()
{
    return "/vexil_pc/raze_commerce";
}

QString VudizaraStandIn::signingKey()
{
    return QString(48, QLatin1Char('v'));
}

bool VudizaraStandIn::pointDeploymentAt(const QString &deploymentFile, QString *error)
{
    QFile file(deploymentFile);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QJsonObject deployment = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    QJsonObject keys = deployment.value("keys").toObject();
    keys.insert("gatewayHmacKey", signingKey());
    deployment.insert("keys", keys);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return file.write(QJsonDocument(deployment).toJson()) > 0;
}

QByteArray VudizaraStandIn::path(const QByteArray &servicePath)
{
    return servicePrefix() + servicePath;
}

void VudizaraStandIn::setAccountToken(const QString &token)
{
    QMutexLocker locker(&m_state->lock);
    m_state->accountToken = token;
}

void VudizaraStandIn::setLoginCookie(const QString &name, const QString &value)
{
    QMutexLocker locker(&m_state->lock);
    m_state->cookieName = name;
    m_state->cookieValue = value;
}

void VudizaraStandIn::setRenewedToken(const QString &token)
{
    QMutexLocker locker(&m_state->lock);
    if (token.isNull())
        m_state->renewedToken.reset();
    else
        m_state->renewedToken = token;
}

QString VudizaraStandIn::nickname() const
{
    return QStringLiteral("Vexil Seller");
}

QString VudizaraStandIn::broadcasterId() const
{
    return QStringLiteral("b-1004");
}

void VudizaraStandIn::setStores(const QJsonArray &stores)
{
    QMutexLocker locker(&m_state->lock);
    m_state->stores = stores;
}

void VudizaraStandIn::setProducts(const QJsonArray &products)
{
    QMutexLocker locker(&m_state->lock);
    m_state->products = products;
}

void VudizaraStandIn::makeProducts(int count)
{
    QJsonArray products;
    for (int i = 1; i <= count; ++i)
        products.append(
            QJsonObject{{"productNo", 1000 + i},
                        {"productName", QStringLiteral("Product %1").arg(i)},
                        {"productEndUrl", QStringLiteral("https://store.example.test/products/%1").arg(1000 + i)},
                        {"image", ""},
                        {"mallName", "Vexil Store"},
                        {"productStatus", i % 5 == 0 ? "CLOSE" : "SALE"},
                        {"salePrice", 19900},
                        {"discountRate", 12.5},
                        {"channelNo", 501},
                        {"key", QStringLiteral("key-%1").arg(1000 + i)},
                        {"attachable", true},
                        {"isMinorPurchasable", true}});
    setProducts(products);
}

void VudizaraStandIn::setStoreLoginUrl(const QString &url)
{
    QMutexLocker locker(&m_state->lock);
    m_state->storeLoginUrl = url;
}

void VudizaraStandIn::setSessionReply(const Reply &reply)
{
    QMutexLocker locker(&m_state->lock);
    m_state->sessionReply = reply;
}

void VudizaraStandIn::setUploadReply(const Reply &reply)
{
    QMutexLocker locker(&m_state->lock);
    m_state->uploadReply = reply;
}

void VudizaraStandIn::setIngest(const QString &serverUrl)
{
    QMutexLocker locker(&m_state->lock);
    m_state->ingest = serverUrl;
}

QString VudizaraStandIn::streamKey()
{
    return QStringLiteral("vudizara-key");
}

void VudizaraStandIn::setLivingStatus(const QString &status, const QString &displayType)
{
    QMutexLocker locker(&m_state->lock);
    m_state->livingStatus = status;
    m_state->livingDisplayType = displayType;
}

void VudizaraStandIn::setScheduleList(const QJsonArray &list, int totalCount)
{
    QMutexLocker locker(&m_state->lock);
    m_state->schedules = list;
    m_state->scheduleTotal = totalCount;
}

void VudizaraStandIn::failNext(const QByteArray &method, const QByteArray &servicePath, const Reply &reply)
{
    QMutexLocker locker(&m_state->lock);
    m_state->failKeys.append({method, servicePath.startsWith('/') && !servicePath.startsWith(servicePrefix())
                                          ? path(servicePath)
                                          : servicePath});
    m_state->failReplies.append(reply);
}

QList<RecordedRequest> VudizaraStandIn::requestsTo(const QByteArray &pathPrefix) const
{
    QMutexLocker locker(&m_state->lock);
    QList<RecordedRequest> found;
    for (const RecordedRequest &request : m_state->requests)
        if (request.path.startsWith(pathPrefix))
            found.append(request);
    return found;
}

QStringList VudizaraStandIn::revokedTokens() const
{
    QMutexLocker locker(&m_state->lock);
    return m_state->revoked;
}

} // namespace vex::test
