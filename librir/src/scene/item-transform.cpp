// Scene items: position, scale, rotation, crop, bounds and the derived matrices.
#include "scene/scene-internal.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace vex::core {
namespace {

// Where the alignment puts the origin inside a box of cx x cy.
vec2 aligned_origin(uint32_t align, float cx, float cy)
{
    // For a box of 200 x 100, right and top give (200, 0), and no flags at all give the centre
    // (100, 50). Right wins over left and bottom over top if both are set.
    vec2 o{0, 0};
    if (align & RIR_ALIGN_RIGHT)
        o.x = cx;
    else if (!(align & RIR_ALIGN_LEFT))
        o.x = cx * 0.5f;
    if (align & RIR_ALIGN_BOTTOM)
        o.y = cy;
    else if (!(align & RIR_ALIGN_TOP))
        o.y = cy * 0.5f;
    return o;
}

// Splits an excess between both sides as the alignment puts the picture.
void split_excess(uint32_t align, uint32_t low_flag, uint32_t high_flag, int excess, int &low, int &high)
{
    // A picture aligned to the low side loses its excess on the high side, and the other way
    // round. Centred, an excess of 5 adds 2 to low and 3 to high, so no pixel is lost to the
    // halving.
    if (excess <= 0)
        return;
    if (align & low_flag) {
        high += excess;
    } else if (align & high_flag) {
        low += excess;
    } else {
        low += excess / 2;
        high += excess - excess / 2;
    }
}

// Takes the lock from scene_mutex(), while change_geometry takes the mutex of the item's parent
// scene.
template <typename Fn> void locked(const rir_sceneitem_t *, Fn &&fn)
{
    std::lock_guard lock(scene_mutex());
    fn();
}

bool deferred(rir_sceneitem_t *item)
{
    // A counter and not a flag, so that begin and end pairs can nest.
    return item->defer_update > 0;
}

} // namespace

