// The network reply wrapper over a QNetworkReply.

#include "vex-http-network-reply.h"

#include <vex-qobject-id.h>

namespace vex::http {

NetworkAccessManager::NetworkAccessManager() : QNetworkAccessManager(nullptr) {}

NetworkReply::NetworkReply(const std::shared_ptr<NetworkAccessManager> &manager, QNetworkReply *reply)
    : m_manager(manager), m_replyId(vex_get_qobject_id(reply)), m_reply(reply)
{
}

NetworkReply::~NetworkReply()
{
    for (const auto &c : std::as_const(m_connections))
        QObject::disconnect(c);
}

bool NetworkReply::live() const
{
    return m_reply && vex_check_qobject_id(m_reply, m_replyId);
}

void NetworkReply::init()
{
    if (!live())
        return;
    // The total is what the server announced: at the end of a body of unknown size Qt reports
    // the received count as its total, which is not an announced size.
    m_connections << connect(
        m_reply, &QNetworkReply::downloadProgress, this,
        [this](qint64 received, qint64 total) {
            const bool announced = m_reply && m_reply->header(QNetworkRequest::ContentLengthHeader).isValid();
            emit downloadProgress(received, announced ? total : -1);
        },
        Qt::DirectConnection);
    m_connections << connect(m_reply, &QNetworkReply::readyRead, this, &NetworkReply::readyRead, Qt::DirectConnection);
    m_connections << connect(m_reply, &QNetworkReply::finished, this, &NetworkReply::finished, Qt::DirectConnection);
    m_connections << connect(
        m_reply, &QObject::destroyed, this,
        [this] {
            m_manager.reset();
            m_replyId = 0;
            m_reply = nullptr;
        },
        Qt::DirectConnection);
}

void NetworkReply::destroy()
{
    for (const auto &c : std::as_const(m_connections))
        QObject::disconnect(c);
    m_connections.clear();
    if (live())
        m_reply->deleteLater();
    m_manager.reset();
    m_replyId = 0;
    m_reply = nullptr;
}

bool NetworkReply::valid() const
{
    return live();
}

std::optional<QUrl> NetworkReply::url() const
{
    if (!live())
        return std::nullopt;
    return m_reply->url();
}

int NetworkReply::statusCode() const
{
    if (!live())
        return -1;
    const QVariant code = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return code.isValid() ? code.toInt() : -1;
}

Status NetworkReply::status() const
{
    return m_status.value_or(Status::InProgress);
}

QNetworkReply::NetworkError NetworkReply::error() const
{
    return live() ? m_reply->error() : QNetworkReply::NoError;
}

QString NetworkReply::errorString() const
{
    return live() ? m_reply->errorString() : QString();
}

QVariant NetworkReply::header(QNetworkRequest::KnownHeaders header) const
{
    return live() ? m_reply->header(header) : QVariant();
}

bool NetworkReply::hasRawHeader(const QByteArray &name) const
{
    return live() && m_reply->hasRawHeader(name);
}

QByteArray NetworkReply::rawHeader(const QByteArray &name) const
{
    return live() ? m_reply->rawHeader(name) : QByteArray();
}

QByteArray NetworkReply::data()
{
    return live() && m_reply->isOpen() ? m_reply->readAll() : QByteArray();
}

void NetworkReply::trigger() {}

void NetworkReply::abort()
{
    if (live())
        m_reply->abort();
}

QString NetworkReply::requestContentType() const
{
    return live() ? m_reply->request().header(QNetworkRequest::ContentTypeHeader).toString() : QString();
}

RawHeaderList NetworkReply::requestRawHeaders() const
{
    RawHeaderList list;
    if (!live())
        return list;
    const QNetworkRequest request = m_reply->request();
    for (const QByteArray &name : request.rawHeaderList())
        list.append({name, request.rawHeader(name)});
    return list;
}

RawHeaderList NetworkReply::replyRawHeaders() const
{
    return live() ? m_reply->rawHeaderPairs() : RawHeaderList();
}

void NetworkReply::setStatus(Status status)
{
    if (!m_status || *m_status == Status::InProgress)
        m_status = status;
}

} // namespace vex::http
