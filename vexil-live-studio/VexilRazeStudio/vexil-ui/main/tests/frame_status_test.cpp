// The status bar in the main frame's bottom area while the product main window
// streams to a local nginx ingest: the bar follows the stream's start and stop
// as the window reports them, shows the real send rate and live time, and the
// frame's first show starts the status report, which the stand-in of the
// product's service receives every 3000 ms.
#include "vex-test-x11.h"
#include "product-channels.h"
#include <vex-studio-screenshot.h>
#include <VEXBasic.h>
#include <VEXMainView.h>

#include <RIRApp.h>
#include <RIRDock.h>
#include <VEXBasicStatusBar.h>
#include <VEXBasicStatusPanel.h>
#include <VEXAboutView.h>
#include <VEXUpdateView.h>
#include <RIRStudioAPI.h>
#include <ui_RIRBasic.h>
#include <VEXErrorHandler.h>
#include <VEXUiApp.h>
#include <vex-deployment.h>
#include <vex-media-servers.h>
#include <vex-product-stand-in.h>
#include <vex-test-files.h>

#include <rir/rir-module.h>
#include <rir/rir.h>

#include "vex-bundle-module.h"
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

namespace {
using vex::test::writeFile;

using vex::test::openBundleModule;

QString userPath(const char *relative)
{
    char path[1024];
    return GetAppConfigPath(path, sizeof(path), relative) > 0 ? QString::fromUtf8(path) : QString();
}

const QString kReportPath = QStringLiteral("/vexil/output/quality");

class FrameStatus : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        vex::ui::runAppStartHooks();
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        ASSERT_TRUE(openBundleModule("rir-image-source"));
        VEXErrorHandler::setDownloadedPathOverride(QString());
        VEXErrorHandler::instance()->loadJson();
    }
    static void TearDownTestSuite()
    {
        rir_shutdown();
        vex::ui::runAppStopHooks();
    }

    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
        ASSERT_TRUE(services.start());
        qputenv("VEXIL_DEPLOYMENT_FILE", services.deploymentFile().toUtf8());
        vex_deployment_reload();
        ASSERT_EQ(config_open(&global, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        config_set_string(global, "Basic", "Profile", "Untitled");
        config_set_string(global, "Basic", "ProfileDir", "Untitled");
        config_set_string(global, "Basic", "SceneCollection", "Fixture");
        config_set_string(global, "Basic", "SceneCollectionFile", "fixture");
        SetGlobalConfig(global);
        collectionPath = userPath("VexilRazeStudio/basic/scenes/fixture.json");
        writeFile(collectionPath, R"({"current_scene": "Main", "current_program_scene": "Main", "name": "Fixture",
  "scene_order": [{"name": "Main"}], "version": 2, "transition_duration": 300, "current_transition": "",
  "sources": [
    {"id": "scene", "versioned_id": "scene", "name": "Main", "settings": {"id_counter": 1,
     "items": [{"name": "Back", "id": 1, "pos": {"x": 0, "y": 0}, "visible": true}]}},
    {"id": "color_source", "versioned_id": "color_source_v3", "name": "Back",
     "settings": {"color": 4282400832, "width": 640, "height": 640}}]})");
        writeFile(userPath("VexilRazeStudio/basic/profiles/Untitled/basic.ini"),
                  QStringLiteral("[General]\nName=Untitled\n[Video]\nBaseCX=320\nBaseCY=240\nOutputCX=320\n"
                                 "OutputCY=240\nFPSType=1\nFPSInt=30\nColorFormat=NV12\n[Output]\nMode=Simple\n"
                                 "RetryDelay=1\nMaxRetries=0\n[SimpleOutput]\nFilePath=%1\nRecFormat2=mkv\n"
                                 "RecQuality=Stream\nVBitrate=1500\nRecEncoder=x264\nPreset=ultrafast\n")
                      .arg(folder.path())
                      .toUtf8());

        frame = new VEXMainView(nullptr);
        basic = new VEXBasic(frame);
        auto *layout = new QHBoxLayout(frame->content());
        layout->setContentsMargins(5, 0, 5, 5);
        layout->addWidget(basic, 1);
        frame->attachStatusBar(basic);
        ASSERT_TRUE(basic->InitBasicConfig());
        ASSERT_TRUE(basic->ResetAudio());
        ASSERT_EQ(basic->ResetVideo(), RIR_VIDEO_SUCCESS);
        basic->InitPrimitives();
        basic->Load(collectionPath.toUtf8().constData());
        basic->DeferSaveEnd();
        basic->ConnectPreviewDisplay();
        rir_data_t *settings = rir_data_create();
        rir_data_set_string(settings, "server", ingest.server_url().toUtf8().constData());
        rir_data_set_string(settings, "key", "frame");
        rir_service_t *service = rir_service_create("rtmp_custom", "test_service", settings, nullptr);
        rir_data_release(settings);
        basic->SetService(service);
        rir_service_release(service);
        basic->ResetOutputs();
        basic->VEXInit();
        // The program starts the CPU timer at the end of its initialisation; the test runs it faster.
        basic->CPUUsageTimer()->start(500);
        frame->resize(1280, 900);
        frame->move(0, 0);
        monitorStartedAfter = QDateTime::currentMSecsSinceEpoch();
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        bar = qobject_cast<VEXBasicStatusBar *>(frame->statusBar());
        ASSERT_NE(bar, nullptr);
        // The window goes live through a channel of its own.
        ASSERT_TRUE(vex::test::addCustomRtmpChannel(QStringLiteral("frame-ingest"), ingest.server_url(),
                                                    QStringLiteral("frame")));
    }

    void TearDown() override
    {
        // A stream left running by a failed check is stopped before the window goes.
        if (basic && bool(basic->OutputHandler()) && basic->OutputHandler().streamingActive()) {
            basic->StopStreaming(true);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !basic->OutputHandler().streamingActive(); }, 30000));
        }
        if (basic)
            basic->ClearSceneData();
        delete frame;
        vex::test::removeAllChannels();
        SetGlobalConfig(nullptr);
        config_close(global);
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
        ingest.stop();
    }

    void click(const char *name)
    {
        auto *button = basic->ControlsDock()->findChild<QPushButton *>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    void screenshot(const char *name)
    {
        vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_%1").arg(QLatin1String(name)));
    }

    vex::test::RtmpIngest ingest;
    vex::test::ProductStandIn services;
    QTemporaryDir folder;
    QString collectionPath;
    config_t *global = nullptr;
    VEXMainView *frame = nullptr;
    VEXBasic *basic = nullptr;
    VEXBasicStatusBar *bar = nullptr;
    qint64 monitorStartedAfter = 0; // ms since the epoch
};

