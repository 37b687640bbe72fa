#pragma once

/* The graphics layer of the core: a CPU renderer behind the gs_* interface.
 *
 * Textures hold premultiplied pixels (GS_BGRA is QImage's ARGB32_Premultiplied
 * layout). All state (render target, matrix stack, viewport, projection,
 * blend state, current effect, loaded vertex buffer) is global and guarded by
 * the graphics context (rir_enter_graphics / rir_leave_graphics).
 *
 * A vertex p is mapped to the render target as p * model, then through the
 * orthographic projection onto the viewport. Depth, stencil and cull switches
 * are accepted and ignored. */

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "rir-defs.h"
#include "rir-graphics-lock.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- vectors and matrices ------------------------------------------------ */

struct vec2
{
    float x, y;
};

/* w is padding so that a vec3 lines up with a matrix row. */
struct vec3
{
    float x, y, z, w;
};

struct vec4
{
    float x, y, z, w;
};

struct axisang
{
    float x, y, z, w; /* axis and angle in radians */
};

/* Rows: x axis, y axis, z axis and translation; points are row vectors
 * (p' = p * m), so matrix4_mul(d, a, b) applies a first, then b. */
struct matrix4
{
    struct vec4 x, y, z, t;
};

struct gs_rect
{
    int x, y, cx, cy;
};

EXPORT void vec2_set(struct vec2 *dst, float x, float y);
EXPORT void vec2_zero(struct vec2 *dst);
EXPORT void vec2_abs(struct vec2 *dst, const struct vec2 *v);
EXPORT void vec3_set(struct vec3 *dst, float x, float y, float z);
EXPORT void vec3_zero(struct vec3 *dst);
/* dst = v * m with w taken as 1. */
EXPORT void vec3_transform(struct vec3 *dst, const struct vec3 *v, const struct matrix4 *m);
EXPORT void vec4_set(struct vec4 *dst, float x, float y, float z, float w);
/* 0xAABBGGRR (red in the lowest byte) to floats. */
EXPORT void vec4_from_rgba(struct vec4 *dst, uint32_t rgba);
EXPORT void axisang_set(struct axisang *dst, float x, float y, float z, float angle);

EXPORT void matrix4_identity(struct matrix4 *dst);
EXPORT void matrix4_copy(struct matrix4 *dst, const struct matrix4 *m);
EXPORT void matrix4_mul(struct matrix4 *dst, const struct matrix4 *m1, const struct matrix4 *m2);
/* Returns false (and leaves dst the identity) for a singular matrix. */
EXPORT bool matrix4_inv(struct matrix4 *dst, const struct matrix4 *m);
/* The following apply the operation after m: dst = m * op. */
EXPORT void matrix4_translate3v(struct matrix4 *dst, const struct matrix4 *m, const struct vec3 *v);
EXPORT void matrix4_translate3f(struct matrix4 *dst, const struct matrix4 *m, float x, float y, float z);
EXPORT void matrix4_translate(struct matrix4 *dst, const struct matrix4 *m, const struct vec3 *v);
EXPORT void matrix4_scale(struct matrix4 *dst, const struct matrix4 *m, const struct vec3 *v);
EXPORT void matrix4_scale3f(struct matrix4 *dst, const struct matrix4 *m, float x, float y, float z);
EXPORT void matrix4_rotate_aa(struct matrix4 *dst, const struct matrix4 *m, const struct axisang *aa);
EXPORT void matrix4_rotate_aa4f(struct matrix4 *dst, const struct matrix4 *m, float x, float y, float z, float rot);

/* ---- enumerations --------------------------------------------------------- */

enum gs_color_format {
    GS_UNKNOWN = 0,
    GS_A8 = 1,
    GS_R8 = 2,
    GS_RGBA = 3,
    GS_BGRX = 4,
    GS_BGRA = 5,
};

enum gs_zstencil_format {
    GS_ZS_NONE = 0,
    GS_Z16,
    GS_Z24_S8,
    GS_Z32F,
    GS_Z32F_S8X24,
};

enum gs_color_space {
    GS_CS_SRGB = 0,
    GS_CS_SRGB_16F,
    GS_CS_709_EXTENDED,
    GS_CS_709_SCRGB,
};

