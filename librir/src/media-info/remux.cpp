// A folder of frame images to a video: frames with an alpha channel become PNG frames
// in the container, which keeps their transparency; opaque ones H.264 where the encoder
// exists, else MPEG-4 Part 2.
#include "rir/rir-media-info.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <QDir>
#include <QImage>

#include <string>

namespace {

// Encodes the images of a folder, in name order, as one video stream. mi_remux_do takes the
// picture size and the kind of encoder from the first readable image and calls open once; each
// image then goes through add, which converts it into a reused frame and lets drain write the
// packets that are ready. finish empties the encoder and writes the trailer, so it must come last.
// The destructor frees everything after success or failure.
struct Writer
{
    AVFormatContext *fmt = nullptr;
    AVCodecContext *enc = nullptr;
    AVStream *stream = nullptr;
    AVFrame *frame = nullptr;
    AVPacket *pkt = nullptr;
    SwsContext *sws = nullptr;
    bool header = false;

    // The free calls accept null, so this also suits an open that stopped partway.
    ~Writer()
    {
        sws_freeContext(sws);
        av_packet_free(&pkt);
        av_frame_free(&frame);
        avcodec_free_context(&enc);
        if (fmt) {
            if (fmt->pb)
                avio_closep(&fmt->pb);
            avformat_free_context(fmt);
        }
    }

    bool open(const char *path, int width, int height, unsigned fps, bool alpha)
    {
        // The file name picks the container; a name FFmpeg does not recognise falls back to MP4.
        if (avformat_alloc_output_context2(&fmt, nullptr, nullptr, path) < 0 || !fmt)
            if (avformat_alloc_output_context2(&fmt, nullptr, "mp4", path) < 0 || !fmt)
                return false;
        const AVPixelFormat pixels = alpha ? AV_PIX_FMT_RGBA : AV_PIX_FMT_YUV420P;
        const AVCodec *codec = alpha ? avcodec_find_encoder(AV_CODEC_ID_PNG) : avcodec_find_encoder_by_name("libx264");
        if (!codec && !alpha)
            codec = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
        if (!codec)
            return false;
        stream = avformat_new_stream(fmt, nullptr);
        enc = avcodec_alloc_context3(codec);
        if (!stream || !enc)
            return false;
        enc->width = width;
        enc->height = height;
        enc->pix_fmt = pixels;
        // One tick is one frame, so pts is simply the frame number: at 25 fps, frame 50 is at 2 s.
        enc->time_base = AVRational{1, int(fps)};
        enc->framerate = AVRational{int(fps), 1};
        enc->gop_size = int(fps) * 2;
        enc->bit_rate = 0;
        // Containers with this flag keep the codec headers in their own header instead of in the
        // packets; the encoder must know before it is opened.
        if (fmt->oformat->flags & AVFMT_GLOBALHEADER)
            enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary *opts = nullptr;
        if (std::string(codec->name) == "libx264") {
            av_dict_set(&opts, "preset", "veryfast", 0);
            av_dict_set(&opts, "crf", "18", 0);
        } else if (!alpha) {
            // MPEG-4 has no crf setting here, so a fixed quantiser holds the quality steady
            // instead. PNG needs neither.
            enc->qmin = enc->qmax = 2;
        }
        const int rc = avcodec_open2(enc, codec, &opts);
        av_dict_free(&opts);
        if (rc < 0 || avcodec_parameters_from_context(stream->codecpar, enc) < 0)
            return false;
        // Only a request: writing the header may replace it, which is why drain rescales each
        // packet. Frame 50 at 1/25 becomes 25600 at 1/12800.
        stream->time_base = enc->time_base;
        if (!(fmt->oformat->flags & AVFMT_NOFILE) && avio_open(&fmt->pb, path, AVIO_FLAG_WRITE) < 0)
            return false;
        if (avformat_write_header(fmt, nullptr) < 0)
            return false;
        header = true;
        frame = av_frame_alloc();
        pkt = av_packet_alloc();
        frame->format = pixels;
        frame->width = width;
        frame->height = height;
        if (!frame || !pkt || av_frame_get_buffer(frame, 0) < 0)
            return false;
        sws = sws_getContext(width, height, AV_PIX_FMT_RGBA, width, height, pixels, SWS_BICUBIC, nullptr, nullptr,
                             nullptr);
        return sws != nullptr;
    }

    // A null frame starts the flush. EAGAIN means the encoder wants more input, EOF that the flush
    // is complete; both are normal ends, and one frame may yield no packet or several.
    bool drain(const AVFrame *in)
    {
        if (avcodec_send_frame(enc, in) < 0)
            return false;
        for (;;) {
            const int rc = avcodec_receive_packet(enc, pkt);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return true;
            if (rc < 0)
                return false;
            av_packet_rescale_ts(pkt, enc->time_base, stream->time_base);
            pkt->stream_index = stream->index;
            if (av_interleaved_write_frame(fmt, pkt) < 0)
                return false;
        }
    }

    bool add(const QImage &image, int64_t pts)
    {
        // The encoder may still hold the previous picture's buffer; without this, the conversion
        // would overwrite a frame not yet encoded.
        if (av_frame_make_writable(frame) < 0)
            return false;
        const uint8_t *src[1] = {image.constBits()};
        const int src_lines[1] = {int(image.bytesPerLine())};
        // The image must already be RGBA8888 and of the frame's size, as mi_remux_do prepares it.
        sws_scale(sws, src, src_lines, 0, frame->height, frame->data, frame->linesize);
        frame->pts = pts;
        return drain(frame);
    }

    bool finish() { return drain(nullptr) && av_write_trailer(fmt) == 0; }
};

} // namespace

bool mi_remux_do(const char *frames_dir, const char *out_path, unsigned int fps)
{
    if (!frames_dir || !out_path || !*out_path || fps == 0 || fps > 1000)
        return false;
    const QDir dir(QString::fromUtf8(frames_dir));
    // Sorted as text, so frame10.png comes before frame2.png; numbered frames need leading zeros.
    const QStringList names =
        dir.entryList({"*.png", "*.jpg", "*.jpeg", "*.bmp", "*.webp", "*.PNG", "*.JPG"}, QDir::Files, QDir::Name);
    if (names.isEmpty())
        return false;
    Writer writer;
    int width = 0, height = 0;
    int64_t pts = 0;
    for (const QString &name : names) {
        // An unreadable image is skipped without using up a pts, so it leaves no gap in the video.
        QImage image(dir.filePath(name));
        if (image.isNull())
            continue;
        if (!width) {
            // The first frame decides: 4:2:0 needs even sizes.
            const bool alpha = image.hasAlphaChannel();
            // Clearing the lowest bit turns 1919 into 1918; frames with alpha are not subsampled
            // and keep odd sizes.
            width = alpha ? image.width() : image.width() & ~1;
            height = alpha ? image.height() : image.height() & ~1;
            if (width < 2 || height < 2 || !writer.open(out_path, width, height, fps, alpha))
                return false;
        }
        // Larger images are cropped from the top left, while one that is too small in either
        // direction is stretched to fit, ignoring its proportions.
        if (image.width() >= width && image.height() >= height)
            image = image.copy(0, 0, width, height); // an odd edge is dropped
        else
            image = image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        image = image.convertToFormat(QImage::Format_RGBA8888);
        if (!writer.add(image, pts++))
            return false;
    }
    // A width of 0 means no image could be read and the writer was never opened, so finish must
    // not run.
    return width && writer.finish();
}
