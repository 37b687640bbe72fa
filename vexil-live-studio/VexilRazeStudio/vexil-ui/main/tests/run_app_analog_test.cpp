// The daily run record of the run-app worker: the clock check and the record
// it posts to the own service's status API.
#include <VEXRunAppAnalogWork.h>

#include <VEXUiApp.h>
#include <vex-deployment.h>
#include <vex-net-url-values.h>
#include <vex-product-stand-in.h>

#include <gtest/gtest.h>

#include <QTest>

#include <atomic>

using vex::test::ProductStandIn;

namespace {

// Qt::ISODate honours the zone at the end of the text: Z gives a UTC time and +01:00 one with that
// offset, so one instant can be written in two ways.
QDateTime utc(const char *text)
{
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}

TEST(RunAppAnalog, OnlyTheTickAtTwentySecondsPastMidnightInUtcPlusEightSends)
{
    struct Case
    {
        const char *utc;
        bool sends;
    };
    // 17:00:20+01:00 is 16:00:20Z and so 00:00:20 in UTC+8; a check on the hour as written would
    // miss it.
    const Case cases[] = {
        {"2026-12-20T16:00:20Z", true},      // 00:00:20 UTC+8
        {"2026-12-20T16:00:19Z", false},     // 00:00:19
        {"2026-12-20T16:00:21Z", false},     // 00:00:21
        {"2026-12-20T16:00:20.999Z", true},  // whole seconds
        {"2026-12-20T00:00:20Z", false},     // 08:00:20 UTC+8
        {"2026-12-20T17:00:20+01:00", true}, // the same instant in another zone
        {"2026-12-20T16:01:20Z", false},     // 00:01:20
    };
    for (const Case &c : cases)
        EXPECT_EQ(VEXRunAppAnalogWork::isDailyRecordTime(utc(c.utc)), c.sends) << c.utc;
}

TEST(RunAppAnalog, TheWorkerPostsTheRecordOnceWhenItsClockPassesTheTime)
{
    vex::ui::runAppStartHooks();
    ProductStandIn services;
    ASSERT_TRUE(services.start());
    qputenv("VEXIL_DEPLOYMENT_FILE", services.deploymentFile().toUtf8());
    vex_deployment_reload();
    vex_net_values_reload();

    // The ticks read 00:00:17, 18, ... UTC+8, one a second.
    std::atomic<int> ticks{0};
    // fetch_add returns the count before adding, so the first reading is 00:00:17 and the fourth
    // 00:00:20.
    VEXRunAppAnalogWork::setClock([&ticks] { return utc("2026-12-20T16:00:17Z").addSecs(ticks.fetch_add(1)); });
    auto *worker = new VEXRunAppAnalogWork(nullptr);
    ASSERT_TRUE(services.waitForStatus(QStringLiteral("/vexilpc/runapp"), 1, 30000));
    // Six readings reach 00:00:22, so a second record from the next tick would be counted too.
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks.load() >= 6; }, 30000));
    worker->quitAndWait();
    // The clock refers to the local counter, so it is taken out once the worker has stopped and
    // before the counter goes.
    VEXRunAppAnalogWork::setClock({});

    const QList<QJsonObject> records = services.statusRecords(QStringLiteral("/vexilpc/runapp"));
    ASSERT_EQ(records.size(), 1) << "one daily record, at 00:00:20";
    EXPECT_TRUE(records.first().value(QStringLiteral("successFail")).toBool());
    qunsetenv("VEXIL_DEPLOYMENT_FILE");
    vex_deployment_reload();
    vex::ui::runAppStopHooks();
}

} // namespace
