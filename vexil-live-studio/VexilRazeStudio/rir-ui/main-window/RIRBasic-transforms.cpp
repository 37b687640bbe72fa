// The main window's transform actions (main thread): transform-state undo
// entries, copy, paste and reset of transforms, rotate, flip, fit, stretch
// and centre, and the arrow-key nudge with one entry per burst.
#include "RIRBasic.h"
#include "main-window-log.h"
#include "ui_RIRBasic.h"

#include "RIRBasicPreview.h"
#include "transform-undo.h"

#include <RIRApp.h>
#include <RIRBasicTransform.h>

#include <SourceTree.h>
#include <liblog.h>
#include <source-list-host.h>

#include <rir/rir-data.h>
#include <rir/rir-vertical.h>
#include <rir/rir-video.h>

#include <QAction>

#include <cfloat>
#include <functional>

// Edits the transforms of scene items and makes the edits undoable. An edit is framed by two JSON
// snapshots of the current scene, and both go into undo_s with undo_redo as the callback for
// either direction, since it just loads the state it is handed. The work on items is done by
// enumeration callbacks that skip locked items, except for the group reset, and go into groups
// themselves where children need handling. Rotating, flipping and centring read an item's
// transformed box and then shift its position, so they hold for any alignment. A null scene gives
// an empty snapshot.
std::string TransformSnapshot(rir_scene_t *scene, bool allItems)
{
    if (!scene)
        return std::string();
    RIRDataAutoRelease data(vex_scene_save_transform_states_all(scene, allItems));
    const char *json = data.Get() ? rir_data_get_json(data.Get()) : nullptr;
    return json ? std::string(json) : std::string();
}

// Serves undo and redo alike: undo passes the "before" snapshot, redo the "after" one. Data that
// yields no object is dropped. The scene named in the snapshot is made current first, so the user
// sees the change being applied, and then the whole snapshot is loaded.
void undo_redo(const std::string &data)
{
    RIRDataAutoRelease state(rir_data_create_from_json(data.c_str()));
    if (!state.Get())
        return;
    RIRSourceAutoRelease source(rir_get_source_by_uuid(rir_data_get_string(state.Get(), "scene_uuid")));
    if (RIRBasic *main = RIRBasic::Get())
        main->SetCurrentScene(RIRSource(source.Get()), true);
    rir_scene_load_transform_states(data.c_str());
}

