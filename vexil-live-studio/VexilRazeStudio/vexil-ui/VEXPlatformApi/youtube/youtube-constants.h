#pragma once
// Texts and numbers of the YouTube platform: the request log names, the
// record's wire words and the platform's defaults.
#include <QString>

// Every request's log name starts so ("YouTube " with a trailing blank).
extern const QString YT_Name_Pre;
extern const QString YT_API_RequestTestRaze;
extern const QString YT_API_RequestStopRaze;
extern const QString YT_API_GetRazeBroadcastLoop;
extern const QString YT_API_RequestScheduleList;
extern const QString YT_API_RequestCurrentSelectData;
extern const QString YT_API_PostRazeBroadcasts;
extern const QString YT_API_PutRazeBroadcasts;
extern const QString YT_API_PostRazeBroadcastsBind;
extern const QString YT_API_GetRazeStream;
extern const QString YT_API_PostRazeStreams;
extern const QString YT_API_DeleteRazeStreams;
extern const QString YT_API_GetVideo;
extern const QString YT_API_razeStreamingDetails;
extern const QString YT_API_PutVideo;
extern const QString YT_API_GetCategoryList;
extern const QString YT_API_UploadImage;
extern const QString YT_API_RefreshYoutubeToken;

namespace youtube_constants {

inline const QString s_latencyLow = QStringLiteral("low");
inline const QString s_latencyNormal = QStringLiteral("normal");
inline const QString s_latencyUltraLow = QStringLiteral("ultraLow");
inline const QString s_closed_captions_type = QStringLiteral("closedCaptionsDisabled");
inline const QString s_youtube_thum_level = QStringLiteral("medium");
inline const QString s_youtube_private_en = QStringLiteral("Private");
inline const QString s_youtube_default_status_value = QStringLiteral("default_status");
inline const QString s_youtube_remote_error = QStringLiteral("remote_empty");
inline const QString kDefaultCategoryID = QStringLiteral("22");
inline const QString kYoutubeName = QStringLiteral("YouTube");
// The margin, in seconds, that a stored token must still have.
constexpr int kTokenMarginSeconds = 180;
constexpr int kStatusIntervalMs = 5000;
constexpr int kToastMs = 5000;
constexpr int kBroadcastStartDelaySeconds = 20;
constexpr int kThumbnailLimitKb = 2048;
// The refresh failed with a body that is not a JSON object.
constexpr int kRefreshNotObjectStatus = 1999;

} // namespace youtube_constants
