// The geometry of a drag in the preview (main thread): moving the selection
// with snapping to the canvas and to other items, box selection, stretching
// by a handle with aspect locking, cropping and rotating.
#include "RIRBasicPreview.h"
#include "RIRBasicPreview-internal.h"

#include <source-list-host.h>

#include <rir/rir-vertical.h>

#include <QGuiApplication>

#include <cmath>

using namespace vex::preview_edit;
using vex::sourcelist::IsReferenceSceneItem;
using vex::sourcelist::ReferenceSceneLocked;
using vex::sourcelist::ReferenceSceneOf;

namespace {

constexpr float EPS = 0.0001f;

struct SelectionBounds
{
    bool first = true;
    vec3 tl{};
    vec3 br{};

    void Add(const vec3 &point)
    {
        if (first) {
            tl = br = point;
            first = false;
            return;
        }
        tl.x = std::min(tl.x, point.x);
        tl.y = std::min(tl.y, point.y);
        br.x = std::max(br.x, point.x);
        br.y = std::max(br.y, point.y);
    }
};

struct SourceSnapQuery
{
    float distance;
    vec3 tl, br, center;
    vec2 offset;
};

struct BoxQuery
{
    RIRBasicPreview *preview;
    vec2 start;
    vec2 end;
    std::vector<RIRSceneItem> items;
    rir_sceneitem_t *group = nullptr;
};

bool ModifierHeld(Qt::KeyboardModifier modifier)
{
    return QGuiApplication::keyboardModifiers() & modifier;
}

float maxfunc(float a, float b)
{
    return a > b ? a : b;
}

float minfunc(float a, float b)
{
    return a < b ? a : b;
}

void AddBoxCorners(SelectionBounds &bounds, const matrix4 &box)
{
    for (const auto &corner : {Vec3(0, 0), Vec3(1, 0), Vec3(0, 1), Vec3(1, 1)})
        bounds.Add(Transform(corner, box));
}

bool AddItemBounds(rir_scene_t *, rir_sceneitem_t *item, void *param)
{
    auto *bounds = static_cast<SelectionBounds *>(param);
    if (rir_sceneitem_is_group(item)) {
        SelectionBounds inner;
        vex_sceneitem_group_enum_items_all(item, AddItemBounds, &inner);
        if (!inner.first) {
            matrix4 draw;
            rir_sceneitem_get_draw_transform(item, &draw);
            for (const auto &corner : {Vec3(inner.tl.x, inner.tl.y), Vec3(inner.tl.x, inner.br.y),
                                       Vec3(inner.br.x, inner.tl.y), Vec3(inner.br.x, inner.br.y)})
                bounds->Add(Transform(corner, draw));
        }
    }
    if (IsReferenceSceneItem(item)) {
        if (rir_scene_t *reference = ReferenceSceneOf(item))
            vex_scene_enum_items_all(reference, AddItemBounds, bounds);
        return true;
    }
    if (!rir_sceneitem_selected(item))
        return true;
    matrix4 box;
    rir_sceneitem_get_box_transform(item, &box);
    AddBoxCorners(*bounds, box);
    return true;
}

bool GetSourceSnapOffset(rir_scene_t *, rir_sceneitem_t *item, void *param)
{
    auto *query = static_cast<SourceSnapQuery *>(param);
    if (rir_sceneitem_selected(item))
        return true;
    matrix4 box;
    rir_sceneitem_get_box_transform(item, &box);
    SelectionBounds bounds;
    AddBoxCorners(bounds, box);
    const float itL = bounds.tl.x, itT = bounds.tl.y, itR = bounds.br.x, itB = bounds.br.y;
    const float itCX = itL + (itR - itL) * 0.5f, itCY = itT + (itB - itT) * 0.5f;
    const float sL = query->tl.x, sT = query->tl.y, sR = query->br.x, sB = query->br.y;
    const float sCX = query->center.x, sCY = query->center.y;
    const float d = query->distance;
    const auto snap = [d](float &offset, std::initializer_list<std::pair<float, float>> pairs) {
        for (const auto &[a, b] : pairs)
            if (std::fabs(a - b) < d && std::fabs(offset) < EPS)
                offset = a - b;
    };
    snap(query->offset.x,
         {{itL, sR}, {itL, sCX}, {itR, sL}, {itR, sCX}, {itL, sL}, {itR, sR}, {itCX, sR}, {itCX, sCX}, {itCX, sL}});
    snap(query->offset.y,
         {{itT, sB}, {itT, sCY}, {itB, sT}, {itB, sCY}, {itT, sT}, {itB, sB}, {itCY, sB}, {itCY, sCY}, {itCY, sT}});
    return true;
}

bool move_items(rir_scene_t *, rir_sceneitem_t *item, void *param)
{
    if (rir_sceneitem_locked(item))
        return true;
    const vec2 *offset = static_cast<vec2 *>(param);
    const bool selected = rir_sceneitem_selected(item);
    if (rir_sceneitem_is_group(item) && !selected) {
        matrix4 draw;
        rir_sceneitem_get_draw_transform(item, &draw);
        vec4_set(&draw.t, 0.0f, 0.0f, 0.0f, 1.0f);
        matrix4 inverse;
        matrix4_inv(&inverse, &draw);
        const vec3 inner = Transform(Vec3(offset->x, offset->y), inverse);
        vec2 carried{inner.x, inner.y};
        vex_sceneitem_group_enum_items_all(item, move_items, &carried);
    }
    if (selected) {
        vec2 pos;
        rir_sceneitem_get_pos(item, &pos);
        pos.x += offset->x;
        pos.y += offset->y;
        rir_sceneitem_set_pos(item, &pos);
    }
    return true;
}

bool IntersectLine(const vec2 &p1, const vec2 &p2, const vec2 &p3, const vec2 &p4)
{
    const auto ccw = [](const vec2 &a, const vec2 &b, const vec2 &c) {
        return (c.y - a.y) * (b.x - a.x) > (b.y - a.y) * (c.x - a.x);
    };
    return ccw(p1, p2, p3) != ccw(p1, p2, p4) && ccw(p3, p4, p1) != ccw(p3, p4, p2);
}

bool IntersectBox(const matrix4 &box, float x1, float x2, float y1, float y2)
{
    const vec2 t{box.t.x, box.t.y};
    const vec2 tx{box.t.x + box.x.x, box.t.y + box.x.y};
    const vec2 ty{box.t.x + box.y.x, box.t.y + box.y.y};
    const vec2 txy{tx.x + box.y.x, tx.y + box.y.y};
    const std::pair<vec2, vec2> edges[] = {{t, tx}, {t, ty}, {tx, txy}, {ty, txy}};
    const std::pair<vec2, vec2> sides[] = {{vec2{x1, y1}, vec2{x1, y2}},
                                           {vec2{x1, y1}, vec2{x2, y1}},
                                           {vec2{x2, y1}, vec2{x2, y2}},
                                           {vec2{x1, y2}, vec2{x2, y2}}};
    for (const auto &edge : edges)
        for (const auto &side : sides)
            if (IntersectLine(edge.first, edge.second, side.first, side.second))
                return true;
    return false;
}

bool FindItemsInBox(rir_scene_t *, rir_sceneitem_t *item, void *param)
{
    auto *query = static_cast<BoxQuery *>(param);
    if (!ItemOnCanvas(item, query->preview->verticalCanvas) || rir_sceneitem_locked(item))
        return true;
    if (IsReferenceSceneItem(item)) {
        if (rir_scene_t *reference = ReferenceSceneOf(item); reference && !ReferenceSceneLocked(item))
            vex_scene_enum_items_all(reference, FindItemsInBox, query);
        return true;
    }
    if (vex_is_dual_output_on() && rir_sceneitem_is_group(item)) {
        rir_sceneitem_t *outer = query->group;
        query->group = item;
        vex_sceneitem_group_enum_items_all(item, FindItemsInBox, query);
        query->group = outer;
        return true;
    }
    const float x1 = std::min(query->start.x, query->end.x);
    const float x2 = std::max(query->start.x, query->end.x);
    const float y1 = std::min(query->start.y, query->end.y);
    const float y2 = std::max(query->start.y, query->end.y);
    if (!ItemHasVideo(item) || !rir_sceneitem_visible(item))
        return true;
    const matrix4 box = ItemBox(item, query->group);
    const auto inside = [&](double x, double y) { return x1 < x && x < x2 && y1 < y && y < y2; };
    bool taken = PointInBox(box, query->end);
    for (const auto &corner :
         {vec2{box.t.x, box.t.y}, vec2{box.t.x + box.x.x, box.t.y + box.x.y},
          vec2{box.t.x + box.y.x, box.t.y + box.y.y}, vec2{box.t.x + box.x.x + box.y.x, box.t.y + box.x.y + box.y.y}})
        taken = taken || inside(corner.x, corner.y);
    taken = taken || inside(double(box.t.x) + (double(box.x.x) + double(box.y.x)) * 0.5,
                            double(box.t.y) + (double(box.x.y) + double(box.y.y)) * 0.5);
    taken = taken || IntersectBox(box, x1, x2, y1, y2);
    if (taken)
        query->items.emplace_back(item);
    return true;
}

} // namespace

