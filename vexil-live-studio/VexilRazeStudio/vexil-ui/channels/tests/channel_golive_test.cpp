// Going live and recording through the go-live panel and the channel store's
// states with the real main window under Xvfb: the panel's buttons, the
// store's start command and a hotkey all take the panel's path and the
// machines' steps, and the stream reaches a local nginx RTMP ingest.
#include "vex-test-x11.h"
#include <GoRazePannel.h>
#include <VEXAddingFrame.h>
#include <VEXChannelCommands.h>
#include <channels-resources.h>

#include <RIRApp.h>
#include <RIRBasic.h>
#include <VEXAlertView.h>
#include <VEXChannelDataAPI.h>
#include <VEXSyncServerManager.h>
#include <channel-names.h>
#include <vex-app-info.h>
#include <VEXRazeEndDialog.h>
#include <VEXDialogButtonBox.h>
#include <VEXErrorHandler.h>
#include <main-window-text.h>
#include <vex_channel_const.h>
#include <platform.h>

#include <vex-bundle-module.h>
#include <vex-frontend-api.h>
#include <vex-media-servers.h>
#include <vex-modal-answer.h>
#include <vex-raze-info-runner.h>
#include <vex-golive-stand-in.h>
#include <vex-multitrack-service.h>
#include <vex-rtmp-receiver.h>
#include <vex-test-files.h>

#include <rir/rir-hotkey.h>
#include <rir/rir.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonObject>
#include <QScopeGuard>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

using vex::test::openBundleModule;
using vex::test::writeFile;

// A result of zero or less from GetAppConfigPath() means that no path was written, and gives an
// empty string.
QString userPath(const char *relative)
{
    char path[1024];
    return GetAppConfigPath(path, sizeof(path), relative) > 0 ? QString::fromUtf8(path) : QString();
}

// The real main window with a single answer replaced: it reports itself ready although the test
// builds no product window around it.
class MainWindow : public RIRBasic
{
public:
    using RIRBasic::RIRBasic;

protected:
    bool IsProductWindowReady() const override { return true; }
};

// A missing output counts as zero frames, so a wait may start polling before the stream output
// exists.
int framesOf(rir_output_t *output)
{
    return output ? rir_output_get_total_frames(output) : 0;
}

// Finds a hotkey by its registered name. The C callback cannot capture anything, so the struct
// carries the wanted name in and the id out. Returning true continues the search and false ends it
// at the first match; without a match the invalid id remains.
rir_hotkey_id hotkeyNamed(const char *name)
{
    struct Search
    {
        const char *name;
        rir_hotkey_id id = RIR_INVALID_HOTKEY_ID;
    } search{name};
    rir_enum_hotkeys(
        [](void *data, rir_hotkey_id id, rir_hotkey_t *key) {
            auto *s = static_cast<Search *>(data);
            if (strcmp(rir_hotkey_get_name(key), s->name) != 0)
                return true;
            s->id = id;
            return false;
        },
        &search);
    return search.id;
}

// The product's channel commands, except that the output is never told to
// stop: the broadcast then hangs in its stopping state until it is forced.
class StopThatHangs : public IChannelCommands
{
public:
    // Everything but toStopRaze() is passed on to the installed commands, so checks, start and
    // recording behave as usual. A method added to the interface has to be forwarded here too.
    IChannelCommands *base = VEXChannelCommands::instance();
    bool stopAsked = false;

    bool startStreamingCheck() override { return base->startStreamingCheck(); }
    bool toGoRaze() override { return base->toGoRaze(); }
    bool stopStreamingCheck() override { return base->stopStreamingCheck(); }
    // Only notes the request. A test waits for this flag to know that the stop has got as far as
    // the output.
    void toStopRaze() override { stopAsked = true; }
    bool startRecordCheck() override { return base->startRecordCheck(); }
    bool toRecord() override { return base->toRecord(); }
    bool stopRecordCheck() override { return base->stopRecordCheck(); }
    bool toTryStopRecord() override { return base->toTryStopRecord(); }
    void resetAllChannels() override { base->resetAllChannels(); }
    void refreshAllChannels() override { base->refreshAllChannels(); }
    bool updateChannelInfoFromNet(const QString &uuid) override { return base->updateChannelInfoFromNet(uuid); }
    void resetExpiredChannel(const QString &uuid, bool toAsk) override { base->resetExpiredChannel(uuid, toAsk); }
    void reloginChannel(const QString &name, bool show, const QVariant &error) override
    {
        base->reloginChannel(name, show, error);
    }
    void handleEmptyChannel(const QString &uuid) override { base->handleEmptyChannel(uuid); }
    void exclusiveChannelCheckAndVerify(const QVariantMap &record) override
    {
        base->exclusiveChannelCheckAndVerify(record);
    }
    bool isExclusiveChannel(const QString &uuid) override { return base->isExclusiveChannel(uuid); }
    void showResolutionTips(const QString &name) override { base->showResolutionTips(name); }
    void sendChannelData(const QVariantMap &data) override { base->sendChannelData(data); }
    void sendLoadingState(bool loading) override { base->sendLoadingState(loading); }
    QStringList supportedPlatforms() override { return base->supportedPlatforms(); }
    bool isPresetRTMP(const QString &url) override { return base->isPresetRTMP(url); }
    void updatePlatformViewerCount() override { base->updatePlatformViewerCount(); }
    bool isStopForExit() override { return base->isStopForExit(); }
    void showEndView(bool isRecord, bool byRequest) override { base->showEndView(isRecord, byRequest); }
    void clearService(const QString &name) override { base->clearService(name); }
    void doChannelInitialized() override { base->doChannelInitialized(); }
};

