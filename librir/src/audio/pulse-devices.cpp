// PulseAudio device lists through a short-lived main loop.
#include "audio/pulse-devices.h"

#include <pulse/pulseaudio.h>

namespace vex::audio {
namespace {

// Asks a PulseAudio server for its sinks or sources and waits for the answer on a main loop that
// lives for one call. pulse_list_devices connects, start_listing sends the query with a ListState
// as user data, and the query's callbacks add devices and set done. The state can sit on the stack
// because the callbacks run only while that function iterates the loop.
struct ListState
{
    DeviceList *list;
    PulseDevices kind;
    bool done = false;
};

void add_device(ListState *state, const char *name, const char *description)
{
    // The name serves as the id, so an entry without one is left out.
    if (name)
        state->list->emplace_back(description ? description : name, name);
}

pa_operation *start_listing(pa_context *ctx, ListState *state)
{
    if (state->kind == PulseDevices::Sinks) {
        return pa_context_get_sink_info_list(
            ctx,
            [](pa_context *, const pa_sink_info *info, int eol, void *ud) {
                auto *s = static_cast<ListState *>(ud);
                // eol is nonzero both at the end of the list and on an error, so either one ends
                // the wait.
                if (eol)
                    s->done = true;
                else if (info)
                    add_device(s, info->name, info->description);
            },
            state);
    }
    return pa_context_get_source_info_list(
        ctx,
        [](pa_context *, const pa_source_info *info, int eol, void *ud) {
            auto *s = static_cast<ListState *>(ud);
            if (eol) {
                s->done = true;
                return;
            }
            if (!info)
                return;
            const bool monitor = info->monitor_of_sink != PA_INVALID_INDEX;
            // Both sides must agree: Inputs keeps sources that monitor no sink, SinkMonitors those
            // that do.
            if (monitor == (s->kind == PulseDevices::SinkMonitors))
                add_device(s, info->name, info->description);
        },
        state);
}

} // namespace

bool pulse_list_devices(PulseDevices kind, DeviceList *devices, const char *client)
{
    pa_mainloop *loop = pa_mainloop_new();
    if (!loop)
        return false;
    pa_context *ctx = pa_context_new(pa_mainloop_get_api(loop), client);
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
        // ok records the connection alone, so with null devices the answer is already known and no
        // query is sent.
        if (ok && devices) {
            ListState state{devices, kind};
            pa_operation *op = start_listing(ctx, &state);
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

} // namespace vex::audio
