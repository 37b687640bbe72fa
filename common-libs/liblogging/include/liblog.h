#pragma once

// Logging interface of every program, library and plug-in.
//
// A line names its region (false: the default log project, true: the KR one),
// its module, its source location and the number of arguments its printf format
// expects. Lines are queued to the library's log-processing thread, which hands
// them to the installed handler, the local log file and the logger program.
//
// In C++ code prefer the macros at the end of this file: they fill in the
// source location and the argument count, and the compiler checks the format
// arguments' types.

#include <vex-log-callbacks.h> // vex_log_fields_t

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <chrono>
#include <cstdarg>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <utility>

#include "vex-logging-export.h"

VEX_LOGGING_BEGIN_EXPORTS

#if defined(__GNUC__) || defined(__clang__)
#define VEX_LOG_PRINTF(format_index, first_arg) __attribute__((format(printf, format_index, first_arg)))
#else
#define VEX_LOG_PRINTF(format_index, first_arg)
#endif

// Eight int32 values: year, month, day, hour, minute, second, millisecond and
// the offset from UTC in seconds. Defined by the utility library's date-time
// header; the logging interface only passes it by reference.
struct vex_datetime_t;

// 0 error, 1 warn, 2 info, 3 debug; other values pass through unchanged.
using vex_log_level_t = int32_t;
constexpr vex_log_level_t VEX_LOG_LEVEL_ERROR = 0;
constexpr vex_log_level_t VEX_LOG_LEVEL_WARN = 1;
constexpr vex_log_level_t VEX_LOG_LEVEL_INFO = 2;
constexpr vex_log_level_t VEX_LOG_LEVEL_DEBUG = 3;

// Target of a user id or a global field.
using vex_set_tag_t = int32_t;
constexpr vex_set_tag_t VEX_SET_TAG_BOTH = 0;    // default project first, then KR
constexpr vex_set_tag_t VEX_SET_TAG_DEFAULT = 1; // default project only
constexpr vex_set_tag_t VEX_SET_TAG_KR = 2;      // KR project only

using vex_runtime_stats_type_t = int32_t;

// Called on the log-processing thread for every line. file is null when the
// line has no file.
using vex_log_handler_t = void (*)(bool region, vex_log_level_t level, const char *module, const vex_datetime_t &time,
                                   unsigned thread_id, const char *file, int line, const char *message, void *param);

// ---- line calls -------------------------------------------------------------

void vex_error(bool region, const char *module, const char *file, int line, int arg_count, const char *format, ...)
    VEX_LOG_PRINTF(6, 7);
void vex_warn(bool region, const char *module, const char *file, int line, int arg_count, const char *format, ...)
    VEX_LOG_PRINTF(6, 7);
void vex_info(bool region, const char *module, const char *file, int line, int arg_count, const char *format, ...)
    VEX_LOG_PRINTF(6, 7);
void vex_debug(bool region, const char *module, const char *file, int line, int arg_count, const char *format, ...)
    VEX_LOG_PRINTF(6, 7);

void vex_log(bool region, vex_log_level_t level, const char *module, const char *file, int line, int arg_count,
             const char *format, ...) VEX_LOG_PRINTF(7, 8);
void vex_logva(bool region, vex_log_level_t level, const char *module, const char *file, int line, int arg_count,
               const char *format, va_list args) VEX_LOG_PRINTF(7, 0);
void vex_logex(bool region, vex_log_level_t level, const char *module, const char *file, int line,
               const vex_log_fields_t &fields, int arg_count, const char *format, ...) VEX_LOG_PRINTF(8, 9);
// A negative arg_count skips the comparison of the specifier count.
void vex_logvaex(bool region, vex_log_level_t level, const char *module, const char *file, int line,
                 const vex_log_fields_t &fields, int arg_count, const char *format, va_list args) VEX_LOG_PRINTF(8, 0);

// An info line "UI: [UI STEP] <control> <action>" with the field "ui-step" = "all".
void vex_ui_step(bool region, const char *module, const char *control, const char *action, const char *file, int line);
void vex_ui_stepex(bool region, const char *module, const char *control, const char *action, const char *file, int line,
                   const vex_log_fields_t &fields);

// ---- control records for the logger ----------------------------------------

void vex_set_user_id(const char *id, vex_set_tag_t tag);
// The key "vexilSession" (any case) also opens the local log file in that session's folder.
void vex_add_global_field(const char *key, const char *value, vex_set_tag_t tag);
void vex_remove_global_field(const char *key, vex_set_tag_t tag);
void vex_subprocess_exception(const char *process_name, const char *pid);
void vex_runtime_stats(vex_runtime_stats_type_t type, std::chrono::steady_clock::time_point start_time,
                       const std::map<std::string, std::string> &values);
// Added to every later line as the field "gcc" while not empty; null stores the empty text.
void vex_set_gcc(const char *code);

// ---- handler ------------------------------------------------------------------

void vex_set_log_handler(vex_log_handler_t handler, void *param);
void vex_get_log_handler(vex_log_handler_t *handler, void **param);
void vex_reset_log_handler();

// ---- field conversions --------------------------------------------------------
// The pointers point into the given containers: valid while those live unchanged.

