/*
 * Appends timing and frame-count messages to the video key frames of an output. For each such
 * packet, bpm_inject looks up or creates the output's record with entry_for, moves the counters on
 * with update_metrics and formats the packet's times. The three render functions then fill one
 * payload buffer each. The payloads are wrapped for the codec and written behind the frame bytes
 * in a new buffer, which replaces the packet's own. The list of records is shared under
 * bpm_metrics_mutex, while each track block has its own mutex. bpm_destroy frees an output's
 * blocks.
 */
#include "broadcast-metrics.h"

#include <rir/base.h>
#include <rir/bmem.h>
#include <rir/platform.h>
#include <rir/rir-sei.h>
#include <rir/rir-serializer.h>
#include <rir/rir-video.h>

#include <pthread.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

const uint8_t bpm_ts_uuid[16] = {0x0a, 0xec, 0xff, 0xe7, 0x52, 0x72, 0x4e, 0x2f,
                                 0xa6, 0x2f, 0xd1, 0x9c, 0xd6, 0x1a, 0x93, 0xb5};
const uint8_t bpm_sm_uuid[16] = {0xca, 0x60, 0xe7, 0x1c, 0x6a, 0x8b, 0x43, 0x88,
                                 0xa3, 0x77, 0x15, 0x1d, 0xf7, 0xbf, 0x8a, 0xc2};
const uint8_t bpm_erm_uuid[16] = {0xf1, 0xfb, 0xc1, 0xd5, 0x10, 0x1e, 0x4f, 0xb5,
                                  0xa6, 0x1e, 0xb8, 0xce, 0x3c, 0x07, 0xb8, 0xc0};

