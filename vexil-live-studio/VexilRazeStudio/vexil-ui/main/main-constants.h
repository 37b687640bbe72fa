#pragma once
// Config sections and keys of the product main window and its frame.

namespace vex::config::main {

inline constexpr char kSectionAdvOut[] = "AdvOut";
inline constexpr char kSectionBasic[] = "Basic";
inline constexpr char kSectionBasicWindow[] = "BasicWindow";
inline constexpr char kSectionChatConfig[] = "ChatConfig";
inline constexpr char kSectionChatWidgetConfig[] = "ChatWidgetConfig";
inline constexpr char kSectionGeneral[] = "General";
inline constexpr char kSectionInteractionWindow[] = "InteractionWindow";
inline constexpr char kSectionLauncherConfig[] = "LauncherConfig";
inline constexpr char kSectionNewFunctionTipConfig[] = "NewFunctionTipConfig";
inline constexpr char kSectionOutput[] = "Output";
inline constexpr char kSectionSimpleOutput[] = "SimpleOutput";
inline constexpr char kSectionVideo[] = "Video";

inline constexpr char kAudioEncoder[] = "AudioEncoder";
inline constexpr char kBaseCXV[] = "BaseCXV";
inline constexpr char kBaseCYV[] = "BaseCYV";
inline constexpr char kChatWidgetNewBadge[] = "ChatWidgetNewBadge";
inline constexpr char kConfirmOnExit[] = "ConfirmOnExit";
inline constexpr char kCx[] = "cx";
inline constexpr char kCy[] = "cy";
inline constexpr char kDisplayVerison[] = "DisplayVerison";
inline constexpr char kDockState[] = "DockState";
inline constexpr char kDocksLocked[] = "DocksLocked";
inline constexpr char kEncoder[] = "Encoder";
inline constexpr char kFFOutputToFile[] = "FFOutputToFile";
inline constexpr char kGeometry[] = "geometry";
inline constexpr char kInitializedGeometry[] = "initializedGeometry";
inline constexpr char kIsResetDockClicked[] = "isResetDockClicked";
inline constexpr char kLastHideDate[] = "LastHideDate";
inline constexpr char kMode[] = "Mode";
inline constexpr char kOutputCXV[] = "OutputCXV";
inline constexpr char kOutputCYV[] = "OutputCYV";
inline constexpr char kPreviewProgramMode[] = "PreviewProgramMode";
inline constexpr char kRecordWhenStreaming[] = "RecordWhenStreaming";
inline constexpr char kSceneCollection[] = "SceneCollection";
inline constexpr char kSceneCollectionFile[] = "SceneCollectionFile";
inline constexpr char kSceneDisplayMethod[] = "SceneDisplayMethod";
inline constexpr char kStreamAudioEncoder[] = "StreamAudioEncoder";
inline constexpr char kStreamEncoder[] = "StreamEncoder";
inline constexpr char kStudioPortraitLayout[] = "StudioPortraitLayout";

} // namespace vex::config::main
