// Going live with the real main window under Xvfb: one custom RTMP channel
// streams to a local nginx ingest through the platform manager's states, the
// finish walks the end states and opens the end view, and closing the window
// while live stops the outputs within the close's wait.
#include "golive-test-support.h"

#include <GoRazePannel.h>
#include <RIRApp.h>
#include <RIRBasic.h>
#include <VEXChannelCommands.h>
#include <channels-resources.h>
#include <VEXChannelDataAPI.h>
#include <VEXErrorHandler.h>
#include <VEXPlatformApi.h>
#include <VEXRazeEndDialog.h>
#include <platform.h>
#include <vex_channel_const.h>

#include <vex-bundle-module.h>
#include <vex-media-servers.h>
#include <vex-test-files.h>

#include <liblog.h>
#include <vex-async.h>
#include <vex-network-info.h>
#include <rir/rir.h>

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QMutex>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <memory>

namespace {

using vex::test::openBundleModule;
using vex::test::writeFile;

[[maybe_unused]] const bool kPlatformChosen = [] {
    if (std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}();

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
        QMutexLocker locker(&lock());
        seen().clear();
    }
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
    static void collect(bool, vex_log_level_t, const char *, const vex_datetime_t &, unsigned, const char *, int,
                        const char *message, void *)
    {
        const QString line = QString::fromUtf8(message);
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

    // The live-status clients' broker: a loopback port nobody listens on.
    vex::test::TestDeployment deployment{{"hosts.mqttBroker", QStringLiteral("127.0.0.1")},
                                         {"hosts.mqttBrokerPort", QStringLiteral("1")}};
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return api->getRazeStatus() == AllRazeStarted; }, 30000))
        << "status " << api->getRazeStatus();
    EXPECT_EQ(statuses.states().mid(0, 4), (QList<int>{PrepareRaze, RazePrepared, RazeStarted, AllRazeStarted}));
    EXPECT_EQ(store->currentBroadcastState(), 4);
    QTest::qWait(3000);
    screenshot(window.get(), "golive-live");
    screenshot(panel.get(), "golive-panel-live");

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
    EXPECT_EQ(statuses.states(), (QList<int>{PrepareRaze, RazePrepared, RazeStarted, AllRazeStarted, PrepareFinish,
                                             RazeToStop, RazeStopped, RazeEnded, Normal}));
    EXPECT_EQ(storeStates, (QList<int>{1, 2, 4, 5, 6, 7, 8, 9, 0}));
    EXPECT_EQ(endViews, 1);

    ingest.stop();
    const vex::test::ProbeResult probe = vex::test::probe_media(ingest.recording("golive"), true);
    ASSERT_TRUE(probe.ok) << probe.error.toStdString();
    EXPECT_GT(probe.video_frames, 24) << "frames reached the ingest";
}

TEST_F(PlatformGoLiveWindow, ClosingTheWindowWhileLiveStopsTheOutputsWithinTheWait)
{
    openWindow();
    addIngestChannel();
    QTest::mouseClick(goLiveButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return api->getRazeStatus() == AllRazeStarted; }, 30000));
    ASSERT_TRUE(window->OutputHandler().StreamingActive());

    config_set_bool(global, "General", "ConfirmOnExit", false);
    QElapsedTimer clock;
    clock.start();
    QCloseEvent close;
    window->mainViewClose(&close);
    EXPECT_TRUE(close.isAccepted());
    EXPECT_LT(clock.elapsed(), 15500) << "the close waits 15 s at most";
    EXPECT_TRUE(api->isStopForExit());
    EXPECT_EQ(api->getRazeEndType(), EndRazeOther);
    EXPECT_EQ(api->getRazeEndReason(), "end live because rir exit event causes stopping the push stream");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->OutputHandler().StreamingActive(); }, 5000));
    EXPECT_EQ(api->getRazeStatus(), Normal);
    EXPECT_EQ(api->mqttClient(Horizontal), nullptr) << "the live-status client stopped with the live";
    bool liveRecord = false;
    for (const auto &record : records)
        liveRecord = liveRecord || (record.first == "/vexilpc/liverecord" && record.second.value("raze").toBool());
    EXPECT_TRUE(liveRecord) << "the live's analytics record was sent";
    screenshot(window.get(), "golive-closed-live");
}

} // namespace
