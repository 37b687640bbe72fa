// "ffmpeg_output": raw frames encoded and muxed inside the output, into files and network targets,
// read back with ffprobe; the failures it reports with their stop codes.
#include "support/output-test-support.h"

#include "../src/output/av-helpers.h"
#include "../src/output/ffmpeg-raw/ffmpeg-raw-muxer.h"

#include <rir/rir-audio.h>
#include <rir/rir-data.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>

using namespace output_test;

namespace {

const auto *g_env = ::testing::AddGlobalTestEnvironment(new engine_test::CoreEnvironment);

struct StreamInfo
{
    QString type;
    QString codec;
    QString title;
    int frames = -1;
    int width = 0;
    int height = 0;
    int sample_rate = 0;
    int channels = 0;
};

// Every stream of a file, with counted frames.
QList<StreamInfo> probe_streams(const QString &file)
{
    QProcess process;
    process.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"),
                   QStringLiteral("-print_format"), QStringLiteral("json"), QStringLiteral("-show_streams"), file});
    QList<StreamInfo> streams;
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return streams;
    const QJsonObject root = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    for (const QJsonValue &value : root.value(QStringLiteral("streams")).toArray()) {
        const QJsonObject s = value.toObject();
        StreamInfo info;
        info.type = s.value(QStringLiteral("codec_type")).toString();
        info.codec = s.value(QStringLiteral("codec_name")).toString();
        info.title = s.value(QStringLiteral("tags")).toObject().value(QStringLiteral("title")).toString();
        info.frames = s.value(QStringLiteral("nb_read_frames")).toString().toInt();
        info.width = s.value(QStringLiteral("width")).toInt();
        info.height = s.value(QStringLiteral("height")).toInt();
        info.sample_rate = s.value(QStringLiteral("sample_rate")).toString().toInt();
        info.channels = s.value(QStringLiteral("channels")).toInt();
        streams << info;
    }
    return streams;
}

// The first field of each line ffprobe prints for `entries` of the packets or frames of `stream`.
QList<double> probe_times(const QString &file, const QString &stream, const QStringList &extra, const QString &entries)
{
    QProcess process;
    process.start(QStringLiteral("ffprobe"),
                  QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), stream}
                      << extra
                      << QStringList{QStringLiteral("-show_entries"), entries, QStringLiteral("-of"),
                                     QStringLiteral("csv=p=0"), file});
    QList<double> times;
    if (!process.waitForFinished(120000))
        return times;
    const QStringList lines =
        QString::fromLocal8Bit(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const QStringList fields = line.trimmed().split(QLatin1Char(','));
        bool ok = false;
        const double value = fields.value(0).toDouble(&ok);
        if (ok)
            times << value + (fields.size() > 1 ? fields[1].toDouble() : 0.0);
    }
    return times;
}

// Where the latest packet of `stream` ends in presentation time, in seconds.
double stream_end(const QString &file, const QString &stream)
{
    const QList<double> ends = probe_times(file, stream, {}, QStringLiteral("packet=pts_time,duration_time"));
    return ends.isEmpty() ? 0.0 : *std::max_element(ends.begin(), ends.end());
}

QList<double> key_frame_times(const QString &file)
{
    return probe_times(file, QStringLiteral("v:0"), {QStringLiteral("-skip_frame"), QStringLiteral("nokey")},
                       QStringLiteral("frame=pts_time"));
}

struct RawSettings
{
    QString url;
    const char *format_name = "";
    const char *video_encoder = "";
    const char *audio_encoder = "";
    const char *video_settings = "";
    int video_bitrate = 0;
    int audio_bitrate = 0;
    int gop_size = 0;
    int scale_width = 0;
    int scale_height = 0;
    QStringList track_names;
};

