/*
 * Holds the output-independent half of a streaming and recording handler: profile helpers, output
 * naming and logging, plus the virtual camera and recording file names. The constructor creates
 * the virtual camera output for index 0 and decides whether multitrack video is available.
 * Starting the camera picks a video mix, fills it through the source update, binds it to the
 * output and then starts it; a failed start tears the view down again. Settings, services and
 * alert targets come from the host pointer given at construction, which must stay valid while the
 * handler lives.
 */
#include "window-basic-main-outputs.h"

#include "multitrack-video-output.h"
#include "VEXOutputHandler.h"
#include "outputs-log.h"

#include <file-naming.h>
#include <rir-app-text.h>
#include <vex-async.h>
#include <vex-frontend-api.h>

#include <rir/rir-hotkey.h>
#include <rir/rir-vertical.h>

#include <QDateTime>
#include <QFile>
#include <QSettings>
#include <QWidget>

#include <atomic>
#include <cstring>
#include <vector>

namespace {
// Borrowed pointer, null until SetOutputMainHost runs; nothing here deletes it.
IOutputHost *mainHost = nullptr;
// Time in seconds of the last profile dump, shared by every path and label passed to
// LogBasicProfile.
std::atomic<int64_t> pre_time_sec{0};
const char *const ignore_sections[] = {"Hotkeys", "General"};
} // namespace

void SetOutputMainHost(IOutputHost *host)
{
    mainHost = host;
}

IOutputHost *OutputMainHost()
{
    return mainHost;
}

QString OutputStr(const char *key)
{
    return QString::fromUtf8(Str(key));
}

// Index 0 keeps the plain name and later ones get a suffix, so "virtualcam_output" with index 2
// becomes "virtualcam_output_2". A null name gives an empty string.
std::string make_output_name(const char *name, size_t index)
{
    if (!name)
        return {};
    if (index == 0)
        return name;
    return std::string(name) + "_" + std::to_string(index);
}

// A missing host, path or file, or text that does not parse, falls back to a new empty object, so
// callers need not tell these cases apart. The caller owns the result and must release it.
rir_data_t *GetDataFromJsonFile(IOutputHost *main, const char *file)
{
    char path[512];
    rir_data_t *data = nullptr;
    if (main && main->OutputProfilePath(path, sizeof(path), file) > 0) {
        QFile json(QString::fromUtf8(path));
        if (json.open(QIODevice::ReadOnly)) {
            const QByteArray text = json.readAll();
            data = rir_data_create_from_json(text.constData());
        }
    }
    return data ? data : rir_data_create();
}

// Matches on the registering output as well as the hotkey name, so the save hotkey of another
// replay buffer keeps its description.
void NameReplaySaveHotkey(rir_output_t *replayBuffer)
{
    struct Found
    {
        rir_output_t *output;
        std::vector<rir_hotkey_id> ids;
    } found{replayBuffer, {}};
    // The walk only collects ids, and the descriptions are set after it ends, so no hotkey is
    // modified during enumeration. Returning true keeps the walk going past the first match.
    rir_enum_hotkeys(
        [](void *data, rir_hotkey_id id, rir_hotkey_t *key) {
            auto *f = static_cast<Found *>(data);
            if (rir_hotkey_get_registerer_type(key) == RIR_HOTKEY_REGISTERER_OUTPUT &&
                rir_hotkey_get_registerer(key) == f->output &&
                strcmp(rir_hotkey_get_name(key), "ReplayBuffer.Save") == 0)
                f->ids.push_back(id);
            return true;
        },
        &found);
    const QByteArray description = OutputStr("Basic.Main.SaveReplay").toUtf8();
    for (const rir_hotkey_id id : found.ids)
        rir_hotkey_set_description(id, description.constData());
}

void LogBasicProfile(const char *path, const char *label)
{
    if (!path)
        return;
    const int64_t now = QDateTime::currentSecsSinceEpoch();
    int64_t last = pre_time_sec.load();
    // Limits dumps to one per five seconds: after a dump at 100, a call at 104 is dropped and one
    // at 105 goes through. The limit also drops a call for a different label.
    if (now < last + 5)
        return;
    pre_time_sec = now;

    QSettings ini(QString::fromUtf8(path), QSettings::IniFormat);
    bool any = false;
    for (const QString &group : ini.childGroups()) {
        bool ignored = false;
        for (const char *name : ignore_sections)
            ignored = ignored || group == QLatin1String(name);
        if (ignored)
            continue;
        QString text;
        text.reserve(2048);
        ini.beginGroup(group);
        for (const QString &key : ini.childKeys()) {
            // Stream keys and server addresses live in service.json, never here.
            text += QStringLiteral("%1=%2\n").arg(key, ini.value(key).toString());
        }
        ini.endGroup();
        if (text.isEmpty())
            continue;
        any = true;
        VEX_LOG_KR_INFO(OUTPUT_MODULE, "%s profile section [%s]\n%s", label, group.toUtf8().constData(),
                        text.toUtf8().constData());
    }
    if (!any)
        VEX_LOG_KR_INFO(OUTPUT_MODULE, "%s profile section is not changed for output", label);
}

