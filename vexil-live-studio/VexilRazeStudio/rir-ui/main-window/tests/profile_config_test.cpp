// basic.ini of a profile: the default canvas and output sizes, the
// migrations of older values, and defaults that stay out of the file.
#include "profile-config.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

// A path that can't be opened gives an empty string, the same result as an empty file.
std::string read_text(const std::string &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Member order matters. The path is built from the directory, so the directory comes first.
// Destruction runs in reverse, so the config goes away before the temporary directory and its
// basic.ini are deleted.
struct ProfileFile
{
    QTemporaryDir dir;
    std::string path = dir.filePath("basic.ini").toStdString();
    ConfigFile config;

    explicit ProfileFile(const std::string &contents)
    {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file. A named stream would still be open, perhaps with unflushed text, when the
        // config reads the path below.
        std::ofstream(path) << contents;
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and
        // GoogleTest doesn't allow that in a constructor.
        EXPECT_EQ(config.Open(path.c_str(), CONFIG_OPEN_ALWAYS), CONFIG_SUCCESS);
    }
    // Nothing is saved here. Tests that look at the file afterwards therefore also check that
    // vex_profile_config_defaults saves its own changes.
    void defaults(VEXSize screen = {1920, 1080}, bool pre19 = false)
    {
        VEXProfileDefaultsInput input;
        input.screenPixels = screen;
        input.pre19Defaults = pre19;
        input.videoSavePath = "/home/u/Movies";
        vex_profile_config_defaults(config, input);
    }
    // What another reader of the file would see.
    ConfigFile reopened() const
    {
        // A fresh config holds none of the defaults registered on the first one, so a value read
        // from it has to come from the file.
        ConfigFile again;
        EXPECT_EQ(again.Open(path.c_str(), CONFIG_OPEN_EXISTING), CONFIG_SUCCESS);
        return again;
    }
};

} // namespace

TEST(ProfileConfig, DefaultSizesFollowTheScreen)
{
    // Without pre19, 2560x1440 and 2880x1800 both give a 1920x1080 canvas, while 1280x720 stays as
    // it is. With pre19 the canvas is the full screen. The output divides both canvas sides by one
    // factor: 1920x1080 by 1.5 is 1280x720, 2880x1800 by 2.5 is 1152x720, and 5120x2880 by 3 is
    // 1706x960, with 1706.67 cut to a whole number.
    struct Case
    {
        VEXSize screen;
        bool pre19;
        VEXSize base;
        VEXSize output;
    } cases[] = {
        {{2560, 1440}, false, {1920, 1080}, {1280, 720}}, {{1920, 1080}, false, {1920, 1080}, {1280, 720}},
        {{2880, 1800}, false, {1920, 1080}, {1280, 720}}, {{2880, 1800}, true, {2880, 1800}, {1152, 720}},
        {{5120, 2880}, true, {5120, 2880}, {1706, 960}},  {{1280, 720}, false, {1280, 720}, {1280, 720}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.screen.cx) + "x" + std::to_string(c.screen.cy));
        const VEXSize base = vex_default_base_size(c.screen, c.pre19);
        EXPECT_EQ(base, c.base);
        // The output size is worked out from the canvas just computed, not from the screen, so a
        // wrong canvas can fail this check too.
        EXPECT_EQ(vex_default_output_size(base), c.output);
    }
}

TEST(ProfileConfig, NewProfileReadsEveryDefaultButOnlyTheCanvasAndOutputSizesAreWritten)
{
    ProfileFile profile("");
    profile.defaults({2560, 1440});
    config_t *config = profile.config;

    EXPECT_STREQ(config_get_string(config, "Output", "Mode"), "Simple");
    EXPECT_STREQ(config_get_string(config, "SimpleOutput", "RecFormat2"), "fragmented_mov");
    EXPECT_STREQ(config_get_string(config, "SimpleOutput", "FilePath"), "/home/u/Movies");
    EXPECT_EQ(config_get_uint(config, "AdvOut", "Track6Bitrate"), 160u);
    EXPECT_EQ(config_get_uint(config, "Output", "RetryDelay"), 2u);
    EXPECT_EQ(config_get_uint(config, "Video", "OutputCX"), 1280u);
    // The keys ending in V hold the same sizes with the sides swapped: output 1280x720 becomes 720
    // wide and 1280 high, and canvas 1920x1080 gets the width 1080.
    EXPECT_EQ(config_get_uint(config, "Video", "OutputCYV"), 1280u);
    EXPECT_EQ(config_get_uint(config, "Video", "OutputCXV"), 720u);
    EXPECT_EQ(config_get_uint(config, "Video", "BaseCXV"), 1080u);
    EXPECT_STREQ(config_get_string(config, "Video", "ColorFormat"), "NV12");
    EXPECT_STREQ(config_get_string(config, "Video", "ColorSpace"), "709");
    EXPECT_EQ(config_get_uint(config, "Audio", "SampleRate"), 48000u);
    EXPECT_DOUBLE_EQ(config_get_double(config, "Audio", "MeterDecayRate"), 23.53);

    ConfigFile written = profile.reopened();
    EXPECT_EQ(config_get_uint(written, "Video", "BaseCX"), 1920u);
    EXPECT_EQ(config_get_uint(written, "Video", "BaseCY"), 1080u);
    // Mode read as "Simple" above, yet it has no user value in the file, which shows that it
    // exists only as a default in memory.
    EXPECT_FALSE(config_has_user_value(written, "Output", "Mode"));
    EXPECT_EQ(config_get_uint(written, "Video", "OutputCX"), 1280u);
    EXPECT_EQ(config_get_uint(written, "Video", "OutputCY"), 720u);
    EXPECT_FALSE(config_has_user_value(written, "Video", "OutputCXV"));
}

