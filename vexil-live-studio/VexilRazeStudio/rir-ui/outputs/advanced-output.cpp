/*
 * Runs streaming, recording and the replay buffer from the profile's "AdvOut" section and two
 * encoder JSON files. The constructor makes the encoders and the recording outputs; the stream
 * output is made in SetupStreaming(service, continuation), because its type depends on the
 * service, and so that call has to come before StartStreaming. Each start reads the settings
 * again, updates the encoders, and calls SetupOutputs to bind encoders to outputs only while
 * nothing is active. The vertical instance streams but refuses recording and replay. Tracks are
 * numbered from 1 in the profile and from 0 in the encoder arrays.
 */
#include "advanced-output.h"

#include "multitrack-video-output.h"
#include "audio-encoders.h"
#include "outputs-log.h"

#include <RIRApp.h>
#include <file-naming.h>

#include <rir/rir-vertical.h>

#include <QString>

#include <stdexcept>

namespace {

// Indexed by the zero-based track: names[0] is the key for track 1. GetAudioBitrate reads it
// without a range check, so its caller has to pass an index below MAX_AUDIO_MIXES.
const char *names[] = {"Track1Bitrate", "Track2Bitrate", "Track3Bitrate",
                       "Track4Bitrate", "Track5Bitrate", "Track6Bitrate"};
const char *trackNames[] = {"Track1Name", "Track2Name", "Track3Name", "Track4Name", "Track5Name", "Track6Name"};

// Never returns null, so the result can go straight into strcmp, strstr or a std::string. It is
// not a copy.
const char *str(config_t *config, const char *section, const char *key)
{
    const char *value = config_get_string(config, section, key);
    return value ? value : "";
}

// Null equals nothing here, not even another null, whereas sameNoCase below reads null as an empty
// string.
bool same(const char *a, const char *b)
{
    return a && b && strcmp(a, b) == 0;
}

bool sameNoCase(const char *a, const char *b)
{
    return QString::fromUtf8(a ? a : "").compare(QString::fromUtf8(b ? b : ""), Qt::CaseInsensitive) == 0;
}

// Turns two short encoder ids into the full VideoToolbox ids that the encoder is created with;
// other ids come back unchanged.
const char *videoToolboxAlias(const char *id)
{
    if (same(id, "vt_h264_hw"))
        return "com.apple.videotoolbox.videoencoder.h264.gva";
    if (same(id, "vt_h264_sw"))
        return "com.apple.videotoolbox.videoencoder.h264";
    return id;
}

// Only streaming follows the canvas; the recording encoder is bound to rir_get_video() throughout.
video_t *canvasVideo(bool vertical)
{
    return vertical ? vex_get_vertical_video_t() : rir_get_video();
}

// "%ux%u" read into width and height; both 0 when it does not read so.
void readSize(const char *text, uint32_t &cx, uint32_t &cy)
{
    cx = cy = 0;
    // A half match also counts as unreadable: "1280x" fills the width, sscanf returns 1, and both
    // values go back to 0.
    if (!text || !*text || sscanf(text, "%ux%u", &cx, &cy) != 2)
        cx = cy = 0;
}

// The profile's rescale filter; a number that names no scale type (the file may say anything)
// leaves the output unscaled.
rir_scale_type rescaleFilter(config_t *config, const char *key)
{
    const int64_t value = config_get_int(config, "AdvOut", key);
    if (value < RIR_SCALE_DISABLE || value > RIR_SCALE_AREA) {
        blog(LOG_WARNING, "AdvOut %s %lld names no scale filter: the output is not rescaled", key,
             static_cast<long long>(value));
        return RIR_SCALE_DISABLE;
    }
    return static_cast<rir_scale_type>(value);
}

// Formats whose name starts with "fragmented" (10 characters) get the flags that make a fragmented
// file. For "fragmented_mp4" and the custom text "a=1" the result is
// "movflags=frag_keyframe+empty_moov+delay_moov a=1". A custom text that has its own movflags
// replaces the default whole, since two movflags entries would compete.
std::string fragmentedMuxerSettings(const char *format, const char *custom)
{
    const bool fragmented = format && strncmp(format, "fragmented", 10) == 0;
    if (!fragmented)
        return custom ? custom : "";
    if (custom && strstr(custom, "movflags")) {
        blog(LOG_WARNING, "User enabled fragmented recording, but custom muxer settings contained movflags.");
        return custom;
    }
    std::string settings = "movflags=frag_keyframe+empty_moov+delay_moov";
    if (custom) {
        settings += " ";
        settings += custom;
    }
    return settings;
}

// The mixer is zero-based and the caller owns the returned reference. No settings are given here:
// the bitrates arrive later through UpdateAudioSettings.
rir_encoder_t *createAudio(const char *id, const char *name, size_t mixer)
{
    return rir_audio_encoder_create(id, name, nullptr, mixer, nullptr);
}

} // namespace

