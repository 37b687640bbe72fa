/*
 * Turns the profile's "SimpleOutput" settings into the encoders and outputs for streaming,
 * recording and the replay buffer. The constructor creates the encoders and the file outputs,
 * without bitrates or media; the stream output is made later, when a stream is set up. Starting
 * anything then runs in a fixed order: settings and media go to the encoders, the encoders to the
 * output, and the output is started last. Recording either shares the stream's encoders, uses its
 * own, or leaves encoding to FFmpeg, and two flags, usingRecordingPreset and ffmpegOutput, carry
 * that choice through the later methods. The vertical canvas only streams.
 */
#include "simple-output.h"

#include "multitrack-video-output.h"
#include "audio-encoders.h"
#include "outputs-log.h"

#include <file-naming.h>
#include <RIRApp.h>

#include <rir/rir-vertical.h>

#include <QString>

#include <cmath>
#include <stdexcept>
#include <string_view>

namespace {

// A null text equals nothing, not even an empty value, so unset settings can be passed in
// directly.
bool is(const char *text, const char *value)
{
    return text && strcmp(text, value) == 0;
}

// An unset key reads as an empty string, so callers can compare or copy the result without a null
// check.
const char *str(config_t *config, const char *section, const char *key)
{
    const char *value = config_get_string(config, section, key);
    return value ? value : "";
}

// Null counts as an empty string here, unlike in is(), so two nulls compare equal. Letter case is
// ignored: "twitch" matches "Twitch".
bool sameNoCase(const char *a, const char *b)
{
    return QString::fromUtf8(a ? a : "").compare(QString::fromUtf8(b ? b : ""), Qt::CaseInsensitive) == 0;
}

// The track encoders of the set bits of a mask, at indexes 0, 1, 2 ... without gaps.
void setTrackEncoders(rir_output_t *output, EncoderRef *tracks, int64_t mask)
{
    // The output's slots are filled by idx, not by track number: mask 5 (bits 0 and 2) puts
    // tracks[0] in slot 0 and tracks[2] in slot 1. The names from setAudioTrackNames rely on the
    // same order.
    size_t idx = 0;
    for (size_t i = 0; i < MAX_AUDIO_MIXES; ++i)
        if (mask & (int64_t(1) << i))
            rir_output_set_audio_encoder(output, tracks[i], idx++);
}

// The file's audio tracks are titled with the names the user gave the tracks ("AdvOut" "Track1Name"
// ...), one per track in the order UpdateRecording sets them; a track without a name gets no title
// (the encoders' own names, "simple_aac" and the like, are no names for a user).
void setAudioTrackNames(rir_data_t *settings, config_t *config)
{
    // Indexed by the track loop below, so it needs an entry for each of the MAX_AUDIO_MIXES
    // tracks.
    static const char *const keys[] = {"Track1Name", "Track2Name", "Track3Name",
                                       "Track4Name", "Track5Name", "Track6Name"};
    // The same test as in UpdateRecording and UpdateRecordingAudioSettings. The three must agree,
    // or the titles would not match the encoders attached to the file.
    const bool separateTracks = !is(str(config, "SimpleOutput", "RecFormat2"), "flv") &&
                                !is(str(config, "SimpleOutput", "RecQuality"), "Stream");
    // FLV files and recordings that share the stream's encoders hold one audio track; mask 1 gives
    // it the name of the first track.
    const int64_t mask = separateTracks ? config_get_int(config, "SimpleOutput", "RecTracks") : 1;
    rir_data_array_t *names = rir_data_array_create();
    for (size_t i = 0; i < MAX_AUDIO_MIXES; ++i) {
        if (!(mask & (int64_t(1) << i)))
            continue;
        // An unnamed track still adds an item, with an empty name, so later names keep their
        // positions. With mask 5 and only the third track named, the array is an empty name
        // followed by that name.
        rir_data_t *item = rir_data_create();
        rir_data_set_string(item, "name", str(config, "AdvOut", keys[i]));
        rir_data_array_push_back(names, item);
        // The array holds its own reference by now; this drops the one from rir_data_create, as
        // the release after the loop does for the array.
        rir_data_release(item);
    }
    rir_data_set_array(settings, "audio_names", names);
    rir_data_array_release(names);
}

// May be null while the canvas has no video; Update checks for that before it touches the
// encoders.
video_t *canvasVideo(bool vertical)
{
    return vertical ? vex_get_vertical_video_t() : rir_get_video();
}

// Walks the registered encoder types until the enumeration ends. A type is registered only if its
// plugin loaded, so this tells whether an id can be used at all.
bool EncoderAvailable(const char *id)
{
    const char *type = nullptr;
    for (size_t i = 0; rir_enum_encoder_types(i, &type); ++i)
        if (type && strcmp(type, id) == 0)
            return true;
    return false;
}

} // namespace

// Maps the encoder kind stored in the settings to an encoder id. The result is never null: a null,
// empty or unknown kind falls back to x264. Both x264 kinds give the same id, so the low-CPU
// variant has to be remembered separately, in lowCPUx264.
const char *get_simple_output_encoder(const char *kind)
{
    const std::string_view k(kind ? kind : "");
    if (k == "x264" || k == "x264_lowcpu")
        return "rir_x264";
    if (k == "qsv")
        return "rir_qsv11_v2";
    if (k == "qsv_av1")
        return "rir_qsv11_av1";
    if (k == "amd")
        return "h264_texture_amf";
    if (k == "amd_hevc")
        return "h265_texture_amf";
    if (k == "amd_av1")
        return "av1_texture_amf";
    // Prefers the texture encoder and falls back to the FFmpeg one where it is not registered.
    // Update recognises the fallback by its "ffmpeg_" prefix, because the preset then goes under
    // another settings key.
    if (k == "nvenc")
        return EncoderAvailable("rir_nvenc_h264_tex") ? "rir_nvenc_h264_tex" : "ffmpeg_nvenc";
    if (k == "nvenc_hevc")
        return EncoderAvailable("rir_nvenc_hevc_tex") ? "rir_nvenc_hevc_tex" : "ffmpeg_hevc_nvenc";
    if (k == "nvenc_av1")
        return "rir_nvenc_av1_tex";
    if (k == "apple_h264")
        return "com.apple.videotoolbox.videoencoder.ave.avc";
    if (k == "apple_hevc")
        return "com.apple.videotoolbox.videoencoder.ave.hevc";
    return "rir_x264";
}