namespace {

// The box transform maps the unit square onto the item, so the smallest x and y of the four
// corners give the visible top left even when the item is rotated or flipped. A 100x50 item at
// (200, 100), turned 90 degrees clockwise about its top-left corner, covers x 150 to 200 and y 100
// to 200, and the result is (150, 100), not its position.
vec2 ItemBoxTopLeft(rir_sceneitem_t *item)
{
    matrix4 box;
    rir_sceneitem_get_box_transform(item, &box);
    vec2 tl{FLT_MAX, FLT_MAX};
    for (const auto &corner : {vec2{0, 0}, vec2{1, 0}, vec2{0, 1}, vec2{1, 1}}) {
        vec3 p;
        vec3_set(&p, corner.x, corner.y, 0.0f);
        vec3_transform(&p, &p, &box);
        tl.x = std::min(tl.x, p.x);
        tl.y = std::min(tl.y, p.y);
    }
    return tl;
}

void ItemBoxExtent(rir_sceneitem_t *item, vec2 &tl, vec2 &br)
{
    matrix4 box;
    rir_sceneitem_get_box_transform(item, &box);
    // Both corners start inverted, so the first transformed corner replaces them whatever its
    // sign.
    tl = vec2{FLT_MAX, FLT_MAX};
    br = vec2{-FLT_MAX, -FLT_MAX};
    for (const auto &corner : {vec2{0, 0}, vec2{1, 0}, vec2{0, 1}, vec2{1, 1}}) {
        vec3 p;
        vec3_set(&p, corner.x, corner.y, 0.0f);
        vec3_transform(&p, &p, &box);
        tl.x = std::min(tl.x, p.x);
        tl.y = std::min(tl.y, p.y);
        br.x = std::max(br.x, p.x);
        br.y = std::max(br.y, p.y);
    }
}

// Moves by the difference between the wanted and the present box corner instead of setting the
// position outright, since position and box corner differ for rotated, flipped or otherwise
// aligned items. With the box at (150, 100) and a target of (200, 100), 50 is added to pos.x.
void MoveItemBoxTopLeft(rir_sceneitem_t *item, const vec2 &target)
{
    vec2 pos;
    rir_sceneitem_get_pos(item, &pos);
    const vec2 current = ItemBoxTopLeft(item);
    pos.x += target.x - current.x;
    pos.y += target.y - current.y;
    rir_sceneitem_set_pos(item, &pos);
}

// The base size of the chosen canvas, or 0x0 when its video info cannot be had.
vec2 CanvasSize(bool vertical)
{
    rir_video_info ovi{};
    if (!(vertical ? vex_get_vertical_video_info(&ovi) : rir_get_video_info(&ovi)))
        return vec2{0, 0};
    return vec2{float(ovi.base_width), float(ovi.base_height)};
}

bool RotateSelectedSources(rir_scene_t *, rir_sceneitem_t *item, void *param)
{
    // The children of a group are handled before the group's own selection and lock are looked at,
    // so a selected child turns even inside an unselected group.
    const float angle = *static_cast<float *>(param);
    if (rir_sceneitem_is_group(item))
        rir_sceneitem_group_enum_items(item, RotateSelectedSources, param);
    if (!rir_sceneitem_selected(item) || rir_sceneitem_locked(item))
        return true;
    // Read before the rotation, so that the box can be put back to the same top left afterwards.
    const vec2 tl = ItemBoxTopLeft(item);
    float rot = rir_sceneitem_get_rot(item) + angle;
    // One step is enough to stay inside -360 to 360, as the callers add at most 180 degrees: 270 +
    // 90 = 360 becomes 0, and -270 - 90 = -360 becomes 0 too.
    if (rot >= 360.0f)
        rot -= 360.0f;
    else if (rot <= -360.0f)
        rot += 360.0f;
    rir_sceneitem_set_rot(item, rot);
    // MoveItemBoxTopLeft reads the box transform, which has to reflect the new rotation by then.
    rir_sceneitem_force_update_transform(item);
    MoveItemBoxTopLeft(item, tl);
    return true;
}

// A factor of -1 mirrors the item about its position, so the box jumps and has to be moved back.
// An unrotated, top-left aligned item 100 wide at x 200 covers 100 to 200 after the flip; moving
// the corner back to 200 sets pos.x to 300, and the item again covers 200 to 300.
bool MultiplySelectedItemScale(rir_scene_t *, rir_sceneitem_t *item, void *param)
{
    const vec2 factor = *static_cast<vec2 *>(param);
    if (rir_sceneitem_is_group(item))
        rir_sceneitem_group_enum_items(item, MultiplySelectedItemScale, param);
    if (!rir_sceneitem_selected(item) || rir_sceneitem_locked(item))
        return true;
    const vec2 tl = ItemBoxTopLeft(item);
    vec2 scale;
    rir_sceneitem_get_scale(item, &scale);
    scale.x *= factor.x;
    scale.y *= factor.y;
    rir_sceneitem_set_scale(item, &scale);
    rir_sceneitem_force_update_transform(item);
    MoveItemBoxTopLeft(item, tl);
    return true;
}

bool CenterAlignSelectedItems(rir_scene_t *, rir_sceneitem_t *item, void *param)
{
    const auto boundsType = *static_cast<rir_bounds_type *>(param);
    if (rir_sceneitem_is_group(item)) {
        rir_sceneitem_group_enum_items(item, CenterAlignSelectedItems, param);
        // With dual output on, the group itself is left out; its selected children have already
        // been aligned by the enumeration above.
        if (vex_is_dual_output_on()) {
            VEX_LOG_INFO(MAIN_FRAME_MODULE, "Ingore group source to center align action when dual output on.");
            return true;
        }
    }
    if (!rir_sceneitem_selected(item) || rir_sceneitem_locked(item))
        return true;
    // The enumeration can bring items of either canvas, so the size is looked up for each item.
    const vec2 canvas = CanvasSize(vex_is_vertical_sceneitem(item) != 0);
    // Fit and stretch are left to the bounds: the item gets a bounding box as large as the canvas
    // at (0, 0), and the bounds type decides how it fills it. The old position, rotation and scale
    // are discarded; the crop-to-bounds setting is carried over, since the zeroed info would clear
    // it.
    rir_transform_info info{};
    info.pos = vec2{0, 0};
    info.rot = 0.0f;
    info.scale = vec2{1, 1};
    info.alignment = RIR_ALIGN_TOP | RIR_ALIGN_LEFT;
    info.bounds_type = boundsType;
    info.bounds_alignment = RIR_ALIGN_CENTER;
    info.bounds = canvas;
    info.crop_to_bounds = rir_sceneitem_get_bounds_crop(item);
    rir_sceneitem_set_info2(item, &info);
    return true;
}

// The id must not be null, because a string_view is built from it; both callers check. Rotation,
// alignment, bounds and crop are cleared in every case, and keepPositionAndScale decides only
// about position and scale.
void reset_sceneitem(const char *id, rir_source_t *source, rir_sceneitem_t *item, bool keepPositionAndScale)
{
    // Info and crop are two separate changes; deferring makes the item update its transform once,
    // with both in place.
    rir_sceneitem_defer_update_begin(item);
    rir_transform_info old;
    rir_sceneitem_get_info2(item, &old);
    rir_transform_info info{};
    info.rot = 0.0f;
    info.alignment = RIR_ALIGN_TOP | RIR_ALIGN_LEFT;
    info.bounds_type = RIR_BOUNDS_NONE;
    info.bounds_alignment = RIR_ALIGN_CENTER;
    info.bounds = vec2{0, 0};
    info.crop_to_bounds = false;
    if (std::string_view(id) == "vexil_chatv2_source") {
        const vec2 canvas = CanvasSize(false);
        // Half the canvas less half the source centres it at scale 1: a 400 wide source on a 1920
        // wide canvas goes to x 960 - 200 = 760.
        info.pos = vec2{canvas.x * 0.5f - float(rir_source_get_width(source)) * 0.5f,
                        canvas.y * 0.5f - float(rir_source_get_height(source)) * 0.5f};
        info.scale = vec2{1, 1};
    } else if (keepPositionAndScale) {
        info.pos = old.pos;
        info.scale = old.scale;
    } else {
        info.pos = vec2{0, 0};
        info.scale = vec2{1, 1};
    }
    rir_sceneitem_set_info2(item, &info);
    const rir_sceneitem_crop crop{0, 0, 0, 0};
    rir_sceneitem_set_crop(item, &crop);
    rir_sceneitem_defer_update_end(item);
}

bool reset_tr(rir_scene_t *, rir_sceneitem_t *item, void *)
{
    if (rir_sceneitem_is_group(item)) {
        // Children come first, so selected ones are reset even when dual output then keeps the
        // group itself out.
        rir_sceneitem_group_enum_items(item, reset_tr, nullptr);
        if (vex_is_dual_output_on()) {
            VEX_LOG_INFO(MAIN_FRAME_MODULE, "Ingore group source to reset transform action when dual output on.");
            return true;
        }
    }
    if (!rir_sceneitem_selected(item) || rir_sceneitem_locked(item))
        return true;
    RIRSource source = rir_sceneitem_get_source(item);
    const char *id = source ? rir_source_get_id(source) : nullptr;
    if (!source || !id)
        return true;
    reset_sceneitem(id, source, item, false);
    return true;
}

// param: the main window whose source list marks the group, or null for the application's.
bool reset_group_tr(rir_scene_t *, rir_sceneitem_t *item, void *param)
{
    // Neither selection nor lock is asked about here, unlike in reset_tr: a group is reset in any
    // case, and other items are passed over.
    if (!rir_sceneitem_is_group(item))
        return true;
    rir_sceneitem_select(item, false);
    // The source list drops the group's dual-output selection mark too.
    if (RIRBasic *main = param ? static_cast<RIRBasic *>(param) : RIRBasic::Get())
        if (SourceTree *sources = main->Ui()->sources)
            sources->SelectGroupItem(item, false, false);
    RIRSource source = rir_sceneitem_get_source(item);
    const char *id = source ? rir_source_get_id(source) : nullptr;
    if (!source || !id)
        return true;
    // The group keeps its place and size and loses its rotation, bounds and crop.
    reset_sceneitem(id, source, item, true);
    return true;
}

bool nudge_callback(rir_scene_t *, rir_sceneitem_t *item, void *param)
{
    // Returning here also keeps the children of a locked group from moving.
    if (rir_sceneitem_locked(item))
        return true;
    const vec2 offset = *static_cast<vec2 *>(param);
    // A selected group moves as a whole and its children are not visited, otherwise they would be
    // carried by the group and moved once more themselves.
    if (rir_sceneitem_selected(item)) {
        vec2 pos;
        rir_sceneitem_get_pos(item, &pos);
        pos.x += offset.x;
        pos.y += offset.y;
        rir_sceneitem_set_pos(item, &pos);
    } else if (rir_sceneitem_is_group(item)) {
        // Children have positions in the group's own space, so the canvas offset is turned into
        // that space by the inverse of the group's transform. In an unrotated group at scale 2, an
        // offset of 10 becomes 5 for a child, which shows as 10 on the canvas.
        matrix4 draw;
        rir_sceneitem_get_draw_transform(item, &draw);
        // The offset is a direction and not a point, so the group's translation is cleared before
        // inverting; left in, the group's position would be added to the step.
        vec4_set(&draw.t, 0.0f, 0.0f, 0.0f, 1.0f);
        matrix4 inverse;
        matrix4_inv(&inverse, &draw);
        vec3 inner;
        vec3_set(&inner, offset.x, offset.y, 0.0f);
        vec3_transform(&inner, &inner, &inverse);
        vec2 carried{inner.x, inner.y};
        rir_sceneitem_group_enum_items(item, nudge_callback, &carried);
    }
    return true;
}

} // namespace

