#include "OPercentEscapedStringFromString.h"

QString OPercentEscapedStringFromString(const QString &text)
{
    if (text.isNull())
        return {};
    // URLQueryAllowedCharacterSet less ":#[]@?/" and "!$&'()*+,;=" leaves the
    // unreserved characters of RFC 3986, which is what toPercentEncoding keeps.
    const QByteArray escaped = text.toUtf8().toPercentEncoding();
    return escaped.isEmpty() ? QStringLiteral("") : QString::fromLatin1(escaped);
}