rir_output_t *raw_output(const RawSettings &r)
{
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "url", r.url.toUtf8().constData());
    rir_data_set_string(settings, "format_name", r.format_name);
    rir_data_set_string(settings, "video_encoder", r.video_encoder);
    rir_data_set_string(settings, "audio_encoder", r.audio_encoder);
    rir_data_set_string(settings, "video_settings", r.video_settings);
    rir_data_set_int(settings, "video_bitrate", r.video_bitrate);
    rir_data_set_int(settings, "audio_bitrate", r.audio_bitrate);
    rir_data_set_int(settings, "gop_size", r.gop_size);
    if (r.scale_width) {
        rir_data_set_int(settings, "scale_width", r.scale_width);
        rir_data_set_int(settings, "scale_height", r.scale_height);
    }
    rir_data_array_t *names = rir_data_array_create();
    for (const QString &name : r.track_names) {
        rir_data_t *item = rir_data_create();
        rir_data_set_string(item, "name", name.toUtf8().constData());
        rir_data_array_push_back(names, item);
        rir_data_release(item);
    }
    rir_data_set_array(settings, "audio_names", names);
    rir_data_array_release(names);
    // Created empty and updated, the way the recording setup does it.
    rir_output_t *output = rir_output_create("ffmpeg_output", "test ffmpeg output", nullptr, nullptr);
    if (output) {
        rir_output_set_media(output, rir_get_video(), rir_get_audio());
        rir_output_update(output, settings);
    }
    rir_data_release(settings);
    return output;
}

// Renders `count` frames in small steps, waiting after each step until the output has written them.
bool render_written(rir_output_t *output, int count)
{
    const int start = rir_output_get_total_frames(output);
    for (int done = 0; done < count;) {
        const int step = std::min(10, count - done);
        if (!vex_render_frames_offline(uint32_t(step)))
            return false;
        done += step;
        if (!wait_total_frames(output, start + done, 60000))
            return false;
    }
    return true;
}

const std::vector<std::string> kFullRun{"starting", "activate", "start", "stopping", "stop", "deactivate"};

class FFmpegOutput : public OutputTest
{
};

TEST_F(FFmpegOutput, LosslessAviHoldsEveryFrameAndOneAudioStreamPerMixer)
{
    const QString file = path(QStringLiteral("lossless.avi"));
    RawSettings settings;
    settings.url = file;
    settings.format_name = "avi";
    settings.video_encoder = "utvideo";
    settings.audio_encoder = "pcm_s16le";
    settings.track_names = {QStringLiteral("Main"), QStringLiteral("Commentary"), QStringLiteral("Unused")};
    rir_output_t *output = raw_output(settings);
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(rir_output_get_flags(output) & RIR_OUTPUT_ENCODED, 0u);
    rir_output_set_mixers(output, 0x3);
    SignalLog log;
    log.attach(output);
    ASSERT_TRUE(vex_render_frames_offline(0));
    ASSERT_TRUE(rir_output_start(output)) << rir_output_get_last_error(output);
    ASSERT_TRUE(log.wait_for("start")) << log.last_error;
    EXPECT_TRUE(rir_output_active(output));
    ASSERT_TRUE(render_written(output, 90));
    rir_output_stop(output);
    EXPECT_EQ(log.snapshot(), kFullRun);
    EXPECT_EQ(log.stop_code, RIR_OUTPUT_SUCCESS) << log.last_error;
    EXPECT_FALSE(rir_output_active(output));
    EXPECT_EQ(rir_output_get_total_frames(output), 90);
    EXPECT_EQ(rir_output_get_frames_dropped(output), 0);
    EXPECT_GT(rir_output_get_total_bytes(output), 0u);
    log.detach(output);
    rir_output_release(output);

    const QList<StreamInfo> streams = probe_streams(file);
    ASSERT_EQ(streams.size(), 3);
    EXPECT_EQ(streams[0].type, QStringLiteral("video"));
    EXPECT_EQ(streams[0].codec, QStringLiteral("utvideo"));
    EXPECT_NEAR(streams[0].frames, 90, 1);
    EXPECT_EQ(streams[0].width, int(kWidth));
    EXPECT_EQ(streams[0].height, int(kHeight));
    const QString titles[] = {QStringLiteral("Main"), QStringLiteral("Commentary")};
    for (int i = 1; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(streams[i].type, QStringLiteral("audio"));
        EXPECT_EQ(streams[i].codec, QStringLiteral("pcm_s16le"));
        EXPECT_EQ(streams[i].sample_rate, 48000);
        EXPECT_EQ(streams[i].channels, 2);
        EXPECT_EQ(streams[i].title, titles[i - 1]) << "the name of its mixer";
        EXPECT_NEAR(stream_end(file, QStringLiteral("a:%1").arg(i - 1)), 3.0, 0.01)
            << "the audio covers the video, no more, no less";
    }
}

