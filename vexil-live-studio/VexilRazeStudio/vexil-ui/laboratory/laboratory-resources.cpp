/*
 * Registers the laboratory's Qt resource through a static initialiser, so repeated calls add
 * nothing.
 */
#include "laboratory-resources.h"

#include <QtGlobal>

void vex_laboratory_resources_init()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(laboratory);
        return true;
    }();
    Q_UNUSED(registered);
}
