#pragma once
// Registers the share dialog's style sheet and pictures (once).
void vex_share_view_init_resources();