TEST_F(FFmpegOutput, X264MatroskaKeepsGopSizeAndScaledSize)
{
    const QString file = path(QStringLiteral("x264.mkv"));
    RawSettings settings;
    settings.url = file;
    settings.video_encoder = "libx264";
    settings.video_settings = "preset=ultrafast tune=zerolatency";
    settings.video_bitrate = 800;
    settings.gop_size = 15;
    settings.audio_encoder = "aac";
    settings.audio_bitrate = 128;
    settings.scale_width = 160;
    settings.scale_height = 90;
    settings.track_names = {QStringLiteral("Track 1")};
    rir_output_t *output = raw_output(settings);
    ASSERT_NE(output, nullptr);
    rir_output_set_mixers(output, 0x1);
    SignalLog log;
    log.attach(output);
    ASSERT_TRUE(vex_render_frames_offline(0));
    ASSERT_TRUE(rir_output_start(output));
    ASSERT_TRUE(log.wait_for("start")) << log.last_error;
    ASSERT_TRUE(render_written(output, 60));
    rir_output_stop(output);
    EXPECT_EQ(log.snapshot(), kFullRun);
    EXPECT_EQ(log.stop_code, RIR_OUTPUT_SUCCESS) << log.last_error;
    log.detach(output);
    rir_output_release(output);

    const vex::test::ProbeResult probe = vex::test::probe_media(file, true);
    ASSERT_TRUE(probe.ok) << probe.error.toStdString();
    EXPECT_TRUE(probe.format.contains(QLatin1String("matroska"))) << probe.format.toStdString();
    EXPECT_EQ(probe.video_codec, QStringLiteral("h264"));
    EXPECT_EQ(probe.audio_codec, QStringLiteral("aac"));
    EXPECT_EQ(probe.video_frames, 60);
    const QList<double> keys = key_frame_times(file);
    ASSERT_EQ(keys.size(), 4) << "a key frame every 15 frames";
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(keys[i] - keys[0], 0.5 * i, 0.01) << i;
    const QList<StreamInfo> streams = probe_streams(file);
    ASSERT_FALSE(streams.isEmpty());
    EXPECT_EQ(streams[0].width, 160);
    EXPECT_EQ(streams[0].height, 90);
}

TEST_F(FFmpegOutput, EveryRenderedFrameIsWrittenOrCountedAsDropped)
{
    // A burst rendered faster than a slow encoder: the queue is bounded, what it cannot take is counted.
    const QString file = path(QStringLiteral("burst.mkv"));
    RawSettings settings;
    settings.url = file;
    settings.video_encoder = "libx264";
    settings.video_settings = "preset=veryslow";
    settings.audio_encoder = "aac";
    settings.track_names = {QString()};
    rir_output_t *output = raw_output(settings);
    ASSERT_NE(output, nullptr);
    SignalLog log;
    log.attach(output);
    ASSERT_TRUE(vex_render_frames_offline(0));
    ASSERT_TRUE(rir_output_start(output));
    ASSERT_TRUE(log.wait_for("start")) << log.last_error;
    ASSERT_TRUE(vex_render_frames_offline(300));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return rir_output_get_total_frames(output) + rir_output_get_frames_dropped(output) >= 300; }, 120000));
    rir_output_stop(output);
    const int written = rir_output_get_total_frames(output);
    EXPECT_EQ(written + rir_output_get_frames_dropped(output), 300);
    EXPECT_EQ(log.stop_code, RIR_OUTPUT_SUCCESS) << log.last_error;
    log.detach(output);
    rir_output_release(output);

    const vex::test::ProbeResult probe = vex::test::probe_media(file, true);
    ASSERT_TRUE(probe.ok) << probe.error.toStdString();
    EXPECT_EQ(probe.video_frames, written);
    // Dropped frames leave gaps in time: the audio still follows the video clock.
    const double video_end = stream_end(file, QStringLiteral("v:0"));
    EXPECT_LE(video_end, 10.0 + 0.05);
    EXPECT_NEAR(stream_end(file, QStringLiteral("a:0")), video_end, 0.05);
}

