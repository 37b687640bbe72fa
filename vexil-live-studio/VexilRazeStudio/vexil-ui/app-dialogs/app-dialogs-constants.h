#pragma once
// Config sections and keys of the application dialogs.

namespace vex::config::appdialogs {

inline constexpr char kSectionBasicWindow[] = "BasicWindow";

inline constexpr char kContactEmail[] = "ContactEmail";

} // namespace vex::config::appdialogs