// Answers the next alert with the button and keeps its text.
void answerAlert(QDialogButtonBox::StandardButton button, QString *text = nullptr, int *seen = nullptr)
{
    // Has to be armed before the action that opens the alert, because that action returns only
    // once the modal alert is closed. The text is copied before the button is clicked, while the
    // alert is still open. The variables behind text and seen must live until then.
    vex::test::answerNextModal<VEXAlertView>(
        [button, text](VEXAlertView *box) {
            if (text)
                *text = box->messageLabel()->text();
            box->buttonBox()->button(button)->click();
        },
        seen);
}

// Every test gets its own folder, settings, ingest server and panel, while the store is one shared
// instance that has to be emptied afterwards. SetUp() does not open the window: a test first adds
// its channels or profile settings and then calls openWindow(), which reads them.
class ChannelGoLive : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The core is started once for the whole suite and shut down after the last test; the
        // windows and outputs of the single tests come and go in between.
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        ASSERT_TRUE(openBundleModule("rir-image-source"));
        VEXErrorHandler::setDownloadedPathOverride(QString());
        VEXErrorHandler::instance()->loadJson();
    }
    static void TearDownTestSuite() { rir_shutdown(); }

    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
        // The temporary folder is new and holds no global.ini, so the open mode has to create the
        // file.
        ASSERT_EQ(config_open(&global, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        // These names lead to the files written below: "fixture" is fixture.json among the scenes,
        // and "Untitled" is the profile folder that holds basic.ini. Change a name and its path
        // together.
        config_set_string(global, "Basic", "Profile", "Untitled");
        config_set_string(global, "Basic", "ProfileDir", "Untitled");
        config_set_string(global, "Basic", "SceneCollection", "Fixture");
        config_set_string(global, "Basic", "SceneCollectionFile", "fixture");
        SetGlobalConfig(global);
        const QString recordings = folder.filePath("recordings");
        QDir().mkpath(recordings);
        collectionPath = userPath("VexilRazeStudio/basic/scenes/fixture.json");
        // One scene with one colour source. The scene's item finds the source by the name "Back",
        // so both places must agree, and at 640 by 640 it covers the whole 320 by 240 canvas.
        writeFile(collectionPath, QByteArray(R"({
  "current_scene": "Main", "current_program_scene": "Main", "name": "Fixture",
  "scene_order": [{"name": "Main"}], "version": 2, "current_transition": "",
  "sources": [
    {"id": "scene", "versioned_id": "scene", "name": "Main", "settings": {"id_counter": 1,
     "items": [{"name": "Back", "id": 1, "pos": {"x": 0, "y": 0}, "visible": true}]}},
    {"id": "color_source", "versioned_id": "color_source_v3", "name": "Back",
     "settings": {"color": 4282400832, "width": 640, "height": 640}}]})"));
        // A small picture and the x264 software encoder let the tests run without encoding
        // hardware. The mkv format is what newestRecording() searches for, so a change here needs
        // one there. The placeholder %1 becomes this test's recording folder.
        writeFile(userPath("VexilRazeStudio/basic/profiles/Untitled/basic.ini"),
                  QStringLiteral("[General]\nName=Untitled\n[Video]\nBaseCX=320\nBaseCY=240\nOutputCX=320\n"
                                 "OutputCY=240\nFPSType=0\nFPSCommon=24 NTSC\nColorFormat=NV12\n[Output]\n"
                                 "Mode=Simple\n[SimpleOutput]\nFilePath=%1\nRecFormat2=mkv\nRecQuality=Stream\n"
                                 "VBitrate=600\nRecEncoder=x264\n")
                      .arg(recordings)
                      .toUtf8());

        vex_channels_init_resources();
        // A recording's end view closes as a user would.
        VEXRazeEndDialog::setRunHook(
            [](VEXRazeEndDialog *dialog) { QTimer::singleShot(100, dialog, &QDialog::reject); });
        VEXChannelCommands::install();
        store = VEXChannelDataAPI::getInstance();
        panel = std::make_unique<GoRazePannel>();
        panel->resize(327, 52);
        // As the status bar wires it.
        QObject::connect(store, &VEXChannelDataAPI::holdOnGolive, panel.get(), &GoRazePannel::holdOnAll,
                         Qt::QueuedConnection);
        panel->show();
        // Every announcement is appended, so a test can compare the whole sequence and not just
        // the last state. The tracer is the connection's context: when the fixture goes, the
        // connection goes with it, while the store lives on.
        QObject::connect(store, &VEXChannelDataAPI::razeStateChanged, &tracer,
                         [this](int state) { broadcastStates << state; });
        QObject::connect(store, &VEXChannelDataAPI::recordingChanged, &tracer,
                         [this](int state) { recordStates << state; });
    }

    void TearDown() override
    {
        // TearDown() also runs after a failed assertion, so the window may be missing and the
        // outputs may still be running.
        if (window) {
            VEXOutputHandler &outputs = window->OutputHandler();
            if (outputs && outputs.Active()) {
                // Both outputs are told to stop with force and then waited for, since they end in
                // their own time.
                outputs.StopStreaming(true, VEXOutputHandler::Both);
                outputs.StopRecording(true);
                EXPECT_TRUE(QTest::qWaitFor([&] { return !outputs.Active(); }, 30000));
            }
            // The window is kept until the store is idle again, so the last steps of a stop do not
            // meet a window that is gone.
            EXPECT_TRUE(QTest::qWaitFor([this] { return store->currentBroadcastState() == 0; }, 10000));
            window->ClearHotkeys();
            window->ClearSceneData();
            window.reset();
        }
        // The hooks are static and outlast the test, and some capture a test's local variables.
        // Clearing them here covers a test that returned before doing so itself.
        VEXAlertView::setRunHook({});
        VEXRazeEndDialog::setRunHook({});
        store->clearAll();
        // Puts the product's commands back when a test ended before its own last line could.
        if (store->channelCommands() != VEXChannelCommands::instance())
            store->setChannelCommands(VEXChannelCommands::instance());
        panel.reset();
        // The shared pointer is reset before the file is closed, so GetGlobalConfig-style users
        // are not left with a closed configuration.
        SetGlobalConfig(nullptr);
        config_close(global);
        ingest.stop();
    }

    void openWindow()
    {
        // A broadcast goes to a selected channel: one to the ingest unless the test chose its own.
        if (store->currentSelectedCount() == 0) {
            using namespace channel_data;
            // The channel goes into the store as valid and enabled, with the ingest's address and
            // the same key as the service set further down.
            QVariantMap record =
                createDefaultChannelInfoMap(QStringLiteral("Custom RTMP"), RTMPType, QStringLiteral("Ingest"));
            record.insert(g_channelRtmpUrl, ingest.server_url());
            record.insert(g_streamKey, QStringLiteral("channels"));
            record.insert(g_channelStatus, int(Valid));
            record.insert(g_channelUserStatus, int(Enabled));
            store->setChannelData(record.value(g_channelUUID).toString(), record);
        }
        window = std::make_unique<MainWindow>();
        // The order matters: the basic configuration supplies the video size and output settings
        // for the steps below, audio and video exist before the scenes load, and the outputs are
        // set up once the service is known.
        ASSERT_TRUE(window->InitBasicConfig());
        ASSERT_TRUE(window->ResetAudio());
        ASSERT_EQ(window->ResetVideo(), RIR_VIDEO_SUCCESS);
        window->InitPrimitives();
        window->InitRIRCallbacks();
        window->Load(collectionPath.toUtf8().constData());
        window->DeferSaveEnd();
        window->ConnectPreviewDisplay();
        // The local references to settings and service are released as soon as each has been
        // handed on. The key "channels" is also the name under which the tests ask the ingest for
        // its recording.
        rir_data_t *settings = rir_data_create();
        rir_data_set_string(settings, "server", ingest.server_url().toUtf8().constData());
        rir_data_set_string(settings, "key", "channels");
        rir_service_t *service = rir_service_create("rtmp_custom", "channels_service", settings, nullptr);
        rir_data_release(settings);
        window->SetService(service);
        rir_service_release(service);
        window->ResetOutputs();
        ASSERT_TRUE(bool(window->OutputHandler()));
        window->InitHotkeys();
        window->CreateHotkeys();
        window->resize(1000, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The output events reach the store as the product window hands them on.
        rir_frontend_add_event_callback(
            [](rir_frontend_event event, void *) { VEXChannelCommands::onFrontendEvent(int(event)); }, this);
    }

    void screenshot(const char *name)
    {
        // grab() draws the widget itself, so the picture does not depend on what covers the window
        // on screen.
        QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
        window->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name)));
    }

    void panelScreenshot(const char *name)
    {
        QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
        panel->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/go-live-panel-%1.png").arg(QLatin1String(name)));
    }

    // Press and release are delivered before this returns. An alert opened by the click has
    // therefore been answered by then, and the tests can read its text and count on the next line.
    void click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    QString newestRecording() const
    {
        // QDir::Time sorts the newest file first, so after several recordings the latest is
        // returned; an empty string means that none exists yet.
        const QFileInfoList files =
            QDir(folder.filePath("recordings")).entryInfoList({QStringLiteral("*.mkv")}, QDir::Files, QDir::Time);
        return files.isEmpty() ? QString() : files.first().absoluteFilePath();
    }

    // The state is entered and its announcement has reached this thread.
    bool waitForState(int state) const
    {
        // An empty list ends with nothing. Clearing broadcastStates before a step therefore makes
        // the wait ask for a new announcement: with the store resting at 0 and the list cleared,
        // waiting for 0 does not succeed at once.
        return QTest::qWaitFor(
            [this, state] { return store->currentBroadcastState() == state && broadcastStates.endsWith(state); },
            30000);
    }

    // Deletes the folder with its settings and recordings when the fixture is destroyed, after
    // TearDown() has closed the configuration in it.
    QTemporaryDir folder;
    QString collectionPath;
    config_t *global = nullptr;
    vex::test::RtmpIngest ingest;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<GoRazePannel> panel;
    VEXChannelDataAPI *store = nullptr;
    QObject tracer;
    QList<int> broadcastStates;
    QList<int> recordStates;
};

