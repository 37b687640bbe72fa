/* The frontend interface: what modules and libraries ask of the main window. Every call
 * forwards to the callback table that the main program installs; without a table a call
 * logs "Tried to call <name> with no callbacks!" and answers with a neutral value. */
#pragma once

#include <rir/rir-defs.h>

#ifdef __cplusplus
#include <string>
#include <vector>
#endif

RIR_C_BEGIN

/* Event numbers are fixed: listeners in other programs and files rely on them. */
enum rir_frontend_event {
    RIR_FRONTEND_EVENT_STREAMING_STARTING = 0,
    RIR_FRONTEND_EVENT_STREAMING_STARTED = 1,
    RIR_FRONTEND_EVENT_STREAMING_STOPPING = 2,
    RIR_FRONTEND_EVENT_STREAMING_STOPPED = 3,
    RIR_FRONTEND_EVENT_RECORDING_STARTING = 4,
    RIR_FRONTEND_EVENT_RECORDING_STARTED = 5,
    RIR_FRONTEND_EVENT_RECORDING_STOPPING = 6,
    RIR_FRONTEND_EVENT_RECORDING_STOPPED = 7,
    RIR_FRONTEND_EVENT_SCENE_CHANGED = 8,
    RIR_FRONTEND_EVENT_SCENE_LIST_CHANGED = 9,
    RIR_FRONTEND_EVENT_TRANSITION_CHANGED = 10,
    RIR_FRONTEND_EVENT_TRANSITION_STOPPED = 11,
    RIR_FRONTEND_EVENT_TRANSITION_LIST_CHANGED = 12,
    RIR_FRONTEND_EVENT_SCENE_COLLECTION_CHANGED = 13,
    RIR_FRONTEND_EVENT_SCENE_COLLECTION_LIST_CHANGED = 14,
    RIR_FRONTEND_EVENT_PROFILE_CHANGED = 15,
    RIR_FRONTEND_EVENT_PROFILE_LIST_CHANGED = 16,
    RIR_FRONTEND_EVENT_EXIT = 17,
    RIR_FRONTEND_EVENT_REPLAY_BUFFER_STARTING = 18,
    RIR_FRONTEND_EVENT_REPLAY_BUFFER_STARTED = 19,
    RIR_FRONTEND_EVENT_REPLAY_BUFFER_STOPPING = 20,
    RIR_FRONTEND_EVENT_REPLAY_BUFFER_STOPPED = 21,
    RIR_FRONTEND_EVENT_STUDIO_MODE_ENABLED = 22,
    RIR_FRONTEND_EVENT_STUDIO_MODE_DISABLED = 23,
    RIR_FRONTEND_EVENT_PREVIEW_SCENE_CHANGED = 24,
    RIR_FRONTEND_EVENT_SCENE_COLLECTION_CLEANUP = 25,
    RIR_FRONTEND_EVENT_FINISHED_LOADING = 26,
    RIR_FRONTEND_EVENT_RECORDING_PAUSED = 27,
    RIR_FRONTEND_EVENT_RECORDING_UNPAUSED = 28,
    RIR_FRONTEND_EVENT_TRANSITION_DURATION_CHANGED = 29,
    RIR_FRONTEND_EVENT_REPLAY_BUFFER_SAVED = 30,
    RIR_FRONTEND_EVENT_VIRTUALCAM_STARTED = 31,
    RIR_FRONTEND_EVENT_VIRTUALCAM_STOPPED = 32,
    RIR_FRONTEND_EVENT_TBAR_VALUE_CHANGED = 33,
    RIR_FRONTEND_EVENT_SCENE_COLLECTION_CHANGING = 34,
    RIR_FRONTEND_EVENT_PROFILE_CHANGING = 35,
    RIR_FRONTEND_EVENT_SCRIPTING_SHUTDOWN = 36,
    RIR_FRONTEND_EVENT_PROFILE_RENAMED = 37,
    RIR_FRONTEND_EVENT_SCENE_COLLECTION_RENAMED = 38,
    RIR_FRONTEND_EVENT_THEME_CHANGED = 39,
    RIR_FRONTEND_EVENT_SCREENSHOT_TAKEN = 40,
};

/* A list of new source references; the receiver releases them with rir_frontend_source_list_free. */
struct rir_frontend_source_list
{
    rir_source_t **array;
    size_t num;
    size_t capacity;
};

typedef void (*rir_frontend_cb)(void *private_data);
typedef void (*rir_frontend_event_cb)(enum rir_frontend_event event, void *private_data);
typedef void (*rir_frontend_save_cb)(rir_data_t *save_data, bool saving, void *private_data);
typedef bool (*rir_frontend_translate_ui_cb)(const char *text, const char **out);
typedef void (*undo_redo_cb)(const char *data);

