// Request logging with masked credentials.

#include "net-log.h"
#include "vex-http-log.h"
#include "vex-http-offline.h"

#include <QMetaEnum>
#include <QMutex>
#include <QSet>

namespace vex::http {

// Writes the start, headers, body and outcome of an HTTP request to the log with credentials
// hidden. The with...Log methods write nothing themselves: each stores a callback in the request's
// implementation, which produces its lines when it is run later. A URL is first swapped for the
// caller's mask result, where an empty result counts as no mask, and then has its secrets hidden.
// Reply and error texts also lose values collected from the request itself. The only state kept
// between calls is a locked set of hosts already reported as unreachable.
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
    // An empty URL must skip the replacement, because QString::replace with an empty search text
    // inserts the replacement between the characters.
    QString errors = reply.errors();
    if (!url.isEmpty())
        errors.replace(url, masked, Qt::CaseSensitive);
    return errors;
}

bool isUnreachable(const Reply &reply)
{
    switch (reply.error()) {
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        // A positive status code means that a server answered, so such a reply stays an ordinary
        // failure even with one of these errors.
        return reply.statusCode() <= 0;
    default:
        return false;
    }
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
    // Matched as substrings, so "text/plain; charset=utf-8" counts as text. For a type outside the
    // list the caller leaves the reply data out of the log.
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
    // The empty function makes getMaskingUrl fall back to the real URL and report it as not
    // masked; any other name replaces the whole URL.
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

// The request's own secrets: a reply or an error text that echoes one (a refused refresh
// token quoted back) has it hidden although it stands where no secret is expected.
QStringList requestSecrets(const Reply &reply)
{
    const RequestImpl &request = *reply.request().operator->();
    // maskedValues runs the masking and returns what it hid. Both forms of the URL are collected
    // because a server may echo either: "token=ab%2Bcdefg" yields "ab%2Bcdefg" here and "ab+cdefg"
    // from the decoded text.
    QStringList values = maskedValues(request.m_url.toString(QUrl::FullyEncoded));
    values += maskedValues(QUrl::fromPercentEncoding(request.m_url.toString(QUrl::FullyEncoded).toUtf8()));
    for (auto it = request.m_params.cbegin(); it != request.m_params.cend(); ++it)
        if (isSecretKey(it.key()))
            values.append(it.value());
    if (request.m_form)
        for (auto it = request.m_form->cbegin(); it != request.m_form->cend(); ++it)
            if (!it.value().second && isSecretKey(it.key()))
                values += it.value().first;
    // The body is read by its structure, so {"refresh_token":"abc12345"} adds abc12345.
    if (request.m_body)
        values += maskedValues(QString::fromUtf8(*request.m_body));
    // Cookie values are added whatever the cookie's name. Short ones do no harm to the reply's
    // wording, since maskKnownValues ignores values under six characters.
    if (request.m_cookies)
        for (const QNetworkCookie &cookie : *request.m_cookies)
            values.append(QString::fromUtf8(cookie.value()));
    for (const auto &header : reply.requestRawHeaders()) {
        if (!isSecretHeader(header.first))
            continue;
        const QString value = QString::fromUtf8(header.second);
        values.append(value);
        values += maskedValues(value);
        // The part after the first space is added on its own, so "Bearer abcdef123" also hides a
        // bare abcdef123 echoed without its scheme.
        const qsizetype space = value.indexOf(u' ');
        if (space > 0)
            values.append(value.mid(space + 1));
    }
    return values;
}

// A reply's text as it may be shown: masked, and without the request's own secrets.
QByteArray shownReply(const QString &text, const QStringList &secrets)
{
    return maskKnownValues(maskSecrets(text), secrets).toUtf8();
}

// The reply's errors with its URL shown as on the other lines; the rest of the
// text is masked apart, so a secret at the URL's end cannot run into it.
QByteArray maskedErrors(const Reply &reply, const QString &url, const QString &logUrl)
{
    const QString mark = QStringLiteral("\x01url\x01");
    QString errors = reply.errors();
    if (!url.isEmpty()) {
        // The URL passed in is in QUrl's default readable form, while an error text may hold the
        // encoded one, so both are looked for.
        errors.replace(QUrl(url).toString(QUrl::FullyEncoded), mark);
        errors.replace(url, mark);
    }
    return maskKnownValues(maskSecrets(errors), requestSecrets(reply)).replace(mark, maskSecrets(logUrl)).toUtf8();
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

// In each call here, count equals the number of values after format; keep the two in step when a
// line gains or loses a value.
void writeLine(const Reply &reply, bool region, vex_log_level_t level, int count, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    if (reply.hasRawHeader(X_LOGTRACE_TRACEID)) {
        const QByteArray trace = reply.rawHeader(X_LOGTRACE_TRACEID);
        // The field holds a bare pointer into trace, so trace must stay alive until the log call
        // returns.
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
    // The temporary byte arrays live until the end of the whole call, which keeps their
    // constData() pointers valid while the line is written.
    vex_info(false, NET_MODULE, __FILE__, __LINE__, 2, "http request start: %s, url = %s.", method.constData(),
             shown(logUrl).constData());
    // Only a masked URL needs the second line, which carries the real address with region set;
    // otherwise both lines would show the same URL.
    if (masked)
        vex_info(true, NET_MODULE, __FILE__, __LINE__, 2, "http request start: %s, url = %s.", method.constData(),
                 shown(url).constData());
}

// A host that cannot be reached is said once, at INFO, by name; its later failures only at DEBUG.
bool firstUnreachable(const QString &host)
{
    static QMutex lock;
    static QSet<QString> hosts;
    // Held over both the lookup and the insert, so two threads failing on the same host cannot
    // both get true.
    const QMutexLocker locker(&lock);
    if (hosts.contains(host))
        return false;
    // Entries are not removed, so a host that recovers and fails again still counts as known for
    // the life of the process.
    hosts.insert(host);
    return true;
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
        // The reply's data goes only to a line with region set, and shows the real URL instead of
        // the caller's name for it.
        if (isTextContent(reply.contentType()))
            writeLine(reply, true, VEX_LOG_LEVEL_INFO, 3,
                      "http response success, url = %s, statusCode = %d, response data = %s", shown(url).constData(),
                      code, shownReply(QString::fromUtf8(reply.data()), requestSecrets(reply)).constData());
    }
    // The include filter is tested before firstUnreachable, so a request that does not log
    // failures cannot use up the host's single INFO line.
    if (isLogIncludeFail(ok, include) && isUnreachable(reply)) {
        const QUrl address = reply.request().url();
        // QUrl::port() gives -1 when the address names no port, so "h" and "h:8080" are remembered
        // as separate services.
        const QString host = address.host() + (address.port() > 0 ? QStringLiteral(":%1").arg(address.port()) : "");
        const QByteArray error = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply.error());
        if (firstUnreachable(host))
            writeLine(reply, false, VEX_LOG_LEVEL_INFO, 2, "the service at %s is unreachable (%s): working offline",
                      qUtf8Printable(host), error.constData());
        else
            writeLine(reply, false, VEX_LOG_LEVEL_DEBUG, 1, "the service at %s is still unreachable",
                      qUtf8Printable(host));
        // Leaving here keeps an unreachable host from also producing the ERROR lines below.
        return;
    }
    if (isLogIncludeFail(ok, include)) {
        const QByteArray errors = maskedErrors(reply, url, logUrl);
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
                      shownReply(QString::fromUtf8(reply.data()), requestSecrets(reply)).constData());
    }
}

} // namespace

