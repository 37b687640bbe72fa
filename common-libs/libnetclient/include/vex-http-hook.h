/*
 * Lets a request be answered without the network. An IReplyHook supplies the answer's parts, each
 * with a default for a plain success, and NetworkReplyHook presents them through the NetworkReply
 * interface, so the code reading a reply need not know which kind it holds. The free functions at
 * the end register factories and monitors by name.
 */
#pragma once

// Hooks fake the replies of requests with a given id; monitors watch them.
// Both are registered under a name matched exactly against Request::id().

#include "vex-http-network-reply.h"
#include "vex-http-request.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <optional>

#include "vex-netclient-export.h"

VEX_NETCLIENT_BEGIN_EXPORTS

namespace vex::http {

class IReplyHook
{
public:
    explicit IReplyHook(const Request &request) : m_request(request) {}
    virtual ~IReplyHook() = default;

    // Returns a handle on the same shared record, not a snapshot, so changes made through it reach
    // the request itself.
    Request request() const { return m_request; }

    virtual int triggerDelay() const { return 0; }
    // The URL as the caller gave it, not the built one that Request::url() returns.
    virtual QUrl url() const { return m_request.originalUrl(); }
    // Independent of status() and error(): a hook that overrides only this to return 404 still
    // reports Status::Ok and NoError.
    virtual int statusCode() const { return 200; }
    virtual Status status() const { return Status::Ok; }
    virtual QNetworkReply::NetworkError error() const { return QNetworkReply::NoError; }
    virtual QString errorString() const { return {}; }
    virtual QVariant header(QNetworkRequest::KnownHeaders) const { return {}; }
    // The raw header queries do not derive from each other. A hook that overrides only
    // replyRawHeaders() still answers false here and empty in rawHeader().
    virtual bool hasRawHeader(const QByteArray &) const { return false; }
    virtual QByteArray rawHeader(const QByteArray &) const { return {}; }
    virtual RawHeaderList replyRawHeaders() const { return {}; }
    // In this and the next four, nullopt means the hook offers no such body, while an empty value
    // is a body that is present but empty.
    virtual std::optional<QByteArray> data() const { return std::nullopt; }
    virtual std::optional<QJsonDocument> json() const { return std::nullopt; }
    virtual std::optional<QJsonArray> array() const { return std::nullopt; }
    virtual std::optional<QJsonObject> object() const { return std::nullopt; }
    virtual std::optional<QString> filePath() const { return std::nullopt; }

private:
    Request m_request;
};

// A network reply that answers from a hook; nothing reaches the network.
class NetworkReplyHook : public NetworkReply
{
    Q_OBJECT
public:
    NetworkReplyHook(const std::shared_ptr<NetworkAccessManager> &manager, const std::shared_ptr<IReplyHook> &hook);
    ~NetworkReplyHook() override;

    void init() override;
    void destroy() override;
    bool valid() const override { return true; }
    std::optional<QUrl> url() const override;
    int statusCode() const override;
    Status status() const override;
    QNetworkReply::NetworkError error() const override;
    QString errorString() const override;
    QVariant header(QNetworkRequest::KnownHeaders header) const override;
    bool hasRawHeader(const QByteArray &name) const override;
    QByteArray rawHeader(const QByteArray &name) const override;
    QByteArray data() override;
    void trigger() override;
    void abort() override;
    QString requestContentType() const override { return {}; }
    RawHeaderList requestRawHeaders() const override { return {}; }
    RawHeaderList replyRawHeaders() const override;

private:
    // Const, so it cannot fill m_body itself.
    QByteArray genData() const;
    void triggered();
    bool hookStopped() const;

    // Shared ownership keeps the hook alive for as long as this reply may still query it.
    std::shared_ptr<IReplyHook> m_hook;
    std::optional<QByteArray> m_body;
    QTimer *m_delayTimer = nullptr;
    bool m_finishedSent = false;
};

void hook(const QString &name, const HookFactory &factory);
void unhook(const QString &name);
void monitor(const QString &name, const MonitorFn &monitor);
void unmonitor(const QString &name);

} // namespace vex::http

VEX_NETCLIENT_END_EXPORTS
