#pragma once

// The HTTP client: one per process, started and stopped with the application
// object. Its bookkeeping lives on its own thread; requests run on network
// managers on worker threads, the main thread or a thread the request names.

#include "vex-http-network-reply.h"
#include "vex-http-reply.h"
#include "vex-http-request.h"
#include "vex-http-worker.h"

#include <QMap>
#include <QMutex>
#include <QSet>

#include <atomic>
#include <set>

#include "vex-netclient-export.h"

VEX_NETCLIENT_BEGIN_EXPORTS

namespace vex::http {

class Proxy : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    // requestId -1 means every request.
    void abort(bool allowAbortCheck, const QString &error, qint64 requestId = -1);
    void noWorkers();
};

class Client : public ExclusiveWorker
{
    Q_OBJECT
public:
    Client();
    ~Client() override;

    static Client *s_client;
    static std::atomic<int> s_clientStatus; // 0 not running, 1 running, 2 starting, 3 stopping
    static std::atomic<quint64> s_requestId;
    static std::atomic<int> s_cleanupWaitTimeout;
    static std::atomic<int> s_cleanupHardLimit;

    static bool isRunning();
    Proxy *proxy() const { return m_proxy; }

    QMap<QString, QVariant> defaultHeaders() const;
    HeadersUrlFilter defaultHeadersFilter() const;
    static void setShareCount(const QString &group, int count);
    void setFactory(const HeadersFactory &factory, const HeadersUrlFilter &filter = {});

    // Hand-offs from any thread.
    void request(const Request &request);
    void requests(const Requests &requests);
    void abort(bool allowAbortCheck, qint64 requestId);
    void hook(const QString &name, const HookFactory &factory);
    void unhook(const QString &name);
    void monitor(const QString &name, const MonitorFn &monitor);
    void unmonitor(const QString &name);

    // Client thread.
    std::shared_ptr<NetworkAccessManager> getManager(const QString &group, QThread *thread, bool exclusive);
    std::shared_ptr<NetworkAccessManager> newManager(const QString &group, QThread *thread, int kind);
    int workerSharedCount(QThread *worker) const;
    void eraseWorker(QThread *thread, bool quit);
    void checkWorkers();
    void getHookAndMonitor(const std::shared_ptr<RequestImpl> &request);
    QStringList requestIdList() const { return QStringList(m_requestIds.begin(), m_requestIds.end()); }
    static bool isWorkThreadUseForHttpClient(QThread *thread);

    // Manager thread.
    static std::shared_ptr<ReplyImpl> newReply(const std::shared_ptr<NetworkAccessManager> &manager,
                                               const std::shared_ptr<RequestImpl> &request);
    static std::shared_ptr<NetworkReply> newNetworkReply(const std::shared_ptr<NetworkAccessManager> &manager,
                                                         const std::shared_ptr<RequestImpl> &request);
    static QNetworkReply *buildRequest(const std::shared_ptr<RequestImpl> &request, NetworkAccessManager *manager);
    static void processReply(const std::shared_ptr<RequestImpl> &request, const std::shared_ptr<ReplyImpl> &reply);

    // Main thread: ends the client (aborts by the wait rule, waits for the workers).
    static void destroy();

    enum ManagerKind { NamedThread = 0, Shared = 1, Exclusive = 2 };

protected:
    void run() override;

private:
    mutable QMutex m_factoryLock;
    HeadersFactory m_factory;
    HeadersUrlFilter m_filter;
    QMap<QString, int> m_shareCounts;
    Proxy *m_proxy = nullptr;
    QMap<QThread *, std::weak_ptr<NetworkAccessManager>> m_managers;
    std::set<QString> m_requestIds;
    QMap<QString, HookFactory> m_hooks;
    QMap<QString, MonitorFn> m_monitors;
};

// Registers the client's start and stop with the application object's lists.
class Initializer
{
public:
    Initializer();
    static void startup();
    static void cleanup();
};

// Process-wide operations.
void abortAll(bool allowAbortCheck);
QStringList requestIds();
void setWorkerGroupShareCount(const QString &group, int count);
// The longest the stop waits, after the cleanup wait, for requests that may not
// be aborted, before it aborts them anyway (kDefaultCleanupHardLimitMs by
// default). The stop runs as the program quits: the wait stays well below the
// exit watchdog's.
inline constexpr int kDefaultCleanupHardLimitMs = 1000;
void setCleanupHardLimit(int ms);

} // namespace vex::http

VEX_NETCLIENT_END_EXPORTS
