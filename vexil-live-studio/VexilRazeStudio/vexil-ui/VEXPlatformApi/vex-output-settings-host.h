#pragma once
// What the platform manager needs of the main window for the outputs' stream
// services and formats (main thread). The default answers from the main
// window (RIRBasic) and the frontend API; tests install their own.
#include <rir/config-file.h>
#include <rir/rir.h>

class IVEXOutputSettingsHost
{
public:
    virtual ~IVEXOutputSettingsHost() = default;

    // The stream service the user last saved (its "settings" child holds
    // "service" and "server"); a new reference, or null when there is none.
    virtual rir_data_t *loadServiceData() = 0;
    // Makes the service the horizontal output's stream service and saves it.
    virtual void setStreamingService(rir_service_t *service) = 0;
    // Makes the service the vertical output's stream service.
    virtual void setVerticalService(rir_service_t *service) = 0;
    // The current profile's configuration, or null.
    virtual config_t *profileConfig() = 0;
    // The main window's count of active outputs.
    virtual void changeOutputCount(int step) = 0;
    // The main window's check of the stream encoder before going live.
    virtual bool checkStreamEncoder() { return true; }
};

// The installed host (null: the default one).
void vex_set_output_settings_host(IVEXOutputSettingsHost *host);
IVEXOutputSettingsHost *vex_output_settings_host();
