// "ffmpeg_source" with clips made by the ffmpeg command: pictures at exact times through
// rir-render, media states and signals, audio through the mixer, and the URL whitelist.
#include "support/audio-test-support.h"
#include "support/modules-test-support.h"
#include "tick-wait.h"
#include "vex-stand-in-server.h"

#include "rir/calldata.h"
#include "rir/rir-video.h"
#include "rir/signal.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

using audio_test::run_tool;

namespace {

int ffmpeg(const QStringList &args)
{
    QString err;
    const int rc = run_tool("ffmpeg", QStringList{"-y", "-v", "error"} + args, &err);
    if (rc != 0)
        ADD_FAILURE() << err.toStdString();
    return rc;
}

// Mean absolute difference per channel of two pictures of one size; 255 when sizes differ.
double picture_difference(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 255.0;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int j = 0; j < x.height(); ++j)
        for (int i = 0; i < x.width(); ++i) {
            const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (x.width() * x.height() * 3.0);
}

QString make_clip(const QTemporaryDir &dir)
{
    const QString clip = dir.filePath("clip.mp4");
    ffmpeg({"-f", "lavfi", "-i", "testsrc=s=160x120:r=30:d=3", "-c:v", "mpeg4", "-q:v", "1", clip});
    return clip;
}

TEST(MediaRender, PictureAtOneAndAHalfSecondsMatchesFfmpegs)
{
    QTemporaryDir dir;
    const QString clip = make_clip(dir);
    // The exact decode: chroma brought to full size before the conversion, rounded exactly.
    const QString exact = "scale=flags=bicubic+accurate_rnd+full_chroma_int";
    ASSERT_EQ(ffmpeg({"-i", clip, "-ss", "1.5", "-vf", exact, "-frames:v", "1", dir.filePath("ref-1.5.png")}), 0);
    ASSERT_EQ(ffmpeg({"-i", clip, "-ss", "1.0", "-vf", exact, "-frames:v", "1", dir.filePath("ref-1.0.png")}), 0);
    const QString collection = dir.filePath("media.json");
    QFile f(collection);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QString(R"({
    "current_scene": "Main", "current_program_scene": "Main", "name": "Media",
    "resolution": {"x": 160, "y": 120},
    "sources": [
        {"id": "scene", "versioned_id": "scene", "name": "Main",
         "settings": {"id_counter": 1, "items": [{"name": "Clip", "id": 1, "visible": true,
                      "pos": {"x": 0, "y": 0}, "scale": {"x": 1, "y": 1}}]}},
        {"id": "ffmpeg_source", "name": "Clip",
         "settings": {"is_local_file": true, "local_file": "%1", "looping": false}}
    ]})")
                .arg(clip)
                .toUtf8());
    f.close();
    const QString out = dir.filePath("frame.png");
    QString log;
    ASSERT_EQ(
        run_tool(RIR_RENDER_FILE, {"--collection", collection, "--frame", "45", "--fps", "30", "--out", out}, &log), 0)
        << log.toStdString();
    const QImage ours(out);
    const double at_time = picture_difference(ours, QImage(dir.filePath("ref-1.5.png")));
    const double earlier = picture_difference(ours, QImage(dir.filePath("ref-1.0.png")));
    EXPECT_LT(at_time, 4.0);
    EXPECT_GT(earlier, at_time * 2);
}

// Counts the media signals of one source.
struct SignalLog
{
    std::mutex mutex;
    std::map<std::string, int> counts;
    bool last_load = false;
    int count(const char *name)
    {
        std::lock_guard lock(mutex);
        return counts[name];
    }
};

const char *const kMediaSignals[] = {"media_play",    "media_pause", "media_restart",       "media_stopped",
                                     "media_started", "media_ended", "media_state_changed", "media_load"};

void on_signal(void *data, const char *name, calldata_t *cd)
{
    auto *log = static_cast<SignalLog *>(data);
    std::lock_guard lock(log->mutex);
    ++log->counts[name];
    if (std::string(name) == "media_load")
        log->last_load = calldata_bool(cd, "load");
}

