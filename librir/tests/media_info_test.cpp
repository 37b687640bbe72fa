// Media information of files made with the ffmpeg command, and frame folders to video.
#include "support/audio-test-support.h"
#include <rir/rir-media-info.h>
#include "vex-stand-in-server.h"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>

using audio_test::run_tool;

namespace {

// Runs ffmpeg and reports its error text as a non-fatal failure; the caller gets the exit code and
// must stop the test itself, which is why the calls sit in ASSERT_EQ. -y lets it overwrite a file
// instead of asking.
int ffmpeg(const QStringList &args)
{
    QString err;
    const int rc = run_tool("ffmpeg", QStringList{"-y", "-v", "error"} + args, &err);
    if (rc != 0)
        ADD_FAILURE() << err.toStdString();
    return rc;
}

// GoogleTest builds a new fixture for each test, so every test has its own folder, removed with
// its files when the fixture goes.
class MediaInfo : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const char *name) const { return dir.filePath(name); }
};

TEST_F(MediaInfo, ReadsTagsDurationAndCoverOfATaggedMp3)
{
    ASSERT_EQ(ffmpeg({"-f", "lavfi", "-i", "color=c=0xFF0000:s=64x48:d=1", "-frames:v", "1", path("cover.png")}), 0);
    // Sound comes from the first input and the picture from the second. attached_pic marks that
    // video stream as a cover rather than a track to play.
    ASSERT_EQ(ffmpeg({"-f",
                      "lavfi",
                      "-i",
                      "aevalsrc=0.5*sin(2*PI*440*t):s=44100:d=3",
                      "-i",
                      path("cover.png"),
                      "-map",
                      "0:a",
                      "-map",
                      "1:v",
                      "-c:a",
                      "libmp3lame",
                      "-b:a",
                      "128k",
                      "-c:v",
                      "mjpeg",
                      "-disposition:v",
                      "attached_pic",
                      "-id3v2_version",
                      "3",
                      "-metadata",
                      "title=Harbour Lights",
                      "-metadata",
                      "artist=Vexil Quartet",
                      path("song.mp3")}),
              0);
    media_info_t info{};
    ASSERT_TRUE(mi_open(&info, path("song.mp3").toUtf8().constData(), MI_OPEN_TAGS_AND_PICTURES));
    EXPECT_STREQ(mi_get_string(&info, "title"), "Harbour Lights");
    EXPECT_STREQ(mi_get_string(&info, "artist"), "Vexil Quartet");
    // Milliseconds, for 3 seconds of sound. MP3 holds whole frames of 1152 samples, about 26 ms at
    // 44100 Hz, plus encoder padding, so the length is not exact.
    EXPECT_NEAR(double(mi_get_int(&info, "duration")), 3000.0, 100.0);
    EXPECT_TRUE(mi_get_bool(&info, "has_cover"));
    // The song has no other video, so this size is the cover's.
    EXPECT_EQ(mi_get_int(&info, "width"), 64);
    EXPECT_EQ(mi_get_int(&info, "height"), 48);
    mi_obj *cover = mi_get_obj(&info, "cover_obj");
    ASSERT_TRUE(cover);
    ASSERT_EQ(cover->width, 64);
    ASSERT_EQ(cover->height, 48);
    // Rows are packed without padding: 64 * 4 bytes a row, 12288 in all. The QImage below reads
    // this memory without a copy, so it is valid only until mi_free.
    ASSERT_EQ(cover->size, size_t(64 * 48 * 4));
    const QImage image(cover->data, 64, 48, 64 * 4, QImage::Format_RGBA8888);
    const QColor c = image.pixelColor(32, 24);
    EXPECT_GT(c.red(), 230);
    EXPECT_LT(c.green(), 30);
    EXPECT_LT(c.blue(), 30);
    EXPECT_EQ(mi_get_string(&info, "no such key"), nullptr);
    EXPECT_EQ(mi_get_obj(&info, "no such key"), nullptr);
    mi_free(&info);
    EXPECT_EQ(info.opaque, nullptr);
    EXPECT_EQ(mi_get_int(&info, "width"), 0); // freed records answer neutrally
}

