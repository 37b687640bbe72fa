// The encoders of a multitrack stream and the settings it cannot serve.
#include "multitrack-video-output.h"

#include "output-host.h"

#include <VEXAlertView.h>
#include <vex-frontend-api.h>

#include <rir/base.h>
#include <rir/config-file.h>
#include <rir/rir-audio.h>
#include <rir/rir-video.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QWidget>

#include <algorithm>
#include <cstring>

namespace {

bool encoder_available(const char *type)
{
    const char *id = nullptr;
    for (size_t i = 0; rir_enum_encoder_types(i, &id); ++i)
        if (std::strcmp(id, type) == 0)
            return true;
    return false;
}

RIRDataAutoRelease settings_of(const json &settings)
{
    return RIRDataAutoRelease(rir_data_create_from_json(settings.dump().c_str()));
}

bool is_speaker_layout(uint32_t channels)
{
    return (channels >= 1 && channels <= 6) || channels == 8;
}

const char *layout_key(uint32_t layout)
{
    switch (layout) {
    case 1:
        return "Mono";
    case 3:
        return "2.1";
    case 4:
        return "4.0";
    case 5:
        return "4.1";
    case 6:
        return "5.1";
    case 8:
        return "7.1";
    default:
        return "Stereo";
    }
}

} // namespace

std::optional<RIREncoderGroupShared> create_video_encoders(const GoRazeApi::Config &config, rir_output_t *output,
                                                           rir_output_t *recording_output)
{
    if (config.encoder_configurations.empty()) {
        blog(LOG_WARNING, "MultitrackVideoOutput: Missing video encoder configurations");
        throw MultitrackVideoError::warning(OutputStr("FailedToStartStream.MissingEncoderConfigs"));
    }
    rir_encoder_group_t *raw_group = rir_encoder_group_create();
    if (!raw_group)
        return std::nullopt;
    RIREncoderGroupShared group(raw_group, rir_encoder_group_destroy);

    for (size_t i = 0; i < config.encoder_configurations.size(); ++i) {
        const GoRazeApi::VideoEncoderConfiguration &entry = config.encoder_configurations[i];
        if (!encoder_available(entry.type.c_str())) {
            blog(LOG_ERROR, "Encoder type '%s' not available", entry.type.c_str());
            throw MultitrackVideoError::warning(
                OutputStr("FailedToStartStream.EncoderNotAvailable").arg(QString::fromStdString(entry.type)));
        }
        const std::string name = "multitrack video video encoder " + std::to_string(i);
        RIRDataAutoRelease settings = settings_of(entry.settings);
        if (!settings)
            settings = rir_data_create();
        rir_data_set_bool(settings, "disable_scenecut", true);
        RIREncoderAutoRelease encoder = rir_video_encoder_create(entry.type.c_str(), name.c_str(), settings, nullptr);
        if (!encoder) {
            blog(LOG_ERROR, "Failed to create video encoder '%s'", name.c_str());
            throw MultitrackVideoError::warning(
                OutputStr("FailedToStartStream.FailedToCreateVideoEncoder")
                    .arg(QString::fromStdString(name), QString::fromStdString(entry.type)));
        }
        rir_encoder_set_video(encoder, rir_get_video());
        rir_video_info ovi{};
        if (!rir_get_video_info(&ovi)) {
            blog(LOG_WARNING, "Failed to get rir_video_info while creating encoder %zu", i);
            throw MultitrackVideoError::warning(
                OutputStr("FailedToStartStream.FailedToGetRIRVideoInfo")
                    .arg(QString::fromStdString(name), QString::fromStdString(entry.type)));
        }
        if (entry.width != ovi.output_width && entry.height != ovi.output_height) {
            if (ovi.base_width < entry.width || ovi.base_height < entry.height)
                blog(LOG_WARNING,
                     "Requested resolution exceeds canvas/available resolution for encoder %zu: %ux%u > %ux%u", i,
                     entry.width, entry.height, ovi.base_width, ovi.base_height);
            rir_encoder_set_scaled_size(encoder, entry.width, entry.height);
            rir_encoder_set_gpu_scale_type(encoder, entry.gpu_scale_type.value_or(RIR_SCALE_BICUBIC));
            rir_encoder_set_preferred_video_format(encoder, VIDEO_FORMAT_NV12);
        }
        if (entry.framerate) {
            const media_frames_per_second &wanted = *entry.framerate;
            if (wanted.numerator != ovi.fps_num || wanted.denominator != ovi.fps_den) {
                const uint64_t divisor = wanted.numerator == 0 ? 0
                                                               : (uint64_t(ovi.fps_num) * wanted.denominator) /
                                                                     (uint64_t(wanted.numerator) * ovi.fps_den);
                if (divisor >= 2) {
                    blog(LOG_INFO, "Setting frame rate divisor to %u for encoder %zu", uint32_t(divisor), i);
                    rir_encoder_set_frame_rate_divisor(encoder, uint32_t(divisor));
                }
            }
        } else {
            blog(LOG_WARNING, "`framerate` not specified for encoder %zu", i);
        }
        settings = nullptr;
        if (!rir_encoder_set_group(encoder, group.get()))
            return std::nullopt;
        rir_output_set_video_encoder2(output, encoder, i);
        if (recording_output)
            rir_output_set_video_encoder2(recording_output, encoder, i);
    }
    return group;
}

