/*
 * Turns logging calls into heap records and queues them for the log thread that vex_log_init
 * creates. Line calls meet in vex_logvaex, which checks the format, stamps time and thread, and
 * has generic_logva build the record; UI steps enter at generic_logva directly. User id, global
 * field and key-value records skip that path. Both routes end in queue_record, which owns the
 * record from then on. Lines are dropped while is_initialized is false; the state shared between
 * threads sits in globals().
 */
#include "liblog.h"
#include "log-msg.h"
#include "log-platform.h"
#include "log-state.h"

#include <QString>

#include <cstdarg>

namespace vex::log {

namespace {

constexpr const char *kModule = "liblog";

// Each '%' not followed by another '%' counts one; "%%" counts nothing.
int countSpecifiers(const char *format)
{
    int count = 0;
    for (const char *p = format; *p; ++p) {
        if (*p != '%')
            continue;
        // "100%% of %d" gives 1: the first '%' takes its twin with it, then "%d" counts. A lone
        // '%' at the end counts too, since p[1] is then the terminator, which is still readable.
        if (p[1] == '%') {
            ++p;
            continue;
        }
        ++count;
    }
    return count;
}

// Returns a copy made under the lock, so a concurrent vex_set_gcc cannot change the text while a
// line is being built from it.
std::string currentGcc()
{
    LocalGlobalVars &g = globals();
    std::lock_guard<std::mutex> lock(g.gcc_mutex);
    return g.log_gcc;
}

void generic_logva(bool region, vex_log_level_t level, const char *module, const char *file, int line,
                   const vex_log_fields_t &fields, const char *format, va_list args, uint32_t threadId,
                   const RecordTime &time)
{
    LocalGlobalVars &g = globals();
    if (!g.is_initialized.load())
        return;
    // Must outlive build_line: stored holds pointers into this string and into the caller's
    // fields, not copies.
    const std::string gcc = currentGcc();
    const vex_log_fields_t stored = select_fields(fields, gcc);
    vex_list_t *msg = build_line(region, level, module, file, line, threadId, time, stored, format, args);
    // A line that cannot be built (out of memory, a text the system cannot print) is dropped without a message.
    if (msg)
        queue_record(msg);
}

// Queues one record per project that the tag names, default project first.
template <typename Build> void queueForTag(vex_set_tag_t tag, const char *failureFormat, Build build)
{
    if (tag != VEX_SET_TAG_BOTH && tag != VEX_SET_TAG_DEFAULT && tag != VEX_SET_TAG_KR)
        return;
    // VEX_SET_TAG_BOTH runs both passes, DEFAULT skips the true pass and KR the false one. A
    // failed build for one project does not stop the other.
    for (bool kr : {false, true}) {
        if ((kr && tag == VEX_SET_TAG_DEFAULT) || (!kr && tag == VEX_SET_TAG_KR))
            continue;
        vex_list_t *msg = build(kr);
        if (!msg) {
            // failureFormat must hold exactly one specifier, a %s for the project name; with
            // another count vex_logvaex would reject the report itself.
            vex_error(false, kModule, __FILE__, __LINE__, 1, failureFormat, kr ? "kr" : "cn");
            continue;
        }
        queue_record(msg);
    }
}

void queuePairs(int32_t type, const std::map<std::string, std::string> &pairs)
{
    vex_list_t *msg = build_pairs(type, pairs);
    if (!msg) {
        vex_error(false, kModule, __FILE__, __LINE__, 1, "cn %d send kvpairs failed, because malloc memory failed.",
                  type);
        return;
    }
    queue_record(msg);
}

void logexEntry(bool region, int level, const char *module, const char *file, int line, const vex_log_fields_t &fields,
                int argCount, const char *format, ...) VEX_LOG_PRINTF(8, 9);
void logexEntry(bool region, int level, const char *module, const char *file, int line, const vex_log_fields_t &fields,
                int argCount, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vex_logvaex(region, level, module, file, line, fields, argCount, format, args);
    va_end(args);
}

// Connects the utility library's log callbacks while this library is loaded.
struct LoadTimeInitialiser
{
    LoadTimeInitialiser()
    {
        vex::set_log_levels(VEX_LOG_LEVEL_ERROR, VEX_LOG_LEVEL_WARN, VEX_LOG_LEVEL_INFO, VEX_LOG_LEVEL_DEBUG);
        vex::set_log_cbs(vex_error, vex_warn, vex_info, vex_debug, logexEntry);
    }
    ~LoadTimeInitialiser() { vex::set_log_cbs(nullptr, nullptr, nullptr, nullptr, nullptr); }
};
const LoadTimeInitialiser loadTimeInitialiser;

} // namespace

vex_log_fields_t select_fields(const vex_log_fields_t &fields, const std::string &gcc)
{
    vex_log_fields_t stored;
    for (const auto &[key, value] : fields) {
        if (!key || !*key || !value || !*value)
            continue;
        stored.emplace_back(key, value);
    }
    // gcc goes in last and trimming works from the end, so it is the first pair to go: kMaxFields
    // valid caller pairs plus gcc make one too many, and gcc is popped.
    if (!gcc.empty())
        stored.emplace_back("gcc", gcc.c_str());
    while (stored.size() > size_t(kMaxFields))
        stored.pop_back();
    return stored;
}

std::map<std::string, std::string> runtime_stats_pairs(int32_t type, std::chrono::steady_clock::time_point start,
                                                       const std::map<std::string, std::string> &values)
{
    std::map<std::string, std::string> pairs = values;
    // The steady clock counts from an arbitrary start, so the value is good for differences, not
    // as a calendar time. The division truncates: 1,999,999 ns becomes "1".
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(start.time_since_epoch());
    pairs["runtime_stats_type"] = std::to_string(type);
    pairs["time"] = std::to_string(nanoseconds.count() / 1000000);
    return pairs;
}

namespace {

// Far above what the channel and its spill file hold (2 MB together).
constexpr int64_t kBacklogLimitBytes = int64_t(64) << 20;
// Callers wait for room only while the records were moved on this recently.
constexpr int64_t kStalledMs = 1000;

// Set through mark_log_thread. A marked thread skips the wait in queue_record, because a thread
// that drains the backlog would otherwise wait for itself.
thread_local bool t_logThread = false;

// Polls about once a millisecond until the backlog falls to the limit, logging is switched off, or
// the last progress is 1000 ms old. With progress last made at 5000, a caller gives up at 6000 and
// queues its record anyway, so the limit is a brake, not a hard cap.
void waitForRoom()
{
    LocalGlobalVars &g = globals();
    while (msg_live_bytes() > kBacklogLimitBytes && g.is_initialized.load() &&
           steady_ms() - g.progress_at_ms.load() < kStalledMs)
        vex_sleep_ms(1);
}

} // namespace

int64_t steady_ms()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void mark_log_thread()
{
    t_logThread = true;
}

// Takes ownership of msg, which must not be null: it is pushed to the log thread or, when there is
// none, freed here.
void queue_record(vex_list_t *msg)
{
    LocalGlobalVars &g = globals();
    // Waits before taking queue_guard: clean-up needs that lock exclusively to clear the thread
    // pointer, and a caller sleeping under it would hold clean-up back.
    if (!t_logThread && msg_live_bytes() > kBacklogLimitBytes)
        waitForRoom();
    // Held shared across the push, so several callers can queue at once while clean-up cannot
    // clear the pointer and destroy the thread between the load and the push.
    std::shared_lock<std::shared_mutex> lock(g.queue_guard);
    if (vex_thread_t *thread = g.log_proc_thread.load()) {
        vex_thread_queue_push(thread, msg);
        return;
    }
    lock.unlock();
    msg_free(msg);
}

} // namespace vex::log

