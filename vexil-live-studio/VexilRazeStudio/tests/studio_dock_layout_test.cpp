// The program started twice for real: a dock dragged elsewhere in the first
// run, which ends with the frame's close button, is where it was in the next.
// A plug-in module loaded by the program drags, reports and quits. A YouTube
// channel kept from an earlier run brings the YouTube control panel dock at
// the start, connected to the YouTube platform's choice of broadcast, and the
// dock goes when the user disconnects the channel.
#include <vex-browser-test-env.h>
#include <vex-platform-api-stand-in.h>
#include <vex-product-stand-in.h>
#include <vex-secret-store.h>
#include <vex-studio-run.h>

#include <gtest/gtest.h>

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <QVariantMap>

using vex::test::PlatformApiStandIn;
using vex::test::ProductStandIn;
using vex::test::readReport;
using vex::test::StudioRun;
using vex::test::waitForReport;

namespace {

QString globalConfigFile()
{
    QDirIterator it(QDir::homePath(), {QStringLiteral("global.ini")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.contains(QStringLiteral("/VexilRazeStudio/")))
            return path;
    }
    return {};
}

QString savedDockState()
{
    const QString path = globalConfigFile();
    return path.isEmpty() ? QString() : QSettings(path, QSettings::IniFormat).value("BasicWindow/DockState").toString();
}

int area(const QJsonObject &docks, const char *name)
{
    return docks.value(QLatin1String(name)).toObject().value("area").toInt(-1);
}

struct ProbeRun
{
    QString step;
    QString report;
};

// Starts the program with the probe, waits for its report and for the program
// to end after the probe's click on the close button.
void runOnce(const ProductStandIn &services, const ProbeRun &probe, const QString &shot = {}, QString *runLog = nullptr)
{
    StudioRun run;
    run.environment().insert("VEXIL_DEPLOYMENT_FILE", services.deploymentFile());
    run.environment().insert("RIR_PLUGINS_PATH", VEX_DOCK_PROBE_PLUGINS);
    run.environment().insert("RIR_PLUGINS_DATA_PATH", VEX_DOCK_PROBE_PLUGINS);
    run.environment().insert("VEX_DOCK_PROBE_STEP", probe.step);
    run.environment().insert("VEX_DOCK_PROBE_REPORT", probe.report);
    if (!shot.isEmpty())
        run.environment().insert("VEX_DOCK_PROBE_SHOT", shot);
    ASSERT_TRUE(run.start({}));
    ASSERT_TRUE(waitForReport(probe.report, "closeButton")) << run.log().toStdString();
    ASSERT_TRUE(readReport(probe.report).value("closeButton").toBool()) << "the frame has its close button";
    ASSERT_TRUE(run.waitForExit(120000)) << "the close button ends the program";
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0);
    const QString log = run.log();
    if (runLog)
        *runLog = log;
    EXPECT_TRUE(log.contains("==== Shutting down")) << "the main window's own close sequence ran";
    EXPECT_TRUE(log.contains("End invoking rir_shutdown")) << log.toStdString();
    EXPECT_FALSE(log.contains("VEXIL exit timeout"));
    EXPECT_TRUE(readReport(probe.report).value("exitEvent").toBool());
}

// A YouTube account channel shown in the channels bar, as an earlier run of the program kept it:
// the record in the channel cache, its tokens in the secret store.
void storeYoutubeChannel()
{
    const QString uuid = QStringLiteral("kept-youtube");
    ASSERT_TRUE(vex::vex_secret_write(QStringLiteral("channel/kept-youtube/access_token"), "kept-access"));
    ASSERT_TRUE(vex::vex_secret_write(QStringLiteral("channel/kept-youtube/refresh_token"), "kept-refresh"));
    const QVariantMap record{{"channel_uuid", uuid},
                             {"data_type", 1},
                             {"channel_name", "YouTube"},
                             {"fix_platform_name", "YouTube"},
                             {"display_name", PlatformApiStandIn::youtubeChannelName()},
                             {"display_line1", PlatformApiStandIn::youtubeChannelName()},
                             {"sub_channel_id", PlatformApiStandIn::youtubeChannelId()},
                             {"token_type", "Bearer"},
                             {"created_at", QDateTime::currentDateTime()},
                             {"channel_status", 7},
                             {"display_state", true},
                             {"display_order", 0}};
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_5_12);
        out << QMap<QString, QVariantMap>{{uuid, record}};
    }
    const QString folder = qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/VexilRazeStudio/Cache");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(folder + QStringLiteral("/channel_cache.dat"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

} // namespace