vec3 RIRBasicPreview::GetSnapOffset(const vec3 &tl, const vec3 &br)
{
    vec3 off = Vec3(0, 0);
    const SnapSettings settings = ReadSnapSettings();
    if (!settings.enabled)
        return off;
    const vec2 size = GetRIRScreenSize(verticalCanvas);
    const float d = float(settings.distance) / PreviewScale();
    const auto axis = [&](float &out, float lo, float hi, float extent) {
        if (settings.screen && std::fabs(lo) < d)
            out = -lo;
        if (settings.screen && std::fabs(out) < EPS && std::fabs(extent - hi) < d)
            out = extent - hi;
        if (settings.center && std::fabs(extent - (hi - lo)) > d) {
            const float center = hi - (hi - lo) * 0.5f;
            const float half = extent * 0.5f;
            if (std::fabs(half - center) < d)
                out = half - center;
            if (std::fabs(half - lo) < d)
                out = half - lo;
            if (std::fabs(half - hi) < d)
                out = half - hi;
        }
    };
    axis(off.x, tl.x, br.x, size.x);
    axis(off.y, tl.y, br.y, size.y);
    return off;
}

void RIRBasicPreview::SnapItemMovement(vec2 &offset)
{
    RIRSource holder;
    rir_scene_t *scene = CurrentScene(holder);
    SelectionBounds bounds;
    vex_scene_enum_items_all(scene, AddItemBounds, &bounds);
    vec3 tl = bounds.tl;
    vec3 br = bounds.br;
    tl.x += offset.x;
    tl.y += offset.y;
    br.x += offset.x;
    br.y += offset.y;
    const vec3 snap = GetSnapOffset(tl, br);
    const SnapSettings settings = ReadSnapSettings();
    if (!settings.enabled)
        return;
    if (!settings.source) {
        offset.x += snap.x;
        offset.y += snap.y;
        return;
    }
    SourceSnapQuery query{float(settings.distance) / PreviewScale(), tl, br, Vec3(0, 0), vec2{snap.x, snap.y}};
    query.center = Vec3(tl.x + (br.x - tl.x) * 0.5f, tl.y + (br.y - tl.y) * 0.5f);
    vex_scene_enum_items_all(scene, GetSourceSnapOffset, &query);
    if (std::fabs(query.offset.x) > EPS || std::fabs(query.offset.y) > EPS) {
        offset.x += query.offset.x;
        offset.y += query.offset.y;
    } else {
        offset.x += snap.x;
        offset.y += snap.y;
    }
}

