#pragma once

// A batch of requests sent through one network manager and reported together.

#include "vex-http-reply.h"
#include "vex-http-request.h"

#include "vex-netclient-export.h"

VEX_NETCLIENT_BEGIN_EXPORTS

namespace vex::http {

using RepliesFn = std::function<void(const Replies &)>;
using BatchBeforeFn = std::function<void(NetworkAccessManager *, const Requests &)>;

class RequestsImpl
{
public:
    QList<std::shared_ptr<RequestImpl>> m_requests;
    QSet<vex::QObjectPtr<QObject>> m_receivers;
    vex_object_valid_fn_t m_receiverCheck;
    std::optional<QThread *> m_worker;
    std::optional<bool> m_newThread;
    std::optional<QString> m_group;
    CheckFn m_checkResult;
    BatchBeforeFn m_before;
    RepliesFn m_after;
    RepliesFn m_results;
    RepliesFn m_progress;

    void buildUrl();
    void start();
    void abort(bool allowAbortCheck);
    QString workerGroup() const;
};

class Requests
{
public:
    Requests();
    Requests(const std::shared_ptr<RequestsImpl> &impl);
    Requests &operator=(const std::shared_ptr<RequestsImpl> &impl);

    RequestsImpl *operator->() const { return d.get(); }
    const std::shared_ptr<RequestsImpl> &impl() const { return d; }

    int count() const;
    Request get(int index) const;
    const Requests &add(const Request &request) const;
    const Requests &receiver(const QObject *object, const vex_object_valid_fn_t &check = {}) const;
    const Requests &receiver(const QSet<const QObject *> &objects, const vex_object_valid_fn_t &check = {}) const;
    QSet<const QObject *> receiver() const;
    QSet<vex::QObjectPtr<QObject>> receiverex() const;
    const Requests &worker(QThread *thread) const;
    QThread *worker() const;
    const Requests &workInMainThread() const;
    const Requests &workInNewThread() const;
    const Requests &workInGroup(const QString &group) const;
    const Requests &checkResult(const CheckFn &fn) const;
    const Requests &before(const BatchBeforeFn &fn) const;
    const Requests &after(const RepliesFn &fn) const;
    const Requests &results(const RepliesFn &fn) const;
    const Requests &progress(const RepliesFn &fn) const;
    void start() const;
    void abort(bool allowAbortCheck) const;

private:
    std::shared_ptr<RequestsImpl> d;
};

class RepliesImpl : public std::enable_shared_from_this<RepliesImpl>
{
public:
    std::shared_ptr<NetworkAccessManager> m_manager;
    std::shared_ptr<RequestsImpl> m_requests;
    QList<std::shared_ptr<ReplyImpl>> m_replies;
    int m_percent = 0;

    bool checkResult(const std::shared_ptr<ReplyImpl> &reply) const;
    bool receiversValid() const;
    bool isCompleted() const;
    void progress();
    // Finish handling of one request of the batch.
    static void finish(const std::shared_ptr<RepliesImpl> &batch, const std::shared_ptr<ReplyImpl> &reply);
};

class Replies
{
public:
    Replies(const std::shared_ptr<RepliesImpl> &impl);

    NetworkAccessManager *manager() const;
    Requests requests() const;
    QList<Reply> replies() const;
    void replies(const std::function<void(const Reply &)> &fn) const;
    Reply reply(int index) const;
    int percent() const;
    bool isOk() const;
    bool isFailed() const;
    bool isTimeout() const;
    bool isAborted() const;
    bool isRenameFailed() const;
    bool isAnyOk() const;
    bool isAnyFailed() const;
    bool isAnyTimeout() const;
    bool isAnyAborted() const;
    bool isAnyRenameFailed() const;
    void abort(bool allowAbortCheck) const;

private:
    bool all(Status status) const;
    bool any(Status status) const;
    std::shared_ptr<RepliesImpl> d;
};

// Sends the batch; dropped without callbacks while the client is not running.
void requests(const Requests &requests);

} // namespace vex::http

VEX_NETCLIENT_END_EXPORTS
