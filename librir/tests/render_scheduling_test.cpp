// The render thread and its band threads: the scheduling they take under the process's rights, the
// switch back to a raised share, and the one log line for what they got.
#include "support/engine-test-support.h"

#include <rir/base.h>
#include <rir/rir-display.h>
#include <rir/rir-video.h>

#include <vex-test-wait.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <linux/capability.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <climits>
#include <cstdio>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

// Registered during static initialization, because googletest wants its environments before
// RUN_ALL_TESTS. It also takes ownership, so nothing deletes the object here; the variable exists
// to make the call run.
const auto *g_env = ::testing::AddGlobalTestEnvironment(new engine_test::CoreEnvironment);

// The defaults are values no thread can report, so a read that failed shows up as a mismatch
// instead of passing for a real setting.
struct ThreadScheduling
{
    std::string name;
    int policy = -1;
    int priority = -1;
    int nice = INT_MIN;
};

// The render and band threads of this process, read back from the kernel.
std::vector<ThreadScheduling> render_threads()
{
    std::vector<ThreadScheduling> found;
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        // The kernel ends comm with a newline, which would defeat the comparison below.
        const std::string name = comm.readAll().trimmed().toStdString();
        if (name != "vex-render" && name != "vex-band")
            continue;
        const pid_t tid = pid_t(task.toInt());
        ThreadScheduling t;
        t.name = name;
        // The kernel returns the reset-on-fork flag mixed into the policy; with it left in,
        // SCHED_RR would not compare equal.
        t.policy = sched_getscheduler(tid) & ~SCHED_RESET_ON_FORK;
        sched_param param{};
        if (sched_getparam(tid, &param) == 0)
            t.priority = param.sched_priority;
        // -1 is both a legal nice value and the error result, so errno is cleared first and then
        // tells the two apart.
        errno = 0;
        const int nice = getpriority(PRIO_PROCESS, id_t(tid));
        if (errno == 0)
            t.nice = nice;
        found.push_back(t);
    }
    return found;
}

// CAP_SYS_NICE in this thread's effective set; threads it starts inherit the set.
bool has_permitted_sys_nice()
{
    // Pid 0 means the calling thread. Version 3 of the call fills two 32-bit blocks, and
    // CAP_SYS_NICE falls into the first. The permitted set is read because it bounds what
    // set_sys_nice can switch on.
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    return syscall(SYS_capget, &header, data) == 0 && (data[0].permitted & (1u << CAP_SYS_NICE));
}

// Changes the effective bit alone and leaves permitted as it was, so a right switched off can be
// taken back later. It applies to the calling thread, so it has to run before that thread starts
// the ones meant to inherit it.
bool set_sys_nice(bool on)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2]{};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    if (on)
        data[0].effective |= 1u << CAP_SYS_NICE;
    else
        data[0].effective &= ~(1u << CAP_SYS_NICE);
    return syscall(SYS_capset, &header, data) == 0;
}

// Sets the soft limit, raising the hard one where that is allowed; false when it cannot be had.
bool set_soft_limit(int resource, rlim_t value)
{
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0)
        return false;
    // Raising the hard limit needs a privilege; without it setrlimit fails and the caller skips
    // its case. The hard limit is not lowered here, since an unprivileged process could not raise
    // it again.
    limit.rlim_cur = value;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < value)
        limit.rlim_max = value;
    return setrlimit(resource, &limit) == 0;
}

// Guards g_lines, which the log handler fills from whichever thread logs while the test thread
// drains it.
std::mutex g_log_mutex;
std::vector<std::string> g_lines;

void capture_log(int, const char *format, va_list args, void *)
{
    char line[512];
    std::vsnprintf(line, sizeof(line), format, args);
    std::lock_guard lock(g_log_mutex);
    const std::string text(line);
    if (text.find("The render threads") != std::string::npos || text.find("Late frame") != std::string::npos)
        g_lines.emplace_back(text);
}

std::vector<std::string> take_lines()
{
    std::lock_guard lock(g_log_mutex);
    return std::exchange(g_lines, {});
}

// Starts the render thread again and waits until it has rendered (its scheduling is set before).
bool restart_video()
{
    rir_video_info ovi{};
    ovi.fps_num = 30;
    ovi.fps_den = 1;
    ovi.base_width = ovi.output_width = 64;
    ovi.base_height = ovi.output_height = 36;
    ovi.output_format = VIDEO_FORMAT_NV12;
    return rir_reset_video(&ovi) == RIR_VIDEO_SUCCESS &&
           vex::test::waitUntil([] { return rir_get_total_frames() > 0; });
}