namespace {

enum TimestampType : uint8_t { kCts = 1, kFer = 2, kFerc = 3, kPir = 4 };

// A running total turned into a per-key-frame difference: curr is the latest total, prev the one
// before, and diff is what goes into the messages.
struct Counter
{
    uint32_t diff = 0;
    uint32_t prev = 0;
    uint32_t curr = 0;
};

struct Timestamp
{
    timespec when{};
    char text[64] = {};
    bool valid = false;
};

enum Payload { kTsPayload, kSmPayload, kErmPayload, kPayloads };

// The state of one video track. Blocks come from bzalloc, so no constructor runs and all-zero
// bytes must be a valid start: empty payload buffers, counters at 0 and no valid timestamps. A new
// member has to work from zero too.
struct track_metrics
{
    pthread_mutex_t mutex;
    Counter rendered_in;      // R-I: frames of the encoder's video output
    Counter rendered_out;     // R-O: frames encoded
    Counter rendered_skip;    // R-S: frames the encoder's video output skipped
    Counter session_rendered; // S-R
    Counter session_output;   // S-O
    Counter session_dropped;  // S-D
    Counter session_lagged;   // S-L
    array_output_data payload[kPayloads];
    bool rendered[kPayloads];
    Timestamp cts, fer, ferc, pir;
};

// Copied by value into the vector, so tracks holds plain pointers and copying an entry does not
// copy its blocks. free_track is what releases them.
struct output_metrics_entry
{
    rir_output_t *output = nullptr;
    track_metrics *tracks[kBpmMaxTracks] = {};
};

pthread_once_t bpm_once = PTHREAD_ONCE_INIT;
pthread_mutex_t bpm_metrics_mutex;
std::vector<output_metrics_entry> *bpm_metrics = nullptr;

void bpm_init()
{
    pthread_mutex_init(&bpm_metrics_mutex, nullptr);
    bpm_metrics = nullptr;
}

// Keeps the time as UTC text with milliseconds, cut off rather than rounded. For example,
// 1500000000 ns becomes 1970-01-01T00:00:01.500Z.
void set_timestamp(Timestamp &ts, uint64_t ns)
{
    os_nstime_to_timespec(ns, &ts.when);
    tm utc{};
    const time_t seconds = ts.when.tv_sec;
    gmtime_r(&seconds, &utc);
    char date[48] = {};
    strftime(date, sizeof(date), "%Y-%m-%dT%T", &utc);
    snprintf(ts.text, sizeof(ts.text), "%s.%03ldZ", date, long(ts.when.tv_nsec / 1000000));
    ts.valid = true;
}

void write_timestamp(serializer *s, const Timestamp &ts, uint8_t type)
{
    s_w8(s, 0x01);
    s_w8(s, type);
    // The terminating zero is written as well, so a reader can find the end of the text without a
    // length field.
    s_write(s, ts.text, std::strlen(ts.text) + 1);
}

// Drops what an earlier key frame may have left in the buffer, then starts it with the 16
// identifier bytes. The rendered flag stays false until the caller has written the whole payload.
void begin_payload(track_metrics *m, Payload which, serializer *s, const uint8_t *uuid)
{
    m->rendered[which] = false;
    array_output_serializer_free(&m->payload[which]);
    array_output_serializer_init(s, &m->payload[which]);
    s_write(s, uuid, 16);
}

void bpm_ts_sei_render(track_metrics *m)
{
    serializer s;
    begin_payload(m, kTsPayload, &s, bpm_ts_uuid);
    const Timestamp *stamps[] = {&m->cts, &m->fer, &m->ferc, &m->pir};
    const uint8_t types[] = {kCts, kFer, kFerc, kPir};
    uint8_t valid = 0;
    for (const Timestamp *ts : stamps)
        valid += ts->valid ? 1 : 0;
    // The count is stored less one. bpm_inject sets cts and pir for every frame it renders, so
    // valid is 2 to 4 here and the byte is 1 to 3.
    s_w8(&s, uint8_t((valid - 1) & 0x0F));
    for (size_t i = 0; i < 4; ++i)
        if (stamps[i]->valid)
            write_timestamp(&s, *stamps[i], types[i]);
    m->rendered[kTsPayload] = true;
}

void write_metric(serializer *s, uint8_t type, uint32_t value)
{
    s_w8(s, type);
    s_wb32(s, value);
}

void bpm_sm_sei_render(track_metrics *m)
{
    serializer s;
    begin_payload(m, kSmPayload, &s, bpm_sm_uuid);
    // Again a count less one: a single timestamp follows, so 0. The 0x03 after it stands in the
    // same way for the four metrics, and must change if one is added or removed.
    s_w8(&s, 0x00);
    write_timestamp(&s, m->pir, kPir);
    s_w8(&s, 0x03);
    write_metric(&s, 1, m->session_rendered.diff);
    write_metric(&s, 2, m->session_lagged.diff);
    write_metric(&s, 3, m->session_dropped.diff);
    write_metric(&s, 4, m->session_output.diff);
    m->rendered[kSmPayload] = true;
}

void bpm_erm_sei_render(track_metrics *m)
{
    serializer s;
    begin_payload(m, kErmPayload, &s, bpm_erm_uuid);
    s_w8(&s, 0x00);
    write_timestamp(&s, m->pir, kPir);
    // Three metrics follow, stored as 2.
    s_w8(&s, 0x02);
    write_metric(&s, 1, m->rendered_in.diff);
    write_metric(&s, 2, m->rendered_skip.diff);
    write_metric(&s, 3, m->rendered_out.diff);
    m->rendered[kErmPayload] = true;
}

// The subtraction is unsigned, so a total that wraps past 32 bits still gives the right
// difference: from 4294967290 to 10 is 16. With zero set, diff is 0 but prev still takes the
// current total, which makes this frame the base for the next difference.
void update_counter(Counter &c, uint32_t current, bool zero)
{
    c.curr = current;
    c.diff = zero ? 0 : c.curr - c.prev;
    c.prev = c.curr;
}

void update_metrics(rir_output_t *output, const encoder_packet *pkt, track_metrics *m)
{
    uint32_t in = 0, skipped = 0, encoded = 0;
    if (video_t *video = rir_encoder_video(pkt->encoder)) {
        in = video_output_get_total_frames(video);
        skipped = video_output_get_skipped_frames(video);
        encoded = rir_encoder_get_encoded_frames(pkt->encoder);
    } else {
        blog(LOG_ERROR, "update_metrics(): *video_t==null");
    }
    // A packet with pts 0 reports no differences, so totals gathered before it are not counted
    // into this track. If a track's first key frame has another pts, prev is still 0 and the full
    // totals are reported.
    const bool zero = pkt->pts == 0;
    if (zero)
        blog(LOG_DEBUG, "update_metrics(): Setting diffs to 0");
    update_counter(m->rendered_in, in, zero);
    update_counter(m->rendered_skip, skipped, zero);
    update_counter(m->rendered_out, encoded, zero);
    update_counter(m->session_rendered, rir_get_total_frames(), zero);
    update_counter(m->session_output, uint32_t(rir_output_get_total_frames(output)), zero);
    update_counter(m->session_dropped, uint32_t(rir_output_get_frames_dropped(output)), zero);
    update_counter(m->session_lagged, rir_get_lagged_frames(), zero);
}

// The mutex is destroyed without being taken, so no other thread may still be using the block. A
// null block, left by a failed mutex setup, is skipped.
void free_track(track_metrics *m)
{
    if (!m)
        return;
    for (array_output_data &payload : m->payload)
        array_output_serializer_free(&payload);
    pthread_mutex_destroy(&m->mutex);
    bfree(m);
}

// Under bpm_metrics_mutex.
output_metrics_entry &entry_for(rir_output_t *output)
{
    if (!bpm_metrics)
        bpm_metrics = new std::vector<output_metrics_entry>;
    // A linear search by output pointer. The returned reference is valid only until the vector
    // next changes, so callers copy the track pointer out before they unlock.
    for (output_metrics_entry &entry : *bpm_metrics)
        if (entry.output == output)
            return entry;
    output_metrics_entry entry;
    entry.output = output;
    for (track_metrics *&track : entry.tracks) {
        track = static_cast<track_metrics *>(bzalloc(sizeof(track_metrics)));
        // A track whose mutex cannot be set up keeps a null pointer. bpm_inject then leaves that
        // track's packets unchanged while the other tracks go on working.
        if (pthread_mutex_init(&track->mutex, nullptr) != 0) {
            bfree(track);
            track = nullptr;
        }
    }
    bpm_metrics->push_back(entry);
    return bpm_metrics->back();
}

void failed()
{
    blog(LOG_DEBUG, "%s: BPM injection processing failed", "bpm_inject");
}

} // namespace

