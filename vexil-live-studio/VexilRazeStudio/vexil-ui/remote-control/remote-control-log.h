#pragma once
// The log module of the remote-control views.
inline constexpr const char *REMOTE_CONTROL_MODULE = "RemoteControlModule";
