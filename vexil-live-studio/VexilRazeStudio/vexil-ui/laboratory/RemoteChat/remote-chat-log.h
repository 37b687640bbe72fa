#pragma once
// The log module of remote chat.
inline constexpr const char *REMOTE_CHAT_MODULE = "RemoteChatModule";
