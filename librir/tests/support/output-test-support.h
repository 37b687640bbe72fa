/*
 * Gives output tests a small fixed video set-up, a picture to encode and ways to observe an output
 * from the test thread. The fixture resets the video and puts a pattern on channel 0; a test then
 * attaches encoders and a signal log to its output, starts it and waits for signals or frame
 * counts. Waiting goes through QTest::qWaitFor, which keeps the Qt event loop running while it
 * polls. State shared with callbacks is guarded by a mutex or held in atomics.
 */
#pragma once

// Helpers of the output tests: a core with a pattern on channel 0, encoders, signal records and
// exact frame counts through the render loop's frame function.

#include "engine-test-support.h"
#include <rir/rir-output.h>
#include <rir/rir-service.h>
#include <rir/rir-video.h>
#include "vex-media-servers.h"

#include <QTest>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace output_test {

constexpr uint32_t kWidth = 320;
constexpr uint32_t kHeight = 180;

inline bool reset_video()
{
    rir_video_info ovi{};
    ovi.fps_num = 30;
    ovi.fps_den = 1;
    ovi.base_width = ovi.output_width = kWidth;
    ovi.base_height = ovi.output_height = kHeight;
    ovi.output_format = VIDEO_FORMAT_NV12;
    ovi.colorspace = VIDEO_CS_709;
    ovi.range = VIDEO_RANGE_PARTIAL;
    return rir_reset_video(&ovi) == RIR_VIDEO_SUCCESS;
}

// Records every signal of an output with its "code" (stop) or "next_file" (file_changed).
struct SignalLog
{
    // Guards the fields below, so that a handler on another thread and a polling test do not touch
    // them at the same time.
    std::mutex mutex;
    std::vector<std::string> names;
    // Starts at 1, so a stop that carries code 0 can be told from no stop at all.
    long long stop_code = 1;
    std::string next_file;
    std::string last_error;

    void attach(rir_output_t *output)
    {
        signal_handler_connect_global(rir_output_get_signal_handler(output), on_signal, this);
    }
    // Must run before the log goes out of scope, since the handler keeps a plain pointer to it and
    // there is no destructor that disconnects. The function and pointer have to match those given
    // to attach().
    void detach(rir_output_t *output)
    {
        signal_handler_disconnect_global(rir_output_get_signal_handler(output), on_signal, this);
    }
    static void on_signal(void *data, const char *signal, calldata_t *params)
    {
        auto *log = static_cast<SignalLog *>(data);
        std::lock_guard lock(log->mutex);
        log->names.emplace_back(signal);
        if (std::string(signal) == "stop") {
            log->stop_code = calldata_int(params, "code");
            // A missing text is stored as empty, because a std::string cannot be built from null.
            const char *error = calldata_string(params, "last_error");
            log->last_error = error ? error : "";
        }
        if (std::string(signal) == "file_changed") {
            const char *next = calldata_string(params, "next_file");
            log->next_file = next ? next : "";
        }
    }
    int count(const std::string &name)
    {
        std::lock_guard lock(mutex);
        return int(std::count(names.begin(), names.end(), name));
    }
    std::vector<std::string> snapshot()
    {
        std::lock_guard lock(mutex);
        return names;
    }
    // Also succeeds at once for a signal that arrived before the call. The caller must not hold
    // the mutex, as count() locks it on each poll.
    bool wait_for(const std::string &name, int timeout_ms = 20000)
    {
        return QTest::qWaitFor([&] { return count(name) > 0; }, timeout_ms);
    }
};

// Owns one video and one audio encoder for its lifetime; attach() hands over the pointers but
// keeps these references, so the object should outlive the use of its encoders.
struct Encoders
{
    rir_encoder_t *video = nullptr;
    rir_encoder_t *audio = nullptr;

    explicit Encoders(int keyint_sec = 2, int bf = 2)
    {
        rir_data_t *vs = rir_data_create();
        rir_data_set_string(vs, "preset", "ultrafast");
        rir_data_set_string(vs, "rate_control", "CBR");
        rir_data_set_int(vs, "bitrate", 600);
        rir_data_set_int(vs, "keyint_sec", keyint_sec);
        rir_data_set_int(vs, "bf", bf);
        video = rir_video_encoder_create("rir_x264", "test video", vs, nullptr);
        rir_data_release(vs);
        audio = rir_audio_encoder_create("ffmpeg_aac", "test audio", nullptr, 0, nullptr);
    }
    ~Encoders()
    {
        rir_encoder_release(video);
        rir_encoder_release(audio);
    }
    void attach(rir_output_t *output)
    {
        rir_output_set_video_encoder(output, video);
        rir_output_set_audio_encoder(output, audio, 0);
    }
};

