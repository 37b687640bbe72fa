// Going live on a YouTube channel with the real main window under Xvfb,
// against the loopback YouTube stand-in: the live-information dialog opens
// with the new broadcast's defaults, its OK creates the broadcast, its stream
// and binding before the stream reaches the local nginx ingest, the status is
// polled while live and the broadcast is completed at the end; a rehearsal
// enters testing and is turned live and then ended by YouTube; an expired
// grant closes the dialog; with the "YouTube - HLS" service the broadcast's
// stream is an HLS one and the segments reach a loopback HLS ingest.
#include <vex-ui-modal.h>
#include "youtube-test-support.h"

#include <golive-test-support.h>

#include <GoRazePannel.h>
#include <RIRApp.h>
#include <RIRBasic.h>
#include <VEXAlertView.h>
#include <VEXChannelCommands.h>
#include <VEXErrorHandler.h>
#include <VEXLabels.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformYoutube.h>
#include <VEXRazeEndDialog.h>
#include <VEXRazeInfoYoutube.h>
#include <youtube-constants.h>
#include <VEXScheduleCombox.h>
#include <VEXScheduleComboxMenu.h>
#include <VEXSelectImageButton.h>
#include <channels-resources.h>
#include <platform.h>
#include <vex-output-settings-host.h>
#include <vex-raze-info-runner.h>
#include <vex-raze-info.h>
#include <rir-app-text.h>

#include <vex-bundle-module.h>
#include <vex-hls-receiver.h>
#include <vex-media-servers.h>
#include <vex-modal-answer.h>
#include <vex-test-files.h>
#include <vex-youtube-stand-in.h>

#include <liblog.h>
#include <vex-async.h>
#include <vex-network-info.h>
#include <rir/rir.h>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QClipboard>
#include <QTextEdit>
#include <QFormLayout>
#include <QFrame>
#include <QDir>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMutex>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <memory>

#include "vex-test-x11.h"

namespace {

using vex::test::writeFile;

// Key of the YouTube channel in the store; the record, the manager calls and platform() must use
// the same one.
const QString kUuid = QStringLiteral("youtube-channel");

// Expected words are looked up by key in the loaded locale, so a reworded text does not break the
// checks that use it.
QString text(const char *key)
{
    return QString::fromUtf8(Str(key));
}

// Gives the full path of a file in the user's configuration folder, where the window looks for its
// profile and scene collection. A result of zero or less from the lookup gives an empty string.
QString userPath(const char *relative)
{
    char path[1024];
    return GetAppConfigPath(path, sizeof(path), relative) > 0 ? QString::fromUtf8(path) : QString();
}

// The real main window with two changes: it reports its product view as ready, since no such view
// is built here, and a stop of the output goes through the platform manager first.
class MainWindow : public RIRBasic
{
public:
    using RIRBasic::RIRBasic;

protected:
    bool IsProductWindowReady() const override { return true; }
    void ensureStopOutput(int timeoutMs) override
    {
        // The manager handles the stop before the base class does its own part with the given time
        // limit.
        VEXPlatformApi::instance()->ensureStopOutput();
        RIRBasic::ensureStopOutput(timeoutMs);
    }
};

// The stream services of the test's window (the program's default asks the
// application's main window, which a test does not have).
class WindowOutputSettings : public IVEXOutputSettingsHost
{
public:
    // Installs itself as the settings host until it is destroyed. The window is only borrowed, so
    // an object of this class is created after openWindow and must be gone before TearDown
    // destroys the window; a local in the test body meets both.
    explicit WindowOutputSettings(RIRBasic *window) : window(window) { vex_set_output_settings_host(this); }
    ~WindowOutputSettings() override { vex_set_output_settings_host(nullptr); }