// Recomputes both matrices from the item's fields and the source's present size. It takes no lock
// for the item itself; the callers here hold one. An item without a parent is left as it is.
void update_item_transform(rir_sceneitem_t *item)
{
    if (!item || !item->parent)
        return;
    // The matrices keep their old values until rir_sceneitem_defer_update_end sees the mark and
    // calls again.
    if (deferred(item)) {
        item->update_pending = true;
        return;
    }
    item->update_pending = false;
    const uint32_t cx = item->source ? rir_source_get_width(item->source) : 0;
    const uint32_t cy = item->source ? rir_source_get_height(item->source) : 0;
    // Remembered so that rir_sceneitem_force_update_transform can tell when the source has changed
    // size.
    item->last_cx = cx;
    item->last_cy = cy;

    // Crops that overlap give 0 and not a negative size: a width of 100 cropped by 60 on both
    // sides ends at 0.
    const int crop_w = std::max(0, int(cx) - item->crop.left - item->crop.right);
    const int crop_h = std::max(0, int(cy) - item->crop.top - item->crop.bottom);
    float width = float(crop_w);
    float height = float(crop_h);
    vec2 scale = item->scale;
    vec2 origin{0, 0};
    vec2 offset{0, 0};
    vec2 box{0, 0};
    // Cleared on each run, or a crop computed for earlier bounds would stay after the bounds are
    // switched off.
    item->bounds_crop = {0, 0, 0, 0};

    // An empty picture must not get in here, as the ratios below divide by its width and height.
    if (item->bounds_type != RIR_BOUNDS_NONE && width > 0 && height > 0) {
        const float bx = item->bounds.x, by = item->bounds.y;
        const float rx = bx / width, ry = by / height;
        vec2 s{1, 1};
        switch (item->bounds_type) {
        case RIR_BOUNDS_STRETCH:
            s = {rx, ry};
            break;
        case RIR_BOUNDS_SCALE_INNER:
            // Fits the whole picture. For 1920 x 1080 in a box of 960 x 960 the ratios are 0.5 and
            // about 0.889; the smaller one gives 960 x 540.
            s.x = s.y = std::min(rx, ry);
            break;
        case RIR_BOUNDS_SCALE_OUTER:
            s.x = s.y = std::max(rx, ry);
            // Covers the whole box. In the same example the larger ratio gives about 1707 x 960,
            // which sticks out sideways by about 747.
            break;
        case RIR_BOUNDS_SCALE_TO_WIDTH:
            // Looks at the width alone, so the height may end up beyond the box or short of it.
            s.x = s.y = rx;
            break;
        case RIR_BOUNDS_SCALE_TO_HEIGHT:
            s.x = s.y = ry;
            break;
        case RIR_BOUNDS_MAX_ONLY:
            // Shrinks but never enlarges: a picture of 400 x 300 in a box of 960 x 960 keeps the
            // factor 1.
            if (width > bx || height > by)
                s.x = s.y = std::min(rx, ry);
            break;
        default:
            break;
        }
        // A negative item scale still flips the picture inside its bounds.
        scale.x = std::copysign(s.x, item->scale.x);
        scale.y = std::copysign(s.y, item->scale.y);
        // Uses the unsigned factors, so the sizes stay positive for a flipped item. The flip is
        // made up for further down.
        float item_w = width * s.x;
        float item_h = height * s.y;
        if (item->crop_to_bounds) {
            rir_sceneitem_crop &bc = item->bounds_crop;
            // The margin of 0.01 keeps float rounding from counting as an overhang.
            if (item_w > bx + 0.01f && s.x > 0) {
                // Dividing by the factor turns the overhang from scene units into source pixels.
                // In the example, 746.67 / 0.889 gives 840 pixels, and centred that is 420 from
                // each side.
                const int excess = int(std::lround((item_w - bx) / s.x));
                split_excess(item->bounds_align, RIR_ALIGN_LEFT, RIR_ALIGN_RIGHT, excess, bc.left, bc.right);
                item_w = bx;
                width -= float(excess);
            }
            if (item_h > by + 0.01f && s.y > 0) {
                const int excess = int(std::lround((item_h - by) / s.y));
                split_excess(item->bounds_align, RIR_ALIGN_TOP, RIR_ALIGN_BOTTOM, excess, bc.top, bc.bottom);
                item_h = by;
                height -= float(excess);
            }
        }
        // Places the picture in the room left over in the box. The room is negative when an
        // uncropped picture sticks out: 960 - 1706.67 centred gives an offset of -373.33, an equal
        // overhang on both sides.
        const vec2 inner = aligned_origin(item->bounds_align, bx - item_w, by - item_h);
        offset = inner;
        // Two alignments are at work: bounds_align places the picture within the box, and align
        // picks the point of the box that sits at pos.
        origin = aligned_origin(item->align, bx, by);
        box = {bx, by};
        // The picture is drawn mirrored around its own box when flipped.
        if (scale.x < 0)
            offset.x += item_w;
        // A negative factor draws from 0 down to -item_h; adding the height moves the picture back
        // into its place.
        if (scale.y < 0)
            offset.y += item_h;
    } else {
        // With bounds set but nothing to draw, the box still has the size of the bounds, so the
        // item doesn't collapse while its source is empty.
        if (item->bounds_type != RIR_BOUNDS_NONE) {
            box = item->bounds;
            origin = aligned_origin(item->align, box.x, box.y);
        } else {
            // Without bounds a negative scale makes the box negative too: a width of 200 at scale
            // -1 gives -200, so a left-aligned item extends to the left of pos.
            box = {width * scale.x, height * scale.y};
            origin = aligned_origin(item->align, box.x, box.y);
        }
    }

    const float rad = item->rot * float(M_PI) / 180.0f;
    matrix4 &m = item->draw_transform;
    matrix4_identity(&m);
    // The order matters: scale, move the anchor to zero, rotate, then move to pos, so the item
    // turns around its anchor. A 100 x 100 picture at scale 2, centred at (500, 500) and not
    // rotated, has its first corner at (400, 400).
    matrix4_scale3f(&m, &m, scale.x, scale.y, 1.0f);
    matrix4_translate3f(&m, &m, offset.x - origin.x, offset.y - origin.y, 0.0f);
    matrix4_rotate_aa4f(&m, &m, 0.0f, 0.0f, 1.0f, rad);
    matrix4_translate3f(&m, &m, item->pos.x, item->pos.y, 0.0f);

    matrix4 &b = item->box_transform;
    matrix4_identity(&b);
    // This matrix maps the unit square to the item's box, and update_group_size measures children
    // by it. The picture's offset is left out, as the box is the full bounds and not just the part
    // the picture fills.
    matrix4_scale3f(&b, &b, box.x, box.y, 1.0f);
    matrix4_translate3f(&b, &b, -origin.x, -origin.y, 0.0f);
    matrix4_rotate_aa4f(&b, &b, 0.0f, 0.0f, 1.0f, rad);
    matrix4_translate3f(&b, &b, item->pos.x, item->pos.y, 0.0f);
    item->box_scale = scale;

    // A changed child can change the extent of its group. The resizing test stops the loop when
    // update_group_size itself moves the children, and a deferral on the group's item postpones
    // the work to its end call.
    if (item->parent->is_group && !item->parent->resizing) {
        rir_sceneitem_t *group_item = item->parent->group_item;
        if (!group_item || group_item->defer_group_resize == 0)
            update_group_size(item->parent);
    }
}

