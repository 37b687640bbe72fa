/*
 * Turns a go-live configuration into a ready RTMP output and takes it apart again once it has
 * ended. PrepareStreaming fetches or parses the configuration, creates outputs, encoders and
 * service, and stores them in two slots, one for the stream and one for the optional local dump.
 * It does not start the stream output; StartedStreaming then starts the dump. The signal handlers
 * empty a slot when its output has stopped or deactivated and hand the contents to the
 * application's thread for release. Each slot has its own mutex, since the signals may arrive on
 * other threads.
 */
#include "multitrack-video-output.h"

#include "broadcast-metrics.h"
#include "goliveapi-network.h"
#include "goliveapi-postdata.h"
#include "output-host.h"
#include "window-basic-main-outputs.h"

#include <rir/base.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

#include <mutex>

bool MultitrackVideoDeveloperModeEnabled()
{
    // Evaluated once, on the first call, and kept for the life of the process. The first call has
    // to come after the QCoreApplication exists, or the argument list is empty and false sticks.
    static const bool enabled =
        QCoreApplication::arguments().contains(QStringLiteral("--enable-multitrack-video-dev"), Qt::CaseSensitive);
    return enabled;
}

MultitrackVideoOutput::RIROutputObjects &
MultitrackVideoOutput::RIROutputObjects::operator=(RIROutputObjects &&other) noexcept
{
    if (this != &other) {
        // Drops what this object still holds in the order release() sets. Plain member-wise moves
        // would replace the output first, while the old signals were still connected. The
        // self-check keeps an object from releasing its own contents.
        release();
        output = std::move(other.output);
        video_encoder_group = std::move(other.video_encoder_group);
        audio_encoders = std::move(other.audio_encoders);
        service = std::move(other.service);
        start_signal = std::move(other.start_signal);
        stop_signal = std::move(other.stop_signal);
        deactivate_signal = std::move(other.deactivate_signal);
    }
    return *this;
}

MultitrackVideoOutput::RIROutputObjects::~RIROutputObjects()
{
    release();
}

void MultitrackVideoOutput::RIROutputObjects::release()
{
    // Signals go first, so that no handler is called while the rest is being let go. The output
    // goes last, after the service and the encoders it was using.
    deactivate_signal.Disconnect();
    stop_signal.Disconnect();
    start_signal.Disconnect();
    service = nullptr;
    // Popped from the back, so the encoders are released in the reverse of the order in which they
    // were added.
    while (!audio_encoders.empty())
        audio_encoders.pop_back();
    video_encoder_group.reset();
    output = nullptr;
}

MultitrackVideoOutput::~MultitrackVideoOutput()
{
    current_stream_dump.reset();
    current.reset();
}

