/*
 * Hands out the host that output settings calls go through: the installed one, or a built-in one
 * that forwards to the main window and the frontend API.
 */
#include "vex-output-settings-host.h"

#include "VEXPlatformApi-log.h"
#include "vex-platform-main-window.h"

#include <RIRBasic.h>

#include <main-window-calls.h>

#include <rir-frontend-api.h>

namespace {

class MainWindowHost : public IVEXOutputSettingsHost
{
public:
    rir_data_t *loadServiceData() override { return vex_main_window_load_service_data(); }

    void setStreamingService(rir_service_t *service) override
    {
        // The save call takes no service, so the new one has to be set before it.
        rir_frontend_set_streaming_service(service);
        rir_frontend_save_streaming_service();
    }

    void setVerticalService(rir_service_t *service) override
    {
        if (!vex_main_window_set_vertical_service(service))
            PLATFORM_API_WARN("no main window for the vertical stream service");
    }

    config_t *profileConfig() override { return vex_main_window_profile_config(); }

    void changeOutputCount(int step) override { vex_main_window_change_output_count(step); }

    bool checkStreamEncoder() override
    {
        RIRBasic *window = platformMainWindow();
        // Without a main window there is nothing to check and the result is true, like the
        // interface's default.
        return !window || window->CheckStreamEncoder();
    }
};

// Not owned: nothing here deletes it, so an installed host must stay alive until it is replaced or
// reset with null.
IVEXOutputSettingsHost *g_installed = nullptr;

} // namespace

void vex_set_output_settings_host(IVEXOutputSettingsHost *host)
{
    g_installed = host;
}

IVEXOutputSettingsHost *vex_output_settings_host()
{
    static MainWindowHost fallback;
    return g_installed ? g_installed : &fallback;
}
