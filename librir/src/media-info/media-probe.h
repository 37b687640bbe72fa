#pragma once

// Opening media through FFmpeg for the media-information calls.

extern "C" {
#include <libavformat/avformat.h>
}

#include <string>

namespace vex::media {

// The protocols a path or URL may use: local files and http(s) with what they stand on.
inline constexpr const char *kProtocolWhitelist = "file,http,https,tcp,tls,crypto";

// Opens a local path or an http/https URL; null (with *error set) when it does not open.
AVFormatContext *open_input(const char *path, std::string *error);

// Decodes the first picture of a stream (or the stream's attached picture) into 4-byte
// pixels of the given format; false when there is none.
bool decode_first_picture(AVFormatContext *fmt, int stream_index, AVPixelFormat out_format, std::string *pixels,
                          int *width, int *height);

} // namespace vex::media
