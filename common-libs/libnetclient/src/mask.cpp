// Credentials hidden from log text. The text is read as what it is (a JSON
// document, a URL, a query or form, a multipart body, free text) and a secret's
// whole value is replaced, however many odd characters it holds.

#include "vex-http-log.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>

namespace vex::http {

namespace {

const QString kMasked = QStringLiteral("***");
// Shorter values of a request's secrets (a flag, a digit) would hide ordinary words of a reply.
constexpr qsizetype kShortestKnownValue = 6;

// While maskedValues() runs, the values the masking hides are noted here.
thread_local QStringList *t_hidden = nullptr;

void noteHidden(const QString &value)
{
    if (t_hidden && !value.trimmed().isEmpty())
        t_hidden->append(value);
}

bool isKeyChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'%' || c == u'-' || c == u'[' || c == u']';
}

bool isLineEnd(QChar c)
{
    return c == u'\r' || c == u'\n';
}

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Whether the text holds the percent-encoded character `code` ("3D") at `at`.
bool encodedAt(const QString &t, qsizetype at, QLatin1String code)
{
    return at + 2 < t.size() && t[at] == u'%' && t.mid(at + 1, 2).compare(code, Qt::CaseInsensitive) == 0;
}

// A secret query, form or cookie value ends at '&' or the line's end: a ';' may be the
// value's own (a query item's value is not encoded for it), so it is hidden with it.
bool endsPairValue(QChar c)
{
    return c == u'&' || isLineEnd(c);
}

// The index just past the JSON string literal that starts at `at` (a quote).
qsizetype stringEnd(const QString &t, qsizetype at)
{
    for (qsizetype i = at + 1; i < t.size(); ++i) {
        if (t[i] == u'\\')
            ++i;
        else if (t[i] == u'"')
            return i + 1;
    }
    return t.size();
}

qsizetype skipSpaces(const QString &t, qsizetype i)
{
    while (i < t.size() && t[i].isSpace())
        ++i;
    return i;
}

// The index just past the JSON value that starts at `at`: a string, a whole
// array or object (nested to any depth), or a bare word.
qsizetype valueEnd(const QString &t, qsizetype at)
{
    if (at >= t.size())
        return at;
    if (t[at] == u'"')
        return stringEnd(t, at);
    if (t[at] == u'{' || t[at] == u'[') {
        int depth = 0;
        for (qsizetype i = at; i < t.size();) {
            const QChar c = t[i];
            if (c == u'"') {
                i = stringEnd(t, i);
                continue;
            }
            if (c == u'{' || c == u'[')
                ++depth;
            else if ((c == u'}' || c == u']') && --depth == 0)
                return i + 1;
            ++i;
        }
        return t.size();
    }
    qsizetype i = at;
    while (i < t.size() && t[i] != u',' && t[i] != u'}' && t[i] != u']' && !isLineEnd(t[i]))
        ++i;
    while (i > at && t[i - 1].isSpace())
        --i;
    return i;
}

QString unescapedKey(const QString &literal)
{
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray("[") + literal.toUtf8() + "]");
    return doc.isArray() ? doc.array().at(0).toString() : literal.mid(1, literal.size() - 2);
}

// Hides the values of `user:password@` in every URL of the text, also in a URL carried
// percent-encoded ("http%3A%2F%2Fuser%3Apw%40host").
QString maskUrlCredentials(const QString &text)
{
    QString out = text;
    for (const bool encoded : {false, true}) {
        const QLatin1String separator = encoded ? QLatin1String("%3A%2F%2F") : QLatin1String("://");
        const QLatin1String atSign = encoded ? QLatin1String("%40") : QLatin1String("@");
        qsizetype from = 0;
        while (true) {
            const qsizetype scheme = out.indexOf(separator, from, Qt::CaseInsensitive);
            if (scheme < 0)
                break;
            const qsizetype start = scheme + separator.size();
            qsizetype end = start;
            while (end < out.size()) {
                const QChar c = out[end];
                if (c == u'/' || c == u'?' || c == u'#' || c.isSpace() || c == u'"' || c == u'\'' || c == u'<' ||
                    c == u'>' ||
                    (encoded && (c == u'&' || encodedAt(out, end, QLatin1String("2F")) ||
                                 encodedAt(out, end, QLatin1String("3F")) || encodedAt(out, end, QLatin1String("23")))))
                    break;
                ++end;
            }
            const qsizetype at = out.lastIndexOf(atSign, end - 1, Qt::CaseInsensitive);
            if (at >= start) {
                noteHidden(out.mid(start, at - start));
                out.replace(start, at - start, kMasked);
                end = start + kMasked.size() + atSign.size();
            }
            from = end;
        }
    }
    return out;
}

