// The main window streams and records from its controls: a fixture
// collection and a profile whose service points at a local nginx RTMP ingest.
// The ingest's recording and the recording file are read back with ffprobe;
// the ingest is stopped mid-stream and started again (reconnecting, then
// live); a refused stream key ends with its stop code's alert; the replay
// buffer saves a file; the virtual camera writes frames; with dual output the
// vertical canvas reaches its own ingest application at the vertical size.
#include <RIRBasic.h>
#include <RIRBasicStatusBar.h>
#include <ui_RIRBasic.h>

#include <RIRApp.h>
#include <VEXAlertView.h>
#include <VEXDialogButtonBox.h>
#include <VEXErrorHandler.h>

#include <vex-media-servers.h>
#include <vex-modal-answer.h>

#include <rir/rir-module.h>
#include <rir/rir-vertical.h>
#include <rir/rir.h>

#include "vex-test-x11.h"
#include "vex-bundle-module.h"
#include <global-vars.h>

#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <cstdlib>
#include <vex-test-files.h>

namespace {

using vex::test::writeFile;

constexpr int kCanvasCX = 320;
constexpr int kCanvasCY = 240;

using vex::test::openBundleModule;

QString userPath(const char *relative)
{
    char path[1024];
    if (GetAppConfigPath(path, sizeof(path), relative) <= 0)
        return {};
    return QString::fromUtf8(path);
}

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
    probe.frames = stream["nb_read_frames"].toString().toInt();
    return probe;
}

rir_service_t *customService(const QString &server, const QString &key)
{
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "server", server.toUtf8().constData());
    rir_data_set_string(settings, "key", key.toUtf8().constData());
    rir_service_t *service = rir_service_create("rtmp_custom", "test_service", settings, nullptr);
    rir_data_release(settings);
    return service;
}

class ProductWindow : public RIRBasic
{
public:
    using RIRBasic::RIRBasic;

protected:
    bool IsProductWindowReady() const override { return true; }
};

class OutputsControl : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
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
        ingest.add_application(QStringLiteral("vertical"));
        ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
        ASSERT_EQ(config_open(&global, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        config_set_string(global, "Basic", "Profile", "Untitled");
        config_set_string(global, "Basic", "ProfileDir", "Untitled");
        config_set_string(global, "Basic", "SceneCollection", "Fixture");
        config_set_string(global, "Basic", "SceneCollectionFile", "fixture");
        SetGlobalConfig(global);

        recordings = folder.filePath("recordings");
        QDir().mkpath(recordings);
        collectionPath = userPath("VexilRazeStudio/basic/scenes/fixture.json");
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
        writeFile(collectionPath, "{" + scene + ", \"dualOutput\": {" + scene + "}}");
        writeProfile(QStringLiteral("Stream"));
    }

    void TearDown() override
    {
        if (window) {
            window->ClearSceneData();
            window.reset();
        }
        vex_set_dual_output_on(false);
        SetGlobalConfig(nullptr);
        config_close(global);
        ingest.stop();
    }

    void writeProfile(const QString &quality)
    {
        writeFile(userPath("VexilRazeStudio/basic/profiles/Untitled/basic.ini"),
                  QStringLiteral("[General]\nName=Untitled\n[Video]\nBaseCX=%1\nBaseCY=%2\nOutputCX=%1\nOutputCY=%2\n"
                                 "BaseCXV=%2\nBaseCYV=%1\nOutputCXV=%2\nOutputCYV=%1\nFPSType=1\nFPSInt=30\n"
                                 "ColorFormat=NV12\n[Output]\nMode=Simple\nRetryDelay=1\nMaxRetries=40\n"
                                 "[SimpleOutput]\nFilePath=%3\nRecFormat2=mkv\nRecQuality=%4\nVBitrate=600\n"
                                 "RecRB=true\nRecRBTime=5\nRecEncoder=x264\n")
                      .arg(kCanvasCX)
                      .arg(kCanvasCY)
                      .arg(recordings, quality)
                      .toUtf8());
    }

    void openWindow(const QString &key, bool dual = false)
    {
        window = std::make_unique<ProductWindow>();
        ASSERT_TRUE(window->InitBasicConfig());
        ASSERT_TRUE(window->ResetAudio());
        vex_set_dual_output_on(dual);
        ASSERT_EQ(window->ResetVideo(), RIR_VIDEO_SUCCESS);
        window->InitVirtualCamAvailability();
        window->InitPrimitives();
        window->Load(collectionPath.toUtf8().constData());
        window->DeferSaveEnd();
        window->ConnectPreviewDisplay();
        rir_service_t *service = customService(ingest.server_url(), key);
        window->SetService(service);
        rir_service_release(service);
        if (dual) {
            rir_service_t *vertical = customService(ingest.application_url(QStringLiteral("vertical")), key);
            window->setVerticalService(vertical);
            rir_service_release(vertical);
        }
        window->ResetOutputs();
        ASSERT_TRUE(bool(window->OutputHandler()));
        window->resize(1000, 960);
        window->move(0, 0);
        window->show();
        window->ControlsDock()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    QPushButton *control(const char *name)
    {
        auto *button = window->ControlsDock()->findChild<QPushButton *>(QString::fromLatin1(name));
        EXPECT_NE(button, nullptr) << name;
        return button;
    }

    void click(const char *name)
    {
        QPushButton *button = control(name);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Frames sent by an output, read on the main thread.
    static int framesOf(rir_output_t *output) { return output ? rir_output_get_total_frames(output) : 0; }

    void screenshot(const char *name)
    {
        QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
        window->raise();
        QGuiApplication::primaryScreen()
            ->grabWindow(window->winId())
            .save(QStringLiteral(VEX_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name)));
    }

    QTemporaryDir folder;
    QString recordings;
    QString collectionPath;
    config_t *global = nullptr;
    vex::test::RtmpIngest ingest;
    std::unique_ptr<ProductWindow> window;
};

TEST_F(OutputsControl, StreamsAndRecordsFromTheControlsAndReconnects)
{
    openWindow(QStringLiteral("studio"));
    VEXOutputHandler &outputs = window->OutputHandler();

    click("streamButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.streamingActive(VEXOutputHandler::Horizontal); }, 20000));
    EXPECT_EQ(window->getState(0), 1);
    EXPECT_TRUE(window->IsStreamingActive());
    click("recordButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.RecordingActive(); }, 20000));
    EXPECT_EQ(window->getState(4), 1);
    // The flags are set on librir's threads; the window hears of it a moment later.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return control("streamButton")->text() == QTStr("Basic.Main.StopStreaming"); }, 10000));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return control("recordButton")->text() == QTStr("Basic.Main.StopRecording"); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(outputs->CurrentStreamOutput()) >= 60; }, 30000));
    screenshot("outputs_streaming_and_recording");

    // The ingest goes away: the window shows the reconnecting state, then live again.
    ingest.stop();
    auto *status = window->Ui()->statusbar;
    ASSERT_TRUE(QTest::qWaitFor([&] { return status->Reconnecting(); }, 30000));
    const QString live = QCoreApplication::translate("RIRBasic", "Basic.StatusBar.Live");
    EXPECT_NE(status->StreamStateText(), live);
    EXPECT_FALSE(status->StreamStateText().isEmpty());
    screenshot("outputs_reconnecting");
    EXPECT_TRUE(outputs.StreamingActive());
    QString error;
    ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !status->Reconnecting(); }, 60000));
    EXPECT_EQ(status->StreamStateText(), live);
    const int resumed = framesOf(outputs->CurrentStreamOutput());
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(outputs->CurrentStreamOutput()) >= resumed + 60; }, 30000));

    click("streamButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.streamingActive(); }, 30000));
    click("recordButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.RecordingActive(); }, 30000));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return control("streamButton")->text() == QTStr("Basic.Main.StartStreaming"); }, 10000));
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return control("recordButton")->text() == QTStr("Basic.Main.StartRecording"); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->ActiveOutputCount() == 0; }, 5000));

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
    EXPECT_GT(file.frames, 120);
}

