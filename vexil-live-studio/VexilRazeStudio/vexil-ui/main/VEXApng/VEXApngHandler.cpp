/*
 * Turns the bytes of a PNG or APNG picture into RGBA images with one delay each and serves them
 * through Qt's image reader interface. The static decode does the whole job in memory: FFmpeg
 * pulls the bytes through two callbacks, its decoder gives the frames and swscale converts them.
 * The first call that needs frames runs decode through ensureDecoded, which remembers success or
 * failure for the handler's life, so the device is read only once. After that only m_next moves,
 * the index of the frame handed out next.
 */
#include "VEXApngHandler.h"

#include <QIODevice>
#include <QVariant>

#include <algorithm>
#include <cstring>
#include <memory>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

namespace {

constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";
constexpr int kIoBufferSize = 4096;
// Stands in for the delay of a packet that carries no duration.
constexpr int kDefaultDelayMs = 100;
// Bounds of a picture the dialogs show: larger ones are refused, not decoded.
constexpr int kMaxSide = 4096;
// Checked after a frame is appended: 2000 frames pass, the 2001st makes decode fail.
constexpr int kMaxFrames = 2000;

// The read cursor that readPacket and seekInput share through FFmpeg's opaque pointer. It borrows
// the bytes, so they must outlive the I/O context.
struct MemoryInput
{
    const QByteArray *bytes = nullptr;
    qint64 position = 0;
};

// Copies at most size bytes and moves the cursor. A 10000-byte file read by 4096 gives 4096, 4096,
// 1808 and then AVERROR_EOF; FFmpeg expects that code at the end, not 0.
int readPacket(void *opaque, uint8_t *buffer, int size)
{
    auto *input = static_cast<MemoryInput *>(opaque);
    const qint64 left = input->bytes->size() - input->position;
    if (left <= 0)
        return AVERROR_EOF;
    const int count = int(qMin<qint64>(left, size));
    std::memcpy(buffer, input->bytes->constData() + input->position, size_t(count));
    input->position += count;
    return count;
}

int64_t seekInput(void *opaque, int64_t offset, int whence)
{
    auto *input = static_cast<MemoryInput *>(opaque);
    const qint64 size = input->bytes->size();
    // FFmpeg asks for the total size this way; the cursor must stay where it is.
    if (whence == AVSEEK_SIZE)
        return size;
    qint64 target = offset;
    // AVSEEK_FORCE is only a hint that may be or-ed into whence, so it is masked off before the
    // comparison.
    switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        target = input->position + offset;
        break;
    case SEEK_END:
        target = size + offset;
        break;
    default:
        return -1;
    }
    // A target equal to the size is allowed and makes the next read report the end. With 100
    // bytes, SEEK_END and -8 gives 92, while SEEK_END and 1 is refused and leaves the cursor
    // alone.
    if (target < 0 || target > size)
        return -1;
    input->position = target;
    return target;
}

struct FormatDeleter
{
    void operator()(AVFormatContext *context) const { avformat_close_input(&context); }
};
struct IoDeleter
{
    void operator()(AVIOContext *io) const
    {
        // avio_context_free does not release the buffer. It is taken from the context and not from
        // the pointer first allocated, because FFmpeg may have replaced the buffer meanwhile.
        if (io)
            av_freep(&io->buffer);
        avio_context_free(&io);
    }
};
struct CodecDeleter
{
    void operator()(AVCodecContext *context) const { avcodec_free_context(&context); }
};
struct FrameDeleter
{
    void operator()(AVFrame *frame) const { av_frame_free(&frame); }
};
struct PacketDeleter
{
    void operator()(AVPacket *packet) const { av_packet_free(&packet); }
};
struct ScaleDeleter
{
    void operator()(SwsContext *context) const { sws_freeContext(context); }
};

// Returns false in every case, so a caller can store the text and leave in one statement; a null
// error drops the text.
bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

bool VEXApngHandler::canRead(QIODevice *device)
{
    // A device with fewer than 8 bytes gives a shorter array, which compares unequal. The length 8
    // leaves out the literal's closing zero.
    return device && device->peek(8) == QByteArray(kSignature, 8);
}

