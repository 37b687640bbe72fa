#pragma once
// The gallery's style sheet and pictures, compiled into this library.
void vex_scene_templates_init_resources();