/* Appends a source to the list (the list keeps the reference it is given); the array grows
 * to at least the needed size, doubling its capacity. */
EXPORT void rir_frontend_source_list_push(struct rir_frontend_source_list *list, rir_source_t *source);
/* Releases every source of the list and its array, and leaves the list empty. */
EXPORT void rir_frontend_source_list_free(struct rir_frontend_source_list *list);

/* Windows. */
EXPORT void *rir_frontend_get_main_window(void);
EXPORT void *rir_frontend_get_main_window_handle(void);
EXPORT void *rir_frontend_get_system_tray(void);

/* Scenes and transitions. Returned sources are new references. */
EXPORT void rir_frontend_get_scenes(struct rir_frontend_source_list *sources);
/* A null-terminated list of the scene names in one allocation; free it with bfree. */
EXPORT char **rir_frontend_get_scene_names(void);
EXPORT rir_source_t *rir_frontend_get_current_scene(void);
EXPORT void rir_frontend_set_current_scene(rir_source_t *scene);
EXPORT void rir_frontend_get_transitions(struct rir_frontend_source_list *sources);
EXPORT rir_source_t *rir_frontend_get_current_transition(void);
EXPORT void rir_frontend_set_current_transition(rir_source_t *transition);
EXPORT int rir_frontend_get_transition_duration(void);
EXPORT void rir_frontend_set_transition_duration(int duration);
EXPORT void rir_frontend_release_tbar(void);
EXPORT int rir_frontend_get_tbar_position(void);
EXPORT void rir_frontend_set_tbar_position(int position);

/* Scene collections and profiles. Returned strings are freed with bfree. */
EXPORT char **rir_frontend_get_scene_collections(void);
EXPORT char *rir_frontend_get_current_scene_collection(void);
EXPORT void rir_frontend_set_current_scene_collection(const char *collection);
EXPORT bool rir_frontend_add_scene_collection(const char *name);
EXPORT char **rir_frontend_get_profiles(void);
EXPORT char *rir_frontend_get_current_profile(void);
EXPORT char *rir_frontend_get_current_profile_path(void);
EXPORT void rir_frontend_set_current_profile(const char *profile);
EXPORT void rir_frontend_create_profile(const char *name);
EXPORT void rir_frontend_duplicate_profile(const char *name);
EXPORT void rir_frontend_delete_profile(const char *profile);

/* Outputs. Returned outputs are new references. */
EXPORT void rir_frontend_streaming_start(void);
EXPORT void rir_frontend_streaming_stop(void);
EXPORT bool rir_frontend_streaming_active(void);
EXPORT void rir_frontend_recording_start(void);
EXPORT void rir_frontend_recording_stop(void);
EXPORT bool rir_frontend_recording_active(void);
EXPORT void rir_frontend_recording_pause(bool pause);
EXPORT bool rir_frontend_recording_paused(void);
EXPORT bool rir_frontend_recording_split_file(void);
EXPORT bool rir_frontend_recording_add_chapter(const char *name);
EXPORT void rir_frontend_replay_buffer_start(void);
EXPORT void rir_frontend_replay_buffer_save(void);
EXPORT void rir_frontend_replay_buffer_stop(void);
EXPORT bool rir_frontend_replay_buffer_active(void);
EXPORT rir_output_t *rir_frontend_get_streaming_output(void);
EXPORT rir_output_t *rir_frontend_get_recording_output(void);
EXPORT rir_output_t *rir_frontend_get_replay_buffer_output(void);
EXPORT rir_output_t *rir_frontend_get_virtualcam_output(void);
EXPORT void rir_frontend_start_virtualcam(void);
EXPORT void rir_frontend_stop_virtualcam(void);
EXPORT bool rir_frontend_virtualcam_active(void);
EXPORT rir_service_t *rir_frontend_get_streaming_service(void);
EXPORT void rir_frontend_set_streaming_service(rir_service_t *service);
EXPORT void rir_frontend_save_streaming_service(void);

/* Menus, docks and windows of a source. */
EXPORT void *rir_frontend_add_tools_menu_qaction(const char *name);
EXPORT void rir_frontend_add_tools_menu_item(const char *name, rir_frontend_cb callback, void *private_data);
EXPORT void *rir_frontend_add_dock(void *dock);
EXPORT bool rir_frontend_add_dock_by_id(const char *id, const char *title, void *widget);
EXPORT void rir_frontend_remove_dock(const char *id);
EXPORT bool rir_frontend_add_custom_qdock(const char *id, void *dock);
EXPORT void rir_frontend_open_projector(const char *type, int monitor, const char *geometry, const char *name);
EXPORT void rir_frontend_open_source_properties(rir_source_t *source);
EXPORT void rir_frontend_open_source_filters(rir_source_t *source);
EXPORT void rir_frontend_open_source_interaction(rir_source_t *source);
EXPORT void rir_frontend_open_sceneitem_edit_transform(rir_sceneitem_t *item);

