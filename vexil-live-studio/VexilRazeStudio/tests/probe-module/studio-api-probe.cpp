// A plug-in module for the program test: it calls every forwarder of the main
// callback table (each reaches its own slot by position) and writes what the
// main window answered, with every frontend event it saw, to the JSON file that
// VEX_STUDIO_PROBE_REPORT names.
#include <rir-frontend-api.h>
#include <rir/rir-module.h>
#include <rir/rir-scene.h>
#include <rir/rir-source.h>
#include <rir/base.h>
#include <rir/bmem.h>

#include <VEXAlertView.h>
#include <vex-frontend-api.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTimer>

#include <string>

RIR_DECLARE_MODULE()

namespace {

QJsonArray g_events;
QJsonObject g_report;
QJsonArray g_called;
rir_scene_t *g_probeScene = nullptr;

void writeReport()
{
    g_report.insert("events", g_events);
    g_report.insert("called", g_called);
    QFile file(qEnvironmentVariable("VEX_STUDIO_PROBE_REPORT"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QJsonDocument(g_report).toJson());
}

QString takeText(char *text)
{
    const QString value = QString::fromUtf8(text ? text : "");
    bfree(text);
    return value;
}

QJsonArray takeList(char **list)
{
    QJsonArray names;
    for (char **it = list; it && *it; ++it)
        names.append(QString::fromUtf8(*it));
    bfree(list);
    return names;
}

QString sourceName(rir_source_t *source)
{
    const QString name = QString::fromUtf8(source ? rir_source_get_name(source) : "");
    rir_source_release(source);
    return name;
}

QJsonArray sceneNames()
{
    rir_frontend_source_list scenes = {};
    rir_frontend_get_scenes(&scenes);
    QJsonArray names;
    for (size_t i = 0; i < scenes.num; ++i)
        names.append(QString::fromUtf8(rir_source_get_name(scenes.array[i])));
    rir_frontend_source_list_free(&scenes);
    return names;
}

void noop(void *) {}
void saveHook(rir_data_t *, bool, void *) {}
bool translate(const char *, const char **)
{
    return false;
}
void undoStep(const char *) {}
void onEvent(enum rir_frontend_event event, void *);
void ignoreEvent(enum rir_frontend_event, void *) {}

// Records the forwarder's name and evaluates the call.
#define CALL(name, ...)                                                                                                \
    (blog(LOG_DEBUG, "probe calls %s", #name), g_called.append(QStringLiteral(#name)), name(__VA_ARGS__))

// A product slot's forwarder, kept out of the standard slots' list.
#define PRODUCT_CALL(name, ...) (blog(LOG_DEBUG, "probe calls %s", #name), name(__VA_ARGS__))

// Every forwarder, in the table's slot order. Slots that change the program
// get arguments that name nothing, and what is started is stopped again.
void probe()
{
    QJsonObject answers;
    answers.insert("mainWindow", CALL(rir_frontend_get_main_window) != nullptr);
    CALL(rir_frontend_get_main_window_handle);
    CALL(rir_frontend_get_system_tray);
    g_called.append("rir_frontend_get_scenes");
    answers.insert("scenes", sceneNames());
    answers.insert("currentScene", sourceName(CALL(rir_frontend_get_current_scene)));

    g_probeScene = rir_scene_create("Probe Scene");
    CALL(rir_frontend_set_current_scene, rir_scene_get_source(g_probeScene));
    answers.insert("currentSceneAfterSet", sourceName(rir_frontend_get_current_scene()));
    answers.insert("scenesAfterSet", sceneNames());

    rir_frontend_source_list transitions = {};
    CALL(rir_frontend_get_transitions, &transitions);
    rir_frontend_source_list_free(&transitions);
    rir_source_release(CALL(rir_frontend_get_current_transition));
    CALL(rir_frontend_set_current_transition, nullptr);
    const int duration = CALL(rir_frontend_get_transition_duration);
    CALL(rir_frontend_set_transition_duration, duration);
    CALL(rir_frontend_release_tbar);
    const int tbar = CALL(rir_frontend_get_tbar_position);
    CALL(rir_frontend_set_tbar_position, tbar);

    answers.insert("collections", takeList(CALL(rir_frontend_get_scene_collections)));
    const QString collection = takeText(CALL(rir_frontend_get_current_scene_collection));
    answers.insert("collection", collection);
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
    answers.insert("profileConfig", CALL(rir_frontend_get_profile_config) != nullptr);
    answers.insert("globalConfig", CALL(rir_frontend_get_global_config) != nullptr);
    CALL(rir_frontend_get_app_config);
    CALL(rir_frontend_get_user_config);
    CALL(rir_frontend_open_projector, "Preview", -2, "", "");
    CALL(rir_frontend_save);
    CALL(rir_frontend_defer_save_begin);
    CALL(rir_frontend_defer_save_end);
    CALL(rir_frontend_add_save_callback, saveHook, nullptr);
    CALL(rir_frontend_remove_save_callback, saveHook, nullptr);
    CALL(rir_frontend_add_preload_callback, saveHook, nullptr);
    CALL(rir_frontend_remove_preload_callback, saveHook, nullptr);
    CALL(rir_frontend_push_ui_translation, translate);
    CALL(rir_frontend_pop_ui_translation);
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
    bfree(CALL(rir_frontend_get_current_record_output_path));
    CALL(rir_frontend_get_locale_string, "Basic.Main.Scenes");
    CALL(rir_frontend_is_theme_dark);
    bfree(CALL(rir_frontend_get_last_recording));
    bfree(CALL(rir_frontend_get_last_screenshot));
    bfree(CALL(rir_frontend_get_last_replay));
    CALL(rir_frontend_add_undo_redo_action, "probe", undoStep, undoStep, "u", "r", false);

    // Product slots of the outputs and the queries.
    QJsonObject product;
    product.insert("livingOrRecording", PRODUCT_CALL(vex_is_living_or_recording));
    product.insert("outputActive", PRODUCT_CALL(vex_is_output_actived));
    product.insert("withoutThirdOutputActive", PRODUCT_CALL(vex_is_without_third_output_actived));
    product.insert("streamDelayActive", PRODUCT_CALL(vex_get_output_stream_dealy_active));
    PRODUCT_CALL(vex_mixer_mute_all, true);
    product.insert("mutedAfterMute", PRODUCT_CALL(vex_mixer_is_all_mute));
    PRODUCT_CALL(vex_mixer_mute_all, false);
    product.insert("mutedAfterUnmute", PRODUCT_CALL(vex_mixer_is_all_mute));
    QJsonArray collectionNames;
    for (const QVariantMap &entry : PRODUCT_CALL(vex_get_scene_collections))
        collectionNames.append(entry.value("name").toString());
    product.insert("collections", collectionNames);
    product.insert("sceneLoading", PRODUCT_CALL(vex_is_create_souce_in_loading));
    int scenes = -1, sources = -1;
    PRODUCT_CALL(vex_get_scene_source_count, scenes, sources);
    product.insert("sceneCount", scenes);
    product.insert("sourceCount", sources);
    int enumerated = 0;
    rir_enum_sources(
        [](void *count, rir_source_t *) {
            ++*static_cast<int *>(count);
            return true;
        },
        &enumerated);
    product.insert("sourcesEnumerated", enumerated);
    QString seqText, cookie;
    int seq = -1, seqV = -1;
    bool single = false;
    product.insert("chatInfo", PRODUCT_CALL(vex_get_chat_info, seqText, seq, seqV, cookie, single));
    product.insert("chatSeqUntouched", seq == -1 && seqText.isEmpty());
    product.insert("cookieConfig", PRODUCT_CALL(vex_get_global_cookie_config) != nullptr);
    g_report.insert("product", product);

    // The general table: the account and the country.
    answers.insert("userCode", vex_get_vexil_usercode());
    answers.insert("nickname", vex_get_vexil_nickname());
    answers.insert("country", vex_get_gcc_data());
    g_report.insert("answers", answers);
    writeReport();
    blog(LOG_INFO, "probe report written");
}

void onEvent(enum rir_frontend_event event, void *)
{
    static bool exited = false;
    if (exited)
        return;
    g_events.append(int(event));
    if (event == RIR_FRONTEND_EVENT_FINISHED_LOADING)
        QTimer::singleShot(0, probe);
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
    rir_frontend_add_event_callback(onEvent, nullptr);
    return true;
}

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
