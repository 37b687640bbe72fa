// SEI NAL units, AV1 metadata OBUs and the memory serializer that builds their payloads.
#include <rir/bmem.h>
#include <rir/rir-sei.h>
#include <rir/rir-serializer.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Sends the messages through the library and returns the bytes it wrote. sei_render is given no
// capacity, so the buffer must be sized by sei_render_size first, and the check on written holds
// the two to the same count, inserted bytes included.
Bytes render(const std::vector<std::pair<sei_msgtype_t, Bytes>> &messages)
{
    sei_t sei;
    sei_init(&sei, 0.0);
    for (auto [type, payload] : messages)
        sei_message_append(&sei, sei_message_new(type, payload.data(), payload.size()));
    Bytes out(sei_render_size(&sei));
    const size_t written = sei_render(&sei, out.data());
    EXPECT_EQ(written, out.size());
    sei_free(&sei);
    return out;
}

TEST(SeiTest, RendersMessagesWithHeaderSizesAndTrailingBits)
{
    // 0x06 is the NAL header, 0x05 the message type, 0x02 the payload size, and 0x80 the trailing
    // bits.
    const Bytes single = render({{sei_type_user_data_unregistered, {0xAA, 0xBB}}});
    EXPECT_EQ(single, (Bytes{0x06, 0x05, 0x02, 0xAA, 0xBB, 0x80}));

    // Two messages follow each other in append order.
    const Bytes two = render({{sei_type_user_data_unregistered, {0x11}}, {sei_type_pic_timing, {0x22}}});
    // One header and one trailing byte enclose the whole list; the 0x01 0x01 in the middle is the
    // type and size of the second message.
    EXPECT_EQ(two, (Bytes{0x06, 0x05, 0x01, 0x11, 0x01, 0x01, 0x22, 0x80}));

    // A payload of 300 bytes is sized as 255 + 45.
    const Bytes big = render({{sei_type_user_data_unregistered, Bytes(300, 0x7F)}});
    ASSERT_GE(big.size(), 5u);
    EXPECT_EQ(big[2], 0xFF);
    EXPECT_EQ(big[3], 45);
    EXPECT_EQ(big.size(), 1u + 1u + 2u + 300u + 1u);
}

// After two zero bytes, a byte from 0x00 to 0x03 gets a 0x03 in front of it. The inserted byte
// restarts the zero count, so six zeros need two insertions, while 0x04 passes unchanged.
TEST(SeiTest, InsertsEmulationPreventionBytes)
{
    struct Case
    {
        Bytes payload;
        Bytes rendered_payload;
    };
    const Case cases[] = {
        {{0x00, 0x00, 0x01}, {0x00, 0x00, 0x03, 0x01}},
        {{0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x03, 0x00, 0x00}},
        {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x03, 0x00, 0x00, 0x03, 0x00, 0x00}},
        {{0x00, 0x00, 0x04}, {0x00, 0x00, 0x04}},
        {{0x00, 0x01, 0x00, 0x00, 0x02}, {0x00, 0x01, 0x00, 0x00, 0x03, 0x02}},
    };
    for (const Case &c : cases) {
        const Bytes out = render({{sei_type_user_data_unregistered, c.payload}});
        // The size byte counts the payload before insertion: 00 00 01 is announced as 3 although
        // four bytes follow.
        Bytes expected = {0x06, 0x05, static_cast<uint8_t>(c.payload.size())};
        expected.insert(expected.end(), c.rendered_payload.begin(), c.rendered_payload.end());
        expected.push_back(0x80);
        EXPECT_EQ(out, expected);
    }
}

TEST(SeiTest, EmptyListRendersNothing)
{
    sei_t sei;
    sei_init(&sei, 1.5);
    EXPECT_EQ(sei_render_size(&sei), 0u);
    // The 0x55 marker would change if rendering an empty list wrote a header or trailing byte.
    uint8_t byte = 0x55;
    EXPECT_EQ(sei_render(&sei, &byte), 0u);
    EXPECT_EQ(byte, 0x55);
    sei_free(&sei);

    // Null data with a size gives a zero-filled payload. This message joins no list, so it is
    // freed on its own.
    sei_message_t *zeroed = sei_message_new(sei_type_user_data_unregistered, nullptr, 3);
    EXPECT_EQ(sei_message_size(zeroed), 3u);
    EXPECT_EQ(sei_message_data(zeroed)[2], 0);
    sei_message_free(zeroed);
}

