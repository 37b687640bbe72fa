#include "log-msg.h"
#include "log-platform.h"
#include "log-state.h"

#include <vex-debug.h>
#include <vex-shm.h>
#include <vex-version.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <shared_mutex>
#include <vector>

namespace vex::log {

namespace {

constexpr const char *kModule = "liblog";
// The sender tries again this soon when neither the segment nor the spill file has room.
constexpr unsigned kFullRetryMs = 1;
// Records handed to one channel pass at most, and taken from the sender's queue per pass.
constexpr int kMaxPassRecords = 16384;
// Records the sender holds while the logger has stopped reading; beyond this they are lost.
constexpr int64_t kMaxPendingBytes = int64_t(512) << 20;

void echoToConsole(const LineView &line)
{
    static const char *const names[] = {"ERROR", "WARN", "INFO", "DEBUG"};
    const char *levelName = line.level >= 0 && line.level <= 3 ? names[line.level] : "";
    const QByteArray time = datetime_to_string(line.time);
    const QByteArray pn = platform::app_pn().toUtf8();
    if (line.has_file && line.file.size > 0 && line.line > 0)
        vex_mac_printf("%s %s %s %s%s %s:%i %s\n", time.constData(), pn.constData(), levelName,
                       line.region ? "KR " : "", line.module.data, line.file.data, line.line, line.message.data);
    else
        vex_mac_printf("%s %s %s %s%s %s\n", time.constData(), pn.constData(), levelName, line.region ? "KR " : "",
                       line.module.data, line.message.data);
    std::fflush(stdout);
}

// Handler, local file and console for a line record; other records are only
// passed on. File lines are gathered into batch.
void process_log(vex_list_t *msg, LineView *view, QByteArray *batch)
{
    if (msg_kind(msg) != kRecordLine)
        return;
    LocalGlobalVars &g = globals();
    vex_log_handler_t handler;
    void *param;
    {
        std::lock_guard<std::mutex> lock(g.handler_mutex);
        handler = g.log_handler;
        param = g.log_param;
    }
    const bool callHandler = handler && handler != def_log_handler;
    const bool toFile = log_file_open();
    const bool toConsole = platform::debugger_present();
    if (!callHandler && !toFile && !toConsole)
        return;
    if (!parse_line_view(msg_record(msg), msg_size(msg), view))
        return;
    if (callHandler) {
        vex_datetime_t time;
        time.year = uint32_t(view->time.year);
        time.month = uint32_t(view->time.month);
        time.day = uint32_t(view->time.day);
        time.hour = uint32_t(view->time.hour);
        time.minute = uint32_t(view->time.minute);
        time.second = uint32_t(view->time.second);
        time.millisecond = uint32_t(view->time.millisecond);
        time.offset = view->time.utc_offset;
        handler(view->region, view->level, view->module.data, time, view->thread_id,
                view->has_file ? view->file.data : nullptr, view->line, view->message.data, param);
    }
    // Each line reaches the file as its record is handled.
    if (toFile) {
        append_log_file_line(*view, batch);
        write_log_file_batch(batch);
    }
    if (toConsole)
        echoToConsole(*view);
}

void free_chain(vex_list_t *chain)
{
    while (chain) {
        vex_list_t *next = chain->next;
        msg_free(chain);
        chain = next;
    }
}

// Counts records that could not be kept. The log-processing thread, which reports them, is woken
// for it at most once a second: it may be waiting for a record that does not come.
void note_lost(uint64_t lost)
{
    if (!lost)
        return;
    LocalGlobalVars &g = globals();
    g.lost_records.fetch_add(lost);
    static std::atomic<int64_t> lastWakeMs{std::numeric_limits<int64_t>::min() / 2};
    const int64_t now = steady_ms();
    int64_t last = lastWakeMs.load();
    if (now - last < 1000 || !lastWakeMs.compare_exchange_strong(last, now))
        return;
    std::shared_lock<std::shared_mutex> lock(g.queue_guard);
    if (vex_thread_t *proc = g.log_proc_thread.load())
        vex_thread_wake(proc);
}

// Frees a chain of records that could not be kept and counts them (a quit record is not counted).
void lose_chain(vex_list_t *chain)
{
    uint64_t lost = 0;
    for (vex_list_t *m = chain; m; m = m->next)
        if (msg_kind(m) != kRecordQuit)
            ++lost;
    free_chain(chain);
    note_lost(lost);
}

// To the sender while a logger runs or waits to start, else freed.
void pass_on(vex_list_t *msg)
{
    LocalGlobalVars &g = globals();
    vex_thread_t *sender = g.sylo_log_proc_thread.load();
    if ((g.logger_process.load() || g.logger_pending.load()) && sender)
        vex_thread_queue_push(sender, msg);
    else
        msg_free(msg);
}

vex_list_t *build_line_now(bool region, int32_t level, const char *format, ...) VEX_LOG_PRINTF(3, 4);
vex_list_t *build_line_now(bool region, int32_t level, const char *format, ...)
{
    RecordTime time;
    platform::current_datetime(&time);
    va_list args;
    va_start(args, format);
    vex_list_t *msg = build_line(region, level, kModule, platform::path_file_name(__FILE__), __LINE__,
                                 platform::current_thread_id(), time, vex_log_fields_t(), format, args);
    va_end(args);
    return msg;
}

// Records waiting in the sender, in order: a singly linked run through next.
struct Pending
{
    vex_list_t *head = nullptr;
    vex_list_t *tail = nullptr;
    int64_t bytes = 0;

