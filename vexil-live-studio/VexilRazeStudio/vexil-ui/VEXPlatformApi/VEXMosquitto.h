#pragma once
// One output's live-status client (created, started and stopped on the main
// thread). It connects to the broker on a loop thread of its own, subscribes
// to the broadcast's statistics, status and chat topics and emits every
// message from there; the manager receives them queued on the main thread.
// stop() returns at once: a stop worker waits until the loop thread has
// connected (its semaphore is released on every path), disconnects and waits
// a bounded time for the loop to end; the client deletes itself on the main
// thread once both threads have finished, never while one still runs.
#include "vex-platform-types.h"

#include <mosquittopp.h>

#include <QByteArray>
#include <QObject>
#include <QSemaphore>
#include <QString>

#include <atomic>

class QThread;

class VEXMosquitto : public QObject, public mosqpp::mosquittopp
{
    Q_OBJECT
public:
    explicit VEXMosquitto(DualOutputType output);
    ~VEXMosquitto() override;

    void start(int videoSeq);
    void stop();
    void subscribleAll();

    DualOutputType output() const { return outputType; }
    // Both threads have ended (after stop()); safe to delete.
    bool isFinished() const;
    // Waits at most timeoutMs for both threads (after stop()).
    bool waitFinished(int timeoutMs);

    // The topics of a video sequence, in the order they are subscribed.
    static QStringList topicsFor(int videoSeq);

signals:
    void onMessage(const QString &topic, const QString &content, DualOutputType output);

protected:
    void on_connect(int rc) override;
    void on_disconnect(int rc) override;
    void on_message(const mosquitto_message *message) override;

private:
    void runLoop();
    void runStop();
    void deleteWhenFinished();

    int videoSeq = 0;
    QString brokerHost;
    QThread *loopThread = nullptr;
    QThread *stopThread = nullptr;
    QSemaphore loopEntered{0};
    DualOutputType outputType;
    QByteArray videoSeqText;
    std::atomic<bool> stopping{false};
};
