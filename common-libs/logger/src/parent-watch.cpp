#include "parent-watch.h"

#include <QFile>

namespace vex::logger {

bool is_process_running(const QString &pid)
{
    bool ok = false;
    const qint64 id = pid.toLongLong(&ok);
    if (!ok || id <= 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(id));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    // "pid (name) S ...": the state follows the last ')'.
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0 || close + 2 >= text.size())
        return false;
    const char state = text.at(close + 2);
    return state != 'Z' && state != 'X' && state != 'x';
}

} // namespace vex::logger
