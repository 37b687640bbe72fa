#pragma once
// Fixed values of the custom server editor: address patterns, names, sizes.
#include <QSize>

namespace rtmp_channel_constants {
// Each tested case-insensitively from the start of the text. SRT and RIST
// need their exact scheme: "sr://" or "ris://" is no usable address.
inline constexpr char kRtmpPattern[] = "^rtmps?://\\w+";
inline constexpr char kSrtPattern[] = "^srt://\\w+";
inline constexpr char kRistPattern[] = "^rist://\\w+";
inline constexpr char kHttpPattern[] = "^https?://\\w+";

inline constexpr char kCustomRtmp[] = "Custom RTMP";
inline constexpr char kCustomSrt[] = "Custom SRT";
inline constexpr char kCustomRist[] = "Custom RIST";
inline constexpr char kTwitch[] = "Twitch";
inline constexpr char kYouTube[] = "YouTube";
inline constexpr char kAfreecaTV[] = "afreecaTV";
inline constexpr char kYouTubeServerList[] = "YouTube - RTMPS";

inline constexpr int kDataTypeRtmp = 3;
inline constexpr int kDataTypeSrt = 4;
inline constexpr int kDataTypeRist = 5;

inline constexpr QSize kDialogSize{720, 710};
inline constexpr int kPasteKeySpacing = 6;
inline constexpr int kLabelColumnWidth = 250;
// The stream-key help page under the user-guide host.
inline constexpr char kStreamKeyHelpPath[] =
    "/desktop/guides/streaming/rtmp-streaming/how-to-check-the-stream-key-of-an-rtmp-server";
inline constexpr char kUserGuideHost[] = "hosts.userGuide";
// The marked form of a required field's label.
inline constexpr char kRequiredLabel[] =
    "<html><head/><body><p style='white-space: pre-wrap;'>%1<span style='color:#c34151;font-weight:normal;'> "
    "*</span></p></body></html>";
} // namespace rtmp_channel_constants
