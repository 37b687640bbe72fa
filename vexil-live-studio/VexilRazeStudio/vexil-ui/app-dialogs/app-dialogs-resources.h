#pragma once
// Registers the style sheets and images of the application dialogs (and the
// main frame's, whose logo they show); safe to call often.
void vex_init_app_dialogs_resources();