// Throws std::runtime_error at the first output or encoder that cannot be made; what was adopted
// by then is let go as the members are destroyed. Each new object is adopted right after its null
// check, so that no later throw can leak it.
AdvancedOutput::AdvancedOutput(IOutputHost *main_, VEXOutputHandler *owner_, size_t index_)
    : BasicOutputHandler(main_, owner_, index_)
{
    config_t *config = Config();
    const char *recType = str(config, "AdvOut", "RecType");
    const char *streamEncoder = videoToolboxAlias(str(config, "AdvOut", "Encoder"));
    const char *streamAudioEncoder = str(config, "AdvOut", "AudioEncoder");
    const char *recordEncoder = videoToolboxAlias(str(config, "AdvOut", "RecEncoder"));
    const char *recAudioEncoder = str(config, "AdvOut", "RecAudioEncoder");
    const char *recFormat = str(config, "AdvOut", "RecFormat2");

    // FFmpeg mode replaces the recording output and leaves out the replay buffer and the recording
    // video encoder. ffmpegRecording further tells a local file from an FFmpeg output that goes to
    // a URL.
    ffmpegOutput = sameNoCase(recType, "FFmpeg");
    ffmpegRecording = ffmpegOutput && config_get_bool(config, "AdvOut", "FFOutputToFile");
    // An encoder setting of "none" means that recording shares the stream's encoder.
    // videoRecording then stays empty, so code that uses it must test this flag or the pointer
    // first.
    useStreamEncoder = sameNoCase(recordEncoder, "none");
    useStreamAudioEncoder = sameNoCase(recAudioEncoder, "none");

    RIRDataAutoRelease streamEncSettings = GetDataFromJsonFile(main, "streamEncoder.json");
    RIRDataAutoRelease recordEncSettings = GetDataFromJsonFile(main, "recordEncoder.json");

    if (ffmpegOutput) {
        rir_output_t *output =
            rir_output_create("ffmpeg_output", make_output_name("adv_ffmpeg_output", index).c_str(), nullptr, nullptr);
        if (!output)
            throw std::runtime_error("Failed to create recording FFmpeg output (advanced output)");
        blog(LOG_INFO, "%s-%p output created by VEXIL.", "AdvancedOutput", (void *)output);
        AdoptOutput(fileOutput, RIROutputSet::Recording, output);
    } else {
        // The replay buffer exists only when the profile turns it on, and never for the vertical
        // canvas; StartReplayBuffer relies on the null pointer to refuse.
        if (!vertical && config_get_bool(config, "AdvOut", "RecRB")) {
            // The saved hotkey bindings are passed at creation so that the output starts out with
            // them; with no stored text it gets null. The local reference is released whether or
            // not the creation worked.
            const char *hotkeyText = config_get_string(config, "Hotkeys", "ReplayBuffer");
            rir_data_t *hotkeys = hotkeyText ? rir_data_create_from_json(hotkeyText) : nullptr;
            rir_output_t *output = rir_output_create(
                "replay_buffer", make_output_name(OutputStr("ReplayBuffer").toUtf8().constData(), index).c_str(),
                nullptr, hotkeys);
            if (hotkeys)
                rir_data_release(hotkeys);
            if (!output)
                throw std::runtime_error("Failed to create replay buffer output (simple output)");
            blog(LOG_INFO, "%s-%p output created by VEXIL.", "AdvancedOutput", (void *)output);
            AdoptOutput(replayBuffer, RIROutputSet::ReplayBuffer, output);
            NameReplaySaveHotkey(output);
            signal_handler_t *signal = rir_output_get_signal_handler(output);
            startReplayBuffer.Connect(signal, "start", RIRStartReplayBuffer, this);
            stopReplayBuffer.Connect(signal, "stop", RIRStopReplayBuffer, this);
            replayBufferStopping.Connect(signal, "stopping", RIRReplayBufferStopping, this);
            replayBufferSaved.Connect(signal, "saved", RIRReplayBufferSaved, this);
        }
        // "hybrid_mp4" has an output type of its own; the other formats go through the ffmpeg
        // muxer.
        const bool hybrid = same(recFormat, "hybrid_mp4");
        rir_output_t *output = rir_output_create(hybrid ? "mp4_output" : "ffmpeg_muxer",
                                                 make_output_name("adv_file_output", index).c_str(), nullptr, nullptr);
        if (!output)
            throw std::runtime_error("Failed to create recording output (advanced output)");
        blog(LOG_INFO, "%s-%p output created by VEXIL.", "AdvancedOutput", (void *)output);
        AdoptOutput(fileOutput, RIROutputSet::Recording, output);

        if (!useStreamEncoder) {
            rir_encoder_t *encoder =
                rir_video_encoder_create(recordEncoder, "advanced_video_recording", recordEncSettings, nullptr);
            if (!encoder)
                throw std::runtime_error("Failed to create recording video encoder (advanced output)");
            blog(LOG_INFO, "%s-%p video encoder created by VEXIL.", "AdvancedOutput", (void *)encoder);
            videoRecording.Adopt(encoder);
        }
    }

    rir_encoder_t *encoder =
        rir_video_encoder_create(streamEncoder, "advanced_video_stream", streamEncSettings, nullptr);
    if (!encoder)
        throw std::runtime_error("Failed to create streaming video encoder (advanced output)");
    blog(LOG_INFO, "%s-%p video encoder created by VEXIL.", "AdvancedOutput", (void *)encoder);
    videoStreaming.Adopt(encoder);

    // Decides later whether the replay buffer gets a size limit. The rate control is read from the
    // settings of the encoder that recording really uses: CBR, VBR and ABR aim at a bitrate, so
    // the time limit is enough to bound the memory.
    const char *rateControl =
        rir_data_get_string(useStreamEncoder ? streamEncSettings : recordEncSettings, "rate_control");
    usesBitrate = sameNoCase(rateControl, "CBR") || sameNoCase(rateControl, "VBR") || sameNoCase(rateControl, "ABR");

    for (int i = 0; i < MAX_AUDIO_MIXES; ++i) {
        // Exactly large enough: "adv_record_audio_0" has 18 characters and the terminator makes
        // 19. A longer name or a two-digit index would be cut off by snprintf.
        char name[19];
        snprintf(name, sizeof(name), "adv_record_audio_%d", i);
        // Each mixer gets a recording and a streaming encoder, since the two can differ in type
        // and bitrate. When recording shares the stream's audio setting, it still gets its own
        // encoder, made with the stream's encoder id.
        rir_encoder_t *record =
            createAudio(useStreamAudioEncoder ? streamAudioEncoder : recAudioEncoder, name, size_t(i));
        if (!record)
            throw std::runtime_error("Failed to create audio encoder (advanced output)");
        blog(LOG_INFO, "%s-%p audio encoder created by VEXIL.", "AdvancedOutput", (void *)record);
        recordTrack[i].Adopt(record);
        snprintf(name, sizeof(name), "adv_stream_audio_%d", i);
        rir_encoder_t *stream = createAudio(streamAudioEncoder, name, size_t(i));
        if (!stream)
            throw std::runtime_error("Failed to create streaming audio encoders (advanced output)");
        streamTrack[i].Adopt(stream);
    }

    // Subtracting 1 cannot wrap round, because StreamTrackIndex returns at least 1.
    rir_encoder_t *audio = createAudio(streamAudioEncoder, "adv_stream_audio", StreamTrackIndex() - 1);
    if (!audio)
        throw std::runtime_error("Failed to create streaming audio encoder (advanced output)");
    blog(LOG_INFO, "%s-%p audio encoder created by VEXIL.", "AdvancedOutput", (void *)audio);
    streamAudioEnc.Adopt(audio);
    // The unset value 0 would wrap to a huge mixer number after the subtraction, so the track is
    // raised to 1 first: 0 gives mixer 0, 3 gives mixer 2.
    const int64_t vodTrack = config_get_int(config, "AdvOut", "VodTrackIndex");
    rir_encoder_t *archive =
        createAudio(streamAudioEncoder, "adv_archive_audio", size_t(std::max<int64_t>(vodTrack, 1) - 1));
    if (!archive)
        throw std::runtime_error("Failed to create archive audio encoder (advanced output)");
    blog(LOG_INFO, "%s-%p audio encoder created by VEXIL.", "AdvancedOutput", (void *)archive);
    streamArchiveEnc.Adopt(archive);

    // These signals are connected after the last creation that can throw, and they hand this
    // object to the callbacks as their data.
    signal_handler_t *signal = rir_output_get_signal_handler(fileOutput);
    startRecording.Connect(signal, "start", RIRStartRecording, this);
    stopRecording.Connect(signal, "stop", RIRStopRecording, this);
    recordStopping.Connect(signal, "stopping", RIRRecordStopping, this);
    recordFileChanged.Connect(signal, "file_changed", RIRRecordFileChanged, this);
}

