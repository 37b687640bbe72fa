/*
 * Prepares a profile's configuration: it carries old keys over to new ones, sets the defaults, and
 * replaces encoders that the machine lacks. Migration runs before the defaults and tests for
 * stored user values, so a default is never mistaken for a user's choice. The base and output
 * sizes are worked out from the screen and also stored as user values when missing. Encoder
 * choices are separate functions that ask a caller's predicate; the x264 fallback reads the
 * effective values, so it belongs after the encoder defaults. The parameter named config does not
 * hide the namespace config, because a name before :: is looked up among namespaces and types.
 */
#include "profile-config.h"
#include "main-window-constants.h"

#include <rir/rir-encoder.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// The limits are pixel areas, 2073600 and 921600, not separate bounds on width and height, so
// portrait and wide shapes are judged by the same number.
constexpr int64_t kMaxBasePixels = 1920 * 1080;
constexpr int64_t kMaxOutputPixels = 1280 * 720;

// Saves by way of a temporary file with the extension "tmp", so that an interrupted write does not
// leave a half-written profile; the null asks for no backup copy.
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
    // The comparison is exact and case-sensitive, and format must not be null.
    for (const auto &[from, to] : names)
        if (std::strcmp(format, from) == 0)
            return to;
    // A name that is not listed comes back as the very pointer passed in, so the caller must keep
    // its string alive while it uses the result.
    return format;
}

// Brings one section's recording format to RecFormat2 and tells whether it wrote anything. With
// just RecFormat "ts" stored, it writes RecFormat2 "mpegts" and returns true; the next call finds
// "mpegts", which no entry renames, and returns false. RecFormat itself is left in place.
bool migrate_rec_format(config_t *config, const char *section)
{
    // RecFormat2 wins when both keys are stored, so a stale RecFormat cannot overwrite a newer
    // choice.
    const bool hasNew = config_has_user_value(config, section, "RecFormat2");
    if (!hasNew && !config_has_user_value(config, section, "RecFormat"))
        return false;
    const char *value = config_get_string(config, section, hasNew ? "RecFormat2" : "RecFormat");
    if (!value)
        return false;
    // A copy is needed: modern may point into this string, and setting RecFormat2 can release the
    // text that value points to.
    const std::string format = value;
    const char *modern = modern_rec_format(format.c_str());
    // An unchanged name ends the work just for the new key. An old RecFormat of "mp4" has no new
    // name, but must still be copied to RecFormat2.
    if (hasNew && format == modern)
        return false;
    config_set_string(config, section, "RecFormat2", modern);
    return true;
}

// The mask of one audio track (1 to 6). A stored number outside that range shifted
// past the mask's width and wrote a meaningless mask: such a number takes track 1.
int64_t track_mask(int64_t track)
{
    // Track 1 gives 1, track 3 gives 1 << 2 = 4 and track 6 gives 32.
    return int64_t(1) << ((track >= 1 && track <= 6 ? track : 1) - 1);
}

