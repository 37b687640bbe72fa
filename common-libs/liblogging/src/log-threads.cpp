#include "log-msg.h"
#include "log-platform.h"
#include "log-state.h"

#include <vex-debug.h>
#include <vex-shm.h>
#include <vex-version.h>

#include <cstdio>
#include <cstring>

namespace vex::log {

namespace {

void echoToConsole(bool region, int32_t level, const LineRecord &line)
{
    static const char *const names[] = {"ERROR", "WARN", "INFO", "DEBUG"};
    const char *levelName = level >= 0 && level <= 3 ? names[level] : "";
    const QByteArray time = datetime_to_string(line.time);
    const QByteArray pn = platform::app_pn().toUtf8();
    if (line.has_file && !line.file.isEmpty() && line.line > 0)
        vex_mac_printf("%s %s %s %s%s %s:%i %s\n", time.constData(), pn.constData(), levelName, region ? "KR " : "",
                       line.module.constData(), line.file.constData(), line.line, line.message.constData());
    else
        vex_mac_printf("%s %s %s %s%s %s\n", time.constData(), pn.constData(), levelName, region ? "KR " : "",
                       line.module.constData(), line.message.constData());
    std::fflush(stdout);
}

// Handler, local file and console for a line record; other records are only passed on.
void process_log(vex_list_t *msg)
{
    if (msg_kind(msg) != kRecordLine)
        return;
    Record record;
    if (!parse_record(msg_record(msg), msg_size(msg), &record))
        return;
    const LineRecord &line = record.line;

    LocalGlobalVars &g = globals();
    vex_log_handler_t handler;
    void *param;
    {
        std::lock_guard<std::mutex> lock(g.handler_mutex);
        handler = g.log_handler;
        param = g.log_param;
    }
    vex_datetime_t time;
    time.year = uint32_t(line.time.year);
    time.month = uint32_t(line.time.month);
    time.day = uint32_t(line.time.day);
    time.hour = uint32_t(line.time.hour);
    time.minute = uint32_t(line.time.minute);
    time.second = uint32_t(line.time.second);
    time.millisecond = uint32_t(line.time.millisecond);
    time.offset = line.time.utc_offset;
    if (handler)
        handler(record.region, line.level, line.module.constData(), time, line.thread_id,
                line.has_file ? line.file.constData() : nullptr, line.line, line.message.constData(), param);
    write_log_file_line(record.region, line.level, line);
    if (platform::debugger_present())
        echoToConsole(record.region, line.level, line);
}

// To the sender while a logger runs, else freed.
void pass_on(vex_list_t *msg)
{
    LocalGlobalVars &g = globals();
    vex_thread_t *sender = g.sylo_log_proc_thread.load();
    if (g.logger_process.load() && sender)
        vex_thread_queue_push(sender, msg);
    else
        msg_free(msg);
}

// One send pass that starts with first (may be null) and continues with the
// records at the head of the queue while they fit. Returns whether the quit
// record was written and reports whether first was taken.
struct PassResult
{
    int count = 0;
    bool firstTaken = false;
    bool quitSent = false;
};

PassResult sendPass(vex_thread_t *self, vex_shm_t *shm, vex_list_t *first)
{
    PassResult result;
    vex_list_t *current = nullptr;
    bool firstOffered = first == nullptr;
    vex_shm_send_msg(
        shm, [&](vex_shm_msg_t *) { msg_free(current); },
        [&](vex_shm_msg_t *out, int free, int) {
            if (result.quitSent)
                return false;
            vex_list_t *next = nullptr;
            if (!firstOffered) {
                firstOffered = true;
                if (msg_size(first) > free)
                    return false;
                next = first;
                result.firstTaken = true;
            } else {
                vex_list_t *top = vex_thread_queue_top(self);
                if (!top || msg_size(top) > free)
                    return false;
                next = vex_thread_queue_pop(self);
                if (!next)
                    return false;
            }
            current = next;
            result.quitSent = msg_kind(next) == kRecordQuit;
            out->length = msg_size(next);
            out->data = msg_record(next);
            return true;
        },
        [&](int count) { result.count = count; });
    return result;
}

} // namespace

void log_proc_thread_entry(vex_thread_t *self)
{
    bool quitSeen = false;
    while (vex_thread_running(self) && !quitSeen) {
        vex_list_t *msg = vex_thread_queue_pop(self);
        if (!msg)
            continue;
        process_log(msg);
        quitSeen = msg_kind(msg) == kRecordQuit;
        pass_on(msg);
    }
    while (!quitSeen) {
        vex_list_t *msg = vex_thread_queue_try_pop(self);
        if (!msg)
            break;
        process_log(msg);
        quitSeen = msg_kind(msg) == kRecordQuit;
        pass_on(msg);
    }
    globals().log_proc_finished.store(true);
}

void sylo_log_proc_thread_entry(vex_thread_t *self)
{
    LocalGlobalVars &g = globals();
    vex_shm_t *shm = g.shm.load();
    bool quitHandled = false;
    while (vex_thread_running(self) && !quitHandled) {
        vex_list_t *first = vex_thread_queue_pop(self);
        if (!first)
            continue;
        const bool firstIsQuit = msg_kind(first) == kRecordQuit;
        const PassResult pass = sendPass(self, shm, first);
        if (!pass.firstTaken)
            msg_free(first); // channel closed or no room: the record is dropped
        quitHandled = firstIsQuit || pass.quitSent;
    }
    if (!quitHandled && vex_thread_queue_top(self) && vex_shm_is_online(shm)) {
        const PassResult pass = sendPass(self, shm, nullptr);
        if (pass.count <= 0) {
            if (vex_list_t *head = vex_thread_queue_try_pop(self))
                msg_free(head);
        }
    }
    g.sender_finished.store(true);
}

} // namespace vex::log