AdvancedOutput::~AdvancedOutput() = default;

// One-based and clamped to the range of the encoder arrays: 0 becomes 1, and a number that is too
// large becomes MAX_AUDIO_MIXES. The vertical canvas has its own key.
size_t AdvancedOutput::StreamTrackIndex() const
{
    const int64_t track =
        config_get_int(main->OutputProfileConfig(), "AdvOut", vertical ? "TrackIndexV" : "TrackIndex");
    return size_t(std::clamp<int64_t>(track, 1, MAX_AUDIO_MIXES));
}

// Compares the start of the name without regard to case; a service without a protocol counts as
// single-track. When this is true, streaming uses the streamTrack encoders chosen by a bit mask
// instead of streamAudioEnc alone.
bool AdvancedOutput::MultiTrackProtocol() const
{
    const char *protocol = rir_service_get_protocol(main->GetService());
    return protocol && (strncasecmp(protocol, "srt", 3) == 0 || strncasecmp(protocol, "rist", 4) == 0);
}

// Takes the zero-based track. The profile's number is moved to the closest bitrate the encoder
// offers, so the result can differ from what is stored.
int AdvancedOutput::GetAudioBitrate(size_t track, const char *encoderId) const
{
    const int bitrate = int(config_get_uint(main->OutputProfileConfig(), "AdvOut", names[track]));
    return FindClosestAvailableAudioBitrate(encoderId, bitrate);
}

// Builds the stream encoder's settings in layers, later ones winning: encoder defaults, the stored
// JSON, the service's demands, then the few user values that may override the service. Starting
// from the defaults means that a key no longer in the JSON falls back to its default instead of
// keeping an earlier value.
void AdvancedOutput::UpdateStreamSettings()
{
    config_t *config = Config();
    const bool applyService = config_get_bool(config, "AdvOut", "ApplyServiceSettings");
    const bool dynBitrate = config_get_bool(config, "Output", "DynamicBitrate");
    const char *encoderId = str(config, "AdvOut", "Encoder");

    rir_data_t *settings = rir_encoder_get_defaults(videoStreaming);
    if (!settings)
        settings = rir_data_create();
    RIRDataAutoRelease stored = GetDataFromJsonFile(main, "streamEncoder.json");
    rir_data_apply(settings, stored);

    if (applyService) {
        // Both values are kept before the service is applied, because it may overwrite them in the
        // same settings object.
        const long long bitrate = rir_data_get_int(settings, "bitrate");
        const long long keyint = rir_data_get_int(settings, "keyint_sec");
        rir_service_apply_encoder_settings(main->GetService(), settings, nullptr);
        // Set after the service's turn, so that ABR replaces any rate control the service asked
        // for with these two encoders.
        if (same(encoderId, "com.apple.videotoolbox.videoencoder.h264") ||
            same(encoderId, "com.apple.videotoolbox.videoencoder.hevc.vcp"))
            rir_data_set_string(settings, "rate_control", "ABR");
        // Gives back only the bitrate; the service's other demands stay in force.
        if (config_get_bool(config, "Stream1", "IgnoreRecommended")) {
            blog(LOG_INFO, "User is ignoring service bitrate limits.");
            rir_data_set_int(settings, "bitrate", bitrate);
        }
        const long long adjusted = rir_data_get_int(settings, "keyint_sec");
        // The user's keyframe interval wins only when it is shorter than the service's. With a
        // service value of 2, a user value of 1 stays 1 and 4 becomes 2; 0 is no real interval, so
        // the service's value stays.
        if (keyint != 0 && keyint < adjusted)
            rir_data_set_int(settings, "keyint_sec", keyint);
    } else {
        blog(LOG_WARNING, "User is ignoring service settings.");
    }
    // Lookahead does not go together with a bitrate that changes during the stream, so it is
    // switched off here, after the stored settings that might have turned it on.
    if (dynBitrate && strstr(encoderId, "nvenc"))
        rir_data_set_bool(settings, "lookahead", false);

    // The canvas may have no video yet; the format then counts as NONE and NV12 is asked for. The
    // four 4:2:0 formats listed, two of them 10-bit, are left as they are.
    video_t *video = canvasVideo(vertical);
    const video_output_info *info = video ? video_output_get_info(video) : nullptr;
    const video_format format = info ? info->format : VIDEO_FORMAT_NONE;
    if (format != VIDEO_FORMAT_I420 && format != VIDEO_FORMAT_NV12 && format != VIDEO_FORMAT_I010 &&
        format != VIDEO_FORMAT_P010)
        rir_encoder_set_preferred_video_format(videoStreaming, VIDEO_FORMAT_NV12);
    OptimizeStreamingVideoSettings(videoStreaming, settings);
    rir_encoder_update(videoStreaming, settings);
    rir_data_release(settings);
}

