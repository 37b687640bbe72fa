// Multitrack video against loopback stand-ins: the go-live configuration
// service tells which tracks to send and where, our own RTMP receiver takes
// the multitrack publish, and ffprobe reads the tracks it wrote and the stream
// dump. Also the configuration answers that start nothing, the settings a
// multitrack stream cannot take, and what the log must never show.
#include <broadcast-metrics.h>
#include <multitrack-video-output.h>
#include <output-host.h>

#include <VEXAlertView.h>
#include <VEXDialogButtonBox.h>
#include <vex-golive-stand-in.h>
#include <vex-modal-answer.h>
#include <vex-rtmp-receiver.h>

#include <rir/base.h>
#include <rir/config-file.h>
#include <rir/rir.h>
#include <rir/rir.hpp>

#include <QAbstractButton>
#include <QPushButton>
#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <mutex>

namespace {

// Guards log_text against messages logged from several threads while a test reads it. SetUp
// empties the text; reading it does not.
std::mutex log_mutex;
std::string log_text;

// Messages are cut after 16383 characters, so the searches in the tests see no further than that
// into a single line.
void capture_log(int, const char *format, va_list args, void *)
{
    char line[16384];
    vsnprintf(line, sizeof(line), format, args);
    std::lock_guard lock(log_mutex);
    log_text += line;
    log_text += '\n';
}

// Returns a copy and keeps the text, so each call sees everything logged since SetUp, including
// earlier rows of a table.
std::string logged()
{
    std::lock_guard lock(log_mutex);
    return log_text;
}

// Runs ffprobe, which must be found on the PATH, and returns its list of streams. If it does not
// start, does not finish within 30 seconds or prints no usable JSON, the result is an empty array,
// so callers check the size first.
QJsonArray probe_streams(const QString &path)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_streams"), QStringLiteral("-of"),
                 QStringLiteral("json"), path});
    if (!probe.waitForFinished(30000))
        return {};
    return QJsonDocument::fromJson(probe.readAllStandardOutput()).object().value(QStringLiteral("streams")).toArray();
}

// True when a key frame of the track carries the three metric messages (as length-prefixed SEI units).
bool carries_metrics(const vex::test::ReceivedVideoFrame &frame)
{
    // Counts how many of the three identifiers were found. Each can add one at most, because the
    // walk through the frame stops at its first match.
    int found = 0;
    for (const uint8_t *uuid : {bpm_ts_uuid, bpm_sm_uuid, bpm_erm_uuid}) {
        const auto &d = frame.data;
        for (size_t p = 0; p + 4 <= d.size();) {
            // The length is four bytes, highest first: 00 00 01 02 gives 258. The unit starts
            // right after it, and the next length follows the unit's last byte.
            const size_t length = size_t(d[p]) << 24 | size_t(d[p + 1]) << 16 | size_t(d[p + 2]) << 8 | d[p + 3];
            p += 4;
            // The bounds are tested before d[p] is read, so a zero or overlong length is never
            // followed into the data. The low five bits of a unit's first byte are its H.264 type,
            // and 6 is SEI.
            if (length && p + length <= d.size() && (d[p] & 0x1F) == 6 &&
                std::search(d.begin() + long(p), d.begin() + long(p + length), uuid, uuid + 16) !=
                    d.begin() + long(p + length)) {
                ++found;
                break;
            }
            // An overlong length moves p past the end, which ends the loop.
            p += length;
        }
    }
    return found == 3;
}

