#pragma once
// The gallery page's guard against overlapping group refreshes, shared with
// the callbacks that deliver group results (any thread). A result that
// arrives while a refresh is pending is not lost: the page refreshes once
// more when the pending one ends.
#include <atomic>

namespace vex::scenetemplate {

class RefreshGate
{
public:
    // True when no refresh was pending: the caller runs this one.
    bool tryBegin()
    {
        if (pending.exchange(true)) {
            again.store(true);
            return false;
        }
        return true;
    }
    // Ends the pending refresh; true when a result came in meanwhile.
    bool end()
    {
        pending.store(false);
        return again.exchange(false);
    }
    bool isPending() const { return pending.load(); }

private:
    std::atomic<bool> pending{false};
    std::atomic<bool> again{false};
};

} // namespace vex::scenetemplate