// Both lists are emptied first and grow in step, one delay per frame. After a failure they may
// still hold the frames decoded so far, so a caller must go by the result and not by the lists.
bool VEXApngHandler::decode(const QByteArray &bytes, QList<QImage> &frames, QList<int> &delays, QString *error)
{
    frames.clear();
    delays.clear();
    if (!bytes.startsWith(QByteArray(kSignature, 8)))
        return fail(error, QStringLiteral("not a PNG file"));
    const AVInputFormat *demuxer = av_find_input_format("apng");
    if (!demuxer)
        return fail(error, QStringLiteral("no APNG demuxer"));

    MemoryInput input{&bytes, 0};
    auto *ioBuffer = static_cast<unsigned char *>(av_malloc(kIoBufferSize));
    if (!ioBuffer)
        return fail(error, QStringLiteral("out of memory"));
    // Declared before the format context and so destroyed after it, since the demuxer may use this
    // I/O until it is closed.
    std::unique_ptr<AVIOContext, IoDeleter> io(
        avio_alloc_context(ioBuffer, kIoBufferSize, 0, &input, readPacket, nullptr, seekInput));
    // The buffer belongs to the I/O context only once that exists; until then it has to be freed
    // by hand.
    if (!io) {
        av_free(ioBuffer);
        return fail(error, QStringLiteral("out of memory"));
    }
    AVFormatContext *opened = avformat_alloc_context();
    if (!opened)
        return fail(error, QStringLiteral("out of memory"));
    opened->pb = io.get();
    // Tells FFmpeg that pb is the caller's, so closing the format context leaves it to IoDeleter
    // and it is not freed twice.
    opened->flags |= AVFMT_FLAG_CUSTOM_IO;
    // The file's own play count is not followed: the movie loops, as the dialogs want.
    if (avformat_open_input(&opened, nullptr, demuxer, nullptr) < 0) {
        // A picture without animation chunks: its one frame.
        const QImage still = QImage::fromData(bytes, "PNG");
        // A failed avformat_open_input has already freed the context, so nothing is released here.
        // Qt reads the original bytes, whatever position the demuxer left, and the single frame
        // gets delay 0.
        if (still.isNull())
            return fail(error, QStringLiteral("not an APNG file"));
        frames.append(still.convertToFormat(QImage::Format_RGBA8888));
        delays.append(0);
        return true;
    }
    std::unique_ptr<AVFormatContext, FormatDeleter> format(opened);
    if (avformat_find_stream_info(format.get(), nullptr) < 0 || format->nb_streams < 1)
        return fail(error, QStringLiteral("no picture stream"));
    AVStream *stream = format->streams[0];
    const AVCodec *codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!codec)
        return fail(error, QStringLiteral("no APNG decoder"));
    std::unique_ptr<AVCodecContext, CodecDeleter> decoder(avcodec_alloc_context3(codec));
    if (!decoder || avcodec_parameters_to_context(decoder.get(), stream->codecpar) < 0 ||
        avcodec_open2(decoder.get(), codec, nullptr) < 0)
        return fail(error, QStringLiteral("the decoder does not open"));
    const int width = decoder->width;
    const int height = decoder->height;
    // Refused before any image is allocated. At the limit, 4096 x 4096 in RGBA already takes 64
    // MiB per frame.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return fail(error, QStringLiteral("unusable picture size %1 x %2").arg(width).arg(height));

    std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
    std::unique_ptr<AVPacket, PacketDeleter> packet(av_packet_alloc());
    if (!frame || !packet)
        return fail(error, QStringLiteral("out of memory"));
    std::unique_ptr<SwsContext, ScaleDeleter> scale;
    // Matches no real pixel format, and the converter is built when the first frame shows its
    // format.
    int scaleFormat = -1;
    int delay = kDefaultDelayMs;

    // Drains the decoder after each packet, as one packet need not give exactly one frame. True
    // means that it wants more input or has ended, even if no frame came; false means that the
    // error is already set.
    const auto take = [&]() -> bool {
        for (;;) {
            const int got = avcodec_receive_frame(decoder.get(), frame.get());
            if (got == AVERROR(EAGAIN) || got == AVERROR_EOF)
                return true;
            if (got < 0)
                return fail(error, QStringLiteral("a frame does not decode"));
            // The converter and the images are laid out for the size checked above, so a frame of
            // another size must not reach sws_scale.
            if (frame->width != width || frame->height != height)
                return fail(error, QStringLiteral("a frame changes the picture size"));
            // The converter is kept between frames and rebuilt only when the pixel format changes.
            // Source and target sizes are equal, so only the pixel layout is converted.
            if (!scale || scaleFormat != frame->format) {
                scale.reset(sws_getContext(width, height, AVPixelFormat(frame->format), width, height, AV_PIX_FMT_RGBA,
                                           SWS_POINT, nullptr, nullptr, nullptr));
                scaleFormat = frame->format;
                if (!scale)
                    return fail(error, QStringLiteral("the frame's pixels do not convert"));
            }
            QImage image(width, height, QImage::Format_RGBA8888);
            if (image.isNull())
                return fail(error, QStringLiteral("out of memory"));
            uint8_t *planes[4] = {image.bits(), nullptr, nullptr, nullptr};
            // The stride is the image's own, so any row padding is respected.
            int strides[4] = {int(image.bytesPerLine()), 0, 0, 0};
            sws_scale(scale.get(), frame->data, frame->linesize, 0, height, planes, strides);
            frames.append(image);
            delays.append(delay);
            av_frame_unref(frame.get());
            if (frames.size() > kMaxFrames)
                return fail(error, QStringLiteral("too many frames"));
        }
    };

    while (av_read_frame(format.get(), packet.get()) >= 0) {
        if (packet->stream_index == stream->index) {
            const int64_t ms = packet->duration > 0
                                   ? av_rescale_q(packet->duration, stream->time_base, AVRational{1, 1000})
                                   : kDefaultDelayMs;
            // take reads this variable for the frames it appends next. A duration of 5 at a time
            // base of 1/100 gives 50 ms; 3 ms is raised to 10, and anything above a minute is cut
            // to 60000.
            delay = int(std::clamp<int64_t>(ms, 10, 60000));
            const int sent = avcodec_send_packet(decoder.get(), packet.get());
            av_packet_unref(packet.get());
            if (sent < 0 && sent != AVERROR(EAGAIN))
                return fail(error, QStringLiteral("a frame does not decode"));
            if (!take())
                return false;
        } else {
            av_packet_unref(packet.get());
        }
    }
    // A null packet starts the flush: the decoder gives up the frames it still holds, and these
    // take the delay of the last packet.
    avcodec_send_packet(decoder.get(), nullptr);
    if (!take())
        return false;
    if (frames.isEmpty())
        return fail(error, QStringLiteral("no frame"));
    return true;
}