TEST_F(FFmpegOutput, StreamsMpegTsToAnSrtListener)
{
    vex::test::SrtListener listener;
    const QString file = path(QStringLiteral("srt.ts"));
    QString error;
    ASSERT_TRUE(listener.start(file, &error)) << error.toStdString();
    RawSettings settings;
    settings.url = listener.url();
    settings.format_name = "mpegts";
    settings.video_encoder = "libx264";
    settings.video_settings = "preset=ultrafast";
    settings.video_bitrate = 600;
    settings.audio_encoder = "aac";
    settings.track_names = {QString()};
    rir_output_t *output = raw_output(settings);
    SignalLog log;
    log.attach(output);
    ASSERT_TRUE(rir_output_start(output));
    ASSERT_TRUE(log.wait_for("start")) << log.last_error;
    EXPECT_GE(rir_output_get_connect_time_ms(output), 0);
    ASSERT_TRUE(wait_total_frames(output, 60));
    rir_output_stop(output);
    EXPECT_EQ(log.snapshot(), kFullRun);
    EXPECT_EQ(log.stop_code, RIR_OUTPUT_SUCCESS) << log.last_error;
    EXPECT_GT(rir_output_get_total_bytes(output), 0u);
    log.detach(output);
    rir_output_release(output);
    listener.wait_finished(10000);

    const vex::test::ProbeResult probe = vex::test::probe_media(file, true);
    ASSERT_TRUE(probe.ok) << probe.error.toStdString();
    EXPECT_EQ(probe.video_codec, QStringLiteral("h264"));
    EXPECT_EQ(probe.audio_codec, QStringLiteral("aac"));
    EXPECT_GE(probe.video_frames, 30);
}

TEST_F(FFmpegOutput, FailuresStopWithTheirCauseAndNeverStart)
{
    const vex::test::RefusedTcpPort refused;
    const quint16 closed_tcp = refused.port();
    struct Case
    {
        const char *what;
        QString url;
        const char *format_name;
        const char *video_encoder;
        int code;
    };
    const Case cases[] = {
        {"an unknown video encoder", path(QStringLiteral("a.avi")), "avi", "no_such_encoder", RIR_OUTPUT_UNSUPPORTED},
        {"an unknown format", path(QStringLiteral("b.avi")), "no_such_format", "utvideo", RIR_OUTPUT_UNSUPPORTED},
        {"a codec the format cannot hold", path(QStringLiteral("c.flv")), "flv", "utvideo", RIR_OUTPUT_UNSUPPORTED},
        {"a folder that does not exist", path(QStringLiteral("missing/folder/d.avi")), "avi", "utvideo",
         RIR_OUTPUT_BAD_PATH},
        {"a refused tcp connection", QStringLiteral("tcp://127.0.0.1:%1").arg(closed_tcp), "mpegts", "libx264",
         RIR_OUTPUT_CONNECT_FAILED},
        {"a refused rtmp connection", QStringLiteral("rtmp://127.0.0.1:%1/live/secretkey").arg(closed_tcp), "flv",
         "libx264", RIR_OUTPUT_CONNECT_FAILED},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        RawSettings settings;
        settings.url = c.url;
        settings.format_name = c.format_name;
        settings.video_encoder = c.video_encoder;
        settings.audio_encoder = "aac";
        settings.track_names = {QString()};
        rir_output_t *output = raw_output(settings);
        ASSERT_NE(output, nullptr);
        SignalLog log;
        log.attach(output);
        ASSERT_TRUE(rir_output_start(output));
        ASSERT_TRUE(log.wait_for("stop"));
        EXPECT_EQ(log.stop_code, c.code);
        EXPECT_FALSE(log.last_error.empty());
        EXPECT_EQ(log.last_error.find("secretkey"), std::string::npos) << "a stream key never shows";
        EXPECT_EQ(log.snapshot(), (std::vector<std::string>{"starting", "stop"}));
        EXPECT_FALSE(rir_output_active(output));
        rir_output_stop(output); // nothing left to stop: no second "stop"
        EXPECT_EQ(log.count("stop"), 1);
        log.detach(output);
        rir_output_release(output);
    }

    RawSettings no_url;
    no_url.video_encoder = "utvideo";
    rir_output_t *output = raw_output(no_url);
    EXPECT_FALSE(rir_output_start(output)) << "nothing to write to";
    EXPECT_STRNE(rir_output_get_last_error(output), "");
    rir_output_release(output);
}

