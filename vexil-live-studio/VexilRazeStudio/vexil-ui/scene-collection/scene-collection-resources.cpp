/*
 * Registers the scene_collection Qt resources once, however often it is called.
 */
#include "scene-collection-resources.h"

#include <QtGlobal>

void vex_scene_collection_init_resources()
{
    static const bool once = [] {
        Q_INIT_RESOURCE(scene_collection);
        return true;
    }();
    Q_UNUSED(once);
}
