#pragma once
// Worker threads of the motion file manager: a first-in first-out queue
// counted by a semaphore, served by a processor object that lives on the
// thread and is deleted there when the loop ends.
#include <QList>
#include <QMutex>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <utility>

template <typename Processor, typename Task> class VEXResourcesProcessThread : public QThread
{
public:
    VEXResourcesProcessThread() : processor(new Processor) { processor->moveToThread(this); }
    ~VEXResourcesProcessThread() override
    {
        stopAndWait();
        delete processor; // not started, or the loop already deleted it
    }

    // Concrete threads call this first in their destructors, while process() is still theirs.
    void stopAndWait()
    {
        if (running) {
            running = false;
            semaphore.release();
        }
        wait();
    }

    Processor *getProcessor() const { return processor; }
    void setRunning(bool on) { running = on; }
    bool isRunningFlag() const { return running; }

    void pushData(const Task &task)
    {
        QMutexLocker locker(&mutex);
        queue.append(task);
    }
    void pushTask(const Task &task)
    {
        pushData(task);
        semaphore.release();
    }

    // One task within the time, or false when none came or the thread stops.
    bool pop(Task &task, int timeoutMs)
    {
        if (!semaphore.tryAcquire(1, timeoutMs) || !running)
            return false;
        QMutexLocker locker(&mutex);
        if (queue.isEmpty())
            return false;
        task = queue.takeFirst();
        return true;
    }

protected:
    virtual void process() = 0;
    void run() override
    {
        process();
        delete processor;
        processor = nullptr;
    }

    std::atomic<bool> running{false};
    QSemaphore semaphore{0};
    QMutex mutex;
    QList<Task> queue;
    Processor *processor = nullptr;
};

// A task that carries the asking object next to the value.
template <typename Processor, typename T>
class VEXResourcesBatchProcessThread : public VEXResourcesProcessThread<Processor, std::pair<QObject *, T>>
{
public:
    void push(QObject *requester, const T &value) { this->pushTask({requester, value}); }
};