// Hides `name=value` and `name: value` pairs under a secret name; the value
// runs to its `&`, `;` or the line's end, whatever else it holds.
QString maskPairs(const QString &text)
{
    QString out;
    qsizetype copied = 0;
    for (qsizetype p = 0; p < text.size(); ++p) {
        if (text[p] != u'=' && text[p] != u':')
            continue;
        qsizetype keyEnd = p;
        while (keyEnd > copied && (text[keyEnd - 1] == u' ' || text[keyEnd - 1] == u'\t'))
            --keyEnd;
        qsizetype keyStart = keyEnd;
        while (keyStart > copied && isKeyChar(text[keyStart - 1]))
            --keyStart;
        if (keyStart == keyEnd || !isSecretKey(text.mid(keyStart, keyEnd - keyStart)))
            continue;
        qsizetype valueStart = p + 1;
        while (valueStart < text.size() && (text[valueStart] == u' ' || text[valueStart] == u'\t'))
            ++valueStart;
        qsizetype valueEnd = valueStart;
        while (valueEnd < text.size() && !endsPairValue(text[valueEnd]))
            ++valueEnd;
        if (valueEnd == valueStart)
            continue;
        noteHidden(text.mid(valueStart, valueEnd - valueStart));
        out += text.mid(copied, valueStart - copied);
        out += kMasked;
        copied = valueEnd;
        p = valueEnd - 1;
    }
    out += text.mid(copied);
    return out;
}

// Hides `name%3Dvalue` pairs under a secret name: a query or form carried percent-encoded inside
// another value (an SRT address in a query, items a client re-encoded after a ';'). The name may
// follow an encoded '&', '?' or ';'; the value runs to its '&' (plain or encoded) or the line's end.
QString maskEncodedPairs(const QString &text)
{
    QString out;
    qsizetype copied = 0;
    for (qsizetype p = 0; p < text.size(); ++p) {
        if (!encodedAt(text, p, QLatin1String("3D")))
            continue;
        qsizetype keyStart = p;
        while (keyStart > copied && isKeyChar(text[keyStart - 1]) && text[keyStart - 1] != u'%')
            --keyStart;
        // The two digits of an encoded delimiter before the name are not the name's.
        if (keyStart >= 1 && text[keyStart - 1] == u'%' && p - keyStart > 2 && isHexDigit(text[keyStart]) &&
            isHexDigit(text[keyStart + 1]))
            keyStart += 2;
        if (keyStart == p || !isSecretKey(text.mid(keyStart, p - keyStart)))
            continue;
        const qsizetype valueStart = p + 3;
        qsizetype valueEnd = valueStart;
        while (valueEnd < text.size()) {
            const QChar c = text[valueEnd];
            // A space ends it no more than a plain pair's value: an address may be shown decoded.
            if (endsPairValue(c) || c == u'"' || c == u'\'' || c == u'<' || c == u'>' ||
                encodedAt(text, valueEnd, QLatin1String("26")))
                break;
            ++valueEnd;
        }
        if (valueEnd == valueStart)
            continue;
        noteHidden(text.mid(valueStart, valueEnd - valueStart));
        out += text.mid(copied, valueStart - copied) + kMasked;
        copied = valueEnd;
        p = valueEnd - 1;
    }
    return out + text.mid(copied);
}