// Applies each migration whose old value is present, and returns true when the caller has to save.
// The steps are guarded by stored values, so a second run over a migrated profile does not undo
// what the user has changed since.
bool run_migrations(config_t *config, const VEXProfileDefaultsInput &input)
{
    bool changed = false;

    // FFAudioTrack is not removed, so the marker Pre22.1Settings is what stops the next run from
    // overwriting a mask the user has edited.
    if (config_has_user_value(config, config::kSectionAdvOut, config::kFFAudioTrack) &&
        !config_has_user_value(config, "AdvOut", "Pre22.1Settings")) {
        const int64_t track = config_get_int(config, config::kSectionAdvOut, config::kFFAudioTrack);
        config_set_int(config, config::kSectionAdvOut, config::kFFAudioMixes, track_mask(track));
        config_set_bool(config, "AdvOut", "Pre22.1Settings", true);
        changed = true;
    }

    // No marker is needed here: the stored RecTracks blocks a repeat, and the old key is removed
    // as well.
    if (config_has_user_value(config, config::kSectionAdvOut, config::kRecTrackIndex) &&
        !config_has_user_value(config, config::kSectionAdvOut, config::kRecTracks)) {
        const int64_t track = config_get_int(config, config::kSectionAdvOut, config::kRecTrackIndex);
        config_set_int(config, config::kSectionAdvOut, config::kRecTracks, track_mask(track));
        config_remove_value(config, config::kSectionAdvOut, config::kRecTrackIndex);
        changed = true;
    }

    if (input.pre24_1Defaults && !config_has_user_value(config, config::kSectionTwitch, config::kAddonChoice)) {
        config_set_int(config, config::kSectionTwitch, config::kAddonChoice, 3);
        changed = true;
    }

    // The meaning turns round: enforcing the bitrate is not ignoring the recommendation, so
    // EnforceBitrate true is stored as IgnoreRecommended false. Either of the two Stream1 keys,
    // once stored, stops the move from happening again.
    if (config_has_user_value(config, config::kSectionSimpleOutput, config::kEnforceBitrate) &&
        !config_has_user_value(config, config::kSectionStream1, config::kIgnoreRecommended) &&
        !config_has_user_value(config, config::kSectionStream1, config::kMovedOldEnforce)) {
        const bool enforce = config_get_bool(config, config::kSectionSimpleOutput, config::kEnforceBitrate);
        config_set_bool(config, config::kSectionStream1, config::kIgnoreRecommended, !enforce);
        config_set_bool(config, config::kSectionStream1, config::kMovedOldEnforce, true);
        changed = true;
    }

    // The default of 2 does not help a profile that stores 0, since a user value comes before a
    // default; the stored value itself has to be raised.
    if (config_has_user_value(config, config::kSectionOutput, config::kRetryDelay) &&
        config_get_int(config, config::kSectionOutput, config::kRetryDelay) < 1) {
        config_set_uint(config, config::kSectionOutput, config::kRetryDelay, 1);
        changed = true;
    }

    // The call stands left of || on purpose of order: with changed first, a true value would
    // short-circuit and the format would not be migrated.
    changed = migrate_rec_format(config, "AdvOut") || changed;
    changed = migrate_rec_format(config, "SimpleOutput") || changed;

    // Written without asking for a save of their own.
    if (config_get_bool(config, config::kSectionAdvOut, config::kRescale) &&
        !config_has_user_value(config, config::kSectionAdvOut, config::kRescaleFilter))
        config_set_int(config, config::kSectionAdvOut, config::kRescaleFilter, 3);
    // The filter is filled in just when rescaling is on, and a filter already stored is kept.
    if (config_get_bool(config, config::kSectionAdvOut, config::kRecRescale) &&
        !config_has_user_value(config, config::kSectionAdvOut, config::kRecRescaleFilter))
        config_set_int(config, config::kSectionAdvOut, config::kRecRescaleFilter, 3);

    // When the rescale filters were the one thing written, this is still false, and they stay in
    // memory until something else saves the configuration.
    return changed;
}

} // namespace

// Keeps the screen size up to the area of 1920x1080 and replaces a larger one by exactly
// 1920x1080, whatever its shape: 2560x1440 (3686400 pixels) and 3440x1440 both become 1920x1080,
// while portrait 1080x1920 is equal to the limit and stays. With pre19Defaults a large screen
// keeps its own size.
VEXSize vex_default_base_size(VEXSize screenPixels, bool pre19Defaults)
{
    // Widening the first factor makes the whole product 64-bit, so large sizes do not overflow
    // int.
    if (int64_t(screenPixels.cx) * screenPixels.cy > kMaxBasePixels && !pre19Defaults)
        return {1920, 1080};
    return screenPixels;
}

// Divides the base by growing factors until its area fits 1280x720. For 1920x1080, the factors
// 1.25 (1536x864) and 1.33 (1440x810) are still too large, and 1.5 gives 1280x720, which fits
// exactly.
VEXSize vex_default_output_size(VEXSize base)
{
    if (int64_t(base.cx) * base.cy <= kMaxOutputPixels)
        return base;
    // The factors must stay in ascending order, since the first that fits is taken and should give
    // the largest picture.
    static const std::array<double, 11> factors{
        1.0, 1.25, 1.3333333333333333, 1.5, 1.6666666666666667, 1.75, 2.0, 2.25, 2.5, 2.75, 3.0};
    VEXSize out = base;
    for (double factor : factors) {
        // Each try divides the base and not the previous result, so truncation does not add up:
        // 1366x768 by 1.25 gives 1092x614.
        out = {int(double(base.cx) / factor), int(double(base.cy) / factor)};
        if (int64_t(out.cx) * out.cy <= kMaxOutputPixels)
            break;
    }
    // If no factor fits, the result of the last one, 3.0, is returned although it is above the
    // limit: 5120x2880 gives 1706x960.
    return out;
}