TEST_F(ChannelGoLive, TheStoresStartAndStopTakeTheStatesAndTheStreamReachesTheIngest)
{
    openWindow();
    VEXOutputHandler &outputs = window->OutputHandler();
    // The store's signal asks for the start here, without the panel's button being touched.
    emit store->toStartBroadcast();
    ASSERT_TRUE(waitForState(4)) << "state " << store->currentBroadcastState();
    EXPECT_TRUE(store->isLiving());
    // The whole list is compared, so a repeated or additional state fails the test as well as a
    // missing one.
    EXPECT_EQ(broadcastStates, (QList<int>{1, 2, 4}));
    // Thirty frames at 24 NTSC are about 1.25 seconds of video, which shows that the stream keeps
    // running after it has been announced.
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(outputs->CurrentStreamOutput()) >= 30; }, 30000));
    screenshot("channel-store-live");

    // A second start while live changes nothing.
    emit store->toStartBroadcast();
    // Nothing is expected to happen, so there is no condition to wait for; the pause gives a
    // wrongly accepted start time to show.
    QTest::qWait(200);
    EXPECT_EQ(store->currentBroadcastState(), 4);

    // Leaves only the states of the stop for the comparison below.
    broadcastStates.clear();
    // The 2 asks for both outputs, the value of kStopBothOutputs.
    emit store->toStopBroadcast(2);
    // The output ends before the store has gone through its closing states, so the two ends are
    // waited for separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.StreamingActive(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return broadcastStates.endsWith(0); }, 30000));
    EXPECT_EQ(broadcastStates, (QList<int>{5, 6, 7, 8, 9, 0}));
    EXPECT_FALSE(store->isLiving());
    screenshot("channel-store-stopped");
    // The ingest is stopped first so that it is done with its file when the size is read.
    // TearDown() stops it again, so stop() has to bear a second call.
    ingest.stop();
    EXPECT_GT(QFileInfo(ingest.recording(QStringLiteral("channels"))).size(), 0);
}

