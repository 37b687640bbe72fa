#include "log-bridge.h"

#include "city-hash.h"
#include "global-vars.h"
#include "rir-app-text.h"

#include <VEXAlertView.h>
#include <vex-daemon-key.h>
#include <vex-async.h>
#include <vex-http-log.h>
#include <vex-network-info.h>
#include <vex-performance.h>

#include <rir/base.h>

#include <QApplication>
#include <QDateTime>
#include <QPointer>
#include <QSemaphore>
#include <QThread>
#include <QUrl>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unistd.h>
#include <vector>

namespace {

std::string log_session_id;

void def_vexil_handler(int, const char *, va_list, void *) {}

std::atomic<vex_rir_log_handler_t> log_handler{def_vexil_handler};
std::atomic<void *> log_param{nullptr};

std::mutex g_servicesLock;
vex_status_request_fn g_statusRequest;
vex_analog_base_fn g_analogBase;

// Set on the logging library's thread while it hands a line to the hook: a
// fatal error raised from there must not wait for that same thread.
thread_local bool t_insideLogHandler = false;
std::atomic<bool> g_crashing{false};

bool mapLevel(int rirLevel, vex_log_level_t &level)
{
    switch (rirLevel) {
    case LOG_ERROR:
        level = VEX_LOG_LEVEL_ERROR;
        return true;
    case LOG_WARNING:
        level = VEX_LOG_LEVEL_WARN;
        return true;
    case LOG_INFO:
        level = VEX_LOG_LEVEL_INFO;
        return true;
    case LOG_DEBUG:
        level = VEX_LOG_LEVEL_DEBUG;
        return true;
    default:
        return false;
    }
}

void def_rir_log_handler(int lvl, const char *msg, va_list args, void *)
{
    vex_log_level_t level;
    if (!mapLevel(lvl, level))
        return;
    vex_logvaex(false, level, "rir", nullptr, 0, {}, -1, msg, args);
}

constexpr int kSubprocessExceptionLevel = -100;

void def_rir_log_handler_ex(bool kr, int lvl, const char *msg, va_list args, const char *(*fields)[2], int fieldCount,
                            void *)
{
    if (lvl == kSubprocessExceptionLevel) {
        if (fieldCount != 2 || !fields)
            return;
        const char *process = nullptr;
        const char *pid = nullptr;
        for (int i = 0; i < 2; ++i) {
            if (!fields[i][0])
                continue;
            if (std::strcmp(fields[i][0], "process") == 0)
                process = fields[i][1];
            else if (std::strcmp(fields[i][0], "pid") == 0)
                pid = fields[i][1];
        }
        if (process && pid)
            vex_subprocess_exception(process, pid);
        return;
    }
    vex_log_level_t level;
    if (!mapLevel(lvl, level))
        return;
    vex_log_fields_t list;
    for (int i = 0; fields && i < fieldCount; ++i)
        list.emplace_back(fields[i][0], fields[i][1]);
    vex_logvaex(kr, level, "rir", nullptr, 0, list, -1, msg, args);
}

void def_vex_add_global_field_cn(const char *name, const char *value)
{
    vex_add_global_field(name, value, VEX_SET_TAG_DEFAULT);
}

// Hands a librir-form line to the replaceable hook.
using LineContext = vex_log_line_context;

void call_handler_va(int level, const LineContext *context, ...)
{
    va_list args;
    va_start(args, context);
    log_handler.load()(level, reinterpret_cast<const char *>(context), args, log_param.load());
    va_end(args);
}

void def_vex_log_handler(bool kr, vex_log_level_t level, const char *module, const vex_datetime_t &, unsigned thread,
                         const char *, int, const char *message, void *)
{
    const LineContext context{kr, thread, module, "%s"};
    t_insideLogHandler = true;
    call_handler_va(vex_rir_level_of(level), &context, message);
    t_insideLogHandler = false;
}

void showCrashAlert(const std::string &text)
{
    const QString title = QString::fromUtf8(Str("rir.engine.error.title"));
    const QString content = QString::fromUtf8(Str("rir.engine.error.content")).arg(QString::fromStdString(text));
    VEXAlertView::information(nullptr, title, content, QDialogButtonBox::Ok, QDialogButtonBox::Ok, std::nullopt, {});
}

[[noreturn]] void endAfterEngineError(bool closeLog)
{
    if (closeLog)
        vex_log_cleanup();
    std::fflush(nullptr);
    vex_record_daemon_exit_code(201);
    _exit(201);
}

[[noreturn]] void def_rir_crash_handler(const char *format, va_list args, void *)
{
    // A second fatal error while the first is handled ends at once.
    if (g_crashing.exchange(true))
        endAfterEngineError(false);

    const vex_engine_crash crash = vex_describe_engine_crash(format, args);
    const vex_log_fields_t fields{{"PTSLogType", "event"}, {"EngineCrash", crash.reason.c_str()}};
    vex_logex(false, VEX_LOG_LEVEL_ERROR, "main/notice", __FILE__, __LINE__, fields, 1,
              "bcrash is called from librir, reason: %s", crash.text.c_str());

    QCoreApplication *app = QCoreApplication::instance();
    if (app && vex_object_is_valid(app)) {
        if (QThread::currentThread() == app->thread()) {
            showCrashAlert(crash.text);
        } else if (!t_insideLogHandler) {
            // The main thread may itself be waiting for this thread: the alert
            // is queued to it, and the wait for it has a limit.
            auto closed = std::make_shared<QSemaphore>();
            const std::string text = crash.text;
            vex_async_invoke(app, [closed, text] {
                showCrashAlert(text);
                closed->release();
            });
            closed->tryAcquire(1, 60000);
        }
    }
    // The logging library's own thread cannot wait for itself to finish.
    endAfterEngineError(!t_insideLogHandler);
}

std::map<std::string, std::string> analogBaseEntries()
{
    std::map<std::string, std::string> map;
    QJsonObject record;
    {
        std::lock_guard<std::mutex> lock(g_servicesLock);
        if (g_analogBase)
            g_analogBase(record, false);
    }
    for (auto it = record.begin(); it != record.end(); ++it) {
        const std::string key = it.key().toStdString();
        if (it.value().isString()) {
            map["body-string-" + key] = it.value().toString().toStdString();
        } else if (it.value().isArray()) {
            QStringList parts;
            for (const QJsonValue &element : it.value().toArray())
                parts << (element.isString() ? element.toString() : QString());
            map["body-array-" + key] = parts.join(QLatin1Char(',')).toStdString();
        }
    }
    return map;
}

} // namespace