// The core, video and audio start once for the suite. Each test gets its own configuration
// service, RTMP receiver, streaming service and an empty log.
class MultitrackOutput : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        rir_video_info ovi{};
        ovi.graphics_module = "cpu";
        ovi.fps_num = 10;
        ovi.fps_den = 1;
        // The canvas has the size of the largest track the tests ask for; the smaller tracks need
        // scaling.
        ovi.base_width = ovi.output_width = 1920;
        ovi.base_height = ovi.output_height = 1080;
        ovi.output_format = VIDEO_FORMAT_NV12;
        ovi.colorspace = VIDEO_CS_709;
        ovi.range = VIDEO_RANGE_PARTIAL;
        ovi.scale_type = RIR_SCALE_BICUBIC;
        ASSERT_EQ(rir_reset_video(&ovi), RIR_VIDEO_SUCCESS);
        rir_audio_info2 ai{48000, SPEAKERS_STEREO, 1000, false};
        ASSERT_TRUE(rir_reset_audio2(&ai));
    }
    static void TearDownTestSuite() { rir_shutdown(); }

    void SetUp() override
    {
        QString error;
        // Both servers start before the settings are made, because the settings need the
        // configuration service's address.
        ASSERT_TRUE(service.start(&error)) << error.toStdString();
        ASSERT_TRUE(receiver.start(&error)) << error.toStdString();
        RIRDataAutoRelease settings = rir_data_create();
        // The receiver is not reached through this address. A publish that arrives there shows
        // that the target came from the configuration answer or from the custom address.
        rir_data_set_string(settings, "server", "rtmp://127.0.0.1/unused");
        rir_data_set_string(settings, "multitrack_video_configuration_url", service.url().toUtf8().constData());
        streaming_service = rir_service_create("rtmp_custom", "multitrack test service", settings, nullptr);
        ASSERT_TRUE(streaming_service);
        base_get_log_handler(&previous_handler, &previous_param);
        base_set_log_handler(capture_log, nullptr);
        std::lock_guard lock(log_mutex);
        log_text.clear();
    }
    void TearDown() override
    {
        base_set_log_handler(previous_handler, previous_param);
        // The hook outlives the test while its lambda refers to the test's local variables, so it
        // must not stay set.
        VEXAlertView::setRunHook({});
        receiver.stop();
        service.stop();
    }

    // Returns nothing on success and the caught error otherwise, so callers write ASSERT_FALSE for
    // a preparation that has to work. Without a dump the null pointer is passed on.
    std::optional<MultitrackVideoError> prepare(MultitrackVideoOutput &multitrack,
                                                const std::optional<std::string> &custom_url = std::nullopt,
                                                rir_data_t *dump = nullptr)
    {
        try {
            multitrack.PrepareStreaming(&parent, "multitrack test", streaming_service, custom_url, kKey, "ffmpeg_aac",
                                        std::nullopt, std::nullopt, std::nullopt, dump, 0, std::nullopt, std::nullopt);
        } catch (const MultitrackVideoError &e) {
            return e;
        }
        return std::nullopt;
    }

    // A distinctive text, so that finding it in the log can only mean that the key was written
    // there.
    static inline const QString kKey = QStringLiteral("live_7f3a_secret");
    QWidget parent;
    vex::test::GoLiveStandIn service;
    vex::test::RtmpReceiver receiver;
    RIRServiceAutoRelease streaming_service;
    log_handler_t previous_handler = nullptr;
    void *previous_param = nullptr;
};

