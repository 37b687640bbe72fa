// The main window's menus, hotkeys, tray and visibility, driven as a user
// would under Xvfb: menu actions and what each does, hotkeys pressed through
// the core's hotkey routing while the window streams to a local nginx RTMP
// ingest and records, minimising into the tray with the outputs running, and
// the log upload to a loopback stand-in server.
#include <RIRBasic.h>
#include <ui_RIRBasic.h>

#include <RIRAbout.h>
#include <RIRApp.h>
#include <RIRLogReply.h>
#include <RemoteTextThread.h>
#include <VEXChannelDataAPI.h>
#include <VEXErrorHandler.h>
#include <platform.h>

#include <vex-bundle-module.h>
#include <vex-deployment.h>
#include <vex-media-servers.h>
#include <vex-modal-answer.h>
#include <vex-stand-in-server.h>
#include <vex-test-files.h>

#include <rir/rir-hotkey.h>
#include <rir/rir-module.h>
#include <rir/rir-vertical.h>
#include <rir/rir.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTranslator>
#include <QUrl>

#include <cstdlib>
#include <functional>
#include <thread>

namespace {

using vex::test::openBundleModule;
using vex::test::writeFile;

[[maybe_unused]] const bool kPlatformChosen = [] {
    if (std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "xcb", 1);
    return true;
}();

constexpr int kCanvasCX = 320;
constexpr int kCanvasCY = 240;

QString userPath(const char *relative)
{
    char path[1024];
    if (GetAppConfigPath(path, sizeof(path), relative) <= 0)
        return {};
    return QString::fromUtf8(path);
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

// Records the addresses the window hands to the desktop.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    UrlRecorder()
    {
        for (const char *scheme : {"file", "http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~UrlRecorder() override
    {
        for (const char *scheme : {"file", "http", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> opened;

public slots:
    void open(const QUrl &url) { opened.append(url); }
};

// The hotkey registered under a name (and, for scenes, by that scene's source).
rir_hotkey_id hotkeyNamed(const char *name, const void *registerer = nullptr)
{
    struct Search
    {
        const char *name;
        const void *registerer;
        rir_hotkey_id id = RIR_INVALID_HOTKEY_ID;
    } search{name, registerer};
    rir_enum_hotkeys(
        [](void *data, rir_hotkey_id id, rir_hotkey_t *key) {
            auto *s = static_cast<Search *>(data);
            if (strcmp(rir_hotkey_get_name(key), s->name) != 0)
                return true;
            if (s->registerer && rir_hotkey_get_registerer(key) != s->registerer)
                return true;
            s->id = id;
            return false;
        },
        &search);
    return search.id;
}

// A key press and release as the core's hotkey thread sees it.
void press(rir_key_combination_t key)
{
    std::thread([key] {
        rir_hotkey_inject_event(key, true);
        rir_hotkey_inject_event(key, false);
    }).join();
}

void bindKey(rir_hotkey_id id, rir_key_t key)
{
    ASSERT_NE(id, RIR_INVALID_HOTKEY_ID);
    rir_key_combination_t combination{0, key};
    rir_hotkey_load_bindings(id, &combination, 1);
}

int framesOf(rir_output_t *output)
{
    return output ? rir_output_get_total_frames(output) : 0;
}

class MainWindowPlumbing : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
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
        ASSERT_TRUE(web.start());
        const QString deployment = folder.filePath("deployment.json");
        writeFile(deployment, QStringLiteral(R"({"hosts": {"rirLogUpload": "%1/upload",
            "rirHelpPortal": "https://help.test/portal", "rirWebsite": "https://site.test",
            "rirDiscord": "https://chat.test/invite", "rirReleases": "https://site.test/releases"}})")
                                  .arg(web.baseUrl())
                                  .toUtf8());
        qputenv("VEXIL_DEPLOYMENT_FILE", deployment.toUtf8());
        vex_deployment_reload();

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
        writeFile(collectionPath, QStringLiteral(R"({
  "current_scene": "Main", "current_program_scene": "Main", "name": "Fixture",
  "scene_order": [{"name": "Main"}, {"name": "Second"}], "version": 2, "transition_duration": 300,
  "current_transition": "",
  "sources": [
    {"id": "scene", "versioned_id": "scene", "name": "Main", "settings": {"id_counter": 1,
     "items": [{"name": "Back", "id": 1, "pos": {"x": 0, "y": 0}, "visible": true}]}},
    {"id": "scene", "versioned_id": "scene", "name": "Second", "settings": {"id_counter": 0, "items": []}},
    {"id": "color_source", "versioned_id": "color_source_v3", "name": "Back",
     "settings": {"color": 4282400832, "width": 640, "height": 640}}]})")
                                      .toUtf8());
        writeFile(userPath("VexilRazeStudio/basic/profiles/Untitled/basic.ini"),
                  QStringLiteral("[General]\nName=Untitled\n[Video]\nBaseCX=%1\nBaseCY=%2\nOutputCX=%1\nOutputCY=%2\n"
                                 "FPSType=0\nFPSCommon=24 NTSC\nColorFormat=NV12\n[Output]\nMode=Simple\n"
                                 "[SimpleOutput]\nFilePath=%3\nRecFormat2=mkv\nRecQuality=Stream\nVBitrate=600\n"
                                 "RecEncoder=x264\n")
                      .arg(kCanvasCX)
                      .arg(kCanvasCY)
                      .arg(recordings)
                      .toUtf8());
    }

    void TearDown() override
    {
        if (window) {
            // A failed test may leave outputs running: stop them first.
            VEXOutputHandler &outputs = window->OutputHandler();
            if (outputs && outputs.Active()) {
                outputs.StopStreaming(true, VEXOutputHandler::Both);
                outputs.StopRecording(true);
                EXPECT_TRUE(QTest::qWaitFor([&] { return !outputs.Active(); }, 30000));
            }
            window->ClearHotkeys();
            window->ClearSceneData();
            window.reset();
        }
        SetGlobalConfig(nullptr);
        config_close(global);
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
        ingest.stop();
    }

    void openWindow()
    {
        window = std::make_unique<ProductWindow>();
        ASSERT_TRUE(window->InitBasicConfig());
        ASSERT_TRUE(window->ResetAudio());
        ASSERT_EQ(window->ResetVideo(), RIR_VIDEO_SUCCESS);
        window->InitPrimitives();
        window->InitRIRCallbacks();
        window->Load(collectionPath.toUtf8().constData());
        window->DeferSaveEnd();
        window->ConnectPreviewDisplay();
        rir_service_t *service = customService(ingest.server_url(), QStringLiteral("plumbing"));
        window->SetService(service);
        rir_service_release(service);
        window->ResetOutputs();
        ASSERT_TRUE(bool(window->OutputHandler()));
        window->InitHotkeys();
        window->CreateHotkeys();
        window->resize(1000, 800);
        window->move(0, 0);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    Ui_RIRBasic *ui() { return window->Ui(); }

    bool globalFlag(const char *name) { return config_get_bool(global, "BasicWindow", name); }

    QTemporaryDir folder;
    QString recordings;
    QString collectionPath;
    config_t *global = nullptr;
    vex::test::RtmpIngest ingest;
    vex::test::StandInServer web;
    std::unique_ptr<ProductWindow> window;
};

// Returns every key of the window's context marked, shortcuts as they are.
class MarkingTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *source, const char *, int) const override
    {
        if (qstrcmp(context, "RIRBasic") != 0 || !source || !*source)
            return {};
        const QString key = QString::fromUtf8(source);
        if (key == QLatin1String("Del") || (key.startsWith(QLatin1Char('F')) && key.size() <= 3) ||
            key.contains(QLatin1Char('+')))
            return key;
        return QStringLiteral("T:") + key;
    }
};

TEST_F(MainWindowPlumbing, MenuTextsToolTipsAndShortcutsComeFromTheirKeys)
{
    openWindow();
    MarkingTranslator translator;
    QCoreApplication::installTranslator(&translator);
    ui()->mainviewSpaceLabelL->setText(QStringLiteral("left over"));
    ui()->actionMixerToolbarMenu->setProperty("themeID", QStringLiteral("changed"));
    ui()->retranslateUi(window.get());
    QCoreApplication::removeTranslator(&translator);

    struct Row
    {
        QObject *object;
        const char *property;
        QString expected;
    };
    const auto t = [](const char *key) { return QStringLiteral("T:") + QLatin1String(key); };
    const std::vector<Row> table = {
        {window.get(), "windowTitle", t(".MainWindow")},
        {ui()->actionAddScene, "toolTip", t("Basic.Main.AddSceneDlg.Title")},
        {ui()->actionRemoveSource, "text", t("Remove")},
        {ui()->actionRemoveSource, "toolTip", t("RemoveSource")},
        {ui()->actionSceneDown, "toolTip", t("MoveSceneDown")},
        {ui()->actionSceneFilters, "themeID", t("filtersIcon")},
        {ui()->actionSceneGridMode, "text", t("Grid")},
        {ui()->actionSceneCollectionManagement, "text", t("Scene.Collection.View.Management")},
        {ui()->actionShowMissingFiles, "text", t("Basic.MainMenu.File.ShowMissingFiles")},
        {ui()->actionE_xit, "text", t("Basic.MainMenu.File.Exit")},
        {ui()->actionMainUndo, "text", t("Undo.Undo")},
        {ui()->actionUndo, "text", t("Basic.MainMenu.Edit.Undo")},
        {ui()->actionPasteRef, "iconText", t("PasteReference")},
        {ui()->actionPasteRef, "toolTip", t("PasteReference")},
        {ui()->actionCenterToScreen, "text", t("Basic.MainMenu.Edit.Transform.CenterToScreen")},
        {ui()->actionMoveToBottom, "text", t("Basic.MainMenu.Edit.Order.MoveToBottom")},
        {ui()->actionStudioMode, "text", t("Basic.MainMenu.View.StudioModeOn")},
        {ui()->toggleContextToolbars, "text", t("Basic.MainMenu.View.Toolbars.Context")},
        {ui()->lockDocks, "text", t("Basic.MainMenu.Docks.LockDocks")},
        {ui()->actionBasic_Browser_Docks, "text", t("Basic.Browser.Docks")},
        {ui()->actionHelpPortal, "text", t("Basic.MainMenu.Help.VexilFAQ")},
        {ui()->actionVexilDiscord, "text", t("VEXIL Discord")},
        {ui()->actionShowMacPermissions, "text", t("MacPermissions.Title")},
        {ui()->actionRepair, "text", t("Basic.MainMenu.Help.RirFAQPortal")},
        {ui()->actionMixerToolbarAdvAudio, "text", t("AdvAudioProps")},
        {ui()->actionMixerToolbarAdvAudio, "toolTip", t("Basic.AdvAudio")},
        {ui()->actionMixerToolbarAdvAudio, "themeID", t("cogsIcon")},
        {ui()->actionMixerToolbarMenu, "themeID", t("menuIconSmall")},
        {ui()->menuLogFiles, "title", t("Basic.MainMenu.Help.Blog")},
        {ui()->menuCrashLogs, "title", t("Basic.MainMenu.Help.ContactUs")},
        {ui()->menuDocks, "title", t("Basic.MainMenu.Docks")},
        {ui()->chatDock, "windowTitle", t("chat.title")},
        {ui()->previewScalePercent, "text", t("100%")},
        {ui()->contextSourceLabel, "text", t("TextLabel")},
        {ui()->mainviewSpaceLabelL, "text", QString()},
        {ui()->contextSourceIconSpacer, "text", QString()},
    };
    for (const Row &row : table)
        EXPECT_EQ(row.object->property(row.property).toString(), row.expected)
            << row.object->objectName().toStdString() << "." << row.property;
    EXPECT_EQ(ui()->previewScalingMode->itemText(1), t("Basic.MainMenu.Edit.Scale.Canvas"));

    struct KeyRow
    {
        QAction *action;
        QKeySequence key;
    };
    for (const KeyRow &row : {KeyRow{ui()->actionWebsite, QKeySequence(QStringLiteral("Shift+W"))},
                              KeyRow{ui()->actionFullscreenInterface, QKeySequence(Qt::Key_F11)},
                              KeyRow{ui()->actionEditTransform, QKeySequence(QStringLiteral("Ctrl+E"))},
                              KeyRow{ui()->actionPasteTransform, QKeySequence(QStringLiteral("Ctrl+Shift+V"))},
                              KeyRow{ui()->actionMoveUp, QKeySequence(QStringLiteral("Ctrl+Up"))},
                              KeyRow{ui()->actionRemoveScene, QKeySequence(Qt::Key_Delete)}})
        EXPECT_EQ(row.action->shortcut(), row.key) << row.action->objectName().toStdString();
}

TEST_F(MainWindowPlumbing, MenuActionsOfTheWindowTakeTheirEffect)
{
    openWindow();
    UrlRecorder urls;
    auto lastUrl = [&] { return urls.opened.isEmpty() ? QString() : urls.opened.last().toString(); };
    const QString logs = userPath("VexilRazeStudio/logs");
    const QString crashes = userPath("VexilRazeStudio/crashes");
    int undone = 0, redone = 0;
    window->UndoStack().add_action(
        QStringLiteral("entry"), [&](const std::string &) { ++undone; }, [&](const std::string &) { ++redone; }, "u",
        "r", false);

    struct Row
    {
        QAction *action;
        std::function<bool()> effect;
    };
    const std::vector<Row> table = {
        {ui()->actionShowLogs, [&] { return lastUrl() == QUrl::fromLocalFile(logs).toString(); }},
        {ui()->actionShowCrashLogs, [&] { return lastUrl() == QUrl::fromLocalFile(crashes).toString(); }},
        {ui()->actionShow_Recordings, [&] { return lastUrl() == QUrl::fromLocalFile(recordings).toString(); }},
        {ui()->actionHelpPortal, [&] { return lastUrl() == QLatin1String("https://help.test/portal"); }},
        {ui()->actionWebsite, [&] { return lastUrl() == QLatin1String("https://site.test"); }},
        {ui()->actionVexilDiscord, [&] { return lastUrl() == QLatin1String("https://chat.test/invite"); }},
        {ui()->actionactionReleaseNotes,
         [&] { return lastUrl() == QStringLiteral("https://site.test/releases/") + rir_get_version_string(); }},
        {ui()->toggleContextBar,
         [&] { return !ui()->contextContainer->isVisible() && !globalFlag("ShowContextToolbars"); }},
        {ui()->toggleContextBar,
         [&] { return ui()->contextContainer->isVisible() && globalFlag("ShowContextToolbars"); }},
        {ui()->toggleStatusBar, [&] { return !ui()->statusbar->isVisible() && !globalFlag("ShowStatusBar"); }},
        {ui()->toggleStatusBar, [&] { return ui()->statusbar->isVisible() && globalFlag("ShowStatusBar"); }},
        {ui()->toggleSourceIcons, [&] { return !globalFlag("ShowSourceIcons"); }},
        {ui()->resetUI,
         [&] {
             return ui()->toggleSourceIcons->isChecked() && globalFlag("ShowSourceIcons") &&
                    config_has_user_value(global, "BasicWindow", "gridMode") && !globalFlag("gridMode");
         }},
        {ui()->actionAlwaysOnTop,
         [&] { return ui()->actionAlwaysOnTop->isChecked() && IsAlwaysOnTop(window->MainFrame()); }},
        {ui()->actionAlwaysOnTop,
         [&] { return !ui()->actionAlwaysOnTop->isChecked() && !IsAlwaysOnTop(window->MainFrame()); }},
        {ui()->actionFullscreenInterface, [&] { return window->MainFrame()->isFullScreen(); }},
        {ui()->actionFullscreenInterface, [&] { return !window->MainFrame()->isFullScreen(); }},
        {ui()->actionMainUndo, [&] { return undone == 1; }},
        {ui()->actionMainRedo, [&] { return redone == 1; }},
        {ui()->actionShowAbout,
         [&] {
             const auto abouts = window->findChildren<RIRAbout *>();
             return abouts.size() == 1 && abouts.first()->isVisible();
         }},
        {ui()->actionShowAbout,
         [&] {
             // A second click opens a fresh window in place of the first.
             const auto abouts = window->findChildren<RIRAbout *>();
             return abouts.size() == 1 && abouts.first()->isVisible();
         }},
    };
    for (size_t i = 0; i < table.size(); ++i) {
        const Row &row = table[i];
        ASSERT_NE(row.action, nullptr) << i;
        SCOPED_TRACE(row.action->objectName().toStdString() + " #" + std::to_string(i));
        row.action->trigger();
        EXPECT_TRUE(QTest::qWaitFor(row.effect, 5000));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The mixer toolbar's menu offers its two entries at the cursor.
    QStringList entries;
    QTimer::singleShot(200, [&] {
        if (auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *action : popup->actions())
                if (!action->isSeparator())
                    entries << action->text();
            popup->close();
        }
    });
    ui()->actionMixerToolbarMenu->trigger();
    EXPECT_EQ(entries, (QStringList{QTStr("UnhideAll"), QTStr("VerticalLayout")}));

    // Quit closes the window.
    ui()->actionE_xit->trigger();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000));
}

