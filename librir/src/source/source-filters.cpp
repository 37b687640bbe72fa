// Sources: the filter chain: adding, removing and ordering filters, copies and backups.
#include "source/source-internal.h"

#include "rir/base.h"
#include "rir/rir-data.h"

#include <algorithm>

using namespace vex::core;

extern "C" {

// Keeps a source's filter chain, a vector whose order is the order of application, under the
// source's mutex. Adding links both ways: the chain holds a counted reference to the filter, while
// the filter's parent pointer is uncounted, and removing undoes both. Type callbacks, showing and
// active counts and signals are handled after the locks are dropped. Functions that walk the chain
// and call out copy it first with extra references, so it may change meanwhile. Copying, restoring
// and backing up work on top of this, one filter at a time.
void rir_source_filter_add(rir_source_t *source, rir_source_t *filter)
{
    // The source == filter test also matters for the lock below, since std::scoped_lock must not
    // be given the same mutex twice.
    if (!source || !filter || source == filter || filter->type->info.type != RIR_SOURCE_TYPE_FILTER)
        return;
    {
        // Both mutexes are taken together, which std::scoped_lock does without deadlock whatever
        // order other threads name them in.
        std::scoped_lock lock(source->mutex, filter->mutex);
        // A filter sits in one chain at a time, so a second add, even to the same source, is
        // refused.
        if (filter->filter_parent) {
            blog(LOG_WARNING, "Filter '%s' already belongs to a source", filter->name.c_str());
            return;
        }
        filter->filter_parent = source;
        // This reference belongs to the chain until rir_source_filter_remove releases it; the
        // caller keeps its own.
        rir_source_addref(filter);
        source->filters.push_back(filter);
    }
    // Runs with both mutexes free, so the callback may use functions that lock the source or the
    // filter.
    if (filter->type->info.filter_add && filter->context)
        filter->type->info.filter_add(filter->context, source);
    // A parent hands its state to each child once.
    if (source->showing.load() > 0)
        rir_source_inc_showing(filter);
    if (source->active.load() > 0)
        rir_source_inc_active(filter);
    calldata_t cd;
    calldata_init(&cd);
    calldata_set_ptr(&cd, "source", source);
    calldata_set_ptr(&cd, "filter", filter);
    signal_handler_signal(source->signals, "filter_add", &cd);
    signal_handler_signal(rir_get_signal_handler(), "source_filter_add", &cd);
    calldata_free(&cd);
}

void rir_source_filter_remove(rir_source_t *source, rir_source_t *filter)
{
    if (!source || !filter)
        return;
    {
        std::scoped_lock lock(source->mutex, filter->mutex);
        auto it = std::find(source->filters.begin(), source->filters.end(), filter);
        // A filter that is not in this chain leaves everything as it was: no callback, no count
        // change and no release.
        if (it == source->filters.end())
            return;
        source->filters.erase(it);
        filter->filter_parent = nullptr;
    }
    if (filter->type->info.filter_remove && filter->context)
        filter->type->info.filter_remove(filter->context, source);
    // Takes back what the add handed over, in reverse order: active first, then showing.
    if (source->active.load() > 0)
        rir_source_dec_active(filter);
    if (source->showing.load() > 0)
        rir_source_dec_showing(filter);
    calldata_t cd;
    calldata_init(&cd);
    calldata_set_ptr(&cd, "source", source);
    calldata_set_ptr(&cd, "filter", filter);
    signal_handler_signal(source->signals, "filter_remove", &cd);
    signal_handler_signal(rir_get_signal_handler(), "source_filter_remove", &cd);
    calldata_free(&cd);
    // Dropped last, because this may be the final reference and the callback and signals above
    // still use the filter.
    rir_source_release(filter);
}

void rir_source_filter_set_order(rir_source_t *source, rir_source_t *filter, enum rir_order_movement movement)
{
    if (!source || !filter)
        return;
    {
        std::lock_guard lock(source->mutex);
        auto &list = source->filters;
        auto it = std::find(list.begin(), list.end(), filter);
        if (it == list.end())
            return;
        const size_t idx = size_t(it - list.begin());
        size_t to = idx;
        switch (movement) {
        case RIR_ORDER_MOVE_UP:
            to = idx == 0 ? 0 : idx - 1;
            break;
        case RIR_ORDER_MOVE_DOWN:
            // The list holds at least this filter, so size() - 1 cannot wrap. With three filters,
            // index 1 goes to 2 and index 2 stays at 2.
            to = std::min(idx + 1, list.size() - 1);
            break;
        case RIR_ORDER_MOVE_TOP:
            to = 0;
            break;
        case RIR_ORDER_MOVE_BOTTOM:
            to = list.size() - 1;
            break;
        }
        // A move that changes nothing, such as up from index 0, sends no signal.
        if (to == idx)
            return;
        // After the erase, `to` counts in the shortened list and still gives the wanted place:
        // moving B down in A, B, C leaves A, C, and inserting at 2 gives A, C, B.
        list.erase(list.begin() + long(idx));
        list.insert(list.begin() + long(to), filter);
    }
    source_signal(source, "reorder_filters");
}

int rir_source_filter_get_index(rir_source_t *source, rir_source_t *filter)
{
    if (!source || !filter)
        return -1;
    std::lock_guard lock(source->mutex);
    auto it = std::find(source->filters.begin(), source->filters.end(), filter);
    return it == source->filters.end() ? -1 : int(it - source->filters.begin());
}

void rir_source_filter_set_index(rir_source_t *source, rir_source_t *filter, size_t index)
{
    if (!source || !filter)
        return;
    {
        std::lock_guard lock(source->mutex);
        auto &list = source->filters;
        auto it = std::find(list.begin(), list.end(), filter);
        if (it == list.end())
            return;
        const size_t from = size_t(it - list.begin());
        // An index past the end means the last place: with four filters, 9 becomes 3.
        index = std::min(index, list.size() - 1);
        if (from == index)
            return;
        list.erase(it);
        list.insert(list.begin() + long(index), filter);
    }
    source_signal(source, "reorder_filters");
}

size_t rir_source_filter_count(const rir_source_t *source)
{
    if (!source)
        return 0;
    std::lock_guard lock(source->mutex);
    return source->filters.size();
}

void rir_source_enum_filters(rir_source_t *source, rir_source_enum_proc_t callback, void *param)
{
    if (!source || !callback)
        return;
    // The callback runs on a referenced copy without the mutex, so it may add or remove filters;
    // such changes do not alter the current pass.
    std::vector<rir_source_t *> list;
    {
        std::lock_guard lock(source->mutex);
        list = source->filters;
        for (rir_source_t *f : list)
            rir_source_addref(f);
    }
    for (rir_source_t *f : list) {
        callback(source, f, param);
        rir_source_release(f);
    }
}

rir_source_t *rir_source_get_filter_by_name(rir_source_t *source, const char *name)
{
    if (!source || !name)
        return nullptr;
    std::lock_guard lock(source->mutex);
    for (rir_source_t *f : source->filters) {
        // A filter's name is guarded by its own mutex, taken here while the source's is held.
        std::lock_guard flock(f->mutex);
        if (f->name == name) {
            // The caller has to release the returned filter. With equal names, the first in the
            // chain wins.
            rir_source_addref(f);
            return f;
        }
    }
    return nullptr;
}

void rir_source_copy_single_filter(rir_source_t *dst, rir_source_t *filter)
{
    if (!dst || !filter)
        return;
    // The settings go into a new object, so the copy does not share the original's.
    rir_data_t *settings = rir_data_create();
    rir_data_t *old = rir_source_get_settings(filter);
    rir_data_apply(settings, old);
    rir_data_release(old);
    rir_source_t *copy =
        create_source_as(filter->id.c_str(), rir_source_get_name(filter), settings, true, RIR_SOURCE_TYPE_FILTER);
    rir_data_release(settings);
    rir_source_set_enabled(copy, rir_source_enabled(filter));
    rir_source_filter_add(dst, copy);
    // Gives up the reference from creation; the chain of dst holds its own.
    rir_source_release(copy);
}

void rir_source_copy_filters(rir_source_t *dst, rir_source_t *src)
{
    // Copies are appended behind the filters dst already has, so copying a source onto itself
    // would double its chain.
    if (!dst || !src || dst == src)
        return;
    std::vector<rir_source_t *> list;
    {
        std::lock_guard lock(src->mutex);
        list = src->filters;
        for (rir_source_t *f : list)
            rir_source_addref(f);
    }
    for (rir_source_t *f : list) {
        rir_source_copy_single_filter(dst, f);
        rir_source_release(f);
    }
}

rir_data_array_t *rir_source_backup_filters(rir_source_t *source)
{
    if (!source)
        return nullptr;
    // A source without filters gives an empty array, while a null source gives null.
    rir_data_array_t *array = rir_data_array_create();
    std::vector<rir_source_t *> list;
    {
        std::lock_guard lock(source->mutex);
        list = source->filters;
        for (rir_source_t *f : list)
            rir_source_addref(f);
    }
    for (rir_source_t *f : list) {
        rir_data_t *record = rir_data_create();
        // Both ids are kept: restoring prefers the versioned one and falls back to this one.
        rir_data_set_string(record, "id", f->unversioned_id.c_str());
        rir_data_set_string(record, "versioned_id", f->id.c_str());
        rir_data_set_string(record, "name", rir_source_get_name(f));
        rir_data_t *settings = rir_source_get_settings(f);
        rir_data_t *copy = rir_data_create();
        rir_data_apply(copy, settings);
        rir_data_set_obj(record, "settings", copy);
        rir_data_release(copy);
        rir_data_release(settings);
        rir_data_set_bool(record, "enabled", rir_source_enabled(f));
        rir_data_array_push_back(array, record);
        rir_data_release(record);
        rir_source_release(f);
    }
    return array;
}

void rir_source_restore_filters(rir_source_t *source, rir_data_array_t *array)
{
    if (!source || !array)
        return;
    // Remove the current filters, then create the backed-up ones in order.
    std::vector<rir_source_t *> old;
    {
        std::lock_guard lock(source->mutex);
        old = source->filters;
        for (rir_source_t *f : old)
            rir_source_addref(f);
    }
    for (rir_source_t *f : old) {
        rir_source_filter_remove(source, f);
        rir_source_release(f);
    }
    for (size_t i = 0, n = rir_data_array_count(array); i < n; ++i) {
        rir_data_t *record = rir_data_array_item(array, i);
        const char *id = rir_data_get_string(record, "versioned_id");
        if (!*id)
            id = rir_data_get_string(record, "id");
        rir_data_t *settings = rir_data_get_obj(record, "settings");
        rir_source_t *f =
            create_source_as(id, rir_data_get_string(record, "name"), settings, true, RIR_SOURCE_TYPE_FILTER);
        rir_data_release(settings);
        // Without a stored value the new filter keeps its initial state, which is enabled.
        if (rir_data_has_user_value(record, "enabled"))
            rir_source_set_enabled(f, rir_data_get_bool(record, "enabled"));
        rir_source_filter_add(source, f);
        rir_source_release(f);
        rir_data_release(record);
    }
}

rir_source_t *rir_filter_get_parent(const rir_source_t *filter)
{
    if (!filter)
        return nullptr;
    std::lock_guard lock(filter->mutex);
    // The pointer comes back without an added reference.
    return filter->filter_parent;
}

rir_source_t *rir_filter_get_target(const rir_source_t *filter)
{
    rir_source_t *parent = rir_filter_get_parent(filter);
    if (!parent)
        return nullptr;
    std::lock_guard lock(parent->mutex);
    auto it = std::find(parent->filters.begin(), parent->filters.end(), filter);
    // The first filter works on the source itself and later ones on the filter before them: in A,
    // B, C the target of C is B and that of A is the parent.
    if (it == parent->filters.end() || it == parent->filters.begin())
        return parent;
    return *(it - 1);
}

} // extern "C"
