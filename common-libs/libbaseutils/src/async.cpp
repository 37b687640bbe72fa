/*
 * Runs functions on chosen threads and keeps the hooks of application start and end. Work aimed at
 * a receiver goes through Qt's event delivery to that object's thread; work without one gets a
 * thread of its own, which the main thread creates, lists and deletes. At shutdown
 * vex_qapp_deconstruct stops the network state part, runs the end hooks in reverse and then joins
 * the listed threads within a time limit that can be set.
 */
#include "vex-async.h"

#include "object-hooks.h"
#include "vex-log-callbacks.h"
#include "vex-network-info.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QPointer>

#include <atomic>
#include <mutex>
#include <shared_mutex>

namespace {

std::atomic<uint64_t> g_app_exiting{0};
std::atomic<int> g_join_timeout_ms{5000};

class async_invoke_t;

// Touched on the main thread only.
QList<QPointer<QThread>> g_async_invoke_threads;

class async_invoke_t : public QThread
{
public:
    explicit async_invoke_t(const vex_function_t &function) : m_function(function)
    {
        g_async_invoke_threads.append(QPointer<QThread>(this));
    }
    ~async_invoke_t() override
    {
        g_async_invoke_threads.removeIf([this](const QPointer<QThread> &t) { return t.isNull() || t == this; });
    }

protected:
    void run() override
    {
        if (m_function)
            m_function();
    }

private:
    vex_function_t m_function;
};

// Joins the threads still held, all within one deadline (a hung function never holds the exit); a
// thread still running then is left to end with the process, since deleting it would abort it.
void join_async_threads()
{
    const int timeout = g_join_timeout_ms.load();
    // One deadline for the whole loop: with 5000 ms and a first thread that takes 3000, the others
    // share the remaining 2000.
    const QDeadlineTimer deadline(timeout);
    while (!g_async_invoke_threads.isEmpty()) {
        QPointer<QThread> thread = g_async_invoke_threads.takeLast();
        if (!thread)
            continue;
        thread->quit();
        if (thread->wait(deadline))
            delete thread.data();
        else
            VEX_UTIL_WARN("libbaseutils", "async invoke thread still running after %d ms at exit, left behind",
                          timeout);
    }
}

void start_async_thread(const vex_function_t &function)
{
    // A program that ends without vex_qapp_deconstruct (or whose last threads finish after its event
    // loop stopped, so that their queued deletes never run) still joins them as its application goes.
    // Once per application: its destructor runs the routines and forgets them.
    qRemovePostRoutine(join_async_threads);
    qAddPostRoutine(join_async_threads);
    auto *thread = new async_invoke_t(function);
    QPointer<QThread> guard(thread);
    QObject::connect(
        thread, &QThread::finished, QCoreApplication::instance(),
        [guard]() {
            // join_async_threads may have deleted the thread before this queued call runs.
            if (!guard)
                return;
            guard->quit();
            // The thread emits finished shortly before it really ends, and deleting a QThread that
            // still runs aborts the program.
            guard->wait();
            delete guard.data();
        },
        Qt::QueuedConnection);
    thread->start(QThread::InheritPriority);
}

} // namespace

void vex_sync_invoke(QObject *receiver, const vex_function_t &function)
{
    // A blocking queued call to the caller's own thread would wait for itself forever, so there
    // the function runs directly. Otherwise the caller waits until the receiver's thread handles
    // the call, which needs a running event loop there.
    const Qt::ConnectionType type =
        receiver->thread() == QThread::currentThread() ? Qt::DirectConnection : Qt::BlockingQueuedConnection;
    QMetaObject::invokeMethod(receiver, function, type);
}

void vex_async_invoke(QObject *receiver, const vex_function_t &function)
{
    QMetaObject::invokeMethod(receiver, function, Qt::QueuedConnection);
}

void vex_async_invoke(QObject *receiver, const char *method)
{
    QMetaObject::invokeMethod(receiver, method, Qt::QueuedConnection);
}

// From another thread the request goes to the application object and is repeated in the main
// thread, where it takes the first branch; the thread list therefore needs no lock.
void vex_async_invoke(const vex_function_t &function)
{
    if (vex_current_is_main_thread()) {
        start_async_thread(function);
        return;
    }
    const vex::QObjectPtr<QObject> app(QCoreApplication::instance());
    vex_async_call(app, [function]() { vex_async_invoke(function); });
}

bool vex_objects_is_valid(const QSet<vex::QObjectPtr<QObject>> &objects)
{
    return vex_objects_is_valid(objects, vex_object_valid_fn_t());
}

// An empty set counts as valid; the first invalid object ends the test.
bool vex_objects_is_valid(const QSet<vex::QObjectPtr<QObject>> &objects, const vex_object_valid_fn_t &valid)
{
    for (const vex::QObjectPtr<QObject> &object : objects) {
        if (!object.isValid(valid))
            return false;
    }
    return true;
}

bool vex_objects_is_valid(const QSet<const QObject *> &objects)
{
    return vex_objects_is_valid(objects, vex_object_valid_fn_t());
}

bool vex_objects_is_valid(const QSet<const QObject *> &objects, const vex_object_valid_fn_t &valid)
{
    for (const QObject *object : objects) {
        if (!vex_object_is_valid(object, valid))
            return false;
    }
    return true;
}

void vex_qapp_construct_add_cb(const vex_function_t &function)
{
    vex::detail::hook_t &h = vex::detail::hooks();
    std::unique_lock lock(h.lock);
    h.construct_list.push_back(function);
}

void vex_qapp_deconstruct_add_cb(const vex_function_t &function)
{
    vex::detail::hook_t &h = vex::detail::hooks();
    std::unique_lock lock(h.lock);
    h.deconstruct_list.push_back(function);
}

void vex_qapp_construct()
{
    {
        vex::detail::hook_t &h = vex::detail::hooks();
        // Held shared while the callbacks run, so a callback must not add another: adding needs
        // the same lock exclusively and would wait forever.
        std::shared_lock lock(h.lock);
        for (const vex_function_t &function : h.construct_list) {
            if (function)
                function();
        }
    }
    vex::network_state_start();
}

void vex_qapp_deconstruct()
{
    vex::network_state_stop();
    {
        vex::detail::hook_t &h = vex::detail::hooks();
        std::shared_lock lock(h.lock);
        // Last added runs first, so a hook can still use what hooks registered before it have yet
        // to tear down.
        for (auto it = h.deconstruct_list.rbegin(); it != h.deconstruct_list.rend(); ++it) {
            if (*it)
                (*it)();
        }
    }

    join_async_threads();
}

void vex_set_async_invoke_join_timeout(int milliseconds)
{
    // A negative time becomes 0, no waiting, because a deadline of -1 would never expire.
    g_join_timeout_ms.store(milliseconds < 0 ? 0 : milliseconds);
}

// False without an application object, so before one is created even the main thread does not
// count as such.
bool vex_is_main_thread(const QThread *thread)
{
    const QCoreApplication *app = QCoreApplication::instance();
    return app && thread && app->thread() == thread;
}

bool vex_current_is_main_thread()
{
    return vex_is_main_thread(QThread::currentThread());
}

bool vex_get_app_exiting()
{
    return g_app_exiting.load() != 0;
}

void vex_set_app_exiting(bool exiting)
{
    g_app_exiting.store(exiting ? 1 : 0);
}

QRecursiveMutex &vex_global_mutex()
{
    static QRecursiveMutex s_mutex;
    return s_mutex;
}