void RIRBasicPreview::MoveItems(const vec2 &pos)
{
    vec2 offset{pos.x - pressPos.x - appliedMove.x, pos.y - pressPos.y - appliedMove.y};
    if (!ModifierHeld(Qt::ControlModifier))
        SnapItemMovement(offset);
    appliedMove.x += offset.x;
    appliedMove.y += offset.y;
    RIRSource holder;
    vex_scene_enum_items_all(CurrentScene(holder), move_items, &offset);
}

void RIRBasicPreview::BoxItems(const vec2 &start, const vec2 &pos)
{
    RIRSource holder;
    rir_scene_t *scene = CurrentScene(holder);
    if (!scene)
        return;
    if (cursor().shape() != Qt::CrossCursor)
        setCursor(Qt::CrossCursor);
    BoxQuery query{this, start, pos, {}, nullptr};
    vex_scene_enum_items_all(scene, FindItemsInBox, &query);
    std::lock_guard lock(itemsMutex);
    hoveredItems = std::move(query.items);
}

vec3 RIRBasicPreview::CalculateStretchPos(const vec3 &tl, const vec3 &br)
{
    const uint32_t alignment = rir_sceneitem_get_alignment(dragItem);
    vec3 pos = Vec3(0, 0);
    if (alignment & RIR_ALIGN_LEFT)
        pos.x = tl.x;
    else if (alignment & RIR_ALIGN_RIGHT)
        pos.x = br.x;
    else
        pos.x = tl.x + (br.x - tl.x) * 0.5f;
    if (alignment & RIR_ALIGN_TOP)
        pos.y = tl.y;
    else if (alignment & RIR_ALIGN_BOTTOM)
        pos.y = br.y;
    else
        pos.y = tl.y + (br.y - tl.y) * 0.5f;
    return pos;
}