    bool empty() const { return head == nullptr; }
    void append(vex_list_t *chain)
    {
        for (vex_list_t *m = chain; m;) {
            vex_list_t *next = m->next;
            m->next = nullptr;
            if (tail)
                tail->next = m;
            else
                head = m;
            tail = m;
            bytes += msg_size(m);
            m = next;
        }
    }
    vex_list_t *pop()
    {
        vex_list_t *m = head;
        head = m->next;
        if (!head)
            tail = nullptr;
        m->next = nullptr;
        bytes -= msg_size(m);
        return m;
    }
    vex_list_t *takeAll()
    {
        vex_list_t *all = head;
        head = tail = nullptr;
        bytes = 0;
        return all;
    }
};

// Keeps the quit records of a chain that arrives while too much is pending; the rest is lost.
void admit(Pending *pending, vex_list_t *chain)
{
    if (pending->bytes <= kMaxPendingBytes) {
        pending->append(chain);
        return;
    }
    while (chain) {
        vex_list_t *next = chain->next;
        chain->next = nullptr;
        if (msg_kind(chain) == kRecordQuit) {
            pending->append(chain);
        } else {
            note_lost(1);
            msg_free(chain);
        }
        chain = next;
    }
}

struct PassOutcome
{
    int result = 0; // of the channel pass
    bool quitSent = false;
};

// The head of pending as channel records, kept between passes so that a full
// channel does not cost a walk over everything pending on each try.
struct Outbox
{
    std::vector<vex_shm_msg_t> msgs;
    size_t first = 0;           // msgs[first] is pending's head
    vex_list_t *last = nullptr; // the record of msgs.back()

