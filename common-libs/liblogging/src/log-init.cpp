#include "liblog.h"
#include "log-msg.h"
#include "log-platform.h"
#include "log-state.h"
#include "logger-process.h"

#include <vex-deployment.h>
#include <vex-shm.h>

#include <chrono>
#include <functional>

#include <unistd.h>

namespace vex::log {

namespace {

constexpr int kChannelCapacity = 1048576;
// Clean-up waits for a thread to hand its records on for as long as it makes
// progress: it stops waiting after this long without any, or after the total.
// A full ring drains within one 10 ms pass of the logger.
constexpr int kStallLimitMs = 10000;
constexpr int kDrainLimitMs = 120000;
// The logger is not ended here: it reads what is left in the channel on its own once the program is gone.
constexpr int kLoggerEndMs = 1000;

std::mutex g_initMutex;
std::mutex g_loggerMutex; // guards the logger handle against the watch thread's delete

// The logger's start, kept from vex_log_init until the logger is started on demand (under g_initMutex).
struct PendingLogger
{
    bool onDemand = false; // set before vex_log_init
    bool waiting = false;  // vex_log_init kept the start for later
    QString program;
    QStringList arguments;
    QList<QPair<QByteArray, QByteArray>> environment;
};
PendingLogger g_pending;

void waitWhile(const std::function<bool()> &condition, const std::atomic<uint64_t> &progress,
               int stallLimitMs = kStallLimitMs)
{
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    auto lastChange = start;
    uint64_t seen = progress.load();
    while (condition()) {
        const auto now = clock::now();
        const uint64_t current = progress.load();
        if (current != seen) {
            seen = current;
            lastChange = now;
        }
        if (now - lastChange >= std::chrono::milliseconds(stallLimitMs) ||
            now - start >= std::chrono::milliseconds(kDrainLimitMs))
            return;
        vex_sleep_ms(10);
    }
}

// Frees what is still queued; those records were not kept.
void freeQueued(vex_thread_t *thread)
{
    while (vex_list_t *msg = vex_thread_queue_try_pop(thread)) {
        if (msg_kind(msg) != kRecordQuit)
            globals().lost_records.fetch_add(1);
        msg_free(msg);
    }
}

void check_logger_running_entry(vex_thread_t *self)
{
    LocalGlobalVars &g = globals();
    while (vex_thread_running(self)) {
        LoggerProcess *process = g.logger_process.load();
        if (!process)
            return;
        // Clean-up wakes this wait after clearing the running flag.
        if (process->waitUntilEndedOrWoken() != 1)
            continue;
        {
            std::lock_guard<std::mutex> lock(g_loggerMutex);
            g.logger_process.store(nullptr);
            delete process;
        }
        vex_shm_t *shm = g.shm.load();
        if (shm && vex_shm_is_receiver_online(shm)) {
            // The logger ended without giving its side up.
            if (vex_thread_t *sender = g.sylo_log_proc_thread.load()) {
                vex_thread_quit(sender);
                vex_thread_wake(sender); // from its wait for the next record
            }
            vex_shm_close(shm);
        }
        return;
    }
}

QByteArray orEmpty(const char *text)
{
    return QByteArray(text ? text : "");
}

void startLoggerWatch()
{
    LocalGlobalVars &g = globals();
    if (g.logger_process.load() && !g.check_logger_running_thread.load())
        g.check_logger_running_thread.store(vex_thread_create(check_logger_running_entry, false));
}

// Starts the logger kept by vex_log_init and, with watch, the thread that watches it; under g_initMutex.
bool startPendingLoggerLocked(bool watch = true)
{
    LocalGlobalVars &g = globals();
    if (!g_pending.waiting)
        return g.logger_process.load() != nullptr;
    g_pending.waiting = false;
    LoggerProcess *logger = LoggerProcess::start(g_pending.program, g_pending.arguments, g_pending.environment);
    g_pending.environment.clear(); // the tokens
    if (logger) {
        g.logger_process.store(logger);
        if (watch)
            startLoggerWatch();
    }
    g.logger_pending.store(false);
    return logger != nullptr;
}

} // namespace

LocalGlobalVars &globals()
{
    static LocalGlobalVars vars;
    return vars;
}

void def_log_handler(bool, vex_log_level_t, const char *, const vex_datetime_t &, unsigned, const char *, int,
                     const char *, void *)
{
}

} // namespace vex::log

