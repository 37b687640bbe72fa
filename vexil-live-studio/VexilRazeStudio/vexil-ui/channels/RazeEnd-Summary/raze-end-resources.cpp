/*
 * Loads the raze_end Qt resources on the first call; later calls do nothing.
 */
#include "raze-end-resources.h"

#include <QtGlobal>

void vex_raze_end_init_resources()
{
    static const bool loaded = [] {
        Q_INIT_RESOURCE(raze_end);
        return true;
    }();
    (void)loaded;
}