TEST_F(MainWindowPlumbing, HotkeysStartAndStopStreamingAndRecordingAndSwitchScenes)
{
    openWindow();
    VEXOutputHandler &outputs = window->OutputHandler();
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    bindKey(hotkeyNamed("VEXBasic.StartStreaming"), RIR_KEY_F5);
    bindKey(hotkeyNamed("VEXBasic.StopStreaming"), RIR_KEY_F6);
    bindKey(hotkeyNamed("VEXBasic.StartRecording"), RIR_KEY_F7);
    bindKey(hotkeyNamed("VEXBasic.StopRecording"), RIR_KEY_F8);
    RIRSourceAutoRelease second(rir_get_source_by_name("Second"));
    RIRSourceAutoRelease mainScene(rir_get_source_by_name("Main"));
    bindKey(hotkeyNamed("RIRBasic.SelectScene", second.Get()), RIR_KEY_F9);
    bindKey(hotkeyNamed("RIRBasic.SelectScene", mainScene.Get()), RIR_KEY_F10);

    auto currentSceneName = [&] {
        RIRSourceAutoRelease current(window->GetCurrentScene());
        return QString::fromUtf8(current ? rir_source_get_name(current) : "");
    };
    // The second half of a pair does nothing before the first acted.
    press({0, RIR_KEY_F6});
    QTest::qWait(200);
    EXPECT_FALSE(outputs.StreamingActive());

    press({0, RIR_KEY_F5});
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.streamingActive(VEXOutputHandler::Horizontal); }, 20000));
    EXPECT_TRUE(store->isLiving());
    press({0, RIR_KEY_F7});
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.RecordingActive(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->isRecording(); }, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(outputs->CurrentStreamOutput()) >= 30; }, 30000));

    press({0, RIR_KEY_F9});
    ASSERT_TRUE(QTest::qWaitFor([&] { return currentSceneName() == QLatin1String("Second"); }, 10000));
    press({0, RIR_KEY_F10});
    ASSERT_TRUE(QTest::qWaitFor([&] { return currentSceneName() == QLatin1String("Main"); }, 10000));

    press({0, RIR_KEY_F8});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.RecordingActive(); }, 30000));
    press({0, RIR_KEY_F6});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.streamingActive(); }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store->isLiving() && !store->isRecording(); }, 10000));
    EXPECT_GT(QFileInfo(QString::fromStdString(outputs->lastRecordingPath)).size(), 0);
}

