// Neutral answers for the rir-view interface until its engine is in place.
#include "rir-view.h"

#include <cstring>

// Creates no view and draws nothing: each pointer result is nullptr, and a source set on a channel
// can't be read back.
rir_view_t *rir_view_create(void)
{
    return nullptr;
}

void rir_view_destroy(rir_view_t *view) {}

void rir_view_set_source(rir_view_t *view, uint32_t channel, rir_source_t *source) {}

rir_source_t *rir_view_get_source(rir_view_t *view, uint32_t channel)
{
    return nullptr;
}

void rir_view_render(rir_view_t *view) {}

video_t *rir_view_add(rir_view_t *view)
{
    return nullptr;
}

video_t *rir_view_add2(rir_view_t *view, struct rir_video_info *ovi)
{
    return nullptr;
}

void rir_view_remove(rir_view_t *view) {}

bool rir_view_get_video_info(rir_view_t *view, struct rir_video_info *ovi)
{
    // Gives the fields defined zero values even though the result is false; null is skipped.
    if (ovi)
        std::memset(ovi, 0, sizeof(*ovi));
    return {};
}
