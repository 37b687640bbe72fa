// libavcodec/libavformat behind "ffmpeg_output".
#include "output/ffmpeg-raw/ffmpeg-raw-muxer.h"

#include "output/av-helpers.h"

#include "encoder/colour-tags.h"

#include "output/rtmp/rtmp-transport.h"

#include "rir/base.h"
#include "rir/rir-output.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/dict.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include <QStringList>

#include <cerrno>
#include <cstring>

namespace vex::output {
namespace {

// Always returns false, so a failing step can fill in the error and leave with one `return
// fail(...)`. `error` is written without a check and must not be null.
bool fail(RawMuxError *error, int code, const QString &text)
{
    error->code = code;
    error->text = text;
    return false;
}

// The pipeline's own frame format for an encoder's pixel format; BGRA for one it does not convert into.
video_format pipeline_format(AVPixelFormat pix_fmt)
{
    // The case matters later: open_video() compares the result with BGRA to decide whether a
    // swscale context is needed. A 10-bit YUV encoder format, for example, lands in the default
    // branch and is fed from BGRA.
    switch (pix_fmt) {
    case AV_PIX_FMT_YUV420P:
        return VIDEO_FORMAT_I420;
    case AV_PIX_FMT_NV12:
        return VIDEO_FORMAT_NV12;
    case AV_PIX_FMT_YUV444P:
        return VIDEO_FORMAT_I444;
    case AV_PIX_FMT_YUV422P:
        return VIDEO_FORMAT_I422;
    case AV_PIX_FMT_RGBA:
        return VIDEO_FORMAT_RGBA;
    default:
        return VIDEO_FORMAT_BGRA;
    }
}

// Meant to run after the dictionary went through avcodec_open2() or avformat_write_header(). Those
// calls take out the entries they recognise, so whatever is still here was not understood. The
// empty key with AV_DICT_IGNORE_SUFFIX matches every entry, which turns the lookup into an
// iteration.
void warn_unused(AVDictionary *dict, const char *what)
{
    const AVDictionaryEntry *entry = nullptr;
    while ((entry = av_dict_get(dict, "", entry, AV_DICT_IGNORE_SUFFIX)))
        blog(LOG_WARNING, "[ffmpeg output] %s setting '%s' is not known and was left out", what, entry->key);
}

// The name wins and the id is tried only if the name finds nothing. The type check comes last, so
// an audio encoder named in the video setting gives null, and the id is not tried in that case.
const AVCodec *find_encoder(const std::string &name, int id, AVMediaType type)
{
    const AVCodec *codec = nullptr;
    if (!name.empty())
        codec = avcodec_find_encoder_by_name(name.c_str());
    if (!codec && id > 0)
        codec = avcodec_find_encoder(AVCodecID(id));
    return codec && codec->type == type ? codec : nullptr;
}

// One encoder with its own converter and sample queue. Samples go through swr into the fifo and
// leave it in encoder-sized frames. `stream` belongs to the format context; the other pointers are
// freed in Impl::release().
struct AudioTrack
{
    AVCodecContext *codec = nullptr;
    AVStream *stream = nullptr;
    SwrContext *swr = nullptr;
    AVAudioFifo *fifo = nullptr;
    // Samples per channel taken from the fifo for one encoder frame.
    int frame_size = 1024;
    // True when the encoder accepts a final frame shorter than frame_size; otherwise drain_fifo()
    // pads that frame with silence.
    bool short_last_frame = false;
    // Counts samples in the codec's time base of 1/sample_rate, so it advances by the length of
    // each frame sent.
    int64_t next_pts = 0;
};

} // namespace

// Holds everything between open() and release(). Each pointer is either null or owned here, except
// the streams and `cancel`, which lets release() tidy up after an open that stopped halfway.
struct RawMuxer::Impl
{
    // Non-null means open: is_open() and finish() test just this pointer. It also owns the
    // streams.
    AVFormatContext *format = nullptr;
    bool network = false;
    bool custom_io = false;
    // Decides whether finish() may flush the encoders and write a trailer, since neither is valid
    // before avformat_write_header() has succeeded.
    bool header_written = false;
    // Borrowed from the caller of open() and read while `opening` is true, so it has to stay alive
    // until open() returns.
    const std::atomic<bool> *cancel = nullptr;
    bool opening = false; // a cancel interrupts only the connection and the header

