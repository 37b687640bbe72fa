/* Video settings, the video pipeline handle and its counters. */
#pragma once

#include "rir-defs.h"

RIR_C_BEGIN

#define MAX_AV_PLANES 8

enum video_format {
    VIDEO_FORMAT_NONE = 0,
    VIDEO_FORMAT_I420 = 1,
    VIDEO_FORMAT_NV12 = 2,
    VIDEO_FORMAT_YVYU = 3,
    VIDEO_FORMAT_YUY2 = 4,
    VIDEO_FORMAT_UYVY = 5,
    VIDEO_FORMAT_RGBA = 6,
    VIDEO_FORMAT_BGRA = 7,
    VIDEO_FORMAT_BGRX = 8,
    VIDEO_FORMAT_Y800 = 9,
    VIDEO_FORMAT_I444 = 10,
    VIDEO_FORMAT_BGR3 = 11,
    VIDEO_FORMAT_I422 = 12,
    VIDEO_FORMAT_I40A = 13,
    VIDEO_FORMAT_I42A = 14,
    VIDEO_FORMAT_YUVA = 15,
    VIDEO_FORMAT_AYUV = 16,
    VIDEO_FORMAT_I010 = 17,
    VIDEO_FORMAT_P010 = 18,
    VIDEO_FORMAT_I210 = 19,
    VIDEO_FORMAT_I412 = 20,
    VIDEO_FORMAT_YA2L = 21,
    VIDEO_FORMAT_P216 = 22,
    VIDEO_FORMAT_P416 = 23,
    VIDEO_FORMAT_V210 = 24,
    VIDEO_FORMAT_R10L = 25,
};

enum video_colorspace {
    VIDEO_CS_DEFAULT = 0,
    VIDEO_CS_601 = 1,
    VIDEO_CS_709 = 2,
    VIDEO_CS_SRGB = 3,
    VIDEO_CS_2100_PQ = 4,
    VIDEO_CS_2100_HLG = 5,
};

enum video_range_type {
    VIDEO_RANGE_DEFAULT = 0,
    VIDEO_RANGE_PARTIAL = 1,
    VIDEO_RANGE_FULL = 2,
};

enum rir_scale_type {
    RIR_SCALE_DISABLE = 0,
    RIR_SCALE_POINT = 1,
    RIR_SCALE_BICUBIC = 2,
    RIR_SCALE_BILINEAR = 3,
    RIR_SCALE_LANCZOS = 4,
    RIR_SCALE_AREA = 5,
};

/* Results of rir_reset_video. */
#define RIR_VIDEO_SUCCESS 0
#define RIR_VIDEO_FAIL -1
#define RIR_VIDEO_NOT_SUPPORTED -2
#define RIR_VIDEO_INVALID_PARAM -3
#define RIR_VIDEO_CURRENTLY_ACTIVE -4
#define RIR_VIDEO_MODULE_NOT_FOUND -5

struct rir_video_info
{
    const char *graphics_module;
    uint32_t fps_num;
    uint32_t fps_den;
    uint32_t base_width;
    uint32_t base_height;
    uint32_t output_width;
    uint32_t output_height;
    enum video_format output_format;
    uint32_t adapter;
    bool gpu_conversion;
    enum video_colorspace colorspace;
    enum video_range_type range;
    enum rir_scale_type scale_type;
};

struct video_output_info
{
    const char *name;
    enum video_format format;
    uint32_t fps_num;
    uint32_t fps_den;
    uint32_t width;
    uint32_t height;
    size_t cache_size;
    enum video_colorspace colorspace;
    enum video_range_type range;
};

/* A frame handed to the core by an asynchronous source. */
struct rir_source_frame
{
    uint8_t *data[MAX_AV_PLANES];
    uint32_t linesize[MAX_AV_PLANES];
    uint32_t width;
    uint32_t height;
    uint64_t timestamp;
    enum video_format format;
    float color_matrix[16];
    bool full_range;
    float color_range_min[3];
    float color_range_max[3];
    bool flip;
};

EXPORT int rir_reset_video(struct rir_video_info *ovi);
EXPORT bool rir_get_video_info(struct rir_video_info *ovi);
EXPORT bool rir_video_active(void);
EXPORT void rir_set_video_levels(float sdr_white_level, float hdr_nominal_peak_level);
EXPORT float rir_get_video_sdr_white_level(void);
EXPORT float rir_get_video_hdr_nominal_peak_level(void);
EXPORT video_t *rir_get_video(void);

EXPORT double rir_get_active_fps(void);
EXPORT uint64_t rir_get_average_frame_time_ns(void);
EXPORT uint64_t rir_get_frame_interval_ns(void);
/* The exact canvas time (nanoseconds) that the source tick in progress moves on by; sources that
 * keep a clock (media) add these instead of the tick's rounded seconds. 0 outside a tick. */
EXPORT uint64_t vex_get_video_tick_step_ns(void);
/* True during a tick of the render thread's clocked loop, which a source must never hold up
 * (waiting for a decoder or a device); false for offline rendering and ticks from elsewhere. */
EXPORT bool vex_video_tick_is_live(void);
/* Rendering without the clock, for tools that need frame N exactly (rir-render): stops the
 * render thread and renders `count` frames one after another, each ticking the sources by one
 * frame interval (the first by zero). False when the video is not set up. */
EXPORT bool vex_render_frames_offline(uint32_t count);
EXPORT uint32_t rir_get_total_frames(void);
EXPORT uint32_t rir_get_lagged_frames(void);
/* Ticks in which a source could not deliver the new picture due (vex_source_video_late), all sources
 * together, since the video was last reset. */
EXPORT uint32_t vex_get_late_source_frames(void);

EXPORT const struct video_output_info *video_output_get_info(const video_t *video);
EXPORT uint32_t video_output_get_width(const video_t *video);
EXPORT uint32_t video_output_get_height(const video_t *video);
EXPORT double video_output_get_frame_rate(const video_t *video);
EXPORT uint32_t video_output_get_total_frames(const video_t *video);
EXPORT uint32_t video_output_get_skipped_frames(const video_t *video);
EXPORT bool video_output_active(const video_t *video);

RIR_C_END
