// Worker threads with a call proxy.

#include "vex-http-worker.h"

#include <vex-async.h>

#include <QSemaphore>
#include <QVariant>

namespace vex::http {

namespace {
constexpr char kStartSemaphore[] = "$libnetclient.startWaitSemaphore";
constexpr char kUseForHttpClient[] = "$worker.use-for-http-client";
} // namespace

Worker::Worker(bool shared) : m_shared(shared)
{
    // The proxy is moved to this thread before start(), so functions posted to it run inside
    // exec() of run(), not on the thread that built the worker.
    m_callProxy = new QObject;
    m_callProxy->moveToThread(this);
    // The semaphore travels to run() as a pointer in a dynamic property. The constructor blocks
    // until run() has read it and released it; only then may the property be cleared and the
    // semaphore deleted.
    auto *started = new QSemaphore(0);
    setProperty(kStartSemaphore, QVariant::fromValue(static_cast<void *>(started)));
    start(QThread::InheritPriority);
    started->acquire();
    setProperty(kStartSemaphore, QVariant());
    delete started;
}

Worker::~Worker()
{
    // A worker is quit and joined before it is deleted; this only catches a missed join.
    if (isRunning()) {
        quit();
        wait();
    }
    delete m_callProxy;
}

void Worker::run()
{
    auto *started = static_cast<QSemaphore *>(property(kStartSemaphore).value<void *>());
    if (started)
        started->release();
    exec();
    // Deleted on its own thread once the event loop has ended. The null pointer makes later
    // syncCall and asyncCall return without running their function, and makes the destructor's
    // delete a no-op.
    delete m_callProxy;
    m_callProxy = nullptr;
}

void Worker::syncCall(const std::function<void()> &function)
{
    if (!vex_object_is_valid(this) || !m_callProxy)
        return;
    vex_sync_call(vex::QObjectPtr<QObject>(m_callProxy), function);
}

void Worker::asyncCall(const std::function<void()> &function)
{
    if (!vex_object_is_valid(this) || !m_callProxy)
        return;
    vex_async_call(vex::QObjectPtr<QObject>(m_callProxy), function);
}

void Worker::quitAndWait()
{
    quit();
    wait();
}

bool Worker::useForHttpClient(QThread *thread)
{
    return thread && thread->property(kUseForHttpClient).toBool();
}

void Worker::setUseForHttpClient(QThread *thread, bool use)
{
    if (thread)
        thread->setProperty(kUseForHttpClient, use);
}

} // namespace vex::http
