// The request record and its builder.

#include "vex-http-client.h"
#include "vex-http-request.h"
#include "net-receivers.h"

#include <vex-system-info.h>
#include <vex-version.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrlQuery>

namespace vex::http {

const QString DEFAULT_WORKER_GROUP = QStringLiteral("default-worker-group");
const QString RS_DOWNLOAD_WORKER_GROUP = QStringLiteral("rs-download-worker-group");
const QByteArray X_LOGTRACE_TRACEID = QByteArrayLiteral("X-Logtrace-TraceId");

quint64 genRequestId()
{
    return Client::s_requestId.fetch_add(1);
}

QUrl buildHmacUrl(const QUrl &url, const QByteArray &key)
{
    if (url.isEmpty() || key.isEmpty())
        return url;
    return vex_mac_hmac_url(url, key);
}

namespace {

QString percentEncoded(const QString &value)
{
    return QString::fromUtf8(QUrl::toPercentEncoding(value));
}

} // namespace

// --- record -------------------------------------------------------------------

RequestImpl::RequestImpl() : m_id(genRequestId())
{
    m_request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    m_request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
}

void RequestImpl::buildUrl()
{
    m_url = m_originalUrl;
    QUrlQuery query(m_url);
    for (auto it = m_params.cbegin(); it != m_params.cend(); ++it)
        query.addQueryItem(it.key(), it.value());
    m_url.setQuery(query);
    if (m_hmacKey && !m_url.isEmpty() && !m_hmacKey->isEmpty())
        m_url = vex_mac_hmac_url(m_url, *m_hmacKey);
    m_request.setUrl(m_url);
    if (m_defaultHeadersFilter && !m_defaultHeadersFilter(m_url)) {
        for (const auto &header : std::as_const(m_defaultHeaders))
            if (m_request.rawHeader(header.first) == header.second)
                m_request.setRawHeader(header.first, QByteArray());
    }
}

void RequestImpl::addError(const QString &error)
{
    if (error.isEmpty())
        return;
    if (!m_errors)
        m_errors = QStringList();
    m_errors->append(error);
}

QString RequestImpl::workerGroup() const
{
    return m_group ? *m_group : DEFAULT_WORKER_GROUP;
}

void RequestImpl::before(NetworkAccessManager *manager, const std::shared_ptr<RequestImpl> &request)
{
    const Request handle(request);
    if (request->m_beforeLog)
        request->m_beforeLog(manager, handle);
    if (request->m_before)
        request->m_before(manager, handle);
}

// --- handle -------------------------------------------------------------------

Request::Request(Exclude exclude) : d(std::make_shared<RequestImpl>())
{
    if ((static_cast<int>(exclude) & static_cast<int>(Exclude::DefaultHeaders)) == 0 && Client::isRunning()) {
        const QMap<QString, QVariant> defaults = Client::s_client->defaultHeaders();
        rawHeaders(defaults);
        d->m_defaultHeadersFilter = Client::s_client->defaultHeadersFilter();
        if (d->m_defaultHeadersFilter)
            for (auto it = defaults.cbegin(); it != defaults.cend(); ++it)
                d->m_defaultHeaders.append({it.key().toUtf8(), it.value().toString().toUtf8()});
    }
}

Request::Request(const std::shared_ptr<RequestImpl> &impl) : d(impl) {}

Request &Request::operator=(const std::shared_ptr<RequestImpl> &impl)
{
    d = impl;
    return *this;
}

Request::~Request() = default;

QNetworkRequest *Request::request() const
{
    d->buildUrl();
    return &d->m_request;
}

const Request &Request::id(const QString &id) const
{
    d->m_strId = id;
    return *this;
}

QString Request::id() const
{
    return d->m_strId;
}

quint64 Request::numericId() const
{
    return d->m_id;
}

const Request &Request::method(Method method) const
{
    d->m_method = method;
    return *this;
}

const Request &Request::method(const QByteArray &verb) const
{
    static const QList<QPair<QByteArray, Method>> named = {{"Get", Method::Get},
                                                           {"Put", Method::Put},
                                                           {"Delete", Method::Delete},
                                                           {"Head", Method::Head},
                                                           {"Post", Method::Post}};
    for (const auto &entry : named) {
        if (entry.first == verb) {
            d->m_method = entry.second;
            return *this;
        }
    }
    d->m_method = Method::Custom;
    d->m_customVerb = verb;
    return *this;
}

QByteArray Request::method() const
{
    switch (d->m_method) {
    case Method::Head:
        return "Head";
    case Method::Get:
        return "Get";
    case Method::Post:
        return "Post";
    case Method::Put:
        return "Put";
    case Method::Delete:
        return "Delete";
    case Method::Custom:
        break;
    }
    return d->m_customVerb.value_or(QByteArray());
}

Method Request::methodValue() const
{
    return d->m_method;
}

const Request &Request::url(const QUrl &url) const
{
    d->m_originalUrl = url;
    return *this;
}

QUrl Request::url() const
{
    return d->m_url;
}

QUrl Request::originalUrl() const
{
    return d->m_originalUrl;
}

const Request &Request::hmacKey(const QByteArray &key) const
{
    d->m_hmacKey = key;
    return *this;
}

const Request &Request::hmacUrl(const QUrl &url, const QByteArray &key) const
{
    return this->url(url).hmacKey(key);
}

const Request &Request::urlParam(const QString &name, const QString &value) const
{
    d->m_params.insert(name, value);
    return *this;
}

const Request &Request::urlParams(const QMap<QString, QString> &params) const
{
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        d->m_params.insert(it.key(), it.value());
    return *this;
}

const Request &Request::urlParams(const QMap<QString, QVariant> &params) const
{
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        d->m_params.insert(it.key(), it.value().toString());
    return *this;
}

const Request &Request::urlParams(const QHash<QString, QVariant> &params) const
{
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        d->m_params.insert(it.key(), it.value().toString());
    return *this;
}

const Request &Request::urlParamPercentEncoding(const QString &name, const QString &value) const
{
    return urlParam(name, percentEncoded(value));
}

QMap<QString, QString> Request::urlParams() const
{
    return d->m_params;
}

const Request &Request::header(QNetworkRequest::KnownHeaders header, const QVariant &value) const
{
    d->m_request.setHeader(header, value);
    return *this;
}

const Request &Request::contentType(const QString &type) const
{
    return header(QNetworkRequest::ContentTypeHeader, type);
}

const Request &Request::jsonContentType() const
{
    return contentType(QStringLiteral("application/json;charset=UTF-8"));
}

const Request &Request::userAgent(const QString &agent) const
{
    return header(QNetworkRequest::UserAgentHeader, agent);
}

const Request &Request::rawHeader(const QString &name, const QString &value) const
{
    return rawHeader(name.toUtf8(), value.toUtf8());
}

const Request &Request::rawHeader(const QByteArray &name, const QByteArray &value) const
{
    d->m_request.setRawHeader(name, value);
    return *this;
}

const Request &Request::rawHeader(const std::string &name, const std::string &value) const
{
    return rawHeader(QByteArray(name.c_str()), QByteArray(value.c_str()));
}

const Request &Request::rawHeaders(const QMap<QString, QString> &headers) const
{
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        rawHeader(it.key(), it.value());
    return *this;
}

const Request &Request::rawHeaders(const QMap<QString, QVariant> &headers) const
{
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        rawHeader(it.key(), it.value().toString());
    return *this;
}

const Request &Request::rawHeaders(const QHash<QString, QVariant> &headers) const
{
    for (auto it = headers.cbegin(); it != headers.cend(); ++it)
        rawHeader(it.key(), it.value().toString());
    return *this;
}

const Request &Request::rawHeaders(const std::map<std::string, std::string> &headers) const
{
    for (const auto &[name, value] : headers)
        rawHeader(name, value);
    return *this;
}

const Request &Request::ignoreCache() const
{
    d->m_request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    d->m_request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    return *this;
}

const Request &Request::additional(const std::function<void(QNetworkRequest *)> &fn) const
{
    if (fn)
        fn(&d->m_request);
    return *this;
}

const Request &Request::cookie(const QNetworkCookie &cookie) const
{
    if (!d->m_cookies)
        d->m_cookies = QList<QNetworkCookie>();
    d->m_cookies->append(cookie);
    d->m_request.setHeader(QNetworkRequest::CookieHeader, QVariant::fromValue(*d->m_cookies));
    return *this;
}

const Request &Request::cookie(const QList<QNetworkCookie> &cookies) const
{
    for (const QNetworkCookie &c : cookies)
        cookie(c);
    return *this;
}

const Request &Request::cookie(const QString &name, const QString &value) const
{
    return cookie(QNetworkCookie(name.toUtf8(), value.toUtf8()));
}

const Request &Request::cookie(const QMap<QString, QString> &cookies) const
{
    for (auto it = cookies.cbegin(); it != cookies.cend(); ++it)
        cookie(it.key(), it.value());
    return *this;
}

const Request &Request::cookie(const QString &text) const
{
    static const QRegularExpression separator(QStringLiteral("[;\n]"));
    return cookie(vex_parse(text, separator));
}

const Request &Request::body(const QByteArray &body) const
{
    if (body.isEmpty())
        d->m_body.reset();
    else
        d->m_body = body;
    return *this;
}

const Request &Request::body(const QJsonObject &body) const
{
    d->m_loggedBody = QJsonDocument(body).toJson(QJsonDocument::Indented);
    d->m_body = d->m_loggedBody;
    return *this;
}

const Request &Request::body(const QJsonArray &body) const
{
    d->m_loggedBody = QJsonDocument(body).toJson(QJsonDocument::Indented);
    d->m_body = d->m_loggedBody;
    return *this;
}

QByteArray Request::body() const
{
    return d->m_body.value_or(QByteArray());
}

const Request &Request::receiver(const QObject *object, const vex_object_valid_fn_t &check) const
{
    d->m_receivers.insert(receiver_pointer(object));
    d->m_receiverCheck = check;
    return *this;
}

const Request &Request::receiver(const QSet<const QObject *> &objects, const vex_object_valid_fn_t &check) const
{
    d->m_receivers = receiver_pointers(objects);
    d->m_receiverCheck = check;
    return *this;
}

QSet<const QObject *> Request::receiver() const
{
    return receiver_objects(d->m_receivers);
}

QSet<vex::QObjectPtr<QObject>> Request::receiverex() const
{
    return d->m_receivers;
}

const Request &Request::worker(QThread *thread) const
{
    if (thread)
        d->m_worker = thread;
    else
        d->m_worker.reset();
    return *this;
}

QThread *Request::worker() const
{
    return d->m_worker.value_or(nullptr);
}

const Request &Request::workInMainThread() const
{
    // Without an application object there is no main thread to name.
    return worker(QCoreApplication::instance() ? QCoreApplication::instance()->thread() : nullptr);
}

const Request &Request::workInNewThread() const
{
    d->m_newThread = true;
    return *this;
}

bool Request::isWorkInNewThread() const
{
    return d->m_newThread.value_or(false);
}

const Request &Request::workInGroup(const QString &group) const
{
    if (group.isEmpty())
        d->m_group.reset();
    else
        d->m_group = group;
    return *this;
}

QString Request::workerGroup() const
{
    return d->workerGroup();
}

const Request &Request::timeout(int ms) const
{
    if (ms >= 1)
        d->m_timeout = ms;
    else
        d->m_timeout.reset();
    return *this;
}

int Request::timeout() const
{
    if (d->m_timeout)
        return *d->m_timeout;
    return forDownload() ? -1 : 15000;
}

const Request &Request::allowAbort(bool allow) const
{
    d->m_allowAbort = allow;
    return *this;
}

bool Request::allowAbort() const
{
    return d->m_allowAbort;
}

void Request::abort(bool allowAbortCheck) const
{
    if (Client *client = Client::s_client)
        client->abort(allowAbortCheck, static_cast<qint64>(d->m_id));
}

const Request &Request::forDownload(bool download) const
{
    if (download)
        d->m_download = true;
    else
        d->m_download.reset();
    return *this;
}

bool Request::forDownload() const
{
    return d->m_download.value_or(false);
}

namespace {

void setOptionalText(std::optional<QString> &field, const QString &text)
{
    if (text.isEmpty())
        field.reset();
    else
        field = text;
}

} // namespace

const Request &Request::saveDir(const QString &dir) const
{
    setOptionalText(d->m_saveDir, dir);
    return *this;
}

const Request &Request::saveFileName(const QString &name) const
{
    setOptionalText(d->m_saveFileName, name);
    return *this;
}

const Request &Request::saveFileNamePrefix(const QString &prefix) const
{
    setOptionalText(d->m_saveFileNamePrefix, prefix);
    return *this;
}

const Request &Request::saveFilePath(const QString &path) const
{
    setOptionalText(d->m_saveFilePath, path);
    return *this;
}

const Request &Request::attr(const QString &name, const QVariant &value) const
{
    if (!d->m_attrs)
        d->m_attrs = QHash<QString, QVariant>();
    d->m_attrs->insert(name, value);
    return *this;
}

const Request &Request::attrs(const QHash<QString, QVariant> &attrs) const
{
    for (auto it = attrs.cbegin(); it != attrs.cend(); ++it)
        attr(it.key(), it.value());
    return *this;
}

QVariant Request::attr(const QString &name) const
{
    if (!d->m_attrs)
        return {};
    return d->m_attrs->value(name);
}

const Request &Request::checkResult(const CheckFn &fn) const
{
    d->m_checkResult = fn;
    return *this;
}

const Request &Request::before(const BeforeFn &fn) const
{
    d->m_before = fn;
    return *this;
}

const Request &Request::after(const ReplyFn &fn) const
{
    d->m_after = fn;
    return *this;
}

const Request &Request::result(const ReplyFn &fn) const
{
    d->m_result = fn;
    return *this;
}

const Request &Request::okResult(const ReplyFn &fn) const
{
    d->m_okResult = fn;
    return *this;
}

const Request &Request::failResult(const ReplyFn &fn) const
{
    d->m_failResult = fn;
    return *this;
}

const Request &Request::progress(const ReplyFn &fn) const
{
    d->m_progress = fn;
    return *this;
}

bool Request::hasErrors() const
{
    return d->m_errors && !d->m_errors->isEmpty();
}

QString Request::errors() const
{
    return d->m_errors ? d->m_errors->join(QLatin1Char('\n')) : QString();
}

QDateTime Request::startTime() const
{
    return d->m_startTime;
}

QDateTime Request::endTime() const
{
    return d->m_endTime;
}

void Request::start() const
{
    d->m_startTime = QDateTime::currentDateTime();
}

void Request::end() const
{
    d->m_endTime = QDateTime::currentDateTime();
}

} // namespace vex::http
