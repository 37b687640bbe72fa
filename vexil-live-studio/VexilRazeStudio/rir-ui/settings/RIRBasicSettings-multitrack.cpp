// The multitrack video group of the Output page: offered in a developer
// start for services whose catalogue entry configures several video
// tracks; while it is on, the encoder and audio-bitrate rows that the
// service's configuration overrides are locked.
#include "ISettingsHost.h"
#include "RIRBasicSettings.h"
#include <main-window-text.h>
#include "ui_SettingOutputAudioPage.h"
#include "ui_SettingOutputPage.h"
#include "ui_SettingOutputRecordPage.h"
#include "ui_SettingOutputSimplePage.h"
#include "ui_SettingOutputStreamPage.h"

#include <VEXCheckBox.h>
#include <multitrack-video-output.h>
#include <properties-view.hpp>
#include <qt-wrappers.h>
#include <stream-service-host.h>

#include <rir/config-file.h>
#include <rir/rir-data.h>
#include <rir/rir-properties.h>
#include <rir/rir-service.h>
#include <rir/rir-vertical.h>
#include <rir/rir.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <VEXRadioButton.h>
#include <QSpinBox>

#include <string>

namespace {

// Keeps the multitrack group in step with the profile's Stream1 section and with the enabled state
// of other output rows. Toggles in the group run UpdateMultitrackVideo, which asks
// multitrackVideoOffered whether the service qualifies, sets the group's own widgets and passes
// the outcome to applyMultitrackLocks. Loading fills the widgets and ends in that same refresh;
// saving writes them back and resets the outputs if the main switch flipped. The output tabs are
// built on demand, so the locks read a tab's widgets where its form exists and otherwise rely on
// stored profile values or skip the rows.
constexpr const char *kStream1 = "Stream1";

// Null entries are skipped, so a caller may list a widget that does not exist yet, as
// applyMultitrackLocks does with the stream encoder's settings view.
void enableAll(std::initializer_list<QWidget *> widgets, bool enabled)
{
    for (QWidget *widget : widgets) {
        if (widget)
            widget->setEnabled(enabled);
    }
}

// The service name the main window streams to ("service" of its settings).
std::string mainServiceName(const RIRSettingsMainWindow &main)
{
    // A stream service host, if there is one, decides the name; the main window's own service is
    // asked just when no host exists. With neither, the result is an empty string.
    if (IStreamServiceHost *host = vex_stream_service_host())
        return host->serviceName().toStdString();
    rir_service_t *service = main ? main->GetService() : nullptr;
    if (!service)
        return {};
    rir_data_t *settings = rir_service_get_settings(service);
    const char *name = rir_data_get_string(settings, "service");
    // The text is copied here because the pointer belongs to the settings data, which is released
    // on the next line.
    std::string result = name ? name : "";
    rir_data_release(settings);
    return result;
}

// The catalogue's settings of an "rtmp_common" service of that name.
rir_data_t *catalogueSettings(const std::string &name)
{
    // Starts from data that holds just the service name and lets the "service" property's modified
    // callback fill in the rest, as if the user had picked that service. The caller owns the
    // returned data and must release it.
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "service", name.c_str());
    rir_properties_t *properties = rir_get_service_properties("rtmp_common");
    // Without the property the data keeps nothing but the name, so readers of the result must cope
    // with absent keys, as UpdateMultitrackVideo does with its fallback texts.
    if (rir_property_t *service = properties ? rir_properties_get(properties, "service") : nullptr)
        rir_property_modified(service, settings);
    rir_properties_destroy(properties);
    return settings;
}

} // namespace

