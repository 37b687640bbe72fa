/*
 * Runs the studio program as a child process for a test and watches what it does. start() gives it
 * a session id, a library that records addresses, and files for its errors; the waiting methods
 * then poll its logs or its exit. The session id ties things together: log() finds the run's files
 * by it, and the destructor finds the processes left over. The destructor ends those processes
 * first and only then checks the recorded addresses and sanitizer reports, so a test can fail
 * there after its own body has passed.
 */
#include "vex-studio-run.h"

#include <QCborValue>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <algorithm>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSettings>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

namespace vex::test {

namespace {

QString configHome()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config"));
}

// A sanitized build's programs write their reports into the run's folder, not to a pipe no one reads.
constexpr bool kSanitized =
#if defined(__SANITIZE_ADDRESS__)
    true;
#else
    false;
#endif

// Options already in the environment stay in front and the new ones follow after a colon: a=1 and
// b=2 give a=1:b=2.
void appendOptions(QProcessEnvironment &environment, const QString &name, const QString &options)
{
    const QString given = environment.value(name);
    environment.insert(name, given.isEmpty() ? options : given + QLatin1Char(':') + options);
}

} // namespace

StudioRun::StudioRun() : m_environment(QProcessEnvironment::systemEnvironment())
{
    // A fresh id for each object keeps runs that share a home, or run at the same time, from
    // reading each other's logs or killing each other's processes.
    m_session = QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::Id128);
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                         haveDisplay() ? QStringLiteral("xcb") : QStringLiteral("offscreen"));
    // The test main names the build's bundle; the program finds its own.
    m_environment.remove(QStringLiteral("VEX_BUNDLE_DIR"));
}

StudioRun::~StudioRun()
{
    // The exit-watch daemons of this run first, so that they start nothing once the
    // program is gone; then the programs they started again, which share the session.
    const QString session = QStringLiteral("--log-vexil-session=") + m_session;
    // Each call scans /proc anew, so the second pass also finds programs that a daemon started
    // after the first scan. The target of the exe link tells daemons from the rest.
    const auto endSessionPrograms = [&session](bool daemons) {
        for (const qint64 pid : bundleProcessesWith(session)) {
            const bool daemon =
                QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)).endsWith(QLatin1String("/VexilDaemon"));
            if (daemon == daemons)
                ::kill(pid_t(pid), SIGKILL);
        }
    };
    endSessionPrograms(true);
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
    endSessionPrograms(false);

    // Read only after the processes have been killed, so that they add nothing more to the
    // records. EXPECT is used because ASSERT returns from the function, which a destructor does
    // not allow.
    const QStringList off = addressesOffLoopback();
    EXPECT_TRUE(off.isEmpty()) << "the program looked up or reached addresses off this machine:\n"
                               << off.join(QLatin1Char('\n')).toStdString();
    const QString reports = sanitizerReports();
    EXPECT_TRUE(reports.isEmpty()) << "a program of the run reported:\n" << reports.toStdString();
}

QString StudioRun::program()
{
    return QStringLiteral(VEX_STUDIO_PROGRAM);
}

bool StudioRun::haveDisplay()
{
    return !qEnvironmentVariable("DISPLAY").isEmpty();
}

// Call it before start(): sync() puts the setting on disk, where a program started afterwards can
// read it.
void StudioRun::enableLocalLog()
{
    QSettings defaults(configHome() + QStringLiteral("/vexillive/com.vexillive.VexilRazeStudio.conf"),
                       QSettings::IniFormat);
    defaults.setValue(QStringLiteral("LocalLog"), true);
    defaults.sync();
}

bool StudioRun::writeSignedInUser(const QString &home)
{
    // An existing file is left alone, so a second start in the same home keeps whatever the
    // program has stored there since.
    const QString path = home + QStringLiteral("/VexilRazeStudio/user/cache");
    if (QFileInfo::exists(path))
        return true;
    // The account as a sign-in stores it; its secrets move to the secret store at the first read.
    const QJsonObject account{{QStringLiteral("token"), QStringLiteral("stand-in-session-token")},
                              {QStringLiteral("userCode"), QStringLiteral("U-test")},
                              {QStringLiteral("hashedUserCode"), QStringLiteral("H-test")},
                              {QStringLiteral("email"), QStringLiteral("tester@example.com")},
                              {QStringLiteral("nickname"), QStringLiteral("tester")},
                              {QStringLiteral("authType"), QStringLiteral("email")},
                              {QStringLiteral("login_name"), QStringLiteral("email")},
                              {QStringLiteral("ZEO_SES"), QStringLiteral("ZEO_SES=stand-in-session")}};
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile replaces the target only at commit(), which also returns false when the write
    // before it failed; the file is never left half written.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QCborValue::fromJsonValue(account).toCbor());
    return file.commit();
}

