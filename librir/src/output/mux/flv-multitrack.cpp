// The multitrack FLV writer behind streams and recordings with more than one video track.
#include "output/mux/flv-multitrack.h"

#include "encoder/encoder-internal.h"
#include "output/rtmp/amf0.h"

#include "rir/rir-data.h"

extern "C" {
#include <libavformat/avio.h>
}

#include <algorithm>
#include <cstring>
#include <string>

namespace vex::output {
namespace {

// Turns encoded H.264 and AAC packets into FLV tags in one AVIOContext, with track 0 in the
// classic layout and each further track in a tag that names its codec and number. open() must run
// first: it stores the context and streams, then sends the file header, a metadata tag and a
// sequence header per track. After it, write() builds one tag body per packet and close() ends the
// further video tracks. Every tag passes through put_tag, which frames the body and checks the
// context's error. The first packet's timestamp fixes a shift that later packets share.
constexpr uint8_t kAudioTag = 8;
constexpr uint8_t kVideoTag = 9;
constexpr uint8_t kScriptTag = 18;

// Enhanced video tag header: the ex-header bit, the frame type, the packet type.
constexpr uint8_t kExHeader = 0x80;
// In a further track's tag kPacketMultitrack takes the low four bits of the first byte, and the
// real packet type moves to the low four bits of the second, below kOneTrack. A keyframe of track
// 1 therefore starts with 0x96 0x01.
constexpr uint8_t kPacketSequenceStart = 0;
constexpr uint8_t kPacketCodedFrames = 1;
constexpr uint8_t kPacketSequenceEnd = 2;
constexpr uint8_t kPacketMultitrack = 6;
constexpr uint8_t kOneTrack = 0;
// Enhanced audio: sound format 9 is the ex-header, audio packet type 5 multitrack.
constexpr uint8_t kAudioExHeader = 9 << 4;
constexpr uint8_t kAudioPacketMultitrack = 5;

// Appends the lowest `bytes` bytes of the value, highest first; anything above them is cut off.
// 0x012345 with 3 bytes gives 01 23 45.
void put_be(std::vector<uint8_t> &out, uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// Start codes of the Annex-B stream: (offset of the unit, its length) for each unit.
std::vector<std::pair<size_t, size_t>> annexb_units(const uint8_t *data, size_t size)
{
    // Example: 00 00 00 01 67 42 00 00 01 68 gives (4, 2) and (9, 1). Bytes before the first start
    // code belong to no unit, and data without a start code gives an empty list.
    std::vector<std::pair<size_t, size_t>> units;
    auto next_start = [&](size_t from, size_t *code) {
        for (size_t i = from; i + 3 <= size; ++i) {
            if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
                *code = 3;
                return i;
            }
            // The four-byte form is tested at the earlier offset, so its leading zero is taken as
            // part of the code and not as the end of the unit before it.
            if (i + 4 <= size && data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 0 && data[i + 3] == 1) {
                *code = 4;
                return i;
            }
        }
        *code = 0;
        return size;
    };
    size_t code = 0;
    size_t at = next_start(0, &code);
    while (at < size) {
        // The code's length is 3 or 4 whenever `at` is below size, so each round moves forward and
        // the loop ends.
        const size_t begin = at + code;
        size_t next_code = 0;
        size_t end = next_start(begin, &next_code);
        const size_t next = end;
        while (end > begin && data[end - 1] == 0 && next < size)
            --end; // trailing zeros belong to the next start code
        if (end > begin)
            units.emplace_back(begin, end - begin);
        at = next;
        code = next_code;
    }
    return units;
}

bool is_annexb(const uint8_t *data, size_t size)
{
    return size >= 4 && data[0] == 0 && data[1] == 0 && (data[2] == 1 || (data[2] == 0 && data[3] == 1));
}

// The product is formed before the division to keep the fraction: 2 ticks of 1/60 give 2000 / 60 =
// 33 ms. A zero denominator gives 0 instead of a division by zero.
uint32_t to_ms(int64_t value, int32_t num, int32_t den)
{
    if (!den)
        return 0;
    return uint32_t(value * 1000 * num / den);
}

// Keeps the sign, which write() needs to notice a first timestamp below zero.
int64_t to_ms_signed(int64_t value, int32_t num, int32_t den)
{
    return den ? value * 1000 * num / den : 0;
}

uint32_t encoder_bitrate(rir_encoder_t *encoder)
{
    rir_data_t *settings = rir_encoder_get_settings(encoder);
    const long long kbps = rir_data_get_int(settings, "bitrate");
    rir_data_release(settings);
    return uint32_t(kbps > 0 ? kbps : 0);
}

void append_fourcc(std::vector<uint8_t> &out, const char (&fourcc)[5])
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(fourcc[i]));
}

} // namespace