TEST_F(MainWindowPlumbing, MinimisingIntoTheTrayAndRestoringKeepsTheOutputsRunning)
{
    config_set_bool(global, "BasicWindow", "SysTrayMinimizeToTray", true);
    openWindow();
    window->SystemTrayInit(true);
    window->SystemTrayInit(true);
    ASSERT_NE(window->GetSystemTrayIcon(), nullptr);
    EXPECT_EQ(window->findChildren<QSystemTrayIcon *>().size(), 1) << "one tray only";

    QMenu *menu = window->TrayMenu();
    ASSERT_NE(menu, nullptr);
    QStringList names;
    for (QAction *action : menu->actions())
        names << (action->isSeparator() ? QStringLiteral("-")
                  : action->menu()      ? action->menu()->objectName()
                                        : action->objectName());
    EXPECT_EQ(names,
              (QStringList{"showHide", "-", "previewProjector", "studioProgramProjector", "-", "sysTrayStream",
                           "sysTrayRecord", "sysTrayReplayBuffer", "sysTrayVirtualCam", "sysTrayBanner", "-", "exit"}));
    auto *trayIcon = window->GetSystemTrayIcon();
    auto trayEntry = [&](const char *name) { return trayIcon->findChild<QAction *>(QString::fromLatin1(name)); };
    ASSERT_NE(trayEntry("sysTrayStream"), nullptr);
    EXPECT_EQ(trayEntry("sysTrayStream")->text(), QTStr("Basic.Main.StartStreaming"));
    EXPECT_EQ(window->PreviewProjectorMenu()->actions().size(), QGuiApplication::screens().size());

    // The tray's stream and record entries go through the channel store.
    VEXOutputHandler &outputs = window->OutputHandler();
    trayEntry("sysTrayStream")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.streamingActive(VEXOutputHandler::Horizontal); }, 20000));
    trayEntry("sysTrayRecord")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.RecordingActive(); }, 20000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return trayEntry("sysTrayStream")->text() == QTStr("Basic.Main.StopStreaming"); },
                                10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(outputs->CurrentStreamOutput()) >= 30; }, 30000));

    // Minimised with the tray icon shown: the window goes into the tray.
    window->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000));
    EXPECT_EQ(trayEntry("showHide")->text(), QTStr("Basic.SystemTray.Show"));
    const int hiddenAt = framesOf(outputs->CurrentStreamOutput());
    const int recordedAt = framesOf(outputs->fileOutput);
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(outputs->CurrentStreamOutput()) >= hiddenAt + 30; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(outputs->fileOutput) >= recordedAt + 30; }, 30000));
    QTest::qWait(400);
    EXPECT_FALSE(window->isVisible()) << "the deferred step keeps it hidden";

    // Back from the tray: shown again, the outputs never stopped.
    trayEntry("showHide")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible() && !window->isMinimized(); }, 5000));
    EXPECT_EQ(trayEntry("showHide")->text(), QTStr("Basic.SystemTray.Hide"));
    EXPECT_TRUE(outputs.StreamingActive());
    EXPECT_TRUE(outputs.RecordingActive());
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    QGuiApplication::primaryScreen()
        ->grabWindow(window->winId())
        .save(QStringLiteral(VEX_SCREENSHOT_DIR "/main-window-back-from-tray.png"));
    const int shownAt = framesOf(outputs->CurrentStreamOutput());
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(outputs->CurrentStreamOutput()) >= shownAt + 30; }, 30000));

    trayEntry("sysTrayRecord")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.RecordingActive(); }, 30000));
    trayEntry("sysTrayStream")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.streamingActive(); }, 30000));

    // Without the setting a minimised window only stays minimised.
    config_set_bool(global, "BasicWindow", "SysTrayMinimizeToTray", false);
    window->showMinimized();
    QTest::qWait(300);
    EXPECT_TRUE(window->isVisible());
    window->showNormal();
}

