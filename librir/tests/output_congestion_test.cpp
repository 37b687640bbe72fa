// A stream whose ingest stops reading (the nginx worker is suspended): congestion rises, video is
// dropped up to the next key frame, and the stream recovers starting at a key frame. Send times.
#include "support/output-test-support.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sys/types.h>

using namespace output_test;

namespace {

const auto *g_env = ::testing::AddGlobalTestEnvironment(new engine_test::CoreEnvironment);

// The nginx worker processes of an ingest: children of the master whose pid file sits beside the
// record folder.
QList<pid_t> ingest_workers(const vex::test::RtmpIngest &ingest)
{
    const QString rec = QFileInfo(ingest.recording(QStringLiteral("x"))).absolutePath();
    QFile pid_file(QFileInfo(rec).absolutePath() + QStringLiteral("/nginx.pid"));
    QList<pid_t> workers;
    if (!pid_file.open(QIODevice::ReadOnly))
        return workers;
    const pid_t master = pid_t(pid_file.readAll().trimmed().toInt());
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool numeric = false;
        const pid_t pid = pid_t(entry.toInt(&numeric));
        if (!numeric)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold spaces, so read after its closing parenthesis.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && pid_t(fields[1].toInt()) == master)
            workers.push_back(pid);
    }
    return workers;
}

struct VideoPacket
{
    double time = 0.0;
    bool key = false;
};

// Suspends ("STOP") or resumes ("CONT") a process.
bool send_signal(pid_t pid, const char *name)
{
    return QProcess::execute(QStringLiteral("kill"),
                             {QStringLiteral("-%1").arg(QLatin1String(name)), QString::number(pid)}) == 0;
}

// The video packets of a file in stream order, through ffprobe.
QList<VideoPacket> video_packets(const QString &file)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), QStringLiteral("v"),
                 QStringLiteral("-show_entries"), QStringLiteral("packet=dts_time,flags"), QStringLiteral("-of"),
                 QStringLiteral("csv=p=0"), file});
    QList<VideoPacket> packets;
    if (!probe.waitForFinished(30000))
        return packets;
    for (const QByteArray &line : probe.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.trimmed().split(',');
        if (fields.size() < 2)
            continue;
        packets.push_back({fields[0].toDouble(), fields[1].contains('K')});
    }
    return packets;
}

class Congestion : public OutputTest
{
};

TEST_F(Congestion, StalledIngestDropsVideoAndTheStreamRecoversAtAKeyFrame)
{
    vex::test::RtmpIngest ingest;
    QString error;
    ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
    // Filler data keeps the rate at the bitrate, so that the loopback socket buffers (several MB)
    // fill early in the stall.
    rir_data_t *vs = rir_data_create();
    rir_data_set_string(vs, "preset", "ultrafast");
    rir_data_set_string(vs, "rate_control", "CBR");
    rir_data_set_int(vs, "bitrate", 40000);
    rir_data_set_int(vs, "keyint_sec", 1);
    rir_data_set_int(vs, "bf", 0);
    rir_data_set_string(vs, "x264opts", "filler=1");
    rir_encoder_t *video = rir_video_encoder_create("rir_x264", "filler video", vs, nullptr);
    rir_data_release(vs);
    rir_encoder_t *audio = rir_audio_encoder_create("ffmpeg_aac", "audio", nullptr, 0, nullptr);
    rir_output_t *output = make_stream_output("rtmp_output", ingest.server_url(), QStringLiteral("stalled"));
    rir_output_set_video_encoder(output, video);
    rir_output_set_audio_encoder(output, audio, 0);
    rir_output_set_reconnect_settings(output, 0, 1);
    SignalLog log;
    log.attach(output);
    ASSERT_TRUE(rir_output_start(output));
    ASSERT_TRUE(log.wait_for("start"));
    ASSERT_TRUE(wait_total_frames(output, 60));
    EXPECT_LT(rir_output_get_congestion(output), 0.5f) << "sending keeps up";
    EXPECT_EQ(rir_output_get_frames_dropped(output), 0);

    const QList<pid_t> workers = ingest_workers(ingest);
    ASSERT_FALSE(workers.isEmpty());
    for (pid_t pid : workers)
        ASSERT_TRUE(send_signal(pid, "STOP"));
    float highest = 0.0f;
    // A few seconds of stall: the wait only watches the congestion meanwhile.
    EXPECT_FALSE(QTest::qWaitFor(
        [&] {
            highest = std::max(highest, rir_output_get_congestion(output));
            return false;
        },
        3500));
    const int dropped = rir_output_get_frames_dropped(output);
    for (pid_t pid : workers)
        EXPECT_TRUE(send_signal(pid, "CONT"));
    EXPECT_GT(highest, 0.5f);
    EXPECT_LE(highest, 1.0f);
    EXPECT_GT(dropped, 0);

    // Recovered: the queue empties; once the dropped GOP tail has ended at the next key frame (one
    // second), frames flow without further drops.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rir_output_get_congestion(output) < 0.1f; }, 20000));
    ASSERT_TRUE(wait_total_frames(output, rir_output_get_total_frames(output) + 45));
    const int settled = rir_output_get_frames_dropped(output);
    ASSERT_TRUE(wait_total_frames(output, rir_output_get_total_frames(output) + 60));
    EXPECT_EQ(rir_output_get_frames_dropped(output), settled);
    EXPECT_EQ(log.count("reconnect"), 0) << "the stall was shorter than the write timeout";
    rir_output_stop(output);
    EXPECT_EQ(log.stop_code, RIR_OUTPUT_SUCCESS);
    log.detach(output);
    rir_output_release(output);
    rir_encoder_release(video);
    rir_encoder_release(audio);

    // The largest gap in the recorded video is the dropped part; the packet after it is a key frame.
    QList<VideoPacket> packets;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            packets = video_packets(ingest.recording(QStringLiteral("stalled")));
            return packets.size() > 100;
        },
        20000));
    qsizetype after_gap = -1;
    double widest = 0.0;
    for (qsizetype i = 1; i < packets.size(); ++i)
        if (packets[i].time - packets[i - 1].time > widest) {
            widest = packets[i].time - packets[i - 1].time;
            after_gap = i;
        }
    EXPECT_GT(widest, 0.2) << "video was left out";
    ASSERT_GT(after_gap, 0);
    EXPECT_TRUE(packets[after_gap].key) << "sending resumed at " << packets[after_gap].time << " s";
}

TEST_F(Congestion, SendTimesAreRecordedWhileStreaming)
{
    vex::test::RtmpIngest ingest;
    QString error;
    ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
    Encoders encoders(1, 0);
    rir_output_t *output = make_stream_output("rtmp_output", ingest.server_url(), QStringLiteral("timed"));
    encoders.attach(output);
    SignalLog log;
    log.attach(output);
    ASSERT_TRUE(rir_output_start(output));
    ASSERT_TRUE(log.wait_for("start"));
    ASSERT_TRUE(wait_total_frames(output, 30));
    vex_statistics_dump dump{};
    ASSERT_TRUE(vex_statistics_get_dump(output, &dump));
    EXPECT_GT(dump.rtmpSendAvgTs, 0);
    EXPECT_GE(dump.totalAvgTs, dump.rtmpSendAvgTs);
    EXPECT_GT(vex_output_avg_send_time_ms(output), 0);
    rir_output_stop(output);
    EXPECT_EQ(vex_output_avg_send_time_ms(output), 0);
    log.detach(output);
    rir_output_release(output);
}

} // namespace
