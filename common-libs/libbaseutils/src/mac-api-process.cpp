#include "vex-mac-api.h"

#include "system-log.h"
#include "x11-windows.h"

#include "own-windows.h"
#include "process-record.h"
#include "vex-app-info.h"
#include "vex-log-callbacks.h"
#include "vex-path.h"
#include "vex-process-identity.h"
#include "vex-single-instance.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QLockFile>
#include <QProcess>
#include <QSet>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <unistd.h>

namespace {

// The process table: the numeric entries of /proc in ascending order.
QList<int> processIds()
{
    QList<int> ids;
    const QStringList names = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        bool ok = false;
        const int pid = name.toInt(&ok);
        if (ok && pid > 0)
            ids.append(pid);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Whether the id names a process, not another thread of one: /proc answers for every thread's id,
// and with ids handed out again quickly a waiter would take an unrelated thread for the process.
bool isProcessLeader(int pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("Tgid:"))
            return line.mid(5).trimmed().toInt() == pid;
    return false;
}

// The command name of a live process (zombies have ended); empty when none.
std::optional<QByteArray> processCommand(int pid)
{
    if (!isProcessLeader(pid))
        return std::nullopt;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray text = stat.readAll();
    const qsizetype open = text.indexOf('(');
    const qsizetype close = text.lastIndexOf(')');
    if (open < 0 || close < open)
        return std::nullopt;
    const QByteArray rest = text.mid(close + 1).trimmed();
    if (rest.startsWith('Z') || rest.startsWith('X'))
        return std::nullopt;
    return text.mid(open + 1, close - open - 1);
}

// The value of one variable in a process's starting environment; empty when unset or unreadable.
QByteArray environmentValue(int pid, const QByteArray &name)
{
    QFile file(QStringLiteral("/proc/%1/environ").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray prefix = name + '=';
    for (const QByteArray &entry : file.readAll().split('\0'))
        if (entry.startsWith(prefix))
            return entry.mid(prefix.size());
    return {};
}

// A process of this program's desktop session: the same user and, where this program has an X
// display, the same display. /proc lists every user's processes, so without this test another
// user's camera-effects program, or one on another desktop of the machine, would be taken for this
// user's: the studio would count it as running, send its requests to it and never start its own.
bool inOwnSession(int pid)
{
    if (pid == static_cast<int>(::getpid()))
        return true;
    const QFileInfo entry(QStringLiteral("/proc/%1").arg(pid));
    if (!entry.exists() || entry.ownerId() != ::getuid())
        return false;
    const QByteArray display = qgetenv("DISPLAY");
    return display.isEmpty() || environmentValue(pid, "DISPLAY") == display;
}

// When a process started, in seconds since 1970; 0 when /proc cannot tell.
double launchSeconds(int pid)
{
    const std::optional<uint64_t> ticks = vex::processStartTicks(pid);
    const long perSecond = ::sysconf(_SC_CLK_TCK);
    QFile stat(QStringLiteral("/proc/stat"));
    if (!ticks || perSecond <= 0 || !stat.open(QIODevice::ReadOnly))
        return 0;
    for (QByteArray line = stat.readLine(); !line.isEmpty(); line = stat.readLine()) {
        if (line.startsWith("btime "))
            return double(line.mid(6).trimmed().toLongLong()) + double(*ticks / uint64_t(perSecond));
    }
    return 0;
}

bool activateOwnWindows()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app)
        return false;
    bool any = false;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible())
            continue;
        vex::own_windows::raiseWithToolWindows(window);
        window->requestActivate();
        any = true;
    }
    return any;
}

QStringList desktopExec(const QString &desktopFile)
{
    QFile file(desktopFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inEntry = false;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (inEntry && line.startsWith(QStringLiteral("Exec="))) {
            QStringList parts = QProcess::splitCommand(line.mid(5));
            // Field codes (%f, %U, ...) name files to open; none are given.
            parts.erase(std::remove_if(parts.begin(), parts.end(),
                                       [](const QString &p) { return p.size() == 2 && p.startsWith('%'); }),
                        parts.end());
            return parts;
        }
    }
    return {};
}

} // namespace

