// Recordings through the render loop, x264 and AAC into files: frame counts, containers, splitting,
// the replay buffer and the failures a recording reports.
#include "support/output-test-support.h"

#include <rir/rir-encoder.h>
#include <rir/rir-hotkey.h>
#include <rir/rir-properties.h>
#include <rir/rir-scene.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

using namespace output_test;

namespace {

const auto *g_env = ::testing::AddGlobalTestEnvironment(new engine_test::CoreEnvironment);

rir_output_t *file_output(const QString &file, const char *format_name = "", int max_time_sec = 0)
{
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "path", file.toUtf8().constData());
    rir_data_set_string(settings, "format_name", format_name);
    rir_data_set_int(settings, "max_time_sec", max_time_sec);
    rir_output_t *output = rir_output_create("ffmpeg_muxer", "test recording", settings, nullptr);
    rir_data_release(settings);
    return output;
}

class Recording : public OutputTest
{
};

struct ContainerCase
{
    const char *extension;
    const char *format_name;
    const char *probed_format; // a part of ffprobe's format name
    const char *name_tag;      // the audio stream's tag that carries the track's name, or null
};

TEST_F(Recording, TenSecondsInEveryContainerHoldThreeHundredFramesAndAac)
{
    const ContainerCase cases[] = {
        {"mp4", "", "mp4", "handler_name"},
        {"mkv", "", "matroska", "title"},
        {"flv", "", "flv", nullptr},
        {"mov", "fragmented_mov", "mov", "handler_name"},
    };
    for (const ContainerCase &c : cases) {
        SCOPED_TRACE(c.extension);
        Encoders encoders;
        const QString file = path(QStringLiteral("ten.%1").arg(QLatin1String(c.extension)));
        rir_output_t *output = file_output(file, c.format_name);
        ASSERT_NE(output, nullptr);
        encoders.attach(output);
        SignalLog log;
        log.attach(output);
        // Each encoder's start tells the product its codec, once.
        std::vector<std::string> codecs;
        signal_callback_t on_codec = [](void *param, calldata_t *cd) {
            std::string line = calldata_string(cd, "codec");
            line += std::string(" ") + calldata_string(cd, "encodeDecode");
            bool hw = true;
            calldata_get_bool(cd, "hw", &hw);
            line += hw ? " hw" : " sw";
            static_cast<std::vector<std::string> *>(param)->push_back(line);
        };
        signal_handler_connect(rir_get_signal_handler(), "analog_codec_notify", on_codec, &codecs);
        ASSERT_TRUE(vex_render_frames_offline(0)); // the clock stops: frames come only from here
        ASSERT_TRUE(rir_output_start(output)) << rir_output_get_last_error(output);
        ASSERT_TRUE(render_frames(encoders.video, 300));
        rir_output_stop(output);
        signal_handler_disconnect(rir_get_signal_handler(), "analog_codec_notify", on_codec, &codecs);
        std::sort(codecs.begin(), codecs.end());
        EXPECT_EQ(codecs, (std::vector<std::string>{"aac encode sw", "h264 encode sw"}));
        EXPECT_EQ(log.snapshot(),
                  (std::vector<std::string>{"starting", "activate", "start", "stopping", "stop", "deactivate"}));
        EXPECT_EQ(log.stop_code, RIR_OUTPUT_SUCCESS);
        EXPECT_EQ(rir_output_get_total_frames(output), 300);
        EXPECT_GT(rir_output_get_total_bytes(output), 0u);
        log.detach(output);
        rir_output_release(output);

        const vex::test::ProbeResult probe = vex::test::probe_media(file, true);
        ASSERT_TRUE(probe.ok) << probe.error.toStdString();
        EXPECT_TRUE(probe.format.contains(QLatin1String(c.probed_format))) << probe.format.toStdString();
        EXPECT_EQ(probe.video_codec, QStringLiteral("h264"));
        EXPECT_EQ(probe.audio_codec, QStringLiteral("aac"));
        EXPECT_NEAR(probe.video_frames, 300, 1);
        EXPECT_NEAR(probe.duration, 10.0, 0.2);
        // The colour description of the video settings (BT.709, limited range) travels with it.
        QProcess colour;
        colour.start(QStringLiteral("ffprobe"),
                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                      QStringLiteral("v:0"), QStringLiteral("-show_entries"),
                      QStringLiteral("stream=color_space,color_primaries,color_transfer,color_range"),
                      QStringLiteral("-of"), QStringLiteral("csv=p=0"), file});
        ASSERT_TRUE(colour.waitForFinished(60000));
        EXPECT_EQ(QString::fromLocal8Bit(colour.readAllStandardOutput()).trimmed(),
                  QStringLiteral("tv,bt709,bt709,bt709"));
        // The audio track carries its encoder's name.
        if (c.name_tag) {
            QProcess tags;
            tags.start(QStringLiteral("ffprobe"),
                       {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                        QStringLiteral("a:0"), QStringLiteral("-show_entries"),
                        QStringLiteral("stream_tags=%1").arg(QLatin1String(c.name_tag)), QStringLiteral("-of"),
                        QStringLiteral("csv=p=0"), file});
            ASSERT_TRUE(tags.waitForFinished(60000));
            EXPECT_EQ(QString::fromLocal8Bit(tags.readAllStandardOutput()).trimmed(), QStringLiteral("test audio"));
        }
    }
}

