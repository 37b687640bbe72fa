/*
 * Registers the main_frame Qt resources on the first call, once per program.
 */
#include "main-frame-resources.h"

#include <QtGlobal>

void vex_init_main_frame_resources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(main_frame);
        return true;
    }();
    (void)done;
}
