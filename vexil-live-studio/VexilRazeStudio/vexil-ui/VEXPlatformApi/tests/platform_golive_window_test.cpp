// Going live with the real main window under Xvfb: one custom RTMP channel
// streams to a local nginx ingest through the platform manager's states, the
// finish walks the end states and opens the end view, and closing the window
// while live stops the outputs within the close's wait.
#include "vex-test-x11.h"
#include "golive-test-support.h"

#include <vex-ui-modal.h>

#include <ChannelRefresh.h>
#include <GoRazePannel.h>
#include <IChannelHandler.h>
#include <RIRApp.h>
#include <RIRBasic.h>
#include <VEXChannelCommands.h>
#include <channels-resources.h>
#include <VEXChannelDataAPI.h>
#include <VEXErrorHandler.h>
#include <VEXAlertView.h>
#include <VEXPlatformApi.h>
#include <VEXPlatformBase.h>
#include <VEXPlatformVexil.h>
#include <VEXRazeEndDialog.h>
#include <platform.h>
#include <vex_channel_const.h>

#include <vex-bundle-module.h>
#include <vex-media-servers.h>
#include <vex-studio-screenshot.h>
#include <vex-test-files.h>
#include <vex-test-log-markers.h>

#include <liblog.h>
#include <vex-async.h>
#include <vex-network-info.h>
#include <rir/rir.h>

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QLabel>
#include <QMutex>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

using vex::test::openBundleModule;
using vex::test::writeFile;

QString userPath(const char *relative)
{
    char path[1024];
    return GetAppConfigPath(path, sizeof(path), relative) > 0 ? QString::fromUtf8(path) : QString();
}

// The main window as the product window runs it at close: the platform
// manager stops what runs first.
class MainWindow : public RIRBasic
{
public:
    using RIRBasic::RIRBasic;

protected:
    bool IsProductWindowReady() const override { return true; }
    void ensureStopOutput(int timeoutMs) override
    {
        VEXPlatformApi::instance()->ensureStopOutput();
        RIRBasic::ensureStopOutput(timeoutMs);
    }
};

// The manager's live states in the order it entered them.
struct StatusLines
{
    StatusLines()
    {
        static const bool installed = [] {
            vex_set_log_handler(&StatusLines::collect, nullptr);
            return true;
        }();
        Q_UNUSED(installed);
        // The lines of earlier tests still on their way arrive before the clear, not among this test's.
        EXPECT_TRUE(settle());
        QMutexLocker locker(&lock());
        seen().clear();
        logged().clear();
    }
    // Every line logged so far has arrived (the handler runs on the log thread).
    static bool settle() { return vex::test::LogMarkers::settle(); }
    static QList<int> states()
    {
        QMutexLocker locker(&lock());
        return seen();
    }
    static QMutex &lock()
    {
        static QMutex *mutex = new QMutex;
        return *mutex;
    }
    static QList<int> &seen()
    {
        static QList<int> *list = new QList<int>;
        return *list;
    }
    // Every line logged while it lives.
    static QStringList lines()
    {
        QMutexLocker locker(&lock());
        return logged();
    }
    static QStringList &logged()
    {
        static QStringList *list = new QStringList;
        return *list;
    }
    static void collect(bool, vex_log_level_t, const char *module, const vex_datetime_t &, unsigned, const char *, int,
                        const char *message, void *)
    {
        if (vex::test::LogMarkers::take(module, message))
            return;
        const QString line = QString::fromUtf8(message);
        {
            QMutexLocker locker(&lock());
            logged().append(line);
        }
        if (!line.startsWith(QLatin1String("raze status: ")) || !line.contains(QLatin1String(" -> ")))
            return;
        bool ok = false;
        const int to = line.section(QLatin1String(" -> "), 1).trimmed().toInt(&ok);
        if (ok) {
            QMutexLocker locker(&lock());
            seen().append(to);
        }
    }
};

