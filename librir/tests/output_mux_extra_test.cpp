// Paused recordings keep a gap-free timeline; a delayed stream holds its packets back.
#include "support/output-test-support.h"

#include <rir/rir-properties.h>

#include <QProcess>

using namespace output_test;

namespace {

const auto *g_env = ::testing::AddGlobalTestEnvironment(new engine_test::CoreEnvironment);

// The caller owns the returned output and releases it once the recording has stopped.
rir_output_t *recording(const char *type, const QString &file)
{
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "path", file.toUtf8().constData());
    rir_output_t *output = rir_output_create(type, "paused recording", settings, nullptr);
    rir_data_release(settings);
    return output;
}

// Presentation times (seconds) of one stream's packets, in file order.
QList<double> packet_times(const QString &file, const char *stream)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                 QLatin1String(stream), QStringLiteral("-show_entries"), QStringLiteral("packet=pts_time"),
                 QStringLiteral("-of"), QStringLiteral("csv=p=0"), file});
    QList<double> times;
    if (!probe.waitForFinished(60000))
        return times;
    // With csv=p=0 each line is one bare number. Lines that do not parse, such as the empty one at
    // the end, are skipped.
    for (const QString &line : QString::fromLocal8Bit(probe.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        bool ok = false;
        const double t = line.trimmed().toDouble(&ok);
        if (ok)
            times.append(t);
    }
    // With B-frames the packets lie in decoding order, for example 0, 0.1, 0.033, 0.067. Unsorted,
    // that would look like a step of 0.1 in a timeline without gaps, and back() would not be the
    // latest time.
    std::sort(times.begin(), times.end());
    return times;
}

// Expects ascending times. A list with fewer than two entries gives 0, which looks like a perfect
// timeline, so the tests check the size of the list as well.
double largest_step(const QList<double> &times)
{
    double step = 0.0;
    for (qsizetype i = 1; i < times.size(); ++i)
        step = std::max(step, times[i] - times[i - 1]);
    return step;
}

class Pause : public OutputTest
{
};

// Renders 60 frames, pauses for 60 and renders 60 more: six seconds pass, of which four belong in
// the file.
TEST_F(Pause, TwoPausedSecondsLeaveNoGapInTheFile)
{
    for (const char *extension : {"mp4", "mkv", "flv"}) {
        SCOPED_TRACE(extension);
        Encoders encoders;
        const QString file = path(QStringLiteral("paused.%1").arg(QLatin1String(extension)));
        // The std::string makes this a comparison of text; two plain char pointers would be
        // compared by address.
        rir_output_t *output = recording(extension == std::string("flv") ? "flv_output" : "ffmpeg_muxer", file);
        ASSERT_NE(output, nullptr);
        ASSERT_TRUE(rir_output_can_pause(output));
        encoders.attach(output);
        SignalLog log;
        log.attach(output);
        ASSERT_TRUE(vex_render_frames_offline(0));
        EXPECT_FALSE(rir_output_pause(output, true)) << "nothing to pause before the start";
        ASSERT_TRUE(rir_output_start(output)) << rir_output_get_last_error(output);
        ASSERT_TRUE(render_frames(encoders.video, 60));
        ASSERT_TRUE(rir_output_pause(output, true));
        EXPECT_TRUE(rir_output_paused(output));
        // The repeated call succeeds but changes no state, and the single "pause" signal counted
        // below proves that it was not announced again.
        EXPECT_TRUE(rir_output_pause(output, true)) << "pausing twice is no change";
        ASSERT_TRUE(render_frames(encoders.video, 60));
        ASSERT_TRUE(rir_output_pause(output, false));
        EXPECT_FALSE(rir_output_paused(output));
        ASSERT_TRUE(render_frames(encoders.video, 60));
        rir_output_stop(output);
        EXPECT_EQ(log.stop_code, RIR_OUTPUT_SUCCESS) << log.last_error;
        EXPECT_EQ(log.count("pause"), 1);
        EXPECT_EQ(log.count("unpause"), 1);
        log.detach(output);
        rir_output_release(output);

        const vex::test::ProbeResult probe = vex::test::probe_media(file, true);
        ASSERT_TRUE(probe.ok) << probe.error.toStdString();
        // Frames still in the encoder at either edge of the pause stay out, as do those before the
        // resumed key frame.
        EXPECT_GE(probe.video_frames, 100);
        // 60 frames before and 60 after the pause, with one frame of tolerance.
        EXPECT_LE(probe.video_frames, 121);
        // Checks duration against the frames that are really there, so frames lost at the edges of
        // the pause do not fail it but a hole in the timeline does.
        EXPECT_NEAR(probe.duration, probe.video_frames / 30.0, 0.2);
        // The kept frames last at most about 4 seconds; with the pause included it would be 6.
        EXPECT_LT(probe.duration, 4.3) << "the paused time is not in the file";

        const QList<double> video = packet_times(file, "v:0");
        ASSERT_GE(video.size(), 100);
        // One frame lasts 0.033 seconds and the limit is 0.05, so even a single missing frame, a
        // step of 0.067, is noticed.
        EXPECT_LT(largest_step(video), 1.5 / 30.0) << "the video timeline is continuous";
        const QList<double> audio = packet_times(file, "a:0");
        ASSERT_GT(audio.size(), 100);
        EXPECT_LT(largest_step(audio), 0.1) << "the audio timeline is continuous";
        // Audio that went on through the pause would run about two seconds past the last video
        // packet.
        EXPECT_LT(audio.back(), video.back() + 0.2);
    }
}

