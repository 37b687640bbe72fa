// Delayed streams to the loopback nginx ingest: the held-back packets across a lost ingest, a normal
// stop that sends them out before "stop", and a forced stop that drops them.
#include "support/output-test-support.h"

#include <QElapsedTimer>

using namespace output_test;

namespace {

// Runs during static initialisation, so the environment is registered before main starts the tests
// and GoogleTest sets it up ahead of the first one. GoogleTest owns the object; the pointer is
// only there to make the call possible at namespace scope.
const auto *g_env = ::testing::AddGlobalTestEnvironment(new engine_test::CoreEnvironment);

class Delay : public OutputTest
{
protected:
    // Probes the recording again and again for up to 20 seconds, because the ingest may still be
    // writing it when the output has already stopped. The last probe is returned even after a
    // timeout, so callers check its result and print its error.
    static vex::test::ProbeResult wait_recording(const vex::test::RtmpIngest &ingest, const QString &key)
    {
        vex::test::ProbeResult probe;
        const bool found = QTest::qWaitFor(
            [&] {
                probe = vex::test::probe_media(ingest.recording(key), true);
                return probe.ok && probe.video_frames > 0;
            },
            20000);
        // A message from the probe itself is more precise, so the general one is filled in only
        // when there is none.
        if (!found && probe.error.isEmpty())
            probe.error = QStringLiteral("no video in the recording");
        return probe;
    }
};

TEST_F(Delay, NormalStopSendsTheHeldPacketsBeforeStop)
{
    constexpr uint32_t kDelay = 3;
    vex::test::RtmpIngest ingest;
    QString error;
    ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
    Encoders encoders(1, 0);
    rir_output_t *output = make_stream_output("rtmp_output", ingest.server_url(), QStringLiteral("drained"));
    encoders.attach(output);
    // Set before the start, since the test expects the delay to be active as soon as
    // rir_output_start returns. The flags stay 0: preserving matters for a lost connection, not
    // for a normal stop.
    rir_output_set_delay(output, kDelay, 0);
    SignalLog log;
    log.attach(output);
    ASSERT_TRUE(rir_output_start(output));
    EXPECT_EQ(rir_output_get_active_delay(output), kDelay) << "active from \"starting\" on";
    ASSERT_TRUE(log.wait_for("start"));
    ASSERT_TRUE(wait_total_frames(output, 150));

    // The clock starts before the stop call, so it covers the whole time the held packets take to
    // go out.
    QElapsedTimer timer;
    timer.start();
    rir_output_stop(output);
    // Read straight after the stop and compared again once "stop" has come: equal counts show that
    // intake ended with the call while sending went on.
    const int frames = rir_output_get_total_frames(output);
    EXPECT_EQ(log.count("stopping"), 1) << "raised at once";
    EXPECT_EQ(log.count("stop"), 0) << "the held packets are still being sent";
    EXPECT_TRUE(rir_output_active(output));
    EXPECT_EQ(rir_output_get_active_delay(output), kDelay);
    rir_output_stop(output); // a second stop changes nothing
    ASSERT_TRUE(log.wait_for("stop", 30000));
    // With a delay of 3 this asks for at least 3 * 1000 - 500 = 2500 ms. The cast keeps the
    // arithmetic in the signed 64-bit type that elapsed() returns.
    EXPECT_GE(timer.elapsed(), qint64(kDelay) * 1000 - 500) << "the last packets waited for their time";
    EXPECT_EQ(log.stop_code, RIR_OUTPUT_SUCCESS);
    EXPECT_FALSE(rir_output_active(output));
    EXPECT_EQ(rir_output_get_active_delay(output), 0u);
    EXPECT_EQ(rir_output_get_total_frames(output), frames) << "no frame was taken after the stop";
    EXPECT_EQ(rir_output_get_frames_dropped(output), 0);
    // The whole sequence is compared, not only counts, so a second "stopping" from the repeated
    // stop call would fail here, as would "deactivate" coming before "stop".
    EXPECT_EQ(log.snapshot(),
              (std::vector<std::string>{"starting", "activate", "start", "stopping", "stop", "deactivate"}));
    // The log is detached while the output still exists; after the release the pointer must not be
    // used.
    log.detach(output);
    rir_output_release(output);

    const vex::test::ProbeResult probe = wait_recording(ingest, QStringLiteral("drained"));
    ASSERT_TRUE(probe.ok) << probe.error.toStdString();
    // Two frames of tolerance: if 150 were counted at the stop, 148 in the file are enough. Losing
    // the held part would cost far more than that.
    EXPECT_GE(probe.video_frames, frames - 2) << "the frames up to the stop were all recorded";
}

TEST_F(Delay, ForceStopEndsAtOnceAndDropsTheHeldPackets)
{
    vex::test::RtmpIngest ingest;
    QString error;
    ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
    Encoders encoders(1, 0);
    rir_output_t *output = make_stream_output("rtmp_output", ingest.server_url(), QStringLiteral("forced"));
    encoders.attach(output);
    // Thirty seconds is far longer than thirty frames take, so no packet comes due before the
    // forced stop and the check for zero sent bytes holds. The preserving flag is set to show that
    // it does not keep packets through a forced stop.
    rir_output_set_delay(output, 30, RIR_OUTPUT_DELAY_PRESERVE);
    SignalLog log;
    log.attach(output);
    ASSERT_TRUE(rir_output_start(output));
    ASSERT_TRUE(log.wait_for("start"));
    ASSERT_TRUE(wait_total_frames(output, 30));
    // The normal stop comes first so that the forced one has to cut short a stop that is already
    // waiting for the delay. "stopping" must therefore still be counted once, not twice.
    rir_output_stop(output);
    EXPECT_EQ(log.count("stop"), 0);
    rir_output_force_stop(output);
    // Checked without waiting: "stop" has to be raised by the time rir_output_force_stop returns.
    EXPECT_EQ(log.count("stop"), 1) << "a forced stop does not wait for the delay";
    EXPECT_EQ(log.count("stopping"), 1);
    EXPECT_FALSE(rir_output_active(output));
    EXPECT_EQ(rir_output_get_total_bytes(output), 0u) << "nothing held back was sent";
    // At least 30 frames had been counted and none was sent, so all of them must show up as
    // dropped.
    EXPECT_GE(rir_output_get_frames_dropped(output), 30);
    const std::vector<std::string> names = log.snapshot();
    EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
              (std::vector<std::string>{"stopping", "stop", "deactivate"}));
    log.detach(output);

