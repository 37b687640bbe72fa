// The main window's menus, hotkeys, tray and visibility, driven as a user
// would under Xvfb: menu actions and what each does, hotkeys pressed through
// the core's hotkey routing while the window streams to a local nginx RTMP
// ingest and records, minimising into the tray with the outputs running, and
// the log upload to a loopback stand-in server.
#include <RIRBasic.h>
#include <ui_RIRBasic.h>

#include <RIRAbout.h>
#include <RIRApp.h>
#include <RIRBasicAdvAudio.h>
#include <VEXCheckBox.h>
#include <RIRBasicTransform.h>
#include <RIRDock.h>
#include <RIRLogReply.h>
#include <RIRLogViewer.h>
#include <RIRProjector.h>
#include <SourceTree.h>
#include <RemoteTextThread.h>
#include <VEXChannelDataAPI.h>
#include <VEXAlertView.h>
#include <VEXErrorHandler.h>
#include <VEXNameDialog.h>
#include <platform.h>

#include <vex-bundle-module.h>
#include <vex-deployment.h>
#include <vex-golive-stand-in.h>
#include <vex-multitrack-service.h>
#include <vex-media-servers.h>
#include <vex-modal-answer.h>
#include <vex-rtmp-receiver.h>
#include <vex-stand-in-server.h>
#include <vex-test-files.h>
#include <vex-ui-modal.h>

#include <rir/rir-hotkey.h>
#include <rir/rir-module.h>
#include <rir/rir-source-info.h>
#include <rir/rir-vertical.h>
#include <rir/rir.h>

#include <vex-studio-config.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDockWidget>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QCheckBox>
#include <QComboBox>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QScreen>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QTranslator>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <thread>

#include "vex-test-x11.h"

namespace {

using vex::test::openBundleModule;
using vex::test::userPath;
using vex::test::writeFile;

// Written into the profile as both the base and the output size, so the output scale is 1. The
// centring positions in the menu test follow from these numbers and the 640 by 640 source: (320 -
// 640) / 2 = -160 across and (240 - 640) / 2 = -200 down.
constexpr int kCanvasCX = 320;
constexpr int kCanvasCY = 240;

// Returns a reference that the caller owns. Both callers hand the service to SetService and then
// release their own reference, leaving the window's in place.
rir_service_t *customService(const QString &server, const QString &key)
{
    rir_data_t *settings = rir_data_create();
    rir_data_set_string(settings, "server", server.toUtf8().constData());
    rir_data_set_string(settings, "key", key.toUtf8().constData());
    rir_service_t *service = rir_service_create("rtmp_custom", "test_service", settings, nullptr);
    rir_data_release(settings);
    return service;
}

// Overrides the hooks the base window calls in its product and notes that they were called, so
// tests can check the call without the product's own views.
class ProductWindow : public RIRBasic
{
public:
    using RIRBasic::RIRBasic;

