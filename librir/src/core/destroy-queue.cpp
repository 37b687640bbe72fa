// The destroy thread: objects whose last reference went are freed here, in order.
#include "source/source-internal.h"

#include "rir/rir-core.h"

#include <condition_variable>
#include <deque>
#include <thread>

namespace vex::core {
namespace {

struct DestroyQueue
{
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable idle;
    std::deque<std::function<void()>> tasks;
    bool busy = false;
    bool stop = false;
    std::thread thread;
    std::thread::id thread_id;

    // A process that exits without rir_shutdown: the thread ends here, after what is queued, rather than
    // the exit ending in std::terminate.
    ~DestroyQueue()
    {
        {
            std::lock_guard lock(mutex);
            stop = true;
            wake.notify_one();
        }
        if (thread.joinable())
            thread.join();
    }
};

DestroyQueue &queue()
{
    static DestroyQueue q;
    return q;
}

void run(DestroyQueue &q)
{
    std::unique_lock lock(q.mutex);
    for (;;) {
        q.wake.wait(lock, [&] { return q.stop || !q.tasks.empty(); });
        if (q.tasks.empty() && q.stop)
            break;
        std::function<void()> task = std::move(q.tasks.front());
        q.tasks.pop_front();
        q.busy = true;
        lock.unlock();
        task();
        lock.lock();
        q.busy = false;
        if (q.tasks.empty())
            q.idle.notify_all();
    }
    q.idle.notify_all();
}

} // namespace

void queue_destroy(std::function<void()> task)
{
    DestroyQueue &q = queue();
    std::lock_guard lock(q.mutex);
    if (!q.thread.joinable()) {
        q.stop = false;
        q.thread = std::thread([&q] { run(q); });
        q.thread_id = q.thread.get_id();
    }
    q.tasks.push_back(std::move(task));
    q.wake.notify_one();
}

// Drains the queue and ends the thread (shut-down).
void stop_destroy_queue()
{
    DestroyQueue &q = queue();
    std::thread thread;
    {
        std::lock_guard lock(q.mutex);
        if (!q.thread.joinable())
            return;
        q.stop = true;
        q.wake.notify_one();
        thread = std::move(q.thread);
    }
    thread.join();
}

} // namespace vex::core

bool rir_wait_for_destroy_queue(void)
{
    using namespace vex::core;
    DestroyQueue &q = queue();
    std::unique_lock lock(q.mutex);
    const bool had_work = !q.tasks.empty() || q.busy;
    // A destroy callback that waits would wait for itself.
    if (std::this_thread::get_id() == q.thread_id)
        return had_work;
    q.idle.wait(lock, [&] { return q.tasks.empty() && !q.busy; });
    return had_work;
}