    rir_data_t *loadServiceData() override { return window->LoadServiceData(); }
    void setStreamingService(rir_service_t *service) override
    {
        // Set first, then save: saving writes the service that is current at that moment.
        rir_frontend_set_streaming_service(service);
        rir_frontend_save_streaming_service();
    }
    void setVerticalService(rir_service_t *service) override { window->setVerticalService(service); }
    config_t *profileConfig() override { return window->ProfileConfig(); }
    void changeOutputCount(int step) override { window->changeOutputCount(step); }

private:
    RIRBasic *window;
};

// Fixture for going live with the real window. SetUp prepares the loopback servers, the
// configuration files, the store and the manager, but opens no window; a test that needs one calls
// openWindow and then addYoutubeChannel. Tests arm the answer to the live-information dialog
// before they open it, wait on the manager's status and the store's broadcast state, and compare
// the requests the loopback YouTube has recorded.
class YoutubeGoLiveWindow : public testing::Test
{
protected:
    // Runs once per test suite. YoutubeScheduledGoLive derives from this fixture but is a suite of
    // its own, so the start-up here and the shutdown below run twice in one process and must bear
    // that.
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "youtube");
        ASSERT_TRUE(vex::test::openBundleModule("rir-image-source"));
        VEXErrorHandler::setDownloadedPathOverride(QString());
        VEXErrorHandler::instance()->loadJson();
        ASSERT_TRUE(vex::network_state_start());
        // The network state turns available some time after its start. Waiting here keeps the
        // first test from running while the program still thinks it is offline.
        ASSERT_TRUE(QTest::qWaitFor([] { return vex::NetworkState::instance()->isAvailable(); }, 10000));
    }
    static void TearDownTestSuite()
    {
        // Stopped in the reverse order of the start-up.
        vex::network_state_stop();
        vex_log_cleanup();
        rir_shutdown();
    }

    // The order matters: the servers start first, because the deployment needs their addresses,
    // and the deployment, the configuration and the files on disk must be in place before the
    // manager is initialized.
    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
        ASSERT_TRUE(youtube.start(&error)) << error.toStdString();
        // A stream created on the loopback YouTube gets this address, so the output really sends
        // to the local ingest.
        youtube.setIngestUrl(ingest.server_url());
        // addYoutubeChannel stores the same pair of tokens in the channel record; change both
        // together, or the requests are no longer accepted.
        youtube.acceptTokens(QStringLiteral("yt-access"), QStringLiteral("1//yt-refresh"));
        // Points the program's hosts at loopback for one test. The gateway key must be the same
        // text as the one given to requireSignature below, as the program signs with the first and
        // the service checks with the second.
        deployment = std::make_unique<vex::test::TestDeployment>(
            std::initializer_list<std::pair<const char *, QString>>{{"hosts.mqttBroker", QStringLiteral("127.0.0.1")},
                                                                    {"hosts.mqttBrokerPort", QStringLiteral("1")},
                                                                    {"hosts.gateway", ownService.url()},
                                                                    {"keys.gatewayHmacKey", "youtube-window-key"},
                                                                    {"hosts.googleApi", youtube.baseUrl()},
                                                                    {"hosts.googleOauth", youtube.baseUrl()}});
        ownService.service.requireSignature(QStringLiteral("youtube-window-key"));
        // The file lies in a temporary folder that is new for each test, so the configuration
        // starts empty and nothing carries over from the test before.
        ASSERT_EQ(config_open(&global, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        config_set_string(global, "Basic", "Profile", "Untitled");
        config_set_string(global, "Basic", "ProfileDir", "Untitled");
        // Two different names: the collection's title, and its file name without the ending. The
        // title matches the name item in the JSON below, and "fixture" leads to
        // scenes/fixture.json.
        config_set_string(global, "Basic", "SceneCollection", "Fixture");
        config_set_string(global, "Basic", "SceneCollectionFile", "fixture");
        SetGlobalConfig(global);
        collectionPath = userPath("VexilRazeStudio/basic/scenes/fixture.json");
        // One scene with one colour source. The scene item finds its source by the name Back, so
        // the two must agree. At 640 by 640 from position 0,0 it covers the whole 320 by 240
        // canvas of the profile below, and the encoder gets a picture without any capture device.
        writeFile(collectionPath, QByteArray(R"({
  "current_scene": "Main", "current_program_scene": "Main", "name": "Fixture",
  "scene_order": [{"name": "Main"}], "version": 2, "current_transition": "",
  "sources": [
    {"id": "scene", "versioned_id": "scene", "name": "Main", "settings": {"id_counter": 1,
     "items": [{"name": "Back", "id": 1, "pos": {"x": 0, "y": 0}, "visible": true}]}},
    {"id": "color_source", "versioned_id": "color_source_v3", "name": "Back",
     "settings": {"color": 4282400832, "width": 640, "height": 640}}]})"));
        // A small picture, a low bitrate and simple mode keep software encoding cheap. At about 24
        // frames a second, the later checks for more than 24 video frames ask for just over one
        // second of received stream.
        writeFile(userPath("VexilRazeStudio/basic/profiles/Untitled/basic.ini"),
                  QByteArray("[General]\nName=Untitled\n[Video]\nBaseCX=320\nBaseCY=240\nOutputCX=320\n"
                             "OutputCY=240\nFPSType=0\nFPSCommon=24 NTSC\nColorFormat=NV12\n[Output]\n"
                             "Mode=Simple\n[SimpleOutput]\nVBitrate=600\nRecEncoder=x264\n"));
        vex_channels_init_resources();
        VEXChannelCommands::install();
        store = VEXChannelDataAPI::getInstance();
        api = VEXPlatformApi::instance();
        // Replaced before initialize(), so that no channel record is uploaded from a test.
        api->setRecordUploader([](const QString &, const QVariantMap &) {});
        ASSERT_TRUE(api->initialize());
        // The real dialog, not the manager tests' confirmation.
        vex_register_raze_info_runner(VEXServiceType::YouTube, &vex_exec_raze_Info_youtube);
        // Answers alerts without a user. The label texts of one alert are joined into one entry of
        // alerts, so the list's size is the number of alerts shown. Closing is left to a zero
        // timer, which lets the hook return first, and alertAnswer is read when that timer fires,
        // so a test can change the answer between two alerts.
        VEXAlertView::setRunHook([this](VEXAlertView *view) {
            QStringList texts;
            for (const QLabel *label : view->findChildren<QLabel *>())
                texts << label->text();
            alerts << texts.join(QLatin1Char('|'));
            QTimer::singleShot(0, view, [this, view] { view->done(int(alertAnswer)); });
        });
        // Counts the dialogs shown at the end of a live and rejects each after 100 ms; tests wait
        // for endViews to know that the end was shown.
        VEXRazeEndDialog::setRunHook([this](VEXRazeEndDialog *dialog) {
            ++endViews;
            QTimer::singleShot(100, dialog, [dialog] { dialog->reject(); });
        });
    }

    // Also runs after a test body stopped at a failed ASSERT, so the window may be absent or still
    // streaming. What uses the window goes first, then the window, then the manager's and the
    // store's data, and the servers last.
    void TearDown() override
    {
        // Both hooks capture this fixture and must not outlive it.
        VEXRazeEndDialog::setRunHook({});
        VEXAlertView::setRunHook({});
        panel.reset();
        if (window) {
            VEXOutputHandler &outputs = window->OutputHandler();
            if (outputs && outputs.Active()) {
                // A forced stop for a test that ended while still live. The outputs turn inactive
                // only some time later, so the wait below is needed before the window is
                // destroyed.
                outputs.StopStreaming(true, VEXOutputHandler::Both);
                EXPECT_TRUE(QTest::qWaitFor([&] { return !outputs.Active(); }, 30000));
            }
            // State 0 is the idle one, the same the tests wait for after a live. Reaching it here
            // means that no go-live is still under way when the window goes.
            EXPECT_TRUE(QTest::qWaitFor([this] { return store->currentBroadcastState() == 0; }, 20000));
            // The window is destroyed without having been closed by a user, so its hotkeys and
            // scene data are released by hand, unless it has already begun its own closing.
            if (!window->CloseStarted()) {
                window->ClearHotkeys();
                window->ClearSceneData();
            }
            window.reset();
            // These two flags belong to the process, not to the window. Left set, they would make
            // the next test start as a program that is exiting.
            vex_set_app_exiting(false);
            vex_set_rir_exiting(false);
            // Objects handed to deleteLater are deleted now, while the manager, the store and the
            // configuration they may still use exist.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        // The clients get up to five seconds to finish before the manager drops its platforms; the
        // store's records go after that.
        api->waitForMqttClients(5000);
        api->onClearChannel();
        store->clearAll();
        // The program's pointer is cleared before the configuration it points to is closed.
        SetGlobalConfig(nullptr);
        config_close(global);
        deployment.reset();
        youtube.stop();
        ingest.stop();
    }

    // Goes through the window's start-up by hand, as the program itself is not run. The profile is
    // read first, because audio, video and outputs take their settings from it, and the scene
    // collection is loaded once audio and video exist to hold its sources.
    void openWindow()
    {
        window = std::make_unique<MainWindow>();
        // The window stands for the product's main view, which the own service's end requests answer.
        vex_set_main_view(window.get());
        ASSERT_TRUE(window->InitBasicConfig());
        ASSERT_TRUE(window->ResetAudio());
        // Takes the 320 by 240 size and the frame rate from the profile that InitBasicConfig has
        // just read.
        ASSERT_EQ(window->ResetVideo(), RIR_VIDEO_SUCCESS);
        window->InitPrimitives();
        window->InitRIRCallbacks();
        // Reads the collection that SetUp wrote. DeferSaveEnd below then ends the hold on saving
        // that covers the loading.
        window->Load(collectionPath.toUtf8().constData());
        window->DeferSaveEnd();
        window->ConnectPreviewDisplay();
        window->ResetOutputs();
        window->resize(1000, 800);
        window->show();
        // An exposed window is needed for the clicks and screenshots that follow.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        panel = std::make_unique<GoRazePannel>();
        panel->resize(327, 52);
        // Queued, so the panel changes after the code that emits the signal has returned, not in
        // the middle of it.
        QObject::connect(store, &VEXChannelDataAPI::holdOnGolive, panel.get(), &GoRazePannel::holdOnAll,
                         Qt::QueuedConnection);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        // Frontend events go to two listeners: the channel commands, which take the event as a
        // number, and the platform manager. The tests wait on a status from each side, the store's
        // and the manager's.
        rir_frontend_add_event_callback(
            [](rir_frontend_event event, void *) { VEXChannelCommands::onFrontendEvent(int(event)); }, this);
        rir_frontend_add_event_callback(&VEXPlatformApi::onFrontendEvent, api);
    }

    // Puts a signed-in channel into the store and makes it active. The default grant time of now
    // gives a valid token; an older time gives an expired one.
    void addYoutubeChannel(const QDateTime &grantedAt = QDateTime::currentDateTime())
    {
        // The record comes first: the two manager calls below are given just the key, so the data
        // has to be in the store by then.
        store->setChannelData(kUuid, vex::test::youtubeChannel(kUuid, QStringLiteral("yt-access"),
                                                               QStringLiteral("1//yt-refresh"), grantedAt));
        api->onAddChannel(kUuid);
        api->onActive(kUuid);
        // Exactly one also shows that no platform of an earlier test is still active.
        ASSERT_EQ(api->getActivePlatforms().size(), 1u);
    }

    // Null when the manager has no platform under this key, or one of another type.
    VEXPlatformYoutube *platform() const
    {
        return qobject_cast<VEXPlatformYoutube *>(api->getExistedPlatformById(kUuid));
    }

    // The same button starts a live and ends it. A click on it has no effect while it is disabled.
    QPushButton *goLiveButton() const { return panel->findChild<QPushButton *>(QStringLiteral("GoRazeShift")); }

    // Pictures for a person to look at. The result of saving is not checked, so no test depends on
    // them.
    static void screenshot(QWidget *widget, const char *name)
    {
        QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
        widget->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name)));
    }

    // Answers the dialog once its categories are loaded: checks hand the
    // dialog to the test, then the button of that name is clicked.
    void answerDialog(const char *button, std::function<void(VEXRazeInfoYoutube *)> checks = {})
    {
        // Only arms the answer and returns. It has to be called before the click that opens the
        // dialog, since a modal dialog keeps its caller waiting until it is answered. The counter
        // is raised per answered dialog, which lets a test prove that the dialog came once.
        vex::test::answerNextModal<VEXRazeInfoYoutube>(
            [this, button, checks](VEXRazeInfoYoutube *dialog) {
                auto *category = dialog->findChild<QComboBox *>(QStringLiteral("comboBoxCategory"));
                // The categories come from a request, so a filled list and the end of loading are
                // both awaited before anything in the form is judged.
                EXPECT_TRUE(QTest::qWaitFor([&] { return category->count() > 0 && !dialog->isLoading(); }, 10000));
                if (checks)
                    checks(dialog);
                // A new broadcast asks for its audience before it can go live.
                auto *notKids = dialog->findChild<QRadioButton *>(QStringLiteral("notKidsRadioButton"));
                // With neither audience button checked, OK has to be disabled. Choosing "not for
                // kids" fills the gap; a test whose checks have already chosen an answer passes
                // by.
                if (!notKids->isChecked() && !dialog->findChild<QRadioButton *>("kidsRadioButton")->isChecked()) {
                    EXPECT_FALSE(dialog->findChild<QPushButton *>("okButton")->isEnabled());
                    QTest::mouseClick(notKids, Qt::LeftButton);
                }
                QPushButton *clicked = dialog->findChild<QPushButton *>(QLatin1String(button));
                // A button that is not found is recorded as a failure here, and the condition
                // below then skips the click on a null pointer.
                EXPECT_TRUE(clicked && clicked->isEnabled());
                if (clicked)
                    QTest::mouseClick(clicked, Qt::LeftButton);
            },
            &dialogs);
    }

    // A body that is not a JSON object gives an empty object, so a later comparison fails on its
    // value and nothing crashes.
    static QJsonObject bodyOf(const vex::test::RecordedRequest &request)
    {
        return QJsonDocument::fromJson(request.body).object();
    }

    vex::test::OwnServiceOnLoopback ownService;
    vex::test::YoutubeStandIn youtube;
    vex::test::RtmpIngest ingest;
    // Built in SetUp, because its values contain addresses known only after the servers have
    // started.
    std::unique_ptr<vex::test::TestDeployment> deployment;
    QTemporaryDir folder;
    QString collectionPath;
    // Opened in SetUp and closed in TearDown; the program holds the same pointer in between.
    config_t *global = nullptr;
    // Null until a test calls openWindow.
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<GoRazePannel> panel;
    VEXChannelDataAPI *store = nullptr;
    VEXPlatformApi *api = nullptr;
    // One entry per alert, in the order shown.
    QStringList alerts;
    // The button for the next alert; a test may change it on the way.
    QDialogButtonBox::StandardButton alertAnswer = QDialogButtonBox::Ok;
    int endViews = 0;
    int dialogs = 0;
};