void RIRBasicPreview::ClampAspect(vec3 &tl, vec3 &br, vec2 &size, const vec2 &baseSize)
{
    const float k = baseSize.x / baseSize.y;
    const uint32_t h = dragHandle;
    const bool sameSign = (size.x >= 0.0f && size.y >= 0.0f) || (size.x <= 0.0f && size.y <= 0.0f);
    const float sign = sameSign ? 1.0f : -1.0f;
    switch (h) {
    case uint32_t(EditHandle::TopLeft):
    case uint32_t(EditHandle::TopRight):
    case uint32_t(EditHandle::BottomLeft):
    case uint32_t(EditHandle::BottomRight):
        if (size.x / size.y < k)
            size.x = size.y * k * sign;
        else
            size.y = size.x / k * sign;
        break;
    case uint32_t(EditHandle::Left):
    case uint32_t(EditHandle::Right):
        size.y = size.x / k * sign;
        break;
    case uint32_t(EditHandle::Top):
    case uint32_t(EditHandle::Bottom):
        size.x = size.y * k * sign;
        break;
    default:
        break;
    }
    size.x = RoundAway(size.x);
    size.y = RoundAway(size.y);
    if (h & uint32_t(EditHandle::Left))
        tl.x = br.x - size.x;
    else if (h & uint32_t(EditHandle::Right))
        br.x = tl.x + size.x;
    if (h & uint32_t(EditHandle::Top))
        tl.y = br.y - size.y;
    else if (h & uint32_t(EditHandle::Bottom))
        br.y = tl.y + size.y;
}

void RIRBasicPreview::SnapStretchingToScreen(vec3 &tl, vec3 &br)
{
    SelectionBounds bounds;
    for (const auto &corner : {Vec3(tl.x, tl.y), Vec3(br.x, tl.y), Vec3(tl.x, br.y), Vec3(br.x, br.y)})
        bounds.Add(Transform(corner, itemToScene));
    const vec3 off = GetSnapOffset(bounds.tl, bounds.br);
    vec3 moved = Transform(tl, itemToScene);
    moved.x += off.x;
    moved.y += off.y;
    const vec3 back = Transform(moved, sceneToItem);
    const float dx = back.x - tl.x;
    const float dy = back.y - tl.y;
    if (dragHandle & uint32_t(EditHandle::Left))
        tl.x += dx;
    else if (dragHandle & uint32_t(EditHandle::Right))
        br.x += dx;
    if (dragHandle & uint32_t(EditHandle::Top))
        tl.y += dy;
    else if (dragHandle & uint32_t(EditHandle::Bottom))
        br.y += dy;
}