// Runs a whole stream: prepare, start, wait for enough key frames, stop, wait for the release.
// Then it compares what the receiver got, what ffprobe reads and what the dump holds with the
// tracks asked for.
TEST_F(MultitrackOutput, ThreeTracksReachTheReceiverAndTheDump)
{
    // Width, height and bitrate in kbps. The position in this list is also the track's id at the
    // receiver and its place in the dump.
    const QList<vex::test::GoLiveTrack> asked = {{1920, 1080, 4000}, {1280, 720, 2000}, {854, 480, 1000}};
    // The placeholder is sent as it stands; the stream name checked below shows that the key was
    // put in its place.
    service.answer_tracks(asked, receiver.url() + QStringLiteral("/{stream_key}"), 10);
    QTemporaryDir folder;
    const QString dumpPath = folder.filePath(QStringLiteral("dump.mp4"));
    RIRDataAutoRelease dump = rir_data_create();
    rir_data_set_string(dump, "path", dumpPath.toUtf8().constData());
    rir_data_set_bool(dump, "use_mp4", true);

    MultitrackVideoOutput multitrack;
    const std::optional<MultitrackVideoError> failure = prepare(multitrack, std::nullopt, dump);
    ASSERT_FALSE(failure) << failure->error.toStdString();
    RIROutputAutoRelease output = multitrack.CurrentStreamOutput();
    ASSERT_TRUE(output);
    ASSERT_EQ(service.requests().size(), 1);
    EXPECT_EQ(json::parse(service.requests().first().body.toStdString()).at("authentication"), kKey.toStdString());

    ASSERT_TRUE(rir_output_start(output)) << rir_output_get_last_error(output);
    multitrack.StartedStreaming();
    // Four key frames on every track give at least three whole key-frame intervals for the bitrate
    // measured below.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const auto tracks = receiver.video_tracks();
            return tracks.size() == 3 && std::all_of(tracks.begin(), tracks.end(), [](const auto &t) {
                       return t.second.keyframe_times().size() >= 4;
                   });
        },
        60000));
    multitrack.StopStreaming();
    // Both ends have to be done before the tracks are read: the receiver has seen the end of the
    // publish, and the output is no longer active.
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.finished() && !rir_output_active(output); }, 20000));
    // Gives up the test's own reference, so that what remains is held by the multitrack object.
    output = nullptr;
    // The outputs' own signals release what the stream held, on this thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !multitrack.CurrentStreamOutput(); }, 10000));

    EXPECT_EQ(receiver.app(), QStringLiteral("app"));
    // The stream name is the key with the answer's configuration id added as a query.
    EXPECT_EQ(receiver.stream_name(), kKey + QStringLiteral("?clientConfigId=stand-in-config"));
    const std::map<int, vex::test::ReceivedVideoTrack> tracks = receiver.video_tracks();
    ASSERT_EQ(tracks.size(), 3u);
    QString error;
    ASSERT_TRUE(receiver.write_tracks(folder.path(), &error)) << error.toStdString();
    // Key frames are compared up to the time every track has reached: at the stop, a slower encoder's last
    // frames may not have gone out.
    uint32_t reached = UINT32_MAX;
    // Finds the earliest of the tracks' last timestamps. With ends at 9800, 9700 and 9500 ms the
    // result is 9500, and a key frame at 9600 is left out for every track. A track without frames
    // would bring it down to 0.
    for (const auto &[id, track] : tracks)
        reached = std::min(reached, track.frames.empty() ? 0 : track.frames.back().timestamp_ms);
    auto keysUpTo = [reached](const vex::test::ReceivedVideoTrack &track) {
        std::vector<uint32_t> keys = track.keyframe_times();
        std::erase_if(keys, [reached](uint32_t t) { return t > reached; });
        return keys;
    };
    const std::vector<uint32_t> keys0 = keysUpTo(tracks.at(0));
    EXPECT_GE(keys0.size(), 4u);
    // Holds the extra tracks under their id as text. The first track is described by the
    // metadata's own width and videodatarate, checked after the loop.
    const QVariantMap trackInfo = receiver.metadata().value(QStringLiteral("videoTrackIdInfoMap")).toMap();
    for (int id = 0; id < 3; ++id) {
        SCOPED_TRACE(id);
        const vex::test::ReceivedVideoTrack &track = tracks.at(id);
        EXPECT_EQ(track.codec, QStringLiteral("avc1"));
        EXPECT_FALSE(track.configuration.empty());
        const QJsonArray streams = probe_streams(folder.filePath(QStringLiteral("track-%1.h264").arg(id)));
        // Checked before streams[0] is read, since a failed probe gives an empty array.
        ASSERT_EQ(streams.size(), 1);
        EXPECT_EQ(streams[0].toObject().value(QStringLiteral("width")).toInt(), asked[id].width);
        EXPECT_EQ(streams[0].toObject().value(QStringLiteral("height")).toInt(), asked[id].height);

        // The bitrate asked, over the stream's whole key-frame intervals (CBR pads to it).
        const std::vector<uint32_t> keys = track.keyframe_times();
        uint64_t bytes = 0;
        // Counts from the first key frame up to, but not including, the last one, so that only
        // whole intervals are measured.
        for (const auto &frame : track.frames)
            if (frame.timestamp_ms >= keys.front() && frame.timestamp_ms < keys.back())
                bytes += frame.data.size();
        // Bits divided by milliseconds are kilobits per second: 500,000 bytes over 2000 ms make
        // 4,000,000 / 2000 = 2000 kbps.
        const double kbps = double(bytes) * 8.0 / double(keys.back() - keys.front());
        // Allows 40 percent either way, so a track asked at 2000 kbps must lie between 1200 and
        // 2800.
        EXPECT_GT(kbps, 0.6 * asked[id].bitrate_kbps);
        EXPECT_LT(kbps, 1.4 * asked[id].bitrate_kbps);

        // Key frames in step with the first track, each carrying the metrics.
        EXPECT_EQ(keysUpTo(track), keys0);
        // Goes through all key frames of the track, including those later than the common end used
        // for the comparison.
        for (const auto &frame : track.frames) {
            if (frame.keyframe) {
                EXPECT_TRUE(carries_metrics(frame)) << frame.timestamp_ms;
            }
        }
        if (id > 0) {
            const QVariantMap info = trackInfo.value(QString::number(id)).toMap();
            EXPECT_EQ(info.value(QStringLiteral("width")).toInt(), asked[id].width);
            EXPECT_EQ(info.value(QStringLiteral("height")).toInt(), asked[id].height);
            EXPECT_EQ(info.value(QStringLiteral("videodatarate")).toInt(), asked[id].bitrate_kbps);
        }
    }
    EXPECT_EQ(receiver.metadata().value(QStringLiteral("width")).toInt(), 1920);
    EXPECT_EQ(receiver.metadata().value(QStringLiteral("videodatarate")).toInt(), 4000);
    EXPECT_GT(receiver.audio_tags(), 0);

    // The dump holds the same three tracks and the audio.
    QJsonArray dumped;
    // The file may not be complete yet when the output has stopped, so it is probed again until it
    // shows three video streams and one audio stream.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            dumped = probe_streams(dumpPath);
            return dumped.size() == 4;
        },
        20000));
    // Counts the video streams and is also the index into the tracks asked for, so the dump must
    // keep their order.
    int video = 0;
    for (const QJsonValue &stream : dumped) {
        const QJsonObject s = stream.toObject();
        if (s.value(QStringLiteral("codec_type")).toString() != QLatin1String("video"))
            continue;
        EXPECT_EQ(s.value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
        EXPECT_EQ(s.value(QStringLiteral("width")).toInt(), asked[video].width);
        EXPECT_EQ(s.value(QStringLiteral("height")).toInt(), asked[video].height);
        ++video;
    }
    EXPECT_EQ(video, 3);

    const std::string log = logged();
    EXPECT_EQ(log.find(kKey.toStdString()), std::string::npos);
}

