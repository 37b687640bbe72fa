#pragma once

#include <algorithm>
#include <cstdint>

namespace vex::media {

// The render loop's wait for late decoders, shared by every media source of one tick: each
// source waits only for what is left of the tick's budget, so that many late clips hold a frame
// up no longer than one would.
class TickWaitBudget
{
public:
    explicit TickWaitBudget(int64_t budget_ns) : budget_ns_(budget_ns) {}

    // How long a source may wait at `now_ns` in the tick numbered `tick`.
    int64_t wait_ns(uint64_t tick, int64_t now_ns)
    {
        if (!started_ || tick != tick_) {
            started_ = true;
            tick_ = tick;
            deadline_ns_ = now_ns + budget_ns_;
        }
        return std::max<int64_t>(0, deadline_ns_ - now_ns);
    }

private:
    int64_t budget_ns_;
    bool started_ = false;
    uint64_t tick_ = 0;
    int64_t deadline_ns_ = 0;
};

} // namespace vex::media