// Stores the profile's name once and saves at once; returns false and leaves the file alone when a
// name is already stored. A null name is stored as an empty one.
bool vex_profile_config_ensure_name(config_t *config, const char *profileName)
{
    if (config_has_user_value(config, config::kSectionGeneral, config::kName))
        return false;
    config_set_string(config, config::kSectionGeneral, config::kName, profileName ? profileName : "");
    save_profile(config);
    return true;
}

// Runs the migrations, then sets the defaults. A default lives beside the user values and is used
// where none is stored, so calling this on an existing profile keeps the user's settings. It can
// save up to three times: after the migrations, the base size and the output size.
void vex_profile_config_defaults(config_t *config, const VEXProfileDefaultsInput &input)
{
    if (run_migrations(config, input))
        save_profile(config);

    // Both sizes follow from the screen given in input, not from a base size the profile may
    // store.
    const VEXSize base = vex_default_base_size(input.screenPixels, input.pre19Defaults);
    const VEXSize output = vex_default_output_size(base);
    // Points into input, so it is valid for the length of this call; the same path serves the
    // three file path defaults below.
    const char *savePath = input.videoSavePath.c_str();

    config_set_default_string(config, config::kSectionOutput, config::kMode, "Simple");
    config_set_default_bool(config, config::kSectionStream1, config::kIgnoreRecommended, false);
    config_set_default_bool(config, config::kSectionStream1, config::kEnableMultitrackVideo, false);
    config_set_default_bool(config, config::kSectionStream1, config::kMultitrackVideoMaximumAggregateBitrateAuto, true);
    config_set_default_bool(config, config::kSectionStream1, config::kMultitrackVideoMaximumVideoTracksAuto, true);

    config_set_default_string(config, config::kSectionSimpleOutput, config::kFilePath, savePath);
    config_set_default_string(config, config::kSectionSimpleOutput, config::kRecFormat2, "fragmented_mov");
    config_set_default_uint(config, config::kSectionSimpleOutput, config::kVBitrate, 2500);
    config_set_default_uint(config, config::kSectionSimpleOutput, config::kABitrate, 160);
    config_set_default_bool(config, config::kSectionSimpleOutput, config::kUseAdvanced, false);
    config_set_default_string(config, config::kSectionSimpleOutput, config::kPreset, "veryfast");
    config_set_default_string(config, config::kSectionSimpleOutput, config::kNVENCPreset2, "p5");
    config_set_default_string(config, config::kSectionSimpleOutput, config::kRecQuality, "Stream");
    config_set_default_bool(config, config::kSectionSimpleOutput, config::kRecRB, false);
    config_set_default_int(config, config::kSectionSimpleOutput, config::kRecRBTime, 20);
    config_set_default_int(config, config::kSectionSimpleOutput, config::kRecRBSize, 512);
    config_set_default_string(config, config::kSectionSimpleOutput, config::kRecRBPrefix, "Replay");
    config_set_default_string(config, config::kSectionSimpleOutput, config::kStreamAudioEncoder, "aac");
    config_set_default_string(config, config::kSectionSimpleOutput, config::kRecAudioEncoder, "aac");
    // A mask in the form track_mask makes, so 1 means track 1 alone; TrackIndex below is a plain
    // number.
    config_set_default_uint(config, config::kSectionSimpleOutput, config::kRecTracks, 1);

    config_set_default_bool(config, config::kSectionAdvOut, config::kApplyServiceSettings, true);
    config_set_default_bool(config, config::kSectionAdvOut, config::kUseRescale, false);
    config_set_default_uint(config, config::kSectionAdvOut, config::kTrackIndex, 1);
    config_set_default_uint(config, config::kSectionAdvOut, config::kTrackIndexV, 1);
    config_set_default_uint(config, config::kSectionAdvOut, config::kVodTrackIndex, 2);
    config_set_default_string(config, config::kSectionAdvOut, config::kEncoder, "rir_x264");
    config_set_default_string(config, config::kSectionAdvOut, config::kRecType, "Standard");
    config_set_default_string(config, config::kSectionAdvOut, config::kRecFilePath, savePath);
    config_set_default_string(config, config::kSectionAdvOut, config::kRecFormat2, "fragmented_mov");
    config_set_default_bool(config, config::kSectionAdvOut, config::kRecUseRescale, false);
    config_set_default_uint(config, config::kSectionAdvOut, config::kRecTracks, 1);
    // SimpleOutput has its own RecEncoder default, set in vex_profile_encoder_defaults.
    config_set_default_string(config, config::kSectionAdvOut, config::kRecEncoder, "none");
    config_set_default_uint(config, config::kSectionAdvOut, config::kFLVTrack, 1);
    config_set_default_uint(config, config::kSectionAdvOut, config::kStreamMultiTrackAudioMixes, 1);
    config_set_default_bool(config, config::kSectionAdvOut, config::kFFOutputToFile, true);
    config_set_default_string(config, config::kSectionAdvOut, config::kFFFilePath, savePath);
    config_set_default_string(config, config::kSectionAdvOut, config::kFFExtension, "mp4");
    config_set_default_uint(config, config::kSectionAdvOut, config::kFFVBitrate, 2500);
    config_set_default_uint(config, config::kSectionAdvOut, config::kFFVGOPSize, 250);
    config_set_default_bool(config, config::kSectionAdvOut, config::kFFUseRescale, false);
    config_set_default_bool(config, config::kSectionAdvOut, config::kFFIgnoreCompat, false);
    config_set_default_uint(config, config::kSectionAdvOut, config::kFFABitrate, 160);
    config_set_default_uint(config, config::kSectionAdvOut, config::kFFAudioMixes, 1);
    // Makes the keys Track1Bitrate to Track6Bitrate, the same track range that track_mask accepts.
    for (int track = 1; track <= 6; ++track) {
        const std::string key = "Track" + std::to_string(track) + "Bitrate";
        config_set_default_uint(config, "AdvOut", key.c_str(), 160);
    }
    config_set_default_uint(config, config::kSectionAdvOut, config::kRecSplitFileTime, 15);
    config_set_default_uint(config, config::kSectionAdvOut, config::kRecSplitFileSize, 2048);
    config_set_default_bool(config, config::kSectionAdvOut, config::kRecRB, false);
    config_set_default_uint(config, config::kSectionAdvOut, config::kRecRBTime, 20);
    config_set_default_int(config, config::kSectionAdvOut, config::kRecRBSize, 512);

    config_set_default_uint(config, config::kSectionVideo, config::kBaseCX, uint64_t(base.cx));
    config_set_default_uint(config, config::kSectionVideo, config::kBaseCY, uint64_t(base.cy));
    // The defaults set just above do not count as user values, so this still detects a profile
    // without a stored size. Storing it pins the size: a later start on another screen changes the
    // default but not the canvas. If one half is missing both are written, so width and height
    // come from the same source.
    if (!config_has_user_value(config, config::kSectionVideo, config::kBaseCX) ||
        !config_has_user_value(config, config::kSectionVideo, config::kBaseCY)) {
        config_set_uint(config, config::kSectionVideo, config::kBaseCX, uint64_t(base.cx));
        config_set_uint(config, config::kSectionVideo, config::kBaseCY, uint64_t(base.cy));
        save_profile(config);
    }
    // The vertical size is fixed and remains a default; it is not stored as a user value.
    config_set_default_uint(config, config::kSectionVideo, config::kBaseCXV, 1080);
    config_set_default_uint(config, config::kSectionVideo, config::kBaseCYV, 1920);

    config_set_default_string(config, config::kSectionOutput, config::kFilenameFormatting, "%CCYY-%MM-%DD %hh-%mm-%ss");
    config_set_default_bool(config, config::kSectionOutput, config::kDelayEnable, false);
    config_set_default_uint(config, config::kSectionOutput, config::kDelaySec, 20);
    config_set_default_bool(config, config::kSectionOutput, config::kDelayPreserve, true);
    config_set_default_bool(config, config::kSectionOutput, config::kReconnect, true);
    config_set_default_uint(config, config::kSectionOutput, config::kRetryDelay, 2);
    config_set_default_uint(config, config::kSectionOutput, config::kMaxRetries, 25);
    config_set_default_string(config, config::kSectionOutput, config::kBindIP, "default");
    config_set_default_string(config, config::kSectionOutput, config::kIPFamily, "IPv4+IPv6");
    config_set_default_bool(config, config::kSectionOutput, config::kNewSocketLoopEnable, false);
    config_set_default_bool(config, config::kSectionOutput, config::kLowLatencyEnable, false);

    config_set_default_uint(config, config::kSectionVideo, config::kOutputCX, uint64_t(output.cx));
    config_set_default_uint(config, config::kSectionVideo, config::kOutputCY, uint64_t(output.cy));
    // Width and height are swapped for the vertical canvas: an output of 1280x720 gives 720x1280.
    config_set_default_uint(config, config::kSectionVideo, config::kOutputCXV, uint64_t(output.cy));
    config_set_default_uint(config, config::kSectionVideo, config::kOutputCYV, uint64_t(output.cx));
    // Pinned like the base size, as a pair and with a save of its own.
    if (!config_has_user_value(config, config::kSectionVideo, config::kOutputCX) ||
        !config_has_user_value(config, config::kSectionVideo, config::kOutputCY)) {
        config_set_uint(config, config::kSectionVideo, config::kOutputCX, uint64_t(output.cx));
        config_set_uint(config, config::kSectionVideo, config::kOutputCY, uint64_t(output.cy));
        save_profile(config);
    }
    // The three ways of giving the frame rate start out equal: "30", 30 and 30/1.
    config_set_default_uint(config, config::kSectionVideo, config::kFPSType, 0);
    config_set_default_string(config, config::kSectionVideo, config::kFPSCommon, "30");
    config_set_default_uint(config, config::kSectionVideo, config::kFPSInt, 30);
    config_set_default_uint(config, config::kSectionVideo, config::kFPSNum, 30);
    config_set_default_uint(config, config::kSectionVideo, config::kFPSDen, 1);
    config_set_default_string(config, config::kSectionVideo, config::kScaleType, "bicubic");
    config_set_default_string(config, config::kSectionVideo, config::kColorFormat, "NV12");
    config_set_default_string(config, config::kSectionVideo, config::kColorSpace, "709");
    config_set_default_string(config, config::kSectionVideo, config::kColorRange, "Partial");
    config_set_default_uint(config, config::kSectionVideo, config::kSdrWhiteLevel, 300);
    config_set_default_uint(config, config::kSectionVideo, config::kHdrNominalPeakLevel, 1000);

    config_set_default_string(config, config::kSectionAudio, config::kMonitoringDeviceId, "default");
    config_set_default_string(config, config::kSectionAudio, config::kMonitoringDeviceName,
                              input.monitoringDeviceName.c_str());
    config_set_default_uint(config, config::kSectionAudio, config::kSampleRate, 48000);
    config_set_default_string(config, config::kSectionAudio, config::kChannelSetup, "Stereo");
    config_set_default_double(config, config::kSectionAudio, config::kMeterDecayRate, 23.53);
    config_set_default_uint(config, config::kSectionAudio, config::kPeakMeterType, 0);
}

