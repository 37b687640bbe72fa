// Quits of the bundle's program while its services do not answer: requests that may
// not be aborted (the run records) get a bounded wait, and no quit needs the exit
// watchdog, which would end the program with SIGKILL after 10 s. A Ctrl+C while the
// start still waits on the services ends the start before its login window. A quit signal
// to a studio that records or streams closes it without its exit question: the recording ends
// playable, the stream ends at the ingest, and the collection is saved. With a box open (the go-live
// alert) a quit signal ends the studio as fast, and the box stands over the windows shown after it.
#include <vex-media-servers.h>
#include <vex-own-live-stand-in.h>
#include <vex-product-stand-in.h>
#include <vex-stand-in-server.h>
#include <vex-studio-run.h>
#include <vex-test-files.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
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

namespace {

QString userPath(const QString &relative)
{
    return qEnvironmentVariable("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config")) +
           QStringLiteral("/VexilRazeStudio/") + relative;
}

// Two scenes of one colour each; the program starts on "Main".
const QByteArray kCollection = R"({
  "current_scene": "Main", "current_program_scene": "Main", "name": "Fixture",
  "scene_order": [{"name": "Main"}, {"name": "Second"}], "version": 2, "transition_duration": 300,
  "current_transition": "",
  "sources": [
    {"id": "scene", "versioned_id": "scene", "name": "Main", "settings": {"id_counter": 1, "items": [
      {"name": "Red", "id": 1, "pos": {"x": 0, "y": 0}, "visible": true}]}},
    {"id": "scene", "versioned_id": "scene", "name": "Second", "settings": {"id_counter": 1, "items": [
      {"name": "Green", "id": 1, "pos": {"x": 0, "y": 0}, "visible": true}]}},
    {"id": "color_source", "versioned_id": "color_source_v3", "name": "Red",
     "settings": {"color": 4278190335, "width": 320, "height": 180}},
    {"id": "color_source", "versioned_id": "color_source_v3", "name": "Green",
     "settings": {"color": 4278255360, "width": 320, "height": 180}}]})";

// What a full decode of the file reports as errors (empty when it plays to its end).
QString decodeErrors(const QString &path)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), {"-v", "error", "-i", path, "-f", "null", "-"});
    if (!ffmpeg.waitForFinished(120000))
        return QStringLiteral("ffmpeg did not end");
    const QString errors = QString::fromLocal8Bit(ffmpeg.readAllStandardError()).trimmed();
    if (ffmpeg.exitCode() != 0 && errors.isEmpty())
        return QStringLiteral("ffmpeg exit code %1").arg(ffmpeg.exitCode());
    return errors;
}

} // namespace