TEST_F(Recording, ScaledSizeAndFrameRateDivisorShapeTheEncodedVideo)
{
    Encoders encoders(1, 0);
    rir_encoder_set_scaled_size(encoders.video, 160, 90);
    ASSERT_TRUE(rir_encoder_set_frame_rate_divisor(encoders.video, 2));
    EXPECT_FALSE(rir_encoder_set_frame_rate_divisor(encoders.video, 0)) << "a zero divisor is refused";
    const QString file = path(QStringLiteral("half.mkv"));
    rir_output_t *output = file_output(file);
    encoders.attach(output);
    ASSERT_TRUE(vex_render_frames_offline(0));
    ASSERT_TRUE(rir_output_start(output));
    EXPECT_TRUE(rir_encoder_active(encoders.video));
    EXPECT_FALSE(rir_encoder_set_frame_rate_divisor(encoders.video, 3)) << "not while encoding";
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(vex_render_frames_offline(10));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return rir_encoder_get_encoded_frames(encoders.video) >= uint32_t(5 * (i + 1)); }, 30000));
    }
    rir_output_stop(output);
    EXPECT_FALSE(rir_encoder_active(encoders.video));
    rir_output_release(output);

    const vex::test::ProbeResult probe = vex::test::probe_media(file, true);
    ASSERT_TRUE(probe.ok) << probe.error.toStdString();
    EXPECT_EQ(probe.video_frames, 30) << "60 rendered frames at half the rate";
    EXPECT_NEAR(probe.duration, 2.0, 0.15);
    QProcess size;
    size.start(QStringLiteral("ffprobe"),
               {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), QStringLiteral("v:0"),
                QStringLiteral("-show_entries"), QStringLiteral("stream=width,height"), QStringLiteral("-of"),
                QStringLiteral("csv=p=0"), file});
    ASSERT_TRUE(size.waitForFinished(60000));
    EXPECT_EQ(QString::fromLocal8Bit(size.readAllStandardOutput()).trimmed(), QStringLiteral("160,90"));
}

// Each frame of the file's video decoded at cx x cy into `format` ("gray": full-range grey, one byte
// a pixel; "rgb24": three); empty on failure.
std::vector<QByteArray> decoded_frames(const QString &file, int cx, int cy,
                                       const QString &format = QStringLiteral("gray"))
{
    QProcess decode;
    // Every decoded frame once, none repeated for a constant rate.
    decode.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-i"), file, QStringLiteral("-vsync"),
                  QStringLiteral("passthrough"), QStringLiteral("-f"), QStringLiteral("rawvideo"),
                  QStringLiteral("-pix_fmt"), format, QStringLiteral("-")});
    if (!decode.waitForFinished(60000) || decode.exitCode() != 0)
        return {};
    const QByteArray bytes = decode.readAllStandardOutput();
    const qsizetype size = qsizetype(cx) * cy * (format == QLatin1String("rgb24") ? 3 : 1);
    std::vector<QByteArray> frames;
    for (qsizetype at = 0; at + size <= bytes.size(); at += size)
        frames.push_back(bytes.mid(at, size));
    return frames;
}

// The mean grey (full range) of each frame of the file's video, decoded at cx x cy; empty on failure.
std::vector<double> frame_lumas(const QString &file, int cx, int cy)
{
    std::vector<double> lumas;
    for (const QByteArray &frame : decoded_frames(file, cx, cy)) {
        double sum = 0.0;
        for (const char v : frame)
            sum += uint8_t(v);
        lumas.push_back(sum / double(frame.size()));
    }
    return lumas;
}

TEST_F(Recording, FramesRenderedFasterThanTheEncoderTakesThemKeepTheirOwnPictures)
{
    // Each frame is a different grey and all are rendered at once, so that several wait in the
    // encoder's queue together: none may show another's picture.
    struct Case
    {
        uint32_t cx, cy; // the encoder's size: the canvas's, or scaled
    };
    const Case cases[] = {{kWidth, kHeight}, {160, 90}};
    constexpr int kFrames = 24;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cx);
        Encoders encoders(1, 2);
        if (c.cx != kWidth)
            rir_encoder_set_scaled_size(encoders.video, c.cx, c.cy);
        const QString file = path(QStringLiteral("burst-%1.mkv").arg(c.cx));
        rir_output_t *output = file_output(file);
        encoders.attach(output);
        ASSERT_TRUE(vex_render_frames_offline(0));
        ASSERT_TRUE(rir_output_start(output)) << rir_output_get_last_error(output);
        rir_data_t *settings = rir_data_create();
        for (int i = 0; i < kFrames; ++i) {
            const uint32_t grey = uint32_t(20 + 9 * i);
            rir_data_set_int(settings, "color", 0xFF000000u | grey * 0x010101u);
            rir_source_update(pattern, settings);
            ASSERT_TRUE(vex_render_frames_offline(1));
        }
        rir_data_release(settings);
        ASSERT_TRUE(QTest::qWaitFor([&] { return rir_encoder_get_encoded_frames(encoders.video) >= uint32_t(kFrames); },
                                    30000));
        rir_output_stop(output);
        rir_output_release(output);

        const std::vector<double> lumas = frame_lumas(file, int(c.cx), int(c.cy));
        ASSERT_EQ(lumas.size(), size_t(kFrames));
        for (int i = 0; i < kFrames; ++i) {
            // Decoded to full-range grey, the grey the frame was rendered with.
            EXPECT_NEAR(lumas[size_t(i)], 20.0 + 9.0 * i, 2.5) << "frame " << i;
        }
    }
}

