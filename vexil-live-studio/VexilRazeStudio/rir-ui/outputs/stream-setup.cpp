// Stream set-up services of both output modes: the stream output type of a
// service, the multitrack video set-up (on a worker), encoder tuning, the
// stream start's shared steps and the stream detail log.
#include "config-text.h"
#include "outputs-log.h"
#include "window-basic-main-outputs.h"

#include "multitrack-video-output.h"
#include "stream-service-host.h"

#include <file-naming.h>
#include <vex-frontend-api.h>

#include <rir/rir-vertical.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>
#include <QUrl>

#include <map>
#include <string_view>

namespace {

// A null id is answered with false before the flags are asked for, so callers can pass an optional
// id straight in.
bool registeredServiceOutput(const char *id)
{
    return id && (rir_get_output_flags(id) & RIR_OUTPUT_SERVICE);
}

} // namespace

// Tries the service's preferred type, then the fixed type of the protocol, then the first type the
// enumeration offers. An SRT service whose preferred type is not registered gets
// ffmpeg_mpegts_muxer if that one is, else the first type registered for SRT. Null means no stream
// output can be made, so callers must test for it.
const char *GetStreamOutputType(const rir_service_t *service)
{
    const char *protocol = rir_service_get_protocol(service);
    if (!protocol) {
        blog(LOG_WARNING, "The service '%s' has no protocol set", rir_service_get_id(service));
        return nullptr;
    }
    if (!rir_is_output_protocol_registered(protocol)) {
        blog(LOG_WARNING, "The protocol '%s' is not registered", protocol);
        return nullptr;
    }
    if (const char *preferred = rir_service_get_preferred_output_type(service)) {
        if (registeredServiceOutput(preferred))
            return preferred;
        blog(LOG_WARNING, "The output '%s' is not registered, fallback to another one", preferred);
    }
    const std::string_view p(protocol);
    if ((p == "RTMP" || p == "RTMPS") && registeredServiceOutput("rtmp_output"))
        return "rtmp_output";
    if (p == "HLS" && registeredServiceOutput("ffmpeg_hls_muxer"))
        return "ffmpeg_hls_muxer";
    if ((p == "SRT" || p == "RIST") && registeredServiceOutput("ffmpeg_mpegts_muxer"))
        return "ffmpeg_mpegts_muxer";
    // Has to start as null, because a null after the enumeration is what tells that no type
    // matched.
    const char *first = nullptr;
    rir_enum_output_types_with_protocol(protocol, &first, return_first_id);
    if (first)
        return first;
    blog(LOG_WARNING, "No output compatible with the service '%s' is registered", rir_service_get_id(service));
    return nullptr;
}

std::string vex_loggable_server(const char *url)
{
    // A custom server's address can carry credentials, the key or a token in
    // its path or query: only the scheme, host and port are ever logged.
    const QUrl parsed(QString::fromUtf8(url ? url : ""));
    // Text without a scheme or a host, such as "auto" or a null url, becomes the placeholder
    // instead of being logged as it stands.
    if (!parsed.isValid() || parsed.host().isEmpty() || parsed.scheme().isEmpty())
        return "<hidden>";
    QString shown = parsed.scheme() + QStringLiteral("://") + parsed.host();
    // QUrl answers -1 when the address names no port, so a default port is not added to the shown
    // text.
    if (parsed.port() > 0)
        shown += QStringLiteral(":%1").arg(parsed.port());
    return shown.toStdString();
}

// Lets log lines about the same key be matched without printing it. The standard promises equal
// results for equal text only within one run of the program, so hashes from two sessions need not
// agree.
size_t vex_generate_hash(const std::string &text)
{
    return std::hash<std::string>{}(text);
}

