/* Source types: the description a module registers, and the product's extension table. */
#pragma once

#include "rir-defs.h"
#include "rir-audio.h"
#include "rir-interaction.h"

RIR_C_BEGIN

enum rir_source_type {
    RIR_SOURCE_TYPE_INPUT = 0,
    RIR_SOURCE_TYPE_FILTER = 1,
    RIR_SOURCE_TYPE_TRANSITION = 2,
    RIR_SOURCE_TYPE_SCENE = 3,
};

enum rir_balance_type {
    RIR_BALANCE_TYPE_SINE_LAW = 0,
    RIR_BALANCE_TYPE_SQUARE_LAW = 1,
    RIR_BALANCE_TYPE_LINEAR = 2,
};

enum rir_icon_type {
    RIR_ICON_TYPE_UNKNOWN = 0,
    RIR_ICON_TYPE_IMAGE = 1,
    RIR_ICON_TYPE_COLOR = 2,
    RIR_ICON_TYPE_SLIDESHOW = 3,
    RIR_ICON_TYPE_AUDIO_INPUT = 4,
    RIR_ICON_TYPE_AUDIO_OUTPUT = 5,
    RIR_ICON_TYPE_DESKTOP_CAPTURE = 6,
    RIR_ICON_TYPE_WINDOW_CAPTURE = 7,
    RIR_ICON_TYPE_GAME_CAPTURE = 8,
    RIR_ICON_TYPE_CAMERA = 9,
    RIR_ICON_TYPE_TEXT = 10,
    RIR_ICON_TYPE_MEDIA = 11,
    RIR_ICON_TYPE_BROWSER = 12,
    RIR_ICON_TYPE_CUSTOM = 13,
    RIR_ICON_TYPE_PROCESS_AUDIO_OUTPUT = 14,
    /* Values above this are product codes (enum vex_icon_type) carried in the same field. */
    RIR_ICON_TYPE_PRODUCT_BASE = 0x38AF0000,
};

/* Product icon codes: VEX_ICON_TYPE_BASE plus 1 to 20. */
#define VEX_ICON_TYPE_BASE 0x38AF0000
enum vex_icon_type {
    VEX_ICON_TYPE_BGM = VEX_ICON_TYPE_BASE + 1,
    VEX_ICON_TYPE_NDI = VEX_ICON_TYPE_BASE + 2,
    VEX_ICON_TYPE_TEXT_TEMPLATE = VEX_ICON_TYPE_BASE + 3,
    VEX_ICON_TYPE_CHAT = VEX_ICON_TYPE_BASE + 4,
    VEX_ICON_TYPE_MONITOR = VEX_ICON_TYPE_BASE + 5,
    VEX_ICON_TYPE_GIPHY_STICKER = VEX_ICON_TYPE_BASE + 6,
    VEX_ICON_TYPE_AUDIO_VISUALIZER = VEX_ICON_TYPE_BASE + 7,
    VEX_ICON_TYPE_VIRTUAL_BACKGROUND = VEX_ICON_TYPE_BASE + 8,
    VEX_ICON_TYPE_MOBILE = VEX_ICON_TYPE_BASE + 9,
    VEX_ICON_TYPE_STICKER = VEX_ICON_TYPE_BASE + 10,
    VEX_ICON_TYPE_TIMER = VEX_ICON_TYPE_BASE + 11,
    VEX_ICON_TYPE_CAMERA = VEX_ICON_TYPE_BASE + 12,
    VEX_ICON_TYPE_APP_AUDIO = VEX_ICON_TYPE_BASE + 13,
    VEX_ICON_TYPE_VIEWER_COUNT = VEX_ICON_TYPE_BASE + 14,
    VEX_ICON_TYPE_DECKLINK_INPUT = VEX_ICON_TYPE_BASE + 15,
    VEX_ICON_TYPE_LENS = VEX_ICON_TYPE_BASE + 16,
    VEX_ICON_TYPE_SPOUT2 = VEX_ICON_TYPE_BASE + 17,
    VEX_ICON_TYPE_CHAT_TEMPLATE = VEX_ICON_TYPE_BASE + 18,
    VEX_ICON_TYPE_SPONSOR = VEX_ICON_TYPE_BASE + 19,
    VEX_ICON_TYPE_CAPTURE_CARD = VEX_ICON_TYPE_BASE + 20,
};