// A log-out, a shut-down or kill sends SIGTERM to a studio that records, with the exit question
// on (the default): nobody is there to answer it. The studio quits as fast as when idle, without
// the watchdog; the MP4 recording is finished (an unfinished one has no index and does not play at
// all) and plays to its end; the collection is saved with the scene the user had switched to.
TEST(StudioQuit, ASigtermWhileRecordingQuitsWithoutAskingAndTheRecordingPlays)
{
    ProductStandIn services;
    QString error;
    ASSERT_TRUE(services.start(&error)) << error.toStdString();
    StudioRun::enableLocalLog();
    QTemporaryDir folder;
    const QString recordings = folder.filePath(QStringLiteral("recordings"));
    QDir().mkpath(recordings);
    const QString collectionPath = userPath(QStringLiteral("basic/scenes/fixture.json"));
    vex::test::writeFile(collectionPath, kCollection);
    vex::test::writeFile(userPath(QStringLiteral("basic/profiles/Untitled/basic.ini")),
                         QStringLiteral("[General]\nName=Untitled\n[Video]\nBaseCX=320\nBaseCY=180\nOutputCX=320\n"
                                        "OutputCY=180\nFPSType=1\nFPSInt=30\nColorFormat=NV12\n[Output]\n"
                                        "Mode=Simple\n[SimpleOutput]\nFilePath=%1\nRecFormat2=mp4\n"
                                        "RecQuality=Stream\nVBitrate=600\nRecEncoder=x264\n")
                             .arg(recordings)
                             .toUtf8());
    vex::test::writeFile(userPath(QStringLiteral("global.ini")),
                         "[Basic]\nProfile=Untitled\nProfileDir=Untitled\nSceneCollection=Fixture\n"
                         "SceneCollectionFile=fixture\n[General]\nConfirmOnExit=true\n");

    StudioRun run;
    run.environment().insert(QStringLiteral("VEXIL_DEPLOYMENT_FILE"), services.deploymentFile());
    // The user's scene of this run: the collection saved at the quit names it.
    ASSERT_TRUE(run.start({QStringLiteral("--startrecording"), QStringLiteral("--scene"), QStringLiteral("Second")}));
    ASSERT_TRUE(run.waitForLog(QStringLiteral("VexilRazeStudio launch duration"), 120000)) << run.log().toStdString();
    QString recording;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QFileInfoList files = QDir(recordings).entryInfoList(QDir::Files);
            recording = files.isEmpty() ? QString() : files.first().filePath();
            return !files.isEmpty() && files.first().size() > 20000;
        },
        60000))
        << "no recording grew in " << recordings.toStdString() << "\n"
        << run.log().toStdString();
    // A few seconds of recording.
    QTest::qWait(2000);

    QElapsedTimer clock;
    clock.start();
    run.sendSignal(SIGTERM);
    ASSERT_TRUE(run.waitForExit(30000)) << "the studio still runs 30 s after SIGTERM\n" << run.log().toStdString();
    const qint64 took = clock.elapsed();
    const QString log = run.log();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << log.toStdString();
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("quit asked by SIGTERM"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("no exit question"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("VEXIL exit timeout"))) << "the watchdog ended it";
    EXPECT_LT(took, 10000) << log.toStdString();
    std::printf("a SIGTERM while recording ended the studio in %lld ms\n", took);

    ASSERT_EQ(QDir(recordings).entryInfoList(QDir::Files).size(), 1);
    const vex::test::ProbeResult probe = vex::test::probe_media(recording, true);
    ASSERT_TRUE(probe.ok) << "ffprobe cannot read the recording: " << probe.error.toStdString();
    EXPECT_EQ(probe.video_codec, QStringLiteral("h264"));
    EXPECT_GT(probe.duration, 1.0) << "the recording holds its seconds";
    EXPECT_GT(probe.video_frames, 30);
    EXPECT_EQ(decodeErrors(recording), QString()) << "the recording plays to its end";

    const QJsonObject saved = vex::test::readJson(collectionPath);
    EXPECT_EQ(saved.value("current_program_scene").toString(), QStringLiteral("Second")) << "the collection is saved";
}

namespace {

// The account's custom server channel that points at the ingest.
QJsonObject ingestChannel(const QString &server, const QString &key)
{
    return {{"channel_uuid", "quit-ingest"},
            {"data_type", 3},
            {"channel_name", "Custom RTMP"},
            {"fix_platform_name", "Custom RTMP"},
            {"display_name", "Quit ingest"},
            {"display_line1", "Quit ingest"},
            {"channel_status", 7},
            {"display_state", true},
            {"rtmp_url", server},
            {"stream_key", key}};
}

// A run in which the user turns the account's ingest channel on; the program keeps that for the next run.
void turnOnTheIngestChannel(ProductStandIn &services, const QString &report)
{
    StudioRun setUp;
    setUp.environment().insert(QStringLiteral("VEXIL_DEPLOYMENT_FILE"), services.deploymentFile());
    setUp.environment().insert(QStringLiteral("RIR_PLUGINS_PATH"), VEX_CHANNEL_PROBE_PLUGINS);
    setUp.environment().insert(QStringLiteral("RIR_PLUGINS_DATA_PATH"), VEX_CHANNEL_PROBE_PLUGINS);
    setUp.environment().insert(QStringLiteral("VEX_CHANNEL_PROBE_REPORT"), report);
    ASSERT_TRUE(setUp.start({}));
    ASSERT_TRUE(vex::test::waitForReport(report, "selected")) << setUp.log().right(8000).toStdString();
    QThread::msleep(2000);
    setUp.interrupt();
    ASSERT_TRUE(setUp.waitForExit(60000));
}

} // namespace

