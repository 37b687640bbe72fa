#pragma once

// Demuxing and decoding of one media file or URL, a packet at a time.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include "yuv-to-bgra.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vex::media {

struct VideoPicture
{
    // Rows of width * 4 bytes; shared with the core while it shows them, so a buffer is written
    // again only once it is the picture's alone (see writable_pixels).
    std::shared_ptr<std::vector<uint8_t>> bgra;
    uint32_t width = 0;
    uint32_t height = 0;
    int64_t pts_ns = 0; // from the stream's start, rounded from its exact time
    bool alpha = false; // straight alpha from the media; otherwise every pixel is opaque
    // In place of bgra, where the decoder keeps 8-bit 4:2:0 frames as they are (set_keep_yuv): the
    // decoded frame, its layout, and what converts it.
    std::shared_ptr<AVFrame> yuv;
    std::shared_ptr<const YuvLayout> layout;
    int sws_matrix = 0;
    bool full_range = false;
};

// Whether the picture's buffer is its own alone (the core no longer shows it), so it may be written.
bool buffer_free(const VideoPicture &picture);

// The threads a stream's decoder gets: one where a single thread keeps well within real time (H.264
// up to 1080p at 30 frames a second and ordinary bitrates), since frame threads cost CPU of their own
// to hand each frame's state on; two for everything else and for streams whose size is not known.
int decoder_threads(AVCodecID codec, int width, int height, double fps, int64_t bit_rate);

class MediaDecoder
{
public:
    ~MediaDecoder();

    // Opens a local path or an http/https URL (FFmpeg's protocol whitelist); hardware decoding stays off.
    // format_hint names the demuxer (e.g. "mp3") for content that probing cannot place.
    bool open(const std::string &path, std::string *error, const std::string &format_hint = {});
    void close();
    bool is_open() const { return fmt_ != nullptr; }
    bool has_video() const { return video_index_ >= 0; }
    bool has_audio() const { return audio_index_ >= 0; }
    int64_t duration_ms() const;

    // Reads and decodes one packet. Pictures go to `picture` converted to BGRA into buffers taken
    // from `spare` when it has one; audio frames go to `audio`. False at the end of the media,
    // after both decoders are drained.
    using PictureSink = std::function<void(VideoPicture &&picture)>;
    using AudioSink = std::function<void(const AVFrame *frame, int64_t pts_ns)>;
    bool decode_packet(std::vector<VideoPicture> &spare, const PictureSink &picture, const AudioSink &audio);
    // Seeks so that decoding starts at `ns`: earlier frames are dropped, except the picture
    // due at that time when it starts before it.
    bool seek(int64_t ns);
    // Pictures of 8-bit 4:2:0 layouts come out as the decoded frames themselves (VideoPicture::yuv),
    // unconverted.
    void set_keep_yuv(bool keep) { keep_yuv_ = keep; }
    // Picture buffers made since the decoder was opened.
    uint64_t buffers_made() const { return buffers_made_.load(); }

private:
    void receive(AVCodecContext *ctx, int index, std::vector<VideoPicture> &spare, const PictureSink &picture,
                 const AudioSink &audio);
    bool convert(const AVFrame *frame, VideoPicture &pic);
    void emit_picture(const AVFrame *frame, int64_t ns, std::vector<VideoPicture> &spare, const PictureSink &picture);
    int64_t frame_ns(const AVFrame *frame, int index) const;

    AVFormatContext *fmt_ = nullptr;
    AVCodecContext *video_ = nullptr;
    AVCodecContext *audio_ = nullptr;
    SwsContext *sws_ = nullptr;
    YuvToBgra yuv_; // the usual YUV layouts; swscale takes the rest
    bool keep_yuv_ = false;
    AVFrame *frame_ = nullptr;
    AVFrame *held_ = nullptr; // the latest picture before the seek point
    AVPacket *pkt_ = nullptr;
    int video_index_ = -1;
    int audio_index_ = -1;
    int64_t skip_before_ns_ = 0;
    bool eof_ = false;
    std::atomic<uint64_t> buffers_made_{0};
};

} // namespace vex::media