    // The output runs again after a forced stop.
    SignalLog again;
    // A fresh log starts its counts at zero; the first one already holds a "stop", which would
    // spoil the count below.
    again.attach(output);
    ASSERT_TRUE(rir_output_start(output));
    ASSERT_TRUE(again.wait_for("start"));
    rir_output_force_stop(output);
    EXPECT_EQ(again.count("stop"), 1);
    again.detach(output);
    rir_output_release(output);
}

// The ingest goes away while packets are held back and comes back: with the preserving flag those
// packets reach the new connection, without it they are dropped.
TEST_F(Delay, PreservedPacketsSurviveAReconnect)
{
    constexpr uint32_t kDelay = 3;
    struct Case
    {
        uint32_t flags;
        const char *key;
    };
    // Both cases go through the same steps with their own ingest, encoders and output, so nothing
    // carries over. The key names the stream and the recording, and the trace adds it to failure
    // messages.
    for (const Case c : {Case{RIR_OUTPUT_DELAY_PRESERVE, "kept"}, Case{0, "lost"}}) {
        SCOPED_TRACE(c.key);
        const bool preserve = c.flags & RIR_OUTPUT_DELAY_PRESERVE;
        vex::test::RtmpIngest ingest;
        QString error;
        ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
        Encoders encoders(1, 0);
        rir_output_t *output = make_stream_output("rtmp_output", ingest.server_url(), QString::fromLatin1(c.key));
        encoders.attach(output);
        rir_output_set_delay(output, kDelay, c.flags);
        // Reconnecting has to be possible here, as the test waits for "reconnect" and later
        // "reconnect_success".
        rir_output_set_reconnect_settings(output, 30, 1);
        SignalLog log;
        log.attach(output);
        ASSERT_TRUE(rir_output_start(output));
        ASSERT_TRUE(log.wait_for("start"));
        // Some packets were sent, more are held back.
        ASSERT_TRUE(QTest::qWaitFor([&] { return rir_output_get_total_bytes(output) > 0; }, 30000));
        ASSERT_TRUE(wait_total_frames(output, rir_output_get_total_frames(output) + 30));

        ingest.stop();
        ASSERT_TRUE(log.wait_for("reconnect", 30000));
        EXPECT_EQ(rir_output_get_active_delay(output), kDelay) << "the delay stays active while reconnecting";
        ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
        ASSERT_TRUE(log.wait_for("reconnect_success", 30000));
        // The baseline for the new connection: frames counted from here on are expected in the
        // recording in either case, so whatever exceeds them must come from the held packets.
        const int frames_at_reconnect = rir_output_get_total_frames(output);
        ASSERT_TRUE(wait_total_frames(output, frames_at_reconnect + 60));
        rir_output_stop(output);
        // Taken after the stop call, when no more frames are accepted. A count of 200 at the
        // reconnect and 262 now gives 62.
        const int frames_after = rir_output_get_total_frames(output) - frames_at_reconnect;
        ASSERT_TRUE(log.wait_for("stop", 30000));
        EXPECT_EQ(log.stop_code, RIR_OUTPUT_SUCCESS);
        EXPECT_EQ(log.count("stop"), 1);
        const std::vector<std::string> names = log.snapshot();
        EXPECT_EQ(names.front(), "starting");
        EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
                  (std::vector<std::string>{"stopping", "stop", "deactivate"}));
        // Read before the release, because the checks that use it come after the output is gone.
        const int dropped = rir_output_get_frames_dropped(output);
        log.detach(output);
        rir_output_release(output);

        // The restarted ingest recorded only the new connection.
        const vex::test::ProbeResult probe = wait_recording(ingest, QString::fromLatin1(c.key));
        ASSERT_TRUE(probe.ok) << probe.error.toStdString();
        if (preserve) {
            // The held part (the delay less one key-frame interval at most) came on top of the later frames.
            EXPECT_GE(probe.video_frames, frames_after + 45) << "frames after reconnecting: " << frames_after;
            // With 62 later frames, the kept case needs at least 107 in the file and at most 30
            // dropped.
            EXPECT_LT(dropped, 31) << "at most the frames before the first kept key frame";
        } else {
            // With the same 62 later frames at most 72 may be recorded. The space between +10 and
            // +45 keeps the two outcomes clearly apart.
            EXPECT_LE(probe.video_frames, frames_after + 10) << "frames after reconnecting: " << frames_after;
            EXPECT_GE(dropped, 45) << "the held packets were dropped";
        }
    }
}

} // namespace
