// libavformat behind the file and stream outputs.
#include "output/mux-writer.h"

#include "output/av-helpers.h"

#include "encoder/encoder-internal.h"
#include "output/rtmp/rtmp-transport.h"

#include "rir/platform.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
}

#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vex::output {
namespace {

// Turns encoder packets into a file or network stream through libavformat. open() builds the
// context, one stream per encoder, the I/O and the header; write() converts each packet's times to
// its stream's time base and hands over a copy. close() completes chapters and trailer, while
// abort() drops everything without one. A non-null m_context is the open state, and the other
// methods return early without it. Times come in on the encoders' clock, and m_offset_usec is
// taken off packets and chapters alike, so both share the file's timeline.
AVCodecID codec_id(const char *codec)
{
    if (!codec)
        return AV_CODEC_ID_NONE;
    if (std::strcmp(codec, "h264") == 0)
        return AV_CODEC_ID_H264;
    if (std::strcmp(codec, "hevc") == 0)
        return AV_CODEC_ID_HEVC;
    if (std::strcmp(codec, "av1") == 0)
        return AV_CODEC_ID_AV1;
    if (std::strcmp(codec, "aac") == 0)
        return AV_CODEC_ID_AAC;
    if (std::strcmp(codec, "opus") == 0)
        return AV_CODEC_ID_OPUS;
    return AV_CODEC_ID_NONE;
}


// An encoder without header data leaves par untouched, which is not an error here.
void set_extra_data(AVCodecParameters *par, rir_encoder_t *encoder)
{
    uint8_t *extra = nullptr;
    size_t size = 0;
    if (!rir_encoder_get_extra_data(encoder, &extra, &size) || !size)
        return;
    // libavcodec wants zeroed padding behind extradata because its readers may run past the end.
    // The av_ allocator is needed since the codec parameters free this buffer themselves.
    par->extradata = static_cast<uint8_t *>(av_mallocz(size + AV_INPUT_BUFFER_PADDING_SIZE));
    std::memcpy(par->extradata, extra, size);
    par->extradata_size = int(size);
}

} // namespace

// Goes through abort(), so no trailer is written. An owner that wants a finished file calls
// close() first.
MuxWriter::~MuxWriter()
{
    abort();
}

