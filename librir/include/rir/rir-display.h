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

/* Presenting. A display renders on the graphics thread, once per canvas frame while it is
 * enabled and has a size: its background, then its draw callbacks in the order they were
 * added. The finished frame is kept in the display (see rir-display-frame.hpp) and its
 * presenter is told. A display created with a window id on X11 starts with the window
 * presenter, which puts each frame into that window on the main thread; a widget that
 * paints the frame itself installs its own presenter instead. */

/* Runs on the graphics thread after each frame; it must return at once (post the painting
 * to the owner's thread). It is never called after vex_display_set_presenter returns. */
typedef void (*vex_display_present_cb)(void *param, rir_display_t *display);
/* Replaces the presenter; a null callback keeps the frames without telling anyone. */
EXPORT void vex_display_set_presenter(rir_display_t *display, vex_display_present_cb ready, void *param);
/* Puts the frames into the display's window (X11); false when there is no window id or no
 * X server to put them on (the presenter is then left as it was). */
EXPORT bool vex_display_present_to_window(rir_display_t *display);

struct vex_display_stats
{
    uint64_t rendered;           /* frames drawn */
    uint64_t presented;          /* frames put into the window or taken by the owner */
    uint64_t render_ns_average;  /* graphics thread time per frame drawn, since creation */
    uint64_t present_ns_average; /* main thread time per frame put into the window */
    uint64_t unchanged;          /* of the presented: frames equal to the one the window shows, not put again */
};
EXPORT bool vex_display_get_stats(rir_display_t *display, struct vex_display_stats *stats);

EXPORT void rir_render_main_texture(void);
EXPORT void rir_render_main_texture_src_color_only(void);
EXPORT gs_texture_t *rir_get_main_texture(void);
EXPORT gs_effect_t *rir_get_base_effect(enum rir_base_effect effect);
EXPORT void rir_add_tick_callback(rir_tick_cb tick, void *param);
EXPORT void rir_remove_tick_callback(rir_tick_cb tick, void *param);
EXPORT void rir_add_main_render_callback(rir_main_render_cb draw, void *param);
EXPORT void rir_remove_main_render_callback(rir_main_render_cb draw, void *param);

RIR_C_END