// The settings key under which the preset of an encoder kind is stored, since each family has its
// own preset names. For example "nvenc_hevc" reads "NVENCPreset2", while x264 and the Apple kinds
// share "Preset".
const char *simple_output_preset_key(const char *kind)
{
    const std::string_view k(kind ? kind : "");
    if (k == "qsv" || k == "qsv_av1")
        return "QSVPreset";
    if (k == "amd" || k == "amd_hevc")
        return "AMDPreset";
    if (k == "amd_av1")
        return "AMDAV1Preset";
    if (k == "nvenc" || k == "nvenc_hevc" || k == "nvenc_av1")
        return "NVENCPreset2";
    return "Preset";
}

// Returns the first registered encoder whose codec matches exactly, so registration order decides
// between several. Null if the codec is null or no encoder produces it.
const char *FindAudioEncoderFromCodec(const char *codec)
{
    const char *id = nullptr;
    for (size_t i = 0; rir_enum_encoder_types(i, &id); ++i) {
        const char *each = id ? rir_get_encoder_codec(id) : nullptr;
        if (each && codec && strcmp(each, codec) == 0)
            return id;
    }
    return nullptr;
}

// Shared by the AAC and Opus variants. A null id means that no encoder exists for the requested
// bitrate; ref is then emptied, so it cannot keep an earlier encoder, and the caller gets false.
// The function argument only names the caller in the log.
static bool createSimpleAudioEncoder(EncoderRef &ref, const char *id, const char *name, size_t idx,
                                     const char *function)
{
    if (!id) {
        ref.Reset();
        return false;
    }
    rir_encoder_t *encoder = rir_audio_encoder_create(id, name, nullptr, idx, nullptr);
    // Hands the reference from the create call over to ref, which is why nothing here releases the
    // encoder.
    ref.Adopt(encoder);
    if (encoder)
        blog(LOG_INFO, "%s-%p audio encoder created by VEXIL.", function, (void *)encoder);
    return encoder != nullptr;
}

// The bitrate only selects the encoder id; it is not set on the encoder. Update and
// UpdateRecordingAudioSettings pass the actual bitrate later. idx is the audio mixer the encoder
// takes its sound from.
bool CreateSimpleAACEncoder(EncoderRef &ref, int bitrate, const char *name, size_t idx)
{
    return createSimpleAudioEncoder(ref, GetSimpleAACEncoderForBitrate(bitrate), name, idx, "CreateSimpleAACEncoder");
}

bool CreateSimpleOpusEncoder(EncoderRef &ref, int bitrate, const char *name, size_t idx)
{
    return createSimpleAudioEncoder(ref, GetSimpleOpusEncoderForBitrate(bitrate), name, idx, "CreateSimpleOpusEncoder");
}

// Creates the encoders and file outputs from the profile as it is now. Any failure throws
// std::runtime_error, so a handler that exists has its stream encoders and a file output. The
// replay buffer is optional and may stay null.
SimpleOutput::SimpleOutput(IOutputHost *main_, VEXOutputHandler *owner_, size_t index_)
    : BasicOutputHandler(main_, owner_, index_)
{
    config_t *config = Config();
    const char *encoder = str(config, "SimpleOutput", "StreamEncoder");
    const bool opus = is(str(config, "SimpleOutput", "StreamAudioEncoder"), "opus");

    // The stream's encoders have to exist before LoadRecordingPreset runs, because the "Stream"
    // quality shares them with the recording.
    LoadStreamingPreset_Lossy(get_simple_output_encoder(encoder));

    // Picks the codec once for both stream encoders. Each call gives a name for either codec, and
    // the one in use is passed on.
    auto makeAudio = [opus](EncoderRef &ref, int bitrate, const char *aac, const char *opusName, size_t mixer) {
        return opus ? CreateSimpleOpusEncoder(ref, bitrate, opusName, mixer)
                    : CreateSimpleAACEncoder(ref, bitrate, aac, mixer);
    };
    // The live track takes mixer 0; the archive track below takes mixer 1, so the two can carry
    // different sound. SetupVodTrack later finds the archive encoder by its name
    // "simple_archive_audio", so the names must stay in step.
    if (!makeAudio(audioStreaming, GetAudioBitrate(), "simple_aac", "simple_opus", 0))
        throw std::runtime_error("Failed to create audio streaming encoder (simple output)");
    if (!makeAudio(audioArchive, GetAudioBitrate(), "simple_archive_audio", "simple_archive_audio", 1))
        throw std::runtime_error("Failed to create audio archive encoder (simple output)");

    LoadRecordingPreset();

    // With lossless recording, LoadRecordingPreset has already created the file output. No replay
    // buffer is made then, and StartReplayBuffer returns false.
    if (!ffmpegOutput) {
        if (!vertical && config_get_bool(config, "SimpleOutput", "RecRB")) {
            const char *hotkeyText = config_get_string(config, "Hotkeys", "ReplayBuffer");
            rir_data_t *hotkeys = hotkeyText ? rir_data_create_from_json(hotkeyText) : nullptr;
            rir_output_t *output = rir_output_create(
                "replay_buffer", make_output_name(OutputStr("ReplayBuffer").toUtf8().constData(), index).c_str(),
                nullptr, hotkeys);
            // Released before the output is checked, so the throw below cannot leak it.
            if (hotkeys)
                rir_data_release(hotkeys);
            if (!output)
                throw std::runtime_error("Failed to create replay buffer output (simple output)");
            blog(LOG_INFO, "%s-%p output created by VEXIL.", "SimpleOutput", (void *)output);
            AdoptOutput(replayBuffer, RIROutputSet::ReplayBuffer, output);
            NameReplaySaveHotkey(output);
            // The replay buffer's events are connected only where the output exists. The file
            // output's are connected after this block, as every path has one by then.
            signal_handler_t *signal = rir_output_get_signal_handler(output);
            startReplayBuffer.Connect(signal, "start", RIRStartReplayBuffer, this);
            stopReplayBuffer.Connect(signal, "stop", RIRStopReplayBuffer, this);
            replayBufferStopping.Connect(signal, "stopping", RIRReplayBufferStopping, this);
            replayBufferSaved.Connect(signal, "saved", RIRReplayBufferSaved, this);
        }
        // The output type is fixed here: "hybrid_mp4" needs its own output, the other formats go
        // through the FFmpeg muxer. Switching to or from hybrid MP4 therefore takes a new handler.
        const bool hybrid = is(str(config, "SimpleOutput", "RecFormat2"), "hybrid_mp4");
        rir_output_t *output =
            rir_output_create(hybrid ? "mp4_output" : "ffmpeg_muxer",
                              make_output_name("simple_file_output", index).c_str(), nullptr, nullptr);
        if (!output)
            throw std::runtime_error("Failed to create recording output (simple output)");
        blog(LOG_INFO, "%s-%p output created by VEXIL.", "SimpleOutput", (void *)output);
        AdoptOutput(fileOutput, RIROutputSet::Recording, output);
    }
    // fileOutput is set on either path: by LoadRecordingPreset_Lossless or just above.
    signal_handler_t *signal = rir_output_get_signal_handler(fileOutput);
    startRecording.Connect(signal, "start", RIRStartRecording, this);
    stopRecording.Connect(signal, "stop", RIRStopRecording, this);
    recordStopping.Connect(signal, "stopping", RIRRecordStopping, this);
}

