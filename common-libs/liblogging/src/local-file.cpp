/*
 * Keeps the process's local text log: opens it once, formats queued lines into a caller's buffer
 * and writes them out in batches. The open file is shared through an atomic pointer in the global
 * variables, null while there is none. Formatting touches only the buffer; the batch write puts it
 * into the file, flushes and empties it. Closing deletes the file object, so it belongs after the
 * last write.
 */
#include "log-platform.h"
#include "log-state.h"

#include <vex-async.h> // vex_global_mutex
#include <vex-shm.h>   // vex_gen_uuid

#include <QDateTime>
#include <QDir>
#include <QMutexLocker>

namespace vex::log {

void init_log_file(const char *session)
{
    LocalGlobalVars &g = globals();
    if (g.log_file.load())
        return;
    if (!platform::local_log_enabled())
        return;
    QMutexLocker locker(&vex_global_mutex());
    // Two threads can both pass the first check; without this one under the mutex, the later would
    // open a second file and overwrite the pointer to the first.
    if (g.log_file.load())
        return;

    QString sessionName = QString::fromUtf8(session ? session : "");
    // An empty session writes into the log folder itself; anything else must be a plain folder name.
    if (!sessionName.isEmpty() && !is_plain_name(sessionName)) {
        const QString fresh = vex_gen_uuid();
        vex_warn(false, "liblog", __FILE__, __LINE__, 1, "log session id is not a plain name, using %s instead",
                 fresh.toUtf8().constData());
        sessionName = fresh;
    }
    const QString folder = platform::app_data_dir() + QStringLiteral("/VexilRazeStudio/log/") + sessionName;
    QDir dir(folder);
    if (!dir.exists())
        QDir().mkpath(folder);
    const QString path =
        QStringLiteral("%1/%2_%3.txt")
            .arg(dir.absolutePath(), QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")),
                 platform::app_pn());
    // A program started again within the same second (a restart after a crash) writes on after the lines
    // of the one before instead of erasing them.
    auto *file = new QFile(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Append)) {
        delete file;
        vex_warn(false, "liblog", __FILE__, __LINE__, 0, "create local log file failed");
        return;
    }
    // Published only after a successful open, so other threads never see a file that is still
    // being set up.
    g.log_file.store(file);
}

namespace {

bool isAscii(const char *data, int32_t size)
{
    for (int32_t i = 0; i < size; ++i)
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return false;
    return true;
}

// ASCII bytes are the same in Latin-1 and UTF-8 and are copied directly; a byte such as 0xE9 takes
// the other branch and becomes 0xC3 0xA9.
void appendLatin1(QByteArray *out, const TextView &text)
{
    if (isAscii(text.data, text.size))
        out->append(text.data, text.size);
    else
        out->append(QString::fromLatin1(text.data, text.size).toUtf8());
}

// Invalid sequences become U+FFFD, as a round through QString makes them.
void appendUtf8(QByteArray *out, const TextView &text)
{
    if (isAscii(text.data, text.size))
        out->append(text.data, text.size);
    else
        out->append(QString::fromUtf8(text.data, text.size).toUtf8());
}

} // namespace

bool log_file_open()
{
    QFile *file = globals().log_file.load();
    return file && file->isOpen();
}

void append_log_file_line(const LineView &line, QByteArray *batch)
{
    static const char *const levelTags[] = {" [ERROR]", " [WARN]", " [INFO]", " [DEBUG]"};
    batch->append(datetime_to_string(line.time));
    batch->append(line.region ? " [KR]" : " [CN]");
    // The range test guards the table, as unknown levels pass through unchanged: -1 or 4 prints "
    // []".
    batch->append(line.level >= 0 && line.level <= 3 ? levelTags[line.level] : " []");
    batch->append(" [");
    appendLatin1(batch, line.module);
    batch->append(']');
    if (line.has_file && line.file.size > 0 && line.line > 0) {
        batch->append(" [");
        appendLatin1(batch, line.file);
        batch->append(':');
        batch->append(QByteArray::number(line.line));
        batch->append(']');
    }
    batch->append(" (");
    batch->append(QByteArray::number(line.thread_id));
    batch->append("): ");
    appendUtf8(batch, line.message);
    batch->append('\n');
}

void write_log_file_batch(QByteArray *batch)
{
    if (batch->isEmpty())
        return;
    QFile *file = globals().log_file.load();
    if (file && file->isOpen()) {
        file->write(*batch);
        file->flush();
    }
    // Emptied even without an open file, or the buffer would keep growing.
    batch->clear();
}

void close_log_file()
{
    // The exchange gives the pointer to one caller only; a repeated close finds null and deletes
    // nothing twice.
    QFile *file = globals().log_file.exchange(nullptr);
    if (!file)
        return;
    file->flush();
    file->close();
    delete file;
}

} // namespace vex::log