TEST_F(ChannelGoLive, AHotkeyStartAndARecordingTakeTheSameStates)
{
    openWindow();
    VEXOutputHandler &outputs = window->OutputHandler();
    const rir_hotkey_id start = hotkeyNamed("VEXBasic.StartStreaming");
    ASSERT_NE(start, RIR_INVALID_HOTKEY_ID);
    // F5 without modifiers, bound to the start hotkey as its single combination.
    rir_key_combination_t key{0, RIR_KEY_F5};
    rir_hotkey_load_bindings(start, &key, 1);
    // The key events come from a thread other than the test's, so the start has to find its way to
    // the window's thread. The join makes sure that both events are in before the wait begins.
    std::thread([key] {
        rir_hotkey_inject_event(key, true);
        rir_hotkey_inject_event(key, false);
    }).join();
    ASSERT_TRUE(waitForState(4)) << "state " << store->currentBroadcastState();
    EXPECT_EQ(broadcastStates, (QList<int>{1, 2, 4}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(outputs->CurrentStreamOutput()) >= 30; }, 30000));

    emit store->toStartRecord();
    // At state 3 the recording runs, as the check of the output below confirms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recordStates.endsWith(3); }, 30000));
    EXPECT_TRUE(outputs.RecordingActive());
    screenshot("channel-store-live-and-recording");
    emit store->toStopRecord();
    // The size keeps a start that fell straight back, {1, 0} with two entries, from passing for a
    // finished recording.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recordStates.endsWith(0) && recordStates.size() > 4; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.RecordingActive(); }, 30000));
    EXPECT_EQ(recordStates, (QList<int>{1, 2, 3, 4, 5, 6, 0}));
    EXPECT_FALSE(outputs.RecordingActive());

    // The stream is still running at this point: ending the recording must not have ended the
    // broadcast.
    emit store->toStopBroadcast(2);
    ASSERT_TRUE(waitForState(0));
    EXPECT_FALSE(outputs.StreamingActive());
}

TEST_F(ChannelGoLive, TheGoLiveButtonShowsItsLoadingFrameThenFinishAndFinishingStopsTheStream)
{
    using namespace channel_data;
    // One custom RTMP channel to the ingest, selected.
    store->resetInitializeState(true);
    // The store is shared by the tests, so channels left in it would be selected along with the
    // one added here.
    store->clearAll();
    QVariantMap record = createDefaultChannelInfoMap(QStringLiteral("Custom RTMP"), RTMPType, QStringLiteral("Ingest"));
    record.insert(g_channelRtmpUrl, ingest.server_url());
    record.insert(g_streamKey, QStringLiteral("channels"));
    record.insert(g_channelStatus, int(Valid));
    record.insert(g_channelUserStatus, int(Enabled));
    store->setChannelData(record.value(g_channelUUID).toString(), record);
    // openWindow() finds a selected channel and adds none, so the broadcast has exactly the one
    // above.
    openWindow();
    VEXOutputHandler &outputs = window->OutputHandler();
    QPushButton *golive = panel->goliveButton();
    EXPECT_EQ(golive->text(), QTStr("Channels.GoRaze"));
    EXPECT_TRUE(golive->isEnabled());
    panelScreenshot("ready");

    click(golive);
    // Read straight after the click, with no wait between: the button has to be locked and the
    // loading frame shown by the click itself, before the first state arrives.
    EXPECT_FALSE(golive->isEnabled());
    EXPECT_TRUE(panel->goliveLoading()->isVisible());
    EXPECT_TRUE(panel->goliveLoading()->isRunning());
    panelScreenshot("starting");
    ASSERT_TRUE(waitForState(4)) << "state " << store->currentBroadcastState();
    EXPECT_EQ(broadcastStates, (QList<int>{1, 2, 4}));
    // The frame may go a little later than the state is announced, so it gets a wait of its own
    // before the button is examined.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->goliveLoading()->isVisible(); }, 10000));
    EXPECT_EQ(golive->text(), QTStr("Channels.FinishRaze"));
    EXPECT_TRUE(golive->isChecked());
    EXPECT_TRUE(golive->isEnabled());
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(outputs->CurrentStreamOutput()) >= 30; }, 30000));
    panelScreenshot("live");
    screenshot("channel-panel-live");

    broadcastStates.clear();
    // The same button now finishes the broadcast; its checked state tells the two roles apart.
    click(golive);
    EXPECT_FALSE(golive->isEnabled());
    EXPECT_TRUE(panel->goliveLoading()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.StreamingActive(); }, 30000));
    ASSERT_TRUE(waitForState(0));
    EXPECT_EQ(broadcastStates, (QList<int>{5, 6, 7, 8, 9, 0}));
    // Once the frame has gone, the panel must look as it did before the first click, ready for
    // another start.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->goliveLoading()->isVisible(); }, 10000));
    EXPECT_EQ(golive->text(), QTStr("Channels.GoRaze"));
    EXPECT_FALSE(golive->isChecked());
    EXPECT_TRUE(golive->isEnabled());
    panelScreenshot("finished");
    ingest.stop();
    EXPECT_GT(QFileInfo(ingest.recording(QStringLiteral("channels"))).size(), 0);
    store->clearAll();
}

