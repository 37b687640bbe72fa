// Request batches: one manager, per-request steps, one report at the end.

#include "vex-http-client.h"
#include "vex-http-requests.h"
#include "net-receivers.h"

#include <vex-async.h>

#include <QCoreApplication>

namespace vex::http {

namespace {

vex_object_valid_fn_t runningCheck()
{
    return [](const QObject *) { return Client::isRunning(); };
}

} // namespace

// --- batch record ----------------------------------------------------------------

void RequestsImpl::buildUrl()
{
    for (const auto &request : std::as_const(m_requests))
        request->buildUrl();
}

void RequestsImpl::start()
{
    const QDateTime now = QDateTime::currentDateTime();
    for (const auto &request : std::as_const(m_requests))
        request->m_startTime = now;
}

void RequestsImpl::abort(bool allowAbortCheck)
{
    for (const auto &request : std::as_const(m_requests))
        Request(request).abort(allowAbortCheck);
}

QString RequestsImpl::workerGroup() const
{
    return m_group ? *m_group : DEFAULT_WORKER_GROUP;
}

// --- batch handle ----------------------------------------------------------------

Requests::Requests() : d(std::make_shared<RequestsImpl>()) {}
Requests::Requests(const std::shared_ptr<RequestsImpl> &impl) : d(impl) {}

Requests &Requests::operator=(const std::shared_ptr<RequestsImpl> &impl)
{
    d = impl;
    return *this;
}

int Requests::count() const
{
    return static_cast<int>(d->m_requests.size());
}

Request Requests::get(int index) const
{
    return Request(d->m_requests.at(index));
}

const Requests &Requests::add(const Request &request) const
{
    d->m_requests.append(request.impl());
    return *this;
}

const Requests &Requests::receiver(const QObject *object, const vex_object_valid_fn_t &check) const
{
    d->m_receivers.insert(receiver_pointer(object));
    d->m_receiverCheck = check;
    return *this;
}

const Requests &Requests::receiver(const QSet<const QObject *> &objects, const vex_object_valid_fn_t &check) const
{
    d->m_receivers = receiver_pointers(objects);
    d->m_receiverCheck = check;
    return *this;
}

QSet<const QObject *> Requests::receiver() const
{
    return receiver_objects(d->m_receivers);
}

QSet<vex::QObjectPtr<QObject>> Requests::receiverex() const
{
    return d->m_receivers;
}

const Requests &Requests::worker(QThread *thread) const
{
    if (thread)
        d->m_worker = thread;
    else
        d->m_worker.reset();
    return *this;
}

QThread *Requests::worker() const
{
    return d->m_worker.value_or(nullptr);
}

const Requests &Requests::workInMainThread() const
{
    return worker(QCoreApplication::instance() ? QCoreApplication::instance()->thread() : nullptr);
}

const Requests &Requests::workInNewThread() const
{
    d->m_newThread = true;
    return *this;
}

const Requests &Requests::workInGroup(const QString &group) const
{
    if (group.isEmpty())
        d->m_group.reset();
    else
        d->m_group = group;
    return *this;
}

const Requests &Requests::checkResult(const CheckFn &fn) const
{
    d->m_checkResult = fn;
    return *this;
}

const Requests &Requests::before(const BatchBeforeFn &fn) const
{
    d->m_before = fn;
    return *this;
}

const Requests &Requests::after(const RepliesFn &fn) const
{
    d->m_after = fn;
    return *this;
}

const Requests &Requests::results(const RepliesFn &fn) const
{
    d->m_results = fn;
    return *this;
}

const Requests &Requests::progress(const RepliesFn &fn) const
{
    d->m_progress = fn;
    return *this;
}

void Requests::start() const
{
    d->start();
}

void Requests::abort(bool allowAbortCheck) const
{
    d->abort(allowAbortCheck);
}

// --- sending ----------------------------------------------------------------------

void requests(const Requests &requests)
{
    if (Client::isRunning())
        Client::s_client->requests(requests);
}

void Client::requests(const Requests &requests)
{
    const std::shared_ptr<RequestsImpl> batch = requests.impl();
    vex_async_call(vex::QObjectPtr<QObject>(m_proxy), vex::QObjectPtr<QObject>(this), runningCheck(), [this, batch] {
        auto manager =
            getManager(batch->workerGroup(), batch->m_worker.value_or(nullptr), batch->m_newThread.value_or(false));
        for (const auto &request : std::as_const(batch->m_requests))
            getHookAndMonitor(request);
        vex_async_call(vex::QObjectPtr<QObject>(manager.get()), vex::QObjectPtr<QObject>(m_proxy), runningCheck(),
                       [manager, batch] {
                           batch->buildUrl();
                           batch->start();
                           if (batch->m_before)
                               batch->m_before(manager.get(), Requests(batch));
                           auto replies = std::make_shared<RepliesImpl>();
                           replies->m_manager = manager;
                           replies->m_requests = batch;
                           for (const auto &request : std::as_const(batch->m_requests)) {
                               auto reply = newReply(manager, request);
                               reply->m_batch = replies;
                               replies->m_replies.append(reply);
                           }
                           for (const auto &reply : std::as_const(replies->m_replies)) {
                               const auto &request = reply->m_request;
                               NetworkReply *net = reply->m_networkReply.get();
                               const bool download = request->m_download.value_or(false);
                               if (download) {
                                   connect(net, &NetworkReply::downloadProgress, manager.get(),
                                           [replies, reply](qint64 received, qint64 total) {
                                               if (reply->m_finished || received < 0 || total <= 0 ||
                                                   !replies->checkResult(reply))
                                                   return;
                                               ReplyImpl::progress(reply, received, total);
                                           });
                                   connect(net, &NetworkReply::readyRead, manager.get(), [reply] {
                                       if (reply->m_finished)
                                           return;
                                       if (reply->m_timer)
                                           reply->m_timer->start();
                                       ReplyImpl::saveDownloadData(reply, false);
                                   });
                               }
                               connect(net, &NetworkReply::finished, manager.get(),
                                       [replies, reply] { RepliesImpl::finish(replies, reply); });
                               const int ms = request->m_timeout.value_or(download ? -1 : 15000);
                               if (ms > 0)
                                   ReplyImpl::newTimer(reply->m_timer, reply, ms);
                           }
                           const auto list = replies->m_replies;
                           for (const auto &reply : list) {
                               if (auto networkReply = reply->m_networkReply)
                                   networkReply->trigger();
                           }
                       });
    });
}

// --- replies ----------------------------------------------------------------------

bool RepliesImpl::checkResult(const std::shared_ptr<ReplyImpl> &reply) const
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
    if (m_requests->m_checkResult)
        return m_requests->m_checkResult(Reply(reply));
    return ReplyImpl::checkResult(reply);
}

