/*
 * Checks the announcing and withdrawing of a service over DNS-SD, with a completion callback that
 * writes into an Outcomes object owned by the test. The outcome depends on whether a daemon runs
 * on the machine, so the tests branch on the reported result instead of assuming one. Announcing
 * is waited for with the event loop running, while withdrawing has to report before the call
 * returns.
 */
#include "studioapi-test-support.h"

#include <vex-frontend-mdns.h>

#include <gtest/gtest.h>

#include <QTest>

namespace {

struct Outcomes
{
    int calls = 0;
    bool ok = false;
};

// The context is the caller's Outcomes, which must stay alive until the completion has run.
void record(void *context, bool ok)
{
    auto *outcomes = static_cast<Outcomes *>(context);
    ++outcomes->calls;
    outcomes->ok = ok;
}

// Whether a DNS-SD daemon runs here or not, an announcement reports exactly once.
TEST(ServiceAnnouncement, ReportsOnceAndWithdrawsCleanly)
{
    const ServiceRecord service{"id-1", "Studio", "mac", "wifi", 3};
    Outcomes announced;
    vex_register_mdns_service_ex("VexilRazeStudio test", 45678, service, true, &announced, record);
    EXPECT_TRUE(QTest::qWaitFor([&] { return announced.calls > 0; }, 10000));
    if (announced.ok) {
        // A daemon runs: a name already announced is not announced again.
        vex_register_mdns_service_ex("VexilRazeStudio test", 45678, service, true, &announced, record);
    }
    // Keeps the event loop running a little longer, so a second report would be counted before the
    // check.
    QTest::qWait(200);
    EXPECT_EQ(announced.calls, 1);

    Outcomes withdrawn;
    vex_register_mdns_service_ex("VexilRazeStudio test", 45678, service, false, &withdrawn, record);
    // Checked without any waiting. Withdrawing reports success even if the announcement had
    // failed.
    EXPECT_EQ(withdrawn.calls, 1);
    EXPECT_TRUE(withdrawn.ok);

    // An empty or null name is dropped without a completion, both when announcing and when
    // withdrawing.
    Outcomes empty;
    vex_register_mdns_service_ex("", 1, service, true, &empty, record);
    vex_register_mdns_service_ex(nullptr, 1, service, false, &empty, record);
    EXPECT_EQ(empty.calls, 0);
}

// Logs after recording, which gives the completion a place in the captured log that can be
// compared with the library's own lines.
void recordWithMarker(void *context, bool ok)
{
    record(context, ok);
    vex_info(false, "mdns-test", __FILE__, __LINE__, 1, "completion %d", ok ? 1 : 0);
}

// A failed registration logs its error, reports through the completion, then drops the reference
// and logs that; the lines carry no service name.
TEST(ServiceAnnouncement, AFailureIsLoggedReportedAndThenDropped)
{
    studioapi_test::startCapture();
    const ServiceRecord service{"id-2", "Studio", "mac", "wifi", 3};
    Outcomes announced;
    vex_register_mdns_service_ex("VexilRazeStudio order", 45679, service, true, &announced, recordWithMarker);
    ASSERT_TRUE(QTest::qWaitFor([&] { return announced.calls > 0; }, 10000));
    if (announced.ok) {
        // Withdraws before skipping, so the name does not stay announced.
        Outcomes withdrawn;
        vex_register_mdns_service_ex("VexilRazeStudio order", 45679, service, false, &withdrawn, record);
        GTEST_SKIP() << "a DNS-SD daemon runs here: the registration does not fail";
    }
    ASSERT_TRUE(studioapi_test::waitForLine("completion 0"));
    ASSERT_TRUE(studioapi_test::waitForLine("unregistered"));
    QList<QByteArray> order;
    {
        // The filter "register" also matches "unregistered", so one test picks up both library
        // lines. The lock is held while the shared list is copied.
        std::lock_guard lock(studioapi_test::logMutex());
        for (const studioapi_test::LogLine &line : studioapi_test::logLines())
            if (line.message.contains("register") || line.message.startsWith("completion"))
                order << line.message;
    }
    ASSERT_GE(order.size(), 3) << order.join('|').constData();
    // Earlier matching lines are allowed: with five in the list, mid(2) leaves the last three to
    // be compared.
    const QList<QByteArray> last = order.mid(order.size() - 3);
    EXPECT_TRUE(last[0].startsWith("failed to register, error is ")) << last[0].constData();
    EXPECT_EQ(last[1], "completion 0");
    EXPECT_EQ(last[2], "unregistered");
    for (const QByteArray &line : order)
        EXPECT_FALSE(line.contains("VexilRazeStudio")) << line.constData();
}

} // namespace
