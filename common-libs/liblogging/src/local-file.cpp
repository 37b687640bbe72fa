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
    auto *file = new QFile(path);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        delete file;
        vex_warn(false, "liblog", __FILE__, __LINE__, 0, "create local log file failed");
        return;
    }
    g.log_file.store(file);
}

void write_log_file_line(bool region, int32_t level, const LineRecord &line)
{
    QFile *file = globals().log_file.load();
    if (!file || !file->isOpen())
        return;
    static const char *const levelTags[] = {" [ERROR]", " [WARN]", " [INFO]", " [DEBUG]"};
    QString text = QString::fromLatin1(datetime_to_string(line.time));
    text += region ? QLatin1String(" [KR]") : QLatin1String(" [CN]");
    text += QLatin1String(level >= 0 && level <= 3 ? levelTags[level] : " []");
    text += QLatin1String(" [") + QString::fromLatin1(line.module) + QLatin1Char(']');
    if (line.has_file && !line.file.isEmpty() && line.line > 0)
        text += QLatin1String(" [") + QString::fromLatin1(line.file) + QLatin1Char(':') + QString::number(line.line) +
                QLatin1Char(']');
    text += QLatin1String(" (") + QString::number(line.thread_id) + QLatin1String("): ");
    text += QString::fromUtf8(line.message);
    text += QLatin1Char('\n');
    file->write(text.toUtf8());
    file->flush();
}

void close_log_file()
{
    QFile *file = globals().log_file.exchange(nullptr);
    if (!file)
        return;
    file->flush();
    file->close();
    delete file;
}

} // namespace vex::log
