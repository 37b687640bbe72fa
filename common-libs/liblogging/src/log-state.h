#pragma once

// Process-wide state of the logging library.

#include "liblog.h"
#include "vex-thread.h"

#include <QFile>

#include <atomic>
#include <mutex>
#include <shared_mutex>
#include <string>

struct vex_shm_t;

namespace vex::log {

class LoggerProcess;

// The handler installed until a program sets its own: does nothing.
void def_log_handler(bool, vex_log_level_t, const char *, const vex_datetime_t &, unsigned, const char *, int,
                     const char *, void *);

struct LocalGlobalVars
{
    std::atomic<bool> is_initialized{false};
    // Line and control calls push under a shared lock; clean-up takes it
    // exclusively before it forgets the log-processing thread.
    std::shared_mutex queue_guard;
    std::atomic<vex_thread_t *> log_proc_thread{nullptr};
    std::atomic<vex_thread_t *> sylo_log_proc_thread{nullptr};
    std::atomic<vex_thread_t *> check_logger_running_thread{nullptr};
    std::atomic<bool> log_proc_finished{false};
    std::atomic<bool> sender_finished{false};
    // Records each thread has handled, for clean-up's wait on progress.
    std::atomic<uint64_t> log_proc_progress{0};
    std::atomic<uint64_t> sender_progress{0};
    // Records that could not be kept (not built, or not handed to the logger),
    // and how many of them a warning line has reported.
    std::atomic<uint64_t> lost_records{0};
    std::atomic<uint64_t> reported_lost{0};
    std::atomic<bool> quit_sent{false}; // the quit record is in the channel
    // When the log-processing or the sender thread last moved records on
    // (steady clock, milliseconds).
    std::atomic<int64_t> progress_at_ms{0};
    std::atomic<vex_shm_t *> shm{nullptr};
    std::atomic<LoggerProcess *> logger_process{nullptr};
    // A logger is kept to start on demand: records wait for it in the channel.
    std::atomic<bool> logger_pending{false};

    std::mutex handler_mutex;
    vex_log_handler_t log_handler = def_log_handler;
    void *log_param = nullptr;

    std::atomic<QFile *> log_file{nullptr};

    std::mutex gcc_mutex;
    std::string log_gcc;
};

LocalGlobalVars &globals();

// Opens the local log file of a session folder once per process (local-file.cpp).
void init_log_file(const char *session);
bool log_file_open();
// Appends the file line of a record to batch; the log-processing thread writes and
// flushes the batch as it handles each record.
void append_log_file_line(const LineView &line, QByteArray *batch);
void write_log_file_batch(QByteArray *batch);
void close_log_file();

// Thread entries (log-threads.cpp).
void log_proc_thread_entry(vex_thread_t *self);
void sylo_log_proc_thread_entry(vex_thread_t *self);

// Pushes a record onto the log-processing thread's queue while it exists; frees it otherwise.
// While far more is waiting than the channel holds and the records move on,
// the calling thread waits for room first: a flood slows down to the logger's
// pace instead of losing lines or memory without end.
void queue_record(vex_list_t *msg);
int64_t steady_ms();
// The log-processing thread's own lines never wait for room.
void mark_log_thread();

// Handler, local file and console for one record, outside the log-processing
// thread (clean-up's last word); file lines go straight to the file.
void process_record_now(vex_list_t *msg);
// The warning line for records lost since the last one, null when none were.
vex_list_t *build_lost_report();

} // namespace vex::log
