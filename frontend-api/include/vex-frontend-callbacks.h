// The product operations of the two callback tables, in slot order.
//
// X(kind, result, name, forwarder, parameters, arguments). Row n of a list is the n-th
// virtual slot of its table (the main table's rows follow the RIR table's own slots).
// kind "plain": the forwarder has the slot's form and returns the type's neutral value
// without a table; "custom": the forwarder is written by hand.
#pragma once

#define VEX_FRONTEND_CALLBACK_LIST(X)                                                                                  \
    X(plain, bool, vex_register_login_info, vex_register_login_info, (VEXLoginInfo * info), (info))                    \
    X(plain, void, vex_unregister_login_info, vex_unregister_login_info, (VEXLoginInfo * info), (info))                \
    X(plain, int, vex_get_login_info_count, vex_get_login_info_count, (), ())                                          \
    X(plain, VEXLoginInfo *, vex_get_login_info, vex_get_login_info, (int index), (index))                             \
    X(plain, void, del_pannel_cookies, del_pannel_cookies, (const QString &name), (name))                              \
    X(plain, void, vex_set_manual_cookies, vex_set_manual_cookies, (const QString &name), (name))                      \
    X(plain, void, vex_del_specific_url_cookie, vex_delete_specific_url_cookie,                                        \
      (const QString &url, const QString &name), (url, name))                                                          \
    X(plain, QJsonObject, vex_ssmap_to_json, vex_ssmap_to_json, (const vex_string_map &map), (map))                    \
    X(plain, bool, vex_browser_view, vex_browser_view,                                                                 \
      (QVariantHash & result, const QUrl &url, vex_page_check_fn check, QWidget *parent, bool flag),                   \
      (result, url, check, parent, flag))                                                                              \
    X(custom, bool, vex_browser_view, vex_browser_view,                                                                \
      (QVariantHash & result, const QUrl &url, const vex_std_header_map &headers, const QString &page,                 \
       const std::string &script, vex_page_check_fn check, QWidget *parent, bool flag),                                \
      (result, url, headers, page, script, check, parent, flag))                                                       \
    X(plain, bool, vex_rtmp_view, vex_rtmp_view, (QJsonObject & result, VEXLoginInfo * info, QWidget * parent),        \
      (result, info, parent))                                                                                          \
    X(plain, bool, vex_channel_login, vex_channel_login, (QJsonObject & result, QWidget * parent), (result, parent))   \
    X(plain, void, vex_vexil_change_over_login_view, vex_vexil_change_over_login_view, (), ())                         \
    X(custom, void, vex_vexil_logout, vex_vexil_logout, (const QString &url), (url))                                   \
    X(plain, QString, vex_vexil_user_thumbnail_path, vex_vexil_user_thumbnail_path, (), ())                            \
    X(plain, QString, vex_get_b2b_auth_url, vex_get_b2b_auth_url, (), ())                                              \
    X(custom, bool, vex_get_b2b_acctoken, vex_get_b2b_acctoken, (const QString &id), (id))                             \
    X(plain, void, vex_frontend_add_event_callback, vex_frontend_add_event_callback,                                   \
      (vex_frontend_event_cb callback, void *data), (callback, data))                                                  \
    X(plain, void, vex_frontend_remove_event_callback, vex_frontend_remove_event_callback,                             \
      (vex_frontend_event_cb callback, void *data), (callback, data))                                                  \
    X(plain, void, on_event, vex_on_frontend_event, (vex_frontend_event event, const QList<QVariant> &params),         \
      (event, params))                                                                                                 \
    X(plain, QString, vex_get_theme_dir_path, vex_get_theme_dir_path, (), ())                                          \
    X(plain, QString, vex_get_color_filter_dir_path, vex_get_color_filter_dir_path, (), ())                            \
    X(plain, void, vex_toast_message, vex_toast_message,                                                               \
      (vex_toast_info_type type, const QString &message, int autoClose), (type, message, autoClose))                   \
    X(plain, void, vex_toast_message, vex_toast_message,                                                               \
      (vex_toast_info_type type, const QString &message, const QString &url, const QString &urlText, int autoClose),   \
      (type, message, url, urlText, autoClose))                                                                        \
    X(plain, void, vex_toast_clear, vex_toast_clear, (), ())                                                           \
    X(plain, void, vex_set_main_view_side_bar_user_button_icon, vex_set_main_view_side_bar_user_button_icon,           \
      (const QIcon &icon), (icon))                                                                                     \
    X(plain, void, vex_unload_chat_dock, vex_unload_chat_dock, (const QString &name), (name))                          \
    X(custom, const char *, vex_basic_config_get_string, vex_basic_config_get_string,                                  \
      (const char *section, const char *name, const char *def), (section, name, def))                                  \
    X(custom, int64_t, vex_basic_config_get_int, vex_basic_config_get_int,                                             \
      (const char *section, const char *name, int64_t def), (section, name, def))                                      \
    X(custom, uint64_t, vex_basic_config_get_uint, vex_basic_config_get_uint,                                          \
      (const char *section, const char *name, uint64_t def), (section, name, def))                                     \
    X(custom, bool, vex_basic_config_get_bool, vex_basic_config_get_bool,                                              \
      (const char *section, const char *name, bool def), (section, name, def))                                         \
    X(custom, double, vex_basic_config_get_double, vex_basic_config_get_double,                                        \
      (const char *section, const char *name, double def), (section, name, def))                                       \
    X(custom, vex_check_update_result_t, vex_check_app_update, vex_check_app_update,                                   \
      (bool &isForce, QString &version, QString &fileUrl, QString &updateInfoUrl, VEXErrorHandler::RetData &result,    \
       bool manual),                                                                                                   \
      (isForce, version, fileUrl, updateInfoUrl, result, manual))                                                      \
    X(custom, int, vex_upload_contactus_files, vex_upload_contactus_files,                                             \
      (VEX_CONTACTUS_QUESTION_TYPE type, const QString &email, const QString &question,                                \
       const QList<QFileInfo> &files),                                                                                 \
      (type, email, question, files))                                                                                  \
    X(plain, bool, vex_show_update_info_view, vex_show_update_info_view,                                               \
      (bool isForce, const QString &version, const QString &fileUrl, const QString &updateInfoUrl, bool manual,        \
       QWidget *parent),                                                                                               \
      (isForce, version, fileUrl, updateInfoUrl, manual, parent))                                                      \
    X(plain, void, vex_get_new_notice_Info, vex_get_new_notice_Info, (vex_notice_fn callback), (callback))             \
    X(plain, QString, vex_get_win_os_version, vex_get_win_os_version, (), ())                                          \
    X(plain, bool, vex_is_living_or_recording, vex_is_living_or_recording, (), ())                                     \
    X(plain, bool, vex_is_output_actived, vex_is_output_actived, (), ())                                               \
    X(plain, bool, vex_is_without_third_output_actived, vex_is_without_third_output_actived, (), ())                   \
    X(plain, void, vex_add_tools_menu_seperator, vex_add_tools_menu_seperator, (), ())                                 \
    X(custom, void, vex_start_broadcast, vex_start_broadcast, (bool start), (start))                                   \
    X(plain, void, vex_start_broadcast_in_info, vex_start_broadcast_in_info, (bool start), (start))                    \
    X(plain, void, vex_start_rehearsal, vex_start_rehearsal, (bool start), (start))                                    \
    X(custom, void, vex_start_record, vex_start_record, (bool start), (start))                                         \
    X(plain, ITextMotionTemplateHelper *, vex_get_text_motion_template_helper_instance,                                \
      vex_get_text_motion_template_helper_instance, (), ())                                                            \
    X(plain, ITextMotionTemplateHelper *, vex_get_chat_template_helper_instance,                                       \
      vex_get_chat_template_helper_instance, (), ())                                                                   \
    X(custom, QString, vex_get_current_language, vex_get_current_language, (), ())                                     \
    X(plain, int, vex_get_actived_chat_channel_count, vex_get_actived_chat_channel_count, (), ())                      \
    X(plain, void, vex_get_vexil_raze_seq, vex_get_vexil_raze_seq, (int &seq, int &seqV), (seq, seqV))                 \
    X(plain, bool, vex_is_create_souce_in_loading, vex_is_create_souce_in_loading, (), ())                             \
    X(plain, void, vex_network_state_monitor, vex_network_state_monitor, (vex_network_state_fn callback), (callback))  \
    X(custom, bool, vex_get_network_state, vex_get_network_state, (), ())                                              \
    X(plain, void, vex_show_virtual_background, vex_show_virtual_background, (), ())                                   \
    X(plain, QWidget *, vex_create_virtual_background_resource_widget, vex_create_virtual_background_resource_widget,  \
      (QWidget * parent, vex_widget_select_fn init, bool forProperties, const QString &itemId, bool checked,           \
       bool checkEnabled, bool unused),                                                                                \
      (parent, init, forProperties, itemId, checked, checkEnabled, unused))                                            \
    X(plain, QPixmap, vex_load_svg, vex_load_svg, (const QString &path, const QSize &size), (path, size))              \
    X(plain, void, vex_set_bgm_visible, vex_set_bgm_visible, (bool visible), (visible))                                \
    X(plain, bool, vex_set_side_window_visible, vex_set_side_window_visible, (int windowId, bool visible),             \
      (windowId, visible))                                                                                             \
    X(plain, void, vex_mixer_mute_all, vex_mixer_mute_all, (bool mute), (mute))                                        \
    X(plain, bool, vex_mixer_is_all_mute, vex_mixer_is_all_mute, (), ())                                               \
    X(plain, QList<QVariantMap>, vex_get_side_windows_info, vex_get_side_windows_info, (), ())                         \
    X(plain, int, vex_get_toast_message_count, vex_get_toast_message_count, (), ())                                    \
    X(plain, QString, vex_get_stream_state, vex_get_stream_state, (), ())                                              \
    X(plain, QString, vex_get_record_state, vex_get_record_state, (), ())                                              \
    X(plain, int, vex_get_record_duration, vex_get_record_duration, (), ())                                            \
    X(plain, bool, vex_get_hotkey_enable, vex_get_hotkey_enable, (), ())                                               \
    X(plain, QDialogButtonBox::StandardButton, vex_alert_warning, vex_alert_warning,                                   \
      (const char *titleKey, const char *messageKey), (titleKey, messageKey))                                          \
    X(plain, void, vex_singleton_wakeup, vex_singleton_wakeup, (), ())                                                 \
    X(plain, qint64, vex_get_raze_start_time, vex_get_raze_start_time, (), ())                                         \
    X(custom, void, vex_orbinshopping_get_store_login_url, vex_orbinshopping_get_store_login_url,                      \
      (QWidget * parent, vex_text_fn success, vex_bytes_fn failure), (parent, success, failure))                       \
    X(plain, void, vex_orbinshopping_get_error_code_message, vex_orbinshopping_get_error_code_message,                 \
      (const QByteArray &body, QString &code, QString &message), (body, code, message))                                \
    X(plain, void, vex_get_scene_source_count, vex_get_scene_source_count, (int &scenes, int &sources),                \
      (scenes, sources))                                                                                               \
    X(plain, void, vex_laboratory_click_open_button, vex_laboratory_click_open_button, (const QString &id, bool open), \
      (id, open))                                                                                                      \
    X(plain, void, vex_set_laboratory_status, vex_set_laboratory_status, (const QString &id, bool on), (id, on))       \
    X(plain, void, vex_laboratory_detail_page_js_event, vex_laboratory_detail_page_js_event,                           \
      (const QString &page, const QString &action, const QString &info), (page, action, info))                         \
    X(plain, bool, vex_get_laboratory_status, vex_get_laboratory_status, (const QString &id), (id))                    \
    X(plain, bool, vex_click_alert_message, vex_click_alert_message, (), ())                                           \
    X(plain, bool, vex_alert_message_visible, vex_alert_message_visible, (), ())                                       \
    X(plain, int, vex_alert_message_count, vex_alert_message_count, (), ())                                            \
    X(plain, vex_channel_share_list, vex_get_user_active_channles_info, vex_get_user_active_channles_info, (), ())     \
    X(plain, bool, vex_is_rehearsal_info_display, vex_is_rehearsal_info_display, (), ())                               \
    X(plain, QString, vex_get_remote_control_mobile_name, vex_get_remote_control_mobile_name, (const QString &name),   \
      (name))                                                                                                          \
    X(plain, bool, vex_frontend_set_preview_program_mode, vex_frontend_set_preview_program_mode, (bool on), (on))      \
    X(plain, bool, vex_is_rehearsaling, vex_is_rehearsaling, (), ())                                                   \
    X(plain, void, vex_sys_tray_notify, vex_sys_tray_notify,                                                           \
      (const QString &text, QSystemTrayIcon::MessageIcon icon, bool always), (text, icon, always))                     \
    X(custom, bool, vex_get_chat_info, vex_get_chat_info,                                                              \
      (QString & seqText, int &seq, int &seqV, QString &cookie, bool &single), (seqText, seq, seqV, cookie, single))   \
    X(plain, int, vex_get_current_selected_channel_count, vex_get_current_selected_channel_count, (), ())              \
    X(plain, QStringList, vex_get_scene_collections, vex_get_scene_collections, (), ())                                \
    X(custom, QDialogButtonBox::StandardButton, vex_alert_error_message, vex_alert_error_message,                      \
      (QWidget * parent, const QString &title, const QString &message, const QString &errorCode,                       \
       const QString &userCode, QDialogButtonBox::StandardButtons buttons,                                             \
       QDialogButtonBox::StandardButton defaultButton, const std::optional<int> &timeout,                              \
       const QVariantMap &properties),                                                                                 \
      (parent, title, message, errorCode, userCode, buttons, defaultButton, timeout, properties))                      \
    X(custom, QDialogButtonBox::StandardButton, vex_alert_error_message, vex_alert_error_message,                      \
      (QWidget * parent, const QString &title, const QString &message, const QString &errorCode,                       \
       const QString &userCode, const vex_button_text_map &buttons, QDialogButtonBox::StandardButton defaultButton,    \
       const std::optional<int> &timeout, const QVariantMap &properties),                                              \
      (parent, title, message, errorCode, userCode, buttons, defaultButton, timeout, properties))                      \
    X(custom, QObject *, vex_get_property_model, vex_get_property_model,                                               \
      (rir_source_t * source, rir_data_t * settings, rir_properties_t * props, rir_property_t * prop),                 \
      (source, settings, props, prop))                                                                                 \
    X(plain, void, vex_template_button_refresh_gif_geometry, vex_template_button_refresh_gif_geometry,                 \
      (QAbstractButton * button), (button))                                                                            \
    X(custom, void *, vex_get_global_cookie_config, vex_get_global_cookie_config, (), ())                              \
    X(plain, QWidget *, vex_get_banner_widget, vex_get_banner_widget, (), ())                                          \
    X(custom, void, vex_open_kam_vio, vex_open_kam_vio, (const QList<QString> &args, QWidget *parent, bool show),      \
      (args, parent, show))                                                                                            \
    X(custom, bool, vex_show_kam_vio_uninstall, vex_show_kam_vio_uninstall,                                            \
      (QWidget * parent, const QString &a, const QString &b, const QString &c, const QString &d),                      \
      (parent, a, b, c, d))                                                                                            \
    X(plain, bool, vex_is_install_kam_vio, vex_is_install_kam_vio, (QString & version), (version))                     \
    X(plain, const char *, vex_source_get_display_name, vex_source_get_display_name, (const char *id), (id))           \
    X(custom, vex_string_map, vex_http_request_head, vex_http_request_default_headers, (bool withCountry),             \
      (withCountry))                                                                                                   \
    X(plain, QList<QString>, getChannelWithChatList, getChannelWithChatList, (bool living), (living))                  \
    X(plain, bool, vex_is_ocp, vex_is_ocp, (QString & name), (name))                                                   \
    X(plain, bool, vex_is_ocp_first_login, vex_is_ocp_first_login, (QString & name), (name))                           \
    X(custom, bool, vex_install_scene_template, vex_install_scene_template, (const SceneTemplateItem &item), (item))   \
    X(custom, QString, get_channel_cookie_path, get_channel_cookie_path, (const QString &name), (name))                \
    X(plain, bool, vex_get_output_stream_dealy_active, vex_get_output_stream_dealy_active, (), ())                     \
    X(plain, bool, vex_is_tavik_checked, vex_is_tavik_checked, (bool vertical), (vertical))                            \
    X(plain, rir_output_t *, vex_frontend_get_streaming_output_v, vex_frontend_get_streaming_output_v, (), ())

