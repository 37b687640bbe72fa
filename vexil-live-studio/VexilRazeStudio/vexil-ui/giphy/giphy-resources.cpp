/*
 * Registers the giphy Qt resources on the first call; the static makes later calls do nothing.
 */
#include "giphy-resources.h"

#include <QtGlobal>

void vex_giphy_init_resources()
{
    static const bool loaded = [] {
        Q_INIT_RESOURCE(giphy);
        return true;
    }();
    (void)loaded;
}
