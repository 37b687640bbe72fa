// Restore Defaults: after a confirmation, and only while no output runs,
// every setting of the dialog goes back to its default. The stored keys are
// removed so that the registered defaults apply again; hotkeys, audio
// devices and the monitoring device are reset where they live.
#include "ISettingsHost.h"
#include "RIRBasicSettings.h"
#include <main-window-text.h>
#include "settings-log.h"
#include "ui_RIRBasicSettings.h"
#include "ui_SettingOutputSimplePage.h"
#include "ui_SettingOutputStreamPage.h"

#include <RIRApp.h>
#include <RIRProjector.h>
#include <VEXAlertView.h>
#include <hotkey-edit.hpp>
#include <qt-wrappers.h>
#include <rir-app-text.h>

#include <vex-async.h>
#include <vex-frontend-api.h>

#include <rir/config-file.h>
#include <rir/rir-audio.h>
#include <rir/rir-data.h>
#include <rir/rir-hotkey.h>
#include <rir/rir-vertical.h>

#include <QFile>
#include <QPushButton>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

using Keys = std::initializer_list<const char *>;

// Removing a stored value lets the registered default show through on the next read, so defaults
// aren't repeated here. It works on one section of one file: the same key name in another section,
// or in the other config, is left as it is.
void removeKeys(config_t *config, const char *section, Keys keys)
{
    // A null config makes the whole call do nothing, which is why ResetSettings can pass the
    // profile without testing it when there is no main window.
    if (!config)
        return;
    for (const char *key : keys)
        config_remove_value(config, section, key);
}

// One binding, Alt plus R, stored under the action name "ReplayBuffer.Save". ResetSettings writes
// it after the hotkeys are cleared, so the clearing step can't overwrite it.
constexpr const char *kReplayBufferHotkeys = "{\"ReplayBuffer.Save\":[{\"alt\":true,\"key\":\"RIR_KEY_R\"}]}";

// Every hotkey's bindings cleared in librir; the front end's are also
// stored empty in the profile, as a save of the cleared list would.
void clearAllHotkeyBindings(config_t *profile)
{
    // A snapshot of one hotkey. The name is held as a std::string, so it doesn't depend on the
    // hotkey pointer that is handed to the enumeration callback.
    struct Hotkey
    {
        rir_hotkey_id id;
        bool frontend;
        std::string name;
    };
    std::vector<Hotkey> hotkeys;
    // The lambda captures nothing, so it can serve as a plain callback; the vector travels through
    // the void pointer instead. Enumeration only collects, and the bindings are changed
    // afterwards, so the hotkeys aren't modified while they are being walked.
    const auto collect = [](void *data, rir_hotkey_id id, rir_hotkey_t *key) {
        static_cast<std::vector<Hotkey> *>(data)->push_back(
            {id, rir_hotkey_get_registerer_type(key) == RIR_HOTKEY_REGISTERER_FRONTEND, rir_hotkey_get_name(key)});
        return true;
    };
    // With dual output on, a different enumeration is used. Both take the same callback and fill
    // the same vector, so the steps below don't depend on which one ran.
    if (vex_is_dual_output_on())
        vex_enum_hotkeys_all(collect, &hotkeys);
    else
        rir_enum_hotkeys(collect, &hotkeys);
    rir_hotkey_update_atomic(
        [](void *data) {
            // A null array with a count of 0 loads an empty set of bindings for that id, which
            // removes the keys it had.
            for (const Hotkey &hotkey : *static_cast<std::vector<Hotkey> *>(data))
                vex_rir_hotkey_load_bindings(hotkey.id, nullptr, 0);
        },
        &hotkeys);
    // The bindings in librir are already cleared at this point; without a profile only the storing
    // is left out.
    if (!profile)
        return;
    for (const Hotkey &hotkey : hotkeys) {
        // Only front-end hotkeys are stored under their own name in the profile's "Hotkeys"
        // section. One named "X" gets the entry X with an empty bindings array, so its old keys
        // don't return when the profile is read again.
        if (hotkey.frontend)
            config_set_string(profile, "Hotkeys", hotkey.name.c_str(), "{\"bindings\":[]}");
    }
}

} // namespace

