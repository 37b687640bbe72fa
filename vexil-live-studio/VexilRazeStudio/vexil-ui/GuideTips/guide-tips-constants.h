#pragma once
// Keys of the guide-tip definitions, the stored version and the timings.
namespace guide_tip_space {
inline constexpr char g_sourceText[] = "sourceText";
inline constexpr char g_aliginWidgetName[] = "aliginWidgetName";
inline constexpr char g_refrenceWidget[] = "refrenceWidget";
inline constexpr char g_otherListenedWidgets[] = "otherListenedWidgets";
inline constexpr char g_displayOS[] = "displayOS";
inline constexpr char g_watchType[] = "watchType";
inline constexpr char g_tipsContent[] = "tipsContent";
inline constexpr char g_tipTextHtml[] = "<p style=\"line-height:20px;\">%1</p>";
inline constexpr char g_onlyDisplayMac[] = "onlyMac";
inline constexpr char g_onlyDisplayWin[] = "onlyWin";
inline constexpr char g_bothDisplay[] = "WinAndMac";

inline constexpr char kDefinitionFile[] = "/data/vexil-studio/newInfo.json";
inline constexpr char kConfigSection[] = "NewFunctionTipConfig";
inline constexpr char kConfigVersion[] = "DisplayVerison";
inline constexpr char kTranslationContext[] = "GuideTip";
inline constexpr int kShowDelayMs = 500;
inline constexpr int kLocateDelayMs = 10;
inline constexpr int kCoverDelayMs = 100;
inline constexpr int kHoldingMs = 500;
inline constexpr int kRealignDelayMs = 100;
// The property (true) of a message box of the start: the launch wizard waits until it is answered.
inline constexpr char kStartupMessageProperty[] = "vexStartupMessage";
} // namespace guide_tip_space
