#include "hmac-log.h"

#include <cstdio>

#include <syslog.h>

namespace hmac_signer {

void log(const char *tag, const char *operation, int line, const QString &text)
{
    // The system log, with standard error as a copy; one write per line, so lines of
    // concurrent callers do not interleave.
    const QByteArray entry =
        QByteArray(tag) + ' ' + operation + " [Line " + QByteArray::number(line) + "] " + text.toUtf8();
    syslog(LOG_NOTICE, "%s", entry.constData());
    const QByteArray out = entry + '\n';
    std::fwrite(out.constData(), 1, size_t(out.size()), stderr);
    std::fflush(stderr);
}

} // namespace hmac_signer