// Hides authentication schemes' credentials ("Bearer ...", "Basic ...").
QString maskSchemes(const QString &text)
{
    // The space may be encoded, as in a query or a form.
    static const QRegularExpression scheme(
        QStringLiteral(R"re((?:\b|(?<=%[0-9A-Fa-f]{2}))(Bearer|Basic|Digest|Token)(?:\s+|%20|\+)([^\s"'&;,]+))re"),
        QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype last = 0;
    for (auto it = scheme.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        noteHidden(m.captured(2));
        out += text.mid(last, m.capturedStart(2) - last) + kMasked;
        last = m.capturedEnd(2);
    }
    return out + text.mid(last);
}

// Hides the bodies of multipart parts whose name is secret, line breaks and all.
QString maskMultipart(const QString &text)
{
    static const QRegularExpression disposition(QStringLiteral(R"re(content-disposition:[^\r\n]*?\bname="([^"]*)")re"),
                                                QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype last = 0;
    for (auto it = disposition.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        if (m.capturedStart() < last || !isSecretKey(m.captured(1)))
            continue;
        qsizetype body = text.indexOf(QLatin1String("\r\n\r\n"), m.capturedEnd());
        qsizetype gap = 4;
        const qsizetype bare = text.indexOf(QLatin1String("\n\n"), m.capturedEnd());
        if (body < 0 || (bare >= 0 && bare < body)) {
            body = bare;
            gap = 2;
        }
        if (body < 0)
            break;
        body += gap;
        qsizetype next = text.indexOf(QLatin1String("\n--"), body);
        if (next < 0)
            next = text.size();
        else if (next > body && text[next - 1] == u'\r')
            --next;
        noteHidden(text.mid(body, next - body));
        out += text.mid(last, body - last) + kMasked;
        last = next;
    }
    return out + text.mid(last);
}

// Hides the stream key of RTMP addresses ("rtmp://host/app/KEY": all after the application),
// also when the address is percent-encoded in a query or its slashes are escaped in JSON.
QString maskStreamAddresses(const QString &text)
{
    static const QRegularExpression scheme(
        QStringLiteral(
            R"re((?:(?<![A-Za-z0-9+.\-])|(?<=%[0-9A-Fa-f]{2}))(?:rtmp[a-z]{0,2}|rtmfp)(://|:\\/\\/|%3A%2F%2F))re"),
        QRegularExpression::CaseInsensitiveOption);
    QString out;
    qsizetype last = 0;
    for (auto it = scheme.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        if (m.capturedStart() < last)
            continue;
        const QString separator = m.captured(1).startsWith(u'%')                               ? QStringLiteral("%2F")
                                  : m.captured(1).startsWith(u':') && m.captured(1).size() > 3 ? QStringLiteral("\\/")
                                                                                               : QStringLiteral("/");
        const qsizetype from = m.capturedEnd();
        qsizetype end = from;
        while (end < text.size()) {
            const QChar c = text[end];
            const bool escapedSlash = separator == QLatin1String("\\/") && text.mid(end, 2) == separator;
            if (c.isSpace() || c == u'"' || c == u'\'' || c == u'<' || c == u'>' || c == u',' || c == u'&' ||
                (c == u'\\' && !escapedSlash))
                break;
            end += escapedSlash ? 2 : 1;
        }
        const QString address = text.mid(from, end - from);
        const qsizetype host = address.indexOf(separator, 0, Qt::CaseInsensitive);
        const qsizetype app = host < 0 ? -1 : address.indexOf(separator, host + separator.size(), Qt::CaseInsensitive);
        const qsizetype key = app < 0 ? -1 : app + separator.size();
        if (key < 0 || key >= address.size())
            continue;
        noteHidden(address.mid(key));
        out += text.mid(last, from + key - last) + kMasked;
        last = end;
    }
    return out + text.mid(last);
}

bool isValueChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'.' || c == u'_' || c == u'~' || c == u'+' || c == u'/' || c == u'=' ||
           c == u'-';
}

// Whether a word after a secret's name reads as its value rather than as prose: long,
// and with a digit, both cases, or the length of a generated value.
bool looksLikeValue(const QString &word)
{
    if (word.size() < 8)
        return false;
    bool digit = false;
    bool lower = false;
    bool upper = false;
    for (const QChar c : word) {
        digit = digit || c.isDigit();
        lower = lower || c.isLower();
        upper = upper || c.isUpper();
    }
    return digit || (lower && upper) || word.size() >= 16;
}

// Hides a value quoted in prose after its name, as a server's error text echoes it
// ("refresh_token 1//0gX... is expired"): a compound secret name (one with '_' or '-'),
// a space, then a word that reads as a value.
QString maskNamedWords(const QString &text)
{
    QString out;
    qsizetype copied = 0;
    for (qsizetype p = 0; p < text.size(); ++p) {
        if (text[p] != u' ' || p == 0 || !isKeyChar(text[p - 1]))
            continue;
        qsizetype keyStart = p;
        while (keyStart > copied && isKeyChar(text[keyStart - 1]))
            --keyStart;
        const QString name = text.mid(keyStart, p - keyStart);
        if ((!name.contains(u'_') && !name.contains(u'-')) || !isSecretKey(name))
            continue;
        qsizetype valueStart = p;
        while (valueStart < text.size() && text[valueStart] == u' ')
            ++valueStart;
        qsizetype valueStop = valueStart;
        while (valueStop < text.size() && isValueChar(text[valueStop]))
            ++valueStop;
        // A sentence's full stop is not the value's.
        while (valueStop > valueStart && text[valueStop - 1] == u'.')
            --valueStop;
        const QString word = text.mid(valueStart, valueStop - valueStart);
        if (!looksLikeValue(word))
            continue;
        noteHidden(word);
        out += text.mid(copied, valueStart - copied) + kMasked;
        copied = valueStop;
        p = valueStop - 1;
    }
    return out + text.mid(copied);
}

// Hides the local part of every e-mail address ("***@example.com"), also when the address is
// percent-encoded in a query or a form ("alice%40example.com"); the domain stays.
QString maskEmailAddresses(const QString &text)
{
    static const QRegularExpression address(QStringLiteral(
        R"re((?:(?<![A-Za-z0-9._+%\-])|(?<=%[0-9A-Fa-f]{2}))((?:[A-Za-z0-9._+\-]|%2[BbEe])+))re"
        R"re((@|%40)((?:[A-Za-z0-9](?:[A-Za-z0-9\-]*[A-Za-z0-9])?\.)+[A-Za-z]{2,})(?![A-Za-z0-9\-]))re"));
    QString out;
    qsizetype last = 0;
    for (auto it = address.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart(1) - last) + kMasked;
        last = m.capturedEnd(1);
    }
    return out + text.mid(last);
}

QString maskFlat(const QString &text)
{
    return maskEmailAddresses(maskNamedWords(
        maskPairs(maskEncodedPairs(maskMultipart(maskUrlCredentials(maskStreamAddresses(maskSchemes(text))))))));
}

QString jsonStringLiteral(const QString &value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

bool isJsonDocument(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(u'{') && !trimmed.startsWith(u'['))
        return false;
    QJsonParseError error;
    QJsonDocument::fromJson(trimmed.toUtf8(), &error);
    return error.error == QJsonParseError::NoError;
}

// Walks JSON members: the value of a secret member is replaced whole (a string,
// a number, an array or an object); the other strings get the flat masking
// inside their quotes. With `strict` the text is a whole JSON document and the
// text between literals is left as it is.
QString maskJsonMembers(const QString &text, bool strict)
{
    QString out;
    qsizetype copied = 0;
    for (qsizetype i = 0; i < text.size();) {
        if (text[i] != u'"') {
            ++i;
            continue;
        }
        const qsizetype end = stringEnd(text, i);
        const qsizetype colon = skipSpaces(text, end);
        const bool isKey = colon < text.size() && text[colon] == u':';
        if (isKey && isSecretKey(unescapedKey(text.mid(i, end - i)))) {
            const qsizetype value = skipSpaces(text, colon + 1);
            const qsizetype valueStop = valueEnd(text, value);
            if (valueStop > value) {
                const QString hidden = text.mid(value, valueStop - value);
                noteHidden(hidden.startsWith(u'"') ? unescapedKey(hidden) : hidden);
                out += text.mid(copied, value - copied) + QStringLiteral("\"***\"");
                copied = valueStop;
                i = valueStop;
                continue;
            }
        }
        if (strict && !isKey && end - i >= 2) {
            // The string's text as it reads: escaped slashes and quotes, or a JSON document of its own.
            const QString value = unescapedKey(text.mid(i, end - i));
            const QString masked = isJsonDocument(value) ? maskJsonMembers(value, true) : maskFlat(value);
            if (masked != value) {
                out += text.mid(copied, i - copied) + jsonStringLiteral(masked);
                copied = end;
            }
        }
        i = end;
    }
    return out + text.mid(copied);
}

} // namespace

bool isSecretKey(const QString &name)
{
    const QString key = QUrl::fromPercentEncoding(name.toUtf8()).trimmed().toLower();
    if (key.isEmpty())
        return false;
    static const QSet<QString> exact = {
        QStringLiteral("code"), QStringLiteral("pw"), QStringLiteral("pwd"), QStringLiteral("pass"),
        QStringLiteral("key"), QStringLiteral("secret"), QStringLiteral("token"), QStringLiteral("password"),
        QStringLiteral("passwd"), QStringLiteral("authorization"), QStringLiteral("cookie"),
        QStringLiteral("set-cookie"), QStringLiteral("session"), QStringLiteral("sessionid"),
        QStringLiteral("session_id"), QStringLiteral("ticket"), QStringLiteral("credential"),
        QStringLiteral("credentials"), QStringLiteral("auth"), QStringLiteral("otp"), QStringLiteral("pin"),
        // Publish addresses that end in a stream key.
        QStringLiteral("publishurl"), QStringLiteral("secure_stream_url"), QStringLiteral("streamname"),
        // SRT and RIST address options.
        QStringLiteral("streamid"), QStringLiteral("passphrase"),
        // Session cookies of the product's account service and of the platforms' web sign-in.
        QStringLiteral("zeo_ses"), QStringLiteral("zeo_seskey"), QStringLiteral("zeo_chk"), QStringLiteral("oid_ses"),
        QStringLiteral("oid_aut"), QStringLiteral("oid_inf")};
    if (exact.contains(key))
        return true;
    // "verifier": the PKCE code_verifier and OAuth 1's oauth_verifier.
    static const QStringList parts = {QStringLiteral("token"),   QStringLiteral("secret"), QStringLiteral("password"),
                                      QStringLiteral("passwd"),  QStringLiteral("cookie"), QStringLiteral("credential"),
                                      QStringLiteral("verifier")};
    for (const QString &part : parts) {
        if (key.contains(part))
            return true;
    }
    // streamKey, stream_key, apiKey, api-key, privateKey and the like.
    // oldPw, newPw, userPwd and the like.
    if (key.endsWith(QLatin1String("pw")) || key.endsWith(QLatin1String("pwd")))
        return true;
    return key.endsWith(QLatin1String("key")) || key.endsWith(QLatin1String("_code")) ||
           key.endsWith(QLatin1String("-code")) || key.endsWith(QLatin1String("authcode"));
}

bool isSecretHeader(const QByteArray &name)
{
    const QByteArray h = name.trimmed().toLower();
    return h == "authorization" || h == "proxy-authorization" || h == "cookie" || h == "set-cookie" ||
           h == "x-api-key" || isSecretKey(QString::fromLatin1(h));
}

QByteArray maskHeaderValue(const QByteArray &name, const QByteArray &value)
{
    if (isSecretHeader(name))
        return kMasked.toUtf8();
    return maskSecrets(QString::fromUtf8(value)).toUtf8();
}

QStringList maskedValues(const QString &text)
{
    QStringList hidden;
    QStringList *outer = t_hidden;
    t_hidden = &hidden;
    maskSecrets(text);
    t_hidden = outer;
    hidden.removeDuplicates();
    return hidden;
}

QString maskKnownValues(const QString &text, const QStringList &values)
{
    QStringList longestFirst;
    for (const QString &value : values)
        if (value.size() >= kShortestKnownValue && value != kMasked)
            longestFirst.append(value);
    std::sort(longestFirst.begin(), longestFirst.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    QString out = text;
    for (const QString &value : longestFirst)
        out.replace(value, kMasked);
    return out;
}

QString maskSecrets(const QString &text)
{
    if (text.isEmpty())
        return text;
    if (isJsonDocument(text))
        return maskJsonMembers(text, true);
    // Free text may quote JSON (a server's error reply): its members too.
    return maskJsonMembers(maskFlat(text), false);
}

} // namespace vex::http