class PlatformGoLiveWindow : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "platform");
        ASSERT_TRUE(openBundleModule("rir-image-source"));
        VEXErrorHandler::setDownloadedPathOverride(QString());
        VEXErrorHandler::instance()->loadJson();
        // The go-live checks ask the network state the application watches.
        ASSERT_TRUE(vex::network_state_start());
        ASSERT_TRUE(QTest::qWaitFor([] { return vex::NetworkState::instance()->isAvailable(); }, 10000));
    }
    static void TearDownTestSuite()
    {
        vex::network_state_stop();
        vex_log_cleanup();
        rir_shutdown();
    }

    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
        ownService.service.requireSignature(kGatewayKey);
        ASSERT_EQ(config_open(&global, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        config_set_string(global, "Basic", "Profile", "Untitled");
        config_set_string(global, "Basic", "ProfileDir", "Untitled");
        config_set_string(global, "Basic", "SceneCollection", "Fixture");
        config_set_string(global, "Basic", "SceneCollectionFile", "fixture");
        SetGlobalConfig(global);
        collectionPath = userPath("VexilRazeStudio/basic/scenes/fixture.json");
        writeFile(collectionPath, QByteArray(R"({
  "current_scene": "Main", "current_program_scene": "Main", "name": "Fixture",
  "scene_order": [{"name": "Main"}], "version": 2, "current_transition": "",
  "sources": [
    {"id": "scene", "versioned_id": "scene", "name": "Main", "settings": {"id_counter": 1,
     "items": [{"name": "Back", "id": 1, "pos": {"x": 0, "y": 0}, "visible": true}]}},
    {"id": "color_source", "versioned_id": "color_source_v3", "name": "Back",
     "settings": {"color": 4282400832, "width": 640, "height": 640}}]})"));
        writeFile(userPath("VexilRazeStudio/basic/profiles/Untitled/basic.ini"),
                  QByteArray("[General]\nName=Untitled\n[Video]\nBaseCX=320\nBaseCY=240\nOutputCX=320\n"
                             "OutputCY=240\nFPSType=0\nFPSCommon=24 NTSC\nColorFormat=NV12\n[Output]\n"
                             "Mode=Simple\n[SimpleOutput]\nVBitrate=600\nRecEncoder=x264\n"));

        vex_channels_init_resources();
        VEXChannelCommands::install();
        store = VEXChannelDataAPI::getInstance();
        api = VEXPlatformApi::instance();
        api->setRecordUploader(
            [this](const QString &path, const QVariantMap &fields) { records << qMakePair(path, fields); });
        ASSERT_TRUE(api->initialize());
        ASSERT_TRUE(VEXPlatformApi::runsBroadcastSteps());
        QObject::connect(store, &VEXChannelDataAPI::razeStateChanged, &tracer,
                         [this](int state) { storeStates << state; });
    }

    void TearDown() override
    {
        VEXRazeEndDialog::setRunHook({});
        panel.reset();
        if (window) {
            VEXOutputHandler &outputs = window->OutputHandler();
            if (outputs && outputs.Active()) {
                outputs.StopStreaming(true, VEXOutputHandler::Both);
                EXPECT_TRUE(QTest::qWaitFor([&] { return !outputs.Active(); }, 30000));
            }
            EXPECT_TRUE(QTest::qWaitFor([this] { return store->currentBroadcastState() == 0; }, 10000));
            if (!window->CloseStarted()) {
                window->ClearHotkeys();
                window->ClearSceneData();
            }
            window.reset();
            vex_set_app_exiting(false);
            vex_set_rir_exiting(false);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        api->waitForMqttClients(5000);
        api->onClearChannel();
        store->clearAll();
        SetGlobalConfig(nullptr);
        config_close(global);
        ingest.stop();
    }

    void openWindow()
    {
        window = std::make_unique<MainWindow>();
        // The window stands for the product's main view, which the own service's end requests answer.
        vex_set_main_view(window.get());
        ASSERT_TRUE(window->InitBasicConfig());
        ASSERT_TRUE(window->ResetAudio());
        ASSERT_EQ(window->ResetVideo(), RIR_VIDEO_SUCCESS);
        window->InitPrimitives();
        window->InitRIRCallbacks();
        window->Load(collectionPath.toUtf8().constData());
        window->DeferSaveEnd();
        window->ConnectPreviewDisplay();
        window->ResetOutputs();
        ASSERT_TRUE(bool(window->OutputHandler()));
        window->resize(1000, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The go-live panel, as the status bar holds it: the one path of a start and a stop.
        panel = std::make_unique<GoRazePannel>();
        panel->resize(327, 52);
        QObject::connect(store, &VEXChannelDataAPI::holdOnGolive, panel.get(), &GoRazePannel::holdOnAll,
                         Qt::QueuedConnection);
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        // The output events reach the store as the product window hands them
        // on, and the manager as its start registers them with the window's
        // frontend table (made with the window).
        rir_frontend_add_event_callback(
            [](rir_frontend_event event, void *) { VEXChannelCommands::onFrontendEvent(int(event)); }, this);
        rir_frontend_add_event_callback(&VEXPlatformApi::onFrontendEvent, api);
    }

    void addCustomChannel(const QString &uuid, int order, const QString &server, const QString &key)
    {
        const QVariantMap record{{channel_data::g_channelUUID, uuid},
                                 {channel_data::g_data_type, 3},
                                 {channel_data::g_fixPlatformName, "Custom RTMP"},
                                 {channel_data::g_channelName, "Custom " + uuid},
                                 {channel_data::g_displayOrder, order},
                                 {channel_data::g_channelStatus, 7},
                                 {channel_data::g_channelUserStatus, 1},
                                 {channel_data::g_channelRtmpUrl, server},
                                 {channel_data::g_streamKey, key}};
        store->setChannelData(uuid, record);
        api->onAddChannel(uuid);
        api->onActive(uuid);
    }

    // The log lines that hold one of the texts.
    static QStringList linesHolding(const QStringList &texts)
    {
        QStringList found;
        for (const QString &line : StatusLines::lines()) {
            for (const QString &text : texts) {
                if (line.contains(text))
                    found << line;
            }
        }
        return found;
    }

    void addIngestChannel()
    {
        const QVariantMap record{{channel_data::g_channelUUID, "ingest"},
                                 {channel_data::g_data_type, 3},
                                 {channel_data::g_fixPlatformName, "Custom RTMP"},
                                 {channel_data::g_channelName, "Local ingest"},
                                 {channel_data::g_displayOrder, 1},
                                 {channel_data::g_channelStatus, 7},
                                 {channel_data::g_channelUserStatus, 1},
                                 {channel_data::g_channelRtmpUrl, ingest.server_url()},
                                 {channel_data::g_streamKey, "golive"}};
        store->setChannelData("ingest", record);
        api->onAddChannel("ingest");
        api->onActive("ingest");
        ASSERT_EQ(api->getActivePlatforms().size(), 1u);
    }

    QPushButton *goLiveButton() const { return panel->findChild<QPushButton *>(QStringLiteral("GoRazeShift")); }

    void screenshot(QWidget *widget, const char *name)
    {
        QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
        widget->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/%1.png").arg(QLatin1String(name)));
    }

    // The own live service, signing its requests, and the live-status
    // clients' broker: a loopback port nobody listens on.
    static constexpr const char *kGatewayKey = "window-test-gateway-key";
    vex::test::OwnServiceOnLoopback ownService;
    vex::test::TestDeployment deployment{{"hosts.mqttBroker", QStringLiteral("127.0.0.1")},
                                         {"hosts.mqttBrokerPort", QStringLiteral("1")},
                                         {"hosts.gateway", ownService.url()},
                                         {"keys.gatewayHmacKey", QString::fromLatin1(kGatewayKey)}};
    QTemporaryDir folder;
    QString collectionPath;
    config_t *global = nullptr;
    vex::test::RtmpIngest ingest;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<GoRazePannel> panel;
    VEXChannelDataAPI *store = nullptr;
    VEXPlatformApi *api = nullptr;
    QObject tracer;
    QList<int> storeStates;
    QList<QPair<QString, QVariantMap>> records;
};

TEST_F(PlatformGoLiveWindow, ACustomRtmpChannelGoesLiveToTheIngestAndTheEndViewOpens)
{
    openWindow();
    addIngestChannel();
    StatusLines statuses;
    int endViews = 0;
    VEXRazeEndDialog::setRunHook([&](VEXRazeEndDialog *dialog) {
        ++endViews;
        EXPECT_EQ(dialog->pageType(), 3);
        QTimer::singleShot(300, dialog, [this, dialog] {
            screenshot(dialog, "golive-end-view");
            dialog->reject();
        });
    });
    QSignalSpy stopped(api, &VEXPlatformApi::outputStopped);

    ASSERT_NE(goLiveButton(), nullptr);
    QTest::mouseClick(goLiveButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return api->getRazeStatus() == AllRazeStarted &&
                   VEXChannelDataAPI::getInstance()->currentBroadcastState() == channel_data::StreamStarted;
        },
        30000))
        << "status " << api->getRazeStatus();
    // The log reaches its handlers from its own thread: the last status line may come a little later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return statuses.states().size() >= 4; }, 5000));
    EXPECT_EQ(statuses.states().mid(0, 4), (QList<int>{PrepareRaze, RazePrepared, RazeStarted, AllRazeStarted}));
    // The store hears of the started stream through the output's own event, which may come a little later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return store->currentBroadcastState() == 4; }, 5000))
        << "broadcast state " << store->currentBroadcastState();
    // One channel: registered directly with its own address, kept alive every 10 s.
    const QList<vex::test::OwnLiveServiceStandIn::Start> starts = ownService.service.starts();
    ASSERT_EQ(starts.size(), 1);
    EXPECT_FALSE(starts.first().relayed);
    EXPECT_EQ(starts.first().body.value("publishUrl").toString(), ingest.server_url() + "/golive");
    EXPECT_EQ(starts.first().body.value("razePlatform").toObject().value("platform").toString(), "CUSTOM");
    EXPECT_FALSE(starts.first().body.contains("razePlatformList"));
    const int videoSeq = starts.first().videoSeq;
    screenshot(window.get(), "golive-live");
    screenshot(panel.get(), "golive-panel-live");
    ASSERT_TRUE(
        vex::test::OwnLiveServiceStandIn::waitFor([&] { return ownService.service.heartbeats(videoSeq) >= 3; }, 32000))
        << "heartbeats " << ownService.service.heartbeats(videoSeq);
    for (const vex::test::RecordedRequest &request : ownService.service.requests())
        EXPECT_EQ(request.signature, vex::test::RecordedRequest::Signature::Valid) << request.path.toStdString();

    ASSERT_TRUE(QTest::qWaitFor([&] { return goLiveButton()->isEnabled(); }, 5000));
    QTest::mouseClick(goLiveButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->currentBroadcastState() == 0 && endViews == 1; }, 30000))
        << "store " << store->currentBroadcastState() << " manager " << api->getRazeStatus() << " end views "
        << endViews;
    ASSERT_TRUE(QTest::qWaitFor([&] { return statuses.states().size() >= 9; }, 5000));
    // The store's announcements reach this thread queued.
    ASSERT_TRUE(QTest::qWaitFor([&] { return storeStates.endsWith(0); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return stopped.count() >= 1; }, 10000));
    EXPECT_EQ(api->getRazeStatus(), Normal);
    ASSERT_TRUE(statuses.settle()); // a status line after the ninth would be here now
    EXPECT_EQ(statuses.states(), (QList<int>{PrepareRaze, RazePrepared, RazeStarted, AllRazeStarted, PrepareFinish,
                                             RazeToStop, RazeStopped, RazeEnded, Normal}));
    EXPECT_EQ(storeStates, (QList<int>{1, 2, 4, 5, 6, 7, 8, 9, 0}));
    EXPECT_EQ(endViews, 1);

    const QList<vex::test::OwnLiveServiceStandIn::End> ends = ownService.service.ends();
    ASSERT_EQ(ends.size(), 1) << "the broadcast is ended once";
    EXPECT_FALSE(ends.first().relayed);
    EXPECT_EQ(ends.first().videoSeq, videoSeq);
    EXPECT_EQ(ends.first().reason, "Click finish button");
    EXPECT_TRUE(linesHolding({"golive"}).isEmpty()) << linesHolding({"golive"}).join('\n').toStdString();

    ingest.stop();
    const vex::test::ProbeResult probe = vex::test::probe_media(ingest.recording("golive"), true);
    ASSERT_TRUE(probe.ok) << probe.error.toStdString();
    EXPECT_GT(probe.video_frames, 24) << "frames reached the ingest";
}

