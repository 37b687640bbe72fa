#include "channel-handlers-resources.h"

#include <QtGlobal>

#include <mutex>

static void initResources()
{
    Q_INIT_RESOURCE(channel_handlers);
}

void vex_channel_handlers_init_resources()
{
    static std::once_flag once;
    std::call_once(once, initResources);
}