TEST_F(FrameStatus, TheBarInTheBottomAreaFollowsTheStreamAndTheReportReachesTheService)
{
    EXPECT_EQ(bar->parentWidget(), frame->bottomArea());
    EXPECT_TRUE(bar->isVisible());
    EXPECT_NE(frame->statusPanel(), nullptr);
    EXPECT_EQ(bar->resolutionText(), QStringLiteral("320x240"));
    EXPECT_EQ(bar->fpsText(), QStringLiteral("30fps"));
    // The frame's bottom edge holds the bar.
    const QRect area(frame->bottomArea()->mapTo(frame, QPoint()), frame->bottomArea()->size());
    EXPECT_GT(area.top(), frame->content()->mapTo(frame, QPoint()).y());
    EXPECT_FALSE(bar->isActive());

    vex::test::EndViewCloser endViews;
    vex::test::OwnLiveServiceForLives ownService(services);
    click("streamButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->isActive(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return bar->data().streamKbps > 200 && bar->data().networkTotal > 30 && bar->getStartTime() >= 2; },
        30000))
        << bar->data().streamKbps;
    EXPECT_TRUE(bar->cpuText().startsWith(QStringLiteral("CPU "))) << bar->cpuText().toStdString();
    EXPECT_EQ(bar->data().networkDropped, 0);
    const QString liveText = static_cast<QLabel *>(bar->razeLabelWidget())->text();
    EXPECT_TRUE(liveText.contains(QStringLiteral("00:00:"))) << liveText.toStdString();
    screenshot("frame_status_streaming");

    // The frame's first show started the status report: every 3000 ms a record
    // reaches the service, one sent while streaming with the send rate.
    EXPECT_TRUE(bar->statusMonitorRunning());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<QJsonObject> records = services.statusRecords(kReportPath);
            return records.size() >= 2 && std::any_of(records.cbegin(), records.cend(), [](const QJsonObject &record) {
                       return record.value(QStringLiteral("streamBitrate")).toInt() > 200;
                   });
        },
        30000));
    const QList<QJsonObject> records = services.statusRecords(kReportPath);
    for (const QJsonObject &record : records) {
        for (const char *key :
             {"userID", "syloSession", "renderFPS", "streamBitrate", "recordBitrate", "unixTime", "cpuUsageVexil",
              "memoryUsing", "availableStorage", "realRenderFPS", "dropNetworkFrame", "streamOutputFPS"})
            EXPECT_TRUE(record.contains(QLatin1String(key))) << key;
        EXPECT_EQ(record.value(QStringLiteral("renderFPS")).toInt(), 30);
        EXPECT_EQ(record.value(QStringLiteral("dropNetworkFrame")).toInt(), 0);
    }
    const qint64 last = records.last().value(QStringLiteral("unixTime")).toInteger();
    const qint64 gap = last - records[records.size() - 2].value(QStringLiteral("unixTime")).toInteger();
    // Periodic, not a burst: a report held up by a busy machine comes late and the next one closer,
    // but there are never more reports than intervals (a coarse timer may be 5% early) since the start.
    EXPECT_LE(qint64(records.size()), (last - monitorStartedAfter) / 2850) << "gap " << gap;
    EXPECT_LE(gap, 6000);
    EXPECT_GT(records.last().value(QStringLiteral("memoryUsing")).toInteger(), 1);
    // While live the about dialog offers no update check, and keeps it so after the stop.
    auto about = std::make_unique<VEXAboutView>();
    auto *check = about->findChild<QPushButton *>(QStringLiteral("checkUpdateButton"));
    EXPECT_FALSE(check->isEnabled());

    click("streamButton");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !bar->isActive(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->getStartTime() == 0; }, 5000));
    EXPECT_FALSE(check->isEnabled());
    EXPECT_TRUE(VEXAboutView().findChild<QPushButton *>(QStringLiteral("checkUpdateButton"))->isEnabled());
    screenshot("frame_status_stopped");
}

