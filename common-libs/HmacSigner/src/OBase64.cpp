#include "OBase64.h"

QString OBase64::encode(const QByteArray &data)
{
    if (data.isNull())
        return {};
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const auto *in = reinterpret_cast<const unsigned char *>(data.constData());
    const qsizetype n = data.size();
    // Four characters per started group of three bytes.
    QString out(((n + 2) / 3) * 4, Qt::Uninitialized);
    QChar *o = out.data();
    qsizetype i = 0;
    for (; i + 2 < n; i += 3) {
        const unsigned v = (unsigned(in[i]) << 16) | (unsigned(in[i + 1]) << 8) | unsigned(in[i + 2]);
        *o++ = QLatin1Char(alphabet[(v >> 18) & 63]);
        *o++ = QLatin1Char(alphabet[(v >> 12) & 63]);
        *o++ = QLatin1Char(alphabet[(v >> 6) & 63]);
        *o++ = QLatin1Char(alphabet[v & 63]);
    }
    if (i < n) {
        const bool two = i + 1 < n;
        const unsigned v = (unsigned(in[i]) << 16) | (two ? unsigned(in[i + 1]) << 8 : 0u);
        *o++ = QLatin1Char(alphabet[(v >> 18) & 63]);
        *o++ = QLatin1Char(alphabet[(v >> 12) & 63]);
        *o++ = two ? QLatin1Char(alphabet[(v >> 6) & 63]) : QLatin1Char('=');
        *o++ = QLatin1Char('=');
    }
    if (out.isNull())
        return QStringLiteral("");
    return out;
}
