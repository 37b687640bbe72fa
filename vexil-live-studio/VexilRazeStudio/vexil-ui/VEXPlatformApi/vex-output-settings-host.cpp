#include "vex-output-settings-host.h"

#include "VEXPlatformApi-log.h"

#include <RIRBasic.h>

#include <rir-frontend-api.h>

namespace {

class MainWindowHost : public IVEXOutputSettingsHost
{
public:
    rir_data_t *loadServiceData() override
    {
        RIRBasic *main = RIRBasic::Get();
        return main ? main->LoadServiceData() : nullptr;
    }

    void setStreamingService(rir_service_t *service) override
    {
        rir_frontend_set_streaming_service(service);
        rir_frontend_save_streaming_service();
    }

    void setVerticalService(rir_service_t *service) override
    {
        if (RIRBasic *main = RIRBasic::Get())
            main->setVerticalService(service);
        else
            PLATFORM_API_WARN("no main window for the vertical stream service");
    }

    config_t *profileConfig() override
    {
        RIRBasic *main = RIRBasic::Get();
        return main ? main->ProfileConfig() : nullptr;
    }

    void changeOutputCount(int step) override
    {
        if (RIRBasic *main = RIRBasic::Get())
            main->changeOutputCount(step);
    }
};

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
