#pragma once
// Sizes, timings and object names of the live-information dialogs.
#include <QSize>

namespace raze_info_constants {
inline constexpr QSize kDialogSize{720, 670};
inline constexpr int kLoadingIntervalMs = 100;
// The go-live preparation's live status of the platform manager.
inline constexpr int kPreparingRaze = 1;

inline constexpr char kLoadingBackground[] = "loadingBG";
inline constexpr char kLoadingButton[] = "loadingBtn";
inline constexpr char kDualTitle[] = "dualTitleLabel";
inline constexpr char kDualImage[] = "dualImageLabel";
// The least dialogs' form.
inline constexpr char kContentTitle[] = "contentTitleLabel";
inline constexpr char kOkButton[] = "okButton";
inline constexpr char kCancelButton[] = "cancelButton";
} // namespace raze_info_constants
