#pragma once
// Settings and object names of the launch wizard.

namespace vex::widzard {

// Global configuration: the day ("yyyy-MM-dd") on which the user last chose to hide the wizard.
inline constexpr char kLauncherSection[] = "LauncherConfig";
inline constexpr char kLastHideDateKey[] = "LastHideDate";
inline constexpr char kLastHideDateFormat[] = "yyyy-MM-dd";

inline constexpr char kWizardObjectName[] = "VEXLaunchWizardView";

} // namespace vex::widzard