/* Texture flags. */
#define GS_BUILD_MIPMAPS (1 << 0)
#define GS_DYNAMIC (1 << 1)
#define GS_RENDER_TARGET (1 << 2)

/* Sprite flips. */
#define GS_FLIP_U (1 << 0)
#define GS_FLIP_V (1 << 1)

/* gs_clear flags. */
#define GS_CLEAR_COLOR (1 << 0)
#define GS_CLEAR_DEPTH (1 << 1)
#define GS_CLEAR_STENCIL (1 << 2)

enum gs_draw_mode {
    GS_POINTS = 0,
    GS_LINES,
    GS_LINESTRIP,
    GS_TRIS,
    GS_TRISTRIP,
};

enum gs_blend_type {
    GS_BLEND_ZERO = 0,
    GS_BLEND_ONE,
    GS_BLEND_SRCCOLOR,
    GS_BLEND_INVSRCCOLOR,
    GS_BLEND_SRCALPHA,
    GS_BLEND_INVSRCALPHA,
    GS_BLEND_DSTCOLOR,
    GS_BLEND_INVDSTCOLOR,
    GS_BLEND_DSTALPHA,
    GS_BLEND_INVDSTALPHA,
    GS_BLEND_SRCALPHASAT,
};

enum gs_cull_mode {
    GS_BACK = 0,
    GS_FRONT,
    GS_NEITHER,
};

enum gs_shader_param_type {
    GS_SHADER_PARAM_UNKNOWN = 0,
    GS_SHADER_PARAM_BOOL,
    GS_SHADER_PARAM_FLOAT,
    GS_SHADER_PARAM_INT,
    GS_SHADER_PARAM_VEC2,
    GS_SHADER_PARAM_VEC3,
    GS_SHADER_PARAM_VEC4,
    GS_SHADER_PARAM_MATRIX4X4,
    GS_SHADER_PARAM_TEXTURE,
};

/* ---- opaque handles ------------------------------------------------------- */

typedef struct gs_texture gs_texture_t;
typedef struct gs_texrender gs_texrender_t;
typedef struct gs_stage_surface gs_stagesurf_t;
typedef struct gs_effect gs_effect_t;
typedef struct gs_effect_param gs_eparam_t;
typedef struct gs_effect_technique gs_technique_t;
typedef struct gs_vertex_buffer gs_vertbuffer_t;
typedef struct gs_zstencil_buffer gs_zstencil_t;

/* ---- adapters and colour space -------------------------------------------- */

/* One adapter: index 0, "CPU renderer". The callback returns false to stop. */
EXPORT void gs_enum_adapters(bool (*callback)(void *param, const char *name, uint32_t id), void *param);
EXPORT enum gs_color_space gs_get_color_space(void);
EXPORT void gs_set_linear_srgb(bool linear);
EXPORT bool gs_get_linear_srgb(void);
EXPORT void gs_enable_framebuffer_srgb(bool enable);
EXPORT bool gs_framebuffer_srgb_enabled(void);

/* ---- textures -------------------------------------------------------------- */

/* data[0], when given, holds height rows of width pixels in the format's byte
 * order, premultiplied, tightly packed. levels is accepted and ignored. */
EXPORT gs_texture_t *gs_texture_create(uint32_t width, uint32_t height, enum gs_color_format format, uint32_t levels,
                                       const uint8_t **data, uint32_t flags);
/* Decodes PNG, JPEG, WebP, GIF (first frame), BMP...; null when unreadable. */
EXPORT gs_texture_t *gs_texture_create_from_file(const char *file);
EXPORT void gs_texture_destroy(gs_texture_t *tex);
EXPORT uint32_t gs_texture_get_width(const gs_texture_t *tex);
EXPORT uint32_t gs_texture_get_height(const gs_texture_t *tex);
EXPORT enum gs_color_format gs_texture_get_color_format(const gs_texture_t *tex);
/* Only GS_DYNAMIC textures map; the pixels change when unmapped. */
EXPORT bool gs_texture_map(gs_texture_t *tex, uint8_t **ptr, uint32_t *linesize);
EXPORT void gs_texture_unmap(gs_texture_t *tex);
/* Replaces the pixels (rows of linesize bytes in the texture's format). */
EXPORT void gs_texture_set_image(gs_texture_t *tex, const uint8_t *data, uint32_t linesize, bool invert);
/* Copies src into dst; textures of different sizes are left alone. */
EXPORT void gs_copy_texture(gs_texture_t *dst, gs_texture_t *src);

