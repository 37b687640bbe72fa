// The audio bitrate tables: the nearest-bitrate rule, integer bitrate
// properties whose step would never end, and the tables built from the
// encoders librir registers.
#include <audio-encoders.h>

#include <rir/rir.h>

#include <gtest/gtest.h>

#include <climits>

namespace {

struct ClosestCase
{
    int requested;
    std::vector<int> candidates;
    int expected;
};

TEST(AudioBitrates, NearestRuleTable)
{
    const std::vector<int> wide = {64, 96, 128, 160, 192, 224, 256, 288, 320};
    const ClosestCase cases[] = {
        {160, {96, 128, 192, 256}, 192},       // the next above, not the nearer below
        {500, wide, 320},                      // the largest below
        {128, wide, 128},                      // present
        {20000, {64, 320, 10000, 12000}, 320}, // 10000 or more never chosen
        {10000, {10000}, 192},                 // nothing under the limit
        {160, {}, 192},                        // no candidates
        {32, {0, -64}, 192},                   // nothing positive below, nothing above
        {100, {256, 128, 96}, 128},            // order does not matter
    };
    for (const ClosestCase &c : cases)
        EXPECT_EQ(FindClosestBitrate(c.candidates, c.requested), c.expected) << "requested " << c.requested;
}

TEST(AudioBitrates, SteppedPropertiesAlwaysEnd)
{
    EXPECT_EQ(SteppedBitrates(32, 128, 32), (std::vector<int>{32, 64, 96, 128}));
    EXPECT_EQ(SteppedBitrates(64, 320, 0), (std::vector<int>{64, 320}));
    EXPECT_EQ(SteppedBitrates(64, 320, -16), (std::vector<int>{64, 320}));
    EXPECT_EQ(SteppedBitrates(96, 96, 0), (std::vector<int>{96}));
    // A range that overflows a 32-bit integer when stepped.
    EXPECT_EQ(SteppedBitrates(INT_MAX - 10, INT_MAX, 8), (std::vector<int>{INT_MAX - 10, INT_MAX - 2}));
    // A range too long to list is cut instead of filling memory.
    EXPECT_EQ(SteppedBitrates(0, INT_MAX, 1).size(), 4096u);
}

class RegisteredEncoders : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr)); }
    static void TearDownTestSuite() { rir_shutdown(); }
};

TEST_F(RegisteredEncoders, TablesFollowTheRegisteredEncoders)
{
    const std::vector<int> &fallback = GetAudioEncoderBitrates("ffmpeg_aac");
    ASSERT_FALSE(fallback.empty());
    // Encoders without a list of their own answer with the AAC fall-back list.
    EXPECT_EQ(GetAudioEncoderBitrates("ffmpeg_opus"), fallback);
    EXPECT_EQ(GetAudioEncoderBitrates("no_such_encoder"), fallback);
    EXPECT_EQ(GetAudioEncoderBitrates(nullptr), fallback);

    for (int bitrate : fallback) {
        ASSERT_NE(GetSimpleAACEncoderForBitrate(bitrate), nullptr) << bitrate;
        EXPECT_STREQ(GetSimpleAACEncoderForBitrate(bitrate), "ffmpeg_aac") << bitrate;
        EXPECT_STREQ(GetSimpleOpusEncoderForBitrate(bitrate), "ffmpeg_opus") << bitrate;
    }
    EXPECT_EQ(GetSimpleAACEncoderForBitrate(fallback.back() + 1), nullptr);
    EXPECT_EQ(FindClosestAvailableSimpleAACBitrate(fallback.front()), fallback.front());
    EXPECT_EQ(FindClosestAvailableSimpleAACBitrate(100000), FindClosestBitrate(fallback, 100000));
    EXPECT_EQ(FindClosestAvailableAudioBitrate("ffmpeg_opus", 1), FindClosestBitrate(fallback, 1));
    EXPECT_EQ(GetSimpleAACEncoderBitrateMap().size(), fallback.size());
}

} // namespace
