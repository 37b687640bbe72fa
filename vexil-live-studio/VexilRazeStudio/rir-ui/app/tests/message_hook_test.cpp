// Qt's own messages reach the product log at the levels of the table.
#include <global-vars.h>
#include <qt-message-hook.h>

#include <liblog.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QThread>

#include <mutex>
#include <optional>
#include <vector>

namespace {

// Owns copies of the module and message, so a line stays readable after the log handler has
// returned.
struct SeenLine
{
    vex_log_level_t level;
    QByteArray module;
    QByteArray message;
};

// Guards g_lines, which the log handler fills and the test reads; the two need not run on the same
// thread.
std::mutex g_mutex;
std::vector<SeenLine> g_lines;

void collect(bool, vex_log_level_t level, const char *module, const vex_datetime_t &, unsigned, const char *, int,
             const char *message, void *)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_lines.push_back({level, module, message});
}

// Polls every 10 ms for up to 5 seconds and gives a copy of the first line that contains the part,
// or nullopt. Lines are kept from test to test, so the part searched for must be unique in the
// whole suite.
std::optional<SeenLine> waitFor(const QByteArray &part)
{
    QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired()) {
        {
            // The inner block releases the lock before the sleep; otherwise the handler could
            // hardly add the awaited line.
            std::lock_guard<std::mutex> lock(g_mutex);
            for (const SeenLine &line : g_lines) {
                if (line.message.contains(part))
                    return line;
            }
        }
        QThread::msleep(10);
    }
    return std::nullopt;
}

class MessageHook : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Set before the log starts, so that lines from the start-up reach it as well.
        vex_set_log_handler(collect, nullptr);
        // No logger program sits beside the test: lines still reach the handler.
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "message-hook");
    }
    static void TearDownTestSuite()
    {
        // The log is shut down first, while the handler is still in place for any last lines.
        vex_log_cleanup();
        vex_reset_log_handler();
    }
};

} // namespace

TEST_F(MessageHook, QtMessagesGetTheLevelsOfTheTable)
{
    struct Case
    {
        QtMsgType type;
        const char *text;
        vex_log_level_t level;
        const char *module;
        const char *message;
    };
    // Qt's own type hardly matters: even a critical message is logged at debug level, with its
    // type as a prefix. The exception is the invokeMethod warning, which keeps its warning level,
    // goes to the main module and has no prefix.
    const Case cases[] = {
        {QtDebugMsg, "a debug text", VEX_LOG_LEVEL_DEBUG, "QTLog", "[QT::Debug] a debug text"},
        {QtWarningMsg, "a plain warning", VEX_LOG_LEVEL_DEBUG, "QTLog", "[QT::Warning] a plain warning"},
        {QtWarningMsg, "QMetaObject::invokeMethod: No such method X::y()", VEX_LOG_LEVEL_WARN, "main/main-frame",
         "QMetaObject::invokeMethod: No such method X::y()"},
        {QtCriticalMsg, "a critical text", VEX_LOG_LEVEL_DEBUG, "QTLog", "[QT::Critical] a critical text"},
        {QtInfoMsg, "an info text", VEX_LOG_LEVEL_DEBUG, "QTLog", "[QT::Info] an info text"},
    };
    const QMessageLogContext context("widget.cpp", 12, "f", "default");
    // All messages are sent before the first is awaited. Each is found by its text, so the order
    // of arrival doesn't matter.
    for (const Case &c : cases)
        QtMessageCallback(c.type, context, QString::fromUtf8(c.text));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The search uses the text without its prefix: "a debug text" finds "[QT::Debug] a debug
        // text", and the full form is compared below.
        const std::optional<SeenLine> line = waitFor(c.text);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->level, c.level);
        EXPECT_EQ(line->module, QByteArray(c.module));
        EXPECT_EQ(line->message, QByteArray(c.message));
    }
}

TEST_F(MessageHook, TheLaunchDurationIsLoggedAndDatesHaveMilliseconds)
{
    // Puts the start 1900 ms in the past, so there is a real duration to report. The checks cover
    // the line's module and level, not the figure.
    GlobalVars::startTime = std::chrono::steady_clock::now() - std::chrono::milliseconds(1900);
    printTotalStartTime();
    const std::optional<SeenLine> line = waitFor("VexilRazeStudio launch duration");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->module, QByteArray("main/main-frame"));
    EXPECT_EQ(line->level, VEX_LOG_LEVEL_INFO);

    // Anchored at both ends, so the milliseconds must have exactly three digits and nothing, such
    // as a time zone, may follow them.
    const QRegularExpression pattern(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3}$"));
    EXPECT_TRUE(pattern.match(QString::fromStdString(CurrentDateTimeString())).hasMatch()) << CurrentDateTimeString();
}