void create_audio_encoders(const GoRazeApi::Config &config, std::vector<RIREncoderAutoRelease> &audio_encoders,
                           rir_output_t *output, rir_output_t *recording_output, const char *audio_encoder_id,
                           size_t main_audio_mixer, std::optional<size_t> vod_track_mixer,
                           std::vector<speaker_layout> &requested_speaker_layouts, speaker_layout &current_layout)
{
    rir_audio_info oai{};
    current_layout = rir_get_audio_info(&oai) ? oai.speakers : SPEAKERS_UNKNOWN;
    size_t track = 0;
    const std::vector<GoRazeApi::AudioEncoderConfiguration> no_entries;
    struct Pass
    {
        const char *prefix;
        const std::vector<GoRazeApi::AudioEncoderConfiguration> *entries;
        size_t mixer;
    };
    std::vector<Pass> passes = {{"multitrack video live audio", &config.audio_configurations.raze, main_audio_mixer}};
    if (vod_track_mixer)
        passes.push_back({"multitrack video vod audio",
                          config.audio_configurations.vod ? &*config.audio_configurations.vod : &no_entries,
                          *vod_track_mixer});
    for (const Pass &pass : passes) {
        if (pass.entries->empty()) {
            blog(LOG_WARNING, "MultitrackVideoOutput: Missing audio encoder configurations (for '%s')", pass.prefix);
            throw MultitrackVideoError::warning(OutputStr("FailedToStartStream.MissingEncoderConfigs"));
        }
        for (size_t j = 0; j < pass.entries->size(); ++j) {
            const GoRazeApi::AudioEncoderConfiguration &entry = (*pass.entries)[j];
            const std::string name = std::string(pass.prefix) + " " + std::to_string(j);
            RIRDataAutoRelease settings = settings_of(entry.settings);
            RIREncoderAutoRelease encoder =
                rir_audio_encoder_create(audio_encoder_id, name.c_str(), settings, pass.mixer, nullptr);
            if (!encoder) {
                blog(LOG_ERROR, "Failed to create audio encoder");
                throw MultitrackVideoError::warning(OutputStr("FailedToStartStream.FailedToCreateAudioEncoder"));
            }
            rir_encoder_set_audio(encoder, rir_get_audio());
            const uint32_t channels = entry.channels;
            if (!is_speaker_layout(channels)) {
                blog(LOG_WARNING,
                     "MultitrackVideoOutput: Could not find speaker layout for %uchannels while configuring encoder "
                     "'%s'",
                     channels, name.c_str());
            } else {
                const bool unset = current_layout == SPEAKERS_UNKNOWN;
                const bool known = is_speaker_layout(uint32_t(current_layout));
                if ((unset || (known && channels < uint32_t(current_layout))) &&
                    std::find(requested_speaker_layouts.begin(), requested_speaker_layouts.end(),
                              speaker_layout(channels)) == requested_speaker_layouts.end())
                    requested_speaker_layouts.push_back(speaker_layout(channels));
            }
            rir_output_set_audio_encoder(output, encoder, track);
            if (recording_output)
                rir_output_set_audio_encoder(recording_output, encoder, track);
            ++track;
            audio_encoders.emplace_back(std::move(encoder));
        }
    }
}