/* ---- stage surfaces (read-back) -------------------------------------------- */

EXPORT gs_stagesurf_t *gs_stagesurface_create(uint32_t width, uint32_t height, enum gs_color_format format);
EXPORT void gs_stagesurface_destroy(gs_stagesurf_t *stagesurf);
EXPORT uint32_t gs_stagesurface_get_width(const gs_stagesurf_t *stagesurf);
EXPORT uint32_t gs_stagesurface_get_height(const gs_stagesurf_t *stagesurf);
/* Copies the texture into the surface; a size mismatch copies nothing. */
EXPORT void gs_stage_texture(gs_stagesurf_t *dst, gs_texture_t *src);
/* False until a texture has been staged into the surface. */
EXPORT bool gs_stagesurface_map(gs_stagesurf_t *stagesurf, uint8_t **data, uint32_t *linesize);
EXPORT void gs_stagesurface_unmap(gs_stagesurf_t *stagesurf);

/* ---- texture render targets ------------------------------------------------- */

EXPORT gs_texrender_t *gs_texrender_create(enum gs_color_format format, enum gs_zstencil_format zsformat);
EXPORT void gs_texrender_destroy(gs_texrender_t *texrender);
/* Makes the texrender's texture (created or resized to cx x cy) the render
 * target, with the viewport over it and the projection (0, cx, 0, cy). The
 * previous target, viewport and projection return at gs_texrender_end. */
EXPORT bool gs_texrender_begin(gs_texrender_t *texrender, uint32_t cx, uint32_t cy);
EXPORT bool gs_texrender_begin_with_color_space(gs_texrender_t *texrender, uint32_t cx, uint32_t cy,
                                                enum gs_color_space space);
EXPORT void gs_texrender_end(gs_texrender_t *texrender);
EXPORT void gs_texrender_reset(gs_texrender_t *texrender);
EXPORT gs_texture_t *gs_texrender_get_texture(const gs_texrender_t *texrender);

/* ---- render target and state ------------------------------------------------ */

EXPORT void gs_set_render_target(gs_texture_t *tex, gs_zstencil_t *zstencil);
EXPORT void gs_set_render_target_with_color_space(gs_texture_t *tex, gs_zstencil_t *zstencil,
                                                  enum gs_color_space space);
EXPORT gs_texture_t *gs_get_render_target(void);

EXPORT void gs_set_viewport(int x, int y, int width, int height);
EXPORT void gs_get_viewport(struct gs_rect *rect);
/* The viewport over the whole render target. */
EXPORT void gs_reset_viewport(void);
EXPORT void gs_viewport_push(void);
EXPORT void gs_viewport_pop(void);

EXPORT void gs_ortho(float left, float right, float top, float bottom, float znear, float zfar);
EXPORT void gs_projection_push(void);
EXPORT void gs_projection_pop(void);

/* Null clears the scissor. */
EXPORT void gs_set_scissor_rect(const struct gs_rect *rect);

/* color is straight (not premultiplied) RGBA. */
EXPORT void gs_clear(uint32_t clear_flags, const struct vec4 *color, float depth, uint8_t stencil);

EXPORT void gs_blend_state_push(void);
EXPORT void gs_blend_state_pop(void);
EXPORT void gs_reset_blend_state(void);
EXPORT void gs_enable_blending(bool enable);
EXPORT void gs_blend_function(enum gs_blend_type src, enum gs_blend_type dest);
EXPORT void gs_blend_function_separate(enum gs_blend_type src_c, enum gs_blend_type dest_c, enum gs_blend_type src_a,
                                       enum gs_blend_type dest_a);
EXPORT void gs_enable_depth_test(bool enable);
EXPORT void gs_enable_stencil_test(bool enable);
EXPORT void gs_set_cull_mode(enum gs_cull_mode mode);
EXPORT void gs_enable_color(bool red, bool green, bool blue, bool alpha);

/* ---- model matrix stack ----------------------------------------------------- */

