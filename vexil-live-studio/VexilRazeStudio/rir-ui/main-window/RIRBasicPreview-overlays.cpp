// The editing overlays of the preview (graphics thread): frames of selected
// and hovered items, resize and rotation handles, crop marks, the cropped-away
// area, overflow and the selection rectangle, and their drawing primitives.
#include "RIRBasicPreview.h"
#include "RIRBasicPreview-internal.h"

#include "preview-main-window.h"

#include <RIRApp.h>
#include <platform.h>
#include <preview-state.h>
#include <source-list-host.h>

#include <rir/rir-display.h>
#include <rir/rir-vertical.h>

#include <algorithm>
#include <cmath>

using namespace vex::preview_edit;

namespace vex::preview_draw {

// The colour goes to the effect that is active at the time of the call. Without an active effect,
// or with one that has no color parameter, the call does nothing, so callers need to be inside a
// running pass.
void SetColor(float r, float g, float b, float a)
{
    gs_effect_t *effect = gs_get_effect();
    gs_eparam_t *param = effect ? gs_effect_get_param_by_name(effect, "color") : nullptr;
    if (!param)
        return;
    vec4 color;
    vec4_set(&color, r, g, b, a);
    gs_effect_set_vec4(param, &color);
}

namespace {

// The alpha of the given colour is dropped and frames are drawn opaque.
void SetQColor(const QColor &color)
{
    SetColor(float(color.redF()), float(color.greenF()), float(color.blueF()), 1.0f);
}

// This finishes the vertices collected since gs_render_start. It replaces the loaded vertex buffer
// with one that is then destroyed, so a caller that wants to go on with a shared buffer has to
// load it again.
void DrawTemporary(enum gs_draw_mode mode)
{
    gs_vertbuffer_t *buffer = gs_render_save();
    gs_load_vertexbuffer(buffer);
    gs_draw(mode, 0, 0);
    gs_vertexbuffer_destroy(buffer);
}

} // namespace

// Coordinates are fractions of the box, and scale is the box's size in pixels, which keeps the
// thickness constant however large the item is. For the left edge with thickness 2 and a width of
// 200, dx is 0.005, so the line runs from -0.005 to 0.005 and is centred on the edge.
void DrawLine(float x1, float y1, float x2, float y2, float thickness, const vec2 &scale)
{
    const float ySide = y1 == y2 ? (y1 < 0.5f ? 1.0f : -1.0f) : 0.0f;
    const float xSide = x1 == x2 ? (x1 < 0.5f ? 1.0f : -1.0f) : 0.0f;
    const float dx = xSide * (thickness / scale.x) * 0.5f;
    const float dy = ySide * (thickness / scale.y) * 0.5f;
    gs_render_start(true);
    gs_vertex2f(x1 - dx, y1 + dy);
    gs_vertex2f(x1 + dx, y1 - dy);
    gs_vertex2f(x2 + dx, y2 + dy);
    gs_vertex2f(x2 - dx, y2 - dy);
    gs_vertex2f(x1 - dx, y1 + dy);
    DrawTemporary(GS_TRISTRIP);
}

// Unlike DrawLine, this puts the full thickness on one side of the edge, towards the inside of the
// box unless the caller passes its own sides.
void DrawStripedLine(float x1, float y1, float x2, float y2, float thickness, const vec2 &scale, float segment,
                     float stripe, std::optional<float> ySide, std::optional<float> xSide)
{
    const float ys = ySide ? *ySide : (y1 == y2 ? (y1 < 0.5f ? 1.0f : -1.0f) : 0.0f);
    const float xs = xSide ? *xSide : (x1 == x2 ? (x1 < 0.5f ? 1.0f : -1.0f) : 0.0f);
    const double lx = double(x1 - x2) * double(scale.x);
    const double ly = double(y1 - y2) * double(scale.y);
    const float length = float(std::sqrt(lx * lx + ly * ly));
    // Points that coincide, or a box scaled to nothing, would otherwise lead to a division by zero
    // below.
    if (length <= 0.0f)
        return;
    const vec2 d{(x2 - x1) / length, (y2 - y1) / length};
    // Rounding up keeps the last, partial segment. A length of 95 with segments of 15 gives 7
    // stripes, the last one starting at 90.
    const int count = int(std::ceil(length / segment));
    const vec2 off{xs * thickness / scale.x, ys * thickness / scale.y};
    gs_render_start(true);
    for (int i = 0; i < count; ++i) {
        const vec2 s{x1 + float(i) * segment * d.x, y1 + float(i) * segment * d.y};
        vec2 e{s.x + stripe * d.x, s.y + stripe * d.y};
        // The last stripe is cut at the end of the line. In the example with length 95 and stripes
        // of 7.5, it would reach 97.5 and stops at 95. The direction test is needed because a line
        // may also run towards smaller coordinates.
        e.x = x2 > x1 ? std::min(e.x, x2) : std::max(e.x, x2);
        e.y = y2 > y1 ? std::min(e.y, y2) : std::max(e.y, y2);
        gs_vertex2f(s.x, s.y);
        gs_vertex2f(s.x + off.x, s.y + off.y);
        gs_vertex2f(e.x + off.x, e.y + off.y);
        gs_vertex2f(s.x, s.y);
        gs_vertex2f(e.x + off.x, e.y + off.y);
        gs_vertex2f(e.x, e.y);
    }
    DrawTemporary(GS_TRIS);
}

// The second call starts half a thickness outside the edge and draws inwards, so its stripes are
// centred on it. For y = 1, thickness 4 and a height of 100, the shift is 0.02 and the stripes
// reach from 1.02 to 0.98. A slanted line gets just the first call.
void DrawMiddleStripedLine(float x1, float y1, float x2, float y2, float thickness, const vec2 &scale, float segment,
                           float stripe)
{
    DrawStripedLine(x1, y1, x2, y2, thickness * 0.5f, scale, segment, stripe);
    if (y1 == y2) {
        const float shift = thickness * 0.5f / scale.y * (y1 >= 0.5f ? 1.0f : -1.0f);
        DrawStripedLine(x1, y1 + shift, x2, y2 + shift, thickness, scale, segment, stripe);
    } else if (x1 == x2) {
        const float shift = thickness * 0.5f / scale.x * (x1 >= 0.5f ? 1.0f : -1.0f);
        DrawStripedLine(x1 + shift, y1, x2 + shift, y2, thickness, scale, segment, stripe);
    }
}

// The frame is a single strip that runs round the unit square and lies inside it. With thickness 2
// on a box of 200 by 100, tx is 0.01 and ty is 0.02, so both directions come out two pixels wide.
void DrawRect(float thickness, const vec2 &scale)
{
    const float tx = thickness / scale.x;
    const float ty = thickness / scale.y;
    gs_render_start(true);
    gs_vertex2f(0.0f, 0.0f);
    gs_vertex2f(tx, 0.0f);
    gs_vertex2f(0.0f, 1.0f);
    gs_vertex2f(tx, 1.0f);
    gs_vertex2f(0.0f, 1.0f - ty);
    gs_vertex2f(1.0f, 1.0f);
    gs_vertex2f(1.0f, 1.0f - ty);
    gs_vertex2f(1.0f - tx, 1.0f);
    gs_vertex2f(1.0f, 0.0f);
    gs_vertex2f(1.0f - tx, 0.0f);
    gs_vertex2f(1.0f, ty);
    gs_vertex2f(0.0f, 0.0f);
    gs_vertex2f(0.0f, ty);
    DrawTemporary(GS_TRISTRIP);
}

void DrawSafeArea(gs_vertbuffer_t *area, int cx, int cy)
{
    if (!area)
        return;
    gs_effect_t *solid = rir_get_base_effect(RIR_EFFECT_SOLID);
    gs_eparam_t *color = gs_effect_get_param_by_name(solid, "color");
    gs_effect_set_color(color, 0xFFD0D0D0);
    gs_matrix_push();
    // The area's vertices are scaled by the given size, so one buffer built in fractions of the
    // canvas fits every preview size.
    gs_matrix_scale3f(float(cx), float(cy), 1.0f);
    gs_load_vertexbuffer(area);
    while (gs_effect_loop(solid, "Solid"))
        gs_draw(GS_LINESTRIP, 0, 0);
    gs_matrix_pop();
}

// The point is carried through the current matrix and the square is then drawn with a fresh one,
// so it keeps its size and stays upright on a scaled or rotated item. The caller must have loaded
// a unit square as the vertex buffer.
void DrawSquareAtPos(float x, float y, float pixelRatio)
{
    matrix4 current;
    gs_matrix_get(&current);
    const vec3 p = Transform(Vec3(x, y), current);
    const float side = 8.0f * pixelRatio;
    // The extra pixel shifts the square half a pixel off centre. At pixel ratio 1 it starts 3.5
    // pixels before the point for x = 0, but 4.5 pixels before it for x = 0.5 or 1.
    const float ax = x == 0.5f || x == 1.0f ? side + 1.0f : side - 1.0f;
    const float ay = y == 0.5f || y == 1.0f ? side + 1.0f : side - 1.0f;
    gs_matrix_push();
    gs_matrix_identity();
    gs_matrix_translate3f(p.x, p.y, 0.0f);
    gs_matrix_translate3f(-ax / 2.0f, -ay / 2.0f, 0.0f);
    gs_matrix_scale3f(side, side, 1.0f);
    gs_draw(GS_TRISTRIP, 0, 0);
    gs_matrix_pop();
}

void DrawRotationHandle(gs_vertbuffer_t *circle, float rot, float pixelRatio, bool invert)
{
    matrix4 current;
    gs_matrix_get(&current);
    // The handle is anchored at the middle of the top edge, or of the bottom edge when invert is
    // set, since a vertically flipped item has its bottom edge on top.
    const vec3 p = Transform(Vec3(0.5f, invert ? 1.0f : 0.0f), current);
    gs_render_start(true);
    // These units are scaled by 12 pixels below, so the stick is about one pixel wide and reaches
    // from 0.5 to -2, which makes it 30 pixels long at pixel ratio 1.
    gs_vertex2f(0.4575f, 0.5f);
    gs_vertex2f(0.4575f, -2.0f);
    gs_vertex2f(0.5425f, -2.0f);
    gs_vertex2f(0.5425f, 0.5f);
    gs_vertex2f(0.4575f, 0.5f);
    gs_vertbuffer_t *stick = gs_render_save();
    gs_load_vertexbuffer(stick);
    gs_matrix_push();
    gs_matrix_identity();
    gs_matrix_translate3f(p.x, p.y, 0.0f);
    // The matrix was reset to keep the handle's size fixed, which also dropped the item's
    // rotation, so the angle has to be applied again here.
    gs_matrix_rotaa4f(0.0f, 0.0f, 1.0f, rot * kDegToRad);
    gs_matrix_translate3f(-6.0f * pixelRatio, -6.0f * pixelRatio, 0.0f);
    gs_matrix_scale3f(12.0f * pixelRatio, 12.0f * pixelRatio, 1.0f);
    gs_draw(GS_TRISTRIP, 0, 0);
    // This shift comes after the scaling and therefore counts in units of 12 pixels: 2.6666667
    // units put the circle 32 pixels further along the stick at pixel ratio 1.
    gs_matrix_translate3f(0.0f, -2.6666667f, 0.0f);
    gs_load_vertexbuffer(circle);
    gs_draw(GS_TRISTRIP, 0, 0);
    gs_matrix_pop();
    // The stick is destroyed after the circle's buffer has taken its place as the loaded one.
    gs_vertexbuffer_destroy(stick);
}

} // namespace vex::preview_draw

