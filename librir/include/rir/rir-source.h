/* Sources and filters: life cycle, identity, settings, audio, media control, filters, lookup. */
#pragma once

#include "rir-defs.h"
#include "rir-audio.h"
#include "rir-interaction.h"
#include "rir-missing-files.h"
#include "rir-source-info.h"
#include "rir-video.h"

RIR_C_BEGIN

enum rir_monitoring_type {
    RIR_MONITORING_TYPE_NONE = 0,
    RIR_MONITORING_TYPE_MONITOR_ONLY = 1,
    RIR_MONITORING_TYPE_MONITOR_AND_OUTPUT = 2,
};

enum rir_deinterlace_mode {
    RIR_DEINTERLACE_MODE_DISABLE = 0,
    RIR_DEINTERLACE_MODE_DISCARD = 1,
    RIR_DEINTERLACE_MODE_RETRO = 2,
    RIR_DEINTERLACE_MODE_BLEND = 3,
    RIR_DEINTERLACE_MODE_BLEND_2X = 4,
    RIR_DEINTERLACE_MODE_LINEAR = 5,
    RIR_DEINTERLACE_MODE_LINEAR_2X = 6,
    RIR_DEINTERLACE_MODE_YADIF = 7,
    RIR_DEINTERLACE_MODE_YADIF_2X = 8,
};

enum rir_deinterlace_field_order {
    RIR_DEINTERLACE_FIELD_ORDER_TOP = 0,
    RIR_DEINTERLACE_FIELD_ORDER_BOTTOM = 1,
};

enum rir_order_movement {
    RIR_ORDER_MOVE_UP = 0,
    RIR_ORDER_MOVE_DOWN = 1,
    RIR_ORDER_MOVE_TOP = 2,
    RIR_ORDER_MOVE_BOTTOM = 3,
};

/* Source flags. */
#define RIR_SOURCE_FLAG_UNUSED_1 (1 << 0)
#define RIR_SOURCE_FLAG_FORCE_MONO (1 << 1)
/* Placeholder of a type that is not registered: its settings are kept. */
#define RIR_SOURCE_FLAG_UNREGISTERED_TYPE (1 << 2)

typedef bool (*rir_enum_source_cb)(void *param, rir_source_t *source);
typedef void (*rir_source_audio_capture_t)(void *param, rir_source_t *source, const struct rir_audio_data *audio_data,
                                           bool muted);
typedef void (*rir_source_raw_audio_capture_t)(void *param, rir_source_t *source, const struct rir_source_audio *audio,
                                               bool muted);

/* Life cycle. */
EXPORT rir_source_t *rir_source_create(const char *id, const char *name, rir_data_t *settings, rir_data_t *hotkey_data);
EXPORT rir_source_t *rir_source_create_private(const char *id, const char *name, rir_data_t *settings);
EXPORT rir_source_t *rir_source_duplicate(rir_source_t *source, const char *desired_name, bool create_private);
EXPORT void rir_source_addref(rir_source_t *source);
EXPORT void rir_source_release(rir_source_t *source);
EXPORT rir_source_t *rir_source_get_ref(rir_source_t *source);
EXPORT void rir_source_remove(rir_source_t *source);
EXPORT bool rir_source_removed(const rir_source_t *source);

/* Identity. */
EXPORT const char *rir_source_get_id(const rir_source_t *source);
EXPORT const char *rir_source_get_unversioned_id(const rir_source_t *source);
EXPORT enum rir_source_type rir_source_get_type(const rir_source_t *source);
EXPORT const char *rir_source_get_name(const rir_source_t *source);
EXPORT void rir_source_set_name(rir_source_t *source, const char *name);
EXPORT const char *rir_source_get_uuid(const rir_source_t *source);
EXPORT uint32_t rir_source_get_flags(const rir_source_t *source);
EXPORT void rir_source_set_flags(rir_source_t *source, uint32_t flags);
EXPORT uint32_t rir_source_get_output_flags(const rir_source_t *source);
EXPORT enum rir_icon_type rir_source_get_source_icon_type(const rir_source_t *source);
EXPORT bool rir_source_is_group(const rir_source_t *source);
EXPORT bool rir_source_is_scene(const rir_source_t *source);
EXPORT bool rir_source_is_hidden(rir_source_t *source);
EXPORT void rir_source_set_hidden(rir_source_t *source, bool hidden);
EXPORT void *rir_source_get_type_data(rir_source_t *source);

