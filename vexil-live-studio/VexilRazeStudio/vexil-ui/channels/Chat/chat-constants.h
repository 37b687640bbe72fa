#pragma once
// Names of the chat window: configuration keys, page folders, event names and
// the object names that tests look up.

namespace chat_constants {

// Global configuration: the chat pages' font scale in percent.
inline constexpr const char *kFontZoomSection = "VEXChatFontZoom";
inline constexpr const char *kFontZoomScaleKey = "scale";

// The chat pages of the downloaded policy library (below the user folder) and of the bundle.
inline constexpr const char *kLibraryChatFolder = "VexilRazeStudio/resources/library/Library_Policy_PC/chat/";
inline constexpr const char *kBundleChatFolder = "/data/vexil-studio/chat/";
inline constexpr const char *kYoutubeLoginScriptInLibrary = "Library_Policy_PC/youtube_add_login_btn.js";
inline constexpr const char *kYoutubeLoginScriptInBundle = "/data/vexil-studio/webpage/youtube_add_login_btn.js";

// The events the chat pages receive.
inline constexpr const char *kWebEventName = "vexil_events";
inline constexpr const char *kMenuHandleEvent = "menu_handle";

// The cookie store of the all-chats page.
inline constexpr const char *kAllChatPanel = "ALL CHAT PAGE";
// The chat-widget source that the add-chat-source buttons add.
inline constexpr const char *kChatSourceId = "vexil_chatv2_source";

// The tab buttons' "status" property and its values.
inline constexpr const char *kChatStatusType = "status";
inline constexpr const char *kChatStatusNormal = "normal";
inline constexpr const char *kChatStatusSelect = "select";
inline constexpr const char *kChatStatusOnlyOne = "onlyOne";

// The main frame's side-bar feature of the chat.
inline constexpr int kChatSideBarFeature = 5;

inline constexpr int kToastMs = 5000;
inline constexpr int kFontPopupDelayMs = 200;
inline constexpr int kSecondLoadMs = 100;
inline constexpr int kYoutubeReloadMs = 1500;

} // namespace chat_constants
