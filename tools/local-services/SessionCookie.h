#pragma once

// The account a request of the program belongs to: the session token of its "ZEO_SES"
// cookie, looked up in the account file.

#include "AccountFile.h"

#include <vex-stand-in-server.h>

#include <optional>

namespace vex::localsvc {

// The token of the request's session cookie; empty when it carries none.
QString sessionToken(const test::RecordedRequest &request);
std::optional<AccountFile::Account> requestAccount(const AccountFile &accounts, const test::RecordedRequest &request);
// The gateway's answer to a request without a valid session (the program then signs in again).
test::Reply sessionExpiredReply();

} // namespace vex::localsvc