int vex_rir_level_of(vex_log_level_t level)
{
    if (level >= VEX_LOG_LEVEL_ERROR && level <= VEX_LOG_LEVEL_INFO)
        return level * 100 + 100;
    return LOG_DEBUG;
}

vex_engine_crash vex_describe_engine_crash(const char *format, va_list args)
{
    char buffer[1024];
    va_list copy;
    va_copy(copy, args);
    std::vsnprintf(buffer, sizeof(buffer), format ? format : "", copy);
    va_end(copy);
    vex_engine_crash crash;
    crash.text = buffer;
    crash.reason = crash.text;
    static const char *const known[] = {"Out of memory while trying to allocate",
                                        "rir-hotkey: Could not find hotkey id"};
    for (const char *text : known) {
        if (crash.text.find(text) != std::string::npos) {
            crash.reason = text;
            break;
        }
    }
    return crash;
}

bool log_init(const char *session, const vex_time_point &start, const char *subSession)
{
    vex::performance::VEXFunctionStats stats(vex::performance::VEXStats::top(), "log_init", __FILE__, __LINE__, "");
    log_session_id = session ? session : "";

    base_set_log_handler(def_rir_log_handler, nullptr);
    base_set_log_handler_ex(def_rir_log_handler_ex, nullptr);
    base_set_log_global_field_handler_cn(def_vex_add_global_field_cn);
    base_set_crash_handler(def_rir_crash_handler, nullptr);

    vex_vexil_log_init("2.0.2.271", "vexil-log", log_session_id.c_str());

    vex_add_global_field("vexilSession", log_session_id.c_str(), VEX_SET_TAG_BOTH);
    vex_add_global_field("OSType", "MAC", VEX_SET_TAG_BOTH);
    if (subSession && *subSession)
        vex_add_global_field("vexilSubSession", subSession, VEX_SET_TAG_BOTH);
    const QByteArray hashMac = vex_hash_text16(vex_get_local_mac().toUtf8()).toUtf8();
    vex_add_global_field("hashMac", hashMac.constData(), VEX_SET_TAG_BOTH);

    vex_runtime_stats(1, start, {});
    vex_set_log_handler(def_vex_log_handler, nullptr);
    return true;
}