// Only index 0 gets a virtual camera and multitrack video; any other index marks the handler as
// vertical.
BasicOutputHandler::BasicOutputHandler(IOutputHost *main_, VEXOutputHandler *owner_, size_t index_)
    : main(main_), owner(owner_), index(index_), vertical(index_ != 0), keyframeTimer(std::make_unique<QTimer>())
{
    if (main->VirtualCamAvailable() && index == 0) {
        rir_output_t *output =
            rir_output_create("virtualcam_output", make_output_name("virtualcam_output", 0).c_str(), nullptr, nullptr);
        AdoptOutput(virtualCam, RIROutputSet::VirtualCam, output);
        // Creation can fail, and then no signals are connected and virtualCam stays empty, which
        // VirtualCamActive checks for.
        if (output) {
            blog(LOG_INFO, "%s-%p output created by VEXIL.", "BasicOutputHandler", (void *)output);
            signal_handler_t *signal = rir_output_get_signal_handler(output);
            startVirtualCam.Connect(signal, "start", RIRStartVirtualCam, this);
            stopVirtualCam.Connect(signal, "stop", RIRStopVirtualCam, this);
            deactivateVirtualCam.Connect(signal, "deactivate", RIRDeactivateVirtualCam, this);
        }
    }

    // The lambda captures this, so the timer must not outlive the handler. It is only wired here,
    // not started.
    QObject::connect(keyframeTimer.get(), &QTimer::timeout, [this] {
        if (vex_get_app_exiting())
            return;
        rir_output_t *output = CurrentStreamOutput();
        rir_encoder_t *encoder = output ? rir_output_get_video_encoder(output) : nullptr;
        // Takes its own reference so the encoder stays alive during the keyframe request; a null
        // result means it is already going away.
        if (encoder && (encoder = rir_encoder_get_ref(encoder))) {
            rir_encoder_set_request_keyframe(encoder, true);
            rir_encoder_release(encoder);
        }
    });

    // Multitrack video: switched on in the profile, or, without a choice there, offered by the stream
    // service's configuration address. Chosen platforms other than Twitch alone switch it off in the
    // profile.
    config_t *config = Config();
    bool enabled = config_get_bool(config, "Stream1", "EnableMultitrackVideo");
    if (!config_has_user_value(config, "Stream1", "EnableMultitrackVideo")) {
        rir_service_t *service = main->GetService();
        RIRDataAutoRelease settings = service ? rir_service_get_settings(service) : nullptr;
        enabled = settings && rir_data_has_user_value(settings, "multitrack_video_configuration_url");
    }
    if (enabled && !main->OutputPlatformsAllowMultitrack()) {
        // Stores an explicit false, so the next handler built on this config reads that value and
        // no longer consults the service. The return leaves multitrackVideo null, so constructor
        // steps that must always run belong above this point.
        config_set_bool(config, "Stream1", "EnableMultitrackVideo", false);
        return;
    }
    if (index == 0 && enabled)
        multitrackVideo = std::make_shared<MultitrackVideoOutput>();
}

// The result is borrowed: in the multitrack case the reference taken here is dropped on return, so
// callers must not release it. It may be null.
rir_output_t *BasicOutputHandler::CurrentStreamOutput() const
{
    if (multitrackVideo && multitrackVideoActive) {
        RIROutputAutoRelease current = multitrackVideo->CurrentStreamOutput();
        return current.Get();
    }
    return streamOutput;
}

