#pragma once

// The reference count of the core's handles (sources, outputs, encoders, services) and the weak
// reference that outlives a handle: a handle lives while its count is above zero, and a weak
// reference gives a new reference only while it does.

#include <atomic>
#include <mutex>

namespace vex::core {

class RefCount
{
public:
    void add() { m_refs.fetch_add(1); }
    // True when this was the last reference: the caller frees the handle.
    bool release() { return m_refs.fetch_sub(1) == 1; }
    // One more reference, unless the count has already reached zero (the handle is being freed).
    bool add_if_alive()
    {
        long refs = m_refs.load();
        while (refs > 0)
            if (m_refs.compare_exchange_weak(refs, refs + 1))
                return true;
        return false;
    }
    bool alive() const { return m_refs.load() > 0; }

private:
    std::atomic<long> m_refs{1};
};

// The handle's "get_ref": the handle with one more reference, or null once it is being freed.
template <typename Handle> Handle *get_ref(Handle *handle)
{
    return handle && handle->refs.add_if_alive() ? handle : nullptr;
}

// A weak reference to a `Handle` with a `refs` count. The handle holds one reference of it and
// clears `target` when it is freed; every other holder holds one more.
template <typename Handle> struct WeakRef
{
    RefCount refs;
    std::mutex mutex;
    Handle *target = nullptr; // null once the handle is freed

    // The handle with a new reference, or null once it is gone or being freed.
    Handle *lock()
    {
        std::lock_guard guard(mutex);
        return get_ref(target);
    }
    bool expired()
    {
        std::lock_guard guard(mutex);
        return !target || !target->refs.alive();
    }
    // Called by the handle when it is freed.
    void clear()
    {
        std::lock_guard guard(mutex);
        target = nullptr;
    }
};

template <typename Weak> void weak_addref(Weak *weak)
{
    if (weak)
        weak->refs.add();
}

// Drops one reference of a weak reference, deleting it with the last.
template <typename Weak> void weak_release(Weak *weak)
{
    if (weak && weak->refs.release())
        delete weak;
}

} // namespace vex::core