    AVCodecContext *video = nullptr;
    AVStream *video_stream = nullptr;
    // One picture buffer reused for every call to write_video().
    AVFrame *video_frame = nullptr;
    SwsContext *sws = nullptr; // BGRA into the encoder's format when the pipeline has no such conversion
    video_format input = VIDEO_FORMAT_NONE;
    // FFmpeg's counterpart of `input`: the layout in which write_video() receives its planes. It
    // equals the encoder's format unless `sws` is in use.
    AVPixelFormat input_av = AV_PIX_FMT_NONE;

    std::vector<AudioTrack> audio;
    // Shared by the video and all audio encoders. It is allocated once per RawMuxer, survives
    // release(), and is emptied after each write.
    AVPacket *packet = nullptr;

    // FFmpeg polls this during blocking I/O and gives up when it returns 1. Because `opening` is
    // cleared once the header is written, a cancel set later does not cut off the trailer or the
    // last packets.
    static int interrupted(void *opaque)
    {
        const auto *impl = static_cast<const Impl *>(opaque);
        return impl->opening && impl->cancel && impl->cancel->load() ? 1 : 0;
    }

    // A full disk keeps its own code even for a network target. Any other write failure counts as
    // a lost connection on a network URL and as a general error on a file.
    int write_error_code(int ret) const
    {
        if (ret == AVERROR(ENOSPC))
            return RIR_OUTPUT_NO_SPACE;
        return network ? RIR_OUTPUT_DISCONNECTED : RIR_OUTPUT_ERROR;
    }

    // Sends `frame` (null: drain) and writes every packet the encoder gives back.
    bool encode(AVCodecContext *codec, AVStream *stream, AVFrame *frame, RawMuxError *error)
    {
        // AVERROR_EOF means the encoder was already drained, which is accepted. The loop below
        // empties the encoder on each successful call, so the next send finds room for its frame.
        int ret = avcodec_send_frame(codec, frame);
        if (ret < 0 && ret != AVERROR_EOF)
            return fail(error, RIR_OUTPUT_ENCODE_ERROR,
                        QStringLiteral("The %1 encoder failed: %2")
                            .arg(QLatin1String(codec->codec_type == AVMEDIA_TYPE_VIDEO ? "video" : "audio"),
                                 av_error_text(ret)));
        for (;;) {
            ret = avcodec_receive_packet(codec, packet);
            // EAGAIN means the encoder wants more input, EOF that a drain is complete. Both are
            // the normal way out, and one frame may yield no packet or several.
            if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF)
                return true;
            if (ret < 0)
                return fail(error, RIR_OUTPUT_ENCODE_ERROR,
                            QStringLiteral("The encoder failed: %1").arg(av_error_text(ret)));
            // avformat_write_header() may replace the stream's time base, so timestamps are
            // converted for each packet. With a codec base of 1/30 and a stream base of 1/1000,
            // pts 3 becomes 100.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            ret = av_interleaved_write_frame(format, packet);
            av_packet_unref(packet);
            // The muxer can report success while the I/O layer has stored an error from an earlier
            // buffered write, so that stored error is looked at too.
            if (ret >= 0 && format->pb && format->pb->error < 0)
                ret = format->pb->error;
            if (ret < 0)
                return fail(error, write_error_code(ret),
                            QStringLiteral("Could not write: %1").arg(av_error_text(ret)));
        }
    }

