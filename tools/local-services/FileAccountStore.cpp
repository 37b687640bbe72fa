#include "FileAccountStore.h"

#include "local-services-log.h"

namespace vex::localsvc {

FileAccountStore::FileAccountStore(AccountFile &file) : m_file(file) {}

test::StandInAccount FileAccountStore::toStandIn(const AccountFile::Account &account) const
{
    test::StandInAccount standIn;
    standIn.email = account.email;
    standIn.nickname = account.nickname;
    standIn.userCode = account.userCode;
    QMutexLocker lock(&m_mutex);
    standIn.failedSignIns = m_failed.value(account.userCode);
    return standIn;
}

std::optional<test::StandInAccount> FileAccountStore::find(const QString &email) const
{
    const auto account = m_file.account(email);
    if (!account)
        return std::nullopt;
    return toStandIn(*account);
}

bool FileAccountStore::add(const test::StandInAccount &account, test::StandInAccount *stored)
{
    AccountFile::Account made;
    QString error;
    const AccountFile::Outcome outcome =
        m_file.signUp(account.email, account.password, account.nickname, &made, &error);
    if (outcome == AccountFile::Outcome::Failed)
        LOCALSVC_WARN("account not stored: %s", qUtf8Printable(error));
    if (outcome != AccountFile::Outcome::Done)
        return false;
    if (stored)
        *stored = toStandIn(made);
    return true;
}

bool FileAccountStore::update(const test::StandInAccount &account)
{
    const auto known = m_file.account(account.email);
    if (!known)
        return false;
    QMutexLocker lock(&m_mutex);
    m_failed.insert(known->userCode, account.failedSignIns);
    return true;
}

QList<test::StandInAccount> FileAccountStore::all() const
{
    QList<test::StandInAccount> list;
    for (const AccountFile::Account &account : m_file.accounts())
        list.append(toStandIn(account));
    return list;
}

bool FileAccountStore::passwordMatches(const test::StandInAccount &account, const QString &password) const
{
    AccountFile::Account checked;
    return m_file.signIn(account.email, password, &checked) == AccountFile::Outcome::Done;
}

QByteArray FileAccountStore::openSession(const test::StandInAccount &account)
{
    QString error;
    const QString token = m_file.openSession(account.userCode, &error);
    if (token.isEmpty())
        LOCALSVC_WARN("no session for a sign-in: %s", qUtf8Printable(error));
    return token.toLatin1();
}

} // namespace vex::localsvc