TEST_F(ChannelGoLive, AMultitrackGoLiveStartsNoStreamWhenItsSetUpFailsAndGoesLiveWhenItSucceeds)
{
    // Two local servers take part: one answers the request for the multitrack configuration, the
    // other receives the video.
    vex::test::GoLiveStandIn configService;
    vex::test::RtmpReceiver receiver;
    QString error;
    ASSERT_TRUE(configService.start(&error)) << error.toStdString();
    ASSERT_TRUE(receiver.start(&error)) << error.toStdString();
    // Multitrack video switched on in the profile, for a Twitch service that asks the stand-in.
    const QString profile = userPath("VexilRazeStudio/basic/profiles/Untitled/basic.ini");
    // Appended to the profile that SetUp() wrote, and before openWindow(), because the window
    // reads the profile when it opens. The check after opening confirms that the setting arrived.
    QFile file(profile);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("[Stream1]\nEnableMultitrackVideo=true\n");
    file.close();
    openWindow();
    ASSERT_TRUE(config_get_bool(window->ProfileConfig(), "Stream1", "EnableMultitrackVideo"));
    {
        // Replaces the custom service that openWindow() has set; the block ends the local
        // reference once the window has the service.
        rir_service_t *service = vex::test::multitrackTwitchService(configService.url());
        window->SetService(service);
        rir_service_release(service);
    }
    VEXOutputHandler &outputs = window->OutputHandler();
    QPushButton *golive = panel->goliveButton();
    // Every alert is noted and closed.
    QStringList alerts;
    // The hook arms a new answer for each alert, so any number of them is closed, where
    // answerAlert() deals with one. Title and text are joined as "title: text", which lets the
    // check below look for the title at the start.
    VEXAlertView::setRunHook([&alerts](VEXAlertView *) {
        vex::test::answerNextModal<VEXAlertView>([&alerts](VEXAlertView *box) {
            alerts << box->windowTitle() + QStringLiteral(": ") + box->messageLabel()->text();
            box->done(0);
        });
    });

    // The service refuses the configuration: no stream, the failure is said, the panel is ready again.
    configService.answer_status("error", "Not allowed");
    // The click begins a start that has to end back at 0 without passing state 4.
    click(golive);
    ASSERT_TRUE(QTest::qWaitFor([&] { return broadcastStates.endsWith(0); }, 30000))
        << "states " << broadcastStates.size();
    EXPECT_FALSE(broadcastStates.contains(4));
    EXPECT_EQ(store->currentBroadcastState(), 0);
    EXPECT_FALSE(store->isLiving());
    EXPECT_FALSE(outputs.StreamingActive());
    EXPECT_FALSE(receiver.publishing());
    // Other alerts may come along, so it is enough that one of them carries the title of the
    // failed start.
    EXPECT_TRUE(std::any_of(alerts.cbegin(), alerts.cend(), [](const QString &text) {
        return text.startsWith(QTStr("Output.StartStreamFailed"));
    })) << alerts.join(QStringLiteral(" | ")).toStdString();
    // Both conditions together show that the panel can be used again, which the second attempt
    // with the same button depends on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return golive->isEnabled() && !panel->goliveLoading()->isVisible(); }, 10000));
    EXPECT_EQ(golive->text(), QTStr("Channels.GoRaze"));
    EXPECT_FALSE(golive->isChecked());
    panelScreenshot("multitrack-setup-failed");

    // The service answers: the go-live counts as started and goes live once the set-up is done.
    broadcastStates.clear();
    alerts.clear();
    // Two tracks are offered, so two must arrive at the receiver below. The {stream_key} part of
    // the address is filled in on the way: the receiver sees a name that starts with
    // "multitrack_key".
    configService.answer_tracks({{320, 180, 600}, {160, 90, 200}}, receiver.url() + QStringLiteral("/{stream_key}"));
    click(golive);
    ASSERT_TRUE(waitForState(4)) << "state " << store->currentBroadcastState();
    EXPECT_EQ(broadcastStates, (QList<int>{1, 2, 4}));
    // Being live in the store and publishing at the receiver are separate events, and the video
    // tracks may follow later still, hence three waits.
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.publishing(); }, 30000));
    EXPECT_TRUE(receiver.stream_name().startsWith(QStringLiteral("multitrack_key")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.video_tracks().size() == 2; }, 30000));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(QStringLiteral(" | ")).toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->goliveLoading()->isVisible(); }, 10000));
    EXPECT_EQ(golive->text(), QTStr("Channels.FinishRaze"));
    screenshot("channel-store-multitrack-live");

    broadcastStates.clear();
    click(golive);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.StreamingActive(); }, 30000));
    ASSERT_TRUE(waitForState(0));
    EXPECT_EQ(broadcastStates, (QList<int>{5, 6, 7, 8, 9, 0}));
    // The hook refers to the local list of alerts, so it is removed before that list goes out of
    // scope.
    VEXAlertView::setRunHook({});
}

