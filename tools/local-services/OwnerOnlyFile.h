#pragma once

// JSON state files that only their owner may read (0600), written whole or not at all.

#include <QJsonObject>
#include <QString>

namespace vex::localsvc {

// A missing file reads as an empty object; an unreadable or broken one is an error.
bool readStateFile(const QString &path, QJsonObject &out, QString *error);
bool writeStateFile(const QString &path, const QJsonObject &content, QString *error);

} // namespace vex::localsvc
