// A small pool of worker threads that renders row bands of large draws.
#include "gs-internal.h"

#include "rir/base.h"
#include "rir/graphics.h"

#include <QByteArray>

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <thread>
#include <vector>

namespace vex::gs {
namespace {

// Below this many pixels of work a draw stays on the calling thread.
constexpr qint64 kParallelWork = 160 * 1024;

// A low real-time priority: above every normal thread, below what audio servers take.
constexpr int kRealTimePriority = 4;

// Whether the render threads ask for real-time scheduling (VEX_RENDER_REALTIME=0 turns it off).
std::atomic<bool> g_realtime{true};

enum class Scheduling { RealTime, Raised, Normal };

pid_t current_tid()
{
    return pid_t(syscall(SYS_gettid));
}

// Gives thread `tid` the render threads' scheduling, as far as the process may: round-robin real-time
// scheduling (with CAP_SYS_NICE, or up to RLIMIT_RTPRIO), else nice -10, else what it has.
// Threads started from a render thread do not inherit it.
Scheduling apply_scheduling(pid_t tid, bool realtime, int *priority)
{
    *priority = 0;
    if (realtime) {
        sched_param param{};
        param.sched_priority = kRealTimePriority;
        if (sched_setscheduler(tid, SCHED_RR | SCHED_RESET_ON_FORK, &param) == 0) {
            *priority = param.sched_priority;
            return Scheduling::RealTime;
        }
        rlimit limit{};
        if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur > 0) {
            param.sched_priority = int(std::min<rlim_t>(limit.rlim_cur, kRealTimePriority));
            if (sched_setscheduler(tid, SCHED_RR | SCHED_RESET_ON_FORK, &param) == 0) {
                *priority = param.sched_priority;
                return Scheduling::RealTime;
            }
        }
    }
    // Leaving real-time scheduling is always allowed.
    sched_param normal{};
    sched_setscheduler(tid, SCHED_OTHER | SCHED_RESET_ON_FORK, &normal);
    if (setpriority(PRIO_PROCESS, id_t(tid), -10) == 0)
        return Scheduling::Raised;
    return Scheduling::Normal;
}

// Logs what the render threads got, once for each change of it.
void note_scheduling(Scheduling got, int priority)
{
    static std::mutex mutex;
    static int last = -1;
    const int key = int(got) * 100 + priority;
    std::lock_guard lock(mutex);
    if (key == last)
        return;
    last = key;
    switch (got) {
    case Scheduling::RealTime:
        blog(LOG_INFO, "The render threads run with real-time scheduling (round-robin, priority %d)", priority);
        break;
    case Scheduling::Raised:
        blog(LOG_INFO, "The render threads run with a raised share (nice -10)%s",
             g_realtime.load() ? ": real-time scheduling was refused" : "");
        break;
    case Scheduling::Normal:
        blog(LOG_INFO, "The render threads keep their normal priority (raising it was refused)");
        break;
    }
}

class BandPool
{
public:
    explicit BandPool(int workers)
    {
        for (int i = 0; i < workers; ++i)
            m_threads.emplace_back([this] { workerLoop(); });
        // Every worker has its name and scheduling once the pool is there.
        std::unique_lock lock(m_tidMutex);
        m_started.wait(lock, [&] { return int(m_tids.size()) == workers; });
    }

    ~BandPool()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        for (std::thread &t : m_threads)
            t.join();
    }

    int threads() const { return int(m_threads.size()) + 1; }

    // Runs job(0..count-1); the caller takes part and returns when all are done. Callers on
    // different threads take turns; a job that bands again runs its bands itself.
    void run(int count, const std::function<void(int)> &job)
    {
        if (t_inBand) {
            for (int i = 0; i < count; ++i)
                job(i);
            return;
        }
        std::lock_guard<std::mutex> turn(m_callers);
        t_inBand = true;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_job = &job;
        m_count = count;
        m_next = 0;
        m_done = 0;
        ++m_generation;
        lock.unlock();
        m_wake.notify_all();
        work();
        lock.lock();
        m_finished.wait(lock, [this] { return m_done == m_count; });
        m_job = nullptr;
        t_inBand = false;
    }

