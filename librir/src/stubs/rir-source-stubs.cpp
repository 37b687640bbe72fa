// Neutral answers for the rir-source interface until its engine is in place.
#include "rir-source.h"

#include <cstring>

// Answers each call of the source interface with a fixed value and keeps no state, so no call
// affects a later one. Functions that return a pointer give nullptr; the others return {}, which
// value-initialises the result to false, 0, 0.0f or the enumerator whose value is zero, except the
// filter index, which is -1. Setters, counters, renderers and enumerators have empty bodies: they
// read no argument, take no reference and run no callback. Because arguments are not looked at,
// null changes nothing and the calls may come in any order.
rir_source_t *rir_source_create(const char *id, const char *name, rir_data_t *settings, rir_data_t *hotkey_data)
{
    return nullptr;
}

// Gives nullptr like the public create, so the result has to be tested before anything
// dereferences it. The settings stay unread and remain the caller's.
rir_source_t *rir_source_create_private(const char *id, const char *name, rir_data_t *settings)
{
    return nullptr;
}

// Returns nullptr even for a valid source, so the result can't stand in for the original and there
// is no copy to release.
rir_source_t *rir_source_duplicate(rir_source_t *source, const char *desired_name, bool create_private)
{
    return nullptr;
}

// No count exists here, so an addref without its release, or the reverse, neither leaks nor frees
// anything.
void rir_source_addref(rir_source_t *source) {}

void rir_source_release(rir_source_t *source) {}

// Gives nullptr and not the pointer passed in, so a caller that keeps only this result ends up
// holding no source.
rir_source_t *rir_source_get_ref(rir_source_t *source)
{
    return nullptr;
}

void rir_source_remove(rir_source_t *source) {}

// Stays false even right after rir_source_remove on the same pointer, because that call records
// nothing.
bool rir_source_removed(const rir_source_t *source)
{
    return {};
}

// A null string, not an empty one: handing it to strlen, strcmp or a std::string constructor is
// undefined behaviour, so it needs a test first. The unversioned id, the name and the uuid behave
// alike.
const char *rir_source_get_id(const rir_source_t *source)
{
    return nullptr;
}

const char *rir_source_get_unversioned_id(const rir_source_t *source)
{
    return nullptr;
}

// The zero enumerator comes back for a null source too, so the type can't be used to tell whether
// a source exists.
enum rir_source_type rir_source_get_type(const rir_source_t *source)
{
    return {};
}

const char *rir_source_get_name(const rir_source_t *source)
{
    return nullptr;
}

void rir_source_set_name(rir_source_t *source, const char *name) {}

const char *rir_source_get_uuid(const rir_source_t *source)
{
    return nullptr;
}

// Reads 0 whatever rir_source_set_flags was last given: after setting 4, the next read is still 0.
uint32_t rir_source_get_flags(const rir_source_t *source)
{
    return {};
}

void rir_source_set_flags(rir_source_t *source, uint32_t flags) {}

uint32_t rir_source_get_output_flags(const rir_source_t *source)
{
    return {};
}

enum rir_icon_type rir_source_get_source_icon_type(const rir_source_t *source)
{
    return {};
}

bool rir_source_is_group(const rir_source_t *source)
{
    return {};
}

bool rir_source_is_scene(const rir_source_t *source)
{
    return {};
}

bool rir_source_is_hidden(rir_source_t *source)
{
    return {};
}

void rir_source_set_hidden(rir_source_t *source, bool hidden) {}

void *rir_source_get_type_data(rir_source_t *source)
{
    return nullptr;
}

// All four size calls give zero, so a caller that derives a scale, such as 1920 / width, must test
// for zero before dividing.
uint32_t rir_source_get_width(rir_source_t *source)
{
    return {};
}

uint32_t rir_source_get_height(rir_source_t *source)
{
    return {};
}

uint32_t rir_source_get_base_width(rir_source_t *source)
{
    return {};
}

uint32_t rir_source_get_base_height(rir_source_t *source)
{
    return {};
}

// nullptr stands for "no settings" here; it is not an empty settings object that could be filled
// in.
rir_data_t *rir_source_get_settings(const rir_source_t *source)
{
    return nullptr;
}

rir_data_t *rir_source_get_private_settings(rir_source_t *source)
{
    return nullptr;
}

void rir_source_update(rir_source_t *source, rir_data_t *settings) {}

void rir_source_update_properties(rir_source_t *source) {}

void rir_source_reset_settings(rir_source_t *source, rir_data_t *settings) {}

rir_properties_t *rir_source_properties(const rir_source_t *source)
{
    return nullptr;
}

bool rir_source_configurable(const rir_source_t *source)
{
    return {};
}

// False even after rir_source_set_enabled(source, true), so a caller must not wait for the flag to
// change.
bool rir_source_enabled(const rir_source_t *source)
{
    return {};
}

void rir_source_set_enabled(rir_source_t *source, bool enabled) {}

// Does not follow the inc and dec calls: after two calls of rir_source_inc_active the answer is
// still false.
bool rir_source_active(const rir_source_t *source)
{
    return {};
}

