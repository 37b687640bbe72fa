#pragma once
// The daily run record: a worker on a thread of its own checks the clock every
// second and posts the record at 00:00:20 UTC+8. The thread ends when the
// application is about to quit.
#include <QDateTime>
#include <QObject>

#include <functional>

class QThread;

class VEXRunAppAnalogWork : public QObject
{
    Q_OBJECT
public:
    // Moves itself onto a new thread and starts it; nobody keeps a pointer:
    // the worker goes when its thread ends.
    explicit VEXRunAppAnalogWork(QObject *parent = nullptr);

    // Whether a tick at this UTC time sends the record (00:00:20 in UTC+8, on
    // whole seconds).
    static bool isDailyRecordTime(const QDateTime &utc);
    // The clock the ticks read; empty: the system's UTC time.
    static void setClock(std::function<QDateTime()> clock);

    // Ends the worker's thread and waits for it (the application's quit does it).
    void quitAndWait();

public slots:
    void startWork();
    void sendRunAppAnalog();

private:
    QThread *m_thread = nullptr;
};
