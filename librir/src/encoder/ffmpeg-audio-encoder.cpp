// "ffmpeg_aac" and "ffmpeg_opus": audio through FFmpeg's AAC and libopus encoders.
#include "encoder/av-packets.h"
#include "encoder/encoder-internal.h"

#include "rir/base.h"
#include "rir/rir-data.h"
#include "rir/rir-properties.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

#include <cstring>

namespace vex::encoder {
namespace {

// Wraps two FFmpeg encoders, AAC and Opus, as encoder types that differ only in a small constant
// record and a few thin callbacks. audio_create opens the codec context and reuses one AVFrame for
// all input; audio_encode points that frame at the caller's samples, sends it, and moves the
// finished packets through a queue that gives out one per call. The rate and sample format settled
// at creation are reported by audio_info. Registration has to happen before either id can be
// found.
struct AudioType
{
    const char *id;
    const char *codec;
    const char *ffmpeg_name;
    const char *display;
    int default_bitrate;
};

const AudioType kAac{"ffmpeg_aac", "aac", "aac", "FFmpeg AAC", 160};
const AudioType kOpus{"ffmpeg_opus", "opus", "libopus", "FFmpeg Opus", 160};

struct AudioEncoder
{
    const AudioType *type = nullptr;
    rir_encoder_t *encoder = nullptr;
    AVCodecContext *context = nullptr;
    AVFrame *frame = nullptr;
    AvPacketQueue packets;
    // Codec configuration copied from the context after opening; audio_extra_data lends out
    // pointers into it.
    std::vector<uint8_t> extra;
};

void audio_defaults(rir_data_t *settings, int bitrate)
{
    rir_data_set_default_int(settings, "bitrate", bitrate);
    rir_data_set_default_string(settings, "rate_control", "CBR");
}

void aac_defaults(rir_data_t *settings)
{
    audio_defaults(settings, kAac.default_bitrate);
}

void opus_defaults(rir_data_t *settings)
{
    audio_defaults(settings, kOpus.default_bitrate);
}

rir_properties_t *audio_properties(void *)
{
    rir_properties_t *props = rir_properties_create();
    rir_properties_add_int(props, "bitrate", "Bitrate", 32, 512, 16);
    return props;
}

// Also cleans up after a failed open, when the frame is still null; FFmpeg's free functions accept
// that.
void audio_destroy(void *data)
{
    auto *a = static_cast<AudioEncoder *>(data);
    if (!a)
        return;
    a->packets.clear();
    av_frame_free(&a->frame);
    avcodec_free_context(&a->context);
    delete a;
}

void *audio_create(const AudioType *type, rir_data_t *settings, rir_encoder_t *encoder)
{
    const AVCodec *codec = avcodec_find_encoder_by_name(type->ffmpeg_name);
    if (!codec) {
        blog(LOG_WARNING, "[%s] encoder '%s' is not available", type->id, type->ffmpeg_name);
        return nullptr;
    }
    auto *a = new AudioEncoder;
    a->type = type;
    a->encoder = encoder;
    a->context = avcodec_alloc_context3(codec);
    AVCodecContext *c = a->context;
    int rate = int(sample_rate(encoder));
    // Opus only takes its own rates; the core's 44.1 kHz becomes 48 kHz at the encoder.
    if (std::strcmp(type->codec, "opus") == 0 && rate != 48000 && rate != 24000 && rate != 16000 && rate != 12000 &&
        rate != 8000)
        rate = 48000;
    c->sample_rate = rate;
    av_channel_layout_default(&c->ch_layout, int(channels(encoder)));
    // libopus takes interleaved float and FFmpeg's AAC encoder planar float; audio_encode and
    // audio_info derive the plane layout from this.
    c->sample_fmt = std::strcmp(type->codec, "opus") == 0 ? AV_SAMPLE_FMT_FLT : AV_SAMPLE_FMT_FLTP;
    // The setting is in kilobits: 160 becomes 160000 bits per second.
    c->bit_rate = rir_data_get_int(settings, "bitrate") * 1000;
    // One tick is one sample, so at 48000 Hz a pts of 48000 is one second.
    c->time_base = AVRational{1, rate};
    // Must be set before opening: it makes the codec put its configuration in extradata instead of
    // in the stream.
    c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(c, codec, nullptr) < 0) {
        blog(LOG_WARNING, "[%s] failed to open the encoder of '%s'", type->id, encoder->name.c_str());
        audio_destroy(a);
        return nullptr;
    }
    a->frame = av_frame_alloc();
    a->frame->format = c->sample_fmt;
    a->frame->sample_rate = c->sample_rate;
    av_channel_layout_copy(&a->frame->ch_layout, &c->ch_layout);
    if (c->extradata_size > 0)
        a->extra.assign(c->extradata, c->extradata + c->extradata_size);
    blog(LOG_INFO, "[%s] encoder '%s': %d Hz, %d channels, bitrate %lld", type->id, encoder->name.c_str(), rate,
         c->ch_layout.nb_channels, rir_data_get_int(settings, "bitrate"));
    return a;
}

void *aac_create(rir_data_t *settings, rir_encoder_t *encoder)
{
    return audio_create(&kAac, settings, encoder);
}

void *opus_create(rir_data_t *settings, rir_encoder_t *encoder)
{
    return audio_create(&kOpus, settings, encoder);
}

bool audio_encode(void *data, encoder_frame *frame, encoder_packet *packet, bool *received)
{
    auto *a = static_cast<AudioEncoder *>(data);
    *received = false;
    int ret;
    if (frame) {
        a->frame->nb_samples = int(frame->frames);
        const bool planar = av_sample_fmt_is_planar(a->context->sample_fmt);
        // Stereo has two planes when planar, but a single one holding both channels when
        // interleaved.
        const int planes = planar ? a->context->ch_layout.nb_channels : 1;
        for (int i = 0; i < planes && i < MAX_AV_PLANES; ++i) {
            // The samples are only borrowed. The frame has no reference-counted buffers, so
            // avcodec_send_frame copies what it keeps.
            a->frame->data[i] = frame->data[i];
            a->frame->extended_data = a->frame->data;
            a->frame->linesize[i] = int(frame->linesize[i]);
        }
        a->frame->pts = frame->pts;
        ret = avcodec_send_frame(a->context, a->frame);
    } else {
        ret = avcodec_send_frame(a->context, nullptr);
        // A flush is repeated until no packet is left, and FFmpeg answers each null frame after
        // the first with end of file, which is no error here.
        if (ret == AVERROR_EOF)
            ret = 0;
    }
    if (ret < 0 || !a->packets.drain(a->context))
        return false;
    // Hands out one packet at most; others that were drained wait in the queue for later calls.
    a->packets.take(packet, received, RIR_ENCODER_AUDIO, a->context->time_base);
    return true;
}

size_t audio_frame_size(void *data)
{
    auto *a = static_cast<AudioEncoder *>(data);
    // A codec that takes any number of samples reports 0, and 1024 is used then.
    return a->context->frame_size > 0 ? size_t(a->context->frame_size) : 1024;
}

bool audio_extra_data(void *data, uint8_t **extra, size_t *size)
{
    auto *a = static_cast<AudioEncoder *>(data);
    // The pointer given out belongs to the encoder and ends with audio_destroy.
    if (a->extra.empty())
        return false;
    *extra = a->extra.data();
    *size = a->extra.size();
    return true;
}

void audio_info(void *data, audio_convert_info *info)
{
    auto *a = static_cast<AudioEncoder *>(data);
    // The rate actually opened, which for Opus can differ from the core's: 44100 in the core is
    // reported as 48000.
    info->samples_per_sec = uint32_t(a->context->sample_rate);
    info->format = av_sample_fmt_is_planar(a->context->sample_fmt) ? AUDIO_FORMAT_FLOAT_PLANAR : AUDIO_FORMAT_FLOAT;
    info->speakers = speaker_layout(a->context->ch_layout.nb_channels);
}

// Accepts the change without touching the open codec; a new bitrate is read at the next create.
bool audio_update(void *, rir_data_t *)
{
    return true;
}

const char *aac_name(void *)
{
    return kAac.display;
}

const char *opus_name(void *)
{
    return kOpus.display;
}

} // namespace

void register_ffmpeg_audio()
{
    rir_encoder_info info{};
    info.type = RIR_ENCODER_AUDIO;
    info.destroy = audio_destroy;
    info.encode = audio_encode;
    info.get_frame_size = audio_frame_size;
    info.get_properties = audio_properties;
    info.get_extra_data = audio_extra_data;
    info.get_audio_info = audio_info;
    info.update = audio_update;

    info.id = kAac.id;
    info.codec = kAac.codec;
    info.get_name = aac_name;
    info.create = aac_create;
    info.get_defaults = aac_defaults;
    rir_register_encoder(&info);

    // The table is reused: registration copies it, so the shared callbacks carry over and only the
    // fields that differ are replaced.
    info.id = kOpus.id;
    info.codec = kOpus.codec;
    info.get_name = opus_name;
    info.create = opus_create;
    info.get_defaults = opus_defaults;
    rir_register_encoder(&info);
}

} // namespace vex::encoder
