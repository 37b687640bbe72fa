// Displays: windows the core paints into. They arrive with the preview; until then a
// display cannot be created and the calls answer neutrally.
#include "rir/rir-display.h"

rir_display_t *rir_display_create(const struct gs_init_data *, uint32_t)
{
    return nullptr;
}

void rir_display_destroy(rir_display_t *) {}

void rir_display_resize(rir_display_t *, uint32_t, uint32_t) {}

void rir_display_update_color_space(rir_display_t *) {}

void rir_display_add_draw_callback(rir_display_t *, rir_display_draw_cb, void *) {}

void rir_display_remove_draw_callback(rir_display_t *, rir_display_draw_cb, void *) {}

void rir_display_set_enabled(rir_display_t *, bool) {}

bool rir_display_enabled(rir_display_t *)
{
    return false;
}

void rir_display_set_background_color(rir_display_t *, uint32_t) {}

void rir_display_size(rir_display_t *, uint32_t *width, uint32_t *height)
{
    if (width)
        *width = 0;
    if (height)
        *height = 0;
}
