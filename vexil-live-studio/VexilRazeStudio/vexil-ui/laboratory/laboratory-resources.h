#pragma once
// Registers the laboratory's style sheets and shipped catalogue (once).
void vex_laboratory_resources_init();
