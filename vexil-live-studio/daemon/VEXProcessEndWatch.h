#pragma once
// Tells when a process ends, whether or not it is our child: a pidfd that turns
// readable at its end, watched by a socket notifier on the owner's thread. Where
// the kernel has no pidfd the process table is polled every 500 ms instead.
#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>

class QSocketNotifier;

class VEXProcessEndWatch : public QObject
{
    Q_OBJECT
public:
    explicit VEXProcessEndWatch(QObject *parent = nullptr);
    ~VEXProcessEndWatch() override;

    // Starts watching; false when no such process runs. A process may be watched
    // once; a new watch replaces the previous one.
    bool watch(uint32_t processId, QString *error = nullptr);
    uint32_t processId() const { return m_pid; }
    // The executable of the watched process, read while it ran.
    QString executable() const { return m_executable; }
    bool usesPidfd() const { return m_pidfd >= 0; }

signals:
    void ended(uint32_t processId);

private:
    void stop();
    void onEnded();

    uint32_t m_pid = 0;
    QString m_executable;
    int m_pidfd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QTimer m_poll;
};
