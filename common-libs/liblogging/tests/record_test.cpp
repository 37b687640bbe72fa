#include <gtest/gtest.h>

#include "log-msg.h"

#include <liblog.h>
#include <vex-log-record.h>

#include <cstring>
#include <string>
#include <vector>

using namespace vex::log;

namespace {

int32_t intAt(const QByteArray &bytes, int offset)
{
    int32_t value = 0;
    std::memcpy(&value, bytes.constData() + offset, 4);
    return value;
}

LineRecord sampleLine()
{
    LineRecord l;
    l.level = 2;
    l.line = 10;
    l.thread_id = 4000000000u;
    l.time = {2024, 3, 2, 9, 5, 7, 1, -3 * 3600 - 1800};
    l.module = "m";
    l.has_file = true;
    l.file = "c.cpp";
    l.fields = {{"k1", "v1"}, {"key2", "value2"}};
    l.message = "x=5";
    return l;
}

} // namespace

TEST(LogRecord, LineLayoutMatchesTheProtocolByteForByte)
{
    const QByteArray bytes = encode_line(true, sampleLine());
    // 72 + "m\0" + "c.cpp\0" + (12 + "k1\0v1\0") + (12 + "key2\0value2\0") + "x=5\0"
    const int expectedSize = 72 + 2 + 6 + (12 + 3 + 3) + (12 + 5 + 7) + 4;
    ASSERT_EQ(bytes.size(), expectedSize);
    EXPECT_EQ(intAt(bytes, 0), kRecordLine | kRegionFlag);
    EXPECT_EQ(intAt(bytes, 4), expectedSize);
    EXPECT_EQ(intAt(bytes, 8), 2);
    EXPECT_EQ(intAt(bytes, 12), 10);
    EXPECT_EQ(uint32_t(intAt(bytes, 16)), 4000000000u);
    EXPECT_EQ(intAt(bytes, 20), 2);
    EXPECT_EQ(intAt(bytes, 24), 2024);
    EXPECT_EQ(intAt(bytes, 44), 7); // second
    EXPECT_EQ(intAt(bytes, 48), 1); // millisecond
    EXPECT_EQ(intAt(bytes, 52), -3 * 3600 - 1800);
    EXPECT_EQ(intAt(bytes, 56), 64);
    EXPECT_EQ(intAt(bytes, 60), 66);           // file right after "m\0"
    EXPECT_EQ(intAt(bytes, 64), 72);           // fields after "c.cpp\0"
    EXPECT_EQ(intAt(bytes, 68), 72 + 18 + 24); // message after both fields
    EXPECT_STREQ(bytes.constData() + 72, "m");
    EXPECT_STREQ(bytes.constData() + 8 + 66, "c.cpp");
    // First field: its three positions, then key and value.
    EXPECT_EQ(intAt(bytes, 8 + 72), 84);
    EXPECT_EQ(intAt(bytes, 8 + 76), 87);
    EXPECT_EQ(intAt(bytes, 8 + 80), 90);
    EXPECT_STREQ(bytes.constData() + 8 + 84, "k1");
    EXPECT_STREQ(bytes.constData() + 8 + 87, "v1");
    EXPECT_STREQ(bytes.constData() + 8 + 114, "x=5");

    Record back;
    QString error;
    ASSERT_TRUE(parse_record(bytes.constData(), bytes.size(), &back, &error)) << error.toStdString();
    EXPECT_EQ(back.type, kRecordLine);
    EXPECT_TRUE(back.region);
    EXPECT_EQ(back.line.module, "m");
    EXPECT_EQ(back.line.file, "c.cpp");
    EXPECT_EQ(back.line.fields, sampleLine().fields);
    EXPECT_EQ(back.line.message, "x=5");
    EXPECT_EQ(back.line.time.utc_offset, -3 * 3600 - 1800);
}