// Names the track encoders and sets their bitrates. Recording encoders get the profile's value
// untouched, while the streaming ones may be limited by the service, unless the protocol carries
// several tracks.
void AdvancedOutput::UpdateAudioSettings()
{
    config_t *config = Config();
    const bool applyService = config_get_bool(config, "AdvOut", "ApplyServiceSettings");
    const bool ignoreRecommended = config_get_bool(config, "Stream1", "IgnoreRecommended");
    const size_t streamIndex = StreamTrackIndex();
    const size_t vodTrack = size_t(config_get_int(config, "AdvOut", "VodTrackIndex"));
    const char *audioEncoder = str(config, "AdvOut", "AudioEncoder");
    const char *recAudioEncoder = str(config, "AdvOut", "RecAudioEncoder");
    const bool multiTrack = MultiTrackProtocol();

    for (size_t i = 0; i < MAX_AUDIO_MIXES; ++i) {
        // An unnamed track gets a plain name by number: index 2 becomes "Track3". The stream and
        // archive encoders keep the names they were made with, which SetupVodTrack depends on.
        std::string name = str(config, "AdvOut", trackNames[i]);
        if (name.empty())
            name = "Track" + std::to_string(i + 1);
        rir_encoder_set_name(recordTrack[i], name.c_str());
        rir_encoder_set_name(streamTrack[i], name.c_str());
    }
    for (size_t i = 0; i < MAX_AUDIO_MIXES; ++i) {
        const size_t track = i + 1;
        rir_data_t *settings = rir_data_create();
        rir_data_set_int(settings, "bitrate", GetAudioBitrate(i, recAudioEncoder));
        // The recording encoder is updated before the same settings object is reused for
        // streaming, so the service's limits below cannot reach the recording.
        rir_encoder_update(recordTrack[i], settings);
        const int bitrate = GetAudioBitrate(i, audioEncoder);
        rir_data_set_int(settings, "bitrate", bitrate);
        if (multiTrack) {
            rir_encoder_update(streamTrack[i], settings);
        } else {
            // Only the live track and the VOD track go out over a single-track protocol, so only
            // these are shown to the service. With IgnoreRecommended the bitrate is put back
            // afterwards: if the profile says 320 and the service lowers it to 160, 320 is what
            // the encoder gets.
            if ((track == streamIndex || track == vodTrack) && applyService) {
                rir_service_apply_encoder_settings(main->GetService(), nullptr, settings);
                if (ignoreRecommended)
                    rir_data_set_int(settings, "bitrate", bitrate);
            }
            // Two separate tests, because both settings may name the same track, in which case
            // both encoders need the update.
            if (track == streamIndex)
                rir_encoder_update(streamAudioEnc, settings);
            if (track == vodTrack)
                rir_encoder_update(streamArchiveEnc, settings);
        }
        rir_data_release(settings);
    }
}

void AdvancedOutput::Update()
{
    UpdateStreamSettings();
    // In the two excluded cases the constructor made no recording video encoder, so there is
    // nothing to update.
    if (!useStreamEncoder && !ffmpegOutput) {
        RIRDataAutoRelease settings = GetDataFromJsonFile(main, "recordEncoder.json");
        rir_encoder_update(videoRecording, settings);
    }
    UpdateAudioSettings();
}

// Sets the stream's scaling and, if the output already exists, its audio encoders. On the first
// set-up there is no stream output yet; the continuation in the overload below attaches the
// encoders then.
void AdvancedOutput::SetupStreaming()
{
    config_t *config = Config();
    const rir_scale_type filter = vertical ? RIR_SCALE_DISABLE : rescaleFilter(config, "RescaleFilter");
    uint32_t cx = 0;
    uint32_t cy = 0;
    if (filter != RIR_SCALE_DISABLE)
        readSize(config_get_string(config, "AdvOut", "RescaleRes"), cx, cy);
    if (streamOutput.Get()) {
        if (MultiTrackProtocol()) {
            const int64_t mixes = config_get_int(config, "AdvOut", "StreamMultiTrackAudioMixes");
            // The mask picks tracks, and idx packs them into consecutive output slots: a mask of 5
            // has bits 0 and 2, so streamTrack[0] goes to slot 0 and streamTrack[2] to slot 1.
            size_t idx = 0;
            for (size_t i = 0; i < MAX_AUDIO_MIXES; ++i)
                if (mixes & (int64_t(1) << i))
                    rir_output_set_audio_encoder(streamOutput, streamTrack[i], idx++);
        } else {
            rir_output_set_audio_encoder(streamOutput, streamAudioEnc, 0);
        }
    }
    // Also called when scaling is off: the size of 0 by 0 clears a scaled size left from an
    // earlier set-up.
    rir_encoder_set_scaled_size(videoStreaming, cx, cy);
    rir_encoder_set_gpu_scale_type(videoStreaming, filter);
    // For a custom server the service's values are written into an empty settings object, so this
    // update carries only the keys the service sets itself.
    if (same(rir_service_get_id(main->GetService()), "rtmp_custom")) {
        rir_data_t *settings = rir_data_create();
        rir_service_apply_encoder_settings(main->GetService(), settings, nullptr);
        rir_encoder_update(videoStreaming, settings);
        rir_data_release(settings);
    }
}