// The returned scene is a plain pointer kept alive by holder, so holder has to stay in scope and
// unchanged for as long as the scene is used.
rir_scene_t *RIRBasic::CurrentSceneForEdit(RIRSource &holder)
{
    holder = RIRSourceAutoRelease(GetCurrentScene());
    return rir_scene_from_source(holder);
}

// Runs edit between the two snapshots and before returning, which is why callers may capture
// locals such as the angle by reference. The entry's name carries the current scene's name.
void RIRBasic::RecordTransformEdit(const char *undoKey, const std::function<void(rir_scene_t *)> &edit)
{
    RIRSource holder;
    const std::string before = TransformSnapshot(CurrentSceneForEdit(holder));
    edit(CurrentSceneForEdit(holder));
    const std::string after = TransformSnapshot(CurrentSceneForEdit(holder));
    const QString name = QTStr(undoKey).arg(QString::fromUtf8(rir_source_get_name(holder)));
    undo_s.add_action(name, undo_redo, undo_redo, before, after, false);
}

// Gives an empty item when nothing is selected or the list has no SourceTreeModel; callers test
// for that.
RIRSceneItem RIRBasic::TopSelectedItem()
{
    auto *model = qobject_cast<SourceTreeModel *>(ui->sources->model());
    const int row = GetTopSelectedSourceItem();
    return model && row >= 0 ? model->Get(row) : RIRSceneItem();
}

