#pragma once

// The account store of the product stand-in's e-mail routes on the local account file:
// a new account's password is hashed on the way in and never given back (find() returns
// accounts without one); the password check and the session of a sign-in are the file's.
// Wrong passwords in a row are counted for this run only.

#include "AccountFile.h"

#include <vex-account-store.h>

#include <QHash>
#include <QMutex>

namespace vex::localsvc {

class FileAccountStore : public test::IAccountStore
{
public:
    explicit FileAccountStore(AccountFile &file);

    std::optional<test::StandInAccount> find(const QString &email) const override;
    bool add(const test::StandInAccount &account, test::StandInAccount *stored = nullptr) override;
    // Keeps the count of wrong passwords; the password itself changes only through the file.
    bool update(const test::StandInAccount &account) override;
    QList<test::StandInAccount> all() const override;
    bool passwordMatches(const test::StandInAccount &account, const QString &password) const override;
    QByteArray openSession(const test::StandInAccount &account) override;

private:
    test::StandInAccount toStandIn(const AccountFile::Account &account) const;

    AccountFile &m_file;
    mutable QMutex m_mutex;
    QHash<QString, int> m_failed; // user code -> wrong passwords in a row
};

} // namespace vex::localsvc
