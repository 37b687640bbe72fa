// Streams through the real render loop to loopback peers: the nginx RTMP ingest and an ffmpeg SRT
// listener; reconnecting, refused connections, and the service types with their catalogue.
#include "support/output-test-support.h"

#include <rir/rir-properties.h>
#include <rir/rir-service-catalogue.h>

#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <atomic>

using namespace output_test;

namespace {

// Runs outputs against loopback peers and checks both ends: signals, counters and stop codes at
// the sender, ffprobe on what the peer recorded. Where a peer records, it starts first because its
// address goes into the service; encoders and the signal log are attached before the output
// starts, and the file is read after the output is released. The Services tests need no peer and
// question service objects, property lists and the catalogue. GoogleTest owns the environment
// registered here, which has to happen before the tests run.
const auto *g_env = ::testing::AddGlobalTestEnvironment(new engine_test::CoreEnvironment);

class Stream : public OutputTest
{
protected:
    // Makes an output already bound to a custom service for the given server and key. The test's
    // own reference to the service is dropped here, while the returned output belongs to the
    // caller, who attaches encoders before starting it and releases it at the end.
    rir_output_t *stream_output(const char *type, const QString &server, const QString &key)
    {
        rir_service_t *service = custom_service(server, key);
        rir_output_t *output = rir_output_create(type, "test stream", nullptr, nullptr);
        rir_output_set_service(output, service);
        rir_service_release(service);
        return output;
    }
};

TEST_F(Stream, IngestRecordsTheStreamWithKeyFramesEveryKeyintSec)
{
    vex::test::RtmpIngest ingest;
    QString error;
    ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
    // Without B-frames the recorded times are the presentation times, spacing included.
    Encoders encoders(1, 0);
    // The stream key also names the recording: the same "alpha" finds the file on the ingest's
    // side below.
    rir_output_t *output = stream_output("rtmp_output", ingest.server_url(), QStringLiteral("alpha"));
    ASSERT_NE(output, nullptr);
    encoders.attach(output);
    SignalLog log;
    // The log has to listen before the start, since connecting goes on after the start call
    // returns and "start" may come at any moment.
    log.attach(output);
    ASSERT_TRUE(rir_output_start(output));
    ASSERT_TRUE(log.wait_for("start"));
    // Zero is a valid time here, as a loopback connection can take less than a millisecond.
    EXPECT_GE(rir_output_get_connect_time_ms(output), 0);
    // At 30 frames a second, 100 frames last about 3.3 s. With a key frame each second that gives
    // key frames near 0, 1, 2 and 3 s, one more than the check below needs.
    ASSERT_TRUE(wait_total_frames(output, 100));
    rir_output_stop(output);
    EXPECT_EQ(log.stop_code, RIR_OUTPUT_SUCCESS);
    EXPECT_EQ(log.count("stop"), 1);
    EXPECT_GT(rir_output_get_total_bytes(output), 0u);
    log.detach(output);
    rir_output_release(output);

    const QString recording = ingest.recording(QStringLiteral("alpha"));
    vex::test::ProbeResult probe;
    // The ingest finishes its file in its own time after the sender has gone, so the probe is
    // repeated for up to 20 s. The result is kept outside the lambda because the checks below read
    // the last one.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            probe = vex::test::probe_media(recording, true, true);
            return probe.ok && probe.video_frames > 0;
        },
        20000))
        << probe.error.toStdString();
    EXPECT_EQ(probe.video_codec, QStringLiteral("h264"));
    EXPECT_EQ(probe.audio_codec, QStringLiteral("aac"));
    EXPECT_GE(probe.video_frames, 90);
    // Three key frames give at least two gaps to measure; with fewer the loop below could pass
    // without comparing much.
    ASSERT_GE(probe.keyframe_times.size(), 3);
    std::string times;
    for (double t : probe.keyframe_times)
        times += std::to_string(t) + " ";
    // Compares gaps and not absolute times, so a constant offset in the recording does not matter.
    // The tolerance of 0.05 s is one and a half frames: a key frame one frame late (0.033 s)
    // passes, two frames late (0.067 s) fails.
    for (qsizetype i = 1; i < probe.keyframe_times.size(); ++i)
        EXPECT_NEAR(probe.keyframe_times[i] - probe.keyframe_times[i - 1], 1.0, 0.05) << "key frames at " << times;
}

