// The metrics written into video key frames: the three SEI messages after the
// frame's own data, their timestamps and counts, and the packets left alone
// (other frames, audio, tracks the metrics record does not hold).
#include <broadcast-metrics.h>

#include <rir/platform.h>
#include <rir/rir.h>
#include <rir/rir.hpp>

#include <gtest/gtest.h>

#include <cstring>
#include <regex>
#include <vector>

namespace {

// Passes packets through bpm_inject and parses the bytes it appends back into SEI messages. The
// suite starts librir and its video once, and SetUp depends on that because it attaches a new
// encoder to rir_get_video() for each test. One test reads the three messages byte by byte on key
// frames; the other checks which packets keep their data pointer and size. Both build their
// packets from the same frame bytes and release them when done.
struct Sei
{
    std::vector<uint8_t> uuid;
    std::vector<uint8_t> payload; // after the uuid
};

// The user-data SEI messages of the Annex-B NAL units in data (emulation prevention removed).
std::vector<Sei> sei_messages(const uint8_t *data, size_t size)
{
    std::vector<Sei> found;
    for (size_t i = 0; i + 4 < size; ++i) {
        // Only a four-byte start code followed by the byte 6, the H.264 header of an SEI unit,
        // starts a message. Units of other types are stepped over byte by byte.
        if (!(data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 0 && data[i + 3] == 1 && data[i + 4] == 6))
            continue;
        std::vector<uint8_t> rbsp;
        size_t j = i + 5;
        // The unit's body runs up to the next four-byte start code or, for the last unit, to the
        // end of the data.
        for (; j < size; ++j) {
            if (j + 3 < size && data[j] == 0 && data[j + 1] == 0 && data[j + 2] == 0 && data[j + 3] == 1)
                break;
            // The bytes 0 0 3 stand for 0 0, so 0 0 3 1 in the stream yields 0 0 1 here. Adding 2
            // to j, plus the loop's own step, skips all three. Without this the lengths and
            // offsets read below would be wrong.
            if (j + 2 < size && data[j] == 0 && data[j + 1] == 0 && data[j + 2] == 3) {
                rbsp.push_back(0);
                rbsp.push_back(0);
                j += 2;
                continue;
            }
            rbsp.push_back(data[j]);
        }
        // Type and length are each a run of 0xFF bytes plus one closing byte, all added up: FF 0A
        // is 255 + 10 = 265. Only the first message of a unit is read.
        size_t p = 0;
        size_t type = 0, length = 0;
        while (p < rbsp.size() && rbsp[p] == 0xFF)
            type += rbsp[p++];
        type += rbsp[p++];
        while (p < rbsp.size() && rbsp[p] == 0xFF)
            length += rbsp[p++];
        length += rbsp[p++];
        // Type 5 is unregistered user data, which begins with a 16-byte uuid. A shorter length
        // would make the payload range below run backwards, and one past the end of rbsp would
        // read outside it.
        if (type == 5 && p + length <= rbsp.size() && length >= 16) {
            Sei sei;
            sei.uuid.assign(rbsp.begin() + long(p), rbsp.begin() + long(p + 16));
            sei.payload.assign(rbsp.begin() + long(p + 16), rbsp.begin() + long(p + length));
            found.push_back(sei);
        }
        // The loop's ++i then lands on j, the start code that ended this unit, so SEI units that
        // follow each other directly are all found.
        i = j - 1;
    }
    return found;
}

// Reads a big-endian number from four readable bytes. The casts come before the shifts because a
// byte of 0x80 or more shifted left by 24 would not fit a signed int.
uint32_t be32(const uint8_t *p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

class BroadcastMetrics : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        rir_video_info ovi{};
        ovi.graphics_module = "cpu";
        // 30 frames per second matches the 1/30 timebase that packet() sets, so a pts counts
        // frames: pts 90 is 3 seconds.
        ovi.fps_num = 30;
        ovi.fps_den = 1;
        ovi.base_width = ovi.output_width = 320;
        ovi.base_height = ovi.output_height = 180;
        ovi.output_format = VIDEO_FORMAT_NV12;
        ovi.colorspace = VIDEO_CS_709;
        ovi.range = VIDEO_RANGE_PARTIAL;
        ovi.scale_type = RIR_SCALE_BICUBIC;
        ASSERT_EQ(rir_reset_video(&ovi), RIR_VIDEO_SUCCESS);
    }
    static void TearDownTestSuite() { rir_shutdown(); }

