#pragma once
// A few operations of the program's main window (RIRBasic::Get()) for modules
// that use nothing else of it, so that they need not compile its class. Main
// thread; without a window each does nothing or gives nothing.
#include <QMetaObject>

#include <functional>

class QObject;
class QWidget;
class RIRBasic;
struct config_data;
typedef struct config_data config_t;
struct rir_data;
typedef struct rir_data rir_data_t;
struct rir_service;
typedef struct rir_service rir_service_t;

bool vex_main_window_exists();
// The given window as an object (its children are looked up on it); null for null.
QObject *vex_main_window_object(RIRBasic *window);
// Shows the window, restored (RIRBasic::SetShowing(true, true)).
void vex_main_window_show();
// The browser module is ready and the panels' cookie store made (waits for the module).
void vex_main_window_init_browser_panel_safe_block();
// Calls closing at once (on the closing thread) when the window starts closing; the
// connection ends with context.
QMetaObject::Connection vex_main_window_connect_closing(QObject *context, std::function<void()> closing);
// Hands the frontend event, without parameters, to the window's API.
void vex_main_window_api_event(int event);
// The window's profile configuration; null without one.
config_t *vex_main_window_profile_config();
// The stream service's stored settings (LoadServiceData); null without a window.
rir_data_t *vex_main_window_load_service_data();
// The vertical canvas's stream service; false without a window.
bool vex_main_window_set_vertical_service(rir_service_t *service);
// One output more or fewer in the window's count.
void vex_main_window_change_output_count(int step);
// Adds a source of the kind to the main window that holds from, else to the application's;
// false without a window.
bool vex_main_window_add_source_near(QWidget *from, const char *id);