void RIRBasic::on_actionCopyTransform_triggered()
{
    RIRSceneItem item = TopSelectedItem();
    if (!item)
        return;
    if (vex_is_dual_output_on() && rir_sceneitem_is_group(item)) {
        VEX_LOG_INFO(MAIN_FRAME_MODULE, "Ingore group source to copy transform action when dual output on.");
        return;
    }
    // From the vertical preview the twin's transform is the one copied.
    if (getIsVerticalPreviewFromAction())
        if (RIRSceneItem twin = vex::sourcelist::VerticalTwin(item))
            item = twin;
    // The transform info does not include the crop, so the two are copied side by side and pasted
    // together.
    rir_sceneitem_get_info2(item, &copiedTransform);
    rir_sceneitem_get_crop(item, &copiedCrop);
    ui->actionPasteTransform->setEnabled(true);
    transformCopied = true;
}

void RIRBasic::on_actionPasteTransform_triggered()
{
    RecordTransformEdit("Undo.Transform.Paste", [this](rir_scene_t *scene) {
        vex_scene_enum_items_all(
            scene,
            [](rir_scene_t *, rir_sceneitem_t *item, void *param) {
                // The window comes in through param because only a lambda without captures
                // converts to the plain function pointer the enumeration takes.
                auto *main = static_cast<RIRBasic *>(param);
                if (!rir_sceneitem_selected(item) || rir_sceneitem_locked(item))
                    return true;
                rir_sceneitem_defer_update_begin(item);
                rir_sceneitem_set_info2(item, &main->copiedTransform);
                rir_sceneitem_set_crop(item, &main->copiedCrop);
                rir_sceneitem_defer_update_end(item);
                return true;
            },
            this);
    });
}

