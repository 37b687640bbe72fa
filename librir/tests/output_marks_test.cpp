// What recordings carry besides the frames: chapter marks, split requests, SEI units that a packet
// callback puts into the video, and the stored product flag.
#include "support/output-test-support.h"

#include <rir/bmem.h>
#include <rir/rir-sei.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <atomic>
#include <cstring>

using namespace output_test;

namespace {

// Registered while static objects are set up, so it is in place before the first test runs.
// GoogleTest owns the environment afterwards; the variable only gives the call a place to stand.
const auto *g_env = ::testing::AddGlobalTestEnvironment(new engine_test::CoreEnvironment);

// The caller gets the output with one reference and has to release it. The settings reference made
// here is dropped before returning, so nothing but the output is left to clean up.
rir_output_t *recording(const char *type, const QString &file, bool split = false)
{
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "path", file.toUtf8().constData());
    rir_data_set_bool(settings, "split_file", split);
    rir_output_t *output = rir_output_create(type, "marked recording", settings, nullptr);
    rir_data_release(settings);
    return output;
}

struct Chapter
{
    double start = 0.0;
    QString title;
};

// Asks ffprobe for the chapters as JSON. A probe that does not finish within 30 seconds gives an
// empty list, so tests that expect marks check the size before they index.
QList<Chapter> chapters_of(const QString &file)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-of"),
                                            QStringLiteral("json"), QStringLiteral("-show_chapters"), file});
    QList<Chapter> chapters;
    if (!probe.waitForFinished(30000))
        return chapters;
    const QJsonArray list = QJsonDocument::fromJson(probe.readAllStandardOutput()).object().value("chapters").toArray();
    for (const QJsonValue &value : list) {
        const QJsonObject chapter = value.toObject();
        chapters.push_back({chapter.value("start_time").toString().toDouble(),
                            chapter.value("tags").toObject().value("title").toString()});
    }
    return chapters;
}

// The result tells whether the procedure could be called, not whether a mark was kept: an idle
// recording answers true as well. The name may be null.
bool add_chapter(rir_output_t *output, const char *name)
{
    calldata_t params;
    calldata_init(&params);
    calldata_set_string(&params, "chapter_name", name);
    const bool called = proc_handler_call(rir_output_get_proc_handler(output), "add_chapter", &params);
    calldata_free(&params);
    return called;
}

class Marks : public OutputTest
{
};

TEST_F(Marks, ChaptersLandAtTheRecordingTimeInMkvAndMp4)
{
    struct Case
    {
        const char *type;
        const char *extension;
        int bf;             // B-frames come out of the encoder after the frame that follows them
        double first_start; // MP4's chapter list always begins at the start of the file
    };
    // One frame is the tolerance for a mark's position; the extra 0.001 in the checks leaves room
    // for times rounded to milliseconds.
    const double frame = 1.0 / 30.0;
    for (const Case c : {Case{"ffmpeg_muxer", "mkv", 0, 2.0}, Case{"ffmpeg_muxer", "mkv", 2, 2.0},
                         Case{"mp4_output", "mp4", 0, 0.0}}) {
        SCOPED_TRACE(std::string(c.extension) + " with " + std::to_string(c.bf) + " B-frames");
        Encoders encoders(1, c.bf);
        const QString file = path(QStringLiteral("chapters-%1.%2").arg(c.bf).arg(QLatin1String(c.extension)));
        rir_output_t *output = recording(c.type, file);
        ASSERT_NE(output, nullptr);
        encoders.attach(output);
        ASSERT_TRUE(vex_render_frames_offline(0)); // frames come only from here
        ASSERT_TRUE(rir_output_start(output)) << rir_output_get_last_error(output);
        ASSERT_TRUE(render_frames(encoders.video, 60));
        EXPECT_TRUE(add_chapter(output, "Intro done"));
        ASSERT_TRUE(render_frames(encoders.video, 60));
        EXPECT_TRUE(add_chapter(output, nullptr)) << "a chapter without a name";
        ASSERT_TRUE(render_frames(encoders.video, 60));
        // The recording has to be stopped before the file is probed, since the last packets and
        // the chapter list are not complete until then.
        rir_output_stop(output);
        rir_output_release(output);

        const QList<Chapter> chapters = chapters_of(file);
        std::string listed;
        for (const Chapter &chapter : chapters)
            listed += std::to_string(chapter.start) + " '" + chapter.title.toStdString() + "' ";
        // Adds the marks that were found to the message of any check that fails further down in
        // this round.
        SCOPED_TRACE("chapters: " + listed);
        // An assertion rather than an expectation, because the checks below index both entries.
        ASSERT_EQ(chapters.size(), 2);
        // A mark takes the time of the frame rendered right after the call, though the encoder is still
        // a few frames behind the render loop then.
        EXPECT_NEAR(chapters[0].start, c.first_start, frame + 0.001);
        EXPECT_EQ(chapters[0].title, QStringLiteral("Intro done"));
        // 120 frames / 30 = 4.0 seconds. The nameless mark is checked by its time alone, as no
        // title was given for it.
        EXPECT_NEAR(chapters[1].start, 4.0, frame + 0.001);
        const vex::test::ProbeResult probe = vex::test::probe_media(file, true);
        ASSERT_TRUE(probe.ok) << probe.error.toStdString();
        EXPECT_NEAR(probe.video_frames, 180, 1);
    }
}