void AdvancedOutput::SetupRecording()
{
    config_t *config = Config();
    const char *format = str(config, "AdvOut", "RecFormat2");
    const bool flv = same(format, "flv");
    // The two keys hold different things: FLVTrack is one track number counted from 1, while
    // RecTracks is a bit mask. FLVTrack 2 selects recordTrack[1]; RecTracks 6 selects
    // recordTrack[1] and recordTrack[2].
    int64_t tracks = config_get_int(config, "AdvOut", flv ? "FLVTrack" : "RecTracks");
    if (tracks == 0)
        tracks = config_get_int(config, "AdvOut", "TrackIndex");

    // With a shared encoder the file takes the stream's encoded video, including its scaling, and
    // the picture is encoded once for both.
    rir_encoder_t *video = videoStreaming;
    if (!useStreamEncoder) {
        uint32_t cx = 0;
        uint32_t cy = 0;
        const rir_scale_type filter = rescaleFilter(config, "RecRescaleFilter");
        if (filter != RIR_SCALE_DISABLE)
            readSize(config_get_string(config, "AdvOut", "RecRescaleRes"), cx, cy);
        rir_encoder_set_scaled_size(videoRecording, cx, cy);
        rir_encoder_set_gpu_scale_type(videoRecording, filter);
        video = videoRecording;
    }
    blog(LOG_INFO, "%s useStreamEncoder: %s", "SetupRecording", useStreamEncoder ? "true" : "false");

    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "muxer_settings",
                        fragmentedMuxerSettings(format, config_get_string(config, "AdvOut", "RecMuxerCustom")).c_str());
    rir_data_set_string(settings, "path", str(config, "AdvOut", "RecFilePath"));
    // The file and the replay buffer get the same encoders, so running both costs no second
    // encode. The replay buffer is null when the profile leaves it off.
    for (rir_output_t *output : {fileOutput.Get(), replayBuffer.Get()}) {
        if (!output)
            continue;
        rir_output_set_video_encoder(output, video);
        // Formats other than flv take each selected track in consecutive slots; flv takes one
        // track, and its number is range-checked because it is used as an array index.
        if (!flv) {
            size_t idx = 0;
            for (size_t i = 0; i < MAX_AUDIO_MIXES; ++i)
                if (tracks & (int64_t(1) << i))
                    rir_output_set_audio_encoder(output, recordTrack[i], idx++);
        } else if (tracks > 0 && tracks <= MAX_AUDIO_MIXES) {
            rir_output_set_audio_encoder(output, recordTrack[tracks - 1], 0);
        }
        // The "path" set above is only the folder; StartRecording replaces it with the full file
        // name before the output starts.
        rir_output_update(output, settings);
    }
    rir_data_release(settings);
}

// Hands the whole FFmpeg configuration to the output, which does its own encoding, so none of this
// class's encoders are attached. The "url" set here is replaced by a file name in StartRecording
// when the output goes to a file.
void AdvancedOutput::SetupFFmpeg()
{
    config_t *config = Config();
    rir_data_t *settings = rir_data_create();
    // One entry for each track, in track order; an unnamed track keeps its place with an empty
    // name so that the later ones do not move up.
    rir_data_array_t *audioNames = rir_data_array_create();
    for (const char *key : trackNames) {
        rir_data_t *item = rir_data_create();
        rir_data_set_string(item, "name", str(config, "AdvOut", key));
        rir_data_array_push_back(audioNames, item);
        rir_data_release(item);
    }
    rir_data_set_array(settings, "audio_names", audioNames);
    rir_data_array_release(audioNames);
    rir_data_set_string(settings, "url", str(config, "AdvOut", "FFURL"));
    rir_data_set_string(settings, "format_name", str(config, "AdvOut", "FFFormat"));
    rir_data_set_string(settings, "format_mime_type", str(config, "AdvOut", "FFFormatMimeType"));
    rir_data_set_string(settings, "muxer_settings", str(config, "AdvOut", "FFMCustom"));
    rir_data_set_int(settings, "gop_size", config_get_int(config, "AdvOut", "FFVGOPSize"));
    rir_data_set_int(settings, "video_bitrate", config_get_int(config, "AdvOut", "FFVBitrate"));
    rir_data_set_string(settings, "video_encoder", str(config, "AdvOut", "FFVEncoder"));
    rir_data_set_int(settings, "video_encoder_id", config_get_int(config, "AdvOut", "FFVEncoderId"));
    rir_data_set_string(settings, "video_settings", str(config, "AdvOut", "FFVCustom"));
    rir_data_set_int(settings, "audio_bitrate", config_get_int(config, "AdvOut", "FFABitrate"));
    rir_data_set_string(settings, "audio_encoder", str(config, "AdvOut", "FFAEncoder"));
    rir_data_set_int(settings, "audio_encoder_id", config_get_int(config, "AdvOut", "FFAEncoderId"));
    rir_data_set_string(settings, "audio_settings", str(config, "AdvOut", "FFACustom"));
    const char *rescale = config_get_string(config, "AdvOut", "FFRescaleRes");
    int cx = 0;
    int cy = 0;
    // The scale is passed on only when rescaling is on and both numbers are read and not zero;
    // "1280x0" leaves the size unset.
    if (config_get_bool(config, "AdvOut", "FFRescale") && rescale && *rescale &&
        sscanf(rescale, "%dx%d", &cx, &cy) == 2 && cx && cy) {
        rir_data_set_int(settings, "scale_width", cx);
        rir_data_set_int(settings, "scale_height", cy);
    }
    rir_output_set_mixers(fileOutput, size_t(config_get_int(config, "AdvOut", "FFAudioMixes")));
    // This output takes raw video and audio, so it is bound to the media directly where
    // SetupRecording attaches encoders.
    rir_output_set_media(fileOutput, rir_get_video(), rir_get_audio());
    rir_output_update(fileOutput, settings);
    rir_data_release(settings);
}