class MediaSource : public ::testing::Test
{
protected:
    static void TearDownTestSuite() { rir_shutdown(); }
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        rir_audio_info2 ai{48000, SPEAKERS_STEREO, 1000, false};
        ASSERT_TRUE(rir_reset_audio2(&ai));
        ASSERT_TRUE(rirtest::open_builtin_module("rir-ffmpeg-media"));
    }
    QTemporaryDir dir;
    SignalLog log;
    std::atomic<int> ended_{0};

    void TearDown() override { rir_wait_for_destroy_queue(); }

    rir_source_t *create_media(const QString &path, bool looping = false, bool local = true)
    {
        rir_source_t *s = rir_source_create_private("ffmpeg_source", "media", nullptr);
        EXPECT_TRUE(s);
        signal_handler_connect_global(
            rir_source_get_signal_handler(s),
            [](void *data, const char *name, calldata_t *cd) { on_signal(data, name, cd); }, &log);
        rir_data_t *settings = rir_data_create();
        rir_data_set_bool(settings, "is_local_file", local);
        rir_data_set_string(settings, local ? "local_file" : "input", path.toUtf8().constData());
        rir_data_set_bool(settings, "looping", looping);
        rir_source_update(s, settings);
        rir_data_release(settings);
        return s;
    }
    void tick(double seconds, double step = 1.0 / 30)
    {
        for (double t = 0; t < seconds - 1e-9; t += step)
            vex::core::tick_all_sources(float(step));
    }
};

TEST_F(MediaSource, StatesFollowPlayPauseSeekAndEndWithTheirSignals)
{
    rir_source_t *s = create_media(make_clip(dir));
    EXPECT_EQ(log.count("media_load"), 1);
    EXPECT_TRUE(log.last_load);
    EXPECT_EQ(log.count("media_started"), 1);
    EXPECT_EQ(rir_source_media_get_state(s), RIR_MEDIA_STATE_PLAYING);
    EXPECT_NEAR(double(rir_source_media_get_duration(s)), 3000.0, 50.0);

    tick(0.5);
    EXPECT_NEAR(double(rir_source_media_get_time(s)), 500.0, 40.0);

    rir_source_media_play_pause(s, true);
    EXPECT_EQ(rir_source_media_get_state(s), RIR_MEDIA_STATE_PAUSED);
    EXPECT_EQ(log.count("media_pause"), 1);
    const int64_t paused_at = rir_source_media_get_time(s);
    tick(0.5);
    EXPECT_EQ(rir_source_media_get_time(s), paused_at) << "a paused clock stands still";

    rir_source_media_set_time(s, 2000);
    EXPECT_EQ(rir_source_media_get_time(s), 2000);
    EXPECT_EQ(rir_source_media_get_state(s), RIR_MEDIA_STATE_PAUSED);

    rir_source_media_play_pause(s, false);
    EXPECT_EQ(rir_source_media_get_state(s), RIR_MEDIA_STATE_PLAYING);
    EXPECT_EQ(log.count("media_play"), 1);
    tick(1.3);
    EXPECT_EQ(rir_source_media_get_state(s), RIR_MEDIA_STATE_ENDED);
    EXPECT_EQ(log.count("media_ended"), 1);
    tick(0.3);
    EXPECT_EQ(log.count("media_ended"), 1) << "the end is signalled once";

    rir_source_media_restart(s);
    EXPECT_EQ(rir_source_media_get_state(s), RIR_MEDIA_STATE_PLAYING);
    EXPECT_EQ(log.count("media_restart"), 1);
    EXPECT_EQ(log.count("media_started"), 2);
    EXPECT_LT(rir_source_media_get_time(s), 100);

    rir_source_media_stop(s);
    EXPECT_EQ(rir_source_media_get_state(s), RIR_MEDIA_STATE_STOPPED);
    EXPECT_EQ(log.count("media_stopped"), 1);
    EXPECT_GE(log.count("media_state_changed"), 6);
    rir_source_release(s);
}

// The frame number of a clip whose frame n is grey with luma 16 + 4 n (limited range), read from
// the middle of the source's picture; -1 without a picture.
int frame_shown(rir_source_t *s)
{
    const QImage img = rirtest::render(s, 32, 16);
    if (img.isNull() || qAlpha(img.pixel(16, 8)) == 0)
        return -1;
    const double luma = qGreen(img.pixel(16, 8)) * 219.0 / 255.0 + 16.0;
    return int(std::lround((luma - 16.0) / 4.0));
}