// Also the reset callback of the edit-transform dialog, so a reset from there leaves an undo entry
// as well.
void RIRBasic::on_actionResetTransform_triggered()
{
    RIRSource holder;
    rir_scene_t *scene = CurrentSceneForEdit(holder);
    const std::string before = TransformSnapshot(scene);
    vex_scene_enum_items_all(scene, reset_tr, nullptr);
    const std::string after = TransformSnapshot(scene);
    const QString name = QTStr("Undo.Transform.Reset").arg(QString::fromUtf8(rir_source_get_name(holder)));
    undo_s.add_action(name, undo_redo, undo_redo, before, after, false);
    RIRSource again;
    vex_scene_enum_items_all(CurrentSceneForEdit(again), reset_tr, nullptr);
}

// Resets one group without an undo entry. Passing this clears the mark in this window's source
// list; resetAllGroupTransforms passes null and so reaches the application's main window.
void RIRBasic::resetGroupTransforms(RIRSceneItem item)
{
    reset_group_tr(nullptr, item, this);
}

void RIRBasic::resetAllGroupTransforms()
{
    vex_enum_all_scenes(
        [](void *, rir_source_t *source) {
            rir_scene_t *scene = source ? rir_scene_from_source(source) : nullptr;
            if (scene)
                vex_scene_enum_items_all(scene, reset_group_tr, nullptr);
            return true;
        },
        nullptr);
}

void RIRBasic::on_actionRotate90CW_triggered()
{
    float angle = 90.0f;
    RecordTransformEdit("Undo.Transform.Rotate",
                        [&](rir_scene_t *scene) { vex_scene_enum_items_all(scene, RotateSelectedSources, &angle); });
}

void RIRBasic::on_actionRotate90CCW_triggered()
{
    float angle = -90.0f;
    RecordTransformEdit("Undo.Transform.Rotate",
                        [&](rir_scene_t *scene) { vex_scene_enum_items_all(scene, RotateSelectedSources, &angle); });
}

void RIRBasic::on_actionRotate180_triggered()
{
    float angle = 180.0f;
    RecordTransformEdit("Undo.Transform.Rotate",
                        [&](rir_scene_t *scene) { vex_scene_enum_items_all(scene, RotateSelectedSources, &angle); });
}

void RIRBasic::on_actionFlipHorizontal_triggered()
{
    vec2 factor{-1.0f, 1.0f};
    RecordTransformEdit("Undo.Transform.HFlip", [&](rir_scene_t *scene) {
        vex_scene_enum_items_all(scene, MultiplySelectedItemScale, &factor);
    });
}