    // Opens the encoder, adds its stream, and prepares the reusable frame and, where needed, the
    // BGRA converter. On failure it leaves partial state behind, which open() clears with
    // release().
    bool open_video(const RawMuxSettings &s, RawMuxError *error)
    {
        const AVCodec *codec = find_encoder(s.video_encoder, s.video_encoder_id, AVMEDIA_TYPE_VIDEO);
        if (!codec)
            return fail(error, RIR_OUTPUT_UNSUPPORTED,
                        QStringLiteral("The video encoder '%1' is not available.")
                            .arg(s.video_encoder.empty() ? QString::number(s.video_encoder_id)
                                                         : QString::fromStdString(s.video_encoder)));
        // Only 0 is a definite no. A negative result means the format cannot tell, and the attempt
        // goes on.
        if (avformat_query_codec(format->oformat, codec->id, FF_COMPLIANCE_NORMAL) == 0)
            return fail(error, RIR_OUTPUT_UNSUPPORTED,
                        QStringLiteral("The format '%1' cannot hold %2 video.")
                            .arg(QLatin1String(format->oformat->name), QLatin1String(codec->name)));
        // A zero here would give the encoder an empty picture or a time base with a zero term.
        if (!s.width || !s.height || !s.fps_num || !s.fps_den)
            return fail(error, RIR_OUTPUT_ERROR, QStringLiteral("The video is not set up."));
        video = avcodec_alloc_context3(codec);
        // The first pixel format the encoder lists is taken; I420 is the fallback for an encoder
        // that lists none.
        const AVPixelFormat pix_fmt = codec->pix_fmts ? codec->pix_fmts[0] : AV_PIX_FMT_YUV420P;
        video->width = int(s.width);
        video->height = int(s.height);
        // One tick is one frame, so the pts given to write_video() is counted in frames. At
        // 60000/1001 fps the time base is 1001/60000.
        video->time_base = AVRational{int(s.fps_den), int(s.fps_num)};
        video->framerate = AVRational{int(s.fps_num), int(s.fps_den)};
        video->pix_fmt = pix_fmt;
        video->sample_aspect_ratio = AVRational{1, 1};
        // The setting is in kilobits and FFmpeg wants bits: 6000 becomes 6000000. Zero or less
        // keeps the encoder's default.
        if (s.video_bitrate > 0)
            video->bit_rate = s.video_bitrate * 1000;
        if (s.gop_size > 0)
            video->gop_size = s.gop_size;
        const bool bt601 = s.colorspace == VIDEO_CS_601;
        vex::encoder::apply_colour_tags(video, vex::encoder::colour_tags(s.colorspace, s.range));
        // Such formats store codec headers once in the file header instead of in the packets. The
        // flag must be set before avcodec_open2(), which is when the encoder produces that
        // extradata.
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary *options = dictionary_from_pairs(s.video_settings);
        const int ret = avcodec_open2(video, codec, &options);
        warn_unused(options, "video");
        av_dict_free(&options);
        if (ret < 0)
            return fail(error, RIR_OUTPUT_ENCODE_ERROR,
                        QStringLiteral("The video encoder '%1' could not be opened: %2")
                            .arg(QLatin1String(codec->name), av_error_text(ret)));
        video_stream = avformat_new_stream(format, nullptr);
        if (!video_stream)
            return fail(error, RIR_OUTPUT_ERROR, QStringLiteral("Out of memory"));
        // Has to follow avcodec_open2(), because the parameters include the extradata the encoder
        // creates while opening.
        avcodec_parameters_from_context(video_stream->codecpar, video);
        // Only a wish: the muxer may choose another base when the header is written, which is why
        // encode() rescales.
        video_stream->time_base = video->time_base;
        video_stream->avg_frame_rate = video->framerate;

        video_frame = av_frame_alloc();
        video_frame->format = pix_fmt;
        video_frame->width = video->width;
        video_frame->height = video->height;
        if (av_frame_get_buffer(video_frame, 0) < 0)
            return fail(error, RIR_OUTPUT_ERROR, QStringLiteral("Out of memory"));
        // The pipeline hands over frames in the encoder's own format when it converts into it; any other
        // format comes in as BGRA and is converted here, off the render thread.
        input = pipeline_format(pix_fmt);
        input_av = input == VIDEO_FORMAT_BGRA ? AV_PIX_FMT_BGRA : pix_fmt;
        // Equal formats, including an encoder that takes BGRA itself, need no converter and leave
        // `sws` null; write_video() then copies the planes.
        if (input_av != pix_fmt) {
            sws = sws_getContext(video->width, video->height, AV_PIX_FMT_BGRA, video->width, video->height, pix_fmt,
                                 SWS_BICUBIC, nullptr, nullptr, nullptr);
            if (!sws)
                return fail(error, RIR_OUTPUT_UNSUPPORTED,
                            QStringLiteral("No conversion into the pixel format %1.")
                                .arg(QLatin1String(av_get_pix_fmt_name(pix_fmt))));
            const AVPixFmtDescriptor *desc = av_pix_fmt_desc_get(pix_fmt);
            // A matrix and range apply only when the target is YUV. The source is marked full
            // range (1), the target follows the range setting, and 0, 1 << 16, 1 << 16 are neutral
            // brightness, contrast and saturation in 16.16 fixed point.
            if (desc && !(desc->flags & AV_PIX_FMT_FLAG_RGB))
                sws_setColorspaceDetails(sws, sws_getCoefficients(SWS_CS_DEFAULT), 1,
                                         sws_getCoefficients(bt601 ? SWS_CS_ITU601 : SWS_CS_ITU709),
                                         s.range == VIDEO_RANGE_FULL ? 1 : 0, 0, 1 << 16, 1 << 16);
        }
        return true;
    }

