#pragma once
// Events, signals, settings and the pairing code of the remote-control views.
namespace remote_control {

// Product frontend events: 20 asks the service to release the phone, 21 reports
// a changed phone connection (name, connected).
inline constexpr int kReleaseEvent = 20;
inline constexpr int kClientInfoEvent = 21;

// The librir signal the service raises once it listens, with the call-data integer "port".
inline constexpr const char *kSocketSignal = "remote_control_socket_initialized";
inline constexpr const char *kSocketSignalDecl = "void remote_control_socket_initialized(int port)";
inline constexpr const char *kPortKey = "port";

// Deployment settings: the mobile app's store pages.
inline constexpr const char *kGooglePlaySetting = "pages.remoteControlGooglePlay";
inline constexpr const char *kAppStoreSetting = "pages.remoteControlAppStore";

// The pairing code: {"endInfos": [{"host", "port"}], "version": 1, "type": "RemoteControl"}.
inline constexpr const char *kEndInfosKey = "endInfos";
inline constexpr const char *kHostKey = "host";
inline constexpr const char *kVersionKey = "version";
inline constexpr const char *kTypeKey = "type";
inline constexpr const char *kCodeType = "RemoteControl";
inline constexpr int kCodeVersion = 1;
inline constexpr int kCodeSize = 570;
inline constexpr int kCodeMargin = 24;
inline constexpr int kLogoSize = 108;
inline constexpr const char *kLogoPath = ":/resource/images/remote-control/img-logo.svg";

inline constexpr int kTitleWidth = 400;

} // namespace remote_control
