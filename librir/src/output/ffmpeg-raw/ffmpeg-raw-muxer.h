#pragma once

// Encoders and the muxer of "ffmpeg_output": raw video and float audio encoded with libavcodec and
// written with libavformat to a file or a network URL.

#include "rir/rir-video.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vex::output {

struct RawMuxSettings
{
    std::string url;
    std::string format_name;
    std::string mime_type;
    std::string muxer_settings; // "key=value key=value"

    // Video: no stream when both the name and the id are empty.
    std::string video_encoder;
    int video_encoder_id = 0;
    std::string video_settings;
    int64_t video_bitrate = 0; // kbit/s
    int gop_size = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t fps_num = 30;
    uint32_t fps_den = 1;
    video_colorspace colorspace = VIDEO_CS_709;
    video_range_type range = VIDEO_RANGE_PARTIAL;

    // Audio: one stream per entry of track_names, float planar input at sample_rate.
    std::string audio_encoder;
    int audio_encoder_id = 0;
    std::string audio_settings;
    int64_t audio_bitrate = 0; // kbit/s
    uint32_t sample_rate = 48000;
    size_t channels = 2;
    std::vector<std::string> track_names; // stream titles, empty for none
};

// A failure: a RIR_OUTPUT_* stop code and a readable text.
struct RawMuxError
{
    int code = 0;
    QString text;
};

class RawMuxer
{
public:
    RawMuxer();
    RawMuxer(const RawMuxer &) = delete;
    RawMuxer &operator=(const RawMuxer &) = delete;
    ~RawMuxer();

    // Opens the encoders, the target and writes the header. `cancel` aborts a connection that hangs.
    bool open(const RawMuxSettings &settings, const std::atomic<bool> *cancel, RawMuxError *error);
    bool has_video() const;
    bool has_audio() const;
    // The format and size video frames are handed in: the encoder's own when the pipeline converts into
    // it, else BGRA that the muxer converts.
    video_format input_format() const;
    uint32_t width() const;
    uint32_t height() const;
    // Bytes of plane `plane` of one input frame with the given line size.
    size_t input_plane_bytes(int plane, uint32_t linesize) const;
    int input_planes() const;

    bool write_video(const uint8_t *const data[], const uint32_t linesize[], int64_t pts, RawMuxError *error);
    // `planes` holds `channels` float planes of `frames` samples.
    bool write_audio(size_t track, const float *const planes[], size_t frames, RawMuxError *error);
    // Drains the encoders, writes the trailer and closes.
    bool finish(RawMuxError *error);
    // Closes without a trailer.
    void abort();
    bool is_open() const;
    uint64_t bytes() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace vex::output
