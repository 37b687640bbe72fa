// The main window streams and records from its controls: a fixture
// collection and a profile whose service points at a local nginx RTMP ingest.
// The ingest's recording and the recording file are read back with ffprobe;
// the ingest is stopped mid-stream and started again (reconnecting, then
// live); a refused stream key ends with its stop code's alert; the replay
// buffer saves a file; the virtual camera writes frames; with dual output the
// vertical canvas reaches its own ingest application at the vertical size.
#include <RIRBasic.h>
#include <RIRBasicStats.h>
#include <RIRBasicStatusBar.h>
#include <StatusBarWidget.h>
#include <ui_StatusBarWidget.h>
#include <ui_RIRBasic.h>

#include <RIRApp.h>
#include <VEXAlertView.h>
#include <VEXChannelDataAPI.h>
#include <VEXDialogButtonBox.h>
#include <VEXErrorHandler.h>

#include <vex-media-servers.h>
#include <vex-modal-answer.h>

#include <rir/rir-hotkey.h>
#include <rir/rir-module.h>
#include <rir/rir-vertical.h>
#include <rir/rir.h>

#include "vex-test-x11.h"
#include "vex-bundle-module.h"
#include <global-vars.h>
#include <rir-app-text.h>

#include <vex-studio-config.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QDockWidget>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <mutex>
#include <atomic>
#include <thread>

#include <cstdlib>
#include <functional>
#include <cstring>
#include <liblog.h>
#include <QMutex>
#include <vex-test-files.h>

namespace {

using vex::test::userPath;
using vex::test::writeFile;

// The size of the main canvas and of its output. The profile swaps the two numbers for the
// vertical canvas, giving 240x320, which is how the tests tell the two streams apart.
constexpr int kCanvasCX = 320;
constexpr int kCanvasCY = 240;

using vex::test::openBundleModule;

// What the tests read from a recorded file. The zeros stand when ffprobe fails or finds no video,
// so a missing or broken file fails the checks of size and frame count without a special case.
struct VideoProbe
{
    int width = 0;
    int height = 0;
    QString frameRate;
    int frames = 0;
};

// ffprobe's reading of a file's first video stream (frames counted).
VideoProbe probeVideo(const QString &path)
{
    QProcess ffprobe;
    // With count_frames ffprobe decodes the whole stream and counts what it got, so the number
    // does not rest on what the file's header says.
    ffprobe.start(QStringLiteral("ffprobe"), {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                              "stream=width,height,r_frame_rate,nb_read_frames", "-of", "json", path});
    VideoProbe probe;
    if (!ffprobe.waitForFinished(60000) || ffprobe.exitCode() != 0)
        return probe;
    const QJsonArray streams = QJsonDocument::fromJson(ffprobe.readAllStandardOutput()).object()["streams"].toArray();
    if (streams.isEmpty())
        return probe;
    const QJsonObject stream = streams.first().toObject();
    probe.width = stream["width"].toInt();
    probe.height = stream["height"].toInt();
    probe.frameRate = stream["r_frame_rate"].toString();
    // In its JSON ffprobe writes this count as a string, while width and height are numbers. Read
    // directly with toInt on the JSON value it would come out as 0.
    probe.frames = stream["nb_read_frames"].toString().toInt();
    return probe;
}

// Returns a service reference that belongs to the caller, who releases it after handing the
// service to the window. The settings are needed only for the creation and are released here.
rir_service_t *customService(const QString &server, const QString &key)
{
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "server", server.toUtf8().constData());
    rir_data_set_string(settings, "key", key.toUtf8().constData());
    rir_service_t *service = rir_service_create("rtmp_custom", "test_service", settings, nullptr);
    rir_data_release(settings);
    return service;
}

// The window under test, with records of what it was asked to show. The using lines make the three
// error alerts callable from the tests, which raise them directly without a failing output.
class ProductWindow : public RIRBasic
{
public:
    using RIRBasic::RIRBasic;

    // The tray notes the window was asked to show (a bare X server has no tray).
    QList<QPair<QString, QSystemTrayIcon::MessageIcon>> trayNotes;
    void SysTrayNotify(const QString &text, QSystemTrayIcon::MessageIcon icon) override
    {
        // Noted before the call goes on to the base class, so the list is filled even where no
        // tray exists to show the note.
        trayNotes.append({text, icon});
        RIRBasic::SysTrayNotify(text, icon);
    }

    using RIRBasic::ShowOutputRecordErrorAlert;
    using RIRBasic::ShowOutputStreamErrorAlert;
    using RIRBasic::ShowReplayBufferErrorAlert;

    // The product's live indicators (the preview title, the scene list, the status bar).
    int liveIndicatorsLit = 0;
    // Counts the calls and does not pass them on to the base class, so the tests can see that the
    // indicators were asked to light and when.
    void updateRazeStartUI() override { ++liveIndicatorsLit; }

protected:
    bool IsProductWindowReady() const override { return true; }
};

// Renders the icon's resource at 16 by 16. The tests compare it for equality with the image a
// status bar label shows, which works only while the labels use that same size.
QImage iconImage(const char *file)
{
    return QIcon(QStringLiteral(":/res/images/") + QLatin1String(file)).pixmap(QSize(16, 16)).toImage();
}

QImage shownIcon(const QLabel *label)
{
    return label->pixmap().toImage();
}

// Text and icon both have to match, so a note with the right text but another icon does not count.
// The tests use it to show that a note came exactly once.
int notesWith(const QList<QPair<QString, QSystemTrayIcon::MessageIcon>> &notes, const QString &text,
              QSystemTrayIcon::MessageIcon icon)
{
    int count = 0;
    for (const auto &note : notes)
        if (note.first == text && note.second == icon)
            ++count;
    return count;
}

