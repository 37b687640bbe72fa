#pragma once
// Runs one remux job at a time on the remux window's worker thread and reports its
// progress (throttled to steps of 0.1 percentage point) and its result. Clearing
// `working` from another thread stops the running job at its next report; the window
// holds progressMutex while it asks whether to stop.
#include <QMutex>
#include <QObject>

#include <atomic>

class RemuxWorker : public QObject
{
    Q_OBJECT

public:
    RemuxWorker() = default;

    // The throttled report: emits updateProgress when the clamped percentage moved by
    // at least 0.1 since the last report.
    void UpdateProgress(float percent);

    QMutex progressMutex;
    std::atomic<bool> working{false};
    float lastPercent = 0.0f;

public slots:
    void remux(const QString &source, const QString &target);

signals:
    void updateProgress(float percent);
    void remuxFinished(bool success);
};
