// "vexil_background_template_source" loaded from the bundle with the real image and media
// modules: the chosen background drawn behind a camera stand-in, the motion item's still
// giving way to its video, the withheld files, the video error and the three commands.
#include "support/modules-test-support.h"
#include "vex-bundle-module.h"

#include "rir/calldata.h"
#include "rir/graphics.h"
#include "rir/rir-core.h"
#include "rir/rir-data.h"
#include "rir/rir-scene.h"
#include "rir/rir-source-info.h"
#include "rir/rir-source.h"
#include "rir/rir-transition.h"
#include "rir/rir-video.h"
#include "rir/signal.h"
#include "vex-frontend-paths.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

// Upper bound for the polls, in milliseconds. A poll ends as soon as its condition holds, so only
// a failing test waits the full 20 seconds.
constexpr int kWaitMs = 20000;

// Runs ffmpeg from the PATH. "-y" lets it overwrite a file, and "-v error" keeps its output to
// errors. The result is false when it does not start, runs longer than 60 seconds or exits with a
// code other than 0.
bool makeMedia(const QStringList &args)
{
    QProcess p;
    p.start("ffmpeg", QStringList{"-y", "-v", "error"} + args);
    return p.waitForFinished(60000) && p.exitCode() == 0;
}

QImage drawSource(rir_source_t *source, uint32_t cx, uint32_t cy)
{
    return rirtest::render(source, cx, cy);
}

// Compares each colour channel on its own, since encoding and decoding shift the colours a little:
// (236, 10, 0) still matches kVideo, with differences of 19, 10 and 0. The alpha must be above
// 200, so a transparent pixel matches no colour.
bool near(QRgb pixel, QRgb expected, int tolerance = 24)
{
    return std::abs(qRed(pixel) - qRed(expected)) <= tolerance &&
           std::abs(qGreen(pixel) - qGreen(expected)) <= tolerance &&
           std::abs(qBlue(pixel) - qBlue(expected)) <= tolerance && qAlpha(pixel) > 200;
}

// Any two of these colours differ by 255 in two channels, far more than the tolerance of 24, so
// one pixel tells which layer is on top.
const QRgb kStill = qRgb(0, 0, 255);
const QRgb kVideo = qRgb(255, 0, 0);
const QRgb kCamera = qRgb(0, 255, 0);