// Each test gets its own ingest, global config, collection and profile. A test that needs another
// profile writes it again before calling openWindow, then works the window through the control
// buttons and reads the result from the output handler and from the files.
class OutputsControl : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        // These two modules bring the colour source of the fixture and the virtual camera output,
        // so they are opened before a window asks for them.
        for (const char *name : {"rir-image-source", "rir-virtualcam"})
            ASSERT_TRUE(openBundleModule(name)) << name;
        // The program loads the alert table of the bundle at start.
        VEXErrorHandler::setDownloadedPathOverride(QString());
        VEXErrorHandler::instance()->loadJson();
    }
    static void TearDownTestSuite() { rir_shutdown(); }

    void SetUp() override
    {
        QString error;
        // The second application is added before the start, so the running ingest already knows
        // it. Only the dual-output tests publish to it.
        ingest.add_application(QStringLiteral("vertical"));
        ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
        ASSERT_TRUE(vex::test::openGlobalConfig(global, folder.filePath("global.ini")));
        config_set_string(global, "Basic", "Profile", "Untitled");
        config_set_string(global, "Basic", "ProfileDir", "Untitled");
        config_set_string(global, "Basic", "SceneCollection", "Fixture");
        config_set_string(global, "Basic", "SceneCollectionFile", "fixture");

        recordings = folder.filePath("recordings");
        QDir().mkpath(recordings);
        collectionPath = userPath("VexilRazeStudio/basic/scenes/fixture.json");
        // The text has no outer braces, because it is used twice below. Back is 640x640, twice the
        // canvas width on both sides, so it covers the 320x240 canvas as well as the vertical
        // 240x320 one.
        const QByteArray scene = QStringLiteral(R"(
  "current_scene": "Main", "current_program_scene": "Main", "name": "Fixture",
  "scene_order": [{"name": "Main"}], "version": 2, "transition_duration": 300, "current_transition": "",
  "sources": [
    {"id": "scene", "versioned_id": "scene", "name": "Main", "settings": {"id_counter": 2,
     "items": [{"name": "Back", "id": 1, "pos": {"x": 0, "y": 0}, "visible": true}],
     "vertical_items": [{"name": "Back", "id": 2, "pos": {"x": 0, "y": 0}, "visible": true}]}},
    {"id": "color_source", "versioned_id": "color_source_v3", "name": "Back",
     "settings": {"color": 4282400832, "width": %1, "height": %1}}])")
                                     .arg(kCanvasCX * 2)
                                     .toUtf8();
        // The same scene text becomes the top level and the dualOutput copy. A test that edits the
        // file with a replace therefore changes both places at once.
        writeFile(collectionPath, "{" + scene + ", \"dualOutput\": {" + scene + "}}");
        writeProfile(QStringLiteral("Stream"));
    }

    void TearDown() override
    {
        // The window goes first, along with its outputs, and the ingest is stopped last, so a
        // stream still open at this point does not lose its server first.
        if (window) {
            window->ClearSceneData();
            window.reset();
        }
        // The dual-output flag lives outside the window, so it is put back for the next test.
        vex_set_dual_output_on(false);
        vex::test::closeGlobalConfig(global);
        ingest.stop();
    }

    // `output`: more lines of the profile's [Output] section.
    void writeProfile(const QString &quality, const QString &output = QString())
    {
        // After the two sizes the last arg call fills %3, %4 and %5 by number, not by their place
        // in the text. The extra lines stand right before Mode=Simple, so each of them, the last
        // included, has to end with a line break. Left empty, they add nothing.
        writeFile(userPath("VexilRazeStudio/basic/profiles/Untitled/basic.ini"),
                  QStringLiteral("[General]\nName=Untitled\n[Video]\nBaseCX=%1\nBaseCY=%2\nOutputCX=%1\nOutputCY=%2\n"
                                 "BaseCXV=%2\nBaseCYV=%1\nOutputCXV=%2\nOutputCYV=%1\nFPSType=1\nFPSInt=30\n"
                                 "ColorFormat=NV12\n[Output]\n%5Mode=Simple\nRetryDelay=1\nMaxRetries=40\n"
                                 "[SimpleOutput]\nFilePath=%3\nRecFormat2=mkv\nRecQuality=%4\nVBitrate=600\n"
                                 "RecRB=true\nRecRBTime=5\nRecEncoder=x264\n")
                      .arg(kCanvasCX)
                      .arg(kCanvasCY)
                      .arg(recordings, quality, output)
                      .toUtf8());
    }

    // The key is also the name under which the ingest records the stream, so the tests later ask
    // for the recording by the same key. With dual set, a second service is prepared for the
    // vertical application.
    void openWindow(const QString &key, bool dual = false)
    {
        window = std::make_unique<ProductWindow>();
        ASSERT_TRUE(window->InitBasicConfig());
        ASSERT_TRUE(window->ResetAudio());
        // Set in both cases and before the video reset, so that the reset, the load and the
        // outputs all see the same setting.
        vex_set_dual_output_on(dual);
        ASSERT_EQ(window->ResetVideo(), RIR_VIDEO_SUCCESS);
        window->InitVirtualCamAvailability();
        window->InitPrimitives();
        window->Load(collectionPath.toUtf8().constData());
        window->DeferSaveEnd();
        window->ConnectPreviewDisplay();
        rir_service_t *service = customService(ingest.server_url(), key);
        window->SetService(service);
        // This releases only the reference made here by customService; the window was given the
        // service in the line before.
        rir_service_release(service);
        if (dual) {
            // The vertical service uses the same key at another application, so its recording is
            // told apart by the application and not by the name.
            rir_service_t *vertical = customService(ingest.application_url(QStringLiteral("vertical")), key);
            window->setVerticalService(vertical);
            rir_service_release(vertical);
        }
        // The outputs are set up after the services, so they find the main service and, with dual
        // output, the vertical one. The check after it holds with dual output on only if there is
        // a vertical handler too.
        window->ResetOutputs();
        ASSERT_TRUE(bool(window->OutputHandler()));
        window->resize(1000, 960);
        window->move(0, 0);
        window->show();
        // The buttons are clicked with mouse events, so the dock they sit in has to be on the
        // screen.
        window->ControlsDock()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Looks the button up by its object name each time. A name that is not found is reported here
    // and gives null, which click checks again before it sends an event.
    QPushButton *control(const char *name)
    {
        auto *button = window->ControlsDock()->findChild<QPushButton *>(QString::fromLatin1(name));
        EXPECT_NE(button, nullptr) << name;
        return button;
    }

    // The ASSERT leaves only this method, not the test that called it. The test then fails at its
    // own wait, as the click had no effect.
    void click(const char *name)
    {
        QPushButton *button = control(name);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Frames sent by an output, read on the main thread.
    static int framesOf(rir_output_t *output) { return output ? rir_output_get_total_frames(output) : 0; }

    // The stream button, with dual output on: true once both canvases stream.
    bool bothStreamsStartFromTheButton(VEXOutputHandler &outputs)
    {
        // One click starts both canvases. The result is false when either of them is not streaming
        // after 20 seconds.
        click("streamButton");
        return QTest::qWaitFor(
            [&] {
                return outputs.streamingActive(VEXOutputHandler::Horizontal) &&
                       outputs.streamingActive(VEXOutputHandler::Vertical);
            },
            20000);
    }

    void screenshot(const char *name)
    {
        QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
        // The picture is taken from the screen, so the window is raised first to keep another one
        // from covering it.
        window->raise();
        QGuiApplication::primaryScreen()
            ->grabWindow(window->winId())
            .save(QStringLiteral(VEX_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name)));
    }

    // The folder and the ingest are declared before the window, so they outlive it even when the
    // members are destroyed without TearDown having reset the window.
    QTemporaryDir folder;
    QString recordings;
    QString collectionPath;
    config_t *global = nullptr;
    vex::test::RtmpIngest ingest;
    std::unique_ptr<ProductWindow> window;
};