SimpleOutput::~SimpleOutput() = default;

// The configured bitrate moved to the nearest one that the chosen codec's encoders offer, so the
// result can differ from the stored number.
int SimpleOutput::GetAudioBitrate() const
{
    config_t *config = main->OutputProfileConfig();
    const int bitrate = int(config_get_uint(config, "SimpleOutput", "ABitrate"));
    if (is(str(config, "SimpleOutput", "StreamAudioEncoder"), "opus"))
        return FindClosestAvailableSimpleOpusBitrate(bitrate);
    return FindClosestAvailableSimpleAACBitrate(bitrate);
}

// Created without settings or video: Update supplies the former and SetupOutputs the latter before
// a stream starts.
void SimpleOutput::LoadStreamingPreset_Lossy(const char *encoderId)
{
    rir_encoder_t *encoder = rir_video_encoder_create(encoderId, "simple_video_stream", nullptr, nullptr);
    if (!encoder)
        throw std::runtime_error("Failed to create video streaming encoder (simple output)");
    blog(LOG_INFO, "%s-%p video encoder created by VEXIL.", "LoadStreamingPreset_Lossy", (void *)encoder);
    videoStreaming.Adopt(encoder);
}

// A video encoder for the recording alone, so its quality does not depend on the stream's bitrate.
// UpdateRecordingSettings gives it its settings before each recording.
void SimpleOutput::LoadRecordingPreset_Lossy(const char *encoderId)
{
    rir_encoder_t *encoder = rir_video_encoder_create(encoderId, "simple_video_recording", nullptr, nullptr);
    if (!encoder)
        throw std::runtime_error("Failed to create video recording encoder (simple output)");
    blog(LOG_INFO, "%s-%p video encoder created by VEXIL.", "LoadRecordingPreset_Lossy", (void *)encoder);
    videoRecording.Adopt(encoder);
}

// Here the FFmpeg output encodes by itself, to Ut Video and 16-bit PCM in an AVI file. No encoder
// objects are made; SetupOutputs hands it raw video and audio instead. ConfigureRecording uses the
// "avi" extension to match the format set here.
void SimpleOutput::LoadRecordingPreset_Lossless()
{
    rir_output_t *output =
        rir_output_create("ffmpeg_output", make_output_name("simple_ffmpeg_output", index).c_str(), nullptr, nullptr);
    if (!output)
        throw std::runtime_error("Failed to create recording FFmpeg output (simple output)");
    blog(LOG_INFO, "%s-%p output created by VEXIL.", "LoadRecordingPreset_Lossless", (void *)output);
    AdoptOutput(fileOutput, RIROutputSet::Recording, output);
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "format_name", "avi");
    rir_data_set_string(settings, "video_encoder", "utvideo");
    rir_data_set_string(settings, "audio_encoder", "pcm_s16le");
    rir_output_update(fileOutput, settings);
    rir_data_release(settings);
}