void RIRBasic::on_actionFlipVertical_triggered()
{
    vec2 factor{1.0f, -1.0f};
    RecordTransformEdit("Undo.Transform.VFlip", [&](rir_scene_t *scene) {
        vex_scene_enum_items_all(scene, MultiplySelectedItemScale, &factor);
    });
}

void RIRBasic::on_actionFitToScreen_triggered()
{
    // Inner scaling keeps the proportions: a 1000x500 source on a 1920x1080 canvas takes the
    // smaller of 1.92 and 2.16, becomes 1920x960 and is centred with 60 free above and below.
    rir_bounds_type type = RIR_BOUNDS_SCALE_INNER;
    RecordTransformEdit("Undo.Transform.FitToScreen",
                        [&](rir_scene_t *scene) { vex_scene_enum_items_all(scene, CenterAlignSelectedItems, &type); });
}

void RIRBasic::on_actionStretchToScreen_triggered()
{
    // Each axis is scaled by itself, so the same 1000x500 source fills 1920x1080 with 1.92 across
    // and 2.16 down, and its proportions change.
    rir_bounds_type type = RIR_BOUNDS_STRETCH;
    RecordTransformEdit("Undo.Transform.StretchToScreen",
                        [&](rir_scene_t *scene) { vex_scene_enum_items_all(scene, CenterAlignSelectedItems, &type); });
}

namespace {

// Centres the items as one block on their canvas (horizontal or vertical).
void CenterItemsOnCanvas(const std::vector<RIRSceneItem> &items, bool vertical, RIRBasic::CenterType type)
{
    if (items.empty())
        return;
    // The extent of the selection starts empty on every side, so that items
    // wholly left of or above the canvas are centred too.
    vec2 tl{FLT_MAX, FLT_MAX};
    vec2 br{-FLT_MAX, -FLT_MAX};
    for (const RIRSceneItem &item : items) {
        vec2 min;
        vec2 max;
        ItemBoxExtent(item, min, max);
        tl.x = std::min(tl.x, min.x);
        tl.y = std::min(tl.y, min.y);
        br.x = std::max(br.x, max.x);
        br.y = std::max(br.y, max.y);
    }
    const vec2 canvas = CanvasSize(vertical);
    // Canvas centre less block centre, worked out once before anything moves. Items that together
    // cover 0 to 400 by 0 to 200 on a 1920x1080 canvas are shifted by 960 - 200 = 760 and 540 -
    // 100 = 440. Since the items share this one shift, their arrangement is kept.
    const vec2 offset{canvas.x * 0.5f - (tl.x + br.x) * 0.5f, canvas.y * 0.5f - (tl.y + br.y) * 0.5f};
    for (const RIRSceneItem &item : items) {
        const vec2 current = ItemBoxTopLeft(item);
        vec2 target{current.x + offset.x, current.y + offset.y};
        // Centring on one axis leaves the other coordinate at the item's present corner.
        if (type == RIRBasic::CenterVerticallyOnly)
            target.x = current.x;
        else if (type == RIRBasic::CenterHorizontallyOnly)
            target.y = current.y;
        MoveItemBoxTopLeft(item, target);
    }
}

} // namespace

void RIRBasic::CenterSelectedSceneItems(const CenterType &type)
{
    QItemSelectionModel *selection = ui->sources->selectionModel();
    const QModelIndexList indexes = selection ? selection->selectedIndexes() : QModelIndexList();
    if (indexes.isEmpty())
        return;
    auto *model = qobject_cast<SourceTreeModel *>(ui->sources->model());
    std::vector<RIRSceneItem> horizontal;
    std::vector<RIRSceneItem> vertical;
    const bool dualOutput = vex_is_dual_output_on();
    for (const QModelIndex &index : indexes) {
        RIRSceneItem item = model ? model->Get(index.row()) : RIRSceneItem();
        if (!item)
            continue;
        rir_transform_info info;
        rir_sceneitem_get_info2(item, &info);
        rir_source_t *source = rir_sceneitem_get_source(item);
        const float w = float(rir_source_get_width(source)) * info.scale.x;
        const float h = float(rir_source_get_height(source)) * info.scale.y;
        // A source without width or height, or with a zero scale, has no area to centre and would
        // only distort the block's extent.
        if (w == 0.0f || h == 0.0f)
            continue;
        // A listed row may have the item, its vertical twin or both selected, so each is tested by
        // itself and goes into its own list.
        if (rir_sceneitem_selected(item))
            horizontal.push_back(item);
        // The selected twin is centred on the vertical canvas.
        if (dualOutput)
            if (RIRSceneItem twin = vex::sourcelist::VerticalSelectedTwin(item))
                vertical.push_back(twin);
    }
    // The two canvases can differ in size, so each list is centred as a separate block.
    CenterItemsOnCanvas(horizontal, false, type);
    CenterItemsOnCanvas(vertical, true, type);
}