// Goes through one long run in order: stream, record, lose the ingest, reconnect, stop the stream,
// stop the recording, and only then read the files. The recording goes on through the whole
// outage, and the later checks of the status bar depend on that.
TEST_F(OutputsControl, StreamsAndRecordsFromTheControlsAndReconnects)
{
    openWindow(QStringLiteral("studio"));
    VEXOutputHandler &outputs = window->OutputHandler();

    click("streamButton");
    // The wait runs the event loop while it polls, which the window needs to handle what other
    // threads send it. The 20 seconds are an upper limit, as it returns as soon as the condition
    // holds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.streamingActive(VEXOutputHandler::Horizontal); }, 20000));
    EXPECT_EQ(window->getState(0), 1);
    EXPECT_TRUE(window->IsStreamingActive());
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->liveIndicatorsLit > 0; }, 10000))
        << "the started stream lights the live indicators";
    click("recordButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.RecordingActive(); }, 20000));
    EXPECT_EQ(window->getState(4), 1);
    // The flags are set on librir's threads; the window hears of it a moment later.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return control("streamButton")->text() == QTStr("Basic.Main.StopStreaming"); }, 10000));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return control("recordButton")->text() == QTStr("Basic.Main.StopRecording"); }, 10000));
    // At 30 frames a second, 60 frames are about two seconds of stream, enough for the picture and
    // the figures below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(outputs->CurrentStreamOutput()) >= 60; }, 30000));
    screenshot("outputs_streaming_and_recording");

    // The status bar counts the stream's seconds and samples its bitrate every second tick.
    RIRBasicStatusBar *status = window->Ui()->statusbar;
    status->show();
    const Ui::StatusBarWidget &bar = *status->BarWidget()->ui;
    // The text has two digits for each part, so comparing it as a string gives the same order as
    // comparing the times: "00:00:10" is above "00:00:02".
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar.streamTime->text() >= QStringLiteral("00:00:02"); }, 10000));
    EXPECT_TRUE(bar.streamTime->isEnabled());
    // The label can read "0 kbps" before the first useful sample, so that value is waited out. The
    // number is then the part before the space, as 612 in "612 kbps".
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return bar.kbps->text().endsWith(QStringLiteral(" kbps")) && bar.kbps->text() != "0 kbps"; }, 10000))
        << bar.kbps->text().toStdString();
    EXPECT_GT(bar.kbps->text().section(' ', 0, 0).toInt(), 0);
    EXPECT_TRUE(bar.recordTime->isEnabled());
    // Compared pixel by pixel with the same resource drawn at 16 by 16, which tells the active
    // icon from the idle one.
    EXPECT_EQ(shownIcon(bar.recordIcon), iconImage("recording-active.svg"));
    EXPECT_EQ(shownIcon(bar.streamIcon), iconImage("streaming-active.svg"));
    status->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/status-bar-streaming.png"));

    // The ingest goes away: the bar counts down to the next attempt with the
    // disconnected icon and one tray note, then tells of the reconnection.
    ingest.stop();
    // Keeps the part of the translated text before its first percent sign, since the countdown
    // puts changing numbers there. The message is then matched by its beginning.
    const QString reconnecting = QString::fromUtf8(Str("Basic.StatusBar.Reconnecting")).section('%', 0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return status->MessageText().startsWith(reconnecting); }, 30000))
        << status->MessageText().toStdString();
    EXPECT_TRUE(status->StreamDisconnected());
    EXPECT_EQ(shownIcon(bar.statusIcon), iconImage("network-disconnected.svg"));
    status->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/status-bar-reconnecting.png"));
    screenshot("outputs_reconnecting");
    // The output counts as active all through the reconnecting, so code that asks for an active
    // stream gets true although no server is there.
    EXPECT_TRUE(outputs.StreamingActive());
    QString error;
    // The ingest comes back while the stream is still retrying. The profile's short RetryDelay and
    // its 40 retries leave time for that.
    ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
    const QString reconnected = QString::fromUtf8(Str("Basic.StatusBar.ReconnectSuccessful"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return status->MessageText() == reconnected; }, 60000))
        << status->MessageText().toStdString();
    EXPECT_FALSE(status->StreamDisconnected());
    // One note only, however many attempts were made before the ingest was back.
    EXPECT_EQ(notesWith(window->trayNotes, QString::fromUtf8(Str("Basic.SystemTray.Message.Reconnecting")),
                        QSystemTrayIcon::Warning),
              1);
    EXPECT_EQ(notesWith(window->trayNotes, reconnected, QSystemTrayIcon::Information), 1);
    status->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/status-bar-reconnected.png"));
    // The success message is a timed one.
    EXPECT_TRUE(QTest::qWaitFor([&] { return status->MessageText().isEmpty(); }, 8000));
    // The count at this moment is the base for the next wait, so the frames sent before the outage
    // cannot satisfy it. Two more seconds of frames have to go out over the new connection.
    const int resumed = framesOf(outputs->CurrentStreamOutput());
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(outputs->CurrentStreamOutput()) >= resumed + 60; }, 30000));

    // The stream is stopped first and the recording kept, which gives the moment in which the bar
    // has to tick for the recording alone.
    click("streamButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.streamingActive(); }, 30000));
    // The bar ticks while the output handler still has an active output (the recording).
    QTest::qWait(300);
    EXPECT_TRUE(status->Refreshing());
    click("recordButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.RecordingActive(); }, 30000));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return control("streamButton")->text() == QTStr("Basic.Main.StartStreaming"); }, 10000));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return control("recordButton")->text() == QTStr("Basic.Main.StartRecording"); }, 10000));
    // The active count has to reach 0 before the bar is expected to stop, since the tick lasts as
    // long as an output is active.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->ActiveOutputCount() == 0; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !status->Refreshing(); }, 5000)) << "the handler is idle: the tick stops";

    // Read after the stream has ended. More than 30 frames means over a second of video reached
    // the ingest and could be decoded.
    const VideoProbe streamed = probeVideo(ingest.recording(QStringLiteral("studio")));
    EXPECT_EQ(streamed.width, kCanvasCX);
    EXPECT_EQ(streamed.height, kCanvasCY);
    EXPECT_EQ(streamed.frameRate, QStringLiteral("30/1"));
    EXPECT_GT(streamed.frames, 30);

    const QString recorded = QString::fromStdString(outputs->lastRecordingPath);
    EXPECT_TRUE(recorded.startsWith(recordings)) << recorded.toStdString();
    const VideoProbe file = probeVideo(recorded);
    EXPECT_EQ(file.width, kCanvasCX);
    EXPECT_EQ(file.height, kCanvasCY);
    EXPECT_EQ(file.frameRate, QStringLiteral("30/1"));
    // The recording ran during the 60 frames before the outage and the 60 after it, so it has to
    // hold more than 120, or four seconds at 30 frames a second. A recording cut off by the lost
    // stream would be shorter.
    EXPECT_GT(file.frames, 120);
}

// A stream delay set in the settings: the output's start tells the window of the delay, whose
// status bar counts it down, and the live indicators light from then on.
TEST_F(OutputsControl, ADelayedStreamShowsItsDelayAndLightsTheLiveIndicators)
{
    // The profile is written again before openWindow, because the window reads it while it opens.
    // The delay is 3 seconds.
    writeProfile(QStringLiteral("Stream"), QStringLiteral("DelayEnable=true\nDelaySec=3\n"));
    openWindow(QStringLiteral("delayed"));
    VEXOutputHandler &outputs = window->OutputHandler();
    RIRBasicStatusBar *status = window->Ui()->statusbar;
    status->show();
    const Ui::StatusBarWidget &bar = *status->BarWidget()->ui;
    click("streamButton");
    // The output already counts as streaming while the delay runs, so this wait ends before the
    // countdown is over and the bar can still be seen counting.
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.streamingActive(VEXOutputHandler::Horizontal); }, 20000));
    // As the countdown puts numbers into the text, only the part before the first percent sign is
    // compared.
    const QString counting = QString::fromUtf8(Str("Basic.StatusBar.DelayStartingIn")).section('%', 0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar.delayInfo->text().startsWith(counting); }, 10000))
        << bar.delayInfo->text().toStdString();
    EXPECT_TRUE(bar.delayFrame->isVisible());
    // Checked without a wait: by the time the countdown shows, the indicators must already have
    // been lit.
    EXPECT_GT(window->liveIndicatorsLit, 0) << "the live indicators light as the delay starts";
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return control("streamButton")->text() == QTStr("Basic.Main.StopStreaming"); }, 10000));
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    status->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/status-bar-stream-delay.png"));
    // A delayed stop asks once more (the delay holds the last seconds back): stopped at once here.
    outputs.StopStreaming(true, VEXOutputHandler::Both);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.streamingActive(); }, 30000));
}

TEST_F(OutputsControl, TheCommandLinesSceneAndRecordingAreTakenOnceWithTheWindow)
{
    QByteArray file = vex::test::readFile(collectionPath);
    // Adds a second, empty scene to the order and to the sources, on both levels of the file. The
    // replaced pieces have to match the text of SetUp exactly. If they did not, the file would
    // stay as it was and the check for "Second" below would fail.
    file.replace(R"("scene_order": [{"name": "Main"}],)", R"("scene_order": [{"name": "Main"}, {"name": "Second"}],)");
    file.replace(R"("sources": [)", R"("sources": [
    {"id": "scene", "versioned_id": "scene", "name": "Second", "settings": {"id_counter": 0, "items": []}},)");
    writeFile(collectionPath, file);
    // Set before the window opens, because the load inside openWindow takes the starting scene and
    // empties the option.
    GlobalVars::opt_starting_scene = "Second";
    GlobalVars::opt_start_recording = true;

    openWindow(QStringLiteral("unused"));
    EXPECT_STREQ(rir_source_get_name(window->GetCurrentSceneSource()), "Second");
    EXPECT_TRUE(GlobalVars::opt_starting_scene.empty()) << "taken by the first load";
    // The recording option is taken here and not by the load, so the call has to come after the
    // outputs are set up.
    window->StartOutputsFromCommandLine();
    EXPECT_FALSE(GlobalVars::opt_start_recording) << "taken once";
    VEXOutputHandler &outputs = window->OutputHandler();
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.RecordingActive(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(outputs->fileOutput) >= 60; }, 30000));
    click("recordButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.RecordingActive(); }, 30000));
    EXPECT_GT(probeVideo(QString::fromStdString(outputs->lastRecordingPath)).frames, 30);

    // In safe mode the command line starts nothing.
    GlobalVars::safe_mode = true;
    GlobalVars::opt_start_recording = true;
    window->StartOutputsFromCommandLine();
    // Gives a recording started by mistake time to become active, so the check below would see it.
    QTest::qWait(300);
    // The options are static and outlive the window. They are put back here and at the end, so
    // that the next test does not start in safe mode or with a recording.
    GlobalVars::safe_mode = false;
    EXPECT_FALSE(outputs.RecordingActive());
    GlobalVars::opt_start_recording = false;
}

