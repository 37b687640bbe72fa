#include "ocb2b-docks-resources.h"

#include <QtGlobal>

void vex_ocb2b_docks_init_resources()
{
    static const bool once = [] {
        Q_INIT_RESOURCE(ocb2b_docks);
        return true;
    }();
    Q_UNUSED(once);
}