TEST(RenderScheduling, RenderAndBandThreadsTakeWhatTheProcessMayAndTheSwitchKeepsTheRaisedShare)
{
    const bool may_sys_nice = has_permitted_sys_nice();
    rlimit saved_rtprio{}, saved_nice{};
    ASSERT_EQ(getrlimit(RLIMIT_RTPRIO, &saved_rtprio), 0);
    ASSERT_EQ(getrlimit(RLIMIT_NICE, &saved_nice), 0);
    errno = 0;
    const int own_nice = getpriority(PRIO_PROCESS, 0);
    ASSERT_EQ(errno, 0);
    base_set_log_handler(capture_log, nullptr);
    // Read when the band pool starts, with the first render thread.
    constexpr int kBandThreads = 3;
    // The 3 counts the render thread in, so 2 threads named vex-band are expected below.
    qputenv("VEX_GS_THREADS", QByteArray::number(kBandThreads));

    constexpr int kAny = INT_MIN;
    struct Case
    {
        const char *what;
        bool sys_nice;
        // The highest real-time priority allowed without CAP_SYS_NICE, which lifts both limits:
        // with 1 the threads end up at priority 1, where the capability gives them 4.
        rlim_t rtprio;
        // A limit of n lets nice go down to 20 - n: 30 allows -10, and 0 allows no raise.
        rlim_t nice_limit;
        const char *realtime_switch; // VEX_RENDER_REALTIME, null for unset
        int policy;
        int priority;
        int nice;
        const char *logged;
    };
    // In this order: threads keep what an earlier case gave them where a later one may not change it.
    const Case cases[] = {
        {"no right to raise", false, 0, 0, nullptr, SCHED_OTHER, 0, own_nice, "keep their normal priority"},
        {"a nice limit only", false, 0, 30, nullptr, SCHED_OTHER, 0, -10, "nice -10): real-time"},
        {"a real-time limit below the priority asked", false, 1, 0, nullptr, SCHED_RR, 1, kAny, "priority 1)"},
        {"CAP_SYS_NICE", true, 0, 0, nullptr, SCHED_RR, 4, kAny, "priority 4)"},
        {"switched off", true, 0, 0, "0", SCHED_OTHER, 0, -10, "nice -10)"},
        {"switched on again", true, 0, 0, "1", SCHED_RR, 4, kAny, "priority 4)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.sys_nice && !may_sys_nice) {
            std::printf("[ skipped  ] %s: the process holds no CAP_SYS_NICE\n", c.what);
            continue;
        }
        if (!set_soft_limit(RLIMIT_RTPRIO, c.rtprio) || !set_soft_limit(RLIMIT_NICE, c.nice_limit)) {
            std::printf("[ skipped  ] %s: the hard limits do not allow it here\n", c.what);
            continue;
        }
        ASSERT_TRUE(set_sys_nice(c.sys_nice) || (!c.sys_nice && !may_sys_nice));
        if (c.realtime_switch)
            qputenv("VEX_RENDER_REALTIME", c.realtime_switch);
        else
            qunsetenv("VEX_RENDER_REALTIME");
        // Lines left over from the previous case would break the count of exactly one.
        take_lines();

        const bool started = restart_video();
        // ASSERT_TRUE returns from the test at once and skips the cleanup at its end, so the
        // capability is given back before it.
        if (!started)
            set_sys_nice(may_sys_nice);
        ASSERT_TRUE(started);

        const std::vector<ThreadScheduling> threads = render_threads();
        int renders = 0, bands = 0;
        for (const ThreadScheduling &t : threads) {
            SCOPED_TRACE(t.name);
            (t.name == "vex-render" ? renders : bands)++;
            EXPECT_EQ(t.policy, c.policy);
            EXPECT_EQ(t.priority, c.priority);
            if (c.nice != kAny) {
                EXPECT_EQ(t.nice, c.nice);
            }
        }
        EXPECT_EQ(renders, 1);
        EXPECT_EQ(bands, kBandThreads - 1) << "every band worker is found";

        const std::vector<std::string> lines = take_lines();
        ASSERT_EQ(lines.size(), 1u) << "one line for what the threads got";
        EXPECT_NE(lines[0].find(c.logged), std::string::npos) << lines[0];

        // The same outcome again is not logged again.
        const bool again = restart_video();
        set_sys_nice(may_sys_nice);
        ASSERT_TRUE(again);
        EXPECT_TRUE(take_lines().empty());
    }

    qunsetenv("VEX_RENDER_REALTIME");
    set_sys_nice(may_sys_nice);
    setrlimit(RLIMIT_RTPRIO, &saved_rtprio);
    setrlimit(RLIMIT_NICE, &saved_nice);
    base_set_log_handler(nullptr, nullptr);
}

// A frame held up in one stage is logged with that stage's time when it passes the trace's threshold.
TEST(RenderScheduling, FramesOverTheTraceThresholdAreLoggedWithTheirStages)
{
    base_set_log_handler(capture_log, nullptr);
    qputenv("VEX_FRAME_TRACE_MS", "2");
    // Without captures the lambda converts to the same function pointer on both uses, so the
    // removal below matches what was added. Its 4 ms put a frame over the 2 ms threshold.
    const auto slow_tick = [](void *, float) { std::this_thread::sleep_for(std::chrono::milliseconds(4)); };
    rir_add_tick_callback(slow_tick, nullptr);
    take_lines();
    ASSERT_TRUE(restart_video());
    std::string late;
    ASSERT_TRUE(vex::test::waitUntil([&] {
        // Each poll empties the captured lines, and rfind from position 0 matches a prefix only.
        for (const std::string &line : take_lines())
            if (line.rfind("Late frame", 0) == 0)
                late = line;
        return !late.empty();
    }));
    rir_remove_tick_callback(slow_tick, nullptr);
    // The video is restarted after the variable is gone, so the new render thread starts without
    // the low threshold.
    qunsetenv("VEX_FRAME_TRACE_MS");
    ASSERT_TRUE(restart_video());
    base_set_log_handler(nullptr, nullptr);

    double ticks = 0, compositing = -1;
    const size_t at = late.find("ticks ");
    ASSERT_NE(at, std::string::npos) << late;
    // sscanf returns how many numbers it read, so 2 proves that both stages stand next to each
    // other in this order.
    ASSERT_EQ(std::sscanf(late.c_str() + at, "ticks %lf, compositing %lf", &ticks, &compositing), 2) << late;
    // sleep_for waits at least the time given, so the tick stage cannot come out under 4 ms.
    EXPECT_GE(ticks, 4.0) << late;
    EXPECT_GE(compositing, 0.0) << late;
    for (const char *stage : {"graphics lock", "views", "outputs", "displays", "wake-up"})
        EXPECT_NE(late.find(stage), std::string::npos) << stage << " in " << late;
}

} // namespace
