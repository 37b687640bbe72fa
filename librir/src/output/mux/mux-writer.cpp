// libavformat behind the file and stream outputs.
#include "output/mux/mux-writer.h"

#include "output/av-helpers.h"
#include "output/mux/flv-multitrack.h"

#include "encoder/colour-tags.h"
#include "encoder/encoder-internal.h"
#include "output/rtmp/rtmp-transport.h"

#include "rir/base.h"
#include "rir/rir-data.h"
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
#include <cstdio>
#include <cstring>
#include <vector>

namespace vex::output {
namespace {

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

void set_extra_data(AVCodecParameters *par, rir_encoder_t *encoder)
{
    uint8_t *extra = nullptr;
    size_t size = 0;
    if (!rir_encoder_get_extra_data(encoder, &extra, &size) || !size)
        return;
    par->extradata = static_cast<uint8_t *>(av_mallocz(size + AV_INPUT_BUFFER_PADDING_SIZE));
    std::memcpy(par->extradata, extra, size);
    par->extradata_size = int(size);
}

// Muxers that write their index after the last frame: a file of theirs that ends
// by a kill, a crash or a full disk has no index and cannot be read at all.
bool writes_index_at_end(const AVOutputFormat *format)
{
    static const char *const names[] = {"mp4", "mov", "ipod", "3gp", "3g2", "psp", "ismv", "f4v"};
    for (const char *name : names) {
        if (format && std::strcmp(format->name, name) == 0)
            return true;
    }
    return false;
}

bool is_matroska(const AVOutputFormat *format)
{
    return format && (std::strcmp(format->name, "matroska") == 0 || std::strcmp(format->name, "webm") == 0);
}

struct ChapterMark
{
    int64_t start = 0;
    int64_t end = 0;
    AVRational time_base{1, 1000000};
    std::string title;
};

bool append_chapter(AVFormatContext *context, const ChapterMark &mark)
{
    auto *chapter = static_cast<AVChapter *>(av_mallocz(sizeof(AVChapter)));
    if (!chapter)
        return false;
    chapter->id = int64_t(context->nb_chapters) + 1;
    chapter->time_base = mark.time_base;
    chapter->start = mark.start;
    chapter->end = mark.end;
    if (!mark.title.empty())
        av_dict_set(&chapter->metadata, "title", mark.title.c_str(), 0);
    int count = int(context->nb_chapters);
    av_dynarray_add(&context->chapters, &count, chapter);
    context->nb_chapters = unsigned(count);
    if (!count) {
        av_dict_free(&chapter->metadata);
        av_free(chapter);
        return false;
    }
    return true;
}

// Rewrites a finished fragmented recording as a plain file of its format with
// its chapters: the fragments' header went out before any chapter was known.
// On failure the fragmented file stays as it is.
bool rewrite_with_chapters(const std::string &path, const std::string &format, const std::vector<ChapterMark> &marks)
{
    const std::string temp = path + ".part";
    AVFormatContext *in = nullptr;
    if (avformat_open_input(&in, path.c_str(), nullptr, nullptr) < 0)
        return false;
    AVFormatContext *out = nullptr;
    bool ok = avformat_find_stream_info(in, nullptr) >= 0 &&
              avformat_alloc_output_context2(&out, nullptr, format.c_str(), temp.c_str()) >= 0 && out;
    for (unsigned i = 0; ok && i < in->nb_streams; ++i) {
        AVStream *stream = avformat_new_stream(out, nullptr);
        ok = stream && avcodec_parameters_copy(stream->codecpar, in->streams[i]->codecpar) >= 0;
        if (ok) {
            stream->codecpar->codec_tag = 0;
            stream->time_base = in->streams[i]->time_base;
            for (const char *key : {"title", "handler_name"})
                if (const AVDictionaryEntry *entry = av_dict_get(in->streams[i]->metadata, key, nullptr, 0))
                    av_dict_set(&stream->metadata, key, entry->value, 0);
        }
    }
    for (const ChapterMark &mark : marks)
        ok = ok && append_chapter(out, mark);
    ok = ok && avio_open(&out->pb, temp.c_str(), AVIO_FLAG_WRITE) >= 0;
    if (ok)
        give_user_file_mode(temp);
    const bool header = ok && avformat_write_header(out, nullptr) >= 0;
    ok = header;
    AVPacket *packet = av_packet_alloc();
    int read = 0;
    while (ok && packet && (read = av_read_frame(in, packet)) >= 0) {
        const AVRational from = in->streams[packet->stream_index]->time_base;
        av_packet_rescale_ts(packet, from, out->streams[packet->stream_index]->time_base);
        packet->pos = -1;
        ok = av_interleaved_write_frame(out, packet) >= 0;
        av_packet_unref(packet);
    }
    ok = ok && packet && read == AVERROR_EOF;
    av_packet_free(&packet);
    if (header)
        ok = av_write_trailer(out) >= 0 && ok;
    if (out) {
        if (out->pb) {
            ok = ok && out->pb->error >= 0;
            avio_closep(&out->pb);
        }
        avformat_free_context(out);
    }
    avformat_close_input(&in);
    ok = ok && std::rename(temp.c_str(), path.c_str()) == 0;
    if (!ok)
        std::remove(temp.c_str());
    return ok;
}

// The encoder's rate in bits per second, for the muxers that carry it in
// their headers (FLV's onMetaData); 0 when it has none.
int64_t encoder_bit_rate(rir_encoder_t *encoder)
{
    rir_data_t *settings = rir_encoder_get_settings(encoder);
    const long long kbps = rir_data_get_int(settings, "bitrate");
    rir_data_release(settings);
    return kbps > 0 ? int64_t(kbps) * 1000 : 0;
}

} // namespace

// Fragments start at key frames and last at most a second, so that a recording
// cut off at any moment (the process killed) loses no more than its last second.
constexpr const char *kFragmentFlags = " movflags=frag_keyframe+empty_moov+delay_moov";
constexpr const char *kFragmentDuration = " frag_duration=1000000";
constexpr const char *kFlushEachWrite = " flush_packets=1";
constexpr const char *kClusterLimit = " cluster_time_limit=1000 flush_packets=1";

MuxWriter::MuxWriter() = default;

MuxWriter::~MuxWriter()
{
    abort();
}

bool MuxWriter::open(const std::string &target, const std::string &format, const std::string &muxer_settings,
                     const MuxStreams &streams, bool network, QString *error, const NetworkOptions &net)
{
    abort();
    m_open_code = RIR_OUTPUT_SUCCESS;
    m_offset_usec = 0;
    m_end_usec = 0;
    std::string format_name = format;
    std::string settings = muxer_settings;
    // Fragmented kinds are MOV/MP4 with fragments from the first key frame on.
    if (format_name == "fragmented_mov" || format_name == "fragmented_mp4") {
        format_name = format_name == "fragmented_mov" ? "mov" : "mp4";
        if (settings.find("movflags") == std::string::npos) {
            settings += kFragmentFlags;
            settings += kFragmentDuration;
        }
    }
    const int ret = avformat_alloc_output_context2(&m_context, nullptr,
                                                   format_name.empty() ? nullptr : format_name.c_str(), target.c_str());
    if (ret < 0 || !m_context) {
        *error = QStringLiteral("No muxer for this file type: %1").arg(av_error_text(ret));
        m_open_code = RIR_OUTPUT_UNSUPPORTED;
        m_context = nullptr;
        return false;
    }
    // A recording in such a format is written in fragments, each with its own
    // index, so that it stays readable up to its last fragment whatever ends it.
    m_fragmented_file = false;
    if (!network && writes_index_at_end(m_context->oformat) && settings.find("movflags") == std::string::npos) {
        settings += kFragmentFlags;
        m_fragmented_file = true;
    }
    // A fragmented file (ours or one the caller's flags ask for) closes a fragment each second, not
    // only at key frames, and each fragment goes to the disk as it closes: the muxer's buffer held
    // whole fragments before, so a killed or full-disk recording lost up to two of them.
    if (!network && writes_index_at_end(m_context->oformat) && settings.find("frag_") != std::string::npos) {
        if (settings.find("frag_duration") == std::string::npos &&
            settings.find("frag_every_frame") == std::string::npos)
            settings += kFragmentDuration;
        if (settings.find("flush_packets") == std::string::npos)
            settings += kFlushEachWrite;
    }
    // Matroska keeps a cluster in memory until it ends, by default at a key frame or after
    // 5 s, and its file buffer held part of the ended ones: with clusters ended each second
    // and written out at once, a killed recording loses no more than its last second.
    if (!network && is_matroska(m_context->oformat) && settings.find("cluster_time_limit") == std::string::npos)
        settings += kClusterLimit;
    if (m_prepare)
        m_prepare(m_context);
    size_t video_tracks = 0;
    for (rir_encoder_t *encoder : streams.videos)
        video_tracks += encoder ? 1 : 0;
    const bool multitrack_flv = video_tracks > 1 && std::strcmp(m_context->oformat->name, "flv") == 0;
    for (size_t track = 0; track < MAX_OUTPUT_VIDEO_ENCODERS; ++track) {
        rir_encoder_t *encoder = streams.videos[track];
        m_video_index[track] = -1;
        if (!encoder || multitrack_flv)
            continue;
        AVStream *stream = avformat_new_stream(m_context, nullptr);
        const video_output_info *voi = video_output_get_info(encoder->video);
        const uint32_t divisor = encoder->frame_rate_divisor ? encoder->frame_rate_divisor : 1;
        stream->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
        stream->codecpar->codec_id = codec_id(rir_encoder_get_codec(encoder));
        stream->codecpar->width = int(rir_encoder_get_width(encoder));
        stream->codecpar->height = int(rir_encoder_get_height(encoder));
        stream->codecpar->format = AV_PIX_FMT_YUV420P;
        stream->codecpar->bit_rate = encoder_bit_rate(encoder);
        if (voi) {
            stream->time_base = AVRational{int(voi->fps_den * divisor), int(voi->fps_num)};
            stream->avg_frame_rate = AVRational{int(voi->fps_num), int(voi->fps_den * divisor)};
            vex::encoder::apply_colour_tags(stream->codecpar, vex::encoder::colour_tags(voi->colorspace, voi->range));
        }
        set_extra_data(stream->codecpar, encoder);
        m_video_index[track] = stream->index;
    }
    for (size_t i = 0; i < MAX_OUTPUT_AUDIO_ENCODERS; ++i) {
        rir_encoder_t *encoder = streams.audio[i];
        m_audio_encoder[i] = encoder;
        m_audio_index[i] = -1;
        if (!encoder || multitrack_flv)
            continue;
        audio_convert_info info{48000, AUDIO_FORMAT_FLOAT_PLANAR, SPEAKERS_STEREO, false};
        if (encoder->data && encoder->info.get_audio_info)
            encoder->info.get_audio_info(encoder->data, &info);
        AVStream *stream = avformat_new_stream(m_context, nullptr);
        stream->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
        stream->codecpar->codec_id = codec_id(rir_encoder_get_codec(encoder));
        stream->codecpar->sample_rate = int(info.samples_per_sec);
        av_channel_layout_default(&stream->codecpar->ch_layout, int(info.speakers ? info.speakers : 2));
        stream->codecpar->format = AV_SAMPLE_FMT_FLTP;
        stream->codecpar->bit_rate = encoder_bit_rate(encoder);
        if (encoder->data && encoder->info.get_frame_size)
            stream->codecpar->frame_size = int(encoder->info.get_frame_size(encoder->data));
        stream->time_base = AVRational{1, int(info.samples_per_sec)};
        set_extra_data(stream->codecpar, encoder);
        // A file names each audio track as the output names it, else after its encoder (the
        // track's name in the studio).
        const char *name = streams.named_audio ? streams.audio_names[i].c_str() : rir_encoder_get_name(encoder);
        if (!network && name && *name) {
            av_dict_set(&stream->metadata, "title", name, 0);
            // MOV and MP4 keep a track's name in its handler.
            if (std::strcmp(m_context->oformat->name, "mov") == 0 || std::strcmp(m_context->oformat->name, "mp4") == 0)
                av_dict_set(&stream->metadata, "handler_name", name, 0);
        }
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
    if (multitrack_flv) {
        av_dict_free(&options);
        m_multitrack = std::make_unique<FlvMultitrackMux>();
        if (!m_multitrack->open(m_context->pb, streams, network, error)) {
            m_open_code = network ? RIR_OUTPUT_INVALID_STREAM : RIR_OUTPUT_ERROR;
            abort();
            return false;
        }
        m_header_written = true;
        return true;
    }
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

MuxWriteResult MuxWriter::write(const encoder_packet *packet, QString *error)
{
    if (!m_context)
        return MuxWriteResult::Failed;
    if (m_multitrack) {
        const uint64_t start = os_gettime_ns();
        const bool written = m_multitrack->write(packet, m_offset_usec, error);
        m_last_write_ns = int64_t(os_gettime_ns() - start);
        if (!written)
            return m_context->pb && m_context->pb->error == AVERROR(ENOSPC) ? MuxWriteResult::NoSpace
                                                                            : MuxWriteResult::Failed;
        return MuxWriteResult::Ok;
    }
    int index = -1;
    if (packet->type == RIR_ENCODER_VIDEO)
        index = packet->track_idx < MAX_OUTPUT_VIDEO_ENCODERS ? m_video_index[packet->track_idx] : -1;
    else if (packet->track_idx < MAX_OUTPUT_AUDIO_ENCODERS)
        index = m_audio_index[packet->track_idx];
    if (index < 0)
        return MuxWriteResult::Ok; // a track this file does not carry
    const AVRational source{packet->timebase_num, packet->timebase_den};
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
    if (packet->timebase_den)
        m_end_usec = std::max(m_end_usec, av_rescale_q(packet->pts - offset, source, AVRational{1, 1000000}));
    const uint64_t start = os_gettime_ns();
    const int ret = av_interleaved_write_frame(m_context, av);
    m_last_write_ns = int64_t(os_gettime_ns() - start);
    av_packet_free(&av);
    if (ret < 0) {
        *error = QStringLiteral("Could not write: %1").arg(av_error_text(ret));
        return ret == AVERROR(ENOSPC) ? MuxWriteResult::NoSpace : MuxWriteResult::Failed;
    }
    return MuxWriteResult::Ok;
}

bool MuxWriter::close(QString *error)
{
    if (!m_context)
        return true;
    bool ok = true;
    if (m_context->nb_chapters) {
        AVChapter *last = m_context->chapters[m_context->nb_chapters - 1];
        last->end = std::max(last->start, m_end_usec);
    }
    if (m_multitrack) {
        if (m_header_written && !m_multitrack->close(error))
            ok = false;
        m_multitrack.reset();
    } else if (m_header_written) {
        const int ret = av_write_trailer(m_context);
        if (ret < 0) {
            *error = QStringLiteral("Could not finish the file: %1").arg(av_error_text(ret));
            ok = false;
        }
    }
    if (m_context->pb && !(m_context->oformat->flags & AVFMT_NOFILE)) {
        avio_flush(m_context->pb);
        if (m_context->pb->error < 0 && ok) {
            *error = QStringLiteral("Could not finish the file: %1").arg(av_error_text(m_context->pb->error));
            ok = false;
        }
        close_io();
    }
    std::vector<ChapterMark> marks;
    if (ok && m_fragmented_file) {
        for (unsigned i = 0; i < m_context->nb_chapters; ++i) {
            const AVChapter *chapter = m_context->chapters[i];
            const AVDictionaryEntry *title = av_dict_get(chapter->metadata, "title", nullptr, 0);
            marks.push_back({chapter->start, chapter->end, chapter->time_base, title ? title->value : ""});
        }
    }
    const std::string path = m_context->url ? m_context->url : "";
    const std::string format = m_context->oformat->name;
    avformat_free_context(m_context);
    m_context = nullptr;
    m_header_written = false;
    if (!marks.empty() && !rewrite_with_chapters(path, format, marks))
        blog(LOG_WARNING, "mux writer: the chapters could not be written into the finished file");
    return ok;
}

void MuxWriter::abort()
{
    m_multitrack.reset();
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

uint64_t MuxWriter::bytes() const
{
    if (!m_context || !m_context->pb)
        return 0;
    const int64_t pos = avio_tell(m_context->pb);
    return pos > 0 ? uint64_t(pos) : 0;
}

} // namespace vex::output
