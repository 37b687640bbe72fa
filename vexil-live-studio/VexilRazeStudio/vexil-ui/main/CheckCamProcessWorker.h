#pragma once
// Watches, on a thread of its own, whether the camera-effects application runs
// (every 2000 ms, for the life of the studio) and, after a launch, whether its
// window has appeared (every 800 ms until it shows or the application ends).
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>

class QTimer;

class CheckCamProcessWorker : public QObject
{
    Q_OBJECT
public:
    CheckCamProcessWorker();
    ~CheckCamProcessWorker() override;

    // Whether the last running check found the application (any thread).
    bool getCamProcessState() const { return m_running.load(); }

signals:
    void checkVisble(bool isVisble);
    void checkRunning(bool isRunning);

public slots:
    void initCamProcessWorker();
    void checkCamProcessIsVisible();
    void checkCamProcessIsRunning();
    void checkWindowVisible();
    void checkProcessRunning();

private:
    QPointer<QTimer> m_visibleTimer;
    QPointer<QTimer> m_runningTimer;
    QString m_processName;
    std::atomic<bool> m_running{false};
};
