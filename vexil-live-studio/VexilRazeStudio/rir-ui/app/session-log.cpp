/*
 * Keeps one log file per process behind a single mutex. Opening picks the file, remembers the
 * newest older one and then installs writeLine as the logging library's handler. From there each
 * library line goes through writeLine to vex_session_log_line, which stamps and writes it. Closing
 * takes the handler out before it drops the file, and the two names stay readable afterwards.
 */
#include "session-log.h"

#include "log-bridge.h"

#include <rir/base.h>

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <memory>
#include <mutex>

namespace {

struct SessionLog
{
    std::mutex lock;
    std::unique_ptr<QFile> file;
    QString name;
    QString previous;
};

SessionLog &sessionLog()
{
    static SessionLog log;
    return log;
}

const char *levelTag(int level)
{
    switch (level) {
    case LOG_ERROR:
        return "[ERROR]";
    case LOG_WARNING:
        return "[WARN]";
    case LOG_INFO:
        return "[INFO]";
    default:
        return "[DEBUG]";
    }
}

void writeLine(int level, const char *message, va_list args, void *)
{
    // The handler's message slot carries a vex_log_line_context here, not text; the real format
    // string sits inside it.
    const auto *context = reinterpret_cast<const vex_log_line_context *>(message);
    if (!context || !context->format)
        return;
    // vsnprintf cuts a longer message to 4095 characters plus the terminating zero.
    char text[4096];
    std::vsnprintf(text, sizeof(text), context->format, args);
    vex_session_log_line(level, context->module, text);
}

QString newestLog(const QDir &folder)
{
    // Names begin with the full local time, so reverse name order puts the latest stamp first.
    const QStringList logs = folder.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name | QDir::Reversed);
    return logs.isEmpty() ? QString() : logs.first();
}

QString freeName(const QDir &folder)
{
    const QString stem = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    QString name = stem + QStringLiteral(".txt");
    // With 20300102030405.txt taken, the next tries are 20300102030405-2.txt, then -3.
    for (int n = 2; folder.exists(name); ++n)
        name = QStringLiteral("%1-%2.txt").arg(stem).arg(n);
    return name;
}

} // namespace

bool vex_open_session_log(const QString &folder, QString *error)
{
    SessionLog &log = sessionLog();
    {
        std::lock_guard guard(log.lock);
        if (log.file)
            return true;
        const QDir dir(folder);
        if (folder.isEmpty() || !QDir().mkpath(folder)) {
            if (error)
                *error = QStringLiteral("cannot make the log folder '%1'").arg(folder);
            return false;
        }
        // Looked up before the new file exists, or that file could be found as its own
        // predecessor.
        const QString previous = newestLog(dir);
        const QString name = freeName(dir);
        auto file = std::make_unique<QFile>(dir.filePath(name));
        if (!file->open(QIODevice::WriteOnly | QIODevice::Append)) {
            if (error)
                *error = QStringLiteral("cannot open '%1': %2").arg(file->fileName(), file->errorString());
            return false;
        }
        log.file = std::move(file);
        log.name = name;
        log.previous = previous;
    }
    // Installed after the guard's scope ends, because writeLine takes the same non-recursive
    // mutex.
    set_log_handler(writeLine, nullptr);
    return true;
}

void vex_session_log_line(int level, const char *module, const char *text)
{
    const QByteArray line = QDateTime::currentDateTime().toString(QStringLiteral("hh:mm:ss.zzz")).toLatin1() + ' ' +
                            levelTag(level) + " [" + QByteArray(module ? module : "") +
                            "]: " + QByteArray(text ? text : "") + '\n';
    SessionLog &log = sessionLog();
    std::lock_guard guard(log.lock);
    // Lines that come before opening or after closing are dropped.
    if (log.file) {
        log.file->write(line);
        // Flushed per line, so that lines already logged survive a crash of the process.
        log.file->flush();
    }
}

void vex_close_session_log()
{
    set_log_handler(nullptr, nullptr);
    SessionLog &log = sessionLog();
    std::lock_guard guard(log.lock);
    if (log.file)
        log.file->close();
    log.file.reset();
}

QString vex_session_log_name()
{
    SessionLog &log = sessionLog();
    std::lock_guard guard(log.lock);
    return log.name;
}

QString vex_previous_log_name()
{
    SessionLog &log = sessionLog();
    std::lock_guard guard(log.lock);
    return log.previous;
}
