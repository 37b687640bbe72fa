#pragma once
// Object names of the resolution guide's widgets, looked up by tests.

namespace resolution_constants {
inline constexpr char kButtonsFrame[] = "ResolutionFrame";
inline constexpr char kGuideButton[] = "ToResolutionBtn";
inline constexpr char kTipContentLabel[] = "ContentLabel";
inline constexpr char kTipCloseButton[] = "CloseBtn";
inline constexpr char kApplyButton[] = "ResolutionApplyBtn";
inline constexpr char kGeometrySection[] = "resolution";
inline constexpr char kGeometryKey[] = "resolutionGeo";
inline constexpr char kPageObjectName[] = "ResolutionGuidePage";
} // namespace resolution_constants

// Keys of a guide entry of the resolution policy.
namespace resolution_const_space {
inline constexpr char g_PreferResolution[] = "PreferResolution";
inline constexpr char g_AllResolutionDecription[] = "AllResolutionDecription";
inline constexpr char g_BitrateGuide[] = "BitrateGuide";
} // namespace resolution_const_space
