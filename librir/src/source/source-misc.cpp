// Sources: audio state, deinterlacing, interaction, media control and filters.
#include "source/source-internal.h"
#include "audio/audio-internal.h"

#include "rir/base.h"
#include "rir/rir-data.h"

#include <algorithm>

using namespace vex::core;

namespace {

// Holds the per-source controls: audio state, capture callbacks, deinterlacing, input events,
// media commands and the filter chain. Simple settings live in atomics, so they are read without
// the mutex; a setter stores first and signals afterwards, so a listener that reads the source
// back sees the new state. The capture and filter lists are guarded by the source's mutex and
// copied before callbacks run. Input and media calls go directly to the type's callbacks, after
// checks of the context, the type's output flags and the callback itself.
void signal_value(rir_source_t *source, const char *signal, const char *key, long long value)
{
    calldata_t cd;
    calldata_init(&cd);
    calldata_set_ptr(&cd, "source", source);
    calldata_set_int(&cd, key, value);
    signal_handler_signal(source->signals, signal, &cd);
    calldata_free(&cd);
}

// Differs from signal_value only in the type of the stored value, so listeners have to read the
// key as a bool.
void signal_bool(rir_source_t *source, const char *signal, const char *key, bool value)
{
    calldata_t cd;
    calldata_init(&cd);
    calldata_set_ptr(&cd, "source", source);
    calldata_set_bool(&cd, key, value);
    signal_handler_signal(source->signals, signal, &cd);
    calldata_free(&cd);
}

// Takes a double, so float settings such as volume widen without loss.
void signal_float(rir_source_t *source, const char *signal, const char *key, double value)
{
    calldata_t cd;
    calldata_init(&cd);
    calldata_set_ptr(&cd, "source", source);
    calldata_set_float(&cd, key, value);
    signal_handler_signal(source->signals, signal, &cd);
    calldata_free(&cd);
}

// Leaves the global signal name at its null default, so only the source's own signal is requested.
void media_signal(rir_source_t *source, const char *signal)
{
    source_signal(source, signal);
}

} // namespace

