#pragma once
// Object names of the resolution guide's widgets, looked up by tests.

namespace resolution_constants {
inline constexpr char kButtonsFrame[] = "ResolutionFrame";
inline constexpr char kGuideButton[] = "ToResolutionBtn";
inline constexpr char kTipContentLabel[] = "ContentLabel";
inline constexpr char kTipCloseButton[] = "CloseBtn";
} // namespace resolution_constants
