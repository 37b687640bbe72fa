#pragma once

// A list of {callback, param} pairs as the core's add/remove calls keep them. It has no lock of its
// own: its owner guards it, and calls the callbacks from a snapshot, since a callback may add or
// remove entries while it runs.

#include <algorithm>
#include <vector>

namespace vex::core {

template <typename Fn> struct Callback
{
    Fn fn;
    void *param;
    bool operator==(const Callback &) const = default;
};

template <typename Fn> class CallbackList
{
public:
    using Entry = Callback<Fn>;

    // A null callback is not added.
    void add(Fn fn, void *param)
    {
        if (fn)
            m_entries.push_back({fn, param});
    }
    // Removes the first entry of this callback and param.
    void remove(Fn fn, void *param)
    {
        const auto it = std::find(m_entries.begin(), m_entries.end(), Entry{fn, param});
        if (it != m_entries.end())
            m_entries.erase(it);
    }
    // Removes every entry of this callback and param.
    void remove_all(Fn fn, void *param) { std::erase(m_entries, Entry{fn, param}); }
    bool contains(const Entry &entry) const
    {
        return std::find(m_entries.begin(), m_entries.end(), entry) != m_entries.end();
    }
    bool empty() const { return m_entries.empty(); }
    void clear() { m_entries.clear(); }

    std::vector<Entry> snapshot() const { return m_entries; }
    typename std::vector<Entry>::const_iterator begin() const { return m_entries.begin(); }
    typename std::vector<Entry>::const_iterator end() const { return m_entries.end(); }

private:
    std::vector<Entry> m_entries;
};

} // namespace vex::core
