#pragma once
// Names of the share dialog that tests look up.
inline constexpr const char *kShareSourceItemObjectName = "VEXShareSourceItem";
// The fixed size of the dialog.
inline constexpr int kShareViewWidth = 480;
inline constexpr int kShareViewHeight = 369;
