/*
 * A static local's initialiser registers the embedded resources on the first call.
 */
#include "remote-control-resources.h"

#include <QtGlobal>

void vex_remote_control_resources_init()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(remote_control);
        return true;
    }();
    Q_UNUSED(registered);
}
