// The wait of a normal stop on encoders that other outputs share.
#include "output/shared-drain.h"

#include "encoder/encoder-internal.h"
#include "encoder/video-pipeline.h"

#include "rir/base.h"
#include "rir/platform.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

namespace vex::output {

struct DrainTrack
{
    rir_encoder_t *encoder = nullptr;
    bool video = false;
    bool done = false;
};

struct SharedDrain
{
    rir_output_t *output = nullptr;
    uint64_t stop_ns = 0;
    std::mutex mutex; // the fields below
    std::condition_variable cv;
    std::vector<DrainTrack> tracks;
    bool video_settled = false;
    int64_t video_end_usec = INT64_MIN;    // end of the last frame captured before the stop
    std::deque<encoder_packet> held_audio; // audio that came before the video's end was known
    std::mutex audio_order;                // keeps audio in order while the held part goes out
};

namespace {

struct DrainList
{
    std::mutex mutex;
    std::vector<std::shared_ptr<SharedDrain>> drains;
    std::atomic<int> count{0};
};

DrainList &drain_list()
{
    static DrainList d;
    return d;
}

constexpr uint64_t kMaxDrainNs = 2'000'000'000;

} // namespace

std::shared_ptr<SharedDrain> find_drain(rir_output_t *output)
{
    DrainList &d = drain_list();
    if (!d.count.load())
        return nullptr;
    std::lock_guard lock(d.mutex);
    for (const auto &drain : d.drains)
        if (drain->output == output)
            return drain;
    return nullptr;
}

namespace {

int64_t ticks_usec(int64_t ticks, const encoder_packet &packet)
{
    return packet.timebase_den ? ticks * 1000000 * packet.timebase_num / packet.timebase_den : 0;
}

DrainTrack *track_of(SharedDrain &d, const rir_encoder_t *encoder)
{
    for (DrainTrack &track : d.tracks)
        if (track.encoder == encoder)
            return &track;
    return nullptr;
}

// Called with d.mutex held: once every video track is done, the audio end is known. Returns the held
// audio that goes out; the rest of it is released.
std::deque<encoder_packet> settle_video(SharedDrain &d)
{
    std::deque<encoder_packet> out;
    if (d.video_settled)
        return out;
    for (const DrainTrack &track : d.tracks)
        if (track.video && !track.done)
            return out;
    d.video_settled = true;
    for (encoder_packet &packet : d.held_audio) {
        DrainTrack *track = track_of(d, packet.encoder);
        const bool keep =
            track && !track->done && d.video_end_usec != INT64_MIN && ticks_usec(packet.pts, packet) < d.video_end_usec;
        if (keep) {
            out.push_back(packet);
        } else {
            if (track)
                track->done = true;
            rir_encoder_packet_release(&packet);
        }
    }
    d.held_audio.clear();
    if (d.video_end_usec == INT64_MIN)
        for (DrainTrack &track : d.tracks)
            track.done = true; // no frame of before the stop came: nothing to end the audio at
    return out;
}

void send_held(SharedDrain &d, std::deque<encoder_packet> &packets)
{
    for (encoder_packet &packet : packets) {
        deliver_packet(d.output, &packet);
        rir_encoder_packet_release(&packet);
    }
    packets.clear();
}

} // namespace

void drain_packet(SharedDrain &d, encoder_packet *packet)
{
    std::unique_lock lock(d.mutex);
    DrainTrack *track = track_of(d, packet->encoder);
    if (!track) {
        lock.unlock(); // an encoder of this output alone: it is flushed as usual
        deliver_packet(d.output, packet);
        return;
    }
    if (track->done)
        return;
    if (track->video) {
        lock.unlock();
        deliver_packet(d.output, packet);
        const encoder_packet_time *times = vex::encoder::delivering_packet_time();
        const bool before = times && times->cts && times->cts < d.stop_ns;
        const bool held = vex::encoder::holds_frames_queued_before(packet->encoder, d.stop_ns);
        std::unique_lock order(d.audio_order);
        lock.lock();
        if (before)
            d.video_end_usec = std::max(d.video_end_usec, ticks_usec(packet->pts + 1, *packet));
        if (held)
            return;
        track->done = true;
        std::deque<encoder_packet> out = settle_video(d);
        lock.unlock();
        send_held(d, out);
        d.cv.notify_all();
        return;
    }
    if (!d.video_settled) {
        encoder_packet copy{};
        rir_encoder_packet_ref(&copy, packet);
        d.held_audio.push_back(copy);
        return;
    }
    lock.unlock();
    std::lock_guard order(d.audio_order);
    lock.lock();
    if (track->done)
        return;
    if (d.video_end_usec == INT64_MIN || ticks_usec(packet->pts, *packet) >= d.video_end_usec) {
        track->done = true;
        d.cv.notify_all();
        return;
    }
    lock.unlock();
    deliver_packet(d.output, packet);
}

namespace {

bool all_done(const SharedDrain &d)
{
    for (const DrainTrack &track : d.tracks)
        if (!track.done)
            return false;
    return true;
}

} // namespace

void drain_shared_encoders(rir_output_t *output, const std::shared_ptr<SharedDrain> &drain)
{
    SharedDrain &d = *drain;
    std::unique_lock lock(d.mutex);
    bool idle_before = false;
    while (!all_done(d)) {
        if (os_gettime_ns() - d.stop_ns > kMaxDrainNs) {
            blog(LOG_WARNING, "Output '%s': the shared encoder did not hand over its last frames in time",
                 output->name.c_str());
            break;
        }
        d.cv.wait_for(lock, std::chrono::milliseconds(50));
        // An encoder that holds nothing from before the stop (seen twice, so that no frame was between
        // its queue and the encoder) is done even when it sends nothing more.
        bool idle = true;
        for (const DrainTrack &track : d.tracks)
            if (track.video && !track.done && vex::encoder::holds_frames_queued_before(track.encoder, d.stop_ns))
                idle = false;
        if (idle && idle_before && !d.video_settled) {
            for (DrainTrack &track : d.tracks)
                if (track.video)
                    track.done = true;
            std::deque<encoder_packet> out = settle_video(d);
            lock.unlock();
            {
                std::lock_guard order(d.audio_order);
                send_held(d, out);
            }
            lock.lock();
        }
        idle_before = idle;
    }
    // Whatever comes from here on stays out.
    for (DrainTrack &track : d.tracks)
        track.done = true;
    for (encoder_packet &packet : d.held_audio)
        rir_encoder_packet_release(&packet);
    d.held_audio.clear();
    d.video_settled = true;
}

std::shared_ptr<SharedDrain> begin_shared_drain(rir_output_t *output)
{
    if ((output->info.flags & RIR_OUTPUT_ENCODED) == 0 || !output->capturing.load() ||
        vex::encoder::delivering_packet_time())
        return nullptr;
    auto drain = std::make_shared<SharedDrain>();
    drain->output = output;
    drain->stop_ns = os_gettime_ns();
    rir_encoder_t *all[kMaxEncoders] = {};
    const size_t n = collect_encoders(output, all);
    for (size_t i = 0; i < n; ++i)
        if (vex::encoder::shared_with_others(all[i], output))
            drain->tracks.push_back({all[i], all[i]->info.type == RIR_ENCODER_VIDEO, false});
    if (drain->tracks.empty())
        return nullptr;
    // Encoders of this output alone get no frames after the stop.
    pipeline_remove(all, n);
    DrainList &d = drain_list();
    std::lock_guard lock(d.mutex);
    d.drains.push_back(drain);
    d.count.fetch_add(1);
    return drain;
}

void end_shared_drain(const std::shared_ptr<SharedDrain> &drain)
{
    DrainList &d = drain_list();
    std::lock_guard lock(d.mutex);
    std::erase(d.drains, drain);
    d.count.fetch_sub(1);
}

} // namespace vex::output