// Const because Qt's const queries also need the frames, hence the mutable members. A true result
// means at least one frame, which option relies on when it takes the first.
bool VEXApngHandler::ensureDecoded() const
{
    if (m_tried)
        return m_ok;
    // Set before the work, so a missing device or a failed decode is final and later calls return
    // false without reading again.
    m_tried = true;
    QIODevice *source = device();
    if (!source)
        return false;
    m_ok = decode(source->readAll(), m_frames, m_delays);
    return m_ok;
}

// Before decoding, the signature alone decides; afterwards it tells whether a frame is left, so a
// loop on canRead ends after the last one.
bool VEXApngHandler::canRead() const
{
    if (!m_tried)
        return canRead(device());
    return m_ok && m_next < m_frames.size();
}

bool VEXApngHandler::read(QImage *image)
{
    if (!image || !ensureDecoded() || m_next >= m_frames.size())
        return false;
    *image = m_frames.at(m_next++);
    return true;
}

bool VEXApngHandler::supportsOption(ImageOption option) const
{
    return option == Animation || option == Size;
}

QVariant VEXApngHandler::option(ImageOption option) const
{
    if (option == Animation)
        return true;
    // The size of the first frame holds for all, since decode refuses a change of size. Asking for
    // it decodes the whole file.
    if (option == Size && ensureDecoded())
        return m_frames.first().size();
    return {};
}

int VEXApngHandler::imageCount() const
{
    return ensureDecoded() ? int(m_frames.size()) : 0;
}

int VEXApngHandler::loopCount() const
{
    // Qt takes -1 as endless repetition.
    return -1;
}

int VEXApngHandler::nextImageDelay() const
{
    // With delays 100, 40, 60 and two frames read, m_next is 2 and index 1 gives 40. Before the
    // first read the index is held at 0 and gives 100.
    if (!ensureDecoded() || m_delays.isEmpty())
        return 0;
    // The delay of the frame read last.
    return m_delays.at(qBound(0, m_next - 1, int(m_delays.size()) - 1));
}

int VEXApngHandler::currentImageNumber() const
{
    return qMax(0, m_next - 1);
}

bool VEXApngHandler::jumpToNextImage()
{
    // Skips a frame without handing it out; at the end it fails and the position stays.
    if (!ensureDecoded() || m_next >= m_frames.size())
        return false;
    ++m_next;
    return true;
}

bool VEXApngHandler::jumpToImage(int imageNumber)
{
    if (!ensureDecoded() || imageNumber < 0 || imageNumber >= m_frames.size())
        return false;
    // The next read returns exactly this frame. Jumping to 0 is how playback starts over, without
    // decoding again.
    m_next = imageNumber;
    return true;
}