TEST_F(OutputsControl, RecordingWithItsOwnEncoderPausesAndResumes)
{
    // The quality "Small" gives the recording an encoder of its own, which the encoder's name
    // confirms at the end. The default profile of SetUp uses "Stream".
    writeProfile(QStringLiteral("Small"));
    openWindow(QStringLiteral("unused"));
    VEXOutputHandler &outputs = window->OutputHandler();
    click("recordButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.RecordingActive(); }, 20000));
    // The pause button exists only while a recording that can pause is running. Before and after
    // it the getter gives null, so the button is fetched anew at each use.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->PauseButton() != nullptr; }, 10000));
    // While an output runs, a settings change only updates the handlers.
    const BasicOutputHandler *handler = outputs.operator->();
    window->ResetOutputs();
    // The same address means the handler was not rebuilt. A new one would not be the one whose
    // recording is running.
    EXPECT_EQ(outputs.operator->(), handler);
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(outputs->fileOutput) >= 30; }, 30000));
    QTest::mouseClick(window->PauseButton(), Qt::LeftButton);
    // The click is handled before mouseClick returns, so the flag, the output and the button are
    // checked at once and have to agree.
    EXPECT_TRUE(recording_paused);
    EXPECT_TRUE(rir_output_paused(outputs->fileOutput));
    EXPECT_TRUE(window->PauseButton()->isChecked());
    // The status bar's record time stands still while paused and says so.
    const QLabel *recordTime = window->Ui()->statusbar->BarWidget()->ui->recordTime;
    ASSERT_TRUE(recordTime->text().endsWith(QStringLiteral(" (PAUSED)"))) << recordTime->text().toStdString();
    const QString pausedAt = recordTime->text();
    // Longer than two of the bar's one-second steps, so a time that went on counting would show
    // another text.
    QTest::qWait(2500);
    EXPECT_EQ(recordTime->text(), pausedAt);
    QTest::mouseClick(window->PauseButton(), Qt::LeftButton);
    EXPECT_FALSE(recording_paused);
    EXPECT_FALSE(rir_output_paused(outputs->fileOutput));
    // Taken after resuming, so the 30 frames waited for are new ones and prove that the output
    // records again.
    const int resumed = framesOf(outputs->fileOutput);
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(outputs->fileOutput) >= resumed + 30; }, 30000));
    click("recordButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.RecordingActive(); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window->PauseButton() == nullptr; }, 10000));
    // Its own encoder at the smaller constant quality for a 320x240 output.
    EXPECT_STREQ(rir_encoder_get_name(rir_output_get_video_encoder(outputs->fileOutput)), "simple_video_recording");
    const VideoProbe file = probeVideo(QString::fromStdString(outputs->lastRecordingPath));
    EXPECT_EQ(file.width, kCanvasCX);
    EXPECT_GT(file.frames, 50);
}