// Must be called only while nothing is active, as the callers check with Active(): encoders in use
// cannot be moved to another video or audio source. The media are bound first, then the encoders
// are attached to the outputs.
void AdvancedOutput::SetupOutputs()
{
    rir_encoder_set_video(videoStreaming, canvasVideo(vertical));
    if (videoRecording.Get())
        rir_encoder_set_video(videoRecording, rir_get_video());
    for (size_t i = 0; i < MAX_AUDIO_MIXES; ++i) {
        rir_encoder_set_audio(streamTrack[i], rir_get_audio());
        rir_encoder_set_audio(recordTrack[i], rir_get_audio());
    }
    rir_encoder_set_audio(streamAudioEnc, rir_get_audio());
    rir_encoder_set_audio(streamArchiveEnc, rir_get_audio());
    SetupStreaming();
    // The vertical canvas has nothing to record, so the recording set-up is left out.
    if (vertical)
        return;
    if (ffmpegOutput)
        SetupFFmpeg();
    else
        SetupRecording();
}

// Returns the zero-based mixer of the separate VOD track, or nothing. A custom server needs the
// global switch, other services must be Twitch, and the track must differ from the live one: VOD
// track 2 with live track 1 gives 1, while 2 with 2 gives nothing.
std::optional<size_t> AdvancedOutput::VodTrackMixerIdx(rir_service_t *service)
{
    config_t *config = Config();
    const bool enabled = config_get_bool(config, "AdvOut", "VodTrackEnabled");
    const int64_t vodTrack = config_get_int(config, "AdvOut", "VodTrackIndex");
    const int64_t streamTrack = config_get_int(config, "AdvOut", "TrackIndex");
    bool supported = false;
    if (same(rir_service_get_id(service), "rtmp_custom")) {
        config_t *global = GetGlobalConfig();
        supported = global && config_get_bool(global, "General", "EnableCustomServerVodTrack");
    } else {
        rir_data_t *settings = rir_service_get_settings(service);
        supported = settings && sameNoCase(rir_data_get_string(settings, "service"), "Twitch");
        if (settings)
            rir_data_release(settings);
    }
    if (enabled && supported && vodTrack != streamTrack && vodTrack > 0)
        return size_t(vodTrack - 1);
    return std::nullopt;
}

// The VOD audio travels in slot 1, beside the live audio in slot 0.
void AdvancedOutput::SetupVodTrack(rir_service_t *service)
{
    if (VodTrackMixerIdx(service)) {
        rir_output_set_audio_encoder(streamOutput, streamArchiveEnc, 1);
        return;
    }
    rir_encoder_t *current = rir_output_get_audio_encoder(streamOutput, 1);
    // Slot 1 may hold a regular track, so it is cleared only when the encoder there is the archive
    // one, recognised by its name. Renaming that encoder in the constructor would leave an old VOD
    // track attached here.
    if (current && same(rir_encoder_get_name(current), "adv_archive_audio"))
        rir_output_set_audio_encoder(streamOutput, nullptr, 1);
}

// Prepares everything for StartStreaming and reports through the continuation whether an output is
// ready. It tries multitrack video first and falls back to one plain stream output. The
// continuation may run after this call has returned, so the caller has to wait for its answer
// before starting.
std::shared_future<void> AdvancedOutput::SetupStreaming(rir_service_t *service, std::function<void(bool)> continuation)
{
    rir_encoder_set_video(videoStreaming, canvasVideo(vertical));
    if (videoRecording.Get())
        rir_encoder_set_video(videoRecording, rir_get_video());
    for (size_t i = 0; i < MAX_AUDIO_MIXES; ++i)
        rir_encoder_set_audio(recordTrack[i], rir_get_audio());
    rir_encoder_set_audio(streamAudioEnc, rir_get_audio());
    rir_encoder_set_audio(streamArchiveEnc, rir_get_audio());

    // While a recording runs on the shared encoder, the settings are left alone, so that setting
    // up a stream does not change the picture of the file being written.
    if (!useStreamEncoder || (!ffmpegOutput && !rir_output_active(fileOutput)))
        UpdateStreamSettings();
    UpdateAudioSettings();
    if (!Active())
        SetupOutputs();
    main->OutputStreamConfig();

    const char *type = GetStreamOutputType(service);
    // Without an output type there is nothing to set up. The continuation gets its answer at once,
    // and the caller still receives a future, from a guard that goes out of scope on return.
    if (!type) {
        continuation(false);
        auto guard = std::make_shared<StartMultitrackVideoStreamingGuard>();
        return guard->GetFutureWhenCleanupDone();
    }
    // Copied because the lambda can outlive the pointer that GetStreamOutputType returned.
    const std::string chosen = type;
    return SetupMultitrackVideo(
        service, str(Config(), "AdvOut", "AudioEncoder"), StreamTrackIndex() - 1, VodTrackMixerIdx(service),
        [this, chosen, continuation](std::optional<bool> result) {
            // A value means that the multitrack attempt settled the matter, well or badly, and is
            // passed on. An empty result asks for the ordinary output made below.
            if (result) {
                continuation(*result);
                return;
            }
            // The output is kept from one stream to the next and made anew only when the service
            // needs another type. The signals are disconnected first because they are tied to the
            // output about to be replaced, and outputType changes only after success, so a failed
            // creation is tried again next time.
            if (outputType != chosen || !streamOutput.Get()) {
                DisconnectStreamSignals();
                rir_output_t *output =
                    rir_output_create(chosen.c_str(), make_output_name("adv_stream", index).c_str(), nullptr, nullptr);
                if (!output) {
                    blog(LOG_WARNING, "Creation of stream output type '%s' failed!", chosen.c_str());
                    continuation(false);
                    return;
                }
                blog(LOG_INFO, "%s-%p output created by VEXIL.", "operator()", (void *)output);
                AdoptOutput(streamOutput, RIROutputSet::Streaming, output);
                outputType = chosen;
            }
            // Also after a multitrack attempt, which took the connections over.
            ConnectStreamSignals(streamOutput);
            rir_output_set_video_encoder(streamOutput, videoStreaming);
            // Slot 0 gets the single stream encoder first; with a multitrack protocol the loop
            // then overwrites it with the first selected track, and the rest follow from slot 1.
            rir_output_set_audio_encoder(streamOutput, streamAudioEnc, 0);
            if (MultiTrackProtocol()) {
                const int64_t mixes = config_get_int(Config(), "AdvOut", "StreamMultiTrackAudioMixes");
                size_t idx = 0;
                for (size_t i = 0; i < MAX_AUDIO_MIXES; ++i)
                    if (mixes & (int64_t(1) << i))
                        rir_output_set_audio_encoder(streamOutput, streamTrack[i], idx++);
            }
            continuation(true);
        });
}

