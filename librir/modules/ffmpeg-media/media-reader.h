#pragma once

// Decoding ahead of the media clock on a thread of its own: the clock's owner takes what is due
// and never waits for the decoder while the thread keeps up.

#include "media-decoder.h"

#include <climits>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace vex::media {

class MediaReader
{
public:
    ~MediaReader();

    bool open(const std::string &path, std::string *error, const std::string &format_hint = {});
    void close();
    bool is_open() const { return open_; }
    bool has_video() const { return has_video_; }
    bool has_audio() const { return has_audio_; }
    int64_t duration_ms() const { return duration_ms_; }

    // What is due when the media time reaches `until_ns`: the newest picture not later than that
    // lands in *picture (*got set), audio up to a little later goes to `audio`. Waits for the
    // thread when it has not decoded that far: at most `max_wait_ns` when that is not negative
    // (then what is ready is handed out and the rest comes at a later call). *late (when given)
    // tells that the file's next picture was due by then but is not decoded yet, so an older one
    // stays on show. False at the end of the media.
    using AudioSink = MediaDecoder::AudioSink;
    bool advance(int64_t until_ns, VideoPicture *picture, bool *got, const AudioSink &audio, int64_t max_wait_ns = -1,
                 bool *late = nullptr);
    // Seeks so that the next advance starts at `ns`; what was decoded ahead is dropped.
    bool seek(int64_t ns);
    // Looping: at the end of the file the thread reads on from its start, with the times of the
    // next round following the last picture's, so that the first pictures of the round are ready
    // before the last one's time is over.
    void set_looping(bool looping);
    // When the media time `until_ns` has reached the start of a next round: its time in *start,
    // and every time kept is moved back by it (the round's times start at 0 again).
    bool take_round_start(int64_t until_ns, int64_t *start);
    // Hands a shown picture's buffer back for the next one.
    void recycle(VideoPicture &&picture);
    // See MediaDecoder::set_keep_yuv; before open.
    void set_keep_yuv(bool keep) { decoder_.set_keep_yuv(keep); }
    // Picture buffers made since the file was opened (the others were reused).
    uint64_t buffers_made() const { return decoder_.buffers_made(); }

private:
    struct Audio
    {
        AVFrame *frame = nullptr;
        int64_t pts_ns = 0;
    };

    void run();
    bool wants_more() const;
    bool ready(int64_t until_ns) const;
    size_t pictures_after(int64_t ns) const;
    void clear_queue();
    void recycle_locked(VideoPicture &&picture);
    void take_spares(std::vector<VideoPicture> &spare);
    void trim_spares_locked();
    void stop_thread();

    MediaDecoder decoder_;
    std::mutex decoder_mutex_; // held while the decoder works; taken before queue_mutex_
    std::thread thread_;
    std::atomic<bool> looping_{false};
    bool open_ = false;
    bool has_video_ = false;
    bool has_audio_ = false;
    int64_t duration_ms_ = 0;

    // Guarded by queue_mutex_.
    mutable std::mutex queue_mutex_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::deque<VideoPicture> pictures_;
    std::deque<Audio> audio_;
    std::vector<VideoPicture> spare_;
    int64_t clock_ns_ = 0;                 // the latest time asked for
    int64_t audio_reached_ns_ = INT64_MIN; // end of the audio decoded so far
    int64_t last_pushed_ns_ = INT64_MIN;   // time of the latest picture decoded
    int64_t frame_interval_ns_ = 0;        // between the latest two pictures
    int64_t round_offset_ns_ = 0;          // added to the times the decoder gives in this round
    std::deque<int64_t> round_starts_;     // starts of the next rounds, not reached yet
    bool eof_ = false;
    bool stop_ = false;
};

} // namespace vex::media
