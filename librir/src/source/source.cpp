// Sources: life cycle, references, identity, settings and the showing/active tree.
#include "scene/scene-internal.h"
#include "source/source-internal.h"
#include "vertical/vertical-internal.h"

#include "rir/base.h"
#include "rir/rir-core.h"
#include "rir/bmem.h"
#include "rir/platform.h"
#include "rir/rir-data.h"
#include "rir/rir-properties.h"
#include "rir/rir-scene.h"

#include <algorithm>
#include <unordered_map>
#include <cstring>

namespace vex::core {

// Called from rir_source_remove after the remove signals have gone out, while that function still
// holds its own reference on the source.
void scenes_forget_source(rir_source_t *source); // scene code

namespace {

// Signal declarations that create_source registers on a new source's own handler. The array is
// handed over without a count, so the closing nullptr must stay last. Names of global signals such
// as "source_create" don't belong here; those go to the handler from rir_get_signal_handler().
const char *const k_source_signals[] = {
    "void destroy(ptr source)",
    "void remove(ptr source)",
    "void update(ptr source)",
    "void update_properties(ptr source)",
    "void save(ptr source)",
    "void load(ptr source)",
    "void activate(ptr source)",
    "void deactivate(ptr source)",
    "void show(ptr source)",
    "void hide(ptr source)",
    "void mute(ptr source, bool muted)",
    "void push_to_mute_changed(ptr source, bool enabled)",
    "void push_to_mute_delay(ptr source, int delay)",
    "void push_to_talk_changed(ptr source, bool enabled)",
    "void push_to_talk_delay(ptr source, int delay)",
    "void enable(ptr source, bool enabled)",
    "void rename(ptr source, string new_name, string prev_name)",
    "void volume(ptr source, in out float volume)",
    "void update_flags(ptr source, int flags)",
    "void audio_sync(ptr source, int offset)",
    "void audio_balance(ptr source, in out float balance)",
    "void audio_mixers(ptr source, in out int mixers)",
    "void audio_monitoring(ptr source, int type)",
    "void audio_activate(ptr source)",
    "void audio_deactivate(ptr source)",
    "void filter_add(ptr source, ptr filter)",
    "void filter_remove(ptr source, ptr filter)",
    "void reorder_filters(ptr source)",
    "void transition_start(ptr source)",
    "void transition_video_stop(ptr source)",
    "void transition_stop(ptr source)",
    "void media_play(ptr source)",
    "void media_pause(ptr source)",
    "void media_restart(ptr source)",
    "void media_stopped(ptr source)",
    "void media_next(ptr source)",
    "void media_previous(ptr source)",
    "void media_started(ptr source)",
    "void media_ended(ptr source)",
    "void media_load(ptr source)",
    "void media_skipped(ptr source)",
    "void media_state_changed(ptr source)",
    "void update_properties_ok_button_enable(ptr source, bool enable)",
    "void item_add(ptr scene, ptr item)",
    "void item_remove(ptr scene, ptr item)",
    "void reorder(ptr scene)",
    "void refresh(ptr scene)",
    "void item_visible(ptr scene, ptr item, bool visible)",
    "void item_locked(ptr scene, ptr item, bool locked)",
    "void item_select(ptr scene, ptr item)",
    "void item_deselect(ptr scene, ptr item)",
    "void item_transform(ptr scene, ptr item)",
    nullptr,
};

// Sources of one name or uuid, in creation order.
using SourceIndex = std::unordered_map<std::string, std::vector<rir_source_t *>>;

// Registry of the sources that have finished creation and still have a strong reference. Its
// pointers own no reference: create_source enters a source, and rir_source_release takes it out
// before the teardown is queued.
struct SourceList
{
    // Lock order is this mutex first, then a source's own. Taking them the other way round could
    // deadlock against a rename or a uuid change. It is not recursive, so signals and plugin
    // callbacks must run after it is released.
    std::mutex mutex;
    std::vector<rir_source_t *> all; // creation order; private ones included
    // Lookups by name and uuid; kept together with the sources' names and
    // uuids, which change only under this mutex (then the source's own).
    SourceIndex by_name;
    // A uuid can map to more than one source, because set_source_uuid does not check for other
    // holders.
    SourceIndex by_uuid;
    // Handed out under the mutex and never reused, so comparing two seq values tells which source
    // was listed first.
    uint64_t next_seq = 0;
};

// The caller holds the list's mutex. The vector of a key stays sorted by seq: with sources 2, 5
// and 9 under a name, a source with seq 4 that takes this name goes in before 5.
void index_add(SourceIndex &index, const std::string &key, rir_source_t *source)
{
    // The subscript creates an empty vector when the key is new.
    std::vector<rir_source_t *> &list = index[key];
    // Creation order: a renamed source may be older than the others of its new name.
    auto at = std::upper_bound(list.begin(), list.end(), source,
                               [](const rir_source_t *a, const rir_source_t *b) { return a->seq < b->seq; });
    list.insert(at, source);
}

// The key must be the one the source was filed under, so callers pass the old name or uuid. An
// unknown key is ignored.
void index_remove(SourceIndex &index, const std::string &key, rir_source_t *source)
{
    auto found = index.find(key);
    if (found == index.end())
        return;
    std::vector<rir_source_t *> &list = found->second;
    list.erase(std::remove(list.begin(), list.end(), source), list.end());
    // Drop the key with its last source; otherwise each abandoned name or uuid would leave an
    // empty vector in the map.
    if (list.empty())
        index.erase(found);
}

// Built on the first call, which C++ makes thread-safe for a local static, so it does not depend
// on the initialisation order of other globals.
SourceList &sources()
{
    static SourceList list;
    return list;
}

// Addresses of live objects with their kind. It lets the helpers that receive a bare void pointer
// find out what it is before they dereference it.
struct Alive
{
    std::mutex mutex;
    // Kind 1 is a source and 3 is treated as a scene by vex_is_alive. alive_kind returns 0 for an
    // unregistered address, so 0 can't serve as a kind.
    std::unordered_map<void *, int> objects; // object, kind
};

Alive &alive()
{
    static Alive a;
    return a;
}

// The source's own handler runs first, then the global one with the same calldata. Private sources
// skip the global signal, as do calls with a null global name.
void signal_pair(rir_source_t *source, const char *name, calldata_t *cd, const char *global)
{
    signal_handler_signal(source->signals, name, cd);
    if (global && !source->is_private)
        signal_handler_signal(rir_get_signal_handler(), global, cd);
}

// Builds the source completely before it is listed, so lookups by name or uuid can't return a
// half-made one. unknown_kind matters only when no type is found for the id; it then selects the
// placeholder type.
rir_source_t *create_source(const char *id, const char *name, rir_data_t *settings, bool is_private,
                            rir_source_type unknown_kind = RIR_SOURCE_TYPE_INPUT)
{
    // A null id can't be assigned to a std::string, so it becomes an empty one.
    if (!id)
        id = "";
    const SourceType *type = find_type(id);
    auto *source = new rir_source;
    // The control block behind weak references. It is a separate allocation because weak holders
    // may outlive the source; destroy_source detaches it and releases the source's own hold on it.
    source->control = new rir_weak_source;
    source->control->target = source;
    source->is_private = is_private;
    source->id = id;
    source->name = name ? name : "";
    char *uuid = os_generate_uuid();
    source->uuid = uuid ? uuid : "";
    bfree(uuid);
    if (type) {
        source->type = type;
        source->id = type->id;
        source->unversioned_id = type->unversioned_id;
    } else {
        // Unknown type: a placeholder that keeps the settings so that the collection round-trips.
        source->type = placeholder_type(unknown_kind);
        // From here on the placeholder type stands in for the real one, so code that reads
        // source->type->info needs no null check.
        source->placeholder = true;
        source->unversioned_id = id;
        source->flags.store(RIR_SOURCE_FLAG_UNREGISTERED_TYPE);
        blog(LOG_WARNING, "Source '%s' has the unknown type '%s'; its settings are kept", source->name.c_str(), id);
    }
    if (settings) {
        // The source shares this very object with the caller and adds its own reference; the
        // caller keeps and must release its own. Later updates of the source write into the same
        // object, so a caller who wants separate settings passes a copy, as rir_source_duplicate
        // does.
        rir_data_addref(settings);
        source->settings = settings;
    } else {
        source->settings = rir_data_create();
    }
    source->private_settings = rir_data_create();
    source->signals = signal_handler_create();
    signal_handler_add_array(source->signals, const_cast<const char **>(k_source_signals));
    source->procs = proc_handler_create();

    // Defaults go in before create runs, so the plugin already sees them in the settings it
    // receives. get_defaults2 wins when a type offers both.
    const rir_source_info &info = source->type->info;
    if (info.get_defaults2)
        info.get_defaults2(info.type_data, source->settings);
    else if (info.get_defaults)
        info.get_defaults(source->settings);
    // Done before create, so that a plugin which passes its source to the object helpers from
    // inside create is recognised. The context is still null at that point.
    register_alive(source, 1);
    if (info.create) {
        source->context = info.create(source->settings, source);
        // A failed create does not undo the source. It is still listed and returned, with a null
        // context, and rir_obj_invalid reports it as invalid.
        if (!source->context)
            blog(LOG_ERROR, "Failed to create source '%s' of type '%s'", source->name.c_str(), source->id.c_str());
    }
    if (source->type->has_ext && source->type->plugin_data && source->context)
        vex_source_set_private_data(source, source->type->plugin_data);
    {
        // The lock starts only here, after the plugin's create, which may itself create or look up
        // sources and would otherwise block on this mutex.
        SourceList &list = sources();
        std::lock_guard lock(list.mutex);
        // Taking the number and appending under one lock keeps the full list in ascending seq
        // order.
        source->seq = list.next_seq++;
        list.all.push_back(source);
        index_add(list.by_name, source->name, source);
        index_add(list.by_uuid, source->uuid, source);
    }
    // Sent after the lock is gone, so handlers can look the new source up. Private sources are not
    // announced.
    if (!is_private) {
        calldata_t cd;
        calldata_init(&cd);
        calldata_set_ptr(&cd, "source", source);
        signal_handler_signal(rir_get_signal_handler(), "source_create", &cd);
        calldata_free(&cd);
    }
    return source;
}

// Calls fn on every child in the showing/active tree (scene items, transition sides, filters).
void for_each_child(rir_source_t *source, bool active_only, const std::function<void(rir_source_t *)> &fn)
{
    const rir_source_info &info = source->type->info;
    // The plugin interface takes a plain function pointer and a void pointer. The lambda captures
    // nothing so that it converts to such a pointer, and the std::function travels through this
    // struct.
    struct Ctx
    {
        const std::function<void(rir_source_t *)> *fn;
    } ctx{&fn};
    auto cb = [](rir_source_t *, rir_source_t *child, void *param) {
        if (child)
            (*static_cast<Ctx *>(param)->fn)(child);
    };
    if (source->context) {
        if (info.enum_active_sources)
            info.enum_active_sources(source->context, cb, &ctx);
        else if (!active_only && info.enum_all_sources)
            info.enum_all_sources(source->context, cb, &ctx);
    }
    // Work on a copy with references held. fn runs callbacks and signals that may lock this source
    // again or change its filters, so the mutex can't be held during the calls, and the references
    // keep a filter alive if it is removed meanwhile.
    std::vector<rir_source_t *> filters;
    {
        std::lock_guard lock(source->mutex);
        filters = source->filters;
        for (rir_source_t *f : filters)
            rir_source_addref(f);
    }
    for (rir_source_t *f : filters) {
        fn(f);
        rir_source_release(f);
    }
}

} // namespace

// Assigns the uuid without asking whether another source has it; claim_source_uuid is the variant
// that refuses.
void set_source_uuid(rir_source_t *source, const std::string &uuid)
{
    SourceList &list = sources();
    std::lock_guard listLock(list.mutex);
    std::lock_guard lock(source->mutex);
    if (source->uuid == uuid)
        return;
    // A source is not listed while its create callback runs or once its last reference is gone.
    // Then only its own field changes; an index entry added now would never be removed and would
    // dangle.
    const bool listed = std::find(list.all.begin(), list.all.end(), source) != list.all.end();
    // Must come before the assignment below, because the entry is filed under the old uuid.
    if (listed)
        index_remove(list.by_uuid, source->uuid, source);
    source->uuid = uuid;
    if (listed)
        index_add(list.by_uuid, source->uuid, source);
}

// Takes the uuid only if no other source that is still in use holds it, and returns false without
// a change otherwise. The check and the assignment share one hold of the list's mutex, so two
// threads claiming the same uuid can't both succeed.
bool claim_source_uuid(rir_source_t *source, const std::string &uuid)
{
    SourceList &list = sources();
    std::lock_guard listLock(list.mutex);
    auto found = list.by_uuid.find(uuid);
    if (found != list.by_uuid.end()) {
        for (rir_source_t *other : found->second) {
            // A removed source stays indexed until its last reference is dropped, so it is skipped
            // here and does not block the claim.
            if (other != source && !other->removed.load())
                return false;
        }
    }
    std::lock_guard lock(source->mutex);
    if (source->uuid == uuid)
        return true;
    const bool listed = std::find(list.all.begin(), list.all.end(), source) != list.all.end();
    if (listed)
        index_remove(list.by_uuid, source->uuid, source);
    source->uuid = uuid;
    if (listed)
        index_add(list.by_uuid, source->uuid, source);
    return true;
}

// Makes create_source, which is local to this file, available to other code, including the choice
// of placeholder kind.
rir_source_t *create_source_as(const char *id, const char *name, rir_data_t *settings, bool is_private,
                               rir_source_type unknown_kind)
{
    return create_source(id, name, settings, is_private, unknown_kind);
}

// For signals whose only argument is the source. Signals with more arguments fill their own
// calldata.
void source_signal(rir_source_t *source, const char *signal, const char *global_signal)
{
    calldata_t cd;
    calldata_init(&cd);
    calldata_set_ptr(&cd, "source", source);
    signal_pair(source, signal, &cd, global_signal);
    calldata_free(&cd);
}

// emplace keeps an existing entry, so an address that was still registered would retain its old
// kind. Objects must therefore be unregistered before their memory is freed and can be reused.
void register_alive(void *obj, int kind)
{
    Alive &a = alive();
    std::lock_guard lock(a.mutex);
    a.objects.emplace(obj, kind);
}

void unregister_alive(void *obj)
{
    Alive &a = alive();
    std::lock_guard lock(a.mutex);
    a.objects.erase(obj);
}

// The answer is a snapshot: the lock is released on return and does not keep the object alive.
int alive_kind(void *obj)
{
    Alive &a = alive();
    std::lock_guard lock(a.mutex);
    auto found = a.objects.find(obj);
    return found == a.objects.end() ? 0 : found->second;
}

// Final teardown, queued by rir_source_release once the count has reached zero and the source has
// left the list. The order runs from listeners to filters, plugin context, graphics, settings and
// handlers, with the control block and the object last.
void destroy_source(rir_source_t *source)
{
    // Set before the signal, so a handler that tries to activate or show the source again gets no
    // effect.
    source->destroying.store(true);
    // Handlers see the source while its settings, filters and context are still in place.
    source_signal(source, "destroy", "source_destroy");

    std::vector<rir_source_t *> filters;
    {
        std::lock_guard lock(source->mutex);
        // The swap moves the list's references into the local vector, so the releases below run
        // without this source's mutex held.
        filters.swap(source->filters);
    }
    for (rir_source_t *f : filters) {
        {
            std::lock_guard lock(f->mutex);
            // Someone else may still hold the filter after the release below; it must not keep a
            // pointer to a parent that is about to be deleted.
            f->filter_parent = nullptr;
        }
        rir_source_release(f);
    }
    const rir_source_info &info = source->type->info;
    if (info.destroy && source->context) {
        // The plugin's destroy runs inside the graphics context, where it may free textures and
        // the like.
        rir_enter_graphics();
        info.destroy(source->context);
        rir_leave_graphics();
    }
    source->context = nullptr;
    rir_enter_graphics();
    free_source_graphics(source);
    rir_leave_graphics();
    rir_data_release(source->settings);
    rir_data_release(source->private_settings);
    // The handlers go only after the plugin's destroy, which may still reach them through the
    // source.
    signal_handler_destroy(source->signals);
    proc_handler_destroy(source->procs);
    // Unregister before the delete, so the object helpers can't match a freed address and cast it.
    unregister_alive(source);
    // Detach the block from the source first, then drop the source's hold on it. Holders of weak
    // references keep the block itself and must not reach the deleted source through it.
    source->control->clear();
    rir_weak_source_release(source->control);
    delete source;
}

} // namespace vex::core