using namespace vex::preview_draw;

namespace {

// Each corner goes through the box and back. If the box has no width, the corners at x = 0 and x =
// 1 land on the same point and no inverse can separate them, so at least one comes back wrong.
// Callers skip such items.
bool BoxIsDegenerate(const matrix4 &box)
{
    matrix4 inverse;
    matrix4_inv(&inverse, &box);
    for (const auto &corner : {Vec3(0, 0), Vec3(1, 0), Vec3(0, 1), Vec3(1, 1)}) {
        const vec3 back = Transform(Transform(corner, box), inverse);
        if (std::fabs(back.x - corner.x) > 0.01f || std::fabs(back.y - corner.y) > 0.01f)
            return true;
    }
    return false;
}

gs_vertbuffer_t *BuildRectVertices()
{
    gs_render_start(true);
    gs_vertex2f(0.0f, 0.0f);
    gs_vertex2f(1.0f, 0.0f);
    gs_vertex2f(0.0f, 1.0f);
    gs_vertex2f(1.0f, 1.0f);
    return gs_render_save();
}

gs_vertbuffer_t *BuildCircleVertices()
{
    gs_render_start(true);
    float angle = 180.0f;
    // Forty steps of 9 degrees make the full turn. Each step adds two neighbouring rim points and
    // the fixed rim point (0.5, 1), so the strip fills the disc from that point.
    for (int i = 0; i < 40; ++i) {
        gs_vertex2f(std::sin(angle * kDegToRad) / 2.0f + 0.5f, std::cos(angle * kDegToRad) / 2.0f + 0.5f);
        angle += 9.0f;
        gs_vertex2f(std::sin(angle * kDegToRad) / 2.0f + 0.5f, std::cos(angle * kDegToRad) / 2.0f + 0.5f);
        gs_vertex2f(0.5f, 1.0f);
    }
    return gs_render_save();
}

} // namespace

