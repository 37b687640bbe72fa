#pragma once
// A serial work queue on a thread of its own: jobs run one after another in
// the order they were queued. Destroying the queue drops the jobs that have
// not started; it may be destroyed by one of its own jobs.
#include <functional>
#include <memory>
#include <string>

class VEXSerialQueue
{
public:
    explicit VEXSerialQueue(std::string label);
    ~VEXSerialQueue();
    VEXSerialQueue(const VEXSerialQueue &) = delete;
    VEXSerialQueue &operator=(const VEXSerialQueue &) = delete;

    // False when the queue is being destroyed.
    bool async(std::function<void()> job);
    // Runs the job on the queue behind the waiting ones and waits for it
    // (runs it at once when called on the queue itself).
    void sync(const std::function<void()> &job);
    bool isCurrent() const;
    const std::string &label() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};
