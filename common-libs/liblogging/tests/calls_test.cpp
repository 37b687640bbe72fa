/*
 * Tests the logging calls from inside one process. Suite set-up installs collect() as the line
 * handler, which stores lines in g_lines; a test logs something and then looks for it by a piece
 * of its message. All tests share one initialisation, one session folder and the list, which is
 * never emptied, so message texts must differ between tests. The last test cleans up and
 * initialises again, so it belongs at the end.
 */
#include <gtest/gtest.h>

#include "support/log-test-support.h"
#include <vex-test-wait.h>

#include <liblog.h>
#include <vex-log-callbacks.h>
#include <vex-thread.h>
#include <vex-version.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>
#include <optional>
#include <vector>

using vex::test::waitUntil;

namespace {

struct SeenLine
{
    // True is written as KR in the local log and false as CN.
    bool region;
    int level;
    QByteArray module;
    // Empty when the handler got a null file pointer, which keeps that case apart from an empty
    // name.
    std::optional<QByteArray> file;
    int line;
    unsigned thread;
    QByteArray message;
    uint32_t year;
    vex_datetime_t time;
};

// Guards g_lines, so that a search never meets a list that the handler is just growing.
std::mutex g_mutex;
std::vector<SeenLine> g_lines;

// The text is copied into byte arrays, so a stored line does not depend on the handler's pointers
// after it returns.
void collect(bool region, vex_log_level_t level, const char *module, const vex_datetime_t &time, unsigned thread,
             const char *file, int line, const char *message, void *)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_lines.push_back({region, level, module, file ? std::optional<QByteArray>(file) : std::nullopt, line, thread,
                       message, time.year, time});
}

// Returns a copy of the earliest match, which stays valid when the list grows. The match is by
// substring: "x=5" would also find "x=50".
std::optional<SeenLine> find(const QByteArray &part)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    for (const SeenLine &l : g_lines) {
        if (l.message.contains(part))
            return l;
    }
    return std::nullopt;
}

// Comes back empty when waitUntil gives up, so callers assert on the result before they read from
// it.
std::optional<SeenLine> waitFor(const QByteArray &part)
{
    std::optional<SeenLine> found;
    waitUntil([&] { return (found = find(part)).has_value(); });
    return found;
}

// Non-literal formats: these calls check the declared count at run time only.
void logWithFormat(const char *format, int count, int a = 0, int b = 0)
{
    // Both values are passed whatever the format uses; count is the number the library compares
    // with the specifiers. The path and the 7 reappear in the expected warnings.
    vex_info(false, "fmt", "dir/f.cpp", 7, count, format, a, b);
}

QString sessionFolder()
{
    return vex::logtest::log_root() + "/sess-one";
}

class LogCalls : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        vex::logtest::enable_local_log();
        vex_set_log_handler(collect, nullptr);
        // The handler is already in place here, so if this line is missing later, it was dropped
        // for coming before init and not for want of a handler.
        VEX_LOG_INFO("test", "logged before init");
        // No logger program sits beside this test program.
        initResult = vex_log_init("projA", "tokenA", "projKR", "tokenKR", "1.0", "test", "sess-one");
    }
    static void TearDownTestSuite()
    {
        vex_log_cleanup();
        vex_reset_log_handler();
    }
    static bool initResult;
};
// Starts as true, so the false that the first test expects can only come from the vex_log_init
// call.
bool LogCalls::initResult = true;

} // namespace

TEST_F(LogCalls, WithoutALoggerInitFailsButLinesStillFlow)
{
    EXPECT_FALSE(initResult);
    EXPECT_TRUE(vex_get_logger_pids().isEmpty());
    EXPECT_TRUE(vex_log_init("x", "", "y", "", "1", "s", "other")) << "a second init starts nothing";
    VEX_LOG_INFO("test", "after init %d", 1);
    ASSERT_TRUE(waitFor("after init 1"));
    // No wait is needed: a line logged later has already arrived.
    EXPECT_FALSE(find("logged before init"));
    EXPECT_FALSE(QDir(vex::logtest::log_root() + "/other").exists());
}

