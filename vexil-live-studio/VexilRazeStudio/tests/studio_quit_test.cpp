// Quits of the bundle's program while its services do not answer: requests that may
// not be aborted (the run records) get a bounded wait, and no quit needs the exit
// watchdog, which would end the program with SIGKILL after 10 s.
#include <vex-product-stand-in.h>
#include <vex-stand-in-server.h>
#include <vex-studio-run.h>

#include <gtest/gtest.h>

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
