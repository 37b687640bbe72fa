// Pausing a recording: packets of frames captured while paused stay out and later ones shift back over the
// paused time, the video resuming at a key frame. Video is judged by its frame's capture time, so frames
// still inside the encoder at either edge land on the right side; audio follows the cuts the video made.
#include "output/mux/mux-output-internal.h"

#include "rir/platform.h"
#include "rir/rir-output.h"

#include <algorithm>

namespace vex::output::mux {

namespace {

int64_t usec_to_ticks(int64_t usec, const encoder_packet &packet)
{
    if (!packet.timebase_num)
        return 0;
    const int64_t scale = int64_t(packet.timebase_num) * 1000000;
    return (usec * packet.timebase_den + scale / 2) / scale;
}

int64_t ticks_to_usec(int64_t ticks, const encoder_packet &packet)
{
    return packet.timebase_den ? ticks * 1000000 * packet.timebase_num / packet.timebase_den : 0;
}

// When the packet's frame entered the encoder; the time it came out when that is not known.
uint64_t capture_ns()
{
    const encoder_packet_time *times = vex::encoder::delivering_packet_time();
    return times && times->cts ? times->cts : os_gettime_ns();
}

// The pause `ns` lies in: true with its start.
bool paused_at(rir_output_t *output, uint64_t ns, uint64_t *start)
{
    std::lock_guard lock(output->pause_mutex);
    for (const auto &[from, to] : output->pause_spans)
        if (ns >= from && ns < to) {
            *start = from;
            return true;
        }
    return false;
}

// A pause that has not ended before `ns`: frames still to come may fall into it.
bool pause_ahead(rir_output_t *output, uint64_t ns)
{
    std::lock_guard lock(output->pause_mutex);
    for (const auto &span : output->pause_spans)
        if (span.second > ns)
            return true;
    return false;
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

// A video packet kept in its place: the timeline's bookkeeping, then the shift.
void keep_video(MuxOutput *m, encoder_packet &packet)
{
    if (m->have_video)
        m->video_step = packet.dts - m->last_video_dts;
    m->last_video_dts = packet.dts;
    m->have_video = true;
    const int64_t step = m->video_step > 0 ? m->video_step : 1;
    m->kept_video_end_usec = std::max(m->kept_video_end_usec, ticks_to_usec(packet.pts + step, packet));
    shift_back(m, packet);
}

// Held audio whose time the video has decided goes on, in order, into the queue.
void release_audio(MuxOutput *m)
{
    const bool undecided_ahead = !m->pause_group.empty() || pause_ahead(m->output, m->video_capture_ns);
    while (!m->resume_audio.empty()) {
        OwnedPacket &audio = m->resume_audio.front();
        const int64_t t = audio.packet.dts_usec;
        const bool decided = m->resume_pending ? t < m->audio_cut_usec : t < m->kept_video_end_usec || !undecided_ahead;
        if (!decided)
            break;
        if (keep_audio(m, audio.packet))
            m->queue.push_back(std::move(audio));
        m->resume_audio.pop_front();
    }
}

void enter_pause(MuxOutput *m)
{
    m->resume_pending = true;
    m->audio_cut_usec = m->kept_video_end_usec;
    release_audio(m);
}

// The held group is kept whole (one of its frames was captured before the pause) or left out whole.
void decide_group(MuxOutput *m, bool keep)
{
    std::deque<OwnedPacket> group = std::move(m->pause_group);
    m->pause_group.clear();
    if (!keep) {
        enter_pause(m);
        return;
    }
    for (OwnedPacket &held : group) {
        keep_video(m, held.packet);
        m->queue.push_back(std::move(held));
    }
    release_audio(m);
}

// Paused: a key frame captured after the pause resumes the recording, directly after the last kept frame.
void resume_at(MuxOutput *m, OwnedPacket &owned)
{
    encoder_packet &packet = owned.packet;
    if (m->have_video) {
        const int64_t step = m->video_step > 0 ? m->video_step : 1;
        const int64_t gap_ticks = packet.dts - m->last_video_dts - step;
        if (gap_ticks > 0) {
            m->pause_shift_video += gap_ticks;
            m->pause_shift_usec += ticks_to_usec(gap_ticks, packet);
        }
    }
    m->resume_pending = false;
    m->resume_usec = ticks_to_usec(packet.pts, packet);
    keep_video(m, packet);
    m->queue.push_back(std::move(owned));
    release_audio(m);
}

bool video_across_pause(MuxOutput *m, OwnedPacket &owned)
{
    encoder_packet &packet = owned.packet;
    const uint64_t captured = capture_ns();
    m->video_capture_ns = std::max(m->video_capture_ns, captured);
    // A frame later than every one before it in presentation order opens a group: the frames before it
    // come out after it and lean on it.
    const bool anchor = !m->have_pts || packet.pts > m->max_video_pts;
    const int64_t previous_anchor = m->max_video_pts;
    const uint64_t previous_capture = m->anchor_capture_ns;
    const bool had_anchor = m->have_pts;
    if (anchor) {
        m->have_pts = true;
        m->max_video_pts = packet.pts;
        m->anchor_capture_ns = captured;
    }
    uint64_t pause_start = 0;
    const bool paused = paused_at(m->output, captured, &pause_start);

    if (!m->pause_group.empty()) {
        if (anchor) {
            // The frame that decides never came (skipped): what is held was captured in the pause.
            decide_group(m, false);
        } else {
            const bool first = packet.pts == m->group_first_pts;
            m->pause_group.push_back(std::move(owned));
            if (first)
                decide_group(m, captured < m->group_pause_ns);
            return false;
        }
    }
    if (m->resume_pending) {
        if (!packet.keyframe || paused) {
            if (!paused)
                if (rir_encoder_t *video = rir_output_get_video_encoder(m->output))
                    rir_encoder_set_request_keyframe(video, true);
            return false;
        }
        resume_at(m, owned);
        return false;
    }
    if (anchor && paused) {
        if (!m->have_video || !had_anchor || previous_capture >= pause_start || packet.pts == previous_anchor + 1) {
            enter_pause(m);
            return false;
        }
        m->group_first_pts = previous_anchor + 1;
        m->group_pause_ns = pause_start;
        m->pause_group.push_back(std::move(owned));
        return false;
    }
    keep_video(m, packet);
    release_audio(m);
    return true;
}

bool audio_across_pause(MuxOutput *m, OwnedPacket &owned)
{
    encoder_packet &packet = owned.packet;
    const bool undecided = m->resume_pending || !m->pause_group.empty() ||
                           pause_ahead(m->output, m->video_capture_ns) || !m->resume_audio.empty();
    if (!undecided)
        return keep_audio(m, packet);
    // Past the cut while still paused: captured before the key frame that will resume, so it stays out
    // rather than pile up through a long pause.
    if (m->resume_pending && packet.dts_usec >= m->audio_cut_usec && m->output->paused.load())
        return false;
    m->resume_audio.push_back(std::move(owned));
    release_audio(m);
    return false;
}

} // namespace

void reset_pause(MuxOutput *m)
{
    m->resume_pending = false;
    m->pause_shift_usec = 0;
    m->pause_shift_video = 0;
    m->last_video_dts = 0;
    m->video_step = 0;
    m->have_video = false;
    m->resume_usec = 0;
    std::fill(std::begin(m->have_audio), std::end(m->have_audio), false);
    m->resume_audio.clear();
    m->have_pts = false;
    m->max_video_pts = 0;
    m->anchor_capture_ns = 0;
    m->video_capture_ns = 0;
    m->kept_video_end_usec = 0;
    m->audio_cut_usec = 0;
    m->pause_group.clear();
    m->group_first_pts = 0;
    m->group_pause_ns = 0;
}

// Under m->mutex. False: the packet is left out of a paused recording, or held and queued later.
bool keep_across_pause(MuxOutput *m, OwnedPacket &owned)
{
    if (!rir_output_get_video_encoder(m->output)) {
        // Sound alone: its packets carry no capture time, so the pause takes what comes out meanwhile.
        if (m->output->paused.load())
            return false;
        return keep_audio(m, owned.packet);
    }
    if (owned.packet.type == RIR_ENCODER_VIDEO)
        return video_across_pause(m, owned);
    return audio_across_pause(m, owned);
}

} // namespace vex::output::mux