enum rir_media_state {
    RIR_MEDIA_STATE_NONE = 0,
    RIR_MEDIA_STATE_PLAYING = 1,
    RIR_MEDIA_STATE_OPENING = 2,
    RIR_MEDIA_STATE_BUFFERING = 3,
    RIR_MEDIA_STATE_PAUSED = 4,
    RIR_MEDIA_STATE_STOPPED = 5,
    RIR_MEDIA_STATE_ENDED = 6,
    RIR_MEDIA_STATE_ERROR = 7,
};

/* Output flags of a source type. */
#define RIR_SOURCE_VIDEO (1 << 0)
#define RIR_SOURCE_AUDIO (1 << 1)
#define RIR_SOURCE_ASYNC (1 << 2)
#define RIR_SOURCE_ASYNC_VIDEO (RIR_SOURCE_ASYNC | RIR_SOURCE_VIDEO)
#define RIR_SOURCE_CUSTOM_DRAW (1 << 3)
#define RIR_SOURCE_INTERACTION (1 << 5)
#define RIR_SOURCE_COMPOSITE (1 << 6)
#define RIR_SOURCE_DO_NOT_DUPLICATE (1 << 7)
#define RIR_SOURCE_DEPRECATED (1 << 8)
#define RIR_SOURCE_DO_NOT_SELF_MONITOR (1 << 9)
#define RIR_SOURCE_CAP_DISABLED (1 << 10)
#define RIR_SOURCE_MONITOR_BY_DEFAULT (1 << 11)
#define RIR_SOURCE_SUBMIX (1 << 12)
#define RIR_SOURCE_CONTROLLABLE_MEDIA (1 << 13)
#define RIR_SOURCE_CEA_708 (1 << 14)
#define RIR_SOURCE_SRGB (1 << 15)
#define RIR_SOURCE_CAP_DONT_SHOW_PROPERTIES (1 << 16)

/* Audio passed through filters and mixed by sources. */
struct rir_audio_data
{
    uint8_t *data[MAX_AV_PLANES];
    uint32_t frames;
    uint64_t timestamp;
};

struct audio_output_data
{
    float *data[MAX_AUDIO_CHANNELS];
};

struct rir_source_audio_mix
{
    struct audio_output_data output[MAX_AUDIO_MIXES];
};

typedef void (*rir_source_enum_proc_t)(rir_source_t *parent, rir_source_t *child, void *param);

/* A source type. Each callback's comment says which thread calls it and who owns what it is handed.
 * "Data" is what create returned; settings handed to a callback are the source's own and stay its. */
struct rir_source_info
{
    const char *id;
    enum rir_source_type type;
    uint32_t output_flags;

