#pragma once

// The log lines of the signer, written to the system log (and standard error) as one line each:
// "<tag> <operation> [Line <n>] <text>".

#include <QString>

namespace hmac_signer {

void log(const char *tag, const char *operation, int line, const QString &text);

// The text "%@" gives for a null object.
inline QString orNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("(null)") : text;
}

} // namespace hmac_signer

#define HMAC_ALOG(operation, text) ::hmac_signer::log("HMACALog", operation, __LINE__, text)
#define HMAC_DLOG(operation, text) ::hmac_signer::log("HMACDLog", operation, __LINE__, text)