std::vector<uint8_t> avc_length_prefixed(const uint8_t *data, size_t size)
{
    if (!is_annexb(data, size))
        return std::vector<uint8_t>(data, data + size);
    std::vector<uint8_t> out;
    // A three-byte start code becomes a four-byte length, so the output can be longer than the
    // input; the 16 extra bytes leave room for some of that growth.
    out.reserve(size + 16);
    for (const auto &[offset, length] : annexb_units(data, size)) {
        put_be(out, uint32_t(length), 4);
        out.insert(out.end(), data + offset, data + offset + length);
    }
    return out;
}

std::vector<uint8_t> avc_configuration_record(const uint8_t *extra, size_t size)
{
    if (!size)
        return {};
    if (!is_annexb(extra, size))
        return std::vector<uint8_t>(extra, extra + size);
    std::vector<std::vector<uint8_t>> sps, pps;
    // The low five bits of a unit's first byte are its type: 7 is a sequence parameter set, 8 a
    // picture parameter set. Other units in the extra data are left out of the record.
    for (const auto &[offset, length] : annexb_units(extra, size)) {
        const uint8_t type = extra[offset] & 0x1F;
        if (type == 7)
            sps.emplace_back(extra + offset, extra + offset + length);
        else if (type == 8)
            pps.emplace_back(extra + offset, extra + offset + length);
    }
    // Bytes 1 to 3 of the first parameter set are copied into the record below, so a shorter one
    // can't be used. The empty result is what video_sequence_header reports as missing headers.
    if (sps.empty() || sps[0].size() < 4)
        return {};
    // Version 1, then profile, compatibility and level. The low two bits of 0xFF announce
    // four-byte unit lengths, which must match what avc_length_prefixed writes. With one parameter
    // set the last byte is 0xE1.
    std::vector<uint8_t> record = {1, sps[0][1], sps[0][2], sps[0][3], 0xFF, uint8_t(0xE0 | sps.size())};
    for (const auto &unit : sps) {
        put_be(record, uint32_t(unit.size()), 2);
        record.insert(record.end(), unit.begin(), unit.end());
    }
    record.push_back(uint8_t(pps.size()));
    for (const auto &unit : pps) {
        put_be(record, uint32_t(unit.size()), 2);
        record.insert(record.end(), unit.begin(), unit.end());
    }
    return record;
}

// The tag is assembled in memory and written in one call: 11 header bytes, the body, then 4 bytes
// with the length of both. A body of 100 bytes makes a tag of 115 that ends with the number 111.
bool FlvMultitrackMux::put_tag(uint8_t type, uint32_t timestamp_ms, const std::vector<uint8_t> &body, QString *error)
{
    std::vector<uint8_t> tag;
    tag.reserve(body.size() + 15);
    tag.push_back(type);
    put_be(tag, uint32_t(body.size()), 3);
    // FLV stores the low 24 bits first and the top 8 bits after them, so 0x01000002 is written as
    // 00 00 02 01.
    put_be(tag, timestamp_ms & 0xFFFFFF, 3);
    tag.push_back(uint8_t(timestamp_ms >> 24));
    put_be(tag, 0, 3); // stream id
    tag.insert(tag.end(), body.begin(), body.end());
    put_be(tag, uint32_t(body.size() + 11), 4);
    avio_write(m_pb, tag.data(), int(tag.size()));
    if (m_flush)
        avio_flush(m_pb);
    // The context keeps its error, so a failed write also shows here on later tags. Without
    // flushing, data may still sit in the buffer and its failure appear only with a later tag.
    if (m_pb->error < 0) {
        *error = QStringLiteral("Could not write the FLV tag");
        return false;
    }
    return true;
}

