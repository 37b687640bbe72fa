#pragma once
// Registers the style sheets and images of the main frame's widgets; safe to call often.
void vex_init_main_frame_resources();
