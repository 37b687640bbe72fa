// Demuxing and decoding through FFmpeg, one packet at a time.
#include "media-decoder.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

#include <algorithm>
#include <atomic>
#include <cctype>

namespace vex::media {

namespace {

constexpr const char *kProtocolWhitelist = "file,http,https,tcp,tls,crypto";
// Chroma brought up to full size with bicubic weights (as the ffmpeg command does by default) and
// rounded exactly, so colour edges come out as the file holds them; YuvToBgra does the same for
// the usual layouts at a fraction of the cost.
constexpr int kConvertFlags = SWS_BICUBIC | SWS_FULL_CHR_H_INT | SWS_ACCURATE_RND;

bool scheme_allowed(const std::string &path)
{
    const auto pos = path.find("://");
    if (pos == std::string::npos)
        return true;
    const std::string scheme = path.substr(0, pos);
    return scheme == "http" || scheme == "https" || scheme == "file";
}

double stream_fps(const AVStream *st)
{
    for (const AVRational rate : {st->avg_frame_rate, st->r_frame_rate})
        if (rate.num > 0 && rate.den > 0)
            return av_q2d(rate);
    return 0.0;
}

AVCodecContext *open_decoder(AVStream *st)
{
    const AVCodec *codec = avcodec_find_decoder(st->codecpar->codec_id);
    if (!codec)
        return nullptr;
    AVCodecContext *ctx = avcodec_alloc_context3(codec);
    if (!ctx)
        return nullptr;
    const AVCodecParameters *par = st->codecpar;
    ctx->thread_count = par->codec_type == AVMEDIA_TYPE_VIDEO
                            ? decoder_threads(par->codec_id, par->width, par->height, stream_fps(st), par->bit_rate)
                            : 2;
    if (avcodec_parameters_to_context(ctx, st->codecpar) < 0 || avcodec_open2(ctx, codec, nullptr) < 0) {
        avcodec_free_context(&ctx);
        return nullptr;
    }
    ctx->pkt_timebase = st->time_base;
    return ctx;
}

// The YUV matrix the frame's tags name; untagged frames keep the usual BT.601.
int sws_matrix(AVColorSpace space)
{
    switch (space) {
    case AVCOL_SPC_BT709:
        return SWS_CS_ITU709;
    case AVCOL_SPC_FCC:
        return SWS_CS_FCC;
    case AVCOL_SPC_SMPTE240M:
        return SWS_CS_SMPTE240M;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
        return SWS_CS_BT2020;
    default:
        return SWS_CS_DEFAULT;
    }
}

bool full_range_source(const AVFrame *frame, const AVPixFmtDescriptor *desc)
{
    if (frame->color_range == AVCOL_RANGE_JPEG)
        return true;
    // The old "J" formats are full range by definition.
    const AVPixelFormat format = AVPixelFormat(frame->format);
    return format == AV_PIX_FMT_YUVJ420P || format == AV_PIX_FMT_YUVJ422P || format == AV_PIX_FMT_YUVJ444P ||
           format == AV_PIX_FMT_YUVJ440P || format == AV_PIX_FMT_YUVJ411P ||
           (desc && (desc->flags & AV_PIX_FMT_FLAG_RGB));
}

} // namespace

int decoder_threads(AVCodecID codec, int width, int height, double fps, int64_t bit_rate)
{
    // A 1080p30 H.264 clip of 8 Mbit/s takes a fifth of a core on one thread, a sixth more on two.
    constexpr double kOneThreadPixelsPerSecond = 1920.0 * 1088.0 * 30.5;
    constexpr int64_t kOneThreadBitRate = 25'000'000;
    const bool known = width > 0 && height > 0 && fps > 0.0;
    if (codec == AV_CODEC_ID_H264 && known && double(width) * height * fps <= kOneThreadPixelsPerSecond &&
        bit_rate > 0 && bit_rate <= kOneThreadBitRate)
        return 1;
    return 2;
}

bool buffer_free(const VideoPicture &picture)
{
    if (!picture.bgra || picture.bgra.use_count() != 1)
        return false;
    // What the core did with the pixels happened before it let go of them.
    std::atomic_thread_fence(std::memory_order_acquire);
    return true;
}

MediaDecoder::~MediaDecoder()
{
    close();
}

void MediaDecoder::close()
{
    sws_freeContext(sws_);
    sws_ = nullptr;
    av_frame_free(&frame_);
    av_frame_free(&held_);
    av_packet_free(&pkt_);
    avcodec_free_context(&video_);
    avcodec_free_context(&audio_);
    if (fmt_)
        avformat_close_input(&fmt_);
    video_index_ = audio_index_ = -1;
    eof_ = false;
    skip_before_ns_ = 0;
    buffers_made_.store(0);
}

bool MediaDecoder::open(const std::string &path, std::string *error, const std::string &format_hint)
{
    close();
    if (path.empty()) {
        *error = "no file";
        return false;
    }
    if (!scheme_allowed(path)) {
        *error = "only local files and http/https URLs are played";
        return false;
    }
    auto open_input = [&](const AVInputFormat *format) {
        AVDictionary *opts = nullptr;
        av_dict_set(&opts, "protocol_whitelist", kProtocolWhitelist, 0);
        av_dict_set(&opts, "rw_timeout", "10000000", 0);
        const int result = avformat_open_input(&fmt_, path.c_str(), format, &opts);
        av_dict_free(&opts);
        return result;
    };
    std::string hint = format_hint;
    std::transform(hint.begin(), hint.end(), hint.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // Probing decides; a stream whose content does not tell its format gets the hint.
    const AVInputFormat *hinted = hint.empty() ? nullptr : av_find_input_format(hint.c_str());
    int rc = open_input(nullptr);
    if (rc < 0 && hinted)
        rc = open_input(hinted);
    if (rc < 0 || avformat_find_stream_info(fmt_, nullptr) < 0) {
        char buf[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(rc, buf, sizeof(buf));
        *error = rc < 0 ? buf : "no stream information";
        close();
        return false;
    }
    for (unsigned i = 0; i < fmt_->nb_streams; ++i) {
        AVStream *st = fmt_->streams[i];
        if (st->codecpar->codec_type == AVMEDIA_TYPE_VIDEO && video_index_ < 0 &&
            !(st->disposition & AV_DISPOSITION_ATTACHED_PIC)) {
            if ((video_ = open_decoder(st)))
                video_index_ = int(i);
        } else if (st->codecpar->codec_type == AVMEDIA_TYPE_AUDIO && audio_index_ < 0) {
            if ((audio_ = open_decoder(st)))
                audio_index_ = int(i);
        }
    }
    if (video_index_ < 0 && audio_index_ < 0) {
        *error = "no playable stream";
        close();
        return false;
    }
    frame_ = av_frame_alloc();
    held_ = av_frame_alloc();
    pkt_ = av_packet_alloc();
    if (!frame_ || !held_ || !pkt_) {
        *error = "out of memory";
        close();
        return false;
    }
    return true;
}

int64_t MediaDecoder::duration_ms() const
{
    return fmt_ && fmt_->duration != AV_NOPTS_VALUE ? fmt_->duration / 1000 : 0;
}

int64_t MediaDecoder::frame_ns(const AVFrame *frame, int index) const
{
    int64_t ts = frame->best_effort_timestamp;
    if (ts == AV_NOPTS_VALUE)
        ts = frame->pts;
    if (ts == AV_NOPTS_VALUE)
        return 0;
    const AVStream *st = fmt_->streams[index];
    // The start is taken off in the stream's own units, so the result is the exact time rounded once.
    if (st->start_time != AV_NOPTS_VALUE)
        ts -= st->start_time;
    return av_rescale_q_rnd(ts, st->time_base, AVRational{1, 1000000000},
                            AVRounding(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX));
}

bool MediaDecoder::convert(const AVFrame *frame, VideoPicture &pic)
{
    const AVPixelFormat format = AVPixelFormat(frame->format);
    const AVPixFmtDescriptor *desc = av_pix_fmt_desc_get(format);
    // The conversion follows the frame's own colour tags (matrix and range); RGB out is full range.
    const bool yuv = desc && !(desc->flags & AV_PIX_FMT_FLAG_RGB) && desc->nb_components >= 3;
    const int matrix = sws_matrix(frame->colorspace);
    const bool full = full_range_source(frame, desc);
    pic.width = uint32_t(frame->width);
    pic.height = uint32_t(frame->height);
    pic.alpha = desc && (desc->flags & AV_PIX_FMT_FLAG_ALPHA);
    pic.yuv.reset();
    pic.layout.reset();
    if (keep_yuv_ && yuv && YuvToBgra::handles(format) && frame->linesize[0] > 0 && frame->linesize[1] > 0 &&
        (format == AV_PIX_FMT_NV12 || frame->linesize[2] > 0) &&
        (yuv_.prepared_for(format, frame->width, frame->height, matrix, full) ||
         yuv_.prepare(format, frame->width, frame->height, matrix, full)) &&
        yuv_.layout()) {
        AVFrame *kept = av_frame_clone(frame);
        if (kept) {
            pic.yuv = std::shared_ptr<AVFrame>(kept, [](AVFrame *f) { av_frame_free(&f); });
            pic.layout = yuv_.layout();
            pic.sws_matrix = matrix;
            pic.full_range = full;
            // A spare buffer it came with goes back to the heap.
            pic.bgra.reset();
            return true;
        }
    }
    const size_t size = size_t(pic.width) * pic.height * 4;
    if (!buffer_free(pic)) {
        pic.bgra = std::make_shared<std::vector<uint8_t>>();
        buffers_made_.fetch_add(1);
    }
    // A reused buffer keeps its pages; resize only writes where it grows.
    if (pic.bgra->size() != size)
        pic.bgra->resize(size);
    if (yuv && YuvToBgra::handles(format) &&
        (yuv_.prepared_for(format, frame->width, frame->height, matrix, full) ||
         yuv_.prepare(format, frame->width, frame->height, matrix, full))) {
        yuv_.convert(frame->data, frame->linesize, pic.bgra->data(), ptrdiff_t(pic.width) * 4);
        return true;
    }
    sws_ = sws_getCachedContext(sws_, frame->width, frame->height, format, frame->width, frame->height, AV_PIX_FMT_BGRA,
                                kConvertFlags, nullptr, nullptr, nullptr);
    if (!sws_)
        return false;
    if (yuv) {
        const int *coefficients = sws_getCoefficients(matrix);
        sws_setColorspaceDetails(sws_, coefficients, full ? 1 : 0, coefficients, 1, 0, 1 << 16, 1 << 16);
    }
    uint8_t *dst[4] = {pic.bgra->data(), nullptr, nullptr, nullptr};
    int lines[4] = {int(pic.width) * 4, 0, 0, 0};
    return sws_scale(sws_, frame->data, frame->linesize, 0, frame->height, dst, lines) == frame->height;
}

void MediaDecoder::emit_picture(const AVFrame *frame, int64_t ns, std::vector<VideoPicture> &spare,
                                const PictureSink &picture)
{
    VideoPicture pic;
    // One the core has let go of, when there is one; those still on show stay spare for later.
    if (auto it = std::find_if(spare.begin(), spare.end(), [](const VideoPicture &p) { return buffer_free(p); });
        it != spare.end()) {
        pic = std::move(*it);
        spare.erase(it);
    }
    pic.pts_ns = ns;
    if (convert(frame, pic))
        picture(std::move(pic));
    else
        spare.push_back(std::move(pic));
}

void MediaDecoder::receive(AVCodecContext *ctx, int index, std::vector<VideoPicture> &spare, const PictureSink &picture,
                           const AudioSink &audio)
{
    while (avcodec_receive_frame(ctx, frame_) == 0) {
        const int64_t ns = frame_ns(frame_, index);
        if (index == audio_index_) {
            if (ns + 50'000'000 >= skip_before_ns_ && audio)
                audio(frame_, ns);
        } else if (ns < skip_before_ns_) {
            // Before the seek point: only the latest is kept (unconverted), as it is the one due
            // at the seek time unless a picture lands right on it.
            av_frame_unref(held_);
            av_frame_move_ref(held_, frame_);
            continue;
        } else {
            if (held_->buf[0] && ns > skip_before_ns_)
                emit_picture(held_, frame_ns(held_, index), spare, picture);
            av_frame_unref(held_);
            emit_picture(frame_, ns, spare, picture);
        }
        av_frame_unref(frame_);
    }
}

bool MediaDecoder::decode_packet(std::vector<VideoPicture> &spare, const PictureSink &picture, const AudioSink &audio)
{
    if (!fmt_ || eof_)
        return false;
    const int rc = av_read_frame(fmt_, pkt_);
    if (rc < 0) {
        // Drain both decoders.
        for (AVCodecContext *ctx : {video_, audio_}) {
            if (!ctx)
                continue;
            avcodec_send_packet(ctx, nullptr);
            receive(ctx, ctx == video_ ? video_index_ : audio_index_, spare, picture, audio);
        }
        // A seek past the last picture shows that picture.
        if (held_ && held_->buf[0]) {
            emit_picture(held_, frame_ns(held_, video_index_), spare, picture);
            av_frame_unref(held_);
        }
        eof_ = true;
        return false;
    }
    AVCodecContext *ctx = pkt_->stream_index == video_index_   ? video_
                          : pkt_->stream_index == audio_index_ ? audio_
                                                               : nullptr;
    if (ctx && avcodec_send_packet(ctx, pkt_) >= 0)
        receive(ctx, pkt_->stream_index, spare, picture, audio);
    av_packet_unref(pkt_);
    return true;
}

bool MediaDecoder::seek(int64_t ns)
{
    if (!fmt_)
        return false;
    int64_t ts = ns / 1000;
    if (fmt_->start_time != AV_NOPTS_VALUE)
        ts += fmt_->start_time;
    const int rc = avformat_seek_file(fmt_, -1, INT64_MIN, ts, ts, 0);
    if (video_)
        avcodec_flush_buffers(video_);
    if (audio_)
        avcodec_flush_buffers(audio_);
    eof_ = false;
    skip_before_ns_ = ns;
    av_frame_unref(held_);
    return rc >= 0;
}

} // namespace vex::media
