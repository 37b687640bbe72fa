// Scenes and groups: the scene source type, items, lookup, ordering and groups.
#include "scene/scene-internal.h"

#include "rir/rir-vertical.h"
#include "vertical/vertical-internal.h"

#include "rir/base.h"
#include "rir/rir-data.h"

#include <algorithm>

namespace vex::core {

// Scenes and groups are one structure behind two registered source types, and each scene lives and
// dies with its own source, so counting references on a scene means counting them on that source.
// Items sit in a list from bottom to top, where the list owns one reference per item and each item
// owns one on the source it shows. Changes follow a common path: the list is edited under the
// shared scene lock, then showing and active counts are passed to the child or taken back, group
// boxes are recomputed, and signals are raised once the lock is dropped. Ticking and drawing read
// the same lists, so edits to them must hold that lock.
void register_transition_types(); // transition code
void scene_load(void *data, rir_data_t *settings);

namespace {

// Registry of live scenes with a lock of its own, apart from the scene lock. Code here lets go of
// this lock before it takes the scene lock, so the two are not held together.
struct SceneList
{
    std::mutex mutex;
    std::vector<rir_scene *> scenes; // scenes and groups alive
};

// The list is built on first use, so it is ready however early the first scene is created.
SceneList &scene_list()
{
    static SceneList l;
    return l;
}

// Runs while the source is being created and ties the two together: the scene points to its source
// without a reference, and source->scene is what make_scene hands out afterwards.
void *scene_create(rir_data_t *, rir_source_t *source, bool group)
{
    auto *scene = new rir_scene;
    scene->source = source;
    scene->is_group = group;
    source->scene = scene;
    register_alive(scene, 3);
    SceneList &l = scene_list();
    std::lock_guard lock(l.mutex);
    l.scenes.push_back(scene);
    return scene;
}

// Takes the scene out of the registry before touching its items, so scenes_forget_source can no
// longer come across it. The structure is deleted last, after the source has lost its pointer to
// it.
void scene_destroy(void *data)
{
    auto *scene = static_cast<rir_scene *>(data);
    vex::vertical::forget_canvases(scene);
    vex::vertical::forget_twin(scene->source);
    vex::vertical::forget_shown(scene->source);
    {
        SceneList &l = scene_list();
        std::lock_guard lock(l.mutex);
        l.scenes.erase(std::remove(l.scenes.begin(), l.scenes.end(), scene), l.scenes.end());
    }
    std::vector<rir_sceneitem_t *> items;
    {
        std::lock_guard lock(scene->mutex);
        // Swapping empties the scene's list under the lock, and the items are then released
        // without it, since a release can destroy a source and run that source's own code.
        items.swap(scene->items);
    }
    for (rir_sceneitem_t *item : items) {
        // An item may outlive its scene when someone else holds a reference. A null parent tells
        // the item functions that there is no scene left to lock, signal or resize.
        item->parent = nullptr;
        rir_sceneitem_release(item);
    }
    scene->source->scene = nullptr;
    unregister_alive(scene);
    delete scene;
}

// A plain scene has no size of its own and reports the base canvas, while a group reports the box
// stored in it. The height works the same way.
uint32_t scene_width(void *data)
{
    auto *scene = static_cast<rir_scene *>(data);
    return scene->is_group ? scene->cx : base_width();
}

uint32_t scene_height(void *data)
{
    auto *scene = static_cast<rir_scene *>(data);
    return scene->is_group ? scene->cy : base_height();
}

void scene_render(void *data, gs_effect_t *)
{
    render_scene(static_cast<rir_scene *>(data));
}

// Children that a visible item shows; collected first so no callback runs under the lock.
void scene_enum(void *data, rir_source_enum_proc_t cb, void *param, bool active_only)
{
    auto *scene = static_cast<rir_scene *>(data);
    std::vector<rir_source_t *> children;
    {
        std::lock_guard lock(scene->mutex);
        for (rir_sceneitem_t *item : scene->items) {
            if (active_only && !item->visible)
                continue;
            // The extra reference keeps the child alive until its turn, even if an earlier
            // callback removes the item that showed it.
            rir_source_addref(item->source);
            children.push_back(item->source);
        }
    }
    for (rir_source_t *child : children) {
        cb(scene->source, child, param);
        rir_source_release(child);
    }
}

// Watches for sources whose size has changed since their item's matrices were last computed. For
// example, an item computed at 1280x720 whose source now reports 1920x1080 is recomputed and then
// announced through "item_transform". The signals wait until the lock is released, with a
// reference on each item so that a listener may remove it.
void scene_tick(void *data, float)
{
    auto *scene = static_cast<rir_scene *>(data);
    std::vector<rir_sceneitem_t *> changed;
    {
        std::lock_guard lock(scene->mutex);
        for (rir_sceneitem_t *item : scene->items) {
            // A deferred item keeps its old last_cx and last_cy, so a size change that came in the
            // meantime is still noticed by the first tick after the deferral ends.
            if (item->defer_update > 0)
                continue;
            const uint32_t cx = rir_source_get_width(item->source);
            const uint32_t cy = rir_source_get_height(item->source);
            if (cx != item->last_cx || cy != item->last_cy) {
                update_item_transform(item);
                rir_sceneitem_addref(item);
                changed.push_back(item);
            }
        }
    }
    for (rir_sceneitem_t *item : changed) {
        scene_item_signal(scene, "item_transform", item);
        rir_sceneitem_release(item);
    }
}

const char *scene_name(void *)
{
    return "Scene";
}

const char *group_name(void *)
{
    return "Group";
}

// Describes either type from one set of callbacks. Only the id, the name and the creation differ;
// the rest ask is_group at run time.
rir_source_info scene_info(bool group)
{
    rir_source_info info{};
    info.id = group ? "group" : "scene";
    info.type = RIR_SOURCE_TYPE_SCENE;
    info.output_flags = RIR_SOURCE_VIDEO | RIR_SOURCE_CUSTOM_DRAW | RIR_SOURCE_COMPOSITE;
    info.get_name = group ? group_name : scene_name;
    // The create callback has no parameter for the kind of scene, so each of the two lambdas
    // passes its own fixed flag.
    info.create = group ? [](rir_data_t *s, rir_source_t *src) { return scene_create(s, src, true); }
                        : [](rir_data_t *s, rir_source_t *src) { return scene_create(s, src, false); };
    info.destroy = scene_destroy;
    info.get_width = scene_width;
    info.get_height = scene_height;
    info.video_render = scene_render;
    info.video_tick = scene_tick;
    info.load = scene_load;
    info.enum_active_sources = [](void *data, rir_source_enum_proc_t cb, void *param) {
        scene_enum(data, cb, param, true);
    };
    info.enum_all_sources = [](void *data, rir_source_enum_proc_t cb, void *param) {
        scene_enum(data, cb, param, false);
    };
    return info;
}

// Creates the source and returns the scene that scene_create attached to it. The caller owns the
// reference that came with the source and gives it back through rir_scene_release or by releasing
// the source. Returns null when no source was created.
rir_scene_t *make_scene(const char *name, bool is_private, bool group)
{
    rir_source_t *source = is_private ? rir_source_create_private(group ? "group" : "scene", name, nullptr)
                                      : rir_source_create(group ? "group" : "scene", name, nullptr, nullptr);
    return source ? source->scene : nullptr;
}

// Hands the scene's state (showing, active) to a child that starts or stops being shown by it.
void attach_child(rir_scene *scene, rir_source_t *child)
{
    // One count is passed on, however many the scene holds: a scene shown in two places and active
    // in one adds one showing and one active to the child. detach_child takes back the same single
    // counts in the opposite order.
    if (scene->source->showing.load() > 0)
        rir_source_inc_showing(child);
    if (scene->source->active.load() > 0)
        rir_source_inc_active(child);
}

void detach_child(rir_scene *scene, rir_source_t *child)
{
    if (scene->source->active.load() > 0)
        rir_source_dec_active(child);
    if (scene->source->showing.load() > 0)
        rir_source_dec_showing(child);
}

// True when adding `source` to `scene` would make the scene contain itself.
bool would_loop(rir_scene *scene, rir_source_t *source)
{
    if (source == scene->source)
        return true;
    rir_scene *child = source->scene;
    if (!child)
        return false;
    // Each level takes the lock again, which works because all scenes share one recursive mutex.
    std::lock_guard lock(child->mutex);
    for (rir_sceneitem_t *item : child->items)
        if (would_loop(scene, item->source))
            return true;
    return false;
}

// The item starts with one reference, which is meant for the scene's list, and takes its own on
// the source. It is not in any list yet: the caller must set the id and call link_locked.
rir_sceneitem_t *new_item(rir_scene *scene, rir_source_t *source)
{
    auto *item = new rir_scene_item;
    item->parent = scene;
    rir_source_addref(source);
    item->source = source;
    item->private_settings = rir_data_create();
    register_alive(item, 2);
    return item;
}

// Takes an item out of its scene's list (lock held by the caller); the scene's reference passes on.
void unlink_locked(rir_sceneitem_t *item)
{
    rir_scene *scene = item->parent;
    auto &items = scene->items;
    items.erase(std::remove(items.begin(), items.end(), item), items.end());
    if (item->source->scene && item->source->scene->is_group && item->source->scene->group_item == item)
        item->source->scene->group_item = nullptr;
}

// Inserts the item, taking over the reference the caller holds for the list. An index past the end
// is cut to the end, so a position that has become too large puts the item on top.
void link_locked(rir_scene *scene, rir_sceneitem_t *item, size_t index)
{
    item->parent = scene;
    index = std::min(index, scene->items.size());
    scene->items.insert(scene->items.begin() + long(index), item);
    // The item linked last becomes the group's group_item. A caller that only shows a group held
    // elsewhere must put the earlier pointer back, as rir_scene_add does for vertical scenes.
    if (item->source->scene && item->source->scene->is_group)
        item->source->scene->group_item = item;
    // The matrices depend on the placement, so the placement must be final before linking;
    // move_item therefore calls carry_placement first.
    update_item_transform(item);
}

void signal_reorder(rir_scene *scene)
{
    calldata_t cd;
    calldata_init(&cd);
    calldata_set_ptr(&cd, "scene", scene);
    signal_handler_signal(scene->source->signals, "reorder", &cd);
    calldata_free(&cd);
}

// Recomputes a group's size unless its item defers that.
void resize_group(rir_scene *scene)
{
    if (!scene->is_group)
        return;
    std::lock_guard lock(scene_mutex());
    if (scene->group_item && scene->group_item->defer_group_resize > 0)
        return;
    update_group_size(scene);
}

// Carries an item's placement across a group's transform: into the group's space
// (entering) or onto the parent's canvas (leaving), so that it shows where it did.
void carry_placement(rir_sceneitem_t *item, const rir_sceneitem_t *group_item, bool entering)
{
    if (!group_item)
        return;
    const vec2 gs = group_item->box_scale;
    if (entering) {
        matrix4 inv;
        // A transform that has no inverse, such as one scaled to nothing, cannot say where the
        // item lies inside the group, so the item keeps its placement unchanged.
        if (!matrix4_inv(&inv, &group_item->draw_transform))
            return;
        vec3 p, out;
        vec3_set(&p, item->pos.x, item->pos.y, 0);
        vec3_transform(&out, &p, &inv);
        item->pos = {out.x, out.y};
        // A zero scale on either axis would make the division infinite, so the item then keeps its
        // own scale.
        if (gs.x != 0.0f && gs.y != 0.0f)
            item->scale = {item->scale.x / gs.x, item->scale.y / gs.y};
        item->rot -= group_item->rot;
    } else {
        vec3 p, out;
        vec3_set(&p, item->pos.x, item->pos.y, 0);
        vec3_transform(&out, &p, &group_item->draw_transform);
        item->pos = {out.x, out.y};
        item->scale = {item->scale.x * gs.x, item->scale.y * gs.y};
        item->rot += group_item->rot;
    }
}

// Moves an item from its scene into another scene; `via`, when given, is the group item
// whose transform the item enters (into its group) or leaves (out of it).
void move_item(rir_sceneitem_t *item, rir_scene *to, size_t index, const rir_sceneitem_t *via, bool entering)
{
    rir_scene *from = item->parent;
    if (!from || from == to)
        return;
    const bool visible = item->visible;
    {
        // Leaving one list and entering the other happen under one lock, so the render thread
        // cannot draw a frame in which the item is in neither scene.
        std::lock_guard lock(scene_mutex());
        unlink_locked(item);
        carry_placement(item, via, entering);
        link_locked(to, item, index);
    }
    if (visible) {
        // The new scene's counts are added before the old one's are dropped. The other way round,
        // a source shown by both could fall to zero and be stopped and started again.
        attach_child(to, item->source);
        detach_child(from, item->source);
    }
    resize_group(from);
    resize_group(to);
    signal_reorder(from);
    if (to != from)
        signal_reorder(to);
}

// The end of an item's show or hide transition: the item is hidden at the end of a hide.
void item_transition_stopped(void *data, calldata_t *cd)
{
    auto *item = static_cast<rir_sceneitem_t *>(data);
    auto *source = static_cast<rir_source_t *>(calldata_ptr(cd, "source"));
    rir_source_t *done = nullptr;
    bool hide = false;
    {
        std::lock_guard lock(scene_mutex());
        // Acts only for the transition recorded as running. Clearing that record under the lock
        // means a second stop signal for the same run finds no match and leaves the references
        // alone.
        if (!source || item->running_transition != source)
            return;
        done = item->running_transition;
        item->running_transition = nullptr;
        hide = item->hiding;
        item->hiding = false;
    }
    signal_handler_disconnect(rir_source_get_signal_handler(done), "transition_stop", item_transition_stopped, item);
    if (item->parent)
        detach_child(item->parent, done);
    // An item stays visible while its hide transition plays, because render_scene skips invisible
    // items. Only now does it really become hidden, with the matching counts and the
    // "item_visible" signal.
    if (hide)
        rir_sceneitem_set_visible(item, false);
    rir_source_release(done);
    // This may be the last reference and delete the item, so nothing may use it after this line.
    rir_sceneitem_release(item);
}

} // namespace

// The lock has to be recursive: drawing a scene renders nested groups, and many functions here
// call others that lock again on the same thread.
std::recursive_mutex &scene_mutex()
{
    static std::recursive_mutex m;
    return m;
}

void register_core_types()
{
    rir_source_info scene = scene_info(false);
    rir_register_source(&scene);
    rir_source_info group = scene_info(true);
    rir_register_source(&group);
    register_transition_types();
}

// A null scene is accepted and ignored, so callers can pass item->parent for an item that has
// already left its scene.
void scene_item_signal(rir_scene *scene, const char *signal, rir_sceneitem_t *item)
{
    if (!scene)
        return;
    calldata_t cd;
    calldata_init(&cd);
    calldata_set_ptr(&cd, "scene", scene);
    calldata_set_ptr(&cd, "item", item);
    signal_handler_signal(scene->source->signals, signal, &cd);
    calldata_free(&cd);
}

// Removes each item that shows the given source, in scenes and groups alike. It works in two
// passes, first collecting with references and then removing, because removal edits the lists and
// raises signals.
void scenes_forget_source(rir_source_t *source)
{
    std::vector<rir_scene *> scenes;
    {
        SceneList &l = scene_list();
        std::lock_guard lock(l.mutex);
        // A scene whose source can no longer be referenced is on its way out and is skipped. The
        // others keep the reference until their items are gone, so a scene cannot vanish between
        // the registry lock and the loop below.
        for (rir_scene *s : l.scenes)
            if (rir_source_get_ref(s->source))
                scenes.push_back(s);
    }
    for (rir_scene *s : scenes) {
        std::vector<rir_sceneitem_t *> doomed;
        {
            std::lock_guard lock(s->mutex);
            for (rir_sceneitem_t *item : s->items)
                if (item->source == source) {
                    rir_sceneitem_addref(item);
                    doomed.push_back(item);
                }
        }
        for (rir_sceneitem_t *item : doomed) {
            rir_sceneitem_remove(item);
            rir_sceneitem_release(item);
        }
        rir_source_release(s->source);
    }
}

rir_sceneitem_t *find_item_locked(rir_scene *scene, const std::function<bool(rir_sceneitem_t *)> &match)
{
    for (rir_sceneitem_t *item : scene->items)
        if (match(item))
            return item;
    return nullptr;
}

// No group item is passed on, so the position, scale and rotation numbers go over unchanged, and
// only the matrices are computed anew.
void move_item_to(rir_sceneitem_t *item, rir_scene *to)
{
    if (item && to)
        move_item(item, to, to->items.size(), nullptr, false);
}

} // namespace vex::core