QList<QPair<QByteArray, QByteArray>> vex_to_fields(const QList<QPair<QString, QString>> &fields);
vex_log_fields_t vex_to_fields(const QList<QPair<QByteArray, QByteArray>> &fields);
vex_log_fields_t &vex_to_fields(vex_log_fields_t &out, const QList<QPair<QByteArray, QByteArray>> &fields);
vex_log_fields_t vex_to_fields(const std::list<std::pair<std::string, std::string>> &fields);
vex_log_fields_t &vex_to_fields(vex_log_fields_t &out, const std::list<std::pair<std::string, std::string>> &fields);
const vex_log_fields_t &vex_to_fields(const vex_log_fields_t &fields);
vex_log_fields_t vex_join_fields(vex_log_fields_t &&taken, const QList<QPair<QByteArray, QByteArray>> &fields);

// ---- start-up and clean-up ----------------------------------------------------

// Starts logging and the process's logger program. The two tokens never reach
// the logger's command line; it gets them through its environment. True when
// the logger was started or logging was already initialised; false when the
// channel or the logger cannot be started (local logging still works).
bool vex_log_init(const char *project_name, const char *project_token, const char *kr_project_name,
                  const char *kr_project_token, const char *version, const char *log_source, const char *session);
// Called before vex_log_init: with true, vex_log_init starts no logger program; the records wait
// in the channel (its spill file) until vex_log_start_logger or vex_log_cleanup starts it. For a
// helper process that runs beside a process with a logger of its own and seldom logs.
void vex_log_start_logger_on_demand(bool on_demand);
// Starts the logger that vex_log_init kept for later. True when a logger runs (or already ran).
bool vex_log_start_logger();
// vex_log_init with the product's two built-in projects.
bool vex_vexil_log_init(const char *version, const char *log_source, const char *session);
// Hands the last records over and stops logging. Nothing when not initialised.
void vex_log_cleanup();
// The logger's process id, or empty without a logger.
QList<uint32_t> vex_get_logger_pids();

// ---- macros for C++ callers ---------------------------------------------------
// VEX_LOG_INFO("module", "x=%d", x) logs outside the KR region with this file,
// this line and the number of arguments given.

#define VEX_LOG_ARG_COUNT_(_0, _1, _2, _3, _4, _5, _6, _7, _8, _9, _10, _11, _12, _13, _14, _15, _16, _17, _18, _19,   \
                           _20, _21, _22, _23, _24, N, ...)                                                            \
    N
#define VEX_LOG_ARG_COUNT(...)                                                                                         \
    VEX_LOG_ARG_COUNT_(_ __VA_OPT__(, ) __VA_ARGS__, 24, 23, 22, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, \
                       7, 6, 5, 4, 3, 2, 1, 0)

#define VEX_LOG_ERROR(module, fmt, ...)                                                                                \
    vex_error(false, module, __FILE__, __LINE__, VEX_LOG_ARG_COUNT(__VA_ARGS__), fmt __VA_OPT__(, ) __VA_ARGS__)
#define VEX_LOG_WARN(module, fmt, ...)                                                                                 \
    vex_warn(false, module, __FILE__, __LINE__, VEX_LOG_ARG_COUNT(__VA_ARGS__), fmt __VA_OPT__(, ) __VA_ARGS__)
#define VEX_LOG_INFO(module, fmt, ...)                                                                                 \
    vex_info(false, module, __FILE__, __LINE__, VEX_LOG_ARG_COUNT(__VA_ARGS__), fmt __VA_OPT__(, ) __VA_ARGS__)
#define VEX_LOG_DEBUG(module, fmt, ...)                                                                                \
    vex_debug(false, module, __FILE__, __LINE__, VEX_LOG_ARG_COUNT(__VA_ARGS__), fmt __VA_OPT__(, ) __VA_ARGS__)

// The same lines for the KR project (the only place where a file path may be logged).
#define VEX_LOG_KR_ERROR(module, fmt, ...)                                                                             \
    vex_error(true, module, __FILE__, __LINE__, VEX_LOG_ARG_COUNT(__VA_ARGS__), fmt __VA_OPT__(, ) __VA_ARGS__)
#define VEX_LOG_KR_WARN(module, fmt, ...)                                                                              \
    vex_warn(true, module, __FILE__, __LINE__, VEX_LOG_ARG_COUNT(__VA_ARGS__), fmt __VA_OPT__(, ) __VA_ARGS__)
#define VEX_LOG_KR_INFO(module, fmt, ...)                                                                              \
    vex_info(true, module, __FILE__, __LINE__, VEX_LOG_ARG_COUNT(__VA_ARGS__), fmt __VA_OPT__(, ) __VA_ARGS__)
#define VEX_LOG_KR_DEBUG(module, fmt, ...)                                                                             \
    vex_debug(true, module, __FILE__, __LINE__, VEX_LOG_ARG_COUNT(__VA_ARGS__), fmt __VA_OPT__(, ) __VA_ARGS__)

// A line with fields: VEX_LOGEX(VEX_LOG_LEVEL_INFO, "module", fields, "x=%d", x).
#define VEX_LOGEX(level, module, fields, fmt, ...)                                                                     \
    vex_logex(false, level, module, __FILE__, __LINE__, fields, VEX_LOG_ARG_COUNT(__VA_ARGS__),                        \
              fmt __VA_OPT__(, ) __VA_ARGS__)
#define VEX_LOGEX_KR(level, module, fields, fmt, ...)                                                                  \
    vex_logex(true, level, module, __FILE__, __LINE__, fields, VEX_LOG_ARG_COUNT(__VA_ARGS__),                         \
              fmt __VA_OPT__(, ) __VA_ARGS__)

#define VEX_UI_STEP(module, control, action) vex_ui_step(false, module, control, action, __FILE__, __LINE__)

VEX_LOGGING_END_EXPORTS