    size_t size() const { return msgs.size() - first; }
    void fill(const Pending &pending, int roomForOne)
    {
        vex_list_t *m = last ? last->next : pending.head;
        for (; m && size() < size_t(kMaxPassRecords); m = m->next) {
            if (msg_size(m) > roomForOne)
                break;
            msgs.push_back({msg_size(m), msg_record(m)});
            last = m;
        }
    }
    void consumed(int count)
    {
        first += size_t(count);
        if (first == msgs.size()) {
            msgs.clear();
            first = 0;
            last = nullptr;
        } else if (first > msgs.size() / 2) {
            msgs.erase(msgs.begin(), msgs.begin() + std::ptrdiff_t(first));
            first = 0;
        }
    }
    void clear()
    {
        msgs.clear();
        first = 0;
        last = nullptr;
    }
};

// One channel pass over the head of pending. Records that can never fit are lost.
PassOutcome send_pending(vex_shm_t *shm, Pending *pending, Outbox *outbox)
{
    PassOutcome outcome;
    const int roomForOne = vex_shm_get_max_data_size(shm) - 4;
    if (outbox->size() == 0) {
        outbox->clear();
        while (!pending->empty() && msg_size(pending->head) > roomForOne) {
            vex_list_t *big = pending->pop();
            outcome.quitSent = outcome.quitSent || msg_kind(big) == kRecordQuit;
            lose_chain(big);
        }
    }
    outbox->fill(*pending, roomForOne);
    if (outbox->size() == 0)
        return outcome;
    outcome.result = vex_shm_send_batch(shm, outbox->msgs.data() + outbox->first, int(outbox->size()));
    for (int i = 0; i < outcome.result; ++i) {
        vex_list_t *sent = pending->pop();
        outcome.quitSent = outcome.quitSent || msg_kind(sent) == kRecordQuit;
        msg_free(sent);
    }
    if (outcome.result > 0)
        outbox->consumed(outcome.result);
    return outcome;
}

} // namespace

vex_list_t *build_lost_report()
{
    LocalGlobalVars &g = globals();
    const uint64_t lost = g.lost_records.load();
    const uint64_t reported = g.reported_lost.load();
    if (lost <= reported)
        return nullptr;
    g.reported_lost.store(lost);
    return build_line_now(false, VEX_LOG_LEVEL_WARN, "%llu log records could not be kept",
                          static_cast<unsigned long long>(lost - reported));
}

void process_record_now(vex_list_t *msg)
{
    auto view = std::make_unique<LineView>();
    QByteArray batch;
    process_log(msg, view.get(), &batch);
    write_log_file_batch(&batch);
}

namespace {

// Handles one record and hands it on; true for the quit record.
bool handle_record(vex_list_t *msg, LineView *view, QByteArray *batch)
{
    LocalGlobalVars &g = globals();
    process_log(msg, view, batch);
    const bool quit = msg_kind(msg) == kRecordQuit;
    pass_on(msg);
    g.log_proc_progress.fetch_add(1);
    g.progress_at_ms.store(steady_ms());
    return quit;
}

// Takes what is queued now (at most one pass's worth) into pending.
void take_queued(vex_thread_t *self, Pending *pending)
{
    for (int n = 0; n < kMaxPassRecords; ++n) {
        vex_list_t *msg = vex_thread_queue_try_pop(self);
        if (!msg)
            return;
        admit(pending, msg);
    }
}

} // namespace

void log_proc_thread_entry(vex_thread_t *self)
{
    LocalGlobalVars &g = globals();
    mark_log_thread();
    auto view = std::make_unique<LineView>();
    QByteArray batch;
    auto lastReport = std::chrono::steady_clock::now() - std::chrono::seconds(1);
    bool quitSeen = false;
    while (!quitSeen && vex_thread_running(self)) {
        // Null is a wake-up (for lost records, or to end): the running flag is tested again.
        if (vex_list_t *msg = vex_thread_queue_pop(self))
            quitSeen = handle_record(msg, view.get(), &batch);
        // At most one report a second; it travels like any other line.
        const auto now = std::chrono::steady_clock::now();
        if (!quitSeen && now - lastReport >= std::chrono::seconds(1)) {
            if (vex_list_t *report = build_lost_report()) {
                lastReport = now;
                queue_record(report);
            }
        }
    }
    // Quit before the quit record came: what is queued is still handled and handed on.
    while (!quitSeen) {
        vex_list_t *msg = vex_thread_queue_try_pop(self);
        if (!msg)
            break;
        quitSeen = handle_record(msg, view.get(), &batch);
    }
    g.log_proc_finished.store(true);
}

void sylo_log_proc_thread_entry(vex_thread_t *self)
{
    LocalGlobalVars &g = globals();
    vex_shm_t *shm = g.shm.load();
    Pending pending;
    Outbox outbox;
    outbox.msgs.reserve(kMaxPassRecords);
    bool quitHandled = false;
    bool closed = false;
    const auto pass = [&] {
        const PassOutcome outcome = send_pending(shm, &pending, &outbox);
        g.sender_progress.fetch_add(uint64_t(std::max(outcome.result, 0)));
        if (outcome.result > 0)
            g.progress_at_ms.store(steady_ms());
        if (outcome.quitSent && outcome.result > 0)
            g.quit_sent.store(true);
        quitHandled = quitHandled || outcome.quitSent;
        closed = outcome.result < 0;
        return outcome.result;
    };
    while (!quitHandled && vex_thread_running(self)) {
        // Records the logger had no room for yet are sent before the next is waited for.
        if (pending.empty()) {
            vex_list_t *msg = vex_thread_queue_pop(self);
            if (!msg)
                continue; // a wake-up: the running flag is tested again
            admit(&pending, msg);
        }
        // The records queued behind it go into the same pass.
        take_queued(self, &pending);
        const int result = pass();
        if (closed)
            break; // nothing can be sent any more
        if (result == 0 && !pending.empty())
            vex_sleep_ms(kFullRetryMs); // the logger has not made room yet
    }
    // Quit before the quit record was handled: what is queued gets one last pass.
    if (!quitHandled && !closed) {
        while (vex_list_t *msg = vex_thread_queue_try_pop(self))
            admit(&pending, msg);
        if (!pending.empty())
            pass();
    }
    lose_chain(pending.takeAll());
    g.sender_finished.store(true);
}

} // namespace vex::log