TEST(LogRecord, LineWithoutFileOrFieldsHasZeroPositions)
{
    LineRecord l = sampleLine();
    l.has_file = false;
    l.fields.clear();
    const QByteArray bytes = encode_line(false, l);
    EXPECT_EQ(bytes.size(), 72 + 2 + 4);
    EXPECT_EQ(intAt(bytes, 0), kRecordLine);
    EXPECT_EQ(intAt(bytes, 60), 0);
    EXPECT_EQ(intAt(bytes, 64), 0);
    EXPECT_EQ(intAt(bytes, 68), 66);
    Record back;
    ASSERT_TRUE(parse_record(bytes.constData(), bytes.size(), &back));
    EXPECT_FALSE(back.line.has_file);
}

TEST(LogRecord, ControlRecordsHaveTheirLayouts)
{
    const QByteArray quit = encode_quit();
    EXPECT_EQ(quit.size(), 8);
    EXPECT_EQ(intAt(quit, 0), kRecordQuit);

    const QByteArray user = encode_text(kRecordUserId, true, "u1");
    EXPECT_EQ(user.size(), 8 + 3);
    EXPECT_EQ(intAt(user, 0), 0x1002);
    EXPECT_STREQ(user.constData() + 8, "u1");

    const QByteArray add = encode_add_field(false, "key", "value");
    EXPECT_EQ(add.size(), 16 + 4 + 6);
    EXPECT_EQ(intAt(add, 8), 8);
    EXPECT_EQ(intAt(add, 12), 8 + 4);
    EXPECT_STREQ(add.constData() + 16, "key");
    EXPECT_STREQ(add.constData() + 20, "value");

    // Pairs in ascending byte order of the keys.
    const QByteArray pairs = encode_pairs(kRecordSubprocessException, {{"process", "p"}, {"pid", "12"}});
    EXPECT_EQ(pairs.size(), 12 + (8 + 4 + 3) + (8 + 8 + 2));
    EXPECT_EQ(intAt(pairs, 8), 2);
    EXPECT_EQ(intAt(pairs, 12), 4);
    EXPECT_EQ(intAt(pairs, 16), 3);
    EXPECT_STREQ(pairs.constData() + 20, "pid");

    for (const QByteArray &bytes : {quit, user, add, pairs}) {
        Record back;
        EXPECT_TRUE(parse_record(bytes.constData(), bytes.size(), &back));
    }
    Record back;
    ASSERT_TRUE(parse_record(add.constData(), add.size(), &back));
    EXPECT_EQ(back.key, "key");
    EXPECT_EQ(back.value, "value");
    ASSERT_TRUE(parse_record(pairs.constData(), pairs.size(), &back));
    EXPECT_EQ(back.pairs.at("process"), "p");
}

TEST(LogRecord, DamagedRecordsAreRefusedWithoutReadingPastThem)
{
    const QByteArray good = encode_line(false, sampleLine());
    struct Case
    {
        const char *what;
        QByteArray bytes;
    };
    auto patched = [&](int offset, int32_t value) {
        QByteArray b = good;
        std::memcpy(b.data() + offset, &value, 4);
        return b;
    };
    QByteArray unterminated = good;
    unterminated[unterminated.size() - 1] = 'x';
    const std::vector<Case> cases = {
        {"shorter than a header", QByteArray(4, '\0')},
        {"size word differs", patched(4, good.size() + 1)},
        {"truncated", good.left(good.size() - 1)},
        {"module position moved", patched(56, 63)},
        {"message position past the end", patched(68, good.size())},
        {"file position past the end", patched(60, good.size())},
        {"too many fields", patched(20, 101)},
        {"more fields than stored", patched(20, 3)},
        {"field key outside", patched(8 + 72, 1 << 20)},
        {"message not terminated", unterminated},
        {"pair length outside",
         [] {
             QByteArray b = encode_pairs(kRecordRuntimeStats, {{"a", "b"}});
             const int32_t huge = 1 << 24;
             std::memcpy(b.data() + 12, &huge, 4);
             return b;
         }()},
    };
    for (const Case &c : cases) {
        Record back;
        EXPECT_FALSE(parse_record(c.bytes.constData(), c.bytes.size(), &back)) << c.what;
    }
}