// Teardown order matters. Signals are disconnected first so no callback reaches a handler that is
// partly gone, then the timer goes because its lambda reads multitrackVideo and streamOutput, and
// the outputs are released last.
BasicOutputHandler::~BasicOutputHandler()
{
    replayBufferSaved.Disconnect();
    replayBufferStopping.Disconnect();
    recordFileChanged.Disconnect();
    recordStopping.Disconnect();
    streamStopping.Disconnect();
    streamDelayStarting.Disconnect();
    deactivateVirtualCam.Disconnect();
    stopVirtualCam.Disconnect();
    startVirtualCam.Disconnect();
    stopStreaming.Disconnect();
    startStreaming.Disconnect();
    stopReplayBuffer.Disconnect();
    startReplayBuffer.Disconnect();
    stopRecording.Disconnect();
    startRecording.Disconnect();
    keyframeTimer.reset();
    multitrackVideo.reset();
    virtualCam.Reset();
    replayBuffer.Reset();
    streamOutput.Reset();
    fileOutput.Reset();
}

// Hands the output to its owning field and registers it in the shared output set under the slot.
// Null is accepted: the field still takes it, but nothing is registered.
void BasicOutputHandler::AdoptOutput(OutputRef &field, RIROutputSet::Slot slot, rir_output_t *output)
{
    field.Adopt(output);
    if (output) {
        vex_output_set_main_handler(output, true);
        OutputSet().SetOutput(slot, output);
    }
}

void BasicOutputHandler::ShowOutputAlert(const char *titleKey, const QString &message, bool queued)
{
    QWidget *parent = main->OutputAlertParent();
    const QString title = OutputStr(titleKey);
    // Captures by value because a queued call runs after this function has returned. Without an
    // event receiver, even a queued request is shown at once on the calling thread.
    auto show = [parent, title, message] {
        vex_alert_error_message(parent, title, message, QDialogButtonBox::Ok, QDialogButtonBox::Ok);
    };
    if (queued && main->OutputEventReceiver())
        QMetaObject::invokeMethod(main->OutputEventReceiver(), show, Qt::QueuedConnection);
    else
        show();
}

// Type 3 sends the main program mix directly and needs no view; the other types render through a
// private view. Returns false without an alert when the camera is unavailable, the handler is
// vertical or no video mix could be obtained.
bool BasicOutputHandler::StartVirtualCam()
{
    if (!main->VirtualCamAvailable() || vertical)
        return false;
    const bool program = main->VirtualCamConfig().type == 3;
    if (!virtualCamView && !program)
        virtualCamView = rir_view_create();
    // Fills the view before it is added as a video mix. For the program type without a view this
    // returns immediately.
    UpdateVirtualCamOutputSource();
    // A mix kept from an earlier start is reused; DestroyVirtualCamView clears it so that the next
    // start picks one again.
    if (!virtualCamVideo) {
        virtualCamVideo = program ? rir_get_video() : rir_view_add(virtualCamView);
        if (!virtualCamVideo)
            return false;
    }
    rir_output_set_media(virtualCam, virtualCamVideo, rir_get_audio());
    // Outputs are set up only while none is active, so a running stream or recording is not
    // reconfigured by starting the camera.
    if (!Active())
        SetupOutputs();
    const bool started = rir_output_start(virtualCam);
    if (!started) {
        const char *error = rir_output_get_last_error(virtualCam);
        const QString message = error && *error ? QString::fromUtf8(error) : OutputStr("Output.StartFailedGeneric");
        ShowOutputAlert("Output.StartVirtualCamFailed", message, false);
        DestroyVirtualCamView();
    }
    log_vcam_changed(main->VirtualCamConfig(), true);
    return started;
}

void BasicOutputHandler::StopVirtualCam()
{
    if (main->VirtualCamAvailable() && !vertical)
        rir_output_stop(virtualCam);
}

bool BasicOutputHandler::VirtualCamActive() const
{
    if (!main->VirtualCamAvailable())
        return false;
    return virtualCam.Get() && rir_output_active(virtualCam);
}