namespace {

struct RIROutputs
{
    // Declaring the move constructor suppresses the default one, and the destructor below would
    // suppress the implicit move, so both are spelled out. The struct cannot be copied.
    RIROutputs() = default;
    RIROutputs(RIROutputs &&) = default;
    RIROutputAutoRelease output;
    RIROutputAutoRelease recording_output;
    ~RIROutputs()
    {
        // Owns both outputs until PrepareStreaming has taken its own references. If a later step
        // throws, this lets the recording output go before the stream output.
        recording_output = nullptr;
        output = nullptr;
    }
};

RIROutputs create_outputs(rir_data_t *dump_settings)
{
    RIROutputs outputs;
    outputs.output = rir_output_create("rtmp_output", "rtmp multitrack video", nullptr, nullptr);
    blog(LOG_INFO, "%s-%p output created by VEXIL.", "create_output", (void *)outputs.output.Get());
    if (!outputs.output) {
        blog(LOG_ERROR, "Failed to create multitrack video rtmp output");
        // A warning, so the user is offered to go live without multitrack video.
        throw MultitrackVideoError::warning(OutputStr("FailedToStartStream.FailedToCreateMultitrackVideoOutput"));
    }
    vex_output_set_main_handler(outputs.output, true);
    // Null settings mean that no dump is wanted; recording_output then stays empty, and callers
    // have to test it.
    if (!dump_settings)
        return outputs;
    const bool mp4 = rir_data_get_bool(dump_settings, "use_mp4");
    outputs.recording_output =
        rir_output_create(mp4 ? "mp4_output" : "flv_output", mp4 ? "mp4 multitrack video" : "flv multitrack video",
                          dump_settings, nullptr);
    blog(LOG_INFO, "%s-%p output created by VEXIL.", "create_recording_output", (void *)outputs.recording_output.Get());
    // A dump that cannot be created is logged and nothing more: the stream goes on without its
    // local copy.
    if (!outputs.recording_output)
        blog(LOG_ERROR, "Failed to create multitrack video %s output", mp4 ? "mp4" : "flv");
    else
        vex_output_set_main_handler(outputs.recording_output, true);
    return outputs;
}

// The server and key of the first fitting ingest endpoint (or the custom URL).
RIRServiceAutoRelease create_service(const GoRazeApi::Config &service_config,
                                     const std::optional<std::string> &rtmp_url, const QString &stream_key,
                                     std::optional<bool> use_rtmps)
{
    // The key may be replaced by one from the endpoint below, while stream_key stays as it is
    // because its query parameters are still read from it later.
    QString key = stream_key;
    QString url;
    const GoRazeApi::IngestEndpoint *endpoint = nullptr;
    for (const GoRazeApi::IngestEndpoint &candidate : service_config.ingest_endpoints) {
        const QString protocol = QString::fromStdString(candidate.protocol);
        // Accepts any protocol whose first four letters are RTMP in either case, so RTMP and RTMPS
        // both pass.
        if (!protocol.left(4).startsWith(QLatin1String("RTMP"), Qt::CaseInsensitive) || protocol.size() < 4)
            continue;
        // Without a preference either variant fits. With use_rtmps true and the list RTMP, RTMPS,
        // the first entry is skipped (false differs from true) and the second is taken; with false
        // it is the other way round.
        if (use_rtmps && (protocol.compare(QLatin1String("RTMPS"), Qt::CaseInsensitive) == 0) != *use_rtmps)
            continue;
        endpoint = &candidate;
        break;
    }
    if (endpoint) {
        url = QString::fromStdString(endpoint->url_template);
        // A key that comes with the endpoint wins over the user's key. This also holds when a
        // custom URL replaces the endpoint's address below.
        if (endpoint->authentication && !endpoint->authentication->empty()) {
            blog(LOG_INFO, "Using stream key supplied by autoconfig");
            key = QString::fromStdString(*endpoint->authentication);
        }
    }
    if (rtmp_url) {
        // A custom URL that is set but empty is an error of its own and does not fall back to the
        // endpoint.
        if (rtmp_url->empty())
            throw MultitrackVideoError::warning(OutputStr("FailedToStartStream.NoCustomRTMPURLInSettings"));
        // Only the scheme, host and port: the address of a server of one's own may carry a secret.
        blog(LOG_INFO, "Using custom RTMP URL: '%s'", vex_loggable_server(rtmp_url->c_str()).c_str());
        url = QString::fromStdString(*rtmp_url);
    } else if (!endpoint) {
        blog(LOG_ERROR, "No RTMP URL in go live config");
        throw MultitrackVideoError::warning(OutputStr("FailedToStartStream.NoRTMPURLInConfig"));
    } else {
        blog(LOG_INFO, "Using URL template: '%s'", url.toUtf8().constData());
    }

    QString server = url;
    // The server setting must not contain the key placeholder: a template ending in
    // "/app/{stream_key}" leaves a server ending in "/app". A URL without the placeholder is used
    // whole.
    const qsizetype cut = server.indexOf(QLatin1String("/{stream_key}"));
    if (cut >= 0)
        server.truncate(cut);

    // The query is collected from three places: the URL, the user's stream key and the
    // configuration id. It then goes onto the key setting. With no query in the URL, a user key
    // "abc?x=1" and a config id "7", the key setting becomes "abc?x=1&clientConfigId=7".
    QUrlQuery query(QUrl(url, QUrl::TolerantMode));
    const QUrlQuery key_query(QUrl(stream_key, QUrl::TolerantMode));
    for (const auto &item : key_query.queryItems(QUrl::FullyEncoded))
        query.addQueryItem(item.first, item.second);
    if (!service_config.meta.config_id.empty())
        query.addQueryItem(QStringLiteral("clientConfigId"), QString::fromStdString(service_config.meta.config_id));
    QUrl key_url(key, QUrl::TolerantMode);
    key_url.setQuery(query);
    const QString key_setting = key_url.toString();

    RIRDataAutoRelease settings = rir_data_create();
    rir_data_set_string(settings, "server", server.toUtf8().constData());
    rir_data_set_string(settings, "key", key_setting.toUtf8().constData());
    RIRServiceAutoRelease service = rir_service_create("rtmp_custom", "multitrack video service", settings, nullptr);
    if (!service) {
        blog(LOG_WARNING, "Failed to create multitrack video service");
        throw MultitrackVideoError::warning(OutputStr("FailedToStartStream.FailedToCreateMultitrackVideoService"));
    }
    return service;
}

} // namespace