/* Size, settings and state. */
EXPORT uint32_t rir_source_get_width(rir_source_t *source);
EXPORT uint32_t rir_source_get_height(rir_source_t *source);
EXPORT uint32_t rir_source_get_base_width(rir_source_t *source);
EXPORT uint32_t rir_source_get_base_height(rir_source_t *source);
EXPORT rir_data_t *rir_source_get_settings(const rir_source_t *source);
EXPORT rir_data_t *rir_source_get_private_settings(rir_source_t *source);
EXPORT void rir_source_update(rir_source_t *source, rir_data_t *settings);
EXPORT void rir_source_update_properties(rir_source_t *source);
EXPORT void rir_source_reset_settings(rir_source_t *source, rir_data_t *settings);
EXPORT rir_properties_t *rir_source_properties(const rir_source_t *source);
EXPORT bool rir_source_configurable(const rir_source_t *source);
EXPORT bool rir_source_enabled(const rir_source_t *source);
EXPORT void rir_source_set_enabled(rir_source_t *source, bool enabled);
EXPORT bool rir_source_active(const rir_source_t *source);
EXPORT bool rir_source_showing(const rir_source_t *source);
EXPORT void rir_source_inc_active(rir_source_t *source);
EXPORT void rir_source_dec_active(rir_source_t *source);
EXPORT void rir_source_inc_showing(rir_source_t *source);
EXPORT void rir_source_dec_showing(rir_source_t *source);
EXPORT void rir_source_video_render(rir_source_t *source);
EXPORT void rir_source_skip_video_filter(rir_source_t *filter);
EXPORT void rir_source_process_filter_begin(rir_source_t *filter, int format, int allow_direct_render);
EXPORT void rir_source_process_filter_end(rir_source_t *filter, gs_effect_t *effect, uint32_t width, uint32_t height);
EXPORT rir_source_t *rir_filter_get_parent(const rir_source_t *filter);
EXPORT rir_source_t *rir_filter_get_target(const rir_source_t *filter);

/* Audio. */
EXPORT bool rir_source_muted(const rir_source_t *source);
EXPORT void rir_source_set_muted(rir_source_t *source, bool muted);
EXPORT float rir_source_get_volume(const rir_source_t *source);
EXPORT void rir_source_set_volume(rir_source_t *source, float volume);
EXPORT float rir_source_get_balance_value(const rir_source_t *source);
EXPORT void rir_source_set_balance_value(rir_source_t *source, float balance);
EXPORT int64_t rir_source_get_sync_offset(const rir_source_t *source);
EXPORT void rir_source_set_sync_offset(rir_source_t *source, int64_t offset);
EXPORT enum rir_monitoring_type rir_source_get_monitoring_type(const rir_source_t *source);
EXPORT void rir_source_set_monitoring_type(rir_source_t *source, enum rir_monitoring_type type);
EXPORT uint32_t rir_source_get_audio_mixers(const rir_source_t *source);
EXPORT void rir_source_set_audio_mixers(rir_source_t *source, uint32_t mixers);
EXPORT enum speaker_layout rir_source_get_speaker_layout(rir_source_t *source);
EXPORT bool rir_source_audio_active(const rir_source_t *source);
EXPORT void rir_source_set_audio_active(rir_source_t *source, bool show);
EXPORT void rir_source_enable_push_to_mute(rir_source_t *source, bool enabled);
EXPORT bool rir_source_push_to_mute_enabled(rir_source_t *source);
EXPORT uint64_t rir_source_get_push_to_mute_delay(rir_source_t *source);
EXPORT void rir_source_set_push_to_mute_delay(rir_source_t *source, uint64_t delay);
EXPORT void rir_source_enable_push_to_talk(rir_source_t *source, bool enabled);
EXPORT bool rir_source_push_to_talk_enabled(rir_source_t *source);
EXPORT uint64_t rir_source_get_push_to_talk_delay(rir_source_t *source);
EXPORT void rir_source_set_push_to_talk_delay(rir_source_t *source, uint64_t delay);
EXPORT void rir_source_add_audio_capture_callback(rir_source_t *source, rir_source_audio_capture_t callback,
                                                  void *param);
EXPORT void rir_source_remove_audio_capture_callback(rir_source_t *source, rir_source_audio_capture_t callback,
                                                     void *param);
/* Like the capture callbacks, with the sound as the source put it out: its sample format, speakers
 * and rate, interleaved or one plane per channel. */
EXPORT void rir_source_add_raw_audio_capture_callback(rir_source_t *source, rir_source_raw_audio_capture_t callback,
                                                      void *param);
EXPORT void rir_source_remove_raw_audio_capture_callback(rir_source_t *source, rir_source_raw_audio_capture_t callback,
                                                         void *param);

