#pragma once

// The accounts of the local services in one owner-only file: e-mail, user code and a
// salted password hash each, and the sessions they signed in with (only a hash of each
// session token is kept). Every change is written before it is answered.

#include "PasswordHash.h"

#include <QMap>
#include <QMutex>
#include <QString>

#include <optional>

namespace vex::localsvc {

class AccountFile
{
public:
    struct Account
    {
        QString email;
        QString userCode;
        QString nickname;
    };
    enum class Outcome { Done, AlreadyExists, NoSuchAccount, WrongPassword, Failed };

    explicit AccountFile(const QString &path, int iterations);

    QString path() const { return m_path; }
    // Reads the file (a missing one is an empty store).
    bool load(QString *error);

    Outcome signUp(const QString &email, const QString &password, const QString &nickname, Account *account,
                   QString *error);
    Outcome signIn(const QString &email, const QString &password, Account *account);
    // With the current password; every session of the account ends.
    Outcome changePassword(const QString &email, const QString &current, const QString &replacement, QString *error);
    // Through a reset link (the mailbox proved the address); every session ends.
    Outcome resetPassword(const QString &email, const QString &replacement, QString *error);
    bool hasAccount(const QString &email) const;
    std::optional<Account> account(const QString &email) const;
    QList<Account> accounts() const;

    // A new session token of the account (empty on a failure).
    QString openSession(const QString &userCode, QString *error);
    std::optional<Account> sessionAccount(const QString &token) const;
    // False when the change could not be written (the session then still stands).
    bool closeSession(const QString &token, QString *error);

private:
    struct Record
    {
        Account account;
        PasswordHash password;
        qint64 createdMs = 0;
    };
    struct Session
    {
        QString userCode;
        qint64 openedMs = 0;
    };

    static QString keyOf(const QString &email);
    static QString tokenHash(const QString &token);
    bool saveLocked(QString *error) const;

    const QString m_path;
    const int m_iterations;
    mutable QMutex m_mutex;
    QMap<QString, Record> m_accounts;  // by lower-case e-mail
    QMap<QString, Session> m_sessions; // by token hash
};

} // namespace vex::localsvc
