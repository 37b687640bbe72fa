#pragma once

// An ffmpeg RIST receiver on 127.0.0.1 for tests: it listens on a free UDP port and writes the MPEG-TS
// it receives into a file, ending by itself a while after the sender has gone.

#include <QProcess>
#include <QString>

#include <memory>

namespace vex::test {

class RistListener
{
public:
    ~RistListener();
    // Listens on a free UDP port and writes what arrives into `file`; false with the reason.
    bool start(const QString &file, QString *error);
    // Waits until the listener ends by itself (no data for a few seconds) or stops it after `timeout_ms`.
    bool wait_finished(int timeout_ms);
    quint16 port() const { return m_port; }
    // "rist://127.0.0.1:PORT", the address a sender connects to.
    QString url() const;
    // What ffmpeg printed (errors only).
    QString log() const { return m_log; }

private:
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    QString m_log;
};

} // namespace vex::test
