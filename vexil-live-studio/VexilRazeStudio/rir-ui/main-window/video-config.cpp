#include "video-config.h"
#include "main-window-constants.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

namespace {

bool same_text(const char *a, const char *b)
{
    return a && std::strcmp(a, b) == 0;
}

bool same_text_any_case(const char *a, const char *b)
{
    return a && strcasecmp(a, b) == 0;
}

} // namespace

enum video_format vex_video_format_from_name(const char *name)
{
    static const struct
    {
        const char *name;
        enum video_format format;
    } formats[] = {
        {"I420", VIDEO_FORMAT_I420}, {"NV12", VIDEO_FORMAT_NV12}, {"I444", VIDEO_FORMAT_I444},
        {"I010", VIDEO_FORMAT_I010}, {"P010", VIDEO_FORMAT_P010}, {"P216", VIDEO_FORMAT_P216},
        {"P416", VIDEO_FORMAT_P416},
    };
    for (const auto &entry : formats)
        if (same_text_any_case(name, entry.name))
            return entry.format;
    return VIDEO_FORMAT_BGRA;
}

enum video_colorspace vex_video_colorspace_from_name(const char *name)
{
    if (same_text(name, "601"))
        return VIDEO_CS_601;
    if (same_text(name, "709"))
        return VIDEO_CS_709;
    if (same_text(name, "2100PQ"))
        return VIDEO_CS_2100_PQ;
    if (same_text(name, "2100HLG"))
        return VIDEO_CS_2100_HLG;
    return VIDEO_CS_SRGB;
}

enum rir_scale_type vex_scale_type_from_name(const char *name)
{
    if (same_text_any_case(name, "bilinear"))
        return RIR_SCALE_BILINEAR;
    if (same_text_any_case(name, "lanczos"))
        return RIR_SCALE_LANCZOS;
    if (same_text_any_case(name, "area"))
        return RIR_SCALE_AREA;
    return RIR_SCALE_BICUBIC;
}

enum speaker_layout vex_speakers_from_name(const char *name)
{
    static const struct
    {
        const char *name;
        enum speaker_layout layout;
    } layouts[] = {
        {"Mono", SPEAKERS_MONO},   {"2.1", SPEAKERS_2POINT1}, {"4.0", SPEAKERS_4POINT0},
        {"4.1", SPEAKERS_4POINT1}, {"5.1", SPEAKERS_5POINT1}, {"7.1", SPEAKERS_7POINT1},
    };
    for (const auto &entry : layouts)
        if (same_text(name, entry.name))
            return entry.layout;
    return SPEAKERS_STEREO;
}

void vex_common_fps(const char *text, uint32_t &num, uint32_t &den)
{
    static const struct
    {
        const char *text;
        uint32_t num;
        uint32_t den;
    } rates[] = {
        {"10", 10, 1}, {"20", 20, 1},     {"24 NTSC", 24000, 1001}, {"25 PAL", 25, 1}, {"29.97", 30000, 1001},
        {"48", 48, 1}, {"50 PAL", 50, 1}, {"59.94", 60000, 1001},   {"60", 60, 1},
    };
    for (const auto &rate : rates) {
        if (text && std::strcmp(text, rate.text) == 0) {
            num = rate.num;
            den = rate.den;
            return;
        }
    }
    num = 30;
    den = 1;
}

void vex_profile_fps(config_t *config, uint32_t &num, uint32_t &den)
{
    const uint64_t type = config_get_uint(config, config::kSectionVideo, config::kFPSType);
    if (type == 1) {
        num = uint32_t(config_get_uint(config, config::kSectionVideo, config::kFPSInt));
        den = 1;
    } else if (type == 2) {
        num = uint32_t(config_get_uint(config, config::kSectionVideo, config::kFPSNum));
        den = uint32_t(config_get_uint(config, config::kSectionVideo, config::kFPSDen));
    } else {
        vex_common_fps(config_get_string(config, config::kSectionVideo, config::kFPSCommon), num, den);
    }
    if (num == 0)
        num = 30;
    if (den == 0)
        den = 1;
}

void vex_video_info_from_profile(config_t *config, const char *graphicsModule, uint32_t adapter,
                                 struct rir_video_info &info)
{
    info = {};
    vex_profile_fps(config, info.fps_num, info.fps_den);
    info.graphics_module = graphicsModule;
    info.base_width = uint32_t(config_get_uint(config, config::kSectionVideo, config::kBaseCX));
    info.base_height = uint32_t(config_get_uint(config, config::kSectionVideo, config::kBaseCY));
    info.output_width = uint32_t(config_get_uint(config, config::kSectionVideo, config::kOutputCX));
    info.output_height = uint32_t(config_get_uint(config, config::kSectionVideo, config::kOutputCY));
    info.output_format =
        vex_video_format_from_name(config_get_string(config, config::kSectionVideo, config::kColorFormat));
    info.colorspace =
        vex_video_colorspace_from_name(config_get_string(config, config::kSectionVideo, config::kColorSpace));
    info.range = same_text_any_case(config_get_string(config, config::kSectionVideo, config::kColorRange), "Full")
                     ? VIDEO_RANGE_FULL
                     : VIDEO_RANGE_PARTIAL;
    info.adapter = adapter;
    info.gpu_conversion = true;
    info.scale_type = vex_scale_type_from_name(config_get_string(config, config::kSectionVideo, config::kScaleType));

    if (info.base_width < 32 || info.base_height < 32) {
        info.base_width = 1920;
        info.base_height = 1080;
        config_set_uint(config, config::kSectionVideo, config::kBaseCX, 1920);
        config_set_uint(config, config::kSectionVideo, config::kBaseCY, 1080);
    }
    if (info.output_width < 32 || info.output_height < 32) {
        info.output_width = info.base_width;
        info.output_height = info.base_height;
        config_set_uint(config, config::kSectionVideo, config::kOutputCX, info.base_width);
        config_set_uint(config, config::kSectionVideo, config::kOutputCY, info.base_height);
    }
}

void vex_audio_info_from_profile(config_t *config, bool lowLatency, struct rir_audio_info2 &info)
{
    info = {};
    info.samples_per_sec = uint32_t(config_get_uint(config, config::kSectionAudio, config::kSampleRate));
    info.speakers = vex_speakers_from_name(config_get_string(config, config::kSectionAudio, config::kChannelSetup));
    if (lowLatency) {
        info.max_buffering_ms = 20;
        info.fixed_buffering = true;
    }
}