// Needs the output form to exist, as it is used without a check. Widgets get up to two
// connections: one to UpdateMultitrackVideo if their state changes what else can be edited, and
// one to Stream1Changed to report the edit.
void RIRBasicSettings::initMultitrackVideo()
{
    Ui_SettingOutputPage *form = outputPageUi.get();
    for (VEXCheckBox *box : {form->enableMultitrackVideo, form->multitrackVideoMaximumAggregateBitrateAuto,
                             form->multitrackVideoMaximumVideoTracksAuto, form->multitrackVideoConfigOverrideEnable})
        connect(box, &VEXCheckBox::toggled, this, &RIRBasicSettings::UpdateMultitrackVideo);
    // The stream dump box appears in this list but not in the one above, because no other widget
    // depends on whether it is ticked.
    for (VEXCheckBox *box : {form->enableMultitrackVideo, form->multitrackVideoMaximumAggregateBitrateAuto,
                             form->multitrackVideoMaximumVideoTracksAuto, form->multitrackVideoStreamDumpEnable,
                             form->multitrackVideoConfigOverrideEnable})
        HookWidget(box, &VEXCheckBox::toggled, &RIRBasicSettings::Stream1Changed);
    for (QSpinBox *spin : {form->multitrackVideoMaximumAggregateBitrate, form->multitrackVideoMaximumVideoTracks})
        HookWidget(spin, &QSpinBox::valueChanged, &RIRBasicSettings::Stream1Changed);
    HookWidget(form->multitrackVideoConfigOverride, &QPlainTextEdit::textChanged, &RIRBasicSettings::Stream1Changed);
}

// With the toggles connected, a setChecked that flips a box already runs UpdateMultitrackVideo
// while the rest of the group still shows old values. The call at the end settles the state once
// everything is loaded.
void RIRBasicSettings::LoadMultitrackVideoSettings()
{
    if (!outputPageUi || !main)
        return;
    Ui_SettingOutputPage *form = outputPageUi.get();
    config_t *profile = main->ProfileConfig();
    form->enableMultitrackVideo->setChecked(config_get_bool(profile, kStream1, "EnableMultitrackVideo"));
    form->multitrackVideoMaximumAggregateBitrateAuto->setChecked(
        config_get_bool(profile, kStream1, "MultitrackVideoMaximumAggregateBitrateAuto"));
    form->multitrackVideoMaximumVideoTracksAuto->setChecked(
        config_get_bool(profile, kStream1, "MultitrackVideoMaximumVideoTracksAuto"));
    form->multitrackVideoStreamDumpEnable->setChecked(
        config_get_bool(profile, kStream1, "MultitrackVideoStreamDumpEnabled"));
    form->multitrackVideoConfigOverrideEnable->setChecked(
        config_get_bool(profile, kStream1, "MultitrackVideoConfigOverrideEnabled"));
    // A key the user never set reads as 0 rather than as the profile's default; the spin box then
    // clamps that to its own range.
    const auto readInt = [profile](const char *key) {
        return config_has_user_value(profile, kStream1, key) ? int(config_get_int(profile, kStream1, key)) : 0;
    };
    form->multitrackVideoMaximumAggregateBitrate->setValue(readInt("MultitrackVideoMaximumAggregateBitrate"));
    form->multitrackVideoMaximumVideoTracks->setValue(readInt("MultitrackVideoMaximumVideoTracks"));
    // The stored text has to pass through DeserializeConfigText before it is shown. Without a
    // stored value the editor is emptied, so a reload does not leave the previous text behind.
    const bool hasOverride = config_has_user_value(profile, kStream1, "MultitrackVideoConfigOverride");
    form->multitrackVideoConfigOverride->setPlainText(
        hasOverride ? QString::fromStdString(
                          DeserializeConfigText(config_get_string(profile, kStream1, "MultitrackVideoConfigOverride")))
                    : QString());
    // The offer and the locks follow what was loaded.
    UpdateMultitrackVideo();
}

