/*
 * Registers the compiled-in resources once, however often it is called.
 */
#include "virtual-template-resources.h"

#include <QtGlobal>

void vex_virtual_template_init_resources()
{
    static const bool once = [] {
        Q_INIT_RESOURCE(virtual_template);
        return true;
    }();
    Q_UNUSED(once);
}
