/*
 * Gives other modules free functions for single operations of the main window. Those that need the
 * window fetch it through RIRBasic::Get() on each call and test it for null, so no pointer is kept
 * between calls and each is harmless before the window exists or after it is gone.
 */
#include "main-window-calls.h"
#include "RIRBasic.h"

#include <RIRStudioAPI.h>

bool vex_main_window_exists()
{
    return RIRBasic::Get() != nullptr;
}

QObject *vex_main_window_object(RIRBasic *window)
{
    return window;
}

void vex_main_window_show()
{
    if (RIRBasic *main = RIRBasic::Get())
        main->SetShowing(true, true);
}

void vex_main_window_init_browser_panel_safe_block()
{
    RIRBasic::InitBrowserPanelSafeBlock();
}

QMetaObject::Connection vex_main_window_connect_closing(QObject *context, std::function<void()> closing)
{
    RIRBasic *main = RIRBasic::Get();
    if (!main)
        return {};
    // A direct connection runs the callable inside the emit, so it has finished before the
    // window's closing goes on.
    return QObject::connect(main, &RIRBasic::mainClosing, context, std::move(closing), Qt::DirectConnection);
}

void vex_main_window_api_event(int event)
{
    if (RIRBasic *main = RIRBasic::Get(); main && main->GetApi())
        main->GetApi()->on_event(vex_frontend_event(event), {});
}

config_t *vex_main_window_profile_config()
{
    RIRBasic *main = RIRBasic::Get();
    return main ? static_cast<config_t *>(main->Config) : nullptr;
}

rir_data_t *vex_main_window_load_service_data()
{
    RIRBasic *main = RIRBasic::Get();
    return main ? main->LoadServiceData() : nullptr;
}

bool vex_main_window_set_vertical_service(rir_service_t *service)
{
    RIRBasic *main = RIRBasic::Get();
    if (main)
        main->setVerticalService(service);
    return main != nullptr;
}

void vex_main_window_change_output_count(int step)
{
    if (RIRBasic *main = RIRBasic::Get())
        main->changeOutputCount(step);
}

bool vex_main_window_add_source_near(QWidget *from, const char *id)
{
    RIRBasic *main = nullptr;
    // The climb starts at the widget itself and stops at the first RIRBasic; a null widget goes
    // straight to the fallback.
    for (QWidget *ancestor = from; ancestor && !main; ancestor = ancestor->parentWidget())
        main = qobject_cast<RIRBasic *>(ancestor);
    if (!main)
        main = RIRBasic::Get();
    if (main)
        main->AddSource(id);
    return main != nullptr;
}