void RIRBasicSettings::SaveMultitrackVideoSettings()
{
    // After a failed save of the stream service nothing is written here either, so the Stream1
    // keys keep their earlier values.
    if (!outputPageUi || !main || streamServiceSaveFailed)
        return;
    Ui_SettingOutputPage *form = outputPageUi.get();
    // Must be read before the SaveCheckBox calls, which write the same key; read afterwards it
    // could equal the new state and the outputs would not be reset.
    const bool wasEnabled = config_get_bool(main->ProfileConfig(), kStream1, "EnableMultitrackVideo");
    SaveCheckBox(form->enableMultitrackVideo, kStream1, "EnableMultitrackVideo");
    SaveCheckBox(form->multitrackVideoMaximumAggregateBitrateAuto, kStream1,
                 "MultitrackVideoMaximumAggregateBitrateAuto");
    SaveSpinBox(form->multitrackVideoMaximumAggregateBitrate, kStream1, "MultitrackVideoMaximumAggregateBitrate");
    SaveCheckBox(form->multitrackVideoMaximumVideoTracksAuto, kStream1, "MultitrackVideoMaximumVideoTracksAuto");
    SaveSpinBox(form->multitrackVideoMaximumVideoTracks, kStream1, "MultitrackVideoMaximumVideoTracks");
    SaveCheckBox(form->multitrackVideoStreamDumpEnable, kStream1, "MultitrackVideoStreamDumpEnabled");
    SaveCheckBox(form->multitrackVideoConfigOverrideEnable, kStream1, "MultitrackVideoConfigOverrideEnabled");
    SaveText(form->multitrackVideoConfigOverride, kStream1, "MultitrackVideoConfigOverride");
    // Just a flip of the main switch rebuilds the outputs. A changed bitrate, track count or
    // override text is stored without a reset.
    if (form->enableMultitrackVideo->isChecked() != wasEnabled)
        main->ResetOutputs();
}

// Runs its tests in turn: protocol, dual output, the catalogue's configuration URL, then developer
// mode. It is not a pure query, because a service without that URL also gets its enable box
// unticked. The refusals for protocol and dual output return earlier and leave the tick alone.
bool RIRBasicSettings::multitrackVideoOffered()
{
    Ui_SettingOutputPage *form = outputPageUi.get();
    if (!protocol.startsWith(QLatin1String("RTMP"))) {
        // Twitch's own ingest over another protocol: only as the one custom channel.
        IStreamServiceHost *streamHost = vex_stream_service_host();
        // Without a host the list is empty, and a size of 0 fails the test for exactly one
        // channel, so the answer is no.
        const QList<VEXStreamChannel> channels = streamHost ? streamHost->activeChannels() : QList<VEXStreamChannel>();
        if (channels.size() != 1 || channels.first().dataType < 3 ||
            channels.first().channelName != QLatin1String("Twitch"))
            return false;
    }
    if (vex_is_dual_output_on())
        return false;
    const std::string service = mainServiceName(main);
    rir_data_t *query = rir_data_create();
    rir_data_set_string(query, "service", service.c_str());
    // The URL is looked up on a short-lived private service created for the given name, which
    // leaves the service in use untouched. If the probe cannot be created, configured stays false
    // and the service counts as one without multitrack.
    rir_service_t *probe = rir_service_create_private("rtmp_common", "auto config query service", query);
    rir_data_release(query);
    bool configured = false;
    if (probe) {
        rir_data_t *settings = rir_service_get_settings(probe);
        configured = rir_data_has_user_value(settings, "multitrack_video_configuration_url");
        rir_data_release(settings);
        rir_service_release(probe);
    }
    if (!configured) {
        // Unticking emits toggled, which can re-enter UpdateMultitrackVideo and come back here.
        // The box is clear by then, so the nested pass ends without a further change.
        if (form->enableMultitrackVideo->isChecked())
            form->enableMultitrackVideo->setChecked(false);
        return false;
    }
    return MultitrackVideoDeveloperModeEnabled();
}

