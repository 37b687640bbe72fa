#pragma once
// Addresses, header values and limits of the Twitch platform. The hosts are
// deployment settings; the paths and keys are Twitch's own.
#include <QString>

namespace twitch_constants {

// Helix: "{api}/helix/streams/key?broadcaster_id=ID" and friends.
QString streamKeyUrl(const QString &broadcasterId);
QString channelInfoUrl(const QString &broadcasterId);
// The same addresses for the log, with the already masked id as it is ("*" stays "*").
QString streamKeyLogUrl(const QString &maskedBroadcasterId);
QString channelInfoLogUrl(const QString &maskedBroadcasterId);
QString videosUrl();
// The stream-manager page of the user: "{dashboard}/popout/u/USER/stream-manager/edit-stream-info".
QString streamManagerUrl(const QString &userName);
// The global ingest server, used when the start-up ingest list is empty.
QString globalServer();
// The start-up ingest list file under the user's folder.
QString ingestListPath();

inline constexpr const char *kAcceptHeader = "application/vnd.twitchtv.v5+json";
inline constexpr const char *kFormContentType = "application/x-www-form-urlencoded;charset=UTF-8";
inline constexpr const char *kRequestId = "Twitch";
inline constexpr const char *kPlatformName = "Twitch";
inline constexpr int kTokenRefreshTimeoutMs = 15000;
// A token that expires within this many seconds is refreshed first.
inline constexpr qint64 kTokenMarginSeconds = 180;

} // namespace twitch_constants
