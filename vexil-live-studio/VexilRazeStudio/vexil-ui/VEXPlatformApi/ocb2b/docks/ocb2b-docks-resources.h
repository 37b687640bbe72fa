#pragma once
// The dialog's style sheet and pictures, built into the library; safe to call more than once.
void vex_ocb2b_docks_init_resources();
