#pragma once
// For go-live tests through the product window: the test's application object
// is no product application, so the stream settings host finds no main window
// of its own. This one answers with the test window's profile and passes the
// rest on; it is installed while it lives.
#include <VEXBasic.h>
#include <vex-output-settings-host.h>

namespace vex::test {

class WindowOutputHost : public IVEXOutputSettingsHost
{
public:
    WindowOutputHost(IVEXOutputSettingsHost *next, VEXBasic *window) : next(next), window(window)
    {
        vex_set_output_settings_host(this);
    }
    ~WindowOutputHost() override { vex_set_output_settings_host(next); }
    rir_data_t *loadServiceData() override { return window->LoadServiceData(); }
    void setStreamingService(rir_service_t *service) override { next->setStreamingService(service); }
    void setVerticalService(rir_service_t *service) override { window->setVerticalService(service); }
    config_t *profileConfig() override { return window->ProfileConfig(); }
    void changeOutputCount(int step) override { next->changeOutputCount(step); }

private:
    IVEXOutputSettingsHost *next;
    VEXBasic *window;
};

} // namespace vex::test
