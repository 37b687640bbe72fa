#include "profile-config.h"

#include <rir/rir-encoder.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace {

constexpr int64_t kMaxBasePixels = 1920 * 1080;
constexpr int64_t kMaxOutputPixels = 1280 * 720;

void save_profile(config_t *config)
{
    config_save_safe(config, "tmp", nullptr);
}

// Old short container names of the recording format.
const char *modern_rec_format(const char *format)
{
    static const std::array<std::pair<const char *, const char *>, 4> names{{
        {"ts", "mpegts"},
        {"m3u8", "hls"},
        {"fmp4", "fragmented_mp4"},
        {"fmov", "fragmented_mov"},
    }};
    for (const auto &[from, to] : names)
        if (std::strcmp(format, from) == 0)
            return to;
    return format;
}

bool migrate_rec_format(config_t *config, const char *section)
{
    const bool hasNew = config_has_user_value(config, section, "RecFormat2");
    if (!hasNew && !config_has_user_value(config, section, "RecFormat"))
        return false;
    const char *value = config_get_string(config, section, hasNew ? "RecFormat2" : "RecFormat");
    if (!value)
        return false;
    const std::string format = value;
    const char *modern = modern_rec_format(format.c_str());
    if (hasNew && format == modern)
        return false;
    config_set_string(config, section, "RecFormat2", modern);
    return true;
}

bool run_migrations(config_t *config, const VEXProfileDefaultsInput &input)
{
    bool changed = false;

    if (config_has_user_value(config, "AdvOut", "FFAudioTrack") &&
        !config_has_user_value(config, "AdvOut", "Pre22.1Settings")) {
        const int64_t track = config_get_int(config, "AdvOut", "FFAudioTrack");
        config_set_int(config, "AdvOut", "FFAudioMixes", int64_t(1) << (track - 1));
        config_set_bool(config, "AdvOut", "Pre22.1Settings", true);
        changed = true;
    }

    if (config_has_user_value(config, "AdvOut", "RecTrackIndex") &&
        !config_has_user_value(config, "AdvOut", "RecTracks")) {
        const int64_t track = config_get_int(config, "AdvOut", "RecTrackIndex");
        config_set_int(config, "AdvOut", "RecTracks", int64_t(1) << (track - 1));
        config_remove_value(config, "AdvOut", "RecTrackIndex");
        changed = true;
    }

    if (input.pre24_1Defaults && !config_has_user_value(config, "Twitch", "AddonChoice")) {
        config_set_int(config, "Twitch", "AddonChoice", 3);
        changed = true;
    }

    if (config_has_user_value(config, "SimpleOutput", "EnforceBitrate") &&
        !config_has_user_value(config, "Stream1", "IgnoreRecommended") &&
        !config_has_user_value(config, "Stream1", "MovedOldEnforce")) {
        const bool enforce = config_get_bool(config, "SimpleOutput", "EnforceBitrate");
        config_set_bool(config, "Stream1", "IgnoreRecommended", !enforce);
        config_set_bool(config, "Stream1", "MovedOldEnforce", true);
        changed = true;
    }

    if (config_has_user_value(config, "Output", "RetryDelay") && config_get_int(config, "Output", "RetryDelay") < 1) {
        config_set_uint(config, "Output", "RetryDelay", 1);
        changed = true;
    }

    changed = migrate_rec_format(config, "AdvOut") || changed;
    changed = migrate_rec_format(config, "SimpleOutput") || changed;

    // Written without asking for a save of their own.
    if (config_get_bool(config, "AdvOut", "Rescale") && !config_has_user_value(config, "AdvOut", "RescaleFilter"))
        config_set_int(config, "AdvOut", "RescaleFilter", 3);
    if (config_get_bool(config, "AdvOut", "RecRescale") && !config_has_user_value(config, "AdvOut", "RecRescaleFilter"))
        config_set_int(config, "AdvOut", "RecRescaleFilter", 3);

    return changed;
}

} // namespace

VEXSize vex_default_base_size(VEXSize screenPixels, bool pre19Defaults)
{
    if (int64_t(screenPixels.cx) * screenPixels.cy > kMaxBasePixels && !pre19Defaults)
        return {1920, 1080};
    return screenPixels;
}

VEXSize vex_default_output_size(VEXSize base)
{
    if (int64_t(base.cx) * base.cy <= kMaxOutputPixels)
        return base;
    static const std::array<double, 11> factors{
        1.0, 1.25, 1.3333333333333333, 1.5, 1.6666666666666667, 1.75, 2.0, 2.25, 2.5, 2.75, 3.0};
    VEXSize out = base;
    for (double factor : factors) {
        out = {int(double(base.cx) / factor), int(double(base.cy) / factor)};
        if (int64_t(out.cx) * out.cy <= kMaxOutputPixels)
            break;
    }
    return out;
}

bool vex_profile_config_ensure_name(config_t *config, const char *profileName)
{
    if (config_has_user_value(config, "General", "Name"))
        return false;
    config_set_string(config, "General", "Name", profileName ? profileName : "");
    save_profile(config);
    return true;
}

