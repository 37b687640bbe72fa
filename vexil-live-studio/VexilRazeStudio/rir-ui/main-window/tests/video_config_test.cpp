// librir's video and audio settings read from basic.ini.
#include "profile-config.h"
#include "video-config.h"

#include <gtest/gtest.h>

namespace {

// Reads the text as basic.ini and then fills in the defaults for a 1920x1080 screen, so a test
// names just the keys it is about. A text that does not parse marks the test as failed but lets it
// run on.
ConfigFile profile(const char *text)
{
    ConfigFile config;
    EXPECT_EQ(config.OpenString(text), CONFIG_SUCCESS);
    VEXProfileDefaultsInput input;
    input.screenPixels = {1920, 1080};
    vex_profile_config_defaults(config, input);
    return config;
}

} // namespace

TEST(VideoConfig, NamesMapToLibrirValues)
{
    // The format lookup takes "p010" in lower case, while the colour space lookup below does not:
    // "2100hlg" falls back to sRGB. A null format name gives BGRA, an unlisted scale name bicubic
    // and unlisted speakers stereo.
    EXPECT_EQ(vex_video_format_from_name("p010"), VIDEO_FORMAT_P010);
    EXPECT_EQ(vex_video_format_from_name("NV12"), VIDEO_FORMAT_NV12);
    EXPECT_EQ(vex_video_format_from_name("RGB"), VIDEO_FORMAT_BGRA);
    EXPECT_EQ(vex_video_format_from_name(nullptr), VIDEO_FORMAT_BGRA);
    EXPECT_EQ(vex_video_colorspace_from_name("2100HLG"), VIDEO_CS_2100_HLG);
    EXPECT_EQ(vex_video_colorspace_from_name("2100hlg"), VIDEO_CS_SRGB);
    EXPECT_EQ(vex_scale_type_from_name("Lanczos"), RIR_SCALE_LANCZOS);
    EXPECT_EQ(vex_scale_type_from_name("point"), RIR_SCALE_BICUBIC);
    EXPECT_EQ(vex_speakers_from_name("5.1"), SPEAKERS_5POINT1);
    EXPECT_EQ(vex_speakers_from_name("3.0"), SPEAKERS_STEREO);
}

TEST(VideoConfig, NewProfileGivesTheDefaultCanvas)
{
    ConfigFile config = profile("");
    rir_video_info info;
    vex_video_info_from_profile(config, "gl", 0, info);
    // The base width is that of the screen given to the helper, while the output height stays at
    // 720.
    EXPECT_EQ(info.base_width, 1920u);
    EXPECT_EQ(info.output_height, 720u);
    EXPECT_EQ(info.fps_num, 30u);
    EXPECT_EQ(info.fps_den, 1u);
    EXPECT_EQ(info.output_format, VIDEO_FORMAT_NV12);
    EXPECT_EQ(info.colorspace, VIDEO_CS_709);
    EXPECT_EQ(info.range, VIDEO_RANGE_PARTIAL);

    rir_audio_info2 audio;
    vex_audio_info_from_profile(config, true, audio);
    EXPECT_EQ(audio.samples_per_sec, 48000u);
    EXPECT_EQ(audio.speakers, SPEAKERS_STEREO);
    EXPECT_EQ(audio.max_buffering_ms, 20u);
    EXPECT_TRUE(audio.fixed_buffering);
}

TEST(VideoConfig, TooSmallSizesAreReplacedAndWritten)
{
    struct Case
    {
        const char *ini;
        uint32_t base[2];
        uint32_t output[2];
    } cases[] = {
        {"[Video]\nBaseCX=0\nBaseCY=1080\nOutputCX=10\nOutputCY=720\n", {1920, 1080}, {1920, 1080}},
        {"[Video]\nBaseCX=0\nBaseCY=1080\nOutputCX=1280\nOutputCY=720\n", {1920, 1080}, {1280, 720}},
        {"[Video]\nBaseCX=1080\nBaseCY=1920\nOutputCX=720\nOutputCY=31\n", {1080, 1920}, {1080, 1920}},
        {"[Video]\nFPSType=2\nFPSNum=0\nFPSDen=1\n", {1920, 1080}, {1280, 720}},
    };
    // One bad side replaces the pair: an output of 720x31 becomes the base size 1080x1920,
    // although 720 alone would do. With a base width of 0 the base returns to 1920x1080, and an
    // output 10 wide then takes that size too. A good 1280x720 output is kept.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ini);
        ConfigFile config = profile(c.ini);
        rir_video_info info;
        vex_video_info_from_profile(config, "gl", 0, info);
        EXPECT_EQ(info.base_width, c.base[0]);
        EXPECT_EQ(info.base_height, c.base[1]);
        EXPECT_EQ(info.output_width, c.output[0]);
        EXPECT_EQ(info.output_height, c.output[1]);
        // Holds for the last row as well, where FPSNum=0 gives 30 instead of a zero rate.
        EXPECT_EQ(info.fps_num, 30u);
        // The profile is read back as well, because the corrected size has to be in the config and
        // not just in the returned info.
        EXPECT_EQ(config_get_uint(config, "Video", "BaseCX"), c.base[0]);
        EXPECT_EQ(config_get_uint(config, "Video", "OutputCX"), c.output[0]);
    }
}
