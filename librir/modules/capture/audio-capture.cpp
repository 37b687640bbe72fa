// "coreaudio_input_capture" and "coreaudio_output_capture": a PulseAudio source (or the
// monitor of a sink) recorded on a thread and handed to the mixer.
#include "capture-common.h"

#include "rir/platform.h"
#include "rir/rir-data.h"
#include "rir/rir-module.h"
#include "rir/rir-source.h"

#include <pulse/error.h>
#include <pulse/simple.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vex::capture {
namespace {

// Records PulseAudio streams for the mixer, one worker thread per source instance. audio_create
// and audio_update choose the device and start capture_loop, which connects, reads fixed blocks
// and outputs each one until stop_capture asks it to end. A changed device means joining the old
// thread before a new one starts, so an instance never has two. The same callbacks serve inputs
// and outputs; the outputs flag alone picks between sources and sink monitors.
constexpr uint32_t kRate = 48000;
constexpr uint32_t kChunkFrames = 480; // 10 ms

struct AudioCapture
{
    rir_source_t *source = nullptr;
    bool outputs = false;
    // Guards stop while the thread runs; wake is paired with it so that a thread waiting to
    // reconnect ends at once.
    std::mutex mutex;
    std::condition_variable wake;
    // The id last applied by audio_update, kept to notice a change; the thread works on its own
    // copy.
    std::string device;
    bool stop = false;
    std::thread thread;
    std::atomic<bool> available{false};
};

// Thread body: the outer loop connects and reconnects, the inner one reads. It returns only once
// stop is set.
void capture_loop(AudioCapture *c, std::string device)
{
    pa_sample_spec spec{};
    spec.format = PA_SAMPLE_FLOAT32LE;
    spec.rate = kRate;
    spec.channels = 2;
    // Interleaved stereo: 480 frames * 2 channels = 960 floats, so each read asks for 3840 bytes.
    std::vector<float> buffer(kChunkFrames * 2);
    for (;;) {
        {
            std::lock_guard lock(c->mutex);
            if (c->stop)
                return;
        }
        // A null name makes the server pick its default source. That would be an input, so outputs
        // name the default sink's monitor instead.
        const char *dev = device.empty() || device == "default" ? nullptr : device.c_str();
        if (c->outputs && !dev)
            dev = "@DEFAULT_MONITOR@";
        int error = 0;
        pa_simple *pa = pa_simple_new(nullptr, "VexilRazeStudio", PA_STREAM_RECORD, dev, "capture", &spec, nullptr,
                                      nullptr, &error);
        if (!pa) {
            c->available = false;
            // No server or no such device: try again later.
            std::unique_lock lock(c->mutex);
            // The predicate is checked before sleeping too, so a stop set since the check above is
            // not missed. False means two seconds passed without a stop.
            if (c->wake.wait_for(lock, std::chrono::seconds(2), [c] { return c->stop; }))
                return;
            continue;
        }
        c->available = true;
        for (;;) {
            {
                std::lock_guard lock(c->mutex);
                // Leaves only the inner loop, so the connection is freed below before the outer
                // check returns.
                if (c->stop)
                    break;
            }
            // Blocks until the whole buffer is filled, so a stop is noticed between reads. An
            // error drops this connection and the outer loop opens a new one.
            if (pa_simple_read(pa, buffer.data(), buffer.size() * sizeof(float), &error) < 0)
                break;
            rir_source_audio a{};
            a.data[0] = reinterpret_cast<const uint8_t *>(buffer.data());
            a.frames = kChunkFrames;
            a.format = AUDIO_FORMAT_FLOAT;
            a.speakers = SPEAKERS_STEREO;
            a.samples_per_sec = kRate;
            a.timestamp = os_gettime_ns();
            rir_source_output_audio(c->source, &a);
        }
        pa_simple_free(pa);
        c->available = false;
    }
}

void stop_capture(AudioCapture *c)
{
    {
        std::lock_guard lock(c->mutex);
        c->stop = true;
    }
    // Cuts the two-second retry wait short; without it the join could last that long.
    c->wake.notify_all();
    if (c->thread.joinable())
        c->thread.join();
    // Cleared only after the join: earlier, the old thread could miss the stop; left set, the next
    // thread would return at its first check.
    c->stop = false;
}

void audio_update(void *data, rir_data_t *settings)
{
    auto *c = static_cast<AudioCapture *>(data);
    const std::string device = rir_data_get_string(settings, "device_id");
    // Updates that leave the device alone must not interrupt a running recording.
    if (device == c->device && c->thread.joinable())
        return;
    stop_capture(c);
    c->device = device;
    if (device != "disabled")
        c->thread = std::thread(capture_loop, c, device);
}

void *audio_create(rir_data_t *settings, rir_source_t *source, bool outputs)
{
    auto *c = new AudioCapture;
    c->source = source;
    c->outputs = outputs;
    // Comes last because it may start the thread, which reads source and outputs.
    audio_update(c, settings);
    return c;
}

void audio_destroy(void *data)
{
    auto *c = static_cast<AudioCapture *>(data);
    // The thread uses c until it is joined, so this must come before the delete.
    stop_capture(c);
    delete c;
}

void audio_defaults(rir_data_t *settings)
{
    rir_data_set_default_string(settings, "device_id", "default");
}

rir_properties_t *audio_properties(void *data, bool outputs)
{
    rir_properties_t *props = rir_properties_create();
    rir_property_t *list = rir_properties_add_list(props, "device_id", rir_module_text("Device"), RIR_COMBO_TYPE_LIST,
                                                   RIR_COMBO_FORMAT_STRING);
    std::vector<Device> devices = pulse_devices(outputs);
    // Added only to a list with real devices, so that an empty one still shows the disabled entry.
    if (!devices.empty())
        devices.insert(devices.begin(), Device{"Default", "default"});
    fill_device_list(list, devices);
    return props;
}

void register_one(const char *id, const char *text_key, bool outputs)
{
    rir_source_info info{};
    info.id = id;
    info.type = RIR_SOURCE_TYPE_INPUT;
    info.output_flags = RIR_SOURCE_AUDIO | RIR_SOURCE_DO_NOT_DUPLICATE;
    // Hands the text key to get_name, which cannot capture it. The pointer is kept, so callers
    // must pass strings that outlive the registration, as literals do.
    info.type_data = const_cast<char *>(text_key);
    info.get_name = [](void *type_data) { return rir_module_text(static_cast<const char *>(type_data)); };
    // The callbacks are plain function pointers, which a lambda capturing outputs could not
    // become; hence one lambda for each direction.
    info.create = outputs ? [](rir_data_t *s, rir_source_t *src) { return audio_create(s, src, true); }
                          : [](rir_data_t *s, rir_source_t *src) { return audio_create(s, src, false); };
    info.destroy = audio_destroy;
    info.get_defaults = audio_defaults;
    info.get_properties = outputs ? [](void *d) { return audio_properties(d, true); }
                                  : [](void *d) { return audio_properties(d, false); };
    info.update = audio_update;
    info.icon_type = outputs ? RIR_ICON_TYPE_AUDIO_OUTPUT : RIR_ICON_TYPE_AUDIO_INPUT;
    rir_register_source(&info);
}

} // namespace

void register_audio_capture()
{
    // The input and output captures of every system are PulseAudio sources and sink monitors
    // here; all of them keep the device in "device_id".
    for (const char *id :
         {"coreaudio_input_capture", "pulse_input_capture", "alsa_input_capture", "wasapi_input_capture"})
        register_one(id, "AudioInput", false);
    for (const char *id : {"coreaudio_output_capture", "pulse_output_capture", "wasapi_output_capture",
                           "jack_output_capture", "sck_audio_capture"})
        register_one(id, "AudioOutput", true);
}

} // namespace vex::capture