bool StudioRun::start(const QStringList &arguments)
{
    if (m_signedIn)
        writeSignedInUser(m_environment.value(QStringLiteral("XDG_CONFIG_HOME"), configHome()));
    // Works on a copy, so a second start does not put the recorder into LD_PRELOAD twice or append
    // the sanitizer options again.
    QProcessEnvironment environment = m_environment;
    const QString preload = environment.value(QStringLiteral("LD_PRELOAD"));
    // The recorder goes first, and libraries that were already preloaded follow after a space.
    environment.insert(QStringLiteral("LD_PRELOAD"), preload.isEmpty()
                                                         ? QStringLiteral(VEX_ADDRESS_RECORDER)
                                                         : QStringLiteral(VEX_ADDRESS_RECORDER " ") + preload);
    environment.insert(QStringLiteral("VEX_ADDRESS_LOG"), m_records.filePath(QStringLiteral("addresses.log")));
    if (kSanitized) {
        const QString reports = QStringLiteral("log_path=") + m_records.filePath(QStringLiteral("sanitizer"));
        // The recorder comes before the sanitizer's runtime in the list of libraries.
        appendOptions(environment, QStringLiteral("ASAN_OPTIONS"),
                      reports + QStringLiteral(":verify_asan_link_order=0"));
        appendOptions(environment, QStringLiteral("UBSAN_OPTIONS"), reports);
    }
    // Replacing the object destroys an earlier QProcess, which kills its program if that is still
    // running.
    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(environment);
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    // Into a file that the programs it starts inherit too: no pipe that fills while no one reads it.
    m_process->setStandardErrorFile(m_records.filePath(QStringLiteral("stderr.txt")));
    // A session option given by the caller wins over the run's own. log() and the destructor
    // search for m_session, so they match such a run only if the option carries the same id.
    QStringList all = arguments;
    if (!std::any_of(all.cbegin(), all.cend(),
                     [](const QString &a) { return a.startsWith(QLatin1String("--log-vexil-session=")); }))
        all.append(QStringLiteral("--log-vexil-session=") + m_session);
    m_process->start(m_program.isEmpty() ? program() : m_program, all);
    // True means only that the process was launched, within 10 seconds; use waitForLog() to learn
    // that it has reached some point.
    return m_process->waitForStarted(10000);
}

namespace {

// The local log files under the test's home whose path the filter takes, joined.
template <typename Filter> QString joinedLogs(Filter takes)
{
    QString text;
    // QDir::Hidden lets the search enter folders such as .config, where the logs lie by default.
    // Files come in directory order, which need not be the order in time.
    QDirIterator it(QDir::homePath(), {QStringLiteral("*.txt")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.contains(QStringLiteral("/VexilRazeStudio/log/")) || !takes(path))
            continue;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(file.readAll());
    }
    return text;
}

// The slashes on both sides make the match exact: session test-1 does not take the folder of
// test-12.
QString sessionFolder(const QString &session)
{
    return QStringLiteral("/VexilRazeStudio/log/") + session + QLatin1Char('/');
}

} // namespace

QString StudioRun::log() const
{
    const QString folder = sessionFolder(m_session);
    return joinedLogs([&folder](const QString &path) { return path.contains(folder); });
}

// With an empty session the filter takes every log; otherwise it leaves out that session's folder.
QString StudioRun::everyLog(const QString &exceptSession)
{
    const QString folder = exceptSession.isEmpty() ? QString() : sessionFolder(exceptSession);
    return joinedLogs([&folder](const QString &path) { return folder.isEmpty() || !path.contains(folder); });
}

// Reads the logs from disk again about every 50 ms. It gives up at the deadline or once the
// program has ended, so a crash does not cost the full timeout.
bool StudioRun::waitForLog(const QString &text, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!log().contains(text)) {
        // One more read before giving up catches text written between the loop's check and the
        // program's end.
        if (deadline.hasExpired() || !m_process || m_process->state() == QProcess::NotRunning)
            return log().contains(text);
        // QProcess learns of the exit through the event loop; without this call state() could go
        // on saying that the program runs.
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
    return true;
}

void StudioRun::interrupt()
{
    sendSignal(SIGINT);
}

void StudioRun::sendSignal(int number)
{
    // The pid must be above 0, since kill() with 0 would signal the test's whole process group.
    if (m_process && m_process->processId() > 0)
        ::kill(pid_t(m_process->processId()), number);
}

// Returns false when nothing was started and true when the program has already ended. That case is
// checked first because waitForFinished() returns false for a process that is no longer running.
bool StudioRun::waitForExit(int timeoutMs)
{
    if (!m_process)
        return false;
    if (m_process->state() == QProcess::NotRunning)
        return true;
    const bool done = m_process->waitForFinished(timeoutMs);
    // Keeps the output so far even after a timeout; standardOutput() adds what comes later.
    m_output += m_process->readAllStandardOutput();
    return done;
}

// Gives -1 if nothing was started. The value means something only once the program has ended, so
// call waitForExit() first.
int StudioRun::exitCode() const
{
    return m_process ? m_process->exitCode() : -1;
}

// With no process it reports a crash, so a test that expects a normal exit fails if start() was
// never called.
QProcess::ExitStatus StudioRun::exitStatus() const
{
    return m_process ? m_process->exitStatus() : QProcess::CrashExit;
}

