// The counters of the live-status statistics messages: a number the counter
// cannot hold reads as no count, never as whatever the conversion makes of it.
#include <mqtt-counters.h>

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <limits>

namespace {

QJsonObject counters(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

} // namespace

TEST(MqttCounters, ACounterIsTheWholeNumberItHoldsOrZero)
{
    struct Case
    {
        const char *json;
        int counter;
        qint64 wide;
    };
    const Case cases[] = {
        {R"({"viewCount": 15600})", 15600, 15600},
        {R"({"viewCount": -3})", -3, -3},
        {R"({"viewCount": 2147483647})", std::numeric_limits<int>::max(), 2147483647},
        {R"({"viewCount": 12.9})", 0, 12},
        {R"({"viewCount": -12.9})", 0, -12},
        {R"({"viewCount": 2947483647})", 0, 2947483647},
        {R"({"viewCount": -3000000000})", 0, -3000000000},
        {R"({"viewCount": 1e300})", 0, 0},
        {R"({"viewCount": -1e300})", 0, 0},
        {R"({"viewCount": 9223372036854775808})", 0, 0},
        {R"({"viewCount": "15600"})", 0, 0},
        {R"({"likeCount": 1})", 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(vex_mqtt_counter(counters(c.json), "viewCount"), c.counter) << c.json;
        EXPECT_EQ(vex_mqtt_wide_counter(counters(c.json), "viewCount"), c.wide) << c.json;
    }
}

TEST(MqttCounters, FacebookReactionsAddUpWithinAnInt)
{
    EXPECT_EQ(vex_mqtt_facebook_reactions(counters(R"({"likeCount":3,"loveCount":2,"prideCount":1,"viewCount":9})")),
              6);
    EXPECT_EQ(vex_mqtt_facebook_reactions(counters(R"({"likeCount":2147483647,"loveCount":2147483647})")),
              std::numeric_limits<int>::max());
    EXPECT_EQ(vex_mqtt_facebook_reactions(counters(R"({"likeCount":-2147483648,"sadCount":-2147483648})")),
              std::numeric_limits<int>::min());
}
