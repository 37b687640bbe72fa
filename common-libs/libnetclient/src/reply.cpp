// The reply record and the reply handle.

#include "vex-http-client.h"
#include "vex-http-reply.h"

#include <QThread>

namespace vex::http {

namespace {

QString knownHeaderText(const QVariant &value)
{
    return value.toString();
}

} // namespace

ReplyImpl::ReplyImpl(const std::shared_ptr<NetworkAccessManager> &manager, const std::shared_ptr<RequestImpl> &request,
                     const std::shared_ptr<NetworkReply> &networkReply)
    : m_manager(manager), m_request(request), m_networkReply(networkReply)
{
    if (m_networkReply)
        m_networkReply->init();
}

ReplyImpl::~ReplyImpl()
{
    QObject::disconnect(m_abortConnection);
    QObject::disconnect(m_readyToCloseConnection);
    if (m_timer) {
        if (m_timer->thread() == QThread::currentThread()) {
            m_timer->stop();
            delete m_timer;
        } else {
            m_timer->deleteLater();
        }
        m_timer = nullptr;
    }
}

Status ReplyImpl::status() const
{
    if (m_networkReply)
        return m_networkReply->status();
    return m_outcome ? m_outcome->status : Status::InProgress;
}

void ReplyImpl::setStatus(Status status)
{
    if (m_networkReply)
        m_networkReply->setStatus(status);
    else if (m_outcome && m_outcome->status == Status::InProgress)
        m_outcome->status = status;
}

int ReplyImpl::statusCode() const
{
    if (m_networkReply)
        return m_networkReply->statusCode();
    return m_outcome ? m_outcome->statusCode : -1;
}

QNetworkReply::NetworkError ReplyImpl::error() const
{
    if (m_networkReply)
        return m_networkReply->error();
    return m_outcome ? m_outcome->error : QNetworkReply::NoError;
}

QString ReplyImpl::errorString() const
{
    if (m_networkReply)
        return m_networkReply->errorString();
    return m_outcome ? m_outcome->errorString : QString();
}

std::optional<QUrl> ReplyImpl::networkUrl() const
{
    if (m_networkReply)
        return m_networkReply->url();
    return m_outcome ? m_outcome->url : std::nullopt;
}

QVariant ReplyImpl::header(QNetworkRequest::KnownHeaders header) const
{
    if (m_networkReply)
        return m_networkReply->header(header);
    return m_outcome ? m_outcome->headers.value(header) : QVariant();
}

RawHeaderList ReplyImpl::replyRawHeaders() const
{
    if (m_networkReply)
        return m_networkReply->replyRawHeaders();
    return m_outcome ? m_outcome->replyRawHeaders : RawHeaderList();
}

QString ReplyImpl::requestContentType() const
{
    if (m_networkReply)
        return m_networkReply->requestContentType();
    return m_outcome ? m_outcome->requestContentType : QString();
}

RawHeaderList ReplyImpl::requestRawHeaders() const
{
    if (m_networkReply)
        return m_networkReply->requestRawHeaders();
    return m_outcome ? m_outcome->requestRawHeaders : RawHeaderList();
}

QByteArray ReplyImpl::data()
{
    if (!m_data)
        m_data = m_networkReply ? m_networkReply->data() : QByteArray();
    return *m_data;
}

bool ReplyImpl::json(QJsonDocument &document, const JsonParseErrorFn &onError)
{
    QJsonParseError error{-1, QJsonParseError::NoError};
    document = QJsonDocument::fromJson(data(), &error);
    if (error.error != QJsonParseError::NoError) {
        if (onError)
            onError(error);
        return false;
    }
    return true;
}

void ReplyImpl::release()
{
    if (!m_networkReply)
        return;
    ReplyOutcome outcome;
    outcome.status = m_networkReply->status();
    outcome.statusCode = m_networkReply->statusCode();
    outcome.error = m_networkReply->error();
    outcome.errorString = m_networkReply->errorString();
    outcome.url = m_networkReply->url();
    for (int h = QNetworkRequest::ContentTypeHeader; h <= QNetworkRequest::ETagHeader; ++h) {
        const QVariant value = m_networkReply->header(static_cast<QNetworkRequest::KnownHeaders>(h));
        if (value.isValid())
            outcome.headers.insert(h, value);
    }
    outcome.replyRawHeaders = m_networkReply->replyRawHeaders();
    outcome.requestContentType = m_networkReply->requestContentType();
    outcome.requestRawHeaders = m_networkReply->requestRawHeaders();
    // The body of a normal request stays readable after completion.
    if (!m_data)
        m_data = m_networkReply->data();
    m_outcome = outcome;
    QObject::disconnect(m_abortConnection);
    QObject::disconnect(m_readyToCloseConnection);
    m_networkReply->destroy();
    m_networkReply.reset();
}

// --- handle -------------------------------------------------------------------

Reply::Reply(const std::shared_ptr<ReplyImpl> &impl) : d(impl) {}

Reply &Reply::operator=(const std::shared_ptr<ReplyImpl> &impl)
{
    d = impl;
    return *this;
}

NetworkAccessManager *Reply::manager() const
{
    return d->m_manager.get();
}

Request Reply::request() const
{
    return Request(d->m_request);
}

Status Reply::status() const
{
    return d->status();
}

bool Reply::isOk() const
{
    if (d->m_request->m_download.value_or(false))
        return isDownloadOk();
    return d->status() == Status::Ok;
}

bool Reply::isFailed() const
{
    return d->status() == Status::Failed;
}

bool Reply::isTimeout() const
{
    return d->status() == Status::Timeout;
}

bool Reply::isAborted() const
{
    return d->status() == Status::Aborted;
}

bool Reply::isRenameFailed() const
{
    return d->status() == Status::RenameFailed;
}

int Reply::statusCode() const
{
    return d->statusCode();
}

QNetworkReply::NetworkError Reply::error() const
{
    return d->error();
}

bool Reply::hasErrors() const
{
    const auto &errors = d->m_request->m_errors;
    return (errors && !errors->isEmpty()) || d->error() != QNetworkReply::NoError;
}

QString Reply::errors() const
{
    const bool failed = d->error() != QNetworkReply::NoError;
    const QString network = failed ? d->errorString() : QString();
    const auto &list = d->m_request->m_errors;
    const QString listed = list ? list->join(QLatin1Char('\n')) : QString();
    // A network error keeps its line even when its text is empty, so that a reader splitting the
    // result finds the listed errors after the first line feed.
    if (failed && !listed.isEmpty())
        return network + QLatin1Char('\n') + listed;
    return failed ? network : listed;
}

void Reply::abort(bool allowAbortCheck) const
{
    Request(d->m_request).abort(allowAbortCheck);
}

QUrl Reply::url() const
{
    const auto url = d->networkUrl();
    if (url && !url->isEmpty())
        return *url;
    return d->m_request->m_originalUrl;
}

QVariant Reply::header(QNetworkRequest::KnownHeaders header) const
{
    return d->header(header);
}

bool Reply::hasRawHeader(const QByteArray &name) const
{
    if (d->m_networkReply)
        return d->m_networkReply->hasRawHeader(name);
    for (const auto &pair : d->replyRawHeaders()) {
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QByteArray Reply::rawHeader(const QByteArray &name) const
{
    if (d->m_networkReply)
        return d->m_networkReply->rawHeader(name);
    for (const auto &pair : d->replyRawHeaders()) {
        if (pair.first.compare(name, Qt::CaseInsensitive) == 0)
            return pair.second;
    }
    return {};
}

QString Reply::contentType() const
{
    return knownHeaderText(d->header(QNetworkRequest::ContentTypeHeader));
}

RawHeaderList Reply::replyRawHeaders() const
{
    return d->replyRawHeaders();
}

QString Reply::requestContentType() const
{
    return d->requestContentType();
}

RawHeaderList Reply::requestRawHeaders() const
{
    return d->requestRawHeaders();
}

QByteArray Reply::data() const
{
    return d->data();
}

QJsonDocument Reply::json(const JsonParseErrorFn &onError) const
{
    QJsonDocument document;
    d->json(document, onError);
    return document;
}

void Reply::json(const std::function<void(const QJsonDocument &)> &onDocument, const JsonParseErrorFn &onError) const
{
    QJsonDocument document;
    if (d->json(document, onError) && onDocument)
        onDocument(document);
}

QJsonArray Reply::array(const JsonParseErrorFn &onError) const
{
    QJsonDocument document;
    return d->json(document, onError) ? document.array() : QJsonArray();
}

void Reply::array(const std::function<void(const QJsonArray &)> &onArray, const JsonParseErrorFn &onError) const
{
    QJsonDocument document;
    if (d->json(document, onError) && onArray)
        onArray(document.array());
}

QJsonObject Reply::object(const JsonParseErrorFn &onError) const
{
    QJsonDocument document;
    return d->json(document, onError) ? document.object() : QJsonObject();
}

void Reply::object(const std::function<void(const QJsonObject &)> &onObject, const JsonParseErrorFn &onError) const
{
    QJsonDocument document;
    if (d->json(document, onError) && onObject)
        onObject(document.object());
}

bool Reply::isDownloadOk() const
{
    return d->downloadRuleHolds();
}

qint64 Reply::downloadedBytes() const
{
    return d->m_downloadedBytes.value_or(-1);
}

qint64 Reply::downloadTotalBytes() const
{
    return d->m_downloadTotalBytes.value_or(-1);
}

QString Reply::downloadFilePath() const
{
    return d->m_downloadFilePath.value_or(QString());
}

int Reply::percent() const
{
    return d->m_percent;
}

bool checkResult(const Reply &reply)
{
    const int code = reply.statusCode();
    return reply.error() == QNetworkReply::NoError && code >= 200 && code <= 299;
}

} // namespace vex::http
