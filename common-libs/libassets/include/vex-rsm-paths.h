#pragma once

// Folders of the resource library and the archive helpers.

#include <QList>
#include <QString>

#include "vex-assets-export.h"

VEX_ASSETS_BEGIN_EXPORTS

namespace vex::rsm {

// A path in the writable resources folder of the user's data folder.
QString getAppDataPath(const QString &relative = QString());
// A path in the read-only resources folder of the application.
QString getDataPath(const QString &relative = QString());

bool zip(const QString &source, const QString &zipFilePath, QString *error);
bool zip(const QString &source, const QString &destinationFolder, const QString &zipFileName, QString *error);
bool unzip(const QString &zipFile, const QString &destinationFolder, bool removeZip, QString *error);
// The same within bounds of entries and unpacked bytes (0: no bound).
bool unzip(const QString &zipFile, const QString &destinationFolder, bool removeZip, qint64 maxEntries, qint64 maxBytes,
           QString *error);
bool unzip(QList<QString> &names, const QString &zipFile, const QString &destinationFolder, bool removeZip,
           QString *error);

// True for a name from outside data that may become one path element:
// only [A-Za-z0-9._-], not empty, not "." or "..".
bool isSafePathName(const QString &name);
// True when every slash-separated element of the relative path is a safe name.
bool isSafeRelativePath(const QString &relative);

} // namespace vex::rsm

VEX_ASSETS_END_EXPORTS
