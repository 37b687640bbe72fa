#pragma once
// The product main window in its frame with librir running a small fixture
// collection ("Main" with the colour source "Back", both canvases) and the
// stand-in product services as its deployment.
#include "vex-test-x11.h"
#include "product-channels.h"
#include <vex-studio-screenshot.h>
#include <GoRazePannel.h>
#include <VEXBasic.h>
#include <VEXMainView.h>
#include <ui_RIRBasic.h>

#include <RIRApp.h>
#include <RIRBasicPreview.h>
#include <RIRDock.h>
#include <VEXAlertView.h>
#include <VEXDialogButtonBox.h>
#include <VEXErrorHandler.h>
#include <VEXLoginDataHandler.h>
#include <VEXNoticeHandler.h>
#include <VEXSceneDataMgr.h>
#include <VEXUiApp.h>
#include <vex-deployment.h>
#include <vex-modal-answer.h>
#include <vex-product-stand-in.h>
#include <vex-test-files.h>
#include <vex-ui-modal.h>
#include "vex-bundle-module.h"

#include <rir/rir-module.h>
#include <rir/rir-vertical.h>
#include <rir/rir.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>

#include <cstdlib>
#include <vector>

namespace vex::test {

inline QString userPath(const char *relative)
{
    char path[1024];
    return GetAppConfigPath(path, sizeof(path), relative) > 0 ? QString::fromUtf8(path) : QString();
}

class ProductWindowFixture : public testing::Test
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
        VEXAlertView::setRunHook({});
    }

    void SetUp() override
    {
        ASSERT_TRUE(services.start());
        qputenv("VEXIL_DEPLOYMENT_FILE", services.deploymentFile().toUtf8());
        vex_deployment_reload();
        ASSERT_EQ(config_open(&global, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        config_set_string(global, "Basic", "Profile", "Untitled");
        config_set_string(global, "Basic", "ProfileDir", "Untitled");
        config_set_string(global, "Basic", "SceneCollection", "Fixture");
        config_set_string(global, "Basic", "SceneCollectionFile", "fixture");
        config_set_string(global, "LauncherConfig", "LastHideDate",
                          qPrintable(QDate::currentDate().toString("yyyy-MM-dd")));
        SetGlobalConfig(global);
        recordings = folder.filePath("recordings");
        QDir().mkpath(recordings);
        collectionPath = userPath("VexilRazeStudio/basic/scenes/fixture.json");
        const QByteArray scene = R"(
  "current_scene": "Main", "current_program_scene": "Main", "name": "Fixture",
  "scene_order": [{"name": "Main"}], "version": 2, "transition_duration": 300, "current_transition": "",
  "sources": [
    {"id": "scene", "versioned_id": "scene", "name": "Main", "settings": {"id_counter": 2,
     "items": [{"name": "Back", "id": 1, "pos": {"x": 0, "y": 0}, "visible": true}],
     "vertical_items": [{"name": "Back", "id": 2, "pos": {"x": 0, "y": 0}, "visible": true}]}},
    {"id": "color_source", "versioned_id": "color_source_v3", "name": "Back",
     "settings": {"color": 4282400832, "width": 640, "height": 640}}])";
        writeFile(collectionPath, "{" + scene + ", \"dualOutput\": {" + scene + "}}");
        writeFile(userPath("VexilRazeStudio/basic/profiles/Untitled/basic.ini"),
                  QStringLiteral("[General]\nName=Untitled\n[Video]\nBaseCX=320\nBaseCY=240\nOutputCX=320\n"
                                 "OutputCY=240\nBaseCXV=240\nBaseCYV=320\nOutputCXV=240\nOutputCYV=320\nFPSType=1\n"
                                 "FPSInt=30\nColorFormat=NV12\n[Output]\nMode=Simple\nRetryDelay=1\nMaxRetries=0\n"
                                 "[SimpleOutput]\nFilePath=%1\nRecFormat2=mkv\nRecQuality=Stream\nVBitrate=600\n"
                                 "RecEncoder=x264\n")
                      .arg(recordings)
                      .toUtf8());
        openWindow();
        // The closer of an earlier case's late alerts gives way to the case's own answers.
        VEXAlertView::setRunHook({});
    }

    // An alert still open when the case ends would wait for a click: it fails the case and is closed.
    static void closeOpenAlerts()
    {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<VEXAlertView *>(widget); box && box->isVisible()) {
                ADD_FAILURE() << "an alert is still open: " << box->messageLabel()->text().toStdString();
                box->reject();
            }
    }

    // An alert of a step that outlives its case (such as a refresh ending at the store's time-out),
    // until the next case's window is open.
    static VEXAlertView::RunHook lateAlertCloser()
    {
        return [](VEXAlertView *box) {
            ADD_FAILURE() << "an alert opened after its case: " << box->messageLabel()->text().toStdString();
            QTimer::singleShot(0, box, [box] { box->reject(); });
        };
    }

    void TearDown() override
    {
        for (rir_source_t *scene : addedScenes)
            rir_source_remove(scene), rir_source_release(scene);
        addedScenes.clear();
        // The case's alert answers held through its own waits; what opens from here on is closed.
        closeOpenAlerts();
        VEXAlertView::setRunHook(lateAlertCloser());
        for (const char *scheme : {"http", "https", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        if (basic)
            basic->ClearSceneData();
        delete frame;
        // The channels a test added go with its window.
        removeAllChannels();
        vex_set_dual_output_on(false);
        SetGlobalConfig(nullptr);
        config_close(global);
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
    }

    void openWindow()
    {
        // The frame of an earlier case in this process marked its window destroyed.
        vex_set_main_window_destroyed(false);
        // In the program the start-up batch answers the update check before the main window shows; no
        // batch runs here, so the first show would wait out that answer's time-out and end in a failed
        // check. An empty reply gives that failed check at once.
        VEXLoginDataHandler::instance()->updateApiSuccessHandle(QJsonDocument());
        // The batch stores the notice list too, which a signed-in first show takes its notice from.
        storeStartUpNotices();
        frame = new VEXMainView(nullptr);
        basic = createWindow(frame);
        auto *layout = new QHBoxLayout(frame->content());
        layout->setContentsMargins(5, 0, 5, 5);
        layout->addWidget(basic, 1);
        ASSERT_TRUE(basic->InitBasicConfig());
        // The encoder defaults the window's start gives the profile.
        basic->InitBasicConfigDefaults2();
        ASSERT_TRUE(basic->ResetAudio());
        ASSERT_EQ(basic->ResetVideo(), RIR_VIDEO_SUCCESS);
        basic->InitVirtualCamAvailability();
        basic->InitPrimitives();
        basic->Load(collectionPath.toUtf8().constData());
        basic->DeferSaveEnd();
        basic->ConnectPreviewDisplay();
        // Nothing listens on this port: the ingest refuses the connection.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        const quint16 closedPort = probe.serverPort();
        probe.close();
        rir_data_t *settings = rir_data_create();
        rir_data_set_string(settings, "server", qPrintable(QStringLiteral("rtmp://127.0.0.1:%1/live").arg(closedPort)));
        rir_data_set_string(settings, "key", "studio");
        rir_service_t *service = rir_service_create("rtmp_custom", "test_service", settings, nullptr);
        rir_data_release(settings);
        basic->SetService(service);
        rir_service_release(service);
        basic->ResetOutputs();
        basic->VEXInit();
        // The status bar's go-live panel answers the store's start and stop commands.
        (new GoRazePannel(frame))->hide();
        frame->resize(1280, 900);
        frame->move(0, 0);
        if (showOnOpen)
            showFrame();
    }

    void showFrame()
    {
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    }

    // The notice list as the start-up batch stores it (the first list of a process counts): none here.
    virtual void storeStartUpNotices() { VEXNoticeHandler::getInstance()->saveNoticeInfo({}); }

    // A suite that watches what the window does may give it a subclass.
    virtual VEXBasic *createWindow(VEXMainView *mainView) { return new VEXBasic(mainView); }

    void screenshot(const char *name)
    {
        vex::test::saveScreenScreenshot(QStringLiteral("vexui-main_%1").arg(QLatin1String(name)));
    }

    QString host(const char *key) const { return vex_deployment_value(QStringLiteral("hosts.") + key); }

    // Adds scenes ("Scene 2", "Scene 3", ...) until the scene list holds count;
    // the window must follow librir's signals (InitRIRCallbacks). They are
    // removed again at the end of the test.
    void addScenesUpTo(int count)
    {
        while (VEXSceneDataMgr::Instance()->GetSceneSize() < count) {
            const QByteArray name = "Scene " + QByteArray::number(int(addedScenes.size()) + 2);
            rir_scene_t *scene = rir_scene_create(name.constData());
            ASSERT_NE(scene, nullptr);
            addedScenes.push_back(rir_scene_get_source(scene));
        }
    }

    void removeLastScene()
    {
        rir_source_t *scene = addedScenes.back();
        addedScenes.pop_back();
        rir_source_remove(scene);
        rir_source_release(scene);
    }

    vex::test::ProductStandIn services;
    QTemporaryDir folder;
    QString recordings;
    QString collectionPath;
    config_t *global = nullptr;
    VEXMainView *frame = nullptr;
    VEXBasic *basic = nullptr;
    std::vector<rir_source_t *> addedScenes;
    // False leaves the frame's first show to the test.
    bool showOnOpen = true;
    // End views of lives and recordings close as a user would, unless a test answers them.
    EndViewCloser endViewsClosed;
};

} // namespace vex::test
