#pragma once
// A worker thread over a processor and a first-in-first-out queue of data
// items: pushData from any thread, then release() once; the subclass's
// process() loop pops items with a timed wait. Destroying it stops the loop
// and drops the items still queued without a call.
#include <QMutex>
#include <QMutexLocker>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <deque>
#include <memory>

template <typename Processor, typename Data> class VEXResourcesProcessThread : public QThread
{
public:
    VEXResourcesProcessThread() : m_processor(std::make_unique<Processor>()) { m_processor->moveToThread(this); }
    ~VEXResourcesProcessThread() override
    {
        if (m_running) {
            m_running = false;
            m_semaphore.release();
            wait();
        }
        QMutexLocker locker(&m_mutex);
        m_queue.clear();
    }

    void start()
    {
        if (m_running)
            return;
        m_running = true;
        QThread::start(QThread::InheritPriority);
    }
    bool isRunningLoop() const { return m_running; }

    void pushData(const Data &item)
    {
        QMutexLocker locker(&m_mutex);
        m_queue.push_back(item);
    }
    void release() { m_semaphore.release(); }

    // Waits up to timeoutMs for an item; false on time-out, when stopping or when the queue is empty.
    bool pop(Data &out, int timeoutMs)
    {
        if (!m_semaphore.tryAcquire(1, timeoutMs) || !m_running)
            return false;
        QMutexLocker locker(&m_mutex);
        if (m_queue.empty())
            return false;
        out = m_queue.front();
        m_queue.pop_front();
        return true;
    }

protected:
    void run() override
    {
        process();
        m_processor.reset();
    }
    virtual void process() = 0;
    Processor *processor() const { return m_processor.get(); }

private:
    std::atomic<bool> m_running{false};
    QSemaphore m_semaphore{0};
    QMutex m_mutex;
    std::deque<Data> m_queue;
    std::unique_ptr<Processor> m_processor;
};
