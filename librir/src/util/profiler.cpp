// Timing tree per root scope, fed by per-thread scope stacks.
#include <rir/profiler.h>
#include <rir/base.h>
#include <rir/platform.h>

#include <cstdio>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// Measures nested scopes and reports their times as a tree. profile_start pushes a frame on the
// calling thread's stack: with an empty stack the name picks a root, otherwise it is looked up
// among the children of the innermost open scope. profile_end pops frames and adds their times to
// the nodes, which threads share under the one profiler lock. Printing works on a snapshot, a deep
// copy made under that lock and read without it. The name store stands apart, with its own lock,
// and keeps formatted names alive for its callers.
struct profiler_name_store
{
    std::mutex lock;
    std::deque<std::string> names; // stable addresses
};

namespace {

struct Node
{
    std::string name;
    uint64_t calls = 0;
    uint64_t total_ns = 0;
    // Starts at the largest value so that the first finished call sets it; print_node shows 0
    // while calls is still 0.
    uint64_t min_ns = UINT64_MAX;
    uint64_t max_ns = 0;
    uint64_t expected_between_ns = 0;
    // Start of the latest root-level call; 0 means none yet. copy() leaves it out because it only
    // serves to measure the next gap.
    uint64_t last_start_ns = 0;
    uint64_t between_total_ns = 0;
    uint64_t between_count = 0;
    // Held by pointer so that a node stays put when the vector grows: open frames keep raw Node
    // pointers.
    std::vector<std::unique_ptr<Node>> children;

    Node *child(const std::string &child_name)
    {
        for (auto &entry : children) {
            if (entry->name == child_name)
                return entry.get();
        }
        children.push_back(std::make_unique<Node>());
        children.back()->name = child_name;
        return children.back().get();
    }

    std::unique_ptr<Node> copy() const
    {
        auto out = std::make_unique<Node>();
        out->name = name;
        out->calls = calls;
        out->total_ns = total_ns;
        out->min_ns = min_ns;
        out->max_ns = max_ns;
        out->expected_between_ns = expected_between_ns;
        out->between_total_ns = between_total_ns;
        out->between_count = between_count;
        for (const auto &entry : children)
            out->children.push_back(entry->copy());
        return out;
    }
};

struct Profiler
{
    std::mutex lock;
    bool running = false;
    uint64_t generation = 0; // raised by profiler_free; older thread stacks point at freed nodes
    std::vector<std::unique_ptr<Node>> roots;
    // Kept apart from the roots, so an interval registered before a root's first call waits here
    // until root() makes the node.
    std::map<std::string, uint64_t> expected;

    Node *root(const std::string &name)
    {
        for (auto &entry : roots) {
            if (entry->name == name)
                return entry.get();
        }
        roots.push_back(std::make_unique<Node>());
        roots.back()->name = name;
        const auto it = expected.find(name);
        if (it != expected.end())
            roots.back()->expected_between_ns = it->second;
        return roots.back().get();
    }
};

Profiler &profiler()
{
    static Profiler instance;
    return instance;
}

struct Frame
{
    Node *node;
    uint64_t start_ns;
};

thread_local std::vector<Frame> t_stack;
thread_local uint64_t t_generation = 0;

// Called under the profiler lock.
void sync_thread_stack()
{
    // profiler_free cannot reach the stacks of other threads, so it raises the number and each
    // thread drops its stale frames here before it follows a node pointer. Scopes open at that
    // moment are not counted.
    if (t_generation != profiler().generation) {
        t_stack.clear();
        t_generation = profiler().generation;
    }
}

void print_node(const Node &node, int depth)
{
    // A node exists from its first start, so one whose first call is still open gets here with
    // calls at 0.
    const double avg = node.calls ? node.total_ns / 1e6 / node.calls : 0.0;
    const double min = node.calls ? node.min_ns / 1e6 : 0.0;
    // The empty string is padded to depth * 2 columns: roots print at depth 1 with 2 spaces, their
    // children with 4.
    blog(LOG_INFO, "%*s%s: avg %.3f ms, min %.3f ms, max %.3f ms, %llu calls", depth * 2, "", node.name.c_str(), avg,
         min, node.max_ns / 1e6, static_cast<unsigned long long>(node.calls));
    for (const auto &child : node.children)
        print_node(*child, depth + 1);
}

} // namespace

struct profiler_snapshot
{
    std::vector<std::unique_ptr<Node>> roots;
};