    // Showing the window may already raise this, so a test takes the value before its own resize
    // and waits for a higher one.
    int displayResizes = 0;
    // Borrowed, with no reference taken. It serves for comparing addresses and is not to be used
    // to reach the source.
    rir_source_t *propertiesAskedFor = nullptr;

protected:
    bool IsProductWindowReady() const override { return true; }
    void productDisplayResized() override { ++displayResizes; }
    // The product's properties view: a plain dialog here.
    QWidget *createPropertiesDialog(rir_source_t *source, uint) override
    {
        propertiesAskedFor = source;
        // The window is the dialog's parent and owns it. The dialog has no content, because the
        // test just asks whether it opened and for which source.
        return new QDialog(this);
    }
};

// Records the addresses the window hands to the desktop.
class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    UrlRecorder()
    {
        // The desktop service finds the receiver by the slot's name, so open has to stay a slot
        // that takes one QUrl. While a recorder lives, file, http and https addresses end up in
        // its list and no browser or file manager starts.
        for (const char *scheme : {"file", "http", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~UrlRecorder() override
    {
        // The registration is global to the process and would otherwise keep naming an object that
        // is gone. Ending the recorder's life is also how the profile-folder test gets the
        // desktop's real behaviour back.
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
    // The enumeration takes a plain function with a data pointer, and a lambda passed there cannot
    // capture. The wanted name and the result therefore travel in this struct.
    struct Search
    {
        const char *name;
        const void *registerer;
        rir_hotkey_id id = RIR_INVALID_HOTKEY_ID;
    } search{name, registerer};
    // Returning true goes on to the next hotkey and false stops, so the first match is the one
    // that is kept.
    rir_enum_hotkeys(
        [](void *data, rir_hotkey_id id, rir_hotkey_t *key) {
            auto *s = static_cast<Search *>(data);
            if (strcmp(rir_hotkey_get_name(key), s->name) != 0)
                return true;
            // A null registerer accepts any owner. Scenes need the extra check because each
            // registers its hotkey under the same name, and the name alone would find whichever
            // comes first.
            if (s->registerer && rir_hotkey_get_registerer(key) != s->registerer)
                return true;
            s->id = id;
            return false;
        },
        &search);
    // Still the invalid id when nothing matched. bindKey asserts on that, so a misspelt name fails
    // where it is bound and not later as a key without effect.
    return search.id;
}

// A key press and release as the core's hotkey thread sees it.
void press(rir_key_combination_t key)
{
    // Injecting from another thread makes the window handle the key as it would from the core's
    // thread. The join means that both events have been injected on return, but what they cause
    // may still be queued, so callers wait or call settle.
    std::thread([key] {
        rir_hotkey_inject_event(key, true);
        rir_hotkey_inject_event(key, false);
    }).join();
}

void bindKey(rir_hotkey_id id, rir_key_t key)
{
    // The assertion leaves this helper alone. The test body goes on after a failure here and is
    // marked as failed.
    ASSERT_NE(id, RIR_INVALID_HOTKEY_ID);
    // No modifier and one key. The count passed below is the length of this list of bindings.
    rir_key_combination_t combination{0, key};
    rir_hotkey_load_bindings(id, &combination, 1);
}

int framesOf(rir_output_t *output)
{
    // An output that does not exist yet counts as 0 frames, so wait conditions can be polled
    // before a stream has started.
    return output ? rir_output_get_total_frames(output) : 0;
}

// Runs the work already queued (hotkeys reach the window through queued calls).
void settle()
{
    // Handling one event may post another, hence several rounds. No time is waited, so this covers
    // what is already queued in this thread and not work that another thread will post later.
    for (int round = 0; round < 5; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// The product's chat overlay as the window sees it: a pixel size in its private data.
struct ChatOverlay
{
    // Atomic because the core may ask for the size on a different thread from the one that stores
    // it.
    std::atomic<int> width{360};
    std::atomic<int> height{650};
};
// Counts each store through the private-data call, including those made by storeChatSize. A test
// therefore reads it after its own store and compares later.
std::atomic<int> g_chatSizeWrites{0};

void registerChatOverlay()
{
    // Static, as the registered tables have to outlive this function. The suite's set-up calls it
    // once for the process, before any window exists.
    static rir_source_info info{};
    info.id = "vexil_chatv2_source";
    info.type = RIR_SOURCE_TYPE_INPUT;
    info.output_flags = RIR_SOURCE_VIDEO;
    info.get_name = [](void *) { return "Chat"; };
    // The core holds the object between create and destroy. The settings are ignored, so a new
    // chat starts at 360 by 650 until its private data is written.
    info.create = [](rir_data_t *, rir_source_t *) -> void * { return new ChatOverlay; };
    info.destroy = [](void *data) { delete static_cast<ChatOverlay *>(data); };
    info.get_width = [](void *data) { return uint32_t(static_cast<ChatOverlay *>(data)->width.load()); };
    info.get_height = [](void *data) { return uint32_t(static_cast<ChatOverlay *>(data)->height.load()); };
    static vex_source_info ext{};
    // Reading and writing use the same two keys, width and height. This pair is the route by which
    // the window learns the chat's size and hands a new one back.
    ext.get_private_data = [](void *data, rir_data_t *params) {
        auto *chat = static_cast<ChatOverlay *>(data);
        rir_data_set_int(params, "width", chat->width);
        rir_data_set_int(params, "height", chat->height);
    };
    ext.set_private_data = [](void *data, rir_data_t *params) {
        auto *chat = static_cast<ChatOverlay *>(data);
        chat->width = int(rir_data_get_int(params, "width"));
        chat->height = int(rir_data_get_int(params, "height"));
        ++g_chatSizeWrites;
    };
    register_vex_source_info(&info, &ext);
    rir_register_source(&info);
}

// A video filter that passes its target's picture through.
void registerShadeFilter()
{
    static rir_source_info info{};
    info.id = "plumbing_shade_filter";
    info.type = RIR_SOURCE_TYPE_FILTER;
    info.output_flags = RIR_SOURCE_VIDEO;
    info.get_name = [](void *) { return "Shade"; };
    // The filter has no state of its own: its data pointer is the source itself. So destroy has
    // nothing to free, and rendering casts the pointer straight back.
    info.create = [](rir_data_t *, rir_source_t *source) -> void * { return source; };
    info.destroy = [](void *) {};
    info.video_render = [](void *data, gs_effect_t *) {
        rir_source_skip_video_filter(static_cast<rir_source_t *>(data));
    };
    rir_register_source(&info);
}

QSize storedChatSize(rir_source_t *chat)
{
    // Reads through the same private-data call as the window, so the result is what the source
    // holds now and not a copy kept by the test.
    RIRDataAutoRelease data = rir_data_create();
    vex_source_get_private_data(chat, data);
    return QSize(int(rir_data_get_int(data, "width")), int(rir_data_get_int(data, "height")));
}

void storeChatSize(rir_source_t *chat, QSize size)
{
    // Goes through the source's own setter and so raises g_chatSizeWrites by one.
    RIRDataAutoRelease data = rir_data_create();
    rir_data_set_int(data, "width", size.width());
    rir_data_set_int(data, "height", size.height());
    vex_source_set_private_data(chat, data);
}

// The core runs once for the suite, while servers, config files and window are made anew for each
// test. SetUp prepares files and servers and leaves building the window to openWindow, so that a
// test can change the profile or a setting first.
class MainWindowPlumbing : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The core has to run before modules are opened and source types are registered. A failed
        // assertion leaves the rest of the set-up undone.
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        ASSERT_TRUE(openBundleModule("rir-image-source"));
        registerChatOverlay();
        registerShadeFilter();
        VEXErrorHandler::setDownloadedPathOverride(QString());
        VEXErrorHandler::instance()->loadJson();
    }
    // Runs after the last TearDown, when no test window is left that could still hold scenes or
    // outputs.
    static void TearDownTestSuite() { rir_shutdown(); }

    void SetUp() override
    {
        QString error;
        // Both servers start first, because their addresses go into the deployment file here and
        // into the service that openWindow creates.
        ASSERT_TRUE(ingest.start(&error)) << error.toStdString();
        ASSERT_TRUE(web.start());
        // The log upload and the about window's website lead to the loopback server, so the
        // requests can be inspected. The remaining entries are addresses a test merely compares
        // with what the window hands to the desktop.
        const QString deployment = folder.filePath("deployment.json");
        writeFile(deployment, QStringLiteral(R"({"hosts": {"rirLogUpload": "%1/upload",
            "rirHelpPortal": "https://help.test/portal", "rirWebsite": "https://site.test",
            "rirDiscord": "https://chat.test/invite", "rirReleases": "https://site.test/releases",
            "rirAboutWebsite": "%1"}})")
                                  .arg(web.baseUrl())
                                  .toUtf8());
        qputenv("VEXIL_DEPLOYMENT_FILE", deployment.toUtf8());
        // The variable alone changes nothing for a process that has already read its deployment;
        // the reload makes the file count. TearDown does the same in reverse.
        vex_deployment_reload();

        ASSERT_TRUE(vex::test::openGlobalConfig(global, folder.filePath("global.ini")));
        // Profile and collection each need a shown name and a file name. These match the profile
        // folder and the collection file written below.
        config_set_string(global, "Basic", "Profile", "Untitled");
        config_set_string(global, "Basic", "ProfileDir", "Untitled");
        config_set_string(global, "Basic", "SceneCollection", "Fixture");
        config_set_string(global, "Basic", "SceneCollectionFile", "fixture");

        recordings = folder.filePath("recordings");
        QDir().mkpath(recordings);
        collectionPath = userPath("VexilRazeStudio/basic/scenes/fixture.json");
        // Main holds the single item Back, which is larger than the canvas in both directions, so
        // fitting, stretching and centring each change something visible. Second is empty and
        // serves as the target of scene switches.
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
        // The rate 24 NTSC is 24000/1001, about 23.976 frames a second, so waiting for 30 frames
        // takes about a second and a quarter. Placeholders 1 and 2 each fill two lines, which
        // keeps canvas and output alike. The recordings path is filled in last, so a percent sign
        // in it is not taken for a placeholder.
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
        // Empty when SetUp stopped early or the test failed before it built the window.
        if (window) {
            // A failed test may leave outputs running: stop them first.
            VEXOutputHandler &outputs = window->OutputHandler();
            // Outputs end asynchronously, so the stop is followed by a wait of up to 30 seconds.
            // Destroying the window with a running output would mix this test's failure with
            // trouble in the next one.
            if (outputs && outputs.Active()) {
                outputs.StopStreaming(true, VEXOutputHandler::Both);
                outputs.StopRecording(true);
                EXPECT_TRUE(QTest::qWaitFor([&] { return !outputs.Active(); }, 30000));
            }
            // Hotkeys and scene data are let go while the window, the core and the config still
            // stand. Then the window is destroyed, and the config is closed last.
            window->ClearHotkeys();
            window->ClearSceneData();
            window.reset();
        }
        vex::test::closeGlobalConfig(global);
        // The variable would outlive the fixture, whose temporary folder is about to be deleted.
        // Reloading without it leaves the next test a clean start.
        qunsetenv("VEXIL_DEPLOYMENT_FILE");
        vex_deployment_reload();
        ingest.stop();
    }

    // Brings the window up in the order its parts build on each other: profile config, audio and
    // video, scenes, service and outputs, then hotkeys, and showing it last. An assertion that
    // fails here leaves this helper only, so the test body still goes on.
    void openWindow()
    {
        window = std::make_unique<ProductWindow>();
        ASSERT_TRUE(window->InitBasicConfig());
        ASSERT_TRUE(window->ResetAudio());
        ASSERT_EQ(window->ResetVideo(), RIR_VIDEO_SUCCESS);
        window->InitPrimitives();
        window->InitRIRCallbacks();
        window->Load(collectionPath.toUtf8().constData());
        // Lifts the block on saving that the constructor leaves, which the form test reads as a
        // count of 1.
        window->DeferSaveEnd();
        window->ConnectPreviewDisplay();
        // The service has to be in place before ResetOutputs. The local reference is given up
        // right after, since the window keeps its own.
        rir_service_t *service = customService(ingest.server_url(), QStringLiteral("plumbing"));
        window->SetService(service);
        rir_service_release(service);
        window->ResetOutputs();
        ASSERT_TRUE(bool(window->OutputHandler()));
        // Comes after Load because scenes have hotkeys too, and the tests look those up by their
        // scene's source.
        window->InitHotkeys();
        window->CreateHotkeys();
        // The store's start and stop commands go live through the window's own
        // channel commands, which the output events move on.
        EXPECT_NE(VEXChannelDataAPI::getInstance()->channelCommands(), nullptr);
        // A fixed size and place make the later resizes real changes: a resize to the size the
        // window already has would send no event.
        window->resize(1000, 800);
        window->move(0, 0);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    Ui_RIRBasic *ui() { return window->Ui(); }

    // Selects the source list's row of the named source only; false when it has none.
    bool selectSourceRow(const char *name)
    {
        // Compares the item's source name and stops at the first row that fits. When several items
        // show the same source, use the overload that takes the item.
        return selectSourceRow([name](rir_sceneitem_t *item) {
            return strcmp(rir_source_get_name(rir_sceneitem_get_source(item)), name) == 0;
        });
    }
    bool selectSourceRow(rir_sceneitem_t *wanted)
    {
        return selectSourceRow([wanted](rir_sceneitem_t *item) { return item == wanted; });
    }
    bool selectSourceRow(const std::function<bool(rir_sceneitem_t *)> &matches)
    {
        SourceTree *list = ui()->sources;
        // A list with another kind of model gives null here. Then the loop does not run, nothing
        // is chosen and the result is false.
        auto *model = qobject_cast<SourceTreeModel *>(list->model());
        int chosen = -1;
        for (int row = 0; model && row < model->rowCount() && chosen < 0; ++row) {
            // Rows without a scene item are skipped, so the tests passed in as matches never see
            // null.
            RIRSceneItem item = model->Get(row);
            if (item && matches(item))
                chosen = row;
        }
        if (chosen < 0)
            return false;
        // Selected in the scene, as the preview does: the list follows the scene's selection.
        for (int row = 0; row < model->rowCount(); ++row)
            rir_sceneitem_select(model->Get(row), row == chosen);
        // The list hears of the scene's selection through signals, so the row is selected a little
        // later than the item.
        if (!QTest::qWaitFor([&] { return list->selectionModel()->isRowSelected(chosen, QModelIndex()); }, 5000))
            return false;
        // Lets queued changes finish before the edit menu is brought up to date. The selection is
        // then checked again, because those changes could have altered it, and exactly one
        // selected row is accepted.
        settle();
        window->UpdateEditMenu();
        return list->selectionModel()->isRowSelected(chosen, QModelIndex()) &&
               list->selectionModel()->selectedRows().size() == 1;
    }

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
        // An empty answer means there is no translation, and Qt falls back on the source text.
        // Texts of other contexts therefore stay unmarked.
        if (qstrcmp(context, "RIRBasic") != 0 || !source || !*source)
            return {};
        const QString key = QString::fromUtf8(source);
        // A marked shortcut could not be read as a key any more. F11, Del and Ctrl+E come back as
        // they are, while Remove becomes T:Remove. The rule for F takes any key of at most three
        // characters that starts with that letter.
        if (key == QLatin1String("Del") || (key.startsWith(QLatin1Char('F')) && key.size() <= 3) ||
            key.contains(QLatin1Char('+')))
            return key;
        return QStringLiteral("T:") + key;
    }
};

// Marks each text at its source and then looks for the mark on the objects, which shows both that
// a text goes through translation and which key it uses.
TEST_F(MainWindowPlumbing, MenuTextsToolTipsAndShortcutsComeFromTheirKeys)
{
    openWindow();
    MarkingTranslator translator;
    // The translator lives on the stack and is taken out again right after retranslateUi. Texts
    // set later come from the usual source.
    QCoreApplication::installTranslator(&translator);
    // Two values are spoilt on purpose. The label has to come back empty and the theme id has to
    // be set again, which shows that retranslateUi writes them and does not just leave the old
    // ones.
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
    // Reading by property name lets one table hold window titles, tool tips, texts, icon texts and
    // theme ids. A theme id is among them because it is set through translation as well.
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
    // An unknown property reads as an empty string, so a misspelt name fails here, except in the
    // two rows that expect nothing.
    for (const Row &row : table)
        EXPECT_EQ(row.object->property(row.property).toString(), row.expected)
            << row.object->objectName().toStdString() << "." << row.property;
    EXPECT_EQ(ui()->previewScalingMode->itemText(1), t("Basic.MainMenu.Edit.Scale.Canvas"));

    struct KeyRow
    {
        QAction *action;
        QKeySequence key;
    };
    // These keys pass through the translator unmarked. The scene's remove action has Delete at
    // this point, though the constructor left Backspace on it.
    for (const KeyRow &row : {KeyRow{ui()->actionWebsite, QKeySequence(QStringLiteral("Shift+W"))},
                              KeyRow{ui()->actionFullscreenInterface, QKeySequence(Qt::Key_F11)},
                              KeyRow{ui()->actionEditTransform, QKeySequence(QStringLiteral("Ctrl+E"))},
                              KeyRow{ui()->actionPasteTransform, QKeySequence(QStringLiteral("Ctrl+Shift+V"))},
                              KeyRow{ui()->actionMoveUp, QKeySequence(QStringLiteral("Ctrl+Up"))},
                              KeyRow{ui()->actionRemoveScene, QKeySequence(Qt::Key_Delete)}})
        EXPECT_EQ(row.action->shortcut(), row.key) << row.action->objectName().toStdString();
}

// Triggers the window's actions one after another and waits for what each should change. Two
// tables hold the steps, and a check at the end walks through all actions of the window, so that
// none is left without a step or a stated reason.
TEST_F(MainWindowPlumbing, MenuActionsOfTheWindowTakeTheirEffect)
{
    openWindow();
    // Lives for the whole test, so folders and pages are noted and no program is started for them.
    UrlRecorder urls;
    auto lastUrl = [&] { return urls.opened.isEmpty() ? QString() : urls.opened.last().toString(); };
    const QString logs = userPath("VexilRazeStudio/logs");
    const QString crashes = userPath("VexilRazeStudio/crashes");
    int undone = 0, redone = 0;
    // A single undo entry with counting callbacks. The undo and redo rows then expect exactly one
    // call each.
    window->UndoStack().add_action(
        QStringLiteral("entry"), [&](const std::string &) { ++undone; }, [&](const std::string &) { ++redone; }, "u",
        "r", false);

    // A row is triggered once, and its effect is then polled for up to five seconds, because many
    // actions finish through queued calls or a server's reply.
    struct Row
    {
        QAction *action;
        std::function<bool()> effect;
    };
    // The order matters, as rows build on each other. A toggle appears twice, off and then on
    // again, and resetUI comes straight after the source icons were switched off, so that it has
    // something to restore. The redo row needs the undo before it.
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
             // The reset has to write the grid setting as false and not just drop it, hence both
             // the check for a stored value and the check of the value.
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
             // The patron list is asked of the deployment's website.
             const auto abouts = window->findChildren<RIRAbout *>();
             // A fresh copy on each poll, because the request goes out after the window has
             // opened. The website in the deployment file is the loopback server, which is why it
             // is seen here.
             const QList<vex::test::RecordedRequest> asked = web.requests();
             return abouts.size() == 1 && abouts.first()->isVisible() &&
                    std::any_of(asked.cbegin(), asked.cend(), [](const vex::test::RecordedRequest &request) {
                        return request.path == "/patreon/about-box.json";
                    });
         }},
        {ui()->actionShowAbout,
         [&] {
             // A second click opens a fresh window in place of the first.
             const auto abouts = window->findChildren<RIRAbout *>();
             // The count would be 2 if the first window were still alive next to the new one.
             return abouts.size() == 1 && abouts.first()->isVisible();
         }},
    };
    for (size_t i = 0; i < table.size(); ++i) {
        const Row &row = table[i];
        ASSERT_NE(row.action, nullptr) << i;
        // The index is part of the trace because the same action occurs in several rows.
        SCOPED_TRACE(row.action->objectName().toStdString() + " #" + std::to_string(i));
        row.action->trigger();
        EXPECT_TRUE(QTest::qWaitFor(row.effect, 5000));
        // Deletes windows that were closed with deleteLater now, so that the next row's count of
        // child windows does not include them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The edit actions on the selected item of the current scene ("Back", 640 by 640 on a
    // 320 by 240 canvas), then the scene, dock and collection actions.
    RIRSourceAutoRelease mainScene(rir_get_source_by_name("Main"));
    rir_scene_t *scene = rir_scene_from_source(mainScene);
    // Borrowed from the scene. It stays usable to the end because no step removes this item; the
    // removal step takes the pasted copy.
    rir_sceneitem_t *back = rir_scene_find_source(scene, "Back");
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(selectSourceRow("Back"));
    // Exact comparison works for these floats, since the expected values are small whole numbers
    // that a float holds without rounding.
    const auto at = [](rir_sceneitem_t *item, float x, float y) {
        vec2 pos;
        rir_sceneitem_get_pos(item, &pos);
        return pos.x == x && pos.y == y;
    };
    const auto scaled = [](rir_sceneitem_t *item, float x, float y) {
        vec2 scale;
        rir_sceneitem_get_scale(item, &scale);
        return scale.x == x && scale.y == y;
    };
    // Without a bounds type the stored bounds do not matter and are not compared. With one, they
    // have to equal the canvas, 320 by 240.
    const auto bounded = [](rir_sceneitem_t *item, rir_bounds_type type) {
        vec2 bounds;
        rir_sceneitem_get_bounds(item, &bounds);
        return rir_sceneitem_get_bounds_type(item) == type &&
               (type == RIR_BOUNDS_NONE || (bounds.x == kCanvasCX && bounds.y == kCanvasCY));
    };
    // The starting state that the transform steps return to: no rotation, position 0, 0, scale 1
    // and no bounds. Each group of steps can therefore use absolute numbers.
    const auto isReset = [&] {
        return rir_sceneitem_get_rot(back) == 0.0f && at(back, 0, 0) && scaled(back, 1, 1) &&
               bounded(back, RIR_BOUNDS_NONE);
    };
    // The scene's items, bottom to top.
    const auto items = [&] {
        // Collected anew on each call, so effects that are polled see items that were added, moved
        // or removed in the meantime. The pointers are borrowed from the scene.
        std::vector<rir_sceneitem_t *> all;
        rir_scene_enum_items(
            scene,
            [](rir_scene_t *, rir_sceneitem_t *item, void *data) {
                static_cast<std::vector<rir_sceneitem_t *> *>(data)->push_back(item);
                return true;
            },
            &all);
        return all;
    };
    // Tells the two ways of pasting apart. A pasted reference raises the count for the source from
    // 1 to 2; a pasted duplicate leaves it at 2 and brings a third item with a source of its own.
    const auto uses = [&](rir_source_t *source) {
        int count = 0;
        for (rir_sceneitem_t *item : items())
            count += rir_sceneitem_get_source(item) == source ? 1 : 0;
        return count;
    };
    // The pasted copy of "Back": the one item of another source.
    rir_sceneitem_t *copied = nullptr;
    // Also stores what it finds, so the effect of the duplicate step fills copied for the steps
    // after it. Before that step there is no item of another source and the answer is false.
    const auto findCopy = [&] {
        for (rir_sceneitem_t *item : items())
            if (rir_sceneitem_get_source(item) != rir_sceneitem_get_source(back))
                copied = item;
        return copied != nullptr;
    };
    // The list's own selection, right before the action (as a click on the row leaves it).
    const auto selectInList = [&](rir_sceneitem_t *wanted) {
        // Selects in the list directly and not through the scene as selectSourceRow does, and it
        // looks for the item itself, which still works when two rows show the same source.
        auto *model = qobject_cast<SourceTreeModel *>(ui()->sources->model());
        int found = -1;
        // A pasted item reaches the list a little later.
        const bool listed = QTest::qWaitFor(
            [&] {
                for (int row = 0; model && row < model->rowCount(); ++row)
                    if (model->Get(row).Get() == wanted)
                        found = row;
                return found >= 0;
            },
            5000);
        if (!listed)
            return false;
        // Replaces the former selection, so the action that follows works on one item.
        ui()->sources->selectionModel()->select(model->index(found), QItemSelectionModel::ClearAndSelect);
        // Enables or disables the edit actions for the new selection. A trigger on a disabled
        // action would do nothing.
        window->UpdateEditMenu();
        return true;
    };
    // A failed assertion leaves this lambda alone, and the step's effect then fails as well.
    const auto selectCopy = [&] { ASSERT_TRUE(copied && selectInList(copied)); };
    // Position 0 is the bottom. The copy starts at 2, on top of Back and the pasted reference, and
    // the steps take it to 0, 1, 2, 1, then 2 and 1 with the list's buttons. Without a copy the
    // answer is -1, which no step expects.
    const auto orderOfCopy = [&] { return copied ? rir_sceneitem_get_order_position(copied) : -1; };
    rir_source_t *backSource = rir_sceneitem_get_source(back);
    // Gives up its own reference at the end and leaves the filter with the source. Back is
    // selected afterwards so that the copy action takes its filters.
    const auto addShadeToBack = [&] {
        RIRSourceAutoRelease shade(rir_source_create_private("plumbing_shade_filter", "Shade", nullptr));
        rir_source_filter_add(backSource, shade);
        ASSERT_TRUE(selectInList(back));
    };
    // Finds a window by its class name, which also works for classes whose headers are not
    // included here. Hidden windows are passed over.
    const auto topLevel = [](const char *className) -> QWidget * {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget->inherits(className))
                return widget;
        return nullptr;
    };
    // Prepares the answer before the action is triggered. The dialog runs its own event loop
    // inside the trigger, so nothing after the trigger could type into it.
    const auto typeName = [](const QString &text) {
        vex::test::answerNextModal<VEXNameDialog>([text](VEXNameDialog *dialog) {
            dialog->userText->setText(text);
            dialog->accept();
        });
    };
    const auto profileFile = [](const char *dir) {
        return userPath("VexilRazeStudio/basic/profiles/") + QLatin1String(dir) + QStringLiteral("/basic.ini");
    };
    const auto globalString = [&](const char *name) {
        return QString::fromUtf8(config_get_string(global, "Basic", name));
    };
    // The folder is made first, so that the dialog is given a path that exists.
    const auto chooseFolder = [](const QString &path) {
        QDir().mkpath(path);
        vex::test::answerNextModal<QFileDialog>([path](QFileDialog *dialog) {
            // Typed as a user would: selecting in the folder list races the
            // dialog's own reading of the folders and can leave the parent chosen.
            auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            // Without the edit field there is nothing to type into. Rejecting ends the dialog,
            // which would otherwise keep the trigger from returning.
            if (!edit) {
                dialog->reject();
                return;
            }
            edit->setText(path);
            // The file dialog's own accept (protected there) through its public base.
            static_cast<QDialog *>(dialog)->accept();
        });
    };
    // The removal's confirmation is answered Ok.
    const auto answerYes = [] {
        vex::test::answerNextModal<VEXAlertView>([](VEXAlertView *alert) { alert->done(QDialogButtonBox::Ok); });
    };

    // Like Row, with a preparation that runs right before the trigger: selecting an item, or
    // arming the answer to a dialog that the action will open.
    struct StepRow
    {
        QAction *action;
        std::function<void()> before;
        std::function<bool()> effect;
    };
    const std::function<void()> nothing = [] {};
    // No prompt open, one profile folder only, and the current profile as it was.
    const std::function<bool()> unchangedProfiles = [&] {
        // Holds just as long as Untitled is the sole profile folder, so the rows that use it have
        // to stand before the export, import and new-profile rows, which add folders.
        const QStringList folders =
            QDir(userPath("VexilRazeStudio/basic/profiles")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        return topLevel("VEXNameDialog") == nullptr && topLevel("VEXAlertView") == nullptr &&
               folders == QStringList{QStringLiteral("Untitled")} && globalString("Profile") == "Untitled" &&
               QFile::exists(profileFile("Untitled"));
    };
    // Each step starts from what the one before left. The rotation goes 0, 90 (copied), back to 0,
    // 90 again by pasting, then 270 after the half turn, and a reset ends the group. Centring
    // vertically changes only y to -200, and the horizontal step then adds x as -160. Moving,
    // adding or dropping a row changes the numbers of the rows after it.
    const std::vector<StepRow> steps = {
        {ui()->actionRotate90CW, nothing, [&] { return rir_sceneitem_get_rot(back) == 90.0f; }},
        {ui()->actionCopyTransform, nothing, [&] { return ui()->actionPasteTransform->isEnabled(); }},
        {ui()->actionRotate90CCW, nothing, [&] { return rir_sceneitem_get_rot(back) == 0.0f; }},
        {ui()->actionPasteTransform, nothing, [&] { return rir_sceneitem_get_rot(back) == 90.0f; }},
        {ui()->actionRotate180, nothing, [&] { return rir_sceneitem_get_rot(back) == 270.0f; }},
        {ui()->actionResetTransform, nothing, isReset},
        {ui()->actionFlipHorizontal, nothing, [&] { return scaled(back, -1, 1); }},
        {ui()->actionFlipVertical, nothing, [&] { return scaled(back, -1, -1); }},
        {ui()->actionResetTransform, nothing, isReset},
        {ui()->actionFitToScreen, nothing, [&] { return bounded(back, RIR_BOUNDS_SCALE_INNER); }},
        {ui()->actionStretchToScreen, nothing, [&] { return bounded(back, RIR_BOUNDS_STRETCH); }},
        {ui()->actionResetTransform, nothing, isReset},
        {ui()->actionVerticalCenter, nothing, [&] { return at(back, 0, -200); }},
        {ui()->actionHorizontalCenter, nothing, [&] { return at(back, -160, -200); }},
        {ui()->actionResetTransform, nothing, isReset},
        {ui()->actionCenterToScreen, nothing, [&] { return at(back, -160, -200); }},
        {ui()->actionEditTransform, nothing,
         [&] { return window->EditTransformDialog() && window->EditTransformDialog()->isVisible(); }},
        {ui()->actionLockPreview, nothing, [&] { return ui()->preview->Locked(); }},
        {ui()->actionLockPreview, nothing, [&] { return !ui()->preview->Locked(); }},
        {ui()->actionScaleCanvas, nothing,
         [&] { return ui()->preview->IsFixedScaling() && ui()->preview->GetScalingAmount() == 1.0f; }},
        {ui()->actionScaleWindow, nothing, [&] { return !ui()->preview->IsFixedScaling(); }},
        // The canvas and the output have one size here: the output's scale is 1 too.
        {ui()->actionScaleOutput, nothing,
         [&] { return ui()->preview->IsFixedScaling() && ui()->preview->GetScalingAmount() == 1.0f; }},
        {ui()->actionScaleWindow, nothing, [&] { return !ui()->preview->IsFixedScaling(); }},
        {ui()->actionCopySource, nothing, [&] { return window->ClipboardSize() == 1; }},
        {ui()->actionPasteRef, nothing, [&] { return uses(backSource) == 2; }},
        {ui()->actionPasteDup, nothing, [&] { return uses(backSource) == 2 && items().size() == 3 && findCopy(); }},
        // The copy is on top; the order actions move it and the list's buttons too.
        {ui()->actionMoveToBottom, selectCopy, [&] { return orderOfCopy() == 0; }},
        {ui()->actionMoveUp, selectCopy, [&] { return orderOfCopy() == 1; }},
        {ui()->actionMoveToTop, selectCopy, [&] { return orderOfCopy() == 2; }},
        {ui()->actionMoveDown, selectCopy, [&] { return orderOfCopy() == 1; }},
        {ui()->actionSourceUp, selectCopy, [&] { return orderOfCopy() == 2; }},
        {ui()->actionSourceDown, selectCopy, [&] { return orderOfCopy() == 1; }},
        {ui()->actionCopyFilters, addShadeToBack, [&] { return ui()->actionPasteFilters->isEnabled(); }},
        {ui()->actionPasteFilters, selectCopy,
         [&] {
             // The copy was made before the filter was added to Back, so a Shade on it can only
             // come from the paste. The lookup returns a reference, which is released here.
             RIRSourceAutoRelease shade(rir_source_get_filter_by_name(rir_sceneitem_get_source(copied), "Shade"));
             return shade.Get() != nullptr;
         }},
        {ui()->actionSourceProperties, selectCopy,
         [&] {
             // Checks that the view is for the copy's source and not merely that some properties
             // window is open.
             return window->GetPropertiesWindow() && window->GetPropertiesWindow()->isVisible() &&
                    window->propertiesAskedFor == rir_sceneitem_get_source(copied);
         }},
        {ui()->actionRemoveSource,
         [&] {
             // Selecting waits for events, so the answer to the alert is armed last, close to the
             // trigger. Once this row has run, copied no longer names a live item, so rows that
             // use selectCopy have to stay above it.
             selectCopy();
             answerYes();
         },
         [&] { return items().size() == 2; }},
        {ui()->actionSceneFilters, nothing,
         [&] { return window->GetFiltersWindow() && window->GetFiltersWindow()->isVisible(); }},
        {ui()->actionAdvAudioProperties, nothing,
         [&] { return window->findChildren<RIRBasicAdvAudio *>().size() == 1; }},
        {ui()->actionMixerToolbarAdvAudio, nothing,
         [&] { return window->findChildren<RIRBasicAdvAudio *>().size() == 1; }},
        {ui()->actionViewCurrentLog, nothing, [&] { return topLevel("RIRLogViewer") != nullptr; }},
        // The form's own profile actions name no profile: they leave the current one alone.
        {ui()->actionShowProfileFolder, nothing,
         [&] {
             // A negative check: the last address handed out is not the profile's folder. Opening
             // the folder from the profile's own submenu is covered by
             // ShowProfileFolderOpensTheFolderOrSaysWhyNot.
             return lastUrl() != QUrl::fromLocalFile(userPath("VexilRazeStudio/basic/profiles/Untitled")).toString();
         }},
        {ui()->lockDocks, [&] { ui()->lockDocks->setChecked(false); },
         [&] { return ui()->scenesDock->features() == QDockWidget::NoDockWidgetFeatures; }},
        {ui()->lockDocks, nothing, [&] { return ui()->scenesDock->features() & QDockWidget::DockWidgetMovable; }},
        {ui()->sideDocks, nothing, [&] { return window->corner(Qt::TopLeftCorner) == Qt::LeftDockWidgetArea; }},
        {ui()->scenesDock->toggleViewAction(), nothing, [&] { return !ui()->scenesDock->isVisible(); }},
        {ui()->sourcesDock->toggleViewAction(), nothing, [&] { return !ui()->sourcesDock->isVisible(); }},
        {ui()->mixerDock->toggleViewAction(), nothing, [&] { return !ui()->mixerDock->isVisible(); }},

        {ui()->resetDocks, nothing,
         [&] {
             // The rows just before hid three docks and gave the corners to the sides, so the
             // reset has each of these to undo. The chat dock stays hidden even after a reset.
             return ui()->scenesDock->isVisible() && ui()->sourcesDock->isVisible() && ui()->mixerDock->isVisible() &&
                    !ui()->chatDock->isVisible() && !ui()->sideDocks->isChecked() &&
                    window->corner(Qt::TopLeftCorner) == Qt::TopDockWidgetArea;
         }},
        // The current scene "Main" moves in the scene dock's order.
        {ui()->actionSceneDown, nothing, [&] { return window->SceneDock()->GetSceneOrder("Main") == 1; }},
        {ui()->actionSceneUp, nothing, [&] { return window->SceneDock()->GetSceneOrder("Main") == 0; }},
        {ui()->actionAddScene, [&] { typeName(QStringLiteral("Third")); },
         [&] {
             // The new scene has to exist and to be the current one. Both lookups return
             // references, which are released when the check returns, so polling does not keep the
             // scene alive.
             RIRSourceAutoRelease third(rir_get_source_by_name("Third"));
             RIRSourceAutoRelease current(window->GetCurrentScene());
             return third && current.Get() == third.Get();
         }},
        {ui()->actionRemoveScene, answerYes,
         [&] {
             // Passes once the name no longer finds a source. A reference to the scene left over
             // elsewhere would keep it findable and let this time out.
             RIRSourceAutoRelease third(rir_get_source_by_name("Third"));
             return !third;
         }},
        // The profile menu, on real profile folders. The form's own duplicate, rename and remove
        // actions name no profile: no prompt, and the current profile stays as it is.
        {ui()->actionDupProfile, nothing, unchangedProfiles},
        {ui()->actionRenameProfile, nothing, unchangedProfiles},
        {ui()->actionRemoveProfile, nothing, unchangedProfiles},
        {ui()->actionExportProfile, [&] { chooseFolder(folder.filePath("exported")); },
         [&] {
             // Two files are expected: the one in the chosen folder and one in a profile folder of
             // the same name.
             return QFile::exists(folder.filePath("exported/basic.ini")) && QFile::exists(profileFile("exported"));
         }},
        {ui()->actionImportProfile,
         [&] {
             // The profile to import is written right before the step. The name of its folder
             // becomes the name of the profile folder that the effect looks for.
             writeFile(folder.filePath("imported/basic.ini"), "[General]\nName=imported\n");
             chooseFolder(folder.filePath("imported"));
         },
         [&] { return QFile::exists(profileFile("imported")); }},
        {ui()->actionNewProfile, [&] { typeName(QStringLiteral("Newest")); },
         [&] { return QFile::exists(profileFile("Newest")) && globalString("Profile") == "Newest"; }},
        {ui()->actionNewSceneCollection, [&] { typeName(QStringLiteral("Fresh")); },
         [&] { return QString::fromUtf8(config_get_string(global, "Basic", "SceneCollection")) == "Fresh"; }},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        const StepRow &row = steps[i];
        ASSERT_NE(row.action, nullptr) << i;
        SCOPED_TRACE(row.action->objectName().toStdString() + " step " + std::to_string(i));
        // Comes immediately before the trigger, which may not return until a dialog has been
        // answered.
        row.before();
        row.action->trigger();
        EXPECT_TRUE(QTest::qWaitFor(row.effect, 5000));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The mixer toolbar's menu offers its two entries at the cursor, and sits on the modal-view
    // stack while open: closing all modal views closes it.
    QStringList entries;
    bool closedWithModalViews = false;
    // The menu runs its own event loop inside the trigger, so the check has to come from a timer
    // that fires while the menu is open.
    QTimer::singleShot(200, [&] {
        if (auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            for (QAction *action : popup->actions())
                if (!action->isSeparator())
                    entries << action->text();
            vex_notify_close_modal_views();
            // Read right after the notification, before the fallback below can close the menu
            // itself and hide a failure.
            closedWithModalViews = !popup->isVisible();
            // Ends the menu's loop even when the notification did not, so a failure is reported
            // and the test does not hang.
            if (popup->isVisible())
                popup->close();
        }
    });
    ui()->actionMixerToolbarMenu->trigger();
    // Separators were left out, so the list holds the texts alone. It would be empty if no menu
    // had been open when the timer fired.
    EXPECT_EQ(entries, (QStringList{QTStr("UnhideAll"), QTStr("VerticalLayout")}));
    EXPECT_TRUE(closedWithModalViews);

    // Quit closes the window.
    ui()->actionE_xit->trigger();
    // From here on the window is hidden but still exists, so its actions can be examined below.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000));

    // Every action of the window is run above or named here with the reason.
    QSet<QAction *> run{ui()->actionMixerToolbarMenu, ui()->actionE_xit};
    for (const Row &row : table)
        run.insert(row.action);
    for (const StepRow &row : steps)
        run.insert(row.action);
    const QSet<QString> notRunHere = {
        // The product window's own slots: its settings view, statistics, studio-mode button,
        // help pages and repair.
        "action_Settings",
        "stats",
        "actionStudioMode",
        "actionHelpOpenSource",
        "actionUserGuide",
        "actionVexilPolicy",
        "actionContactUs",
        "actionRepair",
        // Empty here: the product window hides them (list tool bars, the configuration wizard)
        // or runs its own update check.
        "toggleListboxToolbars",
        "autoConfigure",
        "actionCheckForUpdates",
        "actionRestartSafe",
        "actionShowWhatsNew",
        // Connected by the product's collection registry (its collection menu test runs them).
        "actionImportSceneCollection",
        "actionDupSceneCollection",
        "actionRenameSceneCollection",
        "actionRemoveSceneCollection",
        "actionExportSceneCollection",
        "actionSceneCollectionManagement",
        // Their windows are opened by the recording tools test; remigration has no loader flag
        // and the form hides it.
        "actionRemux",
        "actionShowMacPermissions",
        "actionShowMissingFiles",
        "actionRemigrateSceneCollection",
        // The log names come from the studio's application object, which a test has not:
        // the upload itself is run by UploadedLogsAreMaskedAndAStalledUploadHoldsNothingUp.
        "actionUploadCurrentLog",
        "actionUploadLastLog",
        "actionUploadLastCrashLog",
        // The settings folder is the studio application's configuration folder (none here).
        "actionShowSettingsFolder",
        // Adding a source runs the add-source menu and dialog: the scene actions test adds every kind.
        "actionAddSource",
        // In no menu or tool bar of the window and with no slot: the form carries them for the product.
        "actionSceneListMode",
        "actionSceneGridMode",
        "actionBasic_Browser_Docks",
        "actionUndo",
        "actionRedo",
        "actionInteract",
        "autoConfigure2",
        "toggleScenes",
        "toggleSources",
        "toggleMixer",
        "toggleControls",
        "toggleStats",
        "toggleContextToolbars",
        "actionBasic_chat",
    };
    // One list collects actions that are neither run nor explained, the other names that stand in
    // the list of reasons although a step runs them. Adding an action to the window thus fails
    // here until it has a step or a reason.
    QStringList unlisted;
    QStringList listedButRun;
    for (QAction *action : window->findChildren<QAction *>()) {
        if (run.contains(action)) {
            // Keeps the list of reasons up to date: when a step is added for an action, its entry
            // above has to go.
            if (notRunHere.contains(action->objectName()))
                listedButRun << action->objectName();
            continue;
        }
        // A menu's own entry only opens the menu; separators do nothing.
        if (action->menu() || action->isSeparator())
            continue;
        // A tool bar's own show toggle, and the previews' arrow-key nudges (the preview
        // editing tests press the keys).
        if (action->parent() == ui()->preview ||
            (window->VerticalDisplay() && action->parent() == window->VerticalDisplay()) ||
            (qobject_cast<QToolBar *>(action->parent()) &&
             action == static_cast<QToolBar *>(action->parent())->toggleViewAction()))
            continue;
        // Renaming in place (F2) in the scene dock and the source list: the docks' own editing.
        if ((action->parent() == ui()->scenesDock || action->parent() == ui()->sourcesDock) &&
            action->text() == QTStr("Rename"))
            continue;
        // The chat dock's toggle asks the main frame for its chat view, which a test has not;
        // the controls and statistics docks' toggles are the same dock toggle as the three above.
        if (action == ui()->chatDock->toggleViewAction() || action == window->ControlsDock()->toggleViewAction() ||
            action == window->StatsDock()->toggleViewAction())
            continue;
        // Each profile's submenu entries run the slots of the form's profile actions above
        // for the entry's profile; the collection entries switch to their collection.
        if (action->property("file_name").isValid() || action->parent() == ui()->profileMenu ||
            qobject_cast<QMenu *>(action->parent()) == ui()->sceneCollectionMenu ||
            (qobject_cast<QMenu *>(action->parent()) &&
             qobject_cast<QMenu *>(action->parent())->menuAction()->parent() == ui()->profileMenu))
            continue;
        if (notRunHere.contains(action->objectName()))
            continue;
        // An action without a name is reported by its text, as an empty entry would give nothing
        // to search for.
        unlisted << (action->objectName().isEmpty() ? QStringLiteral("(unnamed) ") + action->text()
                                                    : action->objectName());
    }
    EXPECT_TRUE(unlisted.isEmpty()) << unlisted.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(listedButRun.isEmpty()) << listedButRun.join(QStringLiteral(", ")).toStdString();
}

// Goes through the complete chain: key, hotkey, window, output and channel store, with a real
// stream and a real recording. Each step waits for the output or the store and not for a fixed
// time.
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
    // The two scene hotkeys have the same name, so the scene's source picks the right one.
    bindKey(hotkeyNamed("RIRBasic.SelectScene", second.Get()), RIR_KEY_F9);
    bindKey(hotkeyNamed("RIRBasic.SelectScene", mainScene.Get()), RIR_KEY_F10);

    // The current scene comes with a reference, which is released when the lambda returns. Without
    // a scene the name is empty and matches neither comparison.
    auto currentSceneName = [&] {
        RIRSourceAutoRelease current(window->GetCurrentScene());
        return QString::fromUtf8(current ? rir_source_get_name(current) : "");
    };
    // The second half of a pair does nothing before the first acted.
    press({0, RIR_KEY_F6});
    // There is no event to wait for when nothing should happen, so a short fixed wait gives a
    // wrong reaction time to show.
    QTest::qWait(200);
    EXPECT_FALSE(outputs.StreamingActive());

    press({0, RIR_KEY_F5});
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.streamingActive(VEXOutputHandler::Horizontal); }, 20000));
    // The store takes the output's start on its own thread.
    EXPECT_TRUE(QTest::qWaitFor([&] { return store->isLiving(); }, 10000));
    press({0, RIR_KEY_F7});
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.RecordingActive(); }, 20000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->isRecording(); }, 10000));
    // At about 24 frames a second this is over a second of real streaming, so the scene switches
    // happen while frames flow.
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(outputs->CurrentStreamOutput()) >= 30; }, 30000));

    press({0, RIR_KEY_F9});
    ASSERT_TRUE(QTest::qWaitFor([&] { return currentSceneName() == QLatin1String("Second"); }, 10000));
    press({0, RIR_KEY_F10});
    ASSERT_TRUE(QTest::qWaitFor([&] { return currentSceneName() == QLatin1String("Main"); }, 10000));

    press({0, RIR_KEY_F8});
    // Recording stops first while the stream goes on, which shows that the two stop keys work
    // separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.RecordingActive(); }, 30000));
    press({0, RIR_KEY_F6});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.streamingActive(); }, 30000));
    // The store follows the outputs with a delay, so it is waited for on its own after both have
    // ended.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store->isLiving() && !store->isRecording(); }, 10000));
    // The path is read after the stop, when the file is complete. A missing file also has size 0
    // and fails.
    EXPECT_GT(QFileInfo(QString::fromStdString(outputs->lastRecordingPath)).size(), 0);
}

