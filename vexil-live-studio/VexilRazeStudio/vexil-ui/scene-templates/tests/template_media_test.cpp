// The gallery's media under Xvfb: file kinds by suffix, a video's first frame
// written beside it as VideoThumbnail_<base>.png and cached, and looping
// playback into a render that stops with its player.
#include <VEXMediaRender.h>
#include <VEXSceneTemplateMediaManage.h>
#include <video-frame-image.h>
#include <vex-studio-screenshot.h>
#include <vex-test-wait.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMediaPlayer>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <cmath>
#include <cstring>

namespace {

// A short red video made with the ffmpeg program.
bool makeVideo(const QString &path)
{
    QProcess ffmpeg;
    // The lavfi source gives ten frames of 160x90, one second at ten a second; the tests below
    // check that size and that red. -y lets ffmpeg overwrite without asking, as nobody is there to
    // answer.
    ffmpeg.start("ffmpeg", {"-loglevel", "error", "-y", "-f", "lavfi", "-i", "color=c=red:s=160x90:d=1:r=10",
                            "-pix_fmt", "yuv420p", path});
    // The order matters: the exit code means something once the process has finished, and
    // waitForFinished is also false when ffmpeg could not be started.
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0 && QFileInfo::exists(path);
}

// None of these paths is created, so the kind has to come from the text of the path. Case is
// ignored (".WEBM", ".JPG"), while ".jpeg" and ".gif" count as neither kind, as do a bare folder
// and an empty path.
TEST(TemplateMedia, FileKindsFollowTheSuffix)
{
    const VEXSceneTemplateMediaManage *media = VEXSceneTemplateMediaManage::instance();
    const struct
    {
        const char *path;
        bool video;
        bool image;
    } cases[] = {{"/p/MainSceneVideo.mp4", true, false},
                 {"/p/a.WEBM", true, false},
                 {"/p/a.png", false, true},
                 {"/p/a.JPG", false, true},
                 {"/p/a.bmp", false, true},
                 {"/p/a.jpeg", false, false},
                 {"/p/a.gif", false, false},
                 {"/p/", false, false},
                 {"", false, false}};
    for (const auto &c : cases) {
        EXPECT_EQ(media->isVideoType(c.path), c.video) << c.path;
        EXPECT_EQ(media->isImageType(c.path), c.image) << c.path;
    }
    // The base name ends at the first dot, not the last: "DetailSceneThumbnail_2.x.mp4" loses ".x"
    // along with ".mp4".
    EXPECT_EQ(VEXSceneTemplateMediaManage::videoThumbnailPath("/p/DetailSceneThumbnail_2.x.mp4"),
              QStringLiteral("/p/VideoThumbnail_DetailSceneThumbnail_2.png"));
}

TEST(TemplateMedia, FirstFrameIsWrittenBesideTheVideoAndCached)
{
    QTemporaryDir dir;
    const QString video = dir.filePath("MainSceneVideo.mp4");
    ASSERT_TRUE(makeVideo(video));
    VEXSceneTemplateMediaManage *media = VEXSceneTemplateMediaManage::instance();

    // Empty means the callback has not run yet, which keeps "no answer so far" apart from an
    // answer of failure.
    std::optional<std::pair<bool, QPixmap>> result;
    QThread *callbackThread = nullptr;
    media->getVideoFirstFrame(video, [&](bool ok, const QPixmap &frame) {
        result = {ok, frame};
        callbackThread = QThread::currentThread();
    });
    ASSERT_TRUE(vex::test::waitUntil([&] { return result.has_value(); }, 30000));
    EXPECT_EQ(callbackThread, QThread::currentThread()) << "the callback runs on the main thread";
    ASSERT_TRUE(result->first);
    EXPECT_EQ(result->second.size(), QSize(160, 90));
    const QImage frame = result->second.toImage();
    // The centre pixel is held to bounds, not to pure red, because the colour has been through YUV
    // and lossy encoding.
    EXPECT_GT(qRed(frame.pixel(80, 45)), 200);
    EXPECT_LT(qGreen(frame.pixel(80, 45)), 60);
    const QString thumbnail = dir.filePath("VideoThumbnail_MainSceneVideo.png");
    EXPECT_EQ(QImage(thumbnail).size(), QSize(160, 90));

    // With the PNG gone, a second answer can't come from the file, and a second decode would write
    // it again. That the file stays away is what proves the cache was used.
    ASSERT_TRUE(QFile::remove(thumbnail));
    // Without the reset the wait below would end at once on the first call's result.
    result.reset();
    media->getVideoFirstFrame(video, [&](bool ok, const QPixmap &frame) { result = {ok, frame}; });
    ASSERT_TRUE(vex::test::waitUntil([&] { return result.has_value(); }, 30000));
    EXPECT_TRUE(result->first) << "served from the cache";
    EXPECT_FALSE(QFileInfo::exists(thumbnail));

    // The suffix says video but the content does not decode. The callback must still run, with
    // false and a null pixmap, or a caller would wait for ever.
    const QString broken = dir.filePath("broken.mp4");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a video");
    file.close();
    result.reset();
    media->getVideoFirstFrame(broken, [&](bool ok, const QPixmap &frame) { result = {ok, frame}; });
    ASSERT_TRUE(vex::test::waitUntil([&] { return result.has_value(); }, 30000));
    EXPECT_FALSE(result->first);
    EXPECT_TRUE(result->second.isNull());
}

// Whole pixels, centred: a filled picture overflows to both sides, a fitted one sits on black.
TEST(TemplateMedia, RenderPlacesThePictureInWholePixels)
{
    struct Case
    {
        QSize picture;
        QSize area;
        bool fill;
        QRect drawn;
    };
    // Filling takes the larger scale: 150/1080 makes 1920 wide into 266.67, cut to 266, and (150 -
    // 266) / 2 puts the left edge at -58. Fitting takes the smaller: 1080 * 150 / 1920 is 84.375,
    // cut to 84, and (150 - 84) / 2 leaves 33 rows above.
    const Case cases[] = {
        {{1920, 1080}, {150, 150}, true, {-58, 0, 266, 150}},
        {{1920, 1080}, {150, 150}, false, {0, 33, 150, 84}},
        {{1080, 1920}, {150, 150}, false, {33, 0, 84, 150}},
        {{960, 540}, {320, 180}, true, {0, 0, 320, 180}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VEXMediaRender::pictureRect(c.picture, c.area, c.fill), c.drawn)
            << c.picture.width() << "x" << c.picture.height() << " fill=" << c.fill;

    QPixmap green(1920, 1080);
    green.fill(QColor(0, 255, 0));
    VEXMediaRender render;
    render.resize(150, 150);
    render.setDefaultBgImagePixmap(green);
    // This is the table's second case drawn for real: 84 rows from 33 are rows 33 to 116, so 32
    // and 117 are the nearest black ones.
    const QImage fitted = render.grab().toImage();
    EXPECT_EQ(fitted.pixelColor(75, 32), QColor(0, 0, 0)) << "black above the fitted picture";
    EXPECT_EQ(fitted.pixelColor(75, 33), QColor(0, 255, 0));
    EXPECT_EQ(fitted.pixelColor(75, 116), QColor(0, 255, 0));
    EXPECT_EQ(fitted.pixelColor(75, 117), QColor(0, 0, 0)) << "black below the fitted picture";
    // The same render is switched between two grabs, so the property has to take effect without
    // the picture being set again.
    render.setProperty("keepAspectRatioByExpanding", true);
    const QImage filled = render.grab().toImage();
    EXPECT_EQ(filled.pixelColor(75, 0), QColor(0, 255, 0)) << "a filled picture covers the render";
    EXPECT_EQ(filled.pixelColor(0, 149), QColor(0, 255, 0));
}

// A decoded frame's colours are read in its own colour space and range.
TEST(TemplateMedia, FramesAreConvertedInTheirOwnColourSpaceAndRange)
{
    struct Case
    {
        const char *what;
        QVideoFrameFormat::ColorSpace space;
        QVideoFrameFormat::ColorRange range;
        // Weights of red and blue in the luma; green has the rest, 1 - kr - kb.
        double kr;
        double kb;
    };
    const Case cases[] = {
        {"BT.601 video range", QVideoFrameFormat::ColorSpace_BT601, QVideoFrameFormat::ColorRange_Video, 0.299, 0.114},
        {"BT.709 video range", QVideoFrameFormat::ColorSpace_BT709, QVideoFrameFormat::ColorRange_Video, 0.2126,
         0.0722},
        {"BT.709 full range", QVideoFrameFormat::ColorSpace_BT709, QVideoFrameFormat::ColorRange_Full, 0.2126, 0.0722},
        {"BT.2020 video range", QVideoFrameFormat::ColorSpace_BT2020, QVideoFrameFormat::ColorRange_Video, 0.2627,
         0.0593},
    };
    const QColor wanted(200, 60, 30);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The colour encoded as that space and range encode it.
        const double r = wanted.redF(), g = wanted.greenF(), b = wanted.blueF();
        // Luma runs from 0 to 1 and the two colour differences from -0.5 to 0.5. For BT.601 in
        // video range, (200, 60, 30) gives y 0.386, pb -0.151 and pr 0.284, hence the codes 101,
        // 94 and 192.
        const double y = c.kr * r + (1 - c.kr - c.kb) * g + c.kb * b;
        const double pb = (b - y) / (2 * (1 - c.kb));
        const double pr = (r - y) / (2 * (1 - c.kr));
        const bool full = c.range == QVideoFrameFormat::ColorRange_Full;
        const int yCode = int(std::lround(full ? y * 255 : 16 + y * 219));
        const int uCode = int(std::lround(128 + pb * (full ? 255 : 224)));
        const int vCode = int(std::lround(128 + pr * (full ? 255 : 224)));

        QVideoFrameFormat format(QSize(4, 4), QVideoFrameFormat::Format_YUV420P);
        format.setColorSpace(c.space);
        format.setColorRange(c.range);
        QVideoFrame frame(format);
        ASSERT_TRUE(frame.map(QVideoFrame::WriteOnly));
        // Each plane is filled with one value, row padding included, so the halved chroma
        // resolution of YUV420P can't blend colours at the pixel read below.
        std::memset(frame.bits(0), yCode, size_t(frame.mappedBytes(0)));
        std::memset(frame.bits(1), uCode, size_t(frame.mappedBytes(1)));
        std::memset(frame.bits(2), vCode, size_t(frame.mappedBytes(2)));
        // The frame must be unmapped before the conversion, which needs to map it for reading.
        frame.unmap();

        const QColor shown = vex_video_frame_image(frame).pixelColor(1, 1);
        // Three steps allow for rounding to whole codes, yet a wrong matrix still shows: the
        // BT.601 frame read with BT.709 weights would give a red above 210 instead of 200.
        EXPECT_NEAR(shown.red(), wanted.red(), 3);
        EXPECT_NEAR(shown.green(), wanted.green(), 3);
        EXPECT_NEAR(shown.blue(), wanted.blue(), 3);
    }
}

// Through the media back end the program itself gets (no back end is chosen for it).
TEST(TemplateMedia, VideoPlaysInTheRenderUntilStopped)
{
    QTemporaryDir dir;
    const QString video = dir.filePath("DetailSceneThumbnail_1.mp4");
    ASSERT_TRUE(makeVideo(video));
    VEXSceneTemplateMediaManage *media = VEXSceneTemplateMediaManage::instance();
    VEXMediaRender *render = media->getVideoViewByPath(video);
    EXPECT_EQ(media->getVideoViewByPath(video), render) << "one render per path";
    // The area has the video's own 16:9 shape, so filling it crops nothing.
    render->resize(320, 180);
    render->setProperty("keepAspectRatioByExpanding", true);
    render->show();
    ASSERT_TRUE(vex::test::waitUntil([&] { return render->isVisible(); }));

    media->startPlayVideo(video, render);
    ASSERT_TRUE(render->mediaPlayer());
    EXPECT_EQ(render->mediaPlayer()->loops(), int(QMediaPlayer::Infinite));
    // Decoding runs on after the start call returns; a grab taken before the first frame would
    // hold no video picture.
    ASSERT_TRUE(vex::test::waitUntil([&] { return render->hasFrame(); }, 30000));
    EXPECT_EQ(render->mediaPlayer()->playbackState(), QMediaPlayer::PlayingState);
    EXPECT_TRUE(vex::test::saveScreenshot(render, "scene-template-media-render-playing"));
    const QImage drawn = render->grab().toImage();
    EXPECT_GT(qRed(drawn.pixel(160, 90)), 200) << "the video's frame is drawn";

    media->stopPlayVideo(render);
    EXPECT_EQ(render->mediaPlayer(), nullptr);

    // The manager hands out one render per path, so it has to notice that this one is gone. The
    // new pointer is checked for null and not compared with the old one, since the allocator may
    // reuse the address.
    delete render;
    VEXMediaRender *fresh = media->getVideoViewByPath(video);
    EXPECT_NE(fresh, nullptr) << "a destroyed render is made again";
    delete fresh;
}

} // namespace