TEST_F(MediaSource, EveryTickShowsTheFrameDueAtTheClockAlsoAfterASeek)
{
    const QString clip = dir.filePath("numbered.mkv");
    ASSERT_EQ(ffmpeg({"-f", "lavfi", "-i", "nullsrc=s=32x16:r=30:d=1.8,geq=lum='16+4*N':cb=128:cr=128", "-c:v", "ffv1",
                      clip}),
              0);
    rir_source_t *s = create_media(clip);
    ASSERT_EQ(rir_source_media_get_state(s), RIR_MEDIA_STATE_PLAYING);
    // Half a frame in, then whole frames: the clock stays between two frames' times.
    vex::core::tick_all_sources(1.0f / 60);
    EXPECT_EQ(frame_shown(s), 0);
    // The picture is drawn from the decoder's own pixels as an opaque one: every alpha byte is 255.
    const QImage first = rirtest::render(s, 32, 16);
    int translucent = 0;
    for (int y = 0; y < first.height(); ++y)
        for (int x = 0; x < first.width(); ++x)
            translucent += qAlpha(first.pixel(x, y)) != 255;
    EXPECT_EQ(translucent, 0);
    for (int n = 1; n < 20; ++n) {
        vex::core::tick_all_sources(1.0f / 30);
        ASSERT_EQ(frame_shown(s), n) << "tick " << n;
    }

    // Back to an earlier time, while playing: the picture of that time shows at once and the
    // ticks go on from there, nothing decoded ahead before the seek left over.
    rir_source_media_set_time(s, 5 * 1000 / 30 + 16);
    EXPECT_EQ(frame_shown(s), 5);
    for (int n = 6; n < 12; ++n) {
        vex::core::tick_all_sources(1.0f / 30);
        ASSERT_EQ(frame_shown(s), n) << "tick after the seek " << n;
    }
    // Forward past what the thread has decoded, then on to the last frame, which has its time
    // before the end comes and clears the picture.
    rir_source_media_set_time(s, 40 * 1000 / 30 + 16);
    EXPECT_EQ(frame_shown(s), 40);
    for (int n = 41; n < 54; ++n) {
        vex::core::tick_all_sources(1.0f / 30);
        ASSERT_EQ(frame_shown(s), n) << "tick " << n;
    }
    for (int i = 0; i < 10 && rir_source_media_get_state(s) == RIR_MEDIA_STATE_PLAYING; ++i)
        vex::core::tick_all_sources(1.0f / 30);
    EXPECT_EQ(rir_source_media_get_state(s), RIR_MEDIA_STATE_ENDED);
    EXPECT_EQ(log.count("media_ended"), 1);
    EXPECT_EQ(frame_shown(s), -1);
    // Ticks off the render loop wait for the decoder: every picture came in time.
    EXPECT_EQ(vex_source_get_late_frames(s), 0u);
    rir_source_release(s);
}

TEST_F(MediaSource, LoopingStartsAgainInsteadOfEnding)
{
    rir_source_t *s = create_media(make_clip(dir), true);
    tick(3.5);
    EXPECT_EQ(rir_source_media_get_state(s), RIR_MEDIA_STATE_PLAYING);
    EXPECT_EQ(log.count("media_ended"), 0);
    EXPECT_EQ(log.count("media_started"), 2);
    EXPECT_LT(rir_source_media_get_time(s), 1000);
    rir_source_release(s);
}

// Loop ticked while the clip plays applies to that clip: it starts over at its end, also when
// the reader had already read it to its end, and for a fragmented file with sound as the
// studio records one.
TEST_F(MediaSource, LoopingTickedWhilePlayingAppliesToThePlayingClip)
{
    const QString fragmented = dir.filePath("fragmented.mov");
    ASSERT_EQ(ffmpeg({"-f", "lavfi", "-i", "testsrc=s=160x120:r=30:d=3", "-f", "lavfi", "-i", "sine=f=440:d=3", "-c:v",
                      "libx264", "-g", "30", "-c:a", "aac", "-movflags", "frag_keyframe+empty_moov", fragmented}),
              0);
    for (const QString &clip : {make_clip(dir), fragmented})
        for (double playedFor : {0.5, 2.8}) {
            rir_source_t *s = create_media(clip);
            tick(playedFor);
            ASSERT_EQ(rir_source_media_get_state(s), RIR_MEDIA_STATE_PLAYING) << playedFor;
            rir_data_t *settings = rir_source_get_settings(s);
            rir_data_set_bool(settings, "looping", true);
            rir_source_update(s, settings);
            rir_data_release(settings);
            const int startedBefore = log.count("media_started");
            tick(3.5 - playedFor + 0.5);
            SCOPED_TRACE(clip.toStdString());
            EXPECT_EQ(rir_source_media_get_state(s), RIR_MEDIA_STATE_PLAYING) << playedFor;
            EXPECT_EQ(log.count("media_ended"), 0) << playedFor;
            EXPECT_GT(log.count("media_started"), startedBefore) << "the clip started over, " << playedFor;
            rir_source_release(s);
            rir_wait_for_destroy_queue();
            log.counts.clear();
        }
}

