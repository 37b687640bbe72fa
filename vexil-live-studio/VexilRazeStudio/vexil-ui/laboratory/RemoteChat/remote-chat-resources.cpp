/*
 * Runs Q_INIT_RESOURCE through a function-local static, which C++ initialises once.
 */
#include "remote-chat-resources.h"

#include <QtGlobal>

void vex_remote_chat_resources_init()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(remote_chat);
        return true;
    }();
    Q_UNUSED(registered);
}