TEST_F(ChannelGoLive, APolicyAskingForTheProgramsOwnVersionLetsTheBroadcastGoAndANewerOneAsks)
{
    using namespace channel_data;
    vex_set_vexil_version(2, 0, 2, 271);
    VEXSyncServerManager *sync = VEXSyncServerManager::instance();
    // The policy object outlives the test, so the version demands are taken back on every way out,
    // a failed assertion included.
    const auto restore = qScopeGuard([sync] { sync->resetParsedValues(); });
    // A selected Twitch account channel beside the custom server the stream goes to.
    QVariantMap twitch = createDefaultChannelInfoMap(QStringLiteral("Twitch"), ChannelType, QStringLiteral("Twitch"));
    twitch.insert(g_channelStatus, int(Valid));
    twitch.insert(g_channelUserStatus, int(Enabled));
    store->setChannelData(twitch.value(g_channelUUID).toString(), twitch);
    QVariantMap ingestChannel =
        createDefaultChannelInfoMap(QStringLiteral("Custom RTMP"), RTMPType, QStringLiteral("Ingest"));
    ingestChannel.insert(g_channelRtmpUrl, ingest.server_url());
    ingestChannel.insert(g_streamKey, QStringLiteral("channels"));
    ingestChannel.insert(g_channelStatus, int(Valid));
    ingestChannel.insert(g_channelUserStatus, int(Enabled));
    store->setChannelData(ingestChannel.value(g_channelUUID).toString(), ingestChannel);
    openWindow();
    VEXOutputHandler &outputs = window->OutputHandler();
    QPushButton *golive = panel->goliveButton();
    // The policy names the platform loosely spelt.
    auto requireVersion = [sync](const char *version) {
        // Called twice in this test: the second demand has to take the place of the first.
        sync->initPlatformVersionInfo(QJsonObject{
            {"mac",
             QJsonObject{{"requiredVersion",
                          QJsonObject{{"TWITCH", QJsonObject{{"version", version}, {"needForceUpdate", true}}}}}}}});
    };

    // The program's own full version: no question, the broadcast goes live.
    requireVersion("2.0.2.271");
    int questions = 0;
    VEXAlertView::setRunHook([&questions](VEXAlertView *) {
        // Counts the question and also closes it, so an unexpected alert makes the test fail
        // instead of blocking it.
        ++questions;
        vex::test::answerNextModal<VEXAlertView>([](VEXAlertView *box) { box->done(0); });
    });
    click(golive);
    ASSERT_TRUE(waitForState(4)) << "state " << store->currentBroadcastState();
    // The hook would otherwise stay in place for the alert that answerAlert() handles in the
    // second half.
    VEXAlertView::setRunHook({});
    EXPECT_EQ(broadcastStates, (QList<int>{1, 2, 4}));
    EXPECT_EQ(questions, 0) << "no update question";
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(outputs->CurrentStreamOutput()) >= 10; }, 30000));
    click(golive);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.StreamingActive(); }, 30000));
    ASSERT_TRUE(waitForState(0));

    // One build newer, required: the question names the platform and Cancel keeps the program off air.
    requireVersion("2.0.2.272");
    broadcastStates.clear();
    QString text;
    int seen = 0;
    // Armed before the click, which returns only after the question has been answered.
    answerAlert(QDialogButtonBox::Cancel, &text, &seen);
    click(golive);
    ASSERT_TRUE(QTest::qWaitFor([&] { return broadcastStates.endsWith(0); }, 30000));
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(text, QTStr("Channels.needUpdate").arg(translatePlatformName(QStringLiteral("Twitch"))));
    // The refusal comes before state 2, so the start goes directly back to 0.
    EXPECT_EQ(broadcastStates, (QList<int>{1, 0}));
    EXPECT_FALSE(outputs.StreamingActive());
    store->clearAll();
}

