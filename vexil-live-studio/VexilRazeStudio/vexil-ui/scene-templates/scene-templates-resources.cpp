/*
 * Registers the library's compiled-in Qt resources on demand.
 */
#include "scene-templates-resources.h"

#include <QtGlobal>

void vex_scene_templates_init_resources()
{
    // The static's initializer runs once, even with concurrent callers.
    static const bool once = [] {
        Q_INIT_RESOURCE(scene_templates);
        return true;
    }();
    Q_UNUSED(once);
}