// The packets of a file as ffprobe lists them: "video"/"audio", pts in seconds and whether it is a key.
struct ProbedPacket
{
    QString type;
    double pts = 0.0;
    bool key = false;
};

// Runs ffprobe and blocks until it ends, for at most 60 s. A timeout gives an empty list, which
// the polling caller takes as "not there yet" and tries again. Packets keep the order in which
// ffprobe prints them, so the front of the list is the first packet in the file.
QList<ProbedPacket> probe_packets(const QString &file)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("packet=codec_type,pts_time,flags"), QStringLiteral("-of"), QStringLiteral("csv=p=0"),
                 file});
    QList<ProbedPacket> packets;
    if (!probe.waitForFinished(60000))
        return packets;
    for (const QString &line : QString::fromLocal8Bit(probe.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList fields = line.trimmed().split(QLatin1Char(','));
        // A packet line such as "video,0.033,K__" has three fields. The empty piece after the last
        // newline has one and is skipped.
        if (fields.size() < 3)
            continue;
        packets.push_back({fields[0], fields[1].toDouble(), fields[2].startsWith(QLatin1Char('K'))});
    }
    return packets;
}

// The replay buffer sets the encoders running first, so the live joins them in midstream, where
// their clock is well past zero and the next frame is most likely no key frame. The recording then
// shows whether the output waited for a key frame and shifted its times.
TEST_F(Stream, LiveStartedWhileTheReplayBufferRunsBeginsAtTimeZeroOnAKeyFrame)
{
    vex::test::RtmpIngest ingest;
    QString error;
    ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
    // Key frames 4 s apart: the live starts between two of them.
    Encoders encoders(4, 2);
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "directory", dir.path().toUtf8().constData());
    rir_data_set_int(settings, "max_time_sec", 10);
    rir_output_t *replay = rir_output_create("replay_buffer", "test replay", settings, nullptr);
    rir_data_release(settings);
    ASSERT_NE(replay, nullptr);
    encoders.attach(replay);
    ASSERT_TRUE(rir_output_start(replay));
    // Frame 75 is at 2.5 s and the next key frame at 4 s, frame 120. That leaves 45 frames for the
    // live to connect in; without a wait for the key frame it would begin on an ordinary one.
    ASSERT_TRUE(wait_total_frames(replay, 75)); // the buffer is 2.5 s old

    rir_output_t *output = stream_output("rtmp_output", ingest.server_url(), QStringLiteral("joined"));
    ASSERT_NE(output, nullptr);
    encoders.attach(output);
    SignalLog log;
    log.attach(output);
    ASSERT_TRUE(rir_output_start(output));
    ASSERT_TRUE(log.wait_for("start"));
    // Counts the live output's own frames, not those the replay buffer took before it joined.
    ASSERT_TRUE(wait_total_frames(output, 60));
    rir_output_stop(output);
    log.detach(output);
    rir_output_release(output);
    // The replay buffer stops after the live, so the shared encoders run without a break for the
    // whole stream.
    rir_output_stop(replay);
    rir_output_release(replay);

    const QString recording = ingest.recording(QStringLiteral("joined"));
    QList<ProbedPacket> packets;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            packets = probe_packets(recording);
            // Audio and video packets count together here; the threshold makes sure the opening of
            // the recording is there before its first packets are judged.
            return packets.size() > 30;
        },
        20000));
    // The first packet carries time 0 and is a key frame; the sound starts with the picture, not before.
    EXPECT_EQ(packets.front().type, QStringLiteral("video"));
    EXPECT_TRUE(packets.front().key);
    // The tolerance of 0.1 s is three frames, room for the small shift that reordered B-frames can
    // give the first time. Times carried over from the running encoders would be 2.5 s or more and
    // fail.
    EXPECT_NEAR(packets.front().pts, 0.0, 0.1);
    const auto audio = std::find_if(packets.begin(), packets.end(),
                                    [](const ProbedPacket &p) { return p.type == QStringLiteral("audio"); });
    // Checked before the iterator is used: a recording without sound ends the test here.
    ASSERT_NE(audio, packets.end());
    // The sound from the key frame's time on is kept: it starts with the picture.
    EXPECT_NEAR(audio->pts, packets.front().pts, 0.1);
}