bool rir_source_showing(const rir_source_t *source)
{
    return {};
}

void rir_source_inc_active(rir_source_t *source) {}

void rir_source_dec_active(rir_source_t *source) {}

void rir_source_inc_showing(rir_source_t *source) {}

void rir_source_dec_showing(rir_source_t *source) {}

void rir_source_video_render(rir_source_t *source) {}

void rir_source_skip_video_filter(rir_source_t *filter) {}

// Begin sets nothing up and end draws nothing, so the pair needs no matching, and a filter built
// on it produces no picture.
void rir_source_process_filter_begin(rir_source_t *filter, int format, int allow_direct_render) {}

void rir_source_process_filter_end(rir_source_t *filter, gs_effect_t *effect, uint32_t width, uint32_t height) {}

rir_source_t *rir_filter_get_parent(const rir_source_t *filter)
{
    return nullptr;
}

rir_source_t *rir_filter_get_target(const rir_source_t *filter)
{
    return nullptr;
}

bool rir_source_muted(const rir_source_t *source)
{
    return {};
}

void rir_source_set_muted(rir_source_t *source, bool muted) {}

// This is the zero of float and not a gain of 1: multiplying samples by it gives silence.
float rir_source_get_volume(const rir_source_t *source)
{
    return {};
}

void rir_source_set_volume(rir_source_t *source, float volume) {}

float rir_source_get_balance_value(const rir_source_t *source)
{
    return {};
}

void rir_source_set_balance_value(rir_source_t *source, float balance) {}

int64_t rir_source_get_sync_offset(const rir_source_t *source)
{
    return {};
}

void rir_source_set_sync_offset(rir_source_t *source, int64_t offset) {}

enum rir_monitoring_type rir_source_get_monitoring_type(const rir_source_t *source)
{
    return {};
}

void rir_source_set_monitoring_type(rir_source_t *source, enum rir_monitoring_type type) {}

uint32_t rir_source_get_audio_mixers(const rir_source_t *source)
{
    return {};
}

void rir_source_set_audio_mixers(rir_source_t *source, uint32_t mixers) {}

enum speaker_layout rir_source_get_speaker_layout(rir_source_t *source)
{
    return {};
}

bool rir_source_audio_active(const rir_source_t *source)
{
    return {};
}

void rir_source_set_audio_active(rir_source_t *source, bool show) {}

void rir_source_enable_push_to_mute(rir_source_t *source, bool enabled) {}

bool rir_source_push_to_mute_enabled(rir_source_t *source)
{
    return {};
}

uint64_t rir_source_get_push_to_mute_delay(rir_source_t *source)
{
    return {};
}

void rir_source_set_push_to_mute_delay(rir_source_t *source, uint64_t delay) {}

void rir_source_enable_push_to_talk(rir_source_t *source, bool enabled) {}

bool rir_source_push_to_talk_enabled(rir_source_t *source)
{
    return {};
}

uint64_t rir_source_get_push_to_talk_delay(rir_source_t *source)
{
    return {};
}

void rir_source_set_push_to_talk_delay(rir_source_t *source, uint64_t delay) {}

// Neither the callback nor param is stored, so no audio arrives through it and the remove call has
// nothing to undo.
void rir_source_add_audio_capture_callback(rir_source_t *source, rir_source_audio_capture_t callback, void *param) {}

void rir_source_remove_audio_capture_callback(rir_source_t *source, rir_source_audio_capture_t callback, void *param) {}

// The frame is neither read nor kept, so its buffers can be reused as soon as the call returns.
void rir_source_output_video(rir_source_t *source, const struct rir_source_frame *frame) {}

void rir_source_output_audio(rir_source_t *source, const struct rir_source_audio *audio) {}

enum rir_deinterlace_mode rir_source_get_deinterlace_mode(const rir_source_t *source)
{
    return {};
}

void rir_source_set_deinterlace_mode(rir_source_t *source, enum rir_deinterlace_mode mode) {}

enum rir_deinterlace_field_order rir_source_get_deinterlace_field_order(const rir_source_t *source)
{
    return {};
}

void rir_source_set_deinterlace_field_order(rir_source_t *source, enum rir_deinterlace_field_order order) {}

void rir_source_send_mouse_click(rir_source_t *source, const struct rir_mouse_event *event, int32_t type, bool mouse_up,
                                 uint32_t click_count)
{
}

void rir_source_send_mouse_move(rir_source_t *source, const struct rir_mouse_event *event, bool mouse_leave) {}

void rir_source_send_mouse_wheel(rir_source_t *source, const struct rir_mouse_event *event, int x_delta, int y_delta) {}

void rir_source_send_focus(rir_source_t *source, bool focus) {}

void rir_source_send_key_click(rir_source_t *source, const struct rir_key_event *event, bool key_up) {}

// The result is nullptr for a real source as well, so connecting a signal has to depend on a null
// test.
signal_handler_t *rir_source_get_signal_handler(const rir_source_t *source)
{
    return nullptr;
}