// A YouTube stream set up as a custom server: no YouTube platform object ever
// exists in this session, and the notice still follows the start log.
TEST_F(PlatformGoLiveWindow, ACustomServerYouTubeStreamIsToldItDoesNotStartByItself)
{
    openWindow();
    const QVariantMap record{{channel_data::g_channelUUID, "youtube-rtmp"},
                             {channel_data::g_data_type, 3},
                             {channel_data::g_fixPlatformName, "Custom RTMP"},
                             {channel_data::g_channelName, "YouTube"},
                             {channel_data::g_displayOrder, 1},
                             {channel_data::g_channelStatus, 7},
                             {channel_data::g_channelUserStatus, 1},
                             {channel_data::g_channelRtmpUrl, ingest.server_url()},
                             {channel_data::g_streamKey, "ytrtmp"}};
    store->setChannelData("youtube-rtmp", record);
    api->onAddChannel("youtube-rtmp");
    api->onActive("youtube-rtmp");
    ASSERT_EQ(api->getActivePlatforms().size(), 1u);
    StatusLines statuses;
    QStringList shown;
    bool logWritten = false;
    VEXAlertView::setRunHook([&](VEXAlertView *view) {
        QStringList texts;
        for (const QLabel *label : view->findChildren<QLabel *>())
            texts << label->text();
        shown << texts.join(QLatin1Char('|'));
        // Lines reach the handler on the log thread. The main thread does nothing else while this
        // waits, so a start line logged after the notice could not arrive here.
        for (int waited = 0; waited < 5000 && !logWritten; waited += 10) {
            logWritten = !linesHolding({"VEXIL Start Raze Succeed"}).isEmpty();
            if (!logWritten)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        QTimer::singleShot(300, view, [view] {
            vex::test::saveScreenScreenshot(QStringLiteral("golive-youtube-custom-server-notice"));
            view->done(int(QDialogButtonBox::Ok));
        });
    });
    QTest::mouseClick(goLiveButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return api->getRazeStatus() == AllRazeStarted &&
                   VEXChannelDataAPI::getInstance()->currentBroadcastState() == channel_data::StreamStarted;
        },
        30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 10000));
    VEXAlertView::setRunHook({});
    EXPECT_TRUE(shown.first().contains("RazeInfo.raze.Check.AutoStart.Rrmp") ||
                shown.first().contains("does not start by itself"))
        << shown.join(' ').toStdString();
    EXPECT_TRUE(logWritten) << "the start log comes first";
    QTest::qWait(500);
    EXPECT_EQ(shown.size(), 1) << "one notice per start";
}