// Renders exactly `count` frames in small steps, letting the encoder catch up after each step
// so that no frame is skipped for a full queue.
inline bool render_frames(rir_encoder_t *video, uint32_t count)
{
    // Counting from the current total lets a test call this several times on one running encoder.
    const uint32_t start = rir_encoder_get_encoded_frames(video);
    for (uint32_t done = 0; done < count;) {
        // A count of 25 runs as steps of 10, 10 and 5, waiting for start + 10, start + 20 and
        // start + 25 encoded frames.
        const uint32_t step = std::min<uint32_t>(10, count - done);
        if (!vex_render_frames_offline(step))
            return false;
        done += step;
        // The encoder must already be running: if its count stays behind for 30 seconds, the
        // result is false.
        if (!QTest::qWaitFor([&] { return rir_encoder_get_encoded_frames(video) >= start + done; }, 30000))
            return false;
    }
    return true;
}

// Fixture with a fresh video set-up, a pattern source as the picture and a temporary folder that
// is deleted together with the test object.
class OutputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(reset_video());
        pattern = engine_test::make_pattern("output pattern", kWidth, kHeight);
        ASSERT_NE(pattern, nullptr);
        rir_set_output_source(0, pattern);
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        // The channel is cleared before the fixture gives up its own reference to the pattern.
        rir_set_output_source(0, nullptr);
        rir_source_release(pattern);
    }
    QString path(const QString &name) const { return dir.filePath(name); }

    rir_source_t *pattern = nullptr;
    QTemporaryDir dir;
};

// The caller owns the returned service and must release it.
inline rir_service_t *custom_service(const QString &server, const QString &key)
{
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "server", server.toUtf8().constData());
    rir_data_set_string(settings, "key", key.toUtf8().constData());
    rir_service_t *service = rir_service_create("rtmp_custom", "test service", settings, nullptr);
    rir_data_release(settings);
    return service;
}

// A stream output of `type` to `server` with `key` through a custom service.
inline rir_output_t *make_stream_output(const char *type, const QString &server, const QString &key)
{
    rir_service_t *service = custom_service(server, key);
    rir_output_t *output = rir_output_create(type, "test stream", nullptr, nullptr);
    rir_output_set_service(output, service);
    // Drops only the reference made here; the output stays with the caller, who releases it.
    rir_service_release(service);
    return output;
}

// Holds the encoder thread that hands an output its packets of one type, for as long as asked.
struct PacketHold
{
    std::mutex mutex;
    std::condition_variable cv;
    rir_encoder_type type = RIR_ENCODER_VIDEO;
    bool hold = false;
    bool holding = false;

    // Blocks the calling thread inside the callback while hold is set. Packets of the other type
    // return before the lock and pass freely.
    static void on_packet(rir_output_t *, encoder_packet *packet, encoder_packet_time *, void *param)
    {
        auto *h = static_cast<PacketHold *>(param);
        if (packet->type != h->type)
            return;
        std::unique_lock lock(h->mutex);
        if (!h->hold)
            return;
        h->holding = true;
        // Waiting gives up the mutex, so set() and is_holding() still work while the thread is
        // held. The predicate also covers wake-ups without a change of hold.
        h->cv.wait(lock, [h] { return !h->hold; });
        h->holding = false;
    }
    // A test that switched the hold on must switch it off again before it stops the output or
    // destroys this object, or the held thread never gets on.
    void set(bool on)
    {
        std::lock_guard lock(mutex);
        hold = on;
        cv.notify_all();
    }
    bool is_holding()
    {
        std::lock_guard lock(mutex);
        return holding;
    }
};

inline bool wait_total_frames(rir_output_t *output, int frames, int timeout_ms = 30000)
{
    return QTest::qWaitFor([&] { return rir_output_get_total_frames(output) >= frames; }, timeout_ms);
}

// Starts an output that fails and restarts it once from its own "stop" handler: the second run
// stops as well, and the restart itself was accepted.
inline void expect_restart_from_stop_handler(rir_output_t *output)
{
    struct Retry
    {
        std::atomic<int> stops{0};
        std::atomic<bool> restarted{false};
    } retry;
    // The lambda captures nothing so that it converts to a plain callback pointer; its state
    // arrives through data.
    auto on_stop = [](void *data, calldata_t *params) {
        auto *r = static_cast<Retry *>(data);
        // fetch_add returns the old value: the first stop sees 0 and restarts, the second sees 1
        // and only counts, so there is no endless loop of restarts.
        if (r->stops.fetch_add(1) == 0)
            r->restarted.store(rir_output_start(static_cast<rir_output_t *>(calldata_ptr(params, "output"))));
    };
    signal_handler_connect(rir_output_get_signal_handler(output), "stop", on_stop, &retry);
    ASSERT_TRUE(rir_output_start(output));
    const bool stopped_twice = QTest::qWaitFor([&] { return retry.stops.load() >= 2; }, 20000);
    // Comes before the assertion, because a failed ASSERT returns from this function and the
    // handler would keep a pointer to a dead local.
    signal_handler_disconnect(rir_output_get_signal_handler(output), "stop", on_stop, &retry);
    ASSERT_TRUE(stopped_twice);
    EXPECT_TRUE(retry.restarted.load());
    EXPECT_FALSE(rir_output_active(output));
}

} // namespace output_test
