// Global graphics state: the lock, matrix stack, viewport, projection, blending.
#include "gs-internal.h"

#include <atomic>
#include <cmath>

namespace vex::gs {

// The mutex is recursive because locked functions call each other:
// gs_texrender_begin_with_color_space holds it while gs_viewport_push takes it again, and
// rir_enter_graphics may hold it around any of them.
std::recursive_mutex &graphics_mutex()
{
    // Never destroyed, like the state: static destructors elsewhere may still use them.
    static auto *mutex = new std::recursive_mutex;
    return *mutex;
}

State &state()
{
    // The matrix stack starts with one identity, and gs_matrix_pop keeps the last entry, so
    // matrices.back() is valid for the callers that use it unchecked.
    static auto *s = new State([] {
        State init;
        matrix4 identity;
        matrix4_identity(&identity);
        init.matrices.push_back(identity);
        return init;
    }());
    return *s;
}

uint64_t next_serial()
{
    // Counting up before returning makes 1 the first serial, so 0 is free to mean "no view cached"
    // in drawViewSerial.
    static std::atomic<uint64_t> serial{0};
    return ++serial;
}

QTransform to_qtransform(const matrix4 &m)
{
    // Only the x and y parts of the two axes and the translation survive; anything the matrix does
    // to z is dropped for flat drawing.
    return QTransform(m.x.x, m.x.y, m.y.x, m.y.y, m.t.x, m.t.y);
}

QTransform model_transform()
{
    return to_qtransform(state().matrices.back());
}

// Model space to render-target pixels: model, then projection onto the viewport.
QTransform device_transform()
{
    const State &s = state();
    const Ortho &p = s.projection;
    const float w = p.right - p.left;
    const float h = p.bottom - p.top;
    // An empty projection would divide by zero below. The all-zero transform sends every point to
    // the origin, so nothing has an area.
    if (w == 0.0f || h == 0.0f)
        return QTransform(0, 0, 0, 0, 0, 0);
    // With left 0, right 1920 and a viewport 960 wide at x 100, a point at 480 becomes 480 * 960 /
    // 1920 + 100 = 340. If bottom is less than top, h is negative and the picture is mirrored.
    QTransform projection = QTransform::fromTranslate(-p.left, -p.top);
    projection *= QTransform::fromScale(double(s.viewport.cx) / w, double(s.viewport.cy) / h);
    projection *= QTransform::fromTranslate(s.viewport.x, s.viewport.y);
    // Qt applies the left factor first, so points go through the model matrix before the
    // projection.
    const QTransform t = model_transform() * projection;
    // A broken matrix (NaN, infinite or absurdly large) draws nothing.
    for (const qreal v : {t.m11(), t.m12(), t.m21(), t.m22(), t.dx(), t.dy()})
        if (!std::isfinite(v) || std::fabs(v) > 1e9)
            return QTransform(0, 0, 0, 0, 0, 0);
    return t;
}

QPainter::CompositionMode composition_mode(const BlendState &blend)
{
    // With blending off the source replaces the target pixels, alpha included, whatever factors
    // are set.
    if (!blend.enabled)
        return QPainter::CompositionMode_Source;
    const gs_blend_type src = blend.srcColor;
    const gs_blend_type dst = blend.destColor;
    // Textures are premultiplied, so both usual "over" forms mean source-over.
    if ((src == GS_BLEND_ONE || src == GS_BLEND_SRCALPHA) && dst == GS_BLEND_INVSRCALPHA)
        return QPainter::CompositionMode_SourceOver;
    if ((src == GS_BLEND_ONE || src == GS_BLEND_SRCALPHA) && dst == GS_BLEND_ZERO)
        return QPainter::CompositionMode_Source;
    if (src == GS_BLEND_ZERO && dst == GS_BLEND_ONE)
        return QPainter::CompositionMode_Destination;
    // Both factors keep their full weight, so this adds the source to the target, and Qt limits
    // each channel at its maximum.
    if ((src == GS_BLEND_ONE || src == GS_BLEND_SRCALPHA) && dst == GS_BLEND_ONE)
        return QPainter::CompositionMode_Plus;
    // The source colour adds nothing here; its alpha only erases, leaving target * (1 - source
    // alpha).
    if (src == GS_BLEND_ZERO && dst == GS_BLEND_INVSRCALPHA)
        return QPainter::CompositionMode_DestinationOut;
    if (src == GS_BLEND_ZERO && dst == GS_BLEND_SRCALPHA)
        return QPainter::CompositionMode_DestinationIn;
    if (src == GS_BLEND_DSTALPHA && dst == GS_BLEND_ZERO)
        return QPainter::CompositionMode_SourceIn;
    // The source shows only where the target still has transparency, as if painted behind it.
    if (src == GS_BLEND_INVDSTALPHA && dst == GS_BLEND_ONE)
        return QPainter::CompositionMode_DestinationOver;
    if (src == GS_BLEND_DSTCOLOR && dst == GS_BLEND_ZERO)
        return QPainter::CompositionMode_Multiply;
    // Factor pairs with no match above are drawn as plain source-over.
    return QPainter::CompositionMode_SourceOver;
}

} // namespace vex::gs