extern "C" {

profiler_name_store_t *profiler_name_store_create(void)
{
    return new profiler_name_store;
}

void profiler_name_store_free(profiler_name_store_t *store)
{
    delete store;
}

// The returned pointer stays valid until the store is freed. The same text stored twice makes two
// entries.
const char *profile_store_name(profiler_name_store_t *store, const char *format, ...)
{
    if (!store || !format)
        return nullptr;
    va_list args;
    va_start(args, format);
    char buffer[1024];
    // Longer names are cut to 1023 characters and the terminator.
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    std::lock_guard guard(store->lock);
    store->names.emplace_back(buffer);
    return store->names.back().c_str();
}

void profiler_start(void)
{
    std::lock_guard guard(profiler().lock);
    profiler().running = true;
}

void profiler_stop(void)
{
    // Of the two scope calls only profile_start checks this flag, so scopes already open are still
    // closed and counted after a stop.
    std::lock_guard guard(profiler().lock);
    profiler().running = false;
}

bool profiler_is_running(void)
{
    std::lock_guard guard(profiler().lock);
    return profiler().running;
}

void profiler_free(void)
{
    std::lock_guard guard(profiler().lock);
    profiler().roots.clear();
    // Registered intervals go with the tree and must be registered again to show up in later
    // reports.
    profiler().expected.clear();
    ++profiler().generation;
}

void profile_register_root(const char *name, uint64_t expected_time_between_calls)
{
    if (!name)
        return;
    std::lock_guard guard(profiler().lock);
    profiler().expected[name] = expected_time_between_calls;
    for (auto &root : profiler().roots) {
        if (root->name == name)
            root->expected_between_ns = expected_time_between_calls;
    }
}

void profile_start(const char *name)
{
    if (!name)
        return;
    // Read before the lock is taken, so a wait for the lock counts into this scope's time.
    const uint64_t now = os_gettime_ns();
    std::lock_guard guard(profiler().lock);
    if (!profiler().running)
        return;
    sync_thread_stack();
    Node *node = t_stack.empty() ? profiler().root(name) : t_stack.back().node->child(name);
    if (t_stack.empty()) {
        // Starts at 100, 116 and 133 ms add gaps of 16 and 17 ms, so the average is 33 / 2 = 16.5
        // ms. Starts of the same root on different threads feed the same sum.
        if (node->last_start_ns) {
            node->between_total_ns += now - node->last_start_ns;
            ++node->between_count;
        }
        node->last_start_ns = now;
    }
    t_stack.push_back({node, now});
}

void profile_end(const char *name)
{
    if (!name)
        return;
    // Read before the lock, so waiting for it is not charged to the scope. Scopes closed together
    // share this end time.
    const uint64_t now = os_gettime_ns();
    std::lock_guard guard(profiler().lock);
    sync_thread_stack();
    // Close scopes left open inside this one; an unknown name ends nothing.
    for (size_t i = t_stack.size(); i-- > 0;) {
        // The search runs from the innermost frame outwards, so a recursive scope ends its latest
        // call first. With a, b, c open, ending b closes c and then b, and leaves a open.
        if (t_stack[i].node->name != name)
            continue;
        while (t_stack.size() > i) {
            Frame frame = t_stack.back();
            t_stack.pop_back();
            const uint64_t elapsed = now - frame.start_ns;
            Node *node = frame.node;
            ++node->calls;
            node->total_ns += elapsed;
            node->min_ns = std::min(node->min_ns, elapsed);
            node->max_ns = std::max(node->max_ns, elapsed);
        }
        return;
    }
}

profiler_snapshot_t *profile_snapshot_create(void)
{
    auto *snap = new profiler_snapshot;
    std::lock_guard guard(profiler().lock);
    for (const auto &root : profiler().roots)
        snap->roots.push_back(root->copy());
    return snap;
}

void profile_snapshot_free(profiler_snapshot_t *snap)
{
    delete snap;
}

size_t profiler_snapshot_num_roots(profiler_snapshot_t *snap)
{
    return snap ? snap->roots.size() : 0;
}

void profiler_print(profiler_snapshot_t *snap)
{
    // Owns only a snapshot made here; one passed in stays with the caller.
    std::unique_ptr<profiler_snapshot> own;
    if (!snap) {
        own.reset(profile_snapshot_create());
        snap = own.get();
    }
    blog(LOG_INFO, "== Profiler Results =============================");
    for (const auto &root : snap->roots)
        print_node(*root, 1);
    blog(LOG_INFO, "=================================================");
}

void profiler_print_time_between_calls(profiler_snapshot_t *snap)
{
    std::unique_ptr<profiler_snapshot> own;
    if (!snap) {
        own.reset(profile_snapshot_create());
        snap = own.get();
    }
    blog(LOG_INFO, "== Profiler Time Between Calls ==================");
    for (const auto &root : snap->roots) {
        // A root started only once has no gap yet, and the division below needs a count above 0.
        if (!root->between_count)
            continue;
        const double avg = root->between_total_ns / 1e6 / root->between_count;
        if (root->expected_between_ns)
            blog(LOG_INFO, "  %s: avg %.3f ms between calls (expected %.3f ms)", root->name.c_str(), avg,
                 root->expected_between_ns / 1e6);
        else
            blog(LOG_INFO, "  %s: avg %.3f ms between calls", root->name.c_str(), avg);
    }
    blog(LOG_INFO, "=================================================");
}

} // extern "C"
