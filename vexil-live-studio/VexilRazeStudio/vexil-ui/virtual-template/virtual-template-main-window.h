#pragma once
// The main window the virtual-background views work with: the one the
// product window registered, else the application's.
class RIRBasic;

RIRBasic *vex_virtual_background_main_window();
void vex_virtual_background_set_main_window(RIRBasic *main);
