/*
 * Runs the toast's time-out on one single-shot Qt timer, where starting again restarts a pending
 * span, and does nothing on expiry without a callback.
 */
#include "VEXToastMsgFrameClock.h"

VEXToastTimerClock::VEXToastTimerClock()
{
    m_timer.setSingleShot(true);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (m_due)
            m_due();
    });
}

void VEXToastTimerClock::setTimeout(std::function<void()> due)
{
    m_due = std::move(due);
}

void VEXToastTimerClock::arm(int ms)
{
    m_timer.start(ms);
}

void VEXToastTimerClock::disarm()
{
    m_timer.stop();
}

bool VEXToastTimerClock::isArmed() const
{
    return m_timer.isActive();
}