// Asks first, then checks for a running output, then resets. The output check comes after the
// answer because an output may start while the question is open. ResetSettings itself makes no
// such check, so another caller has to make it beforehand.
void RIRBasicSettings::on_resetButton_clicked()
{
    const QDialogButtonBox::StandardButton answer = VEXAlertView::question(
        this, QTStr("Confirm"), QTStr("Basic.Settings.Reset.Question"), QDialogButtonBox::Yes | QDialogButtonBox::No);
    if (answer != QDialogButtonBox::Yes)
        return;
    if (vex_is_output_actived()) {
        showSaveVideoAlert();
        return;
    }
    ResetSettings();
    // The pages are reloaded only once the stored values are gone, so that the controls show the
    // defaults. ClearChanged follows the load because filling the controls can itself mark a
    // change: ResetDownscales, for one, sets videoChanged when it has to pick another output size.
    LoadSettings(false);
    ClearChanged();
    // The audio encoders the Output page shows now, for the next write of the profile.
    config_t *profile = main ? main->ProfileConfig() : nullptr;
    // An index below 0 means that nothing is selected. The item data would then convert to an
    // empty string, and that would be stored as the encoder.
    if (profile && simpleOutputPageUi && simpleOutputPageUi->simpleOutStrAEncoder->currentIndex() >= 0)
        config_set_string(profile, "SimpleOutput", "StreamAudioEncoder",
                          simpleOutputPageUi->simpleOutStrAEncoder->currentData().toString().toUtf8().constData());
    if (profile && advStreamPageUi && advStreamPageUi->advOutAEncoder->currentIndex() >= 0)
        config_set_string(profile, "AdvOut", "AudioEncoder",
                          advStreamPageUi->advOutAEncoder->currentData().toString().toUtf8().constData());
    // Done after the encoder choices are in the profile, so that outputs set up here can find
    // them.
    if (main) {
        main->ResetOutputs();
        main->UpdatePreviewSafeAreas();
    }
    AdvOutRecCheckCodecs();
}

// Picks the text for a refusal in a fixed order: the host's own text, then streaming, recording or
// replay buffer, then the virtual camera, then the first active output by name. With a recording
// and the virtual camera both running and no host text, the result is the
// "Resolution.InputIsActived" text.
QString RIRBasicSettings::activeOutputText() const
{
    if (host) {
        const QString text = host->outputActivityText();
        if (!text.isEmpty())
            return text;
    }
    // Without the product window: the same texts from the main window.
    if (main && (main->IsStreamingActive() || main->IsVerticalStreamingActive() || main->IsRecordingActive() ||
                 main->IsReplayBufferActive()))
        return QTStr("Resolution.InputIsActived");
    if (main && main->IsVirtualCamActive())
        return QTStr("Resolution.VirtualCamIsActived");
    // The index 0 is asked for only when the count is above zero. With no output or no name, the
    // placeholder is filled with an empty string.
    const char *name = vex_get_active_output_count() > 0 ? vex_get_active_output_name(0) : nullptr;
    return QTStr("Resolution.OtherPluginOutputActived").arg(QString::fromUtf8(name ? name : ""));
}

void RIRBasicSettings::showSaveVideoAlert()
{
    // The refusal names the output that runs, not always the virtual camera.
    const QString text = activeOutputText();
    // The text is worked out before the call is queued and captured by value, so the alert names
    // the output that caused the refusal even if it has stopped by the time the alert appears.
    vex_async_call(this, [this, text] {
        vex_alert_error_message(this, QTStr("Alert.Title"), text, QDialogButtonBox::Ok, QDialogButtonBox::Ok);
    });
}

