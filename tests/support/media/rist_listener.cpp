// The RIST receiver of the tests: `ffmpeg -i rist://@127.0.0.1:PORT` copying into an MPEG-TS file.
#include "vex-rist-listener.h"

#include "vex-media-servers.h"

namespace vex::test {

namespace {

// Without data for this long the receiver's reads fail and ffmpeg finishes the file.
constexpr int kIdleTimeoutUs = 10000000;

} // namespace

RistListener::~RistListener()
{
    kill_udp_receiver(m_process.get());
}

bool RistListener::start(const QString &file, QString *error)
{
    m_port = free_udp_port();
    m_process = start_udp_receiver({QStringLiteral("-rw_timeout"), QString::number(kIdleTimeoutUs),
                                    QStringLiteral("-i"), QStringLiteral("rist://@127.0.0.1:%1").arg(m_port)},
                                   m_port, file, QStringLiteral("RIST listener"), error);
    return m_process != nullptr;
}

bool RistListener::wait_finished(int timeout_ms)
{
    if (!m_process)
        return false;
    const bool finished = finish_udp_receiver(m_process.get(), timeout_ms);
    m_log += QString::fromLocal8Bit(m_process->readAll());
    return finished;
}

QString RistListener::url() const
{
    return QStringLiteral("rist://127.0.0.1:%1").arg(m_port);
}

} // namespace vex::test
