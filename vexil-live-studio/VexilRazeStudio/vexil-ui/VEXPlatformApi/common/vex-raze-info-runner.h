#pragma once
// The live-information dialogs by service type (main thread). The dialogs
// live above the platform layer: their library installs one entry per
// platform that has a dialog, and a platform runs its own through here in its
// prepare step.
#include "vex-platform-types.h"

#include <QString>
#include <QVariantMap>

#include <functional>

class QWidget;

// Runs the channel's dialog modally; 1 confirmed, 0 cancelled, closed or none.
using VEXRazeInfoRunner = std::function<int(const QString &channelUuid, const QVariantMap &record, QWidget *parent)>;

// Installs (or replaces) the dialog of a service type; returns true so that a
// static initialiser can hold the result.
bool vex_register_raze_info_runner(VEXServiceType type, VEXRazeInfoRunner runner);
// Installs the dialog only when the type has none yet: the dialogs' library installs its own
// this way during static initialisation, so that an entry installed by name (a test's) wins
// whichever initialiser runs first.
bool vex_register_default_raze_info_runner(VEXServiceType type, VEXRazeInfoRunner runner);
// The type's dialog's result; 0 with an error line when none is installed.
int vex_run_raze_info(VEXServiceType type, const QString &channelUuid, const QVariantMap &record, QWidget *parent);
// The product main window, the parent a platform gives its dialog in the prepare step (so the
// dialog opens over the window and centred on it): the application's main window, else the one
// inside the main view, else the main view; null without any. Main thread.
QWidget *vex_raze_info_main_window();