void log_cleanup()
{
    vex_log_cleanup();
    vex_reset_log_handler();
}

void set_log_handler(vex_rir_log_handler_t handler, void *param)
{
    // The param goes first: the processing thread reads the handler, then the param.
    log_param.store(param);
    log_handler.store(handler ? handler : def_vexil_handler);
}

void vex_set_log_bridge_services(vex_status_request_fn statusRequest, vex_analog_base_fn analogBase)
{
    std::lock_guard<std::mutex> lock(g_servicesLock);
    g_statusRequest = std::move(statusRequest);
    g_analogBase = std::move(analogBase);
}

void vex_flow_log(bool kr, vex_log_level_t level, const char *module, const char *flow, const char *file, int line,
                  int argcount, const char *format, ...)
{
    const vex_log_fields_t fields{{"flow", flow}};
    va_list args;
    va_start(args, format);
    vex_logvaex(kr, level, module, file, line, fields, argcount, format, args);
    va_end(args);
}

void vex_flow2_log(bool kr, vex_log_level_t level, const char *module, const char *flow, const char *videoSeq,
                   const char *file, int line, int argcount, const char *format, ...)
{
    vex_log_fields_t fields{{"flow", flow}};
    if (videoSeq && *videoSeq)
        fields.emplace_back("videoSeq", videoSeq);
    va_list args;
    va_start(args, format);
    vex_logvaex(kr, level, module, file, line, fields, argcount, format, args);
    va_end(args);
}

void vex_flow3_log(bool kr, vex_log_level_t level, const char *module, const char *flow, const char *videoSeq,
                   const char *razeAbort, const char *file, int line, int argcount, const char *format, ...)
{
    vex_log_fields_t fields{{"flow", flow}};
    if (videoSeq && *videoSeq)
        fields.emplace_back("videoSeq", videoSeq);
    fields.emplace_back("razeAbort", razeAbort ? razeAbort : "");
    va_list args;
    va_start(args, format);
    vex_logvaex(kr, level, module, file, line, fields, argcount, format, args);
    va_end(args);
}

void vex_flow_ui(bool kr, const char *module, const char *flow, const char *controls, const char *action,
                 const char *file, int line)
{
    vex_ui_stepex(kr, module, controls, action, file, line, {{"flow", flow}});
}

void vex_flow2_ui(bool kr, const char *module, const char *flow, const char *videoSeq, const char *controls,
                  const char *action, const char *file, int line)
{
    vex_log_fields_t fields{{"flow", flow}};
    if (videoSeq && *videoSeq)
        fields.emplace_back("videoSeq", videoSeq);
    vex_ui_stepex(kr, module, controls, action, file, line, fields);
}

std::map<std::string, std::string> runtime_stats_map(const QNetworkRequest &request)
{
    std::map<std::string, std::string> map;
    map["url"] = vex::http::maskSecrets(QString::fromUtf8(request.url().toEncoded())).toStdString();
    for (const QByteArray &name : request.rawHeaderList()) {
        map["header-" + name.toStdString()] = vex::http::maskHeaderValue(name, request.rawHeader(name)).toStdString();
    }
    for (auto &[key, value] : analogBaseEntries())
        map[key] = value;
    map["body-string-sessionId"] = log_session_id;
    map["body-int-unixTime"] = std::to_string(QDateTime::currentMSecsSinceEpoch());
    return map;
}

void runtime_stats(vex_runtime_stats_type_t type, const vex_time_point &start, const QNetworkRequest &request)
{
    vex_runtime_stats(type, start, runtime_stats_map(request));
}

void runtime_stats(vex_runtime_stats_type_t type, const vex_time_point &start)
{
    QNetworkRequest request;
    {
        std::lock_guard<std::mutex> lock(g_servicesLock);
        if (g_statusRequest)
            request = g_statusRequest(QStringLiteral("/vexilpc/runtime"));
    }
    runtime_stats(type, start, request);
}