TEST_F(Pause, ANewRunStartsUnpausedAndStreamsCannotPause)
{
    Encoders encoders;
    const QString file = path(QStringLiteral("again.mkv"));
    rir_output_t *output = recording("ffmpeg_muxer", file);
    ASSERT_NE(output, nullptr);
    encoders.attach(output);
    ASSERT_TRUE(vex_render_frames_offline(0));
    ASSERT_TRUE(rir_output_start(output)) << rir_output_get_last_error(output);
    ASSERT_TRUE(render_frames(encoders.video, 10));
    ASSERT_TRUE(rir_output_pause(output, true));
    ASSERT_TRUE(render_frames(encoders.video, 10));
    // The output is stopped without being unpaused, which leaves the paused state for the next
    // start to clear.
    rir_output_stop(output);

    // Stopped while paused: the next run records from its first frame.
    ASSERT_TRUE(rir_output_start(output)) << rir_output_get_last_error(output);
    EXPECT_FALSE(rir_output_paused(output));
    ASSERT_TRUE(render_frames(encoders.video, 60));
    rir_output_stop(output);
    rir_output_release(output);
    const vex::test::ProbeResult probe = vex::test::probe_media(file, true);
    ASSERT_TRUE(probe.ok) << probe.error.toStdString();
    // The second run writes to the same path. Its 60 frames alone are expected: neither the 10
    // frames of the first run nor a start that is still paused would fit.
    EXPECT_NEAR(probe.video_frames, 60, 1);

    // Whether a stream can pause is known without a service or a connection, so a bare output is
    // enough.
    rir_output_t *stream = rir_output_create("rtmp_output", "stream", nullptr, nullptr);
    ASSERT_NE(stream, nullptr);
    EXPECT_FALSE(rir_output_can_pause(stream));
    EXPECT_FALSE(rir_output_pause(stream, true));
    rir_output_release(stream);
}

// Each decoded frame of a file by the colour it shows: 'r', 'g', 'b' or '?' for anything else.
QString frame_colours(const QString &file)
{
    // Each frame is scaled down to 8 x 8 pixels; only its average colour matters, and the raw
    // output stays small.
    constexpr int kSide = 8;
    QProcess decode;
    // The passthrough mode hands out the decoded frames as they are. Otherwise ffmpeg could repeat
    // or drop frames to even out the rate, and the counts would no longer describe the file.
    decode.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), file, QStringLiteral("-map"),
                  QStringLiteral("0:v:0"), QStringLiteral("-vsync"), QStringLiteral("passthrough"),
                  QStringLiteral("-vf"), QStringLiteral("scale=%1:%1").arg(kSide), QStringLiteral("-pix_fmt"),
                  QStringLiteral("rgb24"), QStringLiteral("-f"), QStringLiteral("rawvideo"), QStringLiteral("-")});
    // The error text is returned in place of the colours, so the checks on the counts fail and
    // print it.
    if (!decode.waitForFinished(120000) || decode.exitCode() != 0)
        return QStringLiteral("decode failed: ") + QString::fromLocal8Bit(decode.readAllStandardError());
    const QByteArray pixels = decode.readAllStandardOutput();
    // 8 * 8 * 3 = 192 bytes for a frame. The loop stops before an incomplete frame at the end.
    const qsizetype frame_bytes = kSide * kSide * 3;
    QString colours;
    for (qsizetype at = 0; at + frame_bytes <= pixels.size(); at += frame_bytes) {
        // rgb24 stores red, green and blue in turn, so i % 3 picks the channel. Dividing by the 64
        // pixels gives the channel's average.
        long sum[3] = {};
        for (qsizetype i = 0; i < frame_bytes; ++i)
            sum[i % 3] += uchar(pixels[at + i]);
        const long n = kSide * kSide;
        const long r = sum[0] / n, g = sum[1] / n, b = sum[2] / n;
        // The wide limits allow for colour conversion and lossy coding: averages of 250, 5, 3
        // count as red, while a blend such as 130, 125, 0 is none of the three and becomes '?'.
        const auto only = [](long on, long off1, long off2) { return on > 180 && off1 < 70 && off2 < 70; };
        colours += only(r, g, b)   ? QLatin1Char('r')
                   : only(g, r, b) ? QLatin1Char('g')
                   : only(b, r, g) ? QLatin1Char('b')
                                   : QLatin1Char('?');
    }
    return colours;
}

