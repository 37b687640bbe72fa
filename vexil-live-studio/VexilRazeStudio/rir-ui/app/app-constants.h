/*
 * Gives the settings code one spelling for each section and key name, so that a mistyped constant
 * fails to compile, while a mistyped literal would just name another entry. The constants carry no
 * value type, default or check: a caller pairs a section with a key and picks the accessor itself.
 * The alias at the end lets includers write config::kProfile without the outer namespace.
 */
#pragma once
// The configuration sections and keys the application object, its start-up and
// the frontend table read and write (global.ini and the profile's basic.ini).

namespace vex::config {

// Sections.
inline constexpr char kSectionAbout[] = "About";
// Sections and keys are both plain char arrays, so the compiler accepts them in swapped places;
// the kSection prefix is what tells them apart at a call. Being inline, they can be included by
// many sources and still share one definition.
inline constexpr char kSectionBasic[] = "Basic";
inline constexpr char kSectionBasicWindow[] = "BasicWindow";
inline constexpr char kSectionGeneral[] = "General";
inline constexpr char kSectionLocations[] = "Locations";
inline constexpr char kSectionLogViewer[] = "LogViewer";
inline constexpr char kSectionRTMPChannel[] = "RTMPChannel";
inline constexpr char kSectionVideo[] = "Video";

// Keys.
inline constexpr char kBrowserHWAccel[] = "BrowserHWAccel";
inline constexpr char kCenterSnapping[] = "CenterSnapping";
inline constexpr char kConfigOnNewProfile[] = "ConfigOnNewProfile";
inline constexpr char kConfiguration[] = "Configuration";
inline constexpr char kConfirmOnExit[] = "ConfirmOnExit";
inline constexpr char kDisableHotkeysInFocus[] = "DisableHotkeysInFocus";
inline constexpr char kDisableOSXVSync[] = "DisableOSXVSync";
inline constexpr char kEnableAutoUpdates[] = "EnableAutoUpdates";
// Starts in lower case, unlike the other keys, whose text is the constant's name without the k.
// Capitalising it to match would change the key's text.
inline constexpr char kGeometry[] = "geometry";
inline constexpr char kHotkeyFocusType[] = "HotkeyFocusType";
inline constexpr char kInfoIncrement[] = "InfoIncrement";
inline constexpr char kKeepRecordingWhenStreamStops[] = "KeepRecordingWhenStreamStops";
inline constexpr char kLastVersion[] = "LastVersion";
inline constexpr char kMaxLogs[] = "MaxLogs";
inline constexpr char kMediaControlsCountdownTimer[] = "MediaControlsCountdownTimer";
inline constexpr char kMultiviewDrawAreas[] = "MultiviewDrawAreas";
inline constexpr char kMultiviewDrawNames[] = "MultiviewDrawNames";
inline constexpr char kMultiviewLayout[] = "MultiviewLayout";
inline constexpr char kMultiviewMouseSwitch[] = "MultiviewMouseSwitch";
inline constexpr char kOnlyPasteKey[] = "OnlyPasteKey";
inline constexpr char kPre31Migrated[] = "Pre31Migrated";
inline constexpr char kPreviewEnabled[] = "PreviewEnabled";
inline constexpr char kPreviewProgramMode[] = "PreviewProgramMode";
inline constexpr char kPreviewZoomEnabled[] = "PreviewZoomEnabled";
inline constexpr char kProcessPriority[] = "ProcessPriority";
// Profile, ProfileDir and Profiles are three separate keys that differ only in their endings, so a
// dropped suffix still compiles and reads another setting.
inline constexpr char kProfile[] = "Profile";
inline constexpr char kProfileDir[] = "ProfileDir";
inline constexpr char kProfiles[] = "Profiles";
inline constexpr char kRecordWhenStreaming[] = "RecordWhenStreaming";
inline constexpr char kRenderer[] = "Renderer";
inline constexpr char kResetOSXVSyncOnExit[] = "ResetOSXVSyncOnExit";
inline constexpr char kSaveProjectors[] = "SaveProjectors";
// As with the profile keys, SceneCollection, SceneCollectionFile and SceneCollections are separate
// entries and not spellings of one.
inline constexpr char kSceneCollection[] = "SceneCollection";
inline constexpr char kSceneCollectionFile[] = "SceneCollectionFile";
inline constexpr char kSceneCollections[] = "SceneCollections";
inline constexpr char kSceneDuplicationMode[] = "SceneDuplicationMode";
inline constexpr char kScreenSnapping[] = "ScreenSnapping";
inline constexpr char kShowContextToolbars[] = "ShowContextToolbars";
inline constexpr char kShowListboxToolbars[] = "ShowListboxToolbars";
inline constexpr char kShowLogStartup[] = "ShowLogStartup";
inline constexpr char kShowSourceIcons[] = "ShowSourceIcons";
inline constexpr char kShowStatusBar[] = "ShowStatusBar";
inline constexpr char kShowTransitions[] = "ShowTransitions";
inline constexpr char kSnapDistance[] = "SnapDistance";
inline constexpr char kSnappingEnabled[] = "SnappingEnabled";
inline constexpr char kSourceSnapping[] = "SourceSnapping";
inline constexpr char kSpacingHelpersEnabled[] = "SpacingHelpersEnabled";
inline constexpr char kStudioModeLabels[] = "StudioModeLabels";
inline constexpr char kSwapScenesMode[] = "SwapScenesMode";
inline constexpr char kSysTrayEnabled[] = "SysTrayEnabled";
inline constexpr char kSysTrayWhenStarted[] = "SysTrayWhenStarted";
inline constexpr char kVerticalPreviewEnabled[] = "VerticalPreviewEnabled";
inline constexpr char kVerticalVolControl[] = "VerticalVolControl";
inline constexpr char kWatermark[] = "Watermark";
inline constexpr char kWebsite[] = "Website";

// The dock-close warning was answered with "do not show again" (General).
inline constexpr char kWarnedAboutClosingDocks[] = "WarnedAboutClosingDocks";

} // namespace vex::config

namespace config = vex::config;