// Follows one new broadcast from the dialog to its completion. The order of the requests, the data
// given to the own service, the polling, the log and the recorded media are all checked in a
// single run, since each later step uses the ids made by the earlier ones.
TEST_F(YoutubeGoLiveWindow, ANewBroadcastIsCreatedStreamsToItsIngestAndIsCompletedAtTheEnd)
{
    openWindow();
    addYoutubeChannel();
    vex::test::LogLines logs;
    logs.clear(); // lines of earlier tests still on their way arrive before it
    answerDialog("okButton", [](VEXRazeInfoYoutube *dialog) {
        // The default title is the locale's pattern filled with the nickname from youtubeChannel,
        // here "Vexil Tube".
        EXPECT_EQ(dialog->findChild<QLineEdit *>("lineEditTitle")->text(),
                  text("RazeInfo.raze.title.suffix").arg("Vexil Tube"));
        EXPECT_EQ(dialog->findChild<QComboBox *>("comboBoxPublic")->currentText(), text("youtube.privacy.public"));
        EXPECT_EQ(dialog->findChild<QComboBox *>("comboBoxCategory")->currentText(), "People & Blogs");
        EXPECT_EQ(dialog->findChild<QComboBox *>("comboBoxCategory")->count(), 4) << "assignable categories only";
        // Rehearsal is offered because a go-live opened this dialog. Opened on its own, the dialog
        // hides the button, as the test of the limits checks.
        EXPECT_TRUE(dialog->findChild<QPushButton *>("rehearsalButton")->isVisible());
        // A thumbnail as the picker leaves it once an image is chosen.
        auto *thumbnail = dialog->findChild<VEXSelectImageButton *>("thumbnailButton");
        ASSERT_NE(thumbnail, nullptr);
        QPixmap picture(640, 360);
        picture.fill(Qt::darkCyan);
        thumbnail->setPixmap(picture);
        // Latency: the ultra-low tip shows only while ultra-low is chosen; low goes to the broadcast.
        auto *ultraLow = dialog->findChild<QRadioButton *>("radioButton_ultraLow");
        auto *tip = dialog->findChild<QLabel *>("ultraLowTipLabel");
        // Ultra-low can be disabled, and its tip is then not tested.
        if (ultraLow->isEnabled()) {
            QTest::mouseClick(ultraLow, Qt::LeftButton);
            EXPECT_TRUE(tip->isVisible());
        }
        // Low is chosen last, so it is the value the dialog reports and the one found as
        // latencyPreference in the insert request further down.
        QTest::mouseClick(dialog->findChild<QRadioButton *>("radioButton_low"), Qt::LeftButton);
        EXPECT_FALSE(tip->isVisible());
        EXPECT_EQ(dialog->getUILatency(), VEXYoutubeLiveinfoData::Latency::Low);
        EXPECT_TRUE(dialog->findChild<QLabel *>("hlsTipLabel")->isVisible());
        screenshot(dialog, "youtube-liveinfo-new");
    });
    QTest::mouseClick(goLiveButton(), Qt::LeftButton);
    // Two separate states must both be reached: the manager has started its platforms, and the
    // store has seen the stream start. On a timeout the message lists the requests and alerts so
    // far, which shows the step where the go-live stopped.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return api->getRazeStatus() == AllRazeStarted &&
                   VEXChannelDataAPI::getInstance()->currentBroadcastState() == channel_data::StreamStarted;
        },
        40000))
        << "status " << api->getRazeStatus() << " calls " << youtube.calls().join(' ').toStdString() << " alerts "
        << alerts.join(' ').toStdString();
    EXPECT_EQ(dialogs, 1);
    QStringList calls = youtube.calls();
    const QString upload = QStringLiteral("POST /upload/youtube/v3/thumbnails/set");
    // removeAll counts the upload and takes it out of the list, so the comparison of the order
    // below does not depend on when the picture was sent.
    EXPECT_EQ(calls.removeAll(upload), 1) << "the chosen thumbnail is uploaded once";
    // The full list is compared, so an extra or repeated request fails as well. The broadcast and
    // the stream are both created before the binding, which needs their two ids.
    EXPECT_EQ(calls, (QStringList{"GET /videoCategories", "POST /razeBroadcasts", "POST /razeStreams",
                                  "POST /razeBroadcasts/bind", "PUT /videos"}));
    const QJsonObject inserted = bodyOf(youtube.requestsTo("POST", "/razeBroadcasts").first());
    EXPECT_EQ(inserted.value("contentDetails").toObject().value("latencyPreference").toString(), "low");
    const QList<vex::test::RecordedRequest> uploads = youtube.requestsTo("POST", "/upload/youtube/v3/thumbnails/set");
    ASSERT_EQ(uploads.size(), 1);
    // The upload names the broadcast it belongs to, so it can only follow the insert that gave
    // this id.
    EXPECT_EQ(uploads.first().queryValue("videoId"), "bc-new-1");
    // Either sign is enough: the JFIF name in the header, or the two bytes a JPEG file starts
    // with.
    EXPECT_TRUE(uploads.first().body.contains("JFIF") || uploads.first().body.startsWith("\xff\xd8")) << "a JPEG";
    VEXPlatformYoutube *youtubePlatform = platform();
    ASSERT_NE(youtubePlatform, nullptr);
    const QString broadcast = youtubePlatform->getSelectID();
    const QString streamId = youtubePlatform->getSelectData().boundStreamId;
    // The loopback YouTube knows the key of the stream bound at go-live. The same key later names
    // the recording at the ingest and is searched for in the log.
    const QString key = youtube.streamKeyOf(streamId);
    EXPECT_EQ(broadcast, "bc-new-1");
    EXPECT_FALSE(key.isEmpty());
    const QList<vex::test::OwnLiveServiceStandIn::Start> starts = ownService.service.starts();
    // The own service is told once about the live, with the data of the YouTube broadcast in it.
    ASSERT_EQ(starts.size(), 1);
    const QJsonObject channel = starts.first().body.value("razePlatform").toObject();
    EXPECT_EQ(channel.value("platform").toString(), "YOUTUBE");
    EXPECT_EQ(channel.value("broadcastId").toString(), broadcast);
    // The dialog's default of public, sent in capital letters.
    EXPECT_EQ(channel.value("privacyStatus").toString(), "PUBLIC");
    EXPECT_FALSE(channel.value("scheduled").toBool());
    // The share address is built from the new broadcast's id, so it exists only after the insert.
    EXPECT_EQ(store->getChannelInfo(kUuid).value(channel_data::g_shareUrlTemp).toString(),
              QString(g_vexYoutubeShareUrl).arg(broadcast));
    screenshot(window.get(), "youtube-live");

    // While live the stream is polled (a health check every 10 s).
    youtube.setStreamStatus(streamId, "active", "good");
    // Twelve seconds leave room for one health period of ten.
    ASSERT_TRUE(QTest::qWaitFor([&] { return youtube.requestsTo("GET", "/razeStreams").size() >= 1; }, 12000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !logs.holding("health status is from").isEmpty(); }, 5000));
    EXPECT_EQ(youtube.requestsTo("GET", "/razeStreams").first().queryValue("part"), "status");
    EXPECT_TRUE(youtube.requestsTo("GET", "/razeBroadcasts").isEmpty()) << "a live polls only its stream";

    // The button may still be held just after the start, and a click would then be lost.
    ASSERT_TRUE(QTest::qWaitFor([&] { return goLiveButton()->isEnabled(); }, 5000));
    QTest::mouseClick(goLiveButton(), Qt::LeftButton);
    // Idle again, with the end dialog shown exactly once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->currentBroadcastState() == 0 && endViews == 1; }, 30000));
    // YouTube may hear of the end later than the program turns idle, hence a wait of its own.
    ASSERT_TRUE(QTest::qWaitFor([&] { return youtube.lifeCycle(broadcast) == "complete"; }, 5000));
    EXPECT_TRUE(platform()->getSelectID().isEmpty()) << "the next live is a new broadcast again";
    ASSERT_TRUE(logs.settle()); // every line of the live has arrived
    // The stream key must not reach any log line. The lines were cleared before the go-live and
    // have settled now, so the search covers the whole live.
    EXPECT_TRUE(logs.holding(key).isEmpty()) << logs.holding(key).join('\n').toStdString();

    // The ingest is stopped before the probe, so the recording is no longer written to while it is
    // read. TearDown stops it once more, which it must bear.
    ingest.stop();
    const vex::test::ProbeResult probe = vex::test::probe_media(ingest.recording(key), true);
    ASSERT_TRUE(probe.ok) << probe.error.toStdString();
    EXPECT_GT(probe.video_frames, 24) << "frames reached the ingestion address under the stream name";
}

