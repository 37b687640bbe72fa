// Main-process side of the channel: server, registry, child programs, monitor.

#include "mainproc-internal.h"

#include "ipc-log.h"
#include "peer-process.h"

#include <vex-app-info.h>
#include <vex-async.h>
#include <vex-process.h>
#include <vex-thread.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QMutexLocker>
#include <QReadLocker>
#include <QSemaphore>
#include <QWriteLocker>

namespace vex::ipc::mainproc {

namespace {

// Set by ensure() and cleared by shutdown(). It is atomic because the monitor thread and callers
// on other threads read it.
std::atomic<Main *> g_main{nullptr};

// The static instance below hooks shutdown() into the application teardown without a call from the
// application. When no Main was ever created, shutdown() returns at once.
struct Registration
{
    Registration()
    {
        vex_qapp_deconstruct_add_cb([] { shutdown(); });
    }
};
const Registration g_registration;

// Idle and CloseRequested give a null pointer, for which setStatus() writes no line of its own.
const char *statusLine(Status status)
{
    switch (status) {
    case Status::Starting:
        return "starting";
    case Status::Running:
        return "running";
    case Status::Stopping:
        return "stopping";
    case Status::Stopped:
        return "stopped";
    default:
        return nullptr;
    }
}

// Deleter of the shared pointers made in createSubproc(). The last handle can go away on a thread
// other than the channel's, for example the monitor's, so closing the socket and deleting the
// object are posted to the channel thread while it runs. Otherwise both happen right here.
void deleteSubproc(SubprocImpl *impl)
{
    Main *main = Main::instance();
    if (main && main->isRunning()) {
        main->asyncCall([impl] {
            if (Main *current = Main::instance())
                current->removeEntry(impl->name(), impl);
            impl->releaseResources();
            delete impl;
        });
        return;
    }
    impl->releaseResources();
    delete impl;
}

} // namespace

// ---- Params -----------------------------------------------------------------

Params::Params() : d(std::make_shared<ParamsImpl>()) {}

// The locker lives until the return value has been copied, so a getter hands out a consistent copy
// while another thread may be setting the field.
#define PARAMS_GET(field)                                                                                              \
    QMutexLocker locker(&d->lock);                                                                                     \
    return d->field
// Setters are const because they change the shared ParamsImpl and not the handle, which lets calls
// be chained on a temporary. The inner block ends the lock before the handle is returned.
#define PARAMS_SET(field, value)                                                                                       \
    {                                                                                                                  \
        QMutexLocker locker(&d->lock);                                                                                 \
        d->field = value;                                                                                              \
    }                                                                                                                  \
    return *this

QString Params::name() const
{
    PARAMS_GET(name);
}
const Params &Params::name(const QString &name) const
{
    PARAMS_SET(name, name);
}
QString Params::program() const
{
    PARAMS_GET(program);
}
const Params &Params::program(const QString &program) const
{
    PARAMS_SET(program, program);
}
QStringList Params::args() const
{
    PARAMS_GET(args);
}
const Params &Params::args(const QStringList &args) const
{
    PARAMS_SET(args, args);
}
QHash<QString, QVariant> Params::attrs() const
{
    PARAMS_GET(attrs);
}
const Params &Params::attrs(const QHash<QString, QVariant> &attrs) const
{
    PARAMS_SET(attrs, attrs);
}
bool Params::autoClose() const
{
    PARAMS_GET(autoClose);
}
CloseWay Params::closeWay() const
{
    PARAMS_GET(closeWay);
}
int Params::closeTimeout() const
{
    PARAMS_GET(closeTimeout);
}
int Params::killExitCode() const
{
    PARAMS_GET(killExitCode);
}

const Params &Params::arg(const QString &arg) const
{
    QMutexLocker locker(&d->lock);
    d->args.append(arg);
    return *this;
}

QVariant Params::attr(const QString &key) const
{
    QMutexLocker locker(&d->lock);
    return d->attrs.value(key);
}

const Params &Params::attr(const QString &key, const QVariant &value) const
{
    QMutexLocker locker(&d->lock);
    d->attrs.insert(key, value);
    return *this;
}

const Params &Params::autoClose(bool autoClose, CloseWay closeWay, int closeTimeout, int killExitCode) const
{
    QMutexLocker locker(&d->lock);
    d->autoClose = autoClose;
    d->closeWay = closeWay;
    d->closeTimeout = closeTimeout;
    d->killExitCode = killExitCode;
    return *this;
}

// Replaces an earlier receiver and listener. Both change under one lock, so raise() cannot pair an
// old receiver with a new listener.
const Params &Params::listen(QObject *receiver, const Listener &listener) const
{
    QMutexLocker locker(&d->lock);
    d->receiver = receiver;
    d->listener = listener;
    return *this;
}

// ---- SubprocImpl --------------------------------------------------------------

SubprocImpl::SubprocImpl(std::shared_ptr<ParamsImpl> params) : m_params(std::move(params)) {}

SubprocImpl::~SubprocImpl()
{
    releaseProcess();
}

// Takes the parameter lock, often while m_lock is already held, as in kill(). Keep that order:
// code holding the parameter lock must not go on to take m_lock.
QString SubprocImpl::name() const
{
    QMutexLocker locker(&m_params->lock);
    return m_params->name;
}

// The saved defaults are guarded by the parameter lock and not by m_lock. A reset without an
// earlier save puts back an empty value.
void SubprocImpl::saveDefaultProgram()
{
    QMutexLocker locker(&m_params->lock);
    m_defaultProgram = m_params->program;
}

void SubprocImpl::resetProgram()
{
    QMutexLocker locker(&m_params->lock);
    m_params->program = m_defaultProgram;
}

void SubprocImpl::saveDefaultArgs()
{
    QMutexLocker locker(&m_params->lock);
    m_defaultArgs = m_params->args;
}

void SubprocImpl::resetArgs()
{
    QMutexLocker locker(&m_params->lock);
    m_params->args = m_defaultArgs;
}

void SubprocImpl::saveDefaultAttrs()
{
    QMutexLocker locker(&m_params->lock);
    m_defaultAttrs = m_params->attrs;
}

void SubprocImpl::resetAttrs()
{
    QMutexLocker locker(&m_params->lock);
    m_params->attrs = m_defaultAttrs;
}

Status SubprocImpl::status() const
{
    QMutexLocker locker(&m_lock);
    return m_status;
}

QString SubprocImpl::errors() const
{
    QMutexLocker locker(&m_lock);
    return m_errors;
}

QHash<QString, QVariant> SubprocImpl::exitAttrs() const
{
    QMutexLocker locker(&m_lock);
    return m_exitAttrs;
}

int SubprocImpl::exitCode() const
{
    QMutexLocker locker(&m_lock);
    return m_exitCode;
}

QString SubprocImpl::exitMsg() const
{
    QMutexLocker locker(&m_lock);
    return m_exitMsg;
}

// The lock keeps the monitor thread from destroying the process handle between the test and the
// query.
uint32_t SubprocImpl::processId() const
{
    QMutexLocker locker(&m_lock);
    return m_process ? vex_process_id(m_process) : 0;
}

void SubprocImpl::setExitInfo(const QHash<QString, QVariant> &attrs, const QString &msg)
{
    QMutexLocker locker(&m_lock);
    m_exitAttrs = attrs;
    m_exitMsg = msg;
}

// Copies the receiver and the listener under the parameter lock and lets go of it before passing
// the call on, so a listener may itself read or change the parameters. Without a live receiver or
// a listener the event is only logged.
void SubprocImpl::raise(Event event, const QHash<QString, QVariant> &params)
{
    vex::QObjectPtr<QObject> receiver;
    Listener listener;
    {
        QMutexLocker locker(&m_params->lock);
        receiver = m_params->receiver;
        listener = m_params->listener;
    }
    // Yields null instead of throwing once no shared pointer owns the object any more.
    const std::shared_ptr<SubprocImpl> self = weak_from_this().lock();
    if (self && receiver.get() && listener) {
        // The handle is captured by the queued call and keeps the sub-process alive until the
        // listener has run.
        const Subproc handle(self);
        vex_async_call(receiver, [listener, handle, event, params]() { listener(handle, event, params); });
    }
    IPC_INFO("main process trigger Event::%s, name: %s", vex_ipc_event_name(event), IPC_STR(name()));
}

// Setting the current status again does nothing, so a change is reported once. When close() moves
// Running to CloseRequested, the event carries status 3 and old 2; the child's receipt then sets
// CloseRequested again and raises no second event.
void SubprocImpl::setStatus(Status status)
{
    Status old;
    {
        QMutexLocker locker(&m_lock);
        if (m_status == status)
            return;
        old = m_status;
        m_status = status;
    }
    raise(Event::SubprocStatusChanged,
          {{QStringLiteral("status"), static_cast<int>(status)}, {QStringLiteral("old"), static_cast<int>(old)}});
    if (const char *line = statusLine(status))
        IPC_INFO("main process %s %s", IPC_STR(name()), line);
}

// Call it after the status has become Stopped, because the hooks release the callers blocked in
// wait(). The hooks run with m_lock held and must not block.
void SubprocImpl::runStoppedHooks()
{
    QMutexLocker locker(&m_lock);
    for (auto it = m_stoppedHooks.begin(); it != m_stoppedHooks.end();) {
        if ((*it)())
            it = m_stoppedHooks.erase(it);
        else
            ++it;
    }
}

void SubprocImpl::releaseProcess()
{
    QMutexLocker locker(&m_lock);
    if (m_process) {
        vex_process_destroy(m_process);
        m_process = nullptr;
    }
}

void SubprocImpl::releaseResources()
{
    // Emptying the pointer first keeps later sends away from a socket that is being closed. The
    // socket may already be gone, hence the validity test.
    TcpSocket *socket = m_socket.exchange(nullptr);
    if (socket && vex_object_is_valid(socket))
        socket->close();
    releaseProcess();
}

// True means that the child was started or is already up, not that it has connected: Running is
// set as soon as the process exists. A sub-process that is Stopping is refused, because its old
// child may still be ending.
bool SubprocImpl::open()
{
    const Status current = status();
    if (current == Status::Starting || current == Status::Running || current == Status::CloseRequested)
        return true;
    if (current == Status::Idle || current == Status::Stopping)
        return false;

    {
        // Results of the previous run must not show up as those of the new one.
        QMutexLocker locker(&m_lock);
        m_errors.clear();
        m_exitAttrs.clear();
        m_exitMsg.clear();
        m_exitCode = 0;
    }
    releaseProcess();

    const QString subName = name();
    QString program;
    QStringList args;
    {
        QMutexLocker locker(&m_params->lock);
        program = m_params->program;
        args = m_params->args;
    }
    IPC_INFO("main process ready to open subprocess, name: %s", IPC_STR(subName));
    IPC_KR_INFO("main process ready to open subprocess, name: %s, path: %s", IPC_STR(subName), IPC_STR(program));
    setStatus(Status::Starting);

    // The channel arguments go onto the local copy, so opening the same sub-process again does not
    // pile them up in the parameters.
    args << QStringLiteral("--libipc-subproc-name=%1").arg(subName)
         << QStringLiteral("--libipc-mainproc-server-port=%1").arg(getServerPort())
         << QStringLiteral("--libipc-mainproc-process-id=%1").arg(vex_current_process_id());
    IPC_KR_INFO("main process open subprocess, name: %s, program: %s, args: %s", IPC_STR(subName), IPC_STR(program),
                IPC_STR(args.join(QLatin1Char(' '))));

    vex_process_t *process = vex_process_create(program, args, false);
    if (process) {
        {
            // Claims are handled on the channel thread, where this runs too. Even a very fast
            // child's attribute request therefore waits until the process is stored and its id can
            // be compared.
            QMutexLocker locker(&m_lock);
            m_process = process;
        }
        IPC_INFO("main process open subprocess ok, name: %s, pid: %u", IPC_STR(subName), vex_process_id(process));
        setStatus(Status::Running);
        return true;
    }

    const QString error = QStringLiteral("vex_process_create failed, error code: %1").arg(vex_last_error());
    {
        QMutexLocker locker(&m_lock);
        m_errors.append(error);
    }
    IPC_ERROR("%s", IPC_STR(error));
    setStatus(Status::Stopped);
    runStoppedHooks();
    return false;
}

// Only asks the child to close and does not wait for it. A repeated call sends the request again.
// Without a live connection the result is false, although the status has already become
// CloseRequested.
bool SubprocImpl::close()
{
    const Status current = status();
    if (current != Status::Running && current != Status::CloseRequested)
        return false;
    IPC_INFO("close sub process, name: %s", IPC_STR(name()));
    setStatus(Status::CloseRequested);
    TcpSocket *socket = m_socket.load();
    if (socket && vex_object_is_valid(socket))
        return socket->sendCloseReq();
    return false;
}

// Ends the child by force. On success the status stays Stopping until checkExited() sees the
// process end, which then sets Stopped and raises the exit event.
void SubprocImpl::kill(int exitCode)
{
    if (status() == Status::Stopped)
        return;
    const QString subName = name();
    IPC_INFO("kill sub process, name: %s", IPC_STR(subName));
    setStatus(Status::Stopping);

    // Held to the end of the method, so the monitor thread cannot release the process handle in
    // between.
    QMutexLocker locker(&m_lock);
    if (!m_process) {
        // Nothing left to end: settle the state instead of leaving it stopping.
        setStatus(Status::Stopped);
        runStoppedHooks();
        return;
    }
    // The child may have ended on its own just before. checkExited() has then settled the status,
    // the exit code and the event, and the requested exit code is not used.
    if (checkExited())
        return;
    if (vex_process_terminate(m_process, exitCode)) {
        IPC_INFO("TerminateProcess success, name: %s, exitCode: %d", IPC_STR(subName), exitCode);
        return;
    }
    releaseProcess();
    IPC_WARN("vex_process_terminate failed, name: %s, exitCode: %d, errorCode: %u", IPC_STR(subName), exitCode,
             vex_last_error());
    setStatus(Status::Stopped);
    // The child's own exit code is not known here, so the requested one is stored and the end is
    // reported as not normal.
    m_exitCode = exitCode;
    const std::shared_ptr<SubprocImpl> self = shared_from_this();
    if (Main *main = Main::instance()) {
        main->asyncCall([self, exitCode] {
            self->raise(Event::SubprocExited,
                        {{QStringLiteral("normal"), false}, {QStringLiteral("exitCode"), exitCode}});
        });
    }
    runStoppedHooks();
}

// Polled by the monitor thread and also called from kill() on the channel thread. Holding m_lock
// throughout makes one of them settle the end of the child, while the other finds no process and
// returns true.
bool SubprocImpl::checkExited()
{
    QMutexLocker locker(&m_lock);
    if (!m_process)
        return true;
    // A timeout of 0 makes this a poll, so the monitor thread is not held up by a running child.
    if (vex_process_wait(m_process, 0) != 1)
        return false;
    uint32_t code = 0;
    const bool readable = vex_process_exit_code(code, m_process);
    // Exit code 3 gives 3 with normal false, 0 gives normal true, and an unreadable code gives -1
    // with normal false. The log line above the status change says "crashed" only in the
    // unreadable case.
    const int exitCode = readable ? static_cast<int>(code) : -1;
    const QString subName = name();
    IPC_INFO("main process check sub process is %s exited, name: %s, exitCode: %d", readable ? "normal" : "crashed",
             IPC_STR(subName), exitCode);
    setStatus(Status::Stopped);
    m_exitCode = exitCode;
    // A process counts as ending normally when its exit code could be read and is 0.
    const bool normal = readable && exitCode == 0;
    // Null when the last handle has just gone; the exit event is then dropped, but the state is
    // still settled.
    const std::shared_ptr<SubprocImpl> self = weak_from_this().lock();
    Main *main = Main::instance();
    if (self && main) {
        main->asyncCall([self, normal, exitCode] {
            self->raise(Event::SubprocExited,
                        {{QStringLiteral("normal"), normal}, {QStringLiteral("exitCode"), exitCode}});
        });
    }
    // Comes after the status and exit code are set, so a caller released from wait() reads the
    // final values.
    runStoppedHooks();
    // With the handle gone, the next poll returns early, so the exit event is raised once for each
    // child.
    releaseProcess();
    return true;
}

// Blocks on a semaphore that a stop hook releases. The hook is registered by the channel thread,
// so a call made on that thread without a limit would wait for itself.
bool SubprocImpl::wait(int timeoutMs)
{
    if (status() == Status::Stopped)
        return true;
    Main *main = Main::instance();
    const std::shared_ptr<SubprocImpl> self = weak_from_this().lock();
    if (!main || !self)
        return status() == Status::Stopped;
    // Shared with the hook, because the hook stays in the list after a timeout and may release the
    // semaphore when this call has long returned.
    auto semaphore = std::make_shared<QSemaphore>(0);
    main->asyncCall([self, semaphore] {
        // Testing the status and adding the hook under the lock that checkExited() holds means a
        // stop cannot slip in between: either Stopped is seen here or the hook is in the list when
        // the stop comes.
        QMutexLocker locker(&self->m_lock);
        if (self->m_status == Status::Stopped) {
            semaphore->release();
            return;
        }
        self->m_stoppedHooks.push_back([semaphore] {
            semaphore->release();
            return true;
        });
    });
    if (timeoutMs < 0) {
        semaphore->acquire();
        return true;
    }
    return semaphore->tryAcquire(1, timeoutMs);
}

// Answers the child's close request, which reached the application as Event::RequireClose. Without
// a live connection nothing is sent.
void SubprocImpl::allowClose(bool allow)
{
    TcpSocket *socket = m_socket.load();
    if (socket && vex_object_is_valid(socket))
        socket->sendCloseKnownRsp(allow);
}

// False unless the sub-process is Running or CloseRequested and has a live connection. Just after
// open() the status is already Running, but sending fails until the child has claimed its name.
bool SubprocImpl::send(int customType, const QJsonObject &msg)
{
    const Status current = status();
    if (current != Status::Running && current != Status::CloseRequested)
        return false;
    TcpSocket *socket = m_socket.load();
    if (!socket || !vex_object_is_valid(socket))
        return false;
    return socket->sendCustomMsg(customType, msg);
}

// ---- Subproc ------------------------------------------------------------------

namespace {

// Blocks until the function has run, which is why callers may capture local results by reference.
// Without a Main nothing runs and the caller's default result stands.
template <typename Fn> void onChannelThread(Fn function)
{
    if (Main *main = Main::instance())
        main->syncCall(function);
}

} // namespace

bool Subproc::operator==(const QString &name) const
{
    return d && d->name() == name;
}

Params Subproc::params() const
{
    return d ? Params(d->params()) : Params();
}

void Subproc::saveDefaultProgram() const
{
    if (d)
        d->saveDefaultProgram();
}
void Subproc::resetProgram() const
{
    if (d)
        d->resetProgram();
}
void Subproc::saveDefaultArgs() const
{
    if (d)
        d->saveDefaultArgs();
}
void Subproc::resetArgs() const
{
    if (d)
        d->resetArgs();
}
void Subproc::saveDefaultAttrs() const
{
    if (d)
        d->saveDefaultAttrs();
}
void Subproc::resetAttrs() const
{
    if (d)
        d->resetAttrs();
}

// An empty handle behaves like a sub-process that is stopped and has no data: wait() on it
// succeeds at once, while open(), close() and send() return false.
Status Subproc::status() const
{
    return d ? d->status() : Status::Stopped;
}
QString Subproc::errors() const
{
    return d ? d->errors() : QString();
}
QHash<QString, QVariant> Subproc::exitAttrs() const
{
    return d ? d->exitAttrs() : QHash<QString, QVariant>();
}
QVariant Subproc::exitAttr(const QString &key) const
{
    return d ? d->exitAttrs().value(key) : QVariant();
}
int Subproc::exitCode() const
{
    return d ? d->exitCode() : 0;
}
QString Subproc::exitMsg() const
{
    return d ? d->exitMsg() : QString();
}
uint32_t Subproc::processId() const
{
    return d ? d->processId() : 0;
}

bool Subproc::open() const
{
    bool result = false;
    if (d) {
        auto impl = d;
        onChannelThread([impl, &result] { result = impl->open(); });
    }
    return result;
}

bool Subproc::close() const
{
    bool result = false;
    if (d) {
        // The copied pointer keeps the implementation alive for the call, whatever happens to this
        // handle.
        auto impl = d;
        onChannelThread([impl, &result] { result = impl->close(); });
    }
    return result;
}

void Subproc::kill(int exitCode) const
{
    if (d) {
        auto impl = d;
        onChannelThread([impl, exitCode] { impl->kill(exitCode); });
    }
}

bool Subproc::wait(int timeoutMs) const
{
    // Called directly and not through onChannelThread(), since blocking the channel thread would
    // keep the stop hook from being registered.
    return d ? d->wait(timeoutMs) : true;
}

void Subproc::allowClose(bool allow) const
{
    if (d)
        d->allowClose(allow);
}

bool Subproc::send(int customType, const QJsonObject &msg) const
{
    return d && d->send(customType, msg);
}

// ---- Main -----------------------------------------------------------------------

Main::Main()
{
    m_running = true;
    // The server is created on the channel thread so that its signals and sockets belong there.
    // The blocking call also means that the port is known when the constructor returns.
    syncCall([this] { startServer(); });
}

Main::~Main() = default;

Main *Main::instance()
{
    return g_main.load();
}

// Tests and creates without a lock, which works because create() and listenPort() call it on the
// main thread only.
Main *Main::ensure()
{
    Main *main = g_main.load();
    if (!main) {
        main = new Main;
        // Must come before the monitor thread starts: its loop ends as soon as Main::instance() is
        // not this object.
        g_main = main;
        main->m_monitor = std::thread([main] { main->monitor(); });
    }
    return main;
}

void Main::startServer()
{
    m_server = new TcpServer;
    connect(m_server, &TcpServer::newSocket, m_server, [this](qintptr handle) { onNewSocket(handle); });
    // Port 0 lets the system pick a free port. If listening fails, serverPort() is 0 and
    // getServerPort() reports the same as without a server.
    const bool ok = m_server->listen(QHostAddress::LocalHost, 0);
    m_port = m_server->serverPort();
    IPC_INFO("main process listen %s, port: %u", ok ? "ok" : "failed", static_cast<unsigned>(m_port.load()));
}

// Null for an unknown name and also for an entry whose last handle is gone but which has not been
// removed yet.
std::shared_ptr<SubprocImpl> Main::find(const QString &name) const
{
    const auto it = m_registry.constFind(name);
    return it == m_registry.cend() ? nullptr : it->lock();
}

// A live sub-process of the same name is returned as it is, and the new parameters are ignored. An
// expired entry is replaced by the insert below.
Subproc Main::createSubproc(const Params &params)
{
    const QString name = params.name();
    if (auto existing = find(name))
        return Subproc(existing);
    std::shared_ptr<SubprocImpl> impl(new SubprocImpl(params.impl()), deleteSubproc);
    QWriteLocker locker(&m_registryLock);
    m_registry.insert(name, impl);
    return Subproc(impl);
}

void Main::removeEntry(const QString &name, const SubprocImpl *impl)
{
    Q_UNUSED(impl);
    QWriteLocker locker(&m_registryLock);
    const auto it = m_registry.find(name);
    // Between the loss of the last handle and this call, createSubproc() may have put a new
    // sub-process under the same name. Its entry has not expired and must stay.
    if (it != m_registry.end() && it->expired())
        m_registry.erase(it);
}

// Returns strong references so that callers can work on them without the registry lock. One of
// these may turn out to be the last owner, in which case deleteSubproc() takes over.
QList<std::shared_ptr<SubprocImpl>> Main::liveSubprocs() const
{
    QList<std::shared_ptr<SubprocImpl>> result;
    QReadLocker locker(&m_registryLock);
    for (const auto &entry : m_registry) {
        if (auto impl = entry.lock())
            result.append(impl);
    }
    return result;
}

// With mustOwn set, the socket must be the one that holds the name; a claim is looked up without
// it, as nothing is held yet. On failure the connection is closed, so callers just return on null.
std::shared_ptr<SubprocImpl> Main::lookup(TcpSocket *socket, bool mustOwn)
{
    const QString name = socket->name();
    auto impl = find(name);
    if (!impl || (mustOwn && impl->socket() != socket)) {
        IPC_ERROR("main process subprocess not found, name: %s", IPC_STR(name));
        socket->close();
        return nullptr;
    }
    return impl;
}

// Binds a connection to its sub-process before answering with the attributes. Other requests pass
// lookup() only after this has succeeded.
void Main::onAttrsReq(TcpSocket *socket)
{
    auto impl = lookup(socket, false);
    if (!impl)
        return;
    const QString name = socket->name();
    TcpSocket *holder = impl->socket();
    // A repeated request on the connection that already holds the name skips the checks and is
    // answered again.
    if (holder != socket) {
        if (holder && vex_object_is_valid(holder)) {
            IPC_ERROR("main process refuse claim, name: %s is held by a live connection", IPC_STR(name));
            socket->close();
            return;
        }
        // The name comes from the peer and proves nothing by itself, so the other end must belong
        // to the child that was started. With no child the id to compare with is 0.
        if (!vex_ipc_peer_belongs_to(socket, impl->processId())) {
            IPC_ERROR("main process refuse claim, name: %s, peer is not the started process", IPC_STR(name));
            socket->close();
            return;
        }
        impl->setSocket(socket);
    }
    impl->raise(Event::SocketConnected);
    socket->sendAttrsRsp(impl->params()->attrs);
}

void Main::onNewSocket(qintptr handle)
{
    // A connection ends itself when it closes; one still open at shutdown goes with the server.
    auto *socket = new TcpSocket(true, QString());
    socket->setParent(m_server);
    // The server is the context object of these connections, so the handlers run on its thread and
    // end with it.
    connect(socket, &TcpSocket::attrsReq, m_server, [this](TcpSocket *s) { onAttrsReq(s); });
    connect(socket, &TcpSocket::okReq, m_server, [this](TcpSocket *s) {
        if (auto impl = lookup(s, true)) {
            s->sendOkRsp();
            impl->setStatus(Status::Running);
        }
    });
    connect(socket, &TcpSocket::progressReq, m_server, [this](TcpSocket *s, int type, int percent, const QString &msg) {
        if (auto impl = lookup(s, true)) {
            impl->raise(
                Event::SubprocProgressChanged,
                {{QStringLiteral("type"), type}, {QStringLiteral("percent"), percent}, {QStringLiteral("msg"), msg}});
            s->sendProgressRsp();
        }
    });
    connect(socket, &TcpSocket::exitInfoReq, m_server,
            [this](TcpSocket *s, int exitCode, const QHash<QString, QVariant> &exitAttrs, const QString &exitMsg) {
                if (auto impl = lookup(s, true)) {
                    // The reported exit code travels in the event only. exitCode() changes later,
                    // when the process itself has ended.
                    impl->setStatus(Status::Stopping);
                    s->sendExitInfoRsp();
                    impl->setExitInfo(exitAttrs, exitMsg);
                    impl->raise(Event::SubprocExiting, {{QStringLiteral("exitCode"), exitCode},
                                                        {QStringLiteral("exitAttrs"), exitAttrs},
                                                        {QStringLiteral("exitMsg"), exitMsg}});
                }
            });
    connect(socket, &TcpSocket::closeReq, m_server, [this](TcpSocket *s) {
        s->sendCloseReceivedRsp();
        if (auto impl = lookup(s, true))
            impl->raise(Event::RequireClose);
    });
    connect(socket, &TcpSocket::closeReceivedRsp, m_server, [this](TcpSocket *s) {
        if (auto impl = lookup(s, true))
            impl->setStatus(Status::CloseRequested);
    });
    connect(socket, &TcpSocket::closeKnownRsp, m_server, [this](TcpSocket *s, bool allow) {
        // A refusal puts the sub-process back to Running, so that close() can be tried again.
        if (auto impl = lookup(s, true))
            impl->setStatus(allow ? Status::Stopping : Status::Running);
    });
    connect(socket, &TcpSocket::custom, m_server, [this](TcpSocket *s, int type, const QJsonObject &msg) {
        if (auto impl = lookup(s, true))
            impl->raise(Event::MsgReceived, {{QStringLiteral("type"), type}, {QStringLiteral("msg"), msg}});
    });
    // The socket pointer is only compared here and not used, and the name comes with the signal.
    connect(socket, &TcpSocket::socketDisconnected, m_server, [this, socket](const QString &name) {
        auto impl = find(name);
        if (!impl) {
            IPC_ERROR("main process subprocess not found, name: %s", IPC_STR(name));
            return;
        }
        // Only the connection that holds the name speaks for the sub-process.
        if (impl->socket() != socket)
            return;
        // Frees the name, so that the same child can connect and claim it again.
        impl->setSocket(nullptr);
        impl->raise(Event::SocketDisconnected);
    });
    // Comes last, so that the handlers are in place before the first data can arrive.
    socket->setSocketDescriptor(handle, QAbstractSocket::ConnectedState, QIODevice::ReadWrite);
}

// Polls about every 10 ms, so an exit is noticed even when the child never connected or sent no
// exit information. The loop ends when destroy() clears m_running.
void Main::monitor()
{
    IPC_INFO("monitor thread start");
    while (Main::instance() == this && m_running.load()) {
        for (const auto &impl : liveSubprocs())
            impl->checkExited();
        vex_sleep_ms(10);
    }
    IPC_INFO("monitor thread stop");
}

void Main::destroy()
{
    IPC_INFO("ipc main process destroy");
    m_running = false;
    if (m_monitor.joinable())
        m_monitor.join();
    const auto subs = liveSubprocs();
    for (const auto &impl : subs) {
        const Params params(impl->params());
        // Sub-processes with autoClose off are neither asked to close nor killed here.
        if (!params.autoClose())
            continue;
        if (params.closeWay() == CloseWay::Close)
            syncCall([impl] { impl->close(); });
        else
            syncCall([impl, code = params.killExitCode()] { impl->kill(code); });
    }
    for (const auto &impl : subs) {
        const Params params(impl->params());
        if (params.autoClose())
            impl->wait(params.closeTimeout());
    }
    // The server and its child sockets must be deleted on the thread they live on, so this has to
    // happen before quitAndWait() ends that thread.
    syncCall([this] {
        delete m_server;
        m_server = nullptr;
    });
    quitAndWait();
}

// ---- free functions ---------------------------------------------------------------

Subproc create(const Params &params)
{
    if (!vex_current_is_main_thread())
        return {};
    // Runs before the name is tested, so even a call with an empty name starts the channel and its
    // server.
    Main *main = Main::ensure();
    if (params.name().isEmpty())
        return {};
    Subproc result;
    main->syncCall([main, &params, &result] { result = main->createSubproc(params); });
    return result;
}

uint16_t listenPort()
{
    // Refused off the main thread because ensure() may create the Main. getServerPort() creates
    // nothing and can be called from other threads.
    if (!vex_current_is_main_thread())
        return 0;
    return Main::ensure()->port();
}

uint16_t getServerPort()
{
    Main *main = Main::instance();
    return main ? main->port() : 0;
}

// The function is dropped without notice when there is no Main.
void asyncCallInMain(const std::function<void()> &function)
{
    if (Main *main = Main::instance())
        main->asyncCall(function);
}

void closeAll()
{
    Main *main = Main::instance();
    if (!main)
        return;
    for (const auto &impl : main->liveSubprocs())
        Subproc(impl).close();
}

void killAll(int exitCode)
{
    Main *main = Main::instance();
    if (!main)
        return;
    for (const auto &impl : main->liveSubprocs())
        Subproc(impl).kill(exitCode);
}

// The limit is shared by all sub-processes, and 0 returns without looking at them. With 1000 ms, a
// first wait of 700 leaves 300 for the second; once nothing is left, the remaining ones are
// skipped. A negative limit waits for each without end.
void waitAll(int timeoutMs)
{
    Main *main = Main::instance();
    if (!main || timeoutMs == 0)
        return;
    QElapsedTimer timer;
    timer.start();
    for (const auto &impl : main->liveSubprocs()) {
        if (timeoutMs < 0) {
            impl->wait(-1);
            continue;
        }
        const qint64 left = timeoutMs - timer.elapsed();
        if (left <= 0)
            break;
        impl->wait(static_cast<int>(left));
    }
}

// A second call finds no Main and returns, so a direct call and the teardown callback do not
// clash.
void shutdown()
{
    Main *main = g_main.load();
    if (!main)
        return;
    main->destroy();
    // Cleared only after destroy(), because wait() and the exit handling reach the channel thread
    // through Main::instance(), and before the object itself is deleted.
    g_main = nullptr;
    delete main;
}

} // namespace vex::ipc::mainproc
