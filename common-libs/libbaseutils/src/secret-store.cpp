/*
 * Stores, reads and removes secrets by key in one of two backends: the system keyring, or an
 * owner-only file when no keyring answers. The public functions turn down an empty key first and
 * then go through store(), whose first call picks the backend for the rest of the process. There
 * is no switch afterwards: a failing keyring call reports its failure and is not retried on the
 * file.
 */
#include "vex-secret-store.h"

#include "secret-file.h"
#include "secret-keyring.h"
#include "vex-log-callbacks.h"

#include <memory>
#include <mutex>

namespace vex {

namespace {

constexpr auto kLogModule = "secret-store";

struct Store
{
    std::unique_ptr<secret::KeyringBackend> keyring; // null when the file answers
};

// Chosen once, on first use, with one log line naming the backend.
Store &store()
{
    // The initialiser runs once even when several threads arrive together. The Store is never
    // deleted, so it stays usable while other statics are torn down at exit.
    static Store *instance = []() {
        auto *chosen = new Store;
        auto keyring = std::make_unique<secret::KeyringBackend>();
        QString why;
        if (keyring->answers(&why)) {
            chosen->keyring = std::move(keyring);
            VEX_UTIL_INFO(kLogModule, "secrets are kept in the system keyring");
        } else {
            VEX_UTIL_INFO(kLogModule, "no system keyring answers (%s): secrets are kept in the owner-only file %s",
                          why.toUtf8().constData(), secret::secret_file_path().toUtf8().constData());
        }
        return chosen;
    }();
    return *instance;
}

bool validKey(const QString &key, QString *error)
{
    if (!key.isEmpty())
        return true;
    if (error)
        *error = QStringLiteral("a secret needs a key");
    return false;
}

} // namespace

bool vex_secret_write(const QString &key, const QByteArray &secret, QString *error)
{
    if (!validKey(key, error))
        return false;
    Store &chosen = store();
    return chosen.keyring ? chosen.keyring->write(key, secret, error) : secret::secret_file_write(key, secret, error);
}

bool vex_secret_read(const QString &key, QByteArray *secret, QString *error)
{
    if (!validKey(key, error))
        return false;
    Store &chosen = store();
    QByteArray value;
    bool absent = false;
    const bool ok = chosen.keyring ? chosen.keyring->read(key, &value, &absent, error)
                                   : secret::secret_file_read(key, &value, &absent, error);
    // Handed out on success only, so a failed read leaves *secret as it was.
    if (ok && secret)
        *secret = value;
    return ok;
}

bool vex_secret_remove(const QString &key, QString *error)
{
    if (!validKey(key, error))
        return false;
    Store &chosen = store();
    return chosen.keyring ? chosen.keyring->remove(key, error) : secret::secret_file_remove(key, error);
}

QString vex_secret_backend()
{
    return store().keyring ? QStringLiteral("keyring") : QStringLiteral("file");
}

} // namespace vex
