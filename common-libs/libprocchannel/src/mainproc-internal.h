/*
 * Holds the state behind the main process's handles. One Main runs the channel thread with its
 * loopback server and keeps a registry of weak references by name, while a second thread polls the
 * live sub-processes for ended children. A SubprocImpl ties shared parameters to a child process,
 * a connection and a life state. Opening, closing and socket requests run on the channel thread
 * and exit polling on the monitor thread, so state that both touch is locked or atomic.
 */
#pragma once

// Internals of the main-process side, shared by its source files.

#include "vex-ipc-mainproc.h"
#include "vex-ipc-socket.h"

#include <vex-async.h>
#include <vex-http-worker.h>

#include <QMap>
#include <QMutex>
#include <QReadWriteLock>
#include <QRecursiveMutex>
#include <QTcpServer>

#include <atomic>
#include <list>
#include <thread>

struct vex_process_t;

namespace vex::ipc::mainproc {

// Shared by the copies of a Params handle and by the sub-process created from it, so a program or
// argument changed later takes effect at the next open().
struct ParamsImpl
{
    mutable QMutex lock;
    QString name;
    QString program;
    QStringList args;
    QHash<QString, QVariant> attrs;
    bool autoClose = true;
    CloseWay closeWay = CloseWay::Kill;
    int closeTimeout = 1000;
    int killExitCode = 0;
    // Named with its id when listen() is called, so that a later object at the
    // same address never receives this sub-process's events.
    vex::QObjectPtr<QObject> receiver;
    Listener listener;
};

class DefaultParamsImpl
{
protected:
    QString m_defaultProgram;
    QStringList m_defaultArgs;
    QHash<QString, QVariant> m_defaultAttrs;
};

class SubprocImpl : public DefaultParamsImpl, public std::enable_shared_from_this<SubprocImpl>
{
public:
    explicit SubprocImpl(std::shared_ptr<ParamsImpl> params);
    ~SubprocImpl();

    std::shared_ptr<ParamsImpl> params() const { return m_params; }
    QString name() const;

    void saveDefaultProgram();
    void resetProgram();
    void saveDefaultArgs();
    void resetArgs();
    void saveDefaultAttrs();
    void resetAttrs();

    Status status() const;
    QString errors() const;
    QHash<QString, QVariant> exitAttrs() const;
    int exitCode() const;
    QString exitMsg() const;
    uint32_t processId() const;

    // On the channel thread.
    bool open();
    bool close();
    void kill(int exitCode);
    void allowClose(bool allow);
    bool send(int customType, const QJsonObject &msg);

    bool wait(int timeoutMs);
    // True when the child has ended (or there is none).
    bool checkExited();

    void setStatus(Status status);
    void raise(Event event, const QHash<QString, QVariant> &params = {});

    // Channel-thread handlers.
    TcpSocket *socket() const { return m_socket.load(); }
    void setSocket(TcpSocket *socket) { m_socket = socket; }
    void setExitInfo(const QHash<QString, QVariant> &attrs, const QString &msg);
    void releaseResources();

private:
    void runStoppedHooks();
    void releaseProcess();

    std::shared_ptr<ParamsImpl> m_params;
    // Recursive because kill() holds it while calling setStatus() and checkExited(), which lock it
    // again.
    mutable QRecursiveMutex m_lock;
    // Starts as Stopped, since open() refuses Idle.
    Status m_status = Status::Stopped;
    QString m_errors;
    QHash<QString, QVariant> m_exitAttrs;
    int m_exitCode = 0;
    QString m_exitMsg;
    vex_process_t *m_process = nullptr;
    // Atomic because the channel thread sets it while send() and allowClose() read it on the
    // caller's thread.
    std::atomic<TcpSocket *> m_socket{nullptr};
    // A hook that returns true is dropped; one that returns false stays for the next stop.
    std::list<std::function<bool()>> m_stoppedHooks;
};

class TcpServer : public QTcpServer
{
    Q_OBJECT
signals:
    void newSocket(qintptr handle);

protected:
    // Passes on the raw descriptor in place of Qt's default socket, so that onNewSocket() can
    // build a TcpSocket from it.
    void incomingConnection(qintptr handle) override { emit newSocket(handle); }
};

class Main : public vex::http::ExclusiveWorker
{
    Q_OBJECT
public:
    Main();
    ~Main() override;

    static Main *instance();
    static Main *ensure();

    uint16_t port() const { return m_port.load(); }
    bool running() const { return m_running.load(); }

    // Channel thread only, no lock.
    std::shared_ptr<SubprocImpl> find(const QString &name) const;
    Subproc createSubproc(const Params &params);
    void removeEntry(const QString &name, const SubprocImpl *impl);

    // Live sub-processes in name order, under the read lock.
    QList<std::shared_ptr<SubprocImpl>> liveSubprocs() const;

    void destroy();

private:
    void startServer();
    void onNewSocket(qintptr handle);
    void monitor();
    std::shared_ptr<SubprocImpl> lookup(TcpSocket *socket, bool mustOwn);
    void onAttrsReq(TcpSocket *socket);

    std::atomic<bool> m_running{false};
    std::atomic<uint16_t> m_port{0};
    TcpServer *m_server = nullptr;
    // Entries change on the channel thread under the write lock. Reads on that thread need no
    // lock; other threads take the read lock.
    mutable QReadWriteLock m_registryLock;
    // Weak, so that the handles alone decide how long a sub-process lives.
    QMap<QString, std::weak_ptr<SubprocImpl>> m_registry;
    std::thread m_monitor;
};

} // namespace vex::ipc::mainproc