// The core, the modules and the media files are made once for the whole suite. Each test gets a
// new scene on output 0 and adds its own sources to it.
class BackdropSource : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        rir_video_info ovi{};
        ovi.fps_num = 30;
        ovi.fps_den = 1;
        ovi.base_width = ovi.output_width = 320;
        ovi.base_height = ovi.output_height = 180;
        ASSERT_EQ(rir_reset_video(&ovi), RIR_VIDEO_SUCCESS);
        // Declared by the fixture itself, because addBackdrop and the threaded test raise this
        // signal by hand after they create a source.
        signal_handler_add(rir_get_signal_handler(), "void source_create_finished(int source_address)");
        for (const char *name : {"rir-image-source", "rir-ffmpeg-media", "vexil-backdrop-source"})
            ASSERT_TRUE(vex::test::openBundleModule(name)) << name;
        dir = new QTemporaryDir;
        ASSERT_TRUE(makeMedia({"-f", "lavfi", "-i", "color=c=blue:s=320x180", "-frames:v", "1", path("still.png")}));
        // Gray is far from all three test colours, so a thumbnail drawn by mistake would not pass
        // for the still, the video or the camera.
        ASSERT_TRUE(makeMedia({"-f", "lavfi", "-i", "color=c=gray:s=32x18", "-frames:v", "1", path("thumb.png")}));
        ASSERT_TRUE(makeMedia({"-f", "lavfi", "-i", "color=c=lime:s=100x100", "-frames:v", "1", path("camera.png")}));
        ASSERT_TRUE(makeMedia({"-f", "lavfi", "-i", "color=c=red:s=320x180:r=30", "-t", "2", "-c:v", "mpeg4", "-q:v",
                               "2", path("motion.mp4")}));
        // A file with a video's name and 4096 equal bytes in it: it exists, so it is not withheld
        // as missing, but it holds no video to play.
        QFile broken(path("broken.mp4"));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write(QByteArray(4096, 'x'));
    }
    static void TearDownTestSuite()
    {
        // The output lets go of its source before the media files are removed and the core shuts
        // down.
        rir_set_output_source(0, nullptr);
        delete dir;
        rir_shutdown();
    }
    static QString path(const char *name) { return dir->filePath(name); }

    void SetUp() override
    {
        scene = rir_scene_create("backdrop scene");
        rir_set_output_source(0, rir_scene_get_source(scene));
    }
    void TearDown() override
    {
        rir_set_output_source(0, nullptr);
        if (backdrop) {
            // Disconnected before the release, with the same function and data as in addBackdrop:
            // the callback holds a pointer to this fixture, which is gone after the test.
            signal_handler_disconnect(rir_get_signal_handler(), "source_notify", onNotify, this);
            rir_source_release(backdrop);
        }
        rir_source_release(camera);
        rir_scene_release(scene);
        // Keeps the event loop running for a moment, so that work queued by the releases is done
        // before the next test sets up its scene.
        QTest::qWait(100);
    }

    // The background at the bottom of the scene, as the main program creates it.
    void addBackdrop(const QString &json)
    {
        rir_data_t *settings = rir_data_create_from_json(json.toUtf8().constData());
        backdrop = rir_source_create("vexil_background_template_source", "Background", settings, nullptr);
        rir_data_release(settings);
        ASSERT_TRUE(backdrop);
        // The handler is the global one and hears of every source, so onNotify has to pick out the
        // messages of this backdrop.
        signal_handler_connect(rir_get_signal_handler(), "source_notify", onNotify, this);
        // Added before the camera, which puts the background below it.
        rir_scene_add(scene, backdrop);
        calldata_t cd;
        calldata_init(&cd);
        // The address goes out only once the source exists and is in the scene, in the order the
        // background would see in use.
        calldata_set_ptr(&cd, "source_address", backdrop);
        signal_handler_signal(rir_get_signal_handler(), "source_create_finished", &cd);
        calldata_free(&cd);
    }
    void addCamera()
    {
        rir_data_t *settings = rir_data_create();
        rir_data_set_string(settings, "file", path("camera.png").toUtf8().constData());
        camera = rir_source_create("image_source", "Camera", settings, nullptr);
        rir_data_release(settings);
        rir_sceneitem_t *item = rir_scene_add(scene, camera);
        // The 100x100 picture then covers x 110 to 210 and y 40 to 140. Its centre is (160, 90),
        // while (10, 10) shows only the background.
        vec2 pos;
        pos.x = 110;
        pos.y = 40;
        rir_sceneitem_set_pos(item, &pos);
    }
    void update(const QString &json)
    {
        rir_data_t *settings = rir_data_create_from_json(json.toUtf8().constData());
        rir_source_update(backdrop, settings);
        rir_data_release(settings);
    }
    // Writes all five keys, so nothing of an earlier item is left after an update. The three paths
    // go in with one arg call: chained calls would take a "%4" inside a path for a placeholder.
    // Paths need forward slashes, as QTemporaryDir gives them, because nothing is escaped for
    // JSON.
    static QString item(int type, bool motion, const QString &file, const QString &image, const QString &thumb)
    {
        return QString(R"({"item_type":%1,"motion_enabled":%2,"file_path":"%3","image_file_path":"%4",
                           "thumbnail_file_path":"%5"})")
            .arg(type)
            .arg(motion ? "true" : "false")
            .arg(file, image, thumb);
    }
    // Sends a command through the source's private data. The "itemId" key is left out altogether
    // when no id is given.
    void command(const char *method, const char *itemId = nullptr)
    {
        rir_data_t *d = rir_data_create();
        rir_data_set_string(d, "method", method);
        if (itemId)
            rir_data_set_string(d, "itemId", itemId);
        vex_source_set_private_data(backdrop, d);
        rir_data_release(d);
    }
    QImage canvas() { return drawSource(rir_scene_get_source(scene), 320, 180); }
    // Renders the scene again and again until the pixel has the colour. The last frame is handed
    // back on a timeout too, and on success it is the very frame that matched, so further pixels
    // can be checked in the same picture.
    bool waitFor(int x, int y, QRgb colour, QImage *last = nullptr)
    {
        QImage frame;
        const bool ok = QTest::qWaitFor(
            [&] {
                frame = canvas();
                return near(frame.pixel(x, y), colour);
            },
            kWaitMs);
        if (last)
            *last = frame;
        return ok;
    }
    // The shots are for looking at only: a folder or file that cannot be written does not fail the
    // test.
    static void saveShot(const QImage &image, const char *name)
    {
        const QString shots = QStringLiteral(VEX_BUNDLE_DIR "/../screenshots");
        QDir().mkpath(shots);
        image.save(shots + "/" + name);
    }
    static void onNotify(void *data, calldata_t *cd)
    {
        auto *self = static_cast<BackdropSource *>(data);
        if (calldata_ptr(cd, "source") == self->backdrop && calldata_int(cd, "message") == 5)
            ++self->videoErrors;
    }

    // Shared by the suite: made in SetUpTestSuite, deleted in TearDownTestSuite. path() needs it
    // to exist.
    static inline QTemporaryDir *dir = nullptr;
    rir_scene_t *scene = nullptr;
    rir_source_t *backdrop = nullptr;
    rir_source_t *camera = nullptr;
    // Atomic because the signal may arrive on another thread than the one that polls the count.
    std::atomic_int videoErrors{0};
};

