// The network reply that answers from a hook.

#include "vex-http-hook.h"

#include <vex-json.h>

#include <QFileInfo>

namespace vex::http {

NetworkReplyHook::NetworkReplyHook(const std::shared_ptr<NetworkAccessManager> &manager,
                                   const std::shared_ptr<IReplyHook> &hook)
    : NetworkReply(manager, nullptr), m_hook(hook)
{
}

NetworkReplyHook::~NetworkReplyHook()
{
    delete m_delayTimer;
}

void NetworkReplyHook::init()
{
    NetworkReply::init();
    m_body = genData();
}

QByteArray NetworkReplyHook::genData() const
{
    if (!m_hook)
        return {};
    if (auto data = m_hook->data())
        return *data;
    if (auto json = m_hook->json())
        return json->toJson(QJsonDocument::Compact);
    if (auto array = m_hook->array())
        return QJsonDocument(*array).toJson(QJsonDocument::Compact);
    if (auto object = m_hook->object())
        return QJsonDocument(*object).toJson(QJsonDocument::Compact);
    if (auto path = m_hook->filePath()) {
        if (QFileInfo(*path).isFile())
            return vex_read_data(*path);
        return {};
    }
    return {};
}

void NetworkReplyHook::destroy()
{
    m_manager.reset();
    if (m_delayTimer) {
        m_delayTimer->stop();
        delete m_delayTimer;
        m_delayTimer = nullptr;
    }
    m_hook.reset();
    m_body.reset();
}

bool NetworkReplyHook::hookStopped() const
{
    const Status s = status();
    return s == Status::Timeout || s == Status::Aborted;
}

std::optional<QUrl> NetworkReplyHook::url() const
{
    return m_hook ? std::optional<QUrl>(m_hook->url()) : std::nullopt;
}

int NetworkReplyHook::statusCode() const
{
    return m_hook ? m_hook->statusCode() : -1;
}

Status NetworkReplyHook::status() const
{
    // The hook's own answer; InProgress leaves the outcome to the request path.
    if (m_hook && m_hook->status() != Status::InProgress)
        return m_hook->status();
    return NetworkReply::status();
}

QNetworkReply::NetworkError NetworkReplyHook::error() const
{
    return m_hook ? m_hook->error() : QNetworkReply::NoError;
}

QString NetworkReplyHook::errorString() const
{
    return m_hook ? m_hook->errorString() : QString();
}

QVariant NetworkReplyHook::header(QNetworkRequest::KnownHeaders header) const
{
    if (header == QNetworkRequest::ContentLengthHeader)
        return QVariant::fromValue<qint64>(hookStopped() ? 0 : m_body.value_or(QByteArray()).size());
    return m_hook ? m_hook->header(header) : QVariant();
}

bool NetworkReplyHook::hasRawHeader(const QByteArray &name) const
{
    return m_hook && m_hook->hasRawHeader(name);
}

QByteArray NetworkReplyHook::rawHeader(const QByteArray &name) const
{
    return m_hook ? m_hook->rawHeader(name) : QByteArray();
}

RawHeaderList NetworkReplyHook::replyRawHeaders() const
{
    return m_hook ? m_hook->replyRawHeaders() : RawHeaderList();
}

QByteArray NetworkReplyHook::data()
{
    // Every reader gets the whole body: the monitor, the callbacks and a download's file.
    if (hookStopped())
        return {};
    return m_body.value_or(QByteArray());
}

void NetworkReplyHook::trigger()
{
    const int delay = m_hook ? m_hook->triggerDelay() : 0;
    if (delay < 1) {
        triggered();
        return;
    }
    delete m_delayTimer;
    m_delayTimer = new QTimer;
    m_delayTimer->setSingleShot(true);
    connect(m_delayTimer, &QTimer::timeout, this, &NetworkReplyHook::triggered, Qt::QueuedConnection);
    m_delayTimer->start(delay);
}

void NetworkReplyHook::triggered()
{
    if (m_delayTimer) {
        m_delayTimer->stop();
        m_delayTimer->deleteLater();
        m_delayTimer = nullptr;
    }
    if (m_hook && m_hook->request().forDownload()) {
        // The whole body counts as received, so the file of a hooked download is kept.
        const qint64 size = m_body.value_or(QByteArray()).size();
        emit downloadProgress(size, size);
    }
    if (!m_finishedSent) {
        m_finishedSent = true;
        emit finished();
    }
}

void NetworkReplyHook::abort()
{
    if (!m_delayTimer)
        return;
    m_delayTimer->stop();
    delete m_delayTimer;
    m_delayTimer = nullptr;
    if (!m_finishedSent) {
        m_finishedSent = true;
        emit finished();
    }
}

} // namespace vex::http
