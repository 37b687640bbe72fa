// Vertical scenes: private twins of the horizontal scenes, their items, enumeration and rendering.
#include "vertical/vertical-internal.h"

#include "hotkey/hotkey-internal.h"
#include "save/save-internal.h"
#include "scene/scene-internal.h"
#include "source/source-internal.h"

#include "rir/base.h"
#include "rir/calldata.h"
#include "rir/graphics.h"
#include "rir/platform.h"
#include "rir/rir-transition.h"
#include "rir/rir-vertical.h"
#include "rir/rir-vertical-reference.h"
#include "rir/rir-video.h"
#include "rir/signal.h"

#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Ties horizontal scenes to vertical twins and uses the ties to add items, walk scenes and draw
// the vertical picture. A table maps each bound horizontal source to its twin and owns one
// reference to the twin; a second list of weak pairs records which scene shows a reference scene.
// Both sit behind one mutex, and references leave the table first and are released after the lock
// is dropped. The tie is also written by name into the twin's private settings, from which
// bind_loaded restores it after a load. Most other functions go through bound_vertical, whose
// result the caller must release.
struct Bindings
{
    std::mutex mutex;
    // Horizontal scene source -> its vertical scene source (one reference held here).
    std::map<rir_source_t *, rir_source_t *> vertical_of;
    // Reference scene -> the scene that shows it; both weak, so neither is kept alive here.
    struct Shown
    {
        rir_weak_source_t *reference;
        rir_weak_source_t *owner;
    };
    // Holds at most one entry per live reference scene, since binding replaces the earlier one;
    // one owner may appear in several entries.
    std::vector<Shown> shown_by;
};

Bindings &bindings()
{
    static Bindings b;
    return b;
}

} // namespace

