#pragma once

// FLV with several video tracks in one byte stream, in the multitrack form of the enhanced FLV tags:
// the first video and audio track as classic AVC/AAC tags (readable by every ingest), every further
// track as a one-track multitrack tag with its track id, codec and own sequence header. The metadata
// lists each further track's size and bitrate under "videoTrackIdInfoMap".

#include "output/mux/mux-writer.h"

#include <cstdint>
#include <vector>

struct AVIOContext;

namespace vex::output {

class FlvMultitrackMux
{
public:
    // Writes the file header, the metadata and every track's sequence header into `pb`.
    bool open(AVIOContext *pb, const MuxStreams &streams, bool flush_each_tag, QString *error);
    // One packet as a tag of its track; false when writing failed.
    bool write(const encoder_packet *packet, int64_t offset_usec, QString *error);
    // Ends the stream (sequence ends of the video tracks).
    bool close(QString *error);

private:
    bool put_tag(uint8_t type, uint32_t timestamp_ms, const std::vector<uint8_t> &body, QString *error);
    bool video_sequence_header(size_t track, QString *error);
    bool audio_sequence_header(size_t track, QString *error);

    AVIOContext *m_pb = nullptr;
    MuxStreams m_streams;
    bool m_flush = false;
    bool m_have_shift = false;
    int64_t m_shift_ms = 0; // makes the first timestamps non-negative
    uint32_t m_last_ms = 0;
};

// H.264 helpers: Annex-B units into 4-byte length-prefixed ones (data already in that form stays), and
// the decoder configuration record of an encoder's extra data (a record already stays).
std::vector<uint8_t> avc_length_prefixed(const uint8_t *data, size_t size);
std::vector<uint8_t> avc_configuration_record(const uint8_t *extra, size_t size);

} // namespace vex::output