TEST_F(ChannelGoLive, TheRecordButtonStartsAndStopsARecordingThatFfprobeReads)
{
    openWindow();
    VEXOutputHandler &outputs = window->OutputHandler();
    QPushButton *rec = panel->recordButton();
    EXPECT_EQ(rec->text(), QTStr("Channels.REC"));

    click(rec);
    EXPECT_TRUE(panel->recordLoading()->isVisible());
    EXPECT_TRUE(rec->isEnabled()) << "the record side keeps its button enabled";
    panelScreenshot("record-starting");
    ASSERT_TRUE(QTest::qWaitFor([&] { return rec->text() == QTStr("Channels.STOP"); }, 30000));
    EXPECT_TRUE(rec->isChecked());
    EXPECT_EQ(rec->toolTip(), QTStr("Channels.stopRec.tooltip"));
    EXPECT_FALSE(panel->recordLoading()->isVisible());
    EXPECT_TRUE(outputs.RecordingActive());
    // The file may appear a little after the button changes, so its existence and its first bytes
    // are waited for in turn.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !newestRecording().isEmpty(); }, 10000));
    const QString file = newestRecording();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(file).size() > 0; }, 10000));
    // A second, larger size is needed to show that data keeps coming; a file holding just its
    // header would pass a simple test for content.
    const qint64 early = QFileInfo(file).size();
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(file).size() > early; }, 20000)) << "the file grows";
    panelScreenshot("recording");

    click(rec);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recordStates.endsWith(0) && recordStates.size() > 4; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.RecordingActive(); }, 30000));
    EXPECT_EQ(recordStates, (QList<int>{1, 2, 3, 4, 5, 6, 0}));
    // Checked here because this recording was stopped by the button and not by the store's signal.
    EXPECT_TRUE(store->isClickToStopRecord);
    EXPECT_EQ(rec->text(), QTStr("Channels.REC"));
    EXPECT_FALSE(rec->isChecked());
    EXPECT_FALSE(panel->recordLoading()->isVisible());
    panelScreenshot("record-stopped");

    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), file});
    ASSERT_TRUE(probe.waitForFinished(30000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    EXPECT_GT(QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toDouble(), 0.5);
}

TEST_F(ChannelGoLive, ARecordingFolderThatCannotBeWrittenIsNamedAndTheNextRecWithAGoodFolderRecords)
{
    openWindow();
    VEXOutputHandler &outputs = window->OutputHandler();
    QPushButton *rec = panel->recordButton();
    // A folder below a plain file: nobody, root included, can create or write it.
    writeFile(folder.filePath("blocker"), QByteArray("not a folder"));
    const QString bad = folder.filePath("blocker/recordings");
    // Changed in the open window's settings, so the recording has to read the folder when it
    // starts and not only when the window opens.
    config_set_string(window->ProfileConfig(), "SimpleOutput", "FilePath", bad.toUtf8().constData());

    QString text;
    int seen = 0;
    answerAlert(QDialogButtonBox::Ok, &text, &seen);
    click(rec);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recordStates.endsWith(0); }, 30000));
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(text, QTStr("Output.BadPath.Text"));
    // The start is given up after its first state; 2 and 3 are not reached.
    EXPECT_EQ(recordStates, (QList<int>{1, 0}));
    EXPECT_EQ(store->currentReocrdState(), 0);
    EXPECT_FALSE(outputs.RecordingActive());
    // A loading frame left standing would make the panel look busy although no recording was
    // started.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->recordLoading()->isVisible(); }, 5000))
        << "the loading frame is hidden again";
    EXPECT_FALSE(rec->isChecked());
    EXPECT_TRUE(rec->isEnabled());
    EXPECT_EQ(rec->text(), QTStr("Channels.REC"));
    panelScreenshot("record-refused");

    // The next click is not ignored: with a folder that can be written it records.
    recordStates.clear();
    // The same window and button go on with a folder that exists, which shows that the refusal
    // left nothing locked.
    config_set_string(window->ProfileConfig(), "SimpleOutput", "FilePath",
                      folder.filePath("recordings").toUtf8().constData());
    click(rec);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rec->text() == QTStr("Channels.STOP"); }, 30000));
    EXPECT_TRUE(outputs.RecordingActive());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !newestRecording().isEmpty(); }, 10000));
    const QString file = newestRecording();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(file).size() > 0; }, 10000));
    // Records for about 1.5 seconds, so the duration checked at the end is clearly above the limit
    // of 0.5.
    QTest::qWait(1500);
    click(rec);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recordStates.endsWith(0) && recordStates.size() > 4; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.RecordingActive(); }, 30000));
    // The counter still holds the one alert of the refused start.
    EXPECT_EQ(seen, 1) << "no further alert";

    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_entries"),
                 QStringLiteral("format=duration"), QStringLiteral("-of"), QStringLiteral("csv=p=0"), file});
    ASSERT_TRUE(probe.waitForFinished(30000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    EXPECT_GT(QString::fromUtf8(probe.readAllStandardOutput()).trimmed().toDouble(), 0.5);
}

TEST_F(ChannelGoLive, AStuckStopIsForcedOnlyWithConsentAndARecordClickWhileBusyIsPutBack)
{
    openWindow();
    VEXOutputHandler &outputs = window->OutputHandler();
    // A local object whose address the store keeps, so the product's commands have to be put back
    // before the test ends.
    StopThatHangs commands;
    store->setChannelCommands(&commands);
    // Answers that recording uses the stream's encoder, whatever the profile says, so that the
    // conflict below arises.
    panel->setRecEncoderCheck([] { return true; });
    QPushButton *golive = panel->goliveButton();
    QPushButton *rec = panel->recordButton();

    click(golive);
    ASSERT_TRUE(waitForState(4));
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(outputs->CurrentStreamOutput()) >= 10; }, 30000));
    click(golive);
    // The click has gone through the usual stop, but the request ended in the flag and the stream
    // is still running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return commands.stopAsked; }, 10000));
    // The output reports that it is stopping, and then nothing more.
    emit store->sigTrySetBroadcastState(7);
    // The state was requested by hand because an output that is not told to stop does not report
    // it.
    ASSERT_TRUE(waitForState(7));
    ASSERT_TRUE(QTest::qWaitFor([&] { return golive->isEnabled(); }, 5000)) << "a stuck stop can be forced";
    EXPECT_TRUE(panel->goliveLoading()->isVisible());

    // Recording shares the encoder while the go-live side is busy: the alert, and the button is put back.
    QString text;
    int seen = 0;
    answerAlert(QDialogButtonBox::Ok, &text, &seen);
    click(rec);
    // The alert was opened and answered within the click, so the counter can be read at once.
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(text, QTStr("EndingStream.GoRazeBtnIsBusy.Text"));
    EXPECT_FALSE(rec->isChecked());
    EXPECT_TRUE(rec->isEnabled());
    // Leaves time for a recording that would start late; the state must still be 0 afterwards.
    QTest::qWait(300);
    EXPECT_EQ(store->currentReocrdState(), 0);

    // Cancel leaves the stop hanging and only enables the button again.
    seen = 0;
    // The counter is set back before each question, so 1 means exactly one alert for this click.
    answerAlert(QDialogButtonBox::Cancel, &text, &seen);
    click(golive);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(text, QTStr("Channels.NeedForceStop"));
    EXPECT_TRUE(golive->isEnabled());
    QTest::qWait(300);
    // Cancel must force nothing: the store stays in state 7 and the output goes on streaming.
    EXPECT_EQ(store->currentBroadcastState(), 7);
    EXPECT_TRUE(outputs.StreamingActive());
    screenshot("channel-panel-stuck-stop");

    // Yes forces the stop.
    seen = 0;
    // The text was compared in the step before, so only the answer and the count matter here.
    answerAlert(QDialogButtonBox::Yes, nullptr, &seen);
    click(golive);
    EXPECT_EQ(seen, 1);
    // toStopRaze() still does no more than set its flag, so the stream has to end by the forced
    // way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.StreamingActive(); }, 30000));
    ASSERT_TRUE(waitForState(0));
    // Has to come before the local commands object is destroyed, since the store would otherwise
    // keep its address.
    store->setChannelCommands(VEXChannelCommands::instance());
}