bool FlvMultitrackMux::video_sequence_header(size_t track, QString *error)
{
    rir_encoder_t *encoder = m_streams.videos[track];
    uint8_t *extra = nullptr;
    size_t size = 0;
    rir_encoder_get_extra_data(encoder, &extra, &size);
    const std::vector<uint8_t> record = avc_configuration_record(extra, size);
    if (record.empty()) {
        *error = QStringLiteral("The video encoder of track %1 has no H.264 headers").arg(track);
        return false;
    }
    std::vector<uint8_t> body;
    // Track 0 uses the classic AVC header: 0x17 is a keyframe in H.264, the zero after it marks a
    // sequence header, and the last three bytes are an empty composition time.
    if (track == 0) {
        body = {0x17, 0x00, 0, 0, 0};
    } else {
        body = {uint8_t(kExHeader | (1 << 4) | kPacketMultitrack), uint8_t(kOneTrack << 4 | kPacketSequenceStart)};
        append_fourcc(body, "avc1");
        body.push_back(uint8_t(track));
    }
    body.insert(body.end(), record.begin(), record.end());
    return put_tag(kVideoTag, 0, body, error);
}

bool FlvMultitrackMux::audio_sequence_header(size_t track, QString *error)
{
    rir_encoder_t *encoder = m_streams.audio[track];
    uint8_t *extra = nullptr;
    size_t size = 0;
    rir_encoder_get_extra_data(encoder, &extra, &size);
    std::vector<uint8_t> body;
    // 0xAF is the classic AAC header byte, and the zero after it marks the decoder configuration,
    // where write() puts 0x01 for audio data.
    if (track == 0) {
        body = {0xAF, 0x00};
    } else {
        body = {uint8_t(kAudioExHeader | kAudioPacketMultitrack), uint8_t(kOneTrack << 4 | kPacketSequenceStart)};
        append_fourcc(body, "mp4a");
        body.push_back(uint8_t(track));
    }
    body.insert(body.end(), extra, extra + size);
    return put_tag(kAudioTag, 0, body, error);
}

bool FlvMultitrackMux::open(AVIOContext *pb, const MuxStreams &streams, bool flush_each_tag, QString *error)
{
    m_pb = pb;
    m_streams = streams;
    m_flush = flush_each_tag;
    m_have_shift = false;
    m_shift_ms = 0;
    // Nine bytes of file header, with 0x05 announcing audio and video, and the four-byte zero that
    // stands for the size of the tag before the first.
    const uint8_t header[13] = {'F', 'L', 'V', 1, 0x05, 0, 0, 0, 9, 0, 0, 0, 0};
    avio_write(m_pb, header, sizeof(header));

    std::vector<uint8_t> script;
    rtmp::AmfWriter amf(&script);
    amf.string("onMetaData").object_begin();
    amf.key("duration").number(0);
    if (rir_encoder_t *video = streams.videos[0]) {
        const video_output_info *voi = video_output_get_info(video->video);
        const uint32_t divisor = video->frame_rate_divisor ? video->frame_rate_divisor : 1;
        amf.key("width").number(rir_encoder_get_width(video));
        amf.key("height").number(rir_encoder_get_height(video));
        amf.key("videodatarate").number(encoder_bitrate(video));
        // The divisor lowers the output's rate to that of this encoder: 60000/1001 with a divisor
        // of 2 gives about 29.97.
        if (voi)
            amf.key("framerate").number(double(voi->fps_num) / double(voi->fps_den * divisor));
        amf.key("videocodecid").number(7);
    }
    if (rir_encoder_t *audio = streams.audio[0]) {
        amf.key("audiodatarate").number(encoder_bitrate(audio));
        amf.key("audiosamplerate").number(48000);
        amf.key("audiosamplesize").number(16);
        amf.key("stereo").boolean(true);
        amf.key("audiocodecid").number(10);
    }
    amf.key("encoder").string("librir multitrack");
    // The keys are track numbers as text, starting at "1"; track 0 is described by the top-level
    // fields above. The object is written even when no further track exists.
    amf.key("videoTrackIdInfoMap").object_begin();
    for (size_t i = 1; i < MAX_OUTPUT_VIDEO_ENCODERS; ++i) {
        rir_encoder_t *video = streams.videos[i];
        if (!video)
            continue;
        amf.key(std::to_string(i)).object_begin();
        amf.key("width").number(rir_encoder_get_width(video));
        amf.key("height").number(rir_encoder_get_height(video));
        amf.key("videodatarate").number(encoder_bitrate(video));
        amf.key("videocodecid").string("avc1");
        amf.object_end();
    }
    amf.object_end();
    amf.object_end();
    if (!put_tag(kScriptTag, 0, script, error))
        return false;

    // Decoders need these headers before the first coded frame, so they all go out at time 0
    // before open() returns.
    for (size_t i = 0; i < MAX_OUTPUT_VIDEO_ENCODERS; ++i)
        if (streams.videos[i] && !video_sequence_header(i, error))
            return false;
    for (size_t i = 0; i < MAX_OUTPUT_AUDIO_ENCODERS; ++i)
        if (streams.audio[i] && !audio_sequence_header(i, error))
            return false;
    return true;
}