using namespace vex::gs;

extern "C" {

// Keeps the state steady over a series of calls. Each call needs one rir_leave_graphics on the
// same thread, as a recursive mutex counts its locks per owner.
void rir_enter_graphics(void)
{
    graphics_mutex().lock();
}

void rir_leave_graphics(void)
{
    graphics_mutex().unlock();
}

// The callback's result is ignored, since there is just one adapter to report and so no listing to
// stop.
void gs_enum_adapters(bool (*callback)(void *param, const char *name, uint32_t id), void *param)
{
    if (callback)
        callback(param, "CPU renderer", 0);
}

gs_color_space gs_get_color_space(void)
{
    Lock lock(graphics_mutex());
    return state().space;
}

void gs_set_linear_srgb(bool linear)
{
    Lock lock(graphics_mutex());
    state().linearSrgb = linear;
}

bool gs_get_linear_srgb(void)
{
    Lock lock(graphics_mutex());
    return state().linearSrgb;
}

void gs_enable_framebuffer_srgb(bool enable)
{
    Lock lock(graphics_mutex());
    state().framebufferSrgb = enable;
}

bool gs_framebuffer_srgb_enabled(void)
{
    Lock lock(graphics_mutex());
    return state().framebufferSrgb;
}

// Only the pointer is stored: the target is not owned, and the viewport and projection stay as
// they were. gs_texture_destroy clears the pointer when the current target goes.
void gs_set_render_target_with_color_space(gs_texture_t *tex, gs_zstencil_t *, gs_color_space space)
{
    Lock lock(graphics_mutex());
    state().target = tex;
    state().space = space;
}

// Also puts the colour space back to GS_CS_SRGB, so one set earlier does not carry over to the new
// target.
void gs_set_render_target(gs_texture_t *tex, gs_zstencil_t *zstencil)
{
    gs_set_render_target_with_color_space(tex, zstencil, GS_CS_SRGB);
}

gs_texture_t *gs_get_render_target(void)
{
    Lock lock(graphics_mutex());
    return state().target;
}

void gs_set_viewport(int x, int y, int width, int height)
{
    Lock lock(graphics_mutex());
    state().viewport = gs_rect{x, y, width, height};
}

void gs_get_viewport(gs_rect *rect)
{
    Lock lock(graphics_mutex());
    if (rect)
        *rect = state().viewport;
}

void gs_reset_viewport(void)
{
    Lock lock(graphics_mutex());
    const gs_texture_t *target = state().target;
    // Without a target the viewport becomes empty, which makes the scale in device_transform zero.
    state().viewport = target ? gs_rect{0, 0, target->image.width(), target->image.height()} : gs_rect{0, 0, 0, 0};
}

void gs_viewport_push(void)
{
    Lock lock(graphics_mutex());
    state().viewportStack.push_back(state().viewport);
}

void gs_viewport_pop(void)
{
    Lock lock(graphics_mutex());
    State &s = state();
    // A pop without a matching push leaves the current viewport in place.
    if (s.viewportStack.empty())
        return;
    s.viewport = s.viewportStack.back();
    s.viewportStack.pop_back();
}

// The depth range is ignored. Equal edges are accepted here and handled in device_transform.
void gs_ortho(float left, float right, float top, float bottom, float, float)
{
    Lock lock(graphics_mutex());
    state().projection = Ortho{left, right, top, bottom};
}

void gs_projection_push(void)
{
    Lock lock(graphics_mutex());
    state().projectionStack.push_back(state().projection);
}

void gs_projection_pop(void)
{
    Lock lock(graphics_mutex());
    State &s = state();
    if (s.projectionStack.empty())
        return;
    s.projection = s.projectionStack.back();
    s.projectionStack.pop_back();
}

void gs_set_scissor_rect(const gs_rect *rect)
{
    Lock lock(graphics_mutex());
    // Null removes the clip, while a rectangle of zero size is kept as an empty clip, which is a
    // different state.
    if (rect)
        state().scissor = QRect(rect->x, rect->y, rect->cx, rect->cy);
    else
        state().scissor.reset();
}

void gs_blend_state_push(void)
{
    Lock lock(graphics_mutex());
    state().blendStack.push_back(state().blend);
}

void gs_blend_state_pop(void)
{
    Lock lock(graphics_mutex());
    State &s = state();
    if (s.blendStack.empty())
        return;
    s.blend = s.blendStack.back();
    s.blendStack.pop_back();
}

void gs_reset_blend_state(void)
{
    Lock lock(graphics_mutex());
    state().blend = BlendState{};
}

void gs_enable_blending(bool enable)
{
    Lock lock(graphics_mutex());
    state().blend.enabled = enable;
}

// Does not switch blending on: factors set while it is off take effect once
// gs_enable_blending(true) is called.
void gs_blend_function(gs_blend_type src, gs_blend_type dest)
{
    Lock lock(graphics_mutex());
    state().blend.srcColor = src;
    state().blend.destColor = dest;
}

// The alpha factors are dropped, because composition_mode picks one mode for the whole pixel from
// the colour pair.
void gs_blend_function_separate(gs_blend_type src_c, gs_blend_type dest_c, gs_blend_type, gs_blend_type)
{
    gs_blend_function(src_c, dest_c);
}

void gs_enable_depth_test(bool) {}
void gs_enable_stencil_test(bool) {}
void gs_set_cull_mode(gs_cull_mode) {}
void gs_enable_color(bool, bool, bool, bool) {}

void gs_matrix_push(void)
{
    Lock lock(graphics_mutex());
    std::vector<matrix4> &m = state().matrices;
    // The argument refers into the vector itself; push_back must still copy it correctly when it
    // reallocates.
    m.push_back(m.back());
}

void gs_matrix_pop(void)
{
    Lock lock(graphics_mutex());
    std::vector<matrix4> &m = state().matrices;
    // The bottom matrix stays with whatever it holds; it is not reset to the identity.
    if (m.size() > 1)
        m.pop_back();
}

void gs_matrix_identity(void)
{
    Lock lock(graphics_mutex());
    matrix4_identity(&state().matrices.back());
}

void gs_matrix_set(const matrix4 *matrix)
{
    Lock lock(graphics_mutex());
    if (matrix)
        state().matrices.back() = *matrix;
}

void gs_matrix_get(matrix4 *dst)
{
    Lock lock(graphics_mutex());
    if (dst)
        *dst = state().matrices.back();
}

void gs_matrix_mul(const matrix4 *matrix)
{
    Lock lock(graphics_mutex());
    if (!matrix)
        return;
    matrix4 &top = state().matrices.back();
    // The new matrix is the left operand. The result overwrites the right one, so matrix4_mul has
    // to work when its output is also an input.
    matrix4_mul(&top, matrix, &top);
}

void gs_matrix_rotaa4f(float x, float y, float z, float angle)
{
    matrix4 r;
    // Like the translate and scale helpers, this builds a local matrix without the lock and leaves
    // locking and the change of the stack top to gs_matrix_mul.
    matrix4_identity(&r);
    matrix4_rotate_aa4f(&r, &r, x, y, z, angle);
    gs_matrix_mul(&r);
}

void gs_matrix_rotaa(const axisang *rot)
{
    if (rot)
        gs_matrix_rotaa4f(rot->x, rot->y, rot->z, rot->w);
}

void gs_matrix_translate3f(float x, float y, float z)
{
    matrix4 t;
    matrix4_identity(&t);
    vec4_set(&t.t, x, y, z, 1.0f);
    gs_matrix_mul(&t);
}

void gs_matrix_translate(const vec3 *pos)
{
    if (pos)
        gs_matrix_translate3f(pos->x, pos->y, pos->z);
}

void gs_matrix_scale3f(float x, float y, float z)
{
    matrix4 s;
    matrix4_identity(&s);
    s.x.x = x;
    s.y.y = y;
    s.z.z = z;
    gs_matrix_mul(&s);
}

void gs_matrix_scale(const vec3 *scale)
{
    if (scale)
        gs_matrix_scale3f(scale->x, scale->y, scale->z);
}

} // extern "C"