TEST_F(BackdropSource, MotionItemShowsItsStillThenItsVideoBehindTheCamera)
{
    addBackdrop(item(1, true, path("motion.mp4"), path("still.png"), path("thumb.png")));
    addCamera();
    QImage frame;
    // The still may already have given way to the video; either shows behind the camera.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            frame = canvas();
            return near(frame.pixel(10, 10), kStill) || near(frame.pixel(10, 10), kVideo);
        },
        kWaitMs));
    ASSERT_TRUE(waitFor(10, 10, kVideo, &frame)) << "the video follows its first frame";
    saveShot(frame, "backdrop-motion-behind-camera.png");
    EXPECT_TRUE(near(frame.pixel(160, 90), kCamera)) << "the camera stand-in stays in front";
    EXPECT_EQ(rir_source_get_width(backdrop), 320u);
    EXPECT_EQ(rir_source_get_height(backdrop), 180u);

    // With motion off only the still shows.
    update(item(1, false, path("motion.mp4"), path("still.png"), path("thumb.png")));
    ASSERT_TRUE(waitFor(10, 10, kStill, &frame));
    // There is no event for a video that stays away, so the test waits half a second and renders
    // anew. A video still running would show by then.
    QTest::qWait(500);
    EXPECT_TRUE(near(canvas().pixel(10, 10), kStill)) << "no video once motion is off";
    saveShot(frame, "backdrop-motion-off.png");

    // A second motion item: its still, then its own video after that video's first frame.
    const QString second = path("motion-second.mp4");
    // The copy has the same content under a new path, which makes it another item. QFile::copy
    // does not overwrite, hence the removal first. The canvas showed the still just before, so red
    // can only come from this video.
    QFile::remove(second);
    ASSERT_TRUE(QFile::copy(path("motion.mp4"), second));
    update(item(1, true, second, path("still.png"), path("thumb.png")));
    ASSERT_TRUE(waitFor(10, 10, kVideo, &frame)) << "the second item's video follows its first frame";
    saveShot(frame, "backdrop-second-motion.png");
}

