#include "hmac-log.h"

#include <cstdio>

namespace hmac_signer {

void log(const char *tag, const char *operation, int line, const QString &text)
{
    // One write per line, so lines of concurrent callers do not interleave.
    const QByteArray out =
        QByteArray(tag) + ' ' + operation + " [Line " + QByteArray::number(line) + "] " + text.toUtf8() + '\n';
    std::fwrite(out.constData(), 1, size_t(out.size()), stderr);
    std::fflush(stderr);
}

} // namespace hmac_signer
