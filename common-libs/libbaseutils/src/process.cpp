/*
 * Starts programs, attaches to running processes by id, waits for them, reads their exit codes and
 * ends them. A start makes the path absolute, spawns the program and wraps the new id in a record,
 * which the handle owns and the exit watcher observes. Questions about a handle first go through
 * record_running, because that check also collects the exit code that is read afterwards. The
 * detached start is separate: it forks twice, gives back no handle and reports through a callback.
 */
#include "vex-process.h"

#include "process-record.h"
#include "vex-app-info.h"
#include "vex-async.h"
#include "vex-log-callbacks.h"
#include "vex-mac-api.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/close_range.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

struct vex_process_t
{
    vex::detail::process_record_t *record = nullptr;
};

namespace {

using vex::detail::process_record_t;

// NUL-terminated strings kept alive for a spawn call.
class c_string_list_t
{
public:
    void add(const QByteArray &text) { m_texts.push_back(text.toStdString()); }
    // Rebuilds the pointers on each call, since adding a text may move the stored strings. The
    // result ends with the null that exec expects, and holds until the next add or data call or
    // the end of the list.
    char **data()
    {
        m_pointers.clear();
        for (std::string &text : m_texts)
            m_pointers.push_back(text.data());
        m_pointers.push_back(nullptr);
        return m_pointers.data();
    }

private:
    std::vector<std::string> m_texts;
    std::vector<char *> m_pointers;
};

bool is_inside_bundle(const QString &program)
{
    const QString bundle = vex_bundle_dir_of_process();
    if (bundle.isEmpty() || program.isEmpty())
        return false;
    // The closing slash keeps a neighbour out: with the bundle "/opt/app", the program
    // "/opt/app-old/run" does not match "/opt/app/". The comparison is purely textual, so callers
    // pass a cleaned absolute path.
    const QString prefix = bundle.endsWith(QLatin1Char('/')) ? bundle : bundle + QLatin1Char('/');
    return program.startsWith(prefix);
}

// A program from outside the bundle gets only what a desktop program needs.
c_string_list_t child_environment(bool inherit)
{
    c_string_list_t env;
    if (inherit) {
        for (char **entry = environ; *entry; ++entry)
            env.add(QByteArray(*entry));
        return env;
    }
    env.add("PATH=/usr/bin:/bin");
    env.add("LD_LIBRARY_PATH=");
    // XAUTHORITY: without it an authorised X display cannot be opened.
    for (const char *name :
         {"DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "HOME", "DBUS_SESSION_BUS_ADDRESS"}) {
        // An unset variable is left out instead of being passed on empty.
        if (const char *value = ::getenv(name))
            env.add(QByteArray(name) + '=' + value);
    }
    return env;
}

c_string_list_t child_arguments(const QString &program, const QList<QString> &arguments)
{
    c_string_list_t argv;
    // By convention the first argument is the program itself, so callers pass only the ones that
    // follow.
    argv.add(QFile::encodeName(program));
    for (const QString &argument : arguments)
        argv.add(argument.toLocal8Bit());
    return argv;
}

// Starts the program; 0 and the errno value on failure.
pid_t spawn_program(const QString &program, const QList<QString> &arguments, const QString &folder, int &error)
{
    // Both lists must outlive the spawn call, which reads their strings through plain pointers.
    c_string_list_t argv = child_arguments(program, arguments);
    c_string_list_t env = child_environment(is_inside_bundle(program));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray folderBytes = QFile::encodeName(folder);
    posix_spawn_file_actions_addchdir_np(&actions, folderBytes.constData());
    // Only the standard streams: an inherited pipe or socket would outlive us in the child.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigemptyset(&none);
    sigset_t all;
    sigfillset(&all);
    // A blocked mask and ignored signals would otherwise pass to the new program, which could then
    // miss the SIGTERM that vex_process_terminate sends.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    // Without these flags posix_spawn ignores the mask and the default set prepared above.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = 0;
    const QByteArray path = QFile::encodeName(program);
    // posix_spawn returns the error number instead of setting errno, and it does not search PATH.
    error = ::posix_spawn(&pid, path.constData(), &actions, &attributes, argv.data(), env.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : 0;
}

// The handle takes over the record, and vex_process_destroy later frees both.
vex_process_t *watched_handle(process_record_t *record)
{
    auto *handle = new vex_process_t;
    handle->record = record;
    vex::detail::process_watch_add(record);
    return handle;
}

// More than a query: for a child that has ended, the check also reaps it and stores its code. Call
// it before reading exit_code.
bool record_running(process_record_t *record)
{
    return !vex::detail::process_record_ended(record);
}

} // namespace

vex_process_t *vex_process_create(const QString &program, const QList<QString> &arguments, bool flag)
{
    return vex_process_create(program, arguments, QString(), flag);
}

vex_process_t *vex_process_create(const QString &program, const QList<QString> &arguments, const QString &workingFolder,
                                  bool)
{
    // Absolute, so that the change of folder in the child does not move it.
    const QString path = QDir::cleanPath(QFileInfo(program).absoluteFilePath());
    // With no folder given, the program starts in its own: "/opt/tool/run" runs in "/opt/tool".
    const QString folder = workingFolder.isEmpty() ? QFileInfo(path).absolutePath() : workingFolder;

    int error = 0;
    const pid_t pid = spawn_program(path, arguments, folder, error);
    std::string name;
    // The lookup only feeds the log; whether a handle is returned depends on the pid alone.
    const bool listed = pid > 0 && vex::detail::process_is_listed(static_cast<uint32_t>(pid), &name);
    const QByteArray programText = path.toUtf8();
    VEX_UTIL_INFO("Process",
                  "mac process status: create process with program, pid is %d , program is %s, processName is %s , "
                  "isRunning is %d error:%s",
                  static_cast<int>(pid), programText.constData(), name.c_str(), listed ? 1 : 0,
                  error ? std::strerror(error) : "");
    if (pid <= 0) {
        vex_set_last_error(static_cast<unsigned>(error));
        return nullptr;
    }
    // Marked as our child, so that its status is read and no zombie stays behind.
    return watched_handle(vex::detail::process_record_create(static_cast<uint32_t>(pid), true));
}

vex_process_t *vex_process_create(uint32_t processId)
{
    std::string name;
    const bool listed = vex::detail::process_is_listed(processId, &name);
    VEX_UTIL_INFO("Process",
                  "mac process status: create process with pid , pid is %d , processName is %s , isRunning is %d",
                  static_cast<int>(processId), name.c_str(), listed ? 1 : 0);
    // Only id 0 is refused here. An id that is not listed still gets a handle, and one whose
    // process cannot be opened simply counts as ended.
    if (processId == 0)
        return nullptr;
    const bool child = listed && vex::detail::process_is_child(processId);
    return watched_handle(vex::detail::process_record_create(processId, child));
}

// Gives up the handle and does not end the process. The record is deleted here, so the handle must
// not be in use on another thread.
void vex_process_destroy(vex_process_t *process)
{
    if (!process)
        return;
    if (process->record) {
        vex::detail::process_watch_remove(process->record);
        vex::detail::process_record_destroy(process->record);
    }
    delete process;
}

// Handles are watched from creation, so this matters after a removal; adding one that is already
// watched registers nothing twice.
void vex_add_monitor_process_exit_event(vex_process_t *process)
{
    if (process && process->record)
        vex::detail::process_watch_add(process->record);
}

// The end is still noticed by later calls on the handle, which check the process themselves. But
// for a process that is not our child, an end found while unwatched leaves the code at -1 instead
// of 0.
void vex_remove_monitor_process_exit_event(vex_process_t *process)
{
    if (process && process->record)
        vex::detail::process_watch_remove(process->record);
}

// Returns 1 when the process has ended, 0 when it still runs and -1 without a usable handle.
int vex_process_wait(vex_process_t *process, int32_t timeoutMs)
{
    if (!process || !process->record)
        return -1;
    process_record_t *record = process->record;
    if (timeoutMs == 0)
        return record_running(record) ? 0 : 1;
    if (timeoutMs < 0) {
        while (record_running(record))
            vex::detail::process_record_wait_step(record, 1000);
        return 1;
    }
    QElapsedTimer timer;
    timer.start();
    // The time limit is tested between whole steps of one second, so a wait can overrun it: with
    // 1500 ms and a process that keeps running, the second step begins at about 1000 and the call
    // returns after about 2000.
    while (record_running(record) && timer.elapsed() < timeoutMs)
        vex::detail::process_record_wait_step(record, 1000);
    // Asked once more, so that an end during the last step counts as ended.
    return record_running(record) ? 0 : 1;
}

uint32_t vex_process_id(vex_process_t *process)
{
    return process && process->record ? process->record->pid : 0;
}

uint32_t vex_process_exit_code(vex_process_t *process, uint32_t defaultCode)
{
    // A caller cannot tell defaultCode from an equal real code; the overloads returning bool make
    // that difference visible.
    if (!process || !process->record || record_running(process->record))
        return defaultCode;
    // A code that could not be read is still -1 and comes out as 4294967295.
    return static_cast<uint32_t>(process->record->exit_code.load());
}

bool vex_process_exit_code(uint32_t &exitCode, vex_process_t *process)
{
    if (!process || !process->record || record_running(process->record))
        return false;
    // Death by signal gives the signal number, so 15 may mean an exit status of 15 or an end by
    // SIGTERM. On failure exitCode keeps its former value.
    exitCode = static_cast<uint32_t>(process->record->exit_code.load());
    return true;
}

bool vex_process_exit_code(uint32_t *exitCode, vex_process_t *process)
{
    uint32_t code = 0;
    // Passing the variable itself selects the overload taking a reference, so this is no
    // recursion. The caller's value is written only on success.
    if (!exitCode || !vex_process_exit_code(code, process))
        return false;
    *exitCode = code;
    return true;
}

bool vex_process_terminate(vex_process_t *process, int)
{
    if (!process || !process->record)
        return false;
    process_record_t *record = process->record;
    const int pid = static_cast<int>(record->pid);
    if (!record_running(record)) {
        VEX_UTIL_INFO("Process", "mac process status: destory process failed because process is exited, pid is %d",
                      pid);
        return false;
    }
    // Through the pidfd the signal cannot reach a process that reused the id.
    const auto askToQuit = [&] {
        return record->pidfd >= 0 ? ::syscall(SYS_pidfd_send_signal, record->pidfd, SIGTERM, nullptr, 0) == 0
                                  : ::kill(pid, SIGTERM) == 0;
    };
    // A running application of our desktop session, also one attached by id, is asked to quit.
    if (vex::detail::process_in_own_session(record->pid)) {
        VEX_UTIL_INFO("Process", "mac process status: destory process running app sucess, pid is %d", pid);
        // True means that the signal was sent, not that the application has ended; it may still be
        // saving or asking its user.
        return askToQuit();
    }
    // A process that is neither in our session nor our child gets no signal at all.
    if (!record->child) {
        VEX_UTIL_INFO("Process", "mac process status: destory process failed because not process, pid is %d", pid);
        return false;
    }
    // The task is asked to end; whether it still runs is read right afterwards, without waiting.
    askToQuit();
    if (record_running(record)) {
        VEX_UTIL_WARN("Process",
                      "mac process status: destory process running task Faild, pid is %d, the task is still running.",
                      pid);
        return false;
    }
    VEX_UTIL_INFO("Process", "mac process status: destory process running task sucess, pid is %d", pid);
    // True only for a task that ended with code 0. One that SIGTERM itself killed has code 15 and
    // gives false.
    return record->exit_code.load() == 0;
}

bool vex_process_terminate(uint32_t processId, int exitCode)
{
    if (!vex::detail::process_is_listed(processId))
        return false;
    // Read before the kill: the watcher may reap the child right after it, and then its /proc
    // entry is gone.
    const bool child = vex::detail::process_is_child(processId);
    const int result = ::kill(static_cast<pid_t>(processId), SIGKILL);
    VEX_UTIL_INFO("Process", "mac process status: force kill proces, result is %d", result);
    if (result != 0)
        return false;
    // Only our child is waited for and gives its code; another keeps the given one.
    if (child)
        vex::detail::process_reap_child(processId, exitCode);
    // exitCode is a copy and serves just this message; for a child that the SIGKILL ended it now
    // holds 9.
    VEX_UTIL_INFO("Process", "mac process status: force kill proces, exit code is %d", exitCode);
    return true;
}

bool vex_process_terminate(int exitCode)
{
    // The process kills itself with SIGKILL, so no destructors or exit handlers run, and its
    // parent sees death by signal instead of exitCode.
    return vex_process_terminate(vex_current_process_id(), exitCode);
}

uint32_t vex_current_process_id()
{
    return static_cast<uint32_t>(::getpid());
}

bool vex_is_valid_process_id(uint32_t processId)
{
    return vex::detail::process_is_listed(processId);
}

namespace {

// Writes all bytes; in a forked child, so only async-signal-safe calls.
void write_all(int fd, const void *data, size_t size)
{
    const char *bytes = static_cast<const char *>(data);
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size);
        if (written <= 0)
            return;
        bytes += written;
        size -= static_cast<size_t>(written);
    }
}

bool read_all(int fd, void *data, size_t size)
{
    char *bytes = static_cast<char *>(data);
    while (size > 0) {
        const ssize_t got = ::read(fd, bytes, size);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means that the writing end was closed before all bytes arrived; a partial result
        // counts as a failure.
        if (got <= 0)
            return false;
        bytes += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

// Double fork: the program becomes a child of init in a session of its own.
// Returns its pid, or 0 with the errno value.
pid_t spawn_detached(const QString &program, const QList<QString> &arguments, int &error)
{
    // All strings and pointer arrays are built before the fork. Another thread may hold the
    // allocator's lock at that moment, so the forked child must not allocate memory.
    c_string_list_t argv = child_arguments(program, arguments);
    c_string_list_t env = child_environment(true);
    char **argvData = argv.data();
    char **envData = env.data();
    const QByteArray path = QFile::encodeName(program);
    const QByteArray folder = QFile::encodeName(QFileInfo(program).absolutePath());

    int pipefd[2];
    if (::pipe2(pipefd, O_CLOEXEC) != 0) {
        error = errno;
        return 0;
    }
    const pid_t middle = ::fork();
    if (middle < 0) {
        error = errno;
        ::close(pipefd[0]);
        ::close(pipefd[1]);
        return 0;
    }
    if (middle == 0) {
        ::close(pipefd[0]);
        ::setsid();
        int execPipe[2];
        // This pipe tells whether exec worked: success closes its writing end, so the reader gets
        // zero bytes, while a failure sends the errno value.
        if (::pipe2(execPipe, O_CLOEXEC) != 0)
            ::_exit(127);
        const pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::close(execPipe[0]);
            // The signal mask survives both fork and exec, so it is cleared here for the new
            // program.
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
#ifdef SYS_close_range
            // Everything past the standard streams closes on exec, the exec pipe included.
            ::syscall(SYS_close_range, STDERR_FILENO + 1, ~0U, CLOSE_RANGE_CLOEXEC);
#endif
            // A folder that cannot be entered is reported the same way as a failed exec, with the
            // errno of chdir.
            if (::chdir(folder.constData()) == 0)
                ::execve(path.constData(), argvData, envData);
            const int execError = errno;
            write_all(execPipe[1], &execError, sizeof execError);
            ::_exit(127);
        }
        ::close(execPipe[1]);
        int result[2] = {static_cast<int>(grandchild), grandchild < 0 ? errno : 0};
        if (grandchild > 0) {
            int execError = 0;
            ssize_t got;
            do {
                got = ::read(execPipe[0], &execError, sizeof execError);
            } while (got < 0 && errno == EINTR);
            if (got == static_cast<ssize_t>(sizeof execError))
                result[1] = execError; // exec failed; the grandchild exits by itself
        }
        // The pid and the error travel together, because only this middle process knows the
        // grandchild's id.
        write_all(pipefd[1], result, sizeof result);
        ::_exit(0);
    }
    ::close(pipefd[1]);
    int result[2] = {0, EIO};
    // Our copy of the writing end is closed before this read; otherwise a middle process that died
    // early would leave it blocked for good.
    const bool got = read_all(pipefd[0], result, sizeof result);
    ::close(pipefd[0]);
    int status = 0;
    // The middle process is our direct child and exits at once; collecting it here avoids a
    // zombie.
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    if (!got) {
        error = EIO;
        return 0;
    }
    // For a missing program the result holds the grandchild's pid and ENOENT; the error wins, and
    // the caller gets 0 instead of the id of a process that is ending.
    error = result[1];
    return error == 0 ? static_cast<pid_t>(result[0]) : 0;
}

} // namespace

void vex_mac_create_process_with_not_inherit(const QString &program, const QList<QString> &arguments, void *context,
                                             vex_process_started_cb_t callback)
{
    const QString path = QDir::cleanPath(QFileInfo(program).absoluteFilePath());
    int error = 0;
    const pid_t pid = spawn_detached(path, arguments, error);
    const bool success = pid > 0;
    if (!success)
        vex_set_last_error(static_cast<unsigned>(error));

    std::string name;
    if (success)
        vex::detail::process_is_listed(static_cast<uint32_t>(pid), &name);
    const QByteArray programText = path.toUtf8();
    const QByteArray errorText = success ? QByteArray()
                                         : QStringLiteral(" error code:%1 - msg:%2")
                                               .arg(error)
                                               .arg(QString::fromLocal8Bit(std::strerror(error)))
                                               .toUtf8();
    VEX_UTIL_INFO("Process",
                  "mac process status: create process with program, pid is %d , program is %s, processName is %s , "
                  "isRunning is %d%s",
                  static_cast<int>(pid), programText.constData(), name.c_str(), success ? 1 : 0, errorText.constData());
    // Without a callback the caller can learn of a failure only from the last error set above.
    if (!callback)
        return;
    const int processId = static_cast<int>(pid);
    QCoreApplication *app = QCoreApplication::instance();
    if (app && vex_get_qobject_id(app) != 0) {
        // The lambda copies its values, so it does not depend on this function's locals. The
        // context pointer is merely passed through and must stay valid until the callback has run.
        vex_async_call(vex::QObjectPtr<QObject>(app),
                       [callback, context, success, processId]() { callback(context, success, processId); });
    } else {
        // With no application object to deliver through, the callback runs directly, before this
        // function returns.
        callback(context, success, processId);
    }
}
