#include "vex-studio-run.h"

#include <QCborValue>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <algorithm>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSettings>
#include <QThread>
#include <QUuid>

#include <signal.h>

namespace vex::test {

namespace {

QString configHome()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config"));
}

} // namespace

StudioRun::StudioRun() : m_environment(QProcessEnvironment::systemEnvironment())
{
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
}

QString StudioRun::program()
{
    return QStringLiteral(VEX_STUDIO_PROGRAM);
}

bool StudioRun::haveDisplay()
{
    return !qEnvironmentVariable("DISPLAY").isEmpty();
}

void StudioRun::enableLocalLog()
{
    QSettings defaults(configHome() + QStringLiteral("/vexillive/com.vexillive.VexilRazeStudio.conf"),
                       QSettings::IniFormat);
    defaults.setValue(QStringLiteral("LocalLog"), true);
    defaults.sync();
}

bool StudioRun::writeSignedInUser(const QString &home)
{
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
    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(m_environment);
    m_process->setProcessChannelMode(QProcess::SeparateChannels);
    QStringList all = arguments;
    if (!std::any_of(all.cbegin(), all.cend(),
                     [](const QString &a) { return a.startsWith(QLatin1String("--log-vexil-session=")); }))
        all.append(QStringLiteral("--log-vexil-session=") + m_session);
    m_process->start(program(), all);
    return m_process->waitForStarted(10000);
}

QString StudioRun::log() const
{
    QString text;
    const QStringList roots{QDir::homePath()};
    for (const QString &root : roots) {
        QDirIterator it(root, {QStringLiteral("*.txt")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.contains(QStringLiteral("/VexilRazeStudio/log/") + m_session + QLatin1Char('/')))
                continue;
            QFile file(path);
            if (file.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(file.readAll());
        }
    }
    return text;
}

bool StudioRun::waitForLog(const QString &text, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!log().contains(text)) {
        if (deadline.hasExpired() || !m_process || m_process->state() == QProcess::NotRunning)
            return log().contains(text);
        QCoreApplication::processEvents();
        QThread::msleep(50);
    }
    return true;
}

void StudioRun::interrupt()
{
    if (m_process && m_process->processId() > 0)
        ::kill(pid_t(m_process->processId()), SIGINT);
}

bool StudioRun::waitForExit(int timeoutMs)
{
    if (!m_process)
        return false;
    if (m_process->state() == QProcess::NotRunning)
        return true;
    const bool done = m_process->waitForFinished(timeoutMs);
    m_output += m_process->readAllStandardOutput();
    return done;
}

int StudioRun::exitCode() const
{
    return m_process ? m_process->exitCode() : -1;
}

QProcess::ExitStatus StudioRun::exitStatus() const
{
    return m_process ? m_process->exitStatus() : QProcess::CrashExit;
}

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
        if (!cmdline.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = cmdline.readAll();
        const QByteArray exe = QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(entry)).toUtf8();
        if (line.contains(text.toUtf8()) && exe.startsWith(bin.toUtf8()))
            found.append(pid);
    }
    return found;
}

QJsonObject readReport(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
}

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