proc_handler_t *rir_source_get_proc_handler(const rir_source_t *source)
{
    return nullptr;
}

rir_missing_files_t *rir_source_get_missing_files(const rir_source_t *source)
{
    return nullptr;
}

void rir_source_replace_missing_file(rir_missing_file_cb cb, rir_source_t *source, const char *new_path, void *data) {}

void rir_source_media_play_pause(rir_source_t *source, bool pause) {}

void rir_source_media_restart(rir_source_t *source) {}

void rir_source_media_stop(rir_source_t *source) {}

void rir_source_media_next(rir_source_t *source) {}

void rir_source_media_previous(rir_source_t *source) {}

// The length is zero, and the position stays zero even after rir_source_media_set_time, so a
// progress worked out as time / duration would be 0 / 0.
int64_t rir_source_media_get_duration(rir_source_t *source)
{
    return {};
}

int64_t rir_source_media_get_time(rir_source_t *source)
{
    return {};
}

void rir_source_media_set_time(rir_source_t *source, int64_t ms) {}

enum rir_media_state rir_source_media_get_state(rir_source_t *source)
{
    return {};
}

void rir_source_media_started(rir_source_t *source) {}

void rir_source_media_ended(rir_source_t *source) {}

void rir_source_filter_add(rir_source_t *source, rir_source_t *filter) {}

void rir_source_filter_remove(rir_source_t *source, rir_source_t *filter) {}

void rir_source_filter_set_order(rir_source_t *source, rir_source_t *filter, enum rir_order_movement movement) {}

// Uses -1 and not {}, since 0 would name the first filter. With a filter count of 0 no index is
// valid, so the two answers agree.
int rir_source_filter_get_index(rir_source_t *source, rir_source_t *filter)
{
    return -1;
}

void rir_source_filter_set_index(rir_source_t *source, rir_source_t *filter, size_t index) {}

size_t rir_source_filter_count(const rir_source_t *source)
{
    return {};
}

// The callback doesn't run, so whatever param points to keeps the value the caller gave it; a
// result variable has to be initialised beforehand.
void rir_source_enum_filters(rir_source_t *source, rir_source_enum_proc_t callback, void *param) {}

rir_source_t *rir_source_get_filter_by_name(rir_source_t *source, const char *name)
{
    return nullptr;
}

void rir_source_copy_filters(rir_source_t *dst, rir_source_t *src) {}

void rir_source_copy_single_filter(rir_source_t *dst, rir_source_t *filter) {}

// Gives nullptr and not an empty array. Passing that on to rir_source_restore_filters has no
// effect, as that body ignores both arguments.
rir_data_array_t *rir_source_backup_filters(rir_source_t *source)
{
    return nullptr;
}

void rir_source_restore_filters(rir_source_t *source, rir_data_array_t *array) {}

void rir_enum_sources(rir_enum_source_cb enum_proc, void *param) {}

void rir_enum_all_sources(rir_enum_source_cb enum_proc, void *param) {}

void rir_enum_scenes(rir_enum_source_cb enum_proc, void *param) {}

rir_source_t *rir_get_source_by_name(const char *name)
{
    return nullptr;
}

rir_source_t *rir_get_source_by_uuid(const char *uuid)
{
    return nullptr;
}

rir_source_t *rir_get_transition_by_name(const char *name)
{
    return nullptr;
}

rir_source_t *rir_get_transition_by_uuid(const char *uuid)
{
    return nullptr;
}

rir_weak_source_t *rir_source_get_weak_source(rir_source_t *source)
{
    return nullptr;
}

rir_source_t *rir_weak_source_get_source(rir_weak_source_t *weak)
{
    return nullptr;
}

// Stays false although rir_weak_source_get_source gives nullptr, so only the pointer from that
// call tells whether there is a source to use.
bool rir_weak_source_expired(rir_weak_source_t *weak)
{
    return {};
}

bool rir_weak_source_references_source(rir_weak_source_t *weak, rir_source_t *source)
{
    return {};
}

void rir_weak_source_addref(rir_weak_source_t *weak) {}

void rir_weak_source_release(rir_weak_source_t *weak) {}

// nullptr and not an empty data object, so code that writes the result out or adds it to an array
// must handle null.
rir_data_t *rir_save_source(rir_source_t *source)
{
    return nullptr;
}

rir_source_t *rir_load_source(rir_data_t *data)
{
    return nullptr;
}

rir_source_t *rir_load_private_source(rir_data_t *data)
{
    return nullptr;
}

void rir_source_load(rir_source_t *source) {}

void rir_source_load2(rir_source_t *source) {}

// Reads neither the array nor private_data and doesn't call cb, so the caller still has the array
// to release and can't count on cb having run.
void rir_load_sources(rir_data_array_t *array, rir_load_source_cb cb, void *private_data) {}

rir_data_array_t *rir_save_sources(void)
{
    return nullptr;
}

rir_data_array_t *rir_save_sources_filtered(rir_save_source_filter_cb cb, void *data)
{
    return nullptr;
}

void rir_reset_source_uuids(void) {}
