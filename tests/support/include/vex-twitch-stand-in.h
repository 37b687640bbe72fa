#pragma once

// A loopback stand-in of what a Twitch go-live reaches (target
// vex_twitch_stand_in), on the platform API stand-in (token endpoint, users,
// channels; see vex-platform-api-stand-in.h) plus:
//
// - Helix GET "/helix/streams/key?broadcaster_id=" with "Client-ID" and a
//   bearer token it issued: {"data": [{"stream_key": streamKey()}]}, else 401;
//   setStreamKeyReply() answers every one otherwise.
// - Helix GET "/helix/videos?user_id=": {"data": [{"url": videoUrl()}]}, or the
//   reply of setVideosReply().
// - The dashboard's stream manager page, GET "/popout/u/<login>/stream-manager/
//   edit-stream-info": a page of the structure the product's page script
//   binds (".edit-stream-info-buttons" with the save button,
//   ".snackbar-list__items", the title form group). Its save button turns
//   grey, posts the title to "/stand-in/stream-info" and adds a "tw-snackbar"
//   (green rgb(0, 245, 147) when saved); an empty title shows the title
//   group's error instead. setPageBinds(false) serves a page without the
//   buttons, which never binds.
//
//     vex::test::TwitchStandIn twitch;
//     ASSERT_TRUE(twitch.start());
//     ASSERT_TRUE(twitch.pointDeploymentAt(services.deploymentFile()));
//     twitch.platforms().acceptTwitchTokens("access", "refresh");

#include "vex-platform-api-stand-in.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace vex::test {

class TwitchStandIn
{
public:
    TwitchStandIn();
    ~TwitchStandIn();

    bool start(QString *error = nullptr);
    void stop();
    PlatformApiStandIn &platforms() { return m_platforms; }
    StandInServer &server() { return m_platforms.server(); }
    QString baseUrl() const { return m_platforms.baseUrl(); }

    // The platform hosts of PlatformApiStandIn, the dashboard host and the
    // global ingest ("hosts.twitchGlobalIngest", when given) of a deployment file.
    bool pointDeploymentAt(const QString &deploymentFile, const QString &globalIngest = QString(),
                           QString *error = nullptr) const;

    static QString streamKey(); // "live_141981764_standin"
    QString videoUrl() const;   // baseUrl() + "/videos/2718"
    static QByteArray streamManagerPath(const QString &login);

    void setStreamKeyReply(const Reply &reply);
    void setVideosReply(const Reply &reply);
    void setPageBinds(bool binds);
    // The save posts answer "saved" so (true: a green snackbar).
    void setSaveSucceeds(bool succeeds);

    // The titles the page saved, in order.
    QStringList savedTitles() const;
    QList<RecordedRequest> requestsTo(const QByteArray &path) const { return m_platforms.requestsTo(path); }

    struct State;

private:
    PlatformApiStandIn m_platforms;
    std::shared_ptr<State> m_state;
};

} // namespace vex::test