/* Each operation is applied before the current matrix (to the local space). */
EXPORT void gs_matrix_push(void);
EXPORT void gs_matrix_pop(void);
EXPORT void gs_matrix_identity(void);
EXPORT void gs_matrix_set(const struct matrix4 *matrix);
EXPORT void gs_matrix_get(struct matrix4 *dst);
EXPORT void gs_matrix_mul(const struct matrix4 *matrix);
EXPORT void gs_matrix_rotaa(const struct axisang *rot);
EXPORT void gs_matrix_rotaa4f(float x, float y, float z, float angle);
EXPORT void gs_matrix_translate(const struct vec3 *pos);
EXPORT void gs_matrix_translate3f(float x, float y, float z);
EXPORT void gs_matrix_scale(const struct vec3 *scale);
EXPORT void gs_matrix_scale3f(float x, float y, float z);

/* ---- effects ---------------------------------------------------------------- */

/* The catalogue: "Draw" (techniques "Draw" and "DrawMultiply"; "image",
 * "multiplier"), "Solid" (technique "Solid"; "color"), "Repeat" ("image",
 * "scale"), "Opaque" ("image"), "PremultipliedAlpha" ("image") and
 * "DrawMasked" ("image", "mask"). Every effect also has "ViewProj". */
EXPORT gs_effect_t *vex_gs_get_base_effect(const char *name);
/* Known effect files map onto the catalogue ("mask-mixer.effect" is
 * "DrawMasked"); anything else gives null and an error text. *error_string,
 * when set, is freed with vex_gs_free. */
EXPORT gs_effect_t *gs_effect_create_from_file(const char *file, char **error_string);
EXPORT gs_effect_t *gs_effect_create(const char *effect_string, const char *filename, char **error_string);
EXPORT void gs_effect_destroy(gs_effect_t *effect);
EXPORT void vex_gs_free(void *ptr);

/* At most this many threads (the caller included) draw the bands of one draw; 0 for as many as
 * the pool has. Benchmarks use it for their one-core figures. */
EXPORT void vex_gs_set_band_limit(int threads);
/* On (the default): a render target's frame, from a fill or clear of the whole target on, is drawn
 * again only where it differs from the last frame drawn there. Off: every frame is drawn whole
 * (benchmarks' full-redraw figures; frames in progress are drawn first). */
EXPORT void vex_gs_set_partial_redraw(bool enabled);
/* Draws every frame kept so far, as reading their targets would. */
EXPORT void gs_flush(void);

/* The effect whose technique is running, or null. */
EXPORT gs_effect_t *gs_get_effect(void);
EXPORT gs_technique_t *gs_effect_get_technique(const gs_effect_t *effect, const char *name);
EXPORT gs_technique_t *gs_effect_get_current_technique(const gs_effect_t *effect);
/* Runs the technique once: true on the first call, false (and ended) on the next. */
EXPORT bool gs_effect_loop(gs_effect_t *effect, const char *name);

EXPORT size_t gs_technique_begin(gs_technique_t *technique);
EXPORT void gs_technique_end(gs_technique_t *technique);
EXPORT bool gs_technique_begin_pass(gs_technique_t *technique, size_t pass);
EXPORT bool gs_technique_begin_pass_by_name(gs_technique_t *technique, const char *name);
EXPORT void gs_technique_end_pass(gs_technique_t *technique);

EXPORT size_t gs_effect_get_num_params(const gs_effect_t *effect);
EXPORT gs_eparam_t *gs_effect_get_param_by_idx(const gs_effect_t *effect, size_t param);
EXPORT gs_eparam_t *gs_effect_get_param_by_name(const gs_effect_t *effect, const char *name);
EXPORT gs_eparam_t *gs_effect_get_viewproj_matrix(const gs_effect_t *effect);
EXPORT const char *gs_effect_get_param_name(const gs_eparam_t *param);
EXPORT enum gs_shader_param_type gs_effect_get_param_type(const gs_eparam_t *param);