TEST_F(MediaInfo, VideoSizeFrameCountAndFirstFrameMatchFfmpeg)
{
    ASSERT_EQ(
        ffmpeg({"-f", "lavfi", "-i", "testsrc=s=160x120:r=25:d=2", "-c:v", "mpeg4", "-q:v", "2", path("clip.mp4")}), 0);
    // ffmpeg's own first frame is the reference; decoded from the same clip, it has the same
    // coding losses.
    ASSERT_EQ(ffmpeg({"-i", path("clip.mp4"), "-frames:v", "1", path("first.png")}), 0);
    media_info_t info{};
    ASSERT_TRUE(mi_open(&info, path("clip.mp4").toUtf8().constData(), MI_OPEN_TAGS_AND_PICTURES));
    EXPECT_EQ(mi_get_int(&info, "width"), 160);
    EXPECT_EQ(mi_get_int(&info, "height"), 120);
    EXPECT_NEAR(double(mi_get_int(&info, "duration")), 2000.0, 100.0);
    EXPECT_EQ(mi_get_int(&info, "frame_count"), 50);
    EXPECT_FALSE(mi_get_bool(&info, "has_cover"));
    EXPECT_EQ(mi_get_obj(&info, "cover_obj"), nullptr);
    mi_obj *first = mi_get_obj(&info, "first_frame_obj");
    ASSERT_TRUE(first);
    ASSERT_EQ(first->width, 160);
    ASSERT_EQ(first->height, 120);
    // The fourth byte is ignored in RGBX8888; both images take this format so that only colour is
    // compared.
    const QImage ours(first->data, 160, 120, 160 * 4, QImage::Format_RGBX8888);
    const QImage theirs = QImage(path("first.png")).convertToFormat(QImage::Format_RGBX8888);
    ASSERT_EQ(theirs.size(), ours.size());
    long long diff = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            const QColor a = ours.pixelColor(x, y), b = theirs.pixelColor(x, y);
            diff += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
        }
    // Mean difference over 57600 channel values. Two conversions from YUV may round or interpolate
    // chroma differently, so a small mean passes, where swapped channels or shifted rows would
    // raise it.
    EXPECT_LT(double(diff) / (160.0 * 120 * 3), 6.0);
    mi_free(&info);
}