// Advanced output with two recorded tracks: each audio stream of the file carries its track's name,
// the one left unnamed its default ("Track1").
TEST_F(OutputsControl, AnAdvancedRecordingNamesItsAudioTracks)
{
    // RecTracks is a bit mask: 3 is binary 11 and so selects tracks 1 and 2. Only the second one
    // is named. The profile has no vertical sizes, as dual output stays off here.
    writeFile(userPath("VexilRazeStudio/basic/profiles/Untitled/basic.ini"),
              QStringLiteral("[General]\nName=Untitled\n[Video]\nBaseCX=%1\nBaseCY=%2\nOutputCX=%1\nOutputCY=%2\n"
                             "FPSType=1\nFPSInt=30\nColorFormat=NV12\n[Output]\nMode=Advanced\n"
                             "[AdvOut]\nRecType=Standard\nRecFilePath=%3\nRecFormat2=mkv\nEncoder=rir_x264\n"
                             "RecEncoder=none\nAudioEncoder=ffmpeg_aac\nRecAudioEncoder=ffmpeg_aac\nRecTracks=3\n"
                             "Track2Name=Second\n")
                  .arg(kCanvasCX)
                  .arg(kCanvasCY)
                  .arg(recordings)
                  .toUtf8());
    openWindow(QStringLiteral("unused"));
    VEXOutputHandler &outputs = window->OutputHandler();
    click("recordButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.RecordingActive(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(outputs->fileOutput) >= 30; }, 30000));
    click("recordButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.RecordingActive(); }, 30000));
    const QString file = QString::fromStdString(outputs->lastRecordingPath);
    ASSERT_TRUE(file.endsWith(QStringLiteral(".mkv"))) << file.toStdString();

    QProcess ffprobe;
    // With p=0 the csv writer leaves out the section name, so each line is just one stream's
    // title. Skipping empty parts drops the final line break, and also a stream without a title,
    // which would make the list too short and fail the check.
    ffprobe.start(QStringLiteral("ffprobe"), {"-v", "error", "-select_streams", "a", "-show_entries",
                                              "stream_tags=title", "-of", "csv=p=0", file});
    ASSERT_TRUE(ffprobe.waitForFinished(60000));
    const QStringList titles =
        QString::fromUtf8(ffprobe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Track1"), QStringLiteral("Second")}));
}

TEST_F(OutputsControl, RefusedStreamKeyEndsWithItsStopCodesAlert)
{
    // A publisher already holds the name: the ingest refuses a second one.
    QProcess holder;
    // The option re sends the frames at their real pace and the test source has no end, so this
    // publisher holds the name until it is killed at the end of the test.
    holder.start(QStringLiteral("ffmpeg"),
                 {"-loglevel", "error", "-re", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=10", "-c:v", "libx264",
                  "-preset", "ultrafast", "-f", "flv", ingest.server_url() + QStringLiteral("/taken")});
    // Bytes in the recording show that the ingest has accepted the first publisher. Without this
    // wait the window could connect first and be the one that gets the name.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QFileInfo(ingest.recording(QStringLiteral("taken"))).size() > 0; }, 20000));
    openWindow(QStringLiteral("taken"));
    // The alert box opens over the visible window: answer it as a user would.
    int alerts = 0;
    // The alert is modal, so the test cannot go on by itself while the box is open. The hook
    // arranges the answer each time an alert is about to run, and the count shows afterwards that
    // there was just one.
    VEXAlertView::setRunHook([&](VEXAlertView *) {
        vex::test::answerNextModal<VEXAlertView>(
            [](VEXAlertView *box) { box->buttonBox()->buttons().first()->click(); }, &alerts);
    });
    click("streamButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->LastStreamAlert().isEmpty(); }, 30000));
    // The hook refers to a local variable of this test and is static, so it is taken off before
    // the test ends.
    VEXAlertView::setRunHook({});
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(window->LastStreamAlert(), QStringLiteral("The server refused the stream key."));
    screenshot("outputs_refused_key");
    EXPECT_FALSE(window->OutputHandler().streamingActive());
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return control("streamButton")->text() == QTStr("Basic.Main.StartStreaming"); }, 10000));
    holder.kill();
    holder.waitForFinished();
}

// With both warnings on, the stream button puts the start question once and the stop question once,
// though the start and the stop go through the channel store's own checks.
TEST_F(OutputsControl, TheStreamButtonAsksItsStartAndStopQuestionsOnce)
{
    // Both warnings are switched on before the window opens. The stop question needs a running
    // stream, so the two are checked one after the other on the same stream.
    config_set_bool(global, "BasicWindow", "WarnBeforeStartingStream", true);
    config_set_bool(global, "BasicWindow", "WarnBeforeStoppingStream", true);
    openWindow(QStringLiteral("asked"));
    VEXOutputHandler &outputs = window->OutputHandler();
    QStringList asked;
    // Notes the question's text and then arranges for Yes, as any other answer would leave the
    // stream as it is. Every alert is noted, so a second question of whatever kind would lengthen
    // the list.
    VEXAlertView::setRunHook([&](VEXAlertView *box) {
        asked << box->messageLabel()->text();
        vex::test::answerNextModal<VEXAlertView>([](VEXAlertView *open) { open->done(QDialogButtonBox::Yes); });
    });
    click("streamButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.streamingActive(VEXOutputHandler::Horizontal); }, 20000));
    // The output being active is not enough: the channel store has to reach its own state as well
    // before the button is pressed again to stop.
    ASSERT_TRUE(QTest::qWaitFor([] { return VEXChannelDataAPI::getInstance()->currentBroadcastState() == 4; }, 10000));
    // Leaves time for a second question to turn up before the list is compared, as the test is
    // about there being only one.
    QTest::qWait(500);
    EXPECT_EQ(asked, QStringList{QTStr("ConfirmStart.Text")});
    asked.clear();
    click("streamButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.streamingActive(); }, 30000));
    QTest::qWait(500);
    VEXAlertView::setRunHook({});
    EXPECT_EQ(asked, QStringList{QTStr("ConfirmStop.Text")});
}

TEST_F(OutputsControl, ReplayBufferSavesAndVirtualCameraWritesFrames)
{
    openWindow(QStringLiteral("unused"));
    VEXOutputHandler &outputs = window->OutputHandler();
    // The profile has RecRB=true, so the handler makes a replay buffer next to the recording. It
    // is not running yet.
    ASSERT_NE(outputs->replayBuffer.Get(), nullptr);
    click("replayBufferButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.ReplayBufferActive(); }, 20000));
    // The save writes only what the buffer has taken in, so about two seconds are let in first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(outputs->replayBuffer) >= 60; }, 30000));
    window->ReplayBufferSave();
    // The file is written after the call has returned; the path is set once the save is done, and
    // only then is the file probed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->LastReplayPath().isEmpty(); }, 30000));
    const VideoProbe replay = probeVideo(window->LastReplayPath());
    EXPECT_EQ(replay.width, kCanvasCX);
    EXPECT_GT(replay.frames, 10);
    EXPECT_TRUE(window->LastReplayPath().startsWith(recordings)) << window->LastReplayPath().toStdString();
    click("replayBufferButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.ReplayBufferActive(); }, 20000));

    // The virtual camera's test output: raw I420 frames of the program in a file.
    ASSERT_TRUE(window->VirtualCamAvailable());
    const QString frames = folder.filePath("vcam.yuv");
    // The path is given to the output before it starts. The update needs the settings only during
    // the call, so they are released right after it.
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "path", frames.toUtf8().constData());
    rir_output_update(outputs->virtualCam, settings);
    rir_data_release(settings);
    click("virtualCamButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.VirtualCamActive(); }, 20000));
    // I420 has a full-size luma plane and two chroma planes of a quarter each, so a frame takes
    // one and a half bytes a pixel: 320 * 240 * 3 / 2 = 115200 bytes. Twenty frames are 2304000
    // bytes.
    const qint64 frameSize = kCanvasCX * kCanvasCY * 3 / 2;
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(frames).size() >= frameSize * 20; }, 30000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return control("virtualCamButton")->text() == QTStr("Basic.Main.StopVirtualCam"); }, 10000));
    click("virtualCamButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.VirtualCamActive(); }, 20000));
    // The camera's video is given up a little after the output has stopped, so this is a wait of
    // its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs->virtualCamVideo == nullptr; }, 5000));
    // Looked at after the stop, when nothing is written any more. A remainder would mean a frame
    // of another size or one that was cut short.
    EXPECT_EQ(QFileInfo(frames).size() % frameSize, 0);
}

// A user opens the controls from the Docks menu, starts the replay buffer, saves it with the
// save button and with its hotkey (the profile's Alt+R binding), and each save is a playable file.
TEST_F(OutputsControl, TheReplayBufferSavesFromTheDocksControlsAndItsHotkey)
{
    // Appends to the profile of SetUp, which ends with a line break, so the new section starts on
    // a line of its own. It has to be there before openWindow, as the binding is read while the
    // window opens.
    QFile profile(userPath("VexilRazeStudio/basic/profiles/Untitled/basic.ini"));
    ASSERT_TRUE(profile.open(QIODevice::Append));
    profile.write("[Hotkeys]\nReplayBuffer={\"ReplayBuffer.Save\":[{\"alt\":true,\"key\":\"RIR_KEY_R\"}]}\n");
    profile.close();
    openWindow(QStringLiteral("unused"));
    VEXOutputHandler &outputs = window->OutputHandler();
    ASSERT_NE(outputs->replayBuffer.Get(), nullptr);
    // openWindow has shown the dock, so it is hidden again to let the menu entry bring it back.
    window->ControlsDock()->hide();
    // The whole window on the screen, so that its picture shows the controls at the bottom.
    window->resize(QGuiApplication::primaryScreen()->availableSize());

    QAction *entry = nullptr;
    // Found by its translated text, as the user sees it. With no such entry the pointer stays null
    // and the test stops with the message below.
    for (QAction *action : window->Ui()->menuDocks->actions())
        if (action->text() == QTStr("Basic.Main.Controls"))
            entry = action;
    ASSERT_NE(entry, nullptr) << "the Docks menu lists the controls";
    EXPECT_FALSE(entry->isChecked());
    entry->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->ControlsDock()->isVisible(); }, 5000));
    EXPECT_TRUE(entry->isChecked());
    EXPECT_TRUE(control("replayBufferButton")->isVisible());
    EXPECT_EQ(control("replayBufferButton")->text(), QTStr("Basic.Main.StartReplayBuffer"));

    click("replayBufferButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.ReplayBufferActive(); }, 20000));
    // The running buffer shows in the controls: its stop text and the save button.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return control("replayBufferButton")->text() == QTStr("Basic.Main.StopReplayBuffer"); }, 10000));
    QPushButton *save = control("saveReplayButton");
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(save->isVisible());
    EXPECT_EQ(save->toolTip(), QTStr("Basic.Main.SaveReplay"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(outputs->replayBuffer) >= 60; }, 30000));
    // The whole screen, as the user sees it.
    QTest::qWait(200);
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QStringLiteral(VEX_SCREENSHOT_DIR "/outputs_replay_buffer_controls.png"));

    QTest::mouseClick(save, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->LastReplayPath().isEmpty(); }, 30000));
    // Kept so that the second save can be recognised by its path being another one.
    const QString byButton = window->LastReplayPath();
    EXPECT_TRUE(QFileInfo::exists(byButton));
    EXPECT_GT(probeVideo(byButton).frames, 10);

    // The save hotkey belongs to the replay buffer and carries the profile's binding.
    struct Found
    {
        // Carries the wanted output into the enumeration and the result out of it. The callback is
        // a plain C function pointer, so its lambda cannot capture and gets this through the data
        // pointer. The id stays invalid when nothing matches.
        rir_output_t *output;
        rir_hotkey_id id = RIR_INVALID_HOTKEY_ID;
        QString description;
    } found{outputs->replayBuffer.Get(), RIR_INVALID_HOTKEY_ID, QString()};
    rir_enum_hotkeys(
        [](void *data, rir_hotkey_id id, rir_hotkey_t *key) {
            auto *f = static_cast<Found *>(data);
            // The name alone is not enough, as other registerers could use it too. The registerer
            // is compared only as an address.
            if (rir_hotkey_get_registerer(key) == f->output &&
                qstrcmp(rir_hotkey_get_name(key), "ReplayBuffer.Save") == 0) {
                f->id = id;
                f->description = QString::fromUtf8(rir_hotkey_get_description(key));
            }
            // Returning true goes on with the next hotkey; the enumeration is not cut short by a
            // match.
            return true;
        },
        &found);
    ASSERT_NE(found.id, RIR_INVALID_HOTKEY_ID);
    EXPECT_EQ(found.description, QTStr("Basic.Main.SaveReplay"));

    // The first save waited for 60 frames, so another 60 give this one about two seconds of newer
    // video.
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(outputs->replayBuffer) >= 120; }, 30000));
    const rir_key_combination_t altR{INTERACT_ALT_KEY, RIR_KEY_R};
    // A press and then a release, as from a real key. Without the release the combination would
    // stay down.
    rir_hotkey_inject_event(altR, true);
    rir_hotkey_inject_event(altR, false);
    // The path was already set by the button's save, so the wait is for a change of it and not for
    // any path at all.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->LastReplayPath() != byButton; }, 30000));
    const QString byHotkey = window->LastReplayPath();
    EXPECT_TRUE(byHotkey.startsWith(recordings)) << byHotkey.toStdString();
    const VideoProbe replay = probeVideo(byHotkey);
    EXPECT_EQ(replay.width, kCanvasCX);
    EXPECT_GT(replay.frames, 10);

    click("replayBufferButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.ReplayBufferActive(); }, 20000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return control("replayBufferButton")->text() == QTStr("Basic.Main.StartReplayBuffer"); }, 10000));
}