// Puts the configured source on channel 0 of the view. Each branch that sets source leaves this
// function holding one reference to it, which is released at the end.
void BasicOutputHandler::UpdateVirtualCamOutputSource()
{
    if (!main->VirtualCamAvailable() || !virtualCamView)
        return;
    const VCamConfig &config = main->VirtualCamConfig();
    rir_source_t *source = nullptr;
    switch (config.type) {
    case 0:
    case 3:
        DestroyVirtualCameraScene();
        return;
    case 1:
        DestroyVirtualCameraScene();
        source = rir_get_source_by_name(config.scene.c_str());
        break;
    case 4:
        DestroyVirtualCameraScene();
        source = main->OutputCurrentSceneSource();
        break;
    case 2: {
        // The private scene is kept between calls and only its item is swapped when the wanted
        // source differs. If the name finds nothing, the old item is removed and the empty scene
        // is shown.
        rir_source_t *wanted = rir_get_source_by_name(config.source.c_str());
        if (!vCamSourceScene)
            vCamSourceScene = rir_scene_create_private("vcam_source");
        // The scene's own source is borrowed, so an extra reference is taken to balance the common
        // release below.
        source = rir_source_get_ref(rir_scene_get_source(vCamSourceScene));
        if (vCamSourceSceneItem && rir_sceneitem_get_source(vCamSourceSceneItem) != wanted) {
            rir_sceneitem_remove(vCamSourceSceneItem);
            vCamSourceSceneItem = nullptr;
        }
        if (wanted && !vCamSourceSceneItem) {
            vCamSourceSceneItem = rir_scene_add(vCamSourceScene, wanted);
            if (vCamSourceSceneItem) {
                // Fits the source inside the canvas, centred and with its aspect ratio kept: on a
                // 1920x1080 canvas a 1000x1000 source is shown at 1080x1080. The canvas size is
                // read only when the item is created.
                rir_sceneitem_set_bounds_type(vCamSourceSceneItem, RIR_BOUNDS_SCALE_INNER);
                rir_sceneitem_set_bounds_alignment(vCamSourceSceneItem, 0);
                rir_video_info ovi{};
                rir_get_video_info(&ovi);
                vec2 size{};
                size.x = float(ovi.base_width);
                size.y = float(ovi.base_height);
                rir_sceneitem_set_bounds(vCamSourceSceneItem, &size);
            }
        }
        if (wanted)
            rir_source_release(wanted);
        break;
    }
    default:
        // Unknown types show nothing and keep the private scene.
        break;
    }
    rir_source_t *current = rir_view_get_source(virtualCamView, 0);
    // Skips the set when the source is unchanged. Both pointers carry references of their own, so
    // both are released whether or not the view was updated.
    if (current != source)
        rir_view_set_source(virtualCamView, 0, source);
    if (current)
        rir_source_release(current);
    if (source)
        rir_source_release(source);
}

void BasicOutputHandler::DestroyVirtualCamView()
{
    // In program mode without a view the video is the main mix, which is not owned here, so only
    // the pointer is dropped.
    if (!virtualCamView && main->VirtualCamConfig().type == 3) {
        virtualCamVideo = nullptr;
        return;
    }
    // The view is taken out of rendering and its channel emptied before it is destroyed, and the
    // private scene it may have shown goes last.
    rir_view_remove(virtualCamView);
    rir_view_set_source(virtualCamView, 0, nullptr);
    virtualCamVideo = nullptr;
    rir_view_destroy(virtualCamView);
    virtualCamView = nullptr;
    DestroyVirtualCameraScene();
}

void BasicOutputHandler::DestroyVirtualCameraScene()
{
    if (!vCamSourceScene)
        return;
    rir_scene_release(vCamSourceScene);
    vCamSourceScene = nullptr;
    // The item belongs to the scene just released, so its pointer must be cleared with it or the
    // next update would compare against a dead item.
    vCamSourceSceneItem = nullptr;
}

// The container is adjusted before the name is built so that the file extension matches what is
// recorded. With ffmpeg set, the container is used as given. The result is also remembered in
// lastRecordingPath.
std::string BasicOutputHandler::GetRecordingFilename(const char *path, const char *container, bool noSpace,
                                                     bool overwrite, const char *format, bool ffmpeg)
{
    if (!ffmpeg)
        SetupAutoRemux(container);
    lastRecordingPath = GetOutputFilename(path, container, noSpace, overwrite, format);
    return lastRecordingPath;
}

// Changes the caller's pointer through the reference: with AutoRemux on, "mp4" becomes "mkv",
// while a null or any other container passes through unchanged. The new value is a string literal,
// so it needs no freeing.
void BasicOutputHandler::SetupAutoRemux(const char *&container)
{
    if (config_get_bool(Config(), "Video", "AutoRemux") && container && strcmp(container, "mp4") == 0)
        container = "mkv";
}

// Types without a case, such as 0, log nothing.
void log_vcam_changed(const VCamConfig &config, bool starting)
{
    const char *action = starting ? "Starting" : "Changing";
    switch (config.type) {
    case 1:
        blog(LOG_INFO, "%s Virtual Camera output to Scene : %s", action, config.scene.c_str());
        break;
    case 2:
        blog(LOG_INFO, "%s Virtual Camera output to Source : %s", action, config.source.c_str());
        break;
    case 3:
        blog(LOG_INFO, "%s Virtual Camera output to Program", action);
        break;
    case 4:
        blog(LOG_INFO, "%s Virtual Camera output to Preview", action);
        break;
    default:
        break;
    }
}