using namespace vex::log;

bool vex_log_init(const char *project_name, const char *project_token, const char *kr_project_name,
                  const char *kr_project_token, const char *version, const char *log_source, const char *session)
{
    std::lock_guard<std::mutex> initLock(g_initMutex);
    LocalGlobalVars &g = globals();
    if (g.is_initialized.load())
        return true;
    if (session && *session)
        init_log_file(session);

    g.log_proc_finished.store(false);
    g.sender_finished.store(false);
    g.quit_sent.store(false);
    vex_thread_t *proc = vex_thread_create(log_proc_thread_entry, true);
    {
        std::unique_lock<std::shared_mutex> lock(g.queue_guard);
        g.log_proc_thread.store(proc);
    }
    g.is_initialized.store(true);

    const QString pid = QString::number(static_cast<qint64>(::getpid()));
    const QString uuid = vex_gen_uuid();
    const QString loggerPath = platform::app_dir() + QStringLiteral("/VexilLogger");
    const QString channel = QStringLiteral("VexilLoggerShm_%1_%2").arg(pid, uuid);
    const QString spill = vex_shm_generate_cache_file_path(channel);

    vex_shm_t *shm = vex_shm_create(channel, kChannelCapacity, true, spill);
    if (!shm) {
        vex_thread_start(proc);
        return false;
    }
    // A full ring goes on in the spill file; the logger reads both on every pass.
    vex_shm_set_spill_when_full(shm, true);
    g.shm.store(shm);

    // The tokens are secrets: they travel in the logger's environment, never on its command line.
    const QStringList arguments = {QString::fromUtf8(orEmpty(project_name)),
                                   QString(),
                                   QString::fromUtf8(orEmpty(kr_project_name)),
                                   QString(),
                                   QString::fromUtf8(orEmpty(version)),
                                   QString::fromUtf8(orEmpty(log_source)),
                                   pid,
                                   uuid,
                                   QString::fromUtf8(orEmpty(session)),
                                   spill};
    const QList<QPair<QByteArray, QByteArray>> environment = {
        {"VEXIL_LOGGER_PROJECT_TOKEN", orEmpty(project_token)},
        {"VEXIL_LOGGER_KR_PROJECT_TOKEN", orEmpty(kr_project_token)},
    };
    // On demand, records wait in the channel's spill file until the logger starts and reads them.
    g_pending.program = loggerPath;
    g_pending.arguments = arguments;
    g_pending.environment = environment;
    g_pending.waiting = true;
    g.logger_pending.store(g_pending.onDemand);
    if (!g_pending.onDemand && !startPendingLoggerLocked(false)) {
        vex_thread_start(proc);
        return false;
    }

    // The sender, then the line thread, then the watch: a logger that ends at once finds the sender to stop.
    g.sylo_log_proc_thread.store(vex_thread_create(sylo_log_proc_thread_entry, false));
    vex_thread_start(proc);
    startLoggerWatch();

    vex_add_global_field("processName", platform::app_pn().toUtf8().constData(), VEX_SET_TAG_BOTH);
    return true;
}

