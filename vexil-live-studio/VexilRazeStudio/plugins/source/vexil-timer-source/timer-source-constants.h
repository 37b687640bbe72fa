/*
 * Gathers the identifiers that the timer shares with the page, the hotkeys, the control callers
 * and the saved settings, so that both sides of each exchange use one spelling. Several numbers
 * are compared by order or used as array indexes elsewhere, so renumbering an enum here changes
 * behaviour there.
 */
#pragma once
// Names, keys and numbers of the timer source.
namespace vex::timer {

constexpr const char *kSourceId = "vexil_timer_source";
constexpr const char *kModuleName = "VEXILTimer";
constexpr const char *kDescription = "VEXIL timer source which can play GIF animations";

constexpr const char *kPageFile = "timer_clock/index.html";
// Ends in a slash because soundPath appends the bare file name directly.
constexpr const char *kMediaFolder = "timer_clock/media/";
// Works both ways: it addresses messages sent to the page, and messages from the page under
// another module name are dropped.
constexpr const char *kPageModule = "timerClockWidget";
// The size requested for the browser child. The timer's own size is what that child reports back.
constexpr int kPageWidth = 720;
constexpr int kPageHeight = 210;

constexpr const char *kPreviewChildName = "vexil_timer_music_source";
constexpr const char *kEndSoundChildName = "vexil_timer_end_sound";
// The end sounds are stored as mono 32-bit float at this rate.
constexpr unsigned kSoundRate = 48000;

// Sent by each call of updateControlButtons, even when the state stays the same.
constexpr int kNotifyControlState = 26;

constexpr const char *kStartHotkey = "TimerSource.Start";
constexpr const char *kCancelHotkey = "TimerSource.Cancel";
// Button names, not hotkey names: hotkeys and private-data calls are both translated to these
// before onStartCancelClicked.
constexpr const char *kStartButton = "timer_start";
constexpr const char *kStopButton = "timer_stop";

// Product frontend events that tell a live broadcast has begun.
constexpr int kEventRehearsalToLive = 8;
constexpr int kEventLiveDurationStarted = 23;

// Timer types ("timer_type").
enum TimerType { kClock = 0, kLiveTime = 1, kCountdown = 2, kStopwatch = 3 };

// Control states.
enum MusicStatus { kIdle = 0, kRunning = 1, kPaused = 2, kResumed = 3, kFinished = 4 };

// Settings keys (spelled as they are stored in scene collections).
constexpr const char *kTemplate = "template_list";
constexpr const char *kTab = "tab";
// Holds a TimerType. Code tests type < kCountdown to rule out the clock and the live time, so the
// order of the values matters.
constexpr const char *kTimerType = "timer_type";
constexpr const char *kTextCurrent = "text_current";
constexpr const char *kTextStream = "text_stream";
constexpr const char *kTextStart = "text_start";
constexpr const char *kTextStop = "text_stop";
constexpr const char *kTextStopwatch = "text_stopwatch";
// Holds a bare file name of the sound list; empty means no end sound.
constexpr const char *kListenList = "listen_list";
constexpr const char *kHmsHour = "checkbox_hms_hour";
constexpr const char *kHmsMin = "checkbox_hms_min";
constexpr const char *kHmsSecond = "checkbox_hms_second";
constexpr const char *kMsMin = "checkbox_ms_min";
constexpr const char *kMsSecond = "checkbox_ms_second";
constexpr const char *kSSecond = "checkbox_s_second";
constexpr const char *kListenButton = "listen_list_btn";
constexpr const char *kListenButtonEnabled = "listen_list_btn_enabeled";
constexpr const char *kAllSeconds = "timer_all_seconds";
// Correcting the spelling of a key would leave the saved value unread and bring back the default.
constexpr const char *kFont = "font_famliy";
constexpr const char *kFontColor = "font_color";
constexpr const char *kBgColor = "bg_color";
constexpr const char *kColors1 = "list_corlors";
constexpr const char *kColors2 = "list_corlors_4";
constexpr const char *kColors3 = "list_corlors_6";
constexpr const char *kOpacity = "opacity_bar";
constexpr const char *kNeedForceSetData = "need_force_set_data";
constexpr const char *kUiClick = "is_ui_click_cb";

} // namespace vex::timer
