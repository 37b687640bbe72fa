#pragma once

// The shopping live service on a stand-in's server (target vex_vudizara_stand_in),
// below the gateway's "/vexil_pc/raze_commerce", with its image store:
//
// - GET "/v1/configurations/broadcaster": the account ({"broadcastOwnerId",
//   "serviceId", "broadcasterId", "profileImageUrl", "nickname",
//   "storeAccountNo", "mercavoInfo": [stores]}) with the renewed token in the
//   reply header "X-RAZE-COMMERCE-AUTH", when the request carries the account's
//   token in that header or the login cookie; else 401 {"errorCode": "TOKEN_EXPIRED"}.
// - DELETE "/v1/broadcast-owner/tokens": revokes the token of the header.
// - GET "/v1/configurations": {"mercavoLoginUrl"} (no token asked).
// - GET "/v1/vexil/vudizara-products/<store>/search-by-name?page=&pageSize=[&productName=]",
//   "/v1/vexil/vudizara-products/search-by-name?query=&page=&pageSize=":
//   {"list", "page", "totalCount"} over the catalogue (names containing the text);
//   "/v1/vexil/vudizara-products/search-by-url?url=": the product whose
//   "productEndUrl" is the address, else {}; "/v1/vexil/vudizara-product/extras?productNos=":
//   one member per known number.
// - GET "/fotix/session-key?broadcasterId=": {"sessionKey", "fotixInfo":
//   {"uploaderDomain", "deliveryDomain"}} on this server; POST
//   "/fotix-upload/<key>/simpleUpload/0" (multipart "image", "userId") answers
//   <item><url>/standby/<n>.png</url></item>.
// - The broadcasts: POST "/v1/vexil/broadcast/create-with-onair", GET
//   "/v1/vexil/broadcast/<id>" (a listed schedule's record for its id, else the
//   live created last), PUT ".../<id>/meta" (echoes the body with the id), PATCH "/v2/broadcast/<id>/offair",
//   GET "/v1/vexil/broadcast/my/before-onairs", GET "/v1/broadcast/display-category",
//   GET "/v1/broadcast/<id>/send-orbin-notification" ({"result": "OK"}).
// - Pictures: GET "/vudizara-images/<name>.png".
//
// Every service request must carry "apigw-routing-key"; any route can be
// answered otherwise once with failNext.
//
//     vex::test::ProductStandIn services;
//     vex::test::VudizaraStandIn shopping(services.server());
//     ASSERT_TRUE(services.start());

#include "vex-stand-in-server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

namespace vex::test {

class VudizaraStandIn
{
public:
    explicit VudizaraStandIn(StandInServer &server);
    ~VudizaraStandIn();

    static QByteArray servicePrefix(); // "/vexil_pc/raze_commerce"
    // The gateway's signing key the tests sign with (the bundle's is empty).
    static QString signingKey();
    // Writes signingKey() into a deployment file as the gateway's key.
    static bool pointDeploymentAt(const QString &deploymentFile, QString *error = nullptr);
    // A service path as the server sees it: servicePrefix() + path.
    static QByteArray path(const QByteArray &servicePath);

    // The account's current token (taken in "X-RAZE-COMMERCE-AUTH") and the login cookie text.
    void setAccountToken(const QString &token);
    void setLoginCookie(const QString &name, const QString &value);
    // The token the broadcaster reply renews to; empty: the header is sent empty;
    // a null string: the header is left out.
    void setRenewedToken(const QString &token);
    QString nickname() const;      // "Vexil Seller"
    QString broadcasterId() const; // "b-1004"
    void setStores(const QJsonArray &stores);
    // The catalogue the searches answer from: products with "productNo",
    // "productName", "productEndUrl", "image", ...
    void setProducts(const QJsonArray &products);
    // Makes n products "Product 1" .. "Product n" of store "501".
    void makeProducts(int count);
    void setStoreLoginUrl(const QString &url);
    // The session reply of the next upload (the default names this server's hosts).
    void setSessionReply(const Reply &reply);
    // The image store's answer to uploads (default: the XML with a "url").
    void setUploadReply(const Reply &reply);
    void setScheduleList(const QJsonArray &list, int totalCount = -1);
    // The ingest a created broadcast's "publishUrl" names (default rtmp://127.0.0.1/live),
    // followed by "/" and streamKey().
    void setIngest(const QString &serverUrl);
    static QString streamKey();
    // What reads of the broadcast answer as its "status" and "displayType" (default ONAIR, DISPLAY).
    void setLivingStatus(const QString &status, const QString &displayType = QStringLiteral("DISPLAY"));

    // The next request to that service path (method "*" for any) gets this reply instead, once.
    void failNext(const QByteArray &method, const QByteArray &servicePath, const Reply &reply);

    QList<RecordedRequest> requestsTo(const QByteArray &pathPrefix) const;
    QStringList revokedTokens() const;

    struct State;

private:
    StandInServer &m_server;
    std::shared_ptr<State> m_state;
};

} // namespace vex::test