EXPORT void gs_effect_set_bool(gs_eparam_t *param, bool val);
EXPORT void gs_effect_set_float(gs_eparam_t *param, float val);
EXPORT void gs_effect_set_int(gs_eparam_t *param, int val);
EXPORT void gs_effect_set_matrix4(gs_eparam_t *param, const struct matrix4 *val);
EXPORT void gs_effect_set_vec2(gs_eparam_t *param, const struct vec2 *val);
EXPORT void gs_effect_set_vec3(gs_eparam_t *param, const struct vec3 *val);
EXPORT void gs_effect_set_vec4(gs_eparam_t *param, const struct vec4 *val);
/* 0xAARRGGBB. */
EXPORT void gs_effect_set_color(gs_eparam_t *param, uint32_t argb);
EXPORT void gs_effect_set_texture(gs_eparam_t *param, gs_texture_t *val);
EXPORT void gs_effect_set_texture_srgb(gs_eparam_t *param, gs_texture_t *val);
EXPORT void gs_effect_set_default(gs_eparam_t *param);

/* ---- vertex buffers and drawing --------------------------------------------- */

/* Immediate mode: gs_render_start, vertices (and texture coordinates), then
 * gs_render_save for a buffer or gs_render_stop to draw at once. */
EXPORT void gs_render_start(bool b_new);
EXPORT void gs_render_stop(enum gs_draw_mode mode);
EXPORT gs_vertbuffer_t *gs_render_save(void);
EXPORT void gs_vertex2f(float x, float y);
EXPORT void gs_vertex3f(float x, float y, float z);
EXPORT void gs_texcoord(float x, float y, int unit);
EXPORT void gs_vertexbuffer_destroy(gs_vertbuffer_t *vertbuffer);
EXPORT size_t vex_gs_vertexbuffer_get_num_vertices(const gs_vertbuffer_t *vertbuffer);
EXPORT void gs_load_vertexbuffer(gs_vertbuffer_t *vertbuffer);

/* Draws the loaded buffer with the current effect; num_verts 0 means all. */
EXPORT void gs_draw(enum gs_draw_mode draw_mode, uint32_t start_vert, uint32_t num_verts);
/* The rectangle (0, 0)-(width, height) (0 takes the texture's size) with the
 * current effect; tex null takes the effect's "image" (Solid needs none). */
EXPORT void gs_draw_sprite(gs_texture_t *tex, uint32_t flip, uint32_t width, uint32_t height);
/* The texture's region (x, y, cx, cy) drawn 1:1 at the origin. */
EXPORT void gs_draw_sprite_subregion(gs_texture_t *tex, uint32_t flip, uint32_t x, uint32_t y, uint32_t cx,
                                     uint32_t cy);

/* ---- animated images ---------------------------------------------------------- */

struct gs_image_file
{
    gs_texture_t *texture;
    enum gs_color_format format;
    uint32_t cx;
    uint32_t cy;
    bool is_animated_gif;
    bool frame_updated;
    bool loaded;
    uint64_t cur_time; /* nanoseconds into the current frame */
    int cur_frame;
    int cur_loop;
    int frame_count;
    void *frames; /* decoded frames, private */
};

struct gs_image_file2
{
    struct gs_image_file image;
    uint64_t mem_usage;
};

typedef struct gs_image_file gs_image_file_t;
typedef struct gs_image_file2 gs_image_file2_t;

/* Decodes every frame of the file (CPU only). loaded is false on failure. */
EXPORT void gs_image_file_init(gs_image_file_t *image, const char *file);
EXPORT void gs_image_file_free(gs_image_file_t *image);
/* Creates the texture of the current frame (graphics context). */
EXPORT void gs_image_file_init_texture(gs_image_file_t *image);
/* Advances the animation; true when another frame is due. */
EXPORT bool gs_image_file_tick(gs_image_file_t *image, uint64_t elapsed_time_ns);
/* Uploads the current frame into the texture. */
EXPORT void gs_image_file_update_texture(gs_image_file_t *image);

EXPORT void gs_image_file2_init(gs_image_file2_t *if2, const char *file);
EXPORT void gs_image_file2_free(gs_image_file2_t *if2);
EXPORT void gs_image_file2_init_texture(gs_image_file2_t *if2);
EXPORT bool gs_image_file2_tick(gs_image_file2_t *if2, uint64_t elapsed_time_ns);
EXPORT void gs_image_file2_update_texture(gs_image_file2_t *if2);

#ifdef __cplusplus
}
#endif