bool vex::detail::process_in_own_session(uint32_t pid)
{
    return pid > 0 && processCommand(static_cast<int>(pid)).has_value() && inOwnSession(static_cast<int>(pid));
}

bool vex_libutil_api_mac::vex_is_process_running(int pid, char *name, int length)
{
    if (!name || length < 1)
        return false;
    const std::optional<QByteArray> command = processCommand(pid);
    if (!command)
        return false;
    std::strncpy(name, command->constData(), static_cast<size_t>(length));
    name[length - 1] = '\0';
    return true;
}

bool vex_libutil_api_mac::vex_is_process_running(const char *name, int &pid)
{
    if (!name || std::strlen(name) > 16)
        return false;
    for (int candidate : processIds()) {
        const std::optional<QByteArray> command = processCommand(candidate);
        if (command && *command == name && inOwnSession(candidate)) {
            pid = candidate;
            return true;
        }
    }
    return false;
}

bool vex_libutil_api_mac::vex_is_process_running(unsigned pid)
{
    return pid > 0 && processCommand(static_cast<int>(pid)).has_value();
}

std::optional<VEXRunningApplication> vex_libutil_api_mac::vex_current_user_proccess(unsigned pid)
{
    // Only this user's programs of this desktop are its running applications.
    if (pid == 0 || !processCommand(static_cast<int>(pid)) || !inOwnSession(static_cast<int>(pid)))
        return std::nullopt;
    VEXRunningApplication app;
    app.processIdentifier = pid;
    const bool self = static_cast<int>(pid) == vex_current_process_id();
    app.executablePath = self && QCoreApplication::instance()
                             ? QCoreApplication::applicationFilePath()
                             : QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
    if (comm.open(QIODevice::ReadOnly))
        app.localizedName = QString::fromUtf8(comm.readAll()).trimmed();
    if (!app.executablePath.isEmpty()) {
        const QString bundle = QDir::cleanPath(QFileInfo(app.executablePath).absolutePath() + QStringLiteral("/.."));
        app.bundleIdentifier = vex_read_bundle_info(bundle).identifier;
    }
    app.launchSeconds = launchSeconds(static_cast<int>(pid));
    return app;
}

QString vex_libutil_api_mac::runCommandAndReturnErrorWithAdminPrivilege(const QStringList &command, bool admin)
{
    // An argument list, never a shell text: no argument can change which command runs. With
    // administrator rights the command runs through pkexec, which asks for the password.
    const QString shown = command.join(QLatin1Char(' '));
    const auto failed = [&shown](const QString &error) {
        return QStringLiteral("Failed to install %1, error is %2").arg(shown, error);
    };
    if (command.isEmpty() || command.first().isEmpty())
        return failed(QStringLiteral("no command"));
    QStringList arguments = command;
    QString program = arguments.takeFirst();
    if (admin) {
        arguments.prepend(program);
        program = QStringLiteral("pkexec");
    }
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(-1))
        return failed(process.errorString());
    process.closeWriteChannel();
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit)
        return failed(QStringLiteral("it ended by a signal"));
    if (process.exitCode() != 0) {
        const QString output = QString::fromUtf8(process.readAllStandardError()).trimmed();
        const QString status = QStringLiteral("exit status %1").arg(process.exitCode());
        return failed(output.isEmpty() ? status : status + QStringLiteral(": ") + output);
    }
    return QString();
}

int vex_libutil_api_mac::vex_current_process_id()
{
    return static_cast<int>(::getpid());
}

QList<QString> vex_libutil_api_mac::vex_cmdlines()
{
    QList<QString> arguments;
    QFile file(QStringLiteral("/proc/self/cmdline"));
    if (!file.open(QIODevice::ReadOnly))
        return arguments;
    QByteArray data = file.readAll();
    if (data.endsWith('\0'))
        data.chop(1);
    for (const QByteArray &part : data.split('\0'))
        arguments.append(QString::fromUtf8(part));
    return arguments;
}

