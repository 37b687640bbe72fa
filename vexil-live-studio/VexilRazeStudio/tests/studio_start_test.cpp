// The bundle's program started for real: it reaches its main window, logs
// its launch, reports the run and ends cleanly on Ctrl+C; with every service
// offline it says so once per service, at INFO, and logs no error for it but
// the failed results of the resource downloads.
#include <vex-browser-test-env.h>
#include <vex-product-stand-in.h>
#include <vex-studio-run.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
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
    // Once the start has settled, what it freed goes back to the system.
    EXPECT_TRUE(run.waitForLog(QStringLiteral("memory of the start given back: "), 20000)) << run.log().toStdString();

    run.interrupt();
    ASSERT_TRUE(run.waitForExit());
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_TRUE(run.log().contains(QStringLiteral("End invoking rir_shutdown")));
    EXPECT_TRUE(waitUntilGone(run.session(), 10000)) << "a helper program of the run is still running";
}

TEST(StudioStart, WithEveryServiceOfflineTheStartLogsNoErrorAndNamesEachServiceOnce)
{
    // The stand-ins' deployment file, kept after they stopped: every host refuses the connection.
    QTemporaryDir folder;
    const QString deployment = folder.filePath(QStringLiteral("offline-deployment.json"));
    {
        ProductStandIn services;
        QString error;
        ASSERT_TRUE(services.start(&error)) << error.toStdString();
        ASSERT_TRUE(QFile::copy(services.deploymentFile(), deployment));
        services.stop();
    }
    StudioRun::enableLocalLog();
    StudioRun run;
    run.environment().insert(QStringLiteral("VEXIL_DEPLOYMENT_FILE"), deployment);
    ASSERT_TRUE(run.start({}));
    ASSERT_TRUE(run.waitForLog(QStringLiteral("VexilRazeStudio launch duration"), 90000)) << run.log().toStdString();
    // The start's requests have their answers (refused) by then.
    QTest::qWait(10000);
    run.interrupt();
    ASSERT_TRUE(run.waitForExit(60000));

    const QStringList lines = run.log().split(QLatin1Char('\n'));
    // The resource downloads report their failed results as errors; those lines are expected.
    static const QRegularExpression resourceResult(QStringLiteral(
        "\\[ERROR\\] \\[libasset(-\\S+)?\\] .*: (download category\\.json failed|download categoryId json \\S+ failed|"
        "downloaded category \\[.*failed|download context \\S+ finished failed|category \\[\\S+\\] downloaded failed|"
        "download all finished failed|categoryId json \\S+ not found)$"));
    // So are the offline start's own failures: no Twitch server list cached yet, no old collection file
    // to rename on a first start, and the action log that could not be sent.
    static const QRegularExpression offlineResult(
        QStringLiteral("\\[ERROR\\] .*(read local twitch service json failed, path = |"
                       "Failed to rename basic scene collection file:|send action log failed error = )"));
    QStringList errors = lines.filter(QStringLiteral(" [ERROR]"));
    errors.removeIf([](const QString &line) {
        return resourceResult.match(line).hasMatch() || offlineResult.match(line).hasMatch();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    static const QRegularExpression named(QStringLiteral("the service at (\\S+) is unreachable"));
    QStringList hosts;
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = named.match(line);
        if (match.hasMatch()) {
            EXPECT_TRUE(line.contains(QStringLiteral(" [INFO]"))) << line.toStdString();
            EXPECT_FALSE(hosts.contains(match.captured(1))) << "named twice: " << line.toStdString();
            hosts.append(match.captured(1));
        }
    }
    EXPECT_FALSE(hosts.isEmpty()) << "the offline services are named";
}
