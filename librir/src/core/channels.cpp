// The output channels of the main canvas: channel 0 is the transition, 1 to 6 the audio devices.
#include "core/video-internal.h"
#include "source/source-internal.h"

#include "rir/rir-transition.h"

namespace vex::core {
namespace {

// Holds the source of each output channel and draws them in channel order. Setting a channel swaps
// the slot under the mutex, then activates the new source, signals the change and lets the old
// source go, in that order. Each filled slot owns one reference. Rendering and lookups take
// references of their own, so a channel may change while a frame is being drawn.
struct Channels
{
    std::mutex mutex;
    rir_source_t *sources[MAX_CHANNELS] = {};
};

Channels &channels()
{
    static Channels c;
    return c;
}

// On the program output a source is both active and showing.
void activate(rir_source_t *source)
{
    rir_source_inc_showing(source);
    rir_source_inc_active(source);
}

void deactivate(rir_source_t *source)
{
    rir_source_dec_active(source);
    rir_source_dec_showing(source);
}

} // namespace

// References are taken under the lock and rendering happens after it is released, so a render
// callback that changes a channel does not deadlock on the mutex.
void render_channel_table(rir_source_t *const *sources, std::mutex &mutex)
{
    rir_source_t *list[MAX_CHANNELS] = {};
    {
        std::lock_guard lock(mutex);
        for (uint32_t i = 0; i < MAX_CHANNELS; ++i)
            list[i] = rir_source_get_ref(sources[i]);
    }
    for (rir_source_t *source : list) {
        if (!source)
            continue;
        if (source->type->info.output_flags & RIR_SOURCE_VIDEO)
            rir_source_video_render(source);
        rir_source_release(source);
    }
}

void render_channels()
{
    Channels &c = channels();
    render_channel_table(c.sources, c.mutex);
}

void clear_channels()
{
    for (uint32_t i = 0; i < MAX_CHANNELS; ++i)
        rir_set_output_source(i, nullptr);
}

} // namespace vex::core

using namespace vex::core;

extern "C" {

void rir_set_output_source(uint32_t channel, rir_source_t *source)
{
    if (channel >= MAX_CHANNELS)
        return;
    Channels &c = channels();
    rir_source_t *prev = nullptr;
    rir_source_addref(source);
    {
        std::lock_guard lock(c.mutex);
        prev = c.sources[channel];
        if (prev == source) {
            // The slot already owns a reference to this source, so the extra one goes back, with
            // no signal and no change to its counts.
            rir_source_release(source);
            return;
        }
        c.sources[channel] = source;
    }
    if (source)
        activate(source);
    calldata_t cd;
    calldata_init(&cd);
    calldata_set_int(&cd, "channel", channel);
    calldata_set_ptr(&cd, "source", source);
    calldata_set_ptr(&cd, "prev_source", prev);
    signal_handler_signal(rir_get_signal_handler(), "channel_change", &cd);
    calldata_free(&cd);
    // The slot's old reference is held until the signal has been sent, so the prev_source pointer
    // stays valid for its handlers.
    if (prev) {
        deactivate(prev);
        rir_source_release(prev);
    }
}

rir_source_t *rir_get_output_source(uint32_t channel)
{
    if (channel >= MAX_CHANNELS)
        return nullptr;
    Channels &c = channels();
    std::lock_guard lock(c.mutex);
    return rir_source_get_ref(c.sources[channel]);
}

} // extern "C"