// On each failure m_context is null again, with *error and m_open_code telling why, so a failed
// open needs no close().
bool MuxWriter::open(const std::string &target, const std::string &format, const std::string &muxer_settings,
                     const MuxStreams &streams, bool network, QString *error, const NetworkOptions &net)
{
    // Anything still open is dropped without a trailer, and the offset restarts at zero. Finish
    // the old file before this call and set a new offset after it.
    abort();
    m_open_code = RIR_OUTPUT_SUCCESS;
    m_offset_usec = 0;
    m_end_usec = 0;
    std::string format_name = format;
    std::string settings = muxer_settings;
    // Fragmented kinds are MOV/MP4 with fragments from the first key frame on.
    if (format_name == "fragmented_mov" || format_name == "fragmented_mp4") {
        // libavformat knows only the plain names, so the fragmented kinds become a format plus
        // flags. A caller's own movflags replace these flags entirely rather than adding to them.
        format_name = format_name == "fragmented_mov" ? "mov" : "mp4";
        if (settings.find("movflags") == std::string::npos)
            settings += " movflags=frag_keyframe+empty_moov+delay_moov";
    }
    // With no format name libavformat guesses the container from the target's extension.
    const int ret = avformat_alloc_output_context2(&m_context, nullptr,
                                                   format_name.empty() ? nullptr : format_name.c_str(), target.c_str());
    if (ret < 0 || !m_context) {
        *error = QStringLiteral("No muxer for this file type: %1").arg(av_error_text(ret));
        m_open_code = RIR_OUTPUT_UNSUPPORTED;
        m_context = nullptr;
        return false;
    }
    if (m_prepare)
        m_prepare(m_context);
    if (streams.video) {
        AVStream *stream = avformat_new_stream(m_context, nullptr);
        rir_encoder_t *encoder = streams.video;
        const video_output_info *voi = video_output_get_info(encoder->video);
        // A divisor of 2 on 60/1 fps gives a time base of 2/60 and a frame rate of 60/2, so 30
        // frames a second.
        const uint32_t divisor = encoder->frame_rate_divisor ? encoder->frame_rate_divisor : 1;
        stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
        stream->codecpar->codec_id = codec_id(rir_encoder_get_codec(encoder));
        stream->codecpar->width = int(rir_encoder_get_width(encoder));
        stream->codecpar->height = int(rir_encoder_get_height(encoder));
        stream->codecpar->format = AV_PIX_FMT_YUV420P;
        if (voi) {
            stream->time_base = AVRational{int(voi->fps_den * divisor), int(voi->fps_num)};
            stream->avg_frame_rate = AVRational{int(voi->fps_num), int(voi->fps_den * divisor)};
        }
        set_extra_data(stream->codecpar, encoder);
        m_video_index = stream->index;
    }
    // The slot number is the track number: write() finds the stream through track_idx, so an empty
    // slot between two tracks does not shift the later ones.
    for (size_t i = 0; i < MAX_OUTPUT_AUDIO_ENCODERS; ++i) {
        rir_encoder_t *encoder = streams.audio[i];
        m_audio_encoder[i] = encoder;
        if (!encoder)
            continue;
        // These values stand when the encoder has no instance or no callback; otherwise the
        // callback gets them as a starting point.
        audio_convert_info info{48000, AUDIO_FORMAT_FLOAT_PLANAR, SPEAKERS_STEREO, false};
        if (encoder->data && encoder->info.get_audio_info)
            encoder->info.get_audio_info(encoder->data, &info);
        AVStream *stream = avformat_new_stream(m_context, nullptr);
        stream->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
        stream->codecpar->codec_id = codec_id(rir_encoder_get_codec(encoder));
        stream->codecpar->sample_rate = int(info.samples_per_sec);
        av_channel_layout_default(&stream->codecpar->ch_layout, int(info.speakers ? info.speakers : 2));
        stream->codecpar->format = AV_SAMPLE_FMT_FLTP;
        if (encoder->data && encoder->info.get_frame_size)
            stream->codecpar->frame_size = int(encoder->info.get_frame_size(encoder->data));
        stream->time_base = AVRational{1, int(info.samples_per_sec)};
        set_extra_data(stream->codecpar, encoder);
        m_audio_index[i] = stream->index;
    }

    // Our connection cannot seek back: the flv muxer must not try to patch duration and size.
    if (network && rtmp::handles(target) && settings.find("flvflags") == std::string::npos)
        settings += " flvflags=no_duration_filesize";
    AVDictionary *options = dictionary_from_pairs(settings);
    AVDictionary *io_options = nullptr;
    const bool opened =
        open_output_io(m_context, target, network, net, &io_options, nullptr, &m_custom_io, &m_open_code, error);
    av_dict_free(&io_options);
    if (!opened) {
        av_dict_free(&options);
        avformat_free_context(m_context);
        m_context = nullptr;
        return false;
    }
    // The muxer may replace the stream time bases here, flv for one counts in milliseconds.
    // write() therefore reads stream->time_base for each packet.
    const int header = avformat_write_header(m_context, &options);
    av_dict_free(&options);
    if (header < 0) {
        *error = QStringLiteral("Could not write the header: %1").arg(av_error_text(header));
        m_open_code = network ? RIR_OUTPUT_INVALID_STREAM : RIR_OUTPUT_ERROR;
        abort();
        return false;
    }
    m_header_written = true;
    return true;
}

// Without an open context this fails and leaves *error as it was. The payload is copied, so the
// caller keeps its packet.
MuxWriteResult MuxWriter::write(const encoder_packet *packet, QString *error)
{
    if (!m_context)
        return MuxWriteResult::Failed;
    int index = -1;
    if (packet->type == RIR_ENCODER_VIDEO)
        index = m_video_index;
    else if (packet->track_idx < MAX_OUTPUT_AUDIO_ENCODERS)
        index = m_audio_index[packet->track_idx];
    if (index < 0)
        return MuxWriteResult::Ok; // a track this file does not carry
    const AVRational source{packet->timebase_num, packet->timebase_den};
    // The offset is converted to packet ticks: 2 s at a time base of 1/60 is 120. A pts of 150
    // then becomes 30, or 500 in a stream that counts milliseconds.
    const int64_t offset = av_rescale_q(m_offset_usec, AVRational{1, 1000000}, source);
    AVPacket *av = av_packet_alloc();
    if (av_new_packet(av, int(packet->size)) < 0) {
        av_packet_free(&av);
        *error = QStringLiteral("Out of memory");
        return MuxWriteResult::Failed;
    }
    std::memcpy(av->data, packet->data, packet->size);
    AVStream *stream = m_context->streams[index];
    av->stream_index = index;
    av->pts = av_rescale_q(packet->pts - offset, source, stream->time_base);
    av->dts = av_rescale_q(packet->dts - offset, source, stream->time_base);
    if (packet->keyframe)
        av->flags |= AV_PKT_FLAG_KEY;
    // Packets come in decode order, so with B-frames pts can step back; the highest one is kept
    // for close() to end the last chapter at.
    if (packet->timebase_den)
        m_end_usec = std::max(m_end_usec, av_rescale_q(packet->pts - offset, source, AVRational{1, 1000000}));
    const uint64_t start = os_gettime_ns();
    // libavformat may hold the packet back until the other streams catch up. It takes over the
    // data reference, so only the empty shell is freed below.
    const int ret = av_interleaved_write_frame(m_context, av);
    m_last_write_ns = int64_t(os_gettime_ns() - start);
    av_packet_free(&av);
    if (ret < 0) {
        *error = QStringLiteral("Could not write: %1").arg(av_error_text(ret));
        return ret == AVERROR(ENOSPC) ? MuxWriteResult::NoSpace : MuxWriteResult::Failed;
    }
    return MuxWriteResult::Ok;
}