TEST_F(LogCalls, LineCarriesRegionLevelModuleFileNameLineAndThread)
{
    vex_info(false, "m", "a/b/c.cpp", 10, 1, "x=%d", 5);
    const auto seen = waitFor("x=5");
    ASSERT_TRUE(seen);
    EXPECT_FALSE(seen->region);
    EXPECT_EQ(seen->level, 2);
    EXPECT_EQ(seen->module, "m");
    EXPECT_EQ(seen->file, QByteArray("c.cpp"));
    EXPECT_EQ(seen->line, 10);
    // The id is that of the thread that made the call, whichever thread runs the handler.
    EXPECT_EQ(seen->thread, vex_current_thread_id());
    EXPECT_EQ(seen->message, "x=5");
    EXPECT_GE(seen->year, 2024u);

    vex_error(true, "m", nullptr, 3, 0, "no file");
    const auto noFile = waitFor("no file");
    ASSERT_TRUE(noFile);
    EXPECT_TRUE(noFile->region);
    EXPECT_EQ(noFile->level, 0);
    EXPECT_FALSE(noFile->file.has_value());
}

// Lines are stamped from a per-second cache of the local time: the stamp
// still matches the clock and the zone, also after the zone changes.
TEST_F(LogCalls, TimeStampIsTheLocalTimeWithItsOffsetAlsoAfterTheZoneChanges)
{
    // Joins the local fields with their offset, so that the stamp can be compared with UTC clock
    // readings as milliseconds since the epoch.
    auto toDateTime = [](const vex_datetime_t &t) {
        return QDateTime(QDate(int(t.year), int(t.month), int(t.day)),
                         QTime(int(t.hour), int(t.minute), int(t.second), int(t.millisecond)), Qt::OffsetFromUTC,
                         t.offset);
    };
    const QByteArray oldZone = qgetenv("TZ");
    struct Case
    {
        const char *zone;
        int offset;
    };
    int n = 0;
    // POSIX zone strings count hours west of UTC, so the signs turn round: "XST-9" lies 9 hours
    // east, 32400 s, and "YST+3:30" lies west, -12600 s.
    for (const Case &c : {Case{"UTC0", 0}, Case{"XST-9", 9 * 3600}, Case{"YST+3:30", -(3 * 3600 + 1800)}}) {
        SCOPED_TRACE(c.zone);
        qputenv("TZ", c.zone);
        ::tzset();
        // The cache of a thread follows a zone change within a second.
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const QByteArray text = "stamp " + QByteArray::number(n++);
        VEX_LOG_INFO("test", "%s", text.constData());
        const QDateTime after = QDateTime::currentDateTimeUtc();
        const auto seen = waitFor(text);
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->time.offset, c.offset);
        const QDateTime stamped = toDateTime(seen->time);
        // One millisecond of slack on either side allows for rounding between the two clock
        // readings.
        EXPECT_GE(stamped.toMSecsSinceEpoch(), before.toMSecsSinceEpoch() - 1);
        EXPECT_LE(stamped.toMSecsSinceEpoch(), after.toMSecsSinceEpoch() + 1);
    }
    // A null value means TZ was not set at all, which is not the same as set to an empty string.
    if (oldZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldZone);
    ::tzset();
}