void RIRBasicPreview::StretchItem(const vec2 &pos)
{
    const bool shift = ModifierHeld(Qt::ShiftModifier);
    vec3 tl = Vec3(0, 0);
    vec3 br = Vec3(dragItemSize.x, dragItemSize.y);
    const vec3 p = Transform(Vec3(pos.x, pos.y), sceneToItem);
    if (dragHandle & uint32_t(EditHandle::Left))
        tl.x = p.x;
    else if (dragHandle & uint32_t(EditHandle::Right))
        br.x = p.x;
    if (dragHandle & uint32_t(EditHandle::Top))
        tl.y = p.y;
    else if (dragHandle & uint32_t(EditHandle::Bottom))
        br.y = p.y;
    if (!ModifierHeld(Qt::ControlModifier))
        SnapStretchingToScreen(tl, br);

    uint32_t width = 0;
    uint32_t height = 0;
    GetItemSourceSize(dragItem, width, height);
    if (!width || !height)
        return;
    vec2 size{br.x - tl.x, br.y - tl.y};

    if (rir_sceneitem_get_bounds_type(dragItem) != RIR_BOUNDS_NONE) {
        if (shift)
            ClampAspect(tl, br, size, vec2{float(width), float(height)});
        if (tl.x > br.x)
            std::swap(tl.x, br.x);
        if (tl.y > br.y)
            std::swap(tl.y, br.y);
        vec2 bounds;
        vec2_abs(&bounds, &size);
        rir_sceneitem_set_bounds(dragItem, &bounds);
    } else {
        rir_sceneitem_crop crop;
        rir_sceneitem_get_crop(dragItem, &crop);
        const vec2 base{float(int(width) - (crop.left + crop.right)), float(int(height) - (crop.top + crop.bottom))};
        if (!shift)
            ClampAspect(tl, br, size, base);
        const vec2 scale{size.x / base.x, size.y / base.y};
        rir_sceneitem_set_scale(dragItem, &scale);
    }

    const vec3 anchor = Transform(CalculateStretchPos(tl, br), itemToScene);
    const vec2 newPos{RoundAway(anchor.x), RoundAway(anchor.y)};
    rir_sceneitem_set_pos(dragItem, &newPos);
}