using namespace vex::log;

// A null or empty format, or one whose specifier count differs from arg_count, costs the message:
// a warning with the raw format is logged in its place. A negative arg_count skips the count
// check.
void vex_logvaex(bool region, vex_log_level_t level, const char *module, const char *file, int line,
                 const vex_log_fields_t &fields, int arg_count, const char *format, va_list args)
{
    const char *formatText = format ? format : "nullptr";
    bool ok = format && *format;
    if (ok && arg_count >= 0)
        ok = countSpecifiers(format) == arg_count;
    if (!ok) {
        // Comes back into vex_logvaex through vex_warn, but one level deep: this format has four
        // specifiers and passes 4. formatText stands in for null, which %s must not be given.
        vex_warn(false, "liblog", __FILE__, __LINE__, 4,
                 "log format param error, format: %s, argcount: %d, file: %s + %d", formatText, arg_count,
                 file ? file : "null", line);
        return;
    }
    if (!globals().is_initialized.load())
        return;
    RecordTime time;
    platform::current_datetime(&time);
    const char *fileName = file ? platform::path_file_name(file) : nullptr;
    generic_logva(region, level, module, fileName, line, fields, format, args, platform::current_thread_id(), time);
}

void vex_logex(bool region, vex_log_level_t level, const char *module, const char *file, int line,
               const vex_log_fields_t &fields, int arg_count, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vex_logvaex(region, level, module, file, line, fields, arg_count, format, args);
    va_end(args);
}

void vex_logva(bool region, vex_log_level_t level, const char *module, const char *file, int line, int arg_count,
               const char *format, va_list args)
{
    vex_logvaex(region, level, module, file, line, vex_log_fields_t(), arg_count, format, args);
}

void vex_log(bool region, vex_log_level_t level, const char *module, const char *file, int line, int arg_count,
             const char *format, ...)
{
    va_list args;
    va_start(args, format);
    vex_logvaex(region, level, module, file, line, vex_log_fields_t(), arg_count, format, args);
    va_end(args);
}