// Starts the output that SetupStreaming prepared. A null from PrepareStreamStart ends the attempt,
// and a failed rir_output_start goes through StreamStartFailed before false is returned.
bool AdvancedOutput::StartStreaming(rir_service_t *service)
{
    rir_output_t *output = PrepareStreamStart(service, useStreamEncoder);
    if (!output)
        return false;
    const bool multitrack = multitrackVideo && multitrackVideoActive;
    // The multitrack output keeps the service its configuration made (server, key and configuration id):
    // the profile's service set over it would send the tracks to the plain server with the plain key.
    if (!multitrack)
        rir_output_set_service(output, service);
    const char *protocol = rir_service_get_protocol(main->GetService());
    // Comparing four characters also admits "rtmps". Other protocols skip the VOD track, since
    // slot 1 may belong to their own track list.
    if (protocol && strncasecmp(protocol, "rtmp", 4) == 0)
        SetupVodTrack(service);
    vex_log_output_info(output, service, "StartStreaming");
    rir_output_set_orbin_vudizara(output, main->OutputShoppingLiveChosen());
    if (rir_output_start(output)) {
        // In this mode the local copy of a multitrack stream starts before the codec records go out.
        if (multitrack)
            multitrackVideo->StartedStreaming();
        sendCodecAnalog(rir_output_get_video_encoder(output));
        sendCodecAnalog(rir_output_get_audio_encoder(output, 0));
        return true;
    }
    StreamStartFailed(output);
    return false;
}

bool AdvancedOutput::StartRecording()
{
    config_t *config = Config();
    LogBasicProfile(vex_config_get_file_path(config), "StartRecording");
    if (vertical)
        return false;
    // A shared encoder that is already streaming must not get new settings in mid-broadcast, so
    // they are refreshed only while the stream is idle. A separate recording encoder is always
    // refreshed from its JSON.
    if (useStreamEncoder) {
        if (!rir_output_active(CurrentStreamOutput()))
            UpdateStreamSettings();
    } else if (!ffmpegOutput) {
        RIRDataAutoRelease settings = GetDataFromJsonFile(main, "recordEncoder.json");
        rir_encoder_update(videoRecording, settings);
    }
    UpdateAudioSettings();
    if (!Active())
        SetupOutputs();

    // An FFmpeg output that goes to a URL needs no file name and skips this block. Otherwise the
    // FFmpeg and the ordinary recording use the same steps with different profile keys, and the
    // name is handed over as "url" or "path".
    if (!ffmpegOutput || ffmpegRecording) {
        const char *folder = str(config, "AdvOut", ffmpegRecording ? "FFFilePath" : "RecFilePath");
        const char *extension = str(config, "AdvOut", ffmpegRecording ? "FFExtension" : "RecFormat2");
        const bool noSpace =
            config_get_bool(config, "AdvOut", ffmpegRecording ? "FFFileNameWithoutSpace" : "RecFileNameWithoutSpace");
        const bool overwrite = config_get_bool(config, "Output", "OverwriteIfExists");
        const char *formatting = str(config, "Output", "FilenameFormatting");
        const std::string file =
            GetRecordingFilename(folder, extension, noSpace, overwrite, formatting, ffmpegRecording);
        rir_data_t *settings = rir_data_create();
        rir_data_set_string(settings, ffmpegRecording ? "url" : "path", file.c_str());
        // When splitting, the output names the later files itself, so it needs the folder, the
        // name pattern and the extension besides the first full name.
        if (config_get_bool(config, "AdvOut", "RecSplitFile")) {
            const char *splitType = str(config, "AdvOut", "RecSplitFileType");
            rir_data_set_string(settings, "directory", folder);
            rir_data_set_string(settings, "format", formatting);
            rir_data_set_string(settings, "extension", GetFormatExt(extension).c_str());
            rir_data_set_bool(settings, "allow_spaces", !noSpace);
            rir_data_set_bool(settings, "allow_overwrite", overwrite);
            rir_data_set_bool(settings, "split_file", true);
            // The profile counts in minutes and the output in seconds: 15 becomes 900. Only the
            // limit of the chosen type is set and the other is 0; a type that is neither "Time"
            // nor "Size" leaves both at 0.
            rir_data_set_int(settings, "max_time_sec",
                             sameNoCase(splitType, "Time") ? config_get_int(config, "AdvOut", "RecSplitFileTime") * 60
                                                           : 0);
            rir_data_set_int(settings, "max_size_mb",
                             sameNoCase(splitType, "Size") ? config_get_int(config, "AdvOut", "RecSplitFileSize") : 0);
        }
        rir_output_update(fileOutput, settings);
        rir_data_release(settings);
    }

    if (rir_output_start(fileOutput)) {
        sendCodecAnalog(rir_output_get_video_encoder(fileOutput));
        sendCodecAnalog(rir_output_get_audio_encoder(fileOutput, 0));
        return true;
    }
    // The output's own error is shown when it has one; null and an empty text both fall back to
    // the generic message.
    const char *error = rir_output_get_last_error(fileOutput);
    ShowOutputAlert("Output.StartRecordingFailed",
                    error && *error ? QString::fromUtf8(error) : OutputStr("Output.StartFailedGeneric.Mac"), false);
    return false;
}