// Sets the two flags that the other methods branch on. "Stream" leaves both false and shares the
// stream's encoders; "Lossless" sets both; any other quality sets usingRecordingPreset alone and
// creates separate encoders. The encoder kind and quality are remembered here, and
// UpdateRecordingSettings uses these copies rather than the profile.
void SimpleOutput::LoadRecordingPreset()
{
    config_t *config = Config();
    const char *quality = str(config, "SimpleOutput", "RecQuality");
    const char *encoder = str(config, "SimpleOutput", "RecEncoder");
    const char *audioEncoder = str(config, "SimpleOutput", "RecAudioEncoder");
    videoEncoder = encoder;
    videoQuality = quality;
    ffmpegOutput = false;

    if (is(quality, "Stream")) {
        // Both refer to the same encoders from here on, so the settings that Update applies to the
        // stream also decide how the recording looks and sounds.
        videoRecording.Share(videoStreaming);
        audioRecording.Share(audioStreaming);
        usingRecordingPreset = false;
        return;
    }
    if (is(quality, "Lossless")) {
        LoadRecordingPreset_Lossless();
        usingRecordingPreset = true;
        ffmpegOutput = true;
        return;
    }
    // Both x264 kinds create the same encoder, so this flag is all that separates them later: it
    // lowers the CRF by 2 and selects the "ultrafast" preset.
    lowCPUx264 = is(encoder, "x264_lowcpu");
    LoadRecordingPreset_Lossy(get_simple_output_encoder(encoder));
    usingRecordingPreset = true;
    const bool opus = is(audioEncoder, "opus");
    // This single encoder serves FLV files, which hold one audio track; the encoders in audioTrack
    // serve the formats with several.
    const bool made = opus ? CreateSimpleOpusEncoder(audioRecording, 192, "simple_opus_recording", 0)
                           : CreateSimpleAACEncoder(audioRecording, 192, "simple_aac_recording", 0);
    if (!made)
        throw std::runtime_error("Failed to create audio recording encoder (simple output)");
    // One encoder per mixer, whichever tracks are selected, so that RecTracks can change between
    // recordings without new encoders.
    for (int i = 0; i < MAX_AUDIO_MIXES; ++i) {
        // Just large enough: "simple_opus_recording" has 21 characters, which leaves room for one
        // digit and the terminator. A longer name or a two-digit index would be cut off.
        char name[23];
        snprintf(name, sizeof(name), opus ? "simple_opus_recording%d" : "simple_aac_recording%d", i);
        const bool track = opus ? CreateSimpleOpusEncoder(audioTrack[i], GetAudioBitrate(), name, size_t(i))
                                : CreateSimpleAACEncoder(audioTrack[i], GetAudioBitrate(), name, size_t(i));
        if (!track)
            throw std::runtime_error("Failed to create multi-track audio recording encoder (simple output)");
    }
}

// Builds the stream's encoder settings from the profile, lets the service adjust them, and applies
// them to the video encoder and both audio encoders. When the recording shares the stream's
// encoders, this sets its quality as well.
void SimpleOutput::Update()
{
    config_t *config = Config();
    const char *encoderKind = str(config, "SimpleOutput", "StreamEncoder");
    const char *presetKey = simple_output_preset_key(encoderKind);
    const char *preset = str(config, "SimpleOutput", presetKey);
    const int videoBitrate = int(config_get_uint(config, "SimpleOutput", "VBitrate"));
    const int audioBitrate = GetAudioBitrate();
    const bool advanced = config_get_bool(config, "SimpleOutput", "UseAdvanced");

    rir_data_t *videoSettings = rir_data_create();
    rir_data_t *audioSettings = rir_data_create();
    const char *id = rir_encoder_get_id(videoStreaming);
    // The FFmpeg NVENC encoders take this preset under "preset2", the others under "preset".
    // Example: "nvenc" that fell back to "ffmpeg_nvenc" writes "preset2", but "rir_nvenc_h264_tex"
    // writes "preset".
    const bool preset2 = id && strncmp(id, "ffmpeg_", 7) == 0 && is(presetKey, "NVENCPreset2");
    rir_data_set_string(videoSettings, preset2 ? "preset2" : "preset", preset);
    rir_data_set_string(videoSettings, "rate_control", "CBR");
    rir_data_set_int(videoSettings, "bitrate", videoBitrate);
    if (advanced)
        rir_data_set_string(videoSettings, "x264opts", str(config, "SimpleOutput", "x264Settings"));
    rir_data_set_string(audioSettings, "rate_control", "CBR");
    rir_data_set_int(audioSettings, "bitrate", audioBitrate);

    // The service may change the values in both objects, for example cap the bitrate, so this has
    // to come after they are filled and before the encoders are updated.
    rir_service_apply_encoder_settings(main->GetService(), videoSettings, audioSettings);
    if (config_get_bool(config, "Stream1", "IgnoreRecommended")) {
        blog(LOG_INFO, "User is ignoring service bitrate limits.");
        // Puts back the user's bitrates after the service has had its say. Only the bitrates
        // return; other changes by the service stay.
        rir_data_set_int(videoSettings, "bitrate", videoBitrate);
        rir_data_set_int(audioSettings, "bitrate", audioBitrate);
    }

    // Without canvas video the encoders keep the settings they had.
    if (video_t *video = canvasVideo(vertical)) {
        const video_output_info *info = video_output_get_info(video);
        const video_format format = info ? info->format : VIDEO_FORMAT_NONE;
        // These four are the 4:2:0 formats, with 8 or 10 bits. For any other canvas format, or an
        // unknown one, the encoder is asked to take NV12, so the frames are converted for the
        // stream.
        if (format != VIDEO_FORMAT_I420 && format != VIDEO_FORMAT_NV12 && format != VIDEO_FORMAT_I010 &&
            format != VIDEO_FORMAT_P010)
            rir_encoder_set_preferred_video_format(videoStreaming, VIDEO_FORMAT_NV12);
        OptimizeStreamingVideoSettings(videoStreaming, videoSettings);
        rir_encoder_update(videoStreaming, videoSettings);
        rir_encoder_update(audioStreaming, audioSettings);
        rir_encoder_update(audioArchive, audioSettings);
    }
    rir_data_release(videoSettings);
    rir_data_release(audioSettings);
}