void bpm_inject(rir_output_t *output, encoder_packet *pkt, encoder_packet_time *pkt_time, void *param)
{
    (void)param;
    pthread_once(&bpm_once, bpm_init);
    if (!output || !pkt) {
        blog(LOG_DEBUG, "%s: Null pointer arguments supplied, returning", "bpm_inject");
        return;
    }
    if (pkt->type != RIR_ENCODER_VIDEO || !pkt->keyframe)
        return;
    if (!pkt_time) {
        blog(LOG_DEBUG, "%s: Packet timing missing for track %ld, PTS %" PRId64, "bpm_inject", long(pkt->track_idx),
             pkt->pts);
        return;
    }
    // A track the record has no block for goes out unchanged.
    if (pkt->track_idx >= kBpmMaxTracks) {
        blog(LOG_DEBUG, "Metrics track for index: %lu had not be initialized", (unsigned long)pkt->track_idx);
        failed();
        return;
    }

    pthread_mutex_lock(&bpm_metrics_mutex);
    track_metrics *m = entry_for(output).tracks[pkt->track_idx];
    // The list lock is held only for the lookup. The track pointer outlives it because the blocks
    // are separate allocations that do not move when the vector grows. They last until
    // bpm_destroy.
    pthread_mutex_unlock(&bpm_metrics_mutex);
    if (!m) {
        blog(LOG_DEBUG, "Metrics track for index: %lu had not be initialized", (unsigned long)pkt->track_idx);
        failed();
        return;
    }
    pthread_mutex_lock(&m->mutex);

    // Saves the packet's fields, such as pts, dts and the encoder, so that they can be put back
    // after the packet's old data is released below.
    const encoder_packet copy = *pkt;
    update_metrics(output, pkt, m);

    // The block is reused for each key frame, so the old marks must go first. Otherwise an
    // optional time missing from this frame would be sent with its earlier value.
    m->cts.valid = m->fer.valid = m->ferc.valid = m->pir.valid = false;
    set_timestamp(m->cts, pkt_time->cts);
    // fer counts only when it is later than cts, and ferc only when it is later than an accepted
    // fer. With cts 100, fer 90 and ferc 120, neither is sent.
    if (pkt_time->fer && pkt_time->fer > pkt_time->cts) {
        set_timestamp(m->fer, pkt_time->fer);
        if (pkt_time->ferc && pkt_time->ferc > pkt_time->fer)
            set_timestamp(m->ferc, pkt_time->ferc);
    }
    set_timestamp(m->pir, pkt_time->pir);

    blog(LOG_DEBUG,
         "BPM: %s, trk %lu: [CTS|FER-CTS|FERC-FER|PIR-CTS]:[%llu ms|%llu ms|%llu us|%llu ms], [dts|pts]:[%" PRId64
         "|%" PRId64 "], S[R:O:D:L],R[I:S:O]:%d:%d:%d:%d:%d:%d:%d",
         rir_encoder_get_name(pkt->encoder), (unsigned long)pkt->track_idx,
         (unsigned long long)(pkt_time->cts / 1000000), (unsigned long long)((pkt_time->fer - pkt_time->cts) / 1000000),
         (unsigned long long)((pkt_time->ferc - pkt_time->fer) / 1000),
         (unsigned long long)((pkt_time->pir - pkt_time->cts) / 1000000), pkt->dts, pkt->pts,
         int(m->session_rendered.diff), int(m->session_output.diff), int(m->session_dropped.diff),
         int(m->session_lagged.diff), int(m->rendered_in.diff), int(m->rendered_skip.diff), int(m->rendered_out.diff));

    const char *codec = rir_encoder_get_codec(pkt->encoder);
    const bool h264 = codec && std::strcmp(codec, "h264") == 0;
    const bool av1 = codec && std::strcmp(codec, "av1") == 0;
    const bool hevc = codec && std::strcmp(codec, "hevc") == 0;
    uint8_t hevc_header[2] = {};
    // Takes the two header bytes of the frame's first NAL unit, right after a start code of three
    // or four bytes. Without a start code the function returns before the new buffer exists, so
    // the packet keeps its own data.
    if (hevc) {
        if (pkt->size >= 5 && pkt->data[0] == 0 && pkt->data[1] == 0 && pkt->data[2] == 1) {
            hevc_header[0] = pkt->data[3];
            hevc_header[1] = pkt->data[4];
        } else if (pkt->size >= 6 && pkt->data[0] == 0 && pkt->data[1] == 0 && pkt->data[2] == 0 && pkt->data[3] == 1) {
            hevc_header[0] = pkt->data[4];
            hevc_header[1] = pkt->data[5];
        } else {
            blog(LOG_DEBUG, "Annex-B start code not found, we may not generate a valid hevc nal unit header "
                            "for our caption");
            failed();
            pthread_mutex_unlock(&m->mutex);
            return;
        }
    }

    array_output_data buffer;
    serializer s;
    array_output_serializer_init(&s, &buffer);
    // The new data begins with a reference count of 1, and the frame bytes follow it. At the end
    // pkt->data is set just past this long and the size leaves it out, so the prefix must keep
    // exactly this width.
    const long refs = 1;
    s_write(&s, &refs, sizeof(refs));
    s_write(&s, pkt->data, pkt->size);

    bpm_ts_sei_render(m);
    bpm_sm_sei_render(m);
    bpm_erm_sei_render(m);

    for (int i = 0; i < kPayloads; ++i) {
        if (!m->rendered[i])
            continue;
        sei_t sei;
        sei_init(&sei, 0.0);
        sei_message_t *msg =
            sei_message_new(sei_type_user_data_unregistered, m->payload[i].bytes.array, m->payload[i].bytes.num);
        sei_message_append(&sei, msg);
        array_output_serializer_free(&m->payload[i]);
        m->rendered[i] = false;
        if (h264 || hevc) {
            std::vector<uint8_t> nal(sei_render_size(&sei));
            const size_t size = sei_render(&sei, nal.data());
            if (h264) {
                const uint8_t start[4] = {0, 0, 0, 1};
                s_write(&s, start, 4);
                s_write(&s, nal.data(), size);
            } else if (size > 0) {
                const uint8_t start[3] = {0, 0, 1};
                // An HEVC NAL header has two bytes where H.264 has one. 0x4E puts type 39, a
                // prefix SEI, into the first; its lowest bit, part of the layer id, and the whole
                // second byte come from the frame. A frame header of 0x26 0x01 gives 0x4E 0x01.
                const uint8_t header[2] = {uint8_t((hevc_header[0] & 0x01) | 0x4E), hevc_header[1]};
                s_write(&s, start, 3);
                s_write(&s, header, 2);
                // Skips the one-byte H.264 header that sei_render puts in front, as the HEVC
                // header above replaces it. The check for size above 0 keeps size - 1 from
                // wrapping.
                s_write(&s, nal.data() + 1, size - 1);
            }
        } else if (av1) {
            uint8_t *obu = nullptr;
            size_t obu_size = 0;
            metadata_obu(sei_message_data(msg), sei_message_size(msg), &obu, &obu_size, 6);
            if (obu) {
                s_write(&s, obu, obu_size);
                bfree(obu);
            }
        }
        // Must come after the AV1 branch: the message belongs to sei since the append, and that
        // branch still reads it.
        sei_free(&sei);
    }

    // The old data may be released only now that its bytes are in the new buffer. Restoring the
    // copy brings back the old data pointer too, so data and size have to be set after it.
    rir_encoder_packet_release(pkt);
    *pkt = copy;
    pkt->data = buffer.bytes.array + sizeof(long);
    pkt->size = buffer.bytes.num - sizeof(long);

    // For another codec no message was written; the packet now carries the same frame bytes in the
    // new buffer.
    if (!h264 && !hevc && !av1)
        failed();
    pthread_mutex_unlock(&m->mutex);
}

void bpm_destroy(rir_output_t *output)
{
    pthread_once(&bpm_once, bpm_init);
    pthread_mutex_lock(&bpm_metrics_mutex);
    if (bpm_metrics) {
        for (auto it = bpm_metrics->begin(); it != bpm_metrics->end(); ++it) {
            if (it->output != output)
                continue;
            for (track_metrics *track : it->tracks)
                free_track(track);
            // Erasing invalidates the iterator, so the loop must stop here. entry_for makes at
            // most one entry per output, so nothing is missed.
            bpm_metrics->erase(it);
            break;
        }
        if (bpm_metrics->empty()) {
            delete bpm_metrics;
            bpm_metrics = nullptr;
        }
    }
    pthread_mutex_unlock(&bpm_metrics_mutex);
}
