#pragma once
// Steps a widget's "status" property through 1 to 8 at a fixed interval, so that
// its style sheet shows one spinner frame after the other.
#include <QObject>
#include <QPointer>
#include <QWidget>

class VEXLoadingEvent : public QObject
{
    Q_OBJECT
public:
    explicit VEXLoadingEvent(QObject *parent = nullptr);
    ~VEXLoadingEvent() override;

    static VEXLoadingEvent *instance();

    // Moves the animation to the widget; starts the timer unless it runs already.
    void startLoadingTimer(QWidget *widget, int intervalMs);
    void stopLoadingTimer();
    bool isRunning() const { return m_timerId != 0; }

signals:
    void startLoading();
    void stopLoading();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    void handleVEXLoadingEvent();

    int m_timerId = 0;
    int m_frame = 0;
    QPointer<QWidget> m_target;
};
