// The log bridge's fatal-error texts, level mapping and runtime statistics.
#include <city-hash.h>
#include <log-bridge.h>

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QNetworkRequest>
#include <QUrl>

#include <cstdarg>

namespace {

// Turns ordinary variadic arguments into the va_list that vex_describe_engine_crash takes. The
// format must match the arguments, as with printf.
vex_engine_crash describe(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vex_engine_crash crash = vex_describe_engine_crash(format, args);
    va_end(args);
    return crash;
}

} // namespace

TEST(LogBridge, FatalTextsGiveTheirReason)
{
    // The reason is the fixed part of the message without the byte count, so failures of different
    // sizes share one reason.
    const vex_engine_crash memory = describe("Out of memory while trying to allocate %lu bytes", 4096ul);
    EXPECT_EQ(memory.text, "Out of memory while trying to allocate 4096 bytes");
    EXPECT_EQ(memory.reason, "Out of memory while trying to allocate");

    // The hotkey message comes first in the text, yet the memory reason is given: the order of the
    // known reasons decides, not the position in the text.
    const vex_engine_crash both =
        describe("%s and %s", "rir-hotkey: Could not find hotkey id 7", "Out of memory while trying to allocate 1");
    EXPECT_EQ(both.reason, "Out of memory while trying to allocate") << "the first of the list wins";

    // No known reason matches here, so the whole formatted text, "texture 3 lost", serves as the
    // reason.
    const vex_engine_crash other = describe("texture %d lost", 3);
    EXPECT_EQ(other.reason, other.text);

    // 3000 characters are cut to 1023. The reason falls back to the text and so has the same
    // length.
    const std::string longText(3000, 'x');
    const vex_engine_crash cut = describe("%s", longText.c_str());
    EXPECT_EQ(cut.text.size(), 1023u);
    EXPECT_EQ(cut.reason.size(), 1023u);
}

TEST(LogBridge, LevelsMapToTheCoreLevels)
{
    // The last case is a number outside the named levels; it maps to 400, just as debug does.
    const std::pair<vex_log_level_t, int> cases[] = {
        {VEX_LOG_LEVEL_ERROR, 100},
        {VEX_LOG_LEVEL_WARN, 200},
        {VEX_LOG_LEVEL_INFO, 300},
        {VEX_LOG_LEVEL_DEBUG, 400},
        {7, 400},
    };
    for (const auto &[level, rir] : cases)
        EXPECT_EQ(vex_rir_level_of(level), rir) << level;
}

TEST(LogBridge, RuntimeStatisticsCarryTheRequestWithoutItsCredentials)
{
    // Stands in for the service that fills the base record, with one string, one number and one
    // mixed array to show how each kind is carried over.
    vex_set_log_bridge_services({}, [](QJsonObject &record, bool) {
        record.insert(QStringLiteral("gcc"), QStringLiteral("KR"));
        record.insert(QStringLiteral("unixTime"), 5);
        record.insert(QStringLiteral("tags"), QJsonArray{QStringLiteral("a"), 3, QStringLiteral("b")});
    });
    // The same secret is placed in the query here and in the cookie below, so one search over the
    // values covers both ways out.
    QNetworkRequest request(
        QUrl(QStringLiteral("https://live.example/analogG/analog/vexilpc/runtime?access_token=s3cret&x=1")));
    request.setRawHeader("Cookie", "token=s3cret; vexilSession=abc");
    request.setRawHeader("X-vexil-os", "MAC");
    const std::map<std::string, std::string> map = runtime_stats_map(request);
    // The services are global, so they are cleared as soon as the map is built, before a failing
    // check could end the test.
    vex_set_log_bridge_services({}, {});

    for (const auto &[key, value] : map)
        EXPECT_EQ(value.find("s3cret"), std::string::npos) << key << " = " << value;
    EXPECT_NE(map.at("url").find("x=1"), std::string::npos);
    EXPECT_EQ(map.at("header-X-vexil-os"), "MAC");
    // The cookie's name stays in the map; the search above has shown that its value no longer
    // holds the token.
    EXPECT_TRUE(map.count("header-Cookie"));
    EXPECT_EQ(map.at("body-string-gcc"), "KR");
    EXPECT_FALSE(map.count("body-string-unixTime")) << "numbers of the base record are left out";
    // The number 3 is not a string and leaves an empty place between the commas, so the array
    // keeps its three positions.
    EXPECT_EQ(map.at("body-array-tags"), "a,,b");
    EXPECT_TRUE(map.count("body-string-sessionId"));
    EXPECT_FALSE(map.at("body-int-unixTime").empty());
}

TEST(LogBridge, TheHashedIdHasSixteenDigits)
{
    EXPECT_EQ(vex_city_hash64("", 0), 0x9ae16a3b2f90404fULL);
    // The length must hold for the empty text as well as for a long one, and the digits must be
    // lower case.
    for (const char *text :
         {"", "a", "00:11:22:33:44:55", "a text longer than sixty-four bytes, to reach the loop of the hash"}) {
        const QString hash = vex_hash_text16(QByteArray(text));
        EXPECT_EQ(hash.size(), 16) << text;
        EXPECT_EQ(hash, hash.toLower());
    }
    EXPECT_NE(vex_hash_text16("00:11:22:33:44:55"), vex_hash_text16("00:11:22:33:44:56"));
}
