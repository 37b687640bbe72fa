// Opening and first-picture decoding through FFmpeg.
#include "media-info/media-probe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <cstring>

namespace vex::media {

namespace {

// Opens a local path or an allowed URL with FFmpeg and decodes the first picture of one stream
// into packed pixels. open_input checks the scheme, opens the input and reads the stream
// information, and the caller closes the context it returns. decode_first_picture takes that
// context, feeds packets to a decoder until a frame comes out, and passes the frame to
// convert_frame. It moves the read position of the context, so code that reads packets afterwards
// has to seek first.
bool url_scheme_allowed(const char *path)
{
    const char *colon = std::strstr(path, "://");
    if (!colon)
        return true; // a local path
    const std::string scheme(path, size_t(colon - path));
    return scheme == "http" || scheme == "https" || scheme == "file";
}

constexpr size_t kScalerSlack = 256;

// Changes the pixel format but not the size. The buffer and row length assume four bytes per pixel
// in a single plane, so out_format must be a format such as RGBA or RGB0.
bool convert_frame(const AVFrame *frame, AVPixelFormat out_format, std::string *pixels, int *width, int *height)
{
    if (frame->width <= 0 || frame->height <= 0)
        return false;
    SwsContext *sws = sws_getContext(frame->width, frame->height, AVPixelFormat(frame->format), frame->width,
                                     frame->height, out_format, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!sws)
        return false;
    // The scaler's vector code may write a little past the last row: the buffer has room
    // for it and is cut to the picture afterwards.
    const size_t size = size_t(frame->width) * size_t(frame->height) * 4;
    // For a 640 by 480 picture this allocates 1228800 plus 256 bytes, and the resize below brings
    // it back to 1228800.
    pixels->assign(size + kScalerSlack, '\0');
    uint8_t *dst[4] = {reinterpret_cast<uint8_t *>(pixels->data()), nullptr, nullptr, nullptr};
    int dst_lines[4] = {frame->width * 4, 0, 0, 0};
    sws_scale(sws, frame->data, frame->linesize, 0, frame->height, dst, dst_lines);
    sws_freeContext(sws);
    pixels->resize(size);
    *width = frame->width;
    *height = frame->height;
    return true;
}

} // namespace

// Returns nullptr on failure with the reason in error, which must not be null.
AVFormatContext *open_input(const char *path, std::string *error)
{
    if (!path || !*path) {
        *error = "empty path";
        return nullptr;
    }
    if (!url_scheme_allowed(path)) {
        *error = "only local files and http/https URLs are opened";
        return nullptr;
    }
    AVDictionary *opts = nullptr;
    av_dict_set(&opts, "protocol_whitelist", kProtocolWhitelist, 0);
    // Given in microseconds, so a stalled network read or write gives up after 10 seconds.
    av_dict_set(&opts, "rw_timeout", "10000000", 0);
    AVFormatContext *fmt = nullptr;
    const int rc = avformat_open_input(&fmt, path, nullptr, &opts);
    // The open call leaves the options it did not use in the dictionary, so it is freed on success
    // and failure alike.
    av_dict_free(&opts);
    if (rc < 0) {
        char buf[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(rc, buf, sizeof(buf));
        *error = buf;
        return nullptr;
    }
    if (avformat_find_stream_info(fmt, nullptr) < 0) {
        // The context is already open here, unlike in the branch above, where FFmpeg has freed it
        // itself.
        avformat_close_input(&fmt);
        *error = "no stream information";
        return nullptr;
    }
    return fmt;
}

bool decode_first_picture(AVFormatContext *fmt, int stream_index, AVPixelFormat out_format, std::string *pixels,
                          int *width, int *height)
{
    if (stream_index < 0 || stream_index >= int(fmt->nb_streams))
        return false;
    AVStream *st = fmt->streams[stream_index];
    const AVCodec *codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec)
        return false;
    AVCodecContext *ctx = avcodec_alloc_context3(codec);
    if (!ctx || avcodec_parameters_to_context(ctx, st->codecpar) < 0 || avcodec_open2(ctx, codec, nullptr) < 0) {
        // Also reached when the allocation failed; freeing a null context does nothing.
        avcodec_free_context(&ctx);
        return false;
    }
    AVFrame *frame = av_frame_alloc();
    bool ok = false;
    // Returns whether a frame came out, while ok records whether it was converted. The loop below
    // therefore stops at the first frame even if its conversion fails.
    auto receive = [&] {
        if (avcodec_receive_frame(ctx, frame) == 0) {
            ok = convert_frame(frame, out_format, pixels, width, height);
            return true;
        }
        return false;
    };
    // FFmpeg keeps cover art as a ready packet on the stream, so nothing is read from the file.
    // The null packet tells the decoder that no more input follows, so it gives out the picture at
    // once.
    if (st->disposition & AV_DISPOSITION_ATTACHED_PIC) {
        if (avcodec_send_packet(ctx, &st->attached_pic) >= 0) {
            avcodec_send_packet(ctx, nullptr);
            receive();
        }
    } else {
        av_seek_frame(fmt, stream_index, 0, AVSEEK_FLAG_BACKWARD);
        AVPacket *pkt = av_packet_alloc();
        int packets = 0;
        // Only packets of the chosen stream count towards the limit, which ends the search in a
        // stream that never yields a frame.
        while (!ok && av_read_frame(fmt, pkt) >= 0 && packets < 2000) {
            if (pkt->stream_index == stream_index) {
                ++packets;
                // A packet the decoder rejects is skipped and the next one is tried.
                if (avcodec_send_packet(ctx, pkt) >= 0 && receive()) {
                    av_packet_unref(pkt);
                    break;
                }
            }
            av_packet_unref(pkt);
        }
        // Some decoders hold frames back until they have seen more input. Sending the null packet
        // releases them, which matters for clips of only a few packets.
        if (!ok) {
            avcodec_send_packet(ctx, nullptr);
            receive();
        }
        av_packet_free(&pkt);
    }
    av_frame_free(&frame);
    avcodec_free_context(&ctx);
    return ok;
}

} // namespace vex::media
