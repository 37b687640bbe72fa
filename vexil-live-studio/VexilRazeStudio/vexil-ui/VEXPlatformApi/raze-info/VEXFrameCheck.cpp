#include "VEXFrameCheck.h"

#include <QTimerEvent>

namespace {
constexpr int kCheckIntervalMs = 500;
constexpr int kLastTick = 5;
} // namespace

VEXFrameCheck::VEXFrameCheck(rir_source_t *source, QObject *parent) : QObject(parent), m_source(source)
{
    m_timerId = startTimer(kCheckIntervalMs);
}

VEXFrameCheck::~VEXFrameCheck()
{
    if (m_timerId)
        killTimer(m_timerId);
}

void VEXFrameCheck::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId)
        return;
    const int tick = m_tick++;
    const auto hasFrame = [this] {
        return m_source && rir_source_get_base_width(m_source) != 0 && rir_source_get_base_height(m_source) != 0;
    };
    if (tick == 0 || tick == 1 || tick == 3) {
        m_valid = hasFrame();
        if (m_valid) {
            killTimer(m_timerId);
            m_timerId = 0;
            emit finished(true);
        }
    } else if (tick == kLastTick) {
        m_valid = hasFrame();
        killTimer(m_timerId);
        m_timerId = 0;
        emit finished(m_valid);
    }
}