void vex_profile_config_defaults(config_t *config, const VEXProfileDefaultsInput &input)
{
    if (run_migrations(config, input))
        save_profile(config);

    const VEXSize base = vex_default_base_size(input.screenPixels, input.pre19Defaults);
    const VEXSize output = vex_default_output_size(base);
    const char *savePath = input.videoSavePath.c_str();

    config_set_default_string(config, "Output", "Mode", "Simple");
    config_set_default_bool(config, "Stream1", "IgnoreRecommended", false);
    config_set_default_bool(config, "Stream1", "EnableMultitrackVideo", false);
    config_set_default_bool(config, "Stream1", "MultitrackVideoMaximumAggregateBitrateAuto", true);
    config_set_default_bool(config, "Stream1", "MultitrackVideoMaximumVideoTracksAuto", true);

    config_set_default_string(config, "SimpleOutput", "FilePath", savePath);
    config_set_default_string(config, "SimpleOutput", "RecFormat2", "fragmented_mov");
    config_set_default_uint(config, "SimpleOutput", "VBitrate", 2500);
    config_set_default_uint(config, "SimpleOutput", "ABitrate", 160);
    config_set_default_bool(config, "SimpleOutput", "UseAdvanced", false);
    config_set_default_string(config, "SimpleOutput", "Preset", "veryfast");
    config_set_default_string(config, "SimpleOutput", "NVENCPreset2", "p5");
    config_set_default_string(config, "SimpleOutput", "RecQuality", "Stream");
    config_set_default_bool(config, "SimpleOutput", "RecRB", false);
    config_set_default_int(config, "SimpleOutput", "RecRBTime", 20);
    config_set_default_int(config, "SimpleOutput", "RecRBSize", 512);
    config_set_default_string(config, "SimpleOutput", "RecRBPrefix", "Replay");
    config_set_default_string(config, "SimpleOutput", "StreamAudioEncoder", "aac");
    config_set_default_string(config, "SimpleOutput", "RecAudioEncoder", "aac");
    config_set_default_uint(config, "SimpleOutput", "RecTracks", 1);

    config_set_default_bool(config, "AdvOut", "ApplyServiceSettings", true);
    config_set_default_bool(config, "AdvOut", "UseRescale", false);
    config_set_default_uint(config, "AdvOut", "TrackIndex", 1);
    config_set_default_uint(config, "AdvOut", "TrackIndexV", 1);
    config_set_default_uint(config, "AdvOut", "VodTrackIndex", 2);
    config_set_default_string(config, "AdvOut", "Encoder", "rir_x264");
    config_set_default_string(config, "AdvOut", "RecType", "Standard");
    config_set_default_string(config, "AdvOut", "RecFilePath", savePath);
    config_set_default_string(config, "AdvOut", "RecFormat2", "fragmented_mov");
    config_set_default_bool(config, "AdvOut", "RecUseRescale", false);
    config_set_default_uint(config, "AdvOut", "RecTracks", 1);
    config_set_default_string(config, "AdvOut", "RecEncoder", "none");
    config_set_default_uint(config, "AdvOut", "FLVTrack", 1);
    config_set_default_uint(config, "AdvOut", "StreamMultiTrackAudioMixes", 1);
    config_set_default_bool(config, "AdvOut", "FFOutputToFile", true);
    config_set_default_string(config, "AdvOut", "FFFilePath", savePath);
    config_set_default_string(config, "AdvOut", "FFExtension", "mp4");
    config_set_default_uint(config, "AdvOut", "FFVBitrate", 2500);
    config_set_default_uint(config, "AdvOut", "FFVGOPSize", 250);
    config_set_default_bool(config, "AdvOut", "FFUseRescale", false);
    config_set_default_bool(config, "AdvOut", "FFIgnoreCompat", false);
    config_set_default_uint(config, "AdvOut", "FFABitrate", 160);
    config_set_default_uint(config, "AdvOut", "FFAudioMixes", 1);
    for (int track = 1; track <= 6; ++track) {
        const std::string key = "Track" + std::to_string(track) + "Bitrate";
        config_set_default_uint(config, "AdvOut", key.c_str(), 160);
    }
    config_set_default_uint(config, "AdvOut", "RecSplitFileTime", 15);
    config_set_default_uint(config, "AdvOut", "RecSplitFileSize", 2048);
    config_set_default_bool(config, "AdvOut", "RecRB", false);
    config_set_default_uint(config, "AdvOut", "RecRBTime", 20);
    config_set_default_int(config, "AdvOut", "RecRBSize", 512);

    config_set_default_uint(config, "Video", "BaseCX", uint64_t(base.cx));
    config_set_default_uint(config, "Video", "BaseCY", uint64_t(base.cy));
    if (!config_has_user_value(config, "Video", "BaseCX") || !config_has_user_value(config, "Video", "BaseCY")) {
        config_set_uint(config, "Video", "BaseCX", uint64_t(base.cx));
        config_set_uint(config, "Video", "BaseCY", uint64_t(base.cy));
        save_profile(config);
    }
    config_set_default_uint(config, "Video", "BaseCXV", 1080);
    config_set_default_uint(config, "Video", "BaseCYV", 1920);

    config_set_default_string(config, "Output", "FilenameFormatting", "%CCYY-%MM-%DD %hh-%mm-%ss");
    config_set_default_bool(config, "Output", "DelayEnable", false);
    config_set_default_uint(config, "Output", "DelaySec", 20);
    config_set_default_bool(config, "Output", "DelayPreserve", true);
    config_set_default_bool(config, "Output", "Reconnect", true);
    config_set_default_uint(config, "Output", "RetryDelay", 2);
    config_set_default_uint(config, "Output", "MaxRetries", 25);
    config_set_default_string(config, "Output", "BindIP", "default");
    config_set_default_string(config, "Output", "IPFamily", "IPv4+IPv6");
    config_set_default_bool(config, "Output", "NewSocketLoopEnable", false);
    config_set_default_bool(config, "Output", "LowLatencyEnable", false);

    config_set_default_uint(config, "Video", "OutputCX", uint64_t(output.cx));
    config_set_default_uint(config, "Video", "OutputCY", uint64_t(output.cy));
    config_set_default_uint(config, "Video", "OutputCXV", uint64_t(output.cy));
    config_set_default_uint(config, "Video", "OutputCYV", uint64_t(output.cx));
    config_set_default_uint(config, "Video", "FPSType", 0);
    config_set_default_string(config, "Video", "FPSCommon", "30");
    config_set_default_uint(config, "Video", "FPSInt", 30);
    config_set_default_uint(config, "Video", "FPSNum", 30);
    config_set_default_uint(config, "Video", "FPSDen", 1);
    config_set_default_string(config, "Video", "ScaleType", "bicubic");
    config_set_default_string(config, "Video", "ColorFormat", "NV12");
    config_set_default_string(config, "Video", "ColorSpace", "709");
    config_set_default_string(config, "Video", "ColorRange", "Partial");
    config_set_default_uint(config, "Video", "SdrWhiteLevel", 300);
    config_set_default_uint(config, "Video", "HdrNominalPeakLevel", 1000);

    config_set_default_string(config, "Audio", "MonitoringDeviceId", "default");
    config_set_default_string(config, "Audio", "MonitoringDeviceName", input.monitoringDeviceName.c_str());
    config_set_default_uint(config, "Audio", "SampleRate", 48000);
    config_set_default_string(config, "Audio", "ChannelSetup", "Stereo");
    config_set_default_double(config, "Audio", "MeterDecayRate", 23.53);
    config_set_default_uint(config, "Audio", "PeakMeterType", 0);
}

