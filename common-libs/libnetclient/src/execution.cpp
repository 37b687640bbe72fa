// Request execution: hand-offs, sending, time-out, completion and aborts.

#include "net-log.h"
#include "qt-shared.h"
#include "vex-http-client.h"
#include "vex-http-hook.h"
#include "vex-http-log.h"
#include "vex-http-requests.h"

#include <vex-async.h>

#include <QHttpMultiPart>

namespace vex::http {

namespace {

vex_object_valid_fn_t runningCheck()
{
    return [](const QObject *) { return Client::isRunning(); };
}

QByteArray logUrl(const std::shared_ptr<RequestImpl> &request)
{
    return maskSecrets(request->m_url.toString(QUrl::FullyEncoded)).toUtf8();
}

} // namespace

void request(const Request &request)
{
    if (Client::isRunning())
        Client::s_client->request(request);
}

void Client::request(const Request &request)
{
    const std::shared_ptr<RequestImpl> impl = request.impl();
    vex_async_call(vex::QObjectPtr<QObject>(m_proxy), vex::QObjectPtr<QObject>(this), runningCheck(), [this, impl] {
        auto manager =
            getManager(impl->workerGroup(), impl->m_worker.value_or(nullptr), impl->m_newThread.value_or(false));
        getHookAndMonitor(impl);
        vex_async_call(vex::QObjectPtr<QObject>(manager.get()), vex::QObjectPtr<QObject>(m_proxy), runningCheck(),
                       [manager, impl] {
                           impl->buildUrl();
                           impl->m_startTime = QDateTime::currentDateTime();
                           auto reply = newReply(manager, impl);
                           processReply(impl, reply);
                           // The reply may finish inside trigger (a hook without delay).
                           if (auto networkReply = reply->m_networkReply)
                               networkReply->trigger();
                       });
    });
}

std::shared_ptr<ReplyImpl> Client::newReply(const std::shared_ptr<NetworkAccessManager> &manager,
                                            const std::shared_ptr<RequestImpl> &request)
{
    RequestImpl::before(manager.get(), request);
    auto reply = std::make_shared<ReplyImpl>(manager, request, newNetworkReply(manager, request));
    RequestImpl::requestHeaderBodyLog(reply);

    std::weak_ptr<ReplyImpl> weak = reply;
    if (Client *client = s_client) {
        reply->m_abortConnection = connect(
            client->proxy(), &Proxy::abort, manager.get(),
            [weak](bool allowAbortCheck, const QString &error, qint64 requestId) {
                auto r = weak.lock();
                if (!r || r->m_finished)
                    return;
                const auto &req = r->m_request;
                const bool concerned = requestId < 0 || requestId == static_cast<qint64>(req->m_id);
                if (!concerned)
                    return;
                if (allowAbortCheck && !req->m_allowAbort) {
                    NET_WARN("request abort not allowed. url: %s", logUrl(req).constData());
                    return;
                }
                NET_WARN("request aborted. url: %s", logUrl(req).constData());
                r->abort(Status::Aborted, error.isEmpty() ? QStringLiteral("request aborted.") : error);
            },
            Qt::QueuedConnection);
    }
    reply->m_readyToCloseConnection = connect(
        manager.get(), &NetworkAccessManager::readyToClose, manager.get(),
        [weak] {
            auto r = weak.lock();
            if (!r || r->m_finished)
                return;
            NET_WARN("worker thread quit, request aborted. url: %s", logUrl(r->m_request).constData());
            r->abort(Status::Aborted, QStringLiteral("worker thread quit, request aborted."));
        },
        Qt::DirectConnection);
    return reply;
}

std::shared_ptr<NetworkReply> Client::newNetworkReply(const std::shared_ptr<NetworkAccessManager> &manager,
                                                      const std::shared_ptr<RequestImpl> &request)
{
    if (request->m_hook && *request->m_hook) {
        if (auto hook = (*request->m_hook)(Request(request)))
            return makeOwnThreadShared<NetworkReply>(new NetworkReplyHook(manager, hook));
    }
    QNetworkReply *reply = buildRequest(request, manager.get());
    return makeOwnThreadShared(new NetworkReply(manager, reply));
}

namespace {

// The body of a method that sends one: the form, else the body.
QNetworkReply *sendWithBody(const std::shared_ptr<RequestImpl> &request,
                            const std::function<QNetworkReply *(QHttpMultiPart *)> &multi,
                            const std::function<QNetworkReply *(const QByteArray &)> &bytes)
{
    if (request->m_form) {
        if (QHttpMultiPart *parts = request->multiPart()) {
            QNetworkReply *reply = multi(parts);
            parts->setParent(reply);
            return reply;
        }
        return bytes(request->formBody());
    }
    return bytes(request->m_body.value_or(QByteArray()));
}

} // namespace

QNetworkReply *Client::buildRequest(const std::shared_ptr<RequestImpl> &request, NetworkAccessManager *manager)
{
    const QNetworkRequest &net = request->m_request;
    switch (request->m_method) {
    case Method::Head:
        return manager->head(net);
    case Method::Get:
        return manager->get(net);
    case Method::Post:
        return sendWithBody(
            request, [&](QHttpMultiPart *parts) { return manager->post(net, parts); },
            [&](const QByteArray &body) { return manager->post(net, body); });
    case Method::Put:
        return sendWithBody(
            request, [&](QHttpMultiPart *parts) { return manager->put(net, parts); },
            [&](const QByteArray &body) { return manager->put(net, body); });
    case Method::Delete:
        return manager->deleteResource(net);
    case Method::Custom:
        break;
    }
    const QByteArray verb = request->m_customVerb.value_or(QByteArray());
    return sendWithBody(
        request, [&](QHttpMultiPart *parts) { return manager->sendCustomRequest(net, verb, parts); },
        [&](const QByteArray &body) { return manager->sendCustomRequest(net, verb, body); });
}

void Client::processReply(const std::shared_ptr<RequestImpl> &request, const std::shared_ptr<ReplyImpl> &reply)
{
    NetworkReply *net = reply->m_networkReply.get();
    NetworkAccessManager *context = reply->m_manager.get();
    const bool download = request->m_download.value_or(false);
    if (download) {
        connect(net, &NetworkReply::downloadProgress, context, [reply](qint64 received, qint64 total) {
            if (!reply->m_finished)
                ReplyImpl::progress(reply, received, total);
        });
        connect(net, &NetworkReply::readyRead, context, [reply] {
            if (reply->m_finished)
                return;
            if (reply->m_timer)
                reply->m_timer->start();
            ReplyImpl::saveDownloadData(reply, false);
        });
    }
    connect(net, &NetworkReply::finished, context, [reply] { ReplyImpl::finish(reply); });

    int ms = request->m_timeout.value_or(download ? -1 : 15000);
    if (ms > 0)
        ReplyImpl::newTimer(reply->m_timer, reply, ms);
}

// --- completion ----------------------------------------------------------------

void ReplyImpl::stopTimer()
{
    if (m_timer) {
        m_timer->stop();
        delete m_timer;
        m_timer = nullptr;
    }
}

void ReplyImpl::newTimer(QTimer *&timer, const std::shared_ptr<ReplyImpl> &reply, int ms)
{
    timer = new QTimer;
    timer->setSingleShot(true);
    timer->setInterval(ms);
    std::weak_ptr<ReplyImpl> weak = reply;
    QObject::connect(timer, &QTimer::timeout, reply->m_manager.get(), [weak, ms] {
        auto r = weak.lock();
        if (!r || r->m_finished)
            return;
        NET_ERROR("request timeout. url: %s", logUrl(r->m_request).constData());
        r->abort(Status::Timeout, QStringLiteral("request timed out, timeout: %1ms").arg(ms));
    });
    timer->start();
}

void ReplyImpl::abort(Status status, const QString &error)
{
    if (this->status() != Status::InProgress)
        return;
    setStatus(status);
    m_request->addError(error);
    if (m_networkReply)
        m_networkReply->abort();
}

bool ReplyImpl::checkResult(const std::shared_ptr<ReplyImpl> &reply)
{
    switch (reply->status()) {
    case Status::Ok:
        return true;
    case Status::InProgress:
        break;
    default:
        return false;
    }
    if (!reply->m_networkReply || !reply->m_networkReply->valid())
        return false;
    if (reply->m_request->m_checkResult)
        return reply->m_request->m_checkResult(Reply(reply));
    return vex::http::checkResult(Reply(reply));
}

void ReplyImpl::progress(const std::shared_ptr<ReplyImpl> &reply, int percent)
{
    reply->m_downloadedBytes.reset();
    reply->m_downloadTotalBytes.reset();
    reply->m_percent = percent;
    if (reply->m_request->m_progress)
        reply->m_request->m_progress(Reply(reply));
}

void ReplyImpl::monitor(const std::shared_ptr<ReplyImpl> &reply)
{
    const auto &monitor = reply->m_request->m_monitor;
    if (monitor && *monitor)
        (*monitor)(Request(reply->m_request), Reply(reply));
}

void ReplyImpl::after(const std::shared_ptr<ReplyImpl> &reply)
{
    const auto &request = reply->m_request;
    const Reply handle(reply);
    if (request->m_afterLog)
        request->m_afterLog(handle);
    if (request->m_replyHeaderLog)
        request->m_replyHeaderLog(handle);
    if (request->m_after)
        request->m_after(handle);
}

void ReplyImpl::autoResult(const std::shared_ptr<ReplyImpl> &reply)
{
    const auto &request = reply->m_request;
    const ReplyFn &fn = reply->status() == Status::Ok ? request->m_okResult : request->m_failResult;
    if (fn)
        fn(Reply(reply));
}

void ReplyImpl::autoResultSafe(const std::shared_ptr<ReplyImpl> &reply)
{
    const auto &request = reply->m_request;
    if (vex_objects_is_valid(request->m_receivers, request->m_receiverCheck))
        autoResult(reply);
}

void ReplyImpl::result(const std::shared_ptr<ReplyImpl> &reply)
{
    if (reply->m_request->m_result)
        reply->m_request->m_result(Reply(reply));
}

void ReplyImpl::resultSafe(const std::shared_ptr<ReplyImpl> &reply)
{
    const auto &request = reply->m_request;
    if (vex_objects_is_valid(request->m_receivers, request->m_receiverCheck))
        result(reply);
}

void ReplyImpl::failResult(const std::shared_ptr<ReplyImpl> &reply)
{
    if (reply->m_request->m_failResult)
        reply->m_request->m_failResult(Reply(reply));
}

void ReplyImpl::finish(const std::shared_ptr<ReplyImpl> &reply)
{
    if (reply->m_finished)
        return;
    if (auto batch = reply->m_batch.lock()) {
        RepliesImpl::finish(batch, reply);
        return;
    }
    reply->stopTimer();
    const bool download = reply->m_request->m_download.value_or(false);
    if (download) {
        saveDownloadData(reply, true);
        if (reply->status() == Status::InProgress)
            reply->setStatus(reply->downloadRuleHolds() ? Status::Ok : Status::Failed);
    } else {
        progress(reply, 100);
        if (reply->status() == Status::InProgress)
            reply->setStatus(checkResult(reply) ? Status::Ok : Status::Failed);
    }
    reply->m_request->m_endTime = QDateTime::currentDateTime();
    monitor(reply);
    after(reply);
    autoResultSafe(reply);
    resultSafe(reply);
    reply->m_finished = true;
    reply->release();
}

} // namespace vex::http
