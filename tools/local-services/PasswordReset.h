#pragma once

// The password reset of the local accounts. There is no mail server on this machine: the
// reset mail goes to a mailbox folder of the state folder (owner-only), and its link opens a
// page of these services where a new password is set. A link holds for an hour and once;
// only a hash of its token is kept.

#include "AccountFile.h"

#include <vex-stand-in-server.h>

#include <QElapsedTimer>
#include <QMap>
#include <QMutex>
#include <QString>

namespace vex::localsvc {

class PasswordReset
{
public:
    PasswordReset(AccountFile &accounts, const QString &mailFolder);

    // The product's reset route (GET with "email") and the link's page (GET and POST).
    void install(test::StandInServer &server);
    QString mailFolder() const { return m_mailFolder; }
    static QByteArray pagePath(); // "/local/reset-password"

private:
    test::Reply sendMail(const test::RecordedRequest &request, const QString &pageUrl);
    test::Reply page(const test::RecordedRequest &request);
    test::Reply setPassword(const test::RecordedRequest &request);
    // The address a valid token was issued for; empty when none.
    QString emailOfToken(const QString &token);

    AccountFile &m_accounts;
    const QString m_mailFolder;
    QMutex m_mutex;
    struct Link
    {
        QString email;
        qint64 issuedMs = 0;
    };
    QMap<QByteArray, Link> m_links; // by token hash
    QElapsedTimer m_clock;
};

} // namespace vex::localsvc