// Without a loopback camera (and no frame file) the virtual camera cannot start: its button says
// so at once in the plain warning, with no error box, and nothing starts.
TEST_F(OutputsControl, AVirtualCameraThatCannotStartSaysSoAtOnce)
{
    openWindow(QStringLiteral("unused"));
    VEXOutputHandler &outputs = window->OutputHandler();
    // Being available does not mean that it can start: the button is offered although there is no
    // device, and the failure comes only with the click.
    ASSERT_TRUE(window->VirtualCamAvailable());
    ASSERT_NE(outputs->virtualCam.Get(), nullptr);
    int alerts = 0;
    QStringList shown;
    // Arranged before the click, because the box is modal and may open inside it. The visible
    // labels are read before the box is closed, while their texts can still be seen.
    vex::test::answerNextModal<VEXAlertView>(
        [&](VEXAlertView *box) {
            for (const QLabel *label : box->findChildren<QLabel *>())
                if (label->isVisible() && !label->text().isEmpty())
                    shown << label->text();
            box->buttonBox()->buttons().first()->click();
        },
        &alerts);
    click("virtualCamButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts == 1; }, 10000));
    EXPECT_TRUE(shown.contains(RIRBasic::tr("main.virtualcamera.unavailable"))) << shown.join('|').toStdString();
    // The guide line belongs to the error box, so its absence shows that the plain warning came
    // instead.
    EXPECT_FALSE(shown.contains(QCoreApplication::translate("VEXAlertView", "Alert.ErrorMessage.Guide")))
        << shown.join('|').toStdString();
    // A second box, or a start that comes late, would show up in this time.
    QTest::qWait(300);
    EXPECT_EQ(alerts, 1);
    EXPECT_FALSE(outputs.VirtualCamActive());
    EXPECT_EQ(control("virtualCamButton")->text(), QTStr("Basic.Main.StartVirtualCam"));
    EXPECT_FALSE(control("virtualCamButton")->isChecked());
}

namespace {
// Guards the list below, since a log handler can be called on another thread than the one the test
// reads on.
QMutex g_errorUrlsLock;
QStringList g_errorUrls;

// A log handler that keeps only what follows "errorUrl: " up to the end of that line and ignores
// messages without it. From "errorUrl: abc" with further lines after it, it keeps "abc".
void captureErrorUrl(bool, vex_log_level_t, const char *, const vex_datetime_t &, unsigned, const char *, int,
                     const char *message, void *)
{
    const char *at = std::strstr(message, "errorUrl: ");
    if (!at)
        return;
    const QString rest = QString::fromUtf8(at + std::strlen("errorUrl: "));
    QMutexLocker lock(&g_errorUrlsLock);
    g_errorUrls.append(rest.section(QLatin1Char('\n'), 0, 0));
}
} // namespace

// With dual output switched on but no vertical handler yet, the handler as a whole is not valid:
// the stream alert then names no output, while the recording and replay-buffer alerts still name
// the horizontal handler's outputs.
TEST_F(OutputsControl, OutputErrorAlertsNameTheOutputsOfTheHandlerTheyRead)
{
    openWindow(QStringLiteral("unused"));
    VEXOutputHandler &outputs = window->OutputHandler();
    // The window was opened without dual output, so there is only the horizontal handler. The test
    // relies on that when it switches the flag on later.
    ASSERT_EQ(outputs.verticalHandler(), nullptr);
    ASSERT_NE(outputs->fileOutput.Get(), nullptr);
    ASSERT_NE(outputs->replayBuffer.Get(), nullptr);
    // A stream run once leaves the handler its stream output.
    click("streamButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.streamingActive(VEXOutputHandler::Horizontal); }, 20000));
    click("streamButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.streamingActive(VEXOutputHandler::Horizontal); }, 20000));
    // The stream output is made when a stream starts and is kept after the stop, so its id can be
    // read here although nothing runs.
    ASSERT_NE(outputs->streamOutput.Get(), nullptr);
    const QString streamId = QString::fromUtf8(rir_output_get_id(outputs->streamOutput));
    const QString fileId = QString::fromUtf8(rir_output_get_id(outputs->fileOutput));
    const QString replayId = QString::fromUtf8(rir_output_get_id(outputs->replayBuffer));
    ASSERT_FALSE(streamId.isEmpty());

    int alerts = 0;
    // Each alert box is answered by its first button, and the count is compared at the end with
    // the number of alerts raised.
    VEXAlertView::setRunHook([&](VEXAlertView *) {
        vex::test::answerNextModal<VEXAlertView>(
            [](VEXAlertView *box) { box->buttonBox()->buttons().first()->click(); }, &alerts);
    });
    // The handler is in place before logging starts. It is taken off again only after the cleanup,
    // so that no message reaches another handler in between.
    vex_set_log_handler(captureErrorUrl, nullptr);
    vex_log_init("p", "", "k", "", "2.0.2.271", "test", "outputs-control");
    // Runs one alert and returns the urls logged because of it. The list is emptied first, so one
    // left by the alert before cannot be taken for this one's.
    const auto urlsAfter = [&](const std::function<void()> &alert) {
        {
            QMutexLocker lock(&g_errorUrlsLock);
            g_errorUrls.clear();
        }
        // Called with the lock released. The log handler takes the same lock, and a QMutex is not
        // recursive, so a message logged on this thread would block for good if it were still
        // held.
        alert();
        // An alert that logs nothing leaves the list empty after the wait.
        (void)QTest::qWaitFor(
            [] {
                QMutexLocker lock(&g_errorUrlsLock);
                return !g_errorUrls.isEmpty();
            },
            5000);
        // The copy for the return value is made while the lock is held, as a late message could
        // still change the list.
        QMutexLocker lock(&g_errorUrlsLock);
        return g_errorUrls;
    };

    // Valid (one canvas): the stream alert names the stream output.
    EXPECT_TRUE(urlsAfter([&] {
                    window->ShowOutputStreamErrorAlert(RIR_OUTPUT_ERROR, QString(), false, window.get());
                }).contains(streamId));
    // Only the flag changes and the outputs are not set up again. So a vertical handler is now
    // expected but not there, and the handler as a whole turns invalid while the horizontal one
    // lives on.
    vex_set_dual_output_on(true);
    ASSERT_FALSE(bool(outputs));
    const QStringList stream =
        urlsAfter([&] { window->ShowOutputStreamErrorAlert(RIR_OUTPUT_ERROR, QString(), false, window.get()); });
    const QStringList record =
        urlsAfter([&] { window->ShowOutputRecordErrorAlert(RIR_OUTPUT_ERROR, QString(), window.get()); });
    const QStringList replay =
        urlsAfter([&] { window->ShowReplayBufferErrorAlert(RIR_OUTPUT_ERROR, QString(), window.get()); });
    // The flag, the log handler and the hook all outlive the window, so they are put back before
    // the results are checked.
    vex_set_dual_output_on(false);
    vex_log_cleanup();
    vex_reset_log_handler();
    VEXAlertView::setRunHook({});

    // With no valid handler the alert falls back to this general wording. The other two alerts
    // give the ids of the real outputs.
    EXPECT_TRUE(stream.contains(QStringLiteral("stream output"))) << stream.join('|').toStdString();
    EXPECT_TRUE(record.contains(fileId)) << record.join('|').toStdString();
    EXPECT_TRUE(replay.contains(replayId)) << replay.join('|').toStdString();
    // One stream alert with a single canvas, then a stream, a recording and a replay buffer alert
    // with the flag on.
    EXPECT_EQ(alerts, 4);
}

TEST_F(OutputsControl, TheOutputGettersWaitWhileTheOutputSetIsLocked)
{
    openWindow(QStringLiteral("studio"));
    VEXOutputHandler &outputs = window->OutputHandler();
    ASSERT_NE(outputs->fileOutput.Get(), nullptr);
    // Without the lock the getters give the very outputs of the horizontal handler, which is what
    // the answer from the thread is compared with.
    EXPECT_EQ(window->GetRecordingOutput().Get(), outputs->fileOutput.Get());
    EXPECT_EQ(window->GetReplayBufferOutput().Get(), outputs->replayBuffer.Get());
    EXPECT_FALSE(window->GetVerticalStreamingOutput()) << "no vertical stream without dual output";

    // The window replaces its handlers with the set locked: a plug-in thread asking
    // meanwhile waits for the new ones instead of reading the old ones.
    std::atomic<bool> answered{false};
    // An ordinary pointer is enough here: the thread writes it and this one reads it only after
    // the join, which orders the two.
    rir_output_t *answer = nullptr;
    std::thread reader;
    {
        // Taken before the thread starts, so the getter cannot get ahead of it. The block ends
        // before the join, as a join with the lock held would wait forever for a thread that waits
        // for the lock.
        std::lock_guard lock(rirOutputSet.mutex);
        reader = std::thread([&] {
            RIROutput recording = window->GetRecordingOutput();
            answer = recording.Get();
            answered = true;
        });
        // Gives the thread time to start and reach the getter. One that did not lock would have
        // answered by now.
        QThread::msleep(300);
        // Not an ASSERT, since leaving the test here would destroy a thread that has not been
        // joined, and that ends the program.
        EXPECT_FALSE(answered.load()) << "the getter did not wait for the lock";
    }
    reader.join();
    EXPECT_TRUE(answered.load());
    EXPECT_EQ(answer, outputs->fileOutput.Get());
}

TEST_F(OutputsControl, DualOutputStreamsTheVerticalCanvasToItsOwnApplication)
{
    openWindow(QStringLiteral("studio"), true);
    VEXOutputHandler &outputs = window->OutputHandler();
    // There is a vertical handler only because the window was opened with dual output on. The
    // calls through it below depend on that.
    ASSERT_NE(outputs.verticalHandler(), nullptr);
    ASSERT_TRUE(bothStreamsStartFromTheButton(outputs));
    EXPECT_TRUE(window->IsVerticalStreamingActive());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Both counts have to pass 60, so one canvas that streams while the other stands still
            // does not satisfy the wait.
            return framesOf(outputs->CurrentStreamOutput()) >= 60 &&
                   framesOf(outputs.verticalHandler()->CurrentStreamOutput()) >= 60;
        },
        30000));
    EXPECT_STREQ(rir_output_get_name(outputs.verticalHandler()->streamOutput), "simple_stream_1");
    // The two getters must not mix up the canvases: each one has to give the stream output of its
    // own handler.
    EXPECT_EQ(window->GetVerticalStreamingOutput().Get(), outputs.verticalHandler()->streamOutput.Get());
    EXPECT_EQ(window->GetStreamingOutput().Get(), outputs->streamOutput.Get());

    // A video reset while live is refused before the vertical canvas is touched: it is not
    // rebuilt and both streams go on.
    QSignalSpy verticalRebuilt(window.get(), &RIRBasic::CanvasResizedV);
    // The refusal by itself is not enough. The signal count after it shows that the vertical
    // canvas was not rebuilt, and the frames counted further on show that its stream goes on.
    EXPECT_EQ(window->ResetVideo(), RIR_VIDEO_CURRENTLY_ACTIVE);
    EXPECT_EQ(verticalRebuilt.count(), 0);
    EXPECT_TRUE(window->HasVerticalView());
    // Taken after the refused reset, so the 30 further frames were sent since then.
    const int verticalFrames = framesOf(outputs.verticalHandler()->CurrentStreamOutput());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return framesOf(outputs.verticalHandler()->CurrentStreamOutput()) >= verticalFrames + 30; }, 20000));
    EXPECT_TRUE(outputs.streamingActive(VEXOutputHandler::Vertical));
    // One click ends both streams, and the wait without a canvas argument covers the two of them.
    click("streamButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.streamingActive(); }, 30000));

    const VideoProbe horizontal = probeVideo(ingest.recording(QStringLiteral("studio")));
    EXPECT_EQ(horizontal.width, kCanvasCX);
    EXPECT_EQ(horizontal.height, kCanvasCY);
    const VideoProbe vertical = probeVideo(ingest.recording(QStringLiteral("studio"), QStringLiteral("vertical")));
    // The vertical stream is 240 wide and 320 high. The main canvas sent to this application by
    // mistake would give the sizes the other way round.
    EXPECT_EQ(vertical.width, kCanvasCY);
    EXPECT_EQ(vertical.height, kCanvasCX);
    EXPECT_EQ(vertical.frameRate, QStringLiteral("30/1"));
    EXPECT_GT(vertical.frames, 30);
}