// Measures the box around the children, moves it to start at (0, 0), and passes the new size on to
// the group's item. Does nothing for a scene that is not a group or is already being resized.
void update_group_size(rir_scene *group)
{
    if (!group || !group->is_group || group->resizing)
        return;
    // A child's setter already holds this mutex when it gets here through update_item_transform,
    // so the mutex has to allow a second lock by the same thread.
    std::lock_guard lock(group->mutex);
    group->resizing = true;
    float minx = FLT_MAX, miny = FLT_MAX, maxx = -FLT_MAX, maxy = -FLT_MAX;
    for (rir_sceneitem_t *child : group->items) {
        // The matrix of a pending child is out of date. Its own deferred update leads back here
        // later.
        if (child->update_pending)
            continue;
        for (int c = 0; c < 4; ++c) {
            vec3 corner, out;
            // The two low bits of `c` pick the corner: 0 to 3 give (0, 0), (1, 0), (0, 1) and (1,
            // 1). All four are needed, since a rotated child can have its extremes at any of them.
            vec3_set(&corner, float(c & 1), float((c >> 1) & 1), 0.0f);
            vec3_transform(&out, &corner, &child->box_transform);
            minx = std::min(minx, out.x);
            miny = std::min(miny, out.y);
            maxx = std::max(maxx, out.x);
            maxy = std::max(maxy, out.y);
        }
    }
    // The limits are still reversed if no child was measured; the extent is then zero.
    if (minx > maxx) {
        minx = miny = maxx = maxy = 0.0f;
    }
    // A group with a custom size keeps its size and its children's positions.
    if (!group->custom_size) {
        // Move the children so that the box starts at (0, 0), and the group by as much.
        if (minx != 0.0f || miny != 0.0f) {
            for (rir_sceneitem_t *child : group->items) {
                // With children spanning -50 to 150, each moves by +50 and the group's item by -50
                // in its own space, so nothing shifts on screen.
                child->pos.x -= minx;
                child->pos.y -= miny;
                update_item_transform(child);
            }
            if (rir_sceneitem_t *gi = group->group_item) {
                vec3 zero, shifted, a, b;
                vec3_set(&zero, 0, 0, 0);
                vec3_set(&shifted, minx, miny, 0);
                // The difference of two transformed points is the shift as the parent scene sees
                // it, with the group's scale and rotation but without its position. At scale 2, a
                // minx of -50 moves the group's item by -100.
                vec3_transform(&a, &zero, &gi->draw_transform);
                vec3_transform(&b, &shifted, &gi->draw_transform);
                gi->pos.x += b.x - a.x;
                gi->pos.y += b.y - a.y;
            }
        }
        // Taking off 0.001 before rounding up keeps float noise from adding a pixel: 200.0005
        // becomes 200 and not 201.
        group->cx = uint32_t(std::max(0.0f, std::ceil(maxx - minx - 0.001f)));
        group->cy = uint32_t(std::max(0.0f, std::ceil(maxy - miny - 0.001f)));
    }
    group->resizing = false;
    // Comes after the new size is stored, because the item's matrices depend on it. A group item
    // with a pending deferral is just marked.
    if (rir_sceneitem_t *gi = group->group_item) {
        update_item_transform(gi);
    }
}

} // namespace vex::core