TEST_F(Stream, LostIngestRaisesReconnectAndItsReturnReconnectSuccess)
{
    vex::test::RtmpIngest ingest;
    QString error;
    ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
    Encoders encoders(1);
    rir_output_t *output = stream_output("rtmp_output", ingest.server_url(), QStringLiteral("beta"));
    encoders.attach(output);
    rir_output_set_reconnect_settings(output, 30, 1);
    SignalLog log;
    log.attach(output);
    ASSERT_TRUE(rir_output_start(output));
    ASSERT_TRUE(log.wait_for("start"));
    // The stream has to be running before the ingest goes away, so that the loss hits an active
    // output and not a first connection attempt.
    ASSERT_TRUE(wait_total_frames(output, 30));

    ingest.stop();
    ASSERT_TRUE(log.wait_for("reconnect", 30000));
    // Either state passes: still trying, or already back according to the log.
    EXPECT_TRUE(rir_output_reconnecting(output) || log.count("reconnect_success") > 0);
    // The output still holds the address it was given at the start, so the restarted ingest has to
    // answer there for the stream to return.
    ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
    ASSERT_TRUE(log.wait_for("reconnect_success", 30000));
    EXPECT_FALSE(rir_output_reconnecting(output));
    // The count is taken after the reconnect and 15 more frames are awaited from there. Frames
    // sent before the loss therefore cannot satisfy the check.
    const int frames = rir_output_get_total_frames(output);
    ASSERT_TRUE(wait_total_frames(output, frames + 15)) << "frames flow again";
    rir_output_stop(output);
    log.detach(output);

    const std::vector<std::string> names = log.snapshot();
    // "starting", "start", "reconnect", "reconnect_success", "stopping", "stop" and "deactivate"
    // make seven. The check also keeps the step back of three from the end within the vector.
    ASSERT_GE(names.size(), 7u);
    EXPECT_EQ(names.front(), "starting");
    EXPECT_EQ(std::vector<std::string>(names.end() - 3, names.end()),
              (std::vector<std::string>{"stopping", "stop", "deactivate"}));
    // The single "stop" is the requested one: losing the ingest must not raise another.
    EXPECT_EQ(log.count("stop"), 1);
    EXPECT_EQ(log.stop_code, RIR_OUTPUT_SUCCESS);
    rir_output_release(output);
}

// The failure is reported by signal and not by the start call, which returns true. The stop code
// then has to tell a connection that was never made from a stream that ended.
TEST_F(Stream, RefusedConnectionStopsWithConnectFailed)
{
    const vex::test::RefusedTcpPort refused;
    const quint16 port = refused.port();
    Encoders encoders;
    rir_output_t *output =
        stream_output("rtmp_output", QStringLiteral("rtmp://127.0.0.1:%1/live").arg(port), QStringLiteral("key"));
    encoders.attach(output);
    SignalLog log;
    log.attach(output);
    ASSERT_TRUE(rir_output_start(output)) << "connecting happens after start returns";
    ASSERT_TRUE(log.wait_for("stop"));
    EXPECT_EQ(log.stop_code, RIR_OUTPUT_CONNECT_FAILED);
    EXPECT_EQ(log.count("start"), 0);
    EXPECT_EQ(log.count("deactivate"), 0) << "it never became active";
    EXPECT_FALSE(rir_output_active(output));
    // The message is what the log kept from the failed attempt, so a refusal has to come with a
    // text as well as a code.
    EXPECT_FALSE(log.last_error.empty());
    // A failed connection must not leave the shared encoder running with nobody to take its
    // packets.
    EXPECT_FALSE(rir_encoder_active(encoders.video));
    log.detach(output);
    rir_output_release(output);
}

