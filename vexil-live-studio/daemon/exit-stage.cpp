/*
 * Owns the segment of the watched studio: create() replaces the previous one, read() copies its
 * bytes under the lock and decodes them afterwards, and close() detaches.
 */
#include "exit-stage.h"

#include <vex-cmdline.h>
#include <vex-daemon-key.h>

#include <QByteArray>
#include <QDataStream>

#include <cstring>

bool ExitStage::create(uint32_t vexilPid, QString *error)
{
    close();
    m_segment = std::make_unique<vex::shm::NamedSegment>(vex_daemon_exit_key(vexilPid));
    if (!m_segment->create(kExitStageSize)) {
        if (error)
            *error = m_segment->errorString();
        m_segment.reset();
        return false;
    }
    m_segment->lock();
    // Four zero bytes decode as a QString of length 0, so read() on an untouched segment gives an
    // empty text and no decoding error.
    std::memset(m_segment->data(), 0, size_t(m_segment->size()));
    m_segment->unlock();
    return true;
}

QString ExitStage::read()
{
    if (!isOpen())
        return {};
    m_segment->lock();
    const QByteArray bytes(static_cast<const char *>(m_segment->constData()), m_segment->size());
    m_segment->unlock();
    QDataStream stream(bytes);
    QString value;
    stream >> value;
    return stream.status() == QDataStream::Ok ? value : QString();
}

void ExitStage::close()
{
    if (m_segment && m_segment->isAttached())
        m_segment->detach();
    m_segment.reset();
}
