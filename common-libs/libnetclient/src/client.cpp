// The client thread: network managers, workers and the client's tables.

#include "net-log.h"
#include "qt-shared.h"
#include "vex-http-client.h"
#include "vex-http-hook.h"

#include <vex-async.h>

#include <QCoreApplication>

namespace vex::http {

namespace {
constexpr char kWorkerGroup[] = "$libnetclient.workerGroup";
constexpr int kDefaultShareCount = 20;
} // namespace

Client *Client::s_client = nullptr;
std::atomic<int> Client::s_clientStatus{0};
std::atomic<quint64> Client::s_requestId{1};
std::atomic<int> Client::s_cleanupWaitTimeout{0};
std::atomic<int> Client::s_cleanupHardLimit{kDefaultCleanupHardLimitMs};

Client::Client()
{
    m_shareCounts.insert(RS_DOWNLOAD_WORKER_GROUP, 5);
    m_proxy = new Proxy;
    m_proxy->moveToThread(this);
}

Client::~Client()
{
    if (isRunning())
        quitAndWait();
    delete m_proxy;
}

void Client::run()
{
    Worker::run();
    delete m_proxy;
    m_proxy = nullptr;
}

bool Client::isRunning()
{
    return s_clientStatus.load() == 1 && s_client != nullptr;
}

namespace {

vex_object_valid_fn_t runningCheck()
{
    return [](const QObject *) { return Client::isRunning(); };
}

} // namespace

QMap<QString, QVariant> Client::defaultHeaders() const
{
    QMutexLocker lock(&m_factoryLock);
    return m_factory ? m_factory() : QMap<QString, QVariant>();
}

void Client::setShareCount(const QString &group, int count)
{
    Client *client = s_client;
    if (!client || !client->m_proxy)
        return;
    vex_async_call(vex::QObjectPtr<QObject>(client->m_proxy), vex::QObjectPtr<QObject>(client),
                   [client, group, count] { client->m_shareCounts.insert(group, count); });
}

HeadersUrlFilter Client::defaultHeadersFilter() const
{
    QMutexLocker lock(&m_factoryLock);
    return m_filter;
}

// Installed at once (not on the client thread), so that a request made right after the
// call already carries the new headers.
void Client::setFactory(const HeadersFactory &factory, const HeadersUrlFilter &filter)
{
    QMutexLocker lock(&m_factoryLock);
    m_factory = factory;
    m_filter = filter;
}

void setWorkerGroupShareCount(const QString &group, int count)
{
    if (Client::isRunning() && count > 0 && !group.isEmpty())
        Client::setShareCount(group, count);
}

void setDefaultRequestHeadersFactory(const HeadersFactory &factory)
{
    if (Client::isRunning())
        Client::s_client->setFactory(factory);
}

void setDefaultRequestHeadersFactory(const HeadersFactory &factory, const HeadersUrlFilter &filter)
{
    if (Client::isRunning())
        Client::s_client->setFactory(factory, filter);
}

void setCleanupWaitTimeout(int ms)
{
    Client::s_cleanupWaitTimeout = ms;
}

void setCleanupHardLimit(int ms)
{
    Client::s_cleanupHardLimit = ms;
}

bool Client::isWorkThreadUseForHttpClient(QThread *thread)
{
    return vex_object_is_valid(thread) && Worker::useForHttpClient(thread) && qobject_cast<Worker *>(thread);
}

int Client::workerSharedCount(QThread *worker) const
{
    const QString group = worker->property(kWorkerGroup).toString();
    const int count = m_shareCounts.value(group, 0);
    return count > 0 ? count : kDefaultShareCount;
}

std::shared_ptr<NetworkAccessManager> Client::getManager(const QString &group, QThread *thread, bool exclusive)
{
    if (thread) {
        auto it = m_managers.find(thread);
        if (it != m_managers.end()) {
            if (auto manager = it.value().lock())
                return manager;
            m_managers.erase(it);
        }
        return newManager(group, thread, NamedThread);
    }
    if (exclusive)
        return newManager(group, nullptr, Exclusive);
    for (auto it = m_managers.cbegin(); it != m_managers.cend(); ++it) {
        auto *worker = qobject_cast<Worker *>(it.key());
        if (!worker || !worker->isShared())
            continue;
        auto manager = it.value().lock();
        if (!manager)
            continue;
        if (manager.use_count() - 1 < workerSharedCount(worker))
            return manager;
    }
    return newManager(group, nullptr, Shared);
}

std::shared_ptr<NetworkAccessManager> Client::newManager(const QString &group, QThread *thread, int kind)
{
    if (!thread) {
        Worker *worker =
            kind == Shared ? static_cast<Worker *>(new SharedWorker) : static_cast<Worker *>(new ExclusiveWorker);
        Worker::setUseForHttpClient(worker, true);
        worker->setProperty(kWorkerGroup, group.isEmpty() ? DEFAULT_WORKER_GROUP : group);
        thread = worker;
    }
    auto manager = makeOwnThreadShared(new NetworkAccessManager);
    manager->moveToThread(thread);
    m_managers.insert(thread, manager);

    const vex::QObjectPtr<QObject> clientPtr(this);
    const vex::QObjectPtr<QObject> proxyPtr(m_proxy);
    connect(manager.get(), &QObject::destroyed, m_proxy, [this, thread, clientPtr, proxyPtr] {
        if (!clientPtr.isValid() || !proxyPtr.isValid())
            return;
        // A newer manager on the same named thread keeps its entry.
        auto it = m_managers.constFind(thread);
        if (it != m_managers.cend() && !it.value().expired())
            return;
        eraseWorker(thread, true);
    });
    if (!isWorkThreadUseForHttpClient(thread)) {
        std::weak_ptr<NetworkAccessManager> weak = manager;
        NetworkAccessManager *raw = manager.get();
        connect(
            thread, &QThread::finished, raw,
            [weak, thread, clientPtr, proxyPtr] {
                if (auto alive = weak.lock())
                    emit alive->readyToClose();
                if (!clientPtr.isValid() || !proxyPtr.isValid())
                    return;
                auto *client = static_cast<Client *>(clientPtr.get());
                vex_async_call(proxyPtr, clientPtr, [client, thread] { client->eraseWorker(thread, false); });
            },
            Qt::DirectConnection);
    }
    return manager;
}

void Client::eraseWorker(QThread *thread, bool quit)
{
    m_managers.remove(thread);
    if (quit && isWorkThreadUseForHttpClient(thread)) {
        thread->quit();
        thread->wait();
        delete thread;
    }
    if (m_managers.isEmpty())
        emit m_proxy->noWorkers();
}

void Client::checkWorkers()
{
    QList<QThread *> dead;
    for (auto it = m_managers.cbegin(); it != m_managers.cend(); ++it) {
        if (!vex_object_is_valid(it.key()) || it.value().expired())
            dead.append(it.key());
    }
    for (QThread *thread : dead)
        eraseWorker(thread, true);
}

void Client::getHookAndMonitor(const std::shared_ptr<RequestImpl> &request)
{
    if (!request->m_strId.isEmpty())
        m_requestIds.insert(request->m_strId);
    auto hook = m_hooks.constFind(request->m_strId);
    if (hook != m_hooks.cend())
        request->m_hook = hook.value();
    else
        request->m_hook.reset();
    auto monitor = m_monitors.constFind(request->m_strId);
    if (monitor != m_monitors.cend())
        request->m_monitor = monitor.value();
    else
        request->m_monitor.reset();
}

void Client::abort(bool allowAbortCheck, qint64 requestId)
{
    Proxy *proxy = m_proxy;
    if (!proxy)
        return;
    vex_async_call(vex::QObjectPtr<QObject>(proxy), vex::QObjectPtr<QObject>(this), runningCheck(),
                   [proxy, allowAbortCheck, requestId] {
                       emit proxy->abort(allowAbortCheck, QStringLiteral("Manual termination"), requestId);
                   });
}

void Client::hook(const QString &name, const HookFactory &factory)
{
    vex_async_call(vex::QObjectPtr<QObject>(m_proxy), vex::QObjectPtr<QObject>(this), runningCheck(),
                   [this, name, factory] { m_hooks.insert(name, factory); });
}

void Client::unhook(const QString &name)
{
    vex_async_call(vex::QObjectPtr<QObject>(m_proxy), vex::QObjectPtr<QObject>(this), runningCheck(),
                   [this, name] { m_hooks.remove(name); });
}

void Client::monitor(const QString &name, const MonitorFn &monitor)
{
    vex_async_call(vex::QObjectPtr<QObject>(m_proxy), vex::QObjectPtr<QObject>(this), runningCheck(),
                   [this, name, monitor] { m_monitors.insert(name, monitor); });
}

void Client::unmonitor(const QString &name)
{
    vex_async_call(vex::QObjectPtr<QObject>(m_proxy), vex::QObjectPtr<QObject>(this), runningCheck(),
                   [this, name] { m_monitors.remove(name); });
}

void hook(const QString &name, const HookFactory &factory)
{
    if (Client::isRunning())
        Client::s_client->hook(name, factory);
}

void unhook(const QString &name)
{
    if (Client::isRunning())
        Client::s_client->unhook(name);
}

void monitor(const QString &name, const MonitorFn &monitor)
{
    if (Client::isRunning())
        Client::s_client->monitor(name, monitor);
}

void unmonitor(const QString &name)
{
    if (Client::isRunning())
        Client::s_client->unmonitor(name);
}

void abortAll(bool allowAbortCheck)
{
    if (!Client::isRunning())
        return;
    Client *client = Client::s_client;
    Proxy *proxy = client->proxy();
    vex_async_call(
        vex::QObjectPtr<QObject>(proxy), vex::QObjectPtr<QObject>(client), runningCheck(),
        [proxy, allowAbortCheck] { emit proxy->abort(allowAbortCheck, QStringLiteral("Manual termination"), -1); });
}

QStringList requestIds()
{
    if (!Client::isRunning())
        return {};
    Client *client = Client::s_client;
    QStringList ids;
    vex_sync_call(vex::QObjectPtr<QObject>(client->proxy()), vex::QObjectPtr<QObject>(client), runningCheck(),
                  [client, &ids] { ids = client->requestIdList(); });
    return ids;
}

} // namespace vex::http