TEST_F(LogCalls, FormatWhoseSpecifierCountDiffersIsReplacedByAWarning)
{
    struct Case
    {
        const char *format;
        int count;
        const char *expected; // the logged message, or the warning that replaces it
        int level;
    };
    // "%%" takes no argument, so c1 counts 0 and c2 counts 1. A count of -1 skips the comparison,
    // as c3 shows. In c4 two specifiers meet a count of 1, and the warning quotes the format
    // unexpanded.
    const Case cases[] = {
        {"c1 100%% done", 0, "c1 100% done", 2},
        {"c2 %d%%", 1, "c2 1%", 2},
        {"c3 %d %d", -1, "c3 1 2", 2},
        {"c4 %d %d", 1, "log format param error, format: c4 %d %d, argcount: 1, file: dir/f.cpp + 7", 1},
        {"c5 plain", 2, "log format param error, format: c5 plain, argcount: 2, file: dir/f.cpp + 7", 1},
        {nullptr, 0, "log format param error, format: nullptr, argcount: 0, file: dir/f.cpp + 7", 1},
        {"", 0, "log format param error, format: , argcount: 0, file: dir/f.cpp + 7", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        logWithFormat(c.format, c.count, 1, 2);
        const auto seen = waitFor(c.expected);
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->message, QByteArray(c.expected));
        EXPECT_EQ(seen->level, c.level);
        // A replaced line changes its module too: the warning is logged under "liblog" and not
        // under the caller's "fmt".
        EXPECT_EQ(seen->module, c.level == 1 ? "liblog" : "fmt");
    }
    // Had c4 been printed in spite of its count, it would read "c4 1 2".
    EXPECT_FALSE(find("c4 1"));
    // A null source path is written as "null" in the warning.
    vex_info(false, "fmt", nullptr, 9, 1, static_cast<const char *>(nullptr));
    ASSERT_TRUE(waitFor("log format param error, format: nullptr, argcount: 1, file: null + 9"));
}

TEST_F(LogCalls, LocalLogLinesHaveTheExactFormat)
{
    const char *time = R"(\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}[+-]\d{2}:\d{2})";
    const QString tid = QString::number(vex_current_thread_id());
    struct Case
    {
        bool region;
        int level;
        const char *file;
        int line;
        const char *message;
        QString tail; // everything after the time
    };
    const Case cases[] = {
        {true, 0, "src/main.cpp", 12, "f1", " [KR] [ERROR] [modX] [main.cpp:12] (" + tid + "): f1"},
        {false, 2, "main.cpp", 0, "f2", " [CN] [INFO] [modX] (" + tid + "): f2"},
        {false, 1, nullptr, 5, "f3", " [CN] [WARN] [modX] (" + tid + "): f3"},
        {false, 3, "dir/", 4, "f4", " [CN] [DEBUG] [modX] (" + tid + "): f4"},
        {false, 7, "x.cpp", 1, "f5 ünïcode", " [CN] [] [modX] [x.cpp:1] (" + tid + "): f5 ünïcode"},
    };
    for (const Case &c : cases)
        vex_log(c.region, c.level, "modX", c.file, c.line, 0, c.message);

    const QStringList files = QDir(sessionFolder()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << sessionFolder().toStdString();
    const QString path = sessionFolder() + "/" + files.first();
    QStringList lines;
    // Waits for the message logged last and reads the whole file afresh on each try, since writing
    // may lag behind the calls.
    ASSERT_TRUE(waitUntil([&] {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        lines = QString::fromUtf8(f.readAll()).split('\n');
        return lines.filter("f5 ").size() == 1;
    }));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        const QStringList matching = lines.filter(QString(": ") + QString::fromUtf8(c.message));
        ASSERT_EQ(matching.size(), 1);
        // The tail holds brackets and parentheses, so it must be escaped to match as plain text.
        const QRegularExpression exact(QString("^") + time + QRegularExpression::escape(c.tail) + "$");
        EXPECT_TRUE(exact.match(matching.first()).hasMatch()) << matching.first().toStdString();
    }
}