// Works in the order clear, set up again, write: stored values are removed first, then the main
// window registers its defaults and refreshes, and the files are written last so that they hold
// the final state. A setting added to the dialog needs its key in one of these lists, or its
// stored value survives the reset.
void RIRBasicSettings::ResetSettings()
{
    config_t *global = GetGlobalConfig();
    config_t *profile = main ? main->ProfileConfig() : nullptr;
    SETTINGS_LOG_INFO("restoring the default settings");

    // 1. General page and window behaviour.
    removeKeys(global, "General", {"EnableAutoUpdates"});
    // Written outright instead of removed, so the value is true whatever default is registered.
    if (global)
        config_set_bool(global, "General", "Watermark", true);
    removeKeys(profile, "General", {"OpenStatsOnStartup"});
    removeKeys(global, "BasicWindow",
               {"HideRIRWindowsFromCapture",
                "SnappingEnabled",
                "ScreenSnapping",
                "CenterSnapping",
                "SourceSnapping",
                "SnapDistance",
                "OverflowAlwaysVisible",
                "OverflowHidden",
                "OverflowSelectionHidden",
                "TransitionOnDoubleClick",
                "WarnBeforeStartingStream",
                "WarnBeforeStoppingStream",
                "WarnBeforeStoppingRecord",
                "SpacingHelpersEnabled",
                "PreviewZoomEnabled",
                "HideProjectorCursor",
                "ProjectorAlwaysOnTop",
                "RecordWhenStreaming",
                "KeepRecordingWhenStreamStops",
                "ReplayBufferWhileStreaming",
                "KeepReplayBufferStreamStops",
                "SaveProjectors",
                "CloseExistingProjectors",
                "StudioPortraitLayout",
                "StudioModeLabels",
                "MultiviewMouseSwitch",
                "MultiviewDrawNames",
                "MultiviewDrawAreas",
                "MultiviewLayout",
                "SysTrayEnabled",
                "SysTrayWhenStarted",
                "SysTrayMinimizeToTray",
                "ShowSafeAreas"});
    removeKeys(global, "General", {"AutomaticCollectionSearch"});

    // 2. Output modes and the stream's multitrack keys.
    removeKeys(profile, "Output", {"Mode"});
    // Simple and advanced output keep separate sections, so keys such as "RecEncoder" and
    // "TrackIndex" are removed once in each.
    removeKeys(profile, "SimpleOutput",
               {"VBitrate",   "StreamEncoder",      "ABitrate",        "FilePath",     "FileNameWithoutSpace",
                "RecFormat2", "UseAdvanced",        "EnforceBitrate",  "QSVPreset",    "NVENCPreset2",
                "AMDPreset",  "AMDAV1Preset",       "Preset",          "x264Settings", "RecQuality",
                "RecEncoder", "MuxerCustom",        "RecRB",           "RecRBTime",    "RecRBSize",
                "TrackIndex", "StreamAudioEncoder", "RecAudioEncoder", "RecTracks"});
    removeKeys(profile, "AdvOut",
               {"Encoder",
                "RescaleFilter",
                "StreamMultiTrackAudioMixes",
                "RescaleRes",
                "TrackIndex",
                "TrackIndexV",
                "RecType",
                "RecFilePath",
                "RecFileNameWithoutSpace",
                "RecFormat2",
                "RecEncoder",
                "RecRescaleFilter",
                "RecRescaleRes",
                "RecMuxerCustom",
                "RecTracks",
                "FLVTrack",
                "RecSplitFile",
                "RecSplitFileType",
                "RecSplitFileTime",
                "RecSplitFileSize",
                "FFOutputToFile",
                "FFFilePath",
                "FFFileNameWithoutSpace",
                "FFURL",
                "FFFormat",
                "FFFormatMimeType",
                "FFExtension",
                "FFMCustom",
                "FFVBitrate",
                "FFVGOPSize",
                "FFRescale",
                "FFIgnoreCompat",
                "FFRescaleRes",
                "FFVEncoderId",
                "FFVEncoder",
                "FFVCustom",
                "FFABitrate",
                "FFAEncoderId",
                "FFAEncoder",
                "FFACustom",
                "FFAudioMixes",
                "Track1Bitrate",
                "Track2Bitrate",
                "Track3Bitrate",
                "Track4Bitrate",
                "Track5Bitrate",
                "Track6Bitrate",
                "Track1Name",
                "Track2Name",
                "Track3Name",
                "Track4Name",
                "Track5Name",
                "Track6Name",
                "TrackStereoName",
                "TrackImmersiveName",
                "RecRB",
                "RecRBTime",
                "RecRBSize",
                "AudioEncoder",
                "RecAudioEncoder"});
    // Only the multitrack keys go here; other values in this section aren't touched by this call.
    // The service is dealt with in step 15.
    removeKeys(profile, "Stream1",
               {"EnableMultitrackVideo", "MultitrackVideoMaximumAggregateBitrateAuto",
                "MultitrackVideoMaximumAggregateBitrate", "MultitrackVideoMaximumVideoTracksAuto",
                "MultitrackVideoMaximumVideoTracks", "MultitrackVideoStreamDumpEnabled",
                "MultitrackVideoConfigOverrideEnabled", "MultitrackVideoConfigOverride"});

    // 3. The encoders' settings files.
    removeJsonData(main, "streamEncoder.json");
    // Encoder options live in JSON files of their own, so removing the encoder keys above doesn't
    // reach them.
    removeJsonData(main, "recordEncoder.json");

    // 4. Video, both canvases.
    removeKeys(profile, "Video",
               {"BaseCX", "BaseCY", "OutputCX", "OutputCY", "FPSType", "FPSCommon", "FPSInt", "FPSNum", "FPSDen",
                "ScaleType"});
    // LoadDownscaleFilters takes the filter from the box before it looks at the stored ScaleType.
    // Removing the key alone would therefore let the earlier filter come back when the page is
    // reloaded.
    resetDownscaleFilterInEffect();
    removeKeys(profile, "Video", {"BaseCXV", "BaseCYV", "OutputCXV", "OutputCYV"});

    // 5. Audio and accessibility.
    removeKeys(profile, "Audio", {"SampleRate", "ChannelSetup", "MeterDecayRate", "PeakMeterType"});
    // "Audio" exists in both configs: sample rate, channels and meters are in the profile, while
    // this key and the ducking key are in the global one.
    removeKeys(global, "Audio", {"LowLatencyAudioBuffering"});
    removeKeys(global, "Accessibility",
               {"OverrideColors", "ColorPreset", "SelectRed", "SelectGreen", "SelectBlue", "SelectPurple", "MixerGreen",
                "MixerYellow", "MixerRed", "MixerGreenActive", "MixerYellowActive", "MixerRedActive"});

    // 6. The listed audio sources' push-to-mute and push-to-talk.
    resetAudioSourceHotkeys();

    // 7. The default audio devices; the second desktop and the second to
    // fourth auxiliary devices off.
    if (main) {
        // The first-run sources are created before the extra devices are disabled, so the
        // disabling has the last word on channel 2 and on channels 4 to 6.
        main->CreateFirstRunSources();
        main->ResetAudioDevice(RIRApp::OutputAudioSource(), "disabled", Str("Basic.DesktopDevice2"), 2);
        const char *aux[] = {"Basic.AuxDevice2", "Basic.AuxDevice3", "Basic.AuxDevice4"};
        // The names and channels run in step: i = 0 puts "Basic.AuxDevice2" on channel 4, and i =
        // 2 puts "Basic.AuxDevice4" on channel 6.
        for (int i = 0; i < 3; ++i)
            main->ResetAudioDevice(RIRApp::InputAudioSource(), "disabled", Str(aux[i]), 4 + i);
    }

    // 8. Renderer, priority, network loop, acceleration, focus, colours,
    // monitoring and ducking.
    removeKeys(global, "Video", {"Renderer"});
    removeKeys(global, "General", {"ProcessPriority"});
    removeKeys(profile, "Output", {"NewSocketLoopEnable", "LowLatencyEnable"});
    removeKeys(global, "General", {"BrowserHWAccel", "HotkeyFocusType", "ConfirmOnExit"});
    removeKeys(profile, "Video", {"ColorFormat", "ColorSpace", "ColorRange", "SdrWhiteLevel", "HdrNominalPeakLevel"});
    removeKeys(profile, "Audio", {"MonitoringDeviceName", "MonitoringDeviceId"});
    removeKeys(global, "Audio", {"DisableAudioDucking"});

    // 9. Recording names, delay, reconnection and network.
    removeKeys(profile, "Output", {"FilenameFormatting"});
    removeKeys(profile, "SimpleOutput", {"RecRBPrefix", "RecRBSuffix"});
    removeKeys(profile, "Output",
               {"OverwriteIfExists", "DelayEnable", "DelaySec", "DelayPreserve", "Reconnect", "RetryDelay",
                "MaxRetries", "BindIP"});
    removeKeys(profile, "Video", {"AutoRemux"});
    removeKeys(profile, "Output", {"DynamicBitrate", "IPFamily"});

    // 10. The default monitoring device.
    resetMonitoringDevice();

    // 11 to 13. Every hotkey loses its keys, whether or not the list was built.
    if (hotkeyListLoaded) {
        // When the list is built, the widgets are emptied first because SaveHotkeySettings runs on
        // them below. Without a list there are no widgets to save from, and clearAllHotkeyBindings
        // does the work directly.
        for (const auto &[frontend, widget] : hotkeyWidgets) {
            if (widget)
                widget->Clear();
        }
    }
    ResetSceneDisplayMethodSettings();
    if (hotkeyListLoaded)
        SaveHotkeySettings();
    else
        clearAllHotkeyBindings(profile);

    // 14. The replay buffer saves with Alt+R.
    if (profile) {
        // The shortcut is kept in two forms, the binding as JSON and a readable "Alt+R"; change
        // both together. They come after the clearing of step 13, which would otherwise have the
        // last word.
        config_set_string(profile, "Hotkeys", "ReplayBuffer", kReplayBufferHotkeys);
        config_set_string(profile, "Others", "Hotkeys.ReplayBuffer", "Alt+R");
    }

    // 15. The main window takes the defaults.
    if (main) {
        // Defaults are registered before the refreshes below, because a lookup of a removed key
        // can only yield a default that is registered.
        main->InitBasicConfigDefaults();
        main->InitBasicConfigDefaults2();
        main->UpdateVolumeControlsDecayRate();
        main->UpdateVolumeControlsPeakMeterType();
        main->ResetUI();
        RIRProjector::UpdateMultiviewProjectors();
        main->ClearService(QString());
        main->ResetVideo();
        main->SaveProject();
        main->RefreshVolumeColors();
        main->UpdatePreviewZoomEnabled();
    }

    // 16. Both files.
    writeConfigFiles();
}