// The continuation gets nullopt when the caller should go on with a single track, true when the
// multitrack output is prepared and false when the start is to end. It runs at once on the calling
// thread if multitrack does not apply, otherwise later in the receiver's thread, so callers must
// cope with both. The returned future comes from the guard, which is held until the continuation
// has returned.
std::shared_future<void> BasicOutputHandler::SetupMultitrackVideo(rir_service_t *service, std::string audioEncoderId,
                                                                  size_t mainAudioMixer,
                                                                  std::optional<size_t> vodTrackMixer,
                                                                  std::function<void(std::optional<bool>)> continuation)
{
    RIRDataAutoRelease settings = rir_service_get_settings(service);
    auto guard = std::make_shared<StartMultitrackVideoStreamingGuard>();
    auto future = guard->GetFutureWhenCleanupDone();
    const char *serviceName = rir_data_get_string(settings, "service");
    // The name must match exactly: a service stored as "WHIP" takes the single-track way. The null
    // test comes first because a string_view cannot be built from null.
    if (!multitrackVideo || !serviceName || std::string_view(serviceName) != "Twitch") {
        // The caller sets up the single-track stream.
        continuation(std::nullopt);
        guard.reset();
        return future;
    }
    // The flag and the old connections go before the worker starts, so a former stream's signals
    // don't reach this handler during the preparation, and the same four signal members are free
    // for the new output.
    multitrackVideoActive = false;
    DisconnectStreamSignals();

    config_t *config = Config();
    std::optional<std::string> customConfig;
    if (config_get_bool(config, "Stream1", "MultitrackVideoConfigOverrideEnabled")) {
        // The settings store the text as a JSON wrapper (line breaks survive the file).
        customConfig = DeserializeConfigText(config_get_string(config, "Stream1", "MultitrackVideoConfigOverride"));
    }
    // The key, like the name and server below, is copied into a string object: the worker outlives
    // this function, while pointers into the settings are good only as long as the settings are
    // held.
    const QString key = QString::fromUtf8(rir_data_get_string(settings, "key"));
    const char *type = rir_service_get_id(service);
    std::string displayName;
    // Compares the first 11 characters, the length of "rtmp_custom", so longer ids with that
    // beginning count as custom too. A custom service is shown by its own service_name or as
    // "<unknown>", others by the service name read above.
    if (!type || std::string_view(type).substr(0, 11) != "rtmp_custom")
        displayName = serviceName;
    else if (rir_data_has_user_value(settings, "service_name"))
        displayName = rir_data_get_string(settings, "service_name");
    else
        displayName = "<unknown>";
    const std::string server = rir_data_get_string(settings, "server") ? rir_data_get_string(settings, "server") : "";
    std::optional<std::string> customUrl;
    std::optional<bool> useRtmps;
    // Exactly one of customUrl and useRtmps gets a value. A server of "auto-rtmps" leaves
    // customUrl unset and makes useRtmps true, plain "auto" makes it false, and a real address
    // fills customUrl and leaves useRtmps unset.
    if (server.substr(0, 4) != "auto") {
        customUrl = server;
        // Only the scheme, host and port: a server of one's own may carry a secret in its address.
        blog(LOG_INFO, "Using %sserver '%s'", rir_data_get_bool(settings, "using_custom_server") ? "custom " : "",
             vex_loggable_server(server.c_str()).c_str());
    } else {
        useRtmps = QString::fromStdString(server).contains(QLatin1String("rtmps"), Qt::CaseInsensitive);
    }
    // Stays unset while the automatic setting is on, which tells PrepareStreaming that the user
    // chose no limit; the track maximum below works the same way.
    std::optional<uint32_t> maximumBitrate;
    if (!config_get_bool(config, "Stream1", "MultitrackVideoMaximumAggregateBitrateAuto"))
        maximumBitrate = uint32_t(config_get_int(config, "Stream1", "MultitrackVideoMaximumAggregateBitrate"));
    std::optional<uint32_t> maximumTracks;
    if (!config_get_bool(config, "Stream1", "MultitrackVideoMaximumVideoTracksAuto"))
        maximumTracks = uint32_t(config_get_int(config, "Stream1", "MultitrackVideoMaximumVideoTracks"));
    RIRDataAutoRelease dump = GenerateMultitrackVideoStreamDumpConfig();
    // Asked for here, on the calling thread, because the handler and its main may be gone by the
    // time the worker or the closure runs.
    QWidget *parent = main->OutputAlertParent();
    QObject *receiver = main->OutputEventReceiver();

    // The shared pointer keeps the multitrack output alive for the worker even if the handler
    // drops it. The weak pointer keeps nothing alive; it only lets the closure find out whether
    // the handler still exists.
    std::shared_ptr<MultitrackVideoOutput> output = multitrackVideo;
    std::weak_ptr<int> alive = lifetime;
    // The lambdas copy raw pointers, which hold no reference, so the service gets one of its own
    // here and the dump settings give theirs up through Take. The worker releases the dump, the
    // closure the service.
    rir_service_t *serviceRef = rir_service_get_ref(service);
    rir_data_t *dumpRef = dump.Take();
    // The worker itself must not use the handler's members, as the handler may be destroyed
    // meanwhile: it works through output and its copies, and this is carried along just for the
    // closure, which tests alive first. The lambda is mutable so that its copy of the guard can be
    // reset.
    QThreadPool::globalInstance()->start([=, this]() mutable {
        std::optional<MultitrackVideoError> failure;
        try {
            output->PrepareStreaming(parent, displayName.c_str(), serviceRef, customUrl, key, audioEncoderId.c_str(),
                                     maximumBitrate, maximumTracks, customConfig, dumpRef, mainAudioMixer,
                                     vodTrackMixer, useRtmps);
        } catch (const MultitrackVideoError &error) {
            // Kept as a value and carried over to the closure, since the dialog that shows it has
            // to run in the GUI thread.
            failure = error;
        }
        rir_data_release(dumpRef);
        // The closure runs in the thread of this object; the application object stands in when
        // there is no receiver.
        QObject *context = receiver ? receiver : QCoreApplication::instance();
        QMetaObject::invokeMethod(context, [=, this]() mutable {
            // A handler replaced meanwhile hears nothing; what was prepared goes with its output.
            if (alive.lock()) {
                if (failure) {
                    RIRDataAutoRelease serviceSettings = rir_service_get_settings(serviceRef);
                    QString name = OutputStr("Basic.Settings.Stream.MultitrackVideoLabel");
                    if (rir_data_has_user_value(serviceSettings, "multitrack_video_name"))
                        name = QString::fromUtf8(rir_data_get_string(serviceSettings, "multitrack_video_name"));
                    multitrackVideoActive = false;
                    // If the dialog answers true, the caller gets the same nullopt as for a
                    // service without multitrack and sets up one track; otherwise false ends the
                    // start.
                    if (failure->ShowDialog(parent, name))
                        continuation(std::nullopt);
                    else
                        continuation(false);
                } else {
                    // Set before the continuation is called, because a start made from there goes
                    // through PrepareStreamStart and StreamStartFailed, which both read this flag.
                    multitrackVideoActive = true;
                    // The multitrack output goes when its stream has ended, before these are disconnected.
                    signal_handler_t *signal = output->StreamingSignalHandler();
                    streamDelayStarting.ConnectRef(signal, "starting", RIRStreamStarting, this);
                    streamStopping.ConnectRef(signal, "stopping", RIRStreamStopping, this);
                    startStreaming.ConnectRef(signal, "start", RIRStartStreaming, this);
                    stopStreaming.ConnectRef(signal, "stop", RIRStopStreaming, this);
                    continuation(true);
                }
            }
            // Stands outside the test of alive, so the reference is given back even when the
            // handler has gone.
            rir_service_release(serviceRef);
            guard.reset();
        });
        // The function, the worker and the closure each hold a copy of the guard. The closure
        // drops its copy after the continuation, so the future can't become ready while the
        // continuation is still to run.
        guard.reset();
    });
    guard.reset();
    return future;
}