// SIGTERM to a studio that streams to the channel the user turned on (the exit question on): it
// quits as fast, the live ends at the ingest, whose recording of it plays to its end.
TEST(StudioQuit, ASigtermWhileStreamingQuitsWithoutAskingAndEndsTheLive)
{
    vex::test::RtmpIngest ingest;
    QString error;
    ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
    ProductStandIn services;
    vex::test::OwnLiveServiceStandIn ownLive;
    ownLive.installRazeRoutes(services.server());
    const QString key = QStringLiteral("quitting");
    services.customData().addObject(ingestChannel(ingest.server_url(), key));
    ASSERT_TRUE(services.start(&error)) << error.toStdString();
    StudioRun::enableLocalLog();

    QTemporaryDir folder;
    vex::test::writeFile(userPath(QStringLiteral("basic/scenes/fixture.json")), kCollection);
    vex::test::writeFile(userPath(QStringLiteral("basic/profiles/Untitled/basic.ini")),
                         "[General]\nName=Untitled\n[Video]\nBaseCX=320\nBaseCY=180\nOutputCX=320\nOutputCY=180\n"
                         "FPSType=1\nFPSInt=30\nColorFormat=NV12\n[Output]\nMode=Simple\n[SimpleOutput]\n"
                         "VBitrate=600\nStreamEncoder=x264\n");
    vex::test::writeFile(userPath(QStringLiteral("global.ini")),
                         "[Basic]\nProfile=Untitled\nProfileDir=Untitled\nSceneCollection=Fixture\n"
                         "SceneCollectionFile=fixture\n[General]\nConfirmOnExit=true\n[BasicWindow]\n"
                         "WarnBeforeStartingStream=false\nWarnBeforeStoppingStream=false\n");
    turnOnTheIngestChannel(services, folder.filePath(QStringLiteral("channel.json")));
    if (HasFatalFailure())
        return;

    StudioRun run;
    run.environment().insert(QStringLiteral("VEXIL_DEPLOYMENT_FILE"), services.deploymentFile());
    ASSERT_TRUE(run.start({QStringLiteral("--startstreaming")}));
    ASSERT_TRUE(run.waitForLog(QStringLiteral("VexilRazeStudio launch duration"), 120000)) << run.log().toStdString();
    const QString recording = ingest.recording(key);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(recording).size() > 20000; }, 90000))
        << "nothing reached the ingest\n"
        << run.log().right(12000).toStdString();

    QElapsedTimer clock;
    clock.start();
    run.sendSignal(SIGTERM);
    ASSERT_TRUE(run.waitForExit(30000)) << "the studio still runs 30 s after SIGTERM\n"
                                        << run.log().right(12000).toStdString();
    const qint64 took = clock.elapsed();
    const QString log = run.log();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("quit asked by SIGTERM")));
    EXPECT_TRUE(log.contains(QStringLiteral("no exit question"))) << log.right(12000).toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("VEXIL exit timeout"))) << "the watchdog ended it";
    EXPECT_LT(took, 10000) << log.right(12000).toStdString();
    std::printf("a SIGTERM while streaming ended the studio in %lld ms\n", took);
    ingest.stop();
    const vex::test::ProbeResult probe = vex::test::probe_media(recording, true);
    ASSERT_TRUE(probe.ok) << probe.error.toStdString();
    EXPECT_EQ(probe.video_codec, QStringLiteral("h264"));
    EXPECT_GT(probe.video_frames, 10);
    EXPECT_EQ(decodeErrors(recording), QString()) << "the stream the ingest recorded plays to its end";
}

namespace {

// The titles of the display's viewable top-level windows, the top one first (X without a window
// manager stacks them as the program asks).
QStringList viewableWindowsTopFirst()
{
    QStringList titles;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (!connection || xcb_connection_has_error(connection)) {
        if (connection)
            xcb_disconnect(connection);
        return titles;
    }
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const QByteArray utf8Name("_NET_WM_NAME");
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, uint16_t(utf8Name.size()), utf8Name.constData()), nullptr);
    const xcb_atom_t nameAtom = atom ? atom->atom : xcb_atom_t(XCB_ATOM_WM_NAME);
    free(atom);
    if (xcb_query_tree_reply_t *tree =
            xcb_query_tree_reply(connection, xcb_query_tree(connection, screen->root), nullptr)) {
        const xcb_window_t *children = xcb_query_tree_children(tree);
        // Listed bottom first.
        for (int i = xcb_query_tree_children_length(tree) - 1; i >= 0; --i) {
            xcb_get_window_attributes_reply_t *attributes = xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, children[i]), nullptr);
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            free(attributes);
            if (!viewable)
                continue;
            xcb_get_property_reply_t *name = xcb_get_property_reply(
                connection, xcb_get_property(connection, 0, children[i], nameAtom, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
                nullptr);
            if (name)
                titles.append(QString::fromUtf8(static_cast<const char *>(xcb_get_property_value(name)),
                                                xcb_get_property_value_length(name)));
            free(name);
        }
        free(tree);
    }
    xcb_disconnect(connection);
    return titles;
}

} // namespace