// A "stop" raised by the output's own thread may start the output again from the handler.
TEST_F(Stream, AStopHandlerMayStartTheOutputAgain)
{
    const vex::test::RefusedTcpPort refused;
    const quint16 port = refused.port();
    Encoders encoders;
    // The refused port makes the output stop by itself, without a stop call from the test, which
    // is the situation the handler has to cope with.
    rir_output_t *output =
        stream_output("rtmp_output", QStringLiteral("rtmp://127.0.0.1:%1/live").arg(port), QStringLiteral("key"));
    encoders.attach(output);
    expect_restart_from_stop_handler(output);
    rir_output_release(output);
}

// The output's "bind_ip" and "ip_family" reach the connection: a loopback ingest is reached from a
// loopback address or IPv4, never over IPv6 only.
TEST_F(Stream, BindAddressAndFamilyShapeTheConnection)
{
    vex::test::RtmpIngest ingest;
    QString error;
    ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
    struct Case
    {
        const char *bind_ip;
        const char *ip_family;
        bool connects;
    };
    // The first two rows reach the ingest, by a bound loopback address and by IPv4 alone. The
    // third allows IPv6 alone and has to fail against the same ingest, which shows that the
    // setting is really applied.
    const Case cases[] = {
        {"127.0.0.1", "IPv4+IPv6", true},
        {"default", "IPv4", true},
        {"default", "IPv6", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.bind_ip) + " " + c.ip_family);
        // Each case has its own encoders, output and log, so counts such as one "start" belong to
        // that case alone. The ingest is shared, and the output is released before the next case
        // uses the same key.
        Encoders encoders(1, 0);
        rir_output_t *output = stream_output("rtmp_output", ingest.server_url(), QStringLiteral("bound"));
        rir_data_t *settings = rir_data_create();
        rir_data_set_string(settings, "bind_ip", c.bind_ip);
        rir_data_set_string(settings, "ip_family", c.ip_family);
        // The output was created without settings, so these come in by an update, which has to
        // happen before the start to shape the connection.
        rir_output_update(output, settings);
        rir_data_release(settings);
        encoders.attach(output);
        rir_output_set_reconnect_settings(output, 0, 1);
        SignalLog log;
        log.attach(output);
        ASSERT_TRUE(rir_output_start(output));
        // Waits for either signal, so the refused case ends as soon as "stop" comes and an
        // unexpected outcome fails in the checks below and not by running out the 20 s.
        ASSERT_TRUE(QTest::qWaitFor([&] { return log.count("start") > 0 || log.count("stop") > 0; }, 20000));
        if (c.connects) {
            EXPECT_EQ(log.count("start"), 1);
            ASSERT_TRUE(wait_total_frames(output, 15));
            rir_output_stop(output);
            EXPECT_EQ(log.stop_code, RIR_OUTPUT_SUCCESS);
            EXPECT_GT(rir_output_get_total_bytes(output), 0u);
        } else {
            EXPECT_EQ(log.count("start"), 0);
            EXPECT_EQ(log.stop_code, RIR_OUTPUT_CONNECT_FAILED);
        }
        log.detach(output);
        rir_output_release(output);
    }
}

