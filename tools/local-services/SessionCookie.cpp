#include "SessionCookie.h"

#include "local-services-constants.h"

namespace vex::localsvc {

QString sessionToken(const test::RecordedRequest &request)
{
    for (const auto &[name, value] : request.headers) {
        if (name.compare("Cookie", Qt::CaseInsensitive) != 0)
            continue;
        for (const QByteArray &part : value.split(';')) {
            const QByteArray item = part.trimmed();
            const qsizetype equals = item.indexOf('=');
            if (equals > 0 && item.left(equals) == kSessionCookie)
                return QString::fromUtf8(item.mid(equals + 1));
        }
    }
    return {};
}

std::optional<AccountFile::Account> requestAccount(const AccountFile &accounts, const test::RecordedRequest &request)
{
    return accounts.sessionAccount(sessionToken(request));
}

test::Reply sessionExpiredReply()
{
    return test::Reply::json(R"({"code":"3000","message":"the session is not valid"})", 401);
}

} // namespace vex::localsvc
