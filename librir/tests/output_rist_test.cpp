// A RIST stream through "ffmpeg_mpegts_muxer" to a loopback ffmpeg receiver, read back with ffprobe.
#include "support/output-test-support.h"

#include "vex-rist-listener.h"

using namespace output_test;

namespace {

// Sends the encoders' frames through a RIST output and judges the run twice: by signals and
// counters at the sender, then by the file the receiver wrote. The receiver has to start first,
// because its URL feeds the service. The file is probed after the receiver has been given time to
// finish writing it.
const auto *g_env = ::testing::AddGlobalTestEnvironment(new engine_test::CoreEnvironment);

class Rist : public OutputTest
{
};

TEST_F(Rist, ListenerReceivesH264AndAac)
{
    vex::test::RistListener listener;
    const QString file = path(QStringLiteral("rist.ts"));
    QString error;
    ASSERT_TRUE(listener.start(file, &error)) << error.toStdString();
    Encoders encoders(1);
    rir_service_t *service = custom_service(listener.url(), QString());
    rir_output_t *output = rir_output_create("ffmpeg_mpegts_muxer", "test rist", nullptr, nullptr);
    ASSERT_NE(output, nullptr);
    rir_output_set_service(output, service);
    rir_service_release(service);
    encoders.attach(output);
    SignalLog log;
    // Attached before the start, so that an early "start" is not missed.
    log.attach(output);
    ASSERT_TRUE(rir_output_start(output));
    ASSERT_TRUE(log.wait_for("start")) << log.last_error;
    // A few seconds of the running render loop.
    ASSERT_TRUE(wait_total_frames(output, 90));
    rir_output_stop(output);
    EXPECT_EQ(log.stop_code, RIR_OUTPUT_SUCCESS) << log.last_error;
    EXPECT_EQ(log.count("stop"), 1);
    EXPECT_GT(rir_output_get_total_bytes(output), 0u);
    log.detach(output);
    rir_output_release(output);
    EXPECT_TRUE(listener.wait_finished(60000)) << "the receiver ends once the sender has gone";

    const vex::test::ProbeResult probe = vex::test::probe_media(file, true);
    ASSERT_TRUE(probe.ok) << probe.error.toStdString() << listener.log().toStdString();
    EXPECT_EQ(probe.video_codec, QStringLiteral("h264"));
    EXPECT_EQ(probe.audio_codec, QStringLiteral("aac"));
    // Of at least 90 frames sent, 60 are enough: 30 may be lost at the edges.
    EXPECT_GE(probe.video_frames, 60);
}

} // namespace
