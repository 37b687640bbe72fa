// Quits of the bundle's program while its services do not answer: requests that may
// not be aborted (the run records) get a bounded wait, and no quit needs the exit
// watchdog, which would end the program with SIGKILL after 10 s. A Ctrl+C while the
// start still waits on the services ends the start before its login window.
#include <vex-product-stand-in.h>
#include <vex-stand-in-server.h>
#include <vex-studio-run.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>

using vex::test::ProductStandIn;
using vex::test::StudioRun;

TEST(StudioQuit, WithTheServicesUnreachableEveryQuitEndsByItself)
{
    constexpr int kQuits = 20;
    qint64 longest = 0;
    for (int quit = 1; quit <= kQuits; ++quit) {
        SCOPED_TRACE(quit);
        ProductStandIn services;
        QString error;
        ASSERT_TRUE(services.start(&error)) << error.toStdString();
        // The run records (sent as requests that may not be aborted) find no answer from the start.
        services.server().routePrefix("POST", ProductStandIn::statusPrefix(), vex::test::Reply::stalled());
        StudioRun::enableLocalLog();
        StudioRun run;
        run.environment().insert(QStringLiteral("VEXIL_DEPLOYMENT_FILE"), services.deploymentFile());
        ASSERT_TRUE(run.start({}));
        ASSERT_TRUE(run.waitForLog(QStringLiteral("VexilRazeStudio launch duration"), 120000))
            << run.log().toStdString();
        // From now on every service takes the requests and never answers, as behind a dead link.
        services.server().clearRoutes();
        services.server().setFallback(vex::test::Reply::stalled());
        QElapsedTimer clock;
        clock.start();
        run.interrupt();
        ASSERT_TRUE(run.waitForExit(60000)) << run.log().toStdString();
        const qint64 took = clock.elapsed();
        longest = std::max(longest, took);
        const QString log = run.log();
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << "ended by " << took << " ms\n" << log.toStdString();
        EXPECT_EQ(run.exitCode(), 0);
        EXPECT_FALSE(log.contains(QStringLiteral("VEXIL exit timeout"))) << "the watchdog ended it\n"
                                                                         << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("End invoking rir_shutdown")));
        EXPECT_TRUE(log.contains(QStringLiteral("request abort not allowed"))) << "a run record was still waited for";
        // Below the watchdog's 10 s: the quit never waits for a service.
        EXPECT_LT(took, 10000) << log.toStdString();
    }
    std::printf("the longest of %d quits with the services unreachable took %lld ms\n", kQuits, longest);
}

namespace {

// A fresh home: no stored sign-in (an earlier test's), so the start goes to the login window.
void forgetTheUser()
{
    QDir(qEnvironmentVariable("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config")) +
         QStringLiteral("/VexilRazeStudio"))
        .removeRecursively();
}

} // namespace

TEST(StudioQuit, ACtrlCWhileTheStartWaitsOnTheServicesEndsItBeforeTheLoginWindow)
{
    forgetTheUser();
    ProductStandIn services;
    QString error;
    ASSERT_TRUE(services.start(&error)) << error.toStdString();
    // The notices, which the start waits for before the login window, come after 10 s.
    services.server().route("GET", ProductStandIn::noticePath(), vex::test::Reply::json("[]").delayed(60000));
    StudioRun::enableLocalLog();
    StudioRun run;
    run.setSignedIn(false);
    run.environment().insert(QStringLiteral("VEXIL_DEPLOYMENT_FILE"), services.deploymentFile());
    ASSERT_TRUE(run.start({}));
    ASSERT_TRUE(run.waitForLog(QStringLiteral("get new notice"), 120000)) << run.log().toStdString();
    // Its exit-watch daemon watches it by now.
    ASSERT_TRUE(run.waitForLog(QStringLiteral("watching vexil pid"), 30000)) << run.log().toStdString();
    run.interrupt();
    // The start's requests are ended, not waited out: well before any request's time-out (8 s or more).
    ASSERT_TRUE(run.waitForExit(6000)) << run.log().toStdString();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return StudioRun::bundleProcessesWith(run.session()).isEmpty(); }, 30000))
        << "the daemon ends with the studio, starting nothing";
    const QString log = run.log();
    EXPECT_TRUE(log.contains(QStringLiteral("quit asked by SIGINT"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("the start ends before the login window"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("login window finished"))) << "no login window came\n"
                                                                        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("the start ended at the login window")));
    EXPECT_TRUE(log.contains(QStringLiteral("init mainView failed"))) << "the start's own error line";
    EXPECT_TRUE(log.contains(QStringLiteral("ended normally"))) << "the daemon saw a normal end\n" << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("restart 1 of")));
}

// A first start closed at the login window, with the services unreachable: the start's one error
// line, and the unreachable policy library has its one line at info level.
TEST(StudioQuit, AFirstStartClosedAtTheLoginWindowLogsOnlyTheStartsErrorLine)
{
    forgetTheUser();
    StudioRun::enableLocalLog();
    StudioRun run;
    run.setSignedIn(false);
    // Every service address of the bundle's deployment file stays unanswered: a port nobody listens on.
    ProductStandIn services;
    QString error;
    ASSERT_TRUE(services.start(&error)) << error.toStdString();
    services.stop();
    run.environment().insert(QStringLiteral("VEXIL_DEPLOYMENT_FILE"), services.deploymentFile());
    ASSERT_TRUE(run.start({}));
    ASSERT_TRUE(run.waitForLog(QStringLiteral("the login window shows"), 120000)) << run.log().toStdString();
    // The policy library's request has failed by then, or does so while the window stands.
    ASSERT_TRUE(run.waitForLog(QStringLiteral("sync server status: library request"), 30000))
        << run.log().toStdString();
    run.interrupt();
    ASSERT_TRUE(run.waitForExit(60000)) << run.log().toStdString();
    EXPECT_EQ(run.exitCode(), 0);
    const QString log = run.log();
    EXPECT_EQ(log.count(QStringLiteral("init mainView failed")), 1) << log.toStdString();
    // The failed policy request is a warning, not an error line.
    EXPECT_TRUE(log.contains(QStringLiteral("[WARN] [SyncServer]")) &&
                log.contains(QStringLiteral("sync server status: library request fail, maybe use qrc json")));
    EXPECT_TRUE(log.contains(QStringLiteral("the start ended at the login window")));
}
