/*
 * Lists FFmpeg's muxers and encoders as small value types, and answers whether a codec fits a
 * container. Two sources are used: the first functions ask the linked FFmpeg library, while
 * IsBuiltinCodec and ContainerSupportsCodec look only at the constant tables here. The two can
 * therefore disagree about the same pair of names.
 */
#include "ffmpeg-utils.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <QHash>
#include <QSet>

#include <cstring>

namespace {

// Null and empty text count as equal, which also keeps null away from strcmp.
bool same_text(const char *a, const char *b)
{
    return std::strcmp(a ? a : "", b ? b : "") == 0;
}

FFmpegCodecType codec_type_of(AVMediaType type)
{
    if (type == AVMEDIA_TYPE_AUDIO)
        return AUDIO;
    if (type == AVMEDIA_TYPE_VIDEO)
        return VIDEO;
    return UNKNOWN;
}

bool is_output_device(const AVClass *av_class)
{
    if (!av_class)
        return false;
    switch (av_class->category) {
    case AV_CLASS_CATEGORY_DEVICE_VIDEO_OUTPUT:
    case AV_CLASS_CATEGORY_DEVICE_AUDIO_OUTPUT:
    case AV_CLASS_CATEGORY_DEVICE_OUTPUT:
        return true;
    default:
        return false;
    }
}

const QSet<QByteArray> builtin_codecs = {"h264", "hevc", "av1",       "prores",    "aac",      "opus",
                                         "alac", "flac", "pcm_s16le", "pcm_s24le", "pcm_f32le"};

const QSet<QByteArray> mp4_codecs = {"h264", "hevc", "av1",       "aac",       "opus",
                                     "alac", "flac", "pcm_s16le", "pcm_s24le", "pcm_f32le"};
const QSet<QByteArray> mov_codecs = {"h264", "hevc", "prores", "aac", "alac", "pcm_s16le", "pcm_s24le", "pcm_f32le"};

// An empty set means that every codec is accepted, as for mkv; a container that is not listed
// accepts none. The mp4 and mov sets are copied in during static initialization, so they must stay
// defined above this table.
const QHash<QByteArray, QSet<QByteArray>> container_codecs = {
    {"flv", {"h264", "aac"}},
    {"mpegts", {"h264", "hevc", "aac", "opus"}},
    {"hls", {"h264", "hevc", "aac"}},
    {"mp4", mp4_codecs},
    {"fragmented_mp4", mp4_codecs},
    {"hybrid_mp4", mp4_codecs},
    {"mov", mov_codecs},
    {"fragmented_mov", mov_codecs},
    {"mkv", {}},
};

} // namespace

// Several encoders can share one codec id, so the name has to match as well.
bool FFmpegCodec::operator==(const FFmpegCodec &other) const
{
    return id == other.id && same_text(name, other.name);
}

bool FFmpegFormat::operator==(const FFmpegFormat &other) const
{
    return same_text(name, other.name) && same_text(mime_type, other.mime_type);
}

FFmpegCodec FFmpegFormat::GetDefaultEncoder(FFmpegCodecType codec_type) const
{
    if (codec_type == UNKNOWN)
        return {};
    const int codec_id = codec_type == VIDEO ? video_codec : audio_codec;
    if (!codec_id)
        return {};
    if (const AVCodec *codec = avcodec_find_encoder(AVCodecID(codec_id)))
        return {codec->name, codec->long_name, int(codec->id), codec_type_of(codec->type)};
    // The format names a codec but the library has no encoder for it. The result then carries the
    // format's name with the codec id, so it differs from the empty result for no codec at all.
    return {name, nullptr, codec_id, codec_type};
}

QList<FFmpegFormat> GetSupportedFormats()
{
    QList<FFmpegFormat> formats;
    void *opaque = nullptr;
    while (const AVOutputFormat *format = av_muxer_iterate(&opaque)) {
        // Muxers that write to a playback or display device are left out, since they produce no
        // file or stream.
        if (is_output_device(format->priv_class))
            continue;
        formats.append({format->name, format->long_name, format->mime_type, format->extensions,
                        int(format->audio_codec), int(format->video_codec), format->codec_tag});
    }
    return formats;
}

QList<FFmpegCodec> GetFormatCodecs(const FFmpegFormat &format, bool ignore_compatibility)
{
    QList<FFmpegCodec> codecs;
    const auto *tags = static_cast<const AVCodecTag *const *>(format.codec_tags);
    void *opaque = nullptr;
    while (const AVCodec *codec = av_codec_iterate(&opaque)) {
        if (!av_codec_is_encoder(codec))
            continue;
        // Without a tag table nothing can be matched, so such a format gets an empty list unless
        // compatibility is ignored.
        if (!ignore_compatibility && (!tags || av_codec_get_tag(tags, codec->id) == 0))
            continue;
        codecs.append({codec->name, codec->long_name, int(codec->id), codec_type_of(codec->type)});
    }
    return codecs;
}

bool FFCodecAndFormatCompatible(const char *codec, const char *format)
{
    if (!codec || !format)
        return false;
    const AVOutputFormat *output_format = av_guess_format(format, nullptr, nullptr);
    const AVCodecDescriptor *descriptor = avcodec_descriptor_get_by_name(codec);
    if (!output_format || !descriptor)
        return false;
    // The query can also return 0 or a negative value when FFmpeg cannot tell; only a definite 1
    // counts as compatible.
    return avformat_query_codec(output_format, descriptor->id, FF_COMPLIANCE_NORMAL) == 1;
}

bool IsBuiltinCodec(const char *codec)
{
    return builtin_codecs.contains(QByteArray(codec));
}

bool ContainerSupportsCodec(const QByteArray &container, const QByteArray &codec)
{
    const auto found = container_codecs.constFind(container);
    if (found == container_codecs.constEnd())
        return false;
    // For example, mov with opus is false, mkv with any name is true, and an unlisted container is
    // false even for h264.
    return found->isEmpty() || found->contains(codec);
}
