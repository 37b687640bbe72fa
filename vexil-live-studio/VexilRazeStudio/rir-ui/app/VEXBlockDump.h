#pragma once
// Notices a main thread that stops processing events: a monitor thread compares
// the heartbeat the main thread keeps fresh with the clock, logs each blocked
// episode and has the crash reporter write reports of all threads meanwhile.
// Nothing of the report path needs the main thread.
#include <QObject>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

class VEXBlockDump : public QObject
{
    Q_OBJECT
public:
    // A waitable flag.
    struct Event
    {
        std::mutex mutex;
        std::condition_variable condition;
        std::atomic<bool> signalled{false};
        std::atomic<bool> terminated{false};
        void set();
        void reset();
    };

    static VEXBlockDump *instance();

    // Main thread; a second call changes nothing.
    void startMonitor();
    // Any thread: the monitor thread ends at its next cycle.
    void signExitEvent();
    // Main thread: stops the heartbeat timer and waits for the monitor thread.
    void stopMonitor();

    static bool isHandleSigned(Event *event, int ms);
    static bool isBlockState(uint64_t last, uint64_t now, int limit);
    static uint64_t getTickCount();

    // The policy's blocking time-out in seconds (0 or less: 10 s).
    void setTimeoutSource(std::function<int()> source);
    // The time-out the monitor uses, in seconds.
    int timeoutSeconds() const;
    const std::string &savePath() const { return dumpSavePath; }

signals:
    // From the monitor thread (queued to main-thread receivers).
    void uiBlocked();
    void uiRecovered();
    void dumpSaved(const QString &path);

private slots:
    void beat();

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    VEXBlockDump();
    ~VEXBlockDump() override;

    void initSavePath();
    static void checkThread(void *param);
    void checkThreadInner();
    std::string saveDumpFile();

    std::string dumpSavePath;
    int timerId = 0;
    std::atomic<uint64_t> heartbeat{0};
    Event *threadEndEvent = nullptr;
    Event *exitEvent = nullptr;
    mutable std::mutex sourceMutex;
    std::function<int()> timeoutSource;
};
