// Neutral answers for the rir-video interface until its engine is in place.
#include "rir-video.h"

#include <cstring>

// Reports a video system that has no output: every pointer is nullptr and every flag, size, rate
// and counter is zero. A reset leaves no trace, so the queries answer the same before and after
// it.
int rir_reset_video(struct rir_video_info *ovi)
{
    return {};
}

bool rir_get_video_info(struct rir_video_info *ovi)
{
    // Clears the struct before returning false, so its fields have defined values; a null ovi
    // skips the write.
    if (ovi)
        std::memset(ovi, 0, sizeof(*ovi));
    return {};
}

bool rir_video_active(void)
{
    return {};
}

void rir_set_video_levels(float sdr_white_level, float hdr_nominal_peak_level) {}

float rir_get_video_sdr_white_level(void)
{
    return {};
}

float rir_get_video_hdr_nominal_peak_level(void)
{
    return {};
}

video_t *rir_get_video(void)
{
    return nullptr;
}

// A frame time worked out as 1 / fps would divide by zero, so the rate has to be tested first.
double rir_get_active_fps(void)
{
    return {};
}

uint64_t rir_get_average_frame_time_ns(void)
{
    return {};
}

uint64_t rir_get_frame_interval_ns(void)
{
    return {};
}

uint32_t rir_get_total_frames(void)
{
    return {};
}

uint32_t rir_get_lagged_frames(void)
{
    return {};
}

const struct video_output_info *video_output_get_info(const video_t *video)
{
    return nullptr;
}

uint32_t video_output_get_width(const video_t *video)
{
    return {};
}

uint32_t video_output_get_height(const video_t *video)
{
    return {};
}

double video_output_get_frame_rate(const video_t *video)
{
    return {};
}

uint32_t video_output_get_total_frames(const video_t *video)
{
    return {};
}

uint32_t video_output_get_skipped_frames(const video_t *video)
{
    return {};
}

bool video_output_active(const video_t *video)
{
    return {};
}
