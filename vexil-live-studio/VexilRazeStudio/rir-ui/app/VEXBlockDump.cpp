/*
 * Watches the main thread from a detached monitor thread. The main thread refreshes heartbeat
 * through a timer and the application's delivery hook, and checkThreadInner compares it with the
 * clock in each cycle. A lag of one second counts towards the run's blocked time, while reaching
 * the time-out starts an episode with log lines, signals and dumps. Two Events link the threads:
 * exitEvent asks the monitor to end, and threadEndEvent tells stopMonitor that it has.
 */
#include "VEXBlockDump.h"

#include "RIRApp.h"
#include "global-vars.h"

#include <liblog.h>
#include <vex-crashscan.h>
#include <vex-thread.h>

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTimerEvent>

#include <chrono>
#include <thread>

#include <syslog.h>

namespace {
constexpr const char *kModule = "main/main-frame";
constexpr int kHeartbeatMs = 500;
// The lag that counts as unresponsive in the statistics; dumps wait for the longer time-out from
// timeoutSeconds.
constexpr int kLagMs = 1000;
constexpr int kReportSpacingMs = 10000;
constexpr int kMaxReports = 3;
// stopMonitor passes 100 less and isHandleSigned adds 100 again, so the wait lasts up to 5100 ms.
constexpr int kStopWaitMs = 5100;
constexpr int kDefaultTimeoutS = 10;

int64_t steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The run's session as the one extra field of a line.
QList<QPair<QByteArray, QByteArray>> sessionField(const char *field)
{
    return {{field, QByteArray::fromStdString(GlobalVars::vexilSession)}};
}

// Time spent unresponsive over the run, logged when the monitor ends.
struct VEXBlockRecorder
{
    bool blocking = false;
    int64_t blockStart = 0;
    int64_t runStart = steadyMs();
    int64_t totalBlock = 0;

    void update(bool lagging)
    {
        // Only a change of state matters, so blockStart keeps the beginning of the episode.
        if (lagging == blocking)
            return;
        blocking = lagging;
        // The lag is noticed at least kLagMs after the last heartbeat, so the start is moved back:
        // noticed at 6000, the episode starts at 5000.
        if (lagging)
            blockStart = steadyMs() - kLagMs;
        else
            totalBlock += steadyMs() - blockStart;
    }

    void UploadBlockDuration()
    {
        const int64_t now = steadyMs();
        const int64_t run = now - runStart;
        // An episode still open at the end has not been added by update yet.
        if (blocking)
            totalBlock += now - blockStart;
        // Moving a start back can place it before runStart, so the sum is capped at the run's
        // length.
        if (totalBlock > run)
            totalBlock = run;
        const int64_t runS = run / 1000;
        const int64_t blockS = totalBlock / 1000;
        // 5 s blocked in a run of 200 s gives "2.5"; a run under one second gives "0.0" instead of
        // dividing by zero.
        const QByteArray percent = QByteArray::number(runS > 0 ? blockS * 100.0 / double(runS) : 0.0, 'f', 1);
        const QList<QPair<QByteArray, QByteArray>> fields = {{"app_run_duration", QByteArray::number(runS)},
                                                             {"app_block_duration", QByteArray::number(blockS)},
                                                             {"app_block_percent", percent}};
        VEX_LOGEX(VEX_LOG_LEVEL_INFO, kModule, vex_to_fields(fields), "[VEXBlockDump] block percent is %s%%",
                  percent.constData());
    }
};
} // namespace

// The flag changes under the mutex so that a waiter cannot miss it between testing the flag and
// going to sleep.
void VEXBlockDump::Event::set()
{
    std::lock_guard lock(mutex);
    signalled = true;
    condition.notify_all();
}

void VEXBlockDump::Event::reset()
{
    std::lock_guard lock(mutex);
    signalled = false;
}

VEXBlockDump *VEXBlockDump::instance()
{
    // A plain pointer has no destructor to run at exit, so a monitor thread still running then
    // keeps a valid object.
    static VEXBlockDump *dump = new VEXBlockDump;
    return dump;
}

VEXBlockDump::VEXBlockDump() : QObject(nullptr), heartbeat(getTickCount()), exitEvent(new Event)
{
    initSavePath();
}

VEXBlockDump::~VEXBlockDump()
{
    stopMonitor();
    delete exitEvent;
}