// Follows the same steps as StartRecording, but passes a folder and a name pattern instead of a
// finished file name, because a replay is named when it is saved.
bool AdvancedOutput::StartReplayBuffer()
{
    if (vertical || !replayBuffer.Get())
        return false;
    config_t *config = Config();
    if (useStreamEncoder) {
        if (!rir_output_active(CurrentStreamOutput()))
            UpdateStreamSettings();
    } else if (!ffmpegOutput) {
        RIRDataAutoRelease settings = GetDataFromJsonFile(main, "recordEncoder.json");
        rir_encoder_update(videoRecording, settings);
    }
    UpdateAudioSettings();
    if (!Active())
        SetupOutputs();
    if (!ffmpegOutput || ffmpegRecording) {
        const char *folder = str(config, "AdvOut", ffmpegRecording ? "FFFilePath" : "RecFilePath");
        const char *extension = str(config, "AdvOut", ffmpegRecording ? "FFExtension" : "RecFormat2");
        const bool noSpace =
            config_get_bool(config, "AdvOut", ffmpegRecording ? "FFFileNameWithoutSpace" : "RecFileNameWithoutSpace");
        // The prefix and suffix come from the "SimpleOutput" section in this mode too; moving the
        // keys would lose the user's stored values.
        const std::string format =
            GetFormatString(str(config, "Output", "FilenameFormatting"), str(config, "SimpleOutput", "RecRBPrefix"),
                            str(config, "SimpleOutput", "RecRBSuffix"));
        rir_data_t *settings = rir_data_create();
        rir_data_set_string(settings, "directory", folder);
        rir_data_set_string(settings, "format", format.c_str());
        rir_data_set_string(settings, "extension", GetFormatExt(extension).c_str());
        rir_data_set_bool(settings, "allow_spaces", !noSpace);
        rir_data_set_int(settings, "max_time_sec", config_get_int(config, "AdvOut", "RecRBTime"));
        // With a bitrate-based rate control the size limit is 0 and RecRBTime alone bounds the
        // buffer; for the other modes the size per second is not known beforehand, so RecRBSize is
        // passed as well.
        rir_data_set_int(settings, "max_size_mb", usesBitrate ? 0 : config_get_int(config, "AdvOut", "RecRBSize"));
        rir_output_update(replayBuffer, settings);
        rir_data_release(settings);
    }
    if (rir_output_start(replayBuffer))
        return true;
    const char *error = rir_output_get_last_error(replayBuffer);
    ShowOutputAlert("Output.StartReplayFailed",
                    error && *error ? QString::fromUtf8(error) : OutputStr("Output.StartFailedGeneric.Mac"), false);
    return false;
}

// A forced stop goes straight to the current output, whichever kind it is. A normal stop of a
// multitrack stream goes through its own object instead, and without any output the call does
// nothing.
void AdvancedOutput::StopStreaming(bool force)
{
    rir_output_t *output = CurrentStreamOutput();
    if (force) {
        if (output)
            rir_output_force_stop(output);
    } else if (multitrackVideo && multitrackVideoActive) {
        multitrackVideo->StopStreaming();
    } else if (output) {
        rir_output_stop(output);
    }
}

// The vertical instance also owns a file output from the constructor but never starts it, so it is
// not stopped here either.
void AdvancedOutput::StopRecording(bool force)
{
    if (vertical)
        return;
    force ? rir_output_force_stop(fileOutput) : rir_output_stop(fileOutput);
}

void AdvancedOutput::StopReplayBuffer(bool force)
{
    if (vertical)
        return;
    force ? rir_output_force_stop(replayBuffer) : rir_output_stop(replayBuffer);
}

// Asks the output itself rather than a flag, so the answer covers the multitrack output whenever
// that is the current one.
bool AdvancedOutput::StreamingActive() const
{
    return rir_output_active(CurrentStreamOutput());
}

bool AdvancedOutput::RecordingActive() const
{
    return !vertical && rir_output_active(fileOutput);
}

bool AdvancedOutput::ReplayBufferActive() const
{
    return !vertical && rir_output_active(replayBuffer);
}

// The caller owns the returned handler, and the constructor's exceptions pass through. The index,
// 1 for vertical and 0 for horizontal, also goes into the output names, which keeps the two
// canvases' outputs apart.
BasicOutputHandler *CreateAdvancedOutputHandler(IOutputHost *main, VEXOutputHandler *owner, bool vertical)
{
    return new AdvancedOutput(main, owner, vertical ? 1 : 0);
}
