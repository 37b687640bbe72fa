// The Twitch API's replies as the platform reads them.
#include <twitch-replies.h>

#include <gtest/gtest.h>

#include <climits>

TEST(TwitchReplies, TheStreamKeyCategoryAndVideoComeFromTheFirstDataObject)
{
    QString key;
    EXPECT_TRUE(vex_twitch_stream_key(R"({"data":[{"stream_key":"live_1"},{"stream_key":"x"}]})", &key));
    EXPECT_EQ(key, "live_1");
    EXPECT_FALSE(vex_twitch_stream_key("[1]", &key)) << "no object";
    EXPECT_FALSE(vex_twitch_stream_key("{", &key));

    EXPECT_EQ(vex_twitch_category(R"({"data":[{"game_name":"Chess"}]})"), QVariant(QStringLiteral("Chess")));
    EXPECT_FALSE(vex_twitch_category(R"({"data":[{"game_name":7}]})").isValid()) << "a number is no category";

    std::optional<QString> url;
    EXPECT_TRUE(vex_twitch_video_url(R"({"data":[]})", &url));
    EXPECT_FALSE(url.has_value()) << "no videos";
    EXPECT_TRUE(vex_twitch_video_url(R"({"data":[{"id":1}]})", &url));
    EXPECT_EQ(url, QString()) << "a video without an address";
    EXPECT_FALSE(vex_twitch_video_url("null", &url));
}

// The expiry is the time now plus the lifetime; one no 64 bits hold after the addition stays at
// the edge (the addition overflowed: undefined, and a token that had expired long ago).
TEST(TwitchReplies, ATokensExpiryIsNowPlusItsLifetimeHeldWithin64Bits)
{
    const qint64 now = 1767225600;
    const struct
    {
        const char *expiresIn;
        qint64 expiresAt;
    } cases[] = {{"3600", now + 3600},
                 {"\"3600\"", now + 3600},
                 {"-60", now - 60},
                 {"\"9223372036854775807\"", LLONG_MAX},
                 {"9223372036854775807", LLONG_MAX},
                 {"\"-9223372036854775808\"", LLONG_MIN + now},
                 {"1e300", now},
                 {"\"soon\"", now}};
    for (const auto &c : cases) {
        const VEXTwitchTokens tokens = vex_twitch_tokens(
            QByteArray(R"({"access_token":"a","refresh_token":"r","expires_in":)") + c.expiresIn + "}", now);
        EXPECT_EQ(tokens.access, "a");
        EXPECT_EQ(tokens.refresh, "r");
        EXPECT_EQ(tokens.expiresAt, c.expiresAt) << c.expiresIn;
    }
    EXPECT_EQ(vex_twitch_tokens(R"({"expires_in":"-9223372036854775808"})", -1).expiresAt, LLONG_MIN);
}