    // Opens track `index` with the same encoder settings as the other tracks; only the title
    // differs. `audio` must already be sized, and as in open_video() a failure leaves the cleanup
    // to open().
    bool open_audio(const RawMuxSettings &s, size_t index, RawMuxError *error)
    {
        const AVCodec *codec = find_encoder(s.audio_encoder, s.audio_encoder_id, AVMEDIA_TYPE_AUDIO);
        if (!codec)
            return fail(error, RIR_OUTPUT_UNSUPPORTED,
                        QStringLiteral("The audio encoder '%1' is not available.")
                            .arg(s.audio_encoder.empty() ? QString::number(s.audio_encoder_id)
                                                         : QString::fromStdString(s.audio_encoder)));
        if (avformat_query_codec(format->oformat, codec->id, FF_COMPLIANCE_NORMAL) == 0)
            return fail(error, RIR_OUTPUT_UNSUPPORTED,
                        QStringLiteral("The format '%1' cannot hold %2 audio.")
                            .arg(QLatin1String(format->oformat->name), QLatin1String(codec->name)));
        AudioTrack &track = audio[index];
        AVCodecContext *ctx = track.codec = avcodec_alloc_context3(codec);
        ctx->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
        int rate = int(s.sample_rate);
        // The list ends with 0. A rate that is not in it is replaced by the first entry and the
        // converter resamples: 48000 input with a list of 44100, 32000 is encoded at 44100.
        if (codec->supported_samplerates) {
            bool listed = false;
            for (const int *r = codec->supported_samplerates; *r; ++r)
                listed = listed || *r == rate;
            if (!listed)
                rate = codec->supported_samplerates[0];
        }
        ctx->sample_rate = rate;
        // Encoder and input both use the default layout for the same channel count, so the
        // converter changes sample format and rate but does not remix.
        av_channel_layout_default(&ctx->ch_layout, int(s.channels));
        ctx->time_base = AVRational{1, rate};
        if (s.audio_bitrate > 0)
            ctx->bit_rate = s.audio_bitrate * 1000;
        if (format->oformat->flags & AVFMT_GLOBALHEADER)
            ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        AVDictionary *options = dictionary_from_pairs(s.audio_settings);
        int ret = avcodec_open2(ctx, codec, &options);
        // All tracks get the same settings, so one warning per unknown key is enough.
        if (index == 0)
            warn_unused(options, "audio");
        av_dict_free(&options);
        if (ret < 0)
            return fail(error, RIR_OUTPUT_ENCODE_ERROR,
                        QStringLiteral("The audio encoder '%1' could not be opened: %2")
                            .arg(QLatin1String(codec->name), av_error_text(ret)));
        // Encoders with a variable frame size impose no length, so audio is cut into pieces of
        // 1024 samples and the last piece may be shorter.
        const bool variable = codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE;
        track.frame_size = ctx->frame_size > 0 && !variable ? ctx->frame_size : 1024;
        track.short_last_frame = variable || (codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME);

        AVChannelLayout in_layout{};
        av_channel_layout_default(&in_layout, int(s.channels));
        // Input is planar float at the pipeline's rate; output is whatever the encoder was opened
        // with. This therefore comes after avcodec_open2().
        ret = swr_alloc_set_opts2(&track.swr, &ctx->ch_layout, ctx->sample_fmt, ctx->sample_rate, &in_layout,
                                  AV_SAMPLE_FMT_FLTP, int(s.sample_rate), 0, nullptr);
        av_channel_layout_uninit(&in_layout);
        if (ret < 0 || swr_init(track.swr) < 0)
            return fail(error, RIR_OUTPUT_UNSUPPORTED,
                        QStringLiteral("No conversion into the audio encoder's format."));
        // Room for two frames to begin with; av_audio_fifo_write() enlarges the queue when more
        // arrives.
        track.fifo = av_audio_fifo_alloc(ctx->sample_fmt, ctx->ch_layout.nb_channels, track.frame_size * 2);

        track.stream = avformat_new_stream(format, nullptr);
        if (!track.stream || !track.fifo)
            return fail(error, RIR_OUTPUT_ERROR, QStringLiteral("Out of memory"));
        avcodec_parameters_from_context(track.stream->codecpar, ctx);
        track.stream->time_base = ctx->time_base;
        if (index < s.track_names.size() && !s.track_names[index].empty())
            av_dict_set(&track.stream->metadata, "title", s.track_names[index].c_str(), 0);
        return true;
    }

