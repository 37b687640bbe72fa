// Neutral answers for the rir-display interface until its engine is in place.
#include "rir-display.h"

#include <cstring>

rir_display_t *rir_display_create(const struct gs_init_data *graphics_data, uint32_t background_color)
{
    return nullptr;
}

void rir_display_destroy(rir_display_t *display) {}

void rir_display_resize(rir_display_t *display, uint32_t cx, uint32_t cy) {}

void rir_display_update_color_space(rir_display_t *display) {}

void rir_display_add_draw_callback(rir_display_t *display, rir_display_draw_cb draw, void *param) {}

void rir_display_remove_draw_callback(rir_display_t *display, rir_display_draw_cb draw, void *param) {}

void rir_display_set_enabled(rir_display_t *display, bool enable) {}

bool rir_display_enabled(rir_display_t *display)
{
    return {};
}

void rir_display_set_background_color(rir_display_t *display, uint32_t color) {}

void rir_display_size(rir_display_t *display, uint32_t *width, uint32_t *height)
{
    if (width)
        *width = {};
    if (height)
        *height = {};
}

void rir_render_main_texture(void) {}

void rir_render_main_texture_src_color_only(void) {}

gs_texture_t *rir_get_main_texture(void)
{
    return nullptr;
}

gs_effect_t *rir_get_base_effect(enum rir_base_effect effect)
{
    return nullptr;
}

void rir_add_tick_callback(rir_tick_cb tick, void *param) {}

void rir_remove_tick_callback(rir_tick_cb tick, void *param) {}

void rir_add_main_render_callback(rir_main_render_cb draw, void *param) {}

void rir_remove_main_render_callback(rir_main_render_cb draw, void *param) {}
