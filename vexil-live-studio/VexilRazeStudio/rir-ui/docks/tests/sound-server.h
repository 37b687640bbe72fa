#pragma once
// A private PulseAudio server with one null sink, in the test's own runtime
// folder (a local socket only), so that audio monitoring is available.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace mixertest {

class SoundServer
{
public:
    bool start()
    {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtime.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty())
            return false;
        server.setProcessChannelMode(QProcess::MergedChannels);
        // Off the session bus: a second server there finds its bus name taken and quits,
        // and test programs running side by side share one bus.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // (no bus at all: without an address it would find one through the X display).
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        environment.remove(QStringLiteral("DISPLAY"));
        server.setProcessEnvironment(environment);
        server.start(QStringLiteral("pulseaudio"),
                     {"-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes", "--use-pid-file=no",
                      "--log-target=stderr", "-L", "module-null-sink", "-L", "module-native-protocol-unix"});
        if (!server.waitForStarted(30000))
            return false;
        // A busy machine can take a while to load the modules.
        const QString socket = runtime + QStringLiteral("/pulse/native");
        return QTest::qWaitFor([&] { return QFileInfo::exists(socket) || server.state() == QProcess::NotRunning; },
                               30000) &&
               QFileInfo::exists(socket);
    }
    ~SoundServer()
    {
        if (server.state() == QProcess::NotRunning)
            return;
        server.terminate();
        if (!server.waitForFinished(5000)) {
            server.kill();
            server.waitForFinished(5000);
        }
    }
    QString output() { return QString::fromLocal8Bit(server.readAll()); }

private:
    QProcess server;
};

} // namespace mixertest