void MultitrackVideoOutput::PrepareStreaming(QWidget *parent, const char *service_name, rir_service_t *service,
                                             const std::optional<std::string> &rtmp_url, const QString &stream_key,
                                             const char *audio_encoder_id,
                                             std::optional<uint32_t> maximum_aggregate_bitrate,
                                             std::optional<uint32_t> maximum_video_tracks,
                                             std::optional<std::string> custom_config,
                                             rir_data_t *dump_stream_to_file_config, size_t main_audio_mixer,
                                             std::optional<size_t> vod_track_mixer, std::optional<bool> use_rtmps)
{
    {
        // Both slots have to be empty. The locks end with this block, so neither is held during
        // the download and the creation of outputs, which may take long and may emit signals whose
        // handlers lock them.
        const std::lock_guard current_lock(current_mutex);
        const std::lock_guard dump_lock(current_stream_dump_mutex);
        if (current || current_stream_dump) {
            blog(LOG_WARNING, "Tried to prepare multitrack video output while it's already active");
            // Returns without an error and leaves the running stream and dump untouched.
            return;
        }
    }

    const QString auto_config_url = MultitrackVideoAutoConfigURL(service);
    RIRDataAutoRelease service_settings = rir_service_get_settings(service);
    QString multitrack_video_name = OutputStr("Basic.Settings.Stream.MultitrackVideoLabel");
    if (rir_data_has_user_value(service_settings, "multitrack_video_name"))
        multitrack_video_name = QString::fromUtf8(rir_data_get_string(service_settings, "multitrack_video_name"));

    const QString vod =
        vod_track_mixer ? QStringLiteral("Yes (mixer: %1)").arg(*vod_track_mixer) : QStringLiteral("No");
    blog(LOG_INFO,
         "Preparing enhanced broadcasting stream for:\n"
         "    custom config:  %s\n"
         "    config url:     %s\n"
         "  settings:\n"
         "    service:               %s\n"
         "    max aggregate bitrate: %s (%u)\n"
         "    max video tracks:      %s (%u)\n"
         "    custom rtmp url:       %s ('%s')\n"
         "    vod track:             %s",
         custom_config ? "Yes" : "No", auto_config_url.isEmpty() ? "(null)" : auto_config_url.toUtf8().constData(),
         service_name ? service_name : "", maximum_aggregate_bitrate ? "Set" : "Auto",
         maximum_aggregate_bitrate.value_or(0), maximum_video_tracks ? "Set" : "Auto", maximum_video_tracks.value_or(0),
         rtmp_url ? "Yes" : "No", rtmp_url ? vex_loggable_server(rtmp_url->c_str()).c_str() : "",
         vod.toUtf8().constData());

    std::optional<GoRazeApi::Config> received;
    const char *service_id = rir_service_get_id(service);
    // The request is left out only if four things hold together: no config URL, developer mode, a
    // custom config and a custom RTMP service. The custom config then has to supply the endpoints
    // as well.
    const bool skip_request = auto_config_url.isEmpty() && MultitrackVideoDeveloperModeEnabled() && custom_config &&
                              service_id && std::string(service_id) == "rtmp_custom";
    if (!skip_request) {
        const std::optional<uint64_t> bitrate =
            maximum_aggregate_bitrate ? std::optional<uint64_t>(*maximum_aggregate_bitrate) : std::nullopt;
        const GoRazeApi::PostData post =
            constructGoRazePost(stream_key, bitrate, maximum_video_tracks, vod_track_mixer.has_value());
        received = DownloadGoRazeConfig(parent, auto_config_url, post, multitrack_video_name);
    }

    std::optional<GoRazeApi::Config> custom;
    if (custom_config) {
        try {
            // Malformed text and JSON that does not fit the Config type both throw a
            // json::exception. Comments inside the JSON are not accepted, as the last argument is
            // false.
            custom = json::parse(*custom_config, nullptr, true, false).get<GoRazeApi::Config>();
        } catch (const json::exception &e) {
            blog(LOG_WARNING, "Failed to parse custom config: %s", e.what());
            // Critical rather than warning: the dialog then has only an OK button and going live
            // ends there.
            throw MultitrackVideoError::critical(OutputStr("FailedToStartStream.InvalidCustomConfig"));
        }
        if (received) {
            // The custom config takes over the id of the downloaded one, so both carry the same id
            // from here on.
            custom->meta.config_id = received->meta.config_id;
            blog(LOG_INFO, "Using config_id from go live config with custom config: %s",
                 custom->meta.config_id.c_str());
        }
        blog(LOG_INFO, "Using custom go live config: %s", json(*custom).dump(4).c_str());
    }
    if (received)
        blog(LOG_INFO, "Enhanced broadcasting config_id: '%s'", received->meta.config_id.c_str());
    if (!received && !custom) {
        blog(LOG_ERROR, "MultitrackVideoOutput: no config set, this should never happen");
        throw MultitrackVideoError::warning(OutputStr("FailedToStartStream.NoConfig"));
    }
    // With both present, the custom config decides the encoders and the downloaded one supplies
    // the ingest endpoints. With one present, it serves for both. These are references to the
    // locals above, which live until the method returns.
    const GoRazeApi::Config &output_config = custom ? *custom : *received;
    const GoRazeApi::Config &service_config = received ? *received : *custom;

    RIROutputs outputs = create_outputs(dump_stream_to_file_config);
    // Borrowed pointers: outputs keeps the ownership, so an exception from a step below releases
    // both outputs.
    rir_output_t *output = outputs.output;
    rir_output_t *recording_output = outputs.recording_output;

    std::optional<RIREncoderGroupShared> group = create_video_encoders(output_config, output, recording_output);
    if (!group)
        throw MultitrackVideoError::warning(
            OutputStr("FailedToStartStream.FallbackToDefault").arg(multitrack_video_name));

    std::vector<RIREncoderAutoRelease> audio_encoders;
    std::vector<speaker_layout> requested_layouts;
    speaker_layout current_layout = SPEAKERS_UNKNOWN;
    create_audio_encoders(output_config, audio_encoders, output, recording_output, audio_encoder_id, main_audio_mixer,
                          vod_track_mixer, requested_layouts, current_layout);
    // A non-empty list means that the audio layouts do not fit. The called function is declared
    // noreturn, so nothing below runs in that case.
    if (!requested_layouts.empty())
        handle_speaker_layout_issues(parent, multitrack_video_name, requested_layouts, current_layout);

    RIRServiceAutoRelease multitrack_service = create_service(service_config, rtmp_url, stream_key, use_rtmps);
    rir_output_set_service(output, multitrack_service);
    // Added after the last step that throws a MultitrackVideoError here, so a failed preparation
    // leaves no callback behind. StreamDeactivateHandler removes it and has to pass the same
    // function and null pointer.
    rir_output_add_packet_callback(output, bpm_inject, nullptr);

    RIROutputObjects stream;
    // Takes a reference of its own, because the one in outputs is dropped when this method
    // returns. The audio encoders below are handled the same way.
    stream.output = rir_output_get_ref(output);
    stream.video_encoder_group = *group;
    for (RIREncoderAutoRelease &encoder : audio_encoders)
        stream.audio_encoders.emplace_back(rir_encoder_get_ref(encoder));
    stream.service = std::move(multitrack_service);
    signal_handler_t *handler = rir_output_get_signal_handler(output);
    // The handlers get this object as their argument, not the bundle, so moving the bundle into
    // its slot later does not affect them.
    stream.stop_signal.Connect(handler, "stop", StreamStopHandler, this);
    stream.deactivate_signal.Connect(handler, "deactivate", StreamDeactivateHandler, this);

    if (recording_output) {
        // The dump holds its own references to the same encoders, so stream and dump can end in
        // either order. Its service stays empty, as it writes to a file.
        RIROutputObjects dump;
        dump.output = rir_output_get_ref(recording_output);
        dump.video_encoder_group = *group;
        for (RIREncoderAutoRelease &encoder : audio_encoders)
            dump.audio_encoders.emplace_back(rir_encoder_get_ref(encoder));
        signal_handler_t *dump_handler = rir_output_get_signal_handler(recording_output);
        dump.start_signal.Connect(dump_handler, "start", RecordingStartHandler, this);
        dump.stop_signal.Connect(dump_handler, "stop", RecordingStopHandler, this);
        dump.deactivate_signal.Connect(dump_handler, "deactivate", RecordingDeactivateHandler, this);
        const std::lock_guard lock(current_stream_dump_mutex);
        current_stream_dump.reset();
        current_stream_dump.emplace(std::move(dump));
    }
    const std::lock_guard lock(current_mutex);
    current.reset();
    current.emplace(std::move(stream));
}

