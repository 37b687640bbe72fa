// The bundle's program started for real: it reaches its main window, logs
// its launch, reports the run and ends cleanly on Ctrl+C.
#include <vex-browser-test-env.h>
#include <vex-product-stand-in.h>
#include <vex-studio-run.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QTest>
#include <QThread>

using vex::test::ProductStandIn;
using vex::test::StudioRun;

namespace {

bool waitUntilGone(const QString &session, int timeoutMs)
{
    return QTest::qWaitFor([&] { return StudioRun::bundleProcessesWith(session).isEmpty(); }, timeoutMs);
}

} // namespace

TEST(StudioStart, ReachesTheMainWindowAndQuitsCleanly)
{
    ProductStandIn services;
    QString error;
    ASSERT_TRUE(services.start(&error)) << error.toStdString();
    StudioRun::enableLocalLog();

    StudioRun run;
    run.environment().insert(QStringLiteral("VEXIL_DEPLOYMENT_FILE"), services.deploymentFile());
    ASSERT_TRUE(run.start({}));
    ASSERT_TRUE(run.waitForLog(QStringLiteral("VexilRazeStudio launch duration"))) << run.log().toStdString();

    const QString log = run.log();
    EXPECT_TRUE(log.contains(QStringLiteral("main window shown")));
    EXPECT_TRUE(log.contains(QStringLiteral("System has been initialized.")));
    EXPECT_TRUE(log.contains(QStringLiteral("vexil session = ") + run.session()));
    EXPECT_TRUE(log.contains(QStringLiteral("Current Date/Time:"))) << "librir started";

    ASSERT_TRUE(services.waitForStatus(QStringLiteral("/vexilpc/runapp")));
    const QJsonObject record = services.statusRecords(QStringLiteral("/vexilpc/runapp")).first();
    EXPECT_TRUE(record.value(QStringLiteral("successFail")).toBool());
    EXPECT_EQ(record.value(QStringLiteral("ver")).toString(), QStringLiteral("2.0.2.271"));

    run.interrupt();
    ASSERT_TRUE(run.waitForExit());
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_TRUE(run.log().contains(QStringLiteral("End invoking rir_shutdown")));
    EXPECT_TRUE(waitUntilGone(run.session(), 10000)) << "a helper program of the run is still running";
}
