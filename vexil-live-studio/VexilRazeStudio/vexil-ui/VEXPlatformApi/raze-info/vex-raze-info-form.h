#pragma once
// The form that the live-information dialogs share until each platform builds
// its own: the channel's caption with its canvas icon, the resolution-guide
// row, and Cancel and OK (OK accepts, Cancel rejects).
#include <QString>

class QPushButton;
class VEXRazeInfoBase;

// Builds the form into the dialog's content and returns its OK button.
QPushButton *vex_build_least_raze_info_form(VEXRazeInfoBase *dialog, const QString &platformName);