void MultitrackVideoOutput::StartedStreaming()
{
    RIROutputAutoRelease dump;
    {
        // Only the reference is taken under the lock. The output is started after the lock has
        // ended, because RecordingStopHandler locks the same mutex and a signal sent during the
        // start would otherwise block on it.
        const std::lock_guard lock(current_stream_dump_mutex);
        if (current_stream_dump && current_stream_dump->output)
            dump = rir_output_get_ref(current_stream_dump->output);
    }
    if (!dump)
        return;
    const bool started = rir_output_start(dump);
    blog(LOG_INFO, "MultitrackVideoOutput: starting recording%s", started ? "" : " failed");
}

void MultitrackVideoOutput::StopStreaming()
{
    // CurrentStreamOutput gives a reference of its own, so the output outlives the stop call even
    // if a handler empties the slot meanwhile. The dump is stopped after the stream, again outside
    // its lock.
    RIROutputAutoRelease stream = CurrentStreamOutput();
    if (stream)
        rir_output_stop(stream);
    RIROutputAutoRelease dump;
    {
        const std::lock_guard lock(current_stream_dump_mutex);
        if (current_stream_dump && current_stream_dump->output)
            dump = rir_output_get_ref(current_stream_dump->output);
    }
    if (dump)
        rir_output_stop(dump);
}