// Binds the encoders to the current video and audio, and refreshes the stream settings on the way.
// The callers run it only while no output is active, since media cannot be exchanged under a
// running encoder. The vertical canvas stops after the stream encoders.
void SimpleOutput::SetupOutputs()
{
    rir_encoder_set_video(videoStreaming, canvasVideo(vertical));
    rir_encoder_set_audio(audioStreaming, rir_get_audio());
    rir_encoder_set_audio(audioArchive, rir_get_audio());
    Update();
    if (vertical)
        return;
    blog(LOG_INFO, "%s: usingRecordingPreset=%d, ffmpegOutput=%d", "SetupOutputs", usingRecordingPreset ? 1 : 0,
         ffmpegOutput ? 1 : 0);
    config_t *config = Config();
    if (usingRecordingPreset) {
        if (ffmpegOutput) {
            // The FFmpeg output has no encoders, so it gets the raw media directly.
            rir_output_set_media(fileOutput, rir_get_video(), rir_get_audio());
        } else {
            rir_encoder_set_video(videoRecording, rir_get_video());
            if (!is(str(config, "SimpleOutput", "RecFormat2"), "flv")) {
                // Only the selected tracks get audio. UpdateRecording attaches encoders by the
                // same mask, so each attached one has its source.
                const int64_t tracks = config_get_int(config, "SimpleOutput", "RecTracks");
                for (size_t i = 0; i < MAX_AUDIO_MIXES; ++i)
                    if (tracks & (int64_t(1) << i))
                        rir_encoder_set_audio(audioTrack[i], rir_get_audio());
            } else {
                rir_encoder_set_audio(audioRecording, rir_get_audio());
            }
        }
    } else {
        // In this case audioRecording is the stream's own audio encoder, bound above already.
        rir_encoder_set_audio(audioRecording, rir_get_audio());
    }
}

// Lowers the CRF, which means better quality, for small pictures, where compression shows more.
// The diagonal is capped at 2000, so larger sizes change nothing: 1920x1080 (about 2203) keeps 23.
// At 1280x720 the diagonal is about 1469, the fraction about 0.27 and the cut 2, so 23 becomes 21,
// or 19 with low-CPU x264. From the bases 16 and 23 the result cannot fall below 4.
int SimpleOutput::CalcCRF(int crf)
{
    rir_video_info ovi{};
    rir_get_video_info(&ovi);
    const uint64_t cx = config_get_uint(Config(), "Video", "OutputCX");
    const uint64_t cy = config_get_uint(Config(), "Video", "OutputCY");
    const double diagonal = std::sqrt(double(cx * cx + cy * cy));
    if (lowCPUx264)
        crf -= 2;
    const double fraction = 1.0 - std::min(diagonal, 2000.0) / 2000.0;
    return crf - int(fraction * 10.0);
}

// Constant quality instead of the stream's constant bitrate. The low-CPU kind uses a faster
// preset, and CalcCRF has already lowered its CRF to make up for some of the loss.
void SimpleOutput::UpdateRecordingSettings_x264_crf(int crf)
{
    rir_data_t *settings = rir_data_create();
    rir_data_set_int(settings, "crf", crf);
    rir_data_set_bool(settings, "use_bufsize", true);
    rir_data_set_string(settings, "rate_control", "CRF");
    rir_data_set_string(settings, "profile", "high");
    rir_data_set_string(settings, "preset", lowCPUx264 ? "ultrafast" : "veryfast");
    rir_encoder_update(videoRecording, settings);
    rir_data_release(settings);
}

// Asks the encoder itself whether its rate control list offers ICQ. A missing property list or
// property counts as no.
static bool icq_available(rir_encoder_t *encoder)
{
    rir_properties_t *props = rir_encoder_properties(encoder);
    rir_property_t *rate = props ? rir_properties_get(props, "rate_control") : nullptr;
    bool found = false;
    const size_t count = rate ? rir_property_list_item_count(rate) : 0;
    for (size_t i = 0; i < count; ++i) {
        const char *value = rir_property_list_item_string(rate, i);
        found = found || (value && strcmp(value, "ICQ") == 0);
    }
    // The property belongs to props, so this has to wait until its items have been read.
    if (props)
        rir_properties_destroy(props);
    return found;
}

// Uses ICQ where the encoder offers it, and otherwise CQP with the same number. AV1 takes CQP in
// either case.
void SimpleOutput::UpdateRecordingSettings_qsv11(int crf, bool av1)
{
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "profile", "high");
    if (icq_available(videoRecording) && !av1) {
        rir_data_set_string(settings, "rate_control", "ICQ");
        rir_data_set_int(settings, "icq_quality", crf);
    } else {
        rir_data_set_string(settings, "rate_control", "CQP");
        rir_data_set_int(settings, "cqp", crf);
    }
    rir_encoder_update(videoRecording, settings);
    rir_data_release(settings);
}

// Shared by the NVENC and AMD variants. With a null preset the key is left out, so the encoder's
// own preset stays in force.
static void updateCqp(rir_encoder_t *encoder, const char *profile, const char *preset, int cqp)
{
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "rate_control", "CQP");
    rir_data_set_string(settings, "profile", profile);
    if (preset)
        rir_data_set_string(settings, "preset", preset);
    rir_data_set_int(settings, "cqp", cqp);
    rir_encoder_update(encoder, settings);
    rir_data_release(settings);
}

void SimpleOutput::UpdateRecordingSettings_nvenc(int cqp)
{
    updateCqp(videoRecording, "high", nullptr, cqp);
}

// HEVC and AV1 have no "high" profile of the H.264 kind, so these use "main".
void SimpleOutput::UpdateRecordingSettings_nvenc_hevc_av1(int cqp)
{
    updateCqp(videoRecording, "main", nullptr, cqp);
}

