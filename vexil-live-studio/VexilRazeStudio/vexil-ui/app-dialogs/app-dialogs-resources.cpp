/*
 * Registers the Qt resources the application dialogs draw on; a static local runs the
 * registrations on the first call, and later calls do nothing.
 */
#include "app-dialogs-resources.h"

#include <main-frame-resources.h>
#include <vexil-login-resources.h>

#include <QtGlobal>

static void registerAppDialogsResources()
{
    Q_INIT_RESOURCE(app_dialogs);
}

void vex_init_app_dialogs_resources()
{
    static const bool registered = [] {
        registerAppDialogsResources();
        vex_init_main_frame_resources();
        // The window icon lives with the login window's pictures.
        vex_login_resources_init();
        return true;
    }();
    Q_UNUSED(registered);
}