    // Encodes whole frames from the track's queue; `last` also sends what remains.
    bool drain_fifo(AudioTrack &track, bool last, RawMuxError *error)
    {
        // With frame_size 1024 and 2500 samples queued, two frames go out and 452 samples wait.
        // With `last` those 452 also go, either as a short frame or padded to 1024.
        for (;;) {
            const int queued = av_audio_fifo_size(track.fifo);
            if (queued <= 0 || (queued < track.frame_size && !last))
                return true;
            const int take = std::min(queued, track.frame_size);
            // `take` is what the queue supplies, `samples` what the encoder receives. They differ
            // only for a final frame that must be full length.
            const int samples = take < track.frame_size && !track.short_last_frame ? track.frame_size : take;
            AVFrame *frame = av_frame_alloc();
            frame->nb_samples = samples;
            frame->format = track.codec->sample_fmt;
            frame->sample_rate = track.codec->sample_rate;
            av_channel_layout_copy(&frame->ch_layout, &track.codec->ch_layout);
            if (av_frame_get_buffer(frame, 0) < 0) {
                av_frame_free(&frame);
                return fail(error, RIR_OUTPUT_ERROR, QStringLiteral("Out of memory"));
            }
            // The whole frame is silenced first and the queued samples then overwrite its start.
            // In the opposite order the silence would wipe the audio.
            if (samples > take)
                av_samples_set_silence(frame->extended_data, 0, samples, frame->ch_layout.nb_channels,
                                       AVSampleFormat(frame->format));
            av_audio_fifo_read(track.fifo, reinterpret_cast<void **>(frame->extended_data), take);
            frame->pts = track.next_pts;
            // Advances by the padded length, so the timestamps match what the encoder was given.
            track.next_pts += samples;
            const bool ok = encode(track.codec, track.stream, frame, error);
            av_frame_free(&frame);
            if (!ok)
                return false;
        }
    }

    // Converts `frames` input samples (null planes: what the converter still holds) into the queue.
    bool convert_audio(AudioTrack &track, const uint8_t **planes, int frames, RawMuxError *error)
    {
        // An upper bound that includes samples still held in the resampler. Zero means there is
        // nothing to fetch, which is normal when a track is flushed without resampling.
        const int out_max = swr_get_out_samples(track.swr, frames);
        if (out_max <= 0)
            return true;
        uint8_t **out = nullptr;
        if (av_samples_alloc_array_and_samples(&out, nullptr, track.codec->ch_layout.nb_channels, out_max,
                                               track.codec->sample_fmt, 0) < 0)
            return fail(error, RIR_OUTPUT_ERROR, QStringLiteral("Out of memory"));
        // Null planes with 0 frames tell the resampler to hand out its delayed tail. The count
        // returned may be below out_max, and only that many samples are queued.
        const int got = swr_convert(track.swr, out, out_max, planes, frames);
        if (got > 0)
            av_audio_fifo_write(track.fifo, reinterpret_cast<void **>(out), got);
        // The sample data of all channels is one allocation that starts at out[0]; the pointer
        // array is a second one and has to be freed after it.
        av_freep(&out[0]);
        av_freep(&out);
        return got >= 0 ? true : fail(error, RIR_OUTPUT_ENCODE_ERROR, QStringLiteral("Audio conversion failed."));
    }