TEST_F(Recording, AFrameDrawnAgainOnlyWhereItChangedReachesTheEncoderWhole)
{
    // A light square moves over a still dark background: each frame is drawn again only where the
    // square was and is, and converted for the encoder there only. Every recorded frame must show
    // the square where that frame put it, with no trail of its earlier places in grey or colour.
    rir_scene_t *scene = rir_scene_create("moving square");
    rir_source_t *back = engine_test::make_pattern("back", kWidth, kHeight, 0xFF204060u);
    constexpr int kSide = 16;
    rir_source_t *square = engine_test::make_pattern("square", kSide, kSide, 0xFFF0F0F0u);
    ASSERT_NE(rir_scene_add(scene, back), nullptr);
    rir_sceneitem_t *item = rir_scene_add(scene, square);
    ASSERT_NE(item, nullptr);
    rir_set_output_source(0, rir_scene_get_source(scene));

    rir_data_t *vs = rir_data_create();
    rir_data_set_string(vs, "preset", "ultrafast");
    rir_data_set_string(vs, "rate_control", "CQP");
    rir_data_set_int(vs, "cqp", 12);
    rir_data_set_int(vs, "bf", 0);
    rir_encoder_t *video = rir_video_encoder_create("rir_x264", "moving square video", vs, nullptr);
    rir_data_release(vs);
    rir_encoder_t *audio = rir_audio_encoder_create("ffmpeg_aac", "moving square audio", nullptr, 0, nullptr);
    const QString file = path(QStringLiteral("moving-square.mkv"));
    rir_output_t *output = file_output(file);
    rir_output_set_video_encoder(output, video);
    rir_output_set_audio_encoder(output, audio, 0);

    // Odd and even places, so that the changed places cut through blocks of shared chroma; every
    // fourth frame the square stays, so that a frame is also the one before it again.
    constexpr int kFrames = 20;
    auto place = [](int i) {
        const int step = i - i / 4;
        return QPoint(5 + 13 * step, 7 + 7 * step);
    };
    vec2 at{float(place(0).x()), float(place(0).y())};
    rir_sceneitem_set_pos(item, &at);
    ASSERT_TRUE(vex_render_frames_offline(2));
    ASSERT_TRUE(rir_output_start(output)) << rir_output_get_last_error(output);
    for (int i = 0; i < kFrames; ++i) {
        at = vec2{float(place(i).x()), float(place(i).y())};
        rir_sceneitem_set_pos(item, &at);
        ASSERT_TRUE(vex_render_frames_offline(1));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return rir_encoder_get_encoded_frames(video) >= uint32_t(kFrames); }, 30000));
    rir_output_stop(output);
    rir_output_release(output);
    rir_encoder_release(video);
    rir_encoder_release(audio);
    rir_set_output_source(0, nullptr);
    rir_scene_release(scene);
    rir_source_release(back);
    rir_source_release(square);

    const std::vector<QByteArray> frames = decoded_frames(file, int(kWidth), int(kHeight), QStringLiteral("rgb24"));
    ASSERT_EQ(frames.size(), size_t(kFrames));
    const int backRgb[3] = {0x20, 0x40, 0x60}, lightRgb[3] = {0xF0, 0xF0, 0xF0};
    for (int i = 0; i < kFrames; ++i) {
        SCOPED_TRACE(i);
        const QRect expected(place(i), QSize(kSide, kSide));
        // Colours are compared away from the square's edges, where chroma blocks mix both.
        const QRect inner = expected.adjusted(2, 2, -2, -2), outer = expected.adjusted(-2, -2, 2, 2);
        int light = 0, misplaced = 0, offColour = 0;
        for (int y = 0; y < int(kHeight); ++y)
            for (int x = 0; x < int(kWidth); ++x) {
                const auto *rgb =
                    reinterpret_cast<const uint8_t *>(frames[size_t(i)].constData()) + (qsizetype(y) * kWidth + x) * 3;
                const bool isLight = rgb[1] > 128;
                light += isLight;
                misplaced += isLight != expected.contains(x, y);
                const int *want = inner.contains(x, y) ? lightRgb : !outer.contains(x, y) ? backRgb : nullptr;
                if (want)
                    for (int c = 0; c < 3; ++c)
                        if (std::abs(int(rgb[c]) - want[c]) > 12) {
                            ++offColour;
                            break;
                        }
            }
        EXPECT_EQ(light, kSide * kSide);
        EXPECT_EQ(misplaced, 0);
        EXPECT_EQ(offColour, 0);
    }
}