TEST_F(ChannelGoLive, FinishingWithAShoppingLiveChannelAsksWithTheMixerMutedAndTheCountDownEndsTheLive)
{
    using namespace channel_data;
    store->resetInitializeState(true);
    store->clearAll();
    QVariantMap record = createDefaultChannelInfoMap(QStringLiteral("Orbin Vudizara RAZE"), ChannelType,
                                                     QStringLiteral("Orbin Vudizara RAZE"));
    record.insert(g_channelStatus, int(Valid));
    record.insert(g_channelUserStatus, int(Enabled));
    store->setChannelData(record.value(g_channelUUID).toString(), record);
    // The shopping live-information dialog is confirmed at once.
    vex_register_raze_info_runner(VEXServiceType::OrbinVudizaraRaze,
                                  [](const QString &, const QVariantMap &, QWidget *) { return 1; });
    // The shopping channel is selected, so openWindow() adds no ingest channel; it still gives the
    // window the service that points to the ingest.
    openWindow();
    VEXOutputHandler &outputs = window->OutputHandler();
    QPushButton *golive = panel->goliveButton();
    click(golive);
    ASSERT_TRUE(waitForState(4));
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(outputs->CurrentStreamOutput()) >= 10; }, 30000));
    // The mixer has to start unmuted, or finding it muted during the question would prove nothing.
    ASSERT_FALSE(vex_mixer_is_all_mute());

    // Kept live: the mixer is muted while the question is open, then as it was.
    bool mutedWhileAsked = false;
    QString text;
    int seen = 0;
    vex::test::answerNextModal<VEXAlertView>(
        [&](VEXAlertView *box) {
            // Read while the question is open, because the mixer is expected to be unmuted again
            // once the alert has closed.
            mutedWhileAsked = vex_mixer_is_all_mute();
            text = box->messageLabel()->text();
            box->buttonBox()->button(QDialogButtonBox::Cancel)->click();
        },
        &seen);
    click(golive);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(text, QTStr("golive.endlive.confirm"));
    EXPECT_TRUE(mutedWhileAsked);
    EXPECT_FALSE(vex_mixer_is_all_mute());
    // A stop begun in spite of Cancel would show within this pause as a state other than 4.
    QTest::qWait(300);
    EXPECT_EQ(store->currentBroadcastState(), 4);
    EXPECT_TRUE(golive->isChecked());
    EXPECT_TRUE(golive->isEnabled());
    EXPECT_FALSE(panel->goliveLoading()->isVisible());

    // Not answered: the count-down ends the live.
    seen = 0;
    // The handler takes a picture and presses no button, so the alert has to close by its own
    // count-down, and the click returns only after that.
    vex::test::answerNextModal<VEXAlertView>([&](VEXAlertView *) { screenshot("channel-panel-end-countdown"); }, &seen);
    click(golive);
    EXPECT_EQ(seen, 1);
    // The mixer is given back its sound on this way out too, not only after Cancel.
    EXPECT_FALSE(vex_mixer_is_all_mute());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.StreamingActive(); }, 30000));
    ASSERT_TRUE(waitForState(0));
    store->clearAll();
}

TEST_F(ChannelGoLive, ACustomServerAddedThroughTheStoreIsSelectedSavedAndReloadedWithItsKey)
{
    using namespace channel_data;
    store->resetInitializeState(true);
    store->clearAll();
    QVariantMap record = createDefaultChannelInfoMap(QStringLiteral("Custom RTMP"), RTMPType, QStringLiteral("Ingest"));
    record.insert(g_channelRtmpUrl, ingest.server_url());
    record.insert(g_streamKey, QStringLiteral("custom-key-0815"));
    const QString id = record.value(g_channelUUID).toString();
    const QString cache = getChannelCacheFilePath();
    // The saves of the start are on disk before the file goes.
    ASSERT_TRUE(store->flushSaves());
    // With the old file gone, its return below can only come from a save made after this point.
    QFile::remove(cache);
    QStringList added;
    QObject::connect(store, &VEXChannelDataAPI::channelAdded, &tracer,
                     [&added](const QString &uuid) { added << uuid; });

    // The record carries neither a status nor a selection, so the store itself has to make the new
    // channel valid and enabled, as checked below.
    store->addChannelInfo(record, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return added.contains(id); }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return store->getChannelUserStatus(id) == Enabled; }, 5000));
    EXPECT_EQ(store->getChannelStatus(id), Valid);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(cache); }, 10000));
    // Leaves time for saves that follow the first one, which flushSaves() then brings to disk
    // before the file is read.
    QTest::qWait(200);
    store->flushSaves();
    QFile file(cache);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QString key = QStringLiteral("custom-key-0815");
    // QDataStream writes a QString as big-endian UTF-16 by default, while the string in memory has
    // the machine's order. On a little-endian machine "c" is 63 00 and becomes 00 63 by the swap.
    // The search below covers this form and UTF-8.
    QByteArray utf16(reinterpret_cast<const char *>(key.utf16()), key.size() * 2);
    for (int i = 0; i + 1 < utf16.size(); i += 2)
        std::swap(utf16[i], utf16[i + 1]);
    EXPECT_FALSE(bytes.contains(utf16) || bytes.contains(key.toUtf8())) << "the key is kept in the clear";

    // The store is emptied in memory and filled again from the file alone. The clearing must not
    // reach the file, or the reload would find no channel.
    store->resetInitializeState(false);
    store->clearAll();
    store->reloadData();
    // The empty default comes back when the channel or the value is missing, so a lost key fails
    // the comparison.
    EXPECT_EQ(store->getValueOfChannel(id, g_streamKey, QString()), key);
    EXPECT_EQ(store->getValueOfChannel(id, g_channelRtmpUrl, QString()), ingest.server_url());
    store->clearAll();
}

} // namespace