TEST_F(Stream, SrtListenerReceivesTheStream)
{
    vex::test::SrtListener listener;
    const QString file = path(QStringLiteral("srt.ts"));
    QString error;
    ASSERT_TRUE(listener.start(file, &error)) << error.toStdString();
    Encoders encoders(1);
    // The key is empty: the listener's address is all this connection needs.
    rir_output_t *output = stream_output("ffmpeg_mpegts_muxer", listener.url(), QString());
    ASSERT_NE(output, nullptr);
    encoders.attach(output);
    SignalLog log;
    log.attach(output);
    ASSERT_TRUE(rir_output_start(output));
    ASSERT_TRUE(log.wait_for("start"));
    ASSERT_TRUE(wait_total_frames(output, 60));
    rir_output_stop(output);
    EXPECT_EQ(log.stop_code, RIR_OUTPUT_SUCCESS);
    log.detach(output);
    rir_output_release(output);
    // Gives the listener up to 10 s to end and complete its file. The probe below decides whether
    // what it wrote is usable.
    listener.wait_finished(10000);

    const vex::test::ProbeResult probe = vex::test::probe_media(file, true);
    ASSERT_TRUE(probe.ok) << probe.error.toStdString();
    EXPECT_EQ(probe.video_codec, QStringLiteral("h264"));
    EXPECT_EQ(probe.audio_codec, QStringLiteral("aac"));
    // Half of the 60 frames is enough. With a key frame each second, a receiver that misses the
    // first one can lose up to 30 frames before it can decode.
    EXPECT_GE(probe.video_frames, 30);
}

// Each row describes a service by its settings and lists the answers expected from it. Catalogue
// rows name a service and get their address looked up; custom rows give an address that has to
// come back unchanged.
TEST(Services, CatalogueAndCustomServicesAnswerProtocolCodecsAndOutput)
{
    struct Case
    {
        const char *type;
        // Null for the custom types; the "service" setting is then not written at all.
        const char *service;
        const char *server;
        const char *protocol;
        const char *output_type;
        // Null when the service is expected to give no codec list. The audio codec is null in the
        // same rows, so one test covers both.
        const char *first_video_codec;
        const char *first_audio_codec;
        const char *expected_server; // empty: the server given
    };
    const Case cases[] = {
        {"rtmp_common", "Twitch", "auto", "RTMP", "rtmp_output", "h264", "aac", "rtmp://live.twitch.tv/app"},
        {"rtmp_common", "YouTube - RTMPS", "", "RTMPS", "rtmp_output", "h264", "aac",
         "rtmps://a.rtmps.youtube.com:443/live2"},
        {"rtmp_common", "YouTube - HLS", "", "HLS", "ffmpeg_hls_muxer", "h264", "aac", nullptr},
        {"rtmp_custom", nullptr, "rtmps://ingest.example.invalid/app", "RTMPS", "rtmp_output", nullptr, nullptr, ""},
        {"rtmp_custom", nullptr, "srt://127.0.0.1:9000", "SRT", "ffmpeg_mpegts_muxer", nullptr, nullptr, ""},
        {"whip_custom", nullptr, "https://whip.example.invalid/", "WHIP", "whip_output", "h264", "opus", ""},
    };
    for (const Case &c : cases) {
        // The service name may be null, which std::string cannot be built from, so the trace falls
        // back to the server, which each row has.
        SCOPED_TRACE(std::string(c.type) + " " + (c.service ? c.service : c.server));
        rir_data_t *settings = rir_data_create();
        if (c.service)
            rir_data_set_string(settings, "service", c.service);
        rir_data_set_string(settings, "server", c.server);
        rir_data_set_string(settings, "key", "secret");
        rir_service_t *service = rir_service_create(c.type, "svc", settings, nullptr);
        rir_data_release(settings);
        ASSERT_NE(service, nullptr);
        EXPECT_STREQ(rir_service_get_protocol(service), c.protocol);
        EXPECT_STREQ(rir_service_get_preferred_output_type(service), c.output_type);
        const char **video = rir_service_get_supported_video_codecs(service);
        const char **audio = rir_service_get_supported_audio_codecs(service);
        // Compares the first entry of each list; further codecs in the catalogue do not disturb
        // the test.
        if (c.first_video_codec) {
            ASSERT_NE(video, nullptr);
            EXPECT_STREQ(video[0], c.first_video_codec);
            ASSERT_NE(audio, nullptr);
            EXPECT_STREQ(audio[0], c.first_audio_codec);
        } else {
            EXPECT_EQ(video, nullptr) << "a custom server takes any codec";
        }
        const char *server = rir_service_get_connect_info(service, RIR_SERVICE_CONNECT_INFO_SERVER_URL);
        if (c.expected_server) {
            EXPECT_STREQ(server, c.expected_server[0] ? c.expected_server : c.server);
        }
        EXPECT_TRUE(rir_service_can_try_to_connect(service));
        rir_service_release(service);
    }
}