// Runs the go-live twice on the same window, first refused by the configuration service and then
// accepted, so the second run also shows that the failure left nothing behind.
TEST_F(MainWindowPlumbing, AMultitrackGoLiveStartsNoStreamWhenItsSetUpFailsAndGoesLiveWhenItSucceeds)
{
    vex::test::GoLiveStandIn configService;
    vex::test::RtmpReceiver receiver;
    QString error;
    ASSERT_TRUE(configService.start(&error)) << error.toStdString();
    ASSERT_TRUE(receiver.start(&error)) << error.toStdString();
    // Multitrack video switched on in the profile, for a Twitch service that asks the stand-in.
    QFile profile(userPath("VexilRazeStudio/basic/profiles/Untitled/basic.ini"));
    // Appended before openWindow, which reads the profile. The section is new to the file, so
    // adding it at the end is enough.
    ASSERT_TRUE(profile.open(QIODevice::Append));
    profile.write("[Stream1]\nEnableMultitrackVideo=true\n");
    profile.close();
    openWindow();
    ASSERT_TRUE(config_get_bool(window->ProfileConfig(), "Stream1", "EnableMultitrackVideo"));
    {
        // Replaces the plain service that openWindow set. The window keeps its own reference, and
        // the local one is released at once.
        rir_service_t *service = vex::test::multitrackTwitchService(configService.url());
        window->SetService(service);
        rir_service_release(service);
    }
    VEXOutputHandler &outputs = window->OutputHandler();
    VEXChannelDataAPI *store = VEXChannelDataAPI::getInstance();
    QList<int> states;
    int failures = 0;
    // Context object for the two connections. It is declared after the list and the counter that
    // the lambdas write to, so it is destroyed first and ends the connections before those are
    // gone.
    QObject tracer;
    QObject::connect(store, &VEXChannelDataAPI::razeStateChanged, &tracer, [&states](int state) { states << state; });
    QObject::connect(store, &VEXChannelDataAPI::startFailed, &tracer, [&failures] { ++failures; });
    // Asks for both the store's present state and the last one signalled. A state that was set but
    // not announced, or announced and then changed, does not pass.
    auto waitForState = [&](int state) {
        return QTest::qWaitFor([&] { return store->currentBroadcastState() == state && states.endsWith(state); },
                               30000);
    };
    // Every alert is noted and closed.
    QStringList alerts;
    // The hook runs for each alert that is about to open and arms one answer for it, so several
    // alerts in a row are each noted and closed.
    VEXAlertView::setRunHook([&alerts](VEXAlertView *) {
        vex::test::answerNextModal<VEXAlertView>([&alerts](VEXAlertView *box) {
            alerts << box->windowTitle() + QStringLiteral(": ") + box->messageLabel()->text();
            box->done(0);
        });
    });
    // The hook is global and its lambda refers to a local list. The guard clears it when the test
    // ends, also when an assertion returns early.
    const auto restoreHook = qScopeGuard([] { VEXAlertView::setRunHook({}); });
    bindKey(hotkeyNamed("VEXBasic.StartStreaming"), RIR_KEY_F5);
    bindKey(hotkeyNamed("VEXBasic.StopStreaming"), RIR_KEY_F6);

    // The service refuses the configuration: no stream, the failure is said, the store is ready again.
    configService.answer_status("error", "Not allowed");
    press({0, RIR_KEY_F5});
    // More than one state is required, so a lone 0 at the start would not be taken for the end of
    // the attempt. The line below then checks the full sequence 1, 2, 0.
    ASSERT_TRUE(QTest::qWaitFor([&] { return states.size() > 1 && states.endsWith(0); }, 30000))
        << "states " << states.size();
    EXPECT_EQ(states, (QList<int>{1, 2, 0}));
    EXPECT_EQ(failures, 1);
    EXPECT_FALSE(store->isLiving());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.isEmpty(); }, 10000));
    // Any of the alerts may be the one, because others could be shown along with it. The text was
    // noted as title, colon and message, so the title is compared at the start.
    EXPECT_TRUE(std::any_of(alerts.cbegin(), alerts.cend(), [](const QString &text) {
        return text.startsWith(QTStr("Output.StartStreamFailed"));
    })) << alerts.join(QStringLiteral(" | ")).toStdString();
    // Leaves time for a stream that starts late in spite of the refusal, before the outputs are
    // checked for silence.
    QTest::qWait(500);
    EXPECT_FALSE(outputs.StreamingActive());
    EXPECT_FALSE(receiver.publishing());
    EXPECT_EQ(store->currentBroadcastState(), 0);
    EXPECT_EQ(window->getState(0), 0);

    // The service answers: the go-live counts as started and goes live once the set-up is done.
    states.clear();
    // The records of the refused attempt are cleared, so the sequence and the absence of alerts
    // below belong to the second one.
    alerts.clear();
    failures = 0;
    // The service now answers with two tracks and sends the stream to the local receiver, which
    // later has to see exactly two video tracks.
    configService.answer_tracks({{320, 180, 600}, {160, 90, 200}}, receiver.url() + QStringLiteral("/{stream_key}"));
    press({0, RIR_KEY_F5});
    ASSERT_TRUE(waitForState(4)) << "state " << store->currentBroadcastState();
    // No 0 in between: the store does not fall back to idle while the set-up is still running.
    EXPECT_EQ(states, (QList<int>{1, 2, 4}));
    EXPECT_TRUE(store->isLiving());
    EXPECT_TRUE(outputs.StreamingActive());
    // Active outputs are not yet proof that data arrives, so the receiving end is asked as well.
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.publishing(); }, 30000));
    EXPECT_TRUE(receiver.stream_name().startsWith(QStringLiteral("multitrack_key")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiver.video_tracks().size() == 2; }, 30000));
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join(QStringLiteral(" | ")).toStdString();
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    EXPECT_TRUE(
        window->screen()->grabWindow(0).save(QStringLiteral(VEX_SCREENSHOT_DIR "/main-window-multitrack-live.png")));

    press({0, RIR_KEY_F6});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.StreamingActive(); }, 30000));
    // The outputs end first and the store reports afterwards, hence a second wait.
    ASSERT_TRUE(waitForState(0));
    EXPECT_FALSE(store->isLiving());
}

