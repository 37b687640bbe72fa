#include "update-version.h"

#include <liblog.h>

#include <QRegularExpression>
#include <QUrl>
#include <QVersionNumber>

QString vex_update_file_version(const QString &fileUrl)
{
    static const QRegularExpression pattern(QStringLiteral("\\d+\\.\\d+\\.\\d+\\.\\d+"));
    const QString name = QUrl(fileUrl).fileName();
    VEX_LOG_INFO("main/update", "get update url file name = %s", qUtf8Printable(name));
    const QRegularExpressionMatch match = pattern.match(name);
    return match.hasMatch() ? match.captured(0) : QString();
}

bool vex_update_is_newer(const QString &apiVersion, const QString &fileVersion, const QString &runningVersion)
{
    const QVersionNumber file = QVersionNumber::fromString(fileVersion);
    if (!QVersionNumber::fromString(apiVersion).isPrefixOf(file)) {
        VEX_LOG_ERROR("AppUpdate", "remoteVersionFromApi = %s, remoteVersionFromFileUrl = %s match is %s",
                      qUtf8Printable(apiVersion), qUtf8Printable(fileVersion), "false");
        return false;
    }
    return QVersionNumber::fromString(runningVersion) < file;
}