// The last picture of a round is followed by the first of the next one in the very next tick, as
// the file itself goes on: no picture is shown twice at the loop.
TEST_F(MediaSource, ALoopingFileShowsItsFirstPictureRightAfterItsLastOne)
{
    const QString clip = dir.filePath("numbered-loop.mkv");
    ASSERT_EQ(ffmpeg({"-f", "lavfi", "-i", "nullsrc=s=32x16:r=30:d=1.0,geq=lum='16+4*N':cb=128:cr=128", "-c:v", "ffv1",
                      clip}),
              0);
    rir_source_t *s = create_media(clip, true);
    ASSERT_EQ(rir_source_media_get_state(s), RIR_MEDIA_STATE_PLAYING);
    vex::core::tick_all_sources(1.0f / 60);
    EXPECT_EQ(frame_shown(s), 0);
    for (int n = 1; n < 95; ++n) {
        vex::core::tick_all_sources(1.0f / 30);
        ASSERT_EQ(frame_shown(s), n % 30) << "tick " << n;
        if (n % 30 == 1) {
            EXPECT_LT(rir_source_media_get_time(s), 100) << "the time starts over with the round, tick " << n;
        }
    }
    EXPECT_EQ(log.count("media_started"), 4);
    EXPECT_EQ(log.count("media_ended"), 0);
    EXPECT_EQ(rir_source_media_get_state(s), RIR_MEDIA_STATE_PLAYING);
    rir_source_release(s);
}

TEST_F(MediaSource, CloseWhenInactiveClosesAndReopensWithTheActiveState)
{
    rir_source_t *s = create_media(make_clip(dir));
    rir_data_t *settings = rir_data_create();
    rir_data_set_bool(settings, "close_when_inactive", true);
    rir_source_update(s, settings);
    rir_data_release(settings);
    rir_source_inc_active(s);
    tick(0.5);
    EXPECT_GT(rir_source_media_get_time(s), 400);
    EXPECT_GT(rir_source_get_width(s), 0u);
    rir_source_dec_active(s);
    EXPECT_EQ(rir_source_media_get_state(s), RIR_MEDIA_STATE_STOPPED);
    EXPECT_EQ(rir_source_media_get_duration(s), 0) << "the file is closed";
    tick(0.1);
    EXPECT_EQ(rir_source_get_width(s), 0u);
    rir_source_inc_active(s);
    EXPECT_EQ(rir_source_media_get_state(s), RIR_MEDIA_STATE_PLAYING);
    EXPECT_NEAR(double(rir_source_media_get_duration(s)), 3000.0, 50.0);
    EXPECT_EQ(log.count("media_load"), 2);
    rir_source_dec_active(s);
    rir_source_release(s);
}

TEST_F(MediaSource, SoundReachesTheMixerAtItsLevel)
{
    const QString tone = dir.filePath("tone.wav");
    ASSERT_TRUE(audio_test::make_tone(tone, 0.5, 1.0, 2, 44100));
    struct Peak
    {
        std::mutex mutex;
        float max = -INFINITY;
        int calls = 0;
    } peak;
    rir_source_t *s = rir_source_create_private("ffmpeg_source", "song", nullptr);
    rir_volmeter_t *meter = rir_volmeter_create(RIR_FADER_LOG);
    rir_volmeter_attach_source(meter, s);
    rir_volmeter_add_callback(
        meter,
        [](void *p, const float *, const float *pk, const float *) {
            auto *r = static_cast<Peak *>(p);
            std::lock_guard lock(r->mutex);
            r->max = std::max(r->max, pk[0]);
            ++r->calls;
        },
        &peak);
    signal_handler_connect(
        rir_source_get_signal_handler(s), "media_ended",
        [](void *data, calldata_t *) { static_cast<std::atomic<int> *>(data)->fetch_add(1); }, &ended_);
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "local_file", tone.toUtf8().constData());
    rir_source_update(s, settings);
    rir_data_release(settings);
    // Sound without pictures plays on its own clock.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ended_.load() == 1; }, 15000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            std::lock_guard lock(peak.mutex);
            return peak.calls >= 30;
        },
        15000));
    {
        std::lock_guard lock(peak.mutex);
        EXPECT_NEAR(peak.max, -6.0f, 0.5f);
    }
    EXPECT_EQ(rir_source_media_get_state(s), RIR_MEDIA_STATE_ENDED);
    rir_volmeter_destroy(meter);
    rir_source_release(s);
}