// Follows studio mode on and off by keys. Main is current at the start, and Second is brought into
// the preview and then sent to the program.
TEST_F(MainWindowPlumbing, StudioModeHotkeysSwitchItAndTheTransitionHotkeySendsThePreviewScene)
{
    openWindow();
    bindKey(hotkeyNamed("RIRBasic.EnablePreviewProgram"), RIR_KEY_F1);
    bindKey(hotkeyNamed("RIRBasic.DisablePreviewProgram"), RIR_KEY_F2);
    bindKey(hotkeyNamed("VEXBasic.Transition"), RIR_KEY_F3);
    bindKey(hotkeyNamed("VEXBasic.DisablePreview"), RIR_KEY_F4);
    RIRSourceAutoRelease second(rir_get_source_by_name("Second"));
    RIRSourceAutoRelease mainScene(rir_get_source_by_name("Main"));

    // The second half does nothing before the first acted.
    press({0, RIR_KEY_F2});
    // press has returned, so a reaction would already be queued in this thread. Running the queue
    // is enough to see that nothing changes.
    settle();
    EXPECT_FALSE(window->IsPreviewProgramMode());

    press({0, RIR_KEY_F1});
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->IsPreviewProgramMode(); }, 10000));
    EXPECT_TRUE(ui()->actionStudioMode->isChecked());
    // On entering studio mode the scene that was current becomes the program scene.
    EXPECT_EQ(window->ProgramSceneSource().Get(), mainScene.Get());
    // Pressed again, the first half is no longer offered.
    press({0, RIR_KEY_F1});
    settle();
    EXPECT_TRUE(window->IsPreviewProgramMode());

    // In studio mode the disable-preview hotkey leaves the preview as it is.
    press({0, RIR_KEY_F4});
    settle();
    EXPECT_TRUE(window->PreviewEnabled());
    EXPECT_TRUE(ui()->previewContainer->isVisible());

    // A scene switch goes to the preview; the transition hotkey sends it to the program.
    window->SetCurrentScene(rir_scene_from_source(second));
    // The preview changes while the program stays at Main, which the next line checks. Without
    // studio mode there would be just one current scene.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->PreviewSceneSource().Get() == second.Get(); }, 5000));
    EXPECT_EQ(window->ProgramSceneSource().Get(), mainScene.Get());
    press({0, RIR_KEY_F3});
    // The transition takes time, so the program scene is polled and not read once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->ProgramSceneSource().Get() == second.Get(); }, 10000));

    press({0, RIR_KEY_F2});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsPreviewProgramMode(); }, 10000));
    EXPECT_FALSE(ui()->actionStudioMode->isChecked());
    RIRSourceAutoRelease current(window->GetCurrentScene());
    EXPECT_EQ(current.Get(), second.Get()) << "the preview's scene stays current";
}