TEST_F(OutputsControl, TheCommandLinesSceneAndRecordingAreTakenOnceWithTheWindow)
{
    QByteArray file = vex::test::readFile(collectionPath);
    file.replace(R"("scene_order": [{"name": "Main"}],)", R"("scene_order": [{"name": "Main"}, {"name": "Second"}],)");
    file.replace(R"("sources": [)", R"("sources": [
    {"id": "scene", "versioned_id": "scene", "name": "Second", "settings": {"id_counter": 0, "items": []}},)");
    writeFile(collectionPath, file);
    GlobalVars::opt_starting_scene = "Second";
    GlobalVars::opt_start_recording = true;

    openWindow(QStringLiteral("unused"));
    EXPECT_STREQ(rir_source_get_name(window->GetCurrentSceneSource()), "Second");
    EXPECT_TRUE(GlobalVars::opt_starting_scene.empty()) << "taken by the first load";
    window->StartOutputsFromCommandLine();
    EXPECT_FALSE(GlobalVars::opt_start_recording) << "taken once";
    VEXOutputHandler &outputs = window->OutputHandler();
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.RecordingActive(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(outputs->fileOutput) >= 60; }, 30000));
    click("recordButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.RecordingActive(); }, 30000));
    EXPECT_GT(probeVideo(QString::fromStdString(outputs->lastRecordingPath)).frames, 30);
}

TEST_F(OutputsControl, RecordingWithItsOwnEncoderPausesAndResumes)
{
    writeProfile(QStringLiteral("Small"));
    openWindow(QStringLiteral("unused"));
    VEXOutputHandler &outputs = window->OutputHandler();
    click("recordButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.RecordingActive(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->PauseButton() != nullptr; }, 10000));
    // While an output runs, a settings change only updates the handlers.
    const BasicOutputHandler *handler = outputs.operator->();
    window->ResetOutputs();
    EXPECT_EQ(outputs.operator->(), handler);
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(outputs->fileOutput) >= 30; }, 30000));
    QTest::mouseClick(window->PauseButton(), Qt::LeftButton);
    EXPECT_TRUE(recording_paused);
    EXPECT_TRUE(rir_output_paused(outputs->fileOutput));
    EXPECT_TRUE(window->PauseButton()->isChecked());
    QTest::mouseClick(window->PauseButton(), Qt::LeftButton);
    EXPECT_FALSE(recording_paused);
    EXPECT_FALSE(rir_output_paused(outputs->fileOutput));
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