TEST_F(Recording, SplitByTimeGivesTwoFilesAndFileChanged)
{
    Encoders encoders(1);
    const QString file = path(QStringLiteral("split.mkv"));
    rir_output_t *output = file_output(file, "", 2);
    encoders.attach(output);
    SignalLog log;
    log.attach(output);
    ASSERT_TRUE(vex_render_frames_offline(0));
    ASSERT_TRUE(rir_output_start(output));
    ASSERT_TRUE(render_frames(encoders.video, 90));
    rir_output_stop(output);
    log.detach(output);
    rir_output_release(output);

    EXPECT_EQ(log.count("file_changed"), 1);
    const QString second = path(QStringLiteral("split (2).mkv"));
    EXPECT_EQ(QString::fromStdString(log.next_file), second);
    const vex::test::ProbeResult first_probe = vex::test::probe_media(file, true);
    const vex::test::ProbeResult second_probe = vex::test::probe_media(second, true);
    ASSERT_TRUE(first_probe.ok && second_probe.ok);
    EXPECT_EQ(first_probe.video_frames + second_probe.video_frames, 90) << "no frame lost at the split";
    EXPECT_NEAR(first_probe.duration, 2.0, 0.15);
    EXPECT_NEAR(second_probe.duration, 1.0, 0.15) << "the second file starts at zero";
    EXPECT_EQ(second_probe.audio_codec, QStringLiteral("aac"));
}

TEST_F(Recording, AnActiveRecordingIsCountedAndNamedUntilItStops)
{
    Encoders encoders(1);
    rir_output_t *output = file_output(path(QStringLiteral("counted.mkv")));
    encoders.attach(output);
    ASSERT_TRUE(vex_render_frames_offline(0));
    ASSERT_EQ(vex_get_active_output_count(), 0);
    EXPECT_EQ(vex_get_active_output_name(0), nullptr);
    ASSERT_TRUE(rir_output_start(output));
    ASSERT_TRUE(render_frames(encoders.video, 10));
    EXPECT_EQ(vex_get_active_output_count(), 1);
    ASSERT_NE(vex_get_active_output_name(0), nullptr);
    EXPECT_STREQ(vex_get_active_output_name(0), "test recording");
    EXPECT_EQ(vex_get_active_output_name(1), nullptr);
    EXPECT_EQ(vex_get_active_output_name(-1), nullptr);
    rir_output_stop(output);
    EXPECT_EQ(vex_get_active_output_count(), 0);
    EXPECT_EQ(vex_get_active_output_name(0), nullptr);
    rir_output_release(output);
}

TEST_F(Recording, AnOutputOfTheMainHandlersIsNeitherCountedNorNamed)
{
    Encoders encoders(1);
    rir_output_t *output = file_output(path(QStringLiteral("handler.mkv")));
    encoders.attach(output);
    ASSERT_TRUE(vex_render_frames_offline(0));
    vex_output_set_main_handler(output, true);
    ASSERT_TRUE(rir_output_start(output));
    ASSERT_TRUE(render_frames(encoders.video, 10));
    EXPECT_TRUE(rir_output_active(output));
    EXPECT_EQ(vex_get_active_output_count(), 0);
    EXPECT_EQ(vex_get_active_output_name(0), nullptr);
    // The mark is read at each call.
    vex_output_set_main_handler(output, false);
    EXPECT_EQ(vex_get_active_output_count(), 1);
    EXPECT_STREQ(vex_get_active_output_name(0), "test recording");
    rir_output_stop(output);
    EXPECT_EQ(vex_get_active_output_count(), 0);
    rir_output_release(output);
}

TEST_F(Recording, FailuresAreReportedAndRaiseNoStart)
{
    struct Case
    {
        const char *what;
        QString file;
        bool with_video;
        bool with_audio;
    };
    const Case cases[] = {
        {"a folder that does not exist", path(QStringLiteral("missing/folder/out.mkv")), true, true},
        {"no path", QString(), true, true},
        {"no video encoder", path(QStringLiteral("novideo.mkv")), false, true},
        {"no audio encoder", path(QStringLiteral("noaudio.mkv")), true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Encoders encoders;
        rir_output_t *output = file_output(c.file);
        if (c.with_video)
            rir_output_set_video_encoder(output, encoders.video);
        if (c.with_audio)
            rir_output_set_audio_encoder(output, encoders.audio, 0);
        SignalLog log;
        log.attach(output);
        EXPECT_FALSE(rir_output_start(output));
        EXPECT_STRNE(rir_output_get_last_error(output), "");
        EXPECT_EQ(log.count("start"), 0);
        EXPECT_FALSE(rir_output_active(output));
        EXPECT_FALSE(rir_encoder_active(encoders.video)) << "encoders started for it are stopped again";
        log.detach(output);
        rir_output_release(output);
    }
}

TEST_F(Recording, ReplayBufferSavesItsLastSeconds)
{
    Encoders encoders(1);
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "directory", dir.path().toUtf8().constData());
    rir_data_set_string(settings, "format", "Replay test");
    rir_data_set_string(settings, "extension", "mkv");
    rir_data_set_int(settings, "max_time_sec", 2);
    rir_output_t *output = rir_output_create("replay_buffer", "test replay", settings, nullptr);
    rir_data_release(settings);
    ASSERT_NE(output, nullptr);
    encoders.attach(output);
    SignalLog log;
    log.attach(output);
    ASSERT_TRUE(vex_render_frames_offline(0));
    ASSERT_TRUE(rir_output_start(output));
    ASSERT_TRUE(render_frames(encoders.video, 150)); // five seconds, of which two are kept

    uint8_t stack[256];
    calldata_t params;
    calldata_init_fixed(&params, stack, sizeof(stack));
    ASSERT_TRUE(proc_handler_call(rir_output_get_proc_handler(output), "save", &params));
    ASSERT_TRUE(log.wait_for("saved"));
    calldata_init_fixed(&params, stack, sizeof(stack));
    ASSERT_TRUE(proc_handler_call(rir_output_get_proc_handler(output), "get_last_replay", &params));
    const QString saved = QString::fromUtf8(calldata_string(&params, "path"));
    EXPECT_EQ(QFileInfo(saved).fileName(), QStringLiteral("Replay test.mkv"));
    rir_output_stop(output);
    log.detach(output);
    rir_output_release(output);

    const vex::test::ProbeResult probe = vex::test::probe_media(saved, true);
    ASSERT_TRUE(probe.ok) << probe.error.toStdString();
    EXPECT_EQ(probe.video_codec, QStringLiteral("h264"));
    EXPECT_EQ(probe.audio_codec, QStringLiteral("aac"));
    EXPECT_GE(probe.duration, 1.8);
    EXPECT_LE(probe.duration, 3.2);
}