bool RepliesImpl::receiversValid() const
{
    return vex_objects_is_valid(m_requests->m_receivers, m_requests->m_receiverCheck);
}

bool RepliesImpl::isCompleted() const
{
    for (const auto &reply : m_replies) {
        if (!reply->m_finished)
            return false;
    }
    return true;
}

void RepliesImpl::progress()
{
    int done = 0;
    for (const auto &reply : std::as_const(m_replies)) {
        if (reply->status() != Status::InProgress)
            ++done;
    }
    m_percent = m_replies.isEmpty() ? 100 : static_cast<int>(done * 100 / m_replies.size());
    if (m_requests->m_progress)
        m_requests->m_progress(Replies(shared_from_this()));
}

void RepliesImpl::finish(const std::shared_ptr<RepliesImpl> &batch, const std::shared_ptr<ReplyImpl> &reply)
{
    if (reply->m_finished)
        return;
    reply->stopTimer();
    const bool download = reply->m_request->m_download.value_or(false);
    if (download) {
        ReplyImpl::saveDownloadData(reply, true);
        if (reply->status() == Status::InProgress)
            reply->setStatus(batch->checkResult(reply) && reply->downloadRuleHolds() ? Status::Ok : Status::Failed);
    } else {
        ReplyImpl::progress(reply, 100);
        if (reply->status() == Status::InProgress)
            reply->setStatus(batch->checkResult(reply) ? Status::Ok : Status::Failed);
    }
    reply->m_request->m_endTime = QDateTime::currentDateTime();
    ReplyImpl::monitor(reply);
    ReplyImpl::after(reply);
    batch->progress();
    if (batch->receiversValid())
        ReplyImpl::autoResult(reply);
    if (batch->receiversValid())
        ReplyImpl::result(reply);
    reply->m_finished = true;
    if (!batch->isCompleted())
        return;
    const Replies handle(batch);
    if (batch->m_requests->m_after)
        batch->m_requests->m_after(handle);
    if (batch->receiversValid() && batch->m_requests->m_results)
        batch->m_requests->m_results(handle);
    for (const auto &r : std::as_const(batch->m_replies))
        r->release();
}

// --- replies handle ---------------------------------------------------------------

Replies::Replies(const std::shared_ptr<RepliesImpl> &impl) : d(impl) {}

NetworkAccessManager *Replies::manager() const
{
    return d->m_manager.get();
}

Requests Replies::requests() const
{
    return Requests(d->m_requests);
}

QList<Reply> Replies::replies() const
{
    QList<Reply> list;
    for (const auto &reply : std::as_const(d->m_replies))
        list.append(Reply(reply));
    return list;
}

void Replies::replies(const std::function<void(const Reply &)> &fn) const
{
    if (!fn)
        return;
    for (const auto &reply : std::as_const(d->m_replies))
        fn(Reply(reply));
}

Reply Replies::reply(int index) const
{
    return Reply(d->m_replies.at(index));
}

int Replies::percent() const
{
    return d->m_percent;
}

bool Replies::all(Status status) const
{
    for (const auto &reply : std::as_const(d->m_replies)) {
        if (reply->status() != status)
            return false;
    }
    return true;
}

bool Replies::any(Status status) const
{
    for (const auto &reply : std::as_const(d->m_replies)) {
        if (reply->status() == status)
            return true;
    }
    return false;
}

bool Replies::isOk() const
{
    return all(Status::Ok);
}
bool Replies::isFailed() const
{
    return all(Status::Failed);
}
bool Replies::isTimeout() const
{
    return all(Status::Timeout);
}
bool Replies::isAborted() const
{
    return all(Status::Aborted);
}
bool Replies::isRenameFailed() const
{
    return all(Status::RenameFailed);
}
bool Replies::isAnyOk() const
{
    return any(Status::Ok);
}
bool Replies::isAnyFailed() const
{
    return any(Status::Failed);
}
bool Replies::isAnyTimeout() const
{
    return any(Status::Timeout);
}
bool Replies::isAnyAborted() const
{
    return any(Status::Aborted);
}
bool Replies::isAnyRenameFailed() const
{
    return any(Status::RenameFailed);
}

void Replies::abort(bool allowAbortCheck) const
{
    d->m_requests->abort(allowAbortCheck);
}

} // namespace vex::http