void RIRBasicSettings::UpdateMultitrackVideo()
{
    if (!outputPageUi)
        return;
    Ui_SettingOutputPage *form = outputPageUi.get();
    const bool active = main && main->Active();
    // Has to run before the enable box is read below, since it may untick that box.
    const bool offered = multitrackVideoOffered();
    form->multitrackVideoGroupBox->setVisible(offered);
    form->enableMultitrackVideo->setEnabled(!active);

    const bool enabled = form->enableMultitrackVideo->isChecked();
    const bool bitrateAuto = form->multitrackVideoMaximumAggregateBitrateAuto->isChecked();
    const bool tracksAuto = form->multitrackVideoMaximumVideoTracksAuto->isChecked();
    // With outputs idle, multitrack on and the bitrate on automatic, the label and the automatic
    // box can be edited while the bitrate spin box stays grey. Once outputs are active the whole
    // set is locked.
    enableAll({form->multitrackVideoMaximumAggregateBitrateLabel, form->multitrackVideoMaximumAggregateBitrateAuto,
               form->multitrackVideoMaximumVideoTracksLabel, form->multitrackVideoMaximumVideoTracksAuto},
              !active && enabled);
    form->multitrackVideoMaximumAggregateBitrate->setEnabled(!active && enabled && !bitrateAuto);
    form->multitrackVideoMaximumVideoTracks->setEnabled(!active && enabled && !tracksAuto);

    const bool overrideOn = form->multitrackVideoConfigOverrideEnable->isChecked();
    for (QWidget *widget : std::initializer_list<QWidget *>{
             form->multitrackVideoStreamDumpEnable, form->multitrackVideoConfigOverrideEnable,
             form->multitrackVideoConfigOverrideLabel, form->multitrackVideoConfigOverride})
        widget->setVisible(offered);
    enableAll({form->multitrackVideoStreamDumpEnable, form->multitrackVideoConfigOverrideEnable}, !active && enabled);
    // The override editor needs one condition more than its tick box: the override itself must be
    // switched on.
    enableAll({form->multitrackVideoConfigOverrideLabel, form->multitrackVideoConfigOverride},
              !active && enabled && overrideOn);

    // The texts are rebuilt just while the group is offered, which saves the catalogue lookup for
    // a hidden group.
    if (offered) {
        const std::string service = mainServiceName(main);
        rir_data_t *settings = catalogueSettings(service);
        const char *name = rir_data_get_string(settings, "multitrack_video_name");
        const QString feature =
            name && *name ? QString::fromUtf8(name) : QTStr("Basic.Settings.Stream.MultitrackVideoLabel");
        form->enableMultitrackVideo->setText(QTStr("Basic.Settings.Stream.EnableMultitrackVideo").arg(feature));
        const char *disclaimer = rir_data_get_string(settings, "multitrack_video_disclaimer");
        // A disclaimer from the catalogue replaces the general text; otherwise the general text is
        // filled with the feature name and the service name.
        if (disclaimer && rir_data_has_user_value(settings, "multitrack_video_disclaimer")) {
            form->multitrackVideoInfo->setText(QString::fromUtf8(disclaimer));
        } else {
            form->multitrackVideoInfo->setText(
                QTStr("MultitrackVideo.Info").arg(feature, QString::fromStdString(service)));
        }
        form->multitrackVideoInfo->setVisible(true);
        rir_data_release(settings);
    }
    // A tick that survives while the group is not offered, for instance during dual output, must
    // not lock rows the user can still need, hence both conditions.
    applyMultitrackLocks(offered && enabled);
}