using namespace vex::core;

extern "C" {

rir_source_t *rir_source_create(const char *id, const char *name, rir_data_t *settings, rir_data_t *)
{
    return create_source(id, name, settings, false);
}

rir_source_t *rir_source_create_private(const char *id, const char *name, rir_data_t *settings)
{
    return create_source(id, name, settings, true);
}

// The result carries a reference for the caller in the shared case as well, so it is released the
// same way whether or not a new source was made.
rir_source_t *rir_source_duplicate(rir_source_t *source, const char *desired_name, bool create_private)
{
    if (!source)
        return nullptr;
    // Such a type is shared instead of copied: the caller gets the same source again, and
    // desired_name and create_private have no effect.
    if (source->type->info.output_flags & RIR_SOURCE_DO_NOT_DUPLICATE) {
        rir_source_addref(source);
        return source;
    }
    if (rir_source_is_scene(source) && !rir_source_is_group(source)) {
        rir_scene_t *copy = rir_scene_duplicate(rir_scene_from_source(source), desired_name,
                                                create_private ? RIR_SCENE_DUP_PRIVATE_COPY : RIR_SCENE_DUP_COPY);
        return rir_scene_get_source(copy);
    }
    // create_source keeps the object it is given, so passing the original's settings would tie
    // both sources to one object. Applying them to a fresh one separates them.
    rir_data_t *settings = rir_data_create();
    rir_data_t *old = rir_source_get_settings(source);
    rir_data_apply(settings, old);
    rir_data_release(old);
    rir_source_t *copy =
        create_source(source->id.c_str(), desired_name ? desired_name : source->name.c_str(), settings, create_private);
    rir_data_release(settings);
    // Stored directly, so these values reach the copy without change signals.
    copy->flags.store(source->flags.load());
    copy->muted.store(source->muted.load());
    copy->volume.store(source->volume.load());
    copy->balance.store(source->balance.load());
    copy->mixers.store(source->mixers.load());
    rir_source_copy_filters(copy, source);
    return copy;
}

void rir_source_addref(rir_source_t *source)
{
    if (source)
        source->refs.add();
}

// The last release unlists the source under the list's mutex before teardown is queued. snapshot
// and find_indexed take their references under that mutex, so a pointer they read from the list
// can't be deleted under them.
void rir_source_release(rir_source_t *source)
{
    if (!source)
        return;
    if (!source->refs.release())
        return;
    {
        SourceList &list = sources();
        std::lock_guard lock(list.mutex);
        auto it = std::find(list.all.begin(), list.all.end(), source);
        // A source released before create_source has listed it is not found, and then there is
        // nothing to unindex.
        if (it != list.all.end()) {
            list.all.erase(it);
            // Name and uuid change only under the list's mutex, held here.
            index_remove(list.by_name, source->name, source);
            index_remove(list.by_uuid, source->uuid, source);
        }
    }
    // Queued after the list's mutex is released: destroy_source releases the filters, which comes
    // back into this function and locks the list again.
    queue_destroy([source] { destroy_source(source); });
}

// Can return null, and snapshot and find_indexed depend on that: they skip a source whose count
// has already reached zero but which is still waiting to leave the list.
rir_source_t *rir_source_get_ref(rir_source_t *source)
{
    return get_ref(source);
}

// Takes the source out of use without freeing it. It stays listed while references remain, but
// lookups by name or uuid skip it. The exchange lets only the first call through, so the remove
// signals are sent once.
void rir_source_remove(rir_source_t *source)
{
    if (!source || source->removed.exchange(true))
        return;
    // Keep the source alive while the removal runs through the scenes.
    rir_source_addref(source);
    source_signal(source, "remove", "source_remove");
    scenes_forget_source(source);
    rir_source_release(source);
}

bool rir_source_removed(const rir_source_t *source)
{
    return source && source->removed.load();
}

const char *rir_source_get_id(const rir_source_t *source)
{
    return source ? source->id.c_str() : nullptr;
}

const char *rir_source_get_unversioned_id(const rir_source_t *source)
{
    return source ? source->unversioned_id.c_str() : nullptr;
}

enum rir_source_type rir_source_get_type(const rir_source_t *source)
{
    return source ? source->type->info.type : RIR_SOURCE_TYPE_INPUT;
}

const char *rir_source_get_name(const rir_source_t *source)
{
    if (!source)
        return nullptr;
    // The text lives until the next rename.
    std::lock_guard lock(source->mutex);
    return source->name.c_str();
}

// Names need not be unique. If sources 3 and 8 both end up as "Cam", the index keeps both and a
// lookup returns 3 while it is usable. An unchanged name sends no signal.
void rir_source_set_name(rir_source_t *source, const char *name)
{
    if (!source || !name)
        return;
    std::string prev;
    {
        SourceList &list = sources();
        std::lock_guard listLock(list.mutex);
        std::lock_guard lock(source->mutex);
        if (source->name == name)
            return;
        // Copied because the index entry is filed under the old name and the signal below needs it
        // after the field has been overwritten.
        prev = source->name;
        source->name = name;
        if (std::find(list.all.begin(), list.all.end(), source) != list.all.end()) {
            index_remove(list.by_name, prev, source);
            index_add(list.by_name, source->name, source);
        }
    }
    // Runs with both mutexes released and before any handler hears of the rename.
    vex::vertical::follow_rename(source);
    calldata_t cd;
    calldata_init(&cd);
    calldata_set_ptr(&cd, "source", source);
    calldata_set_string(&cd, "new_name", name);
    calldata_set_string(&cd, "prev_name", prev.c_str());
    signal_pair(source, "rename", &cd, "source_rename");
    calldata_free(&cd);
}

const char *rir_source_get_uuid(const rir_source_t *source)
{
    return source ? source->uuid.c_str() : nullptr;
}

uint32_t rir_source_get_flags(const rir_source_t *source)
{
    return source ? source->flags.load() : 0;
}

// The exchange stores and compares in one step, so of several threads setting the same new value
// only one sends the signal. It goes to the source's own handler, not to the global one.
void rir_source_set_flags(rir_source_t *source, uint32_t flags)
{
    if (!source || source->flags.exchange(flags) == flags)
        return;
    calldata_t cd;
    calldata_init(&cd);
    calldata_set_ptr(&cd, "source", source);
    calldata_set_int(&cd, "flags", flags);
    signal_handler_signal(source->signals, "update_flags", &cd);
    calldata_free(&cd);
}

uint32_t rir_source_get_output_flags(const rir_source_t *source)
{
    return source ? source->type->info.output_flags : 0;
}

enum rir_icon_type rir_source_get_source_icon_type(const rir_source_t *source)
{
    return source ? source->type->info.icon_type : RIR_ICON_TYPE_UNKNOWN;
}

bool rir_source_is_group(const rir_source_t *source)
{
    return source && source->id == "group";
}

// A group can pass this test too, which is why rir_source_duplicate asks for both.
bool rir_source_is_scene(const rir_source_t *source)
{
    return source && source->scene != nullptr;
}

bool rir_source_is_hidden(rir_source_t *source)
{
    return source && source->hidden.load();
}

void rir_source_set_hidden(rir_source_t *source, bool hidden)
{
    if (source)
        source->hidden.store(hidden);
}

void *rir_source_get_type_data(rir_source_t *source)
{
    return source ? source->type->info.type_data : nullptr;
}

uint32_t rir_source_get_width(rir_source_t *source)
{
    return source ? source_width(source) : 0;
}

uint32_t rir_source_get_height(rir_source_t *source)
{
    return source ? source_height(source) : 0;
}

// The plugin's callback decides when there is one; otherwise the width is that of the asynchronous
// video, read under its own mutex. Without a context the result is 0.
uint32_t rir_source_get_base_width(rir_source_t *source)
{
    if (!source || !source->context)
        return 0;
    if (source->type->info.get_width)
        return source->type->info.get_width(source->context);
    std::lock_guard lock(source->async_mutex);
    return source->async_width;
}

uint32_t rir_source_get_base_height(rir_source_t *source)
{
    if (!source || !source->context)
        return 0;
    if (source->type->info.get_height)
        return source->type->info.get_height(source->context);
    std::lock_guard lock(source->async_mutex);
    return source->async_height;
}

// The caller receives a reference and must release it. The object is the live one, not a copy, so
// writing to it changes the source's settings without telling the plugin.
rir_data_t *rir_source_get_settings(const rir_source_t *source)
{
    if (!source)
        return nullptr;
    rir_data_addref(source->settings);
    return source->settings;
}

rir_data_t *rir_source_get_private_settings(rir_source_t *source)
{
    if (!source)
        return nullptr;
    rir_data_addref(source->private_settings);
    return source->private_settings;
}

// Applies the given values on top of the present settings, then lets the plugin read the whole
// set. With null the settings stay as they are, but the plugin's update and the signals still run,
// which suits a caller who edited the live object.
void rir_source_update(rir_source_t *source, rir_data_t *settings)
{
    if (!source)
        return;
    // The source's own object may be passed back in; applying it to itself is skipped.
    if (settings && settings != source->settings)
        rir_data_apply(source->settings, settings);
    if (source->type->info.update && source->context)
        source->type->info.update(source->context, source->settings);
    source_signal(source, "update", "source_update");
}

void rir_source_update_properties(rir_source_t *source)
{
    if (source)
        source_signal(source, "update_properties");
}

// Unlike rir_source_update, this clears the old values first, so keys absent from the new settings
// fall back to the defaults. Don't pass the source's own settings object: it would be emptied
// before it could be applied.
void rir_source_reset_settings(rir_source_t *source, rir_data_t *settings)
{
    if (!source)
        return;
    rir_data_clear(source->settings);
    const rir_source_info &info = source->type->info;
    if (info.get_defaults2)
        info.get_defaults2(info.type_data, source->settings);
    else if (info.get_defaults)
        info.get_defaults(source->settings);
    rir_source_update(source, settings);
}

// The context is handed to the plugin as it is, so it is null for a source whose create failed.
// The current settings are then applied to the returned properties.
rir_properties_t *rir_source_properties(const rir_source_t *source)
{
    if (!source)
        return nullptr;
    const rir_source_info &info = source->type->info;
    rir_properties_t *props = nullptr;
    if (info.get_properties2)
        props = info.get_properties2(source->context, info.type_data);
    else if (info.get_properties)
        props = info.get_properties(source->context);
    if (props)
        rir_properties_apply_settings(props, source->settings);
    return props;
}

bool rir_source_configurable(const rir_source_t *source)
{
    return source && (source->type->info.get_properties || source->type->info.get_properties2);
}

bool rir_source_enabled(const rir_source_t *source)
{
    return source && source->enabled.load();
}

void rir_source_set_enabled(rir_source_t *source, bool enabled)
{
    if (!source || source->enabled.exchange(enabled) == enabled)
        return;
    calldata_t cd;
    calldata_init(&cd);
    calldata_set_ptr(&cd, "source", source);
    calldata_set_bool(&cd, "enabled", enabled);
    signal_handler_signal(source->signals, "enable", &cd);
    calldata_free(&cd);
}

bool rir_source_active(const rir_source_t *source)
{
    return source && source->active.load() > 0;
}

bool rir_source_showing(const rir_source_t *source)
{
    return source && source->showing.load() > 0;
}

// Counts the users that have the source active. Only the step from 0 to 1 activates: children
// first, then the plugin, then the signals. A second user raises 1 to 2 and returns early, so a
// child receives one count per active parent, not one per user of that parent.
void rir_source_inc_active(rir_source_t *source)
{
    if (!source || source->destroying.load())
        return;
    if (source->active.fetch_add(1) != 0)
        return;
    for_each_child(source, true, [](rir_source_t *child) { rir_source_inc_active(child); });
    if (source->type->info.activate && source->context)
        source->type->info.activate(source->context);
    source_signal(source, "activate", "source_activate");
}

// Only the step from 1 to 0 deactivates: 2 becomes 1 and returns early, and 0 stays 0.
void rir_source_dec_active(rir_source_t *source)
{
    if (!source)
        return;
    // A failed exchange reloads prev, so the check for zero runs again on the fresh value. A plain
    // subtraction could leave -1, and the next increment would then see -1 instead of 0 and skip
    // the activation.
    int prev = source->active.load();
    do {
        if (prev <= 0)
            return; // never below zero
    } while (!source->active.compare_exchange_weak(prev, prev - 1));
    if (prev != 1)
        return;
    // Walks the children present now, not those of the time of activation. Code that adds or
    // removes a child of an active source must adjust that child's count itself.
    for_each_child(source, true, [](rir_source_t *child) { rir_source_dec_active(child); });
    if (source->type->info.deactivate && source->context)
        source->type->info.deactivate(source->context);
    source_signal(source, "deactivate", "source_deactivate");
}

// Works like rir_source_inc_active on a separate counter: raising one does not raise the other, so
// a user who needs both calls both.
void rir_source_inc_showing(rir_source_t *source)
{
    if (!source || source->destroying.load())
        return;
    if (source->showing.fetch_add(1) != 0)
        return;
    for_each_child(source, false, [](rir_source_t *child) { rir_source_inc_showing(child); });
    if (source->type->info.show && source->context)
        source->type->info.show(source->context);
    source_signal(source, "show", "source_show");
}

// Same loop and floor at zero as rir_source_dec_active, with the hide callback and signals on the
// step from 1 to 0.
void rir_source_dec_showing(rir_source_t *source)
{
    if (!source)
        return;
    int prev = source->showing.load();
    do {
        if (prev <= 0)
            return;
    } while (!source->showing.compare_exchange_weak(prev, prev - 1));
    if (prev != 1)
        return;
    for_each_child(source, false, [](rir_source_t *child) { rir_source_dec_showing(child); });
    if (source->type->info.hide && source->context)
        source->type->info.hide(source->context);
    source_signal(source, "hide", "source_hide");
}

signal_handler_t *rir_source_get_signal_handler(const rir_source_t *source)
{
    return source ? source->signals : nullptr;
}

proc_handler_t *rir_source_get_proc_handler(const rir_source_t *source)
{
    return source ? source->procs : nullptr;
}

// ---- enumeration and lookup ---------------------------------------------------

namespace {

// Copies the list with a reference on each entry, which the caller must release. Sources that no
// longer give out a reference are left out.
std::vector<rir_source_t *> snapshot(bool include_private)
{
    SourceList &list = sources();
    std::lock_guard lock(list.mutex);
    std::vector<rir_source_t *> out;
    for (rir_source_t *s : list.all) {
        if (!include_private && s->is_private)
            continue;
        if (rir_source_get_ref(s))
            out.push_back(s);
    }
    return out;
}

// The callbacks run on a snapshot without the list's mutex, so they may create, rename or release
// sources. Sources created meanwhile are not visited.
void enum_filtered(rir_enum_source_cb enum_proc, void *param, bool include_private,
                   const std::function<bool(rir_source_t *)> &keep)
{
    if (!enum_proc)
        return;
    std::vector<rir_source_t *> list = snapshot(include_private);
    bool go_on = true;
    for (rir_source_t *s : list) {
        if (go_on && keep(s))
            go_on = enum_proc(param, s);
        // Releases continue after the callback has returned false, since the snapshot holds a
        // reference on the rest of the list too. The callback must take its own reference to keep
        // a source.
        rir_source_release(s);
    }
}

// The first source of a key, in creation order, that passes keep; with a reference.
rir_source_t *find_indexed(SourceIndex SourceList::*index, const char *key, bool include_private,
                           const std::function<bool(rir_source_t *)> &keep)
{
    // The mutex stays held while keep runs, so keep must not call anything that locks the list.
    SourceList &list = sources();
    std::lock_guard lock(list.mutex);
    auto found = (list.*index).find(key);
    if (found == (list.*index).end())
        return nullptr;
    for (rir_source_t *s : found->second) {
        if ((!include_private && s->is_private) || s->removed.load() || !keep(s))
            continue;
        // If this one is already on its way out, go on to the next source with the same key.
        if (rir_source_t *ref = rir_source_get_ref(s))
            return ref;
    }
    return nullptr;
}

} // namespace

// Reports public sources of the input type that have not been removed; filters, transitions and
// scenes with types of their own are left out.
void rir_enum_sources(rir_enum_source_cb enum_proc, void *param)
{
    enum_filtered(enum_proc, param, false,
                  [](rir_source_t *s) { return s->type->info.type == RIR_SOURCE_TYPE_INPUT && !s->removed.load(); });
}

// The widest walk: private sources, filters, transitions and removed sources that are still
// referenced are included.
void rir_enum_all_sources(rir_enum_source_cb enum_proc, void *param)
{
    enum_filtered(enum_proc, param, true, [](rir_source_t *) { return true; });
}

// Compares the id, so groups, whose id is "group", are not reported.
void rir_enum_scenes(rir_enum_source_cb enum_proc, void *param)
{
    enum_filtered(enum_proc, param, false, [](rir_source_t *s) { return s->id == "scene" && !s->removed.load(); });
}

// Returns a reference that the caller must release, or null. Private and removed sources are not
// found.
rir_source_t *rir_get_source_by_name(const char *name)
{
    if (!name)
        return nullptr;
    return find_indexed(&SourceList::by_name, name, false, [](rir_source_t *) { return true; });
}

rir_source_t *rir_get_source_by_uuid(const char *uuid)
{
    if (!uuid)
        return nullptr;
    return find_indexed(&SourceList::by_uuid, uuid, false, [](rir_source_t *) { return true; });
}

rir_source_t *rir_get_transition_by_name(const char *name)
{
    if (!name)
        return nullptr;
    // Transitions are usually private.
    return find_indexed(&SourceList::by_name, name, true,
                        [](rir_source_t *s) { return s->type->info.type == RIR_SOURCE_TYPE_TRANSITION; });
}

rir_source_t *rir_get_transition_by_uuid(const char *uuid)
{
    if (!uuid)
        return nullptr;
    return find_indexed(&SourceList::by_uuid, uuid, true,
                        [](rir_source_t *s) { return s->type->info.type == RIR_SOURCE_TYPE_TRANSITION; });
}

// ---- weak references --------------------------------------------------------------

rir_weak_source_t *rir_source_get_weak_source(rir_source_t *source)
{
    if (!source)
        return nullptr;
    // The caller gets its own hold on the control block, to be given back with
    // rir_weak_source_release. It does not keep the source alive.
    weak_addref(source->control);
    return source->control;
}

// The result is a strong reference that must be released, or null when the source is gone.
rir_source_t *rir_weak_source_get_source(rir_weak_source_t *weak)
{
    return weak ? weak->lock() : nullptr;
}

bool rir_weak_source_expired(rir_weak_source_t *weak)
{
    return !weak || weak->expired();
}

// Only compares addresses and takes no reference, so it does not tell whether the source is still
// usable.
bool rir_weak_source_references_source(rir_weak_source_t *weak, rir_source_t *source)
{
    return weak && source && weak->target == source;
}

void rir_weak_source_addref(rir_weak_source_t *weak)
{
    weak_addref(weak);
}

void rir_weak_source_release(rir_weak_source_t *weak)
{
    weak_release(weak);
}

// ---- object helpers ---------------------------------------------------------------

bool rir_obj_is_private(void *obj)
{
    // Check the kind before the cast: the pointer may belong to a scene or another registered
    // object, which has a different layout.
    if (alive_kind(obj) != 1)
        return false;
    return static_cast<rir_source_t *>(obj)->is_private;
}

const char *rir_obj_get_id(void *obj)
{
    if (alive_kind(obj) != 1)
        return nullptr;
    return static_cast<rir_source_t *>(obj)->id.c_str();
}

// Null is invalid, and so is a source without a context. A pointer that is not registered as a
// source yields false, so this is no test for being alive; vex_is_alive is.
bool rir_obj_invalid(void *obj)
{
    if (!obj)
        return true;
    if (alive_kind(obj) != 1)
        return false;
    return static_cast<rir_source_t *>(obj)->context == nullptr;
}

bool vex_is_alive(void *obj)
{
    if (!obj)
        return false;
    const int kind = alive_kind(obj);
    // A source stays registered until destroy_source runs, so between the last release and the
    // teardown only its reference count shows that it is finished.
    if (kind == 1)
        return static_cast<rir_source_t *>(obj)->refs.alive();
    // A scene lives as long as its source, so the source's count is the one to ask.
    if (kind == 3)
        return static_cast<rir_scene *>(obj)->source->refs.alive();
    return kind != 0;
}

} // extern "C"