// Follows the size in both directions between the chat source and its window, and checks when a
// size is written back. Writes are told apart by g_chatSizeWrites, since equal sizes alone would
// not show a needless write.
TEST_F(MainWindowPlumbing, TheChatSizeWindowShowsTheChatAtItsSizeAndWritesTheUsersSizeBack)
{
    openWindow();
    RIRSourceAutoRelease chat(rir_source_create("vexil_chatv2_source", "Chat", nullptr, nullptr));
    ASSERT_TRUE(chat);
    RIRSourceAutoRelease mainScene(rir_get_source_by_name("Main"));
    // The scene takes its own hold on the source. The local reference remains until the test ends.
    ASSERT_TRUE(rir_scene_add(rir_scene_from_source(mainScene), chat));
    auto *model = qobject_cast<SourceTreeModel *>(ui()->sources->model());
    // Two rows are the fixture's Back and the new Chat. The list learns of the new item through a
    // signal, so this is waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model && model->rowCount() == 2; }, 5000));
    // Records the sizes the window announces to the property view. It is cleared before the part
    // that reads it.
    QSignalSpy told(window.get(), &RIRBasic::updateChatV2PropertBrowserSize);

    // Nothing selected: the button does nothing.
    ui()->sources->clearSelection();
    window->OnResizeCTClicked();
    EXPECT_EQ(window->ChatSizeWindow(), nullptr);

    ASSERT_TRUE(selectSourceRow("Chat"));
    struct Row
    {
        QSize stored;
        QSize shown;
        bool writesBack; // later openings resize a shown window, and its new size is the user's
    };
    // The window keeps the width between 150 and 1024 and the height at 70 or more: 2000 by 100 is
    // shown as 1024 by 100, and 100 by 50 as 150 by 70. The order matters, as the first row has to
    // be the opening that creates the window and does not write back.
    const std::vector<Row> table = {
        {QSize(400, 300), QSize(400, 300), false},
        {QSize(2000, 100), QSize(1024, 100), true},
        {QSize(100, 50), QSize(150, 70), true},
        {QSize(640, 480), QSize(640, 480), true},
    };
    QWidget *first = nullptr;
    for (const Row &row : table) {
        SCOPED_TRACE(std::to_string(row.stored.width()) + "x" + std::to_string(row.stored.height()));
        storeChatSize(chat, row.stored);
        // Read after storeChatSize, whose own write is counted too.
        const int writes = g_chatSizeWrites;
        window->OnResizeCTClicked();
        QWidget *shown = window->ChatSizeWindow();
        ASSERT_NE(shown, nullptr);
        // Remembered from the first row so that the later ones can show the same window being used
        // again.
        if (!first)
            first = shown;
        EXPECT_EQ(shown, first) << "one window for every opening";
        ASSERT_TRUE(QTest::qWaitFor([&] { return shown->isVisible() && shown->size() == row.shown; }, 5000))
            << shown->width() << "x" << shown->height();
        settle();
        // A projector replaced on opening may be waiting for its deletion. It is removed here, so
        // the count below sees only live ones.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (row.writesBack) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return storedChatSize(chat) == row.shown; }, 5000));
        } else {
            // Both checks are needed: an unwanted write of the same numbers would leave the stored
            // size equal and show up in the counter alone.
            EXPECT_EQ(g_chatSizeWrites, writes) << "the first size the window gets is not written back";
            EXPECT_EQ(storedChatSize(chat), row.stored);
        }
        const auto projectors = shown->findChildren<RIRProjector *>();
        ASSERT_EQ(projectors.size(), 1) << "one live projector";
        EXPECT_EQ(projectors.first(), window->ChatSizeProjector());
        EXPECT_EQ(projectors.first()->GetProjectorType(), ProjectorType::ChatSize);
        EXPECT_EQ(projectors.first()->GetSource().Get(), chat.Get());
    }

    // The user resizes the window: the chat source and its property view follow.
    QWidget *shown = window->ChatSizeWindow();
    // Earlier openings have already announced sizes. From here on the entries belong to the user's
    // resize.
    told.clear();
    shown->resize(500, 400);
    ASSERT_TRUE(QTest::qWaitFor([&] { return storedChatSize(chat) == QSize(500, 400); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty(); }, 5000));
    // The last entry counts, because one resize may be announced in several steps.
    EXPECT_EQ(told.last().at(0).toSize(), QSize(500, 400));
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    QGuiApplication::primaryScreen()
        ->grabWindow(shown->winId())
        .save(QStringLiteral(VEX_SCREENSHOT_DIR "/main-window-chat-size.png"));

    // The source asks the window to follow its own new size: that size is not written back.
    storeChatSize(chat, QSize(600, 350));
    // Taken after the store above and before resizeCTView, so a write caused by following the
    // source would raise it.
    const int writes = g_chatSizeWrites;
    window->resizeCTView();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown->size() == QSize(600, 350); }, 5000));
    settle();
    EXPECT_EQ(g_chatSizeWrites, writes);
    shown->hide();
    // A size different from the window's present one, so following it would be visible in the
    // comparison below.
    storeChatSize(chat, QSize(300, 300));
    window->resizeCTView();
    settle();
    EXPECT_EQ(shown->size(), QSize(600, 350)) << "a hidden window does not follow";

    // A selected source of another kind: the button does nothing.
    RIRProjector *projector = window->ChatSizeProjector();
    // The projector pointer was kept before this selection. Finding it unchanged shows that the
    // click did not rebuild anything for a source that is not a chat.
    ASSERT_TRUE(selectSourceRow("Back"));
    window->OnResizeCTClicked();
    settle();
    EXPECT_FALSE(shown->isVisible());
    EXPECT_EQ(window->ChatSizeProjector(), projector);
    // Removes the item while the test still holds its reference, so the scene no longer contains
    // the chat when the window is cleared.
    rir_sceneitem_remove(rir_scene_find_source(rir_scene_from_source(mainScene), "Chat"));
}

