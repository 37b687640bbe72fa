// VexilUpdater <source bundle> <destination bundle> <pid> <session> <gcc> <version>
//
// Waits until no process with <pid> runs (checked every 0.3 seconds), replaces
// the destination bundle with a copy of the source bundle and starts the
// destination bundle's program with all of its own arguments.
// The replacement is a plain copy when the destination is writable, otherwise
// this program again through pkexec (argument lists only, never a shell).
// Exit codes: 1 fewer than six arguments, 3 the bundle could not be replaced
// (the installed one is kept and started), 0 otherwise.
//
// VexilUpdater --install-tree <source bundle> <destination bundle>
//   the privileged step: replaces the bundle and exits 0, or 3 on failure.

#include "bundle-install.h"

#include "vex-mac-api.h"

#include <liblog.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>

#include <cstdio>
#include <cstring>

namespace {

constexpr int kExitMissingArguments = 1;
constexpr int kExitNotReplaced = 3;

void logLine(const QString &session, const QString &gcc, const QString &version, const char *text)
{
    std::fprintf(stderr, "VexilUpdater [session %s, gcc %s, version %s] %s\n", qPrintable(session), qPrintable(gcc),
                 qPrintable(version), text);
    VEX_LOG_INFO("VexilUpdater", "%s", text);
}

// The log records of this run carry the studio's session, gcc and version.
struct Logging
{
    Logging(const QString &session, const QString &gcc, const QString &version)
    {
        const QByteArray sessionText = session.toUtf8();
        const QByteArray gccText = gcc.toUtf8();
        const QByteArray versionText = version.toUtf8();
        vex_vexil_log_init(versionText.constData(), "vexil-log", sessionText.constData());
        vex_set_gcc(gccText.constData());
    }
    ~Logging() { vex_log_cleanup(); }
    Logging(const Logging &) = delete;
    Logging &operator=(const Logging &) = delete;
};

bool replaceWithRights(const QString &self, const QString &source, const QString &dest)
{
    const QString pkexec = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
    if (pkexec.isEmpty())
        return false;
    QProcess process;
    process.setProgram(pkexec);
    process.setArguments({self, QStringLiteral("--install-tree"), source, dest});
    process.start();
    if (!process.waitForStarted())
        return false;
    process.waitForFinished(-1);
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--install-tree") == 0) {
        QString error;
        const bool ok =
            vex_install_bundle_tree(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]), &error);
        if (!ok)
            std::fprintf(stderr, "VexilUpdater: %s\n", qPrintable(error));
        return ok ? 0 : kExitNotReplaced;
    }
    if (argc < 7)
        return kExitMissingArguments;

    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString dest = QString::fromLocal8Bit(argv[2]);
    const unsigned pid = QString::fromLocal8Bit(argv[3]).toUInt();
    const QString session = QString::fromLocal8Bit(argv[4]);
    const QString gcc = QString::fromLocal8Bit(argv[5]);
    const QString version = QString::fromLocal8Bit(argv[6]);
    const Logging logging(session, gcc, version);

    logLine(session, gcc, version, "waiting for the studio to quit");
    while (pid > 0 && vex_libutil_api_mac::vex_is_process_running(pid))
        QThread::msleep(300);

    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    const QString resources = QFileInfo(self).absolutePath() + QStringLiteral("/../data");
    if (QFileInfo(resources).isDir())
        QDir::setCurrent(resources);

    bool replaced = false;
    if (vex_can_replace_bundle(dest)) {
        QString error;
        replaced = vex_install_bundle_tree(source, dest, &error);
        if (!replaced)
            logLine(session, gcc, version, qPrintable(QStringLiteral("copy failed: ") + error));
    } else {
        replaced = replaceWithRights(self, source, dest);
        if (!replaced)
            logLine(session, gcc, version, "the privileged copy failed or was refused");
    }

    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const QString program = dest + QStringLiteral("/bin/VexilRazeStudio");
    if (QFileInfo(program).isExecutable()) {
        QProcess started;
        started.setProgram(program);
        started.setArguments(arguments);
        if (!started.startDetached())
            logLine(session, gcc, version, "starting the installed program failed");
    }
    logLine(session, gcc, version, replaced ? "bundle replaced" : "bundle kept");
    return replaced ? 0 : kExitNotReplaced;
}