TEST(SeiTest, MetadataObuWrapsThePayload)
{
    const Bytes source = {0x01, 0x02, 0x03};
    uint8_t *obu = nullptr;
    size_t size = 0;
    metadata_obu(source.data(), source.size(), &obu, &size, 6);
    ASSERT_NE(obu, nullptr);
    // header (metadata, size field), leb128 size 5, metadata type 6, payload, trailing bits
    EXPECT_EQ(Bytes(obu, obu + size), (Bytes{0x2A, 0x05, 0x06, 0x01, 0x02, 0x03, 0x80}));
    // The caller owns the OBU buffer, so it is released before the same pointer receives the next
    // one.
    bfree(obu);

    const Bytes large(200, 0x10);
    metadata_obu(large.data(), large.size(), &obu, &size, 6);
    // The size field covers type, payload and trailing byte, 1 + 200 + 1 = 202, which no longer
    // fits in seven bits and takes two bytes.
    ASSERT_EQ(size, 1u + 2u + 1u + 200u + 1u);
    EXPECT_EQ(obu[1], 0x80 | (202 & 0x7F)); // 202 = 0b1_1001010 in two leb128 bytes
    EXPECT_EQ(obu[2], 202 >> 7);
    bfree(obu);
}

TEST(SerializerTest, WritesBigEndianNumbersAndSeeks)
{
    serializer s;
    array_output_data out;
    array_output_serializer_init(&s, &out);
    s_w8(&s, 0x01);
    s_wb16(&s, 0x0203);
    s_wb24(&s, 0x040506);
    s_wb32(&s, 0x0708090A);
    s_wb64(&s, 0x0B0C0D0E0F101112ull);
    // 1 + 2 + 3 + 4 + 8 bytes have been written.
    EXPECT_EQ(s_tell(&s), 18);
    EXPECT_EQ(Bytes(out.bytes.array, out.bytes.array + out.bytes.num),
              (Bytes{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10,
                     0x11, 0x12}));

    // Overwrite in place, then append after the end again.
    EXPECT_EQ(s_seek(&s, 1, SERIALIZE_SEEK_START), 1);
    s_wb16(&s, 0xFFFF);
    EXPECT_EQ(out.bytes.num, 18u);
    EXPECT_EQ(out.bytes.array[1], 0xFF);
    EXPECT_EQ(out.bytes.array[3], 0x04);
    // Seeking past the end only moves the position, 18 + 2 = 20; the next write extends the array
    // to 21 and leaves bytes 18 and 19 as the gap.
    EXPECT_EQ(s_seek(&s, 2, SERIALIZE_SEEK_END), 20);
    s_w8(&s, 0x99);
    EXPECT_EQ(out.bytes.num, 21u);
    EXPECT_EQ(out.bytes.array[18], 0x00) << "a gap is filled with zeros";
    EXPECT_EQ(out.bytes.array[20], 0x99);
    // From position 21 this would land at -79, and a target before the start is refused.
    EXPECT_EQ(s_seek(&s, -100, SERIALIZE_SEEK_CURRENT), -1);

    // Many small writes grow the buffer.
    array_output_serializer_reset(&out);
    for (int i = 0; i < 1000; ++i)
        s_wb32(&s, static_cast<uint32_t>(i));
    EXPECT_EQ(out.bytes.num, 4000u);
    // The last number, 999 or 0x03E7, fills bytes 3996 to 3999, so its low byte 0xE7 comes last.
    EXPECT_EQ(out.bytes.array[3996 + 3], 999 & 0xFF);
    array_output_serializer_free(&out);
    EXPECT_EQ(out.bytes.array, nullptr);
}

} // namespace
