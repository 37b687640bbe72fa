#pragma once
// The handlers' resources (the key mappers) in the application's resource tree.
void vex_channel_handlers_init_resources();