TEST_F(PlatformGoLiveWindow, TwoCustomRtmpChannelsGoLiveThroughOneRelayedStartOfTheOwnService)
{
    openWindow();
    ownService.service.setPublishUrl(ingest.server_url() + "/relaykey");
    addCustomChannel("first", 1, ingest.server_url() + "?x=1", "firstkey");
    addCustomChannel("second", 2, ingest.server_url(), "secondkey");
    ASSERT_EQ(api->getActivePlatforms().size(), 2u);
    StatusLines statuses;
    int endViews = 0;
    VEXRazeEndDialog::setRunHook([&](VEXRazeEndDialog *dialog) {
        ++endViews;
        QTimer::singleShot(300, dialog, [this, dialog] {
            screenshot(dialog, "golive-relayed-end-view");
            dialog->reject();
        });
    });

    QTest::mouseClick(goLiveButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return api->getRazeStatus() == AllRazeStarted &&
                   VEXChannelDataAPI::getInstance()->currentBroadcastState() == channel_data::StreamStarted;
        },
        30000))
        << "status " << api->getRazeStatus();
    const QList<vex::test::OwnLiveServiceStandIn::Start> starts = ownService.service.starts();
    ASSERT_EQ(starts.size(), 1) << "one start carries both channels";
    EXPECT_TRUE(starts.first().relayed);
    const QJsonArray channels = starts.first().body.value("razePlatformList").toArray();
    ASSERT_EQ(channels.size(), 2);
    EXPECT_EQ(channels.at(0).toObject().value("streamUrl").toString(), ingest.server_url());
    EXPECT_EQ(channels.at(0).toObject().value("streamKey").toString(), "firstkey?x=1") << "the query goes with the key";
    EXPECT_EQ(channels.at(1).toObject().value("streamKey").toString(), "secondkey");
    EXPECT_EQ(channels.at(1).toObject().value("platform").toString(), "CUSTOM");
    EXPECT_FALSE(starts.first().body.contains("publishUrl"));
    EXPECT_TRUE(api->isVexilRaze());
    const int videoSeq = starts.first().videoSeq;
    EXPECT_EQ(VEXPlatformVexil::instance()->horizontalVideoSeq, videoSeq);
    QTest::qWait(3000);
    screenshot(window.get(), "golive-relayed-live");

    // A channel leaves the relay; the stream goes on. When the service refuses
    // that, the channel is selected again.
    QStringList shown;
    VEXAlertView::setRunHook([&shown](VEXAlertView *view) {
        QStringList texts;
        for (const QLabel *label : view->findChildren<QLabel *>())
            texts << label->text();
        shown << texts.join(QLatin1Char('|'));
        QTimer::singleShot(0, view, [view] { view->done(int(QDialogButtonBox::Ok)); });
    });
    auto deselect = [this](const QString &uuid) {
        store->setChannelUserStatus(uuid, 0, true, true);
        if (VEXPlatformBase *platform = api->getExistedPlatformById(uuid); platform && platform->isActive())
            api->onInactive(uuid);
    };
    // The channel whose server address had a query is known by the key it was sent with.
    const int firstSeq = api->getExistedPlatformById("first")->data().simulcastSeq;
    const int secondSeq = api->getExistedPlatformById("second")->data().simulcastSeq;
    EXPECT_NE(firstSeq, 0);
    EXPECT_NE(secondSeq, 0);
    ownService.service.answerNextSimulcastStop(vex::test::Reply::json(R"({"code":"500"})", 500));
    deselect("first");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 10000));
    EXPECT_TRUE(shown.first().contains("temporary error")) << shown.join(' ').toStdString();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return store->getChannelInfo("first").value(channel_data::g_channelUserStatus).toInt() == 1; }, 5000))
        << "the channel is selected again";
    deselect("second");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ownService.service.simulcastStops().size() == 2; }, 5000));
    const QList<QJsonObject> stops = ownService.service.simulcastStops();
    EXPECT_EQ(stops.at(0).value("simulcastSeq").toInt(), firstSeq);
    EXPECT_EQ(stops.at(1).value("simulcastSeq").toInt(), secondSeq);
    EXPECT_EQ(stops.at(1).value("razePlatform").toString(), "CUSTOM");
    VEXAlertView::setRunHook({});
    QTest::qWait(1000);
    EXPECT_TRUE(window->OutputHandler().StreamingActive()) << "the stream went on";
    EXPECT_EQ(api->getRazeStatus(), AllRazeStarted);

    ASSERT_TRUE(QTest::qWaitFor([&] { return goLiveButton()->isEnabled(); }, 5000));
    QTest::mouseClick(goLiveButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->currentBroadcastState() == 0 && endViews == 1; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ownService.service.ends().isEmpty(); }, 5000));
    QTest::qWait(500);
    const QList<vex::test::OwnLiveServiceStandIn::End> ends = ownService.service.ends();
    ASSERT_EQ(ends.size(), 1);
    EXPECT_TRUE(ends.first().relayed) << "a relayed broadcast ends on the relay's route";
    EXPECT_EQ(ends.first().videoSeq, videoSeq);
    EXPECT_EQ(ends.first().reason, "Click finish button");
    EXPECT_EQ(ownService.service.heartbeatCount(), 0) << "a relayed output has no heartbeat";
    EXPECT_EQ(VEXPlatformVexil::instance()->horizontalVideoSeq, 0);
    for (const vex::test::RecordedRequest &request : ownService.service.requests())
        EXPECT_EQ(request.signature, vex::test::RecordedRequest::Signature::Valid) << request.path.toStdString();
    const QStringList keys{"firstkey", "secondkey", "relaykey"};
    ASSERT_TRUE(statuses.settle()); // every line logged up to the end has arrived
    EXPECT_TRUE(linesHolding(keys).isEmpty()) << linesHolding(keys).join('\n').toStdString();
    EXPECT_FALSE(linesHolding({"start living url:"}).isEmpty()) << "the start was logged";
    EXPECT_FALSE(linesHolding({"publishUrl"}).isEmpty()) << "and its reply, with the publish address masked";

    ingest.stop();
    const vex::test::ProbeResult probe = vex::test::probe_media(ingest.recording("relaykey"), true);
    ASSERT_TRUE(probe.ok) << probe.error.toStdString();
    EXPECT_GT(probe.video_frames, 24) << "frames reached the publish address";
}

