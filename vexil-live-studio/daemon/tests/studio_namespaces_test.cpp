// Two studios at once, each in a PID namespace of its own (as two containers), sharing
// /dev/shm: both studios are pid 2 of their namespace, and so on for their daemons. Each
// quits cleanly twenty times: no segment of one is the other's or swept away by it,
// and no daemon takes a clean quit for a crash.
#include <vex-product-stand-in.h>
#include <vex-studio-run.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <signal.h>

using vex::test::ProductStandIn;
using vex::test::StudioRun;

namespace {

constexpr int kQuits = 20;

bool canMakePidNamespaces()
{
    QProcess probe;
    probe.start(QStringLiteral("unshare"), {QStringLiteral("--pid"), QStringLiteral("--fork"),
                                            QStringLiteral("--mount-proc"), QStringLiteral("true")});
    return probe.waitForFinished(10000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

bool isStudio(qint64 pid)
{
    return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)).endsWith(QLatin1String("/VexilRazeStudio"));
}

// The studio of the run as this namespace numbers it (the run's process is the namespace's shell).
qint64 studioOf(const StudioRun &run)
{
    for (const qint64 pid : StudioRun::bundleProcessesWith(QStringLiteral("--log-vexil-session=") + run.session()))
        if (isStudio(pid))
            return pid;
    return 0;
}

// The studio's folders of one namespace, below the test's home (where the runs' logs are read).
struct Space
{
    std::unique_ptr<QTemporaryDir> folder;
    std::unique_ptr<StudioRun> run;
};

} // namespace

TEST(StudioNamespaces, TwoStudiosInTwoPidNamespacesSharingDevShmQuitCleanlyTwentyTimesEach)
{
    ASSERT_TRUE(StudioRun::haveDisplay()) << "runs under Xvfb";
    if (!canMakePidNamespaces())
        GTEST_SKIP() << "no PID namespace can be made here (unshare needs CAP_SYS_ADMIN)";
    ProductStandIn services;
    QString error;
    ASSERT_TRUE(services.start(&error)) << error.toStdString();
    StudioRun::enableLocalLog();

    Space spaces[2];
    for (Space &space : spaces) {
        space.folder = std::make_unique<QTemporaryDir>(QDir::homePath() + QStringLiteral("/namespace-XXXXXX"));
        ASSERT_TRUE(space.folder->isValid());
        ASSERT_TRUE(QDir().mkpath(space.folder->filePath(QStringLiteral("config"))));
        // The local log on, as StudioRun::enableLocalLog() does for the usual configuration home.
        QSettings defaults(
            space.folder->filePath(QStringLiteral("config/vexillive/com.vexillive.VexilRazeStudio.conf")),
            QSettings::IniFormat);
        defaults.setValue(QStringLiteral("LocalLog"), true);
        defaults.sync();
    }
    for (int quit = 1; quit <= kQuits; ++quit) {
        SCOPED_TRACE(quit);
        for (Space &space : spaces) {
            space.run = std::make_unique<StudioRun>();
            StudioRun &run = *space.run;
            run.environment().insert(QStringLiteral("VEXIL_DEPLOYMENT_FILE"), services.deploymentFile());
            run.environment().insert(QStringLiteral("XDG_CONFIG_HOME"),
                                     space.folder->filePath(QStringLiteral("config")));
            // A runtime folder of its own for each start (owner-only, else it is not used), as a
            // new session has: the single-instance lock file a studio leaves names pid 2, which
            // the next studio of the namespace is again.
            const QString runtime = space.folder->filePath(QStringLiteral("runtime-%1").arg(quit));
            ASSERT_TRUE(QDir().mkpath(runtime));
            ASSERT_TRUE(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            run.environment().insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
            // The namespace's first process is a shell that outlives the studio a moment, so that
            // the studio's daemon (also of that namespace) sees the end and has its say.
            run.setProgram(QStringLiteral("unshare"));
            ASSERT_TRUE(
                run.start({QStringLiteral("--pid"), QStringLiteral("--fork"), QStringLiteral("--mount-proc"),
                           QStringLiteral("--kill-child"), QStringLiteral("sh"), QStringLiteral("-c"),
                           QStringLiteral("\"$0\" \"$@\"; code=$?; sleep 2; exit $code"), StudioRun::program()}));
        }
        qint64 studios[2] = {};
        for (int i = 0; i < 2; ++i) {
            StudioRun &run = *spaces[i].run;
            ASSERT_TRUE(run.waitForLog(QStringLiteral("VexilRazeStudio launch duration"), 120000))
                << run.log().toStdString();
            ASSERT_TRUE(QTest::qWaitFor([&] { return (studios[i] = studioOf(run)) != 0; }, 10000));
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return run.log().contains(QStringLiteral("watching vexil pid")); }, 10000))
                << "its daemon watches it\n"
                << run.log().toStdString();
        }
        for (const qint64 studio : studios)
            ASSERT_EQ(::kill(pid_t(studio), SIGINT), 0);
        for (Space &space : spaces) {
            StudioRun &run = *space.run;
            ASSERT_TRUE(run.waitForExit(60000)) << run.log().toStdString();
            EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(run.exitCode(), 0);
            const QString log = run.log();
            EXPECT_TRUE(log.contains(QStringLiteral("watching vexil pid 2 "))) << "the same pid in both namespaces";
            EXPECT_TRUE(log.contains(QStringLiteral("ended normally"))) << log.toStdString();
            EXPECT_FALSE(log.contains(QStringLiteral("ended without its exit stage"))) << log.toStdString();
            EXPECT_FALSE(log.contains(QStringLiteral("Failed to attach shared memory"))) << log.toStdString();
            EXPECT_FALSE(log.contains(QStringLiteral("restart 1 of"))) << log.toStdString();
        }
        if (HasFailure())
            return;
    }
}