TEST_F(MainWindowPlumbing, AModalDialogKeepsTheWindowShownAndHiddenDialogsComeBackInPlace)
{
    openWindow();
    QDialog loose(window.get());
    loose.setWindowTitle(QStringLiteral("loose"));
    loose.show();
    loose.move(40, 50);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&loose));
    const QPoint placed = loose.pos();
    QDialog hidden(window.get());
    hidden.setWindowModality(Qt::ApplicationModal);

    window->EnumDialogs();
    EXPECT_TRUE(window->VisibleDialogs().contains(&loose));
    EXPECT_TRUE(window->ModalDialogs().isEmpty()) << "an invisible modal dialog is in no list";

    window->ToggleShowHide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible() && !loose.isVisible(); }, 5000));
    EXPECT_TRUE(config_has_user_value(global, "BasicWindow", "geometry"));
    window->ToggleShowHide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible() && loose.isVisible(); }, 5000));
    EXPECT_EQ(loose.pos(), placed);

    // A modal dialog open: the toggle is refused.
    hidden.setModal(true);
    hidden.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hidden));
    window->ToggleShowHide();
    QTest::qWait(300);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->ModalDialogs().isEmpty());
    hidden.close();
}

TEST_F(MainWindowPlumbing, UploadedLogsAreMaskedAndAStalledUploadHoldsNothingUp)
{
    openWindow();
    web.route("POST", "/upload", vex::test::Reply::json(R"({"url": "https://logs.test/abc"})"));
    const QString logs = userPath("VexilRazeStudio/logs");
    QDir().mkpath(logs);
    writeFile(logs + "/current.txt",
              "12:00:00 starting\n12:00:01 GET https://api.test/x?access_token=TOPSECRET&page=2\n"
              "12:00:02 {\"password\": \"hunter2\", \"user\": \"kim\"}\n");
    writeFile(logs + "/empty.txt", "");

    // An empty log uploads nothing.
    window->UploadLog("VexilRazeStudio/logs", "empty.txt", false);
    EXPECT_TRUE(ui()->menuLogFiles->isEnabled());
    EXPECT_EQ(window->LogUploadThread(), nullptr);

    QString shownUrl;
    bool shownCrash = true;
    vex::test::answerNextModal<RIRLogReply>([&](RIRLogReply *reply) {
        shownUrl = reply->Url();
        shownCrash = reply->IsCrash();
        reply->accept();
    });
    window->UploadLog("VexilRazeStudio/logs", "current.txt", false);
    EXPECT_FALSE(ui()->menuLogFiles->isEnabled()) << "disabled while the upload runs";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownUrl.isEmpty(); }, 15000));
    EXPECT_EQ(shownUrl, QStringLiteral("https://logs.test/abc"));
    EXPECT_FALSE(shownCrash);
    EXPECT_TRUE(ui()->menuLogFiles->isEnabled());
    const vex::test::RecordedRequest sent = web.lastRequest();
    EXPECT_EQ(sent.header("Content-Type"), "text/plain");
    EXPECT_TRUE(sent.body.startsWith("RIR ")) << sent.body.left(80).toStdString();
    EXPECT_TRUE(sent.body.contains("starting"));
    EXPECT_TRUE(sent.body.contains("page=2"));
    EXPECT_FALSE(sent.body.contains("TOPSECRET"));
    EXPECT_FALSE(sent.body.contains("hunter2"));

    // A stalled upload: the next one goes out without waiting for it to end.
    web.route("POST", "/upload", vex::test::Reply::stalled());
    window->UploadLog("VexilRazeStudio/logs", "current.txt", false);
    ASSERT_TRUE(web.waitForRequests(2));
    web.route("POST", "/upload", vex::test::Reply::json(R"({"url": "https://logs.test/crash"})"));
    QDir().mkpath(userPath("VexilRazeStudio/crashes"));
    writeFile(userPath("VexilRazeStudio/crashes") + "/crash.txt", "crashed at 0x0\n");
    shownUrl.clear();
    vex::test::answerNextModal<RIRLogReply>([&](RIRLogReply *reply) {
        shownUrl = reply->Url();
        shownCrash = reply->IsCrash();
        reply->accept();
    });
    window->UploadLog("VexilRazeStudio/crashes", "crash.txt", true);
    ASSERT_TRUE(web.waitForRequests(3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownUrl.isEmpty(); }, 15000));
    EXPECT_EQ(shownUrl, QStringLiteral("https://logs.test/crash"));
    EXPECT_TRUE(shownCrash);
}