// Reading empties the pipe, so the pieces are gathered in m_output and each call returns
// everything since the beginning.
QByteArray StudioRun::standardOutput()
{
    if (m_process)
        m_output += m_process->readAllStandardOutput();
    return m_output;
}

qint64 StudioRun::processId() const
{
    return m_process ? m_process->processId() : 0;
}

// Finds processes by a piece of their command line and by where their executable lies. The second
// condition leaves out a shell or tool that merely has the same text among its arguments.
QList<qint64> StudioRun::bundleProcessesWith(const QString &text)
{
    QList<qint64> found;
    const QString bin = QFileInfo(program()).absolutePath();
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(entry));
        // A process may end between the listing and this open, so a failure just skips it.
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        // The arguments in cmdline are separated by zero bytes, so the text has to lie within a
        // single argument to match.
        const QByteArray line = cmdline.readAll();
        const QByteArray exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(entry)).toUtf8();
        if (line.contains(text.toUtf8()) && exe.startsWith(bin.toUtf8()))
            found.append(pid);
    }
    return found;
}

bool StudioRun::staysOnLoopback(const QString &line)
{
    const QString what = line.section(QLatin1Char(' '), 1).trimmed().toLower();
    QHostAddress address;
    if (address.setAddress(what))
        return address.isLoopback() || address == QHostAddress::AnyIPv4 || address == QHostAddress::AnyIPv6;
    // The machine's own name is looked up by the log's local-host check; it names this machine.
    char own[256] = {};
    // One byte is held back so that the zeroed buffer always ends in a zero, even if a long name
    // is cut.
    const bool ownName = ::gethostname(own, sizeof(own) - 1) == 0 && what == QString::fromLocal8Bit(own).toLower();
    return ownName || what == QLatin1String("localhost") || what.endsWith(QLatin1String(".localhost")) ||
           what == QLatin1String("ip6-localhost") || what == QLatin1String("ip6-loopback");
}

// Lists each distinct record once. With no log file the list is empty, so an empty result also
// comes from a run that never started.
QStringList StudioRun::addressesOffLoopback() const
{
    QStringList off;
    QFile file(m_records.filePath(QStringLiteral("addresses.log")));
    if (!file.open(QIODevice::ReadOnly))
        return off;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (!line.isEmpty() && !staysOnLoopback(line) && !off.contains(line))
            off.append(line);
    }
    return off;
}

QString StudioRun::sanitizerReports() const
{
    QString text;
    if (!kSanitized)
        return text;
    // The undefined-behaviour checker writes to standard error whatever log_path says.
    QFile errors(m_records.filePath(QStringLiteral("stderr.txt")));
    if (errors.open(QIODevice::ReadOnly)) {
        const QString written = QString::fromUtf8(errors.readAll());
        for (const char *marker : {"runtime error:", "ERROR: AddressSanitizer", "ERROR: LeakSanitizer"}) {
            const qsizetype at = written.indexOf(QLatin1String(marker));
            if (at >= 0) {
                // Goes back to the start of the marker's line. If it is the first line,
                // lastIndexOf() gives -1 and the text begins at 0. At most 6000 characters are
                // quoted.
                const qsizetype from = written.lastIndexOf(QLatin1Char('\n'), at) + 1;
                text += QStringLiteral("standard error:\n") + written.mid(from, 6000) + QLatin1Char('\n');
                break;
            }
        }
    }
    // The sanitizer runtime adds the process id to log_path, so each program of the run that
    // reports has its own file.
    for (const QFileInfo &report :
         QDir(m_records.path()).entryInfoList({QStringLiteral("sanitizer*")}, QDir::Files, QDir::Name)) {
        QFile file(report.filePath());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString written = QString::fromUtf8(file.readAll());
        // The leak checker's own trouble at the exit is no finding about the program: a thread it
        // could not stop (one that was ending), or its tracer failing to stop the threads at all
        // (then nothing was checked, and the lines say so).
        static const QRegularExpression checkerTrouble(
            QStringLiteral("^(==\\d+==Unable to get registers from thread \\d+\\.|Tracer caught signal \\d+: .*|"
                           "==\\d+==LeakSanitizer has encountered a fatal error\\.|==\\d+==HINT: .*)$"));
        // A single line outside the known patterns makes the whole file a finding; a file with
        // nothing but such trouble is dropped.
        bool finding = false;
        for (const QString &line : written.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            finding = finding || !checkerTrouble.match(line.trimmed()).hasMatch();
        if (finding)
            text += report.fileName() + QStringLiteral(":\n") + written;
    }
    return text;
}

// A missing file and one that is only half written both give an empty object, which lets
// waitForReport() simply try again.
QJsonObject readReport(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

// Waits for the key to be present, whatever its value, even null. It does not watch the program,
// so if that ends early the wait lasts until the timeout.
bool waitForReport(const QString &path, const char *key, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!readReport(path).contains(QLatin1String(key))) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

} // namespace vex::test