bool RIRBasicPreview::DrawSelectionBox(float x1, float y1, float x2, float y2, gs_vertbuffer_t *fill)
{
    x1 = RoundAway(x1);
    y1 = RoundAway(y1);
    x2 = RoundAway(x2);
    y2 = RoundAway(y2);
    RIRBasic *main = preview_window::Program();
    const float ratio = main ? preview_window::GetDevicePixelRatio(main) : 1.0f;
    gs_matrix_push();
    gs_matrix_identity();
    gs_matrix_translate3f(x1, y1, 0.0f);
    // The size is negative when the box is dragged left or up, for example -200 from 300 to 100.
    // The unit square is then mirrored into place, while the frame below needs the absolute size
    // to work out its thickness.
    gs_matrix_scale3f(x2 - x1, y2 - y1, 1.0f);
    SetColor(0.7f, 0.7f, 0.7f, 0.5f);
    gs_load_vertexbuffer(fill);
    gs_draw(GS_TRISTRIP, 0, 0);
    SetColor(1.0f, 1.0f, 1.0f, 1.0f);
    DrawRect(ratio, vec2{std::fabs(x2 - x1), std::fabs(y2 - y1)});
    gs_matrix_pop();
    return true;
}

bool RIRBasicPreview::DrawOverlayBox(float x1, float y1, float x2, float y2, float rot, gs_vertbuffer_t *quad,
                                     const vec3 &center)
{
    x1 = RoundAway(x1);
    y1 = RoundAway(y1);
    x2 = RoundAway(x2);
    y2 = RoundAway(y2);
    SetColor(0.0f, 0.0f, 0.0f, 0.3f);
    gs_matrix_push();
    gs_matrix_identity();
    // The matrix calls act on the vertices in reverse order: the square is first scaled and moved
    // to its unrotated place, then turned about center. Callers can so pass plain coordinates and
    // an angle.
    gs_matrix_translate3f(center.x, center.y, 0.0f);
    gs_matrix_rotaa4f(0.0f, 0.0f, 1.0f, rot * kDegToRad);
    gs_matrix_translate3f(-center.x, -center.y, 0.0f);
    gs_matrix_translate3f(x1, y1, 0.0f);
    gs_matrix_scale3f(x2 - x1, y2 - y1, 1.0f);
    gs_load_vertexbuffer(quad);
    gs_draw(GS_TRISTRIP, 0, 0);
    gs_matrix_pop();
    return true;
}

