// The program started for real with a probe plug-in: the status panel opens
// at start when the profile asks for it; opened from the status bar it closes
// on a press elsewhere but not on one inside it or on the bar's button, and
// the update hand-over ends the program and the relauncher starts it again
// with its start type once the first has gone.
#include <vex-product-stand-in.h>
#include <vex-studio-run.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

using vex::test::ProductStandIn;
using vex::test::readReport;
using vex::test::StudioRun;
using vex::test::waitForReport;

namespace {
void writeFile(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(data);
}

bool waitUntilGone(const QString &commandLineText, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!StudioRun::bundleProcessesWith(commandLineText).isEmpty()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(100);
    }
    return true;
}

// What a restart that never came left: the logs of the runs other than `session` (the
// restarted program's), and the bundle's programs with the restart's arguments that still run.
std::string restartTrace(const QString &session)
{
    QString text = StudioRun::everyLog(session).right(20000);
    for (qint64 pid : StudioRun::bundleProcessesWith(QStringLiteral("--from-type=3")))
        text += QStringLiteral("still running: %1 %2\n")
                    .arg(pid)
                    .arg(QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid)));
    return text.isEmpty() ? std::string("no log of another run, no program with the restart's arguments")
                          : text.toStdString();
}

// Ends the restarted program and its relauncher if the test stops before they do.
struct RestartedRunGuard
{
    ~RestartedRunGuard()
    {
        for (qint64 pid : StudioRun::bundleProcessesWith(QStringLiteral("--from-type=3")))
            ::kill(pid_t(pid), SIGTERM);
    }
};

} // namespace

TEST(StudioWindowState, TheStatusPanelClosesOnOutsidePressesAndTheUpdateHandOverRestartsTheProgram)
{
    ProductStandIn services;
    QString error;
    ASSERT_TRUE(services.start(&error)) << error.toStdString();
    StudioRun::enableLocalLog();
    QTemporaryDir folder;
    const QString report = folder.filePath("report.json");

    // The profile opens the statistics panel at start.
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/VexilRazeStudio/");
    writeFile(config + "basic/profiles/Untitled/basic.ini", "[General]\nName=Untitled\nOpenStatsOnStartup=true\n");
    writeFile(config + "global.ini", "[Basic]\nProfile=Untitled\nProfileDir=Untitled\n");

    StudioRun run;
    run.environment().insert("VEXIL_DEPLOYMENT_FILE", services.deploymentFile());
    run.environment().insert("RIR_PLUGINS_PATH", VEX_WINDOW_PROBE_PLUGINS);
    run.environment().insert("RIR_PLUGINS_DATA_PATH", VEX_WINDOW_PROBE_PLUGINS);
    run.environment().insert("VEX_WINDOW_PROBE_REPORT", report);
    RestartedRunGuard guard;
    ASSERT_TRUE(run.start({}));
    const qint64 firstPid = run.processId();
    ASSERT_TRUE(waitForReport(report, "first")) << run.log().toStdString();
    const QJsonObject first = readReport(report).value("first").toObject();
    EXPECT_TRUE(first.value("exposed").toBool());

    // Open at start, as the profile asks, until a press elsewhere; opened by
    // the button; a press inside keeps it; one elsewhere closes it, and a
    // later one does nothing more; the button opens it again, and its own
    // press does not close it before its click does.
    const QJsonObject panel = first.value("panel").toObject();
    const QJsonArray expected{true, false, true, true, false, false, true, false};
    EXPECT_EQ(panel.value("open").toArray(), expected) << QJsonDocument(panel).toJson().toStdString();
    EXPECT_EQ(panel.value("panelLeft").toInt(), 5);
    EXPECT_GT(panel.value("panelBottom").toInt(), 5) << "above the frame's bottom area";

    // A release is offered now; the logo's check finds it and its dialog's
    // "update now" hands over: this run ends, the relauncher waits for it to be gone.
    services.offerRelease("9.0.1", "VexilRazeStudio_9.0.1.900.dmg", "package bytes");
    const QString packageUrl = services.packageUrl("VexilRazeStudio_9.0.1.900.dmg");
    EXPECT_TRUE(first.value("restartAsked").toBool());
    writeFile(report + ".offered", "yes");
    ASSERT_TRUE(run.waitForExit(120000)) << run.log().toStdString();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    ASSERT_TRUE(waitForReport(report, "restarted")) << run.log().right(6000).toStdString() << "\n"
                                                    << restartTrace(run.session());
    const QJsonObject restarted = readReport(report).value("restarted").toObject();
    EXPECT_TRUE(restarted.value("exposed").toBool());
    QStringList arguments;
    for (const QJsonValue &value : restarted.value("arguments").toArray())
        arguments << value.toString();
    EXPECT_TRUE(arguments.contains("--from-type=3")) << arguments.join(' ').toStdString();
    EXPECT_TRUE(arguments.contains("--update-file-url=" + packageUrl)) << arguments.join(' ').toStdString();
    EXPECT_TRUE(arguments.contains(QString::number(firstPid)))
        << "the relauncher names the process it waited for: " << arguments.join(' ').toStdString();
    const QString log = run.log();
    EXPECT_TRUE(log.contains("restart app param = --update-file-url=" + packageUrl + " --from-type=3"))
        << log.toStdString();

    // The restarted program downloads the package; it is no application archive, so it
    // is refused with an alert, and once that is answered the program ends.
    EXPECT_TRUE(waitUntilGone("--from-type=3", 120000)) << run.log().right(6000).toStdString();
    EXPECT_TRUE(readReport(report).value("restartedAlert").toBool());
}
