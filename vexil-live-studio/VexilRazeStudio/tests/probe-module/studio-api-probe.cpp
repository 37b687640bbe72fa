// A plug-in module for the program test: it calls every forwarder of the main
// callback table (each reaches its own slot by position) and writes what the
// main window answered, with every frontend event it saw, to the JSON file that
// VEX_STUDIO_PROBE_REPORT names. With VEX_STUDIO_PROBE_HELP set it instead opens the
// help portal from the menu bar and reports the address the program opened (with the
// window's picture at VEX_STUDIO_PROBE_SHOT).
#include "probe-frontend.h"
#include "probe-menu.h"
#include "probe-report.h"

#include <rir-frontend-api.h>
#include <rir/rir-module.h>
#include <rir/rir-scene.h>
#include <rir/rir-source.h>
#include <rir/base.h>
#include <rir/bmem.h>

#include <VEXAlertView.h>
#include <VEXLoginInfo.h>
#include <vex-app-info.h>
#include <vex-frontend-api.h>
#include <vex-frontend-paths.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QJsonObject>
#include <QPushButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>

#include <string>

// Waits for the program to report that it has finished loading, then runs one of three jobs from
// the event loop: the full walk through the callback rows, the help portal check or the sign-out
// check. Environment variables pick the job. Results collect in the file-level JSON globals below,
// and each write sends out everything gathered so far, so a run that ends early still leaves what
// was written before. A repeating timer and an alert hook close the dialogs and alerts that the
// calls raise, because nobody sits at the program to answer them.
RIR_DECLARE_MODULE()