// The encoding button waits while a go-live request is pending and otherwise
// opens the video settings.
TEST_F(FrameStatus, TheEncodingButtonWaitsForAPendingGoLiveAndAsksForTheVideoSettings)
{
    QWidget *encoding = bar->encodingButton();
    ASSERT_NE(encoding, nullptr);
    emit frame->onGolivePending(true);
    EXPECT_FALSE(encoding->isEnabled());
    emit frame->onGolivePending(false);
    EXPECT_TRUE(encoding->isEnabled());
    QSignalSpy asked(bar, &VEXBasicStatusBar::encodingSettingsRequested);
    // The settings dialog the request opens is answered at once.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QDialog *>(widget); dialog && dialog->isVisible())
                dialog->reject();
    });
    closer.start(100);
    QTest::mouseClick(encoding, Qt::LeftButton, {}, encoding->rect().center());
    closer.stop();
    EXPECT_EQ(asked.size(), 1);
}

TEST_F(FrameStatus, TheUpdateDialogFollowsTheFrame)
{
    RIRStudioAPI *api = basic->getApi();
    ASSERT_NE(api, nullptr);
    // Hiding the frame while the dialog is up ends it as "later".
    bool wasUp = false;
    QTimer::singleShot(0, [&] {
        QWidget *dialog = nullptr;
        wasUp = QTest::qWaitFor(
            [&] {
                dialog = frame->findChild<VEXUpdateView *>();
                return dialog && dialog->isVisible();
            },
            10000);
        screenshot("frame_update_dialog");
        frame->hide();
    });
    EXPECT_FALSE(api->vex_show_update_info_view(false, QStringLiteral("9.0.0.1"), QString(), QString(), true, frame));
    EXPECT_TRUE(wasUp);

    // Opened while the frame is hidden, it waits hidden and comes up with the frame.
    bool waitedHidden = false;
    QTimer::singleShot(300, [&] {
        QPointer<VEXUpdateView> dialog = frame->findChild<VEXUpdateView *>();
        waitedHidden = dialog && !dialog->isVisible();
        frame->show();
        if (!QTest::qWaitFor([&] { return dialog && dialog->isVisible(); }, 10000)) {
            if (dialog)
                dialog->reject();
            return;
        }
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("nowUpdateBtn")), Qt::LeftButton);
    });
    EXPECT_TRUE(api->vex_show_update_info_view(false, QStringLiteral("9.0.0.1"), QString(), QString(), true, frame));
    EXPECT_TRUE(waitedHidden);
}

