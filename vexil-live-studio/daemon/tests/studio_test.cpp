// The bundle's studio and its exit-watch daemon, started for real under X: the
// studio starts its daemon, a killed studio comes back through it, and a normal
// quit ends both.
#include "daemon-processes.h"

#include <vex-product-stand-in.h>
#include <vex-studio-run.h>
#include <vex-studio-screenshot.h>
#include <vex-test-x11.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QTest>

#include <signal.h>

using vex::test::commandLine;
using vex::test::daemonsOf;
using vex::test::ProductStandIn;
using vex::test::restartedStudios;
using vex::test::StudioRun;

TEST(DaemonWithStudio, AKilledStudioComesBackThroughItsDaemonAndANormalQuitEndsBoth)
{
    ASSERT_TRUE(StudioRun::haveDisplay()) << "runs under Xvfb";
    ProductStandIn services;
    QString error;
    ASSERT_TRUE(services.start(&error)) << error.toStdString();
    StudioRun::enableLocalLog();

    StudioRun run;
    run.environment().insert(QStringLiteral("VEXIL_DEPLOYMENT_FILE"), services.deploymentFile());
    ASSERT_TRUE(run.start({}));
    ASSERT_TRUE(run.waitForLog(QStringLiteral("VexilRazeStudio launch duration"), 120000)) << run.log().toStdString();
    const qint64 first = run.processId();
    EXPECT_TRUE(run.log().contains(QStringLiteral("create daemon process succeed")));
    // The start logs the machine it runs on.
    for (const char *fact : {"device info: CPU Info:", "Total Memory:", "GPU Info:", "Monitors Info:", "Monitor ID:"})
        EXPECT_TRUE(run.log().contains(QLatin1String(fact))) << fact;

    // One daemon, with the arguments the studio gives it.
    QList<qint64> daemons;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(daemons = daemonsOf(first)).isEmpty(); }, 10000));
    ASSERT_EQ(daemons.size(), 1);
    const qint64 daemon = daemons.first();
    const QStringList arguments = commandLine(daemon).mid(1);
    ASSERT_EQ(arguments.size(), 5) << arguments.join(' ').toStdString();
    EXPECT_EQ(arguments.at(0), QStringLiteral("--vexil-pid=%1").arg(first));
    EXPECT_TRUE(arguments.at(1).startsWith(QStringLiteral("--gcc=")));
    EXPECT_EQ(arguments.at(2), QStringLiteral("--log-vexil-session=") + run.session());
    EXPECT_TRUE(arguments.at(3).startsWith(QStringLiteral("--log-vexil-sub-session=")));
    EXPECT_GT(arguments.at(3).size(), int(strlen("--log-vexil-sub-session=")));
    EXPECT_EQ(arguments.at(4), QStringLiteral("--vexil-version=2.0.2.271"));
    ASSERT_TRUE(vex::test::saveScreenScreenshot(QStringLiteral("VexilDaemon_first-start")));

    // One logger per logging process from its start: the studio's and the daemon's.
    QSet<qint64> serving;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<qint64> pids = vex::test::loggersOf(run.session()).values();
            serving = QSet<qint64>(pids.begin(), pids.end());
            return serving == QSet<qint64>{first, daemon};
        },
        15000))
        << "loggers serve " << serving.size() << " processes";

    // A crash: the daemon starts the studio again, which starts no daemon of its own.
    ASSERT_EQ(::kill(pid_t(first), SIGKILL), 0);
    QList<qint64> restarted;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !(restarted = restartedStudios(run.session())).isEmpty(); }, 30000))
        << run.log().toStdString();
    ASSERT_EQ(restarted.size(), 1);
    const qint64 second = restarted.first();
    const QStringList restartArguments = commandLine(second).mid(1);
    EXPECT_TRUE(restartArguments.contains(QStringLiteral("--vexil-daemon-limit-retry-count=2")))
        << restartArguments.join(' ').toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.log().count(QStringLiteral("VexilRazeStudio launch duration")) >= 2; },
                                120000))
        << run.log().toStdString();
    EXPECT_TRUE(run.log().contains(QStringLiteral("vexil is started by daemon process:1")));
    EXPECT_TRUE(daemonsOf(second).isEmpty()) << "a studio the daemon started starts no second daemon";
    EXPECT_EQ(daemonsOf(first), QList<qint64>{daemon}) << "the first daemon watches on";
    // The daemon logged the crash through a logger of its own, beside the new studio's; the killed
    // studio's logger ends once it has handed over what it held.
    QSet<qint64> served;
    const auto servedNow = [&] {
        const QList<qint64> pids = vex::test::loggersOf(run.session()).values();
        served = QSet<qint64>(pids.begin(), pids.end());
        return served == QSet<qint64>{daemon, second};
    };
    EXPECT_TRUE(QTest::qWaitFor(servedNow, 15000))
        << "loggers serve " << served.size() << " processes; the first studio was " << first;
    ASSERT_TRUE(vex::test::saveScreenScreenshot(QStringLiteral("VexilDaemon_restarted")));

    // A normal quit: the studio writes its exit stage, the daemon ends with it and starts nothing.
    ASSERT_EQ(::kill(pid_t(second), SIGINT), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return StudioRun::bundleProcessesWith(run.session()).isEmpty(); }, 60000))
        << "the studio or its daemon still runs\n"
        << run.log().toStdString();
    QTest::qWait(1500);
    EXPECT_TRUE(StudioRun::bundleProcessesWith(run.session()).isEmpty()) << "nothing started after the quit";
    const QString log = run.log();
    EXPECT_TRUE(log.contains(QStringLiteral("ended without its exit stage"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("ended normally"))) << log.toStdString();
}
