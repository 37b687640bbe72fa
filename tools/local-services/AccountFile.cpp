#include "AccountFile.h"

#include "OwnerOnlyFile.h"
#include "local-services-constants.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QUuid>

namespace vex::localsvc {

namespace {

// A user keeps the last few sessions (machines, sign-ins); older ones end.
constexpr int kSessionsPerAccount = 8;

} // namespace

AccountFile::AccountFile(const QString &path, int iterations) : m_path(path), m_iterations(iterations) {}

QString AccountFile::keyOf(const QString &email)
{
    return email.trimmed().toLower();
}

QString AccountFile::tokenHash(const QString &token)
{
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

bool AccountFile::load(QString *error)
{
    QJsonObject content;
    if (!readStateFile(m_path, content, error))
        return false;
    QMutexLocker lock(&m_mutex);
    m_accounts.clear();
    m_sessions.clear();
    for (const QJsonValue &value : content.value(QStringLiteral("accounts")).toArray()) {
        const QJsonObject json = value.toObject();
        Record record;
        record.account.email = json.value(QStringLiteral("email")).toString();
        record.account.userCode = json.value(QStringLiteral("userCode")).toString();
        record.account.nickname = json.value(QStringLiteral("nickname")).toString();
        record.createdMs = json.value(QStringLiteral("createdMs")).toInteger();
        const auto password = PasswordHash::fromJson(json.value(QStringLiteral("password")).toObject());
        if (record.account.email.isEmpty() || record.account.userCode.isEmpty() || !password) {
            *error = QStringLiteral("%1 holds an incomplete account").arg(m_path);
            return false;
        }
        record.password = *password;
        m_accounts.insert(keyOf(record.account.email), record);
    }
    for (const QJsonValue &value : content.value(QStringLiteral("sessions")).toArray()) {
        const QJsonObject json = value.toObject();
        m_sessions.insert(json.value(QStringLiteral("tokenHash")).toString(),
                          Session{json.value(QStringLiteral("userCode")).toString(),
                                  json.value(QStringLiteral("openedMs")).toInteger()});
    }
    return true;
}

bool AccountFile::saveLocked(QString *error) const
{
    QJsonArray accounts;
    for (const Record &record : m_accounts) {
        accounts.append(QJsonObject{{QStringLiteral("email"), record.account.email},
                                    {QStringLiteral("userCode"), record.account.userCode},
                                    {QStringLiteral("nickname"), record.account.nickname},
                                    {QStringLiteral("createdMs"), record.createdMs},
                                    {QStringLiteral("password"), record.password.toJson()}});
    }
    QJsonArray sessions;
    for (auto it = m_sessions.cbegin(); it != m_sessions.cend(); ++it) {
        sessions.append(QJsonObject{{QStringLiteral("tokenHash"), it.key()},
                                    {QStringLiteral("userCode"), it->userCode},
                                    {QStringLiteral("openedMs"), it->openedMs}});
    }
    return writeStateFile(m_path,
                          QJsonObject{{QStringLiteral("version"), 1},
                                      {QStringLiteral("accounts"), accounts},
                                      {QStringLiteral("sessions"), sessions}},
                          error);
}

AccountFile::Outcome AccountFile::signUp(const QString &email, const QString &password, const QString &nickname,
                                         Account *account, QString *error)
{
    const QString key = keyOf(email);
    if (key.isEmpty() || password.isEmpty()) {
        *error = QStringLiteral("an account needs an e-mail address and a password");
        return Outcome::Failed;
    }
    {
        QMutexLocker lock(&m_mutex);
        if (m_accounts.contains(key))
            return Outcome::AlreadyExists;
    }
    // The hash takes a while: outside the lock.
    const auto hashed = hashPassword(password, m_iterations);
    if (!hashed) {
        *error = QStringLiteral("the password could not be hashed");
        return Outcome::Failed;
    }
    QMutexLocker lock(&m_mutex);
    if (m_accounts.contains(key))
        return Outcome::AlreadyExists;
    Record record;
    record.account = {email.trimmed(), QUuid::createUuid().toString(QUuid::WithoutBraces), nickname};
    record.password = *hashed;
    record.createdMs = QDateTime::currentMSecsSinceEpoch();
    m_accounts.insert(key, record);
    if (!saveLocked(error)) {
        m_accounts.remove(key);
        return Outcome::Failed;
    }
    *account = record.account;
    return Outcome::Done;
}

AccountFile::Outcome AccountFile::signIn(const QString &email, const QString &password, Account *account)
{
    Record record;
    {
        QMutexLocker lock(&m_mutex);
        const auto it = m_accounts.constFind(keyOf(email));
        if (it == m_accounts.cend())
            return Outcome::NoSuchAccount;
        record = *it;
    }
    if (!checkPassword(password, record.password))
        return Outcome::WrongPassword;
    *account = record.account;
    return Outcome::Done;
}

AccountFile::Outcome AccountFile::changePassword(const QString &email, const QString &current,
                                                 const QString &replacement, QString *error)
{
    Account account;
    const Outcome checked = signIn(email, current, &account);
    if (checked != Outcome::Done)
        return checked;
    return resetPassword(email, replacement, error);
}

AccountFile::Outcome AccountFile::resetPassword(const QString &email, const QString &replacement, QString *error)
{
    const std::optional<Account> found = account(email);
    if (!found)
        return Outcome::NoSuchAccount;
    const Account account = *found;
    const auto hashed = hashPassword(replacement, m_iterations);
    if (replacement.isEmpty() || !hashed) {
        *error = QStringLiteral("the new password could not be hashed");
        return Outcome::Failed;
    }
    QMutexLocker lock(&m_mutex);
    const auto it = m_accounts.find(keyOf(email));
    if (it == m_accounts.end())
        return Outcome::NoSuchAccount;
    const Record before = *it;
    const QMap<QString, Session> sessionsBefore = m_sessions;
    it->password = *hashed;
    m_sessions.removeIf([&](const auto &entry) { return entry.value().userCode == account.userCode; });
    if (!saveLocked(error)) {
        *it = before;
        m_sessions = sessionsBefore;
        return Outcome::Failed;
    }
    return Outcome::Done;
}

bool AccountFile::hasAccount(const QString &email) const
{
    QMutexLocker lock(&m_mutex);
    return m_accounts.contains(keyOf(email));
}

std::optional<AccountFile::Account> AccountFile::account(const QString &email) const
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_accounts.constFind(keyOf(email));
    if (it == m_accounts.cend())
        return std::nullopt;
    return it->account;
}

QList<AccountFile::Account> AccountFile::accounts() const
{
    QMutexLocker lock(&m_mutex);
    QList<Account> list;
    for (const Record &record : m_accounts)
        list.append(record.account);
    return list;
}

QString AccountFile::openSession(const QString &userCode, QString *error)
{
    const QByteArray random = randomBytes(kSessionTokenBytes);
    if (random.isEmpty()) {
        *error = QStringLiteral("no random bytes for a session");
        return {};
    }
    const QString token =
        QString::fromLatin1(random.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    QMutexLocker lock(&m_mutex);
    const QMap<QString, Session> before = m_sessions;
    m_sessions.insert(tokenHash(token), Session{userCode, QDateTime::currentMSecsSinceEpoch()});
    // The account's oldest sessions beyond the limit end.
    QList<QPair<qint64, QString>> own;
    for (auto it = m_sessions.cbegin(); it != m_sessions.cend(); ++it) {
        if (it->userCode == userCode)
            own.append({it->openedMs, it.key()});
    }
    std::sort(own.begin(), own.end());
    for (qsizetype i = 0; i + kSessionsPerAccount < own.size(); ++i)
        m_sessions.remove(own.at(i).second);
    if (!saveLocked(error)) {
        m_sessions = before;
        return {};
    }
    return token;
}

std::optional<AccountFile::Account> AccountFile::sessionAccount(const QString &token) const
{
    if (token.isEmpty())
        return std::nullopt;
    QMutexLocker lock(&m_mutex);
    const auto session = m_sessions.constFind(tokenHash(token));
    if (session == m_sessions.cend())
        return std::nullopt;
    for (const Record &record : m_accounts) {
        if (record.account.userCode == session->userCode)
            return record.account;
    }
    return std::nullopt;
}

bool AccountFile::closeSession(const QString &token, QString *error)
{
    QMutexLocker lock(&m_mutex);
    const auto it = m_sessions.constFind(tokenHash(token));
    if (it == m_sessions.cend())
        return true;
    const Session closed = *it;
    const QString key = it.key();
    m_sessions.remove(key);
    if (!saveLocked(error)) {
        m_sessions.insert(key, closed);
        return false;
    }
    return true;
}

} // namespace vex::localsvc
