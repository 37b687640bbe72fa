#include "VEXLoadingEvent.h"

#include "LoginCommonHelpers.h"

#include <QTimerEvent>

namespace {
constexpr int kFrames = 8;
} // namespace

VEXLoadingEvent::VEXLoadingEvent(QObject *parent) : QObject(parent) {}

VEXLoadingEvent::~VEXLoadingEvent() = default;

VEXLoadingEvent *VEXLoadingEvent::instance()
{
    static VEXLoadingEvent *loading = new VEXLoadingEvent;
    return loading;
}

void VEXLoadingEvent::startLoadingTimer(QWidget *widget, int intervalMs)
{
    m_target = widget;
    if (m_timerId != 0)
        return;
    m_timerId = startTimer(intervalMs, Qt::CoarseTimer);
    emit startLoading();
}

void VEXLoadingEvent::stopLoadingTimer()
{
    if (m_timerId != 0) {
        killTimer(m_timerId);
        m_timerId = 0;
    }
    emit stopLoading();
}

void VEXLoadingEvent::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_timerId)
        handleVEXLoadingEvent();
    else
        QObject::timerEvent(event);
}

void VEXLoadingEvent::handleVEXLoadingEvent()
{
    if (!m_target)
        return;
    if (m_frame >= kFrames)
        m_frame = 0;
    ++m_frame;
    m_target->setProperty("status", m_frame);
    LoginCommonHelpers::refreshStyle(m_target);
}
