#pragma once

#include "VEXErrorHandler.h"

#include <liblog.h>

#include <QJsonValue>

namespace vex::errorhandler {
inline constexpr const char *kModule = "ErrorHandler";

// Follows a dotted path through nested objects; undefined when a step is missing.
QJsonValue valueAt(const QJsonObject &root, const QString &dottedPath);
QString stringAt(const QJsonObject &root, const QString &dottedPath, const QString &def = {});
qint64 intAt(const QJsonObject &root, const QString &dottedPath, qint64 def = 0);
QStringList listAt(const QJsonObject &root, const QString &dottedPath);

// Replaces {{name}} from the values; unknown names are removed when eraseUnknown.
void replaceValString(QString &text, const QMap<QString, QString> &values, bool eraseUnknown);
// Replaces tr("key") segments by their translations; with whole, translates the result too.
void transTrString(QString &text, bool whole);
QString translate(const QString &key);
QString doublePercent(QString text);
} // namespace vex::errorhandler
