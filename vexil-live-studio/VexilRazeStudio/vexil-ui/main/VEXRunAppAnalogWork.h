#pragma once
// The daily run record, sent from a worker thread of its own. Not built yet:
// the thread and its 1 s timer run, the timer sends nothing. The thread ends
// when the application is about to quit.
#include <QObject>
#include <QThread>

class QTimer;

class VEXRunAppAnalogWork : public QObject
{
    Q_OBJECT
public:
    explicit VEXRunAppAnalogWork(QObject *parent = nullptr);
    ~VEXRunAppAnalogWork() override;

private:
    void stop();

    QThread m_thread;
    QObject *m_worker = nullptr;
};