QList<qint64> vex_libutil_api_mac::vex_running_app_pids(const QString &bundleId)
{
    QList<qint64> pids;
    if (bundleId.isEmpty())
        return pids;
    const int self = vex_current_process_id();
    const bool isMain = bundleId == vex_main_bundle_identifier();
    // A program installed under the identifier: the executable its desktop entry starts.
    QSet<QString> installed;
    QList<QString> desktopFiles;
    vex_get_install_app_list(bundleId, desktopFiles);
    for (const QString &desktop : desktopFiles) {
        const QStringList command = desktopExec(desktop);
        if (command.isEmpty())
            continue;
        const QString program =
            QDir::isAbsolutePath(command.first()) ? command.first() : QStandardPaths::findExecutable(command.first());
        const QString canonical = QFileInfo(program).canonicalFilePath();
        if (!canonical.isEmpty())
            installed.insert(canonical);
    }
    QHash<QString, QString> identifiers;
    for (int pid : processIds()) {
        if (pid == self) {
            if (isMain)
                pids.append(pid);
            continue;
        }
        const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
        if (exe.isEmpty() || !processCommand(pid))
            continue;
        if (installed.contains(exe)) {
            pids.append(pid);
            continue;
        }
        const QString bundle = QDir::cleanPath(QFileInfo(exe).absolutePath() + QStringLiteral("/.."));
        auto it = identifiers.find(bundle);
        if (it == identifiers.end())
            it = identifiers.insert(bundle, vex_read_bundle_info(bundle).identifier);
        if (*it == bundleId)
            pids.append(pid);
    }
    return pids;
}

namespace {

// Whether the process shows windows on the X server and none of them is mapped (withdrawn or
// minimised); false when there is no display or it has no window there.
bool windowsAllHidden(int pid)
{
    const std::optional<QList<vex::x11::ClientWindow>> windows = vex::x11::clientWindows();
    if (!windows)
        return false;
    const QList<vex::x11::ClientWindow> own = vex::x11::windowsOf(*windows, {pid});
    return !own.isEmpty() &&
           std::none_of(own.cbegin(), own.cend(), [](const vex::x11::ClientWindow &window) { return window.viewable; });
}

// The eight lines that describe the application about to be activated; without
// one running under that id they show no values.
void logActivationTarget(int pid)
{
    const bool self = pid == vex_libutil_api_mac::vex_current_process_id();
    const QString exe = pid <= 0 ? QString()
                        : self   ? QCoreApplication::applicationFilePath()
                                 : QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
    const bool running = !exe.isEmpty();
    QString name;
    if (running) {
        QFile comm(QStringLiteral("/proc/%1/comm").arg(pid));
        if (comm.open(QIODevice::ReadOnly))
            name = QString::fromUtf8(comm.readAll()).trimmed();
    }
    const QString bundle = running ? QDir::cleanPath(QFileInfo(exe).absolutePath() + QStringLiteral("/..")) : QString();
    auto *gui = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    const bool active = self && gui && QGuiApplication::applicationState() == Qt::ApplicationActive;
    vex::detail::system_log("mac launcher status : activiate running app fileName is %s",
                            qUtf8Printable(running ? QFileInfo(exe).fileName() : QString()));
    vex::detail::system_log("mac launcher status : activiate running app localizedName is %s", qUtf8Printable(name));
    vex::detail::system_log("mac launcher status : activiate running app executableURL is %s",
                            qUtf8Printable(running ? QUrl::fromLocalFile(exe).toString() : QString()));
    vex::detail::system_log("mac launcher status : activiate running app processIdentifier is %d", running ? pid : 0);
    vex::detail::system_log("mac launcher status : activiate running app bundleURL is %s",
                            qUtf8Printable(running ? QUrl::fromLocalFile(bundle).toString() : QString()));
    vex::detail::system_log("mac launcher status : activiate running app isHidden is %d",
                            running && windowsAllHidden(pid) ? 1 : 0);
    vex::detail::system_log("mac launcher status : activiate running app isActive is %d", active ? 1 : 0);
    vex::detail::system_log("mac launcher status : activiate running app isFinishedLaunching is %d", running ? 1 : 0);
}

} // namespace

