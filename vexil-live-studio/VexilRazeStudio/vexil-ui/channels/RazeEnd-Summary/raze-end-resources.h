#pragma once
// Registers the live-end summary's style sheets and pictures (once).
void vex_raze_end_init_resources();