/* Asynchronous sources. */
EXPORT void rir_source_output_video(rir_source_t *source, const struct rir_source_frame *frame);
/* Like rir_source_output_video for a frame of 32-bit pixels that the core keeps and draws from where
 * they lie instead of copying them: VIDEO_FORMAT_BGRX with the unused byte of every pixel at 255, or
 * VIDEO_FORMAT_BGRA (straight alpha, premultiplied in place). release(param) runs once the core no
 * longer reads the pixels, on whichever thread lets go of them last, and must not call into the
 * source. Frames the core copies instead (other formats, flipped frames, rows not a multiple of 4
 * bytes, a source with filters) are released before the call returns. */
EXPORT void vex_source_output_video_kept(rir_source_t *source, const struct rir_source_frame *frame,
                                         void (*release)(void *param), void *param);
/* A frame of 8-bit 4:2:0 YUV that the core keeps and draws from where it lies. Drawn scaled, it is
 * resampled as YUV and converted where it is drawn; where its whole picture is needed, to_bgra makes
 * that. */
struct vex_source_yuv_frame
{
    /* The Y, U and V planes; data[2] null for NV12 (U and V interleaved in data[1]). */
    const uint8_t *data[3];
    uint32_t linesize[3];
    uint32_t width;
    uint32_t height;
    uint64_t timestamp;
    /* The colour in levels, u and v taken as their distance from 128:
     * b = luma_gain * (y - luma_offset) + u_to_b * u,
     * g = luma_gain * (y - luma_offset) + u_to_g * u + v_to_g * v,
     * r = luma_gain * (y - luma_offset) + v_to_r * v. */
    float luma_offset, luma_gain, v_to_r, u_to_g, v_to_g, u_to_b;
    /* Chroma brought up to full size: full-size column x is the sum over k < h_taps of chroma column
     * h_first[x] + k times h_weight[x * h_taps + k] (the weights sum to 1); rows likewise. Every frame
     * of one size has the same tables. */
    const int32_t *h_first;
    const float *h_weight;
    uint32_t h_taps;
    const int32_t *v_first;
    const float *v_weight;
    uint32_t v_taps;
    /* The whole frame as opaque BGRA rows `linesize` bytes apart; false when it could not be made.
     * Runs on the thread that draws or reads the picture, with the frame's param. */
    bool (*to_bgra)(void *param, uint8_t *bgra, uint32_t linesize);
};
/* Shows the frame until the next one. The planes, the tables and param stay valid until
 * release(param), which runs once the core no longer reads them, on whichever thread lets go of them
 * last, and must not call into the source. A source with filters, or a frame the core cannot keep,
 * gets the frame converted at once and released before the call returns. */
EXPORT void vex_source_output_video_yuv(rir_source_t *source, const struct vex_source_yuv_frame *frame,
                                        void (*release)(void *param), void *param);
EXPORT void rir_source_output_audio(rir_source_t *source, const struct rir_source_audio *audio);
/* An asynchronous source tells that it could not deliver the new picture due at this tick (the one on
 * show stays up where the media has a new one); the core counts these per source and for the video
 * (vex_get_late_source_frames). */
EXPORT void vex_source_video_late(rir_source_t *source);
EXPORT uint32_t vex_source_get_late_frames(const rir_source_t *source);

/* Deinterlacing (stored). */
EXPORT enum rir_deinterlace_mode rir_source_get_deinterlace_mode(const rir_source_t *source);
EXPORT void rir_source_set_deinterlace_mode(rir_source_t *source, enum rir_deinterlace_mode mode);
EXPORT enum rir_deinterlace_field_order rir_source_get_deinterlace_field_order(const rir_source_t *source);
EXPORT void rir_source_set_deinterlace_field_order(rir_source_t *source, enum rir_deinterlace_field_order order);

/* Interaction. */
EXPORT void rir_source_send_mouse_click(rir_source_t *source, const struct rir_mouse_event *event, int32_t type,
                                        bool mouse_up, uint32_t click_count);
EXPORT void rir_source_send_mouse_move(rir_source_t *source, const struct rir_mouse_event *event, bool mouse_leave);
EXPORT void rir_source_send_mouse_wheel(rir_source_t *source, const struct rir_mouse_event *event, int x_delta,
                                        int y_delta);
EXPORT void rir_source_send_focus(rir_source_t *source, bool focus);
EXPORT void rir_source_send_key_click(rir_source_t *source, const struct rir_key_event *event, bool key_up);