void RIRBasicPreview::DrawSceneEditing()
{
    if (editLocked)
        return;
    gs_effect_t *solid = rir_get_base_effect(RIR_EFFECT_SOLID);
    gs_technique_t *tech = gs_effect_get_technique(solid, "Solid");
    // The pass stays open over the whole enumeration, because the drawing helpers set their colour
    // on the active effect and issue bare draw calls.
    gs_technique_begin(tech);
    gs_technique_begin_pass(tech, 0);

    const float scale = PreviewScale();
    RIRSource sceneSource = vex::preview::CurrentSceneSource();
    if (rir_scene_t *scene = rir_scene_from_source(sceneSource)) {
        // The flag is cleared before the items are walked, and DrawSelectedItem sets it again when
        // it meets a hovered one, so it describes the latest drawing.
        hoverDrawn.store(false, std::memory_order_release);
        gs_matrix_push();
        gs_matrix_scale3f(scale, scale, 1.0f);
        vex_scene_enum_items_all(scene, DrawSelectedItem, this);
        gs_matrix_pop();
    }
    if (boxSelecting) {
        if (!rectVertices)
            rectVertices = BuildRectVertices();
        // The scaling matrix has been popped by now, so the corners, which are in canvas units,
        // are multiplied by the scale by hand.
        DrawSelectionBox(pressPos.x * scale, pressPos.y * scale, lastPos.x * scale, lastPos.y * scale, rectVertices);
    }
    gs_load_vertexbuffer(nullptr);
    gs_technique_end_pass(tech);
    gs_technique_end(tech);
}

