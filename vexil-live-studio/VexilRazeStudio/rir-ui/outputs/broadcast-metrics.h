#pragma once
// Broadcast performance metrics carried in the video stream: on every video
// key frame of a multitrack stream, three user-data SEI messages (an AV1
// metadata OBU for AV1) with the frame's timestamps and the frame counts since
// the previous key frame of the same track.
#include <rir/rir-encoder.h>
#include <rir/rir-output.h>

#include <cstdint>

// The number of video tracks an output's metrics record holds; packets of
// tracks past it go out unchanged.
constexpr size_t kBpmMaxTracks = 6;

// Packet callback of the stream output; data is not used.
void bpm_inject(rir_output_t *output, encoder_packet *pkt, encoder_packet_time *pkt_time, void *param);
// Forgets the output's counters; call only after the callback was removed from it.
void bpm_destroy(rir_output_t *output);

// The message identifiers, in the byte order written.
extern const uint8_t bpm_ts_uuid[16];
extern const uint8_t bpm_sm_uuid[16];
extern const uint8_t bpm_erm_uuid[16];
