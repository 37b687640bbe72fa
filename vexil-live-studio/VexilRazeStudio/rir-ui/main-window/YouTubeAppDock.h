#pragma once
// The browser dock of the YouTube live control panel (main thread): the
// studio site's live console for the signed-in channel. The page is told of
// the broadcast through a start-up script, which carries the last event so
// that a reload replays it, and through events run in the page.
#include <BrowserDock.h>

#include <QPointer>
#include <QString>

#include <functional>
#include <string>

class QCefWidget;

class YouTubeAppDock : public BrowserDock
{
    Q_OBJECT
public:
    enum streaming_mode_t : int32_t { YTSM_ACCOUNT = 0, YTSM_STREAM_KEY = 1 };

    // main: the window the dock joins (the application's when null).
    explicit YouTubeAppDock(const QString &title, class RIRBasic *main = nullptr);

    // A channel of the store named like YouTube with the platform-channel type.
    static bool IsYouTubeService();
    static bool IsYTServiceSelected();

    void AccountConnected();
    void AccountDisconnected();
    // Reloads the console for the current channel and broadcast.
    void Update();
    // The platform's answer when the live information was saved.
    void setVideoId(bool created, QString videoId);
    void IngestionStarted();
    void IngestionStopped();
    void IngestionStarted(const char *videoId, streaming_mode_t mode);
    void IngestionStopped(const char *videoId, streaming_mode_t mode);
    void BroadcastCreated(const char *videoId);
    void BroadcastSelected(const char *videoId);
    void SetVisibleYTAppDockInMenu(bool visible);

    bool IsUserSignedIntoYT() { return true; }
    void *GetYTApi() { return nullptr; }
    void ReloadChatDock() {}

    QString channelId() const { return channel; }
    QString videoId() const { return video; }

    // Connects the YouTube platform's saved broadcast (its receiveVideoId) to
    // a dock's setVideoId, queued and at most once per dock. The product
    // layer, which knows the platform, installs it.
    using VideoIdSource = std::function<void(YouTubeAppDock *dock)>;
    static void SetVideoIdSource(VideoIdSource source);

    // Once per installation (global [General] "YtDockCleanupDone"): removes
    // the custom browser docks that show an old studio video page.
    static void CleanupYouTubeUrls();

    // The studio site (deployment "hosts.youtubeStudio", https; plain http
    // only to a loopback host) and the sites whose sign-in cookies a sign-out
    // clears ("hosts.youtubeWeb", "hosts.googleAccounts"); empty when the
    // setting is no such address.
    static QString StudioAddress();
    static QString CookieAddress();
    static QString AccountAddress();
    // The scripts run in the console page.
    static std::string EventScript(const std::string &host, const char *event, const char *channelId,
                                   const char *videoId, streaming_mode_t mode);
    static std::string InitScript(const std::string &host, const std::string &version, streaming_mode_t mode,
                                  const char *event, const char *channelId, const char *videoId);

public slots:
    void SettingsUpdated(bool cleanup = false);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void AddYouTubeAppDock();
    std::string InitYTUserUrl();
    void CreateBrowserWidget(const std::string &url);
    void DispatchYTEvent(const char *event, const char *videoId, streaming_mode_t mode);
    void SetInitEvent(streaming_mode_t mode, const char *event = nullptr, const char *videoId = nullptr,
                      const char *channelId = nullptr);
    void UpdateChannelId();
    void UpdateVideoId();

    QPointer<class RIRBasic> owner;
    QString channel;
    QString video;
    QPointer<QCefWidget> cefWidget;
};
