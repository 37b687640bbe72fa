#pragma once
// Fixed values of the platform channel handlers and the custom channel sync.
#include <QString>

namespace channel_handlers {

// Record keys that the shared key table lacks.
inline const QString kDisplayName = QStringLiteral("display_name");

// A token counts as expired this many seconds before its lifetime ends.
inline constexpr qint64 kTokenMarginSeconds = 180;
// The time-out of every request of the handlers and the sync.
inline constexpr int kRequestTimeoutMs = 15000;

inline const QString kMapperResource = QStringLiteral(":/configs/configs/%1.json");
inline const QString kRtmpMapperResource = QStringLiteral(":/configs/configs/RTMPJsonMapper.json");
inline const QString kFormContentType = QStringLiteral("application/x-www-form-urlencoded;charset=UTF-8");
inline const QString kJsonContentType = QStringLiteral("application/json;charset=UTF-8");

// The flow events of the channel operations.
inline constexpr const char *kAddChannelFlow = "Add Channel";
inline constexpr const char *kUpdateChannelFlow = "Update Channel";
inline constexpr const char *kRemoveChannelFlow = "Remove Channel";

// The live-end row icons.
inline const QString kEndViewIcon = QStringLiteral(":/images/ic-liveend-view.svg");
inline const QString kEndLikeIcon = QStringLiteral(":/images/ic-liveend-like.svg");
inline const QString kEndCommentIcon = QStringLiteral(":/images/reply-icon.svg");
inline const QString kEndChatIcon = QStringLiteral(":/images/ic-liveend-chat-fb.svg");

// The YouTube API names of the failure lines and texts: the platform's name prefix ("YouTube ") and the call.
inline const QString YT_API_PostToken = QStringLiteral("YouTube Post /token?grant_type=authorization_code");
inline const QString YT_API_RefreshYoutubeToken = QStringLiteral("YouTube Post /token?grant_type=refresh_token");
inline const QString YT_API_GetChannels = QStringLiteral("YouTube Get /channels");

} // namespace channel_handlers
