/*
 * Measures how long scopes, ranges and named intervals take, and gathers the results in one tree
 * of nodes per thread id. A timer gets its node from statsData while it is being constructed,
 * starts its clock last, and hands the duration to the node's setElapsed when it finishes. Open
 * function and range scopes also sit on a thread-local stack, whose top is the innermost one.
 * Named intervals stay off that stack and wait in a registry shared by all threads until globalEnd
 * takes them out. Node data, the table of roots and the interval queues each have their own lock.
 */
#include "vex-performance.h"

#include "vex-thread.h"

#include <algorithm>

namespace vex::performance {
namespace {

const char *text(const char *value)
{
    return value ? value : "";
}

// The scopes open on this thread, innermost last.
std::vector<VEXStats *> &callStack()
{
    thread_local std::vector<VEXStats *> t_stack;
    return t_stack;
}

} // namespace

// Lines are compared before strings, so keys from different lines need no string comparison. The
// function name is not part of the key: two calls that differ only in it share one node, which
// keeps the first name.
bool CommentFileLineLess::operator()(const StatsKey &a, const StatsKey &b) const
{
    if (a.line != b.line)
        return a.line < b.line;
    if (const int c = a.comment.compare(b.comment); c != 0)
        return c < 0;
    return a.file.compare(b.file) < 0;
}

VEXStatsData::VEXStatsData(const std::string &comment, const std::string &function, const std::string &file,
                           int32_t line)
    : m_comment(comment), m_function(function), m_file(file), m_line(line)
{
}

VEXStatsData::ThreadRoots &VEXStatsData::statsData()
{
    static ThreadRoots s_roots;
    return s_roots;
}

VEXStatsData::Ptr VEXStatsData::statsData(const Ptr &parent, const char *function, const char *file, int line,
                                          const char *comment)
{
    return statsData(vex_current_thread_id(), parent, function, file, line, comment);
}

// The thread id matters only without a parent; with one, the new node goes under that parent,
// whichever thread it belongs to.
VEXStatsData::Ptr VEXStatsData::statsData(uint32_t threadId, const Ptr &parent, const char *function, const char *file,
                                          int line, const char *comment)
{
    Ptr node = parent;
    if (!node) {
        ThreadRoots &roots = statsData();
        {
            std::shared_lock lock(roots.lock);
            const auto found = roots.roots.find(threadId);
            if (found != roots.roots.end())
                node = found->second;
        }
        if (!node) {
            // The shared lock was released before this one is taken, so another thread may have
            // added the root meanwhile. operator[] inserts a null pointer for a new id, and the
            // test after it creates the root just once.
            std::unique_lock lock(roots.lock);
            Ptr &root = roots.roots[threadId];
            if (!root)
                root = std::make_shared<VEXStatsData>("root", "", "", 0);
            node = root;
        }
    }
    return node->child(function, file, line, comment);
}

VEXStatsData::Ptr VEXStatsData::child(const char *function, const char *file, int line, const char *comment)
{
    StatsKey key{text(comment), text(file), line};
    // Search and insertion happen under one exclusive lock, so two threads asking for the same key
    // get the same node.
    std::unique_lock lock(m_lock);
    const auto found = m_childMap.find(key);
    if (found != m_childMap.end())
        return found->second;
    // The node copies its strings from the key, so it has to be built before the key is moved into
    // the map.
    auto node = std::make_shared<VEXStatsData>(key.comment, text(function), key.file, line);
    // The list keeps the order of creation and the map the order of the keys; both must receive
    // the node, as children() reads one and sortedChildren() the other.
    m_children.push_back(node);
    m_childMap.emplace(std::move(key), node);
    return node;
}

VEXStatsData::Ptr VEXStatsData::findTopLevel(const char *comment, const char *file, int line)
{
    // The roots are copied so that the registry lock is released before any node's lock is taken.
    // Holding the pointers keeps the roots alive during the search, which looks at their direct
    // children and no deeper.
    std::vector<Ptr> roots;
    {
        ThreadRoots &registry = statsData();
        std::shared_lock lock(registry.lock);
        for (const auto &[id, root] : registry.roots)
            roots.push_back(root);
    }
    const StatsKey key{text(comment), text(file), line};
    for (const Ptr &root : roots) {
        std::shared_lock lock(root->m_lock);
        const auto found = root->m_childMap.find(key);
        if (found != root->m_childMap.end())
            return found->second;
    }
    return nullptr;
}

void VEXStatsData::setElapsed(int64_t nanoseconds)
{
    std::unique_lock lock(m_lock);
    // Counted first, because the average below divides by the number of samples including this
    // one.
    m_count += 1;
    m_elapsed = nanoseconds;
    m_minElapsed = m_minElapsed == -1 ? nanoseconds : std::min(m_minElapsed, nanoseconds);
    m_maxElapsed = std::max(m_maxElapsed, nanoseconds);
    // A running mean that needs no stored total. Samples 10, 20 and 40 give 10, then 10 + 10/2 =
    // 15, then 15 + 25/3 = 23; the integer division drops the fraction.
    m_averageElapsed =
        m_averageElapsed == -1 ? nanoseconds : m_averageElapsed + (nanoseconds - m_averageElapsed) / m_count;
}

int64_t VEXStatsData::getElapsed() const
{
    // A node without a time of its own reports the sum of its children, so a root over children
    // last timed at 30 and 12 returns 42. The list is copied so that no lock is held during the
    // recursion.
    std::vector<Ptr> kids;
    {
        std::shared_lock lock(m_lock);
        if (m_elapsed != -1)
            return m_elapsed;
        kids = m_children;
    }
    int64_t sum = 0;
    for (const Ptr &kid : kids)
        sum += kid->getElapsed();
    return sum;
}

int64_t VEXStatsData::getMinElapsed() const
{
    std::shared_lock lock(m_lock);
    if (m_minElapsed >= 0)
        return m_minElapsed;
    // getElapsed takes the same lock, and a thread must not lock a shared_mutex it already holds.
    lock.unlock();
    return getElapsed();
}

int64_t VEXStatsData::getMaxElapsed() const
{
    std::shared_lock lock(m_lock);
    if (m_maxElapsed >= 0)
        return m_maxElapsed;
    lock.unlock();
    return getElapsed();
}

int64_t VEXStatsData::getAverageElapsed() const
{
    std::shared_lock lock(m_lock);
    if (m_averageElapsed >= 0)
        return m_averageElapsed;
    lock.unlock();
    return getElapsed();
}

int64_t VEXStatsData::count() const
{
    std::shared_lock lock(m_lock);
    return m_count;
}

std::vector<VEXStatsData::Ptr> VEXStatsData::children() const
{
    std::shared_lock lock(m_lock);
    return m_children;
}

std::vector<VEXStatsData::Ptr> VEXStatsData::sortedChildren() const
{
    std::shared_lock lock(m_lock);
    std::vector<Ptr> sorted;
    for (const auto &[key, node] : m_childMap)
        sorted.push_back(node);
    return sorted;
}

VEXStats::VEXStats(VEXStats *parent, VEXStatsData::Ptr data, const char *name, const char *file, int line,
                   const char *comment, bool noPush)
    : m_parent(parent), m_comment(comment), m_name(name), m_file(file), m_line(line), m_data(std::move(data))
{
    if (!noPush)
        push(this);
}

VEXStats::~VEXStats()
{
    // Never leave a pointer to a dead scope behind, even after an out-of-order end.
    std::vector<VEXStats *> &stack = callStack();
    // Catches what pop leaves behind. If A was opened before B but ends first, pop(A) does nothing
    // because B is on top; A is then taken out here and B stays.
    stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
}

void VEXStats::push(VEXStats *stats)
{
    callStack().push_back(stats);
}

VEXStats *VEXStats::top()
{
    const std::vector<VEXStats *> &stack = callStack();
    return stack.empty() ? nullptr : stack.back();
}

void VEXStats::pop(VEXStats *stats)
{
    std::vector<VEXStats *> &stack = callStack();
    if (!stack.empty() && stack.back() == stats)
        stack.pop_back();
}

void VEXStats::start()
{
    // The steady clock does not jump when the system time is changed, so an interval cannot come
    // out negative.
    m_start = std::chrono::steady_clock::now();
}

void VEXStats::finish()
{
    m_end = std::chrono::steady_clock::now();
    m_elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(m_end - m_start).count();
    if (m_data)
        m_data->setElapsed(m_elapsed);
}

VEXFunctionStats::VEXFunctionStats(VEXStats *parent, const char *function, const char *file, int line,
                                   const char *comment)
    : VEXStats(parent, VEXStatsData::statsData(parent ? parent->data() : nullptr, function, file, line, comment),
               function, file, line, comment, false)
{
    start(); // last, so that the bookkeeping is not timed
}

VEXFunctionStats::~VEXFunctionStats()
{
    // The time is taken before the stack is touched, so that the pop is not measured.
    finish();
    pop(this);
}

VEXRangeStats::VEXRangeStats(VEXStats *parent, const char *name, const char *, const char *file, int line,
                             const char *comment)
    // Without the required parent the range goes under the thread's root.
    : VEXStats(parent, VEXStatsData::statsData(parent ? parent->data() : nullptr, name, file, line, comment), name,
               file, line, comment, false)
{
    start();
}

void VEXRangeStats::complete()
{
    // A second call must not record the range again, which would raise its count and replace its
    // time with a longer one.
    if (m_completed)
        return;
    m_completed = true;
    finish();
    pop(this);
}

// Filed under thread id 0 whichever thread starts it, and not pushed: the stack is thread-local,
// while an interval may end on another thread.
VEXGlobalStats::VEXGlobalStats(const char *name, const char *file, int line, const char *comment)
    : VEXStats(nullptr, VEXStatsData::statsData(0, nullptr, name, file, line, comment), name, file, line, comment, true)
{
    start();
}

VEXGlobalStats::~VEXGlobalStats()
{
    finish();
}

std::shared_ptr<VEXGlobalStats::Entry> VEXGlobalStats::Registry::get_value(const std::string &name)
{
    {
        // The member needs this->, since the new local variable hides it within its own
        // initialiser.
        std::shared_lock lock(this->lock);
        const auto found = entries.find(name);
        if (found != entries.end())
            return found->second;
    }
    std::unique_lock lock(this->lock);
    std::shared_ptr<Entry> &entry = entries[name];
    if (!entry)
        entry = std::make_shared<Entry>();
    return entry;
}

VEXGlobalStats::Registry &VEXGlobalStats::globalStats()
{
    static Registry s_registry;
    return s_registry;
}

void VEXGlobalStats::globalStart(const char *name, const char *file, int line, const char *comment)
{
    const std::shared_ptr<Entry> entry = globalStats().get_value(text(name));
    auto interval = std::make_shared<VEXGlobalStats>(name, file, line, comment);
    std::lock_guard lock(entry->mutex);
    entry->running.push_back(std::move(interval));
}

// Intervals of one name end in the order they started. With starts at 0 and 5 and ends at 8 and 9,
// the recorded times are 8 and 4. An end without a running interval does nothing.
void VEXGlobalStats::globalEnd(const char *name)
{
    const std::shared_ptr<Entry> entry = globalStats().get_value(text(name));
    std::shared_ptr<VEXGlobalStats> oldest;
    {
        std::lock_guard lock(entry->mutex);
        if (entry->running.empty())
            return;
        oldest = std::move(entry->running.front());
        entry->running.pop_front();
    }
    oldest.reset(); // ends and records it
}

} // namespace vex::performance