TEST_F(FrameStatus, TheSideBarsOwnButtonsOpenTheirWindows)
{
    // The chat button: the first use docks the chat on the main window's right side and stores
    // that; later uses toggle it.
    QDockWidget *chat = basic->Ui()->chatDock;
    config_set_bool(global, "ChatConfig", "initializedGeometry", false);
    chat->setFloating(true);
    chat->hide();
    frame->on_chat_clicked();
    EXPECT_FALSE(chat->isFloating());
    EXPECT_EQ(basic->dockWidgetArea(chat), Qt::RightDockWidgetArea);
    EXPECT_TRUE(chat->isVisible());
    EXPECT_TRUE(config_get_bool(global, "ChatConfig", "initializedGeometry"));
    EXPECT_FALSE(config_get_bool(global, "ChatConfig", "isResetDockClicked"));
    const char *state = config_get_string(global, "BasicWindow", "DockState");
    ASSERT_NE(state, nullptr);
    EXPECT_FALSE(QByteArray::fromBase64(state).isEmpty());
    screenshot("frame_chat_dock");
    frame->on_chat_clicked();
    EXPECT_FALSE(chat->isVisible());
    frame->on_chat_clicked();
    EXPECT_TRUE(chat->isVisible());
    EXPECT_TRUE(chat->property("vis").toBool());
    // The start's call only places a dock that was never placed.
    frame->showChatView(false, true);
    EXPECT_TRUE(chat->isVisible());
    // A reset dock is placed again on the next click.
    config_set_bool(global, "ChatConfig", "isResetDockClicked", true);
    chat->setFloating(true);
    frame->on_chat_clicked();
    EXPECT_FALSE(chat->isFloating());
    EXPECT_TRUE(chat->isVisible());
    EXPECT_FALSE(config_get_bool(global, "ChatConfig", "isResetDockClicked"));

    // The remote-control window is shown and hidden by its button.
    QWidget remote;
    frame->remoteControlClicked();
    frame->setRemoteControlView(&remote);
    frame->initRemoteControlView(false);
    EXPECT_FALSE(remote.isVisible());
    frame->remoteControlClicked();
    EXPECT_TRUE(remote.isVisible());
    frame->remoteControlClicked();
    EXPECT_FALSE(remote.isVisible());
    frame->initRemoteControlView(true);
    EXPECT_TRUE(remote.isVisible());
    frame->setRemoteControlView(nullptr);

    // The resolution button opens the guide over the frame and comes back unchecked.
    QWidget *guideParent = nullptr;
    VEXMainView::setResolutionGuideOpener([&](QWidget *parent) { guideParent = parent; });
    auto *resolution = frame->findChild<QPushButton *>(QStringLiteral("ResolutionBtn"));
    ASSERT_NE(resolution, nullptr);
    QTest::mouseClick(resolution, Qt::LeftButton);
    EXPECT_EQ(guideParent, frame);
    EXPECT_FALSE(resolution->isChecked());
    VEXMainView::setResolutionGuideOpener({});
}

} // namespace
