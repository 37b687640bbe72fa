#pragma once
// Message types, query keys, limits and settings of remote chat.
#include <QtGlobal>

namespace remote_chat {

// The laboratory feature of remote chat.
inline constexpr const char *kLabId = "1096";
inline constexpr const char *kServerName = "RC_WebSocketServer";

// The JSON keys of every message: {"type", "data"}.
inline constexpr const char *kTypeKey = "type";
inline constexpr const char *kDataKey = "data";

// Studio to clients.
inline constexpr const char *kStorageData = "storageData";
inline constexpr const char *kRazeStatus = "razeStatus";
inline constexpr const char *kLocalUserData = "localUserData";
inline constexpr const char *kLocalChatMessage = "localChatMessage";
inline constexpr const char *kVexilChatMessage = "vexilChatMessage";
// Clients to the studio.
inline constexpr const char *kLocalUserAdd = "localUserAdd";
inline constexpr const char *kStorageUpdate = "storageUpdate";
inline constexpr const char *kLocalChatMessageSend = "localChatMessageSend";
inline constexpr const char *kVexilChatMessageSend = "vexilChatMessageSend";

// The pages of the package and the guide page's query.
inline constexpr const char *kGuidePage = "/guidePage.html";
inline constexpr const char *kChatPage = "/index.html";
inline constexpr const char *kChatPageUrlKey = "chatPageUrl";
inline constexpr const char *kWsIpKey = "wsip";
inline constexpr const char *kWsPortKey = "wsport";
inline constexpr const char *kLangKey = "lang";
// The opening's token: the web socket refuses clients without it.
inline constexpr const char *kTokenKey = "token";

// The platform key that never goes to a client.
inline constexpr const char *kAccessTokenKey = "accessToken";
inline constexpr int kShoppingLiveServiceType = 8;

// The common-terms file below the user folder.
inline constexpr const char *kCommonTermsFile = "VexilRazeStudio/laboratory/%1";
inline constexpr const char *kCommonTermsName = "commonTerms.json";

// Deployment setting: the address both servers listen on; empty for the first
// non-loopback IPv4 address of the machine.
inline constexpr const char *kListenAddressSetting = "remoteChat.listenAddress";

// Limits of the local servers.
inline constexpr int kHttpRequestLineLimit = 8 * 1024;
inline constexpr int kHttpIdleMs = 10000;
inline constexpr int kWebSocketHandshakeMs = 10000;
inline constexpr qint64 kMaxIncomingMessageBytes = 256 * 1024;
inline constexpr qint64 kMaxCommonTermsBytes = 256 * 1024;

// The window.
inline constexpr int kViewWidth = 820;
inline constexpr int kViewHeight = 600;
inline constexpr int kViewFixedHeight = 560;
inline constexpr int kViewGap = 5;

} // namespace remote_chat
