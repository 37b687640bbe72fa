// The preview's position conversion, hit tests, handle search, click
// selection and cursor shapes (main thread).
#include "RIRBasicPreview.h"
#include "RIRBasicPreview-internal.h"

#include "RIRBasic.h"
#include "preview-main-window.h"

#include <VEXDrawPenMgr.h>
#include <source-list-host.h>

#include <rir/rir-vertical.h>

#include <QGuiApplication>
#include <QMouseEvent>

#include <bit>
#include <cmath>

using namespace vex::preview_edit;
using vex::sourcelist::IsReferenceSceneItem;
using vex::sourcelist::ReferenceSceneLocked;
using vex::sourcelist::ReferenceSceneOf;

namespace {

// State of one hit walk. item is the latest hit and may still be replaced; group is the group
// whose children are being walked, or null at the top level.
struct HitQuery
{
    RIRBasicPreview *preview;
    vec2 pos;
    RIRSceneItem item;
    bool selectBelow;
    rir_sceneitem_t *group = nullptr;
};

// pos and radius are in canvas units. parent and angleOffset describe the group being walked and
// apply to the items in it; the remaining fields are the best hit so far.
struct HandleQuery
{
    RIRBasicPreview *preview = nullptr;
    vec2 pos{};
    float radius = 0.0f;
    matrix4 parent{};
    RIRSceneItem item;
    uint32_t handle = 0;
    float angle = 0.0f;
    vec2 rotationCenter{};
    vec2 rotationOffset{};
    float angleOffset = 0.0f;
    float bestDistance = 0.0f;
};

struct SelectedQuery
{
    RIRBasicPreview *preview;
    vec2 pos;
    bool verticalCanvas;
    bool found = false;
    rir_sceneitem_t *group = nullptr;
};

// Each hit overwrites the one before, so the item walked last under the point wins. Locked items
// are passed over, and a scene reference is never the hit itself, only the items in it.
bool FindItemAtPos(rir_scene_t *, rir_sceneitem_t *item, void *param)
{
    auto *query = static_cast<HitQuery *>(param);
    if (!ItemOnCanvas(item, query->preview->verticalCanvas) || !ItemHasVideo(item) || rir_sceneitem_locked(item))
        return true;
    // A hidden item is never the hit: a click would pick what the user cannot
    // see (it stays selectable from the source list).
    if (!rir_sceneitem_visible(item))
        return true;
    if (IsReferenceSceneItem(item)) {
        // The items of the scene it shows are found at their own coordinates.
        if (rir_scene_t *reference = ReferenceSceneOf(item); reference && !ReferenceSceneLocked(item))
            vex_scene_enum_items_all(reference, FindItemAtPos, query);
        return true;
    }
    if (vex_is_dual_output_on() && rir_sceneitem_is_group(item)) {
        // The outer group is put back after the children, so items that follow are again measured
        // against the right parent. Outside dual output a group is not entered here and is tested
        // as one box.
        rir_sceneitem_t *outer = query->group;
        query->group = item;
        vex_sceneitem_group_enum_items_all(item, FindItemAtPos, query);
        query->group = outer;
        return true;
    }
    if (!PointInBox(ItemBox(item, query->group), query->pos))
        return true;
    // Picks the item below the selected one. With A, B and C under the point in walk order and B
    // selected, A is already stored and the walk stops there. With A selected nothing is stored
    // yet, so the flag is cleared and the walk runs on to C, starting again from the last.
    if (query->selectBelow && rir_sceneitem_selected(item)) {
        if (query->item)
            return false;
        query->selectBelow = false;
    }
    query->item = item;
    return true;
}

// Answers whether a selected item lies under the point and stops at the first. Unlike
// FindItemAtPos it also accepts locked and hidden items. A group's children are asked before the
// group itself.
bool CheckItemSelected(rir_scene_t *, rir_sceneitem_t *item, void *param)
{
    auto *query = static_cast<SelectedQuery *>(param);
    if (!ItemOnCanvas(item, query->verticalCanvas) || !ItemHasVideo(item))
        return true;
    if (IsReferenceSceneItem(item)) {
        if (rir_scene_t *reference = ReferenceSceneOf(item))
            vex_scene_enum_items_all(reference, CheckItemSelected, query);
        // Returning false here passes the stop on from the inner walk to the outer one.
        return !query->found;
    }
    if (rir_sceneitem_is_group(item)) {
        rir_sceneitem_t *outer = query->group;
        query->group = item;
        vex_sceneitem_group_enum_items_all(item, CheckItemSelected, query);
        query->group = outer;
        if (query->found)
            return false;
    }
    matrix4 inverse;
    const matrix4 box = ItemBox(item, query->group);
    // The inverse box takes the point into the unit square, which also works for rotated items.
    // For a 200 x 100 item at (100,100), the point (150,125) becomes (0.25, 0.25) and is inside.
    matrix4_inv(&inverse, &box);
    const vec3 t = Transform(Vec3(query->pos.x, query->pos.y), inverse);
    if (t.x >= 0.0f && t.x <= 1.0f && t.y >= 0.0f && t.y <= 1.0f && rir_sceneitem_selected(item)) {
        query->found = true;
        return false;
    }
    return true;
}

// Positions are in the unit square of the item's box, so they turn and flip along with the item.
constexpr struct
{
    float x, y;
    uint32_t handle;
} kHandlePoints[] = {
    {0.0f, 0.0f, uint32_t(EditHandle::TopLeft)},  {0.5f, 0.0f, uint32_t(EditHandle::Top)},
    {1.0f, 0.0f, uint32_t(EditHandle::TopRight)}, {0.0f, 0.5f, uint32_t(EditHandle::Left)},
    {1.0f, 0.5f, uint32_t(EditHandle::Right)},    {0.0f, 1.0f, uint32_t(EditHandle::BottomLeft)},
    {0.5f, 1.0f, uint32_t(EditHandle::Bottom)},   {1.0f, 1.0f, uint32_t(EditHandle::BottomRight)},
};

float Distance(const vec3 &a, const vec2 &b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Offers only the handles of selected items. An unselected group or scene reference is searched
// for selected items inside it, whereas a selected group is treated as one item.
bool FindHandleAtPos(rir_scene_t *, rir_sceneitem_t *item, void *param)
{
    auto *query = static_cast<HandleQuery *>(param);
    if (!ItemOnCanvas(item, query->preview->verticalCanvas))
        return true;
    const bool selected = rir_sceneitem_selected(item);
    if (!selected) {
        if (rir_sceneitem_is_group(item)) {
            // The group's transform goes into a copy, so that items after the group do not inherit
            // it. The copy starts with the best hit so far; if no child has a handle here, copying
            // the result back leaves that hit in place.
            HandleQuery nested = *query;
            rir_sceneitem_get_draw_transform(item, &nested.parent);
            nested.angleOffset = rir_sceneitem_get_rot(item);
            vex_sceneitem_group_enum_items_all(item, FindHandleAtPos, &nested);
            query->item = nested.item;
            query->handle = nested.handle;
            query->angle = nested.angle;
            query->rotationCenter = nested.rotationCenter;
            query->rotationOffset = nested.rotationOffset;
        } else if (IsReferenceSceneItem(item)) {
            if (rir_scene_t *reference = ReferenceSceneOf(item))
                vex_scene_enum_items_all(reference, FindHandleAtPos, query);
        }
        return true;
    }

    matrix4 box;
    rir_sceneitem_get_box_transform(item, &box);
    const float r = query->radius;
    // A stretch handle reacts within two radii. If several are in reach, as on a very small item,
    // the nearest wins.
    float nearest = 2.0f * r;
    uint32_t handle = 0;
    for (const auto &point : kHandlePoints) {
        const vec3 p = Transform(Transform(Vec3(point.x, point.y), box), query->parent);
        const float distance = Distance(p, query->pos);
        if (distance < 2.0f * r && distance < nearest) {
            nearest = distance;
            handle = point.handle;
        }
    }
    if (handle) {
        // Between stretch handles of different items the closer one wins, and a tie keeps the one
        // found first.
        const bool replace = !query->item || (rir_sceneitem_selected(query->item) != selected && selected) ||
                             (rir_sceneitem_selected(query->item) == selected && nearest < query->bestDistance);
        if (replace) {
            query->handle = handle;
            query->item = item;
            query->bestDistance = nearest;
        }
    }

    rir_transform_info info;
    rir_sceneitem_get_info2(item, &info);
    const bool unbounded = info.bounds_type == RIR_BOUNDS_NONE;
    // Angle of the box's x axis. A horizontal flip reverses that axis, so it is negated again to
    // keep the rotation handle on the proper side.
    float xAngle = std::atan2(box.x.y, box.x.x);
    if (info.scale.x < 0.0f && unbounded)
        xAngle = std::atan2(-box.x.y, -box.x.x);
    // The rotation handle sits 11 radii beyond the edge shown on top; with a radius of 3 that is
    // 33 units above an upright item. After a vertical flip, the edge on top is the one at y = 1.
    vec2 offset = RotateVec(vec2{0.0f, 11.0f * r}, xAngle);
    offset = RotateVec(offset, query->angleOffset * kDegToRad);
    const float handleY = info.scale.y < 0.0f && unbounded ? 1.0f : 0.0f;
    vec3 rotationPoint = Transform(Transform(Vec3(0.5f, handleY), box), query->parent);
    rotationPoint.x -= offset.x;
    rotationPoint.y -= offset.y;
    const float distance = Distance(rotationPoint, query->pos);
    // The rotation handle has a reach of one radius and must also be closer than this item's
    // stretch handles.
    if (distance < r && distance < nearest) {
        query->item = item;
        query->handle = uint32_t(EditHandle::Rotation);
        query->angle = info.rot;
        const vec2 center{box.t.x + box.x.x / 2.0f + box.y.x / 2.0f, box.t.y + box.x.y / 2.0f + box.y.y / 2.0f};
        query->rotationCenter = center;
        // Vector from the centre to the item's position with the current rotation taken out.
        // Rotating it by some angle and adding the centre gives the position for that angle. An
        // unrotated 200 x 100 item positioned by its top left corner at (100,100) has centre
        // (200,150) and offset (-100,-50).
        query->rotationOffset = RotateVec(vec2{info.pos.x - center.x, info.pos.y - center.y}, -info.rot * kDegToRad);
    }
    return true;
}

// Selects the item equal to param and deselects the others, group children included. A null param
// matches nothing and so clears the selection.
bool SelectOne(rir_scene_t *scene, rir_sceneitem_t *item, void *param)
{
    if (rir_sceneitem_is_group(item))
        vex_sceneitem_group_enum_items_all(item, SelectOne, param);
    rir_sceneitem_select(item, item == static_cast<rir_sceneitem_t *>(param));
    return true;
}

// The group that holds item on the vertical canvas of dual output.
rir_sceneitem_t *VerticalParentGroup(rir_sceneitem_t *item)
{
    struct Search
    {
        rir_sceneitem_t *item;
        rir_sceneitem_t *group = nullptr;
    } search{item};
    vex_enum_vertical_scenes(
        [](void *param, rir_source_t *source) {
            auto *s = static_cast<Search *>(param);
            rir_scene_t *scene = rir_scene_from_source(source);
            if (!scene)
                return true;
            s->group = vex_vertical_sceneitem_get_parent_group(scene, s->item);
            // Returning false ends the search at the first scene that knows a group for the item.
            // If none does, the result is null.
            return s->group == nullptr;
        },
        &search);
    return search.group;
}

} // namespace

// Turns a mouse position into canvas coordinates: logical pixels are freed of the origin, raised
// to device pixels and divided by the zoom. With x = 300, an origin of 100, a ratio of 2 and a
// scale of 0.5, the result is (300 - 50) * 2 / 0.5 = 1000.
vec2 RIRBasicPreview::GetMouseEventPos(QMouseEvent *event, bool horizontalOrigin)
{
    const float ratio = PixelRatio();
    const float scale = PreviewScale();
    // The zoom is this canvas's; the origin is the one the caller names.
    QPoint origin = PreviewOriginPx();
    // The two flags are equal exactly when the caller asks for the origin of the other canvas.
    // Without a main window, this preview's own origin is used.
    if (RIRBasic *main = MainWindow(); main && horizontalOrigin == verticalCanvas)
        origin = horizontalOrigin ? main->PreviewOrigin() : main->VerticalPreviewOrigin();
    const QPoint p = event->position().toPoint();
    return vec2{(float(p.x()) - float(origin.x()) / ratio) * ratio / scale,
                (float(p.y()) - float(origin.y()) / ratio) * ratio / scale};
}

RIRSceneItem RIRBasicPreview::GetItemAtPos(RIRBasicPreview *preview, const vec2 &pos, bool selectBelow)
{
    RIRSource holder;
    rir_scene_t *scene = preview->CurrentScene(holder);
    if (!scene)
        return RIRSceneItem();
    HitQuery query{preview, pos, RIRSceneItem(), selectBelow, nullptr};
    vex_scene_enum_items_all(scene, FindItemAtPos, &query);
    return query.item;
}

bool RIRBasicPreview::SelectedAtPos(RIRBasicPreview *preview, const vec2 &pos)
{
    RIRSource holder;
    rir_scene_t *scene = preview->CurrentScene(holder);
    if (!scene)
        return false;
    SelectedQuery query{preview, pos, preview->verticalCanvas, false, nullptr};
    vex_scene_enum_items_all(scene, CheckItemSelected, &query);
    return query.found;
}

// Asks for the item below the selected one, so repeated clicks on one spot step through
// overlapping items. A click that hits nothing clears the selection.
void RIRBasicPreview::DoSelect(RIRBasicPreview *preview, const vec2 &pos)
{
    RIRSource holder;
    rir_scene_t *scene = preview->CurrentScene(holder);
    if (!scene)
        return;
    RIRSceneItem target = GetItemAtPos(preview, pos, true);
    vex_scene_enum_items_all(scene, SelectOne, target.Get());
}

// Toggles the hit item and leaves the rest of the selection alone. Stepping below is off, so a
// second click reaches the same item and undoes the first. A click on nothing changes nothing.
void RIRBasicPreview::DoCtrlSelect(RIRBasicPreview *preview, const vec2 &pos)
{
    RIRSceneItem item = GetItemAtPos(preview, pos, false);
    if (item)
        rir_sceneitem_select(item, !rir_sceneitem_selected(item));
}

void RIRBasicPreview::ProcessClick(const vec2 &pos)
{
    if (RIRBasic *main = MainWindow())
        preview_window::resetSourcesDockPressedEvent(main);
    if (QGuiApplication::keyboardModifiers() & Qt::ControlModifier)
        DoCtrlSelect(this, pos);
    else
        DoSelect(this, pos);
}

// Collects the selected items into the vector of a CollectQuery. Scene references are entered
// unless locked but are not listed themselves, and in dual output the same goes for groups.
// Outside dual output a selected group is listed as one item and its children are not visited.
bool RIRBasicPreview::FindSelected(rir_scene_t *, rir_sceneitem_t *item, void *param)
{
    auto *query = static_cast<CollectQuery *>(param);
    if (IsReferenceSceneItem(item)) {
        if (rir_scene_t *reference = ReferenceSceneOf(item); reference && !ReferenceSceneLocked(item))
            vex_scene_enum_items_all(reference, FindSelected, param);
        return true;
    }
    if (vex_is_dual_output_on() && rir_sceneitem_is_group(item)) {
        vex_sceneitem_group_enum_items_all(item, FindSelected, param);
        return true;
    }
    if (ItemOnCanvas(item, query->verticalCanvas) && rir_sceneitem_selected(item))
        query->items->emplace_back(item);
    return true;
}

std::vector<RIRSceneItem> RIRBasicPreview::SelectedItems()
{
    std::vector<RIRSceneItem> items;
    RIRSource holder;
    if (rir_scene_t *scene = CurrentScene(holder)) {
        CollectQuery query{verticalCanvas, &items};
        vex_scene_enum_items_all(scene, FindSelected, &query);
    }
    return items;
}

// Finds the handle under pos and, if there is one, records what a drag needs to know about the
// item at the time of the press. If the item is in a group and ignoreGroup is false, the group's
// own resizing is deferred as well.
void RIRBasicPreview::GetStretchHandleData(const vec2 &pos, bool ignoreGroup)
{
    RIRSource holder;
    rir_scene_t *scene = CurrentScene(holder);
    if (!scene)
        return;
    // Dividing by zoom takes logical pixels to canvas units and keeps the handles equally large on
    // screen. At a scale of 0.5 and a ratio of 1, x = 100 becomes 200 and the radius 3 becomes 6.
    const float zoom = PreviewScale() / PixelRatio();
    HandleQuery query;
    query.preview = this;
    query.pos = vec2{pos.x / zoom, pos.y / zoom};
    query.radius = 3.0f / zoom;
    // The member starts as all zeros, which would collapse every handle onto the origin, so the
    // identity must be set before the walk.
    matrix4_identity(&query.parent);
    query.bestDistance = query.radius;
    vex_scene_enum_items_all(scene, FindHandleAtPos, &query);

    // Written even when nothing was found, so that a handle from an earlier press does not linger.
    dragItem = query.item;
    dragHandle = query.handle;
    pressRotation = query.angle;
    rotationCenter = query.rotationCenter;
    rotationOffset = query.rotationOffset;
    if (dragHandle == 0)
        return;

    dragItemSize = GetItemSize(dragItem);
    matrix4 box;
    rir_sceneitem_get_box_transform(dragItem, &box);
    const float rotation = rir_sceneitem_get_rot(dragItem) * kDegToRad;
    vec3 corner = Vec3(box.t.x, box.t.y, box.t.z);
    // Rotation first, then the move to the box corner. There is no scale in it, so distances in
    // item space keep the units of the parent.
    matrix4_identity(&itemToScene);
    matrix4_rotate_aa4f(&itemToScene, &itemToScene, 0.0f, 0.0f, 1.0f, rotation);
    matrix4_translate3v(&itemToScene, &itemToScene, &corner);
    vec3 back = Vec3(-corner.x, -corner.y, -corner.z);
    // The exact inverse of itemToScene, hence the opposite order: move back first, then rotate
    // back.
    matrix4_identity(&sceneToItem);
    matrix4_translate3v(&sceneToItem, &sceneToItem, &back);
    matrix4_rotate_aa4f(&sceneToItem, &sceneToItem, 0.0f, 0.0f, 1.0f, -rotation);
    rir_sceneitem_get_crop(dragItem, &pressCrop);

    // A deferral that no release ended (a right press) ends before a new one starts.
    EndGroupResize();
    rir_sceneitem_t *group = nullptr;
    if (vex_is_dual_output_on() && verticalCanvas)
        group = VerticalParentGroup(dragItem);
    else
        group = rir_sceneitem_get_group(scene, dragItem);
    if (!group || ignoreGroup)
        return;
    // Setting dragGroup goes together with the deferral begun below, which EndGroupResize has to
    // end.
    dragGroup = group;
    matrix4 draw;
    rir_sceneitem_get_draw_transform(group, &draw);
    matrix4_inv(&groupInverse, &draw);
    rir_sceneitem_defer_group_resize_begin(group);
}

// Chooses a resize cursor for the handle bits in flags: 0x1 left, 0x2 right, 0x4 top, 0x8 bottom.
// The bits are remapped for flips and for rotation in steps of 45 degrees. flags is a reference,
// so the caller's value is changed as well.
void RIRBasicPreview::UpdateCursor(uint32_t &flags)
{
    if (!dragItem || rir_sceneitem_locked(dragItem)) {
        unsetCursor();
        return;
    }
    if (flags == 0 && !(cursor().shape() == Qt::OpenHandCursor && panMode))
        unsetCursor();
    // A shape is picked only while the plain arrow is showing; one that is already set stays.
    if (cursor().shape() != Qt::ArrowCursor || flags == 0)
        return;
    if (flags & uint32_t(EditHandle::Rotation)) {
        setCursor(Qt::OpenHandCursor);
        return;
    }
    const int bits = std::popcount(flags);
    float angle = rir_sceneitem_get_rot(dragItem);
    if (angle < 0.0f)
        angle += 360.0f;
    // Rounded to whole 45 degree steps. An angle of 100 gives 2 steps, so quarter is 2 and odd is
    // false.
    const int steps = int(RoundAway(angle / 45.0f));
    const int quarter = steps % 4;
    const bool odd = steps % 2 == 1;
    vec2 scale;
    rir_sceneitem_get_scale(dragItem, &scale);
    // A mirrored corner lies on the other diagonal: top left 0x5 becomes 0x6, top right. An edge
    // is skipped because left and right share one cursor.
    if (scale.x < 0.0f && bits >= 2)
        flags ^= 0x3;
    if (scale.y < 0.0f && bits >= 2)
        flags ^= 0xC;
    // Beyond a quarter turn, corners change diagonal and edges change axis: left 0x1 becomes top
    // 0x4, and bottom 0x8 becomes right 0x2.
    if (quarter >= 2) {
        if (bits >= 2)
            flags ^= 0xC;
        else
            flags = ((flags >> 2) | (flags << 2)) & 0xF;
    }
    if (odd) {
        if (bits >= 2) {
            // Another 45 degrees turns a corner into an edge. Top right 0x6 and bottom left 0x9
            // are divisible by 3 and keep their horizontal bit; top left 0x5 and bottom right 0xA
            // keep the vertical one.
            if (flags % 3 == 0)
                flags &= ~0xCu;
            else
                flags &= ~0x3u;
        } else if (flags & 0x3) {
            // A side edge turns into a corner: left 0x1 gains top 0x4, right 0x2 gains bottom 0x8.
            flags |= ((flags >> 2) | (flags << 2)) & 0xF;
        } else {
            // The shift depends on the bit: top 0x4 moves by 1 and gains right 0x2, while bottom
            // 0x8 moves by 3 and gains left 0x1.
            flags |= flags >> ((flags >> 1) - 1);
        }
    }
    const bool left = flags & 0x1;
    const bool right = flags & 0x2;
    const bool top = flags & 0x4;
    const bool bottom = flags & 0x8;
    if ((left && top) || (right && bottom))
        setCursor(Qt::SizeFDiagCursor);
    else if ((left && bottom) || (right && top))
        setCursor(Qt::SizeBDiagCursor);
    else if (left || right)
        setCursor(Qt::SizeHorCursor);
    else if (top || bottom)
        setCursor(Qt::SizeVerCursor);
}

QCursor RIRBasicPreview::getCursorAdaptDpi()
{
    // A hot spot of -1, -1 tells Qt to use the centre of the pixmap.
    return QCursor(VEXDrawPenMgr::Instance()->GetCurrentCursorPixmap(), -1, -1);
}

void RIRBasicPreview::updateCursorStyle(QMouseEvent *event)
{
    VEXDrawPenMgr *pen = VEXDrawPenMgr::Instance();
    // Pen mode goes first and applies to the horizontal canvas only. The pen cursor shows inside
    // the preview while hovering or during a stroke; a press that draws no stroke gets the arrow.
    if (!verticalCanvas && pen->IsDrawPenMode() && pen->DrawVisible()) {
        const vec2 p = GetMouseEventPos(event, true);
        const bool inside = pen->MousePosInPreview(p.x, p.y);
        if (inside && (!buttonDown || pen->StrokeUnderWay()))
            setCursor(getCursorAdaptDpi());
        else
            setCursor(Qt::ArrowCursor);
        return;
    }
    // During a drag on a handle the resize cursor stays, even when the mouse leaves the handle.
    if (buttonDown && dragHandle != 0)
        return;
    if (HoverDrawn() && dragHandle == 0 && !dragStarted)
        setCursor(Qt::OpenHandCursor);
    else
        unsetCursor();
}