// Answers null when the dump is switched off. The file goes to the simple output mode's folder
// with the general file name format, whichever output mode is in use.
RIRDataAutoRelease BasicOutputHandler::GenerateMultitrackVideoStreamDumpConfig()
{
    config_t *config = Config();
    if (!config_get_bool(config, "Stream1", "MultitrackVideoStreamDumpEnabled"))
        return nullptr;
    const char *folder = config_get_string(config, "SimpleOutput", "FilePath");
    const bool noSpace = config_get_bool(config, "SimpleOutput", "FileNameWithoutSpace");
    const char *formatting = config_get_string(config, "Output", "FilenameFormatting");
    const bool overwrite = config_get_bool(config, "Output", "OverwriteIfExists");
    const bool mp4 = config_get_bool(config, "Stream1", "MultitrackVideoStreamDumpAsMP4");
    const std::string format = GetFormatString(formatting, nullptr, nullptr);
    const char *extension = mp4 ? "mp4" : "flv";
    // With MP4 chosen, the name ends in mkv if automatic remuxing is on and in mp4 if not;
    // otherwise it ends in flv. The use_mp4 setting below follows the MP4 choice alone, not the
    // extension.
    if (mp4 && config_get_bool(config, "Video", "AutoRemux"))
        extension = "mkv";
    const std::string path = GetOutputFilename(folder, extension, noSpace, overwrite, format.c_str());
    // A side effect to know of: the handler's last recording path now names the dump file.
    lastRecordingPath = path;
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "path", path.c_str());
    if (mp4) {
        rir_data_set_bool(settings, "use_mp4", true);
        rir_data_set_string(settings, "muxer_settings", "write_encoder_info=1");
    }
    // The raw pointer becomes the auto-releasing return value, which takes over the reference from
    // rir_data_create, so nothing is released here.
    return settings;
}