TEST_F(MainWindowPlumbing, TheScaleRowsStayLevelWhenOnlyOnePreviewShowsItsScrollBar)
{
    openWindow();
    // The vertical preview's bar area as the product builds it: the bar, then its scale row.
    auto *area = new QWidget(ui()->previewContainer);
    auto *areaLayout = new QVBoxLayout(area);
    auto *verticalBar = new QScrollBar(Qt::Horizontal, area);
    verticalBar->setObjectName(QStringLiteral("previewXScrollBarV"));
    areaLayout->addWidget(verticalBar);
    auto *verticalRow = new QHBoxLayout;
    auto *verticalScaling = new QComboBox(area);
    verticalScaling->setObjectName(QStringLiteral("previewScalingModeV"));
    verticalRow->addWidget(verticalScaling);
    areaLayout->addLayout(verticalRow);
    area->show();

    // One row is a state of the two scroll bars together with the side that has to give way. At
    // most one side moves down in each row.
    struct Row
    {
        bool verticalBarShown;
        QAction *action; // canvas scaling shows the horizontal bar, window scaling hides it
        bool horizontalMovesDown;
        bool verticalMovesDown;
    };
    // Each row changes the scaling, which is when the rows are placed again.
    ASSERT_FALSE(ui()->preview->IsFixedScaling());
    // The rows cover both bars, no bar, the horizontal one alone and the vertical one alone.
    // Canvas and window scaling alternate, because a row that kept the scaling would not place the
    // rows again.
    for (const Row &row :
         {Row{true, ui()->actionScaleCanvas, false, false}, Row{false, ui()->actionScaleWindow, false, false},
          Row{false, ui()->actionScaleCanvas, false, true}, Row{true, ui()->actionScaleWindow, true, false}}) {
        SCOPED_TRACE(row.action->objectName().toStdString() + (row.verticalBarShown ? " with" : " without") +
                     " the vertical bar");
        // Set before the action, as the placing that the action causes looks at which bars are
        // shown.
        verticalBar->setVisible(row.verticalBarShown);
        row.action->trigger();
        EXPECT_EQ(ui()->previewXScrollBar->isHidden(), row.action == ui()->actionScaleWindow);
        // The side without its bar moves down by the other side's bar.
        const int horizontalTop = row.horizontalMovesDown ? verticalBar->height() + 6 : 6;
        const int verticalTop = row.verticalMovesDown ? ui()->previewXScrollBar->height() + 6 : 6;
        EXPECT_EQ(ui()->horizontalLayout_5->contentsMargins(), QMargins(0, horizontalTop, 0, 0));
        EXPECT_EQ(verticalRow->contentsMargins(), QMargins(0, verticalTop, 0, 0));
    }

    // A preview laid out again asks the product to follow (its pen cursor and title).
    const int before = window->displayResizes;
    window->resize(1100, 820);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->displayResizes > before; }, 5000));
}