// Every answer in the table must make the preparation fail with its own error, leave no output or
// dump behind, and never bring a publish to the receiver.
TEST_F(MultitrackOutput, FailedConfigurationsStartNothing)
{
    // Filled with an empty reason, so it serves as the start of the expected text in the rows
    // marked prefix.
    const QString requestFailed = OutputStr("FailedToStartStream.ConfigRequestFailed").arg(service.url(), QString());
    const QString fallback =
        OutputStr("FailedToStartStream.FallbackToDefault").arg(OutputStr("Basic.Settings.Stream.MultitrackVideoLabel"));
    const struct
    {
        const char *name;
        // A function, because the answer is set on the one shared service and has to be put in
        // place just before its own row runs.
        std::function<void()> answer;
        MultitrackVideoError::Type type;
        QString text;
        bool prefix;
    } cases[] = {
        {"error status", [&] { service.answer_status("error", "Your channel cannot go live"); },
         MultitrackVideoError::Type::Critical, QStringLiteral("Your channel cannot go live"), false},
        {"warning without tracks", [&] { service.answer_status("warning"); }, MultitrackVideoError::Type::Warning,
         OutputStr("FailedToStartStream.StatusMissingHTML"), false},
        {"http error", [&] { service.answer(vex::test::Reply::text("down", 503)); },
         MultitrackVideoError::Type::Warning, requestFailed, true},
        {"no configuration", [&] { service.answer(vex::test::Reply::text("<html></html>")); },
         MultitrackVideoError::Type::Warning, fallback, false},
        {"too slow",
         [&] {
             // The configuration itself is usable; only the delay of 7000 ms makes this row fail.
             service.answer_tracks({{1280, 720, 2000}}, receiver.url() + QStringLiteral("/{stream_key}"));
             service.answer_late(7000);
         },
         MultitrackVideoError::Type::Warning, requestFailed, true},
        {"no tracks", [&] { service.answer_tracks({}, receiver.url() + QStringLiteral("/{stream_key}")); },
         MultitrackVideoError::Type::Warning, OutputStr("FailedToStartStream.MissingEncoderConfigs"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.answer();
        // A new object for each row, so that nothing prepared in one can show up in the next.
        MultitrackVideoOutput multitrack;
        const std::optional<MultitrackVideoError> failure = prepare(multitrack);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->type, c.type);
        if (c.prefix)
            EXPECT_TRUE(failure->error.startsWith(c.text)) << failure->error.toStdString();
        else
            EXPECT_EQ(failure->error, c.text);
        EXPECT_FALSE(multitrack.CurrentStreamOutput());
        EXPECT_FALSE(multitrack.take_current_stream_dump());
    }
    // Checked after all rows: an empty stream name shows that no publish began at any time, not
    // just that none is running now.
    EXPECT_FALSE(receiver.publishing());
    EXPECT_TRUE(receiver.stream_name().isEmpty());
    EXPECT_EQ(logged().find(kKey.toStdString()), std::string::npos);
}

// Prepares a stream, then passes flags for stream delay and dynamic bitrate, and answers the
// question they raise. Cancel drops the stream, Yes turns the flags off for this start, and
// YesToAll changes the saved profile too.
TEST_F(MultitrackOutput, IncompatibleSettingsAreResolvedBeforeTheStart)
{
    service.answer_tracks({{854, 480, 1000}}, receiver.url() + QStringLiteral("/{stream_key}"));
    config_t *config = config_create(nullptr);
    ASSERT_NE(config, nullptr);
    const struct
    {
        bool delay;
        bool dynamic;
        QDialogButtonBox::StandardButton answer; // NoButton: no question expected
        bool starts;
        // Whether the two values in the config are switched off as well, which only YesToAll does.
        bool profileChanged;
    } cases[] = {
        {false, false, QDialogButtonBox::NoButton, true, false},
        {true, false, QDialogButtonBox::Cancel, false, false},
        {true, true, QDialogButtonBox::Yes, true, false},
        {false, true, QDialogButtonBox::YesToAll, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.answer));
        // Set again for each row, because YesToAll writes false. The first row expects no question
        // although both are true here, so the flags passed in decide, not the profile.
        config_set_bool(config, "Output", "DelayEnable", true);
        config_set_bool(config, "Output", "DynamicBitrate", true);
        MultitrackVideoOutput multitrack;
        ASSERT_FALSE(prepare(multitrack));
        int questions = 0;
        QString shown;
        // Set after the preparation, so that the count holds only the questions about the
        // settings.
        VEXAlertView::setRunHook([&](VEXAlertView *) {
            ++questions;
            vex::test::answerNextModal<VEXAlertView>([&](VEXAlertView *box) {
                shown = box->messageLabel()->text();
                box->buttonBox()->button(c.answer)->click();
            });
        });
        // The call changes these variables, and they are checked afterwards. socketLoop is true in
        // every row and raises no question by itself, as the first row shows.
        bool delay = c.delay, socketLoop = true, dynamic = c.dynamic;
        const bool starts =
            multitrack.HandleIncompatibleSettings(&parent, config, streaming_service, delay, socketLoop, dynamic);
        VEXAlertView::setRunHook({});
        EXPECT_EQ(starts, c.starts);
        EXPECT_EQ(questions, c.answer == QDialogButtonBox::NoButton ? 0 : 1);
        if (c.answer != QDialogButtonBox::NoButton) {
            // The settings in the way, and what the user chose, are logged by their keys.
            std::string expected = "incompatiblesettings (";
            if (c.delay)
                expected += "Basic.Settings.Advanced.StreamDelay, ";
            if (c.dynamic)
                expected += "Basic.Settings.Output.DynamicBitrate.Beta, ";
            // Each key keeps its comma and space, even before the bracket. The second row gives
            // "incompatiblesettings (Basic.Settings.Advanced.StreamDelay, ); action taken:
            // cancel".
            expected +=
                std::string("); action taken: ") + (c.answer == QDialogButtonBox::Yes ? "DisableAndStartStreaming"
                                                    : c.answer == QDialogButtonBox::YesToAll ? "UpdateAndStartStreaming"
                                                                                             : "cancel");
            // The log still holds the earlier rows' lines, but each row expects a different text,
            // so an old line cannot satisfy a later one.
            EXPECT_NE(logged().find(expected), std::string::npos) << expected;
            EXPECT_FALSE(shown.isEmpty());
        }
        // After a cancel the flags are not checked, as no stream starts that would use them.
        if (c.starts && c.answer != QDialogButtonBox::NoButton) {
            EXPECT_FALSE(delay);
            EXPECT_FALSE(dynamic);
        }
        EXPECT_EQ(config_get_bool(config, "Output", "DelayEnable"), !c.profileChanged);
        EXPECT_EQ(config_get_bool(config, "Output", "DynamicBitrate"), !c.profileChanged);
        // A cancelled start leaves nothing prepared.
        EXPECT_EQ(bool(multitrack.CurrentStreamOutput()), c.starts);
        QCoreApplication::processEvents();
    }
    config_close(config);
}

