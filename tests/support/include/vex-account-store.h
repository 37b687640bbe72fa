#pragma once

// The accounts behind the product stand-in's e-mail sign-in, sign-up and
// password-reset routes (target vex_product_stand_in). The stand-in keeps them
// in memory by default; a program that serves the routes for longer (a local
// copy of the product's services) plugs in a store of its own, for example one
// that keeps the accounts in a file.
//
//     auto store = std::make_shared<vex::test::MemoryAccountStore>();
//     store->add(vex::test::StandInAccount::make("ann@example.com", "Secret-123", "ann"));
//     services.setAccountStore(store);
//
// Threads: the routes run on the stand-in server's thread while a test reads
// the store from its own, so every operation must be safe to call from any thread.

#include <QList>
#include <QMutex>
#include <QString>
#include <QUuid>

#include <optional>

namespace vex::test {

struct StandInAccount
{
    QString email;
    QString password;
    QString nickname;
    QString userCode; // given by the store when empty
    bool blocked = false;
    int failedSignIns = 0; // wrong passwords in a row; the fifth and later are refused outright

    static StandInAccount make(const QString &email, const QString &password, const QString &nickname)
    {
        StandInAccount account;
        account.email = email;
        account.password = password;
        account.nickname = nickname;
        return account;
    }
};

// The gateway's own password rule: 8 to 20 characters with a letter, a digit and a symbol.
bool passwordFollowsRule(const QString &password);

class IAccountStore
{
public:
    virtual ~IAccountStore() = default;
    // The account of an e-mail address (compared without regard to case).
    virtual std::optional<StandInAccount> find(const QString &email) const = 0;
    // Adds a new account: false when the address has one already. The stored account
    // (with its user code) goes to *stored.
    virtual bool add(const StandInAccount &account, StandInAccount *stored = nullptr) = 0;
    // Replaces the account of the same address: false when there is none.
    virtual bool update(const StandInAccount &account) = 0;
    virtual QList<StandInAccount> all() const = 0;
    // Whether the password is the account's (a store that keeps only a hash checks that).
    virtual bool passwordMatches(const StandInAccount &account, const QString &password) const
    {
        return account.password == password;
    }
    // A sign-in's session, its token and "ZEO_SES" cookie; empty when none can be made (a
    // store that checks sessions later keeps it).
    virtual QByteArray openSession(const StandInAccount &account)
    {
        Q_UNUSED(account);
        return QUuid::createUuid().toByteArray(QUuid::Id128);
    }
};

class MemoryAccountStore : public IAccountStore
{
public:
    std::optional<StandInAccount> find(const QString &email) const override;
    bool add(const StandInAccount &account, StandInAccount *stored = nullptr) override;
    bool update(const StandInAccount &account) override;
    QList<StandInAccount> all() const override;

private:
    mutable QMutex m_mutex;
    QList<StandInAccount> m_accounts;
    int m_nextCode = 1;
};

} // namespace vex::test