// Checks the tray menu and then follows one stream and one recording through minimising, restoring
// and stopping. Frame counters show that the outputs go on working while the window is hidden.
TEST_F(MainWindowPlumbing, MinimisingIntoTheTrayAndRestoringKeepsTheOutputsRunning)
{
    config_set_bool(global, "BasicWindow", "SysTrayMinimizeToTray", true);
    openWindow();
    // Called twice on purpose: the second call has to reuse the icon, which the count below
    // confirms.
    window->SystemTrayInit(true);
    window->SystemTrayInit(true);
    ASSERT_NE(window->GetSystemTrayIcon(), nullptr);
    EXPECT_EQ(window->findChildren<QSystemTrayIcon *>().size(), 1) << "one tray only";

    QMenu *menu = window->TrayMenu();
    ASSERT_NE(menu, nullptr);
    // The same notation as for menus in the form test, with a dash for a separator, so order and
    // grouping are compared together.
    QStringList names;
    for (QAction *action : menu->actions())
        names << (action->isSeparator() ? QStringLiteral("-")
                  : action->menu()      ? action->menu()->objectName()
                                        : action->objectName());
    EXPECT_EQ(names,
              (QStringList{"showHide", "-", "previewProjector", "studioProgramProjector", "-", "sysTrayStream",
                           "sysTrayRecord", "sysTrayReplayBuffer", "sysTrayVirtualCam", "sysTrayBanner", "-", "exit"}));
    auto *trayIcon = window->GetSystemTrayIcon();
    // Looks among the icon's children on each call and gives null for an unknown name.
    auto trayEntry = [&](const char *name) { return trayIcon->findChild<QAction *>(QString::fromLatin1(name)); };
    ASSERT_NE(trayEntry("sysTrayStream"), nullptr);
    EXPECT_EQ(trayEntry("sysTrayStream")->text(), QTStr("Basic.Main.StartStreaming"));
    ASSERT_NE(trayEntry("sysTrayBanner"), nullptr);
    EXPECT_EQ(window->SysTrayBanner(), trayEntry("sysTrayBanner")) << "the appended entry is kept as the wizard's";
    EXPECT_EQ(trayEntry("sysTrayBanner")->text(), QTStr("Basic.Main.Wizard"));
    EXPECT_FALSE(window->RecordingActive());
    // One entry for each screen, so the number depends on the display the test runs under and is
    // not written as a constant.
    EXPECT_EQ(window->PreviewProjectorMenu()->actions().size(), QGuiApplication::screens().size());

    // The tray's stream and record entries go through the channel store.
    VEXOutputHandler &outputs = window->OutputHandler();
    trayEntry("sysTrayStream")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.streamingActive(VEXOutputHandler::Horizontal); }, 20000));
    trayEntry("sysTrayRecord")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.RecordingActive(); }, 20000));
    EXPECT_TRUE(window->RecordingActive()) << "the window asks the horizontal handler";
    // The text follows the output's events, which arrive after the output has become active.
    EXPECT_TRUE(QTest::qWaitFor([&] { return trayEntry("sysTrayStream")->text() == QTStr("Basic.Main.StopStreaming"); },
                                10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(outputs->CurrentStreamOutput()) >= 30; }, 30000));

    // Minimised with the tray icon shown: the window goes into the tray.
    window->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000));
    EXPECT_EQ(trayEntry("showHide")->text(), QTStr("Basic.SystemTray.Show"));
    // Frame counts at the moment of hiding. Both outputs have to get 30 frames further, so an
    // output that is still marked active but stands still does not pass.
    const int hiddenAt = framesOf(outputs->CurrentStreamOutput());
    const int recordedAt = framesOf(outputs->fileOutput);
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(outputs->CurrentStreamOutput()) >= hiddenAt + 30; }, 30000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(outputs->fileOutput) >= recordedAt + 30; }, 30000));
    // Hiding is followed by a deferred step, and this wait lets it run before the window is
    // checked again.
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
    // Counted anew after restoring, so the stream has to go on beyond this moment too.
    const int shownAt = framesOf(outputs->CurrentStreamOutput());
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(outputs->CurrentStreamOutput()) >= shownAt + 30; }, 30000));

    trayEntry("sysTrayRecord")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.RecordingActive(); }, 30000));
    EXPECT_FALSE(window->RecordingActive());
    trayEntry("sysTrayStream")->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.streamingActive(); }, 30000));

    // Without the setting a minimised window only stays minimised.
    config_set_bool(global, "BasicWindow", "SysTrayMinimizeToTray", false);
    window->showMinimized();
    QTest::qWait(300);
    // Qt reports a minimised window as visible. A false here would mean it had gone into the tray
    // after all.
    EXPECT_TRUE(window->isVisible());
    window->showNormal();
}

TEST_F(MainWindowPlumbing, AModalDialogKeepsTheWindowShownAndHiddenDialogsComeBackInPlace)
{
    openWindow();
    // Both dialogs live on the stack with the window as parent. They are destroyed at the end of
    // the test body, before TearDown deletes the window, so the window does not delete them a
    // second time.
    QDialog loose(window.get());
    loose.setWindowTitle(QStringLiteral("loose"));
    loose.show();
    loose.move(40, 50);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&loose));
    // Read after the dialog is on screen and not taken from the numbers passed to move, since a
    // window manager may place it differently.
    const QPoint placed = loose.pos();
    QDialog hidden(window.get());
    // Modal but not shown. It is used first as the dialog that must not be listed and later as the
    // one that blocks the toggle.
    hidden.setWindowModality(Qt::ApplicationModal);

    // The two lists below are filled by this call, so it has to come before they are read.
    window->EnumDialogs();
    EXPECT_TRUE(window->VisibleDialogs().contains(&loose));
    EXPECT_TRUE(window->ModalDialogs().isEmpty()) << "an invisible modal dialog is in no list";

    window->ToggleShowHide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible() && !loose.isVisible(); }, 5000));
    // Hiding stores the window's geometry. The check asks for a written value, not for particular
    // numbers.
    EXPECT_TRUE(config_has_user_value(global, "BasicWindow", "geometry"));
    window->ToggleShowHide();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->isVisible() && loose.isVisible(); }, 5000));
    // The dialog returns to the place it had before hiding and not to a default one.
    EXPECT_EQ(loose.pos(), placed);

    // A modal dialog open: the toggle is refused.
    hidden.setModal(true);
    hidden.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&hidden));
    window->ToggleShowHide();
    // A refused toggle gives no event to wait for, so some time is left for a window that hides
    // late.
    QTest::qWait(300);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->ModalDialogs().isEmpty());
    // Closed before the test ends, so that no modal dialog blocks the window while it is taken
    // down.
    hidden.close();
}

// Uploads to the loopback server and inspects what was sent. The later part leaves one request
// unanswered and starts another.
TEST_F(MainWindowPlumbing, UploadedLogsAreMaskedAndAStalledUploadHoldsNothingUp)
{
    openWindow();
    // The route answers with the address that the reply dialog is expected to show.
    web.route("POST", "/upload", vex::test::Reply::json(R"({"url": "https://logs.test/abc"})"));
    const QString logs = userPath("VexilRazeStudio/logs");
    QDir().mkpath(logs);
    // The log has one private value in a query string and one in JSON text, next to harmless text
    // and a page number. The checks below want the first two gone and the others kept, so neither
    // leaving all in nor removing all would pass.
    writeFile(logs + "/current.txt",
              "12:00:00 starting\n12:00:01 GET https://api.test/x?access_token=TOPSECRET&page=2\n"
              "12:00:02 {\"password\": \"hunter2\", \"user\": \"kim\"}\n");
    writeFile(logs + "/empty.txt", "");

    // An empty log uploads nothing.
    window->UploadLog("VexilRazeStudio/logs", "empty.txt", false);
    EXPECT_TRUE(ui()->menuLogFiles->isEnabled());
    EXPECT_EQ(window->LogUploadThread(), nullptr);

    QString shownUrl;
    // Starts as true, so the false expected below can only come from the reply dialog.
    bool shownCrash = true;
    vex::test::answerNextModal<RIRLogReply>([&](RIRLogReply *reply) {
        shownUrl = reply->Url();
        shownCrash = reply->IsCrash();
        reply->accept();
    });
    // Returns while the upload is still running, which is why the menu can be seen disabled on the
    // next line. The dialog's answer was armed before, as it may open at any time after this.
    window->UploadLog("VexilRazeStudio/logs", "current.txt", false);
    EXPECT_FALSE(ui()->menuLogFiles->isEnabled()) << "disabled while the upload runs";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownUrl.isEmpty(); }, 15000));
    EXPECT_EQ(shownUrl, QStringLiteral("https://logs.test/abc"));
    EXPECT_FALSE(shownCrash);
    EXPECT_TRUE(ui()->menuLogFiles->isEnabled());
    // The dialog has been shown, so the request is complete and is the last one that came in.
    const vex::test::RecordedRequest sent = web.lastRequest();
    EXPECT_EQ(sent.header("Content-Type"), "text/plain");
    // A header stands before the log's own text, so the body does not begin with the first line of
    // the file.
    EXPECT_TRUE(sent.body.startsWith("RIR ")) << sent.body.left(80).toStdString();
    EXPECT_TRUE(sent.body.contains("starting"));
    EXPECT_TRUE(sent.body.contains("page=2"));
    EXPECT_FALSE(sent.body.contains("TOPSECRET"));
    EXPECT_FALSE(sent.body.contains("hunter2"));

    // A stalled upload: the next one goes out without waiting for it to end.
    web.route("POST", "/upload", vex::test::Reply::stalled());
    window->UploadLog("VexilRazeStudio/logs", "current.txt", false);
    // Counts from the start of the test: the first request is the answered upload and the second
    // is the stalled one. The empty log sent none.
    ASSERT_TRUE(web.waitForRequests(2));
    // Changed after the stalled request has arrived, so that one stays unanswered and just the
    // next gets this reply.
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
    // The third request arrives although the second never got an answer, which is the point of
    // this part.
    ASSERT_TRUE(web.waitForRequests(3));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownUrl.isEmpty(); }, 15000));
    EXPECT_EQ(shownUrl, QStringLiteral("https://logs.test/crash"));
    EXPECT_TRUE(shownCrash);
}