// The "YouTube - HLS" service: the new broadcast gets an HLS stream and the
// output uploads its segments and playlist under that stream's name.
TEST_F(YoutubeGoLiveWindow, WithTheHlsServiceTheBroadcastStreamsItsSegmentsToTheHlsIngest)
{
    // A local of this test, started before its address is handed to the loopback YouTube and alive
    // until the uploads have been checked.
    vex::test::HlsReceiver hls;
    QString error;
    ASSERT_TRUE(hls.start(&error)) << error.toStdString();
    youtube.setHlsIngestUrl(hls.uploadUrl());
    // The service as the settings leave it: the catalogue's address form, here on loopback.
    writeFile(userPath("VexilRazeStudio/basic/profiles/Untitled/service.json"),
              QJsonDocument(QJsonObject{{"type", "rtmp_common"},
                                        {"settings", QJsonObject{{"service", "YouTube - HLS"},
                                                                 {"server", hls.serverTemplate()},
                                                                 {"key", ""}}}})
                  .toJson());
    openWindow();
    // Reads the service.json written above, so the file has to exist by now.
    ASSERT_TRUE(window->InitService());
    // Comes after the window it borrows and before the go-live, which asks it for the stream
    // service.
    WindowOutputSettings outputs(window.get());
    addYoutubeChannel();
    vex::test::LogLines logs;
    logs.clear(); // lines of earlier tests still on their way arrive before it
    answerDialog("okButton", [](VEXRazeInfoYoutube *dialog) {
        EXPECT_TRUE(dialog->findChild<QLabel *>("hlsTipLabel")->isVisible());
        screenshot(dialog, "youtube-liveinfo-hls");
    });
    QTest::mouseClick(goLiveButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return api->getRazeStatus() == AllRazeStarted &&
                   VEXChannelDataAPI::getInstance()->currentBroadcastState() == channel_data::StreamStarted;
        },
        40000))
        << "status " << api->getRazeStatus() << " calls " << youtube.calls().join(' ').toStdString() << " alerts "
        << alerts.join(' ').toStdString();
    // Nothing in the dialog was set to HLS: the type follows from the service in the profile.
    EXPECT_EQ(platform()->getSettingIngestionType(), VEXYoutubeLiveinfoData::IngestionType::Hls);
    // The same five requests as with RTMP. The difference lies in the body that creates the
    // stream, checked next.
    EXPECT_EQ(youtube.calls(), (QStringList{"GET /videoCategories", "POST /razeBroadcasts", "POST /razeStreams",
                                            "POST /razeBroadcasts/bind", "PUT /videos"}));
    const QJsonObject stream = bodyOf(youtube.requestsTo("POST", "/razeStreams").first());
    EXPECT_EQ(stream["cdn"]["ingestionType"].toString(), "hls");
    const QString broadcast = platform()->getSelectID();
    const QString key = youtube.streamKeyOf(platform()->getSelectData().boundStreamId);
    ASSERT_FALSE(key.isEmpty());
    // Only the beginning is compared, as the address may carry more after it.
    EXPECT_TRUE(platform()->getSelectData().streamUrl.startsWith(hls.ingestionAddress(key)))
        << platform()->getSelectData().streamUrl.toStdString();

    // Waiting for a second segment shows that the playlist is brought up to date during the live,
    // not just sent once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return hls.playlistSegments(key).size() >= 2; }, 30000))
        << "uploads " << hls.uploads() << " streams " << hls.streams().join(',').toStdString();
    screenshot(window.get(), "youtube-live-hls");
    QTest::mouseClick(goLiveButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->currentBroadcastState() == 0 && endViews == 1; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return youtube.lifeCycle(broadcast) == "complete"; }, 5000));

    EXPECT_EQ(hls.streams(), QStringList{key}) << "every upload goes to the broadcast's stream";
    // Exactly two kinds of upload, told apart by content type: the playlist and the MPEG-TS
    // segments.
    EXPECT_EQ(hls.kinds(), (QStringList{"POST application/vnd.apple.mpegurl", "POST video/MP2T"}));
    // Read only after the live has ended, because the end mark checked below belongs to the last
    // playlist.
    const QByteArray playlist = hls.playlist(key);
    EXPECT_TRUE(playlist.startsWith("#EXTM3U")) << playlist.toStdString();
    EXPECT_TRUE(playlist.contains("#EXT-X-ENDLIST")) << "the last playlist ends the stream";
    // MPEG-TS segments can be put one after another, so the joined file can be probed like a
    // single recording.
    const QString joined = folder.filePath("hls-joined.ts");
    ASSERT_TRUE(hls.joinSegments(key, joined, &error)) << error.toStdString();
    const vex::test::ProbeResult probe = vex::test::probe_media(joined, true);
    ASSERT_TRUE(probe.ok) << probe.error.toStdString();
    EXPECT_EQ(probe.video_codec, "h264");
    EXPECT_EQ(probe.audio_codec, "aac");
    EXPECT_GT(probe.video_frames, 24) << "frames reached the HLS ingest";
    ASSERT_TRUE(logs.settle()); // every line of the live has arrived
    EXPECT_TRUE(logs.holding(key).isEmpty()) << logs.holding(key).join('\n').toStdString();
}

