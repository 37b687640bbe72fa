#pragma once
// Object names of the resolution guide's button row, looked up by tests.

namespace resolution_constants {
inline constexpr char kButtonsFrame[] = "ResolutionFrame";
inline constexpr char kGuideButton[] = "ToResolutionBtn";
} // namespace resolution_constants
