#include <vex-frontend-mdns.h>

#include <gtest/gtest.h>

#include <QTest>

namespace {

struct Outcomes
{
    int calls = 0;
    bool ok = false;
};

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
    QTest::qWait(200);
    EXPECT_EQ(announced.calls, 1);

    Outcomes withdrawn;
    vex_register_mdns_service_ex("VexilRazeStudio test", 45678, service, false, &withdrawn, record);
    EXPECT_EQ(withdrawn.calls, 1);
    EXPECT_TRUE(withdrawn.ok);

    Outcomes empty;
    vex_register_mdns_service_ex("", 1, service, true, &empty, record);
    vex_register_mdns_service_ex(nullptr, 1, service, false, &empty, record);
    EXPECT_EQ(empty.calls, 0);
}

} // namespace