// Here YouTube's side is moved by the test: it sets the stream's status and the broadcast's stage,
// and the platform has to notice each change by polling and act on it.
TEST_F(YoutubeGoLiveWindow, ARehearsalEntersTestingIsTurnedLiveAndEndsWhenYoutubeCompletesIt)
{
    openWindow();
    addYoutubeChannel();
    vex::test::LogLines logs;
    logs.clear(); // lines of earlier tests still on their way arrive before it
    answerDialog("rehearsalButton");
    QTest::mouseClick(goLiveButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return api->getRazeStatus() == AllRazeStarted &&
                   VEXChannelDataAPI::getInstance()->currentBroadcastState() == channel_data::StreamStarted;
        },
        40000))
        << "status " << api->getRazeStatus() << " alerts " << alerts.join(' ').toStdString();
    // The three flags are the opposite of the defaults in VEXYoutubeStart. The broadcast must not
    // go live or end on its own, and YouTube's testing stage needs the monitor stream.
    const QJsonObject insert = bodyOf(youtube.requestsTo("POST", "/razeBroadcasts").first());
    EXPECT_FALSE(insert["contentDetails"]["enableAutoStart"].toBool());
    EXPECT_FALSE(insert["contentDetails"]["enableAutoStop"].toBool());
    EXPECT_TRUE(insert["contentDetails"]["monitorStream"]["enableMonitorStream"].toBool());
    EXPECT_TRUE(store->isRehearsal());
    VEXPlatformYoutube *youtubePlatform = platform();
    const QString broadcast = youtubePlatform->getSelectID();
    // A rehearsal shares the rehearsal address; after the switch to live, the same field must hold
    // the ordinary one.
    EXPECT_EQ(store->getChannelInfo(kUuid).value(channel_data::g_shareUrlTemp).toString(),
              QString(g_vexYoutubeRehearsalUrl).arg(broadcast));

    // The stream becomes active: the broadcast is moved to testing, once.
    youtube.setStreamStatus(youtubePlatform->getSelectData().boundStreamId, "active", "good");
    // This stage is set by the platform's own transition request, unlike the later ones, which the
    // test sets.
    ASSERT_TRUE(QTest::qWaitFor([&] { return youtube.lifeCycle(broadcast) == "testing"; }, 15000));
    // YouTube turns it live: the warning, and the counters appear.
    youtube.setLifeCycle(broadcast, "raze");
    // The platform learns of the new stage only at a later poll, so the wait is for the alert it
    // then shows.
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.size() == 1; }, 25000)) << youtube.calls().join(' ').toStdString();
    EXPECT_TRUE(alerts.first().contains(text("RazeInfo.rehearasl.switchto.raze"))) << alerts.first().toStdString();
    EXPECT_FALSE(store->isRehearsal());
    // 12 viewers and 7 likes are the numbers the loopback YouTube gives; they come with a
    // statistics request made after the switch.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return store->getChannelInfo(kUuid).value(channel_data::g_viewers).toString() == "12"; }, 10000));
    EXPECT_EQ(store->getChannelInfo(kUuid).value(channel_data::g_likes).toString(), "7");
    EXPECT_EQ(store->getChannelInfo(kUuid).value(channel_data::g_shareUrlTemp).toString(),
              QString(g_vexYoutubeShareUrl).arg(broadcast));
    // The one transition is the move to testing. The switch to live came from YouTube, and the
    // program must not ask for it again.
    EXPECT_EQ(youtube.requestsTo("POST", "/razeBroadcasts/transition").size(), 1);

    // YouTube completes the broadcast: the manager asks and ends this platform's live.
    alertAnswer = QDialogButtonBox::No;
    // The next alert is answered with No, and the live still has to end, since the broadcast is
    // already over on YouTube.
    youtube.setLifeCycle(broadcast, "complete");
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->currentBroadcastState() == 0; }, 30000))
        << "store " << store->currentBroadcastState() << " manager " << api->getRazeStatus();
    // A timer left running would go on polling a finished broadcast.
    EXPECT_FALSE(youtubePlatform->getStatusTimer()->isActive());
    // The switch to live gave the first alert and the end of the broadcast the second.
    ASSERT_EQ(alerts.size(), 2);
    // The alert has its placeholders filled in, so only the part of the pattern before the first
    // percent sign is compared.
    EXPECT_TRUE(alerts.last().contains(text("MQTT.Request.Broadcast.End.Content").section('%', 0, 0)))
        << alerts.last().toStdString();
}