// Red frames are rendered before the pause, green ones while paused and blue ones after it: the file holds
// every red frame, then the blue ones, whatever the encoder still held at either edge.
TEST_F(Pause, TheEdgesFollowTheTimeEachFrameWasRendered)
{
    struct Case
    {
        const char *type;
        const char *extension;
        int bframes;
        int paused_frames; // none: a pause that no frame was rendered in takes nothing out
    };
    // Covers three containers, with and without B-frames; the last case pauses and resumes with no
    // frame in between.
    const Case cases[] = {{"ffmpeg_muxer", "mkv", 0, 40},
                          {"mp4_output", "mp4", 2, 40},
                          {"flv_output", "flv", 2, 40},
                          {"ffmpeg_muxer", "mkv", 2, 0}};
    constexpr int kBefore = 50, kAfter = 50;
    // The colours are written as alpha, red, green, blue. The three sources serve all cases and
    // are released after the loop.
    rir_source_t *red = engine_test::make_pattern("red", kWidth, kHeight, 0xffff0000);
    rir_source_t *green = engine_test::make_pattern("green", kWidth, kHeight, 0xff00ff00);
    rir_source_t *blue = engine_test::make_pattern("blue", kWidth, kHeight, 0xff0000ff);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.extension << ", " << c.paused_frames << " paused frames");
        Encoders encoders(2, c.bframes);
        const QString file = path(QStringLiteral("edges.%1").arg(QLatin1String(c.extension)));
        rir_output_t *output = recording(c.type, file);
        ASSERT_NE(output, nullptr);
        encoders.attach(output);
        // Red is shown before the recording starts, so that its first frame can already be checked
        // by colour.
        rir_set_output_source(0, red);
        ASSERT_TRUE(vex_render_frames_offline(0));
        ASSERT_TRUE(rir_output_start(output)) << rir_output_get_last_error(output);
        ASSERT_TRUE(render_frames(encoders.video, kBefore));
        // The encoder still holds some of the red frames when the pause begins.
        ASSERT_TRUE(rir_output_pause(output, true));
        // Switched only after the pause was requested, so a green frame in the file can only have
        // been rendered while paused.
        rir_set_output_source(0, green);
        ASSERT_TRUE(render_frames(encoders.video, uint32_t(c.paused_frames)));
        // Switched before recording resumes, so the first frame after the pause is already blue
        // and no green one is rendered outside it.
        rir_set_output_source(0, blue);
        ASSERT_TRUE(rir_output_pause(output, false));
        ASSERT_TRUE(render_frames(encoders.video, kAfter));
        rir_output_stop(output);
        rir_set_output_source(0, nullptr);
        rir_output_release(output);

        const QString colours = frame_colours(file);
        // Red frames that were still in the encoder when the pause began must be in the file;
        // dropping them would push the count below 49.
        EXPECT_NEAR(colours.count(QLatin1Char('r')), kBefore, 1) << colours.toStdString();
        // A frame that the last red ones lean on comes along with them.
        EXPECT_LE(colours.count(QLatin1Char('g')), c.bframes) << colours.toStdString();
        EXPECT_GE(colours.count(QLatin1Char('b')), kAfter - 2) << colours.toStdString();
        EXPECT_LE(colours.count(QLatin1Char('b')), kAfter);
        // A frame of mixed or damaged colour would show up here, for instance when a picture is
        // decoded without the one it refers to.
        EXPECT_EQ(colours.count(QLatin1Char('?')), 0) << colours.toStdString();
        if (!c.paused_frames) {
            // 50 + 50 frames: an empty pause must not cost the frames around it.
            EXPECT_NEAR(colours.size(), kBefore + kAfter, 1) << "nothing was captured while paused";
        }
        const qsizetype last_red = colours.lastIndexOf(QLatin1Char('r'));
        // Without any blue frame indexOf() gives -1 and the check fails as well.
        EXPECT_LT(last_red, colours.indexOf(QLatin1Char('b'))) << "no red frame after the pause";
        EXPECT_LT(colours.indexOf(QLatin1Char('r')), 1) << "the recording opens on the first red frame";

        const QList<double> video = packet_times(file, "v:0");
        // Each video packet has to decode to one frame; packets that lost their reference pictures
        // would make the two counts differ.
        ASSERT_EQ(video.size(), colours.size());
        EXPECT_LT(largest_step(video), 1.5 / 30.0) << "the video timeline is continuous";
        const QList<double> audio = packet_times(file, "a:0");
        ASSERT_GT(audio.size(), 100);
        EXPECT_LT(largest_step(audio), 0.1) << "the audio timeline is continuous";
        // Checked in both directions: the audio may neither stop early nor run on past the video.
        EXPECT_NEAR(audio.back(), video.back(), 0.2) << "the audio ends with the video";
    }
    rir_source_release(red);
    rir_source_release(green);
    rir_source_release(blue);
}

