#pragma once

// One process-wide store of secrets: the system keyring over Secret Service (QtKeychain) where one
// answers, else an owner-only (0600) file under the user's config folder; one log line says which.
// Keys are short ASCII names chosen by the caller, e.g. "user/token", "channel/<id>/streamKey".
// Calls are synchronous and may be made from any thread.

#include <QByteArray>
#include <QString>

#include "vex-baseutils-export.h"

VEX_BASEUTILS_BEGIN_EXPORTS

namespace vex {

bool vex_secret_write(const QString &key, const QByteArray &secret, QString *error = nullptr);
// false with an error when the key is absent or the store fails; *secret untouched then.
bool vex_secret_read(const QString &key, QByteArray *secret, QString *error = nullptr);
bool vex_secret_remove(const QString &key, QString *error = nullptr); // true when absent
// "keyring" or "file": which backend answers (for logs and tests).
QString vex_secret_backend();

} // namespace vex

VEX_BASEUTILS_END_EXPORTS