bool vex_libutil_api_mac::vex_activiate_app_pid(int pid)
{
    logActivationTarget(pid);
    if (pid == vex_current_process_id())
        return activateOwnWindows();
    VEXSingleInstance *single = VEXSingleInstance::instance();
    if (!single->programName().isEmpty() && !single->isPrimary()) {
        qint64 holder = 0;
        QString host;
        QString app;
        QLockFile lock(VEXSingleInstance::lockPath(single->programName()));
        if (lock.getLockInfo(&holder, &host, &app) && holder == pid)
            return single->activateOtherInstance();
    }
    // Another program: its windows on the X server.
    return pid > 0 && vex_activate_windows_of_pid(pid);
}

bool vex_libutil_api_mac::vex_activiate_app()
{
    return vex_activiate_app_pid(vex_current_process_id());
}

bool vex_libutil_api_mac::vex_activiate_mac_app_except_self()
{
    return VEXSingleInstance::instance()->activateOtherInstance();
}

bool vex_libutil_api_mac::vex_activiate_app_bundle_id(const char *bundleId)
{
    if (!bundleId || !*bundleId)
        return false;
    const bool studio = QString::fromUtf8(bundleId) == vex_main_bundle_identifier();
    if (studio) {
        if (VEXSingleInstance::instance()->isPrimary())
            return activateOwnWindows();
        if (VEXSingleInstance::instance()->activateOtherInstance())
            return true;
    }
    // Another application, or the studio seen from one of its helper programs (which take no part in
    // the single-instance check): the first running one under that identifier, not this process.
    const int self = vex_current_process_id();
    for (qint64 pid : vex_running_app_pids(QString::fromUtf8(bundleId))) {
        if (pid != self)
            return vex_activiate_app_pid(int(pid));
    }
    return false;
}

void vex_libutil_api_mac::vex_activate_vexil_as_active_app()
{
    activateOwnWindows();
}

bool vex_libutil_api_mac::vex_is_app_running(const char *bundleId)
{
    if (!bundleId)
        return false;
    return !vex_running_app_pids(QString::fromUtf8(bundleId)).isEmpty();
}

bool vex_libutil_api_mac::vex_launch_app(const char *bundleId, const char *name)
{
    if (!bundleId || !name)
        return false;
    // The installed entry counts only when the program it starts carries the application's name.
    QString desktop;
    QStringList command;
    if (vex_is_install_app(QString::fromUtf8(bundleId), desktop))
        command = desktopExec(desktop);
    if (!command.isEmpty() && command.first().contains(QString::fromUtf8(name))) {
        const QString program = command.takeFirst();
        return QProcess::startDetached(program, command);
    }
    // Otherwise a program of that name on the search path.
    const QString fallback = QStandardPaths::findExecutable(QString::fromUtf8(name));
    if (fallback.isEmpty()) {
        VEX_UTIL_INFO("Process", "launch app failed, %s is not installed", bundleId);
        return false;
    }
    return QProcess::startDetached(fallback, {});
}

bool vex_libutil_api_mac::vex_check_mac_app_is_existed(const wchar_t *name)
{
    if (!name)
        return false;
    const QString program = QString::fromWCharArray(name);
    // Every instance of the program in this session, with its launch time.
    for (qint64 pid : vex_running_app_pids(vex_main_bundle_identifier())) {
        const QString exe = pid == vex_current_process_id()
                                ? QCoreApplication::applicationFilePath()
                                : QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
        if (QFileInfo(exe).fileName() != program)
            continue;
        VEX_UTIL_INFO("Process", "%s running app pid:%d timestamp:%.f", qPrintable(program), int(pid),
                      launchSeconds(int(pid)));
    }
    // The decision is the per-user lock of the single-instance server, not the earliest launch time: the
    // lock is taken atomically, so two starts at the same moment never both run, and its owner is the one
    // instance whose server takes the wake-up and the handed-over arguments of a later start.
    QStringList arguments = vex_cmdlines();
    const bool other = VEXSingleInstance::instance()->checkOtherInstance(program, arguments);
    VEX_UTIL_INFO("Process", "%s running app pid:%d other instance:%s", qPrintable(program), vex_current_process_id(),
                  vex_bool_2_string(other));
    return other;
}

