#pragma once

// Demuxing and decoding of one media file or URL, driven by a media clock.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vex::media {

struct VideoPicture
{
    std::vector<uint8_t> bgra;
    uint32_t width = 0;
    uint32_t height = 0;
    int64_t pts_ms = 0;
};

class MediaDecoder
{
public:
    ~MediaDecoder();

    // Opens a local path or an http/https URL (FFmpeg's protocol whitelist); hardware decoding stays off.
    bool open(const std::string &path, std::string *error);
    void close();
    bool is_open() const { return fmt_ != nullptr; }
    bool has_video() const { return video_index_ >= 0; }
    bool has_audio() const { return audio_index_ >= 0; }
    int64_t duration_ms() const;

    // Decodes until the media time reaches `until_ms`: the newest picture due lands in *picture
    // (*got set), audio due goes to the audio callback. False at the end of the media.
    using AudioSink = std::function<void(const AVFrame *frame, int64_t pts_ms)>;
    bool advance(int64_t until_ms, VideoPicture *picture, bool *got, const AudioSink &audio);
    // Seeks so that the next advance starts at `ms` (earlier frames are skipped).
    bool seek(int64_t ms);

private:
    bool decode_packet(AVCodecContext *ctx, const AVPacket *pkt, int index, VideoPicture *picture, bool *got,
                       const AudioSink &audio, int64_t until_ms);
    int64_t frame_ms(const AVFrame *frame, int index) const;

    AVFormatContext *fmt_ = nullptr;
    AVCodecContext *video_ = nullptr;
    AVCodecContext *audio_ = nullptr;
    SwsContext *sws_ = nullptr;
    AVFrame *frame_ = nullptr;
    AVPacket *pkt_ = nullptr;
    int video_index_ = -1;
    int audio_index_ = -1;
    int64_t skip_before_ms_ = 0;
    bool eof_ = false;
    // A decoded picture later than the clock, kept for the next advance.
    VideoPicture pending_;
    bool has_pending_ = false;
};

} // namespace vex::media