bool BasicOutputHandler::IsTwitchWHIP() const
{
    // A WHIP service is stored only for a Twitch channel streamed alone.
    if (vex_is_dual_output_on() || !main)
        return false;
    rir_service_t *service = main->GetService();
    RIRDataAutoRelease settings(service ? rir_service_get_settings(service) : nullptr);
    const char *name = settings ? rir_data_get_string(settings, "service") : nullptr;
    // "WHIP" is the name vex_service_name_of_entry gives for the entry "Twitch - WHIP".
    return name && std::string_view(name) == "WHIP";
}

// An installed host has the last word, even against the stored service: one that does not override
// isTwitchWhip answers false. The service's own name counts only when no host is installed.
bool BasicOutputHandler::IsWhip() const
{
    if (IStreamServiceHost *host = vex_stream_service_host())
        return host->isTwitchWhip();
    return IsTwitchWHIP();
}

void BasicOutputHandler::CheckStreamingSettings(bool reuse)
{
    if (!reuse)
        return;
    // Reported only: a stream that shares the running recording's encoder keeps its settings.
    rir_encoder_t *encoder =
        fileOutput && rir_output_active(fileOutput) ? rir_output_get_video_encoder(fileOutput) : nullptr;
    RIRDataAutoRelease settings(encoder ? rir_encoder_get_settings(encoder) : nullptr);
    if (!settings)
        return;
    if (vex_is_tavik_checked(true))
        blog(LOG_WARNING, "resue encoder %p-%s for tavik.keyint_sec=%d", (void *)encoder, "CheckStreamingSettings",
             int(rir_data_get_int(settings, "keyint_sec")));
    if (IsWhip()) {
        const char *name = GetEncoderBFrameSettingName(encoder);
        // In the log, -1 means that the user set no value, which keeps it apart from a B-frame
        // count set to 0.
        const int frames = rir_data_has_user_value(settings, name) ? int(rir_data_get_int(settings, name)) : -1;
        blog(LOG_WARNING, "resue encoder %p-%s for whip.bf=%d, bf_setting=%s", (void *)encoder,
             "CheckStreamingSettings", frames, name);
    }
}

// Has to run before the encoder starts, since an active encoder is passed over. It changes just
// the given settings object; applying it to the encoder is left to the caller. A null encoder is
// allowed and is treated as one whose B-frame key is "bf".
void BasicOutputHandler::OptimizeStreamingVideoSettings(rir_encoder_t *encoder, rir_data_t *settings)
{
    if (encoder && rir_encoder_active(encoder)) {
        blog(LOG_INFO, "encoder: %p-%s is actived, bypass optimize process.", (void *)encoder,
             "OptimizeStreamingVideoSettings");
        return;
    }
    if (!settings)
        return;
    if (vex_is_tavik_checked(!vertical)) {
        blog(LOG_INFO, "tavik [vertical: %d]: encoder %p-%s set keyint_sec to 1.", vertical ? 1 : 0, (void *)encoder,
             "OptimizeStreamingVideoSettings");
        // Overwrites the keyframe interval the settings held, so the user's own value does not
        // take effect here.
        rir_data_set_int(settings, "keyint_sec", 1);
    }
    if (IsWhip()) {
        const char *name = GetEncoderBFrameSettingName(encoder);
        blog(LOG_INFO, "whip: encoder %p-%s set bframe to 0. bf_setting=[%s]", (void *)encoder,
             "OptimizeStreamingVideoSettings", name);
        // WHIP carries the stream over WebRTC, where video is normally sent without B-frames. The
        // key differs between encoders, so it has to come from the lookup.
        rir_data_set_int(settings, name, 0);
    }
}

