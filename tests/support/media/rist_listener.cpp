// The RIST receiver of the tests: `ffmpeg -i rist://@127.0.0.1:PORT` copying into an MPEG-TS file.
#include "vex-rist-listener.h"

#include "vex-media-servers.h"

#include <QHostAddress>
#include <QThread>
#include <QUdpSocket>

namespace vex::test {

namespace {

// Without data for this long the receiver's reads fail and ffmpeg finishes the file.
constexpr int kIdleTimeoutUs = 10000000;

} // namespace

RistListener::~RistListener()
{
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(5000);
    }
}

bool RistListener::start(const QString &file, QString *error)
{
    m_port = free_udp_port();
    m_process = std::make_unique<QProcess>();
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                      QStringLiteral("-y"), QStringLiteral("-rw_timeout"), QString::number(kIdleTimeoutUs),
                      QStringLiteral("-i"), QStringLiteral("rist://@127.0.0.1:%1").arg(m_port), QStringLiteral("-c"),
                      QStringLiteral("copy"), QStringLiteral("-f"), QStringLiteral("mpegts"), file});
    if (!m_process->waitForStarted(10000)) {
        *error = QStringLiteral("ffmpeg did not start: ") + m_process->errorString();
        return false;
    }
    // Give the receiver a moment to bind its socket.
    for (int i = 0; i < 50; ++i) {
        QUdpSocket socket;
        if (!socket.bind(QHostAddress::LocalHost, m_port))
            return true; // taken: ffmpeg is listening
        socket.close();
        if (m_process->state() == QProcess::NotRunning)
            break;
        QThread::msleep(100);
    }
    *error = QStringLiteral("the RIST listener did not bind: ") + QString::fromLocal8Bit(m_process->readAll());
    return false;
}

bool RistListener::wait_finished(int timeout_ms)
{
    if (!m_process)
        return false;
    const bool finished = m_process->waitForFinished(timeout_ms);
    if (!finished) {
        m_process->terminate();
        if (!m_process->waitForFinished(5000))
            m_process->kill();
        m_process->waitForFinished(5000);
    }
    m_log += QString::fromLocal8Bit(m_process->readAll());
    return finished;
}

QString RistListener::url() const
{
    return QStringLiteral("rist://127.0.0.1:%1").arg(m_port);
}

} // namespace vex::test
