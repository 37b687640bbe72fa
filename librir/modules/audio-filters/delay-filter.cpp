// "async_delay_filter": holds the source's audio back by "delay_ms" milliseconds (blocks keep
// their length; the first delay_ms come out silent). Video frames pass unchanged.
#include "audio-filter.h"

#include "rir/rir-data.h"
#include "rir/rir-module.h"
#include "rir/rir-properties.h"

#include <algorithm>
#include <deque>
#include <mutex>

namespace vex::audio_filters {
namespace {

struct AsyncDelay
{
    std::mutex mutex;
    size_t delay_frames = 0;
    std::vector<std::deque<float>> fifo; // holds delay_frames once filled
    PlanarBuffer buffer;

    explicit AsyncDelay(rir_source_t *) {}
    static void defaults(rir_data_t *s) { rir_data_set_default_int(s, "delay_ms", 0); }
    static rir_properties_t *properties()
    {
        rir_properties_t *props = rir_properties_create();
        rir_property_t *p = rir_properties_add_int(props, "delay_ms", rir_module_text("Delay"), 0, 20000, 1);
        rir_property_int_set_suffix(p, " ms");
        return props;
    }
    void update(rir_data_t *s)
    {
        const long long ms = std::clamp<long long>(rir_data_get_int(s, "delay_ms"), 0, 20000);
        std::lock_guard lock(mutex);
        delay_frames = size_t(ms) * mixer_rate() / 1000;
    }
    rir_audio_data *process(rir_audio_data *audio)
    {
        std::lock_guard lock(mutex);
        if (delay_frames == 0 && fifo.empty())
            return audio;
        const size_t channels = std::min<size_t>(mixer_channels(), MAX_AV_PLANES);
        if (fifo.size() != channels)
            fifo.assign(channels, {});
        buffer.planes.resize(channels);
        for (size_t c = 0; c < channels; ++c) {
            auto &q = fifo[c];
            // A changed delay adds silence or drops the oldest audio.
            if (q.size() < delay_frames)
                q.insert(q.begin(), delay_frames - q.size(), 0.0f);
            else if (q.size() > delay_frames)
                q.erase(q.begin(), q.begin() + std::ptrdiff_t(q.size() - delay_frames));
            const float *in = reinterpret_cast<const float *>(audio->data[c]);
            if (in)
                q.insert(q.end(), in, in + audio->frames);
            else
                q.insert(q.end(), audio->frames, 0.0f);
            auto &out = buffer.planes[c];
            out.assign(q.begin(), q.begin() + audio->frames);
            q.erase(q.begin(), q.begin() + audio->frames);
        }
        if (delay_frames == 0)
            fifo.clear();
        return buffer.result(audio->frames, audio->timestamp);
    }
};

} // namespace

void register_delay_filter()
{
    register_filter<AsyncDelay>("async_delay_filter", "AsyncDelay");
}

} // namespace vex::audio_filters