void handle_speaker_layout_issues(QWidget *parent, const QString &multitrack_video_name,
                                  const std::vector<speaker_layout> &requested_layouts, speaker_layout layout)
{
    const QString detail =
        requested_layouts.size() == 1
            ? OutputStr("MultitrackVideo.IncompatibleSettings.AudioChannelsSingle")
                  .arg(OutputStr(layout_key(uint32_t(requested_layouts.front()))))
            : OutputStr("MultitrackVideo.IncompatibleSettings.AudioChannelsMultiple").arg(multitrack_video_name);
    auto show = [&] {
        vex_alert_error_message(parent, OutputStr("MultitrackVideo.IncompatibleSettings.Title"),
                                OutputStr("MultitrackVideo.IncompatibleSettings.AudioChannels")
                                    .arg(multitrack_video_name, OutputStr(layout_key(uint32_t(layout))), detail),
                                QDialogButtonBox::Ok, QDialogButtonBox::Ok);
    };
    QObject *context = parent ? static_cast<QObject *>(parent) : QCoreApplication::instance();
    if (context)
        QMetaObject::invokeMethod(context, show, Qt::ConnectionType(BlockingConnectionTypeFor(context)));
    else
        show();
    blog(LOG_INFO, "MultitrackVideoOutput: Attempted to start stream with incompatible audio channel setting. "
                   "Action taken: cancel");
    throw MultitrackVideoError::cancel();
}

bool MultitrackVideoOutput::HandleIncompatibleSettings(QWidget *parent, config_t *config, rir_service_t *service,
                                                       bool &useDelay, bool &enableNewSocketLoop,
                                                       bool &enableDynBitrate)
{
    (void)enableNewSocketLoop;
    QString list;
    QString where;
    QString logged;
    uint64_t number = 1;
    auto add = [&](const char *nameKey, const char *sectionKey) {
        list += QStringLiteral(" %1. %2\n").arg(number).arg(OutputStr(nameKey));
        where += QStringLiteral(" %1. [%2 → %3 → %4]\n")
                     .arg(number)
                     .arg(OutputStr("Settings"), OutputStr("Basic.Settings.Advanced"), OutputStr(sectionKey));
        logged += QStringLiteral("%1, ").arg(QString::fromUtf8(nameKey));
        ++number;
    };
    if (useDelay)
        add("Basic.Settings.Advanced.StreamDelay", "Basic.Settings.Advanced.StreamDelay");
    if (enableDynBitrate)
        add("Basic.Settings.Output.DynamicBitrate.Beta", "Basic.Settings.Advanced.Network");
    if (list.isEmpty())
        return true;

    RIRDataAutoRelease settings = rir_service_get_settings(service);
    const QString name = QString::fromUtf8(rir_data_get_string(settings, "multitrack_video_name"));
    const VEXAlertView::NamedButtons buttons = {
        {QDialogButtonBox::Yes, OutputStr("MultitrackVideo.IncompatibleSettings.DisableAndStartStreaming")},
        {QDialogButtonBox::YesToAll, OutputStr("MultitrackVideo.IncompatibleSettings.UpdateAndStartStreaming")},
        {QDialogButtonBox::Cancel, OutputStr("Cancel")},
    };
    const QDialogButtonBox::StandardButton answer =
        VEXAlertView::question(parent, OutputStr("MultitrackVideo.IncompatibleSettings.Title"),
                               OutputStr("MultitrackVideo.IncompatibleSettings.Text").arg(name, list, where), buttons,
                               QDialogButtonBox::Cancel);
    const char *action = answer == QDialogButtonBox::Yes        ? "DisableAndStartStreaming"
                         : answer == QDialogButtonBox::YesToAll ? "UpdateAndStartStreaming"
                                                                : "cancel";
    blog(LOG_INFO, "MultitrackVideoOutput: attempted to start stream with incompatiblesettings (%s); action taken: %s",
         logged.toUtf8().constData(), action);
    if (answer == QDialogButtonBox::Yes || answer == QDialogButtonBox::YesToAll) {
        useDelay = false;
        enableNewSocketLoop = false;
        enableDynBitrate = false;
        if (answer == QDialogButtonBox::YesToAll) {
            config_set_bool(config, "Output", "DelayEnable", false);
            config_set_bool(config, "Output", "DynamicBitrate", false);
        }
        return true;
    }
    ReleaseOnMainThread(take_current());
    ReleaseOnMainThread(take_current_stream_dump());
    return false;
}
