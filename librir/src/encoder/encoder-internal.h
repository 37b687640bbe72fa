#pragma once

// Encoder objects inside the core: their type, settings, worker thread and the outputs they feed.

#include "../util/handle-refs.h"

#include "rir/rir-encoder.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct rir_encoder_group
{
    std::mutex mutex;
    std::vector<rir_encoder_t *> encoders;
};

namespace vex::encoder {

// The pixels of a converted video frame in one block: the video pipeline writes them once and
// reuses the block when nobody holds it any more; an encoder may keep a reference past its call.
struct FrameBlock
{
    std::shared_ptr<uint8_t[]> bytes;
    size_t size = 0;
};

// One raw frame waiting for the encoder thread: audio in owned planes, video in a block (the
// planes point into it).
struct PendingFrame
{
    std::vector<uint8_t> planes[MAX_AV_PLANES];
    FrameBlock block;
    uint8_t *block_planes[MAX_AV_PLANES] = {};
    uint32_t linesize[MAX_AV_PLANES] = {};
    uint32_t frames = 0;
    int64_t pts = 0;
    // The first video frame at or past a fixed key-frame time (the frame on it may be a missed slot).
    bool key_time = false;
    uint64_t queued_ns = 0; // when it entered the queue
};

using PacketSink = std::function<void(encoder_packet *packet)>;

const rir_encoder_info *find_type(const char *id);
void ensure_builtin_types();
void register_x264();
void register_ffmpeg_audio();

} // namespace vex::encoder

struct rir_encoder
{
    vex::core::RefCount refs;
    rir_encoder_info info{};
    std::string name;
    rir_data_t *settings = nullptr;
    size_t mixer_idx = 0;
    video_t *video = nullptr;
    audio_t *audio = nullptr;

    // Video conversion asked by the owner.
    uint32_t scaled_width = 0;
    uint32_t scaled_height = 0;
    rir_scale_type scale_type = RIR_SCALE_BICUBIC;
    video_format preferred_format = VIDEO_FORMAT_NONE;
    uint32_t frame_rate_divisor = 1;
    rir_encoder_group_t *group = nullptr;

    // Running state.
    std::mutex mutex; // data, sinks, queue
    void *data = nullptr;
    bool active = false;
    std::atomic<bool> request_keyframe{false};
    // Set by the type: frames whose pts is a multiple of it become key frames (0: none fixed).
    std::atomic<int64_t> key_frame_interval{0};
    std::atomic<uint32_t> encoded_frames{0};
    std::atomic<uint32_t> skipped_frames{0};
    std::atomic<bool> failed{false};
    std::vector<std::pair<void *, vex::encoder::PacketSink>> sinks;
    std::deque<vex::encoder::PendingFrame> queue;
    std::condition_variable queue_cv;
    std::thread thread;
    bool stopping = false;
    // The canvas slot of its first frame: a frame's pts is its slot's distance from it (over the
    // divisor), so that a slot the render thread missed leaves a gap in time instead of shortening it.
    uint64_t first_slot = 0;
    bool slot_started = false;
    int64_t next_pts = 0; // the least pts of the next frame, in the encoder's time base
};

namespace vex::encoder {

// Starts the encoder (creates its type data) when it is not running; false on failure.
bool start(rir_encoder_t *encoder, void *owner, PacketSink sink);
// Removes the owner; the last owner drains the queue, flushes the encoder and stops it.
void stop(rir_encoder_t *encoder, void *owner);
// True when another owner than `owner` also takes the encoder's packets.
bool shared_with_others(rir_encoder_t *encoder, void *owner);
// How many outputs take the encoder's packets now.
size_t sink_count(rir_encoder_t *encoder);
// True while a video frame queued before `ns` has not come out of the encoder yet.
bool holds_frames_queued_before(rir_encoder_t *encoder, uint64_t ns);
// The block of the video frame that the calling encoder thread encodes now, or null.
const FrameBlock *encoding_frame_block();
// Queues a frame; false when it was skipped for a full queue (and counted) or the encoder is not running.
bool push_frame(rir_encoder_t *encoder, PendingFrame &&frame);
// The video format the encoder wants, after its own get_video_info and the owner's wish.
video_format wanted_format(rir_encoder_t *encoder);
uint32_t sample_rate(rir_encoder_t *encoder);
size_t channels(rir_encoder_t *encoder);

} // namespace vex::encoder
