#pragma once

// Packets of an FFmpeg encoder kept until the core asks for them, one per encode call.

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "rir/rir-encoder.h"

#include <deque>
#include <vector>

namespace vex::encoder {

class AvPacketQueue
{
public:
    ~AvPacketQueue() { clear(); }
    // Receives every packet the context has ready; false on an encoder error.
    bool drain(AVCodecContext *context);
    // Fills `packet` from the oldest packet (valid until the next call) and reports whether there was one.
    void take(encoder_packet *packet, bool *received, rir_encoder_type type, AVRational timebase);
    void clear();

private:
    std::deque<AVPacket *> m_ready;
    std::vector<uint8_t> m_current;
};

} // namespace vex::encoder
