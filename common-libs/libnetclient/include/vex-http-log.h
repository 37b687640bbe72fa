#pragma once

// Rules of the request log. Credentials never reach a log line: the values of
// secret-bearing keys (tokens, passwords, codes, keys, secrets, in any letter
// case), a URL's user and password and the Authorization, Cookie and
// Set-Cookie headers are replaced by "***" in URLs, headers, form, multipart and
// JSON bodies and error texts. The whole value goes: a query value up to its
// '&' or ';', a JSON member's array or object, a multipart part's lines.
// E-mail addresses keep only their domain ("***@example.com") wherever they stand.

#include "vex-http-reply.h"

#include <utility>

#include "vex-netclient-export.h"

VEX_NETCLIENT_BEGIN_EXPORTS

namespace vex::http {

std::pair<QString, bool> getMaskingUrl(const MaskFn &mask, const QString &url);
QString getMaskedError(const Reply &reply, const QString &url, const QString &masked);
bool isLogIncludeOk(bool ok, LogInclude include);
bool isLogIncludeFail(bool ok, LogInclude include);
bool isTextContent(const QString &contentType);

// True for a key whose value is a credential.
bool isSecretKey(const QString &name);
// True for a header whose whole value is a credential.
bool isSecretHeader(const QByteArray &name);
// The text with the values of secret keys replaced (JSON members, name=value
// pairs of queries, forms and cookies, multipart parts, URL credentials,
// bearer credentials).
QString maskSecrets(const QString &text);
// The values maskSecrets() hides in the text (to find them again where a reply echoes them).
QStringList maskedValues(const QString &text);
// The text with each of the values (of six characters or more) replaced by "***".
QString maskKnownValues(const QString &text, const QStringList &values);
QByteArray maskHeaderValue(const QByteArray &name, const QByteArray &value);

} // namespace vex::http

VEX_NETCLIENT_END_EXPORTS
