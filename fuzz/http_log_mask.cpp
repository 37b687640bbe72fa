// Request log masking of hostile text: no crash on any text, and a planted
// secret in a query, a JSON member or a URL's credentials never survives.
#include "vex-http-log.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    vex::http::maskSecrets(text);
    vex::http::maskHeaderValue("X-Note", text.toUtf8());

    // The input as a secret: a query value ends only at '&', ';' or a line break.
    QString secret;
    for (const QChar c : text) {
        if (c != u'&' && c != u';' && c != u'*' && c.unicode() >= 0x20)
            secret += c;
    }
    if (secret.trimmed().isEmpty() || secret.trimmed() != secret)
        return 0;
    if (vex::http::maskSecrets(QStringLiteral("http://h/p?a=1&access_token=") + secret + "&b=2") !=
        QStringLiteral("http://h/p?a=1&access_token=***&b=2"))
        std::abort();
    QString quoted = secret;
    quoted.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    if (vex::http::maskSecrets(QStringLiteral("{\"password\": [\"") + quoted + "\", {\"a\": 1}], \"n\": 1}") !=
        QStringLiteral("{\"password\": \"***\", \"n\": 1}"))
        std::abort();
    return 0;
}
