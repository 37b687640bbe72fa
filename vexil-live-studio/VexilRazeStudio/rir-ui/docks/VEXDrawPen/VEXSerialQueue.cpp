/*
 * Runs queued functions one at a time on a dedicated thread. async appends to a deque under a
 * mutex and wakes the thread, whose loop takes the front job and runs it with the lock released.
 * sync builds on async and blocks until its job object is destroyed. Once stopped is set, waiting
 * jobs are discarded and new ones refused.
 */
#include "VEXSerialQueue.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

struct VEXSerialQueue::State
{
    std::string label;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> jobs;
    bool stopped = false;
    std::thread thread;
    std::thread::id threadId;
};

// The thread keeps the state alive, so a queue destroyed by its own job ends cleanly.
namespace {

void run(const std::shared_ptr<VEXSerialQueue::State> &state)
{
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(state->mutex);
            state->wake.wait(lock, [&] { return state->stopped || !state->jobs.empty(); });
            // Tested before the deque is read, so a stop wins over jobs still waiting.
            if (state->stopped)
                return;
            job = std::move(state->jobs.front());
            state->jobs.pop_front();
        }
        job();
    }
}

} // namespace

VEXSerialQueue::VEXSerialQueue(std::string label) : m_state(std::make_shared<State>())
{
    m_state->label = std::move(label);
    std::shared_ptr<State> state = m_state;
    m_state->thread = std::thread([state] { run(state); });
    m_state->threadId = m_state->thread.get_id();
}

VEXSerialQueue::~VEXSerialQueue()
{
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopped = true;
        dropped.swap(m_state->jobs);
    }
    m_state->wake.notify_all();
    // Destroyed outside the lock, because a job's captures may call back into the queue or wake a
    // sync caller.
    dropped.clear();
    // A thread cannot join itself, so a queue destroyed by its own job detaches; the loop ends
    // once that job returns.
    if (std::this_thread::get_id() == m_state->threadId)
        m_state->thread.detach();
    else
        m_state->thread.join();
}

bool VEXSerialQueue::async(std::function<void()> job)
{
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->stopped)
            return false;
        m_state->jobs.push_back(std::move(job));
    }
    m_state->wake.notify_one();
    return true;
}

void VEXSerialQueue::sync(const std::function<void()> &job)
{
    // Queuing here would deadlock: the thread would wait for a job that only it can run.
    if (isCurrent()) {
        job();
        return;
    }
    struct Done
    {
        std::mutex mutex;
        std::condition_variable wake;
        bool done = false;
    };
    // Set when the queued job is gone, whether it ran or was dropped.
    struct Signal
    {
        std::shared_ptr<Done> done;
        ~Signal()
        {
            std::lock_guard lock(done->mutex);
            done->done = true;
            done->wake.notify_all();
        }
    };
    auto done = std::make_shared<Done>();
    auto signal = std::make_shared<Signal>();
    signal->done = done;
    if (!async([&job, signal] { job(); }))
        return;
    // The caller's own reference must go first; otherwise the Signal would outlive the job and the
    // wait would never end.
    signal.reset();
    std::unique_lock lock(done->mutex);
    done->wake.wait(lock, [&] { return done->done; });
}

bool VEXSerialQueue::isCurrent() const
{
    return std::this_thread::get_id() == m_state->threadId;
}

const std::string &VEXSerialQueue::label() const
{
    return m_state->label;
}