    /* Any thread; the text stays the type's. */
    const char *(*get_name)(void *type_data);
    /* The creating thread (a create, duplicate or load call); the data returned is the type's until destroy. */
    void *(*create)(rir_data_t *settings, rir_source_t *source);
    /* The destroy thread, with the graphics context held; frees what create returned. */
    void (*destroy)(void *data);
    /* The render thread and any caller of rir_source_get_width. */
    uint32_t (*get_width)(void *data);
    /* The render thread and any caller of rir_source_get_height. */
    uint32_t (*get_height)(void *data);
    /* The creating or asking thread; fills the settings it is handed. */
    void (*get_defaults)(rir_data_t *settings);
    /* The asking thread (data is null when asked for the type); the caller destroys the properties. */
    rir_properties_t *(*get_properties)(void *data);
    /* The thread of rir_source_update. */
    void (*update)(void *data, rir_data_t *settings);
    /* The thread whose change made the source active (a channel, scene, view or transition). */
    void (*activate)(void *data);
    /* The thread whose change left the source inactive. */
    void (*deactivate)(void *data);
    /* The thread whose change made the source shown. */
    void (*show)(void *data);
    /* The thread whose change left the source hidden. */
    void (*hide)(void *data);
    /* The render thread, once a frame before drawing, with the graphics context held. */
    void (*video_tick)(void *data, float seconds);
    /* The render thread, with the graphics context held; the effect stays the core's. */
    void (*video_render)(void *data, gs_effect_t *effect);
    /* The thread of rir_source_output_video; returns that frame, one the filter keeps, or null to hold it. */
    struct rir_source_frame *(*filter_video)(void *data, struct rir_source_frame *frame);
    /* The audio thread; returns audio the filter keeps until its next call, or null to drop it. */
    struct rir_audio_data *(*filter_audio)(void *data, struct rir_audio_data *audio);
    /* Any thread; the children it names are lent for the call only. */
    void (*enum_active_sources)(void *data, rir_source_enum_proc_t enum_callback, void *param);
    /* The saving thread; writes into the settings it is handed. */
    void (*save)(void *data, rir_data_t *settings);
    /* The loading thread, after create, with the settings of the record. */
    void (*load)(void *data, rir_data_t *settings);
    /* The thread of rir_source_send_mouse_click (the main thread); the event is lent for the call. */
    void (*mouse_click)(void *data, const struct rir_mouse_event *event, int32_t type, bool mouse_up,
                        uint32_t click_count);
    /* The thread of rir_source_send_mouse_move; the event is lent for the call. */
    void (*mouse_move)(void *data, const struct rir_mouse_event *event, bool mouse_leave);
    /* The thread of rir_source_send_mouse_wheel; the event is lent for the call. */
    void (*mouse_wheel)(void *data, const struct rir_mouse_event *event, int x_delta, int y_delta);
    /* The thread of rir_source_send_focus. */
    void (*focus)(void *data, bool focus);
    /* The thread of rir_source_send_key_click; the event is lent for the call. */
    void (*key_click)(void *data, const struct rir_key_event *event, bool key_up);
    /* The thread of rir_source_filter_remove; the parent it leaves is lent for the call. */
    void (*filter_remove)(void *data, rir_source_t *source);

    /* The type's own, handed to get_name, get_defaults2 and get_properties2. */
    void *type_data;
    /* Not called by this core: the type data lives as long as the process. */
    void (*free_type_data)(void *type_data);

    /* Not called by this core. */
    bool (*audio_render)(void *data, uint64_t *ts_out, struct rir_source_audio_mix *audio_output, uint32_t mixers,
                         size_t channels, size_t sample_rate);
    /* Any thread; the sources it names are lent for the call only. */
    void (*enum_all_sources)(void *data, rir_source_enum_proc_t enum_callback, void *param);
    /* Not called by this core: it raises the "transition_start" signal. */
    void (*transition_start)(void *data);
    /* Not called by this core: it raises the "transition_stop" signal. */
    void (*transition_stop)(void *data);
    /* As get_defaults, with the type data. */
    void (*get_defaults2)(void *type_data, rir_data_t *settings);
    /* As get_properties, with the type data. */
    rir_properties_t *(*get_properties2)(void *data, void *type_data);
    /* Not called by this core. */
    bool (*audio_mix)(void *data, uint64_t *ts_out, struct audio_output_data *audio_output, size_t channels,
                      size_t sample_rate);

    enum rir_icon_type icon_type;

    /* The thread of rir_source_media_play_pause. */
    void (*media_play_pause)(void *data, bool pause);
    /* The thread of rir_source_media_restart. */
    void (*media_restart)(void *data);
    /* The thread of rir_source_media_stop. */
    void (*media_stop)(void *data);
    /* The thread of rir_source_media_next. */
    void (*media_next)(void *data);
    /* The thread of rir_source_media_previous. */
    void (*media_previous)(void *data);
    /* The thread of rir_source_media_get_duration. */
    int64_t (*media_get_duration)(void *data);
    /* The thread of rir_source_media_get_time. */
    int64_t (*media_get_time)(void *data);
    /* The thread of rir_source_media_set_time. */
    void (*media_set_time)(void *data, int64_t milliseconds);
    /* The thread of rir_source_media_get_state. */
    enum rir_media_state (*media_get_state)(void *data);