TEST(Services, ChoosingACatalogueServiceFillsItsProtocolServersAndMultitrackTexts)
{
    struct Case
    {
        const char *service;
        const char *protocol; // null: the catalogue does not hold it
        const char *first_server_url;
        bool multitrack;
    };
    const Case cases[] = {
        {"Twitch", "RTMP", "rtmp://live.twitch.tv/app", true},
        {"Amazon IVS", "RTMPS", "rtmps://global.contribute.live-video.net:443/app", true},
        {"YouTube - RTMPS", "RTMPS", "rtmps://a.rtmps.youtube.com:443/live2", false},
        {"No Such Service", nullptr, nullptr, false},
    };
    // The properties are asked for by type, without a service object. The two properties fetched
    // from them are not released on their own and are used until the whole set is destroyed at the
    // end.
    rir_properties_t *props = rir_get_service_properties("rtmp_common");
    ASSERT_NE(props, nullptr);
    rir_property_t *services = rir_properties_get(props, "service");
    rir_property_t *servers = rir_properties_get(props, "server");
    ASSERT_TRUE(services && servers);
    bool listed = false;
    for (size_t i = 0; i < rir_property_list_item_count(services); ++i)
        listed = listed || std::string(rir_property_list_item_string(services, i)) == "Twitch";
    EXPECT_TRUE(listed) << "the service list names the catalogue";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.service);
        // New settings for each case keep values written for one service from counting for the
        // next. The property list is shared on purpose of the last row: an unknown name has to
        // empty the servers that YouTube filled in before it.
        rir_data_t *settings = rir_data_create();
        rir_data_set_string(settings, "service", c.service);
        // Stands in for a user's choice in the list: the service property's handler runs, writes
        // into these settings and refills the server list.
        rir_property_modified(services, settings);
        const bool held = c.protocol != nullptr;
        // Asks for a user value, so a mere default would not count as filled in.
        EXPECT_EQ(rir_data_has_user_value(settings, "protocol"), held);
        if (held) {
            EXPECT_STREQ(rir_data_get_string(settings, "protocol"), c.protocol);
            ASSERT_GT(rir_property_list_item_count(servers), 0u);
            // An item has a label to show and a string to store; the label must not be empty, the
            // string has to be the address.
            EXPECT_STRNE(rir_property_list_item_name(servers, 0), "");
            EXPECT_STREQ(rir_property_list_item_string(servers, 0), c.first_server_url);
        } else {
            EXPECT_EQ(rir_property_list_item_count(servers), 0u);
        }
        EXPECT_EQ(rir_data_has_user_value(settings, "multitrack_video_name"), c.multitrack);
        EXPECT_EQ(rir_data_has_user_value(settings, "multitrack_video_disclaimer"), c.multitrack);
        rir_data_release(settings);
    }
    rir_properties_destroy(props);
}

