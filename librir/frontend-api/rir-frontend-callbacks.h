/* The operations of the frontend callback table, in slot order.
 *
 * X(kind, result, name, parameters, arguments). The table is called by position, so the
 * order below is part of the interface: row n of the list is virtual slot n after the
 * destructor. kind is "plain" when the C forwarder has the same form as the slot, "custom"
 * when the forwarder is written by hand (or there is none, for the on_* notifications). */
#pragma once

/* Expanded once to declare the pure virtual slots and once to define the C forwarders, so both
   stay in step. Parameters and arguments are parenthesised so their commas stay inside one macro
   argument. Types are looked up where the list is expanded, not here. Inserting, removing or
   moving a row shifts later slots: rir_frontend_get_scene_collections is row 15, and a row added
   above makes it 16, so modules built against the old order would call a different operation. Even
   a row added at the end shifts operations that derived tables append. Each row must be
   implemented by any concrete table. */
#define RIR_FRONTEND_CALLBACK_LIST(X)                                                                                  \
    X(plain, void *, rir_frontend_get_main_window, (void), ())                                                         \
    X(plain, void *, rir_frontend_get_main_window_handle, (void), ())                                                  \
    X(plain, void *, rir_frontend_get_system_tray, (void), ())                                                         \
    X(plain, void, rir_frontend_get_scenes, (struct rir_frontend_source_list * sources), (sources))                    \
    X(plain, rir_source_t *, rir_frontend_get_current_scene, (void), ())                                               \
    X(plain, void, rir_frontend_set_current_scene, (rir_source_t * scene), (scene))                                    \
    X(plain, void, rir_frontend_get_transitions, (struct rir_frontend_source_list * sources), (sources))               \
    X(plain, rir_source_t *, rir_frontend_get_current_transition, (void), ())                                          \
    X(plain, void, rir_frontend_set_current_transition, (rir_source_t * transition), (transition))                     \
    X(plain, int, rir_frontend_get_transition_duration, (void), ())                                                    \
    X(plain, void, rir_frontend_set_transition_duration, (int duration), (duration))                                   \
    X(plain, void, rir_frontend_release_tbar, (void), ())                                                              \
    X(plain, int, rir_frontend_get_tbar_position, (void), ())                                                          \
    X(plain, void, rir_frontend_set_tbar_position, (int position), (position))                                         \
    X(custom, void, rir_frontend_get_scene_collections, (std::vector<std::string> & strings), (strings))               \
    X(plain, char *, rir_frontend_get_current_scene_collection, (void), ())                                            \
    X(plain, void, rir_frontend_set_current_scene_collection, (const char *collection), (collection))                  \
    X(plain, bool, rir_frontend_add_scene_collection, (const char *name), (name))                                      \
    X(custom, void, rir_frontend_get_profiles, (std::vector<std::string> & strings), (strings))                        \
    X(plain, char *, rir_frontend_get_current_profile, (void), ())                                                     \
    X(plain, char *, rir_frontend_get_current_profile_path, (void), ())                                                \
    X(plain, void, rir_frontend_set_current_profile, (const char *profile), (profile))                                 \
    X(plain, void, rir_frontend_create_profile, (const char *name), (name))                                            \
    X(plain, void, rir_frontend_duplicate_profile, (const char *name), (name))                                         \
    X(plain, void, rir_frontend_delete_profile, (const char *profile), (profile))                                      \
    X(plain, void, rir_frontend_streaming_start, (void), ())                                                           \
    X(plain, void, rir_frontend_streaming_stop, (void), ())                                                            \
    X(plain, bool, rir_frontend_streaming_active, (void), ())                                                          \
    X(plain, void, rir_frontend_recording_start, (void), ())                                                           \
    X(plain, void, rir_frontend_recording_stop, (void), ())                                                            \
    X(plain, bool, rir_frontend_recording_active, (void), ())                                                          \
    X(plain, void, rir_frontend_recording_pause, (bool pause), (pause))                                                \
    X(plain, bool, rir_frontend_recording_paused, (void), ())                                                          \
    X(plain, bool, rir_frontend_recording_split_file, (void), ())                                                      \
    X(plain, bool, rir_frontend_recording_add_chapter, (const char *name), (name))                                     \
    X(plain, void, rir_frontend_replay_buffer_start, (void), ())                                                       \
    X(plain, void, rir_frontend_replay_buffer_save, (void), ())                                                        \
    X(plain, void, rir_frontend_replay_buffer_stop, (void), ())                                                        \
    X(plain, bool, rir_frontend_replay_buffer_active, (void), ())                                                      \
    X(plain, void *, rir_frontend_add_tools_menu_qaction, (const char *name), (name))                                  \
    X(plain, void, rir_frontend_add_tools_menu_item, (const char *name, rir_frontend_cb callback, void *private_data), \
      (name, callback, private_data))                                                                                  \
    X(plain, void *, rir_frontend_add_dock, (void *dock), (dock))                                                      \
    X(plain, bool, rir_frontend_add_dock_by_id, (const char *id, const char *title, void *widget),                     \
      (id, title, widget))                                                                                             \
    X(plain, void, rir_frontend_remove_dock, (const char *id), (id))                                                   \
    X(plain, bool, rir_frontend_add_custom_qdock, (const char *id, void *dock), (id, dock))                            \
    X(plain, void, rir_frontend_add_event_callback, (rir_frontend_event_cb callback, void *private_data),              \
      (callback, private_data))                                                                                        \
    X(plain, void, rir_frontend_remove_event_callback, (rir_frontend_event_cb callback, void *private_data),           \
      (callback, private_data))                                                                                        \
    X(plain, rir_output_t *, rir_frontend_get_streaming_output, (void), ())                                            \
    X(plain, rir_output_t *, rir_frontend_get_recording_output, (void), ())                                            \
    X(plain, rir_output_t *, rir_frontend_get_replay_buffer_output, (void), ())                                        \
    X(plain, config_t *, rir_frontend_get_profile_config, (void), ())                                                  \
    X(plain, config_t *, rir_frontend_get_global_config, (void), ())                                                   \
    X(plain, config_t *, rir_frontend_get_app_config, (void), ())                                                      \
    X(plain, config_t *, rir_frontend_get_user_config, (void), ())                                                     \
    X(plain, void, rir_frontend_open_projector,                                                                        \
      (const char *type, int monitor, const char *geometry, const char *name), (type, monitor, geometry, name))        \
    X(plain, void, rir_frontend_save, (void), ())                                                                      \
    X(plain, void, rir_frontend_defer_save_begin, (void), ())                                                          \
    X(plain, void, rir_frontend_defer_save_end, (void), ())                                                            \
    X(plain, void, rir_frontend_add_save_callback, (rir_frontend_save_cb callback, void *private_data),                \
      (callback, private_data))                                                                                        \
    X(plain, void, rir_frontend_remove_save_callback, (rir_frontend_save_cb callback, void *private_data),             \
      (callback, private_data))                                                                                        \
    X(plain, void, rir_frontend_add_preload_callback, (rir_frontend_save_cb callback, void *private_data),             \
      (callback, private_data))                                                                                        \
    X(plain, void, rir_frontend_remove_preload_callback, (rir_frontend_save_cb callback, void *private_data),          \
      (callback, private_data))                                                                                        \
    X(plain, void, rir_frontend_push_ui_translation, (rir_frontend_translate_ui_cb translate), (translate))            \
    X(plain, void, rir_frontend_pop_ui_translation, (void), ())                                                        \
    X(plain, rir_service_t *, rir_frontend_get_streaming_service, (void), ())                                          \
    X(plain, void, rir_frontend_set_streaming_service, (rir_service_t * service), (service))                           \
    X(plain, void, rir_frontend_save_streaming_service, (void), ())                                                    \
    X(plain, bool, rir_frontend_preview_program_mode_active, (void), ())                                               \
    X(plain, void, rir_frontend_set_preview_program_mode, (bool enable), (enable))                                     \
    X(plain, void, rir_frontend_preview_program_trigger_transition, (void), ())                                        \
    X(plain, bool, rir_frontend_preview_enabled, (void), ())                                                           \
    X(plain, void, rir_frontend_set_preview_enabled, (bool enable), (enable))                                          \
    X(plain, rir_source_t *, rir_frontend_get_current_preview_scene, (void), ())                                       \
    X(plain, void, rir_frontend_set_current_preview_scene, (rir_source_t * scene), (scene))                            \
    X(custom, void, on_load, (rir_data_t * settings), (settings))                                                      \
    X(custom, void, on_preload, (rir_data_t * settings), (settings))                                                   \
    X(custom, void, on_save, (rir_data_t * settings), (settings))                                                      \
    X(custom, void, on_event, (enum rir_frontend_event event), (event))                                                \
    X(plain, void, rir_frontend_take_screenshot, (void), ())                                                           \
    X(plain, void, rir_frontend_take_source_screenshot, (rir_source_t * source), (source))                             \
    X(plain, rir_output_t *, rir_frontend_get_virtualcam_output, (void), ())                                           \
    X(plain, void, rir_frontend_start_virtualcam, (void), ())                                                          \
    X(plain, void, rir_frontend_stop_virtualcam, (void), ())                                                           \
    X(plain, bool, rir_frontend_virtualcam_active, (void), ())                                                         \
    X(plain, void, rir_frontend_reset_video, (void), ())                                                               \
    X(plain, void, rir_frontend_open_source_properties, (rir_source_t * source), (source))                             \
    X(plain, void, rir_frontend_open_source_filters, (rir_source_t * source), (source))                                \
    X(plain, void, rir_frontend_open_source_interaction, (rir_source_t * source), (source))                            \
    X(plain, void, rir_frontend_open_sceneitem_edit_transform, (rir_sceneitem_t * item), (item))                       \
    X(plain, char *, rir_frontend_get_current_record_output_path, (void), ())                                          \
    X(plain, const char *, rir_frontend_get_locale_string, (const char *string), (string))                             \
    X(plain, bool, rir_frontend_is_theme_dark, (void), ())                                                             \
    X(plain, char *, rir_frontend_get_last_recording, (void), ())                                                      \
    X(plain, char *, rir_frontend_get_last_screenshot, (void), ())                                                     \
    X(plain, char *, rir_frontend_get_last_replay, (void), ())                                                         \
    X(plain, void, rir_frontend_add_undo_redo_action,                                                                  \
      (const char *name, const undo_redo_cb undo, const undo_redo_cb redo, const char *undo_data,                      \
       const char *redo_data, bool repeatable),                                                                        \
      (name, undo, redo, undo_data, redo_data, repeatable))

/* Number of operations after the destructor. */
#define RIR_FRONTEND_CALLBACK_COUNT 96