    bool open_io(const RawMuxSettings &s, AVDictionary **options, RawMuxError *error)
    {
        // The callback gets this Impl as its opaque pointer, so interrupted() sees the current
        // `opening` and `cancel` values while the connection is being made.
        const AVIOInterruptCB interrupt{&Impl::interrupted, this};
        return open_output_io(format, s.url, network, NetworkOptions{}, options, &interrupt, &custom_io, &error->code,
                              &error->text);
    }

    void close_io() { close_output_io(format, &custom_io); }

    // Returns to the closed state from any point, including a partly finished open(), and can be
    // called repeatedly. It writes no trailer; finish() does that beforehand. `packet`, `network`
    // and `cancel` are left as they are.
    void release()
    {
        // Closing needs the format context, so it comes before that context is freed.
        close_io();
        if (format)
            avformat_free_context(format);
        format = nullptr;
        header_written = false;
        avcodec_free_context(&video);
        av_frame_free(&video_frame);
        sws_freeContext(sws);
        sws = nullptr;
        // The stream was freed together with the format context, so the pointer would otherwise
        // dangle. The tracks' stream pointers vanish with audio.clear().
        video_stream = nullptr;
        input = VIDEO_FORMAT_NONE;
        input_av = AV_PIX_FMT_NONE;
        for (AudioTrack &track : audio) {
            avcodec_free_context(&track.codec);
            swr_free(&track.swr);
            if (track.fifo)
                av_audio_fifo_free(track.fifo);
        }
        audio.clear();
    }
};

RawMuxer::RawMuxer() : d(std::make_unique<Impl>())
{
    d->packet = av_packet_alloc();
}

RawMuxer::~RawMuxer()
{
    // Frees without finishing: a caller that wants buffered frames and a trailer in the file calls
    // finish() first.
    d->release();
    av_packet_free(&d->packet);
}

