/*
 * Registers the resources once, through a static's initializer; Q_INIT_RESOURCE must stay outside
 * a namespace.
 */
#include "properties-view-resources.h"

#include <QtGlobal>

void vex_properties_view_init_resources()
{
    static const bool once = [] {
        Q_INIT_RESOURCE(properties_view);
        return true;
    }();
    Q_UNUSED(once);
}