// Starts three outputs and ends them one by one. After each step the bar has to go by whatever is
// still running, and not by the horizontal stream alone.
TEST_F(OutputsControl, TheStatusBarKeepsTickingWhileOnlyTheVerticalStreamRuns)
{
    openWindow(QStringLiteral("studio"), true);
    VEXOutputHandler &outputs = window->OutputHandler();
    ASSERT_NE(outputs.verticalHandler(), nullptr);
    RIRBasicStatusBar *status = window->Ui()->statusbar;
    status->show();
    ASSERT_TRUE(bothStreamsStartFromTheButton(outputs));
    click("recordButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.RecordingActive(); }, 20000));
    // Sets the starting point: the bar ticks while all three outputs run.
    ASSERT_TRUE(QTest::qWaitFor([&] { return status->Refreshing(); }, 5000));

    // The horizontal side ends, the recording stops: the vertical stream still runs, so the bar ticks on.
    window->StopStreaming(RIRBasic::DualOutputHorizontal);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.streamingActive(VEXOutputHandler::Horizontal); }, 30000));
    ASSERT_TRUE(outputs.streamingActive(VEXOutputHandler::Vertical));
    click("recordButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.RecordingActive(); }, 30000));
    // Longer than one tick of a second, so a bar that had lost sight of the vertical stream would
    // have stopped by the time it is checked.
    QTest::qWait(1500);
    EXPECT_TRUE(outputs.streamingActive(VEXOutputHandler::Vertical));
    EXPECT_TRUE(status->Refreshing()) << "the vertical stream is still an active output";
    screenshot("outputs_vertical_stream_alone");

    // The last output ends here, so now the tick has to stop.
    window->StopStreaming(RIRBasic::DualOutputVertical);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.streamingActive(); }, 30000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !status->Refreshing(); }, 5000)) << "nothing runs: the tick stops";
}

} // namespace

