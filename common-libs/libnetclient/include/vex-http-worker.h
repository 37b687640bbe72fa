#pragma once

// A thread with an event loop and a call proxy on it: functions queued to the
// proxy run on the thread. Shared workers carry several requests of the HTTP
// client; exclusive ones are also used as general-purpose threads.
//
//     auto *worker = new vex::http::ExclusiveWorker;   // running on return
//     worker->asyncCall([] { ... });                   // on the worker thread
//     worker->quitAndWait();                           // before deleting it
//     delete worker;

#include <QObject>
#include <QThread>

#include <functional>

#include "vex-netclient-export.h"

VEX_NETCLIENT_BEGIN_EXPORTS

namespace vex::http {

class Worker : public QThread
{
    Q_OBJECT
public:
    explicit Worker(bool shared);
    ~Worker() override;

    bool isShared() const { return m_shared; }
    QObject *callProxy() const { return m_callProxy; }

    // Runs the function on the worker thread and waits; nothing when the worker is gone.
    void syncCall(const std::function<void()> &function);
    // Queues the function to the worker thread; nothing when the worker is gone.
    void asyncCall(const std::function<void()> &function);
    // Ends the event loop and waits for the thread, without a time limit.
    void quitAndWait();

    static bool useForHttpClient(QThread *thread);
    static void setUseForHttpClient(QThread *thread, bool use);

protected:
    void run() override;

private:
    const bool m_shared;
    QObject *m_callProxy = nullptr;
};

class SharedWorker : public Worker
{
    Q_OBJECT
public:
    SharedWorker() : Worker(true) {}
};

class ExclusiveWorker : public Worker
{
    Q_OBJECT
public:
    ExclusiveWorker() : Worker(false) {}
};

} // namespace vex::http

VEX_NETCLIENT_END_EXPORTS
