/*
 * Records the product's log output in memory and drives modal dialogs from inside their own event
 * loop, so that tests can check both. Building a LogSink points the utility library's log
 * callbacks at static functions, which format each message and append it to one list under a
 * mutex; destroying it sets the callbacks back to null. The list is shared by all sinks of a
 * program, so each test should hold just one at a time. whenModalShown has to be called before the
 * code that opens the dialog, because it only starts a polling timer and returns. The PrintTo
 * overloads make failed comparisons readable.
 */
#pragma once

// Shared helpers of the widget library's tests: a log sink on the utility
// library's callback table, and waiting for a running modal dialog.

#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QElapsedTimer>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

#include <vex-log-callbacks.h>

#include <ostream>

// Readable QString and QStringList values in failure messages.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << "{";
    for (const QString &text : list)
        *os << " \"" << text.toStdString() << "\"";
    *os << " }";
}
// GoogleTest finds these overloads through the argument's type, so they have to stay in the global
// namespace beside the Qt types, not in vextest.
inline void PrintTo(const QPoint &p, std::ostream *os)
{
    *os << "(" << p.x() << ", " << p.y() << ")";
}
inline void PrintTo(const QSize &s, std::ostream *os)
{
    *os << s.width() << "x" << s.height();
}
inline void PrintTo(const QRect &r, std::ostream *os)
{
    *os << "(" << r.x() << ", " << r.y() << " " << r.width() << "x" << r.height() << ")";
}

namespace vextest {

// One recorded message. The level runs from 0 for error to 3 for debug in the plain callbacks, and
// is passed through as given in the one with fields, the only one that fills the map.
struct LogLine
{
    int level = 0;
    QString module;
    QString message;
    std::map<std::string, std::string> fields;
};

class LogSink
{
public:
    LogSink()
    {
        vex::set_log_cbs(&LogSink::error, &LogSink::warn, &LogSink::info, &LogSink::debug, &LogSink::logex);
        // The list outlives any single sink, so lines left over from an earlier test are dropped
        // here.
        clear();
    }
    ~LogSink() { vex::set_log_cbs(nullptr, nullptr, nullptr, nullptr, nullptr); }

    static QList<LogLine> lines()
    {
        QMutexLocker lock(&mutex());
        // Returns a copy taken under the lock, so callers can walk through it while other threads
        // go on logging.
        return store();
    }
    static void clear()
    {
        QMutexLocker lock(&mutex());
        store().clear();
    }
    // Lines of one module whose message contains the text.
    static QList<LogLine> find(const QString &module, const QString &text)
    {
        QList<LogLine> result;
        for (const LogLine &line : lines()) {
            // An empty module name matches lines of every module.
            if ((module.isEmpty() || line.module == module) && line.message.contains(text))
                result.append(line);
        }
        return result;
    }
    static QList<LogLine> uiSteps()
    {
        QList<LogLine> result;
        for (const LogLine &line : lines()) {
            auto it = line.fields.find("ui-step");
            if (it != line.fields.end() && it->second == "all")
                result.append(line);
        }
        return result;
    }

private:
    // A static inside a function needs no definition in a source file and is built at first use,
    // however early a message arrives.
    static QMutex &mutex()
    {
        static QMutex m;
        return m;
    }
    static QList<LogLine> &store()
    {
        static QList<LogLine> s;
        return s;
    }
    static void add(int level, const char *module, const std::map<std::string, std::string> &fields, const char *format,
                    va_list args)
    {
        // Longer messages are cut to 4095 bytes plus the terminator; vsnprintf never writes past
        // the size it is given.
        char buffer[4096];
        vsnprintf(buffer, sizeof buffer, format, args);
        LogLine line;
        line.level = level;
        line.module = QString::fromUtf8(module ? module : "");
        line.message = QString::fromUtf8(buffer);
        line.fields = fields;
        // Taken only now, so formatting and copying the fields happen outside the lock.
        QMutexLocker lock(&mutex());
        store().append(line);
    }
// The callbacks are C-style variadic functions without a level argument, so each level needs a
// function of its own. Each opens its argument list itself and hands it to add.
#define VEXTEST_LEVEL_CB(name, level)                                                                                  \
    static void name(bool, const char *module, const char *, int, int, const char *format, ...)                        \
    {                                                                                                                  \
        va_list args;                                                                                                  \
        va_start(args, format);                                                                                        \
        add(level, module, {}, format, args);                                                                          \
        va_end(args);                                                                                                  \
    }
    VEXTEST_LEVEL_CB(error, 0)
    VEXTEST_LEVEL_CB(warn, 1)
    VEXTEST_LEVEL_CB(info, 2)
    VEXTEST_LEVEL_CB(debug, 3)
#undef VEXTEST_LEVEL_CB
    static void logex(bool, int level, const char *module, const char *, int, const vex_log_fields_t &fields, int,
                      const char *format, ...)
    {
        std::map<std::string, std::string> copied;
        // Null keys and values become empty texts, since a std::string must not be built from
        // null. If a key comes twice, the later value wins.
        for (const auto &field : fields)
            copied[field.first ? field.first : ""] = field.second ? field.second : "";
        va_list args;
        va_start(args, format);
        add(level, module, copied, format, args);
        va_end(args);
    }
};

// Runs action with the next modal dialog of class T once it is shown (polling the event loop).
template <typename T = QDialog> void whenModalShown(std::function<void(T *)> action, int timeoutMs = 10000)
{
    // Both objects are on the heap because this function returns before the dialog opens. The
    // timer's last tick frees them.
    auto *timer = new QTimer;
    auto *clock = new QElapsedTimer;
    clock->start();
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, action, timeoutMs]() {
        // Gives null while no modal widget is active or while it is of another class; polling then
        // simply goes on.
        T *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        // After the time limit polling stops even without a dialog, and the action is then never
        // run. A test that must know whether it ran sets a flag in it.
        if ((dialog && dialog->isVisible()) || clock->elapsed() > timeoutMs) {
            // Stopped before the action runs. An action that spins the event loop could otherwise
            // bring another tick, which would use the deleted clock.
            timer->stop();
            timer->deleteLater();
            delete clock;
            if (dialog)
                action(dialog);
        }
    });
    timer->start();
}

} // namespace vextest
