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
        server.start(QStringLiteral("pulseaudio"),
                     {"-n", "--daemonize=no", "--exit-idle-time=-1", "--disable-shm=yes", "--use-pid-file=no",
                      "--log-target=stderr", "-L", "module-null-sink", "-L", "module-native-protocol-unix"});
        if (!server.waitForStarted(10000))
            return false;
        const QString socket = runtime + QStringLiteral("/pulse/native");
        return QTest::qWaitFor([&] { return QFileInfo::exists(socket); }, 10000);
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
