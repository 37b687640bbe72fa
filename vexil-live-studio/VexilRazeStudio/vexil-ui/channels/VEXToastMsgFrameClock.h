#pragma once
// The toast's time-out (main thread): armed for a span, it calls back once when the span has
// passed; arming again replaces the pending span. The default runs on a Qt single-shot timer.
#include <QTimer>

#include <functional>

class IVEXToastClock
{
public:
    virtual ~IVEXToastClock() = default;
    virtual void setTimeout(std::function<void()> due) = 0;
    virtual void arm(int ms) = 0;
    virtual void disarm() = 0;
    virtual bool isArmed() const = 0;
};

class VEXToastTimerClock : public IVEXToastClock
{
public:
    VEXToastTimerClock();
    void setTimeout(std::function<void()> due) override;
    void arm(int ms) override;
    void disarm() override;
    bool isArmed() const override;

private:
    QTimer m_timer;
    std::function<void()> m_due;
};