// Walks the registered encoder types by index until the enumeration ends, looking for an exact
// match; id must not be null.
bool EncoderAvailable(const char *id)
{
    const char *type = nullptr;
    for (size_t i = 0; rir_enum_encoder_types(i, &type); ++i)
        if (type && strcmp(type, id) == 0)
            return true;
    return false;
}

// Sets encoder defaults according to what available reports; it stores no user value and saves
// nothing.
void vex_profile_encoder_defaults(config_t *config, bool pre23Defaults, const VEXEncoderAvailable &available)
{
    // The predicate takes an encoder id, while the value set is the short simple-mode name. With
    // pre23Defaults the choice is x264 without asking.
    const char *video = !pre23Defaults && available("ffmpeg_nvenc") ? "nvenc" : "x264";
    config_set_default_string(config, config::kSectionSimpleOutput, config::kStreamEncoder, video);
    config_set_default_string(config, config::kSectionSimpleOutput, config::kRecEncoder, video);

    // Tried in order of preference; ffmpeg_aac is the last resort and is taken without a check.
    const char *audio = available("CoreAudio_AAC") ? "CoreAudio_AAC"
                        : available("libfdk_aac")  ? "libfdk_aac"
                                                   : "ffmpeg_aac";
    config_set_default_string(config, config::kSectionAdvOut, config::kAudioEncoder, audio);
    config_set_default_string(config, config::kSectionAdvOut, config::kRecAudioEncoder, audio);
}

// Replaces a simple-mode encoder by x264 when the encoder it needs is not available. With
// StreamEncoder "nvenc_hevc" and no ffmpeg_hevc_nvenc, the key becomes "x264", the profile is
// saved and the result is true. Names outside the table, "x264" among them, are left alone.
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
    // The two keys are judged separately, so streaming can fall back while recording keeps its
    // encoder.
    for (const char *key : {"StreamEncoder", "RecEncoder"}) {
        // Reads the effective value, so an unavailable default is replaced too, by a stored user
        // value.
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
            // Names in the table are unique, so the search ends at the match; it also keeps value
            // from being read again after the set may have released its text.
            break;
        }
    }
    // One save covers both keys, and an unchanged profile is not written.
    if (changed)
        config_save_safe(config, "tmp", nullptr);
    return changed;
}