// A "stop" raised from the output's own thread may start the output again from the handler.
TEST_F(FFmpegOutput, AStopHandlerMayStartTheOutputAgain)
{
    const vex::test::RefusedTcpPort refused;
    RawSettings settings;
    settings.url = QStringLiteral("tcp://127.0.0.1:%1").arg(refused.port());
    settings.format_name = "mpegts";
    settings.video_encoder = "libx264";
    rir_output_t *output = raw_output(settings);
    ASSERT_NE(output, nullptr);
    expect_restart_from_stop_handler(output);
    rir_output_release(output);
}

TEST_F(FFmpegOutput, AFullDiskStopsWithNoSpace)
{
    RawSettings settings;
    settings.url = QStringLiteral("/dev/full");
    settings.format_name = "avi";
    settings.video_encoder = "utvideo";
    settings.audio_encoder = "pcm_s16le";
    settings.track_names = {QString()};
    rir_output_t *output = raw_output(settings);
    ASSERT_NE(output, nullptr);
    SignalLog log;
    log.attach(output);
    ASSERT_TRUE(vex_render_frames_offline(0));
    ASSERT_TRUE(rir_output_start(output));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            vex_render_frames_offline(1);
            return log.count("stop") > 0;
        },
        60000));
    EXPECT_EQ(log.stop_code, RIR_OUTPUT_NO_SPACE) << log.last_error;
    EXPECT_FALSE(log.last_error.empty());
    EXPECT_FALSE(rir_output_active(output));
    rir_output_stop(output);
    EXPECT_EQ(log.count("stop"), 1);
    log.detach(output);
    rir_output_release(output);
}

TEST(FFmpegOutputTargets, ShownTargetsCarryNoCredentialsKeysOrQueries)
{
    struct Case
    {
        const char *url;
        bool network;
        const char *shown;
    };
    const Case cases[] = {
        {"/home/user/Videos/rec.avi", false, "/home/user/Videos/rec.avi"},
        {"file:/home/user/rec.avi", false, "file:/home/user/rec.avi"},
        {"rtmp://user:secret@live.example.invalid:1935/app/streamkey", true, "rtmp://live.example.invalid:1935"},
        {"srt://127.0.0.1:9000?streamid=publish&passphrase=secret", true, "srt://127.0.0.1:9000"},
        {"udp://239.0.0.1:1234", true, "udp://239.0.0.1:1234"},
        {"RIST://127.0.0.1:5000#secret", true, "RIST://127.0.0.1:5000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(vex::output::is_network_url(c.url), c.network);
        EXPECT_EQ(vex::output::shown_address(c.url), c.shown);
    }
}

TEST_F(FFmpegOutput, StartsAgainAfterAStopWithFreshCounts)
{
    RawSettings settings;
    settings.format_name = "avi";
    settings.video_encoder = "utvideo";
    settings.audio_encoder = "pcm_s16le";
    settings.track_names = {QString()};
    settings.url = path(QStringLiteral("first.avi"));
    rir_output_t *output = raw_output(settings);
    ASSERT_TRUE(vex_render_frames_offline(0));
    for (const char *name : {"first.avi", "second.avi"}) {
        SCOPED_TRACE(name);
        rir_data_t *update = rir_data_create();
        rir_data_set_string(update, "url", path(QLatin1String(name)).toUtf8().constData());
        rir_output_update(output, update);
        rir_data_release(update);
        SignalLog log;
        log.attach(output);
        ASSERT_TRUE(rir_output_start(output));
        ASSERT_TRUE(log.wait_for("start")) << log.last_error;
        ASSERT_TRUE(render_written(output, 20));
        rir_output_stop(output);
        EXPECT_EQ(rir_output_get_total_frames(output), 20);
        log.detach(output);
        const QList<StreamInfo> streams = probe_streams(path(QLatin1String(name)));
        ASSERT_EQ(streams.size(), 2);
        EXPECT_NEAR(streams[0].frames, 20, 1);
    }
    rir_output_release(output);
}

} // namespace