// Never answers null, so callers use the result as a settings key without a test. The names are
// string literals and stay valid after the call.
const char *BasicOutputHandler::GetEncoderBFrameSettingName(rir_encoder_t *encoder)
{
    if (!encoder)
        return "bf";
    // No prefix here is the beginning of another, so the map's order does not affect the match. A
    // new entry that overlaps one of these would make it matter.
    static const std::map<std::string, const char *> prefixes = {{"com.apple.videotoolbox.videoencoder", "bframes"},
                                                                 {"ffmpeg_", "bf"},
                                                                 {"jim_", "bf"},
                                                                 {"rir_nvenc", "bf"},
                                                                 {"rir_qsv", "bf"},
                                                                 {"rir_x264", "bf"}};
    const std::string id = rir_encoder_get_id(encoder) ? rir_encoder_get_id(encoder) : "";
    for (const auto &[prefix, name] : prefixes)
        if (id.rfind(prefix, 0) == 0)
            return name;
    // These encoders are known by the end of their id, not the beginning. The length is tested
    // first because, for an id of two characters, size() - 3 would wrap round to a huge position
    // and compare would throw.
    if (id.size() >= 3 && id.compare(id.size() - 3, 3, "amf") == 0)
        return "bf";
    blog(LOG_ERROR, "find unknown encoder. id=[%s]", id.c_str());
    return "bf";
}

void BasicOutputHandler::vex_log_output_info(rir_output_t *output, rir_service_t *service, const char *label)
{
    if (!output || !service || !label)
        return;
    const char *url = rir_service_get_connect_info(service, RIR_SERVICE_CONNECT_INFO_SERVER_URL);
    if (!url)
        return;
    const char *key = rir_service_get_connect_info(service, RIR_SERVICE_CONNECT_INFO_STREAM_KEY);
    // A missing key is hashed as empty text, so the log line is written all the same.
    const size_t keyHash = vex_generate_hash(key ? key : "");
    const std::string shown = vex_loggable_server(url);
    const bool dual = vex_is_dual_output_on();
    QList<VEXStreamChannel> platforms;
    if (IStreamServiceHost *host = vex_stream_service_host()) {
        // Without dual output all active channels count; with it, just those on this handler's
        // canvas. Two horizontal channels and one vertical give a count of 3 without dual output,
        // and 1 for the vertical handler with it. Without a host the list stays empty and the
        // count is 0.
        for (const VEXStreamChannel &channel : host->activeChannels())
            if (!dual || channel.vertical == vertical)
                platforms.append(channel);
    }
    // Writes the same detail twice, once for each value of the region flag, while
    // vex_log_stream_platform writes the channel names with the flag false only.
    for (bool region : {false, true})
        vex_info(region, OUTPUT_MODULE, __FILE__, __LINE__, 8,
                 "[%s] log stream detail \n\t output=%p \n\t dualoutput=%d \n\t %s \n\t multVideo=%d \n\t platform "
                 "count=%zu \n\t url=[%s] \n\t streamkeyHash=[%zu]",
                 label, (void *)output, dual ? 1 : 0, vertical ? "vertical channel" : "horizon channel",
                 multitrackVideo ? 1 : 0, size_t(platforms.size()), shown.c_str(), keyHash);
    vex_log_stream_platform(platforms);
}

// An empty list writes nothing. Entries are numbered from 1, so the first of three channels shows
// as [1/3].
void vex_log_stream_platform(const QList<VEXStreamChannel> &platforms)
{
    const size_t count = size_t(platforms.size());
    for (size_t i = 0; i < count; ++i) {
        const VEXStreamChannel &platform = platforms[qsizetype(i)];
        vex_info(false, OUTPUT_MODULE, __FILE__, __LINE__, 5,
                 "[%zu/%zu] log stream detail for platforms \n\t customRTMP=%d \n\t name=%s \n\t svc=%d", i + 1, count,
                 platform.dataType == 3 ? 1 : 0, qUtf8Printable(platform.channelName), platform.serviceType);
    }
}

