#pragma once
// A private PulseAudio server in the test's own runtime folder (a local socket
// only), with the modules a test asks for (a null sink by default), so that
// audio devices and monitoring are available.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>

namespace vex::test {

class SoundServer
{
public:
    // Each module is a name with its arguments, as "module-null-source source_name=mic".
    bool start(const QStringList &modules = {QStringLiteral("module-null-sink")})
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
        QStringList arguments{"-n",
                              "--daemonize=no",
                              "--exit-idle-time=-1",
                              "--disable-shm=yes",
                              "--use-pid-file=no",
                              "--log-target=stderr"};
        for (const QString &module : modules)
            arguments << QStringLiteral("-L") << module;
        arguments << QStringLiteral("-L") << QStringLiteral("module-native-protocol-unix");
        server.start(QStringLiteral("pulseaudio"), arguments);
        if (!server.waitForStarted(30000))
            return false;
        // A busy machine can take a while to load the modules.
        const QString socket = runtime + QStringLiteral("/pulse/native");
        return QTest::qWaitFor([&] { return QFileInfo::exists(socket) || server.state() == QProcess::NotRunning; },
                               30000) &&
               QFileInfo::exists(socket);
    }
    ~SoundServer() { stop(); }
    void stop()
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

} // namespace vex::test
