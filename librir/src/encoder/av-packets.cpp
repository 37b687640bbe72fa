// Hands FFmpeg packets to the core one at a time.
#include "encoder/av-packets.h"

#include <cstring>

namespace vex::encoder {

bool AvPacketQueue::drain(AVCodecContext *context)
{
    for (;;) {
        AVPacket *packet = av_packet_alloc();
        const int ret = avcodec_receive_packet(context, packet);
        if (ret == AVERROR(EAGAIN) || ret == AVERROR_EOF) {
            av_packet_free(&packet);
            return true;
        }
        if (ret < 0) {
            av_packet_free(&packet);
            return false;
        }
        m_ready.push_back(packet);
    }
}

void AvPacketQueue::take(encoder_packet *packet, bool *received, rir_encoder_type type, AVRational timebase)
{
    *received = false;
    if (m_ready.empty())
        return;
    AVPacket *av = m_ready.front();
    m_ready.pop_front();
    m_current.assign(av->data, av->data + av->size);
    packet->data = m_current.data();
    packet->size = m_current.size();
    packet->pts = av->pts;
    packet->dts = av->dts;
    packet->timebase_num = timebase.num;
    packet->timebase_den = timebase.den;
    packet->type = type;
    packet->keyframe = (av->flags & AV_PKT_FLAG_KEY) != 0;
    av_packet_free(&av);
    *received = true;
}

void AvPacketQueue::clear()
{
    for (AVPacket *packet : m_ready)
        av_packet_free(&packet);
    m_ready.clear();
}

} // namespace vex::encoder