// An output size the user set whole stays; half of one is completed with the computed size.
TEST(ProfileConfig, AnOutputSizeNotSetWholeIsWrittenWithTheComputedOne)
{
    // When one side is missing, the side that is present isn't kept either. A width of 960 alone
    // ends as 1280x720, the 1920x1080 canvas divided by 1.5, and not as 960 paired with a computed
    // height.
    struct Case
    {
        const char *name;
        const char *file;
        uint64_t cx;
        uint64_t cy;
    } cases[] = {
        {"both set", "[Video]\nBaseCX=1920\nBaseCY=1080\nOutputCX=960\nOutputCY=540\n", 960, 540},
        {"only the width", "[Video]\nBaseCX=1920\nBaseCY=1080\nOutputCX=960\n", 1280, 720},
        {"only the height", "[Video]\nBaseCX=1920\nBaseCY=1080\nOutputCY=540\n", 1280, 720},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProfileFile profile(c.file);
        profile.defaults({2560, 1440});
        ConfigFile written = profile.reopened();
        EXPECT_EQ(config_get_uint(written, "Video", "OutputCX"), c.cx);
        EXPECT_EQ(config_get_uint(written, "Video", "OutputCY"), c.cy);
    }
}

TEST(ProfileConfig, MigrationsRewriteOldValuesAndSave)
{
    // Track numbers count from one and become a bit mask, 1 shifted left by the number less one:
    // track 3 gives 4 and track 2 gives 2. The out-of-range values 0, 70 and -1 all give mask 1.
    // EnforceBitrate moves to another section with its meaning inverted, so true becomes
    // IgnoreRecommended=false.
    struct Case
    {
        const char *name;
        const char *before;
        const char *section;
        const char *key;
        const char *after; // nullptr: the key is gone
    } cases[] = {
        {"old ts format", "[AdvOut]\nRecFormat=ts\n", "AdvOut", "RecFormat2", "mpegts"},
        {"new format kept", "[SimpleOutput]\nRecFormat2=mkv\n", "SimpleOutput", "RecFormat2", "mkv"},
        {"short name in new key", "[SimpleOutput]\nRecFormat2=fmp4\n", "SimpleOutput", "RecFormat2", "fragmented_mp4"},
        {"retry delay 0", "[Output]\nRetryDelay=0\n", "Output", "RetryDelay", "1"},
        {"retry delay 5", "[Output]\nRetryDelay=5\n", "Output", "RetryDelay", "5"},
        {"track index to mask", "[AdvOut]\nRecTrackIndex=3\n", "AdvOut", "RecTracks", "4"},
        {"track index removed", "[AdvOut]\nRecTrackIndex=3\n", "AdvOut", "RecTrackIndex", nullptr},
        {"ffmpeg track", "[AdvOut]\nFFAudioTrack=2\n", "AdvOut", "FFAudioMixes", "2"},
        {"track index 0 takes the first track", "[AdvOut]\nRecTrackIndex=0\n", "AdvOut", "RecTracks", "1"},
        {"track index past the last takes the first track", "[AdvOut]\nRecTrackIndex=70\n", "AdvOut", "RecTracks", "1"},
        {"ffmpeg track -1 takes the first track", "[AdvOut]\nFFAudioTrack=-1\n", "AdvOut", "FFAudioMixes", "1"},
        {"enforce bitrate", "[SimpleOutput]\nEnforceBitrate=true\n", "Stream1", "IgnoreRecommended", "false"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProfileFile profile(c.before);
        profile.defaults();
        ConfigFile written = profile.reopened();
        if (!c.after) {
            EXPECT_FALSE(config_has_user_value(written, c.section, c.key));
            continue;
        }
        // This must be a user value, since a default of the same text would not prove that the
        // migration wrote it. A failure prints the whole file and ends the test, skipping the
        // remaining cases.
        ASSERT_TRUE(config_has_user_value(written, c.section, c.key)) << read_text(profile.path);
        // Numbers and booleans are compared as the text stored in the file, so one table of
        // strings serves every type.
        EXPECT_STREQ(config_get_string(written, c.section, c.key), c.after);
    }
}

TEST(ProfileConfig, ExistingNameIsKeptAndMissingNameIsWritten)
{
    ProfileFile unnamed("[Video]\nBaseCX=1280\nBaseCY=720\n");
    EXPECT_TRUE(vex_profile_config_ensure_name(unnamed.config, "Streaming"));
    // The reopened config is a temporary that lives until the comparison is done, so the string it
    // returns is still valid here. Reading from the file also shows that the name was saved
    // without a separate save call.
    EXPECT_STREQ(config_get_string(unnamed.reopened(), "General", "Name"), "Streaming");

    ProfileFile named("[General]\nName=Recording\n");
    // The result tells whether a name was written: true above, false here because "Recording" is
    // already present.
    EXPECT_FALSE(vex_profile_config_ensure_name(named.config, "Streaming"));
    EXPECT_STREQ(config_get_string(named.config, "General", "Name"), "Recording");
}

TEST(ProfileConfig, EncoderDefaultsFollowTheEncodersOnThisMachine)
{
    struct Case
    {
        std::vector<std::string> encoders;
        bool pre23;
        const char *video;
        const char *audio;
    };
    // With no encoders the choices are x264 and ffmpeg_aac. The last row lists NVENC but sets
    // pre23, which keeps x264, and it shows CoreAudio_AAC winning over libfdk_aac when both are
    // available.
    const Case cases[] = {
        {{}, false, "x264", "ffmpeg_aac"},
        {{"ffmpeg_nvenc", "libfdk_aac"}, false, "nvenc", "libfdk_aac"},
        {{"ffmpeg_nvenc", "CoreAudio_AAC", "libfdk_aac"}, true, "x264", "CoreAudio_AAC"},
    };
    for (const Case &c : cases) {
        ProfileFile profile("");
        auto available = [&c](const char *id) {
            return std::find(c.encoders.begin(), c.encoders.end(), id) != c.encoders.end();
        };
        vex_profile_encoder_defaults(profile.config, c.pre23, available);
        EXPECT_STREQ(config_get_string(profile.config, "SimpleOutput", "StreamEncoder"), c.video);
        EXPECT_STREQ(config_get_string(profile.config, "SimpleOutput", "RecEncoder"), c.video);
        EXPECT_STREQ(config_get_string(profile.config, "AdvOut", "AudioEncoder"), c.audio);
        EXPECT_STREQ(config_get_string(profile.config, "AdvOut", "RecAudioEncoder"), c.audio);
        // The encoder choices are defaults only, so the file that started empty must still be
        // empty.
        EXPECT_EQ(read_text(profile.path), "");
    }
}

TEST(ProfileConfig, MissingHardwareEncodersFallBackToX264AndAreSaved)
{
    ProfileFile profile("[SimpleOutput]\nStreamEncoder=nvenc\nRecEncoder=apple_h264\n");
    // The settings use short names while availability is asked by encoder id: apple_h264 is looked
    // up under this longer id, and qsv below under rir_qsv11.
    auto onlyApple = [](const char *id) { return std::string(id) == "com.apple.videotoolbox.videoencoder.ave.avc"; };
    // The two settings are judged separately. Only nvenc is unavailable, so StreamEncoder changes
    // and RecEncoder stays, and one change is enough to return true.
    EXPECT_TRUE(vex_profile_x264_fallback(profile.config, onlyApple));
    ConfigFile saved = profile.reopened();
    EXPECT_STREQ(config_get_string(saved, "SimpleOutput", "StreamEncoder"), "x264");
    EXPECT_STREQ(config_get_string(saved, "SimpleOutput", "RecEncoder"), "apple_h264");

    ProfileFile untouched("[SimpleOutput]\nStreamEncoder=x264\nRecEncoder=qsv\n");
    const std::string before = read_text(untouched.path);
    auto onlyQsv = [](const char *id) { return std::string(id) == "rir_qsv11"; };
    // The predicate rejects everything but QSV, yet x264 stays and doesn't count as a change. With
    // nothing to replace, the call returns false and the file text remains identical.
    EXPECT_FALSE(vex_profile_x264_fallback(untouched.config, onlyQsv));
    EXPECT_EQ(read_text(untouched.path), before);
}
