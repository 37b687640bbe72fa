/*
 * Shows a badge text and, when built with showTime, a clock driven by a QObject timer. OnStatus
 * starts and stops the count, Pause holds and resumes it, and timerEvent adds to m_elapsed and
 * rewrites the label. These methods share m_timerId, which is non-zero while ticks run; a running
 * timer is killed before another starts, so two never count at once.
 */
#include "VEXTimerDisplay.h"

#include <main-window-calls.h>

#include <vex-ui-css.h>

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTimerEvent>

namespace {
// Tied to the 0.5 seconds that timerEvent adds per tick: a change to one needs the matching change
// to the other.
constexpr int kTickMs = 500;
constexpr int kLiveTimeStartedEvent = 23;
} // namespace

VEXTimerDisplay::VEXTimerDisplay(TimerType type, bool showTime, QWidget *parent)
    : QWidget(parent), m_showTime(showTime), m_type(type)
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("previewTitleLabel"));
    layout->addWidget(m_title);
    // Without showTime m_time stays null, which is why the other methods test it.
    if (m_showTime) {
        m_time = new QLabel(QStringLiteral("00:00:00"), this);
        m_time->setObjectName(QStringLiteral("previewRazeRecTime"));
        layout->addWidget(m_time);
    }
    SetTimerType(type);
    OnStatus(false);
}

void VEXTimerDisplay::SetTimerType(TimerType type)
{
    // OnStatus reads the type to decide on the start event, so it has to be set before the status
    // goes on.
    m_type = type;
    QString text;
    QString property;
    switch (type) {
    case Live:
        text = QStringLiteral("RAZE");
        property = QStringLiteral("TimerRaze");
        break;
    case Record:
        text = QStringLiteral("REC");
        property = QStringLiteral("TimerRecord");
        break;
    case Rehearsal:
        text = QStringLiteral("Rehearsal");
        property = QStringLiteral("TimerRehearsal");
        break;
    }
    m_title->setText(text);
    m_title->setProperty("timerType", property);
    vex_flush_style(m_title);
}

void VEXTimerDisplay::OnStatus(bool on)
{
    m_title->setProperty("status", on ? "true" : "false");
    // A changed dynamic property does not restyle a widget by itself; polishing again makes the
    // style sheet's selectors match anew.
    m_title->style()->unpolish(m_title);
    m_title->style()->polish(m_title);
    m_status = on;
    // A badge without a clock stops here: no start time, no start event and no timer.
    if (!m_showTime || !m_time)
        return;
    m_time->setProperty("activate", "false");
    vex_flush_style(m_time);
    m_time->setText(QStringLiteral("00:00:00"));
    m_startTime = int32_t(QDateTime::currentSecsSinceEpoch());
    if (on) {
        if (m_type == Live || m_type == Rehearsal) {
            vex_main_window_api_event(kLiveTimeStartedEvent);
        }
        if (m_timerId)
            killTimer(m_timerId);
        m_timerId = startTimer(kTickMs, Qt::CoarseTimer);
        m_time->setProperty("activate", "true");
        vex_flush_style(m_time);
    } else {
        if (m_timerId)
            killTimer(m_timerId);
        m_timerId = 0;
        m_elapsed = 0.0f;
        m_paused = false;
    }
}

void VEXTimerDisplay::OnEvents(int type, bool on)
{
    const char *value = on ? "on" : "off";
    switch (type) {
    case LiveEvent:
        m_title->setProperty("raze", value);
        break;
    case RecordEvent:
        m_title->setProperty("record", value);
        break;
    case StudioModeEvent:
        m_title->setProperty("studio_mode", value);
        break;
    default:
        m_title->setProperty("raze", "off");
        m_title->setProperty("record", "off");
        m_title->setProperty("studio_mode", "off");
        break;
    }
    vex_flush_style(m_title);
}

void VEXTimerDisplay::Pause(bool paused)
{
    if (paused) {
        if (!m_timerId)
            return;
        killTimer(m_timerId);
        m_timerId = 0;
        // At 90.5 elapsed seconds this reads "00:01:30 (Paused)"; the first tick after resuming
        // writes the plain time over it.
        if (m_time)
            m_time->setText(FormatTimeString(unsigned(m_elapsed)) + QStringLiteral(" (Paused)"));
        m_paused = true;
        return;
    }
    if (m_timerId)
        killTimer(m_timerId);
    // m_elapsed was kept, so the count goes on from where it was held.
    m_timerId = startTimer(kTickMs, Qt::CoarseTimer);
    m_paused = false;
}

QString VEXTimerDisplay::FormatTimeString(unsigned int seconds) const
{
    const unsigned hours = seconds / 3600;
    const unsigned minutes = (seconds % 3600) / 60;
    const unsigned rest = seconds % 60;
    const QLatin1Char zero('0');
    // 3725 seconds split into 1, 2 and 5 and give "01:02:05"; 360000 seconds are 100 hours and
    // give "100:00:00".
    const QString hourText = seconds < 360000 ? QStringLiteral("%1").arg(hours, 2, 10, zero) : QString::number(hours);
    return QStringLiteral("%1:%2:%3").arg(hourText).arg(minutes, 2, 10, zero).arg(rest, 2, 10, zero);
}

void VEXTimerDisplay::timerEvent(QTimerEvent *event)
{
    if (!m_showTime || !m_time || event->timerId() != m_timerId) {
        QWidget::timerEvent(event);
        return;
    }
    // The cast below drops the half second, so the text changes on every second tick.
    m_elapsed += 0.5f;
    m_time->setText(FormatTimeString(unsigned(m_elapsed)));
}
