#pragma once

// The fall-back of the secret store: one JSON object of Base64 secrets in an
// owner-only file below the user's config folder, rewritten whole and atomically.

#include <QByteArray>
#include <QString>

namespace vex::secret {

QString secret_file_path();
bool secret_file_write(const QString &key, const QByteArray &secret, QString *error);
// absent is set when the file or the key does not exist.
bool secret_file_read(const QString &key, QByteArray *secret, bool *absent, QString *error);
bool secret_file_remove(const QString &key, QString *error);

} // namespace vex::secret