bool EncoderAvailable(const char *id)
{
    const char *type = nullptr;
    for (size_t i = 0; rir_enum_encoder_types(i, &type); ++i)
        if (type && strcmp(type, id) == 0)
            return true;
    return false;
}

void vex_profile_encoder_defaults(config_t *config, bool pre23Defaults, const VEXEncoderAvailable &available)
{
    const char *video = !pre23Defaults && available("ffmpeg_nvenc") ? "nvenc" : "x264";
    config_set_default_string(config, "SimpleOutput", "StreamEncoder", video);
    config_set_default_string(config, "SimpleOutput", "RecEncoder", video);

    const char *audio = available("CoreAudio_AAC") ? "CoreAudio_AAC"
                        : available("libfdk_aac")  ? "libfdk_aac"
                                                   : "ffmpeg_aac";
    config_set_default_string(config, "AdvOut", "AudioEncoder", audio);
    config_set_default_string(config, "AdvOut", "RecAudioEncoder", audio);
}

bool vex_profile_x264_fallback(config_t *config, const VEXEncoderAvailable &available)
{
    // Simple-mode names and the encoder each needs.
    static const std::pair<const char *, const char *> needs[] = {
        {"qsv", "rir_qsv11"},
        {"qsv_av1", "rir_qsv11_av1"},
        {"nvenc", "ffmpeg_nvenc"},
        {"nvenc_av1", "ffmpeg_nvenc"},
        {"amd_hevc", "h265_texture_amf"},
        {"nvenc_hevc", "ffmpeg_hevc_nvenc"},
        {"amd", "h264_texture_amf"},
        {"amd_av1", "av1_texture_amf"},
        {"apple_h264", "com.apple.videotoolbox.videoencoder.ave.avc"},
        {"apple_hevc", "com.apple.videotoolbox.videoencoder.ave.hevc"},
    };
    bool changed = false;
    for (const char *key : {"StreamEncoder", "RecEncoder"}) {
        const char *value = config_get_string(config, "SimpleOutput", key);
        if (!value)
            continue;
        for (const auto &need : needs) {
            if (strcmp(value, need.first) != 0)
                continue;
            if (!available(need.second)) {
                config_set_string(config, "SimpleOutput", key, "x264");
                changed = true;
            }
            break;
        }
    }
    if (changed)
        config_save_safe(config, "tmp", nullptr);
    return changed;
}