// A start that asks to go live with no channel turned on shows the go-live alert; a SIGTERM (a
// log-out) while that box waits for its OK quits as an idle studio does: no watchdog, no 10 s hang.
// The box stands over the main window and the launch wizard, where the user sees it.
TEST(StudioQuit, ASigtermWhileTheGoLiveAlertIsOpenQuitsAsAnIdleStudioDoes)
{
    ProductStandIn services;
    QString error;
    ASSERT_TRUE(services.start(&error)) << error.toStdString();
    StudioRun::enableLocalLog();
    vex::test::writeFile(userPath(QStringLiteral("basic/scenes/fixture.json")), kCollection);
    vex::test::writeFile(userPath(QStringLiteral("basic/profiles/Untitled/basic.ini")),
                         "[General]\nName=Untitled\n[Video]\nBaseCX=320\nBaseCY=180\nOutputCX=320\nOutputCY=180\n"
                         "FPSType=1\nFPSInt=30\n");
    vex::test::writeFile(userPath(QStringLiteral("global.ini")),
                         "[Basic]\nProfile=Untitled\nProfileDir=Untitled\nSceneCollection=Fixture\n"
                         "SceneCollectionFile=fixture\n[General]\nConfirmOnExit=true\n");
    StudioRun run;
    run.environment().insert(QStringLiteral("VEXIL_DEPLOYMENT_FILE"), services.deploymentFile());
    ASSERT_TRUE(run.start({QStringLiteral("--startstreaming")}));
    ASSERT_TRUE(run.waitForLog(QStringLiteral("no channel is selected for the broadcast"), 120000))
        << run.log().toStdString();
    ASSERT_TRUE(run.waitForLog(QStringLiteral("VexilRazeStudio launch duration"), 120000)) << run.log().toStdString();
    if (StudioRun::haveDisplay()) {
        // On the program's X display: once the launch wizard is up, the box is the window on top.
        QStringList stack;
        const bool wizardUp = QTest::qWaitFor(
            [&] {
                stack = viewableWindowsTopFirst();
                return stack.contains(QStringLiteral("Launch Wizard"));
            },
            30000);
        EXPECT_TRUE(wizardUp) << stack.join(QStringLiteral(", ")).toStdString();
        // Its place after the wizard's own activation.
        QTest::qWait(1500);
        stack = viewableWindowsTopFirst();
        ASSERT_FALSE(stack.isEmpty());
        EXPECT_EQ(stack.first(), QStringLiteral("Notice"))
            << "the alert lies under another window: " << stack.join(QStringLiteral(", ")).toStdString();
        EXPECT_LT(stack.indexOf(QStringLiteral("Notice")), stack.indexOf(QStringLiteral("VEXIL Raze Studio")));
    } else {
        QTest::qWait(1500);
    }

    QElapsedTimer clock;
    clock.start();
    run.sendSignal(SIGTERM);
    ASSERT_TRUE(run.waitForExit(30000)) << "the studio still runs 30 s after SIGTERM\n" << run.log().toStdString();
    const qint64 took = clock.elapsed();
    const QString log = run.log();
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << log.toStdString();
    EXPECT_EQ(run.exitCode(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("quit asked by SIGTERM"))) << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("VEXIL exit timeout"))) << "the watchdog ended it\n" << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("End invoking rir_shutdown"))) << log.toStdString();
    EXPECT_LT(took, 5000) << log.toStdString();
    std::printf("a SIGTERM with the go-live alert open ended the studio in %lld ms\n", took);
}
