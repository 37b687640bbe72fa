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

} // namespace

// Played as a media source plays: each due picture goes to the core, which keeps it and the one
// before on show, and its buffer is handed back at once.
TEST(MediaReader, ReusesTheBuffersTheCoreLetGoOf)
{
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const std::string clip = dir.path + "/clip.mp4";
    ASSERT_EQ(std::system(("ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=s=320x240:r=30:d=2 -c:v libx264 "
                           "-preset ultrafast -pix_fmt yuv420p '" +
                           clip + "'")
                              .c_str()),
              0);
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
