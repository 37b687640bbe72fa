// Pruning of dated files (profiler data, logs).
#include "RIRApp.h"

#include <QDir>
#include <QRegularExpression>

void RIRApp::deleteOldestFile(bool hasPrefix, const char *location)
{
    char path[512];
    if (os_get_config_path(path, sizeof(path), location) <= 0)
        return;
    RIRApp *app = qobject_cast<RIRApp *>(QCoreApplication::instance());
    const uint64_t limit =
        app && app->GlobalConfig() ? config_get_uint(app->GlobalConfig(), "General", "MaxLogs") : 10;

    // [word] YYYY-MM-DD hh-mm-ss..., blanks around the separators allowed.
    static const QRegularExpression dated(QStringLiteral(
        "^\\s*(\\d+)\\s*-\\s*(\\d+)\\s*-\\s*(\\d+)\\s+(\\d+)\\s*-\\s*(\\d+)\\s*-\\s*(\\d+)"));
    static const QRegularExpression word(QStringLiteral("^\\s*[A-Za-z_][A-Za-z0-9_]*"));

    const QDir dir(QString::fromUtf8(path));
    uint64_t count = 0;
    QString oldest;
    unsigned long long oldestValue = ~0ULL;
    for (const QFileInfo &entry : dir.entryInfoList(QDir::Files | QDir::NoDotAndDotDot)) {
        QString name = entry.fileName();
        if (name.startsWith(QLatin1Char('.')))
            continue;
        if (hasPrefix) {
            const QRegularExpressionMatch prefix = word.match(name);
            if (!prefix.hasMatch())
                continue;
            name = name.mid(prefix.capturedLength());
        }
        const QRegularExpressionMatch match = dated.match(name);
        if (!match.hasMatch())
            continue;
        QString digits;
        for (int i = 1; i <= 6; ++i)
            digits += match.captured(i);
        bool ok = false;
        const unsigned long long value = digits.toULongLong(&ok);
        if (!ok)
            continue;
        ++count;
        if (value < oldestValue) {
            oldestValue = value;
            oldest = entry.filePath();
        }
    }
    if (count > limit && !oldest.isEmpty())
        QFile::remove(oldest);
}
