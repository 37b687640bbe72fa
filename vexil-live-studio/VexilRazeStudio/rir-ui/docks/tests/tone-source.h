#pragma once
// A source type for the mixer's tests and bench: "mixer_test_tone" plays a
// stereo 1 kHz sine at "level_db" dBFS in real time, in 10 ms blocks, from a
// thread of its own.
#include <rir/platform.h>
#include <rir/rir.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

namespace mixertest {

// "mixer_test_tone": a stereo 1 kHz sine at "level_db" dBFS, 10 ms blocks.
struct Tone
{
    rir_source_t *source = nullptr;
    std::atomic<float> amplitude{0.5f};
    std::atomic<bool> running{true};
    std::thread thread;

    void run()
    {
        constexpr uint32_t rate = 48000, frames = 480;
        std::vector<float> plane(frames);
        uint64_t phase = 0;
        uint64_t next = os_gettime_ns();
        while (running) {
            const float a = amplitude;
            for (uint32_t i = 0; i < frames; ++i)
                plane[i] = a * float(std::sin(2.0 * M_PI * 1000.0 * double(phase + i) / rate));
            rir_source_audio audio{};
            audio.data[0] = reinterpret_cast<const uint8_t *>(plane.data());
            audio.data[1] = reinterpret_cast<const uint8_t *>(plane.data());
            audio.frames = frames;
            audio.speakers = SPEAKERS_STEREO;
            audio.format = AUDIO_FORMAT_FLOAT_PLANAR;
            audio.samples_per_sec = rate;
            audio.timestamp = next;
            rir_source_output_audio(source, &audio);
            phase += frames;
            next += uint64_t(frames) * 1000000000ull / rate;
            os_sleepto_ns(next);
        }
    }
};

inline void register_tone_type()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    rir_source_info info{};
    info.id = "mixer_test_tone";
    info.type = RIR_SOURCE_TYPE_INPUT;
    info.output_flags = RIR_SOURCE_AUDIO;
    info.get_name = [](void *) { return "Tone"; };
    info.create = [](rir_data_t *settings, rir_source_t *source) -> void * {
        auto *tone = new Tone;
        tone->source = source;
        tone->amplitude = float(std::pow(10.0, rir_data_get_double(settings, "level_db") / 20.0));
        tone->thread = std::thread([tone] { tone->run(); });
        return tone;
    };
    info.destroy = [](void *data) {
        auto *tone = static_cast<Tone *>(data);
        tone->running = false;
        tone->thread.join();
        delete tone;
    };
    info.get_defaults = [](rir_data_t *settings) { rir_data_set_default_double(settings, "level_db", -6.0); };
    rir_register_source(&info);
}

// A source of the tone type at a level, active (mixed) until released.
inline rir_source_t *make_tone(const char *name, double levelDb)
{
    rir_data_t *settings = rir_data_create();
    rir_data_set_double(settings, "level_db", levelDb);
    rir_source_t *source = rir_source_create("mixer_test_tone", name, settings, nullptr);
    rir_data_release(settings);
    rir_source_inc_active(source);
    return source;
}

inline void drop_tone(rir_source_t *source)
{
    rir_source_dec_active(source);
    rir_source_remove(source);
    rir_source_release(source);
}

} // namespace mixertest
