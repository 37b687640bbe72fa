// Monitoring devices through PulseAudio, where a server answers.
#include "audio/audio-internal.h"

#include <pulse/pulseaudio.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

std::mutex g_device_mutex;
std::string g_device_name = "Default";
std::string g_device_id = "default";

using DeviceList = std::vector<std::pair<std::string, std::string>>;

// Connects to the server without starting one; false when none answers.
bool query_sinks(DeviceList *devices)
{
    pa_mainloop *loop = pa_mainloop_new();
    if (!loop)
        return false;
    pa_context *ctx = pa_context_new(pa_mainloop_get_api(loop), "VexilRazeStudio");
    bool ok = false;
    if (ctx && pa_context_connect(ctx, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0) {
        for (int i = 0; i < 400; ++i) {
            const pa_context_state_t st = pa_context_get_state(ctx);
            if (st == PA_CONTEXT_READY) {
                ok = true;
                break;
            }
            if (!PA_CONTEXT_IS_GOOD(st))
                break;
            pa_mainloop_iterate(loop, 1, nullptr);
        }
        if (ok && devices) {
            struct State
            {
                DeviceList *list;
                bool done = false;
            } state{devices};
            pa_operation *op = pa_context_get_sink_info_list(
                ctx,
                [](pa_context *, const pa_sink_info *info, int eol, void *ud) {
                    auto *s = static_cast<State *>(ud);
                    if (eol) {
                        s->done = true;
                        return;
                    }
                    if (info && info->name)
                        s->list->emplace_back(info->description ? info->description : info->name, info->name);
                },
                &state);
            while (op && !state.done && pa_operation_get_state(op) == PA_OPERATION_RUNNING)
                if (pa_mainloop_iterate(loop, 1, nullptr) < 0)
                    break;
            if (op)
                pa_operation_unref(op);
        }
        pa_context_disconnect(ctx);
    }
    if (ctx)
        pa_context_unref(ctx);
    pa_mainloop_free(loop);
    return ok;
}

} // namespace

bool rir_audio_monitoring_available(void)
{
    return query_sinks(nullptr);
}

void rir_enum_audio_monitoring_devices(rir_enum_audio_device_cb cb, void *data)
{
    if (!cb)
        return;
    DeviceList devices;
    if (!query_sinks(&devices))
        return;
    if (!cb(data, "Default", "default"))
        return;
    for (const auto &[name, id] : devices)
        if (!cb(data, name.c_str(), id.c_str()))
            return;
}

bool rir_set_audio_monitoring_device(const char *name, const char *id)
{
    if (!name || !id || !*id)
        return false;
    std::lock_guard lock(g_device_mutex);
    g_device_name = name;
    g_device_id = id;
    return true;
}

void rir_get_audio_monitoring_device(const char **name, const char **id)
{
    std::lock_guard lock(g_device_mutex);
    if (name)
        *name = g_device_name.c_str();
    if (id)
        *id = g_device_id.c_str();
}