TEST_F(PlatformGoLiveWindow, AStartTheServiceRefusesShowsItsTextAndNothingStreams)
{
    openWindow();
    addIngestChannel();
    struct Case
    {
        const char *name;
        vex::test::Reply reply;
        const char *text;
    };
    const Case cases[] = {
        // A number where the service sends text is still a refusal.
        {"a numeric error code", vex::test::Reply::json(R"({"error_code": 5, "videoSeq": 77})"),
         "Failed to start live."},
        {"a page that is no JSON", vex::test::Reply::text("<html>maintenance</html>"), "Failed to start live."},
        {"an invalid platform", vex::test::Reply::json(R"({"code": "152"})", 400),
         "The Custom URL or stream key is incorrect or expired. Check and try again."},
    };
    QStringList shown;
    VEXAlertView::setRunHook([&shown](VEXAlertView *view) {
        QStringList texts;
        for (const QLabel *label : view->findChildren<QLabel *>())
            texts << label->text();
        shown << texts.join(QLatin1Char('|'));
        QTimer::singleShot(0, view, [view] { view->done(int(QDialogButtonBox::Ok)); });
    });
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        shown.clear();
        ownService.service.answerNextStart(c.reply);
        ASSERT_TRUE(QTest::qWaitFor([&] { return goLiveButton()->isEnabled(); }, 10000));
        QTest::mouseClick(goLiveButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }, 20000));
        EXPECT_TRUE(shown.first().contains(QLatin1String(c.text))) << shown.join(' ').toStdString();
        ASSERT_TRUE(QTest::qWaitFor([&] { return store->currentBroadcastState() == 0; }, 10000));
        EXPECT_EQ(api->getRazeStatus(), Normal);
        EXPECT_FALSE(window->OutputHandler().StreamingActive()) << "nothing streams";
        EXPECT_EQ(VEXPlatformVexil::instance()->horizontalVideoSeq, 0);
        EXPECT_FALSE(VEXPlatformVexil::instance()->isHeartbeatRunning());
        EXPECT_EQ(ownService.service.starts().size(), ++index);
        screenshot(window.get(), QStringLiteral("golive-refused-%1").arg(index).toUtf8().constData());
    }
    VEXAlertView::setRunHook({});
    QTest::qWait(1000);
    EXPECT_FALSE(window->OutputHandler().StreamingActive());
    EXPECT_TRUE(ownService.service.ends().isEmpty());
}

