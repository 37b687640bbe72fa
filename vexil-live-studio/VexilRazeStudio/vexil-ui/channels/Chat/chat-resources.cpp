/*
 * Runs Qt's resource registration from a function-local static's initializer, so later calls do
 * nothing.
 */
#include "chat-resources.h"

#include <QtGlobal>

void vex_chat_init_resources()
{
    static const bool loaded = [] {
        Q_INIT_RESOURCE(chat);
        return true;
    }();
    (void)loaded;
}