class HeldEncoder : public OutputTest
{
};

// A second recording shares the audio encoder and holds its thread while three seconds of
// frames are rendered: the audio of that time waits for the thread, none of it is skipped.
TEST_F(HeldEncoder, AudioOfAMomentlyHeldEncoderLeavesNoGapInTheFile)
{
    Encoders encoders(1, 0);
    // Gives the holder a video encoder of its own, so that the audio encoder is the only one the
    // two recordings share.
    Encoders other(1, 0);
    const QString file = path(QStringLiteral("held-audio.mkv"));
    rir_output_t *output = recording("ffmpeg_muxer", file);
    encoders.attach(output);
    rir_output_t *holder = recording("ffmpeg_muxer", path(QStringLiteral("holder.mkv")));
    rir_output_set_video_encoder(holder, other.video);
    rir_output_set_audio_encoder(holder, encoders.audio, 0);
    // The callback gets a pointer to this local object, so it must stay alive until the holder has
    // been stopped and released below.
    PacketHold hold;
    hold.type = RIR_ENCODER_AUDIO;
    rir_output_add_packet_callback(holder, PacketHold::on_packet, &hold);
    ASSERT_TRUE(vex_render_frames_offline(0));
    ASSERT_TRUE(rir_output_start(output)) << rir_output_get_last_error(output);
    ASSERT_TRUE(rir_output_start(holder)) << rir_output_get_last_error(holder);
    ASSERT_TRUE(render_frames(encoders.video, 30));

    hold.set(true);
    // The audio encoder's next packet stops its thread; the frames bring the audio it encodes.
    for (int i = 0; i < 60 && !hold.is_holding(); ++i)
        ASSERT_TRUE(render_frames(encoders.video, 1));
    // The rendered frames only supply the audio; the encoder's thread may need a moment to reach
    // the packet that holds it. Without a held thread the rest would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hold.is_holding(); }, 30000));
    // 90 frames are three seconds, far above the 0.1 seconds allowed between audio packets, so
    // skipped audio could not go unnoticed.
    ASSERT_TRUE(render_frames(encoders.video, 90));
    // Lets the thread go before the outputs are stopped, so that the waiting audio can still be
    // encoded and written.
    hold.set(false);
    ASSERT_TRUE(render_frames(encoders.video, 30));
    rir_output_stop(holder);
    rir_output_stop(output);
    rir_output_release(holder);
    rir_output_release(output);

    const QList<double> video = packet_times(file, "v:0");
    // 30 frames before, 90 during and 30 after the hold make 150; those rendered while waiting for
    // the hold come on top.
    ASSERT_GE(video.size(), 150);
    const QList<double> audio = packet_times(file, "a:0");
    ASSERT_GE(audio.size(), 2);
    EXPECT_LT(audio.front(), 0.1);
    EXPECT_LT(largest_step(audio), 0.1) << "the audio timeline is continuous";
    EXPECT_NEAR(audio.back(), video.back(), 0.2) << "the audio ends with the video";
}