void RIRBasicPreview::CropItem(const vec2 &pos)
{
    const uint32_t alignment = rir_sceneitem_get_alignment(dragItem);
    const bool unbounded = rir_sceneitem_get_bounds_type(dragItem) == RIR_BOUNDS_NONE;
    const vec2 size = dragItemSize;
    rir_sceneitem_crop crop = pressCrop;
    vec3 p = Transform(Vec3(pos.x, pos.y), sceneToItem);
    vec3 tl = Vec3(0, 0);
    vec3 br = Vec3(size.x, size.y);

    vec2 scale;
    rir_sceneitem_get_scale(dragItem, &scale);
    if (!unbounded)
        vec2_abs(&scale, &scale);
    const auto minX = unbounded && scale.x < 0.0f ? maxfunc : minfunc;
    const auto maxX = unbounded && scale.x < 0.0f ? minfunc : maxfunc;
    const auto minY = unbounded && scale.y < 0.0f ? maxfunc : minfunc;
    const auto maxY = unbounded && scale.y < 0.0f ? minfunc : maxfunc;

    p.x = minX(p.x, size.x + float(pressCrop.right) * scale.x);
    p.x = maxX(p.x, float(-pressCrop.left) * scale.x);
    p.y = minY(p.y, size.y + float(pressCrop.bottom) * scale.y);
    p.y = maxY(p.y, float(-pressCrop.top) * scale.y);

    if (dragHandle & uint32_t(EditHandle::Left))
        p.x = tl.x = minX(p.x, float(double(size.x) - 2.0 * double(scale.x)));
    else if (dragHandle & uint32_t(EditHandle::Right))
        p.x = br.x = maxX(p.x, float(2.0 * double(scale.x)));
    if (dragHandle & uint32_t(EditHandle::Top))
        p.y = tl.y = minY(p.y, float(double(size.y) - 2.0 * double(scale.y)));
    else if (dragHandle & uint32_t(EditHandle::Bottom))
        p.y = br.y = maxY(p.y, float(2.0 * double(scale.y)));

    const auto anchorAxis = [](uint32_t alignBits, uint32_t handleBits, uint32_t lowBit, uint32_t highBit, float at,
                               float extent) {
        if (alignBits && alignBits == handleBits)
            return at;
        if (alignBits & highBit)
            return extent;
        if (!(alignBits & lowBit))
            return extent * 0.5f;
        return 0.0f;
    };
    vec3 anchor = Vec3(0, 0);
    anchor.x = anchorAxis(alignment & 0x3, dragHandle & 0x3, RIR_ALIGN_LEFT, RIR_ALIGN_RIGHT, p.x, size.x);
    anchor.y = anchorAxis(alignment & 0xC, dragHandle & 0xC, RIR_ALIGN_TOP, RIR_ALIGN_BOTTOM, p.y, size.y);

    if (dragHandle & uint32_t(EditHandle::Left))
        crop.left += int(RoundAway(tl.x / scale.x));
    else if (dragHandle & uint32_t(EditHandle::Right))
        crop.right += int(RoundAway((size.x - br.x) / scale.x));
    if (dragHandle & uint32_t(EditHandle::Top))
        crop.top += int(RoundAway(tl.y / scale.y));
    else if (dragHandle & uint32_t(EditHandle::Bottom))
        crop.bottom += int(RoundAway((size.y - br.y) / scale.y));

    const vec3 scenePos = Transform(anchor, itemToScene);
    const vec2 newPos{RoundAway(scenePos.x), RoundAway(scenePos.y)};
    rir_sceneitem_defer_update_begin(dragItem);
    rir_sceneitem_set_crop(dragItem, &crop);
    if (unbounded)
        rir_sceneitem_set_pos(dragItem, &newPos);
    rir_sceneitem_defer_update_end(dragItem);
}

void RIRBasicPreview::RotateItem(const vec2 &pos)
{
    const bool shift = ModifierHeld(Qt::ShiftModifier);
    const bool control = ModifierHeld(Qt::ControlModifier);
    const vec2 c = rotationCenter;
    float angle = std::atan2(pos.y - c.y, pos.x - c.x) + 1.5707964f;
    if (shift) {
        for (int step = -90; step <= 270; step += 15) {
            const float stepAngle = float(step) * kDegToRad;
            if (std::fabs(double(angle) - double(stepAngle)) < 0.13089969288557768)
                angle = stepAngle;
        }
    } else if (!control) {
        constexpr float snapRange = 0.08726646f;
        const float press = pressRotation * kDegToRad;
        if (std::fabs(angle - press) < snapRange)
            angle = press;
        for (int degrees : {-90, -45, 0, 45, 90, 135, 180, 225, 270, 315}) {
            const float target = float(degrees) * kDegToRad;
            if (std::fabs(angle - target) < snapRange)
                angle = target;
        }
    }
    const vec2 offset = RotateVec(rotationOffset, angle);
    const vec2 newPos{c.x + offset.x, c.y + offset.y};
    rir_sceneitem_set_rot(dragItem, angle * kRadToDeg);
    rir_sceneitem_set_pos(dragItem, &newPos);
}
