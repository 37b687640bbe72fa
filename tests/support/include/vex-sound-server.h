#pragma once
// A private PulseAudio server in the test's own runtime folder (a local socket
// only), with the modules a test asks for (a null sink by default), so that
// audio devices and monitoring are available.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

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
        // A busy machine can take a while to load the modules. The socket's file comes before the
        // server listens on it: a client in between is refused, so wait until one is taken.
        const QString socket = runtime + QStringLiteral("/pulse/native");
        return QTest::qWaitFor([&] { return accepts(socket) || server.state() == QProcess::NotRunning; }, 30000) &&
               server.state() != QProcess::NotRunning;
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
    static bool accepts(const QString &path)
    {
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un address{};
        if (!QFileInfo::exists(path) || size_t(name.size()) >= sizeof(address.sun_path))
            return false;
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        const bool connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
        ::close(fd);
        return connected;
    }

    QProcess server;
};

} // namespace vex::test
