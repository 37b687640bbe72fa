#pragma once

// The network reply wrapper: the interface a request's reply is read through,
// implemented over a QNetworkReply here and over a hook in vex-http-hook.h.

#include "vex-http-types.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QObject>
#include <QThread>
#include <QUrl>
#include <QVariant>

#include <optional>

#include "vex-netclient-export.h"

VEX_NETCLIENT_BEGIN_EXPORTS

namespace vex::http {

// A manager of the client; emits readyToClose when a thread the client does
// not own finishes under it.
class NetworkAccessManager : public QNetworkAccessManager
{
    Q_OBJECT
public:
    NetworkAccessManager();
signals:
    void readyToClose();
};

class NetworkReply : public QObject, public std::enable_shared_from_this<NetworkReply>
{
    Q_OBJECT
public:
    NetworkReply(const std::shared_ptr<NetworkAccessManager> &manager, QNetworkReply *reply);
    ~NetworkReply() override;

    virtual void init();
    virtual void destroy();
    virtual bool valid() const;
    virtual std::optional<QUrl> url() const;
    virtual int statusCode() const;
    virtual Status status() const;
    virtual QNetworkReply::NetworkError error() const;
    virtual QString errorString() const;
    virtual QVariant header(QNetworkRequest::KnownHeaders header) const;
    virtual bool hasRawHeader(const QByteArray &name) const;
    virtual QByteArray rawHeader(const QByteArray &name) const;
    virtual QByteArray data();
    virtual void trigger();
    virtual void abort();
    virtual QString requestContentType() const;
    virtual RawHeaderList requestRawHeaders() const;
    virtual RawHeaderList replyRawHeaders() const;

    // Stores the status only while it is still InProgress.
    void setStatus(Status status);
    QNetworkReply *networkReply() const { return m_reply; }

signals:
    void downloadProgress(qint64 bytesReceived, qint64 bytesTotal);
    void readyRead();
    void finished();

protected:
    bool live() const;

    std::shared_ptr<NetworkAccessManager> m_manager;
    quint64 m_replyId = 0;
    QNetworkReply *m_reply = nullptr;
    std::optional<Status> m_status = Status::InProgress;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace vex::http

VEX_NETCLIENT_END_EXPORTS
