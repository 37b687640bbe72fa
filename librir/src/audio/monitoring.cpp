// Monitoring devices through PulseAudio, where a server answers.
#include "audio/audio-internal.h"
#include "audio/pulse-devices.h"

#include <pulse/pulseaudio.h>
#include <pulse/simple.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <thread>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

// Plays monitored audio on a chosen PulseAudio sink and lets callers list and pick that sink.
// monitor_push interleaves planar blocks into a bounded queue, and a worker thread, started by the
// first accepted push, opens the stream and writes them. The worker reopens the stream when the
// rate, the channel count or the device changes, and monitor_stop ends it until a later push. The
// worker takes g_device_mutex while holding the monitor's mutex, so code that holds g_device_mutex
// must not wait for the other.
std::mutex g_device_mutex;
std::string g_device_name = "Default";
std::string g_device_id = "default";

// Plays queued monitor sound on the chosen device from a thread of its own.
struct Monitor
{
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::vector<float>> queue; // interleaved blocks
    uint32_t rate = 0;
    size_t channels = 0;
    bool stop = false;
    bool reopen = false;
    std::thread thread;
    // Until this time pushes are dropped and no connection is tried; the zero default means no
    // wait.
    std::chrono::steady_clock::time_point retry_after{};

    // Runs at program exit for the static instance. Destroying a std::thread that is still
    // joinable would terminate the program.
    ~Monitor()
    {
        {
            std::lock_guard lock(mutex);
            stop = true;
        }
        wake.notify_all();
        if (thread.joinable())
            thread.join();
    }

    void run()
    {
        pa_simple *pa = nullptr;
        uint32_t open_rate = 0;
        size_t open_channels = 0;
        std::unique_lock lock(mutex);
        while (!stop) {
            wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return stop || !queue.empty(); });
            if (stop)
                break;
            if (queue.empty())
                continue;
            if (pa && (reopen || open_rate != rate || open_channels != channels)) {
                pa_simple_free(pa);
                pa = nullptr;
            }
            reopen = false;
            if (!pa) {
                if (std::chrono::steady_clock::now() < retry_after) {
                    queue.clear();
                    continue;
                }
                pa_sample_spec spec{};
                spec.format = PA_SAMPLE_FLOAT32LE;
                spec.rate = rate;
                spec.channels = uint8_t(channels);
                std::string device;
                {
                    std::lock_guard dev(g_device_mutex);
                    device = g_device_id;
                }
                // Connecting can take a while, so pushes are let in meanwhile. The queue cannot
                // run empty here: monitor_push adds a block after dropping one, and monitor_stop
                // clears it only after the join.
                lock.unlock();
                int error = 0;
                pa = pa_simple_new(nullptr, "VexilRazeStudio", PA_STREAM_PLAYBACK,
                                   device == "default" ? nullptr : device.c_str(), "monitor", &spec, nullptr, nullptr,
                                   &error);
                lock.lock();
                if (!pa) {
                    // No server answers: drop the sound and try again later.
                    retry_after = std::chrono::steady_clock::now() + std::chrono::seconds(5);
                    queue.clear();
                    continue;
                }
                open_rate = rate;
                open_channels = channels;
            }
            std::vector<float> block = std::move(queue.front());
            queue.pop_front();
            // pa_simple_write can block until the server takes the data, so the lock is released
            // and monitor_push need not wait for playback.
            lock.unlock();
            int error = 0;
            pa_simple_write(pa, block.data(), block.size() * sizeof(float), &error);
            lock.lock();
        }
        if (pa)
            pa_simple_free(pa);
    }
};

Monitor &monitor()
{
    static Monitor m;
    return m;
}

} // namespace

namespace vex::audio {

void monitor_push(const std::vector<std::vector<float>> &planes, uint32_t rate)
{
    if (planes.empty())
        return;
    Monitor &m = monitor();
    // The first plane sets the frame count, so the others must be at least as long. Two planes L
    // and R become L0 R0 L1 R1.
    const size_t channels = planes.size(), frames = planes[0].size();
    std::vector<float> block(channels * frames);
    for (size_t i = 0; i < frames; ++i)
        for (size_t c = 0; c < channels; ++c)
            block[i * channels + c] = planes[c][i];
    std::lock_guard lock(m.mutex);
    if (std::chrono::steady_clock::now() < m.retry_after)
        return;
    m.rate = rate;
    m.channels = channels;
    // The oldest block is dropped, and as the test comes before the push, the queue holds at most
    // 21 blocks.
    if (m.queue.size() > 20) // keep the delay short
        m.queue.pop_front();
    m.queue.push_back(std::move(block));
    if (!m.thread.joinable()) {
        m.stop = false;
        m.thread = std::thread([&m] { m.run(); });
    }
    m.wake.notify_one();
}

// Joins without holding the mutex, because the worker needs it to leave its loop. Resetting stop
// afterwards lets a later push start a new thread.
void monitor_stop()
{
    Monitor &m = monitor();
    {
        std::lock_guard lock(m.mutex);
        m.stop = true;
    }
    m.wake.notify_all();
    if (m.thread.joinable())
        m.thread.join();
    std::lock_guard lock(m.mutex);
    m.queue.clear();
    m.stop = false;
}

} // namespace vex::audio

bool rir_audio_monitoring_available(void)
{
    return vex::audio::pulse_list_devices(vex::audio::PulseDevices::Sinks, nullptr, "VexilRazeStudio");
}

void rir_enum_audio_monitoring_devices(rir_enum_audio_device_cb cb, void *data)
{
    if (!cb)
        return;
    vex::audio::DeviceList devices;
    if (!vex::audio::pulse_list_devices(vex::audio::PulseDevices::Sinks, &devices, "VexilRazeStudio"))
        return;
    if (!cb(data, "Default", "default"))
        return;
    for (const auto &[name, id] : devices)
        if (!cb(data, name.c_str(), id.c_str()))
            return;
}

// Stores the choice without checking that the device exists. The worker applies it with its next
// block, and clearing retry_after lifts the wait left by a failed attempt.
bool rir_set_audio_monitoring_device(const char *name, const char *id)
{
    if (!name || !id || !*id)
        return false;
    {
        std::lock_guard lock(g_device_mutex);
        g_device_name = name;
        g_device_id = id;
    }
    Monitor &m = monitor();
    std::lock_guard lock(m.mutex);
    m.reopen = true;
    m.retry_after = {};
    return true;
}

// The pointers refer to the global strings, so they hold only until the next
// rir_set_audio_monitoring_device call.
void rir_get_audio_monitoring_device(const char **name, const char **id)
{
    std::lock_guard lock(g_device_mutex);
    if (name)
        *name = g_device_name.c_str();
    if (id)
        *id = g_device_id.c_str();
}
