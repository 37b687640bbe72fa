#pragma once
// The containers and encoders of the linked FFmpeg for the custom FFmpeg
// output, and the fixed tables of which codecs a recording container takes.
#include <QByteArray>
#include <QList>
#include <QMetaType>

#include <cstdint>

enum FFmpegCodecType { AUDIO, VIDEO, UNKNOWN };

// Texts are borrowed from FFmpeg's static tables.
struct FFmpegCodec
{
    const char *name = nullptr;
    const char *long_name = nullptr;
    int id = 0;
    FFmpegCodecType type = AUDIO;

    bool operator==(const FFmpegCodec &other) const;
};
Q_DECLARE_METATYPE(FFmpegCodec)

struct FFmpegFormat
{
    const char *name = nullptr;
    const char *long_name = nullptr;
    const char *mime_type = nullptr;
    const char *extensions = nullptr;
    int audio_codec = 0;
    int video_codec = 0;
    const void *codec_tags = nullptr;

    FFmpegCodec GetDefaultEncoder(FFmpegCodecType codec_type) const;
    bool operator==(const FFmpegFormat &other) const;
};
Q_DECLARE_METATYPE(FFmpegFormat)

QList<FFmpegFormat> GetSupportedFormats();
QList<FFmpegCodec> GetFormatCodecs(const FFmpegFormat &format, bool ignore_compatibility);
bool FFCodecAndFormatCompatible(const char *codec, const char *format);
bool IsBuiltinCodec(const char *codec);
bool ContainerSupportsCodec(const QByteArray &container, const QByteArray &codec);