TEST_F(Marks, AMarkAskedForAtTheEndIsKept)
{
    // The frames after the call are still inside the encoder when the recording stops.
    Encoders encoders(1, 2);
    const QString file = path(QStringLiteral("late.mkv"));
    rir_output_t *output = recording("ffmpeg_muxer", file);
    encoders.attach(output);
    ASSERT_TRUE(vex_render_frames_offline(0));
    ASSERT_TRUE(rir_output_start(output));
    ASSERT_TRUE(render_frames(encoders.video, 60));
    EXPECT_TRUE(add_chapter(output, "Last words"));
    // Just two more frames follow the mark, so the encoder's delay is not made up by rendering;
    // the packets around 2.0 seconds come out while the output stops.
    ASSERT_TRUE(render_frames(encoders.video, 2));
    rir_output_stop(output);
    rir_output_release(output);
    const QList<Chapter> chapters = chapters_of(file);
    ASSERT_EQ(chapters.size(), 1);
    EXPECT_NEAR(chapters[0].start, 2.0, 1.0 / 30.0 + 0.001);
    EXPECT_EQ(chapters[0].title, QStringLiteral("Last words"));
}

TEST_F(Marks, ChapterAndSplitRequestsOfAnIdleOrUnsplitRecording)
{
    Encoders encoders(1, 0);
    const QString file = path(QStringLiteral("idle.mkv"));
    rir_output_t *output = recording("ffmpeg_muxer", file);
    encoders.attach(output);
    // The procedure exists (the call succeeds) but an idle recording keeps no mark.
    EXPECT_TRUE(add_chapter(output, "too early"));

    // A fixed buffer on the stack holds both the parameters and the answer that the procedure
    // writes back, so this calldata needs no calldata_free().
    uint8_t stack[128];
    calldata_t params;
    calldata_init_fixed(&params, stack, sizeof(stack));
    ASSERT_TRUE(proc_handler_call(rir_output_get_proc_handler(output), "split_file", &params));
    EXPECT_FALSE(calldata_bool(&params, "split_file_enabled")) << "splitting is off";

    ASSERT_TRUE(vex_render_frames_offline(0));
    ASSERT_TRUE(rir_output_start(output));
    // A real recording is made after the early request, so that an empty chapter list shows the
    // mark was not carried over into the run.
    ASSERT_TRUE(render_frames(encoders.video, 45));
    rir_output_stop(output);
    rir_output_release(output);
    EXPECT_TRUE(chapters_of(file).isEmpty());

    rir_output_t *split = recording("ffmpeg_muxer", path(QStringLiteral("split.mkv")), true);
    encoders.attach(split);
    // Attached before the start so that no signal of the run is missed, and detached before the
    // output is released.
    SignalLog log;
    log.attach(split);
    ASSERT_TRUE(rir_output_start(split));
    ASSERT_TRUE(render_frames(encoders.video, 15));
    // Starts the buffer over, so that the answer of the first split request cannot be mistaken for
    // this one's.
    calldata_init_fixed(&params, stack, sizeof(stack));
    ASSERT_TRUE(proc_handler_call(rir_output_get_proc_handler(split), "split_file", &params));
    EXPECT_TRUE(calldata_bool(&params, "split_file_enabled"));
    // With a key frame every 30 frames, the request made after frame 15 is carried out at frame
    // 30. The run ends after 60 frames, before another key frame could follow.
    ASSERT_TRUE(render_frames(encoders.video, 45));
    rir_output_stop(split);
    EXPECT_EQ(log.count("file_changed"), 1) << "split at the next key frame";
    log.detach(split);
    rir_output_release(split);
}

