#pragma once
// Log lines that the logging library hands to its handler while a test runs. The lines live
// as long as the process: the log thread may still be writing one when a test ends.
//
// The handler runs on the log thread, after a line is queued, and in the order the lines were
// logged. A line a test has just caused may still be on its way: a check that a line is there
// waits for it; a check that a line is not there, an exact count or a clear first logs a marker
// line and waits for it, so that every line logged before has arrived.

#include <liblog.h>
#include <vex-test-log-markers.h>

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

namespace vex::test {

class LogLines
{
public:
    // Which lines a query reads: the region log may hold personal data and is kept apart.
    enum class Scope { Every, GeneralOnly };

    // Installs the handler and starts with no lines. Logging may not be started yet, so this does
    // not wait: a test that needs the lines of earlier tests gone calls clear() once it has started.
    LogLines()
    {
        install();
        QMutexLocker locker(&store().lock);
        store().lines.clear();
    }

    // Makes this collector the logging library's handler (again, after another took it).
    static void install() { vex_set_log_handler(&LogLines::collect, nullptr); }

    // Waits until every line logged so far has arrived (see LogMarkers). Its result belongs in an
    // ASSERT_TRUE: false means the lines read next may still lack some.
    static bool settle() { return LogMarkers::settle(); }

    // Forgets the lines so far, once those still on their way have arrived, so that none of them
    // turns up later as a new line. Logging must be started.
    static void clear()
    {
        EXPECT_TRUE(settle()) << "the lines on their way arrived before the clear";
        QMutexLocker locker(&store().lock);
        store().lines.clear();
    }

    // True once a line holding the text has arrived (atLeast lines), waiting for the log thread.
    static bool waitFor(const QString &text, int atLeast = 1, int timeoutMs = 10000)
    {
        return QTest::qWaitFor([&] { return countNow(text) >= atLeast; }, timeoutMs);
    }

    // The lines holding the text, in the order they were written.
    static QStringList matching(const QString &text, Scope scope = Scope::Every)
    {
        QMutexLocker locker(&store().lock);
        QStringList found;
        for (const Line &line : std::as_const(store().lines)) {
            if ((scope == Scope::Every || !line.region) && line.text.contains(text))
                found.append(line.text);
        }
        return found;
    }
    static QStringList holding(const QString &text) { return matching(text); }
    // The lines of one log module holding the text.
    static QStringList matchingIn(const QString &module, const QString &text)
    {
        QMutexLocker locker(&store().lock);
        QStringList found;
        for (const Line &line : std::as_const(store().lines)) {
            if (line.module == module && line.text.contains(text))
                found.append(line.text);
        }
        return found;
    }
    // The lines of one level holding the text.
    static QStringList matchingAt(vex_log_level_t level, const QString &text)
    {
        QMutexLocker locker(&store().lock);
        QStringList found;
        for (const Line &line : std::as_const(store().lines)) {
            if (line.level == level && line.text.contains(text))
                found.append(line.text);
        }
        return found;
    }
    static int countNow(const QString &text) { return int(matching(text).size()); }
    // The number of lines holding the text among all lines logged so far: waits for atLeast of
    // them, then for every other line on its way, so that an exact count holds.
    static int count(const QString &text, int atLeast = 1)
    {
        (void)waitFor(text, atLeast);
        EXPECT_TRUE(settle()) << "the lines on their way arrived before the count";
        return countNow(text);
    }
    // Every line, one per text line.
    static QString joined(Scope scope = Scope::Every) { return matching(QString(), scope).join(QLatin1Char('\n')); }

private:
    struct Line
    {
        bool region = false;
        vex_log_level_t level = VEX_LOG_LEVEL_INFO;
        QString text;
        QString module;
    };
    struct Store
    {
        QMutex lock;
        QList<Line> lines;
    };
    static Store &store()
    {
        static Store *lines = new Store; // never destroyed: see above
        return *lines;
    }
    static void collect(bool region, vex_log_level_t level, const char *module, const vex_datetime_t &, unsigned,
                        const char *, int, const char *message, void *)
    {
        if (LogMarkers::take(module, message))
            return;
        QMutexLocker locker(&store().lock);
        store().lines.append(Line{region, level, QString::fromUtf8(message), QString::fromUtf8(module ? module : "")});
    }
};

} // namespace vex::test
