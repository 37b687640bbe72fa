#include "Broker.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace vex::localsvc {

quint16 usablePort(quint16 preferred)
{
    QTcpServer probe;
    if (preferred && probe.listen(QHostAddress::LocalHost, preferred))
        return preferred;
    probe.close();
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

bool waitListening(quint16 port, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (socket.waitForConnected(200))
            return true;
        QThread::msleep(50);
    }
    return false;
}

bool Broker::start(quint16 preferredPort, const QString &folder, QString *error)
{
    // A free port found here can be taken by another program before the broker binds it: the broker
    // then ends at once, and another free port is tried.
    constexpr int kAttempts = 3;
    for (int attempt = 1; attempt <= kAttempts; ++attempt) {
        m_port = usablePort(preferredPort);
        if (!m_port) {
            *error = QStringLiteral("no port for the broker");
            return false;
        }
        const QString config = folder + QStringLiteral("/mosquitto.conf");
        QFile file(config);
        // Loopback only; the messages are the services' own, no account is asked for.
        const QByteArray text = QStringLiteral("listener %1 127.0.0.1\n"
                                               "allow_anonymous true\n"
                                               "persistence false\n"
                                               "log_dest stderr\n")
                                    .arg(m_port)
                                    .toUtf8();
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
            *error = QStringLiteral("cannot write %1").arg(config);
            return false;
        }
        file.close();
        if (!m_process.start(QStringLiteral("mosquitto"), {QStringLiteral("-c"), config},
                             folder + QStringLiteral("/mosquitto.log"), error))
            return false;
        // The port answering while the broker still runs: a listener of another program on a port the
        // broker could not bind would answer too, but the broker would have ended.
        if (waitListening(m_port, 10000) && m_process.running())
            return true;
        const bool ended = !m_process.running();
        m_process.stop();
        *error =
            QStringLiteral("the broker is not listening on port %1 (see %2/mosquitto.log)").arg(m_port).arg(folder);
        if (!ended)
            return false;
    }
    return false;
}

} // namespace vex::localsvc
