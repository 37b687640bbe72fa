#pragma once

// The pictures a style sheet names (its url(...) values) that the program's resources lack.

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace vex::test {

// Empty when every picture is there; a sheet without any url(...) gives {"(no pictures)"}.
inline QStringList missingSheetPictures(const QString &sheet)
{
    QStringList missing;
    QRegularExpressionMatchIterator urls = QRegularExpression(QStringLiteral("url\\(([^)]+)\\)")).globalMatch(sheet);
    if (!urls.hasNext())
        return {QStringLiteral("(no pictures)")};
    while (urls.hasNext()) {
        const QString path = urls.next().captured(1).trimmed();
        if (!QFile::exists(path))
            missing << path;
    }
    return missing;
}

} // namespace vex::test