void SimpleOutput::UpdateRecordingSettings_amd_cqp(int cqp)
{
    updateCqp(videoRecording, "high", "quality", cqp);
}

// The quality here runs the other way from a CRF: a higher number is better. That is why the Apple
// kinds do not get the value from CalcCRF.
static void updateApple(rir_encoder_t *encoder, const char *profile, int quality)
{
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "rate_control", "CRF");
    rir_data_set_string(settings, "profile", profile);
    rir_data_set_int(settings, "quality", quality);
    rir_encoder_update(encoder, settings);
    rir_data_release(settings);
}

void SimpleOutput::UpdateRecordingSettings_apple(int quality)
{
    updateApple(videoRecording, "high", quality);
}

void SimpleOutput::UpdateRecordingSettings_apple_hevc(int quality)
{
    updateApple(videoRecording, "main", quality);
}

// Chooses the settings by the remembered encoder kind and then sets the audio. "HQ" starts from
// 16, any other quality from 23. Example: "nvenc" with "HQ" at 1280x720 gets CQP 14, since CalcCRF
// takes 2 off.
void SimpleOutput::UpdateRecordingSettings()
{
    const bool hq = videoQuality == "HQ";
    const int crf = hq ? 16 : 23;
    const int appleQuality = hq ? 70 : 50;
    const int value = CalcCRF(crf);
    const std::string &kind = videoEncoder;
    // A prefix test, so that it covers "x264" and "x264_lowcpu" alike.
    if (kind.rfind("x264", 0) == 0)
        UpdateRecordingSettings_x264_crf(value);
    else if (kind == "qsv")
        UpdateRecordingSettings_qsv11(value, false);
    else if (kind == "qsv_av1")
        UpdateRecordingSettings_qsv11(value, true);
    else if (kind == "amd" || kind == "amd_hevc" || kind == "amd_av1")
        UpdateRecordingSettings_amd_cqp(value);
    else if (kind == "nvenc")
        UpdateRecordingSettings_nvenc(value);
    else if (kind == "nvenc_hevc" || kind == "nvenc_av1")
        UpdateRecordingSettings_nvenc_hevc_av1(value);
    else if (kind == "apple_h264")
        UpdateRecordingSettings_apple(appleQuality);
    else if (kind == "apple_hevc")
        UpdateRecordingSettings_apple_hevc(appleQuality);
    UpdateRecordingAudioSettings();
}

// Recordings with their own encoders get 192 kbit/s, independent of the stream's audio bitrate.
// The update goes to the same encoders that UpdateRecording attaches: the selected tracks, or the
// single one.
void SimpleOutput::UpdateRecordingAudioSettings()
{
    config_t *config = Config();
    rir_data_t *settings = rir_data_create();
    rir_data_set_int(settings, "bitrate", 192);
    rir_data_set_string(settings, "rate_control", "CBR");
    if (!is(str(config, "SimpleOutput", "RecFormat2"), "flv") &&
        !is(str(config, "SimpleOutput", "RecQuality"), "Stream")) {
        const int64_t tracks = config_get_int(config, "SimpleOutput", "RecTracks");
        for (size_t i = 0; i < MAX_AUDIO_MIXES; ++i)
            if (tracks & (int64_t(1) << i))
                rir_encoder_update(audioTrack[i], settings);
    } else {
        rir_encoder_update(audioRecording, settings);
    }
    rir_data_release(settings);
}

// Prepares the encoders for the file output and the replay buffer. If either already runs, nothing
// is changed, because both use the same encoders. Starting the second one still works: the first
// start attached the encoders to both outputs.
void SimpleOutput::UpdateRecording()
{
    if (vertical || replayBufferActive || recordingActive)
        return;
    if (usingRecordingPreset) {
        // Shared stream encoders are updated only while the stream is off, so that starting a
        // recording does not alter a live stream.
        if (!ffmpegOutput)
            UpdateRecordingSettings();
    } else if (!rir_output_active(streamOutput)) {
        Update();
    }
    // While something is active the media bindings stay as they are; the log line tells which
    // output was the reason.
    if (!Active())
        SetupOutputs();
    else
        blog(LOG_INFO,
             "%s: acitve: streamingActive=%d, recordingActive=%d, delayActive=%d, replayBufferActive=%d, "
             "virtualCamActive=%d.",
             "UpdateRecording", streamingActive ? 1 : 0, recordingActive ? 1 : 0, delayActive ? 1 : 0,
             replayBufferActive ? 1 : 0, virtualCamActive ? 1 : 0);
    // The lossless output encodes by itself, so there is nothing to attach.
    if (ffmpegOutput)
        return;
    config_t *config = Config();
    const bool separateTracks = !is(str(config, "SimpleOutput", "RecFormat2"), "flv") &&
                                !is(str(config, "SimpleOutput", "RecQuality"), "Stream");
    const int64_t tracks = config_get_int(config, "SimpleOutput", "RecTracks");
    // Both outputs get the same encoders, so a recording and a replay buffer that run together are
    // encoded once. The replay buffer is null when it is switched off.
    for (rir_output_t *output : {fileOutput.Get(), replayBuffer.Get()}) {
        if (!output)
            continue;
        rir_output_set_video_encoder(output, videoRecording);
        if (separateTracks)
            setTrackEncoders(output, audioTrack, tracks);
        else
            rir_output_set_audio_encoder(output, audioRecording, 0);
    }
}