// Every path returns true, which keeps the enumeration going: skipping an item must not end the
// drawing of those after it. The function also passes itself on for the contents of groups and
// reference scenes.
bool RIRBasicPreview::DrawSelectedItem(rir_scene_t *, rir_sceneitem_t *item, void *param)
{
    auto *preview = static_cast<RIRBasicPreview *>(param);
    if (rir_sceneitem_locked(item) || !ItemHasVideo(item) || !ItemOnCanvas(item, preview->verticalCanvas))
        return true;
    if (rir_sceneitem_is_group(item)) {
        matrix4 draw;
        rir_sceneitem_get_draw_transform(item, &draw);
        // The group's angle is kept for the rotation handles of its items, which are drawn without
        // the group's matrix. It is set back to zero before the group's own frame is drawn further
        // down, as that angle is already in the group's info.
        preview->groupRotation = rir_sceneitem_get_rot(item);
        gs_matrix_push();
        gs_matrix_mul(&draw);
        vex_sceneitem_group_enum_items_all(item, DrawSelectedItem, preview);
        gs_matrix_pop();
        preview->groupRotation = 0.0f;
    }
    if (vex::sourcelist::IsReferenceSceneItem(item)) {
        // The reference scene's items are drawn at their own coordinates.
        if (rir_scene_t *reference = vex::sourcelist::ReferenceSceneOf(item))
            vex_scene_enum_items_all(reference, DrawSelectedItem, preview);
        return true;
    }

    RIRBasic *main = preview->MainWindow();
    if (!main)
        return true;
    const float r = preview_window::GetDevicePixelRatio(main);
    bool hovered = false;
    {
        // The main thread changes this list on mouse events, so it is searched under the lock, and
        // the result is kept in a local for the rest of the function.
        std::lock_guard lock(preview->itemsMutex);
        hovered = std::any_of(preview->hoveredItems.begin(), preview->hoveredItems.end(),
                              [item](const RIRSceneItem &listed) { return listed.Get() == item; });
    }
    const bool selected = rir_sceneitem_selected(item);
    if (hovered)
        preview->hoverDrawn.store(true, std::memory_order_release);
    else if (!selected)
        return true;

    matrix4 box;
    rir_sceneitem_get_box_transform(item, &box);
    if (BoxIsDegenerate(box))
        return true;

    const QColor selection = preview_window::GetSelectionColor(main);
    const QColor cropColor = preview_window::GetCropColor(main);
    const QColor hoverColor = preview_window::GetHoverColor(main);

    matrix4 current;
    gs_matrix_get(&current);
    // The box's size in device pixels: the lengths of its axes through the
    // current matrix (librir's box scale is the item's scale, not its size).
    const vec2 b{std::hypot(box.x.x, box.x.y) * current.x.x, std::hypot(box.y.x, box.y.y) * current.y.y};
    rir_transform_info info;
    rir_sceneitem_get_info2(item, &info);
    rir_sceneitem_crop crop;
    rir_sceneitem_get_crop(item, &crop);

    gs_matrix_push();
    gs_matrix_mul(&box);
    SetQColor(selection);

    if (vex_sceneitem_get_cropping(item)) {
        uint32_t width = 0;
        uint32_t height = 0;
        GetItemSourceSize(item, width, height);
        vec2 scale;
        rir_sceneitem_get_scale(item, &scale);
        const vec3 o = Transform(Vec3(0, 0), box);
        const float S = preview->PreviewScale();
        const float l = float(crop.left), t = float(crop.top), rt = float(crop.right), bt = float(crop.bottom);
        // These are the right and bottom edges of the part that is still visible. With o.x = 200,
        // a width of 1920, crops of 100 left and 120 right and a scale of 0.5, xr is 200 + 1700 *
        // 0.5 = 1050, and the right strip runs from 1050 to 1110.
        const float xr = o.x + float(width - uint32_t(crop.left) - uint32_t(crop.right)) * scale.x;
        const float yb = o.y + float(height - uint32_t(crop.top) - uint32_t(crop.bottom)) * scale.y;
        const vec3 center = Vec3(o.x * S, o.y * S);
        gs_vertbuffer_t *quad = preview_window::BoxVertices(main);
        const auto overlay = [&](float x1, float y1, float x2, float y2) {
            DrawOverlayBox(x1 * S, y1 * S, x2 * S, y2 * S, info.rot, quad, center);
        };
        // The four strips share out the corners without overlapping: the left one takes the full
        // height, the top one the rest of the width, the right one the rest of the height and the
        // bottom one what remains. An overlap would show darker, since the strips are translucent.
        if (crop.left > 0)
            overlay(o.x - l * scale.x, o.y - t * scale.y, o.x, o.y + (float(height) - t) * scale.y);
        if (crop.top > 0)
            overlay(o.x, o.y - t * scale.y, o.x + (float(width) - l) * scale.x, o.y);
        if (crop.right > 0)
            overlay(xr, o.y, xr + rt * scale.x, yb + bt * scale.y);
        if (crop.bottom > 0)
            overlay(o.x, yb, xr, yb + bt * scale.y);
    }

    const float thickness = 2.0f * r;
    const struct
    {
        float x1, y1, x2, y2;
        int crop;
    } sides[] = {{0, 0, 0, 1, crop.left}, {0, 0, 1, 0, crop.top}, {1, 0, 1, 1, crop.right}, {0, 1, 1, 1, crop.bottom}};
    const bool anyCrop = crop.left > 0 || crop.top > 0 || crop.right > 0 || crop.bottom > 0;
    // With a bounding box the frame shows the bounds and not the edges of the cropped picture, so
    // it gets a plain frame just like an item without a crop.
    if (info.bounds_type != RIR_BOUNDS_NONE || !anyCrop) {
        SetQColor(selected ? selection : hoverColor);
        DrawRect(thickness, b);
    } else if (hovered && !selected) {
        for (const auto &side : sides) {
            SetQColor(hoverColor);
            DrawLine(side.x1, side.y1, side.x2, side.y2, thickness, b);
            SetQColor(selection);
        }
    } else {
        for (const auto &side : sides) {
            if (side.crop > 0) {
                SetQColor(cropColor);
                // A stripe of 7.5 pixels in a segment of 15 leaves gaps as long as the stripes and
                // marks the cropped sides apart from the solid ones.
                DrawStripedLine(side.x1, side.y1, side.x2, side.y2, thickness, b, 15.0f, 7.5f);
            } else {
                SetQColor(selection);
                DrawLine(side.x1, side.y1, side.x2, side.y2, thickness, b);
            }
            SetQColor(selection);
        }
    }

    // Drawing the frame has left its temporary buffer behind, and the squares below draw whatever
    // is loaded, so the unit square has to be loaded again.
    gs_load_vertexbuffer(preview_window::BoxVertices(main));
    SetQColor(selection);
    if (selected) {
        for (const auto &point : {vec2{0, 0}, vec2{0, 1}, vec2{1, 0}, vec2{1, 1}, vec2{0.5f, 0}, vec2{0, 0.5f},
                                  vec2{0.5f, 1}, vec2{1, 0.5f}})
            DrawSquareAtPos(point.x, point.y, r);
        if (!preview->circleVertices)
            preview->circleVertices = BuildCircleVertices();
        // The two angles are added because the handle is drawn without the group's matrix. A
        // negative vertical scale moves it to the other edge, but not for an item with bounds.
        DrawRotationHandle(preview->circleVertices, info.rot + preview->groupRotation, r,
                           info.scale.y < 0.0f && info.bounds_type == RIR_BOUNDS_NONE);
    }
    gs_matrix_pop();
    return true;
}