namespace {

// Event numbers as plain integers in order of arrival, up to and including the exit event.
QJsonArray g_events;
// The object that is written out. Its "answers" key doubles as a flag: onEvent looks for it to
// tell whether the full probe has finished.
QJsonObject g_report;
// Names of the standard table's rows in call order, appended by CALL, except for one name that
// probe adds by hand.
QJsonArray g_called;
QJsonArray g_productCalled;
QJsonArray g_generalCalled;
// Class names of the modal dialogs that were closed, one entry per dialog.
QJsonArray g_modals;
// Holds the reference from rir_scene_create until the module unloads, so the scene outlives probe.
// It stays null in the sign-out and help portal runs.
rir_scene_t *g_probeScene = nullptr;

// May be called any number of times: inserting under an existing key replaces the value, so each
// write carries the lists as they stand at that moment along with every other key set so far.
void writeReport()
{
    g_report.insert("events", g_events);
    g_report.insert("called", g_called);
    g_report.insert("productCalled", g_productCalled);
    g_report.insert("generalCalled", g_generalCalled);
    g_report.insert("modals", g_modals);
    vex_probe_write_report(qEnvironmentVariable("VEX_STUDIO_PROBE_REPORT"), g_report);
}

// Takes over a string that the caller must free. The text is copied into the QString before bfree,
// and a null pointer gives an empty string.
QString takeText(char *text)
{
    const QString value = QString::fromUtf8(text ? text : "");
    bfree(text);
    return value;
}

// Takes over a null-terminated array of strings. The names are copied first, then the array
// pointer alone is freed and not the entries one by one, so it suits lists that are given back
// with a single bfree. A null list gives an empty array.
QJsonArray takeList(char **list)
{
    QJsonArray names;
    for (char **it = list; it && *it; ++it)
        names.append(QString::fromUtf8(*it));
    bfree(list);
    return names;
}

// Uses up one reference to the source, so pass it a result that came with its own reference. A
// borrowed pointer would lose a reference that belongs to someone else. The name is copied before
// the release because its storage belongs to the source.
QString sourceName(rir_source_t *source)
{
    const QString name = QString::fromUtf8(source ? rir_source_get_name(source) : "");
    rir_source_release(source);
    return name;
}

// Empty callbacks for the rows that need a function to register. An add and its matching remove
// are given the same function and data pointer, so the removal names exactly what was added.
void noop(void *) {}
void saveHook(rir_data_t *, bool, void *) {}
// Returning false reports that no translation was found, and the output pointer is left unwritten.
bool translate(const char *, const char **)
{
    return false;
}
void undoStep(const char *) {}
// Every address the program hands to the desktop.
class OpenedUrls : public QObject
{
    Q_OBJECT
public:
    // Filled in order of arrival. openHelpPortal polls it to learn that an address has come in.
    QStringList urls;
public slots:
    // QDesktopServices calls this slot by its name, given as the string "open", so renaming it or
    // changing its parameter breaks the capture without a compile error. The slot lookup also
    // needs Q_OBJECT and the moc include at the end of the file.
    void open(const QUrl &url) { urls.append(url.toString()); }
};

// The help portal from the Help menu: the address it opens and the interface language.
void openHelpPortal()
{
    // Both web schemes are routed to this object for the length of the run, so an address the
    // program opens is recorded here instead of starting a browser.
    OpenedUrls opened;
    for (const char *scheme : {"http", "https"})
        QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &opened, "open");
    auto *window = static_cast<QMainWindow *>(rir_frontend_get_main_window());
    // A missing window, action or menu bar carries through the checks as null, so clicked ends up
    // false and the report is still written.
    QAction *portal = window ? window->findChild<QAction *>(QStringLiteral("actionHelpPortal")) : nullptr;
    const bool clicked = portal && window->menuBar() && vex_probe_choose_from_menu_bar(window->menuBar(), portal);
    g_report.insert("helpPortalClicked", clicked);
    // The picture is taken after the menu choice and before the wait for the address. It does not
    // depend on the click having worked.
    if (window && qEnvironmentVariableIsSet("VEX_STUDIO_PROBE_SHOT"))
        window->window()->grab().save(qEnvironmentVariable("VEX_STUDIO_PROBE_SHOT"));
    // The wait keeps events running and ends at the first address or after 10 seconds. A timeout
    // has no key of its own: it shows as helpPortalClicked true with an empty "opened" list.
    if (clicked)
        (void)QTest::qWaitFor([&] { return !opened.urls.isEmpty(); }, 10000);
    // Gives both schemes back to the desktop's normal handling before the local receiver goes
    // away.
    for (const char *scheme : {"http", "https"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    g_report.insert("opened", QJsonArray::fromStringList(opened.urls));
    g_report.insert("locale", vex_vexil_get_locale());
    // Marks the report as coming from this run. No "answers" key is set here, so onEvent writes
    // again just at the exit event.
    g_report.insert("helpPortal", true);
    writeReport();
    blog(LOG_INFO, "probe opened the help portal");
}

void onEvent(enum rir_frontend_event event, void *);
// A callback separate from onEvent, so the add and remove rows in probe leave the module's own
// registration alone.
void ignoreEvent(enum rir_frontend_event, void *) {}

// A sign-in descriptor of the probe's own, registered and removed again.
class ProbeLoginInfo final : public VEXLoginInfo
{
public:
    UseFor useFor() const override { return Other; }
    int platform() const override { return 0; }
    QString name() const override { return QStringLiteral("probe"); }
    QString icon(UseFor) const override { return {}; }
};

// Records the forwarder's name and evaluates the call.
#define CALL(name, ...)                                                                                                \
    (blog(LOG_DEBUG, "probe calls %s", #name), g_called.append(QStringLiteral(#name)), name(__VA_ARGS__))

// A product slot's forwarder, kept out of the standard slots' list.
#define PRODUCT_CALL(name, ...) (blog(LOG_DEBUG, "probe calls %s", #name), name(__VA_ARGS__))

// A forwarder of the product table or of the general table, recorded in its own list.
#define PRODUCT_ROW(name, ...)                                                                                         \
    (blog(LOG_DEBUG, "probe calls %s", #name), g_productCalled.append(QStringLiteral(#name)), name(__VA_ARGS__))
// The comma operator runs the log, the append and the call in that order, and the whole expression
// has the call's value, so a row can stand inside another expression. The name is recorded before
// the call, so it is in the list even while the call is still running a nested event loop.
#define GENERAL_ROW(name, ...)                                                                                         \
    (blog(LOG_DEBUG, "probe calls %s", #name), g_generalCalled.append(QStringLiteral(#name)), name(__VA_ARGS__))

// Dialogs that rows open run modally; each is closed as a user would close it, and named.
void closeModalDialogs()
{
    // Looks at the active modal widget alone, so stacked dialogs are handled one after another on
    // later ticks. A modal widget that is not a QDialog gives null and is left open.
    auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
    // The timer ticks every 100 ms but the close comes 300 ms after a dialog is first seen, so the
    // same dialog is met again on ticks in between. The mark keeps it from being recorded and
    // rejected more than once.
    if (!dialog || dialog->property("probeClosing").toBool())
        return;
    dialog->setProperty("probeClosing", true);
    g_modals.append(QString::fromUtf8(dialog->metaObject()->className()));
    // With the dialog as context object, the pending reject is dropped if the dialog is destroyed
    // within the 300 ms.
    QTimer::singleShot(300, dialog, &QDialog::reject);
}

// Every forwarder, in the table's slot order. Slots that change the program
// get arguments that name nothing, and what is started is stopped again.
void probe()
{
    // Kept local until the end of the function. Events that arrive during the calls therefore find
    // no "answers" key in g_report and do not write a half-filled report.
    QJsonObject answers;
    answers.insert("mainWindow", CALL(rir_frontend_get_main_window) != nullptr);
    CALL(rir_frontend_get_main_window_handle);
    CALL(rir_frontend_get_system_tray);
    // The scene list comes through a helper and not through CALL, so the row's name is added by
    // hand at its place in the order.
    g_called.append("rir_frontend_get_scenes");
    answers.insert("scenes", vex_probe_scene_names());
    answers.insert("currentScene", sourceName(CALL(rir_frontend_get_current_scene)));

    g_probeScene = rir_scene_create("Probe Scene");
    // The source pointer is borrowed from the scene and not released here, unlike the result of
    // rir_frontend_get_current_scene, which sourceName gives back.
    CALL(rir_frontend_set_current_scene, rir_scene_get_source(g_probeScene));
    // Called without the macro, because the row is already in the list and this call just reads
    // the effect of the switch.
    answers.insert("currentSceneAfterSet", sourceName(rir_frontend_get_current_scene()));
    answers.insert("scenesAfterSet", vex_probe_scene_names());

    // Starts out zeroed because the call fills it in place, and is freed once the row has run.
    rir_frontend_source_list transitions = {};
    CALL(rir_frontend_get_transitions, &transitions);
    rir_frontend_source_list_free(&transitions);
    rir_source_release(CALL(rir_frontend_get_current_transition));
    CALL(rir_frontend_set_current_transition, nullptr);
    // Several setters get the value that was just read, so the row runs without changing the
    // user's setting: a duration of 300 is set to 300 again. The T-bar position, the collection,
    // the profile and the preview switch follow the same pattern.
    const int duration = CALL(rir_frontend_get_transition_duration);
    CALL(rir_frontend_set_transition_duration, duration);
    CALL(rir_frontend_release_tbar);
    const int tbar = CALL(rir_frontend_get_tbar_position);
    CALL(rir_frontend_set_tbar_position, tbar);

    answers.insert("collections", takeList(CALL(rir_frontend_get_scene_collections)));
    const QString collection = takeText(CALL(rir_frontend_get_current_scene_collection));
    answers.insert("collection", collection);
    // The temporary byte array from toUtf8 lives until the end of the full statement, so the
    // pointer stays valid for the call. Storing constData in a variable first would leave it
    // dangling.
    CALL(rir_frontend_set_current_scene_collection, collection.toUtf8().constData());
    CALL(rir_frontend_add_scene_collection, "");
    answers.insert("profiles", takeList(CALL(rir_frontend_get_profiles)));
    const QString profile = takeText(CALL(rir_frontend_get_current_profile));
    answers.insert("profile", profile);
    answers.insert("profilePath", takeText(CALL(rir_frontend_get_current_profile_path)));
    CALL(rir_frontend_set_current_profile, profile.toUtf8().constData());
    CALL(rir_frontend_create_profile, "");
    CALL(rir_frontend_duplicate_profile, "");
    CALL(rir_frontend_delete_profile, "no such profile");

    CALL(rir_frontend_streaming_start);
    CALL(rir_frontend_streaming_stop);
    // Read straight after the start and stop requests with no wait between, so it reports the
    // state at that moment. The recording and replay buffer flags are read the same way.
    answers.insert("streaming", CALL(rir_frontend_streaming_active));
    CALL(rir_frontend_recording_start);
    CALL(rir_frontend_recording_stop);
    answers.insert("recording", CALL(rir_frontend_recording_active));
    CALL(rir_frontend_recording_pause, false);
    answers.insert("paused", CALL(rir_frontend_recording_paused));
    CALL(rir_frontend_recording_split_file);
    CALL(rir_frontend_recording_add_chapter, "probe");
    CALL(rir_frontend_replay_buffer_start);
    CALL(rir_frontend_replay_buffer_save);
    CALL(rir_frontend_replay_buffer_stop);
    answers.insert("replayBuffer", CALL(rir_frontend_replay_buffer_active));

    CALL(rir_frontend_add_tools_menu_qaction, "Probe");
    CALL(rir_frontend_add_tools_menu_item, "Probe item", noop, nullptr);
    CALL(rir_frontend_add_dock, nullptr);
    // The label has no parent, so it is deleted here if the dock is refused. If the dock is
    // accepted, the label is left to it, and removing the dock comes next.
    auto *label = new QLabel("probe");
    if (!CALL(rir_frontend_add_dock_by_id, "probe-dock", "Probe", label))
        delete label;
    CALL(rir_frontend_remove_dock, "probe-dock");
    CALL(rir_frontend_add_custom_qdock, "probe-custom", nullptr);
    CALL(rir_frontend_add_event_callback, ignoreEvent, nullptr);
    CALL(rir_frontend_remove_event_callback, ignoreEvent, nullptr);

    rir_output_release(CALL(rir_frontend_get_streaming_output));
    rir_output_release(CALL(rir_frontend_get_recording_output));
    rir_output_release(CALL(rir_frontend_get_replay_buffer_output));
    // The configuration pointers are compared with null and not closed or freed, as they belong to
    // the program.
    answers.insert("profileConfig", CALL(rir_frontend_get_profile_config) != nullptr);
    answers.insert("globalConfig", CALL(rir_frontend_get_global_config) != nullptr);
    CALL(rir_frontend_get_app_config);
    CALL(rir_frontend_get_user_config);
    CALL(rir_frontend_open_projector, "Preview", -2, "", "");
    CALL(rir_frontend_save);
    // Begin and end belong together: an unmatched begin would leave saving deferred.
    CALL(rir_frontend_defer_save_begin);
    CALL(rir_frontend_defer_save_end);
    CALL(rir_frontend_add_save_callback, saveHook, nullptr);
    CALL(rir_frontend_remove_save_callback, saveHook, nullptr);
    CALL(rir_frontend_add_preload_callback, saveHook, nullptr);
    CALL(rir_frontend_remove_preload_callback, saveHook, nullptr);
    // The pop has to follow the push, so that the probe's translator does not stay in place after
    // the row.
    CALL(rir_frontend_push_ui_translation, translate);
    CALL(rir_frontend_pop_ui_translation);
    // The service is handed straight back to the setter and is not released, unlike the outputs
    // above.
    rir_service_t *service = CALL(rir_frontend_get_streaming_service);
    CALL(rir_frontend_set_streaming_service, service);
    CALL(rir_frontend_save_streaming_service);
    answers.insert("studioMode", CALL(rir_frontend_preview_program_mode_active));
    CALL(rir_frontend_set_preview_program_mode, false);
    CALL(rir_frontend_preview_program_trigger_transition);
    const bool preview = CALL(rir_frontend_preview_enabled);
    answers.insert("previewEnabled", preview);
    CALL(rir_frontend_set_preview_enabled, preview);
    rir_source_release(CALL(rir_frontend_get_current_preview_scene));
    CALL(rir_frontend_set_current_preview_scene, nullptr);
    // on_load, on_preload, on_save and on_event are the program's own slots.
    CALL(rir_frontend_take_screenshot);
    CALL(rir_frontend_take_source_screenshot, nullptr);
    rir_output_release(CALL(rir_frontend_get_virtualcam_output));
    CALL(rir_frontend_start_virtualcam);
    CALL(rir_frontend_stop_virtualcam);
    answers.insert("virtualCam", CALL(rir_frontend_virtualcam_active));
    CALL(rir_frontend_reset_video);
    CALL(rir_frontend_open_source_properties, nullptr);
    CALL(rir_frontend_open_source_filters, nullptr);
    CALL(rir_frontend_open_source_interaction, nullptr);
    CALL(rir_frontend_open_sceneitem_edit_transform, nullptr);
    // This string and the three last-file paths below are the caller's to free, hence the bfree
    // around each call. The locale string is not freed.
    bfree(CALL(rir_frontend_get_current_record_output_path));
    CALL(rir_frontend_get_locale_string, "Basic.Main.Scenes");
    CALL(rir_frontend_is_theme_dark);
    bfree(CALL(rir_frontend_get_last_recording));
    bfree(CALL(rir_frontend_get_last_screenshot));
    bfree(CALL(rir_frontend_get_last_replay));
    CALL(rir_frontend_add_undo_redo_action, "probe", undoStep, undoStep, "u", "r", false);

    // Every row of the product table, in slot order. The sign-out rows end the sign-in and
    // restart the program: the sign-out probe calls them (VEX_STUDIO_PROBE_SIGNOUT).
    QJsonObject product;
    // Static storage keeps the address valid after this function returns, which matters because
    // the pointer is handed to the registry and later to the stream-key view.
    static ProbeLoginInfo probeLogin;
    // The old count is the index where a newly appended descriptor should appear. With 3
    // descriptors beforehand, index 3 should be the probe's after registering; after unregistering
    // the count should be 3 again and index 3 should give null.
    const int loginInfosBefore = vex_get_login_info_count();
    product.insert("registered", PRODUCT_ROW(vex_register_login_info, &probeLogin));
    product.insert("probeLoginListed", vex_get_login_info(loginInfosBefore) == &probeLogin);
    PRODUCT_ROW(vex_unregister_login_info, &probeLogin);
    const int loginInfos = PRODUCT_ROW(vex_get_login_info_count);
    product.insert("loginInfosBack", loginInfos == loginInfosBefore);
    product.insert("loginInfoOutOfRange", PRODUCT_ROW(vex_get_login_info, loginInfos) == nullptr);
    // Later rows that need a descriptor get the probe's own one, not one that belongs to a real
    // platform.
    VEXLoginInfo *firstLogin = &probeLogin;
    PRODUCT_ROW(del_pannel_cookies, QStringLiteral("probe-panel"));
    PRODUCT_ROW(vex_set_manual_cookies, QStringLiteral("probe-panel"));
    PRODUCT_ROW(vex_delete_specific_url_cookie, QStringLiteral("http://127.0.0.1/"), QStringLiteral("probe"));
    // The preprocessor splits arguments at commas inside braces, but __VA_ARGS__ puts them back
    // together with their commas, so brace lists and lambdas can be passed to these macros.
    product.insert("ssmap", PRODUCT_ROW(vex_ssmap_to_json, vex_string_map{{"a", "1"}}));
    QVariantHash browserResult;
    const vex_page_check_fn pageCheck = [](QVariantHash &, const QString &, const vex_string_map &) {
        return VEXResultCheckingResult(0);
    };
    // Two overloads share this name, so it appears twice in productCalled. The toast and error
    // alert rows do the same.
    PRODUCT_ROW(vex_browser_view, browserResult, QUrl(QStringLiteral("about:blank")), pageCheck, nullptr, false);
    PRODUCT_ROW(vex_browser_view, browserResult, QUrl(QStringLiteral("about:blank")), vex_std_header_map{},
                QStringLiteral("probe-panel"), std::string(), pageCheck, nullptr, false);
    QJsonObject rtmp;
    product.insert("rtmpView", PRODUCT_ROW(vex_rtmp_view, rtmp, firstLogin, nullptr));
    QJsonObject channelDescription{{"platform", "probe"}};
    PRODUCT_ROW(vex_channel_login, channelDescription, nullptr);
    PRODUCT_ROW(vex_vexil_user_thumbnail_path);
    PRODUCT_ROW(vex_get_b2b_auth_url);
    PRODUCT_ROW(vex_get_b2b_acctoken, QStringLiteral("http://127.0.0.1:1/not-the-gateway"));
    // Kept in a variable so that add and remove are given the same function.
    const vex_frontend_event_cb productListener = [](vex_frontend_event, const QList<QVariant> &, void *) {};
    PRODUCT_ROW(vex_frontend_add_event_callback, productListener, nullptr);
    PRODUCT_ROW(vex_frontend_remove_event_callback, productListener, nullptr);
    PRODUCT_ROW(vex_on_frontend_event, vex_frontend_event(9999), QList<QVariant>{});
    product.insert("themeDir", PRODUCT_ROW(vex_get_theme_dir_path));
    PRODUCT_ROW(vex_get_color_filter_dir_path);
    PRODUCT_ROW(vex_toast_message, vex_toast_info_type(0), QStringLiteral("probe toast"), 1);
    PRODUCT_ROW(vex_toast_message, vex_toast_info_type(0), QStringLiteral("probe toast"), QString(), QString(), 1);
    PRODUCT_ROW(vex_toast_clear);
    PRODUCT_ROW(vex_set_main_view_side_bar_user_button_icon, QIcon());
    PRODUCT_ROW(vex_unload_chat_dock, QStringLiteral("probe"));
    PRODUCT_ROW(vex_basic_config_get_string, "General", "Name", "");
    PRODUCT_ROW(vex_basic_config_get_int, "Video", "BaseCX", 0);
    PRODUCT_ROW(vex_basic_config_get_uint, "Video", "BaseCY", 0);
    PRODUCT_ROW(vex_basic_config_get_bool, "General", "Probe", false);
    PRODUCT_ROW(vex_basic_config_get_double, "General", "Probe", 0.0);
    bool force = false;
    QString version, fileUrl, infoUrl;
    VEXErrorHandler::RetData updateError;
    product.insert("updateCheck",
                   PRODUCT_ROW(vex_check_app_update, force, version, fileUrl, infoUrl, updateError, false));
    PRODUCT_ROW(vex_upload_contactus_files, VEX_CONTACTUS_OTHER, QStringLiteral("probe@example.com"),
                QStringLiteral("probe"), QList<QFileInfo>{});
    PRODUCT_ROW(vex_show_update_info_view, false, QStringLiteral("9.9.9"), QString(), QString(), true, nullptr);
    PRODUCT_ROW(vex_get_new_notice_Info, [](const QVariantMap &) {});
    PRODUCT_ROW(vex_get_win_os_version);
    product.insert("livingOrRecording", PRODUCT_ROW(vex_is_living_or_recording));
    product.insert("outputActive", PRODUCT_ROW(vex_is_output_actived));
    product.insert("withoutThirdOutputActive", PRODUCT_ROW(vex_is_without_third_output_actived));
    PRODUCT_ROW(vex_add_tools_menu_seperator);
    PRODUCT_ROW(vex_start_broadcast, false, ControlSrcApp);
    PRODUCT_ROW(vex_start_broadcast_in_info, false);
    PRODUCT_ROW(vex_start_rehearsal, false);
    PRODUCT_ROW(vex_start_record, false, ControlSrcApp);
    PRODUCT_ROW(vex_get_text_motion_template_helper_instance);
    PRODUCT_ROW(vex_get_chat_template_helper_instance);
    product.insert("language", PRODUCT_ROW(vex_get_current_language));
    PRODUCT_ROW(vex_get_actived_chat_channel_count);
    // Starting from -1 lets the report show whether the call wrote the numbers: a -1 left in
    // razeSeqs means that value was not set. The scene and source counts below use the same start
    // value.
    int razeSeq = -1, razeSeqV = -1;
    PRODUCT_ROW(vex_get_vexil_raze_seq, razeSeq, razeSeqV);
    product.insert("razeSeqs", QJsonArray{razeSeq, razeSeqV});
    product.insert("sceneLoading", PRODUCT_ROW(vex_is_create_souce_in_loading));
    PRODUCT_ROW(vex_network_state_monitor, [](bool) {});
    PRODUCT_ROW(vex_get_network_state);
    PRODUCT_ROW(vex_show_virtual_background);
    // The returned widget has no parent and is deleted at once; deleting a null result does
    // nothing.
    delete PRODUCT_ROW(
        vex_create_virtual_background_resource_widget, nullptr, [](QWidget *) {}, false, QString(), false, false,
        false);
    PRODUCT_ROW(vex_load_svg, QStringLiteral(":/probe-missing.svg"), QSize(8, 8));
    PRODUCT_ROW(vex_set_bgm_visible, false);
    PRODUCT_ROW(vex_set_side_window_visible, -1, false);
    PRODUCT_ROW(vex_mixer_mute_all, true);
    product.insert("mutedAfterMute", PRODUCT_ROW(vex_mixer_is_all_mute));
    // Switches the mute off again so that the mixer ends unmuted, and gives the second reading its
    // contrast: true is expected after the mute and false after this line.
    vex_mixer_mute_all(false);
    product.insert("mutedAfterUnmute", vex_mixer_is_all_mute());
    product.insert("sideWindows", int(PRODUCT_ROW(vex_get_side_windows_info).size()));
    PRODUCT_ROW(vex_get_toast_message_count);
    product.insert("streamState", PRODUCT_ROW(vex_get_stream_state));
    product.insert("recordState", PRODUCT_ROW(vex_get_record_state));
    PRODUCT_ROW(vex_get_record_duration);
    PRODUCT_ROW(vex_get_hotkey_enable);
    PRODUCT_ROW(vex_alert_warning, "Alert.Title", "Alert.Title");
    PRODUCT_ROW(vex_singleton_wakeup);
    PRODUCT_ROW(vex_get_raze_start_time);
    PRODUCT_ROW(
        vex_orbinshopping_get_store_login_url, nullptr, [](const QString &) {}, [](const QByteArray &) {});
    QString shoppingCode, shoppingMessage;
    PRODUCT_ROW(vex_orbinshopping_get_error_code_message, QByteArray("{}"), shoppingCode, shoppingMessage);
    int scenes = -1, sources = -1;
    PRODUCT_ROW(vex_get_scene_source_count, scenes, sources);
    product.insert("sceneCount", scenes);
    product.insert("sourceCount", sources);
    int enumerated = 0;
    // Counts the sources a second way, so the report holds a number to set beside sourceCount. The
    // callback returns true to go on to the next source; false would end the count early.
    rir_enum_sources(
        [](void *count, rir_source_t *) {
            ++*static_cast<int *>(count);
            return true;
        },
        &enumerated);
    product.insert("sourcesEnumerated", enumerated);
    PRODUCT_ROW(vex_laboratory_click_open_button, QStringLiteral("probe-lab"), false);
    PRODUCT_ROW(vex_set_laboratory_status, QStringLiteral("probe-lab"), false);
    PRODUCT_ROW(vex_laboratory_detail_page_js_event, QStringLiteral("probe"), QStringLiteral("probe"), QString());
    PRODUCT_ROW(vex_get_laboratory_status, QStringLiteral("probe-lab"));
    PRODUCT_ROW(vex_click_alert_message);
    PRODUCT_ROW(vex_alert_message_visible);
    PRODUCT_ROW(vex_alert_message_count);
    product.insert("activeChannels", int(PRODUCT_ROW(vex_get_user_active_channles_info).size()));
    PRODUCT_ROW(vex_is_rehearsal_info_display);
    PRODUCT_ROW(vex_get_remote_control_mobile_name, QStringLiteral("probe"));
    PRODUCT_ROW(vex_frontend_set_preview_program_mode, false);
    PRODUCT_ROW(vex_is_rehearsaling);
    PRODUCT_ROW(vex_sys_tray_notify, QStringLiteral("probe"), QSystemTrayIcon::NoIcon, false);
    QString seqText, cookie;
    int seq = -1, seqV = -1;
    bool single = false;
    product.insert("chatInfo", PRODUCT_ROW(vex_get_chat_info, seqText, seq, seqV, cookie, single));
    // True when the call left its outputs alone: seq still has its -1 and the text is still empty.
    product.insert("chatSeqUntouched", seq == -1 && seqText.isEmpty());
    PRODUCT_ROW(vex_get_current_selected_channel_count);
    QJsonArray collectionNames;
    for (const QString &name : PRODUCT_ROW(vex_get_scene_collections))
        collectionNames.append(name);
    product.insert("collections", collectionNames);
    PRODUCT_ROW(vex_alert_error_message, nullptr, QStringLiteral("probe"), QStringLiteral("probe"), QString(),
                QDialogButtonBox::Ok, QDialogButtonBox::Ok);
    PRODUCT_ROW(vex_alert_error_message, nullptr, QStringLiteral("probe"), QStringLiteral("probe"), QString(),
                vex_button_text_map{{QDialogButtonBox::Ok, QStringLiteral("OK")}}, QDialogButtonBox::Ok);
    // A viewer-count source's template list has the shared model; a colour source's property none.
    rir_source_t *colour = rir_source_create_private("color_source", "probe colour", nullptr);
    // Each step passes null on if the one before it failed, so the row below is called even when
    // the colour source could not be created.
    rir_data_t *colourSettings = colour ? rir_source_get_settings(colour) : nullptr;
    rir_properties_t *colourProperties = colour ? rir_source_properties(colour) : nullptr;
    rir_property_t *first = colourProperties ? rir_properties_first(colourProperties) : nullptr;
    product.insert("colourPropertyModel",
                   PRODUCT_ROW(vex_get_property_model, colour, colourSettings, colourProperties, first) != nullptr);
    // Runs after the row because the first property belongs to this set. The source goes last,
    // after the properties and settings that were taken from it.
    rir_properties_destroy(colourProperties);
    rir_data_release(colourSettings);
    rir_source_release(colour);
    QPushButton gifButton;
    PRODUCT_ROW(vex_template_button_refresh_gif_geometry, &gifButton);
    product.insert("cookieConfig", PRODUCT_ROW(vex_get_global_cookie_config) != nullptr);
    PRODUCT_ROW(vex_get_banner_widget);
    PRODUCT_ROW(vex_open_kam_vio, QList<QString>{}, nullptr, false);
    PRODUCT_ROW(vex_show_kam_vio_uninstall, nullptr, QString(), QString(), QString(), QString());
    QString kamvio;
    PRODUCT_ROW(vex_is_install_kam_vio, kamvio);
    product.insert("colourDisplayName", QString::fromUtf8(PRODUCT_ROW(vex_source_get_display_name, "color_source")));
    product.insert("headers", int(PRODUCT_ROW(vex_http_request_default_headers, false).size()));
    PRODUCT_ROW(getChannelWithChatList, false);
    QString ocp;
    PRODUCT_ROW(vex_is_ocp, ocp);
    PRODUCT_ROW(vex_is_ocp_first_login, ocp);
    product.insert("emptyTemplateInstalled", PRODUCT_ROW(vex_install_scene_template, SceneTemplateItem{}));
    PRODUCT_ROW(get_channel_cookie_path, QStringLiteral("probe"));
    product.insert("streamDelayActive", PRODUCT_ROW(vex_get_output_stream_dealy_active));
    product.insert("tavikHorizontal", PRODUCT_ROW(vex_is_tavik_checked, true));
    rir_output_release(PRODUCT_ROW(vex_frontend_get_streaming_output_v));
    // Stores a copy, so a value added to product after this line would not reach the report.
    g_report.insert("product", product);

    // Every row of the general table.
    QJsonObject general;
    GENERAL_ROW(vex_send_analog, AnalogType(0), QVariantMap{{"probe", true}});
    GENERAL_ROW(vex_get_kdal_common);
    GENERAL_ROW(vex_get_kdal_snscallback_urls);
    // The row returns a tuple, and its first element alone goes into the report.
    general.insert("connection", std::get<0>(GENERAL_ROW(vex_get_kdal_connection)));
    GENERAL_ROW(vex_get_rtmpDestination);
    general.insert("country", GENERAL_ROW(vex_get_gcc_data));
    GENERAL_ROW(vex_get_vexil_token);
    GENERAL_ROW(vex_get_vexil_email);
    GENERAL_ROW(vex_get_vexil_thmbanilurl);
    general.insert("nickname", GENERAL_ROW(vex_get_vexil_nickname));
    general.insert("userCode", GENERAL_ROW(vex_get_vexil_usercode));
    GENERAL_ROW(vex_get_vexil_cookie);
    g_report.insert("general", general);

    // The general table: the account and the country.
    answers.insert("userCode", vex_get_vexil_usercode());
    answers.insert("nickname", vex_get_vexil_nickname());
    answers.insert("country", vex_get_gcc_data());
    // From here on onEvent rewrites the file on each event, so the product and general parts are
    // already in place by now.
    g_report.insert("answers", answers);
    writeReport();
    blog(LOG_INFO, "probe report written");
}

// The sign-out rows: the account service's sign-out, then the change-over to the login
// window (the restart it asks for is already under way).
void signOut()
{
    // A game-streaming sponsor source in the scene: the sign-out takes it away.
    rir_source_t *current = rir_frontend_get_current_scene();
    // Created with a reference of its own, which is held past the sign-out so the source can still
    // be asked whether it was removed.
    rir_source_t *sponsor = rir_source_create("vexil_tavik_sponsor", "probe sponsor", nullptr, nullptr);
    if (current && sponsor)
        rir_scene_add(rir_scene_from_source(current), sponsor);
    // Written before the sign-out starts. If the program goes down during it, the file shows
    // signingOut without signedOut, which tells where the run stopped.
    g_report.insert("signingOut", true);
    writeReport();
    PRODUCT_ROW(vex_vexil_signout);
    PRODUCT_ROW(vex_vexil_change_over_login_view);
    // Has to come before the release below, which may free the source. It is false too when the
    // source could not be created.
    g_report.insert("sponsorRemoved", sponsor && rir_source_removed(sponsor));
    rir_source_release(sponsor);
    rir_source_release(current);
    g_report.insert("signedOut", true);
    writeReport();
    blog(LOG_INFO, "probe signed out");
}

void onEvent(enum rir_frontend_event event, void *)
{
    // Set by the exit event, after which later events are dropped, so the write made for the exit
    // is the last one from here.
    static bool exited = false;
    if (exited)
        return;
    g_events.append(int(event));
    if (event == RIR_FRONTEND_EVENT_FINISHED_LOADING) {
        // Started before the run is queued, so dialogs opened by the run's own calls are closed
        // while those calls are still waiting in a nested event loop. The application owns the
        // timer.
        auto *closer = new QTimer(QApplication::instance());
        QObject::connect(closer, &QTimer::timeout, closer, &closeModalDialogs);
        closer->start(100);
        // The full probe is the default, and the sign-out run wins if both variables are set.
        void (*step)() = probe;
        if (qEnvironmentVariableIsSet("VEX_STUDIO_PROBE_SIGNOUT"))
            step = signOut;
        else if (qEnvironmentVariableIsSet("VEX_STUDIO_PROBE_HELP"))
            step = openHelpPortal;
        // Queued so that the run starts from the event loop after this callback has returned, not
        // in the middle of the program's own event dispatch.
        QTimer::singleShot(0, step);
    }
    // At exit this makes the condition below true even without answers, so the help portal and
    // sign-out runs also get a final write.
    exited = event == RIR_FRONTEND_EVENT_EXIT;
    // Once the answers are out, later events (a switch's end, the exit) reach the report too.
    if (exited || g_report.contains(QLatin1String("answers")))
        writeReport();
}

} // namespace

bool rir_module_load(void)
{
    // The probe calls slots that alert (a missing output path, the virtual
    // camera): each alert closes by itself, as a user would close it.
    VEXAlertView::setRunHook([](VEXAlertView *view) { view->delayAutoClick(0, QDialogButtonBox::Ok); });
    // The unload removes the same pair of function and null data pointer.
    rir_frontend_add_event_callback(onEvent, nullptr);
    return true;
}

// The hook and the callback both point at code in this module, so they are taken back before that
// code can go away. The scene reference from probe is given up last.
void rir_module_unload(void)
{
    VEXAlertView::setRunHook({});
    rir_frontend_remove_event_callback(onEvent, nullptr);
    rir_scene_release(g_probeScene);
}

const char *rir_module_description(void)
{
    return "Main callback table probe";
}

#include "studio-api-probe.moc"