    void SetUp() override
    {
        output = rir_output_create("flv_output", "metrics test", nullptr, nullptr);
        encoder = rir_video_encoder_create("rir_x264", "metrics video", nullptr, nullptr);
        ASSERT_TRUE(output && encoder);
        rir_encoder_set_video(encoder, rir_get_video());
    }
    // TearDown runs before the fixture's members are destroyed, so the output is still held when
    // bpm_destroy receives it. The auto-release members let go afterwards.
    void TearDown() override { bpm_destroy(output); }

    // A packet that owns a copy of the frame bytes, as the output hands it to callbacks.
    encoder_packet packet(bool keyframe, int64_t pts, size_t track = 0, rir_encoder_type type = RIR_ENCODER_VIDEO)
    {
        encoder_packet source{};
        // The source only borrows the fixture's frame. The packet returned has its own bytes, and
        // the caller must release it.
        source.data = frame.data();
        source.size = frame.size();
        source.pts = source.dts = pts;
        source.timebase_num = 1;
        source.timebase_den = 30;
        source.type = type;
        source.keyframe = keyframe;
        source.track_idx = track;
        source.encoder = encoder;
        encoder_packet owned{};
        rir_encoder_packet_ref(&owned, &source);
        return owned;
    }

    // A start code and an H.264 IDR slice header, with a 0 0 3 sequence near the end. The inter
    // frame case uses the same bytes, so the keyframe flag decides, not the content.
    std::vector<uint8_t> frame = {0, 0, 0, 1, 0x65, 0x88, 0x84, 0x00, 0x00, 0x03, 0x21};
    RIROutputAutoRelease output;
    RIREncoderAutoRelease encoder;
};