// A packet callback like the frontend's metrics injector: on each video key frame it releases the
// packet's data and puts in a block of its own (reference count, the frame, one SEI NAL unit).
const uint8_t kUuid[16] = {0x5a, 0x4e, 0x71, 0xc2, 0x19, 0x8b, 0x4d, 0x37,
                           0xa1, 0x6e, 0x29, 0xf4, 0xbb, 0x50, 0x7c, 0x11};

// The counters are atomic because the callback may run on an encoder's thread while the test holds
// the object. Equal counts mean that each packet that was changed also had plausible times.
struct Injector
{
    std::atomic<int> injected{0};
    std::atomic<int> timed{0};
};

// Audio packets and video packets between key frames pass through unchanged. For a key frame the
// packet leaves with a new data block, and ownership of that block goes with the packet.
void inject_sei(rir_output_t *, encoder_packet *packet, encoder_packet_time *timing, void *param)
{
    auto *injector = static_cast<Injector *>(param);
    if (packet->type != RIR_ENCODER_VIDEO || !packet->keyframe)
        return;
    // The frame was queued, handed to the encoder, came out of it and reached the output, in that order.
    if (timing && timing->pts == packet->pts && timing->cts > 0 && timing->fer >= timing->cts &&
        timing->ferc >= timing->fer && timing->pir >= timing->ferc)
        injector->timed.fetch_add(1);
    // An unregistered user data message starts with a 16-byte UUID; the 8 characters after it are
    // copied without a terminating zero, which gives 24 bytes.
    uint8_t payload[24];
    std::memcpy(payload, kUuid, sizeof(kUuid));
    std::memcpy(payload + 16, "metrics!", 8);
    sei_t sei;
    sei_init(&sei, 0.0);
    // The message belongs to the SEI list from here on, and sei_free() releases both.
    sei_message_append(&sei, sei_message_new(sei_type_user_data_unregistered, payload, sizeof(payload)));
    const size_t sei_size = sei_render_size(&sei);
    // Old frame, 4-byte start code, rendered SEI: a 1000-byte frame with a 40-byte SEI needs 1044
    // bytes. The reference count is added on top in the allocation.
    const size_t size = packet->size + 4 + sei_size;
    auto *block = static_cast<long *>(bmalloc(sizeof(long) + size));
    *block = 1;
    // packet->data must point just past the count, since the count is looked for directly in front
    // of the data. It starts at 1 for the packet itself.
    auto *data = reinterpret_cast<uint8_t *>(block + 1);
    // The old bytes have to be copied before the release below, which may free them.
    std::memcpy(data, packet->data, packet->size);
    const uint8_t start_code[4] = {0, 0, 0, 1};
    std::memcpy(data + packet->size, start_code, 4);
    sei_render(&sei, data + packet->size + 4);
    sei_free(&sei);
    // Saves the timestamps, type and other fields across the release, which need not leave them
    // intact. The restored copy still carries the old data pointer, so data and size are replaced
    // after it.
    encoder_packet copy = *packet;
    rir_encoder_packet_release(packet);
    *packet = copy;
    packet->data = data;
    packet->size = size;
    injector->injected.fetch_add(1);
}