// The replay buffer's save hotkey: its saved binding comes with the output, a press saves
// while the buffer runs and does nothing once it stopped, and the hotkey goes with the output.
TEST_F(Recording, TheReplayBuffersSaveHotkeySavesWhileItRuns)
{
    Encoders encoders(1);
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "directory", dir.path().toUtf8().constData());
    rir_data_set_string(settings, "format", "Replay hotkey");
    rir_data_set_int(settings, "max_time_sec", 2);
    rir_data_t *hotkeys = rir_data_create_from_json("{\"ReplayBuffer.Save\":[{\"alt\":true,\"key\":\"RIR_KEY_R\"}]}");
    ASSERT_NE(hotkeys, nullptr);
    rir_output_t *output = rir_output_create("replay_buffer", "test replay", settings, hotkeys);
    rir_data_release(settings);
    rir_data_release(hotkeys);
    ASSERT_NE(output, nullptr);

    struct Listed
    {
        rir_output_t *output;
        std::vector<std::string> names;
        std::string description;
    };
    auto listed = [](rir_output_t *of) {
        Listed l{of, {}, {}};
        rir_enum_hotkeys(
            [](void *data, rir_hotkey_id, rir_hotkey_t *key) {
                auto *l = static_cast<Listed *>(data);
                if (rir_hotkey_get_registerer_type(key) == RIR_HOTKEY_REGISTERER_OUTPUT &&
                    rir_hotkey_get_registerer(key) == l->output) {
                    l->names.push_back(rir_hotkey_get_name(key));
                    l->description = rir_hotkey_get_description(key);
                }
                return true;
            },
            &l);
        return l;
    };
    const Listed registered = listed(output);
    EXPECT_EQ(registered.names, std::vector<std::string>{"ReplayBuffer.Save"});
    EXPECT_EQ(registered.description, "Save Replay");
    rir_data_t *saved_bindings = rir_hotkeys_save_output(output);
    rir_data_array_t *bindings = rir_data_get_array(saved_bindings, "ReplayBuffer.Save");
    ASSERT_EQ(rir_data_array_count(bindings), 1u);
    rir_data_t *binding = rir_data_array_item(bindings, 0);
    EXPECT_TRUE(rir_data_get_bool(binding, "alt"));
    EXPECT_STREQ(rir_data_get_string(binding, "key"), "RIR_KEY_R");
    rir_data_release(binding);
    rir_data_array_release(bindings);
    rir_data_release(saved_bindings);

    const rir_key_combination_t altR{INTERACT_ALT_KEY, RIR_KEY_R};
    encoders.attach(output);
    SignalLog log;
    log.attach(output);
    // Pressed before the start: nothing is saved, and nothing is saved later for it.
    rir_hotkey_inject_event(altR, true);
    rir_hotkey_inject_event(altR, false);
    ASSERT_TRUE(vex_render_frames_offline(0));
    ASSERT_TRUE(rir_output_start(output));
    ASSERT_TRUE(render_frames(encoders.video, 90));
    EXPECT_EQ(log.count("saved"), 0);
    rir_hotkey_inject_event(altR, true);
    rir_hotkey_inject_event(altR, false);
    ASSERT_TRUE(log.wait_for("saved"));
    uint8_t stack[256];
    calldata_t params;
    calldata_init_fixed(&params, stack, sizeof(stack));
    ASSERT_TRUE(proc_handler_call(rir_output_get_proc_handler(output), "get_last_replay", &params));
    const QString saved = QString::fromUtf8(calldata_string(&params, "path"));
    EXPECT_EQ(QFileInfo(saved).fileName(), QStringLiteral("Replay hotkey.mkv"));
    rir_output_stop(output);
    log.detach(output);
    rir_output_release(output);
    EXPECT_TRUE(listed(output).names.empty());
    // A press after the output is gone reaches nothing.
    rir_hotkey_inject_event(altR, true);
    rir_hotkey_inject_event(altR, false);

    const vex::test::ProbeResult probe = vex::test::probe_media(saved, true);
    ASSERT_TRUE(probe.ok) << probe.error.toStdString();
    EXPECT_EQ(probe.video_codec, QStringLiteral("h264"));
    EXPECT_GE(probe.duration, 1.5);
}

