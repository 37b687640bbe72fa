// Sub-process side of the channel: the join sequence, the worker thread that
// owns the socket, and the watch on the main process.

#include "vex-ipc-subproc.h"
#include "vex-ipc-socket.h"

#include "ipc-log.h"

#include <vex-async.h>
#include <vex-cmdline.h>
#include <vex-http-worker.h>
#include <vex-process.h>
#include <vex-thread.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QJsonDocument>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <functional>
#include <optional>

namespace vex::ipc::subproc {

// Shared by Params handles and the running instance, and locked on each access because the worker
// thread reads the name, port and listener while the program may be setting them.
struct ParamsImpl
{
    mutable QMutex lock;
    // Unset differs from empty: init() takes the name or the port from the command line only when
    // the program has not set it.
    std::optional<QString> name;
    std::optional<uint16_t> serverPort;
    // Named with its id when listen() is called, so that a later object at the
    // same address never receives the events.
    vex::QObjectPtr<QObject> receiver;
    Listener listener;
};

// State of the one sub-process connection, used by two threads. The application thread starts,
// waits and shuts down; the worker thread owns the TcpSocket and runs its handlers. Atomics and
// the lock carry results across, and quitLoop() wakes the waiting side.
class SubprocImpl
{
public:
    // Weak, so that the instance does not keep itself alive. Queued calls lock it into a shared
    // pointer, which holds the instance until they have run.
    std::weak_ptr<SubprocImpl> self;
    std::atomic<int> status{static_cast<int>(Status::Idle)};
    std::shared_ptr<ParamsImpl> params;
    std::optional<uint32_t> mainProcessId;
    QStringList args;
    mutable QMutex lock; // attrs, errors
    QHash<QString, QVariant> attrs;
    std::shared_ptr<QEventLoop> eventLoop;
    vex::http::ExclusiveWorker *worker = nullptr;
    // Null until the connection is made, so sending is refused while the socket is still
    // connecting.
    std::atomic<TcpSocket *> socket{nullptr};
    // True from before the socket's creation is requested until the object is destroyed, which is
    // longer than the socket field is set. The waits depend on it.
    std::atomic<bool> socketAlive{false};
    // Counts finished handshakes instead of flagging one, so a wait compares it with the value it
    // took beforehand. The first join goes from 0 to 1, and a later reopen() waits for 1 to
    // change.
    std::atomic<int> handshakes{0};
    // Opened, waited on and destroyed on the application thread only, so it has no lock. Null also
    // stands for a main process whose exit was already noted.
    vex_process_t *mainProcess = nullptr;
    std::optional<int> mainExitCode;
    std::atomic<int> closeState{static_cast<int>(CloseState::None)};
    QStringList errors;
    // Application thread: a handshake is being waited for, begun while none of the
    // program's event loops ran; the code of an exit that ran inside it.
    bool joining = false;
    bool joinBeforeLoop = false;
    std::optional<int> exitAfterJoin;

    QString name() const
    {
        QMutexLocker locker(&params->lock);
        return params->name.value_or(QString());
    }
    uint16_t port() const
    {
        QMutexLocker locker(&params->lock);
        return params->serverPort.value_or(0);
    }
    bool hasInfo() const
    {
        QMutexLocker locker(&params->lock);
        return params->name && params->serverPort && mainProcessId;
    }
    Status currentStatus() const { return static_cast<Status>(status.load()); }
    // Returns the socket only while it is connected and its object still exists. The worker may
    // delete it at other times, so callers fetch it anew for each use.
    TcpSocket *liveSocket() const
    {
        TcpSocket *s = socket.load();
        return s && vex_object_is_valid(s) ? s : nullptr;
    }
    void addError(const QString &error)
    {
        QMutexLocker locker(&lock);
        errors.append(error);
    }

