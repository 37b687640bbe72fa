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
    std::atomic<vex_shm_t *> shm{nullptr};
    std::atomic<LoggerProcess *> logger_process{nullptr};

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
void write_log_file_line(bool region, int32_t level, const LineRecord &line);
void close_log_file();

// Thread entries (log-threads.cpp).
void log_proc_thread_entry(vex_thread_t *self);
void sylo_log_proc_thread_entry(vex_thread_t *self);

// Pushes a record onto the log-processing thread's queue while it exists; frees it otherwise.
void queue_record(vex_list_t *msg);

} // namespace vex::log
