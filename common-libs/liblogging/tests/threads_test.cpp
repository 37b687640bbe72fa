// The log-processing thread on its own, without a logger: it waits for each record in turn, a
// wake-up is no record, and a quit ends it only once it has handled what is queued.
#include <gtest/gtest.h>

#include "log-msg.h"
#include "log-state.h"

#include <liblog.h>
#include <vex-log-record.h>
#include <vex-test-wait.h>
#include <vex-thread.h>

#include <QByteArray>
#include <QList>

#include <chrono>
#include <mutex>
#include <thread>

using namespace vex::log;
using vex::test::waitUntil;

namespace {

std::mutex g_mutex;
QList<QByteArray> g_messages;

void collect(bool, vex_log_level_t, const char *, const vex_datetime_t &, unsigned, const char *, int,
             const char *message, void *)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_messages.append(message);
}

QList<QByteArray> messages()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_messages;
}

vex_list_t *line(const char *message)
{
    LineRecord l;
    l.level = 2;
    l.module = "threads";
    l.message = message;
    return build_line_text(false, l);
}

} // namespace

TEST(LogProcessingThread, WaitsForEachRecordAndEndsOnAWakeUpAfterQuitOrAtTheQuitRecord)
{
    LocalGlobalVars &g = globals();
    vex_set_log_handler(collect, nullptr);
    struct Case
    {
        const char *name;
        bool quitRecord; // the end comes with the quit record, else with quit and a wake-up
    };
    for (const Case &c : {Case{"wake-up", false}, Case{"quit record", true}}) {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            g_messages.clear();
        }
        g.log_proc_finished.store(false);
        vex_thread_t *t = vex_thread_create(log_proc_thread_entry, false);
        vex_thread_queue_push(t, line("first"));
        ASSERT_TRUE(waitUntil([] { return messages().size() == 1; }));

        // Quit alone does not end a thread that waits for its next record.
        vex_thread_quit(t);
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        EXPECT_FALSE(g.log_proc_finished.load()) << "still waiting for a record";

        if (c.quitRecord) {
            // Records queued with the quit record: all handled, in order, the quit ends it.
            vex_thread_queue_push(t, line("second"));
            vex_thread_queue_push(t, line("third"));
            vex_thread_queue_push(t, build_quit());
        } else {
            vex_thread_wake(t);
        }
        ASSERT_TRUE(waitUntil([&] { return g.log_proc_finished.load(); }));
        EXPECT_EQ(messages(),
                  c.quitRecord ? (QList<QByteArray>{"first", "second", "third"}) : (QList<QByteArray>{"first"}));
        EXPECT_TRUE(vex_thread_queue_empty(t));
        vex_thread_destroy(t);
    }
    vex_reset_log_handler();
}
