#pragma once

// In-process profiler: scope objects time functions and ranges into a call
// tree of statistics nodes per thread, keyed by source location. Collects
// only; readers walk the registries.

#include <chrono>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "vex-baseutils-export.h"

VEX_BASEUTILS_BEGIN_EXPORTS

namespace vex::performance {

struct StatsKey
{
    std::string comment;
    std::string file;
    int32_t line = 0;
};

// By line, then comment, then file; texts bytewise, a prefix first.
struct CommentFileLineLess
{
    bool operator()(const StatsKey &a, const StatsKey &b) const;
};

class VEXStatsData
{
public:
    using Ptr = std::shared_ptr<VEXStatsData>;

    struct ThreadRoots
    {
        std::shared_mutex lock;
        std::map<uint32_t, Ptr> roots; // thread id 0: the root of the global intervals
    };

    VEXStatsData(const std::string &comment, const std::string &function, const std::string &file, int32_t line);

    // The per-thread roots.
    static ThreadRoots &statsData();
    // The child of parent with key (comment, file, line), created when missing;
    // a null parent means the root of the calling (or the given) thread.
    static Ptr statsData(const Ptr &parent, const char *function, const char *file, int line, const char *comment);
    static Ptr statsData(uint32_t threadId, const Ptr &parent, const char *function, const char *file, int line,
                         const char *comment);
    // The first root's child with that key, walking the roots by thread id.
    static Ptr findTopLevel(const char *comment, const char *file, int line);

    void setElapsed(int64_t nanoseconds);
    // The last timing; never timed: the sum of the children's.
    int64_t getElapsed() const;
    // The value once timed, else getElapsed().
    int64_t getMinElapsed() const;
    int64_t getMaxElapsed() const;
    int64_t getAverageElapsed() const;
    int64_t count() const;

    const std::string &comment() const { return m_comment; }
    const std::string &function() const { return m_function; }
    const std::string &file() const { return m_file; }
    int32_t line() const { return m_line; }
    // In order of creation.
    std::vector<Ptr> children() const;
    // In key order.
    std::vector<Ptr> sortedChildren() const;

private:
    friend class VEXStatsFile; // the statistics file reads and merges the figures under the record's lock
    Ptr child(const char *function, const char *file, int line, const char *comment);

    mutable std::shared_mutex m_lock;
    std::string m_comment;
    std::string m_function;
    std::string m_file;
    int32_t m_line = 0;
    int64_t m_count = 0;
    int64_t m_elapsed = -1;
    int64_t m_minElapsed = -1;
    int64_t m_maxElapsed = -1;
    int64_t m_averageElapsed = -1;
    std::vector<Ptr> m_children;
    std::map<StatsKey, Ptr, CommentFileLineLess> m_childMap;
};

// Base of the scope objects. The texts are borrowed and must outlive the scope.
class VEXStats
{
public:
    VEXStats(VEXStats *parent, VEXStatsData::Ptr data, const char *name, const char *file, int line,
             const char *comment, bool noPush);
    virtual ~VEXStats();
    VEXStats(const VEXStats &) = delete;
    VEXStats &operator=(const VEXStats &) = delete;

    static void push(VEXStats *stats);
    // The innermost open scope of this thread, or null.
    static VEXStats *top();
    // Removes the innermost scope only when it is that one.
    static void pop(VEXStats *stats);

    const VEXStatsData::Ptr &data() const { return m_data; }
    VEXStats *parent() const { return m_parent; }
    int64_t elapsed() const { return m_elapsed; }

protected:
    void start();
    void finish();

    VEXStats *m_parent;
    const char *m_comment;
    const char *m_name;
    const char *m_file;
    int32_t m_line;
    int64_t m_elapsed = -1;
    std::chrono::steady_clock::time_point m_start;
    std::chrono::steady_clock::time_point m_end;
    VEXStatsData::Ptr m_data;
};

// One timed call: construct at the top of the function with VEXStats::top().
class VEXFunctionStats : public VEXStats
{
public:
    VEXFunctionStats(VEXStats *parent, const char *function, const char *file, int line, const char *comment);
    ~VEXFunctionStats() override;
};

// A named range inside an open scope; recorded by complete() only.
class VEXRangeStats : public VEXStats
{
public:
    VEXRangeStats(VEXStats *parent, const char *name, const char *function, const char *file, int line,
                  const char *comment);
    void complete();

private:
    bool m_completed = false;
};

// An interval started and ended by name, possibly on different threads;
// recorded under thread id 0's root when it is destroyed.
class VEXGlobalStats : public VEXStats
{
public:
    struct Entry
    {
        std::mutex mutex;
        std::list<std::shared_ptr<VEXGlobalStats>> running;
    };
    struct Registry
    {
        std::shared_mutex lock;
        std::map<std::string, std::shared_ptr<Entry>> entries;
        std::shared_ptr<Entry> get_value(const std::string &name);
    };

    VEXGlobalStats(const char *name, const char *file, int line, const char *comment);
    ~VEXGlobalStats() override;

    static void globalStart(const char *name, const char *file, int line, const char *comment);
    // Ends the oldest running interval of that name; nothing when none runs.
    static void globalEnd(const char *name);
    static Registry &globalStats();
};

} // namespace vex::performance

VEX_BASEUTILS_END_EXPORTS