// Adds the MP4 flags for fragmented recording in front of the user's muxer settings. Example:
// format "fragmented_mp4" with custom "a=1" gives "movflags=frag_keyframe+empty_moov+delay_moov
// a=1". Other formats and lossless recording, which writes AVI, pass the custom text through, with
// null as empty.
static std::string muxerSettings(const char *format, const char *custom, bool lossless)
{
    const bool fragmented = format && strncmp(format, "fragmented", 10) == 0;
    if (!fragmented || lossless)
        return custom ? custom : "";
    // The user's own movflags win: adding a second set would leave two values for one option.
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

// Writes the file settings to the replay buffer or the file output. The replay buffer gets folder,
// name pattern and extension separately, as it writes a new file at each save; a recording gets
// one finished path. For a replay the caller must have checked that the buffer exists.
bool SimpleOutput::ConfigureRecording(bool replay)
{
    config_t *config = Config();
    const char *path = str(config, "SimpleOutput", "FilePath");
    const char *format = str(config, "SimpleOutput", "RecFormat2");
    const char *custom = config_get_string(config, "SimpleOutput", "MuxerCustom");
    const bool noSpace = config_get_bool(config, "SimpleOutput", "FileNameWithoutSpace");
    const char *formatting = str(config, "Output", "FilenameFormatting");
    const bool overwrite = config_get_bool(config, "Output", "OverwriteIfExists");
    const bool lossless = videoQuality == "Lossless";

    rir_data_t *settings = rir_data_create();
    if (replay) {
        const std::string name = GetFormatString(formatting, str(config, "SimpleOutput", "RecRBPrefix"),
                                                 str(config, "SimpleOutput", "RecRBSuffix"));
        rir_data_set_string(settings, "directory", path);
        rir_data_set_string(settings, "format", name.c_str());
        rir_data_set_string(settings, "extension", GetFormatExt(format).c_str());
        rir_data_set_bool(settings, "allow_spaces", !noSpace);
        rir_data_set_int(settings, "max_time_sec", config_get_int(config, "SimpleOutput", "RecRBTime"));
        // The size limit from the settings applies only when the recording has its own encoders;
        // with the stream's encoders 0 is passed, and the time limit above remains.
        rir_data_set_int(settings, "max_size_mb",
                         usingRecordingPreset ? config_get_int(config, "SimpleOutput", "RecRBSize") : 0);
    } else {
        const std::string name = GetFormatString(formatting, nullptr, nullptr);
        const std::string file =
            GetRecordingFilename(path, ffmpegOutput ? "avi" : format, noSpace, overwrite, name.c_str(), ffmpegOutput);
        // The FFmpeg output reads its target from "url", the muxer outputs from "path".
        rir_data_set_string(settings, ffmpegOutput ? "url" : "path", file.c_str());
        // Without track encoders the selected tracks are passed as a mixer mask, for example 3 for
        // the first two.
        if (ffmpegOutput)
            rir_output_set_mixers(fileOutput, size_t(config_get_int(config, "SimpleOutput", "RecTracks")));
    }
    rir_data_set_string(settings, "muxer_settings", muxerSettings(format, custom, lossless).c_str());
    if (!ffmpegOutput)
        setAudioTrackNames(settings, config);
    rir_output_update(replay ? replayBuffer.Get() : fileOutput.Get(), settings);
    rir_data_release(settings);
    return true;
}

// Whether the stream carries a second audio track for the archive. A custom server needs the
// profile's setting and the application-wide switch; any other service must be Twitch, with the
// advanced settings turned on as well.
bool SimpleOutput::IsVodTrackEnabled(rir_service_t *service)
{
    config_t *config = Config();
    const bool enabled = config_get_bool(config, "SimpleOutput", "VodTrackEnabled");
    const char *id = rir_service_get_id(service);
    if (is(id, "rtmp_custom")) {
        config_t *global = GetGlobalConfig();
        return enabled && global && config_get_bool(global, "General", "EnableCustomServerVodTrack");
    }
    const bool advanced = config_get_bool(config, "SimpleOutput", "UseAdvanced");
    rir_data_t *settings = rir_service_get_settings(service);
    const char *name = settings ? rir_data_get_string(settings, "service") : nullptr;
    // Compared before the release below, because the name points into the settings object.
    const bool twitch = sameNoCase(name, "Twitch");
    if (settings)
        rir_data_release(settings);
    return advanced && enabled && twitch;
}

// The stream output is reused between streams, so slot 1 may still hold the archive encoder from
// an earlier start. It is cleared only if the name shows that it is ours; another encoder in that
// slot stays.
void SimpleOutput::SetupVodTrack(rir_service_t *service)
{
    if (IsVodTrackEnabled(service)) {
        rir_output_set_audio_encoder(streamOutput, audioArchive, 1);
        return;
    }
    rir_encoder_t *current = rir_output_get_audio_encoder(streamOutput, 1);
    if (current && is(rir_encoder_get_name(current), "simple_archive_audio"))
        rir_output_set_audio_encoder(streamOutput, nullptr, 1);
}

// Reuses the stream output while its type stays the same and replaces it otherwise. outputType
// changes only after a successful creation, so it keeps describing the output that is held.
bool SimpleOutput::MakeStreamOutput(const char *type, const char *name)
{
    if (outputType == type && streamOutput.Get()) {
        // Also after a multitrack attempt, which took the connections over.
        ConnectStreamSignals(streamOutput);
        return true;
    }
    // The connections belong to the output about to be replaced, so they go before the new one is
    // adopted.
    DisconnectStreamSignals();
    rir_output_t *output = rir_output_create(type, make_output_name(name, index).c_str(), nullptr, nullptr);
    if (!output) {
        blog(LOG_WARNING, "Creation of stream output type '%s' failed!", type);
        return false;
    }
    blog(LOG_INFO, "%s-%p output created by VEXIL.", "operator()", (void *)output);
    AdoptOutput(streamOutput, RIROutputSet::Streaming, output);
    ConnectStreamSignals(output);
    outputType = type;
    return true;
}

// Prepares a stream and reports through the continuation whether StartStreaming may follow. The
// continuation may run after this method has returned, so the service and this handler must live
// until then.
std::shared_future<void> SimpleOutput::SetupStreaming(rir_service_t *service, std::function<void(bool)> continuation)
{
    if (!Active())
        SetupOutputs();
    // Comes before the output type is read, because the account can change the service that the
    // type is derived from.
    main->OutputStreamConfig();
    const char *type = GetStreamOutputType(service);
    if (!type) {
        continuation(false);
        // Nothing was started on this path, but the caller still gets a valid future to wait on.
        auto guard = std::make_shared<StartMultitrackVideoStreamingGuard>();
        return guard->GetFutureWhenCleanupDone();
    }
    // Copied into a string because the callback below may run later and must not depend on the
    // pointer.
    const std::string chosen = type;
    // Mixer 1 is the one audioArchive records, so multitrack video takes its archive track from
    // the same sound.
    const std::optional<size_t> vod = IsVodTrackEnabled(service) ? std::optional<size_t>(1) : std::nullopt;
    const char *aac = GetSimpleAACEncoderForBitrate(GetAudioBitrate());
    return SetupMultitrackVideo(service, aac ? aac : "", 0, vod,
                                [this, service, chosen, continuation](std::optional<bool> result) {
                                    // A value means that multitrack video settled the matter, with
                                    // success or failure. No value means it is not used, and the
                                    // ordinary stream output is set up below.
                                    if (result) {
                                        continuation(*result);
                                        return;
                                    }
                                    if (!MakeStreamOutput(chosen.c_str(), "simple_stream")) {
                                        continuation(false);
                                        return;
                                    }
                                    rir_output_set_video_encoder(streamOutput, videoStreaming);
                                    rir_output_set_audio_encoder(streamOutput, audioStreaming, 0);
                                    rir_output_set_service(streamOutput, service);
                                    continuation(true);
                                });
}

// Expects SetupStreaming to have reported success. True means only that the output accepted the
// start; how the connection turns out arrives later through the output's signals.
bool SimpleOutput::StartStreaming(rir_service_t *service)
{
    rir_output_t *output = PrepareStreamStart(service, true);
    if (!output)
        return false;
    const bool multitrack = multitrackVideo && multitrackVideoActive;
    // Multitrack video was told about the archive track in SetupStreaming already, so only the
    // ordinary output needs it here.
    if (!multitrack)
        SetupVodTrack(service);
    vex_log_output_info(output, service, "StartStreaming");
    rir_output_set_orbin_vudizara(output, main->OutputShoppingLiveChosen());
    if (rir_output_start(output)) {
        sendCodecAnalog(rir_output_get_video_encoder(output));
        sendCodecAnalog(rir_output_get_audio_encoder(output, 0));
        if (multitrack)
            multitrackVideo->StartedStreaming();
        return true;
    }
    StreamStartFailed(output);
    return false;
}

// The order matters: UpdateRecording readies and attaches the encoders, ConfigureRecording sets
// the file, and only then can the output start. If it fails, the user sees the output's own error,
// or a general text when there is none.
bool SimpleOutput::StartRecording()
{
    LogBasicProfile(vex_config_get_file_path(Config()), "StartRecording");
    if (vertical)
        return false;
    UpdateRecording();
    ConfigureRecording(false);
    if (rir_output_start(fileOutput)) {
        sendCodecAnalog(rir_output_get_video_encoder(fileOutput));
        sendCodecAnalog(rir_output_get_audio_encoder(fileOutput, 0));
        return true;
    }
    const char *error = rir_output_get_last_error(fileOutput);
    ShowOutputAlert("Output.StartRecordingFailed",
                    error && *error ? QString::fromUtf8(error) : OutputStr("Output.StartFailedGeneric.Mac"), true);
    return false;
}

// Returns false without an alert when there is no buffer: on the vertical canvas, with the feature
// off, or with lossless recording.
bool SimpleOutput::StartReplayBuffer()
{
    if (vertical || !replayBuffer.Get())
        return false;
    UpdateRecording();
    ConfigureRecording(true);
    if (rir_output_start(replayBuffer))
        return true;
    ShowOutputAlert("Output.StartReplayFailed", OutputStr("Output.StartFailedGeneric.Mac"), false);
    return false;
}

// A forced stop goes straight to the output in use, whether multitrack or ordinary. A normal stop
// of a multitrack stream goes through its own object instead, so that it can end its side too.
void SimpleOutput::StopStreaming(bool force)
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

// The vertical handler has a file output but never starts it, so there is nothing to stop.
void SimpleOutput::StopRecording(bool force)
{
    if (vertical)
        return;
    force ? rir_output_force_stop(fileOutput) : rir_output_stop(fileOutput);
}

void SimpleOutput::StopReplayBuffer(bool force)
{
    if (vertical)
        return;
    force ? rir_output_force_stop(replayBuffer) : rir_output_stop(replayBuffer);
}

// Asks the output itself rather than the streamingActive flag, and follows the multitrack output
// while that one is in use.
bool SimpleOutput::StreamingActive() const
{
    return rir_output_active(CurrentStreamOutput());
}

bool SimpleOutput::RecordingActive() const
{
    return !vertical && rir_output_active(fileOutput);
}

bool SimpleOutput::ReplayBufferActive() const
{
    return !vertical && rir_output_active(replayBuffer);
}

// The caller owns the returned handler. Exceptions from the constructor pass through, so a failed
// creation gives no handler at all. Index 1 marks the vertical canvas, 0 the horizontal one.
BasicOutputHandler *CreateSimpleOutputHandler(IOutputHost *main, VEXOutputHandler *owner, bool vertical)
{
    return new SimpleOutput(main, owner, vertical ? 1 : 0);
}
