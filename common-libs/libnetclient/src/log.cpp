// Request logging with masked credentials.

#include "net-log.h"
#include "vex-http-log.h"

#include <QRegularExpression>

namespace vex::http {

// --- masking -------------------------------------------------------------------

namespace {

const QString kMasked = QStringLiteral("***");

} // namespace

bool isSecretKey(const QString &name)
{
    const QString key = QUrl::fromPercentEncoding(name.toUtf8()).trimmed().toLower();
    if (key.isEmpty())
        return false;
    static const QSet<QString> exact = {
        QStringLiteral("code"),          QStringLiteral("pw"),         QStringLiteral("pwd"),
        QStringLiteral("pass"),          QStringLiteral("key"),        QStringLiteral("secret"),
        QStringLiteral("token"),         QStringLiteral("password"),   QStringLiteral("passwd"),
        QStringLiteral("authorization"), QStringLiteral("cookie"),     QStringLiteral("set-cookie"),
        QStringLiteral("session"),       QStringLiteral("sessionid"),  QStringLiteral("session_id"),
        QStringLiteral("ticket"),        QStringLiteral("credential"), QStringLiteral("credentials"),
        QStringLiteral("auth"),          QStringLiteral("otp"),        QStringLiteral("pin")};
    if (exact.contains(key))
        return true;
    static const QStringList parts = {QStringLiteral("token"),  QStringLiteral("secret"), QStringLiteral("password"),
                                      QStringLiteral("passwd"), QStringLiteral("cookie"), QStringLiteral("credential")};
    for (const QString &part : parts) {
        if (key.contains(part))
            return true;
    }
    // streamKey, stream_key, apiKey, api-key, privateKey and the like.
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

QString maskSecrets(const QString &text)
{
    if (text.isEmpty())
        return text;
    // Each pattern: group 1 the key, group 2 the value to hide.
    static const QRegularExpression json(
        QStringLiteral(R"re("([^"\\]{1,128})"\s*:\s*("(?:[^"\\]|\\.)*"|[^,}\]\s]+))re"));
    static const QRegularExpression pair(
        QStringLiteral(R"re((?<![A-Za-z0-9_.%\-\[\]])([A-Za-z0-9_.%\-\[\]]{1,128})\s*[=:]\s*([^&;,\s"'<>]*))re"));
    static const QRegularExpression bearer(
        QStringLiteral(R"re(\b(Bearer|Basic|Digest|Token)\s+([A-Za-z0-9._~+/=\-]+))re"),
        QRegularExpression::CaseInsensitiveOption);

    auto apply = [](const QString &in, const QRegularExpression &re, bool always, bool quoteValue) {
        QString out;
        qsizetype last = 0;
        qsizetype offset = 0;
        while (offset < in.size()) {
            const auto m = re.match(in, offset);
            if (!m.hasMatch())
                break;
            if ((!always && !isSecretKey(m.captured(1))) || m.capturedLength(2) == 0) {
                // Go on right after the key, so a pair inside this value is still seen.
                offset = m.capturedEnd(1) > offset ? m.capturedEnd(1) : offset + 1;
                continue;
            }
            out += in.mid(last, m.capturedStart(2) - last);
            const bool quoted = quoteValue && m.captured(2).startsWith(QLatin1Char('"'));
            out += quoted ? QStringLiteral("\"***\"") : kMasked;
            last = m.capturedEnd(2);
            offset = last;
        }
        out += in.mid(last);
        return out;
    };
    QString out = apply(text, bearer, true, false);
    out = apply(out, json, false, true);
    out = apply(out, pair, false, false);
    return out;
}

std::pair<QString, bool> getMaskingUrl(const MaskFn &mask, const QString &url)
{
    if (mask) {
        const QString masked = mask(url);
        if (!masked.isEmpty())
            return {masked, true};
    }
    return {url, false};
}

QString getMaskedError(const Reply &reply, const QString &url, const QString &masked)
{
    QString errors = reply.errors();
    if (!url.isEmpty())
        errors.replace(url, masked, Qt::CaseSensitive);
    return errors;
}

bool isLogIncludeOk(bool ok, LogInclude include)
{
    return ok && (include == LogInclude::Ok || include == LogInclude::All);
}

bool isLogIncludeFail(bool ok, LogInclude include)
{
    return !ok && (include == LogInclude::Fail || include == LogInclude::All);
}

bool isTextContent(const QString &contentType)
{
    static const QStringList types = {"application/json", "text/html", "text/plain", "application/javascript",
                                      "text/javascript"};
    for (const QString &type : types) {
        if (contentType.contains(type, Qt::CaseSensitive))
            return true;
    }
    return false;
}

// --- log functions -------------------------------------------------------------

namespace {

MaskFn maskFromName(const QString &name)
{
    if (name.isEmpty())
        return {};
    return [name](const QString &) { return name; };
}

QString builtUrlText(const RequestImpl &request)
{
    return request.m_url.toString();
}

// The text shown for a URL on any line: the log URL with its credentials hidden.
QByteArray shown(const QString &text)
{
    return maskSecrets(text).toUtf8();
}

QByteArray headerLines(const RawHeaderList &headers)
{
    QByteArrayList lines;
    for (const auto &pair : headers)
        lines.append(pair.first + '=' + maskHeaderValue(pair.first, pair.second));
    return lines.join('\n');
}

void writeLine(const Reply &reply, bool region, vex_log_level_t level, int count, const char *format, ...)
    VEX_LOG_PRINTF(5, 6);

void writeLine(const Reply &reply, bool region, vex_log_level_t level, int count, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    if (reply.hasRawHeader(X_LOGTRACE_TRACEID)) {
        const QByteArray trace = reply.rawHeader(X_LOGTRACE_TRACEID);
        vex_log_fields_t fields = {{"XLogtraceTraceId", trace.constData()}};
        vex_logvaex(region, level, NET_MODULE, __FILE__, __LINE__, fields, count, format, args);
    } else {
        vex_logva(region, level, NET_MODULE, __FILE__, __LINE__, count, format, args);
    }
    va_end(args);
}

void startLine(const MaskFn &mask, const Request &request)
{
    const QString url = builtUrlText(*request.operator->());
    const auto [logUrl, masked] = getMaskingUrl(mask, url);
    const QByteArray method = request.method();
    vex_info(false, NET_MODULE, __FILE__, __LINE__, 2, "http request start: %s, url = %s.", method.constData(),
             shown(logUrl).constData());
    if (masked)
        vex_info(true, NET_MODULE, __FILE__, __LINE__, 2, "http request start: %s, url = %s.", method.constData(),
                 shown(url).constData());
}

void resultLines(const MaskFn &mask, LogInclude include, const Reply &reply)
{
    const QString url = builtUrlText(*reply.request().operator->());
    const QString logUrl = getMaskingUrl(mask, url).first;
    const bool ok = reply.isOk();
    const QByteArray contentType = reply.contentType().toUtf8();
    const int code = reply.statusCode();
    if (isLogIncludeOk(ok, include)) {
        writeLine(reply, false, VEX_LOG_LEVEL_INFO, 3,
                  "http response success, url = %s, statusCode = %d, contentType = %s", shown(logUrl).constData(), code,
                  contentType.constData());
        if (isTextContent(reply.contentType()))
            writeLine(reply, true, VEX_LOG_LEVEL_INFO, 3,
                      "http response success, url = %s, statusCode = %d, response data = %s", shown(url).constData(),
                      code, shown(QString::fromUtf8(reply.data())).constData());
    }
    if (isLogIncludeFail(ok, include)) {
        const QByteArray errors = shown(getMaskedError(reply, url, logUrl));
        const int error = static_cast<int>(reply.error());
        writeLine(reply, false, VEX_LOG_LEVEL_ERROR, 5,
                  "http response failed, url = %s, networkReplyError = %d, statusCode = %d, contentType = %s, Qt "
                  "error: %s",
                  shown(logUrl).constData(), error, code, contentType.constData(), errors.constData());
        if (isTextContent(reply.contentType()))
            writeLine(reply, true, VEX_LOG_LEVEL_ERROR, 5,
                      "http response failed, url = %s, networkReplyError = %d, statusCode = %d, Qt error: %s, "
                      "response data = %s",
                      shown(logUrl).constData(), error, code, errors.constData(),
                      shown(QString::fromUtf8(reply.data())).constData());
    }
}

} // namespace

void RequestImpl::requestHeaderBodyLog(const std::shared_ptr<ReplyImpl> &reply)
{
    if (reply->m_request->m_requestHeaderBodyLog)
        reply->m_request->m_requestHeaderBodyLog(Reply(reply));
}

const Request &Request::withBeforeLog(const QString &name) const
{
    return withBeforeLog(maskFromName(name));
}

const Request &Request::withBeforeLog(const MaskFn &mask) const
{
    d->m_beforeLog = [mask](NetworkAccessManager *, const Request &request) { startLine(mask, request); };
    return *this;
}

const Request &Request::withAfterLog(const QString &name, LogInclude include) const
{
    return withAfterLog(maskFromName(name), include);
}

const Request &Request::withAfterLog(const MaskFn &mask, LogInclude include) const
{
    d->m_afterLog = [mask, include](const Reply &reply) { resultLines(mask, include, reply); };
    return *this;
}

const Request &Request::withRequestHeaderBodyLog() const
{
    d->m_requestHeaderBodyLog = [](const Reply &reply) {
        const RequestImpl &request = *reply.request().operator->();
        const QByteArray url = shown(builtUrlText(request));
        vex_info(true, NET_MODULE, __FILE__, __LINE__, 2, "http request headers, url = %s\n%s", url.constData(),
                 headerLines(reply.requestRawHeaders()).constData());
        if (!request.m_loggedBody.isEmpty())
            vex_info(true, NET_MODULE, __FILE__, __LINE__, 2, "http request text body, url = %s\n%s", url.constData(),
                     shown(QString::fromUtf8(request.m_loggedBody)).constData());
    };
    return *this;
}

const Request &Request::withReplyHeaderLog() const
{
    d->m_replyHeaderLog = [](const Reply &reply) {
        const QByteArray url = shown(builtUrlText(*reply.request().operator->()));
        vex_info(true, NET_MODULE, __FILE__, __LINE__, 2, "http reply headers, url = %s\n%s", url.constData(),
                 headerLines(reply.replyRawHeaders()).constData());
    };
    return *this;
}

const Request &Request::withLog(const QString &name) const
{
    return withLog(maskFromName(name));
}

const Request &Request::withLog(const MaskFn &mask) const
{
    withBeforeLog(mask);
    withRequestHeaderBodyLog();
    withAfterLog(mask, LogInclude::All);
    withReplyHeaderLog();
    return *this;
}

} // namespace vex::http