TEST_F(BroadcastMetrics, KeyFramesCarryTimestampsAndCounts)
{
    const uint64_t base = os_gettime_ns();
    const std::regex utc_text(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
    const struct
    {
        const char *name;
        encoder_packet_time times;
        uint8_t first_byte; // valid timestamps - 1
        // Timestamp types expected, in order. A time of 0 is left out. In the third case the
        // request time lies 1 ns before composition, and that drops type 3 as well as type 2,
        // although the fourth time is later than composition.
        std::vector<uint8_t> types;
    } cases[] = {
        {"composition and interleave only", {0, base, 0, 0, base + 3000000}, 0x01, {1, 4}},
        {"all four", {0, base, base + 1000000, base + 2000000, base + 3000000}, 0x03, {1, 2, 3, 4}},
        {"request before composition", {0, base, base - 1, base + 2000000, base + 3000000}, 0x01, {1, 4}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        encoder_packet pkt = packet(true, 0);
        encoder_packet_time times = c.times;
        bpm_inject(output, &pkt, &times, nullptr);
        // Must stop the test on failure: the size difference taken below would be zero or wrap
        // round to a huge value.
        ASSERT_GT(pkt.size, frame.size());
        EXPECT_EQ(std::memcmp(pkt.data, frame.data(), frame.size()), 0); // the frame comes first
        EXPECT_EQ(pkt.pts, 0);
        EXPECT_TRUE(pkt.keyframe);
        const std::vector<Sei> messages = sei_messages(pkt.data + frame.size(), pkt.size - frame.size());
        ASSERT_EQ(messages.size(), 3u);
        // The order of the three messages is fixed, and the payload checks below rely on it when
        // they index messages.
        EXPECT_EQ(messages[0].uuid, std::vector<uint8_t>(bpm_ts_uuid, bpm_ts_uuid + 16));
        EXPECT_EQ(messages[1].uuid, std::vector<uint8_t>(bpm_sm_uuid, bpm_sm_uuid + 16));
        EXPECT_EQ(messages[2].uuid, std::vector<uint8_t>(bpm_erm_uuid, bpm_erm_uuid + 16));

        const std::vector<uint8_t> &ts = messages[0].payload;
        ASSERT_FALSE(ts.empty());
        EXPECT_EQ(ts[0], c.first_byte);
        // Each timestamp is a 0x01 byte, its type and a zero-terminated text. The text has 24
        // characters, so p grows by 27 each time: two timestamps end at 1 + 2 * 27 = 55, four at
        // 109.
        size_t p = 1;
        for (uint8_t type : c.types) {
            ASSERT_LT(p + 2, ts.size());
            EXPECT_EQ(ts[p], 0x01);
            EXPECT_EQ(ts[p + 1], type);
            // The string is read up to its zero byte, so the terminator has to be part of the
            // payload.
            const std::string text(reinterpret_cast<const char *>(&ts[p + 2]));
            EXPECT_TRUE(std::regex_match(text, utc_text)) << text;
            p += 2 + text.size() + 1;
        }
        EXPECT_EQ(p, ts.size());

        // The first key frame (pts 0) counts nothing: four output-wide and three encoder counts of 0.
        const std::vector<uint8_t> &sm = messages[1].payload;
        // 49 bytes in all. Bytes 1 and 2 hold the same 0x01 and 0x04 that open the interleave
        // timestamp, the next 25 are not checked, and byte 28 holds the number of counters less
        // one.
        ASSERT_EQ(sm.size(), 1 + 2 + 25 + 1 + 4 * 5u);
        EXPECT_EQ(sm[0], 0x00);
        EXPECT_EQ(sm[1], 0x01);
        EXPECT_EQ(sm[2], 0x04);
        EXPECT_EQ(sm[28], 0x03);
        // A counter takes five bytes, its number from 1 up and a big-endian value, so they start
        // at 29, 34, 39 and 44.
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(sm[29 + 5 * i], i + 1);
            EXPECT_EQ(be32(&sm[30 + 5 * i]), 0u);
        }
        const std::vector<uint8_t> &erm = messages[2].payload;
        // The same layout with three counters gives 44 bytes, and byte 28 is then 2.
        ASSERT_EQ(erm.size(), 1 + 2 + 25 + 1 + 3 * 5u);
        EXPECT_EQ(erm[28], 0x02);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(erm[29 + 5 * i], i + 1);
        rir_encoder_packet_release(&pkt);
    }
}

TEST_F(BroadcastMetrics, OtherPacketsAndUnknownTracksPassUnchanged)
{
    // Composition and interleave times are both set, so an unchanged packet in the table is not
    // due to empty times.
    encoder_packet_time times{0, 1000, 0, 0, 2000};
    const struct
    {
        const char *name;
        bool keyframe;
        size_t track;
        rir_encoder_type type;
        bool timing;
        bool injected;
    } cases[] = {
        {"inter frame", false, 0, RIR_ENCODER_VIDEO, true, false},
        {"audio", true, 0, RIR_ENCODER_AUDIO, true, false},
        {"no timing", true, 0, RIR_ENCODER_VIDEO, false, false},
        {"last track held", true, kBpmMaxTracks - 1, RIR_ENCODER_VIDEO, true, true},
        {"track past the record", true, kBpmMaxTracks, RIR_ENCODER_VIDEO, true, false},
        {"far past the record", true, 1000, RIR_ENCODER_VIDEO, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        encoder_packet pkt = packet(c.keyframe, 90, c.track, c.type);
        // Comparing the pointer as well as the size shows that a packet left alone was not even
        // reallocated.
        const uint8_t *before = pkt.data;
        bpm_inject(output, &pkt, c.timing ? &times : nullptr, nullptr);
        if (c.injected) {
            EXPECT_EQ(sei_messages(pkt.data + frame.size(), pkt.size - frame.size()).size(), 3u);
        } else {
            EXPECT_EQ(pkt.data, before);
            EXPECT_EQ(pkt.size, frame.size());
        }
        EXPECT_EQ(pkt.track_idx, c.track);
        rir_encoder_packet_release(&pkt);
    }
    // This packet would get metrics with a real output, so only the null output keeps it
    // unchanged. A null packet must be tolerated too.
    encoder_packet none = packet(true, 0);
    bpm_inject(nullptr, &none, &times, nullptr);
    bpm_inject(output, nullptr, &times, nullptr);
    EXPECT_EQ(none.size, frame.size());
    rir_encoder_packet_release(&none);
}

} // namespace
