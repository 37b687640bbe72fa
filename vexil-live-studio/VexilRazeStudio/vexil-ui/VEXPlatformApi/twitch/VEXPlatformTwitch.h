#pragma once
// The Twitch platform (main thread). In a go-live it runs the live-information
// dialog, whose confirmed save asks it for the refreshed token, the stream key,
// the ingest server and the channel's category; after a direct broadcast it
// reads the stored video's address. It keeps the channel's token fresh for
// its own requests and the own live service's relay.
#include <VEXErrorHandler.h>
#include <VEXPlatformBase.h>

#include <QMap>
#include <QString>
#include <QVariantMap>

#include <functional>

class VEXPlatformTwitch : public VEXPlatformBase
{
    Q_OBJECT
public:
    using ResultCallback = std::function<void(bool)>;

    VEXPlatformTwitch() = default;
    ~VEXPlatformTwitch() override = default;

    int getServiceType() const override { return int(VEXServiceType::Twitch); }
    bool isSendChatToMqtt() const override { return true; }
    void onPrepareRaze(bool value) override;
    void onAlRazeStarted(bool) override {}
    void onRazeEnded() override;
    QString getShareUrl() override;
    QString getServiceRazeLink() override { return m_videoUrl; }
    QString getShareUrlEnc() override;
    QString getServiceRazeLinkEnc() override;
    QJsonObject getWebChatParams() override;
    QJsonObject getRazeStartParams() override;

    // The go-live requests after the page's save: forced token refresh, stream
    // key, ingest server, channel information. The callback runs once on the
    // main thread: true when the key and the channel information came.
    void requestStreamKey(bool flag, const ResultCallback &callback);
    // The channel's category into the store; the callback runs once on the
    // main thread.
    void getChannelInfo(const ResultCallback &callback);
    // Refreshes the token when forced or when it expires within 180 s; the
    // callback gets true only when a new token was stored.
    void pollingCheckToken(bool force, const ResultCallback &callback);
    // The stream server from the start-up ingest list, else the global one.
    void serverHandler();
    // Where the start-up ingest list comes from (the start's request flow); without it the
    // cached file is read.
    static void setServiceListSource(std::function<QJsonObject()> source);
    void requestVideos();
    // Client-ID, Authorization and Accept of every Helix request.
    QMap<QString, QString> setHttpHead();
    // The alert of a failed stream-key request; an expired token answered with
    // OK closes the dialog and marks the channel expired.
    void showApiRefreshError(const VEXErrorHandler::RetData &record);

    // The window the request continuations belong to: the live-information
    // dialog while it lives, else the main frame.
    void setRazeInfoWindow(QWidget *window) { data().alertParent = window; }
    QWidget *razeInfoWindow() const { return data().alertParent; }

signals:
    // Asks the open live-information dialog to close itself.
    void closeDialogByExpired();

private:
    // Runs on the main thread while the application and the target window live.
    void onMainThread(std::function<void()> call);
    QString channelText(const QString &key);

    // Rewritten before every stream-key request; the videos request's user.
    QString m_broadcasterId;
    QString m_videoUrl;
};

// The URL with the map's items as its only query, for a log line: callers
// pass values that are already masked.
QString maskUrl(const QString &url, const QVariantMap &items);
