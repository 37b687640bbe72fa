/*
 * Declares a badge that pairs a title label with an optional clock label. OnStatus switches it on
 * and off, Pause holds the clock, and OnEvents changes only the title's look.
 */
#pragma once
// The live, rehearsal or recording badge, optionally with its elapsed time
// (main thread). Its look follows the labels' dynamic properties.
#include <QWidget>

#include <cstdint>

class QLabel;

class VEXTimerDisplay : public QWidget
{
    Q_OBJECT
public:
    enum TimerType { Live = 0, Record = 1, Rehearsal = 2 };
    // The values start at 1; OnEvents takes a plain int, and a number outside these three turns
    // all three looks off.
    enum EventType { LiveEvent = 1, RecordEvent = 2, StudioModeEvent = 3 };

    VEXTimerDisplay(TimerType type, bool showTime, QWidget *parent = nullptr);

    void SetTimerType(TimerType type);
    TimerType timerType() const { return m_type; }
    void OnStatus(bool on);
    bool status() const { return m_status; }
    void OnEvents(int type, bool on);
    void Pause(bool paused);
    bool isPaused() const { return m_paused; }
    QString FormatTimeString(unsigned int seconds) const;

    // Seconds since the epoch at the last OnStatus call, whether on or off; it stays 0 on a badge
    // without a clock.
    int32_t startTime() const { return m_startTime; }
    float elapsedSeconds() const { return m_elapsed; }
    bool isCounting() const { return m_timerId != 0; }
    int clockTimerId() const { return m_timerId; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *timeLabel() const { return m_time; }

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    bool m_status = false;
    bool m_paused = false;
    bool m_showTime = false;
    int32_t m_startTime = 0;
    int m_timerId = 0;
    float m_elapsed = 0.0f;
    QLabel *m_title = nullptr;
    QLabel *m_time = nullptr;
    TimerType m_type = Live;
};
