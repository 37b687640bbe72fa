// The hotkeys of the bundle's program as a user meets them: a Ctrl hotkey stored while the hotkey
// field read Ctrl as Command (shift+command) is read as Ctrl + Shift + R after the update, is
// stored as control, and Ctrl+Shift+R pressed in the main window starts the recording through the
// application's key filter, while Super+Shift+R no longer does. The run's timing tree holds one
// scope of the application's start.
#include <vex-product-stand-in.h>
#include <vex-studio-run.h>
#include <vex-test-files.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

using vex::test::ProductStandIn;
using vex::test::StudioRun;

namespace {

QString userPath(const QString &relative)
{
    return qEnvironmentVariable("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config")) +
           QStringLiteral("/VexilRazeStudio/") + relative;
}

const QByteArray kCollection = R"({
  "current_scene": "Main", "current_program_scene": "Main", "name": "Fixture",
  "scene_order": [{"name": "Main"}], "version": 2, "transition_duration": 300, "current_transition": "",
  "sources": [
    {"id": "scene", "versioned_id": "scene", "name": "Main", "settings": {"id_counter": 1, "items": [
      {"name": "Red", "id": 1, "pos": {"x": 0, "y": 0}, "visible": true}]}},
    {"id": "color_source", "versioned_id": "color_source_v3", "name": "Red",
     "settings": {"color": 4278190335, "width": 320, "height": 180}}]})";

} // namespace

TEST(StudioHotkeys, ACtrlHotkeyStoredBeforeTheUpdateReadsAsCtrlAndStartsTheRecording)
{
    ProductStandIn services;
    QString error;
    ASSERT_TRUE(services.start(&error)) << error.toStdString();
    StudioRun::enableLocalLog();
    QTemporaryDir folder;
    const QString recordings = folder.filePath(QStringLiteral("recordings"));
    QDir().mkpath(recordings);
    const QString profile = userPath(QStringLiteral("basic/profiles/Untitled/basic.ini"));
    vex::test::writeFile(userPath(QStringLiteral("basic/scenes/fixture.json")), kCollection);
    vex::test::writeFile(
        profile,
        QStringLiteral("[General]\nName=Untitled\n[Video]\nBaseCX=320\nBaseCY=180\nOutputCX=320\nOutputCY=180\n"
                       "FPSType=1\nFPSInt=30\nColorFormat=NV12\n[Output]\nMode=Simple\n[SimpleOutput]\n"
                       "FilePath=%1\nRecFormat2=mkv\nRecQuality=Stream\nVBitrate=600\nRecEncoder=x264\n"
                       "[Hotkeys]\nVEXBasic.StartRecording={\"bindings\":[{\"shift\":true,\"command\":true,"
                       "\"key\":\"RIR_KEY_R\"}]}\n")
            .arg(recordings)
            .toUtf8());
    vex::test::writeFile(userPath(QStringLiteral("global.ini")),
                         "[Basic]\nProfile=Untitled\nProfileDir=Untitled\nSceneCollection=Fixture\n"
                         "SceneCollectionFile=fixture\n[General]\nConfirmOnExit=false\n");
    const QString report = folder.filePath(QStringLiteral("keys.json"));
    StudioRun run;
    run.environment().insert(QStringLiteral("VEXIL_DEPLOYMENT_FILE"), services.deploymentFile());
    run.environment().insert(QStringLiteral("RIR_PLUGINS_PATH"), VEX_KEYS_PROBE_PLUGINS);
    run.environment().insert(QStringLiteral("RIR_PLUGINS_DATA_PATH"), VEX_KEYS_PROBE_PLUGINS);
    run.environment().insert(QStringLiteral("VEX_KEYS_PROBE_REPORT"), report);
    ASSERT_TRUE(run.start({}));
    ASSERT_TRUE(vex::test::waitForReport(report, "recordingAfterCtrl", 180000)) << run.log().right(8000).toStdString();
    const QJsonObject seen = vex::test::readReport(report);
    run.interrupt();
    ASSERT_TRUE(run.waitForExit(60000)) << run.log().right(8000).toStdString();

    EXPECT_TRUE(seen.value("exposed").toBool());
    EXPECT_EQ(seen.value("keys").toArray(), QJsonArray{QStringLiteral("Ctrl + Shift + R")})
        << "the hotkey field's text of the stored binding";
    EXPECT_FALSE(seen.value("recordingAfterSuper").toBool()) << "Super+Shift+R is not the stored key";
    EXPECT_TRUE(seen.value("recordingAfterCtrl").toBool()) << "Ctrl+Shift+R starts the recording\n"
                                                           << run.log().right(8000).toStdString();
    const QString log = run.log();
    EXPECT_EQ(log.count(QStringLiteral("Starting recording due to hotkey")), 1) << log.right(8000).toStdString();
    // The timing tree the program logs at its end holds the start's main step once, not nested in itself.
    EXPECT_EQ(log.count(QStringLiteral("RIRApp::RIRInit: avg")), 1) << log.right(8000).toStdString();
    const QString stored = QString::fromUtf8(vex::test::readFile(profile));
    EXPECT_TRUE(stored.contains(QStringLiteral("\"control\":true"))) << stored.toStdString();
    EXPECT_FALSE(stored.contains(QStringLiteral("\"command\":true"))) << stored.toStdString();
    EXPECT_TRUE(stored.contains(QStringLiteral("HotkeyCtrlMapped=true"))) << stored.toStdString();
}