TEST_F(OutputsControl, RefusedStreamKeyEndsWithItsStopCodesAlert)
{
    // A publisher already holds the name: the ingest refuses a second one.
    QProcess holder;
    holder.start(QStringLiteral("ffmpeg"),
                 {"-loglevel", "error", "-re", "-f", "lavfi", "-i", "testsrc=size=160x120:rate=10", "-c:v", "libx264",
                  "-preset", "ultrafast", "-f", "flv", ingest.server_url() + QStringLiteral("/taken")});
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return QFileInfo(ingest.recording(QStringLiteral("taken"))).size() > 0; }, 20000));
    openWindow(QStringLiteral("taken"));
    // The alert box opens over the visible window: answer it as a user would.
    int alerts = 0;
    VEXAlertView::setRunHook([&](VEXAlertView *) {
        vex::test::answerNextModal<VEXAlertView>(
            [](VEXAlertView *box) { box->buttonBox()->buttons().first()->click(); }, &alerts);
    });
    click("streamButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->LastStreamAlert().isEmpty(); }, 30000));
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

TEST_F(OutputsControl, ReplayBufferSavesAndVirtualCameraWritesFrames)
{
    openWindow(QStringLiteral("unused"));
    VEXOutputHandler &outputs = window->OutputHandler();
    ASSERT_NE(outputs->replayBuffer.Get(), nullptr);
    click("replayBufferButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.ReplayBufferActive(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(outputs->replayBuffer) >= 60; }, 30000));
    window->ReplayBufferSave();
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
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "path", frames.toUtf8().constData());
    rir_output_update(outputs->virtualCam, settings);
    rir_data_release(settings);
    click("virtualCamButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.VirtualCamActive(); }, 20000));
    const qint64 frameSize = kCanvasCX * kCanvasCY * 3 / 2;
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(frames).size() >= frameSize * 20; }, 30000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return control("virtualCamButton")->text() == QTStr("Basic.Main.StopVirtualCam"); }, 10000));
    click("virtualCamButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.VirtualCamActive(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs->virtualCamVideo == nullptr; }, 5000));
    EXPECT_EQ(QFileInfo(frames).size() % frameSize, 0);
}

TEST_F(OutputsControl, DualOutputStreamsTheVerticalCanvasToItsOwnApplication)
{
    openWindow(QStringLiteral("studio"), true);
    VEXOutputHandler &outputs = window->OutputHandler();
    ASSERT_NE(outputs.verticalHandler(), nullptr);
    click("streamButton");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return outputs.streamingActive(VEXOutputHandler::Horizontal) &&
                   outputs.streamingActive(VEXOutputHandler::Vertical);
        },
        20000));
    EXPECT_TRUE(window->IsVerticalStreamingActive());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return framesOf(outputs->CurrentStreamOutput()) >= 60 &&
                   framesOf(outputs.verticalHandler()->CurrentStreamOutput()) >= 60;
        },
        30000));
    EXPECT_STREQ(rir_output_get_name(outputs.verticalHandler()->streamOutput), "simple_stream_1");

    // A video reset while live is refused before the vertical canvas is touched: it is not
    // rebuilt and both streams go on.
    QSignalSpy verticalRebuilt(window.get(), &RIRBasic::VerticalCanvasResized);
    EXPECT_EQ(window->ResetVideo(), RIR_VIDEO_CURRENTLY_ACTIVE);
    EXPECT_EQ(verticalRebuilt.count(), 0);
    EXPECT_TRUE(window->HasVerticalView());
    const int verticalFrames = framesOf(outputs.verticalHandler()->CurrentStreamOutput());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return framesOf(outputs.verticalHandler()->CurrentStreamOutput()) >= verticalFrames + 30; }, 20000));
    EXPECT_TRUE(outputs.streamingActive(VEXOutputHandler::Vertical));
    click("streamButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.streamingActive(); }, 30000));

    const VideoProbe horizontal = probeVideo(ingest.recording(QStringLiteral("studio")));
    EXPECT_EQ(horizontal.width, kCanvasCX);
    EXPECT_EQ(horizontal.height, kCanvasCY);
    const VideoProbe vertical = probeVideo(ingest.recording(QStringLiteral("studio"), QStringLiteral("vertical")));
    EXPECT_EQ(vertical.width, kCanvasCY);
    EXPECT_EQ(vertical.height, kCanvasCX);
    EXPECT_EQ(vertical.frameRate, QStringLiteral("30/1"));
    EXPECT_GT(vertical.frames, 30);
}

} // namespace