TEST(LogRecord, DateTimeTextCarriesTheZoneOffset)
{
    struct Case
    {
        int32_t offset;
        const char *text;
    };
    for (const Case &c :
         {Case{9 * 3600, "2024-03-05 14:07:09.042+09:00"}, Case{5 * 3600 + 45 * 60, "2024-03-05 14:07:09.042+05:45"},
          Case{-30 * 60, "2024-03-05 14:07:09.042-00:30"}, Case{-(3 * 3600 + 30 * 60), "2024-03-05 14:07:09.042-03:30"},
          Case{0, "2024-03-05 14:07:09.042+00:00"}}) {
        RecordTime t{2024, 3, 5, 14, 7, 9, 42, c.offset};
        EXPECT_EQ(datetime_to_string(t), QByteArray(c.text));
    }
}

TEST(LogRecord, OnlyPlainNamesAreFolderNames)
{
    for (const char *ok :
         {"abc", "A-b_9", "0123456789abcdef0123456789abcdef", "{0b7ac6c2-5cd1-4f41-9e3e-8a3c1b2d4e5f}"})
        EXPECT_TRUE(is_plain_name(QString::fromLatin1(ok))) << ok;
    for (const char *bad : {"", ".", "..", "../x", "a/b", "a b", "a.b", "x\n", "ä"})
        EXPECT_FALSE(is_plain_name(QString::fromUtf8(bad))) << bad;
}

TEST(LogFields, EmptyPairsAreSkippedAndAtMostAHundredAreKept)
{
    vex_log_fields_t given = {{"a", "1"}, {"", "x"}, {"b", ""}, {nullptr, "y"}, {"c", nullptr}, {"d", "4"}};
    vex_log_fields_t kept = select_fields(given, "");
    EXPECT_EQ(kept, (vex_log_fields_t{{"a", "1"}, {"d", "4"}}));

    const std::string gcc = "KR";
    kept = select_fields({{"a", "1"}}, gcc);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_STREQ(kept.back().first, "gcc");
    EXPECT_STREQ(kept.back().second, "KR");

    std::vector<std::string> keys;
    for (int i = 0; i < 150; ++i)
        keys.push_back("k" + std::to_string(i));
    vex_log_fields_t many;
    for (const std::string &k : keys)
        many.emplace_back(k.c_str(), "v");
    kept = select_fields(many, "");
    ASSERT_EQ(kept.size(), 100u);
    EXPECT_STREQ(kept.back().first, "k99");

    // With a hundred fields of the caller the gcc field does not fit.
    many.resize(100);
    kept = select_fields(many, gcc);
    ASSERT_EQ(kept.size(), 100u);
    EXPECT_STREQ(kept.back().first, "k99");
}

TEST(LogFields, ConversionsPointIntoTheirContainers)
{
    const QList<QPair<QString, QString>> texts = {{"ключ", "wert"}, {"", ""}};
    const QList<QPair<QByteArray, QByteArray>> bytes = vex_to_fields(texts);
    ASSERT_EQ(bytes.size(), 2);
    EXPECT_EQ(bytes[0].first, QString("ключ").toUtf8());
    vex_log_fields_t pointers = vex_to_fields(bytes);
    ASSERT_EQ(pointers.size(), 2u);
    EXPECT_EQ(pointers.front().first, bytes[0].first.constData());
    EXPECT_STREQ(pointers.back().first, "");

    const std::list<std::pair<std::string, std::string>> std_pairs = {{"s", "t"}};
    vex_log_fields_t joined = vex_join_fields(vex_to_fields(std_pairs), bytes);
    ASSERT_EQ(joined.size(), 3u);
    EXPECT_STREQ(joined.front().first, "s");
    const vex_log_fields_t &same = vex_to_fields(joined);
    EXPECT_EQ(&same, &joined);
}

TEST(LogRuntimeStats, TypeAndTimeReplaceGivenPairs)
{
    const auto start = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(12345678901));
    const auto pairs = runtime_stats_pairs(3, start, {{"time", "old"}, {"runtime_stats_type", "x"}, {"cpu", "9"}});
    EXPECT_EQ(pairs.at("time"), "12345");
    EXPECT_EQ(pairs.at("runtime_stats_type"), "3");
    EXPECT_EQ(pairs.at("cpu"), "9");
    EXPECT_EQ(pairs.size(), 3u);
}
