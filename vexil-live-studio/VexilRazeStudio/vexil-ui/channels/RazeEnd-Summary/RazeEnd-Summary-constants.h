#pragma once
// Names of the end summary: the dialog's object name, which tests look up.
inline constexpr const char *kRazeEndDialogObjectName = "VEXRazeEndDialog";