TEST_F(MediaInfo, FirstFramesOfNarrowAndOddSizesAreWholeAndLeaveTheHeapIntact)
{
    // Rows whose bytes are no multiple of the scaler's vector width: it writes past the
    // picture's last row, which once overran the buffer (and broke the heap at its free).
    struct Case
    {
        int width;
        int height;
    };
    // At 4 bytes a pixel these rows take 360, 72, 8 and 648 bytes, none a multiple of 16.
    for (const Case c : {Case{90, 160}, Case{18, 10}, Case{2, 2}, Case{162, 90}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const QString clip = path(qPrintable(QStringLiteral("odd-%1x%2.mp4").arg(c.width).arg(c.height)));
        ASSERT_EQ(
            ffmpeg({"-f", "lavfi", "-i", QStringLiteral("color=c=0x20B030:s=%1x%2:r=10:d=1").arg(c.width).arg(c.height),
                    "-c:v", "mpeg4", "-q:v", "2", clip}),
            0);
        // Opening and freeing repeatedly gives the allocator several chances to notice damage at
        // the buffer's end.
        for (int round = 0; round < 3; ++round) {
            media_info_t info{};
            ASSERT_TRUE(mi_open(&info, clip.toUtf8().constData(), MI_OPEN_TAGS_AND_PICTURES));
            mi_obj *first = mi_get_obj(&info, "first_frame_obj");
            ASSERT_TRUE(first);
            EXPECT_EQ(first->width, c.width);
            EXPECT_EQ(first->height, c.height);
            // The reported size counts only the picture, whatever extra room the buffer holds for
            // the scaler.
            EXPECT_EQ(first->size, size_t(c.width) * size_t(c.height) * 4);
            const QImage picture(first->data, c.width, c.height, c.width * 4, QImage::Format_RGBX8888);
            const QColor centre = picture.pixelColor(c.width / 2, c.height / 2);
            // 0xB0 is the green of the colour given to ffmpeg, 176, so 152 to 200 passes after
            // lossy coding.
            EXPECT_NEAR(centre.green(), 0xB0, 24);
            mi_free(&info);
        }
    }
}

TEST_F(MediaInfo, OpensOnlyMediaFromFilesAndHttp)
{
    ASSERT_EQ(ffmpeg({"-f", "lavfi", "-i", "aevalsrc=0:s=8000:d=1", path("quiet.wav")}), 0);
    QFile junk(path("junk.mp3"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // An .mp3 name on bytes that are no media: the content must decide.
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    const std::string wav = path("quiet.wav").toStdString();
    struct Case
    {
        std::string path;
        bool opens;
    };
    const Case cases[] = {
        {wav, true},
        {"file://" + wav, true},
        {path("junk.mp3").toStdString(), false},
        {path("missing.mp3").toStdString(), false},
        {"", false},
        {"concat:" + wav + "|" + wav, false}, // a protocol outside the whitelist
        {"subfile,,start,0,end,0,,:" + wav, false},
        {"ftp://127.0.0.1:1/x.mp3", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        media_info_t info{};
        EXPECT_EQ(mi_open(&info, c.path.c_str(), MI_OPEN_TEST_ONLY), c.opens);
        // Also run after a refused open, so mi_free must cope with a record that was never filled.
        mi_free(&info);
    }
    EXPECT_FALSE(mi_open(nullptr, wav.c_str(), MI_OPEN_DEFAULT));
}

TEST_F(MediaInfo, ReadsTagsOfASongServedOverHttp)
{
    ASSERT_EQ(
        ffmpeg({"-f", "lavfi", "-i", "aevalsrc=0.5*sin(2*PI*440*t):s=44100:d=2", "-c:a", "libmp3lame", "-id3v2_version",
                "3", "-metadata", "title=Over The Wire", "-metadata", "artist=Loopback", path("remote.mp3")}),
        0);
    QFile song(path("remote.mp3"));
    ASSERT_TRUE(song.open(QIODevice::ReadOnly));
    vex::test::StandInServer server;
    ASSERT_TRUE(server.start());
    // The reply holds the whole song in memory, and this is the only path given a route, so
    // /missing.mp3 further down finds no song.
    server.route("GET", "/song.mp3",
                 vex::test::Reply::withStatus(200, song.readAll()).header("Content-Type", "audio/mpeg"));
    const std::string url = server.baseUrl().toStdString() + "/song.mp3";
    ASSERT_EQ(url.rfind("http://127.0.0.1:", 0), 0u);
    media_info_t info{};
    ASSERT_TRUE(mi_open(&info, url.c_str(), MI_OPEN_TAGS_AND_PICTURES));
    EXPECT_STREQ(mi_get_string(&info, "title"), "Over The Wire");
    EXPECT_STREQ(mi_get_string(&info, "artist"), "Loopback");
    EXPECT_FALSE(mi_get_bool(&info, "has_cover"));
    mi_free(&info);
    EXPECT_FALSE(mi_open(&info, (server.baseUrl().toStdString() + "/missing.mp3").c_str(), MI_OPEN_TEST_ONLY));
}

TEST_F(MediaInfo, FrameFolderBecomesAVideoAtTheFrameRate)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("frames"));
    for (int i = 0; i < 10; ++i) {
        QImage frame(65, 49, QImage::Format_RGB32); // odd sizes lose their last column and row
        // Blue falls from 200 to 20 while green stays at 80, so the first frame's blue below shows
        // that the folder's order was kept.
        frame.fill(QColor(i * 25, 80, 200 - i * 20));
        // Numbers are padded to three digits, frame000 to frame009, so sorting by name gives the
        // order in time.
        ASSERT_TRUE(frame.save(path("frames") + QString("/frame%1.png").arg(i, 3, 10, QChar('0'))));
    }
    const std::string out = path("out.mp4").toStdString();
    ASSERT_TRUE(mi_remux_do(path("frames").toUtf8().constData(), out.c_str(), 5));
    media_info_t info{};
    ASSERT_TRUE(mi_open(&info, out.c_str(), MI_OPEN_TAGS_AND_PICTURES));
    EXPECT_EQ(mi_get_int(&info, "width"), 64);
    EXPECT_EQ(mi_get_int(&info, "height"), 48);
    EXPECT_EQ(mi_get_int(&info, "frame_count"), 10);
    // 10 frames at 5 a second last 2 seconds.
    EXPECT_NEAR(double(mi_get_int(&info, "duration")), 2000.0, 250.0);
    mi_obj *first = mi_get_obj(&info, "first_frame_obj");
    ASSERT_TRUE(first);
    const QColor c =
        QImage(first->data, first->width, first->height, first->width * 4, QImage::Format_RGBX8888).pixelColor(30, 20);
    EXPECT_NEAR(c.green(), 80, 12);
    EXPECT_NEAR(c.blue(), 200, 12);
    mi_free(&info);

    EXPECT_FALSE(mi_remux_do(path("nothing-here").toUtf8().constData(), path("x.mp4").toUtf8().constData(), 5));
    // A frame rate of 0 gives frames no length, so it must be refused, like the missing folder
    // above.
    EXPECT_FALSE(mi_remux_do(path("frames").toUtf8().constData(), path("y.mp4").toUtf8().constData(), 0));
}

TEST_F(MediaInfo, FramesWithTransparentPixelsKeepTheirAlphaInTheVideo)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("clear"));
    for (int i = 0; i < 4; ++i) {
        QImage frame(33, 21, QImage::Format_ARGB32);
        frame.fill(Qt::transparent);
        // An opaque block of 16 by 10 pixels on a clear ground: x 8 to 23, y 5 to 14.
        for (int y = 5; y < 15; ++y)
            for (int x = 8; x < 24; ++x)
                frame.setPixelColor(x, y, QColor(30, 180, 40));
        ASSERT_TRUE(frame.save(path("clear") + QString("/f%1.png").arg(i)));
    }
    const QString out = path("clear.mp4");
    ASSERT_TRUE(mi_remux_do(path("clear").toUtf8().constData(), out.toUtf8().constData(), 10));
    media_info_t info{};
    ASSERT_TRUE(mi_open(&info, out.toUtf8().constData(), MI_OPEN_TAGS_AND_PICTURES));
    EXPECT_EQ(mi_get_int(&info, "width"), 33) << "frames with alpha keep an odd size";
    EXPECT_EQ(mi_get_int(&info, "frame_count"), 4);
    mi_free(&info);
    QProcess probe;
    // nw=1 and nk=1 drop the section wrapper and the key name, so the output is just the pixel
    // format and can be compared whole.
    probe.start("ffprobe", {"-v", "error", "-select_streams", "v:0", "-show_entries", "stream=pix_fmt", "-of",
                            "default=nw=1:nk=1", out});
    // This also fails when ffprobe could not be started, not only after 30 seconds.
    ASSERT_TRUE(probe.waitForFinished(30000));
    EXPECT_EQ(probe.readAllStandardOutput().trimmed(), "rgba") << "an opaque format would show the sticker as a box";
}

} // namespace
