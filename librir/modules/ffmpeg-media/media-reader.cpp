// The decode-ahead thread of a media source and the hand-over of due pictures and audio.
#include "media-reader.h"

#include <algorithm>
#include <chrono>
#include <climits>

namespace vex::media {

namespace {

// Pictures decoded past the clock: the thread rests with this many ready...
constexpr size_t kPicturesAhead = 3;
// ...and never holds more than this many while it reads on for audio.
constexpr size_t kMaxPicturesAhead = 8;
// Audio is handed out this far past the clock, so that the mixer never starves between ticks.
constexpr int64_t kAudioLeadNs = 100'000'000;
// The thread decodes audio this much further still.
constexpr int64_t kAudioReadAheadNs = 250'000'000;
// A picture is due this much before its time: containers that keep times in whole milliseconds
// put frames up to half of one late.
constexpr int64_t kDueSlackNs = 1'000'000;
// Free picture buffers kept for reuse.
constexpr size_t kSpareBuffers = 4;
// Buffers handed back while still on show, kept until the core lets go of them; they take no
// memory of their own until then, so they do not count against the free ones.
constexpr size_t kShownBuffers = 4;

} // namespace

MediaReader::~MediaReader()
{
    close();
}

bool MediaReader::open(const std::string &path, std::string *error, const std::string &format_hint)
{
    close();
    if (!decoder_.open(path, error, format_hint))
        return false;
    open_ = true;
    has_video_ = decoder_.has_video();
    has_audio_ = decoder_.has_audio();
    duration_ms_ = decoder_.duration_ms();
    {
        std::lock_guard lock(queue_mutex_);
        stop_ = false;
        eof_ = false;
        clock_ns_ = 0;
        audio_reached_ns_ = INT64_MIN;
        last_pushed_ns_ = INT64_MIN;
        frame_interval_ns_ = 0;
    }
    thread_ = std::thread([this] { run(); });
    return true;
}

void MediaReader::stop_thread()
{
    {
        std::lock_guard lock(queue_mutex_);
        stop_ = true;
    }
    work_.notify_all();
    if (thread_.joinable())
        thread_.join();
}

void MediaReader::close()
{
    stop_thread();
    std::lock_guard decoding(decoder_mutex_);
    decoder_.close();
    std::lock_guard lock(queue_mutex_);
    clear_queue();
    spare_.clear();
    open_ = has_video_ = has_audio_ = false;
    duration_ms_ = 0;
}

void MediaReader::clear_queue()
{
    for (VideoPicture &pic : pictures_)
        recycle_locked(std::move(pic));
    pictures_.clear();
    for (Audio &a : audio_)
        av_frame_free(&a.frame);
    audio_.clear();
    eof_ = false;
    audio_reached_ns_ = INT64_MIN;
    last_pushed_ns_ = INT64_MIN;
    round_offset_ns_ = 0;
    round_starts_.clear();
}

size_t MediaReader::pictures_after(int64_t ns) const
{
    size_t n = 0;
    for (auto it = pictures_.rbegin(); it != pictures_.rend() && it->pts_ns > ns; ++it)
        ++n;
    return n;
}

bool MediaReader::wants_more() const
{
    if (eof_)
        return false;
    const size_t ahead = pictures_after(clock_ns_);
    if (has_video_ && ahead < kPicturesAhead)
        return true;
    return has_audio_ && ahead < kMaxPicturesAhead && audio_reached_ns_ < clock_ns_ + kAudioLeadNs + kAudioReadAheadNs;
}

bool MediaReader::ready(int64_t until_ns) const
{
    if (eof_)
        return true;
    const size_t ahead = pictures_after(until_ns);
    if (has_video_ && ahead == 0)
        return false;
    // Audio that lags in the file (or has ended) holds the clock up only while few pictures are ready.
    return !has_audio_ || audio_reached_ns_ >= until_ns + kAudioLeadNs || ahead >= kPicturesAhead;
}

void MediaReader::run()
{
    std::vector<VideoPicture> spare;
    for (;;) {
        {
            std::unique_lock lock(queue_mutex_);
            work_.wait(lock, [this] { return stop_ || wants_more(); });
            if (stop_)
                return;
        }
        std::lock_guard decoding(decoder_mutex_);
        {
            std::lock_guard lock(queue_mutex_);
            if (stop_)
                return;
            if (!wants_more())
                continue; // a seek or the clock changed things meanwhile
            take_spares(spare);
        }
        std::vector<VideoPicture> pictures;
        std::vector<Audio> audio;
        int64_t audio_end = INT64_MIN;
        const bool more = decoder_.decode_packet(
            spare, [&](VideoPicture &&pic) { pictures.push_back(std::move(pic)); },
            [&](const AVFrame *frame, int64_t ns) {
                if (AVFrame *copy = av_frame_clone(frame)) {
                    audio.push_back(Audio{copy, ns});
                    const int64_t length =
                        frame->sample_rate > 0 ? int64_t(frame->nb_samples) * 1000000000 / frame->sample_rate : 0;
                    audio_end = std::max(audio_end, ns + length);
                }
            });
        // The end of a looping file: the next round is read on at once (the decoder is still ours).
        const bool next_round = !more && looping_.load() && decoder_.seek(0);
        {
            std::lock_guard lock(queue_mutex_);
            for (VideoPicture &pic : pictures) {
                pic.pts_ns += round_offset_ns_;
                // Pictures due by the clock already are superseded by a newer one that is due too.
                if (pic.pts_ns <= clock_ns_) {
                    while (!pictures_.empty() && pictures_.back().pts_ns <= pic.pts_ns) {
                        recycle_locked(std::move(pictures_.back()));
                        pictures_.pop_back();
                    }
                }
                if (last_pushed_ns_ != INT64_MIN && pic.pts_ns > last_pushed_ns_)
                    frame_interval_ns_ = pic.pts_ns - last_pushed_ns_;
                last_pushed_ns_ = pic.pts_ns;
                pictures_.push_back(std::move(pic));
            }
            for (Audio &a : audio) {
                a.pts_ns += round_offset_ns_;
                audio_.push_back(a);
            }
            if (audio_end != INT64_MIN)
                audio_reached_ns_ = std::max(audio_reached_ns_, audio_end + round_offset_ns_);
            // The next round starts a frame after the last picture (or where the audio ended).
            const int64_t round_end = last_pushed_ns_ != INT64_MIN && frame_interval_ns_ > 0
                                          ? last_pushed_ns_ + frame_interval_ns_
                                          : audio_reached_ns_;
            if (next_round && round_end > round_offset_ns_) {
                round_offset_ns_ = round_end;
                round_starts_.push_back(round_end);
            } else if (!more) {
                eof_ = true;
            }
            for (VideoPicture &pic : spare)
                recycle_locked(std::move(pic));
            spare.clear();
        }
        done_.notify_all();
    }
}

bool MediaReader::advance(int64_t until_ns, VideoPicture *picture, bool *got, const AudioSink &audio,
                          int64_t max_wait_ns, bool *late)
{
    *got = false;
    if (late)
        *late = false;
    if (!open_)
        return false;
    until_ns += kDueSlackNs;
    std::vector<Audio> due;
    bool more = true;
    {
        std::unique_lock lock(queue_mutex_);
        clock_ns_ = until_ns;
        work_.notify_all();
        const auto arrived = [&] { return stop_ || ready(until_ns); };
        if (max_wait_ns < 0)
            done_.wait(lock, arrived);
        else
            done_.wait_for(lock, std::chrono::nanoseconds(max_wait_ns), arrived);
        while (!pictures_.empty() && pictures_.front().pts_ns <= until_ns) {
            if (*got)
                recycle_locked(std::move(*picture));
            *picture = std::move(pictures_.front());
            pictures_.pop_front();
            *got = true;
        }
        // The end comes once the last picture has had its time; the rest of the audio goes out then.
        const bool ended = eof_ && pictures_.empty() &&
                           (last_pushed_ns_ == INT64_MIN || until_ns >= last_pushed_ns_ + frame_interval_ns_);
        while (!audio_.empty() && (ended || audio_.front().pts_ns <= until_ns + kAudioLeadNs)) {
            due.push_back(audio_.front());
            audio_.pop_front();
        }
        more = !ended;
        // Nothing decoded ahead while the picture after the latest one (a frame interval on) was due.
        if (late)
            *late = has_video_ && !eof_ && pictures_.empty() && last_pushed_ns_ != INT64_MIN &&
                    frame_interval_ns_ > 0 && last_pushed_ns_ + frame_interval_ns_ <= until_ns;
        // Taking from the queue makes room for the thread.
        work_.notify_all();
    }
    for (Audio &a : due) {
        if (audio)
            audio(a.frame, a.pts_ns);
        av_frame_free(&a.frame);
    }
    return more;
}

void MediaReader::set_looping(bool looping)
{
    looping_.store(looping);
    work_.notify_all();
}

bool MediaReader::take_round_start(int64_t until_ns, int64_t *start)
{
    std::lock_guard lock(queue_mutex_);
    if (round_starts_.empty() || round_starts_.front() > until_ns + kDueSlackNs)
        return false;
    const int64_t shift = round_starts_.front();
    round_starts_.pop_front();
    for (VideoPicture &pic : pictures_)
        pic.pts_ns -= shift;
    for (Audio &a : audio_)
        a.pts_ns -= shift;
    for (int64_t &next : round_starts_)
        next -= shift;
    clock_ns_ -= shift;
    round_offset_ns_ -= shift;
    if (last_pushed_ns_ != INT64_MIN)
        last_pushed_ns_ -= shift;
    if (audio_reached_ns_ != INT64_MIN)
        audio_reached_ns_ -= shift;
    *start = shift;
    return true;
}

bool MediaReader::seek(int64_t ns)
{
    if (!open_)
        return false;
    bool ok;
    {
        std::lock_guard decoding(decoder_mutex_);
        {
            std::lock_guard lock(queue_mutex_);
            clear_queue();
            clock_ns_ = ns;
        }
        ok = decoder_.seek(ns);
    }
    work_.notify_all();
    return ok;
}

void MediaReader::take_spares(std::vector<VideoPicture> &spare)
{
    // Only buffers the core has let go of: the latest ones handed back are mostly still on show.
    for (auto it = spare_.begin(); it != spare_.end() && spare.size() < 2;) {
        if (buffer_free(*it)) {
            spare.push_back(std::move(*it));
            it = spare_.erase(it);
        } else {
            ++it;
        }
    }
    trim_spares_locked();
}

void MediaReader::trim_spares_locked()
{
    // Buffers on show turn free on their own: free ones past the few kept go.
    size_t free = 0;
    std::erase_if(spare_, [&](const VideoPicture &p) { return buffer_free(p) && ++free > kSpareBuffers; });
}

void MediaReader::recycle_locked(VideoPicture &&picture)
{
    if (!picture.bgra || picture.bgra->empty())
        return;
    // One still on show is kept for when the core lets go of it: dropping it would free it then
    // and have the thread make a new one for a later picture.
    if (!buffer_free(picture)) {
        const auto shown =
            std::count_if(spare_.begin(), spare_.end(), [](const VideoPicture &p) { return !buffer_free(p); });
        if (size_t(shown) < kShownBuffers)
            spare_.push_back(std::move(picture));
        return;
    }
    spare_.push_back(std::move(picture));
    trim_spares_locked();
}

void MediaReader::recycle(VideoPicture &&picture)
{
    std::lock_guard lock(queue_mutex_);
    recycle_locked(std::move(picture));
}

} // namespace vex::media