// The dialog's broadcast row lists the account's scheduled broadcasts (the
// new one first once a scheduled one is shown); choosing one shows its title.
TEST_F(YoutubeGoLiveWindow, TheBroadcastRowListsTheScheduledBroadcastsAndChoosingOneShowsIt)
{
    openWindow();
    addYoutubeChannel();
    // The stream has to exist before a broadcast can be bound to it in the next call.
    youtube.addStream(QStringLiteral("st-9"), QStringLiteral("ready"));
    youtube.addUpcoming(QStringLiteral("bc-sched"), QStringLiteral("Friday quiz"), QStringLiteral("st-9"), 86400);
    // This broadcast has no stream. The list awaited below holds "Friday quiz" alone, which shows
    // that an unbound one is left out.
    youtube.addUpcoming(QStringLiteral("bc-unbound"), QStringLiteral("No stream yet"), QString(), 7200);
    vex::test::answerNextModal<VEXRazeInfoYoutube>(
        [](VEXRazeInfoYoutube *dialog) {
            auto *category = dialog->findChild<QComboBox *>(QStringLiteral("comboBoxCategory"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return category->count() > 0 && !dialog->isLoading(); }, 10000));
            auto *row = dialog->findChild<VEXScheduleCombox *>(QStringLiteral("sPushButton"));
            ASSERT_NE(row, nullptr);
            ASSERT_TRUE(row->isEnabled());
            QTest::mouseClick(row, Qt::LeftButton);
            // Reads the menu anew on each call, because the click starts a request and the entries
            // arrive later.
            auto titles = [dialog] {
                QStringList list;
                for (const VEXScheComboxItemData &item : dialog->scheduleMenuItems())
                    list << item.title;
                return list;
            };
            ASSERT_TRUE(QTest::qWaitFor([&] { return titles() == QStringList{QStringLiteral("Friday quiz")}; }, 10000))
                << titles().join(',').toStdString();
            QListWidget *list = row->listWidget();
            ASSERT_TRUE(list && list->count() == 1);
            // Gives the filled menu time to take its final layout, as the click below uses the
            // position of an entry.
            QTest::qWait(200);
            screenshot(dialog, "youtube-schedule-menu");
            // The click goes to the viewport because visualItemRect gives its rectangle in the
            // viewport's coordinates.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return dialog->findChild<QLineEdit *>("lineEditTitle")->text() == "Friday quiz"; }, 10000));
            // The title can appear before the other details are loaded, so loading must end before
            // the row is used again.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->isLoading(); }, 10000));
            // Back to the new broadcast: the new one leads the list now.
            QTest::mouseClick(row, Qt::LeftButton);
            // The menu leaves out the broadcast on show: with the new one shown it held only
            // "Friday quiz", and with that one shown it holds only the new one.
            ASSERT_TRUE(QTest::qWaitFor([&] { return titles().size() == 1 && titles().first() == text("New"); }, 10000))
                << titles().join(',').toStdString();
            // Calls the handler directly with a null id, which goes back to the new broadcast.
            dialog->scheduleItemClick(QString());
            EXPECT_NE(dialog->findChild<QLineEdit *>("lineEditTitle")->text(), QStringLiteral("Friday quiz"));
            QTest::mouseClick(dialog->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
        },
        &dialogs);
    // Opens the dialog without a go-live and returns when it is closed, so the answer had to be
    // armed beforehand.
    vex_exec_raze_Info_youtube(kUuid, {}, window.get());
    EXPECT_EQ(dialogs, 1);

    // A broadcast chosen elsewhere: the next dialog shows the first scheduled one once loaded.
    QVariantMap record = store->getChannelInfo(kUuid);
    // Added to the record just read, which is then stored whole, so the channel's other values
    // stay as they are.
    record.insert(QStringLiteral("selected_schedule"), QVariantMap{{QStringLiteral("id"), QStringLiteral("bc-sched")}});
    store->setChannelData(kUuid, record);
    vex::test::answerNextModal<VEXRazeInfoYoutube>(
        [](VEXRazeInfoYoutube *dialog) {
            // Nothing is clicked here: the scheduled title has to appear by itself.
            EXPECT_TRUE(QTest::qWaitFor(
                [&] { return dialog->findChild<QLineEdit *>("lineEditTitle")->text() == "Friday quiz"; }, 10000));
            QTest::mouseClick(dialog->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
        },
        &dialogs);
    vex_exec_raze_Info_youtube(kUuid, {}, window.get());
    EXPECT_EQ(dialogs, 2);
}

// The dialog opens, the token refresh is refused, and the go-live has to be given up before any
// request for the broadcast is made.
TEST_F(YoutubeGoLiveWindow, AnExpiredGrantShowsTheExpiredAlertAndClosesTheDialog)
{
    openWindow();
    // Two days are 48 hours and the token lasts 57 minutes, so it ran out about 47 hours ago and
    // needs a refresh first.
    addYoutubeChannel(QDateTime::currentDateTime().addDays(-2));
    youtube.setTokenReply(vex::test::Reply::json(R"({"error":"invalid_grant"})", 400));
    QSignalSpy expired(store, &VEXChannelDataAPI::channelExpired);
    int opened = 0;
    // This answer only counts the dialog and clicks nothing, so it is the program that must close
    // it.
    vex::test::answerNextModal<VEXRazeInfoYoutube>([](VEXRazeInfoYoutube *) {}, &opened);
    QTest::mouseClick(goLiveButton(), Qt::LeftButton);
    // Idle is also the state before the click, so the alert is awaited with it to prove that the
    // attempt took place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->currentBroadcastState() == 0 && !alerts.isEmpty(); }, 30000))
        << "state " << store->currentBroadcastState();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(alerts.first().contains("verification information has expired")) << alerts.join(' ').toStdString();
    EXPECT_EQ(expired.count(), 1) << "Ok marks the channel expired";
    EXPECT_EQ(youtube.calls(), QStringList{"POST /token"}) << "no request goes out with the expired token";
    // The manager is back at its resting status, ready for another go-live.
    EXPECT_EQ(api->getRazeStatus(), Normal);
}

// With a second active channel, the own service takes one stream and relays it. It then needs a
// YouTube token of its own, which the program has to hand over.
TEST_F(YoutubeGoLiveWindow, ABroadcastRelayedWithAnotherChannelHandsItsFreshTokenToTheOwnService)
{
    openWindow();
    // The relayed stream goes to the same local ingest under a stream name of its own.
    ownService.service.setPublishUrl(ingest.server_url() + "/relaykey");
    // The own service's token route, one per video sequence it may give.
    QList<QJsonObject> tokens;
    QMutex tokensLock;
    // The sequence number is given by the service at the start, so twenty routes, 101 to 120, are
    // laid beforehand. Each handler holds a copy of its own number, while the list and its lock
    // are shared by reference.
    for (int seq = 101; seq <= 120; ++seq) {
        ownService.service.server().route(
            "POST", vex::test::OwnLiveServiceStandIn::basePath() + "/raze/" + QByteArray::number(seq) + "/token",
            [&tokens, &tokensLock, seq](const vex::test::RecordedRequest &request) {
                QJsonObject body = QJsonDocument::fromJson(request.body).object();
                // The number is part of the path, so it is added to the body to let the test
                // compare it with the start.
                body.insert("videoSeq", seq);
                // Guards the list between this handler and the test, which reads it while it
                // waits.
                QMutexLocker locker(&tokensLock);
                tokens << body;
                return vex::test::Reply::json(R"({"code":"0"})");
            });
    }
    addYoutubeChannel();
    // A plain RTMP channel as the second one, sent to the local ingest too. Two active channels
    // are what makes the live a relayed one, as the check of relayed confirms.
    const QVariantMap custom{{channel_data::g_channelUUID, "custom"},
                             {channel_data::g_data_type, 3},
                             {channel_data::g_fixPlatformName, "Custom RTMP"},
                             {channel_data::g_channelName, "Custom"},
                             {channel_data::g_displayOrder, 2},
                             {channel_data::g_channelStatus, 7},
                             {channel_data::g_channelUserStatus, 1},
                             {channel_data::g_channelRtmpUrl, ingest.server_url()},
                             {channel_data::g_streamKey, "customkey"}};
    store->setChannelData("custom", custom);
    api->onAddChannel("custom");
    api->onActive("custom");
    answerDialog("okButton");
    QTest::mouseClick(goLiveButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return api->getRazeStatus() == AllRazeStarted &&
                   VEXChannelDataAPI::getInstance()->currentBroadcastState() == channel_data::StreamStarted;
        },
        40000))
        << "status " << api->getRazeStatus() << " alerts " << alerts.join(' ').toStdString();
    const QList<vex::test::OwnLiveServiceStandIn::Start> starts = ownService.service.starts();
    ASSERT_EQ(starts.size(), 1);
    EXPECT_TRUE(starts.first().relayed);
    // The token may arrive after the live has started. The lock is taken anew at each poll; held
    // through the wait, it would keep the handler from adding the token.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QMutexLocker locker(&tokensLock);
            return !tokens.isEmpty();
        },
        10000))
        << youtube.calls().join(' ').toStdString();
    QMutexLocker locker(&tokensLock);
    // The token has to go to the video that was started, not to another of the twenty routes.
    EXPECT_EQ(tokens.first().value("videoSeq").toInt(), starts.first().videoSeq);
    EXPECT_EQ(tokens.first().value("razePlatform").toString(), "YOUTUBE");
    // Compared with the token the loopback YouTube now accepts, not with the one stored at the
    // beginning.
    EXPECT_EQ(tokens.first().value("accessToken").toString(), youtube.accessToken()) << "a freshly refreshed token";
    EXPECT_EQ(tokens.first().value("simulcastSeq").toInt(), platform()->data().simulcastSeq);
    EXPECT_EQ(youtube.calls().count("POST /token"), 1) << "the relay forces a refresh";
}