// Picks the container, opens the encoders, connects, and writes the header, in that order, since
// the header needs every stream to exist. A muxer still open is dropped without a trailer. After a
// failure nothing stays open and `error` says why.
bool RawMuxer::open(const RawMuxSettings &s, const std::atomic<bool> *cancel, RawMuxError *error)
{
    d->release();
    d->cancel = cancel;
    d->network = is_network_url(s.url);
    if (s.url.empty())
        return fail(error, RIR_OUTPUT_BAD_PATH, QStringLiteral("No file path or URL is set."));

    const AVOutputFormat *oformat = nullptr;
    // A named format that does not exist is an error and does not fall through to guessing.
    // Without a name the MIME type is tried, then the URL's file extension.
    if (!s.format_name.empty()) {
        oformat = av_guess_format(s.format_name.c_str(), nullptr, nullptr);
        if (!oformat)
            return fail(error, RIR_OUTPUT_UNSUPPORTED,
                        QStringLiteral("The format '%1' is not available.").arg(QString::fromStdString(s.format_name)));
    }
    if (!oformat && !s.mime_type.empty())
        oformat = av_guess_format(nullptr, nullptr, s.mime_type.c_str());
    if (!oformat)
        oformat = av_guess_format(nullptr, s.url.c_str(), nullptr);
    // Stream URLs often have no extension. An rtmp or rtmps scheme gets FLV, other network schemes
    // get MPEG-TS.
    if (!oformat && d->network) {
        const std::string scheme = url_scheme(s.url);
        oformat = av_guess_format(scheme == "rtmp" || scheme == "rtmps" ? "flv" : "mpegts", nullptr, nullptr);
    }
    if (!oformat)
        return fail(error, RIR_OUTPUT_UNSUPPORTED, QStringLiteral("No format is known for this file type."));
    if (avformat_alloc_output_context2(&d->format, oformat, nullptr, s.url.c_str()) < 0 || !d->format) {
        d->format = nullptr;
        return fail(error, RIR_OUTPUT_ERROR, QStringLiteral("Out of memory"));
    }

    const bool want_video = !s.video_encoder.empty() || s.video_encoder_id > 0;
    // track_names sets the number of audio tracks, so an empty list turns audio off even with an
    // encoder set. An empty string in the list still counts as an untitled track.
    const bool want_audio = (!s.audio_encoder.empty() || s.audio_encoder_id > 0) && !s.track_names.empty();
    if (!want_video && !want_audio) {
        d->release();
        return fail(error, RIR_OUTPUT_UNSUPPORTED, QStringLiteral("Neither a video nor an audio encoder is set."));
    }
    // Video is opened first, so when present it is stream 0 and the audio tracks follow in index
    // order.
    if (want_video && !d->open_video(s, error)) {
        d->release();
        return false;
    }
    if (want_audio) {
        d->audio.resize(s.track_names.size());
        for (size_t i = 0; i < s.track_names.size(); ++i)
            if (!d->open_audio(s, i, error)) {
                d->release();
                return false;
            }
    }

    AVDictionary *options = dictionary_from_pairs(s.muxer_settings);
    // Makes cancel effective for the connection and the header. It is cleared on both ways out, so
    // later writes are not interrupted.
    d->opening = true;
    if (!d->open_io(s, &options, error)) {
        d->opening = false;
        av_dict_free(&options);
        d->release();
        return false;
    }
    // Takes the options it knows out of the dictionary, and may change the streams' time bases.
    const int ret = avformat_write_header(d->format, &options);
    d->opening = false;
    warn_unused(options, "muxer");
    av_dict_free(&options);
    if (ret < 0) {
        // On a network target a rejected header is reported as an invalid stream rather than a
        // disconnect, unlike later write failures.
        const int code =
            ret == AVERROR(ENOSPC) ? RIR_OUTPUT_NO_SPACE : (d->network ? RIR_OUTPUT_INVALID_STREAM : RIR_OUTPUT_ERROR);
        d->release();
        return fail(error, code, QStringLiteral("Could not write the header: %1").arg(av_error_text(ret)));
    }
    d->header_written = true;
    return true;
}

bool RawMuxer::has_video() const
{
    return d->video != nullptr;
}

bool RawMuxer::has_audio() const
{
    return !d->audio.empty();
}

// The format write_video() expects, known only after a successful open(); VIDEO_FORMAT_NONE
// without video.
video_format RawMuxer::input_format() const
{
    return d->input;
}

uint32_t RawMuxer::width() const
{
    return d->video ? uint32_t(d->video->width) : 0;
}

uint32_t RawMuxer::height() const
{
    return d->video ? uint32_t(d->video->height) : 0;
}

// NV12 gives 2, I420 gives 3 and BGRA gives 1; without video the result is 0.
int RawMuxer::input_planes() const
{
    return d->input_av == AV_PIX_FMT_NONE ? 0 : av_pix_fmt_count_planes(d->input_av);
}

// Bytes in one input plane, using the caller's line size, padding included. For 1080 rows of I420
// with a chroma line size of 960, plane 1 is 960 * 540 = 518400 bytes. Returns 0 without video.
size_t RawMuxer::input_plane_bytes(int plane, uint32_t linesize) const
{
    const AVPixFmtDescriptor *desc = av_pix_fmt_desc_get(d->input_av);
    if (!desc || !d->video)
        return 0;
    const int height = d->video->height;
    // Chroma rows are rounded up, so 1081 luma rows need 541 for I420. RGB formats have full
    // height in every plane.
    const int rows =
        plane > 0 && !(desc->flags & AV_PIX_FMT_FLAG_RGB) ? AV_CEIL_RSHIFT(height, desc->log2_chroma_h) : height;
    return size_t(linesize) * size_t(rows);
}