TEST(StudioDockLayout, AKeptYoutubeChannelBringsItsConnectedDockWhichGoesWithTheChannel)
{
    ProductStandIn services;
    QString error;
    ASSERT_TRUE(services.start(&error)) << error.toStdString();
    PlatformApiStandIn platforms;
    ASSERT_TRUE(platforms.start(&error)) << error.toStdString();
    ASSERT_TRUE(platforms.pointDeploymentAt(services.deploymentFile(), &error)) << error.toStdString();
    platforms.acceptGoogleTokens(QStringLiteral("kept-access"), QStringLiteral("kept-refresh"));
    StudioRun::enableLocalLog();
    // The kept channel, its tokens and the layout of this run are not the next test's.
    const auto forget = qScopeGuard(
        [] { QDir(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/VexilRazeStudio")).removeRecursively(); });
    storeYoutubeChannel();
    if (HasFatalFailure())
        return;
    QTemporaryDir folder;
    const ProbeRun probe{"youtube", folder.filePath("youtube.json")};
    const QString shot = QStringLiteral(VEX_SCREENSHOT_DIR "/studio-youtube-dock.png");
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    QString log;
    runOnce(services, probe, shot, &log);
    if (HasFatalFailure())
        return;
    const QJsonObject report = readReport(probe.report);
    const std::string text = QJsonDocument(report).toJson().toStdString() + log.right(20000).toStdString();
    EXPECT_TRUE(report.value("youtubeDock").toBool()) << text;
    EXPECT_TRUE(report.value("hearsYoutube").toBool()) << "the dock hears the broadcast the user saves\n" << text;
    EXPECT_TRUE(report.value("shotSaved").toBool());
    EXPECT_EQ(log.count(QStringLiteral("YouTube control panel dock created")), 1) << text;
    // The user disconnects the channel from its capsule's menu: the dock goes with it.
    ASSERT_TRUE(report.value("menuButton").toBool()) << text;
    EXPECT_TRUE(report.value("asked").toBool()) << text;
    EXPECT_TRUE(report.value("dockGone").toBool()) << text;
}

TEST(StudioDockLayout, ADockMovedBeforeQuittingIsThereAfterARestart)
{
    ProductStandIn services;
    QString error;
    ASSERT_TRUE(services.start(&error)) << error.toStdString();
    StudioRun::enableLocalLog();
    QTemporaryDir folder;

    // First start: the starting layout; the mixer dragged to the left side.
    const ProbeRun moving{"move", folder.filePath("move.json")};
    runOnce(services, moving);
    if (HasFatalFailure())
        return;
    const QJsonObject first = readReport(moving.report);
    EXPECT_EQ(area(first.value("docks").toObject(), "mixerDock"), int(Qt::BottomDockWidgetArea));
    const QJsonObject moved = first.value("moved").toObject();
    ASSERT_EQ(area(moved, "mixerDock"), int(Qt::LeftDockWidgetArea)) << QJsonDocument(first).toJson().toStdString();
    EXPECT_FALSE(moved.value("mixerDock").toObject().value("floating").toBool())
        << QJsonDocument(first).toJson().toStdString();
    EXPECT_FALSE(savedDockState().isEmpty()) << "the close saved the layout";

    // Second start: the layout as it was left, not the starting one.
    const ProbeRun reading{"read", folder.filePath("read.json")};
    const QString shot = QStringLiteral(VEX_SCREENSHOT_DIR "/studio-dock-layout-restored.png");
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    runOnce(services, reading, shot);
    if (HasFatalFailure())
        return;
    const QJsonObject second = readReport(reading.report);
    const QJsonObject docks = second.value("docks").toObject();
    EXPECT_EQ(area(docks, "mixerDock"), int(Qt::LeftDockWidgetArea)) << QJsonDocument(second).toJson().toStdString();
    const QJsonObject mixer = docks.value("mixerDock").toObject();
    EXPECT_FALSE(mixer.value("floating").toBool());
    EXPECT_TRUE(mixer.value("visible").toBool());
    for (const char *name : {"scenesDock", "sourcesDock"}) {
        EXPECT_EQ(area(docks, name), area(moved, name)) << name;
        EXPECT_EQ(docks.value(name).toObject().value("visible").toBool(),
                  moved.value(name).toObject().value("visible").toBool())
            << name;
    }
    EXPECT_TRUE(second.value("shotSaved").toBool());
}