// A steady clock, so setting the system time neither fakes nor hides a block.
uint64_t VEXBlockDump::getTickCount()
{
    using namespace std::chrono;
    return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void VEXBlockDump::initSavePath()
{
    const QStringList caches = QStandardPaths::standardLocations(QStandardPaths::GenericCacheLocation);
    if (caches.isEmpty()) {
        syslog(LOG_WARNING, "Could not locate cache directory path.");
        return;
    }
    const QString folder = QDir(caches.first()).filePath("VexilRazeStudio/BlockDump");
    dumpSavePath = folder.toStdString();
    if (!QDir().mkpath(folder))
        VEX_LOG_WARN(kModule, "Failed to create directory for saving block dump. error:%d", errno);
}

void VEXBlockDump::setTimeoutSource(std::function<int()> source)
{
    std::lock_guard lock(sourceMutex);
    timeoutSource = std::move(source);
}

// The source is called with sourceMutex held, so it must not call setTimeoutSource or
// timeoutSeconds itself. No source, 0 or a negative value gives 10 s.
int VEXBlockDump::timeoutSeconds() const
{
    int seconds = 0;
    {
        std::lock_guard lock(sourceMutex);
        if (timeoutSource)
            seconds = timeoutSource();
    }
    return seconds > 0 ? seconds : kDefaultTimeoutS;
}

void VEXBlockDump::beat()
{
    heartbeat = getTickCount();
}

void VEXBlockDump::timerEvent(QTimerEvent *event)
{
    // The timer runs on the main thread: its firing is a heartbeat of its own.
    if (event->timerId() == timerId)
        beat();
}

void VEXBlockDump::startMonitor()
{
    if (timerId == 0) {
        timerId = startTimer(kHeartbeatMs, Qt::CoarseTimer);
        // The application announces every event its main thread delivers.
        if (auto *app = qobject_cast<RIRApp *>(QCoreApplication::instance()))
            app->SetMainThreadDeliveryHook([this] { beat(); });
    }
    if (!threadEndEvent) {
        // stopMonitor can leave this event set, and a new thread would then end at its first
        // check.
        exitEvent->reset();
        // Must exist before the thread starts, because checkThread reads the pointer at its
        // beginning and a detached thread cannot be joined.
        threadEndEvent = new Event;
        std::thread(&VEXBlockDump::checkThread, this).detach();
    }
}

void VEXBlockDump::signExitEvent()
{
    VEX_LOG_INFO(kModule, "Notify to exit block thread");
    exitEvent->set();
}

void VEXBlockDump::stopMonitor()
{
    // The hook holds this object's pointer, so it is taken out before the rest is stopped.
    if (auto *app = qobject_cast<RIRApp *>(QCoreApplication::instance()))
        app->SetMainThreadDeliveryHook({});
    if (timerId != 0) {
        killTimer(timerId);
        timerId = 0;
    }
    if (!threadEndEvent)
        return;
    exitEvent->set();
    if (!isHandleSigned(threadEndEvent, kStopWaitMs - 100)) {
        VEX_LOG_WARN(kModule, "Failed to wait block thread exit, terminate it");
        threadEndEvent->terminated = true;
        // threadEndEvent stays non-null on this path, so a later startMonitor starts no second
        // thread.
        threadEndEvent->set();
        // The detached thread still signals this event when it ends.
        return;
    }
    delete threadEndEvent;
    threadEndEvent = nullptr;
}

// Waits up to ms + 100, so 500 means at most 600 ms and 0 still means up to 100. An event already
// set on entry stays set, while one that arrives during the wait is cleared again, so a true
// result has to be acted on at once. A null event gives false without waiting.
bool VEXBlockDump::isHandleSigned(Event *event, int ms)
{
    if (!event)
        return false;
    std::unique_lock lock(event->mutex);
    if (event->signalled)
        return true;
    const bool signalled = event->condition.wait_for(lock, std::chrono::milliseconds(ms + 100),
                                                     [event] { return event->signalled.load(); });
    event->signalled = false;
    return signalled;
}

bool VEXBlockDump::isBlockState(uint64_t last, uint64_t now, int limit)
{
    // The first test guards the unsigned subtraction: a heartbeat newer than now would wrap to a
    // huge lag. With a limit of 1000 and last at 5000, 6000 is blocked and 5999 is not.
    return now > last && now - last >= uint64_t(limit);
}

void VEXBlockDump::checkThread(void *param)
{
    auto *self = static_cast<VEXBlockDump *>(param);
    Event *threadEnd = self->threadEndEvent;
    VEX_LOG_INFO(kModule, "Thread for UI block entered.");
    self->checkThreadInner();
    VEX_LOG_INFO(kModule, "Thread for UI block to exit.");
    // Has to be the thread's last use of the event, since stopMonitor deletes it after seeing it
    // set.
    threadEnd->set();
}

std::string VEXBlockDump::saveDumpFile()
{
    return vex::generate_dump_file("UI block happen", "Block dump generated.");
}

void VEXBlockDump::checkThreadInner()
{
    // Starts from a fresh heartbeat, so time before the monitor ran is not taken for a block.
    heartbeat = getTickCount();
    // Read once, so a changed time-out takes effect only when the monitor is started again.
    const int timeoutS = timeoutSeconds();
    vex_add_global_field("blockTimeoutS", std::to_string(timeoutS).c_str(), VEX_SET_TAG_DEFAULT);

    VEXBlockRecorder recorder;
    bool reportedBlocked = false;
    int reportCount = 0;
    uint64_t lastReport = 0;

    // The wait for the exit event also paces the loop: with the sleep below, a cycle without a
    // dump takes about 700 ms.
    while (!isHandleSigned(exitEvent, kHeartbeatMs)) {
        vex_sleep_ms(100);
        const uint64_t now = getTickCount();
        const uint64_t last = heartbeat.load();
        recorder.update(isBlockState(last, now, kLagMs));
        const bool blocked = isBlockState(last, now, timeoutS * 1000);

        // Only a change of state logs and signals, so a long episode is announced once. Recovery
        // also resets the report count, which gives the next episode its full set of dumps.
        if (blocked != reportedBlocked) {
            if (!blocked) {
                vex_add_global_field("blockDumpPath", "", VEX_SET_TAG_DEFAULT);
                const auto fields = sessionField("UIRecover");
                VEX_LOGEX(VEX_LOG_LEVEL_INFO, kModule, vex_to_fields(fields), "%s UI thread recovered", "");
                reportCount = 0;
                lastReport = 0;
                reportedBlocked = false;
                emit uiRecovered();
                continue;
            }
            const auto fields = sessionField("UIBlock");
            VEX_LOGEX(VEX_LOG_LEVEL_WARN, kModule, vex_to_fields(fields), "%s UI thread is blocked", "");
            reportedBlocked = true;
            emit uiBlocked();
        } else if (!blocked) {
            reportCount = 0;
            lastReport = 0;
            continue;
        }

        // The gap grows with the count: the first report comes at once, the second 10 s after the
        // first, the third 20 s after the second, and then none until the thread recovers.
        if (reportCount >= kMaxReports || now - lastReport < uint64_t(reportCount) * kReportSpacingMs)
            continue;
        const std::string path = saveDumpFile();
        // Writing the dump takes time, and an exit asked for meanwhile drops the result before it
        // is published.
        if (isHandleSigned(exitEvent, 0)) {
            VEX_LOG_INFO(kModule, "Ignore the saved block dump because to exit thread");
            break;
        }
        if (!path.empty()) {
            vex_add_global_field("blockDumpPath", path.c_str(), VEX_SET_TAG_DEFAULT);
            VEX_LOG_INFO(kModule, "blocked dump is sent to log process");
        }
        // An empty path counts too, so failed dumps also use up the three attempts, and dumpSaved
        // then carries an empty path.
        ++reportCount;
        // Taken after the dump is written, so the time spent writing does not shorten the gap.
        lastReport = getTickCount();
        emit dumpSaved(QString::fromStdString(path));
    }

    // Closes an episode still open at exit, so its blocked line in the log gets a matching
    // recovery; uiRecovered is not emitted here.
    if (reportedBlocked) {
        vex_add_global_field("blockDumpPath", "", VEX_SET_TAG_DEFAULT);
        const auto fields = sessionField("UIRecover");
        VEX_LOGEX(VEX_LOG_LEVEL_INFO, kModule, vex_to_fields(fields),
                  "%s VEXIL is exiting, so we think UI thread recovered", "");
    }
    recorder.UploadBlockDuration();
}