using namespace vex::core;

extern "C" {

rir_scene_t *rir_scene_create(const char *name)
{
    return make_scene(name, false, false);
}

rir_scene_t *rir_scene_create_private(const char *name)
{
    return make_scene(name, true, false);
}

// Builds a new scene with an item for each one that can be added. In the reference modes ordinary
// sources are shared; in the copy modes they are duplicated, except those flagged
// RIR_SOURCE_DO_NOT_DUPLICATE. The private modes also make the new scene and its copies private.
// The caller owns the returned scene.
rir_scene_t *rir_scene_duplicate(rir_scene_t *scene, const char *name, enum rir_scene_duplicate_type type)
{
    if (!scene)
        return nullptr;
    const bool is_private = type == RIR_SCENE_DUP_PRIVATE_REFS || type == RIR_SCENE_DUP_PRIVATE_COPY;
    const bool copy = type == RIR_SCENE_DUP_COPY || type == RIR_SCENE_DUP_PRIVATE_COPY;
    rir_scene_t *dup = make_scene(name, is_private, scene->is_group);
    std::vector<rir_sceneitem_t *> items;
    {
        std::lock_guard lock(scene->mutex);
        items = scene->items;
        for (rir_sceneitem_t *item : items)
            rir_sceneitem_addref(item);
        dup->id_counter = scene->id_counter;
        dup->custom_size = scene->custom_size;
        dup->cx = scene->cx;
        dup->cy = scene->cy;
    }
    for (rir_sceneitem_t *item : items) {
        rir_source_t *source = item->source;
        bool own = false;
        // Groups are duplicated in every mode, with the same mode for their children. Sharing one
        // would fail, since rir_scene_add refuses a group that already has an item in a scene.
        if (rir_source_is_group(source)) {
            rir_scene_t *g = rir_scene_duplicate(source->scene, rir_source_get_name(source), type);
            source = g->source;
            own = true;
        } else if (copy && !(source->type->info.output_flags & RIR_SOURCE_DO_NOT_DUPLICATE)) {
            source = rir_source_duplicate(source, rir_source_get_name(source), is_private);
            own = true;
        }
        rir_sceneitem_t *n = rir_scene_add(dup, source);
        // The new item holds its own reference by now, so the one from duplication is given back.
        // If the add was refused, this is what frees the unused copy.
        if (own)
            rir_source_release(source);
        if (n) {
            std::lock_guard lock(dup->mutex);
            // The item keeps its original id in place of the fresh one from rir_scene_add. With
            // ids 3 and 7 and a counter of 9, the two adds hand out 10 and 11, which are replaced
            // by 3 and 7. The counter stays at 11, so later ids cannot clash with the copied ones.
            n->id = item->id;
            n->visible = item->visible;
            n->locked = item->locked;
            n->pos = item->pos;
            n->scale = item->scale;
            n->rot = item->rot;
            n->align = item->align;
            n->bounds_type = item->bounds_type;
            n->bounds_align = item->bounds_align;
            n->bounds = item->bounds;
            n->crop_to_bounds = item->crop_to_bounds;
            n->crop = item->crop;
            n->scale_filter = item->scale_filter;
            n->blend_method = item->blend_method;
            n->blend_type = item->blend_type;
            rir_data_apply(n->private_settings, item->private_settings);
            update_item_transform(n);
        }
        rir_sceneitem_release(item);
    }
    {
        std::lock_guard lock(dup->mutex);
        dup->id_counter = std::max(dup->id_counter, scene->id_counter);
    }
    return dup;
}

void rir_scene_addref(rir_scene_t *scene)
{
    if (scene)
        rir_source_addref(scene->source);
}

void rir_scene_release(rir_scene_t *scene)
{
    if (scene)
        rir_source_release(scene->source);
}

// Returns the scene only if a reference on its source could be taken, and null otherwise. The
// caller releases a non-null result.
rir_scene_t *rir_scene_get_ref(rir_scene_t *scene)
{
    return scene && rir_source_get_ref(scene->source) ? scene : nullptr;
}

rir_source_t *rir_scene_get_source(const rir_scene_t *scene)
{
    return scene ? scene->source : nullptr;
}

// Groups give null here and plain scenes give null in rir_group_from_source, so a source yields a
// scene from at most one of the two.
rir_scene_t *rir_scene_from_source(const rir_source_t *source)
{
    return source && source->scene && !source->scene->is_group ? source->scene : nullptr;
}

rir_scene_t *rir_group_from_source(const rir_source_t *source)
{
    return source && source->scene && source->scene->is_group ? source->scene : nullptr;
}

// Puts the source on top of the scene as a visible item. The returned pointer is borrowed: the
// item's reference belongs to the scene's list, and a caller who wants to keep it must add one.
// Returns null for missing arguments, for a loop, and for a group that is already placed.
rir_sceneitem_t *rir_scene_add(rir_scene_t *scene, rir_source_t *source)
{
    if (!scene || !source)
        return nullptr;
    if (would_loop(scene, source)) {
        blog(LOG_WARNING, "Tried to add '%s' to '%s', which would make the scene contain itself",
             rir_source_get_name(source), rir_source_get_name(scene->source));
        return nullptr;
    }
    // A group lies in one scene; a private vertical scene may show it as well.
    const bool vertical_target = vex_is_vertical_scene(scene);
    if (rir_source_is_group(source) && source->scene->group_item && !vertical_target) {
        blog(LOG_WARNING, "Group '%s' is already in a scene", rir_source_get_name(source));
        return nullptr;
    }
    rir_sceneitem_t *item = new_item(scene, source);
    {
        std::lock_guard lock(scene->mutex);
        rir_sceneitem_t *holder = rir_source_is_group(source) ? source->scene->group_item : nullptr;
        // The counter goes up before it is used, so the first item of a new scene gets id 1, and 0
        // stays free as the answer for no item.
        item->id = ++scene->id_counter;
        // Linking makes the new item the group's group_item. When a vertical scene merely shows a
        // group held elsewhere, the earlier holder is put back, because rir_sceneitem_remove
        // destroys the group along with the item recorded there.
        link_locked(scene, item, scene->items.size());
        if (vertical_target && holder)
            source->scene->group_item = holder;
    }
    attach_child(scene, source);
    resize_group(scene);
    scene_item_signal(scene, "item_add", item);
    return item;
}

// Works on a referenced copy of the list without the lock, so the callback may add, remove or
// reorder items. Items added during the walk are not visited, and items removed during it still
// are.
void rir_scene_enum_items(rir_scene_t *scene, rir_scene_enum_item_cb callback, void *param)
{
    if (!scene || !callback)
        return;
    std::vector<rir_sceneitem_t *> items;
    {
        std::lock_guard lock(scene->mutex);
        items = scene->items;
        for (rir_sceneitem_t *item : items)
            rir_sceneitem_addref(item);
    }
    bool go_on = true;
    for (rir_sceneitem_t *item : items) {
        // After the callback returns false the loop still runs to its end, because each remaining
        // item has a reference to give back.
        if (go_on)
            go_on = callback(scene, item, param);
        rir_sceneitem_release(item);
    }
}

// Searches from the bottom up, so of several items with the same source name the lowest is found.
// The result carries no reference of its own.
rir_sceneitem_t *rir_scene_find_source(rir_scene_t *scene, const char *name)
{
    if (!scene || !name)
        return nullptr;
    std::lock_guard lock(scene->mutex);
    return find_item_locked(
        scene, [name](rir_sceneitem_t *item) { return std::string(rir_source_get_name(item->source)) == name; });
}

// Searches depth first from the bottom and compares a group's own name before its children. It
// descends into groups only; the items of a nested plain scene are not searched.
rir_sceneitem_t *rir_scene_find_source_recursive(rir_scene_t *scene, const char *name)
{
    if (!scene || !name)
        return nullptr;
    std::lock_guard lock(scene->mutex);
    for (rir_sceneitem_t *item : scene->items) {
        if (std::string(rir_source_get_name(item->source)) == name)
            return item;
        if (rir_scene *group = rir_group_from_source(item->source))
            if (rir_sceneitem_t *found = rir_scene_find_source_recursive(group, name))
                return found;
    }
    return nullptr;
}

rir_sceneitem_t *rir_scene_find_sceneitem_by_id(rir_scene_t *scene, int64_t id)
{
    if (!scene)
        return nullptr;
    std::lock_guard lock(scene->mutex);
    return find_item_locked(scene, [id](rir_sceneitem_t *item) { return item->id == id; });
}

rir_sceneitem_t *rir_scene_get_group(rir_scene_t *scene, const char *name)
{
    if (!scene || !name)
        return nullptr;
    std::lock_guard lock(scene->mutex);
    return find_item_locked(scene, [name](rir_sceneitem_t *item) {
        return rir_source_is_group(item->source) && std::string(rir_source_get_name(item->source)) == name;
    });
}

rir_sceneitem_t *rir_scene_add_group(rir_scene_t *scene, const char *name)
{
    return rir_scene_insert_group(scene, name, nullptr, 0);
}

// Creates a group in the scene and moves the given items into it. A group cannot be created inside
// another group, so a group as target gives null. The returned item is borrowed from the scene's
// list.
rir_sceneitem_t *rir_scene_insert_group(rir_scene_t *scene, const char *name, rir_sceneitem_t **items, size_t count)
{
    if (!scene || scene->is_group)
        return nullptr;
    rir_scene_t *group = make_scene(name, scene->source->is_private, true);
    // The group goes where the topmost of its items was.
    size_t index = 0;
    {
        std::lock_guard lock(scene->mutex);
        index = scene->items.size();
        if (count > 0) {
            // Here top is one past the highest given item. In a list of five with the items at 1
            // and 3 chosen, it becomes 4: the group is inserted there, and once both items have
            // left it lies at 2, still below the former topmost item. Items from elsewhere are
            // ignored.
            size_t top = 0;
            for (size_t i = 0; i < count; ++i) {
                auto it = std::find(scene->items.begin(), scene->items.end(), items[i]);
                if (it != scene->items.end())
                    top = std::max(top, size_t(it - scene->items.begin()) + 1);
            }
            index = top;
        }
    }
    rir_sceneitem_t *group_item = new_item(scene, group->source);
    {
        std::lock_guard lock(scene->mutex);
        group_item->id = ++scene->id_counter;
        link_locked(scene, group_item, index);
    }
    attach_child(scene, group->source);
    rir_source_release(group->source); // the item holds it now
    // Items keep their order (bottom to top) inside the group.
    std::vector<rir_sceneitem_t *> ordered;
    {
        std::lock_guard lock(scene->mutex);
        // Walking the scene's list rather than the caller's array gives the stacking order
        // whatever order was passed. An item listed twice is collected twice, but its second move
        // finds it already in the group and does nothing.
        for (rir_sceneitem_t *item : scene->items)
            for (size_t i = 0; i < count; ++i)
                if (items[i] == item && item != group_item)
                    ordered.push_back(item);
    }
    // While the deferral lasts, resize_group skips this group, so its box is not recomputed after
    // each single move.
    rir_sceneitem_defer_group_resize_begin(group_item);
    for (rir_sceneitem_t *item : ordered)
        move_item(item, group, group->items.size(), nullptr, true);
    rir_sceneitem_defer_group_resize_end(group_item);
    // Raised after the children are in, so a listener that looks into the group at once finds it
    // filled.
    scene_item_signal(scene, "item_add", group_item);
    return group_item;
}

bool rir_scene_is_group(const rir_scene_t *scene)
{
    return scene && scene->is_group;
}

// With items 1, 2, 3, 4 from the bottom and the order 3, 1 given, the result is 3, 1, 2, 4. The
// new list is built aside and put in place only when complete, so a foreign or repeated item
// returns false and leaves the old order standing.
bool rir_scene_reorder_items(rir_scene_t *scene, rir_sceneitem_t *const *item_order, size_t item_order_size)
{
    if (!scene || (!item_order && item_order_size))
        return false;
    {
        std::lock_guard lock(scene->mutex);
        std::vector<rir_sceneitem_t *> next;
        for (size_t i = 0; i < item_order_size; ++i) {
            rir_sceneitem_t *item = item_order[i];
            if (std::find(scene->items.begin(), scene->items.end(), item) == scene->items.end() ||
                std::find(next.begin(), next.end(), item) != next.end())
                return false;
            next.push_back(item);
        }
        // Items left out keep their relative order above the given ones.
        for (rir_sceneitem_t *item : scene->items)
            if (std::find(next.begin(), next.end(), item) == next.end())
                next.push_back(item);
        scene->items = next;
    }
    signal_reorder(scene);
    return true;
}

// Orders a scene and its groups in one go. Each entry names an item and the group it belongs in,
// with a null group for the scene itself. Membership is settled first, because
// rir_scene_reorder_items rejects a list holding an item of another scene.
bool rir_scene_reorder_items2(rir_scene_t *scene, struct rir_sceneitem_order_info *item_order, size_t item_order_size)
{
    if (!scene || (!item_order && item_order_size))
        return false;
    // Move items into the groups the order names, then order every list.
    for (size_t i = 0; i < item_order_size; ++i) {
        rir_sceneitem_t *item = item_order[i].item;
        rir_sceneitem_t *group = item_order[i].group;
        if (!item || !item->parent)
            return false;
        rir_scene *target = group ? rir_group_from_source(group->source) : scene;
        if (!target)
            return false;
        if (item->parent != target) {
            if (target->is_group) {
                // Out of another group first, onto the canvas, then into this one.
                if (item->parent != scene && item->parent->group_item)
                    move_item(item, scene, scene->items.size(), item->parent->group_item, false);
                move_item(item, target, target->items.size(), group, true);
            } else if (item->parent->group_item) {
                move_item(item, target, target->items.size(), item->parent->group_item, false);
            }
        }
    }
    std::vector<rir_sceneitem_t *> top;
    // Entries are gathered per group in the order they were given, which becomes the order inside
    // that group. Entries of different groups may be mixed in the input.
    std::vector<std::pair<rir_scene *, std::vector<rir_sceneitem_t *>>> groups;
    for (size_t i = 0; i < item_order_size; ++i) {
        rir_sceneitem_t *item = item_order[i].item;
        if (item_order[i].group) {
            rir_scene *g = rir_group_from_source(item_order[i].group->source);
            auto it = std::find_if(groups.begin(), groups.end(), [g](const auto &p) { return p.first == g; });
            if (it == groups.end())
                groups.push_back({g, {item}});
            else
                it->second.push_back(item);
        } else {
            top.push_back(item);
        }
    }
    rir_scene_reorder_items(scene, top.data(), top.size());
    for (auto &[g, list] : groups)
        rir_scene_reorder_items(g, list.data(), list.size());
    return true;
}

// Drops the items whose source has been marked as removed. They are collected under the lock with
// a reference each and removed after the walk, since removal changes the list being walked.
void rir_scene_prune_sources(rir_scene_t *scene)
{
    if (!scene)
        return;
    std::vector<rir_sceneitem_t *> doomed;
    {
        std::lock_guard lock(scene->mutex);
        for (rir_sceneitem_t *item : scene->items)
            if (rir_source_removed(item->source)) {
                rir_sceneitem_addref(item);
                doomed.push_back(item);
            }
    }
    for (rir_sceneitem_t *item : doomed) {
        rir_sceneitem_remove(item);
        rir_sceneitem_release(item);
    }
}

// Runs the function with the scene lock held, so the render thread draws either none or all of its
// changes. The lock is recursive, so the function may call the other scene functions. By the rule
// of scene_mutex it must not take the graphics context.
void rir_scene_atomic_update(rir_scene_t *scene, rir_scene_atomic_update_func func, void *data)
{
    if (!scene || !func)
        return;
    // The function may drop the last outside reference to the scene; this one keeps it alive until
    // the call has finished.
    rir_scene_addref(scene);
    {
        std::lock_guard lock(scene->mutex);
        func(data, scene);
    }
    rir_scene_release(scene);
}

// A source that cannot be added is passed over without a callback, and the rest are still added.
void rir_sceneitems_add(rir_scene_t *scene, rir_source_t **sources, size_t count, rir_scene_add_sources_cb cb,
                        void *data)
{
    if (!scene || !sources)
        return;
    for (size_t i = 0; i < count; ++i) {
        rir_sceneitem_t *item = rir_scene_add(scene, sources[i]);
        if (item && cb)
            cb(data, item);
    }
}

// ---- items -------------------------------------------------------------------------

void rir_sceneitem_addref(rir_sceneitem_t *item)
{
    if (item)
        item->refs.fetch_add(1);
}

void rir_sceneitem_release(rir_sceneitem_t *item)
{
    // fetch_sub returns the count from before, so 1 means this call gave up the last reference and
    // must free the item.
    if (!item || item->refs.fetch_sub(1) != 1)
        return;
    unregister_alive(item);
    // The pointers are copied out because the item is deleted before its sources are released.
    // Releasing a source can run its destruction, which then no longer meets a half-freed item.
    rir_source_t *source = item->source;
    rir_source_t *show = item->show_transition;
    rir_source_t *hide = item->hide_transition;
    rir_data_release(item->private_settings);
    delete item;
    rir_source_release(show);
    rir_source_release(hide);
    rir_source_release(source);
}

// Takes the item out of its scene and gives up the list's reference, so a caller who still needs
// the item must hold one. The "item_deselect" and "item_remove" signals receive the scene
// explicitly, because the item's parent is already null by then.
void rir_sceneitem_remove(rir_sceneitem_t *item)
{
    if (!item)
        return;
    rir_scene *scene = item->parent;
    if (!scene)
        return;
    // Keeps the scene alive to the end of the function, since listeners or the removal of a group
    // could release it.
    rir_source_addref(scene->source);
    bool visible = false;
    bool holdsGroup = false;
    {
        std::lock_guard lock(scene->mutex);
        // The parent was read before the lock was taken. If another thread moved or removed the
        // item in between, that other call has dealt with it and this one backs out.
        if (item->parent != scene) {
            rir_source_release(scene->source);
            return;
        }
        // Has to be read before unlink_locked, which clears group_item and with it the answer.
        holdsGroup = item->source->scene && item->source->scene->is_group && item->source->scene->group_item == item;
        unlink_locked(item);
        item->parent = nullptr;
        visible = item->visible;
    }
    if (item->selected) {
        item->selected = false;
        scene_item_signal(scene, "item_deselect", item);
    }
    if (visible)
        detach_child(scene, item->source);
    resize_group(scene);
    scene_item_signal(scene, "item_remove", item);
    // A removed group takes its scene with it; a vertical scene's item that
    // only shows the group does not.
    if (rir_scene *group = rir_group_from_source(item->source); group && holdsGroup)
        rir_source_remove(group->source);
    rir_source_release(scene->source);
    rir_sceneitem_release(item);
}

rir_scene_t *rir_sceneitem_get_scene(const rir_sceneitem_t *item)
{
    return item ? item->parent : nullptr;
}

rir_source_t *rir_sceneitem_get_source(const rir_sceneitem_t *item)
{
    return item ? item->source : nullptr;
}

int64_t rir_sceneitem_get_id(const rir_sceneitem_t *item)
{
    return item ? item->id : 0;
}

// Also raises the scene's counter when needed, so that a later add cannot hand out the same id:
// with the counter at 5, setting 12 makes the next new item 13. A smaller id leaves the counter
// alone. Whether another item already has the id is not checked.
void rir_sceneitem_set_id(rir_sceneitem_t *item, int64_t id)
{
    if (!item)
        return;
    item->id = id;
    if (item->parent) {
        std::lock_guard lock(item->parent->mutex);
        item->parent->id_counter = std::max(item->parent->id_counter, id);
    }
}

void rir_sceneitem_select(rir_sceneitem_t *item, bool select)
{
    if (!item || item->selected == select)
        return;
    item->selected = select;
    scene_item_signal(item->parent, select ? "item_select" : "item_deselect", item);
}

bool rir_sceneitem_selected(const rir_sceneitem_t *item)
{
    return item && item->selected;
}

bool rir_sceneitem_locked(const rir_sceneitem_t *item)
{
    return item && item->locked;
}

// Returns true only if the state changed, and only then raises "item_locked". The flag is only
// stored here; the functions in this part that move or reorder items do not consult it.
bool rir_sceneitem_set_locked(rir_sceneitem_t *item, bool lock)
{
    if (!item || item->locked == lock)
        return false;
    item->locked = lock;
    if (item->parent) {
        calldata_t cd;
        calldata_init(&cd);
        calldata_set_ptr(&cd, "scene", item->parent);
        calldata_set_ptr(&cd, "item", item);
        calldata_set_bool(&cd, "locked", lock);
        signal_handler_signal(item->parent->source->signals, "item_locked", &cd);
        calldata_free(&cd);
    }
    return true;
}

bool rir_sceneitem_visible(const rir_sceneitem_t *item)
{
    return item && item->visible;
}

// Changes the flag at once, without any transition. Returns false when nothing changed; an item
// without a scene just stores the flag and returns true.
bool rir_sceneitem_set_visible(rir_sceneitem_t *item, bool visible)
{
    if (!item)
        return false;
    rir_scene *scene = item->parent;
    if (!scene) {
        item->visible = visible;
        return true;
    }
    {
        std::lock_guard lock(scene->mutex);
        // This check also protects the counts: hiding an already hidden item would otherwise take
        // showing and active from its source a second time.
        if (item->visible == visible)
            return false;
        item->visible = visible;
    }
    if (visible)
        attach_child(scene, item->source);
    else
        detach_child(scene, item->source);
    calldata_t cd;
    calldata_init(&cd);
    calldata_set_ptr(&cd, "scene", scene);
    calldata_set_ptr(&cd, "item", item);
    calldata_set_bool(&cd, "visible", visible);
    signal_handler_signal(scene->source->signals, "item_visible", &cd);
    calldata_free(&cd);
    return true;
}

// Up means towards the end of the list, which is drawn later and so lies on top. At either end a
// further step changes nothing and raises no signal.
void rir_sceneitem_set_order(rir_sceneitem_t *item, enum rir_order_movement movement)
{
    if (!item || !item->parent)
        return;
    rir_scene *scene = item->parent;
    {
        std::lock_guard lock(scene->mutex);
        auto &items = scene->items;
        auto it = std::find(items.begin(), items.end(), item);
        if (it == items.end())
            return;
        const size_t idx = size_t(it - items.begin());
        size_t to = idx;
        switch (movement) {
        case RIR_ORDER_MOVE_UP:
            to = std::min(idx + 1, items.size() - 1);
            break;
        case RIR_ORDER_MOVE_DOWN:
            to = idx == 0 ? 0 : idx - 1;
            break;
        case RIR_ORDER_MOVE_TOP:
            to = items.size() - 1;
            break;
        case RIR_ORDER_MOVE_BOTTOM:
            to = 0;
            break;
        }
        if (to == idx)
            return;
        // The target index counts positions after the erase. In a list of four, moving the item at
        // 1 up gives 2: after the erase three remain, and inserting at 2 puts it just above its
        // former neighbour.
        items.erase(it);
        items.insert(items.begin() + long(to), item);
    }
    signal_reorder(scene);
}

void rir_sceneitem_set_order_position(rir_sceneitem_t *item, int position)
{
    if (!item || !item->parent)
        return;
    rir_scene *scene = item->parent;
    {
        std::lock_guard lock(scene->mutex);
        auto &items = scene->items;
        auto it = std::find(items.begin(), items.end(), item);
        if (it == items.end())
            return;
        // Positions outside the list go to the nearest end: in a list of four, -5 becomes 0 and 99
        // becomes 3. The item was found above, so the list is not empty and the upper bound is at
        // least 0.
        const size_t to = size_t(std::clamp(position, 0, int(items.size()) - 1));
        if (size_t(it - items.begin()) == to)
            return;
        items.erase(it);
        items.insert(items.begin() + long(to), item);
    }
    signal_reorder(scene);
}

int rir_sceneitem_get_order_position(rir_sceneitem_t *item)
{
    if (!item || !item->parent)
        return -1;
    std::lock_guard lock(item->parent->mutex);
    auto &items = item->parent->items;
    auto it = std::find(items.begin(), items.end(), item);
    return it == items.end() ? -1 : int(it - items.begin());
}

// Gives the group item that holds the item, provided that group lies in the given scene. An item
// directly on the canvas, or in a group of another scene, gives null.
rir_sceneitem_t *rir_sceneitem_get_group(rir_scene_t *scene, rir_sceneitem_t *item)
{
    if (!scene || !item || !item->parent || !item->parent->is_group)
        return nullptr;
    rir_sceneitem_t *group_item = item->parent->group_item;
    return group_item && group_item->parent == scene ? group_item : nullptr;
}

bool rir_sceneitem_is_group(rir_sceneitem_t *item)
{
    return item && rir_source_is_group(item->source);
}

rir_scene_t *rir_sceneitem_group_get_scene(const rir_sceneitem_t *group)
{
    return group ? rir_group_from_source(group->source) : nullptr;
}

void rir_sceneitem_group_enum_items(rir_sceneitem_t *group, rir_scene_enum_item_cb callback, void *param)
{
    if (rir_scene *g = rir_sceneitem_group_get_scene(group))
        rir_scene_enum_items(g, callback, param);
}

// The item must lie in the same scene as the group item, because its placement is converted from
// that scene's canvas into the group. It ends up on top of the group's children.
void rir_sceneitem_group_add_item(rir_sceneitem_t *group, rir_sceneitem_t *item)
{
    rir_scene *g = rir_sceneitem_group_get_scene(group);
    if (!g || !item || !item->parent || item->parent != group->parent || item == group)
        return;
    move_item(item, g, g->items.size(), group, true);
}

void rir_sceneitem_group_remove_item(rir_sceneitem_t *group, rir_sceneitem_t *item)
{
    rir_scene *g = rir_sceneitem_group_get_scene(group);
    if (!g || !item || item->parent != g || !group->parent)
        return;
    const int index = rir_sceneitem_get_order_position(group);
    // One above the group, so the freed item still covers whatever the group covers.
    move_item(item, group->parent, size_t(index + 1), group, false);
}

// Moves the children out onto the canvas and then removes the group item, which takes the now
// empty group with it if this item is the one that holds it.
void rir_sceneitem_group_ungroup(rir_sceneitem_t *group)
{
    rir_scene *g = rir_sceneitem_group_get_scene(group);
    if (!g || !group->parent)
        return;
    rir_sceneitem_addref(group);
    std::vector<rir_sceneitem_t *> children;
    {
        std::lock_guard lock(g->mutex);
        // Copied because each move_item below takes a child out of this very list.
        children = g->items;
    }
    // Without the deferral the group would be resized after each child, and the transform used to
    // carry the next one could change halfway through.
    rir_sceneitem_defer_group_resize_begin(group);
    // Children go where the group was, keeping their order.
    int index = rir_sceneitem_get_order_position(group);
    // The index is raised before each use: with the group at 2, three children go to 3, 4 and 5,
    // which keeps their order directly above it.
    for (rir_sceneitem_t *child : children)
        move_item(child, group->parent, size_t(++index), group, false);
    rir_sceneitem_defer_group_resize_end(group);
    rir_sceneitem_remove(group);
    rir_sceneitem_release(group);
}

// Returns the item's own settings object, not a copy, with a reference the caller must release.
// Changes made to it are changes to the item.
rir_data_t *rir_sceneitem_get_private_settings(rir_sceneitem_t *item)
{
    if (!item)
        return nullptr;
    rir_data_addref(item->private_settings);
    return item->private_settings;
}

// ---- show and hide transitions --------------------------------------------------------

void rir_sceneitem_set_transition(rir_sceneitem_t *item, bool show, rir_source_t *transition)
{
    if (!item)
        return;
    rir_source_t *&slot = show ? item->show_transition : item->hide_transition;
    // The new reference is taken before the old one is dropped. Setting the transition that is
    // already there could otherwise destroy it before it is stored again.
    rir_source_addref(transition);
    rir_source_release(slot);
    slot = transition;
}

// The result is borrowed; the item keeps its reference, and setting another transition may end the
// source's life.
rir_source_t *rir_sceneitem_get_transition(rir_sceneitem_t *item, bool show)
{
    if (!item)
        return nullptr;
    return show ? item->show_transition : item->hide_transition;
}

void rir_sceneitem_set_transition_duration(rir_sceneitem_t *item, bool show, uint32_t duration_ms)
{
    if (item)
        (show ? item->show_duration : item->hide_duration) = duration_ms;
}

uint32_t rir_sceneitem_get_transition_duration(rir_sceneitem_t *item, bool show)
{
    return item ? (show ? item->show_duration : item->hide_duration) : 0;
}

// Shows or hides the item through its transition, or directly when there is no scene, no
// transition or a zero duration. The work spans two functions: this one takes the references and
// counts, and item_transition_stopped gives them back when the transition ends.
void rir_sceneitem_do_transition(rir_sceneitem_t *item, bool visible)
{
    if (!item)
        return;
    rir_scene *scene = item->parent;
    rir_source_t *tr = visible ? item->show_transition : item->hide_transition;
    const uint32_t duration = visible ? item->show_duration : item->hide_duration;
    // Showing an item that is already visible needs no animation, unless a transition is running.
    // It may be a hide in progress, during which the item still counts as visible, and the show
    // then has to take its place.
    if (!scene || !tr || duration == 0 || (visible && item->visible && !item->running_transition)) {
        rir_sceneitem_set_visible(item, visible);
        return;
    }
    // A transition still running ends first.
    if (rir_source_t *running = item->running_transition)
        rir_transition_force_stop(running);

    rir_transition_set_size(tr, rir_source_get_width(item->source), rir_source_get_height(item->source));
    // A show starts from nothing and ends on the source, while a hide starts from the source and
    // ends on nothing.
    rir_transition_set(tr, visible ? nullptr : item->source);
    {
        std::lock_guard lock(scene->mutex);
        rir_source_addref(tr);
        // Recorded before the handler is connected and the transition started, because the handler
        // ignores a stop from any transition other than the recorded one.
        item->running_transition = tr;
        item->hiding = !visible;
    }
    attach_child(scene, tr);
    rir_sceneitem_addref(item); // until the transition stops
    signal_handler_connect(rir_source_get_signal_handler(tr), "transition_stop", item_transition_stopped, item);
    // A show makes the item visible at the start, since render_scene would otherwise skip it
    // together with its transition. A hide leaves that change to the stop handler.
    if (visible)
        rir_sceneitem_set_visible(item, true);
    rir_transition_start(tr, RIR_TRANSITION_MODE_AUTO, duration, visible ? item->source : nullptr);
}

// The record has a duration even when no transition is set, and then has no id, which
// rir_sceneitem_transition_load reads as none. The caller releases the returned data.
rir_data_t *rir_sceneitem_transition_save(rir_sceneitem_t *item, bool show)
{
    if (!item)
        return nullptr;
    rir_data_t *data = rir_data_create();
    rir_source_t *tr = show ? item->show_transition : item->hide_transition;
    if (tr) {
        rir_data_set_string(data, "id", rir_source_get_unversioned_id(tr));
        rir_data_set_string(data, "versioned_id", rir_source_get_id(tr));
        rir_data_set_string(data, "name", rir_source_get_name(tr));
        rir_data_t *settings = rir_source_get_settings(tr);
        rir_data_set_obj(data, "settings", settings);
        rir_data_release(settings);
    }
    rir_data_set_int(data, "duration", show ? item->show_duration : item->hide_duration);
    return data;
}

void rir_sceneitem_transition_load(rir_sceneitem_t *item, rir_data_t *data, bool show)
{
    if (!item || !data)
        return;
    // The versioned id is preferred, and the plain id serves records that lack it. With neither,
    // the item's transition is cleared.
    const char *id = rir_data_get_string(data, "versioned_id");
    if (!*id)
        id = rir_data_get_string(data, "id");
    if (*id) {
        rir_data_t *settings = rir_data_get_obj(data, "settings");
        rir_source_t *tr = rir_source_create_private(id, rir_data_get_string(data, "name"), settings);
        rir_data_release(settings);
        rir_sceneitem_set_transition(item, show, tr);
        // The item took its own reference in rir_sceneitem_set_transition, so the one from
        // creation is given back here.
        rir_source_release(tr);
    } else {
        rir_sceneitem_set_transition(item, show, nullptr);
    }
    // A record without a duration leaves the current one in place, since reading the missing value
    // would give 0 and switch the transition off.
    if (rir_data_has_user_value(data, "duration"))
        rir_sceneitem_set_transition_duration(item, show, uint32_t(rir_data_get_int(data, "duration")));
}

} // extern "C"
