/*
 * Registers the recording_tools Qt resource on the first call; later calls do nothing.
 */
#include "recording-tools-resources.h"

#include <QtGlobal>

void vex_recording_tools_resources()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(recording_tools);
        return true;
    }();
    (void)done;
}
