#pragma once

// A mosquitto broker on 127.0.0.1 for the program's live-status messages.

#include "ChildProcess.h"

#include <QString>

namespace vex::localsvc {

class Broker
{
public:
    // Listens on the preferred port, or a free one when that is taken (0: a free one);
    // its configuration and log go into the folder.
    bool start(quint16 preferredPort, const QString &folder, QString *error);
    void stop() { m_process.stop(); }
    bool running() { return m_process.running(); }
    quint16 port() const { return m_port; }
    qint64 processId() const { return m_process.pid(); }

private:
    ChildProcess m_process;
    quint16 m_port = 0;
};

// A port on 127.0.0.1 that can be listened on now: the preferred one when it can, else a free one.
quint16 usablePort(quint16 preferred);
// Waits until 127.0.0.1:port accepts connections.
bool waitListening(quint16 port, int timeoutMs);

} // namespace vex::localsvc