TEST_F(MainWindowPlumbing, FrameRatesServicesAndOutputReadings)
{
    openWindow();
    struct FpsRow
    {
        const char *text;
        uint32_t num;
        uint32_t den;
    };
    for (const FpsRow &row :
         {FpsRow{"10", 10, 1}, FpsRow{"24 NTSC", 24000, 1001}, FpsRow{"29.97", 30000, 1001}, FpsRow{"50 PAL", 50, 1},
          FpsRow{"59.94", 60000, 1001}, FpsRow{"30", 30, 1}, FpsRow{"", 30, 1}}) {
        config_set_string(window->Config, "Video", "FPSCommon", row.text);
        uint32_t num = 0, den = 0;
        window->GetFPSCommon(num, den, "FPSCommon");
        EXPECT_EQ(num, row.num) << row.text;
        EXPECT_EQ(den, row.den) << row.text;
    }

    struct ServiceRow
    {
        const char *name;
        const char *platform;
        bool cleared;
    };
    for (const ServiceRow &row : {ServiceRow{"YouTube - RTMPS", "youtube", true}, ServiceRow{"WHIP", "Twitch", true},
                                  ServiceRow{"WHIP", "twitch", false}, ServiceRow{"my TWITCH server", "twitch", true},
                                  ServiceRow{"Facebook Live", "youtube", false}}) {
        rir_data_t *settings = rir_data_create();
        rir_data_set_string(settings, "service", row.name);
        rir_data_set_string(settings, "server", "rtmp://ingest.test/app");
        rir_service_t *service = rir_service_create("rtmp_common", "clear_test", settings, nullptr);
        rir_data_release(settings);
        window->SetService(service);
        rir_service_release(service);
        window->ClearService(QString::fromLatin1(row.platform));
        rir_data_t *after = rir_service_get_settings(window->GetService());
        EXPECT_EQ(QString::fromUtf8(rir_data_get_string(after, "service")).isEmpty(), row.cleared)
            << row.name << " / " << row.platform;
        EXPECT_EQ(QString::fromUtf8(rir_data_get_string(after, "server")).isEmpty(), row.cleared) << row.name;
        rir_data_release(after);
    }
    rir_service_t *kept = window->GetService();
    window->SetService(nullptr);
    EXPECT_EQ(window->GetService(), kept) << "an empty service is ignored";

    // Idle outputs read 0; a running stream reads its real rate.
    EXPECT_EQ(window->GetStreamingNetworkMilliTime(false), 0);
    EXPECT_FALSE(window->Active());
    rir_service_t *service = customService(ingest.server_url(), QStringLiteral("rates"));
    window->SetService(service);
    rir_service_release(service);
    window->ResetOutputs();
    window->GetStreamingOutputFPS(false);
    window->StartStreaming();
    VEXOutputHandler &outputs = window->OutputHandler();
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.streamingActive(VEXOutputHandler::Horizontal); }, 20000));
    EXPECT_TRUE(window->Active());
    EXPECT_EQ(window->GetSrteamOutput(), outputs->CurrentStreamOutput());
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(outputs->CurrentStreamOutput()) >= 24; }, 30000));
    window->GetStreamingOutputFPS(false);
    const int sampled = framesOf(outputs->CurrentStreamOutput());
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(outputs->CurrentStreamOutput()) >= sampled + 24; }, 30000));
    const double rate = window->GetStreamingOutputFPS(false);
    // At most the canvas's 23.976 frames a second, and more than none.
    EXPECT_GT(rate, 0.0);
    EXPECT_LT(rate, 30.0);
    window->StopStreaming(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.streamingActive(); }, 30000));
}

} // namespace

#include "main_window_plumbing_test.moc"