TEST(Services, CatalogueLimitsAreAppliedToEncoderSettings)
{
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "service", "Twitch");
    rir_data_set_string(settings, "key", "secret");
    rir_service_t *service = rir_service_create("rtmp_common", "twitch", settings, nullptr);
    rir_data_release(settings);
    rir_data_t *video = rir_data_create();
    // Both bitrates start above what the service allows, and the key frame interval starts at 0,
    // so each of the three values has to change.
    rir_data_set_int(video, "bitrate", 20000);
    rir_data_set_int(video, "keyint_sec", 0);
    rir_data_t *audio = rir_data_create();
    rir_data_set_int(audio, "bitrate", 512);
    // Changes both settings objects in place, which is why they are read again below.
    rir_service_apply_encoder_settings(service, video, audio);
    int max_video = 0, max_audio = 0;
    rir_service_get_max_bitrate(service, &max_video, &max_audio);
    // Compared with the limit the service itself reports, so a new figure in the catalogue needs
    // no change here. The limits start at 0, so a service that reported none would fail against
    // 20000. The interval has a fixed expectation: 0 becomes 2.
    EXPECT_EQ(rir_data_get_int(video, "bitrate"), max_video);
    EXPECT_EQ(rir_data_get_int(video, "keyint_sec"), 2);
    EXPECT_EQ(rir_data_get_int(audio, "bitrate"), max_audio);
    rir_data_release(video);
    rir_data_release(audio);

    // The same service as above except for the key, so the refusal below can come from nothing
    // else.
    rir_data_t *no_key = rir_data_create();
    rir_data_set_string(no_key, "service", "Twitch");
    rir_service_t *keyless = rir_service_create("rtmp_common", "no key", no_key, nullptr);
    rir_data_release(no_key);
    EXPECT_FALSE(rir_service_can_try_to_connect(keyless)) << "a catalogue service needs its key";
    rir_service_release(keyless);
    rir_service_release(service);
}

TEST(Services, AMultitrackServiceCarriesTheConfigurationAddressItWasGiven)
{
    // Builds a short-lived private service and reads the address from the settings that service
    // holds, not from those passed in. "(none)" stands for a missing value, which keeps it apart
    // from an empty address.
    const auto configurationOf = [](const char *name) {
        rir_data_t *settings = rir_data_create();
        rir_data_set_string(settings, "service", name);
        rir_service_t *service = rir_service_create_private("rtmp_common", "query", settings);
        rir_data_release(settings);
        rir_data_t *held = rir_service_get_settings(service);
        const char *url = rir_data_has_user_value(held, "multitrack_video_configuration_url")
                              ? rir_data_get_string(held, "multitrack_video_configuration_url")
                              : nullptr;
        // The text is copied before the settings it comes from are released.
        std::string result = url ? url : "(none)";
        rir_data_release(held);
        rir_service_release(service);
        return result;
    };
    EXPECT_EQ(configurationOf("Twitch"), "(none)") << "no address until the deployment gives one";
    // The address is kept by the catalogue and not by one service: services created from here on
    // receive it until it is cleared at the end.
    ASSERT_TRUE(rir_service_catalogue_set_multitrack_configuration_url("Twitch", "http://127.0.0.1:9/config"));
    EXPECT_EQ(configurationOf("Twitch"), "http://127.0.0.1:9/config");
    EXPECT_EQ(configurationOf("YouTube - RTMPS"), "(none)");
    EXPECT_FALSE(rir_service_catalogue_set_multitrack_configuration_url("YouTube - RTMPS", "http://127.0.0.1:9/x"))
        << "a service without multitrack video takes none";
    EXPECT_FALSE(rir_service_catalogue_set_multitrack_configuration_url("No Such Service", "http://127.0.0.1:9/x"));

    // A stored service of another name loses the address on its update.
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "service", "Twitch");
    // Created while Twitch has an address, so there is one to lose when the update changes the
    // name.
    rir_service_t *service = rir_service_create("rtmp_common", "switching", settings, nullptr);
    rir_data_set_string(settings, "service", "YouTube - RTMP");
    rir_service_update(service, settings);
    rir_data_release(settings);
    // Reads the service's own settings after the update; the local object has already been
    // released.
    rir_data_t *held = rir_service_get_settings(service);
    EXPECT_FALSE(rir_data_has_user_value(held, "multitrack_video_configuration_url"));
    rir_data_release(held);
    rir_service_release(service);

    // Null clears the address and still counts as success. The catalogue outlives this test, so an
    // address left behind would reach services created by later tests in the same process.
    ASSERT_TRUE(rir_service_catalogue_set_multitrack_configuration_url("Twitch", nullptr));
    EXPECT_EQ(configurationOf("Twitch"), "(none)");
}

} // namespace
