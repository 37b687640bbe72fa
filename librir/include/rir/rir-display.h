/* Displays painted into windows, draw callbacks and render calls into the current target. */
#pragma once

#include "rir-defs.h"
#include "graphics.h"

RIR_C_BEGIN

enum rir_base_effect {
    RIR_EFFECT_DEFAULT = 0,
    RIR_EFFECT_DEFAULT_RECT = 1,
    RIR_EFFECT_OPAQUE = 2,
    RIR_EFFECT_SOLID = 3,
    RIR_EFFECT_BICUBIC = 4,
    RIR_EFFECT_LANCZOS = 5,
    RIR_EFFECT_BILINEAR_LOWRES = 6,
    RIR_EFFECT_PREMULTIPLIED_ALPHA = 7,
    RIR_EFFECT_REPEAT = 8,
    RIR_EFFECT_AREA = 9,
};

/* What a display draws into: the window (its id) and the size. */
struct gs_window
{
    uint64_t id;
};

struct gs_init_data
{
    struct gs_window window;
    uint32_t cx;
    uint32_t cy;
    uint32_t num_backbuffers;
    enum gs_color_format format;
    enum gs_zstencil_format zsformat;
    uint32_t adapter;
};

typedef void (*rir_display_draw_cb)(void *param, uint32_t cx, uint32_t cy);
typedef void (*rir_tick_cb)(void *param, float seconds);
typedef void (*rir_main_render_cb)(void *param, uint32_t cx, uint32_t cy);

EXPORT rir_display_t *rir_display_create(const struct gs_init_data *graphics_data, uint32_t background_color);
EXPORT void rir_display_destroy(rir_display_t *display);
EXPORT void rir_display_resize(rir_display_t *display, uint32_t cx, uint32_t cy);
EXPORT void rir_display_update_color_space(rir_display_t *display);
EXPORT void rir_display_add_draw_callback(rir_display_t *display, rir_display_draw_cb draw, void *param);
EXPORT void rir_display_remove_draw_callback(rir_display_t *display, rir_display_draw_cb draw, void *param);
EXPORT void rir_display_set_enabled(rir_display_t *display, bool enable);
EXPORT bool rir_display_enabled(rir_display_t *display);
EXPORT void rir_display_set_background_color(rir_display_t *display, uint32_t color);
EXPORT void rir_display_size(rir_display_t *display, uint32_t *width, uint32_t *height);

EXPORT void rir_render_main_texture(void);
EXPORT void rir_render_main_texture_src_color_only(void);
EXPORT gs_texture_t *rir_get_main_texture(void);
EXPORT gs_effect_t *rir_get_base_effect(enum rir_base_effect effect);
EXPORT void rir_add_tick_callback(rir_tick_cb tick, void *param);
EXPORT void rir_remove_tick_callback(rir_tick_cb tick, void *param);
EXPORT void rir_add_main_render_callback(rir_main_render_cb draw, void *param);
EXPORT void rir_remove_main_render_callback(rir_main_render_cb draw, void *param);

RIR_C_END
