#pragma once
// Loads the module's pictures and style sheets (once; the library is static).
void vex_music_init_resources();
