/*
 * Supplies the filters' shared mixer format, level and smoothing maths, output wrapping and source
 * description; register_filter adds the remaining callbacks to what audio_filter_info returns.
 */
#include "audio-filter.h"

#include "rir/rir-audio.h"
#include "rir/rir-core.h"
#include "rir/rir-module.h"

#include <cmath>

namespace vex::audio_filters {

size_t mixer_channels()
{
    const size_t channels = audio_output_get_channels(rir_get_audio());
    return channels ? channels : 2;
}

uint32_t mixer_rate()
{
    const uint32_t rate = audio_output_get_sample_rate(rir_get_audio());
    return rate ? rate : 48000;
}

float db_to_mul(double db)
{
    // Minus infinity, mul_to_db's result for silence, maps back to 0, as do NaN and plus infinity.
    return std::isfinite(db) ? float(std::pow(10.0, db / 20.0)) : 0.0f;
}

double mul_to_db(float mul)
{
    return mul > 0.0f ? 20.0 * std::log10(double(mul)) : -INFINITY;
}

float time_coefficient(double ms, uint32_t rate)
{
    if (!(ms > 0.0) || rate == 0)
        return 0.0f;
    // 10 ms at 48000 Hz gives exp(-1/480), about 0.9979 per sample.
    return float(std::exp(-1000.0 / (ms * double(rate))));
}

rir_audio_data *PlanarBuffer::result(uint32_t frames, uint64_t timestamp)
{
    // Clearing first leaves null data for channels without a plane.
    out = {};
    for (size_t c = 0; c < planes.size() && c < MAX_AV_PLANES; ++c)
        out.data[c] = reinterpret_cast<uint8_t *>(planes[c].data());
    out.frames = frames;
    out.timestamp = timestamp;
    return &out;
}

rir_source_info audio_filter_info(const char *id, const char *name_key)
{
    rir_source_info info{};
    info.id = id;
    info.type = RIR_SOURCE_TYPE_FILTER;
    info.output_flags = RIR_SOURCE_AUDIO;
    // The pointer is stored, not copied, so name_key must outlive the registered source type.
    info.type_data = const_cast<char *>(name_key);
    info.get_name = [](void *type_data) { return rir_module_text(static_cast<const char *>(type_data)); };
    return info;
}

} // namespace vex::audio_filters
