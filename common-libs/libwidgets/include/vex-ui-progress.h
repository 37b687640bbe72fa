#pragma once

// Start-up step texts of the main program and the loading-window program it
// shows while it starts.

#include <QString>

#include "vex-widgets-export.h"

VEX_WIDGETS_BEGIN_EXPORTS

struct vex_process_t;

enum class Progress : int {
    LaunchVexil = 0,
    LoadingLocale = 5,
    LoadingThemes = 10,
    LoadingUserDirectories = 12,
    LoadingUserDatas = 15,
    LoadingAppDatas = 20,
    InitCoreLibraries = 30,
    LoadingMainWindow = 38,
    InitAudio = 45,
    InitVideo = 50,
    LoadingScenesStart = 70,
    LoadingScenes = 98,
    ShowMainView = 100,
    Running = 200,
};

// The text of code, or with next the text of the step after it (see the source).
QString vex_get_process_code_str(Progress code, bool next);

// Starts "<app dir>/VEXAppLoadingView" with the launch options; null when it cannot start.
vex_process_t *vex_create_loading_app(const QString &session, const QString &subSession);
// Ends the loading window with exit code 0 and frees the handle; null does nothing.
void vex_destory_loading_app(vex_process_t *process);

VEX_WIDGETS_END_EXPORTS