void RIRBasicPreview::DrawOverflow()
{
    if (editLocked || overflowHidden)
        return;
    // The texture is created on first use and then kept. If the file can't be found or loaded, the
    // pointer stays null and the next call tries again.
    if (!overflowTexture) {
        QString path;
        if (GetDataFilePath("images/overflow.png", path))
            overflowTexture = gs_texture_create_from_file(path.toUtf8().constData());
    }
    if (!overflowTexture)
        return;
    RIRSource sceneSource = vex::preview::CurrentSceneSource();
    if (rir_scene_t *scene = rir_scene_from_source(sceneSource)) {
        const float scale = PreviewScale();
        gs_matrix_push();
        gs_matrix_scale3f(scale, scale, 1.0f);
        vex_scene_enum_items_all(scene, DrawSelectedOverflow, this);
        gs_matrix_pop();
    }
    gs_load_vertexbuffer(nullptr);
}

bool RIRBasicPreview::DrawSelectedOverflow(rir_scene_t *, rir_sceneitem_t *item, void *param)
{
    auto *preview = static_cast<RIRBasicPreview *>(param);
    if (rir_sceneitem_locked(item) || !ItemHasVideo(item) || !ItemOnCanvas(item, preview->verticalCanvas))
        return true;
    // A hidden group ends here together with its contents, unless the setting that includes hidden
    // items is on.
    if (!rir_sceneitem_visible(item) && !preview->overflowSelectionHidden)
        return true;
    if (rir_sceneitem_is_group(item)) {
        matrix4 draw;
        rir_sceneitem_get_draw_transform(item, &draw);
        gs_matrix_push();
        gs_matrix_mul(&draw);
        vex_sceneitem_group_enum_items_all(item, DrawSelectedOverflow, preview);
        gs_matrix_pop();
    }
    if (vex::sourcelist::IsReferenceSceneItem(item)) {
        // The reference scene's items overflow at their own coordinates.
        if (rir_scene_t *reference = vex::sourcelist::ReferenceSceneOf(item))
            vex_scene_enum_items_all(reference, DrawSelectedOverflow, preview);
        return true;
    }
    // This test comes after the group and reference branches, so selected items inside an
    // unselected group are still reached.
    if (!preview->overflowAlwaysVisible && !rir_sceneitem_selected(item))
        return true;
    matrix4 box;
    rir_sceneitem_get_box_transform(item, &box);
    if (BoxIsDegenerate(box))
        return true;
    gs_effect_t *repeat = rir_get_base_effect(RIR_EFFECT_REPEAT);
    // The pattern repeats once per 96 units of the box, so its tiles keep their size while the
    // item is resized: an unrotated box 1920 wide gets 20 of them.
    vec2 tiles{box.x.x / 96.0f, box.y.y / 96.0f};
    gs_effect_set_vec2(gs_effect_get_param_by_name(repeat, "scale"), &tiles);
    gs_effect_set_texture(gs_effect_get_param_by_name(repeat, "image"), preview->overflowTexture);
    gs_matrix_push();
    gs_matrix_mul(&box);
    // The sprite is drawn one unit wide and high, and the box matrix stretches it over the item.
    while (gs_effect_loop(repeat, "Draw"))
        gs_draw_sprite(preview->overflowTexture, 0, 1, 1);
    gs_matrix_pop();
    return true;
}