#define VEX_DEFINE_LEVEL_CALL(name, level)                                                                             \
    void name(bool region, const char *module, const char *file, int line, int arg_count, const char *format, ...)     \
    {                                                                                                                  \
        va_list args;                                                                                                  \
        va_start(args, format);                                                                                        \
        vex_logvaex(region, level, module, file, line, vex_log_fields_t(), arg_count, format, args);                   \
        va_end(args);                                                                                                  \
    }

VEX_DEFINE_LEVEL_CALL(vex_error, VEX_LOG_LEVEL_ERROR)
VEX_DEFINE_LEVEL_CALL(vex_warn, VEX_LOG_LEVEL_WARN)
VEX_DEFINE_LEVEL_CALL(vex_info, VEX_LOG_LEVEL_INFO)
VEX_DEFINE_LEVEL_CALL(vex_debug, VEX_LOG_LEVEL_DEBUG)

namespace {

// Goes straight to generic_logva, past the specifier count check, so callers must pass a fixed
// format that matches its arguments.
void uiStepLine(bool region, const char *module, const char *file, int line, const vex_log_fields_t &fields,
                const char *format, ...) VEX_LOG_PRINTF(6, 7);
void uiStepLine(bool region, const char *module, const char *file, int line, const vex_log_fields_t &fields,
                const char *format, ...)
{
    RecordTime time;
    platform::current_datetime(&time);
    va_list args;
    va_start(args, format);
    generic_logva(region, VEX_LOG_LEVEL_INFO, module, file ? platform::path_file_name(file) : nullptr, line, fields,
                  format, args, platform::current_thread_id(), time);
    va_end(args);
}

} // namespace

void vex_ui_stepex(bool region, const char *module, const char *control, const char *action, const char *file, int line,
                   const vex_log_fields_t &fields)
{
    if (!globals().is_initialized.load())
        return;
    vex_log_fields_t all = fields;
    all.emplace_back("ui-step", "all");
    uiStepLine(region, module, file, line, all, "UI: [UI STEP] %s %s", control ? control : "", action ? action : "");
}

void vex_ui_step(bool region, const char *module, const char *control, const char *action, const char *file, int line)
{
    vex_ui_stepex(region, module, control, action, file, line, vex_log_fields_t());
}

void vex_set_user_id(const char *id, vex_set_tag_t tag)
{
    if (!id)
        return;
    queueForTag(tag, "%s sylo2 set user id failed, because malloc memory failed.",
                [&](bool kr) { return build_text(kRecordUserId, kr, id); });
}

// The session key, matched without regard to case, also sends its value to init_log_file before
// the field is queued, whatever the tag. A null key or value does nothing; an empty one is still
// queued.
void vex_add_global_field(const char *key, const char *value, vex_set_tag_t tag)
{
    if (key && value && QString::fromUtf8(key).compare(QLatin1String("vexilSession"), Qt::CaseInsensitive) == 0)
        init_log_file(value);
    if (!key || !value)
        return;
    queueForTag(tag, "%s sylo2 add global field failed, because malloc memory failed.",
                [&](bool kr) { return build_add_field(kr, key, value); });
}

void vex_remove_global_field(const char *key, vex_set_tag_t tag)
{
    if (!key)
        return;
    queueForTag(tag, "%s sylo2 remove global field failed, because malloc memory failed.",
                [&](bool kr) { return build_text(kRecordRemoveGlobalField, kr, key); });
}

void vex_subprocess_exception(const char *process_name, const char *pid)
{
    if (!process_name || !*process_name || !pid || !*pid)
        return;
    queuePairs(kRecordSubprocessException, {{"process", process_name}, {"pid", pid}});
}

void vex_runtime_stats(vex_runtime_stats_type_t type, std::chrono::steady_clock::time_point start_time,
                       const std::map<std::string, std::string> &values)
{
    const std::map<std::string, std::string> pairs = runtime_stats_pairs(type, start_time, values);
    queuePairs(kRecordRuntimeStats, pairs);
}

// Null clears the code, as an empty string does; select_fields then leaves the pair out of later
// lines.
void vex_set_gcc(const char *code)
{
    LocalGlobalVars &g = globals();
    std::lock_guard<std::mutex> lock(g.gcc_mutex);
    g.log_gcc = code ? code : "";
}

// Handler and param change under one lock, so vex_get_log_handler cannot return a handler paired
// with another call's param.
void vex_set_log_handler(vex_log_handler_t handler, void *param)
{
    LocalGlobalVars &g = globals();
    std::lock_guard<std::mutex> lock(g.handler_mutex);
    g.log_handler = handler;
    g.log_param = param;
}

void vex_get_log_handler(vex_log_handler_t *handler, void **param)
{
    LocalGlobalVars &g = globals();
    std::lock_guard<std::mutex> lock(g.handler_mutex);
    if (handler)
        *handler = g.log_handler;
    if (param)
        *param = g.log_param;
}

void vex_reset_log_handler()
{
    vex_set_log_handler(def_log_handler, nullptr);
}
