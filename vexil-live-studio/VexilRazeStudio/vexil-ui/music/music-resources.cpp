/*
 * Registers the music resources with Qt once, on the first call.
 */
#include "music-resources.h"

#include <QtGlobal>

void vex_music_init_resources()
{
    static const bool loaded = [] {
        Q_INIT_RESOURCE(music);
        return true;
    }();
    (void)loaded;
}