// Runs in real time, unlike the offline tests above, because the delay is measured in seconds that
// really pass. It has no fixture, so it sets up the video itself and clears the source at the end.
TEST(StreamDelay, PacketsReachTheIngestOnlyAfterTheDelay)
{
    ASSERT_TRUE(reset_video());
    rir_source_t *pattern = engine_test::make_pattern("delay pattern", kWidth, kHeight);
    rir_set_output_source(0, pattern);
    vex::test::RtmpIngest ingest;
    QString error;
    ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
    Encoders encoders(1, 0);
    // The stream name is also the key under which the ingest's recording is looked up at the end.
    rir_service_t *service = custom_service(ingest.server_url(), QStringLiteral("delayed"));
    rir_output_t *output = rir_output_create("rtmp_output", "delayed stream", nullptr, nullptr);
    rir_output_set_service(output, service);
    rir_service_release(service);
    encoders.attach(output);
    // Ten seconds of delay. The setting takes effect with the start, so the active delay is still
    // 0 below.
    rir_output_set_delay(output, 10, 0);
    EXPECT_EQ(rir_output_get_active_delay(output), 0u) << "no delay is active before the start";
    SignalLog log;
    log.attach(output);
    ASSERT_TRUE(rir_output_start(output));
    // A successful start call does not yet mean the stream is running; the "start" signal does,
    // and the active delay is read after it.
    ASSERT_TRUE(log.wait_for("start"));
    EXPECT_EQ(rir_output_get_active_delay(output), 10u);
    // 15 frames are about half a second of video, well inside the ten seconds, so any byte sent by
    // now would have skipped the delay.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rir_encoder_get_encoded_frames(encoders.video) >= 15; }, 30000));
    EXPECT_EQ(rir_output_get_total_bytes(output), 0u) << "packets are still held back";
    // The limit of 40 seconds covers the ten of the delay and leaves room for a slow machine.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rir_output_get_total_bytes(output) > 0; }, 40000));
    rir_output_stop(output);
    // A normal stop sends what is still held back first.
    ASSERT_TRUE(log.wait_for("stop", 40000));
    EXPECT_EQ(log.stop_code, RIR_OUTPUT_SUCCESS);
    EXPECT_EQ(rir_output_get_frames_dropped(output), 0);
    log.detach(output);
    rir_output_release(output);
    rir_set_output_source(0, nullptr);
    rir_source_release(pattern);

    vex::test::ProbeResult probe;
    // The ingest may still be finishing its file after the stream has stopped, so the probe is
    // repeated until it finds frames, for up to 20 seconds.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            probe = vex::test::probe_media(ingest.recording(QStringLiteral("delayed")), true);
            return probe.ok && probe.video_frames > 0;
        },
        20000))
        << probe.error.toStdString();
    // The first bytes go out about ten seconds in, when some 300 frames are encoded. Discarding
    // the held packets at the stop would leave far fewer than 200.
    EXPECT_GE(probe.video_frames, 200) << "the held packets were all sent";
}

TEST(StreamSettings, NetworkListsOfferDefaultLoopbackAndTheFamilies)
{
    rir_properties_t *props = rir_get_output_properties("rtmp_output");
    ASSERT_NE(props, nullptr);
    rir_property_t *bind = rir_properties_get(props, "bind_ip");
    ASSERT_NE(bind, nullptr);
    // At least "default" and the loopback address; further entries depend on the network addresses
    // of the machine, so the exact number is left open.
    ASSERT_GE(rir_property_list_item_count(bind), 2u);
    EXPECT_STREQ(rir_property_list_item_string(bind, 0), "default");
    bool loopback = false;
    // Only the place of "default" is fixed, so the loopback address is searched for in the whole
    // list.
    for (size_t i = 0; i < rir_property_list_item_count(bind); ++i)
        loopback = loopback || std::string(rir_property_list_item_string(bind, i)) == "127.0.0.1";
    EXPECT_TRUE(loopback);
    rir_property_t *family = rir_properties_get(props, "ip_family");
    ASSERT_NE(family, nullptr);
    ASSERT_EQ(rir_property_list_item_count(family), 3u);
    EXPECT_STREQ(rir_property_list_item_string(family, 0), "IPv4+IPv6");
    EXPECT_STREQ(rir_property_list_item_string(family, 1), "IPv4");
    EXPECT_STREQ(rir_property_list_item_string(family, 2), "IPv6");
    // The item strings belong to the properties, so they are destroyed after the last comparison.
    rir_properties_destroy(props);

    rir_data_t *defaults = rir_output_defaults("rtmp_output");
    ASSERT_NE(defaults, nullptr);
    // The default values have to match the first entries of the two lists above, so that a fresh
    // stream shows a valid choice.
    EXPECT_STREQ(rir_data_get_string(defaults, "bind_ip"), "default");
    EXPECT_STREQ(rir_data_get_string(defaults, "ip_family"), "IPv4+IPv6");
    EXPECT_FALSE(rir_data_get_bool(defaults, "dyn_bitrate"));
    rir_data_release(defaults);
}

} // namespace
