/* Views: canvases with their own channels, rendered at the main base size. */
#pragma once

#include "rir-defs.h"
#include "rir-video.h"

/* Declares the calls that create a view, put sources on its numbered channels, render it and add
   it to video output; the video_t returned there suits the video_output_ queries in rir-video.h. */
RIR_C_BEGIN

EXPORT rir_view_t *rir_view_create(void);
EXPORT void rir_view_destroy(rir_view_t *view);
EXPORT void rir_view_set_source(rir_view_t *view, uint32_t channel, rir_source_t *source);
EXPORT rir_source_t *rir_view_get_source(rir_view_t *view, uint32_t channel);
EXPORT void rir_view_render(rir_view_t *view);
EXPORT video_t *rir_view_add(rir_view_t *view);
EXPORT video_t *rir_view_add2(rir_view_t *view, struct rir_video_info *ovi);
EXPORT void rir_view_remove(rir_view_t *view);
EXPORT bool rir_view_get_video_info(rir_view_t *view, struct rir_video_info *ovi);

RIR_C_END