bool vex_libutil_api_mac::vex_restart_mac_app(const QList<QString> &arguments)
{
    const QString relauncher = vex_get_app_executable_dir() + QStringLiteral("/VexilRelaunch");
    const QString executable = vex_get_app_macos_dir();
    const QString pid = QString::number(vex_current_process_id());
    QStringList relauncherArguments{executable, pid};
    relauncherArguments.append(arguments);
    QProcess process;
    process.setProgram(relauncher);
    process.setArguments(relauncherArguments);
    const bool started = process.startDetached();
    const QString error = started ? QStringLiteral("(null)") : process.errorString();
    vex::detail::system_log("vex_restart_mac_app start daemonPath is %s, bundlePath is %s,pid is %s,error is %s",
                            qUtf8Printable(relauncher), qUtf8Printable(executable), qUtf8Printable(pid),
                            qUtf8Printable(error));
    // A relauncher that did not start is a failed restart, not a success: the result says so.
    return started;
}

bool vex_libutil_api_mac::install_mac_package(const QString &sourceBundle, const QString &destBundle,
                                              const std::string &session, const std::string &gcc, const char *version)
{
    // The copy tool of the new bundle runs, not the installed one (a bundle keeps its programs in bin/).
    const QString updater = QDir::cleanPath(sourceBundle + QStringLiteral("/bin/VexilUpdater"));
    const QString pid = QString::number(vex_current_process_id());
    VEX_UTIL_INFO("Process", "mac update status: start launch ditto process, vexil session is %s, vexil pid is %s",
                  session.c_str(), qPrintable(pid));
    vex::log_info_cb()(true, "Process", __FILE__, __LINE__, 3,
                       "mac update status: start launch ditto process, source bundle path is %s , dest bundle path "
                       "is %s , app path is %s",
                       qPrintable(sourceBundle), qPrintable(destBundle), qPrintable(updater));
    QProcess process;
    process.setProgram(updater);
    process.setArguments({sourceBundle, destBundle, pid, QString::fromStdString(session), QString::fromStdString(gcc),
                          QString::fromUtf8(version ? version : "")});
    process.setWorkingDirectory(vex_get_app_resource_dir());
    // The updater keeps our environment: here it also starts the installed program, which needs
    // the session's folders and settings.
    qint64 started = 0;
    const bool ok = process.startDetached(&started);
    const QFileInfo tool(updater);
    const int code = ok ? 0 : !tool.exists() ? ENOENT : !tool.isExecutable() ? EACCES : EIO;
    const QString detail =
        QStringLiteral(" error code:%1 - msg:%2").arg(code).arg(ok ? QStringLiteral("(null)") : process.errorString());
    VEX_UTIL_INFO("Process", "mac update status: launch VEXILLauncher Process,result is %s,%s", vex_bool_2_string(ok),
                  qUtf8Printable(detail));
    return ok;
}

bool vex_libutil_api_mac::vex_is_lens_has_run()
{
    const QString preferences = vex_get_user_folder(VexUserFolder::Config) + QStringLiteral("/vexillive/") +
                                vex_lens_bundle_identifier() + QStringLiteral(".conf");
    if (!QFileInfo::exists(preferences))
        return false;
    return QSettings(preferences, QSettings::IniFormat).value(QStringLiteral("kLensHasRunKey"), false).toBool();
}

bool vex_libutil_api_mac::vex_lens_needs_reboot()
{
    // No system extensions here: the lens application notes in its preferences that its
    // updated camera driver waits for a restart.
    const QString preferences = vex_get_user_folder(VexUserFolder::Config) + QStringLiteral("/vexillive/") +
                                vex_lens_bundle_identifier() + QStringLiteral(".conf");
    if (!QFileInfo::exists(preferences))
        return false;
    return QSettings(preferences, QSettings::IniFormat).value(QStringLiteral("kLensNeedsRebootKey"), false).toBool();
}
