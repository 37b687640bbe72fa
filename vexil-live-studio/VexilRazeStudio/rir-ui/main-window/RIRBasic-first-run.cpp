// The default audio devices of a new collection: the desktop audio and the
// first microphone on their output channels (main thread).
#include "RIRBasic.h"

#include "collection-file.h"

#include <RIRApp.h>
#include <IMixerOrder.h>

#include <rir/rir-properties.h>
#include <rir/rir-source-info.h>
#include <rir/rir-source.h>

#include <string>

namespace {

constexpr int kDesktopChannel = 1;
constexpr int kAuxChannel = 3;

// Whether the type's "device_id" list offers at least one device.
bool HasDevices(const char *sourceId)
{
    rir_properties_t *props = rir_get_source_properties(sourceId);
    if (!props)
        return false;
    rir_property_t *list = rir_properties_get(props, "device_id");
    const bool any = list && rir_property_list_item_count(list) > 0;
    rir_properties_destroy(props);
    return any;
}

// The description itself when no source has it, else "description (n)" with the first free n from 2.
std::string FreeSourceName(const char *description)
{
    const std::string base = description ? description : "";
    std::string name = base;
    for (int n = 2;; ++n) {
        RIRSourceAutoRelease taken(rir_get_source_by_name(name.c_str()));
        if (!taken.Get())
            return name;
        name = base + " (" + std::to_string(n) + ")";
    }
}

} // namespace

void RIRBasic::ResetAudioDevice(const char *sourceId, const char *deviceId, const char *deviceDesc, int channel)
{
    const bool disable = deviceId && std::string(deviceId) == "disabled";
    RIRSourceAutoRelease current(rir_get_output_source(uint32_t(channel)));
    if (current.Get()) {
        if (disable) {
            rir_set_output_source(uint32_t(channel), nullptr);
            return;
        }
        RIRDataAutoRelease settings(rir_source_get_settings(current.Get()));
        if (std::string(rir_data_get_string(settings.Get(), "device_id")) != (deviceId ? deviceId : "")) {
            rir_data_set_string(settings.Get(), "device_id", deviceId ? deviceId : "");
            rir_source_update(current.Get(), settings.Get());
        }
        return;
    }
    if (disable)
        return;
    RIRDataAutoRelease settings(rir_data_create());
    rir_data_set_string(settings.Get(), "device_id", deviceId ? deviceId : "");
    const std::string name = FreeSourceName(deviceDesc);
    RIRSourceAutoRelease source(rir_source_create(sourceId, name.c_str(), settings.Get(), nullptr));
    if (!source.Get())
        return;
    if (IMixerOrder *order = MixerOrder())
        order->Insert(std::string(), rir_source_get_uuid(source.Get()), name);
    rir_source_set_flags(source.Get(), rir_source_get_flags(source.Get()) | VEX_SOURCE_FLAG_GLOBAL_AUDIO);
    rir_set_output_source(uint32_t(channel), source.Get());
}

void RIRBasic::CreateFirstRunSources()
{
    // Desktop audio is captured from the sound server's monitor, which this
    // platform always offers once a device exists.
    if (HasDevices(RIRApp::OutputAudioSource()))
        ResetAudioDevice(RIRApp::OutputAudioSource(), "default", QTStr("Basic.DesktopDevice1").toUtf8().constData(),
                         kDesktopChannel);
    if (HasDevices(RIRApp::InputAudioSource()))
        ResetAudioDevice(RIRApp::InputAudioSource(), "default", QTStr("Basic.AuxDevice1").toUtf8().constData(),
                         kAuxChannel);
}