// Follows one statistics frame through a stream and a recording: the first figures, the disk
// estimate, a reset of the counters, both stops and the hiding of the frame. The steps build on
// each other, as the reset needs frames already sent and the estimate needs samples of the running
// recording.
TEST_F(OutputsControl, StatisticsFollowTheStreamAndTheRecording)
{
    openWindow(QStringLiteral("studio"));
    VEXOutputHandler &outputs = window->OutputHandler();
    QDockWidget *dock = window->StatsDock();
    ASSERT_NE(dock, nullptr);
    auto *stats = new RIRBasicStats(dock, false);
    // The dock becomes the parent of the frame and deletes it along with itself, so the test does
    // not.
    dock->setWidget(stats);
    dock->setFloating(true);
    dock->resize(820, 320);
    dock->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dock));
    EXPECT_TRUE(stats->Refreshing()) << "a shown frame refreshes";

    // A frame that goes away without being closed takes its event callback with it:
    // the recording start below reaches only the live frame.
    delete new RIRBasicStats(nullptr, false);

    // Finds a value's label by its object name. The labels are looked up directly, so a renamed
    // one gives null and the test breaks at its first use.
    auto label = [&](const char *name) { return stats->findChild<QLabel *>(QLatin1String(name)); };
    // Row 0 is the stream and row 1 the recording, as the status texts below show. The list is
    // held by reference, so the labels read later are the live ones.
    const QList<RIRBasicStats::OutputLabels> &rows = stats->OutputRows();
    ASSERT_EQ(rows.size(), 2);
    auto tr = [](const char *key) { return QString::fromUtf8(Str(key)); };

    click("streamButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.streamingActive(VEXOutputHandler::Horizontal); }, 20000));
    click("recordButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.RecordingActive(); }, 20000));
    // The estimate needs samples over time, so right after the start the label can only say that
    // it is being worked out.
    EXPECT_EQ(label("diskFullInValue")->text(), tr("Calculating"));
    EXPECT_TRUE(stats->RecordingTimeLeftRunning());

    // Two refreshes 2 s apart give both rows a bitrate and data sent.
    auto bitrateOf = [](const RIRBasicStats::OutputLabels &row) {
        // The number stands before the first space, so "612 kb/s" gives 612. An empty label gives
        // 0, which the wait below takes as not there yet.
        return row.bitrateLabel->text().section(' ', 0, 0).toDouble();
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return bitrateOf(rows[0]) > 0 && bitrateOf(rows[1]) > 0; }, 20000))
        << rows[0].bitrateLabel->text().toStdString() << " " << rows[1].bitrateLabel->text().toStdString();
    EXPECT_EQ(rows[0].statusLabel->text(), tr("Basic.Stats.Status.Raze"));
    EXPECT_EQ(rows[0].statusLabel->property("class").toString(), QStringLiteral("text-success"));
    EXPECT_EQ(rows[1].statusLabel->text(), tr("Basic.Stats.Status.Recording"));
    EXPECT_TRUE(rows[0].sentLabel->text().endsWith(QStringLiteral(" MiB")));
    // Dropped frames come from a network connection, so only the stream's row has such a figure.
    EXPECT_TRUE(rows[1].droppedLabel->text().isEmpty()) << "the recording row has no dropped frames";
    EXPECT_TRUE(label("fpsValue")->text().contains('.'));
    EXPECT_TRUE(label("memoryValue")->text().endsWith(QStringLiteral(" MB")));

    // The free space is the recording folder's, with its class.
    const uint64_t freeBytes = os_get_free_disk_space(recordings.toUtf8().constData());
    const uint64_t gib = 1024ull * 1024ull * 1024ull;
    // Below 1 GiB the class is the danger one, from there up to 5 GiB the warning one, and from 5
    // GiB on there is none. With 3 GiB free, for example, the label has to be in the warning
    // class.
    const QString expectedClass = freeBytes < gib       ? QStringLiteral("text-danger")
                                  : freeBytes < 5 * gib ? QStringLiteral("text-warning")
                                                        : QString();
    EXPECT_EQ(label("diskFreeValue")->property("class").toString(), expectedClass);
    EXPECT_EQ(label("diskFreeValue")->text(), RIRBasicStats::DiskSpaceText(freeBytes));

    // The 30 s tick turns the samples into an estimate.
    stats->RecordingTimeLeft();
    const QString estimate = label("diskFullInValue")->text();
    EXPECT_NE(estimate, tr("Calculating"));
    EXPECT_TRUE(estimate.contains(tr("Hours")) && estimate.contains(tr("Minutes"))) << estimate.toStdString();
    dock->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/statistics-streaming-and-recording.png"));

    // The reset hotkey counts the stream's dropped frames from now.
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(outputs->CurrentStreamOutput()) >= 60; }, 30000));
    // At least 60 frames are out by now. The reset makes this count the new zero without touching
    // the output's own counter.
    window->ResetStatsHotkey();
    const QString dropped = rows[0].droppedLabel->text();
    // The text reads like "0 / 12 (0.0%)", and the third part between the spaces is the total. A
    // total below 60 shows that it was counted from the reset, since more than that had been sent
    // before.
    EXPECT_TRUE(dropped.startsWith(QStringLiteral("0 / "))) << dropped.toStdString();
    EXPECT_LT(dropped.section(' ', 2, 2).toInt(), 60) << dropped.toStdString();
    EXPECT_TRUE(dropped.endsWith(QStringLiteral("(0.0%)"))) << dropped.toStdString();
    EXPECT_TRUE(label("skippedFramesValue")->text().startsWith(QStringLiteral("0 / 0")));

    click("recordButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.RecordingActive(); }, 30000));
    // The estimate belongs to a running recording, so its text and its timer both go with the
    // stop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return label("diskFullInValue")->text().isEmpty(); }, 5000));
    EXPECT_FALSE(stats->RecordingTimeLeftRunning());
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return rows[1].statusLabel->text() == tr("Basic.Stats.Status.Inactive"); }, 10000));
    click("streamButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.streamingActive(); }, 30000));

    dock->hide();
    // Checked without a wait, since the refresh has to stop as part of the hiding.
    EXPECT_FALSE(stats->Refreshing()) << "a hidden frame stops refreshing";
}

// Checks the texts of the figures at the points where they change unit, through static functions
// and so without a window or librir.
TEST(StatisticsTexts, FiguresReadAsTheirUnitsSwitch)
{
    struct Case
    {
        // Both texts are worked out when the table is built, so the loop at the end only compares
        // them.
        QString shown;
        QString expected;
    };
    const uint64_t mib = 1024ull * 1024ull;
    // Exactly 1024 MiB still reads in the smaller unit, and the next byte changes it. The bitrate
    // is tested before rounding: 9999.6 stays in kb/s though it is shown as 10000. For the time
    // left, 900000000000 bytes are 7200000000000 bits, and at 6000 kb/s they last 1200000 seconds,
    // or 333 hours and 20 minutes.
    const Case cases[] = {
        {RIRBasicStats::DiskSpaceText(1024 * mib), QStringLiteral("1024.0 MB")},
        {RIRBasicStats::DiskSpaceText(1024 * mib + 1), QStringLiteral("1.0 GB")},
        {RIRBasicStats::DataSentText(1024 * mib), QStringLiteral("1024.0 MiB")},
        {RIRBasicStats::DataSentText(uint64_t(1024.1 * double(mib))), QStringLiteral("1.0 GiB")},
        {RIRBasicStats::BitrateText(9999.6), QStringLiteral("10000 kb/s")},
        {RIRBasicStats::BitrateText(10000.0), QStringLiteral("10 Mb/s")},
        {RIRBasicStats::TimeLeftText(900000000000ull, 6000.0), QStringLiteral("333 Hours, 20 Minutes")},
        {RIRBasicStats::MakeMissedFramesText(3, 1000, 0.3L), QStringLiteral("3 / 1000 (0.3%)")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.shown, c.expected);
}