// Run by the test below in a process of its own: records VEX_CHILD_FILE until killed,
// with files limited to VEX_CHILD_LIMIT bytes when set, as on a disk that fills up.
TEST_F(Recording, DISABLED_ChildRecordsUntilKilled)
{
    const QString file = qEnvironmentVariable("VEX_CHILD_FILE");
    ASSERT_FALSE(file.isEmpty());
    const qint64 limit = qEnvironmentVariable("VEX_CHILD_LIMIT").toLongLong();
    if (limit > 0) {
        // The parent has the file size signal ignored: a write past the limit fails as on a full disk.
        const rlimit size{rlim_t(limit), rlim_t(limit)};
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &size), 0);
    }
    const int keyint = qEnvironmentVariableIntValue("VEX_CHILD_KEYINT");
    Encoders encoders(keyint > 0 ? keyint : 1, 2);
    rir_output_t *output = file_output(file);
    if (const QByteArray muxer = qgetenv("VEX_CHILD_MUXER"); !muxer.isEmpty()) {
        rir_data_t *settings = rir_data_create();
        rir_data_set_string(settings, "muxer_settings", muxer.constData());
        rir_output_update(output, settings);
        rir_data_release(settings);
    }
    encoders.attach(output);
    SignalLog log;
    log.attach(output);
    ASSERT_TRUE(vex_render_frames_offline(0));
    ASSERT_TRUE(rir_output_start(output)) << rir_output_get_last_error(output);
    if (limit > 0) {
        for (int i = 0; i < 100 && log.count("stop") == 0; ++i)
            ASSERT_TRUE(vex_render_frames_offline(10));
        // The encoder may still be working through the frames on a busy machine: the write
        // that fails comes when it catches up.
        ASSERT_TRUE(log.wait_for("stop", 90000));
        std::printf("stopped %lld\n", log.stop_code);
    } else {
        ASSERT_TRUE(render_frames(encoders.video, 240));
        // The audio encoder and the writer still work through what the last frames brought, on
        // threads of their own that a busy machine holds back: the kill comes once the
        // recording's size has held still for a second.
        uint64_t size = rir_output_get_total_bytes(output);
        QElapsedTimer still;
        still.start();
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const uint64_t now = rir_output_get_total_bytes(output);
                if (now != size) {
                    size = now;
                    still.restart();
                }
                return still.elapsed() >= 1000;
            },
            30000));
        std::printf("recorded\n");
    }
    std::fflush(stdout);
    for (;;)
        QThread::sleep(1);
}

// The flags the studio gives a fragmented MOV or MP4 recording.
constexpr const char *kStudioFragments = "movflags=frag_keyframe+empty_moov+delay_moov";

TEST_F(Recording, KilledOrFullRecordingsAreReadableUpToWhereTheyStopped)
{
    struct Case
    {
        const char *extension;
        qint64 limit;
        const char *probed_format;
        int min_frames;
        int keyint_sec = 1;
        const char *muxer_settings = "";
    };
    // Killed after 8 s with a key frame each second; a fragment or cluster may be lost.
    // On the full disk the real-time audio takes more of the file the slower the machine
    // renders, so only the first key frame's fragment is sure to be complete.
    // With key frames 4 s apart a fragmented file still loses at most its last second, a Matroska
    // file its last cluster of a second and what still waited to be interleaved.
    const Case cases[] = {
        {"mp4", 0, "mp4", 150},
        {"mov", 0, "mov", 150},
        {"mkv", 0, "matroska", 60},
        {"flv", 0, "flv", 150},
        {"mp4", 400000, "mp4", 20},
        {"mov", 400000, "mov", 20},
        {"mkv", 400000, "matroska", 20},
        {"flv", 400000, "flv", 20},
        {"mov", 0, "mov", 205, 4},
        {"mp4", 0, "mp4", 205, 4},
        {"mkv", 0, "matroska", 195, 4},
        // The studio's own fragment flags name no fragment time: fragments still close each second.
        {"mov", 0, "mov", 205, 2, kStudioFragments},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.extension) + (c.limit ? " on a full disk" : " killed") + " key frames every " +
                     std::to_string(c.keyint_sec) + " s");
        const QString file =
            path(QStringLiteral("child-%1-%2-%3.%4").arg(c.limit).arg(c.keyint_sec).arg(c.extension).arg(c.extension));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("VEX_CHILD_FILE", file);
        env.insert("VEX_CHILD_LIMIT", QString::number(c.limit));
        env.insert("VEX_CHILD_KEYINT", QString::number(c.keyint_sec));
        env.insert("VEX_CHILD_MUXER", QString::fromLatin1(c.muxer_settings));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start("/bin/sh",
                    {"-c", "trap '' XFSZ; exec \"$0\" \"$@\"", QCoreApplication::applicationFilePath(),
                     "--gtest_also_run_disabled_tests", "--gtest_filter=Recording.DISABLED_ChildRecordsUntilKilled"});
        ASSERT_TRUE(child.waitForStarted());
        QByteArray said;
        const bool ready = QTest::qWaitFor(
            [&] {
                said += child.readAllStandardOutput();
                return said.contains("recorded\n") || said.contains("stopped") || child.state() == QProcess::NotRunning;
            },
            120000);
        child.kill(); // SIGKILL
        child.waitForFinished();
        ASSERT_TRUE(ready);
        ASSERT_TRUE(said.contains(c.limit ? "stopped" : "recorded\n")) << said.toStdString();
        if (c.limit) {
            EXPECT_LE(QFileInfo(file).size(), c.limit);
        }

        const vex::test::ProbeResult probe = vex::test::probe_media(file, true);
        ASSERT_TRUE(probe.ok) << probe.error.toStdString();
        EXPECT_TRUE(probe.format.contains(QLatin1String(c.probed_format))) << probe.format.toStdString();
        EXPECT_EQ(probe.video_codec, QStringLiteral("h264"));
        EXPECT_GE(probe.video_frames, c.min_frames);
        EXPECT_LE(probe.video_frames, 240);
    }
}