extern "C" {

bool rir_source_muted(const rir_source_t *source)
{
    return source && source->muted.load();
}

void rir_source_set_muted(rir_source_t *source, bool muted)
{
    // exchange returns the previous value in one atomic step, so setting the same state again
    // sends nothing, and of two threads muting at once only one signals.
    if (!source || source->muted.exchange(muted) == muted)
        return;
    signal_bool(source, "mute", "muted", muted);
}

float rir_source_get_volume(const rir_source_t *source)
{
    // A null source reads as silent, not as the member's initial 1.0.
    return source ? source->volume.load() : 0.0f;
}

void rir_source_set_volume(rir_source_t *source, float volume)
{
    // volume != volume is true only for NaN. Negative and NaN values leave the old volume in
    // place; there is no upper limit, so 2.0 is stored as it is.
    if (!source || volume < 0.0f || volume != volume)
        return;
    source->volume.store(volume);
    signal_float(source, "volume", "volume", volume);
    calldata_t cd;
    calldata_init(&cd);
    calldata_set_ptr(&cd, "source", source);
    calldata_set_float(&cd, "volume", volume);
    // Private sources keep their volume changes to their own handler; other sources also announce
    // them globally.
    if (!source->is_private)
        signal_handler_signal(rir_get_signal_handler(), "source_volume", &cd);
    calldata_free(&cd);
}

float rir_source_get_balance_value(const rir_source_t *source)
{
    return source ? source->balance.load() : 0.5f;
}

void rir_source_set_balance_value(rir_source_t *source, float balance)
{
    // NaN has to be caught before the clamp, which would let it through because its comparisons
    // are all false.
    if (!source || balance != balance)
        return;
    // Out-of-range values are pulled in, not refused: 1.4 becomes 1.0 and -0.2 becomes 0.0. The
    // signal carries the clamped value.
    balance = std::clamp(balance, 0.0f, 1.0f);
    source->balance.store(balance);
    signal_float(source, "audio_balance", "balance", balance);
}

int64_t rir_source_get_sync_offset(const rir_source_t *source)
{
    return source ? source->sync_offset.load() : 0;
}

void rir_source_set_sync_offset(rir_source_t *source, int64_t offset)
{
    if (!source)
        return;
    // There is no comparison with the old offset, so storing an equal value signals again.
    source->sync_offset.store(offset);
    signal_value(source, "audio_sync", "offset", offset);
}

enum rir_monitoring_type rir_source_get_monitoring_type(const rir_source_t *source)
{
    return source ? rir_monitoring_type(source->monitoring.load()) : RIR_MONITORING_TYPE_NONE;
}

void rir_source_set_monitoring_type(rir_source_t *source, enum rir_monitoring_type type)
{
    // The enum is kept as an int in the atomic, so both sides of the comparison are cast.
    if (!source || source->monitoring.exchange(int(type)) == int(type))
        return;
    signal_value(source, "audio_monitoring", "type", type);
}

uint32_t rir_source_get_audio_mixers(const rir_source_t *source)
{
    // The member starts at 0xFF for every source, so the type's audio flag is what makes a source
    // without sound report 0.
    if (!source || !(source->type->info.output_flags & RIR_SOURCE_AUDIO))
        return 0;
    return source->mixers.load();
}

void rir_source_set_audio_mixers(rir_source_t *source, uint32_t mixers)
{
    // Without the audio flag nothing is stored, in line with the getter.
    if (!source || !(source->type->info.output_flags & RIR_SOURCE_AUDIO))
        return;
    if (source->mixers.exchange(mixers) == mixers)
        return;
    signal_value(source, "audio_mixers", "mixers", mixers);
}

enum speaker_layout rir_source_get_speaker_layout(rir_source_t *source)
{
    // The layout follows from the type's audio flag alone; the channels of the audio delivered are
    // not looked at.
    return source && (source->type->info.output_flags & RIR_SOURCE_AUDIO) ? SPEAKERS_STEREO : SPEAKERS_UNKNOWN;
}

bool rir_source_audio_active(const rir_source_t *source)
{
    // audio_active starts as true for every source, so the type flag has to be tested too, or a
    // source without sound would count as active.
    return source && (source->type->info.output_flags & RIR_SOURCE_AUDIO) && source->audio_active.load();
}

void rir_source_set_audio_active(rir_source_t *source, bool show)
{
    if (!source || source->audio_active.exchange(show) == show)
        return;
    // The same `show` picks both names, so the source's own signal and the global one agree.
    source_signal(source, show ? "audio_activate" : "audio_deactivate",
                  show ? "source_audio_activate" : "source_audio_deactivate");
}

void rir_source_enable_push_to_mute(rir_source_t *source, bool enabled)
{
    // Signals only on a real change; enabling twice sends one signal.
    if (!source || source->push_to_mute.exchange(enabled) == enabled)
        return;
    signal_bool(source, "push_to_mute_changed", "enabled", enabled);
}

bool rir_source_push_to_mute_enabled(rir_source_t *source)
{
    return source && source->push_to_mute.load();
}

uint64_t rir_source_get_push_to_mute_delay(rir_source_t *source)
{
    return source ? source->push_to_mute_delay.load() : 0;
}

void rir_source_set_push_to_mute_delay(rir_source_t *source, uint64_t delay)
{
    if (!source)
        return;
    // The delay is stored whether or not push-to-mute is on, and each call signals, even with an
    // equal value.
    source->push_to_mute_delay.store(delay);
    // The cast matches the signed parameter of signal_value.
    signal_value(source, "push_to_mute_delay", "delay", static_cast<long long>(delay));
}

void rir_source_enable_push_to_talk(rir_source_t *source, bool enabled)
{
    // Independent of push-to-mute: switching one on does not switch the other off.
    if (!source || source->push_to_talk.exchange(enabled) == enabled)
        return;
    signal_bool(source, "push_to_talk_changed", "enabled", enabled);
}

bool rir_source_push_to_talk_enabled(rir_source_t *source)
{
    return source && source->push_to_talk.load();
}

uint64_t rir_source_get_push_to_talk_delay(rir_source_t *source)
{
    return source ? source->push_to_talk_delay.load() : 0;
}

void rir_source_set_push_to_talk_delay(rir_source_t *source, uint64_t delay)
{
    if (!source)
        return;
    source->push_to_talk_delay.store(delay);
    // The signal has the same name as the setting, and its new value is under "delay".
    signal_value(source, "push_to_talk_delay", "delay", static_cast<long long>(delay));
}

void rir_source_add_audio_capture_callback(rir_source_t *source, rir_source_audio_capture_t callback, void *param)
{
    if (!source || !callback)
        return;
    std::lock_guard lock(source->mutex);
    // No search for an equal entry is made here. Callback and param together identify an entry, so
    // one function can serve several listeners with different params.
    source->audio_captures.push_back({callback, param});
}

void rir_source_remove_audio_capture_callback(rir_source_t *source, rir_source_audio_capture_t callback, void *param)
{
    if (!source)
        return;
    std::lock_guard lock(source->mutex);
    auto &list = source->audio_captures;
    for (auto it = list.begin(); it != list.end(); ++it) {
        // Both callback and param must match, and only the first match goes. Returning right after
        // the erase also avoids using the iterator it invalidated.
        if (it->callback == callback && it->param == param) {
            list.erase(it);
            return;
        }
    }
}

void rir_source_output_audio(rir_source_t *source, const struct rir_source_audio *audio)
{
    if (!source || !audio)
        return;
    // The core gets the block first, before the capture callbacks see it.
    vex::audio::push_source_audio(source, audio);
    rir_audio_data data{};
    // Only the plane pointers are passed on, not the samples, so the callbacks see the caller's
    // buffers. The cast merely fits the field type; the data is still meant to be read only.
    for (int i = 0; i < MAX_AV_PLANES; ++i)
        data.data[i] = const_cast<uint8_t *>(audio->data[i]);
    data.frames = audio->frames;
    data.timestamp = audio->timestamp;
    std::vector<rir_source::AudioCapture> captures;
    {
        // The list is copied under the lock and called without it, so a callback may add or remove
        // captures without blocking on this mutex.
        std::lock_guard lock(source->mutex);
        captures = source->audio_captures;
    }
    // Read once, so all callbacks for this block get the same state. Muted audio is still
    // delivered, and the callback decides what to do with it.
    const bool muted = source->muted.load();
    for (const auto &c : captures)
        c.callback(c.param, source, &data, muted);
}

enum rir_deinterlace_mode rir_source_get_deinterlace_mode(const rir_source_t *source)
{
    // The atomic holds a plain int, which is cast back to the enum here.
    return source ? rir_deinterlace_mode(source->deinterlace_mode.load()) : RIR_DEINTERLACE_MODE_DISABLE;
}

void rir_source_set_deinterlace_mode(rir_source_t *source, enum rir_deinterlace_mode mode)
{
    // The mode and the field order are separate atomics, so a reader can see a new mode together
    // with the old order.
    if (source)
        source->deinterlace_mode.store(int(mode));
}

enum rir_deinterlace_field_order rir_source_get_deinterlace_field_order(const rir_source_t *source)
{
    return source ? rir_deinterlace_field_order(source->deinterlace_order.load()) : RIR_DEINTERLACE_FIELD_ORDER_TOP;
}

void rir_source_set_deinterlace_field_order(rir_source_t *source, enum rir_deinterlace_field_order order)
{
    // Kept even while deinterlacing is disabled, as the mode is not consulted.
    if (source)
        source->deinterlace_order.store(int(order));
}

void rir_source_send_mouse_click(rir_source_t *source, const struct rir_mouse_event *event, int32_t type, bool mouse_up,
                                 uint32_t click_count)
{
    // The tests run from left to right, so the context and type are not touched for a null source.
    // The type must both declare interaction and supply the callback.
    if (source && event && source->context && (source->type->info.output_flags & RIR_SOURCE_INTERACTION) &&
        source->type->info.mouse_click)
        source->type->info.mouse_click(source->context, event, type, mouse_up, click_count);
}

void rir_source_send_mouse_move(rir_source_t *source, const struct rir_mouse_event *event, bool mouse_leave)
{
    // The event is required even when the mouse leaves, so a leave call must still pass one.
    if (source && event && source->context && (source->type->info.output_flags & RIR_SOURCE_INTERACTION) &&
        source->type->info.mouse_move)
        source->type->info.mouse_move(source->context, event, mouse_leave);
}

void rir_source_send_mouse_wheel(rir_source_t *source, const struct rir_mouse_event *event, int x_delta, int y_delta)
{
    // Both deltas are handed on unchanged, without scaling or limits.
    if (source && event && source->context && (source->type->info.output_flags & RIR_SOURCE_INTERACTION) &&
        source->type->info.mouse_wheel)
        source->type->info.mouse_wheel(source->context, event, x_delta, y_delta);
}

void rir_source_send_focus(rir_source_t *source, bool focus)
{
    // No record of the focus is kept, so repeated calls with the same value each reach the type.
    if (source && source->context && (source->type->info.output_flags & RIR_SOURCE_INTERACTION) &&
        source->type->info.focus)
        source->type->info.focus(source->context, focus);
}

void rir_source_send_key_click(rir_source_t *source, const struct rir_key_event *event, bool key_up)
{
    // Press and release share this callback, told apart by key_up.
    if (source && event && source->context && (source->type->info.output_flags & RIR_SOURCE_INTERACTION) &&
        source->type->info.key_click)
        source->type->info.key_click(source->context, event, key_up);
}

rir_missing_files_t *rir_source_get_missing_files(const rir_source_t *source)
{
    // Callers get a fresh list here instead of null, so a source with nothing to report needs no
    // special case.
    if (!source || !source->context || !source->type->info.missing_files)
        return rir_missing_files_create();
    return source->type->info.missing_files(source->context);
}

void rir_source_replace_missing_file(rir_missing_file_cb cb, rir_source_t *source, const char *new_path, void *data)
{
    // The callback comes from the caller, not from the type, and gets the context as it is, which
    // may be null.
    if (cb && source)
        cb(source->context, new_path, data);
}

// ---- media control ---------------------------------------------------------------

#define MEDIA_CALL(source, member)                                                                                     \
    (source && source->context && (source->type->info.output_flags & RIR_SOURCE_CONTROLLABLE_MEDIA) &&                 \
     source->type->info.member)

void rir_source_media_play_pause(rir_source_t *source, bool pause)
{
    // MEDIA_CALL checks the source, its context, the controllable-media flag and this very
    // callback; a command that fails the check sends no signal either.
    if (!MEDIA_CALL(source, media_play_pause))
        return;
    source->type->info.media_play_pause(source->context, pause);
    // The signal follows the requested state, not a state read back from the type.
    media_signal(source, pause ? "media_pause" : "media_play");
}

void rir_source_media_restart(rir_source_t *source)
{
    if (!MEDIA_CALL(source, media_restart))
        return;
    source->type->info.media_restart(source->context);
    // Sent once the callback has returned, so listeners run after the type has handled the
    // restart.
    media_signal(source, "media_restart");
}

void rir_source_media_stop(rir_source_t *source)
{
    if (!MEDIA_CALL(source, media_stop))
        return;
    source->type->info.media_stop(source->context);
    // The signal name is "media_stopped", unlike the pattern of the other commands, so listeners
    // must use that form.
    media_signal(source, "media_stopped");
}

void rir_source_media_next(rir_source_t *source)
{
    // A type may support only some commands: without a media_next callback this does nothing while
    // the others still work.
    if (!MEDIA_CALL(source, media_next))
        return;
    source->type->info.media_next(source->context);
    media_signal(source, "media_next");
}

void rir_source_media_previous(rir_source_t *source)
{
    if (!MEDIA_CALL(source, media_previous))
        return;
    source->type->info.media_previous(source->context);
    media_signal(source, "media_previous");
}

int64_t rir_source_media_get_duration(rir_source_t *source)
{
    // 0 stands for a source that cannot answer as well as for a length of zero given by the type.
    return MEDIA_CALL(source, media_get_duration) ? source->type->info.media_get_duration(source->context) : 0;
}

int64_t rir_source_media_get_time(rir_source_t *source)
{
    return MEDIA_CALL(source, media_get_time) ? source->type->info.media_get_time(source->context) : 0;
}

void rir_source_media_set_time(rir_source_t *source, int64_t ms)
{
    // The position goes to the type unchecked, with no comparison against the duration, and no
    // signal is sent.
    if (MEDIA_CALL(source, media_set_time))
        source->type->info.media_set_time(source->context, ms);
}

enum rir_media_state rir_source_media_get_state(rir_source_t *source)
{
    // NONE covers a null source, a type without media control and one without this callback.
    return MEDIA_CALL(source, media_get_state) ? source->type->info.media_get_state(source->context)
                                               : RIR_MEDIA_STATE_NONE;
}

void rir_source_media_started(rir_source_t *source)
{
    // The source's state is not checked or changed; this only announces that playback began.
    if (source)
        media_signal(source, "media_started");
}

void rir_source_media_ended(rir_source_t *source)
{
    // Does not stop the source, it only tells listeners that the end was reached.
    if (source)
        media_signal(source, "media_ended");
}

// ---- filters ------------------------------------------------------------------------

void rir_source_filter_add(rir_source_t *source, rir_source_t *filter)
{
    // Only sources of filter kind may enter a chain. Excluding the source itself also keeps the
    // two mutexes below distinct.
    if (!source || !filter || source == filter || filter->type->info.type != RIR_SOURCE_TYPE_FILTER)
        return;
    {
        // The parent pointer and the chain change under both locks, so nobody holding either one
        // sees a half-made link.
        std::scoped_lock lock(source->mutex, filter->mutex);
        if (filter->filter_parent) {
            blog(LOG_WARNING, "Filter '%s' already belongs to a source", filter->name.c_str());
            return;
        }
        // An uncounted pointer: counting it would make source and filter keep each other alive.
        filter->filter_parent = source;
        rir_source_addref(filter);
        source->filters.push_back(filter);
    }
    // A filter without a context skips the callback but stays in the chain.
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
        // Leaving here matters for the release at the end, which must happen only if the chain
        // really held a reference.
        if (it == source->filters.end())
            return;
        source->filters.erase(it);
        filter->filter_parent = nullptr;
    }
    if (filter->type->info.filter_remove && filter->context)
        filter->type->info.filter_remove(filter->context, source);
    // Active and showing are taken back only if the source has them now, matching the tests made
    // when the filter was added.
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
    // Balances the reference taken by rir_source_filter_add, once nothing below needs the filter.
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
        // Up means towards index 0. An unlisted movement leaves `to` at idx, so nothing changes.
        switch (movement) {
        case RIR_ORDER_MOVE_UP:
            to = idx == 0 ? 0 : idx - 1;
            break;
        case RIR_ORDER_MOVE_DOWN:
            to = std::min(idx + 1, list.size() - 1);
            break;
        case RIR_ORDER_MOVE_TOP:
            to = 0;
            break;
        case RIR_ORDER_MOVE_BOTTOM:
            to = list.size() - 1;
            break;
        }
        if (to == idx)
            return;
        // Erase and insert keep the others in their relative order: sending C to the top of A, B,
        // C gives C, A, B.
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
    // -1 stands for a missing filter as well as for null arguments.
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
        // The find above succeeded, so the list is not empty and the subtraction cannot wrap.
        index = std::min(index, list.size() - 1);
        // Compared after the limit is applied, so asking for index 10 with the last of three
        // filters changes nothing and sends no signal.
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
    // The mutex is mutable, so it can be locked through a const source.
    std::lock_guard lock(source->mutex);
    return source->filters.size();
}