    uint32_t version;
    const char *unversioned_id;

    /* The asking thread; the caller frees the list. */
    rir_missing_files_t *(*missing_files)(void *data);
    /* The thread of rir_source_filter_add; the parent it joins is lent for the call. */
    void (*filter_add)(void *data, rir_source_t *source);
};

EXPORT void rir_register_source_s(const struct rir_source_info *info, size_t size);
#define rir_register_source(info) rir_register_source_s(info, sizeof(struct rir_source_info))

/* Registry queries. */
EXPORT bool rir_enum_source_types(size_t idx, const char **id);
EXPORT bool rir_enum_input_types(size_t idx, const char **id);
EXPORT bool rir_enum_input_types2(size_t idx, const char **id, const char **unversioned_id);
EXPORT bool rir_enum_filter_types(size_t idx, const char **id);
EXPORT bool rir_enum_transition_types(size_t idx, const char **id);
EXPORT const char *rir_get_latest_input_type_id(const char *unversioned_id);
EXPORT uint32_t rir_get_source_output_flags(const char *id);
EXPORT const char *rir_source_get_display_name(const char *id);
EXPORT enum rir_icon_type rir_source_get_icon_type(const char *id);
EXPORT bool rir_is_source_configurable(const char *id);
EXPORT rir_properties_t *rir_get_source_properties(const char *id);
EXPORT rir_data_t *rir_get_source_defaults(const char *id);

/* The product's extension table: nine pointer-size entries, null where not supported. */
struct vex_source_info
{
    void *reserved0;
    void (*set_private_data)(void *data, rir_data_t *params);
    void (*get_private_data)(void *data, rir_data_t *params);
    void (*properties_edit_start)(void *data, rir_data_t *settings);
    void (*properties_edit_end)(void *data, rir_data_t *settings, bool accepted);
    void *reserved5;
    void *reserved6;
    void *reserved7;
    void *reserved8;
};

/* Keeps a copy of ext under info's id; called just before the type is registered. */
EXPORT void register_vex_source_info(const struct rir_source_info *info, const struct vex_source_info *ext);

/* Synchronous calls of the extension entries; "method" names the command. */
EXPORT void vex_source_set_private_data(rir_source_t *source, rir_data_t *data);
EXPORT void vex_source_get_private_data(rir_source_t *source, rir_data_t *data);
EXPORT void vex_source_properties_edit_start(rir_source_t *source);
EXPORT void vex_source_properties_edit_end(rir_source_t *source, bool accepted);
/* Type-wide settings handed to every source of the type. */
EXPORT void vex_plugin_set_private_data(const char *type_id, rir_data_t *data);

/* Raises "source_notify" (source, message, sub_code); any thread. */
EXPORT void vex_source_send_notify(rir_source_t *source, int message, int sub_code);
EXPORT void vex_source_update_extern_params_json(rir_source_t *source, const char *json, int sub_code);
/* Hands text to the page of a browser source as event; answered through "sub_web_receive". */
EXPORT void vex_source_dispatch_cef_js(rir_source_t *browser_source, const char *event, const char *text);
/* Raises "update_properties_ok_button_enable" (source, enable). */
EXPORT void vex_source_properties_view_ok_button_enable(rir_source_t *source, bool enable);
/* True when the source exists and its type created its private data. */
EXPORT bool vex_source_context_data_valid(rir_source_t *source);
EXPORT int vex_source_get_failed_status_sub_code(rir_source_t *source);
/* Set by a capture source when its failure changes (0: not failed); any thread. */
EXPORT void vex_source_set_failed_status_sub_code(rir_source_t *source, int sub_code);
EXPORT int rir_source_failed_status_sub_code(rir_source_t *source);

RIR_C_END