// Each child is drawn at its own size: a motion item whose video is smaller than its still shows the
// still at the still's size, then the video at the video's.
TEST_F(BackdropSource, EachChildIsDrawnAtItsOwnSize)
{
    // Half the still's width and height, so the two children can be told apart by their size.
    const QString small = path("motion-small.mp4");
    ASSERT_TRUE(
        makeMedia({"-f", "lavfi", "-i", "color=c=red:s=160x90:r=30", "-t", "2", "-c:v", "mpeg4", "-q:v", "2", small}));
    addBackdrop(item(1, true, small, path("still.png"), path("thumb.png")));
    QImage frame;
    ASSERT_TRUE(waitFor(10, 10, kVideo, &frame)) << "the video follows its first frame";
    saveShot(frame, "backdrop-small-video.png");
    EXPECT_EQ(rir_source_get_width(backdrop), 160u);
    EXPECT_EQ(rir_source_get_height(backdrop), 90u);
    EXPECT_TRUE(near(frame.pixel(150, 80), kVideo)) << "the video fills its own size";
    // This pixel is inside the 320x180 still but outside the 160x90 video. Its being transparent
    // shows that the still is no longer drawn beneath the video.
    EXPECT_EQ(qAlpha(frame.pixel(300, 170)), 0) << "nothing beyond the video's size";

    // With motion off the still shows again, at its own size.
    update(item(1, false, small, path("still.png"), path("thumb.png")));
    // Waits at a pixel that the small video cannot reach, so the match proves the still's full
    // size.
    ASSERT_TRUE(waitFor(300, 170, kStill, &frame));
    EXPECT_EQ(rir_source_get_width(backdrop), 320u);
    EXPECT_EQ(rir_source_get_height(backdrop), 180u);
}

TEST_F(BackdropSource, NothingShowsWithoutTheThumbnailAndDefaultsShowNothing)
{
    addBackdrop("{}");
    QTest::qWait(300);
    EXPECT_EQ(qAlpha(canvas().pixel(10, 10)), 0);
    EXPECT_EQ(rir_source_get_width(backdrop), 0u) << "defaults: nothing, size 0";

    // The picture itself exists and only the thumbnail does not, so an empty canvas can only be
    // due to the thumbnail.
    update(item(2, true, path("still.png"), "", path("missing-thumb.png")));
    QTest::qWait(500);
    EXPECT_EQ(qAlpha(canvas().pixel(10, 10)), 0) << "every file is withheld while the thumbnail is missing";

    update(item(2, true, path("still.png"), "", path("thumb.png")));
    EXPECT_TRUE(waitFor(10, 10, kStill)) << "an image item shows file_path";
}

TEST_F(BackdropSource, RelativePathsAreTakenFromTheConfigurationFolder)
{
    const QString folder = vex_get_absolute_config_path("backdrop-test");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Copies left by an earlier run are removed first, since QFile::copy fails when the target
    // exists.
    for (const char *name : {"still.png", "thumb.png"}) {
        QFile::remove(folder + "/" + name);
        ASSERT_TRUE(QFile::copy(path(name), folder + "/" + name));
    }
    addBackdrop(item(2, true, "backdrop-test/still.png", "", "backdrop-test/thumb.png"));
    EXPECT_TRUE(waitFor(10, 10, kStill));
}

TEST_F(BackdropSource, ClearingTheImageKeepsTheLastPictureUntilTheSettingsChange)
{
    addBackdrop(item(2, true, path("still.png"), "", path("thumb.png")));
    ASSERT_TRUE(waitFor(10, 10, kStill));
    command("clear_image_texture");
    // A check right after the command could pass before the command had any effect.
    QTest::qWait(500);
    QImage frame = canvas();
    EXPECT_NE(qAlpha(frame.pixel(10, 10)), 0) << "the last picture stays drawn";
    saveShot(frame, "backdrop-cleared-kept.png");
    // A change to nothing clears it.
    update(item(2, true, "", "", ""));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            frame = canvas();
            return qAlpha(frame.pixel(10, 10)) == 0;
        },
        2000));
    saveShot(frame, "backdrop-cleared.png");
}

