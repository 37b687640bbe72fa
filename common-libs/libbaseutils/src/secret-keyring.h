#pragma once

// The system keyring side of the secret store: QtKeychain jobs run on one thread of
// their own with an event loop, and each call waits for its job a bounded time.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThread>

#include <functional>
#include <memory>

namespace QKeychain {
class Job;
}

namespace vex::secret {

class KeyringBackend
{
public:
    KeyringBackend();
    ~KeyringBackend();
    KeyringBackend(const KeyringBackend &) = delete;
    KeyringBackend &operator=(const KeyringBackend &) = delete;

    // Whether a Secret Service runs on the session bus and takes a write; why not otherwise.
    bool answers(QString *why);
    bool write(const QString &key, const QByteArray &secret, QString *error);
    bool read(const QString &key, QByteArray *secret, bool *absent, QString *error);
    bool remove(const QString &key, QString *error);

    struct Outcome;

private:
    Outcome run(const std::function<QKeychain::Job *()> &makeJob, int timeoutMs);

    QThread m_thread;
    std::unique_ptr<QObject> m_context;
};

} // namespace vex::secret