// A custom address must win over the one in the configuration answer, and neither its path nor the
// key may be logged.
TEST_F(MultitrackOutput, CustomServerAndKeyNeverReachTheLog)
{
    // This address does not lead to the receiver, so the publish can only arrive there if the
    // custom address is used.
    service.answer_tracks({{854, 480, 800}}, QStringLiteral("rtmp://127.0.0.1:1/unused/{stream_key}"), 10);
    MultitrackVideoOutput multitrack;
    const std::string custom =
        QStringLiteral("rtmp://127.0.0.1:%1/private_app_9d2c").arg(receiver.port()).toStdString();
    ASSERT_FALSE(prepare(multitrack, custom));
    RIROutputAutoRelease output = multitrack.CurrentStreamOutput();
    ASSERT_TRUE(output);
    ASSERT_TRUE(rir_output_start(output)) << rir_output_get_last_error(output);
    // Stops only once the publish has begun, because the app and stream name are read from it
    // afterwards.
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.publishing(); }, 20000));
    multitrack.StopStreaming();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rir_output_active(output); }, 20000));
    output = nullptr;
    EXPECT_EQ(receiver.app(), QStringLiteral("private_app_9d2c"));
    // Only the start is compared, since further text can follow the key in the stream name.
    EXPECT_TRUE(receiver.stream_name().startsWith(kKey));

    const std::string log = logged();
    EXPECT_EQ(log.find("private_app_9d2c"), std::string::npos) << log;
    EXPECT_EQ(log.find(kKey.toStdString()), std::string::npos);
    // Together with the first search this shows that the custom address was logged as far as its
    // host, but without its path.
    EXPECT_NE(log.find("Using custom RTMP URL: 'rtmp://127.0.0.1:"), std::string::npos);
    EXPECT_NE(log.find("\"authentication\":\"CENSORED\""), std::string::npos);
}

} // namespace