void RIRBasic::on_actionCenterToScreen_triggered()
{
    RIRSceneItem item = TopSelectedItem();
    if (!item)
        return;
    if (vex_is_dual_output_on() && rir_sceneitem_is_group(item)) {
        VEX_LOG_INFO(MAIN_FRAME_MODULE, "Ingore group source to center to screen action when dual output on.");
        return;
    }
    RecordTransformEdit("Undo.Transform.Center", [this](rir_scene_t *) { CenterSelectedSceneItems(CenterBoth); });
}

void RIRBasic::on_actionVerticalCenter_triggered()
{
    RecordTransformEdit("Undo.Transform.VCenter",
                        [this](rir_scene_t *) { CenterSelectedSceneItems(CenterVerticallyOnly); });
}

void RIRBasic::on_actionHorizontalCenter_triggered()
{
    RecordTransformEdit("Undo.Transform.HCenter",
                        [this](rir_scene_t *) { CenterSelectedSceneItems(CenterHorizontallyOnly); });
}

void RIRBasic::AddNudgeShortcuts(RIRBasicPreview *preview)
{
    struct Binding
    {
        QKeySequence key;
        MoveDir direction;
        int distance;
    };
    const Binding bindings[] = {
        {QKeySequence(Qt::Key_Up), MoveDir::Up, 1},
        {QKeySequence(Qt::Key_Down), MoveDir::Down, 1},
        {QKeySequence(Qt::Key_Left), MoveDir::Left, 1},
        {QKeySequence(Qt::Key_Right), MoveDir::Right, 1},
        {QKeySequence(Qt::SHIFT | Qt::Key_Up), MoveDir::Up, 10},
        {QKeySequence(Qt::SHIFT | Qt::Key_Down), MoveDir::Down, 10},
        {QKeySequence(Qt::SHIFT | Qt::Key_Left), MoveDir::Left, 10},
        {QKeySequence(Qt::SHIFT | Qt::Key_Right), MoveDir::Right, 10},
    };
    for (const Binding &binding : bindings) {
        auto *action = new QAction(preview);
        action->setShortcut(binding.key);
        // The keys work only while the preview itself has the focus, so arrow keys keep their
        // meaning in lists and text fields.
        action->setShortcutContext(Qt::WidgetShortcut);
        preview->addAction(action);
        // The action is a child of the preview, so it cannot fire with a preview that has been
        // destroyed.
        connect(action, &QAction::triggered, this,
                [this, binding, preview] { Nudge(binding.distance, binding.direction, preview); });
    }
}

