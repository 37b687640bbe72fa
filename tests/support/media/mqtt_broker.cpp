// mosquitto on loopback, with mosquitto_pub to publish.
#include "vex-mqtt-broker.h"

#include "vex-media-servers.h"

#include <QFile>

namespace vex::test {

MqttBroker::MqttBroker() : m_dir(std::make_unique<QTemporaryDir>()) {}

MqttBroker::~MqttBroker()
{
    stop();
}

// Does nothing when the broker already runs. `error` must not be null, since this method and
// launch() write through it unchecked.
bool MqttBroker::start(QString *error)
{
    if (running())
        return true;
    if (!m_dir->isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    // A free port picked here that another program takes first is picked again.
    const bool pick = !m_port;
    // A port kept from an earlier start is used again with a single launch, so a restarted broker
    // stays at the same address. `pick` is worked out before the loop because m_port is no longer
    // zero on the second attempt.
    for (int attempt = 1;; ++attempt) {
        if (pick)
            m_port = free_tcp_port();
        if (launch(error))
            return true;
        // The retry relies on mosquitto's own message, which launch() copies into `error`; a
        // failure with another text returns at once.
        if (!pick || attempt == 3 || !error->contains(QLatin1String("Address already in use")))
            return false;
    }
}

bool MqttBroker::launch(QString *error)
{
    const QString conf = m_dir->filePath(QStringLiteral("mosquitto.conf"));
    QFile file(conf);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    // Started as root, mosquitto runs as its own user and cannot write into
    // this folder: it logs to its error output, which log() collects.
    // Anonymous clients are allowed on this loopback listener only: the
    // studio's user name and password are deployment settings the tests set.
    file.write(QStringLiteral("listener %1 127.0.0.1\n"
                              "allow_anonymous true\n"
                              "persistence false\n"
                              "log_timestamp false\n"
                              "log_dest stderr\n"
                              "log_type all\n"
                              "connection_messages true\n")
                   .arg(m_port)
                   .toUtf8());
    // Closing flushes the configuration to disk before mosquitto opens it.
    file.close();
    // The log covers one run, so text from an earlier broker is dropped here.
    m_log.clear();
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->start(QStringLiteral("mosquitto"), {QStringLiteral("-c"), conf});
    if (!m_process->waitForStarted(5000)) {
        *error = QStringLiteral("mosquitto did not start: ") + m_process->errorString();
        m_process.reset();
        return false;
    }
    if (wait_for_own_listener(m_process.get(), QHostAddress::LocalHost, m_port, 100))
        return true;
    *error = QStringLiteral("mosquitto does not listen on port %1: %2")
                 .arg(m_port)
                 .arg(QString::fromUtf8(m_process->readAll()));
    stop();
    return false;
}

// Moves the output still waiting into m_log first, so log() keeps working once the process object
// is gone. Calling it again is harmless.
void MqttBroker::stop()
{
    if (!m_process)
        return;
    m_log += m_process->readAll();
    if (m_process->state() != QProcess::NotRunning) {
        // A polite request comes first and a kill after five seconds, so the two waits together
        // last ten seconds at most.
        m_process->terminate();
        if (!m_process->waitForFinished(5000)) {
            m_process->kill();
            m_process->waitForFinished(5000);
        }
    }
    m_process.reset();
}

bool MqttBroker::running() const
{
    // The process object outlives a broker that exited by itself, so its state is checked too;
    // start() then launches a new one.
    return m_process && m_process->state() == QProcess::Running;
}

// Sends the payload through standard input with -s, which makes all of it one message and lets it
// hold any bytes. Here `error` may be null.
bool MqttBroker::publish(const QString &topic, const QByteArray &payload, QString *error) const
{
    QProcess pub;
    pub.setProcessChannelMode(QProcess::MergedChannels);
    pub.start(QStringLiteral("mosquitto_pub"),
              {QStringLiteral("-h"), host(), QStringLiteral("-p"), QString::number(m_port), QStringLiteral("-t"), topic,
               QStringLiteral("-s")});
    if (!pub.waitForStarted(5000)) {
        if (error)
            *error = pub.errorString();
        return false;
    }
    pub.write(payload);
    // mosquitto_pub reads until end of input, so it would not publish while this channel stays
    // open.
    pub.closeWriteChannel();
    if (!pub.waitForFinished(10000) || pub.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(pub.readAll());
        return false;
    }
    return true;
}

QString MqttBroker::log() const
{
    // readAll() empties the process buffer, so the text is gathered in m_log and each call returns
    // the whole log so far.
    if (m_process)
        m_log += m_process->readAll();
    return QString::fromUtf8(m_log);
}

} // namespace vex::test
