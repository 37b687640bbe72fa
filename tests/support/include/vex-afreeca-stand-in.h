#pragma once

// A loopback stand-in of AfreecaTV's web endpoints (target vex_afreeca_stand_in),
// all on one server. Every request must carry "Cookie: cookie()"; another cookie
// (or none) is answered 515, AfreecaTV's answer to a login it no longer accepts.
//
// - GET "/api/authentication": {"user_id": userId(), "nickname", "profile_image":
//   "http://127.0.0.1:PORT/avatar/me.png?dummy=7"}.
// - GET "/api/<userId>/station": {"station": {"user_nick": stationNick()}}.
// - GET "/api/app_info.php?work=getDashboardInfo": {"result": 1, "data": {...}}
//   with the dashboard's title (setTitle), category "00130001" (Talk > Chat in
//   the category script), "rtmp_server" (setRtmpServer) and the other options.
// - POST "/api/app_info.php" (work=setDashboardInfo, form body): stores the title
//   and answers {"result": 1}.
// - GET "/": the dashboard page with "var STREAMKEY = 'streamKey()';" and the
//   broadcast password (setPassword; empty by default), or the login redirect
//   when setLoginRedirect(true).
// - GET "/script/locale/<ko_KR|en_US>/broad_category.js": the category script
//   (a nested tree), or setCategoryScript()'s text.
// - GET "/avatar/...": a PNG picture.
//
//     vex::test::AfreecaStandIn afreeca;
//     ASSERT_TRUE(afreeca.start());
//     ASSERT_TRUE(afreeca.pointDeploymentAt(deploymentFile));
//     afreeca.setRtmpServer(ingest.server_url());

#include "vex-stand-in-server.h"

#include <QList>
#include <QMap>
#include <QString>

#include <memory>

namespace vex::test {

class AfreecaStandIn
{
public:
    AfreecaStandIn();
    ~AfreecaStandIn();

    bool start(QString *error = nullptr);
    void stop();
    StandInServer &server() { return m_server; }
    QString baseUrl() const { return m_server.baseUrl(); }

    static QString cookie();      // the login's cookie string
    static QString userId();      // "soopcaster"
    static QString streamKey();   // "afreeca-key"
    static QString stationNick(); // "Soop Caster"
    // The ingest's stream name: userId(), a hyphen, streamKey().
    static QString publishedName();
    static QString categoryScript();

    // Rewrites the AfreecaTV hosts of a deployment file to this server; the station
    // and player pages get the prefixes "/station" and "/play".
    bool pointDeploymentAt(const QString &deploymentFile, QString *error = nullptr) const;

    void setRtmpServer(const QString &url);
    void setTitle(const QString &title);
    QString title() const;
    void setPassword(const QString &password);
    void setLoginRedirect(bool on);
    void setCategoryScript(const QString &script);
    // Answers the method and path with the reply until clearReplies().
    void setReply(const QByteArray &method, const QByteArray &path, const Reply &reply);
    void clearReplies();

    QList<RecordedRequest> requestsTo(const QByteArray &method, const QByteArray &path) const;
    // The form of the last dashboard save (decoded).
    QMap<QString, QString> lastSavedForm() const;

    struct State;

private:
    StandInServer m_server;
    std::shared_ptr<State> m_state;
};

} // namespace vex::test
