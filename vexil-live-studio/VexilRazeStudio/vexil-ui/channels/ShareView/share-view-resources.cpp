/*
 * Registers the share_view resources on the first call; later calls find the static set.
 */
#include "share-view-resources.h"

#include <QtGlobal>

void vex_share_view_init_resources()
{
    static const bool loaded = [] {
        Q_INIT_RESOURCE(share_view);
        return true;
    }();
    (void)loaded;
}
