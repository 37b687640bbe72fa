#pragma once
// Log lines that the logging library hands to its handler while a test runs. The lines live
// as long as the process: the log thread may still be writing one when a test ends.

#include <liblog.h>

#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QTest>

namespace vex::test {

class LogLines
{
public:
    // Which lines a query reads: the region log may hold personal data and is kept apart.
    enum class Scope { Every, GeneralOnly };

    // Installs the handler and starts with no lines.
    LogLines()
    {
        install();
        clear();
    }

    // Makes this collector the logging library's handler (again, after another took it).
    static void install() { vex_set_log_handler(&LogLines::collect, nullptr); }

    static void clear()
    {
        QMutexLocker locker(&store().lock);
        store().lines.clear();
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
    // The number of lines holding the text, waiting a little for the log thread.
    static int count(const QString &text, int atLeast = 1)
    {
        int found = 0;
        (void)QTest::qWaitFor(
            [&] {
                found = countNow(text);
                return found >= atLeast;
            },
            2000);
        return found;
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
        QMutexLocker locker(&store().lock);
        store().lines.append(Line{region, level, QString::fromUtf8(message), QString::fromUtf8(module ? module : "")});
    }
};

} // namespace vex::test
