#pragma once
// Registers the style sheet of remote chat (once).
void vex_remote_chat_resources_init();