using namespace vex::core;

namespace {

// Runs a change of an item's geometry under its scene's lock, then updates and signals.
template <typename Fn> void change_geometry(rir_sceneitem_t *item, Fn &&fn)
{
    // An item without a parent takes the change with no lock, update or signal.
    if (!item)
        return;
    rir_scene *scene = item->parent;
    if (!scene) {
        fn();
        return;
    }
    bool signal = false;
    {
        std::lock_guard lock(scene->mutex);
        fn();
        update_item_transform(item);
        // A deferred change is not reported here; rir_sceneitem_defer_update_end signals it after
        // the matrices are up to date.
        signal = !item->update_pending;
    }
    // Sent after the guard is gone, so handlers don't run inside this function's lock.
    if (signal)
        scene_item_signal(scene, "item_transform", item);
}

} // namespace

extern "C" {

void rir_sceneitem_set_pos(rir_sceneitem_t *item, const struct vec2 *pos)
{
    if (pos)
        change_geometry(item, [&] { item->pos = *pos; });
}

void rir_sceneitem_get_pos(const rir_sceneitem_t *item, struct vec2 *pos)
{
    if (item && pos)
        *pos = item->pos;
    else if (pos)
        vec2_zero(pos);
}

void rir_sceneitem_set_rot(rir_sceneitem_t *item, float rot_deg)
{
    // A NaN or infinite angle is ignored and the old one kept; otherwise it would spread into both
    // matrices and into the size of a surrounding group.
    if (std::isfinite(rot_deg))
        change_geometry(item, [&] { item->rot = rot_deg; });
}

float rir_sceneitem_get_rot(const rir_sceneitem_t *item)
{
    return item ? item->rot : 0.0f;
}

void rir_sceneitem_set_scale(rir_sceneitem_t *item, const struct vec2 *scale)
{
    if (scale && std::isfinite(scale->x) && std::isfinite(scale->y))
        change_geometry(item, [&] { item->scale = *scale; });
}

void rir_sceneitem_get_scale(const rir_sceneitem_t *item, struct vec2 *scale)
{
    // A null item reports a scale of 1, the neutral value, where position and bounds report 0.
    if (item && scale)
        *scale = item->scale;
    else if (scale)
        vec2_set(scale, 1, 1);
}

void rir_sceneitem_set_alignment(rir_sceneitem_t *item, uint32_t alignment)
{
    change_geometry(item, [&] { item->align = alignment; });
}

uint32_t rir_sceneitem_get_alignment(const rir_sceneitem_t *item)
{
    return item ? item->align : 0;
}

void rir_sceneitem_set_bounds_type(rir_sceneitem_t *item, enum rir_bounds_type type)
{
    // Compared as integers, since a C caller can pass a number outside the enum. Such a call
    // changes nothing and sends no signal.
    if (int(type) < RIR_BOUNDS_NONE || int(type) > RIR_BOUNDS_MAX_ONLY)
        return;
    change_geometry(item, [&] { item->bounds_type = type; });
}

enum rir_bounds_type rir_sceneitem_get_bounds_type(const rir_sceneitem_t *item)
{
    return item ? item->bounds_type : RIR_BOUNDS_NONE;
}

void rir_sceneitem_set_bounds_alignment(rir_sceneitem_t *item, uint32_t alignment)
{
    change_geometry(item, [&] { item->bounds_align = alignment; });
}

uint32_t rir_sceneitem_get_bounds_alignment(const rir_sceneitem_t *item)
{
    return item ? item->bounds_align : 0;
}

void rir_sceneitem_set_bounds(rir_sceneitem_t *item, const struct vec2 *bounds)
{
    if (bounds)
        change_geometry(item, [&] { item->bounds = *bounds; });
}

void rir_sceneitem_get_bounds(const rir_sceneitem_t *item, struct vec2 *bounds)
{
    if (item && bounds)
        *bounds = item->bounds;
    else if (bounds)
        vec2_zero(bounds);
}

void rir_sceneitem_set_bounds_crop(rir_sceneitem_t *item, bool crop)
{
    // Sets the switch alone; update_item_transform works out the amounts in bounds_crop.
    change_geometry(item, [&] { item->crop_to_bounds = crop; });
}

bool rir_sceneitem_get_bounds_crop(const rir_sceneitem_t *item)
{
    return item && item->crop_to_bounds;
}

void rir_sceneitem_set_crop(rir_sceneitem_t *item, const struct rir_sceneitem_crop *crop)
{
    if (!crop)
        return;
    // Works on a copy so that the caller's struct stays as it was. Negative sides become 0: {-10,
    // 5, 0, 0} is stored as {0, 5, 0, 0}. Crops too large for the source are dealt with in
    // update_item_transform.
    rir_sceneitem_crop c = *crop;
    c.left = std::max(0, c.left);
    c.top = std::max(0, c.top);
    c.right = std::max(0, c.right);
    c.bottom = std::max(0, c.bottom);
    change_geometry(item, [&] { item->crop = c; });
}

void rir_sceneitem_get_crop(const rir_sceneitem_t *item, struct rir_sceneitem_crop *crop)
{
    if (item && crop)
        *crop = item->crop;
    else if (crop)
        *crop = {0, 0, 0, 0};
}

void rir_sceneitem_set_info2(rir_sceneitem_t *item, const struct rir_transform_info *info)
{
    if (!info)
        return;
    // All fields change within one call, so there is one recompute and at most one signal, and no
    // matrix is built from half of the new values.
    change_geometry(item, [&] {
        item->pos = info->pos;
        item->rot = info->rot;
        item->scale = info->scale;
        item->align = info->alignment;
        // An unknown type keeps the item's old one, while the remaining fields are still applied.
        if (int(info->bounds_type) >= RIR_BOUNDS_NONE && int(info->bounds_type) <= RIR_BOUNDS_MAX_ONLY)
            item->bounds_type = info->bounds_type;
        item->bounds_align = info->bounds_alignment;
        item->bounds = info->bounds;
        item->crop_to_bounds = info->crop_to_bounds;
    });
}

void rir_sceneitem_get_info2(const rir_sceneitem_t *item, struct rir_transform_info *info)
{
    if (!info)
        return;
    // The zeroed info has a scale of (0, 0), unlike rir_sceneitem_get_scale, which gives (1, 1)
    // for a null item.
    if (!item) {
        *info = {};
        return;
    }
    info->pos = item->pos;
    info->rot = item->rot;
    info->scale = item->scale;
    info->alignment = item->align;
    info->bounds_type = item->bounds_type;
    info->bounds_alignment = item->bounds_align;
    info->bounds = item->bounds;
    info->crop_to_bounds = item->crop_to_bounds;
}

void rir_sceneitem_set_scale_filter(rir_sceneitem_t *item, enum rir_scale_type filter)
{
    // The filter doesn't enter the matrices, so it is stored without a recompute or an
    // "item_transform" signal. The blending setters work the same way.
    if (item)
        item->scale_filter = filter;
}

enum rir_scale_type rir_sceneitem_get_scale_filter(rir_sceneitem_t *item)
{
    return item ? item->scale_filter : RIR_SCALE_DISABLE;
}

void rir_sceneitem_set_blending_method(rir_sceneitem_t *item, enum rir_blending_method method)
{
    if (item)
        item->blend_method = method;
}

enum rir_blending_method rir_sceneitem_get_blending_method(rir_sceneitem_t *item)
{
    return item ? item->blend_method : RIR_BLEND_METHOD_DEFAULT;
}

void rir_sceneitem_set_blending_mode(rir_sceneitem_t *item, enum rir_blending_type type)
{
    // A type outside the range from RIR_BLEND_NORMAL to RIR_BLEND_DARKEN is ignored.
    if (item && int(type) >= RIR_BLEND_NORMAL && int(type) <= RIR_BLEND_DARKEN)
        item->blend_type = type;
}

enum rir_blending_type rir_sceneitem_get_blending_mode(rir_sceneitem_t *item)
{
    return item ? item->blend_type : RIR_BLEND_NORMAL;
}

void rir_sceneitem_get_box_transform(const rir_sceneitem_t *item, struct matrix4 *transform)
{
    if (!transform)
        return;
    if (!item) {
        matrix4_identity(transform);
        return;
    }
    // Copies the matrix last computed. While an update is deferred, that is the one from before
    // the change.
    locked(item, [&] { *transform = item->box_transform; });
}

void rir_sceneitem_get_draw_transform(const rir_sceneitem_t *item, struct matrix4 *transform)
{
    if (!transform)
        return;
    if (!item) {
        matrix4_identity(transform);
        return;
    }
    locked(item, [&] { *transform = item->draw_transform; });
}

void rir_sceneitem_get_box_scale(const rir_sceneitem_t *item, struct vec2 *scale)
{
    if (!scale)
        return;
    if (!item) {
        vec2_set(scale, 1, 1);
        return;
    }
    // This is the factor in effect, bounds and flips included, and can differ from what
    // rir_sceneitem_get_scale returns.
    locked(item, [&] { *scale = item->box_scale; });
}

void rir_sceneitem_force_update_transform(rir_sceneitem_t *item)
{
    if (!item || !item->parent)
        return;
    bool signal = false;
    {
        std::lock_guard lock(item->parent->mutex);
        // Sources can change size without a setter being called, so the size used last is compared
        // with the present one. If nothing differs, there is no recompute and no signal.
        if (item->update_pending || item->last_cx != rir_source_get_width(item->source) ||
            item->last_cy != rir_source_get_height(item->source)) {
            update_item_transform(item);
            // Stays false while the item is deferred, because update_item_transform then leaves
            // the mark set.
            signal = !item->update_pending;
        }
    }
    if (signal)
        scene_item_signal(item->parent, "item_transform", item);
}

// Each call needs a matching end, or the item's matrices stay frozen.
void rir_sceneitem_defer_update_begin(rir_sceneitem_t *item)
{
    if (item)
        locked(item, [&] { item->defer_update++; });
}

void rir_sceneitem_defer_update_end(rir_sceneitem_t *item)
{
    if (!item)
        return;
    bool signal = false;
    locked(item, [&] {
        // An end without a begin is ignored and can't push the counter below zero.
        if (item->defer_update == 0)
            return;
        // Just the outermost end does the work, and only if something changed in between. After
        // two begins, the first end lowers the counter to 1 and the second one updates.
        if (--item->defer_update == 0 && item->update_pending) {
            update_item_transform(item);
            signal = item->parent != nullptr;
        }
    });
    if (signal)
        scene_item_signal(item->parent, "item_transform", item);
}

// Called on the group's item. The children still get new matrices in the meantime; just the
// measuring of the group waits.
void rir_sceneitem_defer_group_resize_begin(rir_sceneitem_t *item)
{
    if (item)
        locked(item, [&] { item->defer_group_resize++; });
}

void rir_sceneitem_defer_group_resize_end(rir_sceneitem_t *item)
{
    if (!item)
        return;
    locked(item, [&] {
        // The outermost end measures the group once, whether or not a child has changed. An item
        // whose source is not a group has nothing to measure.
        if (item->defer_group_resize > 0 && --item->defer_group_resize == 0) {
            if (rir_scene *group = rir_group_from_source(item->source))
                update_group_size(group);
        }
    });
}

} // extern "C"
