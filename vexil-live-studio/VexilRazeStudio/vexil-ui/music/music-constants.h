#pragma once
// Names and numbers of the background music: the source type, its notifications,
// the configuration keys, the product event and the pictures.

namespace vex::config::music {

inline constexpr char kSourceId[] = "vexil_bgm_source";
inline constexpr char kCategoryId[] = "music";
inline constexpr char kHotGroup[] = "HOT";
inline constexpr char kPreviewSourceName[] = "background-music-audition";

// Source notifications of a music source.
inline constexpr int kNotifyMediaState = 22;
inline constexpr int kNotifyLoopMode = 23;
inline constexpr int kNotifyPlayMode = 24;

// The product frontend event raised when the dock's player or current row changes.
inline constexpr int kMusicToolbarEvent = 29;

inline constexpr char kSectionGeneral[] = "General";
inline constexpr char kDelayIntervalMs[] = "DelayIntervalMs";
inline constexpr int kDefaultDelayIntervalMs = 200;

// The dock's side-bar dialog.
inline constexpr int kDockWidth = 298;
inline constexpr int kDockHeight = 817;
inline constexpr int kDockSpacing = 5;

inline constexpr char kDefaultCover[] = ":/resource/images/bgm/bgm-default.png";
inline constexpr char kGroupCover[] = ":/resource/images/bgm/group-%1.png";
// Covers the dock extracts live below the user configuration folder: a fixed folder in the
// shared temporary folder could be planted by another user.
inline constexpr char kCoverFolder[] = "VexilRazeStudio/musicImages";
inline constexpr int kMaxCoverSide = 390;

} // namespace vex::config::music
