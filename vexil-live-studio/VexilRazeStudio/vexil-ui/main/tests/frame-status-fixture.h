#pragma once
// The product main window in its frame with the status bar, streaming to a local nginx ingest
// through a channel of its own, and the stand-in of the product's services. One live window per
// test program: a second window of the same process never hears its stream start.
#include "vex-test-x11.h"
#include "product-channels.h"
#include <vex-studio-screenshot.h>
#include <VEXBasic.h>
#include <VEXMainView.h>

#include <RIRApp.h>
#include <RIRDock.h>
#include <VEXBasicStatusBar.h>
#include <VEXPreviewProgramTitle.h>
#include <VEXTimerDisplay.h>
#include <VEXBasicStatusPanel.h>
#include <VEXAboutView.h>
#include <VEXUpdateView.h>
#include <RIRStudioAPI.h>
#include <VEXChannelDataAPI.h>
#include <GoRazePannel.h>
#include <ui_RIRBasic.h>
#include <VEXErrorHandler.h>
#include <VEXNoticeHandler.h>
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
#include <QToolTip>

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

        // The start-up batch's notice list, which a signed-in first show takes its notice from: none.
        VEXNoticeHandler::getInstance()->saveNoticeInfo({});
        frame = new VEXMainView(nullptr);
        basic = new VEXBasic(frame);
        auto *layout = new QHBoxLayout(frame->content());
        layout->setContentsMargins(5, 0, 5, 5);
        layout->addWidget(basic, 1);
        frame->attachStatusBar(basic);
        ASSERT_TRUE(basic->InitBasicConfig());
        // The encoder defaults the window's start gives the profile.
        basic->InitBasicConfigDefaults2();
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

} // namespace