    void init();
    bool openMainProcess();
    void createClient();
    void trigger(Event event, const QHash<QString, QVariant> &params = {});
    void setStatus(Status status);
    void announceStatus(Status old, Status status);
    void setJoined();
    void quitLoop();
    void spinWhile(const std::function<bool()> &condition);
    void join(const std::function<bool()> &condition);
    void runLoopWhileSocket();
    void startCheckMainClosed();
    bool checkMainClosed(int timeoutMs);
    bool waitMainCloseState(CloseState target, const QElapsedTimer &start, int timeoutMs);
    void shutdown();
};

namespace {

// The single instance of the process. Subproc handles share ownership, so the object can outlive
// the reset in cleanup().
std::shared_ptr<SubprocImpl> g_instance;

struct Registration
{
    Registration()
    {
        vex_qapp_deconstruct_add_cb([] { cleanup(); });
    }
};
const Registration g_registration;

QObject *appObject()
{
    return QCoreApplication::instance();
}

// Also false when no QCoreApplication exists, so the calls guarded by it are refused before the
// application object is made.
bool onAppThread()
{
    QObject *app = appObject();
    return app && QThread::currentThread() == app->thread();
}

} // namespace

// Callable from either thread. The listener is not run here but posted to its receiver, and
// without a receiver the event is only logged.
void SubprocImpl::trigger(Event event, const QHash<QString, QVariant> &eventParams)
{
    vex::QObjectPtr<QObject> receiver;
    Listener listener;
    {
        // The copies are taken in a scope of their own because name() below takes the same lock,
        // and a QMutex locked twice by one thread would block forever.
        QMutexLocker locker(&params->lock);
        receiver = params->receiver;
        listener = params->listener;
    }
    IPC_INFO("sub process trigger Event::%s, name: %s", vex_ipc_event_name(event), IPC_STR(name()));
    if (!receiver.get())
        return;
    const std::shared_ptr<SubprocImpl> instance = self.lock();
    vex_async_call(receiver, [instance, listener, event, eventParams]() {
        if (listener)
            listener(Subproc(instance), event, eventParams);
    });
}

void SubprocImpl::setStatus(Status newStatus)
{
    // The exchange reads and replaces in one step, so when two threads set the same new status
    // only one of them sees a change and announces it.
    const int old = status.exchange(static_cast<int>(newStatus));
    if (old != static_cast<int>(newStatus))
        announceStatus(static_cast<Status>(old), newStatus);
}

// The end of a handshake: Running, unless an exit has begun meanwhile (a listener that ran
// inside the join), which keeps the program stopping.
void SubprocImpl::setJoined()
{
    int old = status.load();
    do {
        // A failed exchange reloads old, so these checks run again on the newer value: if an exit
        // sets Stopping between load and exchange, the second pass returns. A reopen() while
        // already Running announces nothing.
        if (old == static_cast<int>(Status::Stopping) || old == static_cast<int>(Status::Stopped) ||
            old == static_cast<int>(Status::Running))
            return;
    } while (!status.compare_exchange_weak(old, static_cast<int>(Status::Running)));
    announceStatus(static_cast<Status>(old), Status::Running);
}

void SubprocImpl::announceStatus(Status old, Status newStatus)
{
    trigger(Event::SubprocStatusChanged,
            {{QStringLiteral("status"), static_cast<int>(newStatus)}, {QStringLiteral("old"), static_cast<int>(old)}});
    const char *line = nullptr;
    switch (newStatus) {
    case Status::Starting:
        line = "starting";
        break;
    case Status::Running:
        line = "running";
        break;
    case Status::Stopping:
        line = "stopping";
        break;
    case Status::Stopped:
        line = "stopped";
        break;
    // CloseRequested lands here: it sends the event above but gets no line in the log.
    default:
        break;
    }
    if (line)
        IPC_INFO("sub process %s %s", IPC_STR(name()), line);
}

// Called from the worker. The quit is queued to the loop's own thread, so one posted just before
// exec() starts is still delivered inside it and the wake-up is not lost.
void SubprocImpl::quitLoop()
{
    if (eventLoop)
        QMetaObject::invokeMethod(eventLoop.get(), "quit", Qt::QueuedConnection);
}

void SubprocImpl::spinWhile(const std::function<bool()> &condition)
{
    // A wait that starts inside another wait (an exit called from a listener during the join)
    // cannot run the same loop again; it processes events until the condition clears.
    const bool nested = eventLoop->isRunning();
    // The condition is tested again after each wake-up, since a quit may be left over from an
    // earlier event, such as the end of a socket that has been replaced.
    while (condition()) {
        // Blocks until something arrives. The queued quit also counts, so a nested wait is woken
        // by the same quitLoop() call as a plain one.
        if (nested)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        else
            eventLoop->exec();
    }
}

void SubprocImpl::runLoopWhileSocket()
{
    // Waits for the socket object to be destroyed, not merely closed, so no handler of the old
    // socket can follow.
    spinWhile([this] { return socketAlive.load(); });
}

void SubprocImpl::join(const std::function<bool()> &condition)
{
    joining = true;
    // Level 0 means that the program has not entered its own event loop. QCoreApplication::exit()
    // then ends only the loops running now and has no effect on an exec() that starts later.
    joinBeforeLoop = QThread::currentThread()->loopLevel() == 0;
    spinWhile(condition);
    joining = false;
    if (exitAfterJoin) {
        // The exit ended only the join's loop: the program's loop ends as soon as it runs.
        const int code = *exitAfterJoin;
        // For example, exit(3) called by a listener during init(): the join's loop ends, 3 is
        // kept, and the call posted here runs exit(3) once the program enters exec().
        exitAfterJoin.reset();
        vex_async_call(vex::QObjectPtr<QObject>(appObject()), [code] { QCoreApplication::exit(code); });
    }
}

// On true, mainProcess is a handle for the current mainProcessId. A handle with the same id is
// reused, one for another id is destroyed first, and on failure the handle is null and the reason
// is in errors.
bool SubprocImpl::openMainProcess()
{
    if (!mainProcessId) {
        addError(QStringLiteral("main process id not found"));
        if (mainProcess) {
            vex_process_destroy(mainProcess);
            mainProcess = nullptr;
        }
        return false;
    }
    if (mainProcess && vex_process_id(mainProcess) == *mainProcessId)
        return true;
    if (mainProcess) {
        vex_process_destroy(mainProcess);
        mainProcess = nullptr;
    }
    if (vex_is_valid_process_id(*mainProcessId))
        mainProcess = vex_process_create(*mainProcessId);
    if (!mainProcess) {
        addError(QStringLiteral("main process not found"));
        return false;
    }
    return true;
}

// Blocks the application thread until the handshake ends or the socket is gone, while still
// delivering events. An early return leaves worker and eventLoop null, which reopen() later
// reports as an inner state error.
void SubprocImpl::init()
{
    if (!onAppThread()) {
        addError(QStringLiteral("must be called on the main thread"));
        return;
    }
    if (!hasInfo()) {
        addError(QStringLiteral("no sub process info args"));
        return;
    }
    if (!openMainProcess())
        return;
    setStatus(Status::Starting);
    eventLoop = std::make_shared<QEventLoop>();
    worker = new vex::http::ExclusiveWorker;
    const std::shared_ptr<SubprocImpl> instance = self.lock();
    // Read before the worker is given its task; otherwise a handshake that finished quickly would
    // already be in the count and the wait would look for another one.
    const int before = handshakes.load();
    // Set here as well as in createClient(), because the wait below may test it before the worker
    // has started. With false it would end at once.
    socketAlive = true;
    worker->asyncCall([instance] { instance->createClient(); });
    join([this, before] { return socketAlive.load() && handshakes.load() == before; });
}

// Runs on the worker, so that the socket belongs to that thread. The handlers form the join
// sequence: connected sends the name, the attributes come back and are stored, an ok request
// follows, and its answer ends the wait on the application thread.
void SubprocImpl::createClient()
{
    auto *s = new TcpSocket(false, name());
    QObject *context = worker->callProxy();
    const std::shared_ptr<SubprocImpl> instance = self.lock();
    socketAlive = true;

    QObject::connect(s, &QObject::destroyed, context, [instance, s] {
        // A connected socket deleted after an error is forgotten with it.
        TcpSocket *gone = s;
        // Clears the field only if it still holds this socket, so the late end of an old one
        // cannot erase its successor. On failure the call overwrites its first argument, hence the
        // local copy.
        instance->socket.compare_exchange_strong(gone, nullptr);
        // The flag has to be cleared before the loop is woken, or the woken wait could still see
        // true and go back to sleep.
        instance->socketAlive = false;
        instance->quitLoop();
    });
    // Every error, a connected socket's too: noted, and the socket goes.
    QObject::connect(s, &QAbstractSocket::errorOccurred, context, [instance, s](QAbstractSocket::SocketError) {
        IPC_ERROR("sub process socket connect failed, name: %s", IPC_STR(instance->name()));
        // Qt reports a close by the other side as an error too, so errors() may hold such an entry
        // after a connection that worked.
        instance->addError(s->errorString());
        s->deleteLater();
    });
    QObject::connect(s, &TcpSocket::socketConnected, context, [instance](TcpSocket *connected, const QString &) {
        instance->socket = connected;
        // Posted before the event, so that whatever a listener sends on it comes after the claim.
        connected->sendAttrsReq();
        instance->trigger(Event::SocketConnected);
    });
    QObject::connect(s, &TcpSocket::attrsRsp, context,
                     [instance](TcpSocket *connected, const QHash<QString, QVariant> &attrs) {
                         {
                             QMutexLocker locker(&instance->lock);
                             // Stored before the ok request is sent, so the attributes are in
                             // place by the time the answer ends the join and init() returns.
                             instance->attrs = attrs;
                         }
                         connected->sendOkReq();
                     });
    QObject::connect(s, &TcpSocket::okRsp, context, [instance](TcpSocket *) {
        // Status first, then the counter, then the wake-up: the waiting thread leaves on the
        // counter and must find Running already set.
        instance->setJoined();
        ++instance->handshakes;
        instance->quitLoop();
    });
    QObject::connect(s, &TcpSocket::exitInfoRsp, context, [instance](TcpSocket *connected) {
        IPC_INFO("%s: sub process close socket", IPC_STR(instance->name()));
        // The last step of an exit: closing leads to disconnected, deferred deletion and
        // destroyed, which clears socketAlive and releases the wait in Subproc::exit().
        connected->close();
    });
    QObject::connect(s, &TcpSocket::closeReq, context, [instance](TcpSocket *connected) {
        // Answered at once without asking the program, whose decision goes out later through
        // allowClose().
        connected->sendCloseReceivedRsp();
        instance->setStatus(Status::CloseRequested);
        instance->trigger(Event::RequireClose);
    });
    QObject::connect(s, &TcpSocket::closeReceivedRsp, context,
                     [instance](TcpSocket *) { instance->closeState = static_cast<int>(CloseState::Received); });
    // Either answer sets Known, a refusal as well as a consent: the state says that the main
    // process has decided, not what it decided.
    QObject::connect(s, &TcpSocket::closeKnownRsp, context,
                     [instance](TcpSocket *, bool) { instance->closeState = static_cast<int>(CloseState::Known); });
    QObject::connect(s, &TcpSocket::custom, context, [instance](TcpSocket *, int type, const QJsonObject &msg) {
        instance->trigger(Event::MsgReceived, {{QStringLiteral("type"), type}, {QStringLiteral("msg"), msg}});
    });
    QObject::connect(s, &TcpSocket::socketDisconnected, context, [instance, s](const QString &) {
        // A socket that never connected, or one already replaced, is not the current one, and its
        // end is not reported as a lost connection.
        if (instance->socket.load() != s)
            return;
        instance->socket = nullptr;
        instance->trigger(Event::SocketDisconnected);
        // The end was expected if this side is stopping or has asked the main process to close.
        // Only an unexpected loss leads to a look at the main process.
        const Status current = instance->currentStatus();
        if (current == Status::Stopping || current == Status::Stopped ||
            instance->closeState.load() != static_cast<int>(CloseState::None))
            return;
        instance->startCheckMainClosed();
    });
    // Started only after the handlers are connected, so no signal is missed. The call returns at
    // once and the result comes as connected or errorOccurred.
    s->connectToHost(QHostAddress(QHostAddress::LocalHost), port(), QIODevice::ReadWrite);
}

// Called on the worker. The look itself is posted to the application object, because the process
// handle belongs to that thread.
void SubprocImpl::startCheckMainClosed()
{
    if (currentStatus() == Status::Stopping)
        return;
    const std::shared_ptr<SubprocImpl> instance = self.lock();
    // One look: a main process still running then only closed its end of the channel.
    vex_async_call(vex::QObjectPtr<QObject>(appObject()), [instance] { instance->checkMainClosed(3000); });
}

bool SubprocImpl::checkMainClosed(int timeoutMs)
{
    // No handle means that nothing is left to wait for: the exit was noted earlier or the process
    // could not be opened. The answer is true and no event is sent.
    if (!mainProcess) {
        closeState = static_cast<int>(CloseState::MainExited);
        return true;
    }
    if (vex_process_wait(mainProcess, timeoutMs) != 1)
        return false;
    uint32_t code = 0;
    // An exit code that cannot be read becomes -1, so the event reports normal as false. Code 0 is
    // the only one reported as normal.
    const int exitCode = vex_process_exit_code(code, mainProcess) ? static_cast<int>(code) : -1;
    closeState = static_cast<int>(CloseState::MainExited);
    mainExitCode = exitCode;
    vex_process_destroy(mainProcess);
    // Clearing the handle keeps the exit event to one: a later call returns at the top of this
    // method before reaching the trigger.
    mainProcess = nullptr;
    trigger(Event::MainprocExited, {{QStringLiteral("normal"), exitCode == 0}, {QStringLiteral("exitCode"), exitCode}});
    return true;
}

bool SubprocImpl::waitMainCloseState(CloseState target, const QElapsedTimer &start, int timeoutMs)
{
    const auto reached = [this, target] {
        const auto state = static_cast<CloseState>(closeState.load());
        if (state == CloseState::MainExited)
            return true;
        // Known includes Received: both answers may arrive between two polls, and then the earlier
        // state is never seen here.
        if (target == CloseState::Received)
            return state == CloseState::Received || state == CloseState::Known;
        if (target == CloseState::Known)
            return state == CloseState::Known;
        return false;
    };
    while (!reached()) {
        // A timeout of 0 looks once and a negative one waits without limit. Time is counted from
        // the start of closeMain(), so what was spent before this wait is included.
        if (timeoutMs == 0 || (timeoutMs > 0 && start.elapsed() >= timeoutMs))
            break;
        // Sleeping here does not hold up the answers, because the worker thread receives them and
        // writes closeState.
        vex_sleep_ms(10);
    }
    const auto state = static_cast<CloseState>(closeState.load());
    if (target == CloseState::Received)
        return state == CloseState::Received || state == CloseState::Known || state == CloseState::MainExited;
    if (target == CloseState::Known)
        return state == CloseState::Known || state == CloseState::MainExited;
    return false;
}

// Ends things in order of dependence: the socket, then the worker that owns it, then the loop
// which that worker's handlers wake, then the process handle. Does nothing if the connection
// details were never complete.
void SubprocImpl::shutdown()
{
    if (!hasInfo())
        return;
    setStatus(Status::Stopping);
    if (worker && liveSocket()) {
        const std::shared_ptr<SubprocImpl> instance = self.lock();
        // The close is handed to the worker because the socket may be used only on its own thread.
        // It fetches the socket again, as it may be gone by then.
        worker->asyncCall([instance] {
            if (TcpSocket *s = instance->liveSocket())
                s->close();
        });
        if (eventLoop)
            runLoopWhileSocket();
    }
    if (worker) {
        worker->quitAndWait();
        delete worker;
        worker = nullptr;
    }
    // Only after the worker has finished, since its handlers reach this pointer through
    // quitLoop().
    eventLoop.reset();
    if (mainProcess) {
        vex_process_destroy(mainProcess);
        mainProcess = nullptr;
    }
    setStatus(Status::Stopped);
}

// ---- Params ---------------------------------------------------------------------

Params::Params() : d(std::make_shared<ParamsImpl>()) {}

QString Params::name() const
{
    QMutexLocker locker(&d->lock);
    return d->name.value_or(QString());
}

// Const because it changes the shared state behind the handle, not the handle itself. This also
// lets the setters be chained on a temporary.
const Params &Params::name(const QString &name) const
{
    QMutexLocker locker(&d->lock);
    d->name = name;
    return *this;
}

uint16_t Params::serverPort() const
{
    QMutexLocker locker(&d->lock);
    return d->serverPort.value_or(0);
}

const Params &Params::serverPort(uint16_t port) const
{
    QMutexLocker locker(&d->lock);
    d->serverPort = port;
    return *this;
}

// There is one listener at a time, and a new call replaces the pair. Events already posted keep
// the listener they were posted with.
const Params &Params::listen(QObject *receiver, const Listener &listener) const
{
    QMutexLocker locker(&d->lock);
    d->receiver = receiver;
    d->listener = listener;
    return *this;
}

// ---- Subproc --------------------------------------------------------------------

Subproc::operator bool() const
{
    if (!d || !d->hasInfo())
        return false;
    const Status current = d->currentStatus();
    // CloseRequested still counts as joined: the program is connected and has yet to answer
    // through allowClose().
    return current == Status::Running || current == Status::CloseRequested;
}

Status Subproc::status() const
{
    return d ? d->currentStatus() : Status::Idle;
}

QStringList Subproc::args() const
{
    return d ? d->args : QStringList();
}

QString Subproc::env(const char *name, const QString &defaultValue) const
{
    // A variable that is set but empty gives an empty string, not the default.
    return qEnvironmentVariableIsSet(name) ? qEnvironmentVariable(name) : defaultValue;
}

QHash<QString, QVariant> Subproc::attrs() const
{
    if (!d)
        return {};
    // Locked and returned as a copy, because the worker replaces the whole hash when a new answer
    // arrives.
    QMutexLocker locker(&d->lock);
    return d->attrs;
}

QVariant Subproc::attr(const QString &key, const QVariant &defaultValue) const
{
    if (!d)
        return defaultValue;
    QMutexLocker locker(&d->lock);
    return d->attrs.value(key, defaultValue);
}

QString Subproc::errors() const
{
    if (!d)
        return {};
    QMutexLocker locker(&d->lock);
    return d->errors.join(QLatin1Char(','));
}

// True means that the message was queued for the worker. It is accepted as soon as the socket is
// connected, even before the handshake ends.
bool Subproc::progress(int type, int percent, const QString &msg) const
{
    TcpSocket *s = d ? d->liveSocket() : nullptr;
    return s && s->sendProgressReq(type, percent, msg);
}

bool Subproc::send(int type, const QJsonObject &msg) const
{
    TcpSocket *s = d ? d->liveSocket() : nullptr;
    return s && s->sendCustomMsg(type, msg);
}

bool Subproc::allowClose(bool allow) const
{
    if (!d)
        return false;
    // A refusal puts the program back to Running. Consent leaves CloseRequested in place and ends
    // nothing by itself; the program still has to call exit().
    if (!allow)
        d->setStatus(Status::Running);
    TcpSocket *s = d->liveSocket();
    return s && s->sendCloseKnownRsp(allow);
}

// Returns at once; the work is posted to the application object. There it reports the exit, waits
// until the socket is gone, and then ends the event loop.
void Subproc::exit(int exitCode, const QHash<QString, QVariant> &exitAttrs, const QString &exitMsg) const
{
    if (!d)
        return;
    IPC_INFO("sub process exit, name: %s, exitCode: %d, exitAttrs: %s, exitMsg: %s", IPC_STR(d->name()), exitCode,
             QJsonDocument(QJsonObject::fromVariantHash(exitAttrs)).toJson(QJsonDocument::Indented).constData(),
             IPC_STR(exitMsg));
    const std::shared_ptr<SubprocImpl> instance = d;
    vex_async_call(vex::QObjectPtr<QObject>(appObject()), [instance, exitCode, exitAttrs, exitMsg] {
        // Set before the connection goes down, so the disconnect handler sees an intended end and
        // does not look for a dead main process.
        instance->setStatus(Status::Stopping);
        if (TcpSocket *s = instance->liveSocket()) {
            if (s->sendExitInfoReq(exitCode, exitAttrs, exitMsg) && instance->eventLoop)
                instance->runLoopWhileSocket();
        }
        IPC_INFO("sub process exit main loop, name: %s", IPC_STR(instance->name()));
        QCoreApplication::exit(exitCode);
        if (instance->joining && instance->joinBeforeLoop)
            instance->exitAfterJoin = exitCode;
    });
}

// False is also the answer on a wrong thread or an empty handle, so it does not prove that the
// main process is running.
bool Subproc::isMainClosed(int timeoutMs) const
{
    if (!d || !onAppThread())
        return false;
    return d->checkMainClosed(timeoutMs);
}

bool Subproc::closeMain(int timeoutMs, WaitWay way) const
{
    if (!d || !onAppThread() || !d->mainProcessId)
        return false;
    if (!d->mainProcess)
        return true;
    QElapsedTimer start;
    start.start();
    // Set before the request is sent: an answer then overwrites it and not the reverse, and a
    // disconnect that follows counts as expected.
    d->closeState = static_cast<int>(CloseState::Requested);
    if (d->checkMainClosed(0))
        return true;
    TcpSocket *s = d->liveSocket();
    if (!s || !s->sendCloseReq())
        return false;
    switch (way) {
    case WaitWay::WaitKnown:
        return d->waitMainCloseState(CloseState::Known, start, timeoutMs);
    case WaitWay::WaitReceived:
        return d->waitMainCloseState(CloseState::Received, start, timeoutMs);
    default: {
        // Only a positive timeout is reduced by the time already used: 5000 with 200 ms gone
        // leaves 4800, and it never drops below 0. Zero and negative values are passed on
        // unchanged.
        int remaining = timeoutMs;
        if (timeoutMs >= 1)
            remaining = static_cast<int>(qMax<qint64>(0, timeoutMs - start.elapsed()));
        return d->checkMainClosed(remaining);
    }
    }
}

bool Subproc::killMain() const
{
    if (!d || !onAppThread() || !d->mainProcess)
        return false;
    // Through the handle: its pidfd cannot reach a process that took over the id.
    vex_process_terminate(d->mainProcess, -1);
    // Waiting after the terminate call is what records the exit, releases the handle and sends
    // MainprocExited.
    return d->checkMainClosed(-1);
}

// Replaces the connection, possibly with one to another main process, and blocks like init(). True
// means that the attempt ran to its end; status() and errors() tell how it went.
bool Subproc::reopen(int mainProcessId, uint16_t serverPort) const
{
    if (!d)
        return false;
    {
        QMutexLocker locker(&d->lock);
        d->errors.clear();
    }
    if (!onAppThread()) {
        d->addError(QStringLiteral("reconnect() and init() must be called on the same thread"));
        return false;
    }
    if (!d->worker || !d->eventLoop) {
        d->addError(QStringLiteral("inner state error"));
        return false;
    }
    const auto id = static_cast<uint32_t>(mainProcessId);
    if (!d->mainProcessId || *d->mainProcessId != id) {
        d->mainProcessId = id;
        if (d->mainProcess) {
            vex_process_destroy(d->mainProcess);
            d->mainProcess = nullptr;
        }
    }
    // Port 0 keeps the port already known.
    if (serverPort != 0) {
        QMutexLocker locker(&d->params->lock);
        d->params->serverPort = serverPort;
    }
    if (!d->hasInfo()) {
        d->addError(QStringLiteral("no sub process info args"));
        return false;
    }
    if (!d->openMainProcess())
        return false;
    const std::shared_ptr<SubprocImpl> instance = d;
    if (d->liveSocket()) {
        d->worker->asyncCall([instance] {
            if (TcpSocket *s = instance->liveSocket())
                s->close();
        });
        // The old socket has to be gone before the count below is taken, or a late answer on it
        // could pass for the new handshake.
        d->runLoopWhileSocket();
    }
    const int handshakes = d->handshakes.load();
    d->socketAlive = true;
    d->worker->asyncCall([instance] { instance->createClient(); });
    d->join(
        [instance, handshakes] { return instance->socketAlive.load() && instance->handshakes.load() == handshakes; });
    return true;
}

// ---- free functions -----------------------------------------------------------------

Subproc init(const Params &params)
{
    if (!onAppThread())
        return {};
    QMutexLocker locker(&vex_global_mutex());
    // Later calls return the first instance and ignore their params; a new connection goes through
    // reopen().
    if (g_instance)
        return Subproc(g_instance);
    auto instance = std::make_shared<SubprocImpl>();
    instance->self = instance;
    instance->params = params.impl();
    instance->args = vex_cmdline_args();
    if (instance->args.isEmpty())
        instance->args = QCoreApplication::arguments();
    {
        QMutexLocker paramsLocker(&instance->params->lock);
        if (!instance->params->name) {
            if (auto name = vex_cmdline_get_arg(instance->args, QStringLiteral("--libipc-subproc-name=")))
                instance->params->name = *name;
        }
        if (!instance->params->serverPort) {
            if (auto port =
                    vex_cmdline_get_uint16_arg(instance->args, QStringLiteral("--libipc-mainproc-server-port=")))
                instance->params->serverPort = *port;
        }
    }
    if (auto id = vex_cmdline_get_uint32_arg(instance->args, QStringLiteral("--libipc-mainproc-process-id=")))
        instance->mainProcessId = *id;
    // Stored before the join, so that it stays available even when joining fails and its errors
    // can still be read through the handle.
    g_instance = instance;
    instance->init();
    return Subproc(instance);
}

void cleanup()
{
    if (!g_instance || !onAppThread())
        return;
    // Shut down before the reset, so that handles still held elsewhere read Stopped. A second call
    // finds no instance and returns.
    g_instance->shutdown();
    g_instance.reset();
}

} // namespace vex::ipc::subproc
