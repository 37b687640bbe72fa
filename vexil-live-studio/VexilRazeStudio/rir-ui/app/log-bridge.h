#pragma once
// The program's log bridge: starts the logging library with the session ids,
// routes librir's lines and fatal errors into it, offers the flow lines and
// turns a request and the analytics base record into runtime statistics.
// Callable from any thread once log_init has run.
#include <liblog.h>

#include <QJsonObject>
#include <QNetworkRequest>

#include <chrono>
#include <cstdarg>
#include <functional>
#include <map>
#include <string>

using vex_time_point = std::chrono::steady_clock::time_point;

bool log_init(const char *session, const vex_time_point &start, const char *subSession);
void log_cleanup();

// The librir-form hook that sees every line the logging library writes. Its
// message is a vex_log_line_context; args hold what its format takes.
using vex_rir_log_handler_t = void (*)(int level, const char *message, va_list args, void *param);
struct vex_log_line_context
{
    bool kr;
    unsigned thread;
    const char *module;
    const char *format;
};
void set_log_handler(vex_rir_log_handler_t handler, void *param);

void vex_flow_log(bool kr, vex_log_level_t level, const char *module, const char *flow, const char *file, int line,
                  int argcount, const char *format, ...) VEX_LOG_PRINTF(8, 9);
void vex_flow2_log(bool kr, vex_log_level_t level, const char *module, const char *flow, const char *videoSeq,
                   const char *file, int line, int argcount, const char *format, ...) VEX_LOG_PRINTF(9, 10);
void vex_flow3_log(bool kr, vex_log_level_t level, const char *module, const char *flow, const char *videoSeq,
                   const char *razeAbort, const char *file, int line, int argcount, const char *format, ...)
    VEX_LOG_PRINTF(10, 11);
void vex_flow_ui(bool kr, const char *module, const char *flow, const char *controls, const char *action,
                 const char *file, int line);
void vex_flow2_ui(bool kr, const char *module, const char *flow, const char *videoSeq, const char *controls,
                  const char *action, const char *file, int line);

void runtime_stats(vex_runtime_stats_type_t type, const vex_time_point &start);
void runtime_stats(vex_runtime_stats_type_t type, const vex_time_point &start, const QNetworkRequest &request);
// The map runtime_stats sends: credentials in the URL and headers masked.
std::map<std::string, std::string> runtime_stats_map(const QNetworkRequest &request);

// The product layer above supplies the status request of the own service and
// the analytics base record (the bridge sits below both).
using vex_status_request_fn = std::function<QNetworkRequest(const QString &path)>;
using vex_analog_base_fn = std::function<void(QJsonObject &record, bool withEnvironment)>;
void vex_set_log_bridge_services(vex_status_request_fn statusRequest, vex_analog_base_fn analogBase);

// What the fatal-error hook does with a crash text: the reason, the alert
// content and the exit code (201). The text is cut to 1023 bytes.
struct vex_engine_crash
{
    std::string text;
    std::string reason;
};
vex_engine_crash vex_describe_engine_crash(const char *format, va_list args);

// The librir level of a logging-library level (100, 200, 300, 400).
int vex_rir_level_of(vex_log_level_t level);