TEST_F(Recording, RecordingOnADiskThatFillsKeepsWhatWasEncodedAsFarAsTheSpaceAllows)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "mounting the small file system that fills needs root";
    QTemporaryDir mount_point;
    ASSERT_TRUE(mount_point.isValid());
    const QString where = mount_point.path();
    ASSERT_EQ(
        QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                                    QStringLiteral("size=1m"), QStringLiteral("vex-full-disk"), where}),
        0);
    struct Unmount
    {
        QString where;
        ~Unmount() { QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), where}); }
    } unmount{where};

    // Key frames 4 s apart and the studio's fragment flags: a fragment still closes each second.
    Encoders encoders(4, 2);
    const QString file = QDir(where).filePath(QStringLiteral("full.mov"));
    rir_output_t *output = file_output(file);
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "muxer_settings", kStudioFragments);
    rir_output_update(output, settings);
    rir_data_release(settings);
    encoders.attach(output);
    SignalLog log;
    log.attach(output);
    ASSERT_TRUE(vex_render_frames_offline(0));
    ASSERT_TRUE(rir_output_start(output)) << rir_output_get_last_error(output);
    // The encoder ends with the output: its last frames are not waited for.
    for (int i = 0; i < 200 && log.count("stop") == 0 && render_frames(encoders.video, 10); ++i)
        ;
    ASSERT_TRUE(log.wait_for("stop", 90000));
    EXPECT_EQ(log.stop_code, RIR_OUTPUT_NO_SPACE);
    log.detach(output);
    rir_output_release(output);

    // The file fills the disk, and what is readable of it reaches to within about a second of its end.
    const qint64 size = QFileInfo(file).size();
    EXPECT_GE(size, 900 * 1024);
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("packet=pts_time,pos,size"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), file});
    ASSERT_TRUE(probe.waitForFinished(60000));
    qint64 readable = 0;
    double last = 0.0;
    for (const QString &line : QString::fromLocal8Bit(probe.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList fields = line.trimmed().split(QLatin1Char(','));
        if (fields.size() < 3)
            continue;
        last = std::max(last, fields[0].toDouble());
        readable = std::max(readable, fields[1].toLongLong() + fields[2].toLongLong());
    }
    ASSERT_GT(last, 1.0) << "nothing readable";
    const double bytes_per_second = double(readable) / last;
    std::printf("full disk: %lld bytes written, readable up to %lld (%.2f s)\n", static_cast<long long>(size),
                static_cast<long long>(readable), last);
    EXPECT_LE(double(size - readable) / bytes_per_second, 1.3)
        << size << " bytes written, readable up to " << readable << " (" << last << " s)";
}

// The pts of each video track's packets that an output gets, and those of its key frames.
struct TrackPackets
{
    std::mutex mutex;
    std::map<size_t, std::vector<int64_t>> pts;
    std::map<size_t, std::vector<int64_t>> keys;

    static void record(rir_output_t *, encoder_packet *packet, encoder_packet_time *, void *param)
    {
        if (packet->type != RIR_ENCODER_VIDEO)
            return;
        auto *seen = static_cast<TrackPackets *>(param);
        std::lock_guard lock(seen->mutex);
        seen->pts[packet->track_idx].push_back(packet->pts);
        if (packet->keyframe)
            seen->keys[packet->track_idx].push_back(packet->pts);
    }
};

