#include "secret-keyring.h"

#include "vex-async.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>

#include <qt6keychain/keychain.h>

#include <future>

namespace vex::secret {

namespace {

constexpr auto kService = "VexilRazeStudio";
constexpr auto kSecretServiceName = "org.freedesktop.secrets";
constexpr auto kProbeKey = "store/probe";
// A keyring that is locked asks its user; the probe gives up sooner than a real call.
constexpr int kProbeTimeoutMs = 5000;
constexpr int kCallTimeoutMs = 15000;

} // namespace

struct KeyringBackend::Outcome
{
    bool finished = false;
    QKeychain::Error code = QKeychain::NoError;
    QString errorText;
    QByteArray data;
};

KeyringBackend::KeyringBackend() : m_context(std::make_unique<QObject>())
{
    m_thread.setObjectName(QStringLiteral("vex-secret-keyring"));
    m_context->moveToThread(&m_thread);
    m_thread.start();
}

KeyringBackend::~KeyringBackend()
{
    m_thread.quit();
    m_thread.wait(kCallTimeoutMs);
    // The context belongs to a stopped thread now; deleting it here is safe.
}

KeyringBackend::Outcome KeyringBackend::run(const std::function<QKeychain::Job *()> &makeJob, int timeoutMs)
{
    auto promise = std::make_shared<std::promise<Outcome>>();
    std::future<Outcome> future = promise->get_future();
    vex_async_invoke(m_context.get(), [makeJob, promise]() {
        QKeychain::Job *job = makeJob();
        job->setAutoDelete(true);
        QObject::connect(job, &QKeychain::Job::finished, [promise](QKeychain::Job *done) {
            Outcome outcome;
            outcome.finished = true;
            outcome.code = done->error();
            outcome.errorText = done->errorString();
            if (auto *reading = qobject_cast<QKeychain::ReadPasswordJob *>(done))
                outcome.data = reading->binaryData();
            promise->set_value(outcome);
        });
        job->start();
    });
    if (future.wait_for(std::chrono::milliseconds(timeoutMs)) != std::future_status::ready) {
        Outcome late;
        late.code = QKeychain::OtherError;
        late.errorText = QStringLiteral("the keyring did not answer within %1 ms").arg(timeoutMs);
        return late;
    }
    return future.get();
}

bool KeyringBackend::answers(QString *why)
{
    // Asking for the owner does not start a service that the bus could activate: a keyring
    // daemon that nobody unlocked would only ask for a password nobody types.
    auto hasOwner = std::make_shared<std::promise<bool>>();
    std::future<bool> ownerFuture = hasOwner->get_future();
    vex_async_invoke(m_context.get(), [hasOwner]() {
        QDBusConnection bus = QDBusConnection::sessionBus();
        const QDBusConnectionInterface *busInterface = bus.isConnected() ? bus.interface() : nullptr;
        bool owned = false;
        if (busInterface) {
            const QDBusReply<bool> reply = busInterface->isServiceRegistered(QLatin1String(kSecretServiceName));
            owned = reply.isValid() && reply.value();
        }
        hasOwner->set_value(owned);
    });
    if (ownerFuture.wait_for(std::chrono::milliseconds(kProbeTimeoutMs)) != std::future_status::ready ||
        !ownerFuture.get()) {
        *why = QStringLiteral("no Secret Service on the session bus");
        return false;
    }
    const Outcome wrote = run(
        []() {
            auto *job = new QKeychain::WritePasswordJob(QLatin1String(kService));
            job->setKey(QLatin1String(kProbeKey));
            job->setBinaryData(QByteArrayLiteral("probe"));
            return job;
        },
        kProbeTimeoutMs);
    if (wrote.code != QKeychain::NoError) {
        *why = wrote.errorText;
        return false;
    }
    QString ignored;
    remove(QLatin1String(kProbeKey), &ignored);
    return true;
}

bool KeyringBackend::write(const QString &key, const QByteArray &secret, QString *error)
{
    const Outcome outcome = run(
        [key, secret]() {
            auto *job = new QKeychain::WritePasswordJob(QLatin1String(kService));
            job->setKey(key);
            job->setBinaryData(secret);
            return job;
        },
        kCallTimeoutMs);
    if (outcome.code == QKeychain::NoError)
        return true;
    if (error)
        *error = outcome.errorText;
    return false;
}

bool KeyringBackend::read(const QString &key, QByteArray *secret, bool *absent, QString *error)
{
    const Outcome outcome = run(
        [key]() {
            auto *job = new QKeychain::ReadPasswordJob(QLatin1String(kService));
            job->setKey(key);
            return job;
        },
        kCallTimeoutMs);
    *absent = outcome.code == QKeychain::EntryNotFound;
    if (outcome.code == QKeychain::NoError) {
        *secret = outcome.data;
        return true;
    }
    if (error)
        *error = *absent ? QStringLiteral("no secret is stored under %1").arg(key) : outcome.errorText;
    return false;
}

bool KeyringBackend::remove(const QString &key, QString *error)
{
    const Outcome outcome = run(
        [key]() {
            auto *job = new QKeychain::DeletePasswordJob(QLatin1String(kService));
            job->setKey(key);
            return job;
        },
        kCallTimeoutMs);
    if (outcome.code == QKeychain::NoError || outcome.code == QKeychain::EntryNotFound)
        return true;
    if (error)
        *error = outcome.errorText;
    return false;
}

} // namespace vex::secret