// The channels bar's "Refresh channels" finds a selected channel empty (its account has no
// channel) or still being set up: the channel is turned off as the user's switch turns it off,
// and its platform with it, so that no go-live prepares it.
TEST_F(PlatformGoLiveWindow, ARefreshThatFindsAChannelEmptyOrNotReadyTurnsItAndItsPlatformOff)
{
    struct TwitchHandler : IChannelHandler
    {
        QString getPlatformName() const override { return QStringLiteral("Twitch"); }
    };
    store->registerPlatformHandler(new TwitchHandler);
    store->connectSignals();
    QStringList alerts;
    VEXAlertView::setRunHook([&alerts](VEXAlertView *view) {
        alerts << view->objectName();
        QTimer::singleShot(0, view, [view] { view->reject(); });
    });
    const auto restore = qScopeGuard([] {
        VEXAlertView::setRunHook({});
        setChannelHandlerCalls({});
    });
    struct Case
    {
        const char *name;
        int status;
        const char *errorKey;
    };
    const Case cases[] = {
        {"empty", channel_data::Empty, "Channels.emptyChannelError"},
        {"not ready", channel_data::Waiting, "Channels.initialChannelError"},
    };
    for (const Case &one : cases) {
        SCOPED_TRACE(one.name);
        const QVariantMap record{{channel_data::g_channelUUID, "twitch"},
                                 {channel_data::g_data_type, channel_data::ChannelType},
                                 {channel_data::g_fixPlatformName, "Twitch"},
                                 {channel_data::g_channelName, "Twitch"},
                                 {channel_data::g_nickName, "Ann"},
                                 {channel_data::g_displayOrder, 1},
                                 {channel_data::g_isLeader, true},
                                 {channel_data::g_isUpdated, true},
                                 {channel_data::g_channelStatus, channel_data::Valid},
                                 {channel_data::g_channelUserStatus, channel_data::Enabled}};
        store->setChannelData("twitch", record);
        api->onAddChannel("twitch");
        api->onActive("twitch");
        ASSERT_EQ(api->getActivePlatforms().size(), 1u);

        // The platform answers the refresh later, as its web request does, with the status.
        const int status = one.status;
        setChannelHandlerCalls({[this, status](IChannelHandler *, const QVariantMap &asked,
                                               const std::function<void(const QList<QVariantMap> &)> &answer) {
                                    QVariantMap reply = asked;
                                    reply.insert(channel_data::g_channelStatus, status);
                                    QMetaObject::invokeMethod(
                                        store, [answer, reply] { answer({reply}); }, Qt::QueuedConnection);
                                    return true;
                                },
                                {},
                                {}});
        QSignalSpy refreshed(store, &VEXChannelDataAPI::channelRefreshEnd);
        emit store->sigRefreshAllChannels();
        ASSERT_TRUE(refreshed.wait(10000)) << "the refresh had no answer";
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return store->getChannelUserStatus("twitch") == channel_data::Disabled; }, 10000));
        EXPECT_EQ(store->getValueOfChannel("twitch", channel_data::g_errorString, QString()), QTStr(one.errorKey));
        EXPECT_TRUE(QTest::qWaitFor([this] { return api->getActivePlatforms().empty(); }, 5000))
            << "the platform of the channel turned off stays active";
        api->onClearChannel();
        store->clearAll();
    }
}

