#pragma once
// Config sections and keys of the main frame's parts.

namespace vex::config::mainframe {

inline constexpr char kSectionLivingMsgView[] = "LivingMsgView";

inline constexpr char kMaximizedState[] = "MaximizedState";

} // namespace vex::config::mainframe