TEST_F(MediaSource, BackgroundMusicGivesNoPictureAndAWrongFormatHintFallsBackToProbing)
{
    const QString clip = make_clip(dir);
    struct Case
    {
        const char *settings;
        uint32_t width;
    } cases[] = {
        {"{}", 160},
        {R"({"bgm_source": true})", 0},
        {R"({"input_format": "MP3"})", 160},
        {R"({"input_format": "mp4"})", 160},
        {R"({"input_format": "no-such-format"})", 160},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.settings);
        rir_data_t *settings = rir_data_create_from_json(c.settings);
        rir_data_set_string(settings, "local_file", clip.toUtf8().constData());
        rir_source_t *s = rir_source_create_private("ffmpeg_source", "keys", settings);
        rir_data_release(settings);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(rir_source_media_get_state(s), RIR_MEDIA_STATE_PLAYING);
        tick(0.2);
        rirtest::render(s, 160, 120); // takes the newest picture
        EXPECT_EQ(rir_source_get_width(s), c.width);
        rir_source_release(s);
    }
}

// A play list moves on from the end signal of its song, which a file without video sends from its
// own clock thread: the next song opens there and plays to its end.
TEST_F(MediaSource, ASongWithoutVideoOpensTheNextOneFromItsEndSignal)
{
    const QString first = dir.filePath("first.m4a"), second = dir.filePath("second.m4a");
    for (const QString &song : {first, second})
        ASSERT_EQ(ffmpeg({"-f", "lavfi", "-i", "sine=frequency=440:duration=0.4", "-c:a", "aac", song}), 0);
    rir_source_t *s = create_media(first);
    ASSERT_NE(s, nullptr);
    struct Next
    {
        rir_source_t *source;
        std::string file;
        std::atomic<int> ended{0};
    } next{s, second.toStdString()};
    auto onEnded = [](void *data, calldata_t *) {
        auto *n = static_cast<Next *>(data);
        if (n->ended.fetch_add(1) != 0)
            return;
        rir_data_t *settings = rir_data_create();
        rir_data_set_bool(settings, "is_local_file", true);
        rir_data_set_string(settings, "local_file", n->file.c_str());
        rir_source_update(n->source, settings);
        rir_data_release(settings);
    };
    signal_handler_connect(rir_source_get_signal_handler(s), "media_ended", onEnded, &next);
    if (!QTest::qWaitFor([&] { return next.ended.load() >= 2; }, 10000)) {
        ADD_FAILURE() << "the second song did not play to its end (ends: " << next.ended.load() << ")";
        // The clock thread is stuck on itself: the source can no longer be released.
        std::fflush(stdout);
        std::_Exit(1);
    }
    EXPECT_EQ(log.count("media_load"), 2);
    EXPECT_EQ(rir_source_media_get_state(s), RIR_MEDIA_STATE_ENDED);
    signal_handler_disconnect(rir_source_get_signal_handler(s), "media_ended", onEnded, &next);
    rir_source_release(s);
}

TEST_F(MediaSource, OnlyFilesAndHttpUrlsAreOpened)
{
    const QString clip = make_clip(dir);
    struct Case
    {
        QString input;
        bool local;
        bool opens;
    };
    const Case cases[] = {
        {clip, true, true},
        {"concat:" + clip + "|" + clip, false, false},
        {"ftp://127.0.0.1:1/clip.mp4", false, false},
        {"file://" + clip, false, true},
        {dir.filePath("missing.mp4"), true, false},
    };
    // A clip over loopback http (Matroska streams without seeking back).
    ASSERT_EQ(ffmpeg({"-i", clip, "-c", "copy", dir.filePath("clip.mkv")}), 0);
    QFile mkv(dir.filePath("clip.mkv"));
    ASSERT_TRUE(mkv.open(QIODevice::ReadOnly));
    vex::test::StandInServer server;
    ASSERT_TRUE(server.start());
    server.route("GET", "/clip.mkv",
                 vex::test::Reply::withStatus(200, mkv.readAll()).header("Content-Type", "video/x-matroska"));
    {
        rir_source_t *s = create_media(server.baseUrl() + "/clip.mkv", false, false);
        EXPECT_TRUE(log.last_load);
        EXPECT_EQ(rir_source_media_get_state(s), RIR_MEDIA_STATE_PLAYING);
        tick(0.2);
        EXPECT_EQ(rir_source_get_width(s), 160u);
        rir_source_release(s);
        EXPECT_GE(server.requestCount(), 1);
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        rir_source_t *s = create_media(c.input, false, c.local);
        EXPECT_EQ(log.last_load, c.opens);
        EXPECT_EQ(rir_source_media_get_state(s), c.opens ? RIR_MEDIA_STATE_PLAYING : RIR_MEDIA_STATE_ERROR);
        rir_source_release(s);
    }
}