/* Events, saving and loading. */
EXPORT void rir_frontend_add_event_callback(rir_frontend_event_cb callback, void *private_data);
EXPORT void rir_frontend_remove_event_callback(rir_frontend_event_cb callback, void *private_data);
EXPORT void rir_frontend_save(void);
EXPORT void rir_frontend_defer_save_begin(void);
EXPORT void rir_frontend_defer_save_end(void);
EXPORT void rir_frontend_add_save_callback(rir_frontend_save_cb callback, void *private_data);
EXPORT void rir_frontend_remove_save_callback(rir_frontend_save_cb callback, void *private_data);
EXPORT void rir_frontend_add_preload_callback(rir_frontend_save_cb callback, void *private_data);
EXPORT void rir_frontend_remove_preload_callback(rir_frontend_save_cb callback, void *private_data);

/* Configuration, translation and paths. */
EXPORT config_t *rir_frontend_get_profile_config(void);
EXPORT config_t *rir_frontend_get_global_config(void);
EXPORT config_t *rir_frontend_get_app_config(void);
EXPORT config_t *rir_frontend_get_user_config(void);
EXPORT void rir_frontend_push_ui_translation(rir_frontend_translate_ui_cb translate);
EXPORT void rir_frontend_pop_ui_translation(void);
/* Owned by the text lookup, not freed by the caller. */
EXPORT const char *rir_frontend_get_locale_string(const char *string);
EXPORT bool rir_frontend_is_theme_dark(void);
EXPORT char *rir_frontend_get_current_record_output_path(void);
EXPORT char *rir_frontend_get_last_recording(void);
EXPORT char *rir_frontend_get_last_screenshot(void);
EXPORT char *rir_frontend_get_last_replay(void);

/* Studio mode and preview. */
EXPORT bool rir_frontend_preview_program_mode_active(void);
EXPORT void rir_frontend_set_preview_program_mode(bool enable);
EXPORT void rir_frontend_preview_program_trigger_transition(void);
EXPORT bool rir_frontend_preview_enabled(void);
EXPORT void rir_frontend_set_preview_enabled(bool enable);
EXPORT rir_source_t *rir_frontend_get_current_preview_scene(void);
EXPORT void rir_frontend_set_current_preview_scene(rir_source_t *scene);

/* Screenshots, video reset and undo. */
EXPORT void rir_frontend_take_screenshot(void);
EXPORT void rir_frontend_take_source_screenshot(rir_source_t *source);
EXPORT void rir_frontend_reset_video(void);
EXPORT void rir_frontend_add_undo_redo_action(const char *name, const undo_redo_cb undo, const undo_redo_cb redo,
                                              const char *undo_data, const char *redo_data, bool repeatable);

/* The web-page bridge. A page calls into the program through the web-invoked callback,
 * which answers with a JSON text that stays valid for the program's life; the program
 * sends events to every open page through the dispatcher that the browser module installs. */
typedef const char *(*vex_frontend_web_invoked_cb)(const char *json);
typedef void (*vex_frontend_dispatch_js_event_cb)(const char *event, const char *json);

EXPORT void vex_frontend_set_web_invoked_cb(vex_frontend_web_invoked_cb callback);
EXPORT vex_frontend_web_invoked_cb vex_frontend_get_web_invoked_cb(void);
/* The callback's answer, or null without a callback. */
EXPORT const char *vex_frontend_call_web_invoked_cb(const char *json);
EXPORT void vex_frontend_set_dispatch_js_event_cb(vex_frontend_dispatch_js_event_cb callback);
EXPORT vex_frontend_dispatch_js_event_cb vex_frontend_get_dispatch_js_event_cb(void);
/* False when no dispatcher is installed (nothing is delivered). */
EXPORT bool vex_frontend_call_dispatch_js_event_cb(const char *event, const char *json);

RIR_C_END

#ifdef __cplusplus
#include "rir-frontend-callbacks.h"

/* The table the main program implements. Its slots follow RIR_FRONTEND_CALLBACK_LIST
 * exactly; derived tables append their own operations after the last one. */
struct EXPORT rir_frontend_callbacks
{
    virtual ~rir_frontend_callbacks();

#define RIR_FRONTEND_DECLARE_SLOT(kind, result, name, parameters, arguments) virtual result name parameters = 0;
    RIR_FRONTEND_CALLBACK_LIST(RIR_FRONTEND_DECLARE_SLOT)
#undef RIR_FRONTEND_DECLARE_SLOT
};

/* Installs the table (not owned; null uninstalls it). */
extern "C" EXPORT void rir_frontend_set_callbacks_internal(rir_frontend_callbacks *callbacks);
#endif