TEST_F(PlatformGoLiveWindow, ClosingTheWindowWhileLiveStopsTheOutputsWithinTheWait)
{
    openWindow();
    addIngestChannel();
    QTest::mouseClick(goLiveButton(), Qt::LeftButton);
    // Live as the go-live button shows it: the store has the started stream too (before it the
    // panel ignores a stop, and the close would wait its whole bound).
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return api->getRazeStatus() == AllRazeStarted &&
                   VEXChannelDataAPI::getInstance()->currentBroadcastState() == channel_data::StreamStarted;
        },
        30000));
    ASSERT_TRUE(window->OutputHandler().StreamingActive());

    config_set_bool(global, "General", "ConfirmOnExit", false);
    QElapsedTimer clock;
    clock.start();
    QCloseEvent close;
    window->mainViewClose(&close);
    EXPECT_TRUE(close.isAccepted());
    // The wait gives up after 15 s; the margin is for a loaded machine, the bound only tells a
    // wait that never ends.
    EXPECT_LT(clock.elapsed(), 25000) << "the close waits 15 s at most";
    EXPECT_TRUE(api->isStopForExit());
    EXPECT_EQ(api->getRazeEndType(), EndRazeOther);
    EXPECT_EQ(api->getRazeEndReason(), "end live because rir exit event causes stopping the push stream");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->OutputHandler().StreamingActive(); }, 5000));
    // The end's last step (the platforms' end answers) may come after the outputs stopped.
    EXPECT_TRUE(QTest::qWaitFor([&] { return api->getRazeStatus() == Normal; }, 10000)) << api->getRazeStatus();
    EXPECT_EQ(api->mqttClient(Horizontal), nullptr) << "the live-status client stopped with the live";
    bool liveRecord = false;
    for (const auto &record : records)
        liveRecord = liveRecord || (record.first == "/vexilpc/liverecord" && record.second.value("raze").toBool());
    EXPECT_TRUE(liveRecord) << "the live's analytics record was sent";
    screenshot(window.get(), "golive-closed-live");
}

} // namespace
