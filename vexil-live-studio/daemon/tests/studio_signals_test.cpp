// The bundle's studio and its exit-watch daemon, ended by the signals of a session's
// end and of kill: SIGTERM and SIGHUP take the path of closing the window (the work
// is saved, the exit stage tells a normal end) and the daemon starts nothing again.
#include "daemon-processes.h"

#include <vex-product-stand-in.h>
#include <vex-studio-run.h>

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <signal.h>

using vex::test::commandLine;
using vex::test::daemonsOf;
using vex::test::ProductStandIn;
using vex::test::restartedStudios;
using vex::test::StudioRun;

namespace {

// The fallback applies only when XDG_CONFIG_HOME is unset. The value is read from the test's own
// environment, not from run.environment(), so the studio must run with the same one for the checks
// on disk to mean anything.
QString userFolder()
{
    return qEnvironmentVariable("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config")) +
           QStringLiteral("/VexilRazeStudio");
}

} // namespace

TEST(StudioSignals, TermAndHangUpSaveTheWorkEndNormallyAndAreNotStartedAgain)
{
    ASSERT_TRUE(StudioRun::haveDisplay()) << "runs under Xvfb";
    ProductStandIn services;
    QString error;
    ASSERT_TRUE(services.start(&error)) << error.toStdString();
    StudioRun::enableLocalLog();

    // Both passes share one set of services, but each has its own StudioRun. A failed ASSERT
    // returns from the whole test, so SIGHUP is not tried once SIGTERM has failed that way.
    for (const int number : {SIGTERM, SIGHUP}) {
        const char *name = number == SIGTERM ? "SIGTERM" : "SIGHUP";
        SCOPED_TRACE(name);
        StudioRun run;
        run.environment().insert(QStringLiteral("VEXIL_DEPLOYMENT_FILE"), services.deploymentFile());
        ASSERT_TRUE(run.start({}));
        ASSERT_TRUE(run.waitForLog(QStringLiteral("VexilRazeStudio launch duration"), 120000))
            << run.log().toStdString();
        const qint64 studio = run.processId();
        // Without a daemon seen here, the later checks that it ends and restarts nothing would
        // pass for the wrong reason.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !daemonsOf(studio).isEmpty(); }, 10000)) << "its daemon watches it";

        // What is on disk now is gone: only the quit's saves can bring it back.
        const QString collections = userFolder() + QStringLiteral("/basic/scenes");
        for (const QFileInfo &file : QDir(collections).entryInfoList({QStringLiteral("*.json")}, QDir::Files))
            ASSERT_TRUE(QFile::remove(file.filePath()));
        const QString settings = userFolder() + QStringLiteral("/global.ini");
        // QFile::remove is false for a missing file, so the start must already have written the
        // settings. The loop above accepts an empty folder.
        ASSERT_TRUE(QFile::remove(settings));

        run.sendSignal(number);
        ASSERT_TRUE(run.waitForExit(60000)) << run.log().toStdString();
        // QProcess reports CrashExit when a signal's default action kills the process, so this
        // holds only if the studio handled it.
        EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << "a quit of its own, not the signal's end";
        EXPECT_EQ(run.exitCode(), 0);
        ASSERT_TRUE(QTest::qWaitFor([&] { return StudioRun::bundleProcessesWith(run.session()).isEmpty(); }, 30000))
            << "the daemon ends with the studio\n"
            << run.log().toStdString();
        // An absence gives no condition to wait for, so a fixed pause leaves a late restart time
        // to show up.
        QTest::qWait(1500);
        EXPECT_TRUE(restartedStudios(run.session()).isEmpty()) << "nothing started after the quit";

        // Read once the session's processes are gone, so that the last lines of the studio and the
        // daemon can be in it.
        const QString log = run.log();
        EXPECT_TRUE(log.contains(QStringLiteral("quit asked by %1").arg(QLatin1String(name)))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("End invoking rir_shutdown"))) << "the clean quit's path";
        EXPECT_TRUE(log.contains(QStringLiteral("ended normally"))) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("ended without its exit stage"))) << log.toStdString();
        EXPECT_FALSE(log.contains(QStringLiteral("Failed to attach shared memory"))) << log.toStdString();
        EXPECT_FALSE(QDir(collections).entryList({QStringLiteral("*.json")}, QDir::Files).isEmpty())
            << "the collection is saved on the way out";
        EXPECT_TRUE(QFile::exists(settings)) << "the settings are written on the way out";
    }
}