// Moves the selection by one step and gathers quick repeats into one undo entry. The first press
// takes the "before" snapshot and each press restarts a one second timer; the "after" snapshot is
// taken when it runs out. Presses at 0, 300 and 900 ms give a single entry at about 1900 ms.
// Nothing happens for a null or locked preview.
void RIRBasic::Nudge(int distance, MoveDir direction, RIRBasicPreview *preview)
{
    if (!preview || preview->editLocked)
        return;
    const float n = float(distance);
    // y grows downwards, so Up is negative.
    vec2 offset{0.0f, 0.0f};
    switch (direction) {
    case MoveDir::Up:
        offset.y = -n;
        break;
    case MoveDir::Down:
        offset.y = n;
        break;
    case MoveDir::Left:
        offset.x = -n;
        break;
    case MoveDir::Right:
        offset.x = n;
        break;
    }
    if (!nudgeBurst) {
        nudgeBurst = true;
        RIRSource holder;
        // Has to come before the enumeration at the end of this method, or the first step would be
        // missing from the undo state.
        const std::string before = TransformSnapshot(CurrentSceneForEdit(holder), true);
        // The timer has no parent and is the context of its own connections, so it can outlive the
        // window; it removes itself after firing, and the QPointer tells the handler whether the
        // window still exists.
        auto *timer = new QTimer;
        nudgeTimer = timer;
        connect(
            timer, &QTimer::timeout, timer,
            [self = QPointer<RIRBasic>(this), before] {
                // The window may be gone when the burst ends.
                if (!self)
                    return;
                RIRSource current;
                const std::string after = TransformSnapshot(self->CurrentSceneForEdit(current), true);
                const QString name = QTStr("Undo.Transform").arg(QString::fromUtf8(rir_source_get_name(current)));
                self->undo_s.add_action(name, undo_redo, undo_redo, before, after, false);
                // Lets the next press begin a new burst with a fresh snapshot and timer.
                self->nudgeBurst = false;
            },
            Qt::DirectConnection);
        connect(timer, &QTimer::timeout, timer, &QObject::deleteLater);
        timer->setSingleShot(true);
    }
    if (nudgeTimer) {
        nudgeTimer->stop();
        nudgeTimer->start(1000);
    } else {
        blog(LOG_ERROR, "No nudge timer!");
    }
    RIRSource holder;
    vex_scene_enum_items_all(CurrentSceneForEdit(holder), nudge_callback, &offset);
}

void RIRBasic::on_actionEditTransform_triggered()
{
    RIRSceneItem item = TopSelectedItem();
    if (!item)
        return;
    if (getIsVerticalPreviewFromAction())
        if (RIRSceneItem twin = vex::sourcelist::VerticalTwin(item))
            item = twin;
    CreateEditTransformWindow(item);
}

void RIRBasic::OpenEditTransform(RIRSceneItem item)
{
    // An empty item means the top selected one; if there is none either, no dialog opens.
    if (!item)
        item = TopSelectedItem();
    if (!item)
        return;
    if (vex_is_dual_output_on() && rir_sceneitem_is_group(item)) {
        VEX_LOG_INFO(MAIN_FRAME_MODULE, "Ingore group source to edit transform action when dual output on.");
        return;
    }
    CreateEditTransformWindow(item);
}

void RIRBasic::CreateEditTransformWindow(rir_sceneitem_t *item)
{
    if (editTransformDialog)
        editTransformDialog->close();
    // The dialog gets its snapshots, undo entries and reset through these callbacks. They capture
    // this, so the window must still exist whenever the dialog calls one.
    RIRTransformDialogHost host;
    host.snapshot = [this] {
        RIRSource holder;
        return TransformSnapshot(CurrentSceneForEdit(holder));
    };
    host.currentSceneName = [this] {
        RIRSource holder;
        // Called only to fill holder, from which the name is read; the scene pointer is not
        // needed.
        CurrentSceneForEdit(holder);
        return QString::fromUtf8(rir_source_get_name(holder));
    };
    host.addUndo = [this](const QString &name, const std::string &undo, const std::string &redo) {
        undo_s.add_action(name, undo_redo, undo_redo, undo, redo, false);
    };
    host.reset = [this] { on_actionResetTransform_triggered(); };
    if (RIRApp *app = qobject_cast<RIRApp *>(QCoreApplication::instance()))
        host.shortcutFilter = app->CreateShortcutFilter(this);
    auto *dialog = new RIRBasicTransform(RIRSceneItem(item), this, std::move(host));
    editTransformDialog = dialog;
    dialog->show();
    dialog->setAttribute(Qt::WA_DeleteOnClose);
}

RIRBasicTransform *RIRBasic::EditTransformDialog() const
{
    return editTransformDialog;
}