bool vex_vexil_log_init(const char *version, const char *log_source, const char *session)
{
    QString projectId = vex_deployment_value(QStringLiteral("keys.logProjectId"));
    if (projectId.isEmpty())
        projectId = QStringLiteral("P000000");
    const QByteArray name = (projectId + QStringLiteral("_VexilRazeStudio-ZT")).toUtf8();
    const QByteArray krName = (projectId + QStringLiteral("_VexilRazeStudio-KR")).toUtf8();
    const QByteArray token = vex_deployment_value(QStringLiteral("keys.logDefaultProjectToken")).toUtf8();
    const QByteArray krToken = vex_deployment_value(QStringLiteral("keys.logKrProjectToken")).toUtf8();
    return vex_log_init(name.constData(), token.constData(), krName.constData(), krToken.constData(), version,
                        log_source, session);
}

void vex_log_start_logger_on_demand(bool on_demand)
{
    std::lock_guard<std::mutex> initLock(g_initMutex);
    g_pending.onDemand = on_demand;
}

bool vex_log_start_logger()
{
    std::lock_guard<std::mutex> initLock(g_initMutex);
    return globals().is_initialized.load() && startPendingLoggerLocked();
}

void vex_log_cleanup()
{
    std::lock_guard<std::mutex> initLock(g_initMutex);
    LocalGlobalVars &g = globals();
    if (!g.is_initialized.exchange(false))
        return;
    // A logger kept for later takes what waits in the channel now.
    startPendingLoggerLocked();
    const bool onDemand = g_pending.onDemand;
    g_pending = PendingLogger{};
    g_pending.onDemand = onDemand;

    if (vex_thread_t *proc = g.log_proc_thread.load()) {
        vex_list_t *quit = build_quit();
        if (quit)
            vex_thread_queue_push(proc, quit);
        vex_thread_quit(proc);
        // Without a quit record the thread waits for a record that does not come.
        if (!quit)
            vex_thread_wake(proc);
        waitWhile([&] { return !g.log_proc_finished.load(); }, g.log_proc_progress);
        {
            std::unique_lock<std::shared_mutex> lock(g.queue_guard);
            g.log_proc_thread.store(nullptr);
        }
        // The thread ends at the quit record; records that raced it are not handed over.
        if (quit)
            vex_thread_join(proc);
        if (quit || g.log_proc_finished.load())
            freeQueued(proc);
        vex_thread_destroy(proc);
    }

    if (vex_thread_t *sender = g.sylo_log_proc_thread.load()) {
        // Until the quit record is in the channel (or the channel closed), while records move.
        waitWhile([&] { return !g.sender_finished.load(); }, g.sender_progress);
        vex_thread_quit(sender);
        vex_thread_wake(sender); // from its wait for the next record, to its last pass
        waitWhile([&] { return !g.sender_finished.load(); }, g.sender_progress, 2000);
        vex_shm_close(g.shm.load());
        g.sylo_log_proc_thread.store(nullptr);
        if (g.sender_finished.load())
            freeQueued(sender);
        vex_thread_destroy(sender);
    }

    if (vex_thread_t *watch = g.check_logger_running_thread.exchange(nullptr)) {
        vex_thread_quit(watch);
        {
            std::lock_guard<std::mutex> lock(g_loggerMutex);
            if (LoggerProcess *logger = g.logger_process.load())
                logger->wake();
        }
        vex_thread_destroy(watch);
    }

    {
        std::lock_guard<std::mutex> lock(g_loggerMutex);
        if (LoggerProcess *logger = g.logger_process.exchange(nullptr)) {
            logger->wait(kLoggerEndMs);
            delete logger;
        }
    }

    if (vex_shm_t *shm = g.shm.exchange(nullptr))
        vex_shm_destroy(shm);

    // Records lost during the hand-over are at least counted in the local log.
    if (vex_list_t *report = build_lost_report()) {
        process_record_now(report);
        msg_free(report);
    }
    close_log_file();
}

QList<uint32_t> vex_get_logger_pids()
{
    std::lock_guard<std::mutex> lock(g_loggerMutex);
    LoggerProcess *logger = globals().logger_process.load();
    if (logger && logger->pid() != 0)
        return {static_cast<uint32_t>(logger->pid())};
    return {};
}