void RequestImpl::requestHeaderBodyLog(const std::shared_ptr<ReplyImpl> &reply)
{
    // The callback is optional: without withRequestHeaderBodyLog there is nothing to run.
    if (reply->m_request->m_requestHeaderBodyLog)
        reply->m_request->m_requestHeaderBodyLog(Reply(reply));
}

const Request &Request::withBeforeLog(const QString &name) const
{
    return withBeforeLog(maskFromName(name));
}

const Request &Request::withBeforeLog(const MaskFn &mask) const
{
    // The mask is captured by value because the callback runs after this method has returned.
    // Setting it again replaces the earlier callback.
    d->m_beforeLog = [mask](NetworkAccessManager *, const Request &request) { startLine(mask, request); };
    return *this;
}

const Request &Request::withAfterLog(const QString &name, LogInclude include) const
{
    return withAfterLog(maskFromName(name), include);
}

const Request &Request::withAfterLog(const MaskFn &mask, LogInclude include) const
{
    // The include choice is fixed now, but success or failure is judged from the reply when the
    // callback runs.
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
        // An empty logged body gets no line, while the header line is written regardless.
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
        // Each header is first masked by its name and content, then the request's own secrets are
        // removed from the joined text, which catches one echoed under a harmless header name.
        vex_info(true, NET_MODULE, __FILE__, __LINE__, 2, "http reply headers, url = %s\n%s", url.constData(),
                 maskKnownValues(QString::fromUtf8(headerLines(reply.replyRawHeaders())), requestSecrets(reply))
                     .toUtf8()
                     .constData());
    };
    return *this;
}

const Request &Request::withLog(const QString &name) const
{
    return withLog(maskFromName(name));
}

const Request &Request::withLog(const MaskFn &mask) const
{
    // Each call fills its own callback, so their order here does not matter. They overwrite
    // earlier settings: a previous withAfterLog limited to failures becomes All.
    withBeforeLog(mask);
    withRequestHeaderBodyLog();
    withAfterLog(mask, LogInclude::All);
    withReplyHeaderLog();
    return *this;
}

} // namespace vex::http
