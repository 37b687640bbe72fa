#include "vex-account-store.h"

namespace vex::test {

namespace {

bool sameAddress(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

std::optional<StandInAccount> MemoryAccountStore::find(const QString &email) const
{
    QMutexLocker lock(&m_mutex);
    for (const StandInAccount &account : m_accounts)
        if (sameAddress(account.email, email))
            return account;
    return std::nullopt;
}

bool MemoryAccountStore::add(const StandInAccount &account, StandInAccount *stored)
{
    QMutexLocker lock(&m_mutex);
    for (const StandInAccount &existing : m_accounts)
        if (sameAddress(existing.email, account.email))
            return false;
    StandInAccount added = account;
    if (added.userCode.isEmpty())
        added.userCode = QStringLiteral("U-%1").arg(m_nextCode++, 6, 10, QLatin1Char('0'));
    m_accounts.append(added);
    if (stored)
        *stored = added;
    return true;
}

bool MemoryAccountStore::update(const StandInAccount &account)
{
    QMutexLocker lock(&m_mutex);
    for (StandInAccount &existing : m_accounts) {
        if (sameAddress(existing.email, account.email)) {
            existing = account;
            return true;
        }
    }
    return false;
}

QList<StandInAccount> MemoryAccountStore::all() const
{
    QMutexLocker lock(&m_mutex);
    return m_accounts;
}

} // namespace vex::test
