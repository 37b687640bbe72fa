#pragma once
// Registers the style sheet and pictures of the remote-control views (once).
void vex_remote_control_resources_init();