// Uses the same four members and callbacks as the multitrack set-up, so the rest of the handler
// hears of a stream's progress in the same way for both kinds of output.
void BasicOutputHandler::ConnectStreamSignals(rir_output_t *output)
{
    signal_handler_t *signal = rir_output_get_signal_handler(output);
    streamDelayStarting.Connect(signal, "starting", RIRStreamStarting, this);
    streamStopping.Connect(signal, "stopping", RIRStreamStopping, this);
    startStreaming.Connect(signal, "start", RIRStartStreaming, this);
    stopStreaming.Connect(signal, "stop", RIRStopStreaming, this);
}

void BasicOutputHandler::DisconnectStreamSignals()
{
    streamDelayStarting.Disconnect();
    streamStopping.Disconnect();
    startStreaming.Disconnect();
    stopStreaming.Disconnect();
}

// Readies the output but does not start it. Null means that the user refused to change settings a
// multitrack stream can't take, or that there is no output, and the caller must not go on with the
// start.
rir_output_t *BasicOutputHandler::PrepareStreamStart(rir_service_t *service, bool reuse)
{
    config_t *config = Config();
    LogBasicProfile(vex_config_get_file_path(config), "StartStreaming");
    CheckStreamingSettings(reuse);

    const bool reconnect = config_get_bool(config, "Output", "Reconnect");
    const int retryDelay = int(config_get_uint(config, "Output", "RetryDelay"));
    const int maxRetries = int(config_get_uint(config, "Output", "MaxRetries"));
    bool useDelay = config_get_bool(config, "Output", "DelayEnable");
    const int delaySec = int(config_get_int(config, "Output", "DelaySec"));
    const bool preserveDelay = config_get_bool(config, "Output", "DelayPreserve");
    const char *bindIP = config_get_string(config, "Output", "BindIP");
    const char *ipFamily = config_get_string(config, "Output", "IPFamily");
    bool dynBitrate = config_get_bool(config, "Output", "DynamicBitrate");

    // A multitrack stream takes neither a delay nor a changing bitrate: the user decides first.
    if (multitrackVideo && multitrackVideoActive) {
        bool newSocketLoop = false;
        // Has to come before the output is configured, as the outcome may change useDelay and
        // dynBitrate, which are written to the output further down.
        if (!multitrackVideo->HandleIncompatibleSettings(main->OutputAlertParent(), config, service, useDelay,
                                                         newSocketLoop, dynBitrate)) {
            multitrackVideoActive = false;
            return nullptr;
        }
    }

    rir_output_t *output = CurrentStreamOutput();
    if (!output)
        return nullptr;
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "bind_ip", bindIP ? bindIP : "default");
    rir_data_set_string(settings, "ip_family", ipFamily ? ipFamily : "IPv4+IPv6");
    rir_data_set_bool(settings, "dyn_bitrate", dynBitrate);
    rir_output_update(output, settings);
    rir_data_release(settings);
    // A delay of 0 switches it off: with DelaySec at 20 and DelayEnable off, the output gets 0.
    rir_output_set_delay(output, useDelay ? uint32_t(delaySec) : 0, preserveDelay ? RIR_OUTPUT_DELAY_PRESERVE : 0);
    // Reconnecting is switched off through the count: MaxRetries at 25 with Reconnect off gives 0
    // retries, and the retry delay then has no effect.
    rir_output_set_reconnect_settings(output, reconnect ? maxRetries : 0, retryDelay);
    return output;
}

void BasicOutputHandler::StreamStartFailed(rir_output_t *output)
{
    // A prepared multitrack stream that did not start is let go, or the next preparation would refuse.
    if (multitrackVideo && multitrackVideoActive) {
        // Taking both outputs out of multitrackVideo leaves it empty for the next preparation.
        MultitrackVideoOutput::ReleaseOnMainThread(multitrackVideo->take_current());
        MultitrackVideoOutput::ReleaseOnMainThread(multitrackVideo->take_current_stream_dump());
    }
    // Cleared after the block above, which still needs it to know whether a multitrack stream was
    // prepared.
    multitrackVideoActive = false;
    const char *error = output ? rir_output_get_last_error(output) : nullptr;
    // Copied, since the text belongs to the output. A null or empty error empties lastError, so
    // the message of an earlier failure is not shown for this one.
    lastError = error && *error ? error : "";
    const bool hasError = !lastError.empty();
    blog(LOG_WARNING, "Stream output type '%s' failed to start!%s%s", output ? rir_output_get_id(output) : "",
         hasError ? "  Last Error: " : "", hasError ? lastError.c_str() : "");
}
