// Pausing a recording: packets of the paused time stay out and later ones shift back over it, the
// video resuming at a key frame.
#include "output/mux-output-internal.h"

#include "rir/rir-output.h"

namespace vex::output::mux {

namespace {

int64_t usec_to_ticks(int64_t usec, const encoder_packet &packet)
{
    if (!packet.timebase_num)
        return 0;
    const int64_t scale = int64_t(packet.timebase_num) * 1000000;
    return (usec * packet.timebase_den + scale / 2) / scale;
}

void shift_back(MuxOutput *m, encoder_packet &packet)
{
    if (!m->pause_shift_usec && !m->pause_shift_video)
        return;
    const int64_t ticks =
        packet.type == RIR_ENCODER_VIDEO ? m->pause_shift_video : usec_to_ticks(m->pause_shift_usec, packet);
    packet.pts -= ticks;
    packet.dts -= ticks;
    packet.dts_usec -= m->pause_shift_usec;
    packet.sys_dts_usec -= m->pause_shift_usec;
}

// Audio of the paused time or already overtaken by kept audio stays out: its track keeps rising.
bool keep_audio(MuxOutput *m, encoder_packet &packet)
{
    if (m->resume_usec && packet.dts_usec < m->resume_usec)
        return false;
    shift_back(m, packet);
    const size_t track = packet.track_idx < MAX_OUTPUT_AUDIO_ENCODERS ? packet.track_idx : 0;
    if (m->have_audio[track] && packet.dts_usec <= m->last_audio_usec[track])
        return false;
    m->have_audio[track] = true;
    m->last_audio_usec[track] = packet.dts_usec;
    return true;
}

} // namespace

// Under m->mutex. False: the packet is left out of a paused recording.
bool keep_across_pause(MuxOutput *m, OwnedPacket &owned)
{
    encoder_packet &packet = owned.packet;
    if (m->output->paused.load()) {
        if (m->have_video)
            m->resume_pending = true;
        return false;
    }
    if (!m->resume_pending) {
        if (packet.type == RIR_ENCODER_VIDEO) {
            if (m->have_video)
                m->video_step = packet.dts - m->last_video_dts;
            m->last_video_dts = packet.dts;
            m->have_video = true;
            shift_back(m, packet);
            return true;
        }
        return keep_audio(m, packet);
    }
    if (packet.type == RIR_ENCODER_AUDIO) {
        m->resume_audio.push_back(std::move(owned));
        return false;
    }
    if (!packet.keyframe) {
        if (rir_encoder_t *video = rir_output_get_video_encoder(m->output))
            rir_encoder_set_request_keyframe(video, true);
        return false;
    }
    // The key frame follows the last kept frame directly: the paused time is taken out.
    const int64_t step = m->video_step > 0 ? m->video_step : 1;
    const int64_t gap_ticks = packet.dts - m->last_video_dts - step;
    const int64_t resume_usec = packet.dts_usec;
    if (gap_ticks > 0) {
        m->pause_shift_video += gap_ticks;
        m->pause_shift_usec +=
            gap_ticks * 1000000 * packet.timebase_num / (packet.timebase_den ? packet.timebase_den : 1);
    }
    m->last_video_dts = packet.dts;
    m->resume_pending = false;
    m->resume_usec = resume_usec;
    shift_back(m, packet);
    m->queue.push_back(std::move(owned));
    for (OwnedPacket &audio : m->resume_audio)
        if (keep_audio(m, audio.packet))
            m->queue.push_back(std::move(audio));
    m->resume_audio.clear();
    return false;
}

} // namespace vex::output::mux
