#pragma once
// The main window the virtual-background views work with: the one the
// product window registered, else the application's.
class QWidget;
class RIRBasic;
struct rir_scene_item;
typedef struct rir_scene_item rir_sceneitem_t;

RIRBasic *vex_virtual_background_main_window();
void vex_virtual_background_set_main_window(RIRBasic *main);
// That window's open properties dialog and its current scene item; null without them.
QWidget *vex_virtual_background_properties_window();
rir_sceneitem_t *vex_virtual_background_current_item();