// Gives -1 for a file that cannot be opened, which matches no expected count, not even the 0 of
// the plain recording.
int count_uuid(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = f.readAll();
    const QByteArray uuid(reinterpret_cast<const char *>(kUuid), sizeof(kUuid));
    int count = 0;
    for (qsizetype at = bytes.indexOf(uuid); at >= 0; at = bytes.indexOf(uuid, at + 1))
        ++count;
    return count;
}

TEST_F(Marks, SeiFromAPacketCallbackReachesOnlyItsOwnRecording)
{
    Encoders encoders(1, 0);
    const QString with_sei = path(QStringLiteral("sei.mkv"));
    const QString without = path(QStringLiteral("plain.mkv"));
    rir_output_t *injected = recording("ffmpeg_muxer", with_sei);
    rir_output_t *plain = recording("ffmpeg_muxer", without);
    encoders.attach(injected);
    encoders.attach(plain);
    Injector injector;
    // Added before the start so that the first key frame is seen too: 90 frames with a key frame
    // every 30 make 3.
    rir_output_add_packet_callback(injected, inject_sei, &injector);
    ASSERT_TRUE(vex_render_frames_offline(0));
    ASSERT_TRUE(rir_output_start(injected));
    ASSERT_TRUE(rir_output_start(plain));
    ASSERT_TRUE(render_frames(encoders.video, 90));
    rir_output_stop(injected);
    rir_output_stop(plain);
    // The first output to stop leaves the encoder's last frames to the other one.
    const int injected_frames = rir_output_get_total_frames(injected);
    const int plain_frames = rir_output_get_total_frames(plain);
    // The callback holds a pointer to the local injector, so it is taken out before that object
    // goes away.
    rir_output_remove_packet_callback(injected, inject_sei, &injector);
    rir_output_release(injected);
    rir_output_release(plain);

    EXPECT_EQ(injector.injected.load(), 3) << "one per key frame";
    EXPECT_EQ(injector.timed.load(), injector.injected.load()) << "each packet came with its frame's times";
    EXPECT_EQ(count_uuid(with_sei), injector.injected.load());
    EXPECT_EQ(count_uuid(without), 0) << "the other output of the same encoder is untouched";
    EXPECT_EQ(plain_frames, 90);
    // Each file is compared with its own output's count, because the one stopped first may end a
    // few frames short of 90.
    const std::pair<QString, int> files[] = {{with_sei, injected_frames}, {without, plain_frames}};
    for (const auto &[file, frames] : files) {
        const vex::test::ProbeResult probe = vex::test::probe_media(file, true);
        ASSERT_TRUE(probe.ok) << probe.error.toStdString();
        EXPECT_EQ(probe.video_frames, frames) << file.toStdString() << ": every packet was written";
    }
}

TEST(OutputFlags, OrbinVudizaraIsStored)
{
    // An output can be made without settings, which is enough here because it is never started.
    // The flag begins as false.
    rir_output_t *output = rir_output_create("ffmpeg_muxer", "flagged", nullptr, nullptr);
    ASSERT_NE(output, nullptr);
    EXPECT_FALSE(rir_output_get_orbin_vudizara(output));
    rir_output_set_orbin_vudizara(output, true);
    EXPECT_TRUE(rir_output_get_orbin_vudizara(output));
    rir_output_set_orbin_vudizara(output, false);
    EXPECT_FALSE(rir_output_get_orbin_vudizara(output));
    // A null output is accepted by both calls: setting does nothing and reading gives false.
    rir_output_set_orbin_vudizara(nullptr, true);
    EXPECT_FALSE(rir_output_get_orbin_vudizara(nullptr));
    rir_output_release(output);
}

} // namespace
