/*
 * Runs Q_INIT_RESOURCE through a local static, on the first call only.
 */
#include "channels-resources.h"

#include <QtGlobal>

void vex_channels_init_resources()
{
    static const bool loaded = [] {
        Q_INIT_RESOURCE(channels);
        return true;
    }();
    (void)loaded;
}