// Chapters come first because the trailer may carry them, then trailer, flush and I/O. Cleanup
// runs even after an error, and the first error's text is the one reported.
bool MuxWriter::close(QString *error)
{
    if (!m_context)
        return true;
    bool ok = true;
    if (m_context->nb_chapters) {
        AVChapter *last = m_context->chapters[m_context->nb_chapters - 1];
        last->end = std::max(last->start, m_end_usec);
    }
    if (m_header_written) {
        const int ret = av_write_trailer(m_context);
        if (ret < 0) {
            *error = QStringLiteral("Could not finish the file: %1").arg(av_error_text(ret));
            ok = false;
        }
    }
    // Formats flagged AVFMT_NOFILE do their own I/O, so pb is not closed for them.
    if (m_context->pb && !(m_context->oformat->flags & AVFMT_NOFILE)) {
        avio_flush(m_context->pb);
        // Buffered bytes may reach the disk only in the flush, so a late write error shows up here
        // and not in write().
        if (m_context->pb->error < 0 && ok) {
            *error = QStringLiteral("Could not finish the file: %1").arg(av_error_text(m_context->pb->error));
            ok = false;
        }
        close_io();
    }
    avformat_free_context(m_context);
    m_context = nullptr;
    m_header_written = false;
    return ok;
}

void MuxWriter::abort()
{
    if (!m_context)
        return;
    if (m_context->pb && !(m_context->oformat->flags & AVFMT_NOFILE))
        close_io();
    avformat_free_context(m_context);
    m_context = nullptr;
    m_header_written = false;
}

void MuxWriter::close_io()
{
    close_output_io(m_context, &m_custom_io);
}

// Expects chapters in rising time, as each new one sets the end of the one before. Times before
// the offset are moved to zero.
bool MuxWriter::add_chapter(const std::string &name, int64_t usec)
{
    if (!m_context)
        return false;
    auto *chapter = static_cast<AVChapter *>(av_mallocz(sizeof(AVChapter)));
    if (!chapter)
        return false;
    chapter->id = int64_t(m_context->nb_chapters) + 1;
    chapter->time_base = AVRational{1, 1000000};
    chapter->start = std::max<int64_t>(usec - m_offset_usec, 0);
    chapter->end = chapter->start;
    // A chapter runs up to the next one (the last one up to the end of the file, see close()).
    if (m_context->nb_chapters) {
        AVChapter *previous = m_context->chapters[m_context->nb_chapters - 1];
        previous->end = std::max(previous->start, chapter->start);
    }
    if (!name.empty())
        av_dict_set(&chapter->metadata, "title", name.c_str(), 0);
    // av_dynarray_add counts in an int while the context's field is unsigned, hence the copy there
    // and back.
    int count = int(m_context->nb_chapters);
    av_dynarray_add(&m_context->chapters, &count, chapter);
    m_context->nb_chapters = unsigned(count);
    if (!count) {
        // Out of memory: the table is gone, the new chapter was not taken.
        av_dict_free(&chapter->metadata);
        av_free(chapter);
        return false;
    }
    return true;
}

// Position in the current file or connection, including bytes still buffered. It starts again with
// each open() and is 0 when nothing is open.
uint64_t MuxWriter::bytes() const
{
    if (!m_context || !m_context->pb)
        return 0;
    const int64_t pos = avio_tell(m_context->pb);
    return pos > 0 ? uint64_t(pos) : 0;
}

} // namespace vex::output
