#pragma once
// Registers the chat window's style sheets and pictures (once).
void vex_chat_init_resources();