// Without video this does nothing and reports success. Four entries of `data` and `linesize` are
// always read, so both arrays need that length even for one-plane formats. The planes must be in
// input_format() at the opened size.
bool RawMuxer::write_video(const uint8_t *const data[], const uint32_t linesize[], int64_t pts, RawMuxError *error)
{
    if (!d->video)
        return true;
    AVFrame *frame = d->video_frame;
    // The encoder may still hold a reference to the previous picture. This call then gives the
    // frame a new buffer, so the new picture does not overwrite one waiting to be encoded.
    if (av_frame_make_writable(frame) < 0)
        return fail(error, RIR_OUTPUT_ERROR, QStringLiteral("Out of memory"));
    int src_linesize[4] = {};
    const uint8_t *src[4] = {};
    for (int i = 0; i < 4; ++i) {
        src[i] = data[i];
        src_linesize[i] = int(linesize[i]);
    }
    // Both paths honour the two different line sizes, so the pipeline's row padding need not match
    // the encoder's.
    if (d->sws)
        sws_scale(d->sws, src, src_linesize, 0, frame->height, frame->data, frame->linesize);
    else
        av_image_copy(frame->data, frame->linesize, src, src_linesize, d->input_av, frame->width, frame->height);
    frame->pts = pts;
    return d->encode(d->video, d->video_stream, frame, error);
}

// Takes planar float at the opened sample rate, `frames` samples per channel. An unknown track or
// an empty block is ignored with success. Samples that do not fill an encoder frame wait in the
// fifo for the next call or for finish().
bool RawMuxer::write_audio(size_t track, const float *const planes[], size_t frames, RawMuxError *error)
{
    if (track >= d->audio.size() || !frames)
        return true;
    AudioTrack &t = d->audio[track];
    const uint8_t *in[8] = {};
    for (int c = 0; c < t.codec->ch_layout.nb_channels && c < 8; ++c)
        in[c] = reinterpret_cast<const uint8_t *>(planes[c]);
    return d->convert_audio(t, in, int(frames), error) && d->drain_fifo(t, false, error);
}

// Ends the output and always closes it, whether or not an error occurred. Calling it when nothing
// is open succeeds.
bool RawMuxer::finish(RawMuxError *error)
{
    if (!d->format)
        return true;
    bool ok = true;
    if (d->header_written) {
        // A null frame drains the encoder, which may still hold delayed pictures.
        if (d->video)
            ok = d->encode(d->video, d->video_stream, nullptr, error);
        for (AudioTrack &track : d->audio) {
            // Order matters: the resampler's tail goes into the fifo, the fifo's rest into the
            // encoder, and only then is the encoder drained, because it accepts no frames
            // afterwards. Once `ok` is false the remaining steps are skipped, so the first error
            // is kept.
            ok = ok && d->convert_audio(track, nullptr, 0, error) && d->drain_fifo(track, true, error);
            ok = ok && d->encode(track.codec, track.stream, nullptr, error);
        }
        // Attempted even after an encoding error, so the container is still closed off as far as
        // possible. Its own failure is reported only if nothing failed earlier.
        const int ret = av_write_trailer(d->format);
        if (ok && ret < 0)
            ok = fail(error, d->write_error_code(ret),
                      QStringLiteral("Could not finish the file: %1").arg(av_error_text(ret)));
    }
    // The trailer may still sit in the I/O buffer, so a full disk can show up only at this flush.
    // The check must precede release(), which closes the I/O. AVFMT_NOFILE formats do their own
    // I/O and are left out.
    if (d->format->pb && !(d->format->oformat->flags & AVFMT_NOFILE)) {
        avio_flush(d->format->pb);
        if (ok && d->format->pb->error < 0)
            ok = fail(error, d->write_error_code(d->format->pb->error),
                      QStringLiteral("Could not finish the file: %1").arg(av_error_text(d->format->pb->error)));
    }
    d->release();
    return ok;
}

// Closes at once: no encoder is drained and no trailer is written.
void RawMuxer::abort()
{
    d->release();
}

bool RawMuxer::is_open() const
{
    return d->format != nullptr;
}

// The current position in the output, including bytes not flushed yet. It is 0 when closed, when
// the format has no I/O context, or when the position cannot be read.
uint64_t RawMuxer::bytes() const
{
    if (!d->format || !d->format->pb)
        return 0;
    const int64_t pos = avio_tell(d->format->pb);
    return pos > 0 ? uint64_t(pos) : 0;
}

} // namespace vex::output