namespace vex::vertical {

void forget_shown(rir_source_t *scene_source)
{
    // Entries are collected here and released after the lock, so that no release runs while the
    // mutex is held.
    std::vector<Bindings::Shown> dropped;
    {
        Bindings &b = bindings();
        std::lock_guard lock(b.mutex);
        auto &list = b.shown_by;
        for (auto it = list.begin(); it != list.end();) {
            if (rir_weak_source_references_source(it->reference, scene_source) ||
                rir_weak_source_references_source(it->owner, scene_source)) {
                dropped.push_back(*it);
                it = list.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (const Bindings::Shown &entry : dropped) {
        rir_weak_source_release(entry.reference);
        rir_weak_source_release(entry.owner);
    }
}

void forget_twin(rir_source_t *horizontal)
{
    rir_source_t *vertical = nullptr;
    {
        Bindings &b = bindings();
        std::lock_guard lock(b.mutex);
        auto it = b.vertical_of.find(horizontal);
        if (it == b.vertical_of.end())
            return;
        vertical = it->second;
        // The key is a bare address, so the entry must go before another source can be created at
        // the same place.
        b.vertical_of.erase(it);
    }
    // Released outside the lock: if this was the last reference, the twin's own destruction comes
    // back into forget_twin, and the mutex can't be locked twice by one thread.
    rir_source_release(vertical);
}

} // namespace vex::vertical

namespace {

void on_source_destroy(void *, calldata_t *cd)
{
    if (auto *source = static_cast<rir_source_t *>(calldata_ptr(cd, "source")))
        vex::vertical::forget_twin(source);
}

struct Hooks
{
    // Connects while static objects are initialised, so no explicit setup call is needed.
    Hooks() { signal_handler_connect(rir_get_signal_handler(), "source_destroy", on_source_destroy, nullptr); }
} hooks;

std::string item_uuid(rir_sceneitem_t *item)
{
    std::lock_guard lock(vex::core::scene_mutex());
    std::string uuid = rir_data_get_string(item->private_settings, "uuid");
    // An item without an id gets one now and keeps it in its settings, so later calls return the
    // same value and a vertical copy can carry it too.
    if (uuid.empty()) {
        char *fresh = os_generate_uuid();
        uuid = fresh ? fresh : "";
        bfree(fresh);
        rir_data_set_string(item->private_settings, "uuid", uuid.c_str());
    }
    return uuid;
}

// The vertical canvas size: the vertical video's, or the main canvas turned upright.
void vertical_size(uint32_t *cx, uint32_t *cy)
{
    rir_video_info ovi{};
    // A vertical video with a zero side counts as not set. A main canvas of 1920x1080 then gives
    // 1080x1920, and without either video the fixed size at the end applies.
    if (vex_get_vertical_video_info(&ovi) && ovi.base_width && ovi.base_height) {
        *cx = ovi.base_width;
        *cy = ovi.base_height;
    } else if (rir_get_video_info(&ovi) && ovi.base_width && ovi.base_height) {
        *cx = ovi.base_height;
        *cy = ovi.base_width;
    } else {
        *cx = 1080;
        *cy = 1920;
    }
}

// The first scene of a name, with a reference. Other sources of the name are passed over: a
// transition of it, which the save leaves out, would bind nothing now and the scene at the next load.
rir_source_t *scene_named(const std::string &name)
{
    struct Find
    {
        const std::string &name;
        rir_source_t *found = nullptr;
    } find{name};
    // A group's vertical canvas is bound by its name like a scene's.
    rir_enum_all_sources(
        [](void *data, rir_source_t *source) {
            auto *f = static_cast<Find *>(data);
            if ((source->id != "scene" && source->id != "group") || source->is_private || source->removed.load() ||
                rir_source_get_name(source) != f->name)
                return true;
            f->found = rir_source_get_ref(source);
            // Returning false ends the walk. If no reference could be taken, found is still null
            // and the search goes on to the next source.
            return !f->found;
        },
        &find);
    return find.found;
}

} // namespace

namespace vex::vertical {

rir_scene_t *bound_vertical(rir_source_t *horizontal)
{
    Bindings &b = bindings();
    std::lock_guard lock(b.mutex);
    auto it = b.vertical_of.find(horizontal);
    if (it == b.vertical_of.end())
        return nullptr;
    // The reference is taken while the lock still protects the table's own one; after unlocking,
    // another thread could unbind the scene and release it. The caller gives it back through the
    // scene's source.
    rir_source_t *ref = rir_source_get_ref(it->second);
    return ref ? rir_scene_from_source(ref) : nullptr;
}

rir_source_t *private_vertical_scene_named(const char *name)
{
    struct Find
    {
        const char *name;
        rir_source_t *found = nullptr;
    } find{name};
    // An empty name finds nothing, even if a nameless private scene exists.
    if (!name || !*name)
        return nullptr;
    vex_enum_vertical_scenes(
        [](void *data, rir_source_t *source) {
            auto *f = static_cast<Find *>(data);
            if (source->is_private && std::strcmp(rir_source_get_name(source), f->name) == 0)
                f->found = rir_source_get_ref(source);
            return !f->found;
        },
        &find);
    return find.found;
}

void follow_rename(rir_source_t *horizontal)
{
    rir_scene_t *vertical = bound_vertical(horizontal);
    if (!vertical)
        return;
    // Reads the current name, so this has to run after the rename has taken effect.
    const std::string name = rir_source_get_name(horizontal);
    {
        std::lock_guard lock(vertical->source->mutex);
        rir_data_set_string(vertical->source->private_settings, "bound_scene", name.c_str());
    }
    rir_source_release(vertical->source);
}

void bind_loaded(rir_source_t *vertical_source)
{
    bool names_one = false;
    std::string bound;
    {
        // The values are copied out and the lock dropped because vex_bind_vertical_scene locks
        // this same source's mutex again.
        std::lock_guard lock(vertical_source->mutex);
        names_one = rir_data_has_user_value(vertical_source->private_settings, "bound_scene");
        bound = rir_data_get_string(vertical_source->private_settings, "bound_scene");
    }
    // A record without the key names no scene, not a nameless one.
    if (!names_one) {
        blog(LOG_WARNING, "The vertical scene '%s' names no scene it belongs to", rir_source_get_name(vertical_source));
        return;
    }
    rir_source_t *horizontal = scene_named(bound);
    if (horizontal)
        vex_bind_vertical_scene(horizontal->scene, rir_scene_from_source(vertical_source));
    else
        blog(LOG_WARNING, "The vertical scene '%s' names no scene '%s'", rir_source_get_name(vertical_source),
             bound.c_str());
    rir_source_release(horizontal);
}

void render_program()
{
    rir_source_t *program = rir_get_output_source(0);
    vex_source_video_render_vertical(program);
    rir_source_release(program);
}

} // namespace vex::vertical

extern "C" {

rir_scene_t *vex_create_vertical_scene(const char *name)
{
    rir_scene_t *scene = rir_scene_create_private(name);
    if (scene) {
        // The mark goes into the private settings under the source's mutex, the same lock the
        // binding functions here take for them.
        std::lock_guard lock(scene->source->mutex);
        rir_data_set_bool(scene->source->private_settings, "vertical_scene", true);
    }
    if (scene)
        vex::hotkey::watch_vertical_scene(scene->source);
    return scene;
}

void vex_bind_vertical_scene(rir_scene_t *scene, rir_scene_t *vertical_scene)
{
    if (!scene || !vertical_scene || scene == vertical_scene)
        return;
    // This reference belongs to the table; the caller keeps its own and still has to release it.
    rir_source_t *vertical = rir_source_get_ref(vertical_scene->source);
    if (!vertical)
        return;
    {
        std::lock_guard lock(vertical->mutex);
        // Set again here because the scene handed in need not come from vex_create_vertical_scene.
        rir_data_set_bool(vertical->private_settings, "vertical_scene", true);
        rir_data_set_string(vertical->private_settings, "bound_scene", rir_source_get_name(scene->source));
    }
    vex::hotkey::watch_vertical_scene(vertical);
    rir_source_t *old = nullptr;
    {
        Bindings &b = bindings();
        std::lock_guard lock(b.mutex);
        // A first binding creates the slot with null, so old is null. Binding the same twin again
        // takes one reference and releases one, which leaves the count as it was.
        rir_source_t *&slot = b.vertical_of[scene->source];
        old = slot;
        slot = vertical;
    }
    rir_source_release(old);
}

void vex_bind_vertical_reference_scene(rir_scene_t *scene, rir_scene_t *reference_scene)
{
    if (!scene || !reference_scene || scene == reference_scene)
        return;
    rir_weak_source_t *reference = rir_source_get_weak_source(reference_scene->source);
    rir_weak_source_t *owner = rir_source_get_weak_source(scene->source);
    // If only one of the two could be made, it is released here and the list stays unchanged.
    if (!reference || !owner) {
        rir_weak_source_release(reference);
        rir_weak_source_release(owner);
        return;
    }
    std::vector<Bindings::Shown> dropped;
    {
        Bindings &b = bindings();
        std::lock_guard lock(b.mutex);
        auto &list = b.shown_by;
        // The entry of this reference scene is replaced; entries of scenes that are gone go too.
        auto gone = [&](const Bindings::Shown &entry) {
            return rir_weak_source_expired(entry.reference) || rir_weak_source_expired(entry.owner) ||
                   rir_weak_source_references_source(entry.reference, reference_scene->source);
        };
        // Old entries go before the new one is added, as gone() would match the new one too. If R
        // was shown by A and is now bound to B, the pair R, A is dropped and R, B takes its place.
        for (auto it = list.begin(); it != list.end();) {
            if (gone(*it)) {
                dropped.push_back(*it);
                it = list.erase(it);
            } else {
                ++it;
            }
        }
        list.push_back({reference, owner});
    }
    for (const Bindings::Shown &entry : dropped) {
        rir_weak_source_release(entry.reference);
        rir_weak_source_release(entry.owner);
    }
}

rir_source_t *vex_vertical_reference_scene_owner(rir_scene_t *reference_scene)
{
    if (!reference_scene)
        return nullptr;
    Bindings &b = bindings();
    std::lock_guard lock(b.mutex);
    // Expired entries are skipped because they stay in the list until a later bind or forget
    // removes them, and a new scene may have the old address.
    for (const Bindings::Shown &entry : b.shown_by)
        if (!rir_weak_source_expired(entry.reference) &&
            rir_weak_source_references_source(entry.reference, reference_scene->source))
            return rir_weak_source_get_source(entry.owner);
    return nullptr;
}

rir_sceneitem_t *vex_vertical_scene_add(rir_scene_t *scene, rir_source_t *source, rir_sceneitem_t *horizontal_item,
                                        rir_data_t *private_settings)
{
    if (!scene || !source)
        return nullptr;
    rir_scene_t *vertical = nullptr;
    if (vex_is_vertical_scene(scene)) {
        vertical = scene;
        // Taken so that both branches leave this function with one reference to release at the
        // end.
        rir_source_addref(scene->source);
    } else {
        vertical = vex::vertical::bound_vertical(scene->source);
        if (!vertical) {
            std::string name = std::string(rir_source_get_name(scene->source)) + "_vertical";
            vertical = vex_create_vertical_scene(name.c_str());
            // The binding takes its own reference, so releasing the one from creation at the end
            // doesn't destroy the new twin.
            vex_bind_vertical_scene(scene, vertical);
        }
    }
    rir_sceneitem_t *item = rir_scene_add(vertical, source);
    if (item) {
        // A scene's two canvases share one id counter, so that an id names
        // one item of the scene whichever canvas it lies on.
        if (vertical != scene) {
            int64_t id = 0;
            {
                std::lock_guard lock(scene->mutex);
                // With the counter at 7, the new vertical item becomes 8 and the counter stays
                // there, so the next id drawn from it is 9. The id the item got from rir_scene_add
                // is replaced.
                id = ++scene->id_counter;
            }
            rir_sceneitem_set_id(item, id);
            vex::hotkey::item_id_changed(item);
        }
        const char *given = private_settings ? rir_data_get_string(private_settings, "uuid") : "";
        // An id given in the settings wins, then that of the horizontal item, which ties the two
        // items together; with neither, none is set. This is worked out before vertical->mutex is
        // locked, so item_uuid doesn't take its own lock inside it.
        std::string uuid = *given ? std::string(given) : horizontal_item ? item_uuid(horizontal_item) : std::string();
        std::lock_guard lock(vertical->mutex);
        // Applied before the uuid is written, so that the chosen id is the one that stays.
        if (private_settings)
            rir_data_apply(item->private_settings, private_settings);
        if (!uuid.empty())
            rir_data_set_string(item->private_settings, "uuid", uuid.c_str());
    }
    rir_source_release(vertical->source);
    return item;
}

void vex_enum_all_scenes(vex_enum_scene_cb callback, void *param)
{
    if (!callback)
        return;
    struct Walk
    {
        vex_enum_scene_cb callback;
        void *param;
    } walk{callback, param};
    rir_enum_all_sources(
        [](void *data, rir_source_t *source) {
            auto *w = static_cast<Walk *>(data);
            // Groups have another id and are left out here, unlike in scene_named.
            if (source->id != "scene" || source->removed.load())
                return true;
            // Private scenes are passed over unless they are vertical ones, so twins are listed
            // beside the public scenes.
            if (source->is_private && !vex_is_vertical_scene(source->scene))
                return true;
            return w->callback(w->param, source);
        },
        &walk);
}

void vex_enum_vertical_scenes(vex_enum_scene_cb callback, void *param)
{
    if (!callback)
        return;
    struct Walk
    {
        vex_enum_scene_cb callback;
        void *param;
    } walk{callback, param};
    vex_enum_all_scenes(
        [](void *data, rir_source_t *source) {
            auto *w = static_cast<Walk *>(data);
            // Returning true for other scenes keeps the walk going; only the callback's own false
            // ends it.
            return vex_is_vertical_scene(source->scene) ? w->callback(w->param, source) : true;
        },
        &walk);
}

void vex_scene_enum_items_all(rir_scene_t *scene, rir_scene_enum_item_cb callback, void *param)
{
    if (!scene || !callback)
        return;
    // The items of both canvases are gathered first, horizontal before vertical, so the list is
    // fixed before the first callback runs and changes made by a callback don't disturb the loop.
    std::vector<std::pair<rir_scene_t *, rir_sceneitem_t *>> all;
    for (rir_sceneitem_t *item : vex::save::scene_items(scene))
        all.emplace_back(scene, item);
    // A scene that is vertical itself has no second canvas, so only its own items are listed.
    rir_scene_t *vertical = vex_is_vertical_scene(scene) ? nullptr : vex::vertical::bound_vertical(scene->source);
    for (rir_sceneitem_t *item : vex::save::scene_items(vertical))
        all.emplace_back(vertical, item);
    bool go_on = true;
    for (auto &[owner, item] : all) {
        if (go_on)
            go_on = callback(owner, item, param);
        // Runs for every gathered item, also after the callback has asked to stop, which is why
        // the loop has no early exit.
        rir_sceneitem_release(item);
    }
    // Kept until here so that the owner passed to the callbacks stays alive.
    if (vertical)
        rir_source_release(vertical->source);
}

uint32_t vex_source_get_vertical_width(rir_source_t *source)
{
    if (!source)
        return 0;
    // Only scenes take the canvas size. With a 1920x1080 main canvas and no vertical video, a
    // scene reports 1080 wide, while a 1280x720 source still reports 1280.
    if (source->id != "scene")
        return rir_source_get_width(source);
    uint32_t cx = 0, cy = 0;
    vertical_size(&cx, &cy);
    return cx;
}

uint32_t vex_source_get_vertical_height(rir_source_t *source)
{
    if (!source)
        return 0;
    if (source->id != "scene")
        return rir_source_get_height(source);
    uint32_t cx = 0, cy = 0;
    vertical_size(&cx, &cy);
    return cy;
}

void vex_source_video_render_vertical(rir_source_t *source)
{
    if (!source)
        return;
    // The program is usually a transition: its vertical picture is that of
    // the scene it shows (the one it goes to while it runs).
    if (rir_source_get_type(source) == RIR_SOURCE_TYPE_TRANSITION) {
        rir_source_t *active = rir_transition_get_active_source(source);
        if (active) {
            // A transition that names itself as active would recurse without end, so nothing is
            // drawn for it. An active source that is a transition too is followed further down.
            if (active != source)
                vex_source_video_render_vertical(active);
            rir_source_release(active);
            return;
        }
    }
    // Null for other sources, for scenes that are vertical already and for scenes without a twin;
    // these are drawn as they are below.
    rir_scene_t *vertical = source->id == "scene" && !vex_is_vertical_scene(source->scene)
                                ? vex::vertical::bound_vertical(source)
                                : nullptr;
    if (vertical) {
        rir_source_video_render(vertical->source);
        rir_source_release(vertical->source);
        return;
    }
    rir_source_video_render(source);
}

void vex_source_video_render_landscape(rir_source_t *source)
{
    // Draws the source itself without looking for a twin, so a horizontal scene keeps its
    // horizontal items.
    rir_source_video_render(source);
}

} // extern "C"