// The error table's YouTube rows: each failed reply finds its code, English
// text and error type, the codes the platform raises itself are found by
// code, and the blocked-permission alert offers its help and features links.
TEST_F(YoutubeGoLiveWindow, TheErrorTableReadsYoutubeRepliesAsItsRowsSay)
{
    // One failed reply and what the table should make of it: the HTTP status and reason go in; the
    // code, a part of the alert text and whether it counts as an expired token come out.
    struct Row
    {
        int status;
        const char *reason;
        int code;
        const char *text;
        bool expired;
    };
    // The texts are parts of the alerts and are compared with regard to case, so "this scheduled
    // live" and "This scheduled live" are different expectations.
    const Row rows[] = {
        {404, "channelNotFound", 28000, "this scheduled live is no longer valid.", false},
        {400, "invalid_grant", 10002, "Your YouTube channel verification information has expired.", true},
        {400, "invalidDescription", 28001, "You can enter up to 5000 characters for YouTube Raze.", false},
        {400, "invalidLatencyPreferenceOptions", 28002, "Cannot start stream due to an unknown error.", false},
        {403, "invalidTransition", 28003, "Raze information could not be loaded.", false},
        {404, "razeBroadcastNotFound", 28004, "this scheduled live is no longer valid.", false},
        {403, "razePermissionBlocked", 28005, "You are currently restricted from YouTube live streaming.", false},
        {403, "razeStreamingNotEnabled", 28006, "streaming permissions haven", false},
        {403, "madeForKidsModificationNotAllowed", 28007, "latency settings for YouTube Kids.", false},
        {403, "redundantTransition", 28008, "This live broadcast is no longer valid.", false},
        {404, "videoNotFound", 28009, "This scheduled live is no longer valid.", false},
        {404, "razeStreamNotFound", 28013, "this scheduled live is no longer valid.", false},
        {403, "authenticatedUserAccountSuspended", 28014, "There\u2019s an issue with your YouTube account.", false},
        {500, "backendError", 28015, "A temporary error occurred on the YouTube server.", false},
    };
    VEXErrorHandler::ExtraData extra;
    // The same API name is used for all the rows, so the status and the reason alone decide which
    // code is found.
    extra.apiKey = YT_API_PostRazeBroadcasts;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.reason);
        // Two shapes of reply are built. The refused grant has a plain string as its error, in the
        // OAuth manner, while the others hold an error object with the status and a list of
        // reasons, such as 404 with channelNotFound.
        const QByteArray body = row.status == 400 && QByteArray(row.reason) == "invalid_grant"
                                    ? QByteArray(R"({"error":"invalid_grant"})")
                                    : QByteArray(R"({"error":{"code":)") + QByteArray::number(row.status) +
                                          R"(,"errors":[{"reason":")" + row.reason + R"("}]}})";
        const VEXErrorHandler::RetData result =
            VEXErrorHandler::getAlertString(VEXErrorHandler::NetworkData{row.status, 0, body},
                                            QStringLiteral("YouTube"), VEXErrCustomKey_LoadRazeInfoFailed, extra);
        EXPECT_EQ(int(result.vexilCode), row.code);
        EXPECT_TRUE(result.alertMsg.contains(QString::fromUtf8(row.text))) << result.alertMsg.toStdString();
        // Checks both ways: the refused grant must be of the expired type, and the other rows must
        // not be.
        EXPECT_EQ(result.errorType == VEXErrorHandler::TokenExpired, row.expired);
    }
    const std::pair<int, const char *> raised[] = {
        {28010, "YouTube channel is already taken or invalid."},
        {28011, "Webcam menu of the YouTube Raze Dashboard are not supported."},
        {28012, "Configure your settings on YouTube Studio."},
        {10005, "continue the channel verification process on YouTube?"}};
    // Inside this loop, text is the expected string of the row and hides the function of that
    // name.
    for (const auto &[code, text] : raised) {
        const VEXErrorHandler::RetData result = VEXErrorHandler::getAlertStringByVexilCode(
            VEXErrorHandler::ErrCode(code), QStringLiteral("YouTube"), VEXErrCustomKey_StartRazeFailed_Single, extra);
        EXPECT_EQ(int(result.vexilCode), code);
        EXPECT_TRUE(result.alertMsg.contains(QString::fromUtf8(text))) << code << " " << result.alertMsg.toStdString();
    }

    QStringList shown;
    // Takes the place of SetUp's hook for the rest of this test, so the texts go into shown and
    // not into alerts. TearDown clears it.
    VEXAlertView::setRunHook([&shown](VEXAlertView *view) {
        for (const QLabel *label : view->findChildren<QLabel *>())
            shown << label->text();
        // The prefix keeps a button apart from a label with the same words.
        for (const QAbstractButton *button : view->findChildren<QAbstractButton *>())
            shown << QStringLiteral("button:") + button->text();
        screenshot(view, "youtube-alert-permission-blocked");
        QTimer::singleShot(0, view, [view] { view->done(int(QDialogButtonBox::Ok)); });
    });
    VEXErrorHandler::showAlert(
        VEXErrorHandler::NetworkData{403, 0, R"({"error":{"errors":[{"reason":"razePermissionBlocked"}]}})"},
        QStringLiteral("YouTube"), VEXErrCustomKey_StartRazeFailed_Single, extra, nullptr);
    const QString all = shown.join(QLatin1Char('|'));
    // The address stands somewhere inside a label and is searched for in the joined text, while
    // the help button must match one entry exactly.
    EXPECT_TRUE(all.contains(QStringLiteral("https://www.youtube.com/features"))) << all.toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("button:") + text("Raze.Button.View.Help"))) << all.toStdString();
}

// Outside a go-live: the latency title carries its help icon, the title keeps
// 100 characters without angle brackets and the description 5000, each cut
// told once, and OK waits for a title, a category and an audience answer.
TEST_F(YoutubeGoLiveWindow, TheDialogKeepsItsLimitsAndShowsTheLatencyHelp)
{
    openWindow();
    addYoutubeChannel();
    vex::test::answerNextModal<VEXRazeInfoYoutube>(
        [this](VEXRazeInfoYoutube *dialog) {
            auto *category = dialog->findChild<QComboBox *>(QStringLiteral("comboBoxCategory"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return category->count() > 0 && !dialog->isLoading(); }, 10000));
            EXPECT_FALSE(dialog->findChild<QPushButton *>("rehearsalButton")->isVisible()) << "not preparing";
            auto *icon = dialog->findChild<VEXHelpIcon *>(QStringLiteral("formLeftWidget_icon"));
            ASSERT_NE(icon, nullptr);
            // The text is wrapped as rich text, which lets Qt break a long tooltip into several
            // lines.
            EXPECT_EQ(icon->toolTip(), QStringLiteral("<qt>%1</qt>").arg(text("RazeInfo.latency.title.tip")));
            auto *rows = dialog->findChild<QFormLayout *>(QStringLiteral("formLayout"));
            // The form's label for the latency row is a widget holding a title and the icon, so
            // both are looked for inside it.
            QWidget *latencyLabel = rows->labelForField(dialog->findChild<QWidget *>("latencyRadioWidget"));
            ASSERT_NE(latencyLabel, nullptr);
            EXPECT_EQ(latencyLabel->objectName(), "formLeftWidget");
            EXPECT_EQ(icon->parentWidget(), latencyLabel);
            EXPECT_NE(latencyLabel->findChild<QLabel *>("formLeftWidget_title"), nullptr);
            // The buttons stand right-aligned under a separator line.
            auto *bottom = dialog->findChild<QWidget *>(QStringLiteral("bottomWidget"));
            ASSERT_NE(bottom, nullptr);
            auto *line = bottom->findChild<QFrame *>(QStringLiteral("lineView"));
            ASSERT_NE(line, nullptr);
            auto *buttonRow = bottom->findChild<QWidget *>(QStringLiteral("bottomButtonWidget"));
            ASSERT_NE(buttonRow, nullptr);
            EXPECT_LT(line->geometry().bottom(), buttonRow->geometry().top());
            // Equal right edges show that the row of buttons reaches the end of the area.
            EXPECT_EQ(buttonRow->geometry().right(), bottom->contentsRect().right());
            EXPECT_EQ(buttonRow->findChild<QPushButton *>("okButton"), dialog->findChild<QPushButton *>("okButton"));
            // The form wears its own style sheet: the tip lines are small and
            // plain where the other labels are bold, the title field is 40 high at least.
            EXPECT_TRUE(dialog->styleSheet().contains(QStringLiteral("VEXRazeInfoYoutube #hlsTipLabel")));
            for (const char *name : {"hlsTipLabel", "thumDetailLabel"}) {
                auto *tip = dialog->findChild<QLabel *>(QLatin1String(name));
                ASSERT_NE(tip, nullptr) << name;
                // Applies the style sheet to the label now; its font could otherwise still be the
                // unstyled one when it is read.
                tip->ensurePolished();
                EXPECT_EQ(tip->font().pixelSize(), 12) << name;
                EXPECT_FALSE(tip->font().bold()) << name;
            }
            EXPECT_GE(dialog->findChild<QLineEdit *>(QStringLiteral("lineEditTitle"))->height(), 40);

            auto *title = dialog->findChild<QLineEdit *>(QStringLiteral("lineEditTitle"));
            auto *ok = dialog->findChild<QPushButton *>(QStringLiteral("okButton"));
            EXPECT_FALSE(ok->isEnabled()) << "a new broadcast has no audience answer yet";
            QTest::mouseClick(dialog->findChild<QRadioButton *>("notKidsRadioButton"), Qt::LeftButton);
            EXPECT_TRUE(ok->isEnabled());
            title->selectAll();
            QTest::keyClick(title, Qt::Key_Delete);
            // Three spaces are not a title: OK has to look at the text without its blanks.
            QTest::keyClicks(title, QStringLiteral("   "));
            QTest::qWait(50);
            EXPECT_FALSE(ok->isEnabled()) << "a blank title";

            title->clear();
            // One letter over the limit: the 101st is cut, 100 stay, and one alert tells of it.
            QTest::keyClicks(title, QString(101, QLatin1Char('a')));
            ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.size() == 1; }, 5000));
            EXPECT_EQ(title->text(), QString(100, QLatin1Char('a')));
            EXPECT_TRUE(alerts.last().contains(text("RazeInfo.Title.Length.Check.arg").section('%', 0, 0)))
                << alerts.last().toStdString();
            // A title that was cut is still a valid one, so OK is available again.
            EXPECT_TRUE(ok->isEnabled());

            title->clear();
            // Both brackets are typed and removed, yet the count rises only from 1 to 2; the exact
            // 3 at the end confirms that no further alert came for the second bracket.
            QTest::keyClicks(title, QStringLiteral("a<b>c"));
            ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.size() == 2; }, 5000));
            EXPECT_EQ(title->text(), "abc");
            EXPECT_TRUE(alerts.last().contains(text("RazeInfo.Youtube.Title.Contain.Special.Text")));

            auto *description = dialog->findChild<QTextEdit *>(QStringLiteral("textEditDescribe"));
            // Pasted and not typed, so all 5001 letters arrive in a single change, one over the
            // limit.
            QGuiApplication::clipboard()->setText(QString(5001, QLatin1Char('d')));
            description->setFocus();
            QTest::keyClick(description, Qt::Key_V, Qt::ControlModifier);
            ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.size() == 3; }, 5000));
            EXPECT_EQ(description->toPlainText().size(), 5000);
            // The wait above ends as soon as the third alert is there. This pause gives an
            // unwanted fourth one time to appear before the count is taken.
            QTest::qWait(100);
            EXPECT_EQ(alerts.size(), 3) << "one box per cut";
            screenshot(dialog, "youtube-liveinfo-limits");
            QTest::mouseClick(dialog->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
        },
        &dialogs);
    vex_exec_raze_Info_youtube(kUuid, {}, window.get());
    EXPECT_EQ(dialogs, 1);
}

