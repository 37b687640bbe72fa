// The container and codec tables: the fixed container table, the built-in
// codec set, and the lists and checks asked of the linked FFmpeg.
#include <ffmpeg-utils.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Checks the codec tables in two ways. The first test compares fixed answers for container and
// codec names, which are case-sensitive, and needs nothing from FFmpeg. The second asks the linked
// FFmpeg for its formats and encoders and compares the answers with what libavcodec itself
// reports, so its counts follow the build in use.
TEST(FormatTables, ContainersAcceptTheirCodecs)
{
    const struct
    {
        const char *container;
        const char *codec;
        bool supported;
    } cases[] = {
        {"mkv", "anything", true},
        {"webm", "h264", false},
        {"flv", "hevc", false},
        {"flv", "h264", true},
        {"mov", "opus", false},
        {"mp4", "opus", true},
        {"mov", "prores", true},
        {"fragmented_mov", "prores", true},
        {"mp4", "prores", false},
        {"hybrid_mp4", "av1", true},
        {"fragmented_mp4", "pcm_f32le", true},
        {"mpegts", "opus", true},
        {"hls", "opus", false},
        {"MP4", "h264", false},
        {"mp4", "H264", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.container) + "/" + c.codec);
        EXPECT_EQ(ContainerSupportsCodec(c.container, c.codec), c.supported);
    }
    for (const char *codec :
         {"h264", "hevc", "av1", "prores", "aac", "opus", "alac", "flac", "pcm_s16le", "pcm_s24le", "pcm_f32le"})
        EXPECT_TRUE(IsBuiltinCodec(codec)) << codec;
    for (const char *codec : {"H264", "mp3", "vp9", ""})
        EXPECT_FALSE(IsBuiltinCodec(codec)) << codec;
}

TEST(FormatTables, FormatsAndEncodersOfTheLinkedFFmpeg)
{
    const QList<FFmpegFormat> formats = GetSupportedFormats();
    // Both pointers refer to elements of formats, so that list must stay alive and unchanged until
    // the last use.
    const FFmpegFormat *mp4 = nullptr;
    const FFmpegFormat *flv = nullptr;
    for (const FFmpegFormat &format : formats) {
        if (std::strcmp(format.name, "mp4") == 0)
            mp4 = &format;
        if (std::strcmp(format.name, "flv") == 0)
            flv = &format;
        EXPECT_STRNE(format.name, "alsa"); // output devices are left out
        EXPECT_TRUE(format.GetDefaultEncoder(UNKNOWN) == FFmpegCodec{});
        // A default codec without an encoder is named after the format.
        if (format.video_codec && !avcodec_find_encoder(AVCodecID(format.video_codec))) {
            // The name is borrowed from the format, there is no long name, and the id is still the
            // format's own default.
            const FFmpegCodec fallback = format.GetDefaultEncoder(VIDEO);
            EXPECT_STREQ(fallback.name, format.name);
            EXPECT_EQ(fallback.long_name, nullptr);
            EXPECT_EQ(fallback.id, format.video_codec);
            EXPECT_EQ(fallback.type, VIDEO);
        }
    }
    ASSERT_NE(mp4, nullptr);
    ASSERT_NE(flv, nullptr);
    // Only the name and the MIME type are filled in here, so equality must not depend on the other
    // fields where mp4 sets them.
    EXPECT_TRUE((FFmpegFormat{"mp4", nullptr, mp4->mime_type, nullptr, 0, 0, nullptr}) == *mp4);

    const FFmpegCodec audio = mp4->GetDefaultEncoder(AUDIO);
    EXPECT_EQ(audio.id, int(AV_CODEC_ID_AAC));
    EXPECT_EQ(audio.type, AUDIO);

    // With true every encoder is listed whether or not it fits flv; with false only the fitting
    // ones are, hence the smaller list.
    const QList<FFmpegCodec> all = GetFormatCodecs(*flv, true);
    const QList<FFmpegCodec> fitting = GetFormatCodecs(*flv, false);
    EXPECT_GT(all.size(), fitting.size());
    int encoders = 0;
    // av_codec_iterate keeps its position in opaque, which must start as null. It walks decoders
    // too, so only encoders are counted.
    void *opaque = nullptr;
    while (const AVCodec *codec = av_codec_iterate(&opaque))
        encoders += av_codec_is_encoder(codec) ? 1 : 0;
    EXPECT_EQ(all.size(), encoders);
    bool h264 = false;
    for (const FFmpegCodec &codec : fitting) {
        EXPECT_NE(codec.id, int(AV_CODEC_ID_PRORES)) << codec.name;
        h264 = h264 || codec.id == int(AV_CODEC_ID_H264);
    }
    EXPECT_TRUE(h264);

    EXPECT_TRUE(FFCodecAndFormatCompatible("h264", "flv"));
    EXPECT_FALSE(FFCodecAndFormatCompatible("prores", "flv"));
    // An unknown format, or a null for either name, answers false instead of failing.
    EXPECT_FALSE(FFCodecAndFormatCompatible("h264", "no-such-format"));
    EXPECT_FALSE(FFCodecAndFormatCompatible(nullptr, "mp4"));
    EXPECT_FALSE(FFCodecAndFormatCompatible("h264", nullptr));
}

} // namespace
