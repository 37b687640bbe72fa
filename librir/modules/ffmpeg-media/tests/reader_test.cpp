// The decode-ahead reader of media sources: picture buffers the core has let go of are written
// again instead of new ones being made for each picture.
#include "media-reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

using vex::media::MediaReader;
using vex::media::VideoPicture;

namespace {

struct TempDir
{
    std::string path;
    TempDir()
    {
        std::string pattern =
            (std::getenv("TMPDIR") ? std::string(std::getenv("TMPDIR")) : std::string("/tmp")) + "/reader-XXXXXX";
        if (mkdtemp(pattern.data()))
            path = pattern;
    }
    ~TempDir()
    {
        if (!path.empty())
            std::system(("rm -rf '" + path + "'").c_str());
    }
};

// Two seconds of 320x240 at 30 frames a second; empty when it could not be made.
std::string make_clip(const TempDir &dir)
{
    if (dir.path.empty())
        return {};
    const std::string clip = dir.path + "/clip.mp4";
    const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=s=320x240:r=30:d=2 -c:v libx264 "
                                "-preset ultrafast -pix_fmt yuv420p '" +
                                clip + "'";
    return std::system(command.c_str()) == 0 ? clip : std::string();
}

} // namespace

// Played as a media source plays: each due picture goes to the core, which keeps it and the one
// before on show, and its buffer is handed back at once.
TEST(MediaReader, ReusesTheBuffersTheCoreLetGoOf)
{
    TempDir dir;
    const std::string clip = make_clip(dir);
    ASSERT_FALSE(clip.empty());
    MediaReader reader;
    reader.set_looping(true);
    std::string error;
    ASSERT_TRUE(reader.open(clip, &error)) << error;

    std::deque<std::shared_ptr<std::vector<uint8_t>>> shown;
    int64_t clock = 0;
    int pictures = 0;
    for (int frame = 0; frame < 150; ++frame) {
        clock += 33'333'333;
        VideoPicture pic;
        bool got = false;
        reader.advance(clock, &pic, &got, nullptr);
        if (got) {
            ++pictures;
            EXPECT_EQ(pic.bgra->size(), size_t(320 * 240 * 4));
            shown.push_back(pic.bgra);
            if (shown.size() > 2)
                shown.pop_front();
            reader.recycle(std::move(pic));
        }
        int64_t start = 0;
        if (reader.take_round_start(clock, &start))
            clock -= start;
    }
    EXPECT_GT(pictures, 140);
    // The pictures decoded ahead, the two on show and the spares: a handful, however long it plays.
    EXPECT_LE(reader.buffers_made(), 10u) << "of " << pictures << " pictures";
}

// The core letting go of pictures later (more on show) or the media time running ahead of the
// decoder (pictures superseded before they are shown): a playing source reuses the same few
// buffers, however long it plays, instead of dropping ones still on show and making new ones.
TEST(MediaReader, KeepsReusingBuffersWhenTheCoreHoldsMoreOrTheClockRunsAhead)
{
    TempDir dir;
    const std::string clip = make_clip(dir);
    ASSERT_FALSE(clip.empty());
    struct Case
    {
        size_t on_show; // pictures the core keeps
        int step;       // frame times per call
    };
    for (const Case c : {Case{2, 1}, Case{3, 1}, Case{2, 2}, Case{3, 2}}) {
        SCOPED_TRACE(testing::Message() << c.on_show << " on show, " << c.step << " frames a call");
        MediaReader reader;
        reader.set_looping(true);
        std::string error;
        ASSERT_TRUE(reader.open(clip, &error)) << error;
        std::deque<std::shared_ptr<std::vector<uint8_t>>> shown;
        int64_t clock = 0;
        int pictures = 0;
        for (int call = 0; call < 600 / c.step; ++call) {
            clock += 33'333'333 * c.step;
            VideoPicture pic;
            bool got = false;
            reader.advance(clock, &pic, &got, nullptr);
            if (got) {
                ++pictures;
                shown.push_back(pic.bgra);
                if (shown.size() > c.on_show)
                    shown.pop_front();
                reader.recycle(std::move(pic));
            }
            int64_t start = 0;
            if (reader.take_round_start(clock, &start))
                clock -= start;
        }
        EXPECT_GT(pictures, 600 / c.step - 10);
        // At most the ones on show, the one due, three decoded ahead and two more that one round
        // of decoding may hand out at once (the last picture of a round with the one held back).
        EXPECT_LE(reader.buffers_made(), c.on_show + 6) << "of " << pictures << " pictures";
    }
}

// One decoder thread where one keeps well within real time, two where it might not or where the
// stream does not say enough to tell.
TEST(MediaDecoder, GivesOneThreadToStreamsOneThreadDecodesInRealTime)
{
    const struct
    {
        AVCodecID codec;
        int width, height;
        double fps;
        int64_t bit_rate;
        int threads;
    } cases[] = {
        {AV_CODEC_ID_H264, 1920, 1080, 30.0, 8'000'000, 1},  {AV_CODEC_ID_H264, 1920, 1080, 29.97, 25'000'000, 1},
        {AV_CODEC_ID_H264, 1280, 720, 60.0, 6'000'000, 1},   {AV_CODEC_ID_H264, 1920, 1080, 60.0, 8'000'000, 2},
        {AV_CODEC_ID_H264, 3840, 2160, 30.0, 40'000'000, 2}, {AV_CODEC_ID_H264, 1920, 1080, 30.0, 50'000'000, 2},
        {AV_CODEC_ID_H264, 1920, 1080, 30.0, 0, 2},          {AV_CODEC_ID_H264, 0, 0, 30.0, 8'000'000, 2},
        {AV_CODEC_ID_H264, 1920, 1080, 0.0, 8'000'000, 2},   {AV_CODEC_ID_HEVC, 1920, 1080, 30.0, 8'000'000, 2},
        {AV_CODEC_ID_AV1, 1280, 720, 30.0, 2'000'000, 2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(vex::media::decoder_threads(c.codec, c.width, c.height, c.fps, c.bit_rate), c.threads)
            << avcodec_get_name(c.codec) << " " << c.width << "x" << c.height << " at " << c.fps << " fps, "
            << c.bit_rate << " bit/s";
}