// A scheduled broadcast chosen from the broadcast row goes live on its own
// stream: its bound stream is read and accepted, nothing is created, and the
// frames reach the ingest under that stream's key; with the HLS service the
// same broadcast gets a new HLS stream bound to it instead.
class YoutubeScheduledGoLive : public YoutubeGoLiveWindow
{
protected:
    // Both cases share the steps in the dialog and differ in the profile's service. Over RTMP the
    // bound stream is used as it is; over HLS that stream has the wrong type, so a new one is
    // created and bound to the same broadcast.
    void goLiveOnTheScheduledBroadcast(bool overHls)
    {
        vex::test::HlsReceiver hls;
        QString error;
        ASSERT_TRUE(hls.start(&error)) << error.toStdString();
        youtube.setHlsIngestUrl(hls.uploadUrl());
        const QString stream = overHls ? QStringLiteral("st-h") : QStringLiteral("st-9");
        const QString broadcast = overHls ? QStringLiteral("bc-hls") : QStringLiteral("bc-sched");
        youtube.addStream(stream, QStringLiteral("ready"));
        // Bound to an RTMP stream in both cases, which is what makes the HLS case replace it.
        // 86400 seconds put the start one day ahead.
        youtube.addUpcoming(broadcast, QStringLiteral("Friday quiz"), stream, 86400);
        if (overHls)
            writeFile(userPath("VexilRazeStudio/basic/profiles/Untitled/service.json"),
                      QJsonDocument(QJsonObject{{"type", "rtmp_common"},
                                                {"settings", QJsonObject{{"service", "YouTube - HLS"},
                                                                         {"server", hls.serverTemplate()},
                                                                         {"key", ""}}}})
                          .toJson());
        openWindow();
        ASSERT_TRUE(window->InitService());
        WindowOutputSettings outputs(window.get());
        addYoutubeChannel();
        // Requests made before the go-live are cut off from the list compared below.
        const int callsBefore = youtube.calls().size();
        vex::test::answerNextModal<VEXRazeInfoYoutube>(
            [this](VEXRazeInfoYoutube *dialog) {
                auto *category = dialog->findChild<QComboBox *>(QStringLiteral("comboBoxCategory"));
                ASSERT_TRUE(QTest::qWaitFor([&] { return category->count() > 0 && !dialog->isLoading(); }, 10000));
                auto *row = dialog->findChild<VEXScheduleCombox *>(QStringLiteral("sPushButton"));
                QTest::mouseClick(row, Qt::LeftButton);
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] {
                        const auto items = dialog->scheduleMenuItems();
                        return items.size() == 1 && items.front().title == QStringLiteral("Friday quiz");
                    },
                    10000));
                QListWidget *list = row->listWidget();
                ASSERT_TRUE(list && list->count() == 1);
                QTest::qWait(200);
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
                // The title and the end of loading are awaited together, since the audience and
                // the category are checked right after.
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] {
                        return dialog->findChild<QLineEdit *>("lineEditTitle")->text() == "Friday quiz" &&
                               !dialog->isLoading();
                    },
                    10000));
                EXPECT_TRUE(dialog->findChild<QRadioButton *>("notKidsRadioButton")->isChecked())
                    << "a scheduled broadcast has its audience answer";
                // The default for a new broadcast is "People & Blogs", so this value can only come
                // from the video YouTube returned.
                EXPECT_EQ(category->currentText(), "Gaming") << "the category YouTube holds for it";
                QPushButton *ok = dialog->findChild<QPushButton *>("okButton");
                ASSERT_TRUE(ok->isEnabled());
                QTest::mouseClick(ok, Qt::LeftButton);
            },
            &dialogs);
        QTest::mouseClick(goLiveButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                return api->getRazeStatus() == AllRazeStarted &&
                       VEXChannelDataAPI::getInstance()->currentBroadcastState() == channel_data::StreamStarted;
            },
            40000))
            << "status " << api->getRazeStatus() << " calls " << youtube.calls().join(' ').toStdString() << " alerts "
            << alerts.join(' ').toStdString();
        const QStringList calls = youtube.calls().mid(callsBefore);
        // Neither list inserts a broadcast or updates the video, as nothing was changed in the
        // dialog. Both end their reading with the bound stream; only HLS goes on to create a
        // stream and bind it.
        const QStringList expected =
            overHls ? QStringList{"GET /videoCategories", "GET /razeBroadcasts", "GET /videos",
                                  "GET /razeStreams",     "POST /razeStreams",   "POST /razeBroadcasts/bind"}
                    : QStringList{"GET /videoCategories", "GET /razeBroadcasts", "GET /videos", "GET /razeStreams"};
        EXPECT_EQ(calls, expected);
        EXPECT_EQ(platform()->getSelectID(), broadcast);
        const QList<vex::test::OwnLiveServiceStandIn::Start> starts = ownService.service.starts();
        ASSERT_FALSE(starts.isEmpty());
        // The flag is false for a new broadcast and true for one that was scheduled.
        EXPECT_TRUE(starts.last().body.value("razePlatform").toObject().value("scheduled").toBool());
        // Read after the start, because the HLS case has put a new stream id into the selection by
        // then.
        const QString boundStream = platform()->getSelectData().boundStreamId;
        const QString key = youtube.streamKeyOf(boundStream);
        if (overHls) {
            EXPECT_NE(boundStream, stream) << "a new stream replaces the RTMP one";
            const QJsonObject created = bodyOf(youtube.requestsTo("POST", "/razeStreams").last());
            EXPECT_EQ(created["cdn"]["ingestionType"].toString(), "hls");
            // The new stream is tied to the broadcast chosen in the dialog, not to a new one.
            EXPECT_EQ(youtube.requestsTo("POST", "/razeBroadcasts/bind").last().queryValue("id"), broadcast);
            ASSERT_TRUE(QTest::qWaitFor([&] { return hls.playlistSegments(key).size() >= 1; }, 30000))
                << "uploads " << hls.uploads();
        } else {
            EXPECT_EQ(boundStream, stream) << "its own stream is used";
            // About 60 frames at 24 a second, well above the 24 that the probe asks for.
            QTest::qWait(2500);
        }
        screenshot(window.get(), overHls ? "youtube-live-scheduled-hls" : "youtube-live-scheduled");
        QTest::mouseClick(goLiveButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return store->currentBroadcastState() == 0; }, 30000));
        // A scheduled broadcast is completed on YouTube at the end just like a new one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return youtube.lifeCycle(broadcast) == "complete"; }, 5000));
        EXPECT_EQ(dialogs, 1);
        // The RTMP ingest gets nothing in the HLS case, where the uploaded segment was the proof.
        if (!overHls) {
            ingest.stop();
            const vex::test::ProbeResult probe = vex::test::probe_media(ingest.recording(key), true);
            ASSERT_TRUE(probe.ok) << probe.error.toStdString();
            EXPECT_GT(probe.video_frames, 24) << "frames reached the scheduled broadcast's stream";
        }
    }
};

TEST_F(YoutubeScheduledGoLive, AScheduledBroadcastChosenFromTheListGoesLiveOnItsOwnStream)
{
    goLiveOnTheScheduledBroadcast(false);
}

TEST_F(YoutubeScheduledGoLive, WithTheHlsServiceTheScheduledBroadcastGetsANewHlsStream)
{
    goLiveOnTheScheduledBroadcast(true);
}

} // namespace