TEST_F(BackdropSource, VideoErrorIsNotifiedAndIdsAreKept)
{
    // The still and the thumbnail are good files, so the error can only come from the video.
    addBackdrop(item(1, true, path("broken.mp4"), path("still.png"), path("thumb.png")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return videoErrors > 0; }, kWaitMs)) << "message 5 for the video's error";

    // One object serves both queries: "method" stays set, and the second query replaces the
    // "itemId" that the first one wrote.
    rir_data_t *d = rir_data_create();
    rir_data_set_string(d, "method", "get_current_clicked_id");
    vex_source_get_private_data(backdrop, d);
    EXPECT_STREQ(rir_data_get_string(d, "itemId"), "");
    command("set_current_clicked_id", "bg-42");
    vex_source_get_private_data(backdrop, d);
    EXPECT_STREQ(rir_data_get_string(d, "itemId"), "bg-42");
    rir_data_release(d);
}

// Activations from another thread while the video child sends its first frames: the child's
// activate waits for the child's lock, which the child holds while it signals its first frame
// into the background. Neither may wait for the other.
TEST_F(BackdropSource, ActivatingWhileTheVideoSendsItsFirstFrameDoesNotHang)
{
    // Whether the two threads meet depends on timing, so the case is repeated, each round with a
    // new file and a new source that has its first frame still to come.
    constexpr int kRounds = 12;
    for (int round = 0; round < kRounds; ++round) {
        const QString video = path("motion-round.mp4") + QString::number(round);
        QFile::remove(video);
        ASSERT_TRUE(QFile::copy(path("motion.mp4"), video));
        rir_data_t *settings =
            rir_data_create_from_json(item(1, true, video, path("still.png"), path("thumb.png")).toUtf8().constData());
        rir_source_t *source = rir_source_create("vexil_background_template_source", "Hammered", settings, nullptr);
        rir_data_release(settings);
        ASSERT_TRUE(source);
        // "stop" asks the thread to end and "done" tells that it did. std::thread has no join with
        // a time limit, so the flag is what can be polled.
        std::atomic_bool stop{false}, done{false};
        std::thread hammer([&] {
            while (!stop) {
                // Each activation is paired with a deactivation, so the count is back where it was
                // when the thread ends.
                rir_source_inc_active(source);
                rir_source_dec_active(source);
            }
            done = true;
        });
        calldata_t cd;
        calldata_init(&cd);
        calldata_set_ptr(&cd, "source_address", source);
        signal_handler_signal(rir_get_signal_handler(), "source_create_finished", &cd);
        calldata_free(&cd);
        // Until the video's own size shows its first frame came, then a little longer.
        (void)QTest::qWaitFor([&] { return rir_source_get_width(source) == 320u; }, 3000);
        // A timeout of the wait above does not count as a failure: the round is judged only by
        // whether the thread can end.
        QTest::qWait(200);
        stop = true;
        const bool ended = QTest::qWaitFor([&] { return done.load(); }, 10000);
        if (!ended) {
            ADD_FAILURE() << "round " << round << ": the activations hang against the video's first frame";
            // A deadlocked thread can be neither joined nor left behind.
            std::fflush(stdout);
            // Joining would block for good, and destroying a joinable std::thread ends the
            // program. _Exit runs no destructors and need not flush the output, hence the flush
            // before it.
            std::_Exit(1);
        }
        // The thread uses the source and both flags by reference, so it has to end before the
        // source is released and the round's variables go.
        hammer.join();
        rir_source_release(source);
    }
}

} // namespace