    // Gives every worker the render threads' scheduling; workers that start later take it themselves.
    void applyScheduling(bool realtime)
    {
        std::lock_guard lock(m_tidMutex);
        for (pid_t tid : m_tids) {
            int priority = 0;
            const Scheduling got = apply_scheduling(tid, realtime, &priority);
            note_scheduling(got, priority);
        }
    }

private:
    void work()
    {
        for (;;) {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_job || m_next >= m_count)
                return;
            const int index = m_next++;
            const std::function<void(int)> *job = m_job;
            lock.unlock();
            (*job)(index);
            lock.lock();
            if (++m_done == m_count)
                m_finished.notify_all();
        }
    }

    void workerLoop()
    {
        t_inBand = true;
        pthread_setname_np(pthread_self(), "vex-band");
        {
            std::lock_guard lock(m_tidMutex);
            m_tids.push_back(current_tid());
            int priority = 0;
            const Scheduling got = apply_scheduling(current_tid(), g_realtime.load(), &priority);
            note_scheduling(got, priority);
        }
        m_started.notify_all();
        uint64_t seen = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait(lock, [&] { return m_quit || (m_generation != seen && m_job); });
                if (m_quit)
                    return;
                seen = m_generation;
            }
            work();
        }
    }

    static thread_local bool t_inBand;

    std::vector<std::thread> m_threads;
    std::mutex m_tidMutex;
    std::condition_variable m_started;
    std::vector<pid_t> m_tids;
    std::mutex m_callers;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_finished;
    const std::function<void(int)> *m_job = nullptr;
    int m_count = 0;
    int m_next = 0;
    int m_done = 0;
    uint64_t m_generation = 0;
    bool m_quit = false;
};

thread_local bool BandPool::t_inBand = false;

int configured_threads()
{
    bool ok = false;
    const int fromEnv = qEnvironmentVariableIntValue("VEX_GS_THREADS", &ok);
    if (ok && fromEnv >= 1)
        return std::min(fromEnv, 16);
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    return std::clamp(cores / 2, 1, 4);
}

BandPool &pool()
{
    // Never destroyed: the workers simply end with the process.
    static auto *instance = new BandPool(configured_threads() - 1);
    return *instance;
}

} // namespace

namespace {
std::atomic<int> g_band_limit{0};
std::atomic<uint64_t> g_banded_runs{0};
thread_local bool t_bands_allowed = true;
} // namespace

void set_thread_bands(bool allowed)
{
    t_bands_allowed = allowed;
}

uint64_t banded_runs()
{
    return g_banded_runs.load();
}

void raise_render_threads()
{
    // A busy machine must not starve the frame: the render thread and its band threads take the
    // scheduling a media thread gets (every wait of theirs sleeps, so they cannot hold a core).
    bool ok = false;
    const int fromEnv = qEnvironmentVariableIntValue("VEX_RENDER_REALTIME", &ok);
    g_realtime.store(!ok || fromEnv != 0);
    int priority = 0;
    const Scheduling got = apply_scheduling(current_tid(), g_realtime.load(), &priority);
    note_scheduling(got, priority);
    pool().applyScheduling(g_realtime.load());
}

int band_threads()
{
    const int limit = g_band_limit.load();
    return limit > 0 ? std::min(limit, pool().threads()) : pool().threads();
}

void run_bands(const QRect &rect, qint64 work, const std::function<void(const QRect &)> &fn)
{
    if (rect.isEmpty())
        return;
    const int threads = t_bands_allowed ? band_threads() : 1;
    int bands = 1;
    if (threads > 1 && work >= kParallelWork)
        bands = int(std::min<qint64>({qint64(threads), work / (kParallelWork / 2), qint64(rect.height() / 16)}));
    if (bands <= 1) {
        fn(rect);
        return;
    }
    const int rows = rect.height();
    const std::function<void(int)> job = [&](int band) {
        const int y0 = rect.top() + rows * band / bands;
        const int y1 = rect.top() + rows * (band + 1) / bands;
        if (y1 > y0)
            fn(QRect(rect.left(), y0, rect.width(), y1 - y0));
    };
    g_banded_runs.fetch_add(1, std::memory_order_relaxed);
    pool().run(bands, job);
}

} // namespace vex::gs

void vex_gs_set_band_limit(int threads)
{
    vex::gs::g_band_limit.store(std::max(0, threads));
}
