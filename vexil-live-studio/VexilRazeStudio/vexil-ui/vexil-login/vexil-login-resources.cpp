/*
 * Registers the compiled-in Qt resources once, however often it is called.
 */
#include "vexil-login-resources.h"

#include <QtGlobal>

void vex_login_resources_init()
{
    // A static local is initialised once even when threads call together. Q_INIT_RESOURCE must
    // stand outside any namespace, as it does in this global function.
    static const bool registered = [] {
        Q_INIT_RESOURCE(vexil_login);
        return true;
    }();
    Q_UNUSED(registered);
}