// An upload that ends while the next one waits for it still shows its answer, then the next
// one shows its own. A log without a file name is reported, not uploaded.
TEST_F(MainWindowPlumbing, AnEarlierUploadEndingWhileTheNextWaitsStillShowsItsAnswer)
{
    openWindow();
    const QString logs = userPath("VexilRazeStudio/logs");
    const QString crashes = userPath("VexilRazeStudio/crashes");
    QDir().mkpath(logs);
    QDir().mkpath(crashes);
    writeFile(logs + "/current.txt", "12:00:00 starting\n");
    writeFile(crashes + "/crash.txt", "crashed at 0x0\n");

    // A null name and an empty one are treated alike: no thread is started and the menu stays
    // enabled.
    window->UploadLog("VexilRazeStudio/logs", nullptr, false);
    window->UploadLog("VexilRazeStudio/logs", "", false);
    EXPECT_EQ(window->LogUploadThread(), nullptr);
    EXPECT_TRUE(ui()->menuLogFiles->isEnabled());

    QStringList shown;
    // Arms itself again until two replies have been noted. It refers to itself by name, so it has
    // to be a std::function that stays alive as long as a dialog may still open.
    std::function<void(RIRLogReply *)> answer = [&](RIRLogReply *reply) {
        shown << reply->Url() + (reply->IsCrash() ? QStringLiteral(" crash") : QString());
        reply->accept();
        if (shown.size() < 2)
            vex::test::answerNextModal<RIRLogReply>(answer);
    };
    vex::test::answerNextModal<RIRLogReply>(answer);
    // The delay of 600 keeps the first upload open while the second is started below.
    web.route("POST", "/upload", vex::test::Reply::json(R"({"url": "https://logs.test/first"})").delayed(600));
    window->UploadLog("VexilRazeStudio/logs", "current.txt", false);
    ASSERT_TRUE(web.waitForRequests(1));
    // Set once the first request has arrived, so the first keeps its delayed answer and the second
    // gets this one.
    web.route("POST", "/upload", vex::test::Reply::json(R"({"url": "https://logs.test/second"})"));
    window->UploadLog("VexilRazeStudio/crashes", "crash.txt", true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.size() == 2; }, 15000)) << shown.join(", ").toStdString();
    // Both replies show (the later may open over the earlier).
    shown.sort();
    EXPECT_EQ(shown, (QStringList{"https://logs.test/first", "https://logs.test/second crash"}));
}

// Four parts share one window: reading the common frame rates, clearing a service by platform,
// refusing an empty service, and the readings of an idle and of a running stream.
TEST_F(MainWindowPlumbing, FrameRatesServicesAndOutputReadings)
{
    openWindow();
    struct FpsRow
    {
        const char *text;
        uint32_t num;
        uint32_t den;
    };
    // NTSC rates are fractions: 29.97 is stored as 30000/1001 and 24 NTSC as 24000/1001. An empty
    // text gives 30/1.
    for (const FpsRow &row :
         {FpsRow{"10", 10, 1}, FpsRow{"24 NTSC", 24000, 1001}, FpsRow{"29.97", 30000, 1001}, FpsRow{"50 PAL", 50, 1},
          FpsRow{"59.94", 60000, 1001}, FpsRow{"30", 30, 1}, FpsRow{"", 30, 1}}) {
        config_set_string(window->Config, "Video", "FPSCommon", row.text);
        // Both start at 0, which no row expects, so values left unset would fail.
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
    // The service name is searched without regard to case, as "my TWITCH server" is cleared for
    // twitch. For WHIP the platform has to be written exactly Twitch, and the row with a small t
    // shows that it is then left alone.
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
        // Changes the settings of the window's current service, so the service has to be set anew
        // for each row.
        window->ClearService(QString::fromLatin1(row.platform));
        // The settings come with a reference, which is released at the end of the row. Reading
        // them after the call shows what was really stored.
        rir_data_t *after = rir_service_get_settings(window->GetService());
        EXPECT_EQ(QString::fromUtf8(rir_data_get_string(after, "service")).isEmpty(), row.cleared)
            << row.name << " / " << row.platform;
        // Name and server are cleared together or not at all.
        EXPECT_EQ(QString::fromUtf8(rir_data_get_string(after, "server")).isEmpty(), row.cleared) << row.name;
        rir_data_release(after);
    }
    // Compared by address: the service object in place stays the same one after the empty call.
    rir_service_t *kept = window->GetService();
    window->SetService(nullptr);
    EXPECT_EQ(window->GetService(), kept) << "an empty service is ignored";

    // Idle outputs read 0; a running stream reads its real rate.
    EXPECT_EQ(window->GetStreamingNetworkMilliTime(false), 0);
    EXPECT_FALSE(window->Active());
    rir_service_t *service = customService(ingest.server_url(), QStringLiteral("rates"));
    window->SetService(service);
    rir_service_release(service);
    // The outputs are built again after the change of service and before the stream starts.
    window->ResetOutputs();
    window->GetStreamingOutputFPS(false);
    window->StartStreaming();
    VEXOutputHandler &outputs = window->OutputHandler();
    ASSERT_TRUE(QTest::qWaitFor([&] { return outputs.streamingActive(VEXOutputHandler::Horizontal); }, 20000));
    EXPECT_TRUE(window->Active());
    EXPECT_EQ(window->GetSrteamOutput(), outputs->CurrentStreamOutput());
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(outputs->CurrentStreamOutput()) >= 24; }, 30000));
    // Takes a new starting sample, and its result is not used. The next reading then covers the
    // frames sent from here on and not the start of the stream.
    window->GetStreamingOutputFPS(false);
    const int sampled = framesOf(outputs->CurrentStreamOutput());
    // 24 frames are about one second at this canvas rate, so the interval between the two samples
    // is long enough for a meaningful rate.
    ASSERT_TRUE(QTest::qWaitFor([&] { return framesOf(outputs->CurrentStreamOutput()) >= sampled + 24; }, 30000));
    const double rate = window->GetStreamingOutputFPS(false);
    // At most the canvas's 23.976 frames a second, and more than none.
    EXPECT_GT(rate, 0.0);
    // Above the nominal 23.976 to leave room for timing between the two samples.
    EXPECT_LT(rate, 30.0);
    window->StopStreaming(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !outputs.streamingActive(); }, 30000));
}

// Covers a file in the folder, the folder itself, and the cases that give no path: no buffer, a
// buffer that is too small and a config without a profile folder.
TEST_F(MainWindowPlumbing, TheProfilePathNamesTheProfileFolderOrAFileInIt)
{
    openWindow();
    const QString folderPath = userPath("VexilRazeStudio/basic/profiles/Untitled");
    ASSERT_FALSE(folderPath.isEmpty());

    struct PathRow
    {
        const char *file;
        QString expected;
    };
    // An empty file name and a null one both give the folder, without a slash at the end.
    for (const PathRow &row : {PathRow{"basic.ini", folderPath + QStringLiteral("/basic.ini")},
                               PathRow{"service.json", folderPath + QStringLiteral("/service.json")},
                               PathRow{"", folderPath}, PathRow{nullptr, folderPath}}) {
        char path[512] = {};
        // The result is the length of the path without the closing zero, so it has to agree with
        // strlen.
        const int written = window->GetProfilePath(path, sizeof(path), row.file);
        EXPECT_EQ(QString::fromUtf8(path), row.expected) << (row.file ? row.file : "(null)");
        EXPECT_EQ(written, int(std::strlen(path))) << (row.file ? row.file : "(null)");
    }

    char path[512] = {};
    EXPECT_EQ(window->GetProfilePath(nullptr, sizeof(path), "basic.ini"), -1) << "no buffer";
    char tiny[4] = {};
    // Either 0 or a negative number is accepted here; a positive length would make the caller use
    // a truncated path.
    EXPECT_LT(window->GetProfilePath(tiny, sizeof(tiny), "basic.ini"), 1) << "a path cut short is no path";

    // Without a profile folder in the configuration there is no path.
    config_remove_value(global, "Basic", "ProfileDir");
    EXPECT_EQ(window->GetProfilePath(path, sizeof(path), "basic.ini"), -1);
    // Put back before the window is taken down, so that the config is complete again for whatever
    // the window does while closing.
    config_set_string(global, "Basic", "ProfileDir", "Untitled");
}

// Profile > (profile) > Show Profile Folder opens that profile's folder, and where nothing on the machine
// opens folders it says so with the folder instead of showing nothing.
TEST_F(MainWindowPlumbing, ShowProfileFolderOpensTheFolderOrSaysWhyNot)
{
    openWindow();
    // Builds the profile submenus from the folders on disk, so the entry can be found below.
    window->RefreshProfiles();
    const QString folderPath = userPath("VexilRazeStudio/basic/profiles/Untitled");
    QAction *entry = nullptr;
    // The profile's submenu belongs to the window.
    for (QAction *action : window->findChildren<QAction *>())
        if (action->text() == QTStr("Basic.MainMenu.Profile.ShowProfileFolder") &&
            QFileInfo(action->property("file_name").toString()).fileName() == QLatin1String("Untitled"))
            entry = action;
    // The entry is found by its text together with the folder name in its file_name property, as
    // each profile has an entry with the same text.
    ASSERT_NE(entry, nullptr) << "the profile's own entry";

    {
        // The recorder lives in this block alone. When it ends, the address handlers are removed,
        // and the second trigger below meets the desktop's real way of opening folders.
        UrlRecorder recorder;
        entry->trigger();
        ASSERT_EQ(recorder.opened.size(), 1);
        // Both paths are cleaned first, so a doubled or closing slash does not count as a
        // difference.
        EXPECT_EQ(QDir::cleanPath(recorder.opened.first().toLocalFile()), QDir::cleanPath(folderPath));
    }

    // No file manager: the desktop finds no program for a folder on an empty search path.
    QTemporaryDir emptyPath;
    // Kept before PATH is replaced by an empty folder, in which no program for opening folders can
    // be found.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", emptyPath.path().toUtf8());
    QStringList said;
    VEXAlertView::setRunHook([&](VEXAlertView *box) {
        said << box->messageLabel()->text();
        // The hook runs before the alert's own loop, so the closing is queued. With the box as
        // context the call is dropped if the box is gone by then.
        QTimer::singleShot(0, box, [box] { box->done(0); });
    });
    // Declared after the change, and run also when an assertion returns early. PATH and the hook
    // belong to the whole process, and later tests rely on both.
    const auto restore = qScopeGuard([&] {
        qputenv("PATH", path);
        VEXAlertView::setRunHook({});
    });
    entry->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return said.size() == 1; }, 5000)) << "the click says why nothing shows";
    EXPECT_TRUE(said.first().startsWith(QTStr("Basic.MainMenu.File.FolderNotShown"))) << said.first().toStdString();
    // The message shows the path with the separators of the platform, so the expected text is
    // converted in the same way.
    EXPECT_TRUE(said.first().contains(QDir::toNativeSeparators(folderPath))) << said.first().toStdString();
}

// Opens the advanced audio window once for each value of the setting. Each pass waits until the
// window is really gone, so the next one builds a new window that reads the new value.
TEST_F(MainWindowPlumbing, TheAdvancedAudioWindowShowsTheNameHeaderAsTheSourceIconsSettingSays)
{
    openWindow();
    for (const bool icons : {true, false}) {
        SCOPED_TRACE(icons ? "icons shown" : "icons hidden");
        config_set_bool(global, "BasicWindow", "ShowSourceIcons", icons);
        ui()->actionAdvAudioProperties->trigger();
        RIRBasicAdvAudio *audio = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // Accepts exactly one window. During a change from an old to a new one the pointer
                // stays empty and the wait goes on.
                const auto found = window->findChildren<RIRBasicAdvAudio *>();
                audio = found.size() == 1 ? found.first() : nullptr;
                return audio && audio->isVisible();
            },
            5000));
        // The header is taken by its place in the grid, first row and first column. An empty cell
        // gives null and is caught below.
        QLayoutItem *header = audio->form()->mainLayout->itemAtPosition(0, 0);
        ASSERT_TRUE(header && header->widget());
        EXPECT_EQ(header->widget()->isVisible(), icons);
        // Listing every source keeps the header as it was.
        auto *activeOnly = audio->form()->activeOnly;
        ASSERT_TRUE(activeOnly->isChecked());
        // A real click near the left edge at half height, where the box itself lies; the middle of
        // the widget may be beyond its text.
        QTest::mouseClick(activeOnly, Qt::LeftButton, {}, QPoint(8, activeOnly->height() / 2));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !activeOnly->isChecked(); }, 3000));
        EXPECT_EQ(header->widget()->isVisible(), icons);
        // Becomes null when the window is destroyed, which is how the wait below can tell closing
        // from deleting.
        QPointer<RIRBasicAdvAudio> closing(audio);
        audio->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !closing; }, 5000));
    }
    config_set_bool(global, "BasicWindow", "ShowSourceIcons", true);
}

} // namespace

#include "main_window_plumbing_test.moc"