void rir_source_enum_filters(rir_source_t *source, rir_source_enum_proc_t callback, void *param)
{
    if (!source || !callback)
        return;
    std::vector<rir_source_t *> list;
    {
        std::lock_guard lock(source->mutex);
        list = source->filters;
        // Each filter is referenced while the lock is held; otherwise one removed by another
        // thread could be destroyed before its callback.
        for (rir_source_t *f : list)
            rir_source_addref(f);
    }
    for (rir_source_t *f : list) {
        callback(source, f, param);
        // Released straight after its own callback, so a callback that wants to keep the filter
        // must add a reference.
        rir_source_release(f);
    }
}

rir_source_t *rir_source_get_filter_by_name(rir_source_t *source, const char *name)
{
    if (!source || !name)
        return nullptr;
    std::lock_guard lock(source->mutex);
    for (rir_source_t *f : source->filters) {
        std::lock_guard flock(f->mutex);
        if (f->name == name) {
            // Taken before the locks are dropped, so the filter cannot vanish between the match
            // and the return.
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
    rir_data_t *settings = rir_data_create();
    rir_data_t *old = rir_source_get_settings(filter);
    rir_data_apply(settings, old);
    rir_data_release(old);
    // Uses the full versioned id, so the copy gets the same version of the type, and creates it as
    // a private source.
    rir_source_t *copy =
        create_source_as(filter->id.c_str(), rir_source_get_name(filter), settings, true, RIR_SOURCE_TYPE_FILTER);
    rir_data_release(settings);
    // Set before the filter joins the chain, so a disabled filter is not briefly enabled there.
    rir_source_set_enabled(copy, rir_source_enabled(filter));
    rir_source_filter_add(dst, copy);
    rir_source_release(copy);
}

void rir_source_copy_filters(rir_source_t *dst, rir_source_t *src)
{
    if (!dst || !src || dst == src)
        return;
    // The locks of src and dst are never held together here: src is released before the adding
    // starts.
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
        rir_data_set_string(record, "id", f->unversioned_id.c_str());
        rir_data_set_string(record, "versioned_id", f->id.c_str());
        rir_data_set_string(record, "name", rir_source_get_name(f));
        rir_data_t *settings = rir_source_get_settings(f);
        // The record gets its own settings object, so it does not share the one the filter keeps
        // using.
        rir_data_t *copy = rir_data_create();
        rir_data_apply(copy, settings);
        rir_data_set_obj(record, "settings", copy);
        rir_data_release(copy);
        rir_data_release(settings);
        rir_data_set_bool(record, "enabled", rir_source_enabled(f));
        rir_data_array_push_back(array, record);
        // Drops the local reference after the push; the array keeps the record.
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
    // Removal works on the copy because rir_source_filter_remove erases from the live chain.
    for (rir_source_t *f : old) {
        rir_source_filter_remove(source, f);
        rir_source_release(f);
    }
    for (size_t i = 0, n = rir_data_array_count(array); i < n; ++i) {
        rir_data_t *record = rir_data_array_item(array, i);
        const char *id = rir_data_get_string(record, "versioned_id");
        // Records without a versioned id fall back to the plain one, which is used as it stands.
        if (!*id)
            id = rir_data_get_string(record, "id");
        rir_data_t *settings = rir_data_get_obj(record, "settings");
        rir_source_t *f =
            create_source_as(id, rir_data_get_string(record, "name"), settings, true, RIR_SOURCE_TYPE_FILTER);
        rir_data_release(settings);
        if (rir_data_has_user_value(record, "enabled"))
            rir_source_set_enabled(f, rir_data_get_bool(record, "enabled"));
        // Each add appends, so going through the array from the front rebuilds the saved order.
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
    // Null for a filter that is in no chain. No reference is added, so the caller must not release
    // the result.
    return filter->filter_parent;
}

rir_source_t *rir_filter_get_target(const rir_source_t *filter)
{
    rir_source_t *parent = rir_filter_get_parent(filter);
    if (!parent)
        return nullptr;
    std::lock_guard lock(parent->mutex);
    auto it = std::find(parent->filters.begin(), parent->filters.end(), filter);
    // The parent is also the answer when the filter has left the chain since its parent was read.
    if (it == parent->filters.end() || it == parent->filters.begin())
        return parent;
    return *(it - 1);
}

} // extern "C"
