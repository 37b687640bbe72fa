#pragma once

// A real MQTT broker on 127.0.0.1 for tests: mosquitto on a free port with a
// configuration of its own (loopback only, no persistence), and the
// mosquitto_pub client to publish to it.

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace vex::test {

class MqttBroker
{
public:
    MqttBroker();
    ~MqttBroker();
    // Starts mosquitto and waits until it accepts connections; false with the
    // reason. A later start() after stop() uses the same port again.
    bool start(QString *error);
    void stop();
    bool running() const;
    quint16 port() const { return m_port; }
    // Before start(): the port to listen on (0, the default: a free one).
    void set_port(quint16 port) { m_port = port; }
    QString host() const { return QStringLiteral("127.0.0.1"); }
    // Publishes one message with mosquitto_pub (QoS 0); false with the reason.
    bool publish(const QString &topic, const QByteArray &payload, QString *error = nullptr) const;
    // What the broker logged so far (its subscriptions among it), since the last start.
    QString log() const;

private:
    bool launch(QString *error);
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    mutable QByteArray m_log;
};

} // namespace vex::test