// Sets the rows both ways, so calling it with false releases what an earlier call locked.
void RIRBasicSettings::applyMultitrackLocks(bool locked)
{
    config_t *profile = main ? main->ProfileConfig() : nullptr;
    if (Ui_SettingOutputSimplePage *simple = simpleOutputPageUi.get()) {
        // A recording with quality "Stream" uses the stream's encoder. Its rows then still matter
        // for the recording and stay editable even with multitrack on.
        const bool reuses = simple->simpleOutRecQuality->currentData().toString() == QLatin1String("Stream");
        const bool lockA = locked && !reuses;
        enableAll({simple->simpleOutputVBitrateLabel, simple->simpleOutputVBitrate, simple->simpleOutputABitrateLabel,
                   simple->simpleOutputABitrate, simple->simpleOutPresetLabel, simple->simpleOutPreset,
                   simple->simpleOutCustomLabel, simple->simpleOutCustom},
                  !lockA);
        enableAll({simple->simpleOutStrEncoderLabel, simple->simpleOutStrEncoder, simple->simpleOutStrAEncoderLabel,
                   simple->simpleOutStrAEncoder},
                  !(lockA || rir_video_active()));
    }

    // Answers from the recording tab's list if that tab is built and from the profile otherwise.
    // The data "none" marks the entry that records with the stream encoder.
    const auto reusesStream = [&](QComboBox *list, const char *key) {
        if (list)
            return list->currentData().toString() == QLatin1String("none");
        const char *stored = profile ? config_get_string(profile, "AdvOut", key) : nullptr;
        return stored && QString::fromUtf8(stored) == QLatin1String("none");
    };
    Ui_SettingOutputRecordPage *record = advRecordPageUi.get();
    if (Ui_SettingOutputStreamPage *stream = advStreamPageUi.get()) {
        const bool videoLock = locked && !reusesStream(record ? record->advOutRecEncoder : nullptr, "RecEncoder");
        const bool audioLock = locked && !reusesStream(record ? record->advOutRecAEncoder : nullptr, "RecAudioEncoder");
        enableAll({stream->advOutAEncLabel, stream->advOutAEncoder}, !audioLock);
        enableAll({stream->advOutEncLabel, stream->advOutEncoder, stream->advOutUseRescale, stream->advOutRescaleFilter,
                   streamEncoderView.data()},
                  !videoLock);
        // The size box has a second rule, since filter value 0 means no rescaling. Releasing the
        // lock must not enable the box in that case.
        stream->advOutRescale->setEnabled(!videoLock && stream->advOutRescaleFilter->currentData().toInt() != 0);
    }

    Ui_SettingOutputAudioPage *audio = advAudioPageUi.get();
    if (!audio)
        return;
    QLabel *labels[] = {audio->advOutTrack1BitrateLabel, audio->advOutTrack2BitrateLabel,
                        audio->advOutTrack3BitrateLabel, audio->advOutTrack4BitrateLabel,
                        audio->advOutTrack5BitrateLabel, audio->advOutTrack6BitrateLabel};
    QComboBox *bitrates[] = {audio->advOutTrack1Bitrate, audio->advOutTrack2Bitrate, audio->advOutTrack3Bitrate,
                             audio->advOutTrack4Bitrate, audio->advOutTrack5Bitrate, audio->advOutTrack6Bitrate};
    Ui_SettingOutputStreamPage *stream = advStreamPageUi.get();
    VEXRadioButton *streamTracks[] = {stream ? stream->advOutTrack1 : nullptr, stream ? stream->advOutTrack2 : nullptr,
                                      stream ? stream->advOutTrack3 : nullptr, stream ? stream->advOutTrack4 : nullptr,
                                      stream ? stream->advOutTrack5 : nullptr, stream ? stream->advOutTrack6 : nullptr};
    // These entries are null until the recording tab is built. The loop below looks at them just
    // when record is set and uses the stored track mask otherwise.
    QWidget *recordTracks[] = {record ? record->advOutRecTrack1 : nullptr, record ? record->advOutRecTrack2 : nullptr,
                               record ? record->advOutRecTrack3 : nullptr, record ? record->advOutRecTrack4 : nullptr,
                               record ? record->advOutRecTrack5 : nullptr, record ? record->advOutRecTrack6 : nullptr};
    const int storedTrack = profile ? int(config_get_int(profile, "AdvOut", "TrackIndex")) : 0;
    const int storedRecTracks = profile ? int(config_get_int(profile, "AdvOut", "RecTracks")) : 0;
    for (int i = 0; i < 6; ++i) {
        bool lock = false;
        if (locked) {
            // The stored track counts from 1 and i from 0, so a TrackIndex of 2 matches i = 1.
            bool feedsStream = stream ? streamTracks[i]->isChecked() : storedTrack == i + 1;
            // The Twitch VOD track goes out with the stream too.
            if (vodTrackCheckbox && vodTrackCheckbox->isChecked() && i < vodTrack.size() && vodTrack[i] &&
                vodTrack[i]->isChecked())
                feedsStream = true;
            // RecTracks is a bit mask: 5 is binary 101 and stands for tracks 1 and 3. Ticks in a
            // built recording tab take precedence over it.
            bool feedsRecord = (storedRecTracks & (1 << i)) != 0;
            if (record)
                feedsRecord = static_cast<VEXCheckBox *>(recordTracks[i])->isChecked();
            // A track that is also recorded keeps its bitrate row. With stream track 1 and
            // RecTracks 2, track 1 is locked; with RecTracks 3 it is recorded as well and stays
            // editable.
            lock = feedsStream && !feedsRecord;
        }
        labels[i]->setEnabled(!lock);
        bitrates[i]->setEnabled(!lock);
    }
}
