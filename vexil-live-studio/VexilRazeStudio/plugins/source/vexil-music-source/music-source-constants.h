#pragma once
// Names and numbers of the background-music source.
namespace vex::music {

constexpr const char *kSourceId = "vexil_bgm_source";
constexpr const char *kModuleName = "Vexil BGM plugin";
constexpr const char *kMediaChildName = "vexil_bgm_play_source";

constexpr unsigned kPanelWidth = 734;
constexpr unsigned kPanelHeight = 242;

// Notification messages.
constexpr int kNotifyMediaState = 22;
constexpr int kNotifyLoopMode = 23;
constexpr int kNotifyPlayMode = 24;

constexpr const char *kLoopAll = "LoopAll";
constexpr const char *kLoopOne = "LoopOne";
constexpr const char *kNoLoop = "NoLoop";

// Private-settings keys of the play mode and the list.
constexpr const char *kPlayList = "play list";
constexpr const char *kIsLoop = "is_loop";
constexpr const char *kLoopMode = "loopMode";
constexpr const char *kPlayInOrder = "play in order";
constexpr const char *kRandomPlay = "random play";

} // namespace vex::music