// Every media source of a tick shares one wait for late decoders: twenty late clips hold a frame
// up no longer than one.
TEST(MediaTickWait, SourcesOfOneTickShareItsBudget)
{
    vex::media::TickWaitBudget budget(2'000'000);
    const struct
    {
        uint64_t tick;
        int64_t now_ns;
        int64_t wait_ns;
    } steps[] = {
        {7, 100'000'000, 2'000'000},                      // the first source of a tick gets the whole budget
        {7, 101'500'000, 500'000},                        // the next ones what is left of it
        {7, 102'000'000, 0},         {7, 103'000'000, 0}, // never less than nothing
        {8, 103'000'000, 2'000'000},                      // a new tick starts its own
        {8, 104'900'000, 100'000},   {9, 200'000'000, 2'000'000},
    };
    for (const auto &step : steps)
        EXPECT_EQ(budget.wait_ns(step.tick, step.now_ns), step.wait_ns)
            << "tick " << step.tick << " at " << step.now_ns;
}

// Runs last: it starts the render thread, which ticks every source on its own clock.
TEST_F(MediaSource, AStalledInputNeverHoldsTheRenderLoopUp)
{
    const QString clip = make_clip(dir);
    ASSERT_EQ(ffmpeg({"-i", clip, "-c", "copy", dir.filePath("clip.mkv")}), 0);
    QFile mkv(dir.filePath("clip.mkv"));
    ASSERT_TRUE(mkv.open(QIODevice::ReadOnly));
    const QByteArray bytes = mkv.readAll();
    // The server sends the first third of the 3 s clip and then nothing more.
    vex::test::StandInServer server;
    ASSERT_TRUE(server.start());
    server.route("GET", "/stalls.mkv",
                 vex::test::Reply::withStatus(200, bytes)
                     .header("Content-Type", "video/x-matroska")
                     .stalledAfterHeaders(int(bytes.size() / 3)));

    rir_video_info ovi{};
    ovi.fps_num = 30;
    ovi.fps_den = 1;
    ovi.base_width = ovi.output_width = 320;
    ovi.base_height = ovi.output_height = 180;
    ovi.output_format = VIDEO_FORMAT_NV12;
    ovi.colorspace = VIDEO_CS_709;
    ovi.range = VIDEO_RANGE_PARTIAL;
    ASSERT_EQ(rir_reset_video(&ovi), RIR_VIDEO_SUCCESS);
    rir_source_t *s = create_media(server.baseUrl() + "/stalls.mkv", false, false);
    ASSERT_EQ(rir_source_media_get_state(s), RIR_MEDIA_STATE_PLAYING);
    rir_set_output_source(0, s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rir_source_get_width(s) == 160; }, 10000));

    // Two seconds of media time cannot be decoded from the first second's bytes: the loop and the
    // clock go on while the decoder waits for the network.
    const uint32_t frames_before = rir_get_total_frames();
    EXPECT_TRUE(QTest::qWaitFor([&] { return rir_source_media_get_time(s) >= 2000; }, 15000))
        << "media time " << rir_source_media_get_time(s);
    EXPECT_GE(rir_get_total_frames() - frames_before, 30u);
    EXPECT_EQ(rir_source_media_get_state(s), RIR_MEDIA_STATE_PLAYING);
    // The second second's pictures never came: each tick since then is counted as late, for the
    // source and for the video, though the render loop itself lagged no frame for it.
    const uint32_t late = vex_source_get_late_frames(s);
    EXPECT_GE(late, 15u);
    EXPECT_GE(vex_get_late_source_frames(), late);

    rir_set_output_source(0, nullptr);
    EXPECT_TRUE(vex_render_frames_offline(0)); // stops the render thread
    server.stop();
    rir_source_release(s);
}

} // namespace