signal_handler_t *MultitrackVideoOutput::StreamingSignalHandler()
{
    const std::lock_guard lock(current_mutex);
    // The signal handler belongs to the output and no reference is taken here, so it may be used
    // only while the output lives. Null when nothing is prepared.
    return current && current->output ? rir_output_get_signal_handler(current->output) : nullptr;
}

RIROutputAutoRelease MultitrackVideoOutput::CurrentStreamOutput()
{
    const std::lock_guard lock(current_mutex);
    // The caller gets a new reference, which keeps the output alive after the lock has ended;
    // empty when nothing is prepared.
    return current && current->output ? RIROutputAutoRelease(rir_output_get_ref(current->output)) : nullptr;
}

std::optional<MultitrackVideoOutput::RIROutputObjects> MultitrackVideoOutput::take_current()
{
    const std::lock_guard lock(current_mutex);
    std::optional<RIROutputObjects> taken = std::move(current);
    // A moved-from optional still counts as filled. Without the reset, PrepareStreaming would take
    // the slot for active and refuse.
    current.reset();
    return taken;
}

std::optional<MultitrackVideoOutput::RIROutputObjects> MultitrackVideoOutput::take_current_stream_dump()
{
    const std::lock_guard lock(current_stream_dump_mutex);
    std::optional<RIROutputObjects> taken = std::move(current_stream_dump);
    current_stream_dump.reset();
    return taken;
}

