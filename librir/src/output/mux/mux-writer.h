#pragma once

// One libavformat file or stream: its streams from the output's encoders, packets rescaled into them.

#include "rir/rir-encoder.h"
#include "rir/rir-output.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

struct AVFormatContext;

namespace vex::output {

struct MuxStreams
{
    rir_encoder_t *video = nullptr; // the first video track, videos[0]
    rir_encoder_t *videos[MAX_OUTPUT_VIDEO_ENCODERS] = {};
    rir_encoder_t *audio[MAX_OUTPUT_AUDIO_ENCODERS] = {};
    // The audio tracks' titles in the file when the output names them ("audio_names"): an empty
    // one gives the track no title. Otherwise each track is titled after its encoder.
    bool named_audio = false;
    std::string audio_names[MAX_OUTPUT_AUDIO_ENCODERS];
};

class FlvMultitrackMux;

// How a stream connects: the local address to bind ("default" or empty: any) and the address
// families to try ("IPv4+IPv6", "IPv4", "IPv6").
struct NetworkOptions
{
    std::string bind_ip;
    std::string ip_family;
};

enum class MuxWriteResult { Ok, NoSpace, Failed };

class MuxWriter
{
public:
    MuxWriter();
    MuxWriter(const MuxWriter &) = delete;
    MuxWriter &operator=(const MuxWriter &) = delete;
    ~MuxWriter();

    // Opens `target` (a path or a URL) and writes the header. `format` empty: from the name.
    // `muxer_settings`: "key=value" pairs separated by spaces, passed to the muxer and the protocol.
    bool open(const std::string &target, const std::string &format, const std::string &muxer_settings,
              const MuxStreams &streams, bool network, QString *error, const NetworkOptions &net = {});
    MuxWriteResult write(const encoder_packet *packet, QString *error);
    // Writes the trailer and closes; false when the file could not be finished.
    bool close(QString *error);
    // Drops a broken connection without a trailer.
    void abort();
    // Later packets are written relative to this time (a split file or a saved replay starts at zero).
    void rebase(int64_t usec) { m_offset_usec = usec; }
    bool is_open() const { return m_context != nullptr; }
    uint64_t bytes() const;
    // A chapter mark at `usec` (the packets' clock) named `name`; muxers that keep chapters write it.
    bool add_chapter(const std::string &name, int64_t usec);
    // How long the last write() took, in nanoseconds (for a stream: handing the packet to the connection).
    int64_t last_write_ns() const { return m_last_write_ns; }
    // The stop code of the last failed open.
    int last_open_code() const { return m_open_code; }
    // Runs on each new context before its header is written (a muxer's own I/O callbacks, say).
    void set_prepare(std::function<void(AVFormatContext *)> prepare) { m_prepare = std::move(prepare); }

private:
    void close_io();

    AVFormatContext *m_context = nullptr;
    int m_video_index[MAX_OUTPUT_VIDEO_ENCODERS] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    // FLV with more than one video track: written by our own multitrack writer, the context only
    // holds the connection or file.
    std::unique_ptr<FlvMultitrackMux> m_multitrack;
    int m_audio_index[MAX_OUTPUT_AUDIO_ENCODERS] = {-1, -1, -1, -1, -1, -1};
    rir_encoder_t *m_audio_encoder[MAX_OUTPUT_AUDIO_ENCODERS] = {};
    int64_t m_offset_usec = 0;
    int64_t m_end_usec = 0; // the latest packet time written, on the file's clock
    int64_t m_last_write_ns = 0;
    int m_open_code = RIR_OUTPUT_SUCCESS;
    bool m_header_written = false;
    bool m_custom_io = false;       // our own connection instead of a libavformat protocol
    bool m_fragmented_file = false; // an MP4 or MOV recording written in fragments to survive a crash
    std::function<void(AVFormatContext *)> m_prepare;
};

} // namespace vex::output
