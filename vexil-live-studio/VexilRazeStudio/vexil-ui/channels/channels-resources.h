#pragma once
// Registers the channel widgets' style sheets and pictures (once).
void vex_channels_init_resources();