bool FlvMultitrackMux::write(const encoder_packet *packet, int64_t offset_usec, QString *error)
{
    // Converts the offset from microseconds to the packet's ticks: 500000 at 1/60 gives 30, so a
    // dts of 90 becomes 60 ticks, or 1000 ms.
    const int64_t offset =
        packet->timebase_den ? offset_usec * packet->timebase_den / (1000000LL * packet->timebase_num) : 0;
    int64_t dts_ms = to_ms_signed(packet->dts - offset, packet->timebase_num, packet->timebase_den);
    // Decided once, by the first packet, and shared by all tracks so that they stay in step. A
    // first dts of -2 at 1/60 is -33 ms and gives a shift of 33; the next, -1, lands on 17.
    if (!m_have_shift) {
        m_have_shift = true;
        m_shift_ms = dts_ms < 0 ? -dts_ms : 0;
    }
    // A later packet of another track can start still earlier than the first one; it is held at 0,
    // since the tag's timestamp is unsigned.
    dts_ms = std::max<int64_t>(dts_ms + m_shift_ms, 0);
    const size_t track = packet->track_idx;
    std::vector<uint8_t> body;
    if (packet->type == RIR_ENCODER_VIDEO) {
        // A packet for a track that open() was not given is skipped and counts as success, so it
        // doesn't end the output.
        if (track >= MAX_OUTPUT_VIDEO_ENCODERS || !m_streams.videos[track])
            return true;
        const uint8_t frame_type = packet->keyframe ? 1 : 2;
        const uint32_t cts = to_ms(packet->pts - packet->dts, packet->timebase_num, packet->timebase_den);
        if (track == 0) {
            body = {uint8_t(frame_type << 4 | 7), 0x01};
        } else {
            body = {uint8_t(kExHeader | frame_type << 4 | kPacketMultitrack),
                    uint8_t(kOneTrack << 4 | kPacketCodedFrames)};
            append_fourcc(body, "avc1");
            body.push_back(uint8_t(track));
        }
        put_be(body, cts & 0xFFFFFF, 3);
        const std::vector<uint8_t> units = avc_length_prefixed(packet->data, packet->size);
        body.insert(body.end(), units.begin(), units.end());
        // Only video moves this time on; close() stamps the end tags with it.
        m_last_ms = uint32_t(dts_ms);
        return put_tag(kVideoTag, uint32_t(dts_ms), body, error);
    }
    if (track >= MAX_OUTPUT_AUDIO_ENCODERS || !m_streams.audio[track])
        return true;
    if (track == 0) {
        body = {0xAF, 0x01};
    } else {
        body = {uint8_t(kAudioExHeader | kAudioPacketMultitrack), uint8_t(kOneTrack << 4 | kPacketCodedFrames)};
        append_fourcc(body, "mp4a");
        body.push_back(uint8_t(track));
    }
    body.insert(body.end(), packet->data, packet->data + packet->size);
    return put_tag(kAudioTag, uint32_t(dts_ms), body, error);
}

bool FlvMultitrackMux::close(QString *error)
{
    // A second close(), or one without open(), has nothing to do and succeeds.
    if (!m_pb)
        return true;
    bool ok = true;
    // Starts at 1, so the end tags go to the further tracks. The first failure ends the loop, but
    // the flush and the reset below still run.
    for (size_t i = 1; i < MAX_OUTPUT_VIDEO_ENCODERS && ok; ++i) {
        if (!m_streams.videos[i])
            continue;
        std::vector<uint8_t> body = {uint8_t(kExHeader | (1 << 4) | kPacketMultitrack),
                                     uint8_t(kOneTrack << 4 | kPacketSequenceEnd)};
        append_fourcc(body, "avc1");
        body.push_back(uint8_t(i));
        ok = put_tag(kVideoTag, m_last_ms, body, error);
    }
    avio_flush(m_pb);
    // Only the pointer is dropped; closing the context stays with the code that passed it to
    // open().
    m_pb = nullptr;
    return ok;
}

} // namespace vex::output