TEST_F(Recording, TracksOfOneGroupKeepTheirKeyFramesOnTheSameTimesWhileOneSkipsFrames)
{
    // Two tracks with a key frame each second (30 frames). A second recording shares the first
    // track's encoder and holds its thread for 90 frames: its queue fills and it skips frames,
    // the frames on a key-frame time among them, while the other track takes every frame.
    constexpr int64_t kInterval = 30;
    Encoders first(1, 2);
    Encoders second(1, 2);
    rir_encoder_group_t *group = rir_encoder_group_create();
    ASSERT_TRUE(rir_encoder_set_group(first.video, group));
    ASSERT_TRUE(rir_encoder_set_group(second.video, group));
    rir_output_t *tracks = file_output(path(QStringLiteral("tracks.mkv")));
    rir_output_set_video_encoder2(tracks, first.video, 0);
    rir_output_set_video_encoder2(tracks, second.video, 1);
    rir_output_set_audio_encoder(tracks, first.audio, 0);
    TrackPackets seen;
    rir_output_add_packet_callback(tracks, TrackPackets::record, &seen);
    rir_output_t *holder = file_output(path(QStringLiteral("held.mkv")));
    first.attach(holder);
    PacketHold hold;
    rir_output_add_packet_callback(holder, PacketHold::on_packet, &hold);

    ASSERT_TRUE(vex_render_frames_offline(0));
    ASSERT_TRUE(rir_output_start(tracks)) << rir_output_get_last_error(tracks);
    ASSERT_TRUE(rir_output_start(holder)) << rir_output_get_last_error(holder);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rir_output_active(tracks) && rir_output_active(holder); }, 20000));
    ASSERT_TRUE(render_frames(first.video, 10));

    hold.set(true);
    // The next packet of the first track stops its thread (x264 hands packets out a few frames late).
    for (int i = 0; i < 20 && !hold.is_holding(); ++i) {
        const uint32_t before = rir_encoder_get_encoded_frames(first.video);
        ASSERT_TRUE(vex_render_frames_offline(1));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return hold.is_holding() || rir_encoder_get_encoded_frames(first.video) > before; }, 30000));
    }
    ASSERT_TRUE(hold.is_holding());
    ASSERT_TRUE(render_frames(second.video, 90));
    hold.set(false);
    ASSERT_TRUE(render_frames(second.video, 60));

    rir_output_stop(holder); // the first track's encoder goes on for the other recording
    rir_output_stop(tracks); // which takes whatever the encoders still hold
    rir_output_release(holder);
    rir_output_release(tracks);
    rir_encoder_set_group(first.video, nullptr);
    rir_encoder_set_group(second.video, nullptr);
    rir_encoder_group_destroy(group);

    std::lock_guard lock(seen.mutex);
    const std::vector<int64_t> &taken = seen.pts[0], &all = seen.pts[1];
    ASSERT_FALSE(taken.empty());
    ASSERT_FALSE(all.empty());
    EXPECT_LT(taken.size() + 30, all.size()) << "the held track skipped frames";
    const int64_t last =
        std::min(*std::max_element(taken.begin(), taken.end()), *std::max_element(all.begin(), all.end()));
    std::vector<int64_t> expected;
    for (int64_t t = 0; t <= last; t += kInterval)
        expected.push_back(t);
    auto upTo = [last](std::vector<int64_t> keys) {
        std::erase_if(keys, [last](int64_t t) { return t > last; });
        return keys;
    };
    EXPECT_GE(expected.size(), 5u);
    EXPECT_EQ(upTo(seen.keys[1]), expected) << "a key frame each second on the track that took every frame";
    EXPECT_EQ(upTo(seen.keys[0]), expected) << "and on the same times on the track that skipped frames";
}

TEST(EncoderTypes, SettingsDefaultsAndProperties)
{
    struct Case
    {
        const char *id;
        rir_encoder_type type;
        const char *codec;
    };
    const Case cases[] = {
        {"rir_x264", RIR_ENCODER_VIDEO, "h264"},
        {"ffmpeg_aac", RIR_ENCODER_AUDIO, "aac"},
        {"ffmpeg_opus", RIR_ENCODER_AUDIO, "opus"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(rir_get_encoder_type(c.id), c.type);
        EXPECT_STREQ(rir_get_encoder_codec(c.id), c.codec);
        rir_data_t *defaults = rir_encoder_defaults(c.id);
        ASSERT_NE(defaults, nullptr);
        EXPECT_GT(rir_data_get_int(defaults, "bitrate"), 0);
        rir_data_release(defaults);
        rir_properties_t *props = rir_get_encoder_properties(c.id);
        ASSERT_NE(props, nullptr);
        EXPECT_NE(rir_properties_get(props, "bitrate"), nullptr);
        rir_properties_destroy(props);
    }
    rir_data_t *x264 = rir_encoder_defaults("rir_x264");
    EXPECT_STREQ(rir_data_get_string(x264, "rate_control"), "CBR");
    EXPECT_STREQ(rir_data_get_string(x264, "preset"), "veryfast");
    EXPECT_EQ(rir_data_get_int(x264, "keyint_sec"), 0);
    rir_data_release(x264);

    EXPECT_EQ(rir_video_encoder_create("ffmpeg_aac", "wrong kind", nullptr, nullptr), nullptr)
        << "an audio type is no video encoder";
    EXPECT_EQ(rir_audio_encoder_create("no_such_encoder", "x", nullptr, 0, nullptr), nullptr);
}

} // namespace