void MultitrackVideoOutput::ReleaseOnMainThread(std::optional<RIROutputObjects> objects)
{
    // Stop and deactivate may both try to release the same objects; the one that comes second
    // finds an empty slot and ends here.
    if (!objects)
        return;
    // The bundle can only be moved, so a shared pointer holds it and the lambda stays copyable.
    auto held = std::make_shared<std::optional<RIROutputObjects>>(std::move(objects));
    // Queued, so the release happens on a later turn of the application's event loop, not inside
    // the output's signal that is still being handled.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [held] { held->reset(); }, Qt::QueuedConnection);
}

void MultitrackVideoOutput::StreamStopHandler(void *arg, calldata_t *data)
{
    auto *self = static_cast<MultitrackVideoOutput *>(arg);
    RIROutputAutoRelease dump;
    {
        const std::lock_guard lock(self->current_stream_dump_mutex);
        if (self->current_stream_dump && self->current_stream_dump->output)
            dump = rir_output_get_ref(self->current_stream_dump->output);
    }
    // When the stream ends by itself, its local copy is stopped with it.
    if (dump)
        rir_output_stop(dump);
    auto *output = static_cast<rir_output_t *>(calldata_ptr(data, "output"));
    // If the output is still active at this point, the objects stay in the slot and
    // StreamDeactivateHandler releases them.
    if (!rir_output_active(output))
        ReleaseOnMainThread(self->take_current());
}

void MultitrackVideoOutput::StreamDeactivateHandler(void *arg, calldata_t *data)
{
    auto *self = static_cast<MultitrackVideoOutput *>(arg);
    auto *output = static_cast<rir_output_t *>(calldata_ptr(data, "output"));
    // A reconnecting output will be used again, so its callback and its objects are kept.
    if (rir_output_reconnecting(output))
        return;
    // The callback goes before bpm_destroy, so that no further packet of this output reaches
    // bpm_inject afterwards.
    rir_output_remove_packet_callback(output, bpm_inject, nullptr);
    bpm_destroy(output);
    ReleaseOnMainThread(self->take_current());
}

void MultitrackVideoOutput::RecordingStartHandler(void *, calldata_t *)
{
    blog(LOG_INFO, "MultitrackVideoOutput: recording started");
}

void MultitrackVideoOutput::RecordingStopHandler(void *arg, calldata_t *data)
{
    auto *self = static_cast<MultitrackVideoOutput *>(arg);
    blog(LOG_INFO, "MultitrackVideoOutput: recording stopped");
    auto *output = static_cast<rir_output_t *>(calldata_ptr(data, "output"));
    // As with the stream, an output that is still active keeps its slot until the deactivate
    // signal.
    if (!rir_output_active(output))
        ReleaseOnMainThread(self->take_current_stream_dump());
}

void MultitrackVideoOutput::RecordingDeactivateHandler(void *arg, calldata_t *)
{
    auto *self = static_cast<MultitrackVideoOutput *>(arg);
    ReleaseOnMainThread(self->take_current_stream_dump());
}