/* Signals and procedures of a source. */
EXPORT signal_handler_t *rir_source_get_signal_handler(const rir_source_t *source);
EXPORT proc_handler_t *rir_source_get_proc_handler(const rir_source_t *source);

/* Missing files. */
EXPORT rir_missing_files_t *rir_source_get_missing_files(const rir_source_t *source);
EXPORT void rir_source_replace_missing_file(rir_missing_file_cb cb, rir_source_t *source, const char *new_path,
                                            void *data);

/* Media control. */
EXPORT void rir_source_media_play_pause(rir_source_t *source, bool pause);
EXPORT void rir_source_media_restart(rir_source_t *source);
EXPORT void rir_source_media_stop(rir_source_t *source);
EXPORT void rir_source_media_next(rir_source_t *source);
EXPORT void rir_source_media_previous(rir_source_t *source);
EXPORT int64_t rir_source_media_get_duration(rir_source_t *source);
EXPORT int64_t rir_source_media_get_time(rir_source_t *source);
EXPORT void rir_source_media_set_time(rir_source_t *source, int64_t ms);
EXPORT enum rir_media_state rir_source_media_get_state(rir_source_t *source);
EXPORT void rir_source_media_started(rir_source_t *source);
EXPORT void rir_source_media_ended(rir_source_t *source);

/* Filters. */
EXPORT void rir_source_filter_add(rir_source_t *source, rir_source_t *filter);
EXPORT void rir_source_filter_remove(rir_source_t *source, rir_source_t *filter);
EXPORT void rir_source_filter_set_order(rir_source_t *source, rir_source_t *filter, enum rir_order_movement movement);
EXPORT int rir_source_filter_get_index(rir_source_t *source, rir_source_t *filter);
EXPORT void rir_source_filter_set_index(rir_source_t *source, rir_source_t *filter, size_t index);
EXPORT size_t rir_source_filter_count(const rir_source_t *source);
EXPORT void rir_source_enum_filters(rir_source_t *source, rir_source_enum_proc_t callback, void *param);
EXPORT rir_source_t *rir_source_get_filter_by_name(rir_source_t *source, const char *name);
EXPORT void rir_source_copy_filters(rir_source_t *dst, rir_source_t *src);
EXPORT void rir_source_copy_single_filter(rir_source_t *dst, rir_source_t *filter);
EXPORT rir_data_array_t *rir_source_backup_filters(rir_source_t *source);
EXPORT void rir_source_restore_filters(rir_source_t *source, rir_data_array_t *array);

/* Lookup and enumeration; the callbacks return true to go on. */
EXPORT void rir_enum_sources(rir_enum_source_cb enum_proc, void *param);
EXPORT void rir_enum_all_sources(rir_enum_source_cb enum_proc, void *param);
EXPORT void rir_enum_scenes(rir_enum_source_cb enum_proc, void *param);
EXPORT rir_source_t *rir_get_source_by_name(const char *name);
EXPORT rir_source_t *rir_get_source_by_uuid(const char *uuid);
EXPORT rir_source_t *rir_get_transition_by_name(const char *name);
EXPORT rir_source_t *rir_get_transition_by_uuid(const char *uuid);

/* Weak references. */
EXPORT rir_weak_source_t *rir_source_get_weak_source(rir_source_t *source);
EXPORT rir_source_t *rir_weak_source_get_source(rir_weak_source_t *weak);
EXPORT bool rir_weak_source_expired(rir_weak_source_t *weak);
EXPORT bool rir_weak_source_references_source(rir_weak_source_t *weak, rir_source_t *source);
EXPORT void rir_weak_source_addref(rir_weak_source_t *weak);
EXPORT void rir_weak_source_release(rir_weak_source_t *weak);

/* Saving and loading of source records. */
typedef bool (*rir_save_source_filter_cb)(void *data, rir_source_t *source);
typedef void (*rir_load_source_cb)(void *private_data, rir_source_t *source);

EXPORT rir_data_t *rir_save_source(rir_source_t *source);
EXPORT rir_source_t *rir_load_source(rir_data_t *data);
EXPORT rir_source_t *rir_load_private_source(rir_data_t *data);
EXPORT void rir_source_load(rir_source_t *source);
EXPORT void rir_source_load2(rir_source_t *source);
EXPORT void rir_load_sources(rir_data_array_t *array, rir_load_source_cb cb, void *private_data);
EXPORT rir_data_array_t *rir_save_sources(void);
EXPORT rir_data_array_t *rir_save_sources_filtered(rir_save_source_filter_cb cb, void *data);
EXPORT void rir_reset_source_uuids(void);

RIR_C_END
