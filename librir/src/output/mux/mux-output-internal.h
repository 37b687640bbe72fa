#pragma once

// The libavformat outputs' shared state and the parts that live in files of their own: streams
// (delay, congestion, reconnecting), the pause of recordings and the replay buffer.

#include "output/mux/mux-writer.h"
#include "output/output-internal.h"
#include "rir/rir-hotkey.h"

#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vex::output::mux {

enum class Kind { File, Stream, Mpegts, Replay };

// Video waiting longer than this to be sent is dropped.
constexpr uint64_t kDropThresholdNs = 700000000;

struct OwnedPacket
{
    encoder_packet packet{};
    uint64_t release_ns = 0; // a delayed stream sends the packet from this time on
    OwnedPacket() = default;
    explicit OwnedPacket(encoder_packet *src) { rir_encoder_packet_ref(&packet, src); }
    OwnedPacket(const OwnedPacket &other)
    {
        rir_encoder_packet_ref(&packet, const_cast<encoder_packet *>(&other.packet));
    }
    OwnedPacket &operator=(const OwnedPacket &) = delete;
    OwnedPacket(OwnedPacket &&other) noexcept : packet(other.packet), release_ns(other.release_ns)
    {
        std::memset(&other.packet, 0, sizeof(packet));
    }
    OwnedPacket &operator=(OwnedPacket &&other) noexcept
    {
        if (this != &other) {
            rir_encoder_packet_release(&packet);
            packet = other.packet;
            release_ns = other.release_ns;
            std::memset(&other.packet, 0, sizeof(packet));
        }
        return *this;
    }
    ~OwnedPacket() { rir_encoder_packet_release(&packet); }
};

struct MuxOutput
{
    Kind kind = Kind::File;
    rir_output_t *output = nullptr;

    std::mutex mutex;
    std::condition_variable cv;
    std::deque<OwnedPacket> queue;
    bool stop_requested = false; // end now: what is queued is written (a forced stream stop drops it first)
    bool draining = false;       // a delayed stream's normal stop: send the rest at its time, then end
    std::thread writer;
    std::thread stopper; // raises a stop found on the writer thread outside of it

    MuxWriter mux;
    std::string target;       // path or URL (with the key; never logged)
    std::string shown_target; // what the log may show
    OutputCounters counters;
    bool waiting_keyframe = false;
    // Started on encoders another output already runs: the packets in flight (of times long past, the
    // pictures not from a key frame) are left out up to the first key frame, whose time becomes zero.
    bool joining = false;
    int64_t joining_audio_from_usec = INT64_MAX; // the first sound received while joining
    int joining_keys_passed = 0;                 // key frames passed over for want of their sound
    uint64_t delay_ns = 0;                       // stream delay of this run
    bool preserve_delay = false;                 // held-back packets are kept across a reconnect
    bool dropping_video = false;                 // congested: video is left out up to the next key frame
    uint64_t resumed_ns = 0; // a reconnect sent on with the held-back packets: lateness counts from here

    // Split recordings.
    int64_t split_sec = 0;
    int64_t split_bytes = 0;
    int64_t file_start_usec = 0;
    bool file_started = false;
    bool split_asked = false;
    int file_index = 0;

    // Chapter marks not written yet: each takes the time of the first video frame captured at or after
    // its call (placed when that frame's packet comes in) and is written once the file has reached it.
    struct ChapterMark
    {
        std::string name;
        uint64_t asked_ns = 0;
        int64_t usec = INT64_MIN; // INT64_MIN until placed
    };
    std::vector<ChapterMark> chapters;
    std::atomic<bool> chapters_pending{false};

    // Audio held until video reaches its time, so that files and splits see packets in time order.
    std::deque<OwnedPacket> held_audio;

    // Pause: packets captured while paused are left out and later ones shift back over the paused time.
    bool resume_pending = false;   // paused since the last kept video packet: waiting for a key frame
    int64_t pause_shift_usec = 0;  // total paused time taken out
    int64_t pause_shift_video = 0; // the same in video time-base ticks
    int64_t last_video_dts = 0;    // the last kept video packet, before shifting
    int64_t video_step = 0;        // ticks between the last two kept video packets
    bool have_video = false;
    int64_t resume_usec = 0; // audio before the resumed key frame stays out
    int64_t last_audio_usec[MAX_OUTPUT_AUDIO_ENCODERS] = {};
    bool have_audio[MAX_OUTPUT_AUDIO_ENCODERS] = {};
    std::deque<OwnedPacket> resume_audio; // audio held until the video shows whether its time is kept
    bool have_pts = false;
    int64_t max_video_pts = 0;           // the latest frame in presentation order that came out
    uint64_t anchor_capture_ns = 0;      // its capture time
    uint64_t video_capture_ns = 0;       // the latest capture time among video packets seen
    int64_t kept_video_end_usec = 0;     // where the kept video ends, before shifting
    int64_t audio_cut_usec = 0;          // audio from here to the resumed key frame stays out
    std::deque<OwnedPacket> pause_group; // frames held until the first of them tells if the group is kept
    int64_t group_first_pts = 0;
    uint64_t group_pause_ns = 0; // the pause that began inside the held group
    // Replay buffer.
    std::deque<OwnedPacket> replay;
    std::string last_replay;
    std::atomic<bool> save_asked{false};
    // The save hotkey ("ReplayBuffer.Save"), its data a weak reference to the output.
    rir_hotkey_id save_hotkey = RIR_INVALID_HOTKEY_ID;
    rir_weak_output_t *save_hotkey_target = nullptr;
};

// ffmpeg-mux-output.cpp
const char *kind_name(Kind kind);
std::string setting(rir_output_t *output, const char *name);
int64_t int_setting(rir_output_t *output, const char *name);
MuxStreams streams_of(rir_output_t *output);
bool open_target(MuxOutput *m, const std::string &target, QString *error);

// mux-stream.cpp
int video_count(const std::deque<OwnedPacket> &queue);
// After a failed write: reconnects as the output's settings allow; false when it gave up or was stopped.
bool reconnect(MuxOutput *m);
// The address of a stream into m->target (with the key) and m->shown_target; false without a server.
bool stream_target(MuxOutput *m);
// Under m->mutex: stamps the packet's send time; false when congestion leaves it out.
bool keep_under_congestion(MuxOutput *m, OwnedPacket &owned);
float mux_congestion(void *data);
void stream_defaults(rir_data_t *settings);
rir_properties_t *stream_properties(void *);

// mux-pause.cpp
// Under m->mutex. False: the packet is left out of a paused recording (or queued by the call itself).
bool keep_across_pause(MuxOutput *m, OwnedPacket &owned);
// Under m->mutex: a new run starts with no pause behind it.
void reset_pause(MuxOutput *m);

// mux-replay.cpp
void keep_for_replay(MuxOutput *m, OwnedPacket &&owned);
void save_replay(MuxOutput *m);
// Registers and drops the replay buffer's save hotkey.
void register_save_hotkey(MuxOutput *m);
void unregister_save_hotkey(MuxOutput *m);
void replay_defaults(rir_data_t *settings);

} // namespace vex::output::mux