#define VEX_FRONTEND_GENERAL_CALLBACK_LIST(X)                                                                          \
    X(plain, void, vex_send_analog, vex_send_analog, (AnalogType type, const QVariantMap &fields), (type, fields))     \
    X(plain, Common, vex_get_common, vex_get_kdal_common, (), ())                                                      \
    X(plain, vex_string_map, vex_get_snscallback_urls, vex_get_kdal_snscallback_urls, (), ())                          \
    X(plain, Connection, vex_get_connection, vex_get_kdal_connection, (), ())                                          \
    X(plain, QVariantList, vex_get_rtmpDestination, vex_get_rtmpDestination, (), ())                                   \
    X(plain, QString, vex_get_gcc_data, vex_get_gcc_data, (), ())                                                      \
    X(custom, QString, vex_get_vexil_token, vex_get_vexil_token, (), ())                                               \
    X(plain, QString, vex_get_vexil_email, vex_get_vexil_email, (), ())                                                \
    X(plain, QString, vex_get_vexil_thmbanilurl, vex_get_vexil_thmbanilurl, (), ())                                    \
    X(plain, QString, vex_get_vexil_nickname, vex_get_vexil_nickname, (), ())                                          \
    X(plain, QString, vex_get_vexil_usercode, vex_get_vexil_usercode, (), ())                                          \
    X(custom, QByteArray, vex_get_vexil_cookie, vex_get_vexil_cookie, (), ())
