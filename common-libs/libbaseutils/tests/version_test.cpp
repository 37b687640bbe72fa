#include <gtest/gtest.h>

#include "vex-version.h"

#include <QDateTime>

TEST(VersionCondition, TableOfConditionsForVersion202)
{
    const QVersionNumber version(2, 0, 2);
    struct Case
    {
        const char *condition;
        std::optional<bool> expected;
    };
    const Case cases[] = {
        {">=2.0", true},
        {">=2.0 && <mac3", true},
        {">=win1.0 || =mac2.0.2", true},
        {"(>1.0 || <1.0) && =2.0.2", true},
        {"> mac2.0", true},
        {">=MAC2.0", true},
        {"=2.0.2", true},
        {"<=2.0.2 && >=2.0.2", true},
        {">=win1.0", false},
        {"<2.0", false},
        {"<1.0 || >3.0", false},
        {">1.0 && <2.0 || =2.0.2", true},
        {"=2.0.2 || >1.0 && <2.0", true},
        {"(>=1.0 || <0.5", true},
        {"", std::nullopt},
        {"==2.0", std::nullopt},
        {">mac 2.0", std::nullopt},
        {">=2.0 ", std::nullopt},
        {">=2.0 &&", std::nullopt},
        {"& >=2.0", std::nullopt},
        {">=2.0 <3.0", std::nullopt},
        {">=1.0)", std::nullopt},
        {"<0.5 || (>=1.0", std::nullopt},
        {">=", std::nullopt},
        {"2.0", std::nullopt},
        {">=2.0 | <1.0", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(vex_check_version(c.condition, version), c.expected) << c.condition;
}

TEST(VersionCondition, CompareVersionStrings)
{
    EXPECT_EQ(vex_compare_version("1.10", "1.9"), 1);
    EXPECT_EQ(vex_compare_version("2.0", "2.0"), 0);
    EXPECT_EQ(vex_compare_version("1.9", "1.10"), -1);
}

TEST(VariantEquality, ScalarsStringsAndLists)
{
    EXPECT_TRUE(vex_is_equal(QVariant(0.1 + 0.2), QVariant(0.3)));
    EXPECT_FALSE(vex_is_equal(QVariant(0.1), QVariant(0.3)));
    EXPECT_TRUE(vex_is_equal(QVariant("abc"), QVariant("ABC"), Qt::CaseInsensitive));
    EXPECT_FALSE(vex_is_equal(QVariant("abc"), QVariant("ABC"), Qt::CaseSensitive));
    EXPECT_FALSE(vex_is_equal(QVariant(1), QVariant(1u)));
    EXPECT_FALSE(vex_is_equal(QVariant(1), QVariant(qint64(1))));
    EXPECT_TRUE(vex_is_equal(QVariant(QByteArray("a")), QVariant(QByteArray("b"))));
    EXPECT_TRUE(vex_is_equal(QVariant(), QVariant()));
    EXPECT_TRUE(vex_is_equal(QVariant(QStringList{"A", "b"}), QVariant(QStringList{"a", "B"}), Qt::CaseInsensitive));
    EXPECT_FALSE(vex_is_equal(QVariant(QStringList{"a"}), QVariant(QStringList{"a", "b"})));
    const QVariantList nested{1, QVariantMap{{"k", "V"}}};
    EXPECT_TRUE(
        vex_is_equal(QVariant(nested), QVariant(QVariantList{1, QVariantMap{{"k", "v"}}}), Qt::CaseInsensitive));
    EXPECT_FALSE(vex_is_equal(QVariant(nested), QVariant(QVariantList{1, QVariantMap{{"k", "v"}}})));
}

TEST(VariantEquality, MapsCompareByTheKeysOfTheFirst)
{
    const QVariantMap a{{"x", 1}, {"y", QVariant()}};
    EXPECT_TRUE(vex_is_equal(a, QVariantMap{{"x", 1}, {"z", 2}})) << "a missing key reads as a null value";
    EXPECT_FALSE(vex_is_equal(QVariantMap{{"x", 1}, {"y", 2}}, QVariantMap{{"x", 1}, {"z", 2}}));
    EXPECT_FALSE(vex_is_equal(QVariantMap{{"x", 1}}, QVariantMap{{"x", 1}, {"z", 2}}));
    EXPECT_TRUE(vex_is_equal(QVariantHash{{"s", "A"}}, QVariantHash{{"s", "a"}}, Qt::CaseInsensitive));
    EXPECT_FALSE(vex_is_equal(QVariantHash{{"S", "a"}}, QVariantHash{{"s", "a"}}, Qt::CaseInsensitive))
        << "keys match exactly";
}

TEST(DateTime, StringFormAndZones)
{
    vex_datetime_t dt{2024, 3, 5, 14, 7, 9, 42, 9 * 3600};
    EXPECT_EQ(vex_datetime_to_string(dt), "2024-03-05 14:07:09.042+09:00");
    dt.offset = 5 * 3600 + 45 * 60;
    EXPECT_TRUE(vex_datetime_to_string(dt).endsWith("+05:45"));
    dt.offset = -30 * 60;
    EXPECT_TRUE(vex_datetime_to_string(dt).endsWith("-00:30"));
    dt = {2024, 3, 5, 1, 0, 0, 0, -(3 * 3600 + 30 * 60)};
    EXPECT_EQ(vex_datetime_to_string(dt), "2024-03-05 01:00:00.000-03:30");
    dt.offset = 0;
    EXPECT_TRUE(vex_datetime_to_string(dt).endsWith("+00:00"));
}

TEST(DateTime, CurrentReadingMatchesTheClock)
{
    vex_datetime_t dt;
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    vex_get_current_datetime(dt);
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    EXPECT_LT(dt.millisecond, 1000u);
    EXPECT_GE(dt.month, 1u);
    EXPECT_EQ(dt.offset, QDateTime::currentDateTime().offsetFromUtc());
    const time_t seconds = vex_datetime_to_time_t(dt);
    EXPECT_GE(seconds, before - 1);
    EXPECT_LE(seconds, after + 1);
}

TEST(KeyValueText, SplitsCookieLikeText)
{
    const QMap<QString, QString> parsed = vex_parse("a=1; b = 2;;c", QRegularExpression("[;\n]"));
    const QMap<QString, QString> expected{{"a", "1"}, {"b ", " 2"}};
    EXPECT_EQ(parsed, expected);
    EXPECT_EQ(vex_parse("=x;k=v=w;k=z", QRegularExpression(";")), (QMap<QString, QString>{{"k", "z"}}));
    EXPECT_EQ(vex_parse("k=v=w", QRegularExpression(";")), (QMap<QString, QString>{{"k", "v=w"}}));
    EXPECT_TRUE(vex_parse("  ", QRegularExpression(";")).isEmpty());
}