TEST_F(LogCalls, LocalLogFileIsNamedByTimeAndProcessInItsSessionFolder)
{
    const QStringList files = QDir(sessionFolder()).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1);
    // The fourteen digits are a date and time down to the second.
    EXPECT_TRUE(QRegularExpression(R"(^\d{14}_liblogging_calls_test\.txt$)").match(files.first()).hasMatch())
        << files.first().toStdString();
    // A later session field, in any case, keeps the open file.
    vex_add_global_field("VEXILSESSION", "second", VEX_SET_TAG_BOTH);
    vex_add_global_field("vexilSession", "third", VEX_SET_TAG_DEFAULT);
    EXPECT_FALSE(QDir(vex::logtest::log_root() + "/second").exists());
    EXPECT_FALSE(QDir(vex::logtest::log_root() + "/third").exists());
    // The same list as before shows that the later fields did not open a second file in this
    // folder either.
    EXPECT_EQ(QDir(sessionFolder()).entryList(QDir::Files), files);
}

TEST_F(LogCalls, UiStepIsAnInfoLineWithControlAndAction)
{
    VEX_UI_STEP("ui", "button", "pressed");
    const auto seen = waitFor("UI: [UI STEP] button pressed");
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->level, 2);
    EXPECT_EQ(seen->module, "ui");
    EXPECT_EQ(seen->file, QByteArray("calls_test.cpp"));
}

TEST_F(LogCalls, UtilityLibraryLogsThroughThisLibrary)
{
    // Other tests here compare levels as bare numbers, which rest on this order from error at 0 to
    // debug at 3.
    EXPECT_EQ(vex::log_error_lvl(), 0);
    EXPECT_EQ(vex::log_warn_lvl(), 1);
    EXPECT_EQ(vex::log_info_lvl(), 2);
    EXPECT_EQ(vex::log_debug_lvl(), 3);
    VEX_UTIL_WARN("libbaseutils", "util %d", 3);
    const auto seen = waitFor("util 3");
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->level, 1);
    EXPECT_EQ(seen->module, "libbaseutils");
    vex_log_fields_t fields = {{"k", "v"}};
    vex::logex_cb()(false, 3, "libbaseutils", __FILE__, __LINE__, fields, 1, "ex %s", "line");
    ASSERT_TRUE(waitFor("ex line"));
}

TEST_F(LogCalls, HandlerCanBeReadReplacedAndReset)
{
    vex_log_handler_t handler = nullptr;
    // Starts as a non-null value, so reading back null proves that the call wrote to it.
    void *param = reinterpret_cast<void *>(1);
    vex_get_log_handler(&handler, &param);
    EXPECT_EQ(handler, &collect);
    EXPECT_EQ(param, nullptr);
    // Both outputs are optional; this call only has to return.
    vex_get_log_handler(nullptr, nullptr);

    vex_reset_log_handler();
    vex_get_log_handler(&handler, nullptr);
    EXPECT_NE(handler, &collect);
    ASSERT_NE(handler, nullptr) << "the built-in handler does nothing but is there";
    // The handler is shared by the suite, so the collector goes back in for the tests that follow.
    vex_set_log_handler(collect, nullptr);
}

TEST_F(LogCalls, CleanupStopsLinesTwiceIsHarmlessAndInitStartsAfresh)
{
    vex_log_cleanup();
    size_t before;
    {
        // The count is taken after the first clean-up and compared after the second, so a line or
        // setting made in between must add nothing.
        std::lock_guard<std::mutex> lock(g_mutex);
        before = g_lines.size();
    }
    VEX_LOG_INFO("test", "after cleanup");
    vex_set_user_id("u", VEX_SET_TAG_BOTH);
    vex_log_cleanup();
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        EXPECT_EQ(g_lines.size(), before);
    }
    // Fails again for want of a logger program, yet lines flow from here on, as after the first
    // init.
    EXPECT_FALSE(vex_log_init("a", "", "b", "", "1", "s", nullptr));
    VEX_LOG_INFO("test", "started again");
    EXPECT_TRUE(waitFor("started again"));
    EXPECT_FALSE(find("after cleanup"));
}
