// The main window driven as a user drives it: scenes that the core creates
// appear in the dock and a click switches to them, a hotkey hides an item,
// profiles and collections are made and switched with their files on disk
// following, a moved dock is found there after a restart, and quitting while
// a recording runs asks, stops it and saves; loading hands the modules their
// data in its order and restores the previews' lock and scaling; a collection
// switch clears the old collection with its undo history and vets, migrates
// and shows the new one.
#include <RIRBasic.h>
#include <RIRBasicInteraction.h>
#include <RIRBasicPreview.h>
#include <RIRBasicStudioMode.h>
#include <RIRProjector.h>
#include <ui_RIRBasic.h>

#include <RIRApp.h>
#include <RIRStudioAPI.h>
#include <window-basic-main-outputs.h>
#include <VEXDialogButtonBox.h>
#include <VEXAlertView.h>
#include <VEXNameDialog.h>
#include <VEXSceneItemView.h>
#include <VEXSceneListView.h>
#include <SourceTree.h>
#include <rir-metatypes.h>
#include <source-list-host.h>
#include <VolControl.h>
#include <VolumeMeter.h>
#include <global-vars.h>
#include <vex-ui-modal.h>

#include "../../app/tests/test-source-types.h"
#include "../../docks/tests/pair-twin-map.h"
#include "../../docks/tests/tone-source.h"
#include <SourceToolbar.h>
#include <vex-modal-answer.h>
#include <vex-test-files.h>
#include <vex-test-log-lines.h>
#include <qt-wrappers.h>

#include <liblog.h>
#include <vex-async.h>

#include <rir-frontend-api.h>
#include <vex-frontend-api.h>
#include <rir-app-text.h>

#include <rir/rir-hotkey.h>
#include <rir/text-lookup.h>
#include <rir/rir-module.h>
#include <rir/rir-output.h>
#include <rir/rir-data.h>
#include <rir/rir-scene.h>
#include <rir/rir-source-info.h>
#include <rir/rir-transition.h>
#include <rir/rir-vertical.h>
#include <RIRBasicTransform.h>

#include <map>
#include <vector>
#include <stdexcept>
#include <rir/rir.h>

#include <vex-studio-config.h>

#include <gtest/gtest.h>

#include <cstring>

#include <QAction>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLayout>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QMessageBox>
#include <QMenu>
#include <QMutex>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QPushButton>
#include <QComboBox>
#include <QScopeGuard>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QTest>
#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>
#include <thread>

#include "vex-test-x11.h"

namespace {

using vex::test::readJson;
using vex::test::userPath;
using vex::test::writeFile;

QStringList sceneNames(const QJsonObject &collection)
{
    QStringList names;
    for (const QJsonValue &value : collection.value(QStringLiteral("scene_order")).toArray())
        names << value.toObject().value(QStringLiteral("name")).toString();
    return names;
}

const QByteArray kCollection = R"({"name": "Fixture", "current_scene": "Main", "current_program_scene": "Main",
  "scene_order": [{"name": "Main"}, {"name": "Second"}], "resolution": {"x": 320, "y": 180}, "version": 2,
  "transition_duration": 300, "current_transition": "",
  "sources": [
    {"id": "scene", "versioned_id": "scene", "name": "Main", "settings": {"id_counter": 1, "items": [
      {"name": "Back", "id": 1, "pos": {"x": 0, "y": 0}, "visible": true}]}},
    {"id": "scene", "versioned_id": "scene", "name": "Second", "settings": {"id_counter": 0, "items": []}},
    {"id": "color_source", "versioned_id": "color_source_v3", "name": "Back",
     "settings": {"color": 4282400832, "width": 320, "height": 180}}]})";

// The product window as far as these tests need it: a recording that stops
// a moment after it is asked to.
class ProductWindow : public RIRBasic
{
    Q_OBJECT
public:
    using RIRBasic::RIRBasic;
    void StopRecording() override
    {
        ++stopRequests;
        QTimer::singleShot(200, this, [this] { emit RecordingStopped(); });
    }
    void pauseStatistics(bool pause) override
    {
        RIRBasic::pauseStatistics(pause);
        statisticsPaused = pause;
        ++statisticsSwitches;
    }
    void restartProgram() override { ++restarts; }
    bool frameCloseHandling(QCloseEvent *event) override
    {
        if (frameRefuses)
            event->ignore();
        return RIRBasic::frameCloseHandling(event);
    }
    bool IsRIRPluginVersionSupported() const override
    {
        ++pluginVersionChecks;
        return false;
    }
    using RIRBasic::AddModuleFolders;
    bool frameRefuses = false;
    mutable int pluginVersionChecks = 0;
    int stopRequests = 0;
    int restarts = 0;
    bool statisticsPaused = false;
    int statisticsSwitches = 0;

protected:
    bool IsProductWindowReady() const override { return true; }
};

std::vector<int> g_events;

void recordEvent(enum rir_frontend_event event, void *)
{
    g_events.push_back(int(event));
}

class MainWindowCore : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        const std::string contents = std::string(VEX_BUNDLE_DIR) + "/plugins/rir-image-source.plugin/Contents";
        rir_module_t *module = nullptr;
        ASSERT_EQ(rir_open_module(&module, (contents + "/MacOS/rir-image-source.so").c_str(),
                                  (contents + "/Resources").c_str()),
                  MODULE_SUCCESS);
        ASSERT_TRUE(rir_init_module(module));
    }
    static void TearDownTestSuite() { rir_shutdown(); }

    void SetUp() override
    {
        QDir(userPath("VexilRazeStudio/basic")).removeRecursively();
        ASSERT_TRUE(vex::test::openGlobalConfig(global, userPath("VexilRazeStudio/global.ini")));
        config_set_string(global, "Basic", "Profile", "Untitled");
        config_set_string(global, "Basic", "ProfileDir", "Untitled");
        config_set_string(global, "Basic", "SceneCollection", "Fixture");
        config_set_string(global, "Basic", "SceneCollectionFile", "fixture");
        collectionPath = userPath("VexilRazeStudio/basic/scenes/fixture.json");
        writeFile(collectionPath, kCollection);
        writeFile(userPath("VexilRazeStudio/basic/profiles/Untitled/basic.ini"),
                  "[General]\nName=Untitled\n[Video]\nBaseCX=320\nBaseCY=180\nOutputCX=320\nOutputCY=180\n"
                  "FPSType=1\nFPSInt=30\n");
        g_events.clear();
    }

    void TearDown() override
    {
        closeWindow();
        vex::test::closeGlobalConfig(global);
    }

    void openWindow()
    {
        window = new ProductWindow();
        ASSERT_TRUE(window->InitBasicConfig());
        ASSERT_TRUE(window->ResetAudio());
        ASSERT_EQ(window->ResetVideo(), RIR_VIDEO_SUCCESS);
        window->InitRIRCallbacks();
        window->InitHotkeys();
        ASSERT_TRUE(window->InitService());
        window->CreateHotkeys();
        window->InitSceneCollections();
        window->Load(collectionPath.toUtf8().constData());
        window->DeferSaveEnd();
        window->RefreshProfiles();
        rir_frontend_add_event_callback(recordEvent, nullptr);
        window->InitPrimitives();
        window->ConnectPreviewDisplay();
        window->on_resetDocks_triggered(true);
        window->resize(1000, 700);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    }

    void closeWindow()
    {
        if (!window)
            return;
        if (!window->CloseStarted()) {
            window->ClearSceneData();
        }
        rir_frontend_remove_event_callback(recordEvent, nullptr);
        delete window;
        window = nullptr;
        vex_set_app_exiting(false);
        vex_set_rir_exiting(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QString currentSceneName()
    {
        RIRSource scene = window->GetCurrentSceneSource();
        return scene ? QString::fromUtf8(rir_source_get_name(scene)) : QString();
    }

    // The profile submenu of that display name, and its action of that text key.
    QAction *profileAction(const QString &profile, const char *key)
    {
        for (QAction *entry : window->GetProfileMenu()->actions())
            if (entry->menu() && entry->text() == profile)
                for (QAction *action : entry->menu()->actions())
                    if (action->text() == QTStr(key))
                        return action;
        return nullptr;
    }

    QStringList profileEntries()
    {
        QStringList names;
        for (QAction *entry : window->GetProfileMenu()->actions())
            if (entry->menu() && entry->property("file_name").isValid())
                names << entry->text();
        return names;
    }

    static void answerName(const QString &name)
    {
        vex::test::answerNextModal<VEXNameDialog>([name](VEXNameDialog *dialog) {
            dialog->userText->setText(name);
            dialog->accept();
        });
    }

    static void answerAlert(QDialogButtonBox::StandardButton button, int *seen = nullptr)
    {
        vex::test::answerNextModal<VEXAlertView>(
            [button](VEXAlertView *alert) { alert->buttonBox()->button(button)->click(); }, seen);
    }

    void screenshot(const char *name)
    {
        QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
        window->grab().save(QStringLiteral(VEX_SCREENSHOT_DIR "/") + QLatin1String(name) + QStringLiteral(".png"));
    }

    QString profileFile(const char *folder, const char *file)
    {
        return userPath("VexilRazeStudio/basic/profiles/") + QLatin1String(folder) + QLatin1Char('/') +
               QLatin1String(file);
    }

    QString profileName(const char *folder)
    {
        ConfigFile config;
        if (config.Open(profileFile(folder, "basic.ini").toUtf8().constData(), CONFIG_OPEN_EXISTING) != 0)
            return {};
        return QString::fromUtf8(config_get_string(config, "General", "Name"));
    }

    config_t *global = nullptr;
    QString collectionPath;
    ProductWindow *window = nullptr;
};

// A source new to the studio that the core adds to the named scene ends up the scene's only selected
// item: the window took the scene's "item_add" signal.
bool coreAddedItemIsSelected(const char *sceneName, const char *sourceName)
{
    RIRSourceAutoRelease scene(rir_get_source_by_name(sceneName));
    if (!scene.Get() || !rir_scene_from_source(scene.Get()))
        return false;
    rir_data_t *settings = rir_data_create();
    rir_data_set_int(settings, "width", 16);
    rir_data_set_int(settings, "height", 16);
    RIRSourceAutoRelease source(rir_source_create("color_source", sourceName, settings, nullptr));
    rir_data_release(settings);
    rir_sceneitem_t *item = rir_scene_add(rir_scene_from_source(scene.Get()), source.Get());
    return item && QTest::qWaitFor([item] { return rir_sceneitem_selected(item); }, 5000);
}

TEST_F(MainWindowCore, ScenesFromTheCoreAppearInTheDockAndAClickSwitchesToThem)
{
    openWindow();
    VEXSceneListView *dock = window->SceneDock();
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(window->CoreSignalCount(), 14u);
    ASSERT_EQ(currentSceneName(), QStringLiteral("Main"));
    // The loaded scenes' dock entries keep their signals.
    EXPECT_TRUE(coreAddedItemIsSelected("Second", "Fresh"));
    EXPECT_TRUE(coreAddedItemIsSelected("Main", "Fresher"));

    // A plug-in creates a scene on a thread of its own; that thread never waits for the window.
    std::thread([] { rir_scene_release(rir_scene_create("Third")); }).join();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dock->FindItems(QStringLiteral("Third")).isEmpty(); }, 5000));
    EXPECT_EQ(currentSceneName(), QStringLiteral("Third")) << "a scene made outside a load becomes the current one";
    rir_scene_t *onMain = rir_scene_create("Fourth");
    EXPECT_EQ(dock->FindItems(QStringLiteral("Fourth")).size(), 1)
        << "a scene made on the main thread is added at once";
    EXPECT_EQ(currentSceneName(), QStringLiteral("Fourth"));
    ASSERT_NE(dock->GetCurrentItem(), nullptr);
    EXPECT_EQ(dock->GetCurrentItem()->GetName(), QStringLiteral("Fourth"));
    EXPECT_TRUE(coreAddedItemIsSelected("Fourth", "Freshest"));

    VEXSceneItemView *third = dock->FindItems(QStringLiteral("Third")).front();
    QTest::mouseClick(third->Display(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    ASSERT_TRUE(QTest::qWaitFor([&] { return currentSceneName() == QStringLiteral("Third"); }, 5000));
    screenshot("main-window-core-scenes");

    window->SaveProjectNow();
    EXPECT_EQ(sceneNames(readJson(collectionPath)), (QStringList{"Main", "Second", "Third", "Fourth"}));

    // Removing a scene takes it from the dock and the saved order.
    rir_source_remove(rir_scene_get_source(onMain));
    rir_scene_release(onMain);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dock->FindItems(QStringLiteral("Fourth")).isEmpty(); }, 5000));
    window->SaveProjectNow();
    EXPECT_EQ(sceneNames(readJson(collectionPath)), (QStringList{"Main", "Second", "Third"}));
}

// The studio's English texts, read by the windows while the test lives.
struct EnglishTexts
{
    EnglishTexts() : lookup(text_lookup_create(VEX_SOURCE_DIR "/data/data/vexil-studio/locale/en-US.ini"))
    {
        SetTextsWithoutApp(lookup);
    }
    ~EnglishTexts()
    {
        SetTextsWithoutApp(nullptr);
        text_lookup_destroy(lookup);
    }
    lookup_t *lookup;
};

// The collection messages on screen (they do not block the program).
QList<QMessageBox *> collectionMessages()
{
    QList<QMessageBox *> boxes;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(widget))
            if (box->objectName() == "collectionLoadMessage" && box->isVisible())
                boxes << box;
    return boxes;
}

// A save the disk refuses (the temporary file is written to /dev/full, as on a full disk) is
// told once, names the file and loses nothing; the next change saves again.
TEST_F(MainWindowCore, ASaveTheDiskRefusesIsToldOnceAndLosesNothing)
{
    const EnglishTexts english;
    ASSERT_NE(english.lookup, nullptr);
    ASSERT_NO_FATAL_FAILURE(openWindow());
    window->SaveProjectNow();
    window->SaveProjectNow();
    const QByteArray before = vex::test::readFile(collectionPath);
    const QByteArray backupBefore = vex::test::readFile(collectionPath + ".bak");
    ASSERT_FALSE(before.isEmpty());
    const auto fillTheDisk = [&] {
        QFile::remove(collectionPath + ".tmp");
        ASSERT_EQ(::symlink("/dev/full", (collectionPath + ".tmp").toUtf8().constData()), 0);
    };
    for (int attempt = 0; attempt < 2; ++attempt) {
        ASSERT_NO_FATAL_FAILURE(fillTheDisk());
        window->SaveProjectNow();
        QCoreApplication::processEvents();
    }
    const QList<QMessageBox *> told = collectionMessages();
    ASSERT_EQ(told.size(), 1) << "told once, not at every save";
    // In the user's language, from the locale.
    EXPECT_EQ(told.first()->windowTitle(), QStringLiteral("Scene Collection"));
    EXPECT_TRUE(told.first()->text().startsWith(QStringLiteral("The scene collection could not be saved to \"")))
        << told.first()->text().toStdString();
    EXPECT_TRUE(told.first()->text().contains(collectionPath)) << told.first()->text().toStdString();
    EXPECT_EQ(vex::test::readFile(collectionPath), before);
    EXPECT_EQ(vex::test::readFile(collectionPath + ".bak"), backupBefore);
    EXPECT_FALSE(QFileInfo(collectionPath + ".tmp").isSymLink());
    told.first()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // Room again: the next save works, and a later refusal is told again.
    window->SaveProjectNow();
    EXPECT_EQ(readJson(collectionPath).value("name").toString(), "Fixture");
    EXPECT_TRUE(collectionMessages().isEmpty());
    ASSERT_NO_FATAL_FAILURE(fillTheDisk());
    window->SaveProjectNow();
    QCoreApplication::processEvents();
    EXPECT_EQ(collectionMessages().size(), 1);
}

// The collection's path fails only when the name is absent: an empty name still makes a path, so that
// the start does not stop on it.
TEST_F(MainWindowCore, TheCollectionPathFailsOnlyForAnAbsentName)
{
    ASSERT_NO_FATAL_FAILURE(openWindow());
    EXPECT_EQ(QString::fromStdString(window->CurrentCollectionPath()), collectionPath);
    config_set_string(global, "Basic", "SceneCollectionFile", "");
    EXPECT_EQ(QString::fromStdString(window->CurrentCollectionPath()), userPath("VexilRazeStudio/basic/scenes/.json"));
    config_remove_value(global, "Basic", "SceneCollectionFile");
    EXPECT_TRUE(window->CurrentCollectionPath().empty());
}

// The installed RIR Studio's plug-in version is checked (and logged) only once the path of its
// plug-in folder could be built.
TEST_F(MainWindowCore, TheRirStudioPluginCheckWaitsForItsFolderPath)
{
    ASSERT_NO_FATAL_FAILURE(openWindow());
    window->AddModuleFolders();
    EXPECT_EQ(window->pluginVersionChecks, 1);

    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QByteArray("/") + QByteArray(600, 'x'));
    window->AddModuleFolders();
    if (configHome.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", configHome);
    EXPECT_EQ(window->pluginVersionChecks, 1) << "no folder path, no check";
}

// A collection that cannot be read loads from its backup: the damaged file is kept aside with a
// message, and the saves that follow never rotate it over the good backup.
TEST_F(MainWindowCore, ADamagedCollectionLoadedFromItsBackupNeverReplacesTheBackup)
{
    const EnglishTexts english;
    ASSERT_NE(english.lookup, nullptr);
    const QByteArray damaged = kCollection.left(kCollection.size() / 2);
    writeFile(collectionPath + ".bak", kCollection);
    writeFile(collectionPath, damaged);
    ASSERT_NO_FATAL_FAILURE(openWindow());
    EXPECT_EQ(currentSceneName(), "Main") << "the backup's scenes";
    const QList<QMessageBox *> told = collectionMessages();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first()->text().contains(collectionPath + ".damaged")) << told.first()->text().toStdString();
    EXPECT_EQ(told.first()->windowTitle(), QStringLiteral("Scene Collection"));
    EXPECT_TRUE(told.first()->text().startsWith(QStringLiteral("The scene collection \"") + collectionPath +
                                                QStringLiteral("\" could not be read, so its backup was loaded.")))
        << told.first()->text().toStdString();
    EXPECT_EQ(vex::test::readFile(collectionPath + ".damaged"), damaged);
    for (int save = 1; save <= 2; ++save) {
        SCOPED_TRACE(save);
        window->SaveProjectNow();
        EXPECT_EQ(readJson(collectionPath + ".bak").value("name").toString(), "Fixture")
            << "the backup is no longer a whole collection";
        EXPECT_EQ(readJson(collectionPath).value("name").toString(), "Fixture");
    }
}

// Neither the file nor its backup parses: the user is told in the locale's words, and a save
// leaves both as they were.
TEST_F(MainWindowCore, AnUnreadableCollectionAndBackupAreToldAndKept)
{
    const EnglishTexts english;
    ASSERT_NE(english.lookup, nullptr);
    writeFile(collectionPath, "{]");
    writeFile(collectionPath + ".bak", "{]");
    ASSERT_NO_FATAL_FAILURE(openWindow());
    const QList<QMessageBox *> told = collectionMessages();
    ASSERT_EQ(told.size(), 1);
    EXPECT_EQ(told.first()->windowTitle(), QStringLiteral("Scene Collection"));
    EXPECT_TRUE(told.first()->text().startsWith(QStringLiteral("The scene collection \"") + collectionPath +
                                                QStringLiteral("\" and its backup could not be read.")))
        << told.first()->text().toStdString();
    window->SaveProjectNow();
    EXPECT_EQ(vex::test::readFile(collectionPath), QByteArray("{]"));
    EXPECT_EQ(vex::test::readFile(collectionPath + ".bak"), QByteArray("{]"));
}

TEST_F(MainWindowCore, FrontendEventsAreHeldWhileSavingIsBlocked)
{
    openWindow();
    const auto switchTo = [&](const char *name) {
        RIRSourceAutoRelease scene(rir_get_source_by_name(name));
        window->SetCurrentScene(rir_scene_from_source(scene), true);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    const auto sceneChanges = [] {
        return std::count(g_events.begin(), g_events.end(), RIR_FRONTEND_EVENT_SCENE_CHANGED);
    };

    g_events.clear();
    window->DeferSaveBegin(); // as while a collection loads
    switchTo("Second");
    EXPECT_EQ(currentSceneName(), QStringLiteral("Second"));
    EXPECT_EQ(sceneChanges(), 0) << "listeners hear nothing while saving is blocked";

    window->DeferSaveEnd();
    switchTo("Main");
    EXPECT_EQ(sceneChanges(), 1);
}

namespace {

// The id of the window's own hotkey of that name; invalid when none is registered.
rir_hotkey_id frontendHotkeyNamed(const char *name)
{
    struct Find
    {
        const char *name;
        rir_hotkey_id id = RIR_INVALID_HOTKEY_ID;
    } find{name};
    rir_enum_hotkeys(
        [](void *data, rir_hotkey_id id, rir_hotkey_t *key) {
            auto *f = static_cast<Find *>(data);
            if (rir_hotkey_get_registerer_type(key) == RIR_HOTKEY_REGISTERER_FRONTEND &&
                std::strcmp(rir_hotkey_get_name(key), f->name) == 0)
                f->id = id;
            return true;
        },
        &find);
    return find.id;
}

// The keys bound to a hotkey.
std::vector<rir_key_t> boundKeys(rir_hotkey_id id)
{
    struct Keys
    {
        rir_hotkey_id id;
        std::vector<rir_key_t> keys;
    } keys{id, {}};
    rir_enum_hotkey_bindings(
        [](void *data, size_t, rir_hotkey_binding_t *binding) {
            auto *k = static_cast<Keys *>(data);
            if (rir_hotkey_binding_get_hotkey_id(binding) == k->id)
                k->keys.push_back(rir_hotkey_binding_get_key_combination(binding).key);
            return true;
        },
        &keys);
    return keys.keys;
}

// A stand-in of the virtual camera's output type: it only has to be known with video.
void registerVirtualCameraType()
{
    static rir_output_info info = [] {
        rir_output_info made{};
        made.id = "virtualcam_output";
        made.flags = RIR_OUTPUT_VIDEO;
        made.get_name = [](void *) { return "Virtual Camera"; };
        made.create = [](rir_data_t *, rir_output_t *) -> void * { return new int(0); };
        made.destroy = [](void *data) { delete static_cast<int *>(data); };
        made.start = [](void *) { return false; };
        made.stop = [](void *, uint64_t) {};
        return made;
    }();
    rir_register_output(&info);
}

} // namespace

// The virtual camera's hotkeys exist, with the bindings the profile keeps for them, only where a
// virtual camera is; without one the hotkeys page has no entry for them.
TEST_F(MainWindowCore, TheVirtualCameraHotkeysExistOnlyWithAVirtualCamera)
{
    openWindow();
    std::string binding = std::string("{\"bindings\":[{\"key\":\"") + rir_key_to_name(RIR_KEY_F9) + "\"}]}";
    config_set_string(window->Config, "Hotkeys", "VEXBasic.StartVirtualCam", binding.c_str());
    for (const bool available : {false, true}) {
        SCOPED_TRACE(available ? "with a virtual camera" : "without a virtual camera");
        if (available) {
            registerVirtualCameraType();
            window->InitVirtualCamAvailability();
        }
        ASSERT_EQ(window->VirtualCamAvailable(), available);
        window->ClearHotkeys();
        window->CreateHotkeys();
        EXPECT_NE(window->HotkeyId("VEXBasic.Screenshot"), RIR_INVALID_HOTKEY_ID);
        const rir_hotkey_id start = frontendHotkeyNamed("VEXBasic.StartVirtualCam");
        EXPECT_EQ(start != RIR_INVALID_HOTKEY_ID, available);
        EXPECT_EQ(frontendHotkeyNamed("VEXBasic.StopVirtualCam") != RIR_INVALID_HOTKEY_ID, available);
        if (available) {
            EXPECT_EQ(boundKeys(start), std::vector<rir_key_t>{RIR_KEY_F9});
        }
    }
    window->ClearHotkeys();
    EXPECT_EQ(frontendHotkeyNamed("VEXBasic.StartVirtualCam"), RIR_INVALID_HOTKEY_ID);
}

TEST_F(MainWindowCore, AHotkeyPressedOnTheCoresThreadTogglesAnItemOnTheMainThread)
{
    openWindow();
    RIRSourceAutoRelease main(rir_get_source_by_name("Main"));
    rir_sceneitem_t *back = rir_scene_find_source(rir_scene_from_source(main), "Back");
    ASSERT_NE(back, nullptr);
    int64_t ids[2] = {-1, -1};
    vex_get_sceneitem_hotkey_ids(back, ids);
    ASSERT_GE(ids[0], 0);
    ASSERT_GE(ids[1], 0);
    rir_key_combination_t showKey{0, RIR_KEY_F7};
    rir_key_combination_t hideKey{0, RIR_KEY_F8};
    rir_hotkey_load_bindings(rir_hotkey_id(ids[0]), &showKey, 1);
    rir_hotkey_load_bindings(rir_hotkey_id(ids[1]), &hideKey, 1);

    auto press = [](rir_key_combination_t key) {
        std::thread([key] {
            rir_hotkey_inject_event(key, true);
            rir_hotkey_inject_event(key, false);
        }).join();
    };
    ASSERT_TRUE(rir_sceneitem_visible(back));
    press(hideKey);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rir_sceneitem_visible(back); }, 5000));
    press(showKey);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rir_sceneitem_visible(back); }, 5000));

    // The window's own hotkeys exist with their saved bindings.
    EXPECT_NE(window->HotkeyId("VEXBasic.Screenshot"), RIR_INVALID_HOTKEY_ID);
    // Without a virtual camera its pair is not offered at all.
    ASSERT_FALSE(window->VirtualCamAvailable());
    EXPECT_EQ(frontendHotkeyNamed("VEXBasic.StartVirtualCam"), RIR_INVALID_HOTKEY_ID);
    EXPECT_EQ(frontendHotkeyNamed("VEXBasic.StopVirtualCam"), RIR_INVALID_HOTKEY_ID);
    window->ClearHotkeys();
    EXPECT_EQ(window->HotkeyId("VEXBasic.Screenshot"), RIR_INVALID_HOTKEY_ID);
}

namespace {
QMutex g_serviceLinesLock;
QStringList g_serviceLines;

void captureServiceLine(bool, vex_log_level_t, const char *, const vex_datetime_t &, unsigned, const char *, int,
                        const char *message, void *)
{
    QMutexLocker lock(&g_serviceLinesLock);
    if (std::strstr(message, "save service"))
        g_serviceLines.append(QString::fromUtf8(message));
}
} // namespace

TEST_F(MainWindowCore, SavingTheServiceLogsWhereTheStreamGoesButNoKeyOrPassword)
{
    openWindow();
    RIRDataAutoRelease settings = rir_data_create();
    rir_data_set_string(settings, "server", "rtmp://viewer:hunter2@ingest.example:1935/live/sk_in_path");
    rir_data_set_string(settings, "key", "sk_in_key");
    rir_service_t *service = rir_service_create("rtmp_custom", "test_service", settings, nullptr);
    window->SetService(service);
    rir_service_release(service);

    vex_set_log_handler(captureServiceLine, nullptr);
    vex_log_init("p", "", "k", "", "2.0.2.271", "test", "main-window-core");
    window->SaveService();
    const bool logged = QTest::qWaitFor(
        [] {
            QMutexLocker lock(&g_serviceLinesLock);
            return !g_serviceLines.isEmpty();
        },
        5000);
    vex_log_cleanup();
    vex_reset_log_handler();
    ASSERT_TRUE(logged);
    QMutexLocker lock(&g_serviceLinesLock);
    const QString line = g_serviceLines.join(QLatin1Char('\n'));
    EXPECT_TRUE(line.contains(QStringLiteral("rtmp://ingest.example:1935"))) << line.toStdString();
    for (const char *secret : {"hunter2", "viewer", "sk_in_path", "sk_in_key"})
        EXPECT_FALSE(line.contains(QLatin1String(secret))) << secret;
}

TEST_F(MainWindowCore, ProfilesAreCreatedDuplicatedRenamedSwitchedAndRemovedOnDisk)
{
    openWindow();
    window->SaveService();
    struct stat info
    {
    };
    ASSERT_EQ(stat(profileFile("Untitled", "service.json").toUtf8().constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << "the stream key's file is the owner's only";

    // New: from the menu, as a user types a name.
    answerName(QStringLiteral("My Profile!"));
    window->Ui()->actionNewProfile->trigger();
    EXPECT_EQ(profileName("My_Profile"), QStringLiteral("My Profile!"));
    EXPECT_STREQ(config_get_string(global, "Basic", "ProfileDir"), "My_Profile");
    EXPECT_EQ(QString::fromUtf8(config_get_string(window->Config, "General", "Name")), QStringLiteral("My Profile!"));
    EXPECT_EQ(profileEntries(), (QStringList{"Untitled", "My Profile!"}));
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(": My Profile! - ") + QTStr("TitleBar.Scenes") +
                                               QStringLiteral(": Fixture")))
        << window->windowTitle().toStdString();

    // Duplicate: copies the current profile's files.
    config_set_string(window->Config, "Audio", "SampleRate", "44100");
    config_save(window->Config);
    window->SaveService();
    answerName(QStringLiteral("Copy"));
    ASSERT_NE(profileAction("My Profile!", "Duplicate"), nullptr);
    profileAction("My Profile!", "Duplicate")->trigger();
    EXPECT_EQ(profileName("Copy"), QStringLiteral("Copy"));
    EXPECT_TRUE(QFileInfo::exists(profileFile("Copy", "service.json")));
    EXPECT_STREQ(config_get_string(global, "Basic", "ProfileDir"), "Copy");

    // Rename the copy (the current profile).
    answerName(QStringLiteral("Renamed"));
    profileAction("Copy", "Rename")->trigger();
    EXPECT_FALSE(QFileInfo::exists(profileFile("Copy", "basic.ini")));
    EXPECT_EQ(profileName("Renamed"), QStringLiteral("Renamed"));
    EXPECT_STREQ(config_get_string(global, "Basic", "Profile"), "Renamed");
    EXPECT_EQ(QString::fromUtf8(config_get_string(window->Config, "General", "Name")), QStringLiteral("Renamed"));

    // Switch back to the first profile.
    g_events.clear();
    profileAction("Untitled", "Apply")->trigger();
    EXPECT_STREQ(config_get_string(global, "Basic", "ProfileDir"), "Untitled");
    EXPECT_EQ(QString::fromUtf8(config_get_string(window->Config, "General", "Name")), QStringLiteral("Untitled"));
    EXPECT_EQ(g_events, (std::vector<int>{RIR_FRONTEND_EVENT_PROFILE_CHANGING, RIR_FRONTEND_EVENT_PROFILE_CHANGED}));

    // Remove another profile: asked first, the question and the name as two texts; its folder goes and the
    // list event comes.
    g_events.clear();
    QString asked, askedName;
    vex::test::answerNextModal<VEXAlertView>([&](VEXAlertView *alert) {
        QTest::qWait(200);
        QGuiApplication::primaryScreen()->grabWindow(0).save(
            QStringLiteral(VEX_SCREENSHOT_DIR "/main-window-remove-profile-question.png"));
        asked = alert->messageLabel()->text();
        askedName = alert->nameLabel()->text();
        alert->buttonBox()->button(QDialogButtonBox::Ok)->click();
    });
    profileAction("Renamed", "Delete")->trigger();
    EXPECT_EQ(asked, QTStr("ConfirmRemove.Text.title"));
    EXPECT_TRUE(askedName.startsWith(QStringLiteral("Renamed"))) << askedName.toStdString();
    EXPECT_FALSE(QFileInfo::exists(userPath("VexilRazeStudio/basic/profiles/Renamed")));
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), RIR_FRONTEND_EVENT_PROFILE_LIST_CHANGED), g_events.end());
    EXPECT_EQ(profileEntries(), (QStringList{"Untitled", "My Profile!"}));

    // Removing the current profile through the frontend switches first, then removes it.
    g_events.clear();
    int restartAsked = 0;
    answerAlert(QDialogButtonBox::No, &restartAsked);
    rir_frontend_delete_profile("Untitled");
    QCoreApplication::processEvents();
    EXPECT_FALSE(QFileInfo::exists(userPath("VexilRazeStudio/basic/profiles/Untitled")));
    EXPECT_STREQ(config_get_string(global, "Basic", "ProfileDir"), "My_Profile");
    EXPECT_EQ(QString::fromUtf8(config_get_string(window->Config, "General", "Name")), QStringLiteral("My Profile!"));
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), RIR_FRONTEND_EVENT_PROFILE_LIST_CHANGED), g_events.end());
    config_save(window->Config);
    EXPECT_FALSE(QFileInfo::exists(userPath("VexilRazeStudio/basic/profiles/Untitled")))
        << "the removed profile's configuration is not written back";
    EXPECT_EQ(profileEntries(), (QStringList{"My Profile!"}));
    EXPECT_EQ(restartAsked, 1) << "the sample rates differ: a restart is offered";
    screenshot("main-window-core-profiles");
}

// The frontend's creation takes the name as given, without the menu's prompt: a blank name
// makes a profile too, in the folder its safe name gives.
TEST_F(MainWindowCore, TheFrontendMakesProfilesOfAnyNameWithoutAPrompt)
{
    openWindow();
    struct Case
    {
        QString name;
        const char *folder;
    } cases[] = {{QStringLiteral("  "), "__"}, {QStringLiteral("?!"), "characters_only"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder);
        EXPECT_TRUE(window->NewProfile(c.name));
        EXPECT_TRUE(QFileInfo::exists(profileFile(c.folder, "basic.ini")));
        EXPECT_EQ(QString::fromUtf8(config_get_string(global, "Basic", "Profile")), c.name);
    }
    EXPECT_TRUE(window->DuplicateProfile(QStringLiteral(" "))) << "a blank copy";
    EXPECT_TRUE(QFileInfo::exists(profileFile("_", "basic.ini")));
}

// Without a profiles folder to name, the export shows no folder dialog and says why in the log.
TEST_F(MainWindowCore, AnExportWithoutAProfilesFolderShowsNoDialogAndLogsWhy)
{
    openWindow();
    vex::test::LogLines lines;
    vex_log_init("p", "", "k", "", "2.0.2.271", "test", "main-window-core");
    const QByteArray configHome = qgetenv("XDG_CONFIG_HOME");
    // Longer than any configuration path the window builds.
    qputenv("XDG_CONFIG_HOME", "/tmp/" + QByteArray(600, 'x'));
    bool dialogShown = false;
    QTimer::singleShot(0, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            dialogShown = true;
            if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
        }
    });
    window->Ui()->actionExportProfile->trigger();
    QCoreApplication::processEvents();
    qputenv("XDG_CONFIG_HOME", configHome);
    EXPECT_FALSE(dialogShown);
    EXPECT_EQ(lines.count(QStringLiteral("Failed to get profile config path")), 1);
    vex_log_cleanup();
    vex_reset_log_handler();
}

// Removing the only profile, named "Untitled" itself, makes a fresh "Untitled" (in a folder of its own)
// and switches to it.
TEST_F(MainWindowCore, RemovingTheOnlyUntitledProfileMakesAFreshUntitledOne)
{
    openWindow();
    ASSERT_EQ(profileEntries(), QStringList{"Untitled"});
    ASSERT_STREQ(config_get_string(global, "Basic", "ProfileDir"), "Untitled");
    // The menu's Delete waits for a second profile; the frontend's removal names this one.
    window->DeleteProfile(QStringLiteral("Untitled"));
    QCoreApplication::processEvents();
    EXPECT_STREQ(config_get_string(global, "Basic", "Profile"), "Untitled");
    EXPECT_STREQ(config_get_string(global, "Basic", "ProfileDir"), "Untitled2");
    EXPECT_TRUE(QFileInfo::exists(profileFile("Untitled2", "basic.ini")));
}

TEST_F(MainWindowCore, ASwitchToAnotherAudioFormatRestartsOnlyWhenTheUserAgrees)
{
    openWindow();
    mixertest::register_tone_type();
    RIRSourceAutoRelease main(rir_get_source_by_name("Main"));
    rir_source_t *tone = mixertest::make_tone("Tone", -12.0);
    ASSERT_NE(tone, nullptr);
    rir_scene_add(rir_scene_from_source(main), tone);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->VolumeControls().size() == 1; }, 5000));
    auto *meter = window->VolumeControls().front()->findChild<VolumeMeter *>();
    ASSERT_NE(meter, nullptr);

    config_set_string(window->Config, "Audio", "ChannelSetup", "Stereo");
    config_set_uint(window->Config, "Audio", "SampleRate", 48000);
    config_save(window->Config);
    writeFile(profileFile("Mono", "basic.ini"),
              "[General]\nName=Mono\n[Audio]\nChannelSetup=Mono\nSampleRate=48000\nMeterDecayRate=8.57\n"
              "[Video]\nBaseCX=320\nBaseCY=180\nOutputCX=320\nOutputCY=180\n");
    window->RefreshProfiles();
    const bool restartBefore = GlobalVars::restart;
    const auto restore = qScopeGuard([restartBefore] { GlobalVars::restart = restartBefore; });

    // "No" keeps the new profile running.
    int asked = 0;
    answerAlert(QDialogButtonBox::No, &asked);
    profileAction("Mono", "Apply")->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_STREQ(config_get_string(global, "Basic", "ProfileDir"), "Mono");
    EXPECT_EQ(window->restarts, 0);
    EXPECT_FALSE(GlobalVars::restart);
    EXPECT_DOUBLE_EQ(meter->getPeakDecayRate(), 8.57) << "the mixer meters take the profile's decay rate";

    // "Yes" restarts the program.
    answerAlert(QDialogButtonBox::Yes, &asked);
    profileAction("Untitled", "Apply")->trigger();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(window->restarts, 1);
    EXPECT_TRUE(GlobalVars::restart);

    // "Apply" on the current profile only keeps its mark.
    g_events.clear();
    QAction *entry = nullptr;
    for (QAction *action : window->GetProfileMenu()->actions())
        if (action->menu() && action->text() == QStringLiteral("Untitled"))
            entry = action;
    ASSERT_NE(entry, nullptr);
    entry->setChecked(false);
    profileAction("Untitled", "Apply")->trigger();
    EXPECT_TRUE(entry->isChecked());
    EXPECT_TRUE(g_events.empty());
}

// The folder dialogs of profile import and export hold the global hotkeys off while open.
TEST_F(MainWindowCore, TheProfileFolderDialogsLockTheHotkeys)
{
    openWindow();
    for (QAction *action : {window->Ui()->actionImportProfile, window->Ui()->actionExportProfile}) {
        SCOPED_TRACE(action->objectName().toStdString());
        int locks = -1;
        int seen = 0;
        vex::test::answerNextModal<QFileDialog>(
            [&locks](QFileDialog *dialog) {
                locks = vex::HotKeyLocker::lockCount();
                dialog->reject();
            },
            &seen);
        action->trigger();
        EXPECT_EQ(seen, 1);
        EXPECT_EQ(locks, 1);
        EXPECT_EQ(vex::HotKeyLocker::lockCount(), 0);
    }
}

TEST_F(MainWindowCore, ImportingAFolderNamedLikeAProfileShowsTheErrorAlert)
{
    openWindow();
    window->RefreshProfiles();
    ASSERT_TRUE(QFile::exists(profileFile("Untitled", "basic.ini")));
    QTemporaryDir outside;
    const QString chosen = outside.filePath("Untitled");
    QDir().mkpath(chosen);
    {
        QFile ini(chosen + "/basic.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[General]\nName=Imported\n");
    }
    vex::test::answerNextModal<QFileDialog>([chosen](QFileDialog *dialog) {
        if (auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit")))
            edit->setText(chosen);
        static_cast<QDialog *>(dialog)->accept();
    });
    QString alertText;
    int alerts = 0;
    vex::test::answerNextModal<VEXAlertView>(
        [&](VEXAlertView *alert) {
            alertText = alert->messageLabel()->text();
            alert->done(QDialogButtonBox::Ok);
        },
        &alerts);
    window->Ui()->actionImportProfile->trigger();
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(alertText, QTStr("Basic.MainMenu.Profile.Exists.Import"));
    EXPECT_EQ(profileName("Untitled"), QStringLiteral("Untitled")) << "the existing profile is kept";
}

// Plug-ins read and replace the window's stream service through the frontend's slots.
TEST_F(MainWindowCore, TheFrontendReadsAndReplacesTheStreamService)
{
    openWindow();
    rir_service_t *current = rir_frontend_get_streaming_service();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current, window->GetService());
    RIRServiceAutoRelease other = rir_service_create("rtmp_common", "plug-in service", nullptr, nullptr);
    ASSERT_NE(other.Get(), nullptr);
    rir_frontend_set_streaming_service(other.Get());
    EXPECT_EQ(window->GetService(), other.Get());
    EXPECT_EQ(rir_frontend_get_streaming_service(), other.Get());
}

TEST_F(MainWindowCore, ASwitchClearsTheOldCollectionAndVetsMigratesAndShowsTheNewOne)
{
    // Coordinates of version 1 made on this canvas, a source of a module that is not
    // loaded marked with the flag, and a saved program scene apart from the current one.
    const QByteArray other = R"({"name": "Other", "current_scene": "Stage", "current_program_scene": "Backstage",
  "scene_order": [{"name": "Stage"}, {"name": "Backstage"}], "resolution": {"x": 320, "y": 180}, "version": 1,
  "sources": [
    {"id": "scene", "versioned_id": "scene", "name": "Stage", "settings": {"id_counter": 2, "items": [
      {"name": "Plate", "id": 1, "pos": {"x": 4, "y": 0}, "visible": true},
      {"name": "Gone", "id": 2, "pos": {"x": 0, "y": 0}, "visible": true}]}},
    {"id": "scene", "versioned_id": "scene", "name": "Backstage", "settings": {"id_counter": 0, "items": []}},
    {"id": "color_source", "versioned_id": "color_source_v3", "name": "Plate",
     "settings": {"color": 4282400832, "width": 32, "height": 18}},
    {"id": "no_such_module_source", "versioned_id": "no_such_module_source", "name": "Gone", "flags": 4,
     "settings": {}}]})";
    const QString otherPath = userPath("VexilRazeStudio/basic/scenes/other.json");
    writeFile(otherPath, other);
    openWindow();
    ASSERT_TRUE(window->SetPreviewProgramMode(true));
    window->UndoStack().add_action(
        QStringLiteral("probe"), [](const std::string &) {}, [](const std::string &) {}, "", "");
    ASSERT_FALSE(window->UndoStack().undo_entries().empty());

    QAction *entry = nullptr;
    for (QAction *action : window->Ui()->sceneCollectionMenu->actions())
        if (action->property("file_name").isValid() && action->text() == QStringLiteral("Other"))
            entry = action;
    ASSERT_NE(entry, nullptr);
    g_events.clear();
    entry->trigger();

    EXPECT_EQ(std::count(g_events.begin(), g_events.end(), int(RIR_FRONTEND_EVENT_SCENE_COLLECTION_CLEANUP)), 1);
    EXPECT_TRUE(window->UndoStack().undo_entries().empty()) << "nothing to undo of the previous collection";
    EXPECT_FALSE(window->SceneClearFailed());
    EXPECT_EQ(RIRSourceAutoRelease(rir_get_source_by_name("Back")).Get(), nullptr) << "the old collection is gone";

    EXPECT_EQ(RIRSourceAutoRelease(rir_get_source_by_name("Gone")).Get(), nullptr)
        << "a flagged source of a module that is not loaded is removed";
    RIRSourceAutoRelease stage(rir_get_source_by_name("Stage"));
    ASSERT_NE(stage.Get(), nullptr);
    int items = 0;
    rir_scene_enum_items(
        rir_scene_from_source(stage.Get()),
        [](rir_scene_t *, rir_sceneitem_t *, void *param) {
            ++*static_cast<int *>(param);
            return true;
        },
        &items);
    EXPECT_EQ(items, 1);

    // The version-1 file is kept as it was read.
    EXPECT_EQ(readJson(otherPath + ".v1"), QJsonDocument::fromJson(other).object());
    ASSERT_TRUE(window->CollectionState().migrationBaseSize.has_value());
    EXPECT_EQ(window->CollectionState().migrationBaseSize->first, 320u);

    // Studio mode: the preview shows the current scene, the program the saved program scene.
    EXPECT_EQ(currentSceneName(), QStringLiteral("Stage"));
    RIRSource program = window->StudioMode().ProgramScene();
    ASSERT_TRUE(program);
    EXPECT_STREQ(rir_source_get_name(program), "Backstage");
    window->SetPreviewProgramMode(false);
}

// A collection saved without recent colours is loaded with an empty set of them, which its next
// save writes back.
TEST_F(MainWindowCore, ACollectionWithoutRecentColoursGetsAnEmptySet)
{
    ASSERT_FALSE(readJson(collectionPath).contains("source_recent_color_config"));
    openWindow();
    EXPECT_TRUE(window->SourceRecentColors().isEmpty());
    window->SaveProjectNow();
    const QJsonObject saved = readJson(collectionPath);
    ASSERT_TRUE(saved.contains("source_recent_color_config"));
    EXPECT_EQ(saved.value("source_recent_color_config").toObject(), QJsonObject());
}

// A file without sources gets the default scene, and the collection lists are read again: a file
// that came into the folder since shows in the menu.
TEST_F(MainWindowCore, LoadingAFileWithoutSourcesRefreshesTheCollectionLists)
{
    openWindow();
    auto menuFiles = [this] {
        QStringList files;
        for (QAction *action : window->Ui()->sceneCollectionMenu->actions())
            if (action->property("file_name").isValid())
                files << QFileInfo(action->property("file_name").toString()).completeBaseName();
        return files;
    };
    ASSERT_FALSE(menuFiles().contains(QStringLiteral("late")));
    writeFile(userPath("VexilRazeStudio/basic/scenes/late.json"), QByteArray(kCollection).replace("Fixture", "Late"));
    const QString empty = userPath("VexilRazeStudio/basic/scenes/empty.json");
    writeFile(empty, QByteArray(R"({"name": "Empty", "sources": []})"));
    window->Load(empty.toUtf8().constData());
    EXPECT_FALSE(currentSceneName().isEmpty()) << "the default scene";
    EXPECT_TRUE(menuFiles().contains(QStringLiteral("late"))) << menuFiles().join(',').toStdString();
}

TEST_F(MainWindowCore, ACollectionWithoutACurrentSceneOpensOnTheFirstSceneOfItsOrderAndSavesIt)
{
    QByteArray file = kCollection;
    file.replace(R"("current_scene": "Main", "current_program_scene": "Main")",
                 R"("current_scene": "", "current_program_scene": "")");
    file.replace(R"([{"name": "Main"}, {"name": "Second"}])", R"([{"name": "Second"}, {"name": "Main"}])");
    writeFile(collectionPath, file);
    openWindow();
    EXPECT_EQ(currentSceneName(), QStringLiteral("Second"));
    ASSERT_NE(window->SceneDock()->GetCurrentItem(), nullptr);
    EXPECT_EQ(window->SceneDock()->GetCurrentItem()->GetName(), QStringLiteral("Second"));
    window->SaveProjectNow();
    const QJsonObject saved = readJson(collectionPath);
    EXPECT_EQ(saved.value("current_scene").toString(), QStringLiteral("Second"));
    EXPECT_EQ(saved.value("current_program_scene").toString(), QStringLiteral("Second"));
}

// A load and a new collection switch to their scene as a forced switch does: the log says so once
// each time, and the scene dock selects the scene.
TEST_F(MainWindowCore, ALoadAndANewCollectionSwitchToTheirSceneAndSaySo)
{
    static QMutex lock;
    static QStringList switched;
    switched.clear();
    log_handler_t previous = nullptr;
    void *previousParam = nullptr;
    base_get_log_handler(&previous, &previousParam);
    base_set_log_handler(
        [](int, const char *format, va_list args, void *) {
            char text[512];
            vsnprintf(text, sizeof(text), format, args);
            if (std::strstr(text, "to scene '")) {
                QMutexLocker locked(&lock);
                switched.append(QString::fromUtf8(text));
            }
        },
        nullptr);
    openWindow();
    const QStringList afterLoad = switched;
    switched.clear();
    const bool created = window->AddSceneCollection(true, window, QStringLiteral("My Scenes"), {}, {});
    base_set_log_handler(previous, previousParam);
    EXPECT_EQ(afterLoad, QStringList{QStringLiteral("Switched to scene 'Main'")});
    ASSERT_NE(window->SceneDock()->GetCurrentItem(), nullptr);
    ASSERT_TRUE(created);
    EXPECT_EQ(switched, QStringList{QStringLiteral("Switched to scene '%1'").arg(QTStr("Basic.Scene.first"))});
    EXPECT_EQ(window->SceneDock()->GetCurrentItem()->GetName(), QTStr("Basic.Scene.first"));
}

TEST_F(MainWindowCore, CollectionsAreCreatedAndSwitchedFromTheMenu)
{
    openWindow();
    // The old collection runs on the fade with a recent colour; the new one has neither.
    window->SetTransition(RIRSource(window->FadeTransition()));
    window->UpdateSourceRecentColorConfig(QStringLiteral("#ff20c040"));
    ASSERT_EQ(window->SourceRecentColors(), QStringList{QStringLiteral("#ff20c040")});
    ASSERT_TRUE(window->AddSceneCollection(true, window, QStringLiteral("My Scenes"), {}, {}));
    EXPECT_STREQ(config_get_string(global, "Basic", "SceneCollectionFile"), "My_Scenes");
    const QString created = userPath("VexilRazeStudio/basic/scenes/My_Scenes.json");
    ASSERT_TRUE(QFileInfo::exists(created));
    EXPECT_EQ(sceneNames(readJson(created)).size(), 1);
    EXPECT_EQ(window->GetCurrentTransition().Get(), window->CutTransition()) << "a new collection starts on the cut";
    EXPECT_EQ(readJson(created).value("current_transition").toString(),
              QString::fromUtf8(rir_source_get_name(window->CutTransition())));
    EXPECT_TRUE(window->SourceRecentColors().isEmpty());
    EXPECT_EQ(readJson(created).value("source_recent_color_config").toObject(), QJsonObject());
    EXPECT_FALSE(window->AddSceneCollection(true, window, QStringLiteral("My Scenes"), {}, {}))
        << "a taken name is refused";

    QStringList entries;
    QAction *fixture = nullptr;
    for (QAction *action : window->Ui()->sceneCollectionMenu->actions())
        if (action->property("file_name").isValid()) {
            entries << action->text();
            if (action->text() == QStringLiteral("Fixture"))
                fixture = action;
        }
    EXPECT_EQ(entries, (QStringList{"Fixture", "My Scenes"}));
    ASSERT_NE(fixture, nullptr);
    g_events.clear();
    fixture->trigger();
    EXPECT_STREQ(config_get_string(global, "Basic", "SceneCollectionFile"), "fixture");
    EXPECT_EQ(currentSceneName(), QStringLiteral("Main"));
    EXPECT_FALSE(window->SceneDock()->FindItems(QStringLiteral("Second")).isEmpty());
    EXPECT_EQ(window->SceneDock()->GetCurrentItem()->GetName(), QStringLiteral("Main"))
        << "the load's scenes do not take the dock's current entry";
    EXPECT_TRUE(coreAddedItemIsSelected("Second", "Fresh")) << "the switched-to scenes keep their signals";
    EXPECT_EQ(g_events.front(), int(RIR_FRONTEND_EVENT_SCENE_COLLECTION_CHANGING));
    EXPECT_EQ(g_events.back(), int(RIR_FRONTEND_EVENT_SCENE_COLLECTION_CHANGED));
    EXPECT_EQ(window->ExtractFileName("a/b/c.d.json"), "c.d");
}

// A collection opened from another folder takes its file's name in the settings, so that its
// saves go to that name in the collections folder, not over the collection open before it.
TEST_F(MainWindowCore, ACollectionFromAnotherFolderIsSavedUnderItsOwnName)
{
    openWindow();
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.filePath(QStringLiteral("Travel.json"));
    QByteArray travel = kCollection;
    travel.replace(R"("name": "Fixture")", R"("name": "Travel")");
    writeFile(outside, travel);
    window->ClearSceneData();
    const QByteArray before = vex::test::readFile(collectionPath);
    window->Load(outside.toUtf8().constData());
    EXPECT_STREQ(config_get_string(global, "Basic", "SceneCollectionFile"), "Travel");
    EXPECT_STREQ(config_get_string(global, "Basic", "SceneCollection"), "Travel");
    window->SaveProjectNow();
    EXPECT_TRUE(QFileInfo::exists(userPath("VexilRazeStudio/basic/scenes/Travel.json")));
    EXPECT_EQ(vex::test::readFile(collectionPath), before) << "the collection open before keeps its file";
    config_set_string(global, "Basic", "SceneCollection", "Fixture");
    config_set_string(global, "Basic", "SceneCollectionFile", "fixture");
}

// A collection without sources opens on a default scene named by the locale's "Basic.Scene.first",
// or by the key itself where the locale has no such text.
TEST_F(MainWindowCore, AnEmptyCollectionOpensOnTheLocalesFirstScene)
{
    writeFile(collectionPath, R"({"name": "Fixture", "sources": []})");
    openWindow();
    const QString expected = QTStr("Basic.Scene.first");
    EXPECT_EQ(currentSceneName(), expected);
    EXPECT_EQ(sceneNames(readJson(collectionPath)), QStringList{expected});
}

// The collection menu offers the collections folder's files: neither a configured collection
// without a file nor a file that is no collection.
TEST_F(MainWindowCore, TheCollectionMenuOffersOnlyTheFilesOfTheCollectionsFolder)
{
    openWindow();
    writeFile(userPath("VexilRazeStudio/basic/scenes/notes.txt"), "not a collection");
    config_set_string(global, "Basic", "SceneCollection", "Ghost");
    config_set_string(global, "Basic", "SceneCollectionFile", "ghost");
    window->RefreshSceneCollections(true);
    QStringList entries;
    for (QAction *action : window->Ui()->sceneCollectionMenu->actions())
        if (action->property("file_name").isValid())
            entries << action->text();
    EXPECT_EQ(entries, QStringList{QStringLiteral("Fixture")});
    config_set_string(global, "Basic", "SceneCollection", "Fixture");
    config_set_string(global, "Basic", "SceneCollectionFile", "fixture");
}

TEST_F(MainWindowCore, AMovedDockIsThereAfterARestart)
{
    openWindow();
    window->on_resetDocks_triggered(true);
    ASSERT_EQ(window->dockWidgetArea(window->Ui()->mixerDock), Qt::BottomDockWidgetArea);
    window->addDockWidget(Qt::LeftDockWidgetArea, window->Ui()->mixerDock);
    QCloseEvent close;
    window->mainViewClose(&close);
    ASSERT_TRUE(close.isAccepted());
    closeWindow();

    const char *state = config_get_string(global, "BasicWindow", "DockState");
    ASSERT_TRUE(state && *state);
    openWindow();
    ASSERT_TRUE(window->restoreState(QByteArray::fromBase64(state)));
    EXPECT_EQ(window->dockWidgetArea(window->Ui()->mixerDock), Qt::LeftDockWidgetArea);
    screenshot("main-window-core-docks");
}

// A plug-in's dock made by id gets its own entry in the Docks menu, shows from it, and goes
// when the plug-in removes it by its id.
TEST_F(MainWindowCore, ADockMadeByIdHasItsMenuEntryAndIsRemovedById)
{
    openWindow();
    auto *content = new QLabel(QStringLiteral("plug-in panel"));
    ASSERT_TRUE(rir_frontend_add_dock_by_id("pluginPanel", "Plug-in panel", content));
    QPointer<QDockWidget> dock = window->findChild<QDockWidget *>(QStringLiteral("pluginPanel"));
    ASSERT_FALSE(dock.isNull());
    EXPECT_TRUE(dock->isFloating());
    EXPECT_TRUE(dock->isHidden());
    EXPECT_TRUE(window->IsDockObjectNameUsed(QStringLiteral("pluginPanel")));
    QAction *entry = nullptr;
    for (QAction *action : window->Ui()->menuDocks->actions())
        if (action->text() == QStringLiteral("Plug-in panel"))
            entry = action;
    ASSERT_NE(entry, nullptr) << "no Docks menu entry";
    EXPECT_TRUE(entry->isCheckable());
    entry->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dock->isVisible(); }, 5000));
    QTest::qWait(100);
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QStringLiteral(VEX_SCREENSHOT_DIR "/main-window-core-dock-by-id.png"));

    rir_frontend_remove_dock("pluginPanel");
    ASSERT_TRUE(QTest::qWaitFor([&] { return dock.isNull(); }, 5000)) << "the dock stays after its removal";
    EXPECT_FALSE(window->IsDockObjectNameUsed(QStringLiteral("pluginPanel")));
}

TEST_F(MainWindowCore, ResetDocksAsksWhenExtraDocksAreThereAndFloatsThemToTheMiddle)
{
    openWindow();
    const auto named = [this](const char *name) {
        auto *dock = new QDockWidget(QString::fromLatin1(name), window);
        dock->setObjectName(QString::fromLatin1(name));
        dock->setWidget(new QWidget(dock));
        dock->resize(200, 120);
        return dock;
    };
    // An old-style dock, one that is gone by the reset, and a custom dock, as plug-ins add them.
    QDockWidget *old = named("pluginOldDock");
    ASSERT_NE(rir_frontend_add_dock(old), nullptr);
    window->addDockWidget(Qt::LeftDockWidgetArea, old);
    old->show();
    QDockWidget *gone = named("pluginGoneDock");
    ASSERT_NE(rir_frontend_add_dock(gone), nullptr);
    delete gone;
    QDockWidget *custom = named("pluginCustomDock");
    ASSERT_TRUE(rir_frontend_add_custom_qdock("pluginCustomDock", custom));
    custom->show();
    custom->setProperty("vis", true);
    window->addDockWidget(Qt::LeftDockWidgetArea, window->Ui()->mixerDock);
    QCoreApplication::processEvents();

    // Declined: nothing moves.
    int asked = 0;
    answerAlert(QDialogButtonBox::No, &asked);
    window->Ui()->resetDocks->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(window->dockWidgetArea(window->Ui()->mixerDock), Qt::LeftDockWidgetArea);
    EXPECT_FALSE(old->isFloating());
    EXPECT_TRUE(old->isVisible());
    EXPECT_FALSE(custom->isFloating());
    EXPECT_FALSE(window->IsDockObjectNameUsed(QStringLiteral("pluginGoneDock")))
        << "gone docks leave the registry before the question";

    answerAlert(QDialogButtonBox::Yes, &asked);
    window->Ui()->resetDocks->trigger();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(window->dockWidgetArea(window->Ui()->mixerDock), Qt::BottomDockWidgetArea);
    EXPECT_TRUE(window->IsDockObjectNameUsed(QStringLiteral("pluginOldDock")));
    struct Case
    {
        QDockWidget *dock;
        bool vis;
    };
    for (const Case &c : {Case{old, false}, Case{custom, true}}) {
        SCOPED_TRACE(qPrintable(c.dock->objectName()));
        EXPECT_TRUE(c.dock->isFloating());
        EXPECT_FALSE(c.dock->isVisible());
        EXPECT_EQ(c.dock->property("vis").toBool(), c.vis);
        EXPECT_EQ(c.dock->pos(), window->frameGeometry().topLeft() + window->rect().center() - c.dock->rect().center());
    }
    EXPECT_TRUE(window->Ui()->scenesDock->isVisible());
    EXPECT_FALSE(window->Ui()->chatDock->isVisible());
    EXPECT_TRUE(config_get_bool(global, "ChatConfig", "isResetDockClicked"));
    screenshot("main-window-core-reset-docks");

    // Business-platform docks alone are reset without a question.
    delete old;
    rir_frontend_remove_dock("pluginCustomDock");
    delete custom;
    QDockWidget *business = named("businessDock");
    window->AddBusinessDock(business, QStringLiteral("http://127.0.0.1:9/dock"));
    business->show();
    answerAlert(QDialogButtonBox::No, &asked);
    window->Ui()->resetDocks->trigger();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(business->isFloating());
    EXPECT_FALSE(business->isVisible());
}

// A plug-in's dock made from an id sits in the right dock area, floating and hidden, and the plug-in
// removes it again by that id.
TEST_F(MainWindowCore, APluginsDockMadeFromAnIdSitsOnTheRightAndIsRemovedByItsId)
{
    openWindow();
    ASSERT_TRUE(rir_frontend_add_dock_by_id("pluginById", "By id", new QLabel(QStringLiteral("plug-in"))));
    QPointer<QDockWidget> dock = window->findChild<QDockWidget *>(QStringLiteral("pluginById"));
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(window->dockWidgetArea(dock), Qt::RightDockWidgetArea);
    EXPECT_TRUE(dock->isFloating());
    EXPECT_FALSE(dock->isVisible());
    EXPECT_TRUE(window->IsDockObjectNameUsed(QStringLiteral("pluginById")));
    // A refused widget stays the caller's.
    const std::unique_ptr<QLabel> refused = std::make_unique<QLabel>();
    EXPECT_FALSE(rir_frontend_add_dock_by_id("pluginById", "Again", refused.get())) << "the id is taken";

    rir_frontend_remove_dock("pluginById");
    EXPECT_TRUE(QTest::qWaitFor([&] { return dock.isNull(); }, 2000));
    EXPECT_FALSE(window->IsDockObjectNameUsed(QStringLiteral("pluginById")));
}

// The frontend's scene list is the scene dock's: a scene the user moves to the top comes first.
TEST_F(MainWindowCore, TheFrontendsSceneListFollowsTheOrderOfTheSceneDock)
{
    openWindow();
    const auto frontendScenes = [] {
        rir_frontend_source_list list = {};
        rir_frontend_get_scenes(&list);
        QStringList names;
        for (size_t i = 0; i < list.num; ++i)
            names << QString::fromUtf8(rir_source_get_name(list.array[i]));
        rir_frontend_source_list_free(&list);
        return names;
    };
    EXPECT_EQ(frontendScenes(), (QStringList{"Main", "Second"}));
    VEXSceneListView *dock = window->SceneDock();
    ASSERT_NE(dock, nullptr);
    VEXSceneItemView *second = dock->FindItems(QStringLiteral("Second")).front();
    QTest::mouseClick(second->Display(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    ASSERT_TRUE(QTest::qWaitFor([&] { return currentSceneName() == QStringLiteral("Second"); }, 5000));
    dock->MoveSceneToTop();
    EXPECT_EQ(frontendScenes(), (QStringList{"Second", "Main"}));
    screenshot("main-window-core-scene-order");
}

TEST_F(MainWindowCore, QuittingWhileRecordingAsksStopsTheRecordingAndSaves)
{
    openWindow();
    emit window->RecordingStarted();
    ASSERT_TRUE(window->IsRecordingActive());
    rir_scene_release(rir_scene_create("Added"));

    // Declined: nothing changes.
    int asked = 0;
    answerAlert(QDialogButtonBox::Cancel, &asked);
    QCloseEvent first;
    window->mainViewClose(&first);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(first.isAccepted());
    EXPECT_TRUE(window->IsRecordingActive());
    EXPECT_FALSE(window->CloseStarted());

    answerAlert(QDialogButtonBox::Ok, &asked);
    QCloseEvent second;
    window->mainViewClose(&second);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(second.isAccepted());
    EXPECT_EQ(window->stopRequests, 1);
    EXPECT_FALSE(window->IsRecordingActive());
    EXPECT_TRUE(window->CloseStarted());
    EXPECT_EQ(sceneNames(readJson(collectionPath)), (QStringList{"Main", "Second", "Added"}));
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), RIR_FRONTEND_EVENT_EXIT), g_events.end());
}

// The collection records the canvas its outputs last ran on, and a loaded collection is saved
// with absolute coordinates, whatever its file said.
TEST_F(MainWindowCore, TheCollectionIsSavedWithTheCanvasItsOutputsLastRanOn)
{
    QByteArray file = kCollection;
    file.replace(R"("resolution": {"x": 320, "y": 180}, )", "");
    writeFile(collectionPath, file);
    openWindow();
    window->SaveProjectNow();
    QJsonObject saved = readJson(collectionPath);
    EXPECT_FALSE(saved.contains("resolution")) << "no output ran yet";
    EXPECT_EQ(saved.value("version").toInt(), 1);

    rir_video_info video = {};
    ASSERT_TRUE(rir_get_video_info(&video));
    window->OnActivate(false);
    window->OnDeactivate(false);
    window->SaveProjectNow();
    saved = readJson(collectionPath);
    EXPECT_EQ(saved.value("resolution").toObject().value("x").toInt(), int(video.base_width));
    EXPECT_EQ(saved.value("resolution").toObject().value("y").toInt(), int(video.base_height));
    EXPECT_EQ(saved.value("version").toInt(), 1);
}

TEST_F(MainWindowCore, ARefusedCloseKeepsTheWindowAndDropsAPendingRestart)
{
    openWindow();
    const bool restartBefore = GlobalVars::restart;
    const auto restore = qScopeGuard([restartBefore] { GlobalVars::restart = restartBefore; });
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        int questions;
    };
    int asked = 0;
    const Case cases[] = {
        {"the exit question declined",
         [&] {
             config_set_bool(global, "General", "ConfirmOnExit", true);
             emit window->RecordingStarted();
             answerAlert(QDialogButtonBox::Cancel, &asked);
         },
         1},
        {"the main frame refuses",
         [&] {
             emit window->RecordingStopped();
             window->frameRefuses = true;
         },
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        asked = 0;
        c.arrange();
        GlobalVars::restart = true;
        QCloseEvent close;
        window->mainViewClose(&close);
        EXPECT_FALSE(close.isAccepted());
        EXPECT_FALSE(GlobalVars::restart);
        EXPECT_FALSE(window->CloseStarted());
        EXPECT_FALSE(vex_is_main_window_closing());
        EXPECT_EQ(asked, c.questions);
    }
    window->frameRefuses = false;
    QCloseEvent close;
    window->mainViewClose(&close);
    EXPECT_TRUE(close.isAccepted());
    EXPECT_TRUE(window->CloseStarted());
}

TEST_F(MainWindowCore, ACloseDuringABlockingTaskIsPostponedAndRetriedASecondLater)
{
    openWindow();
    ASSERT_TRUE(window->isVisible());
    ++insideEventLoop;
    auto release = qScopeGuard([] { --insideEventLoop; });
    QCloseEvent close;
    window->mainViewClose(&close);
    EXPECT_FALSE(close.isAccepted());
    EXPECT_FALSE(window->CloseStarted());
    EXPECT_FALSE(vex_is_main_window_closing());
    QTest::qWait(300);
    EXPECT_TRUE(window->isVisible()) << "nothing closes before the second has passed";
    release.dismiss();
    --insideEventLoop;
    // The window of its own (no frame) closes when the close is asked again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 5000))
        << "the close is asked again after a second";
}

TEST_F(MainWindowCore, TheCloseSequenceAndTheDestructorRunTheirStepsInOrder)
{
    openWindow();
    std::vector<std::string> steps;
    RIRBasic::SetShutdownStepObserver([&steps](const char *name) { steps.emplace_back(name); });
    QCloseEvent close;
    window->mainViewClose(&close);
    ASSERT_TRUE(close.isAccepted());
    const std::vector<std::string> closeSteps = {"stop outputs",
                                                 "exiting",
                                                 "lens quit alert",
                                                 "properties cancelled",
                                                 "product closing event",
                                                 "closing",
                                                 "watermark and outro released",
                                                 "displays destroyed",
                                                 "virtual camera stopped",
                                                 "tray hidden",
                                                 "exit stage",
                                                 "close begins",
                                                 "lens closed",
                                                 "watchdog armed",
                                                 "timer stopped",
                                                 "block monitor told",
                                                 "worker threads joined",
                                                 "posted events",
                                                 "signals dropped",
                                                 "authentication saved",
                                                 "collection saved",
                                                 "browser docks saved",
                                                 "scripting shutdown",
                                                 "scene data cleared",
                                                 "exit event",
                                                 "close finishes",
                                                 "watchdog released"};
    EXPECT_EQ(steps, closeSteps);
    EXPECT_EQ(window->Ui()->preview->GetDisplayHandle(), nullptr) << "the preview's display is gone";
    // The frontend hears the scripting shut-down before the scene data goes and the exit after it.
    const auto at = [](int event) { return std::find(g_events.begin(), g_events.end(), event) - g_events.begin(); };
    EXPECT_LT(at(RIR_FRONTEND_EVENT_SCRIPTING_SHUTDOWN), at(RIR_FRONTEND_EVENT_EXIT));
    EXPECT_LT(at(RIR_FRONTEND_EVENT_EXIT), qsizetype(g_events.size()));

    // A second close is only logged.
    steps.clear();
    QCloseEvent again;
    window->mainViewClose(&again);
    EXPECT_TRUE(steps.empty());

    config_set_int(global, "General", "LastVersion", 1);
    closeWindow();
    RIRBasic::SetShutdownStepObserver(nullptr);
    const std::vector<std::string> destructorSteps = {"enter",
                                                      "watchdog armed",
                                                      "timers stopped",
                                                      "posted events",
                                                      "worker threads joined",
                                                      "objects deleted",
                                                      "cpu usage released",
                                                      "hotkeys cleared",
                                                      "outputs released",
                                                      "windows deleted",
                                                      "draw callbacks removed",
                                                      "vertical view removed",
                                                      "primitives destroyed",
                                                      "posted events again",
                                                      "settings saved",
                                                      "panel cookies released",
                                                      "browser module released",
                                                      "block monitor stopped",
                                                      "watchdog released"};
    EXPECT_EQ(steps, destructorSteps);
    EXPECT_EQ(config_get_int(global, "General", "LastVersion"), 520093699);
    EXPECT_TRUE(config_has_user_value(global, "BasicWindow", "DocksLocked"));
    EXPECT_TRUE(config_has_user_value(global, "BasicWindow", "PreviewEnabled"));
}

// The destructor removes the dual-output vertical view and forgets it without telling the product
// that the view changed (event 24): that event belongs to a view reset while the window lives.
TEST_F(MainWindowCore, TheDestructorRemovesTheVerticalViewWithoutTheProductsViewEvent)
{
    openWindow();
    for (const char *key : {"BaseCXV", "OutputCXV"})
        config_set_uint(window->Config, "Video", key, 180);
    for (const char *key : {"BaseCYV", "OutputCYV"})
        config_set_uint(window->Config, "Video", key, 320);
    static std::vector<int> productEvents;
    productEvents.clear();
    auto listener = [](vex_frontend_event event, const QList<QVariant> &, void *) {
        productEvents.push_back(int(event));
    };
    ASSERT_NE(window->GetApi(), nullptr);
    window->GetApi()->vex_frontend_add_event_callback(listener, nullptr);
    window->ResetVerticalVideo();
    ASSERT_TRUE(window->HasVerticalView());
    ASSERT_NE(vex_get_vertical_video_t(), nullptr);
    ASSERT_EQ(std::count(productEvents.begin(), productEvents.end(), 24), 1) << "a reset tells the product";

    std::vector<std::string> steps;
    std::vector<int> eventsAtRemoval;
    RIRBasic::SetShutdownStepObserver([&](const char *name) {
        steps.push_back(name);
        if (std::string(name) == "primitives destroyed")
            eventsAtRemoval = productEvents;
    });
    const auto dropObserver = qScopeGuard([] { RIRBasic::SetShutdownStepObserver(nullptr); });
    productEvents.clear();
    closeWindow();
    ASSERT_NE(std::find(steps.begin(), steps.end(), "vertical view removed"), steps.end());
    EXPECT_EQ(std::count(eventsAtRemoval.begin(), eventsAtRemoval.end(), 24), 0)
        << "no view event while the window is destroyed";
    EXPECT_EQ(vex_get_vertical_video_t(), nullptr) << "the view is gone";
}

// A transform window still open at the destruction goes with the other windows, under the
// destructor's watchdog.
TEST_F(MainWindowCore, AnOpenTransformWindowGoesWithTheOtherWindowsInTheDestructor)
{
    openWindow();
    RIRSourceAutoRelease main(rir_get_source_by_name("Main"));
    window->CreateEditTransformWindow(rir_scene_find_source(rir_scene_from_source(main), "Back"));
    QPointer<QWidget> transform = window->EditTransformDialog();
    ASSERT_TRUE(transform);
    std::map<std::string, bool> transformAt;
    RIRBasic::SetShutdownStepObserver([&](const char *name) { transformAt[name] = !transform.isNull(); });
    const auto dropObserver = qScopeGuard([] { RIRBasic::SetShutdownStepObserver(nullptr); });
    // Destroyed as it stands: clearing the scenes first would close the transform window with them.
    rir_frontend_remove_event_callback(recordEvent, nullptr);
    delete window;
    window = nullptr;
    EXPECT_TRUE(transformAt["watchdog armed"]);
    EXPECT_TRUE(transformAt["windows deleted"]);
    EXPECT_FALSE(transformAt["draw callbacks removed"]);
    EXPECT_TRUE(transform.isNull());
}

TEST_F(MainWindowCore, AFailingCloseStepStillReleasesTheExitWatchdog)
{
    openWindow();
    // A watchdog left armed would end this process once its short time-out passes.
    RIRBasic::SetExitWatchdogTimeout(std::chrono::milliseconds(300));
    std::vector<std::string> steps;
    RIRBasic::SetShutdownStepObserver([&steps](const char *name) {
        steps.emplace_back(name);
        if (std::string(name) == "scene data cleared")
            throw std::runtime_error("close step failed");
    });
    QCloseEvent close;
    EXPECT_THROW(window->mainViewClose(&close), std::runtime_error);
    RIRBasic::SetShutdownStepObserver(nullptr);
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.back(), "watchdog released");
    QTest::qWait(800);
    SUCCEED() << "the process outlived the watchdog's time-out";
    RIRBasic::SetExitWatchdogTimeout(std::chrono::milliseconds(10000));
    closeWindow();
}

TEST_F(MainWindowCore, AWindowNeverShownWritesNoDockStatesAtDestruction)
{
    config_remove_value(global, "BasicWindow", "DocksLocked");
    config_remove_value(global, "BasicWindow", "SideDocks");
    window = new ProductWindow();
    ASSERT_TRUE(window->InitBasicConfig());
    closeWindow();
    EXPECT_TRUE(config_has_user_value(global, "BasicWindow", "PreviewEnabled"));
    EXPECT_FALSE(config_has_user_value(global, "BasicWindow", "DocksLocked"));
    EXPECT_FALSE(config_has_user_value(global, "BasicWindow", "SideDocks"));
}

TEST(MainWindowZoom, TheOutputZoomLevelIsRoundedAndClamped)
{
    struct Case
    {
        uint32_t base, output;
        int level;
    } cases[] = {
        {1920, 1920, 0},
        {1920, 1280, -6}, // ln(2/3) / ln(1.0671405) = -6.24
        {1280, 1920, 6},
        {100, 100 * 9 / 10, -2}, // -1.62
        {1000, uint32_t(1000 * std::pow(1.0671405, 33)), 32},
        {1000, uint32_t(1000 * std::pow(1.0671405, -40)) + 1, -32},
        {0, 1920, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RIRBasic::OutputZoomLevel(c.base, c.output), c.level) << c.base << " -> " << c.output;
}

TEST_F(MainWindowCore, ZoomAndThePreviewTogglesReachTheVerticalPreview)
{
    openWindow();
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    layout->setContentsMargins(3, 3, 3, 3);
    auto *xContainer = new QWidget(&host);
    auto *yScrollBar = new QScrollBar(Qt::Vertical, &host);
    auto *scaling = new QComboBox(&host);
    scaling->addItems({"window", "canvas", "output"});
    scaling->setCurrentIndex(2);

    config_set_bool(global, "BasicWindow", "PreviewZoomEnabled", true);
    window->SetVerticalPreviewZoomWidgets(xContainer, nullptr, yScrollBar, scaling, layout);
    EXPECT_FALSE(xContainer->isHidden());
    EXPECT_FALSE(yScrollBar->isHidden());
    EXPECT_GT(layout->contentsMargins().bottom(), 0) << "room for the horizontal preview's zoom row";
    EXPECT_EQ(layout->contentsMargins().top(), 0);
    EXPECT_EQ(scaling->currentIndex(), 2);

    config_set_bool(global, "BasicWindow", "PreviewZoomEnabled", false);
    window->UpdatePreviewZoomEnabled();
    EXPECT_TRUE(xContainer->isHidden());
    EXPECT_TRUE(yScrollBar->isHidden());
    EXPECT_EQ(layout->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(scaling->currentIndex(), 0) << "zoom off returns to scale to window";

    // With dual output on, a vertical preview's action turns only the vertical preview,
    // another action shows or hides the horizontal one, the button still turns its display.
    vex_set_dual_output_on(true);
    QAction verticalAction;
    verticalAction.setProperty("isVerticalPreview", true);
    QAction horizontalAction;
    QObject::connect(&verticalAction, &QAction::triggered, window, &RIRBasic::TogglePreview);
    QObject::connect(&horizontalAction, &QAction::triggered, window, &RIRBasic::TogglePreview);
    verticalAction.trigger();
    EXPECT_FALSE(window->getVerticalPreviewEnabled());
    EXPECT_TRUE(window->PreviewEnabled());
    verticalAction.trigger();
    EXPECT_TRUE(window->getVerticalPreviewEnabled());
    ASSERT_TRUE(window->Ui()->preview->isVisible());
    horizontalAction.trigger();
    EXPECT_FALSE(window->Ui()->preview->isVisible());
    EXPECT_TRUE(window->PreviewEnabled()) << "the horizontal display is hidden, not disabled";
    horizontalAction.trigger();
    EXPECT_TRUE(window->Ui()->preview->isVisible());
    window->Ui()->enablePreviewButton->click();
    EXPECT_FALSE(window->PreviewEnabled());
    EXPECT_TRUE(window->Ui()->previewContainer->isHidden());
    window->Ui()->enablePreviewButton->click();
    EXPECT_TRUE(window->PreviewEnabled());
    vex_set_dual_output_on(false);
}

// A vertical twin of a horizontal item, in a private scene of its own, mapped to the item with
// dual output on for as long as it lives.
class VerticalTwin
{
public:
    explicit VerticalTwin(rir_sceneitem_t *horizontal)
        : scene(rir_scene_create_private("vertical twins")),
          twin(rir_scene_add(scene, rir_sceneitem_get_source(horizontal)))
    {
        map.Add(horizontal, twin);
        vex::sourcelist::SetTwinMap(&map);
        vex_set_dual_output_on(true);
    }
    ~VerticalTwin()
    {
        vex_set_dual_output_on(false);
        vex::sourcelist::SetTwinMap(nullptr);
        rir_scene_release(scene);
    }
    VerticalTwin(const VerticalTwin &) = delete;
    VerticalTwin &operator=(const VerticalTwin &) = delete;

    rir_sceneitem_t *item() const { return twin; }

private:
    rir_scene_t *scene;
    rir_sceneitem_t *twin;
    PairTwinMap map;
};

TEST_F(MainWindowCore, SelectionDrivesTheEditMenuAndTheContextBarAndThePreviewTurnsOff)
{
    openWindow();
    window->Ui()->contextContainer->show();
    SourceTree *list = window->Ui()->sources;
    ASSERT_EQ(list->model()->rowCount(), 1) << "the current scene's items are listed";

    window->UpdateEditMenu();
    window->UpdateContextBar(true);
    EXPECT_FALSE(window->Ui()->actionCopySource->isEnabled());
    EXPECT_FALSE(window->Ui()->actionFitToScreen->isEnabled());
    EXPECT_EQ(window->Ui()->contextSourceLabel->text(), QTStr("ContextBar.NoSelectedSource"));
    EXPECT_FALSE(window->Ui()->sourcePropertiesButton->isEnabled());

    const QRect row = list->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    ASSERT_EQ(window->GetTopSelectedSourceItem(), 0);
    window->UpdateEditMenu();
    window->UpdateContextBar(true);
    EXPECT_TRUE(window->Ui()->actionCopySource->isEnabled());
    EXPECT_TRUE(window->Ui()->actionEditTransform->isEnabled());
    EXPECT_TRUE(window->Ui()->actionFitToScreen->isEnabled());
    EXPECT_FALSE(window->Ui()->actionPasteRef->isEnabled()) << "nothing was copied";
    EXPECT_EQ(window->Ui()->contextSourceLabel->text(), QStringLiteral("Back"));
    EXPECT_TRUE(window->Ui()->actionRemoveSource->isEnabled());
    screenshot("main-window-core-selection");

    // The title names the profile and the collection.
    EXPECT_TRUE(window->windowTitle().startsWith(QStringLiteral("RIR ")));
    EXPECT_TRUE(window->windowTitle().endsWith(QStringLiteral(" - ") + QTStr("TitleBar.Profile") +
                                               QStringLiteral(": Untitled - ") + QTStr("TitleBar.Scenes") +
                                               QStringLiteral(": Fixture")))
        << window->windowTitle().toStdString();

    // Turned off (as the preview's menu does), the button of the disabled panel turns it on again.
    window->TogglePreview();
    EXPECT_FALSE(window->PreviewEnabled());
    EXPECT_TRUE(window->Ui()->previewDisabledWidget->isVisible());
    EXPECT_FALSE(window->Ui()->previewContainer->isVisible());
    QTest::mouseClick(window->Ui()->enablePreviewButton, Qt::LeftButton);
    EXPECT_TRUE(window->PreviewEnabled());
    EXPECT_TRUE(window->Ui()->previewContainer->isVisible());

    // A locked item's transform cannot be edited; with dual output on, the lock that counts is
    // that of its vertical twin when the twin is selected.
    rir_sceneitem_t *top = window->GetCurrentSceneItem();
    ASSERT_TRUE(top);
    rir_sceneitem_set_locked(top, true);
    window->UpdateEditMenu();
    EXPECT_FALSE(window->Ui()->actionEditTransform->isEnabled());
    EXPECT_TRUE(window->Ui()->actionCopyTransform->isEnabled());

    const VerticalTwin vertical(top);
    rir_sceneitem_t *twin = vertical.item();
    ASSERT_TRUE(twin);
    const auto cleanUp = qScopeGuard([&] { rir_sceneitem_set_locked(top, false); });
    const struct
    {
        bool selected;
        bool locked;
        bool editable;
    } cases[] = {
        {false, true, true}, // a twin not selected: no lock counts
        {true, false, true},
        {true, true, false},
    };
    for (const auto &c : cases) {
        rir_sceneitem_select(twin, c.selected);
        rir_sceneitem_set_locked(twin, c.locked);
        window->UpdateEditMenu();
        EXPECT_EQ(window->Ui()->actionEditTransform->isEnabled(), c.editable)
            << "twin selected " << c.selected << ", locked " << c.locked;
    }
}

// An item added from elsewhere (a plug-in, the core) after a click on the list is selected alone;
// the click does not count for that selection, so the vertical twin of the item it deselects keeps
// its own selection.
TEST_F(MainWindowCore, AnItemAddedAfterAClickOnTheListLeavesTheTwinsSelectionAlone)
{
    openWindow();
    SourceTree *list = window->Ui()->sources;
    ASSERT_EQ(list->model()->rowCount(), 1);
    RIRSourceAutoRelease main(rir_get_source_by_name("Main"));
    rir_sceneitem_t *top = rir_scene_find_source(rir_scene_from_source(main), "Back");
    ASSERT_TRUE(top);
    const VerticalTwin vertical(top);
    rir_sceneitem_t *twin = vertical.item();
    ASSERT_TRUE(twin);
    RIRDataAutoRelease settings(rir_data_create_from_json(R"({"width": 16, "height": 16})"));
    RIRSourceAutoRelease added(rir_source_create("color_source", "Added later", settings.Get(), nullptr));
    ASSERT_TRUE(added.Get());
    rir_sceneitem_t *addedItem = nullptr;
    const auto cleanUp = qScopeGuard([&] {
        if (addedItem)
            rir_sceneitem_remove(addedItem);
    });

    const QRect row = list->visualRect(list->model()->index(0, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    rir_sceneitem_select(twin, true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return rir_sceneitem_selected(top); }, 5000));
    QTest::qWait(100);

    addedItem = rir_scene_add(rir_scene_from_source(main), added.Get());
    ASSERT_TRUE(addedItem);
    auto *model = qobject_cast<SourceTreeModel *>(list->model());
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->RowOf(addedItem) >= 0 && !rir_sceneitem_selected(top); }, 5000));
    QTest::qWait(200);
    EXPECT_TRUE(rir_sceneitem_selected(addedItem));
    EXPECT_TRUE(rir_sceneitem_selected(twin)) << "the twin of the deselected item keeps its selection";
}

// Source types of the context bar's table that no loaded module provides here.
void RegisterToolbarSourceTypes()
{
    static const struct
    {
        const char *id;
        uint32_t flags;
    } kinds[] = {
        {"browser_source", RIR_SOURCE_VIDEO | RIR_SOURCE_INTERACTION},
        {"pulse_input_capture", RIR_SOURCE_AUDIO},
        {"xshm_input", RIR_SOURCE_VIDEO},
        {"dshow_input", RIR_SOURCE_VIDEO},
        {"text_ft2_source", RIR_SOURCE_VIDEO},
        {"ffmpeg_source", RIR_SOURCE_VIDEO | RIR_SOURCE_CONTROLLABLE_MEDIA},
        {"test_media_source", RIR_SOURCE_VIDEO | RIR_SOURCE_CONTROLLABLE_MEDIA},
        {"test_plain_source", RIR_SOURCE_VIDEO},
    };
    for (const auto &kind : kinds)
        if (!rir_source_get_display_name(kind.id))
            registerTestSourceType(kind.id, kind.flags);
}

TEST_F(MainWindowCore, ASelectionMadeOutsideTheListShowsInTheList)
{
    openWindow();
    SourceTree *list = window->Ui()->sources;
    auto *model = qobject_cast<SourceTreeModel *>(list->model());
    ASSERT_EQ(model->rowCount(), 1);
    const RIRSceneItem item = model->Get(0);
    ASSERT_TRUE(item);
    auto selectedRows = [list] { return list->selectionModel()->selectedRows().size(); };
    // As the preview selects and deselects: the core's item signals reach the list.
    for (bool select : {true, false, true, false}) {
        SCOPED_TRACE(select ? "selected" : "deselected");
        rir_sceneitem_select(item, select);
        EXPECT_TRUE(QTest::qWaitFor([&] { return selectedRows() == (select ? 1 : 0); }, 5000));
        EXPECT_EQ(rir_sceneitem_selected(item), select);
        // The edit menu follows without a click in the list.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->Ui()->actionCopySource->isEnabled() == select; }, 5000));
    }
}

TEST_F(MainWindowCore, AListEntryGivesTheSceneItemItHolds)
{
    openWindow();
    auto *model = qobject_cast<SourceTreeModel *>(window->Ui()->sources->model());
    ASSERT_EQ(model->rowCount(), 1);
    const RIRSceneItem item = model->Get(0);
    QListWidgetItem entry;
    entry.setData(Qt::UserRole, QVariant::fromValue(item));
    EXPECT_EQ(window->GetSceneItem(&entry).Get(), item.Get());
    QListWidgetItem other;
    other.setData(Qt::DisplayRole, QStringLiteral("Back"));
    EXPECT_EQ(window->GetSceneItem(&other).Get(), nullptr) << "an entry holding no item";
    EXPECT_EQ(window->GetSceneItem(nullptr).Get(), nullptr);
}

TEST_F(MainWindowCore, TheContextBarShowsTheToolbarOfTheSelectedSourcesType)
{
    RegisterToolbarSourceTypes();
    openWindow();
    window->Ui()->contextContainer->show();
    window->UpdateContextBarVisibility();
    ASSERT_EQ(window->ContextBarSize(), 2);
    const struct
    {
        const char *id;
        const char *settings;
        const char *toolbar; // class name, none for no toolbar
    } cases[] = {
        {"browser_source", nullptr, "BrowserToolbar"},
        {"pulse_input_capture", nullptr, "AudioCaptureToolbar"},
        {"xshm_input", nullptr, "DisplayCaptureToolbar"},
        {"dshow_input", nullptr, "DeviceCaptureToolbar"},
        {"image_source", nullptr, "ImageSourceToolbar"},
        {"color_source", nullptr, "ColorSourceToolbar"},
        {"text_ft2_source", nullptr, "TextSourceToolbar"},
        {"ffmpeg_source", R"({"is_local_file": true})", "MediaControls"},
        {"ffmpeg_source", R"({"is_local_file": false})", nullptr},
        {"test_media_source", nullptr, "MediaControls"},
        {"test_plain_source", nullptr, nullptr},
    };
    RIRSourceAutoRelease scene(window->GetCurrentScene());
    QLayout *bar = window->Ui()->emptySpace->layout();
    auto shown = [bar]() -> QWidget * { return bar->count() ? bar->itemAt(0)->widget() : nullptr; };
    SourceTree *list = window->Ui()->sources;
    auto click = [list](rir_sceneitem_t *item) {
        auto *model = qobject_cast<SourceTreeModel *>(list->model());
        for (int row = 0; row < model->rowCount(); ++row)
            if (model->Get(row) == item) {
                const QRect place = list->visualRect(model->index(row, 0));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, place.center());
                return;
            }
        ADD_FAILURE() << "the item has no row";
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.id) + (c.settings ? c.settings : ""));
        RIRDataAutoRelease settings(c.settings ? rir_data_create_from_json(c.settings) : rir_data_create());
        const std::string name = "Kind " + std::to_string(++n);
        RIRSourceAutoRelease source(rir_source_create(c.id, name.c_str(), settings, nullptr));
        ASSERT_TRUE(source);
        rir_sceneitem_t *item = rir_scene_add(rir_scene_from_source(scene), source);
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->Ui()->sources->model()->rowCount() == n + 1; }));
        // A source new to the studio ends up as the only selected item of its scene, in the list too.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            auto *model = qobject_cast<SourceTreeModel *>(list->model());
            const QModelIndexList rows = list->selectionModel()->selectedRows();
            return rir_sceneitem_selected(item) && rows.size() == 1 && model->Get(rows.front().row()) == item;
        }));
        click(item);
        window->UpdateContextBar(false);
        EXPECT_EQ(window->Ui()->contextSourceLabel->text().toStdString(), name);
        QWidget *toolbar = shown();
        if (!c.toolbar) {
            EXPECT_EQ(toolbar, nullptr) << toolbar->metaObject()->className();
        } else {
            ASSERT_NE(toolbar, nullptr);
            EXPECT_STREQ(toolbar->metaObject()->className(), c.toolbar);
            EXPECT_EQ(toolbar->parentWidget(), window->Ui()->emptySpace);
            // An image with no file says so in its empty path field.
            if (auto *image = qobject_cast<ImageSourceToolbar *>(toolbar)) {
                EXPECT_TRUE(image->PathField()->text().isEmpty());
                EXPECT_FALSE(image->PathField()->placeholderText().isEmpty());
            }
        }
        EXPECT_EQ(window->Ui()->sourceInteractButton->isVisibleTo(window),
                  (rir_source_get_output_flags(source) & RIR_SOURCE_INTERACTION) != 0);
        EXPECT_EQ(window->Ui()->contextSourceIcon->pixmap().toImage(),
                  window->GetSourcePixmap(QString::fromUtf8(c.id), false, QSize(120, 120)).toImage())
            << "the type's icon is shown";
    }

    // Selecting the same source again keeps its toolbar; forcing builds it anew; a narrow
    // window shows none.
    rir_sceneitem_t *media = rir_scene_find_source(rir_scene_from_source(scene), "Kind 10");
    ASSERT_NE(media, nullptr);
    click(media);
    window->UpdateContextBar(false);
    const QPointer<QWidget> first = shown();
    ASSERT_TRUE(first);
    window->UpdateContextBar(false);
    EXPECT_EQ(shown(), first.data());
    window->UpdateContextBar(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first) << "forced, the toolbar is made again";
    EXPECT_NE(shown(), nullptr);
    screenshot("main-window-core-context-bar-media");
    window->resize(640, 700);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Ui()->centralwidget->width() < 700; }));
    window->UpdateContextBarVisibility();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown() == nullptr; })) << "below 700 pixels no toolbar is shown";
    EXPECT_TRUE(window->Ui()->contextSourceIcon->isVisible()) << "the icon, name and buttons stay";
    EXPECT_NE(window->Ui()->contextSourceLabel->text(), QTStr("ContextBar.NoSelectedSource"));
}

// One source kind per icon type of the core, "icon_kind_<type>".
void RegisterIconKinds()
{
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> made;
        for (int type = RIR_ICON_TYPE_UNKNOWN; type <= RIR_ICON_TYPE_PROCESS_AUDIO_OUTPUT; ++type)
            made.push_back("icon_kind_" + std::to_string(type));
        return made;
    }();
    for (size_t type = 0; type < ids.size(); ++type) {
        if (rir_source_get_display_name(ids[type].c_str()))
            continue;
        rir_source_info info{};
        info.id = ids[type].c_str();
        info.type = RIR_SOURCE_TYPE_INPUT;
        info.output_flags = RIR_SOURCE_VIDEO;
        info.icon_type = rir_icon_type(type);
        info.get_name = [](void *) { return "Icon kind"; };
        info.create = [](rir_data_t *, rir_source_t *) -> void * { return new int(0); };
        info.destroy = [](void *data) { delete static_cast<int *>(data); };
        info.get_width = [](void *) { return 16u; };
        info.get_height = [](void *) { return 16u; };
        rir_register_source(&info);
        ASSERT_EQ(int(rir_source_get_icon_type(info.id)), int(type));
    }
}

TEST_F(MainWindowCore, EachSourceTypeGetsTheIconOfItsKindFromTheWindowsStyle)
{
    ASSERT_NO_FATAL_FAILURE(RegisterIconKinds());
    openWindow();
    const auto picture = [](const QIcon &icon) { return icon.pixmap(QSize(24, 24)).toImage(); };
    const auto themed = [&picture](const char *key) {
        return picture(QIcon(
            QStringLiteral(":/resource/images/add-source-view/icon-source-%1-normal.svg").arg(QLatin1String(key))));
    };
    const struct
    {
        int type;
        const char *key; // the theme's picture of the kind
    } cases[] = {
        {RIR_ICON_TYPE_IMAGE, "image"},
        {RIR_ICON_TYPE_COLOR, "color"},
        {RIR_ICON_TYPE_SLIDESHOW, "slideshow"},
        {RIR_ICON_TYPE_AUDIO_INPUT, "audioinput"},
        {RIR_ICON_TYPE_AUDIO_OUTPUT, "audiooutput"},
        {RIR_ICON_TYPE_DESKTOP_CAPTURE, "monitor"},
        {RIR_ICON_TYPE_WINDOW_CAPTURE, "window"},
        {RIR_ICON_TYPE_GAME_CAPTURE, "game"},
        {RIR_ICON_TYPE_CAMERA, "camera"},
        {RIR_ICON_TYPE_TEXT, "text"},
        {RIR_ICON_TYPE_MEDIA, "media"},
        {RIR_ICON_TYPE_BROWSER, "browser"},
        {RIR_ICON_TYPE_CUSTOM, "default"},
        {RIR_ICON_TYPE_PROCESS_AUDIO_OUTPUT, "appaudio"},
        {RIR_ICON_TYPE_UNKNOWN, "default"},
    };
    for (const auto &c : cases) {
        const std::string id = "icon_kind_" + std::to_string(c.type);
        SCOPED_TRACE(id + " " + c.key);
        const QImage expected = themed(c.key);
        ASSERT_FALSE(expected.isNull()) << "the theme has no picture of the kind";
        EXPECT_EQ(picture(window->GetSourceIcon(id.c_str())), expected);
    }
    // Kinds of different types do not share a picture.
    EXPECT_NE(themed("image"), themed("camera"));
    EXPECT_EQ(picture(window->GetSourceIcon("no_such_kind")), themed("default")) << "an unknown kind";
    EXPECT_EQ(picture(window->GetSceneIcon()), themed("scene"));
    EXPECT_EQ(picture(window->GetGroupIcon()), themed("group"));
}

TEST_F(MainWindowCore, AudioSourcesGetStripsThatTheMixerMenuHidesLocksAndTurns)
{
    openWindow();
    mixertest::register_tone_type();
    RIRSourceAutoRelease main(rir_get_source_by_name("Main"));
    rir_source_t *tone = mixertest::make_tone("Tone", -12.0);
    ASSERT_NE(tone, nullptr);
    rir_scene_add(rir_scene_from_source(main), tone);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->VolumeControls().size() == 1; }, 5000))
        << "an active audio source gets a strip";
    VolControl *strip = window->VolumeControls().front();
    EXPECT_EQ(strip->GetSource(), tone);

    // The strip's menu, as a user right-clicks it and picks an entry.
    // Menus are pop-ups, not modal windows: the answer waits for the pop-up.
    auto pick = [&](const QString &text) {
        auto *timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, text] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu)
                return;
            timer->deleteLater();
            timer->stop();
            for (QAction *action : menu->actions())
                if (action->text() == text) {
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            menu->close();
        });
        timer->start(20);
    };
    pick(QTStr("LockVolume"));
    emit strip->customContextMenuRequested(QPoint(5, 5));
    EXPECT_FALSE(strip->volumeSlider()->isEnabled()) << "a locked strip's slider is off";

    pick(QTStr("VerticalLayout"));
    emit strip->customContextMenuRequested(QPoint(5, 5));
    ASSERT_EQ(window->VolumeControls().size(), 1u) << "the strip is made again, never twice";
    strip = window->VolumeControls().front();
    EXPECT_TRUE(strip->isVertical());
    EXPECT_FALSE(strip->volumeSlider()->isEnabled()) << "the lock lives with the source";
    EXPECT_EQ(window->Ui()->stackedMixerArea->currentIndex(), 1);
    EXPECT_EQ(window->Ui()->stackedMixerArea->minimumWidth(), 180);
    window->ToggleVolControlLayout();
    strip = window->VolumeControls().front();
    EXPECT_FALSE(strip->isVertical());
    EXPECT_EQ(window->Ui()->stackedMixerArea->minimumWidth(), 220);

    // Filters copied from one strip and pasted on another, with an undo entry.
    static rir_source_info gain{};
    gain.id = "core_test_gain_filter";
    gain.type = RIR_SOURCE_TYPE_FILTER;
    gain.output_flags = RIR_SOURCE_AUDIO;
    gain.get_name = [](void *) { return "Gain"; };
    gain.create = [](rir_data_t *, rir_source_t *source) -> void * { return source; };
    gain.destroy = [](void *) {};
    gain.filter_audio = [](void *, rir_audio_data *audio) { return audio; };
    rir_register_source(&gain);
    RIRSourceAutoRelease filter(rir_source_create_private("core_test_gain_filter", "Gain", nullptr));
    rir_source_filter_add(tone, filter);
    rir_source_t *second = mixertest::make_tone("Second tone", -20.0);
    rir_scene_add(rir_scene_from_source(main), second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->VolumeControls().size() == 2; }, 5000));
    const auto stripFor = [this](rir_source_t *source) -> VolControl * {
        for (VolControl *control : window->VolumeControls())
            if (control->GetSource() == source)
                return control;
        return nullptr;
    };
    pick(QTStr("Copy.Filters"));
    emit stripFor(tone)->customContextMenuRequested(QPoint(5, 5));
    pick(QTStr("Paste.Filters"));
    emit stripFor(second)->customContextMenuRequested(QPoint(5, 5));
    EXPECT_EQ(rir_source_filter_count(second), 1u);
    window->UndoStack().undo();
    EXPECT_EQ(rir_source_filter_count(second), 0u) << "the paste has its undo entry";
    mixertest::drop_tone(second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->VolumeControls().size() == 1; }, 5000));
    strip = window->VolumeControls().front();

    pick(QTStr("Hide"));
    emit strip->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(window->VolumeControls().empty()) << "a hidden source has no strip";
    window->UnhideAllAudioControls();
    ASSERT_EQ(window->VolumeControls().size(), 1u);
    screenshot("main-window-core-mixer");

    window->ClearSceneData();
    EXPECT_TRUE(window->VolumeControls().empty());
    mixertest::drop_tone(tone);
}

TEST_F(MainWindowCore, ConfiguredTransitionsLoadIntoTheDockAndAreSavedBack)
{
    // A configured swipe, and a transition of a type this build does not have.
    QJsonObject collection = QJsonDocument::fromJson(kCollection).object();
    collection["transitions"] = QJsonArray{
        QJsonObject{
            {"name", "Slow Swipe"}, {"id", "swipe_transition"}, {"settings", QJsonObject{{"direction", "right"}}}},
        QJsonObject{{"name", "Elsewhere"}, {"id", "missing_transition"}, {"settings", QJsonObject{{"kept", 7}}}}};
    collection["current_transition"] = "Slow Swipe";
    collection["transition_duration"] = 700;
    writeFile(collectionPath, QJsonDocument(collection).toJson());
    openWindow();

    VEXSceneListView *dock = window->SceneDock();
    rir_source_t *swipe = dock->FindTransition("Slow Swipe");
    ASSERT_NE(swipe, nullptr) << "the configured transition is in the dock";
    EXPECT_EQ(dock->GetCurrentTransition().Get(), swipe);
    EXPECT_EQ(dock->GetTransitionDurationValue(), 700);
    rir_data_t *settings = rir_source_get_settings(swipe);
    EXPECT_STREQ(rir_data_get_string(settings, "direction"), "right");
    rir_data_release(settings);

    // What the user changes is saved; the unknown one stays as it was read.
    rir_data_t *changed = rir_data_create();
    rir_data_set_string(changed, "direction", "up");
    rir_source_update(swipe, changed);
    rir_data_release(changed);
    dock->SetTransitionDurationValue(450);
    window->SaveProjectNow();

    const QJsonObject saved = readJson(collectionPath);
    EXPECT_EQ(saved.value("transition_duration").toInt(), 450);
    EXPECT_EQ(saved.value("current_transition").toString(), "Slow Swipe");
    QMap<QString, QJsonObject> byName;
    for (const QJsonValue &value : saved.value("transitions").toArray())
        byName.insert(value.toObject().value("name").toString(), value.toObject());
    ASSERT_EQ(byName.size(), 2) << QJsonDocument(saved.value("transitions").toArray()).toJson().constData();
    EXPECT_EQ(byName["Slow Swipe"].value("id").toString(), "swipe_transition");
    EXPECT_EQ(byName["Slow Swipe"].value("settings").toObject().value("direction").toString(), "up");
    EXPECT_EQ(byName["Elsewhere"].value("settings").toObject().value("kept").toInt(), 7);
}

// The frontend table reaches the window's answers by name: each of these
// reaches an operation the window offers, else it answers its neutral value.
QStringList itemNamesOf(RIRSource sceneSource)
{
    QStringList names;
    rir_scene_t *scene = sceneSource ? rir_scene_from_source(sceneSource) : nullptr;
    if (!scene)
        return names;
    rir_scene_enum_items(
        scene,
        [](rir_scene_t *, rir_sceneitem_t *item, void *param) {
            *static_cast<QStringList *>(param)
                << QString::fromUtf8(rir_source_get_name(rir_sceneitem_get_source(item)));
            return true;
        },
        &names);
    return names;
}

TEST_F(MainWindowCore, ARowsDeleteButtonAsksThenRemovesTheItemAndUndoBringsItBack)
{
    openWindow();
    SourceTree *list = window->Ui()->sources;
    const RIRSource main = window->GetCurrentSceneSource();
    ASSERT_EQ(itemNamesOf(main), QStringList{"Back"});
    const auto deleteButton = [list] { return list->findChild<QPushButton *>(QStringLiteral("sourceIconDeleteBtn")); };
    ASSERT_NE(deleteButton(), nullptr);

    int asked = 0;
    answerAlert(QDialogButtonBox::Cancel, &asked);
    deleteButton()->click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(itemNamesOf(main), QStringList{"Back"}) << "refused: the item stays";

    answerAlert(QDialogButtonBox::Ok, &asked);
    deleteButton()->click();
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(itemNamesOf(main).isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->model()->rowCount() == 0; }, 5000));

    window->UndoStack().undo();
    EXPECT_EQ(itemNamesOf(window->GetCurrentSceneSource()), QStringList{"Back"});
    EXPECT_TRUE(QTest::qWaitFor([list] { return list->model()->rowCount() == 1; }, 5000));
}

// The preview fills the centre down to the context bar, and the remove key works on it: with an item
// selected and the preview focused, the key asks and removes the item.
TEST_F(MainWindowCore, ThePreviewFillsTheCentreAndItsRemoveKeyRemovesTheSelectedItem)
{
    openWindow();
    window->resize(1600, 1000);
    QCoreApplication::processEvents();
    Ui_RIRBasic *ui = window->Ui();
    const QRect container(ui->previewContainer->mapTo(ui->centralwidget, QPoint()), ui->previewContainer->size());
    const QRect bar(ui->contextContainer->mapTo(ui->centralwidget, QPoint()), ui->contextContainer->size());
    EXPECT_LE(bar.top() - container.bottom(), 2) << "nothing stands between the preview and the context bar";
    EXPECT_GT(ui->preview->height(), ui->centralwidget->height() / 2);

    SourceTree *list = ui->sources;
    ASSERT_EQ(list->model()->rowCount(), 1);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualRect(list->model()->index(0, 0)).center());
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->GetCurrentSceneItem() != nullptr; }, 2000));
    // The selection reaches the source actions through the context bar's deferred update.
    ASSERT_TRUE(QTest::qWaitFor([ui] { return ui->actionRemoveSource->isEnabled(); }, 2000));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ui->preview->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(QTest::qWaitFor([ui] { return ui->preview->hasFocus(); }, 2000));
    QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
    QGuiApplication::primaryScreen()->grabWindow(0).save(
        QStringLiteral(VEX_SCREENSHOT_DIR "/main-window-core-preview-fills-centre.png"));
    int asked = 0;
    answerAlert(QDialogButtonBox::Ok, &asked);
    QTest::keyClick(ui->preview, Qt::Key_Backspace);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(itemNamesOf(window->GetCurrentSceneSource()).isEmpty());
}

// The start and stop information reads the current scene on a thread of its own, while the
// user switches scenes and removes the one just left.
TEST_F(MainWindowCore, AnotherThreadReadsTheCurrentSceneWhileScenesComeAndGo)
{
    openWindow();
    RIRSourceAutoRelease main(rir_get_source_by_name("Main"));
    ASSERT_TRUE(main.Get());
    window->SetCurrentScene(RIRSource(main.Get()), true);

    std::atomic<bool> done{false};
    std::atomic<bool> strangeName{false};
    std::thread reader([&] {
        while (!done) {
            rir_source_t *scene = window->GetCurrentScene();
            if (scene) {
                const char *name = rir_source_get_name(scene);
                if (!name || (std::strcmp(name, "Main") != 0 && std::strcmp(name, "Passing") != 0))
                    strangeName = true;
            }
            rir_source_release(scene);
        }
    });
    for (int i = 0; i < 30; ++i) {
        rir_scene_t *passing = rir_scene_create("Passing");
        window->SetCurrentScene(RIRSource(rir_scene_get_source(passing)), true);
        window->SetCurrentScene(RIRSource(main.Get()), true);
        rir_source_remove(rir_scene_get_source(passing));
        rir_scene_release(passing);
        QCoreApplication::processEvents();
    }
    done = true;
    reader.join();
    EXPECT_FALSE(strangeName);
    EXPECT_EQ(currentSceneName(), QStringLiteral("Main"));
}

TEST_F(MainWindowCore, TheTBarSwitchesTheProgramAtTheEndOfItsTravelAndNotWhenReleasedEarly)
{
    openWindow();
    // A collection without a current transition starts on the cut; the user picks the fade.
    ASSERT_NE(window->CutTransition(), nullptr);
    RIRSource current = window->GetCurrentTransition();
    EXPECT_EQ(current.Get(), window->CutTransition());
    window->SetTransition(RIRSource(window->FadeTransition()));
    ASSERT_TRUE(window->SetPreviewProgramMode(true));
    const auto programName = [this] {
        RIRSource program = window->ProgramSceneSource();
        return program ? QString::fromUtf8(rir_source_get_name(program)) : QString();
    };
    ASSERT_EQ(programName(), "Main");
    RIRSourceAutoRelease second(rir_get_source_by_name("Second"));
    window->SetCurrentScene(RIRSource(second.Get()), true);
    ASSERT_EQ(currentSceneName(), "Second") << "the preview shows the other scene";
    const auto savedScenes = [this] {
        window->SaveProjectNow();
        const QJsonObject saved = readJson(collectionPath);
        return QStringList{saved.value("current_scene").toString(), saved.value("current_program_scene").toString()};
    };

    // Half way and let go: the program stays where it was.
    rir_frontend_set_tbar_position(512);
    QCoreApplication::processEvents();
    RIRSourceAutoRelease transition(rir_get_output_source(0));
    ASSERT_NE(transition.Get(), nullptr);
    EXPECT_FLOAT_EQ(rir_transition_get_time(transition.Get()), 0.5f);
    rir_frontend_release_tbar();
    QCoreApplication::processEvents();
    EXPECT_EQ(programName(), "Main");
    EXPECT_FLOAT_EQ(rir_transition_get_time(transition.Get()), 1.0f) << "no transition runs any more";
    RIRSourceAutoRelease shown(rir_transition_get_active_source(transition.Get()));
    EXPECT_STREQ(rir_source_get_name(shown.Get()), "Main");
    EXPECT_EQ(savedScenes(), (QStringList{"Second", "Main"})) << "the file keeps the scene on the program";

    // All the way: the preview's scene is on the program.
    rir_frontend_set_tbar_position(300);
    rir_frontend_set_tbar_position(5000);
    QCoreApplication::processEvents();
    rir_frontend_release_tbar();
    QCoreApplication::processEvents();
    EXPECT_EQ(programName(), "Second");
    RIRSourceAutoRelease switched(rir_transition_get_active_source(transition.Get()));
    EXPECT_STREQ(rir_source_get_name(switched.Get()), "Second");
    EXPECT_EQ(savedScenes()[1], "Second");
    // A program scene the user renames is saved by its new name.
    rir_source_set_name(second.Get(), "Second renamed");
    QCoreApplication::processEvents();
    EXPECT_EQ(savedScenes()[1], "Second renamed");
    rir_source_set_name(second.Get(), "Second");
    QCoreApplication::processEvents();
    window->SetPreviewProgramMode(false);
}

TEST_F(MainWindowCore, TheFrontendOpensTheInteractionWindowAndNamesThePanelCookieFolder)
{
    openWindow();
    RIRSourceAutoRelease back(rir_get_source_by_name("Back"));
    ASSERT_NE(back.Get(), nullptr);
    rir_frontend_open_source_interaction(back.Get());
    QCoreApplication::processEvents();
    auto *interaction = window->findChild<RIRBasicInteraction *>();
    ASSERT_NE(interaction, nullptr);
    EXPECT_TRUE(interaction->isVisible());
    screenshot("main-window-core-interaction");
    interaction->close();

    config_set_string(global, "Panels", "CookieId", "0123456789ABCDEF");
    EXPECT_EQ(get_channel_cookie_path("Twitch"), QStringLiteral("vexil_profile_cookies/0123456789ABCDEFTwitch"));
}

TEST_F(MainWindowCore, TheCollectionManagersNewAndDuplicateCommandsMakeCollections)
{
    openWindow();
    answerName(QStringLiteral("Fresh"));
    window->on_actionNewSceneCollection_triggered_with_parent(window);
    EXPECT_EQ(QString::fromUtf8(config_get_string(global, "Basic", "SceneCollection")), "Fresh");

    answerName(QStringLiteral("Fresh Copy"));
    window->on_actionDupSceneCollection_triggered(QStringLiteral("Fixture"), collectionPath);
    EXPECT_TRUE(window->EnumSceneCollections().contains(QStringLiteral("Fresh Copy")))
        << window->EnumSceneCollections().join(", ").toStdString();
    QJsonObject copy;
    for (const QFileInfo &file : QDir(userPath("VexilRazeStudio/basic/scenes")).entryInfoList({"*.json"}, QDir::Files))
        if (const QJsonObject json = readJson(file.absoluteFilePath()); json.value("name") == "Fresh Copy")
            copy = json;
    EXPECT_EQ(sceneNames(copy), (QStringList{"Main", "Second"})) << "a copy of the fixture's scenes";

    // A copy of the current collection is the loaded studio saved under the new name with new source
    // identifiers; the original file keeps its own.
    const auto collectionNamed = [this](const QString &name) {
        for (const QFileInfo &file :
             QDir(userPath("VexilRazeStudio/basic/scenes")).entryInfoList({"*.json"}, QDir::Files))
            if (const QJsonObject json = readJson(file.absoluteFilePath()); json.value("name") == name)
                return json;
        return QJsonObject();
    };
    const auto uuids = [](const QJsonObject &collection) {
        QStringList found;
        for (const QJsonValue &source : collection.value("sources").toArray())
            found << source.toObject().value("uuid").toString();
        return found;
    };
    const QStringList freshUuids = uuids(collectionNamed("Fresh"));
    ASSERT_FALSE(freshUuids.isEmpty());
    answerName(QStringLiteral("Fresh Twin"));
    window->on_actionDupSceneCollection_triggered(QStringLiteral("Fresh"),
                                                  userPath("VexilRazeStudio/basic/scenes/Fresh.json"));
    EXPECT_EQ(QString::fromUtf8(config_get_string(global, "Basic", "SceneCollection")), "Fresh Twin");
    const QStringList twinUuids = uuids(collectionNamed("Fresh Twin"));
    ASSERT_EQ(twinUuids.size(), freshUuids.size());
    for (const QString &uuid : twinUuids)
        EXPECT_FALSE(freshUuids.contains(uuid)) << uuid.toStdString();
    EXPECT_EQ(uuids(collectionNamed("Fresh")), freshUuids);

    // Without a path or a name nothing is asked and nothing is made.
    const QStringList before = window->EnumSceneCollections();
    window->on_actionDupSceneCollection_triggered(QStringLiteral("Fixture"), QString());
    window->on_actionDupSceneCollection_triggered(QString(), collectionPath);
    EXPECT_EQ(window->EnumSceneCollections(), before);
}

TEST_F(MainWindowCore, ClosingTheDialogsClosesTheProjectorWindows)
{
    openWindow();
    QWidget *projector = window->OpenProjector(window->GetCurrentSceneSource(), -1, 1);
    ASSERT_NE(projector, nullptr);
    const QPointer<QWidget> guard(projector);
    ASSERT_EQ(window->OpenProjectors().size(), 1u);
    // The window is closed as the user closes it: the projector hears of its close.
    auto *shown = projector->findChild<RIRProjector *>();
    ASSERT_NE(shown, nullptr);
    QSignalSpy closed(shown, &RIRProjector::closeNotify);
    window->CloseDialogs();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(window->OpenProjectors().empty());
    EXPECT_TRUE(window->OpenProjectorRecords().empty());
    // Until it is deleted, a change of the stay-on-top setting does not show the closed window again.
    window->UpdateProjectorAlwaysOnTop(true);
    EXPECT_TRUE(guard.isNull() || !guard->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
}

TEST_F(MainWindowCore, TheFrontendReachesTheTransitionsAndOutputStatesOfTheWindow)
{
    QJsonObject collection = QJsonDocument::fromJson(kCollection).object();
    collection["transitions"] =
        QJsonArray{QJsonObject{{"name", "Slow Swipe"}, {"id", "swipe_transition"}, {"settings", QJsonObject{}}},
                   QJsonObject{{"name", "Quick Swipe"}, {"id", "swipe_transition"}, {"settings", QJsonObject{}}}};
    collection["current_transition"] = "Slow Swipe";
    collection["transition_duration"] = 700;
    writeFile(collectionPath, QJsonDocument(collection).toJson());
    openWindow();
    VEXSceneListView *dock = window->SceneDock();
    rir_source_t *slow = dock->FindTransition("Slow Swipe");
    rir_source_t *quick = dock->FindTransition("Quick Swipe");
    ASSERT_NE(slow, nullptr);
    ASSERT_NE(quick, nullptr);

    rir_source_t *current = rir_frontend_get_current_transition();
    EXPECT_EQ(current, slow);
    rir_source_release(current);
    EXPECT_EQ(rir_frontend_get_transition_duration(), 700);

    rir_frontend_source_list transitions = {};
    rir_frontend_get_transitions(&transitions);
    std::vector<rir_source_t *> listed;
    for (size_t i = 0; i < transitions.num; ++i)
        listed.push_back(transitions.array[i]);
    EXPECT_NE(std::find(listed.begin(), listed.end(), slow), listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(), quick), listed.end());
    rir_frontend_source_list_free(&transitions);

    rir_frontend_set_transition_duration(450);
    EXPECT_EQ(dock->GetTransitionDurationValue(), 450);
    rir_frontend_set_current_transition(quick);
    EXPECT_EQ(dock->GetCurrentTransition().Get(), quick);

    struct Answer
    {
        const char *what;
        bool answer;
        bool expected;
    };
    const Answer answers[] = {
        {"recording paused", rir_frontend_recording_paused(), false},
        {"replay buffer active", rir_frontend_replay_buffer_active(), false},
        {"preview enabled", rir_frontend_preview_enabled(), window->PreviewEnabled()},
    };
    for (const Answer &row : answers)
        EXPECT_EQ(row.answer, row.expected) << row.what;
    EXPECT_EQ(rir_frontend_get_system_tray(), static_cast<void *>(window->GetSystemTrayIcon()));
    // Before the outputs are set up there is no last recording to name.
    ASSERT_FALSE(bool(window->OutputHandler()));
    EXPECT_EQ(rir_frontend_get_last_recording(), nullptr);

    // The tools menu takes an added entry; saving waits while it is deferred.
    auto *action = static_cast<QAction *>(rir_frontend_add_tools_menu_qaction("Helper Tool"));
    ASSERT_NE(action, nullptr);
    EXPECT_TRUE(window->findChild<QMenu *>("menuTools")->actions().contains(action));
    const qint64 blocked = window->property("saveBlockCount").toLongLong();
    rir_frontend_defer_save_begin();
    EXPECT_EQ(window->property("saveBlockCount").toLongLong(), blocked + 1);
    rir_frontend_defer_save_end();
    EXPECT_EQ(window->property("saveBlockCount").toLongLong(), blocked);
}

// What the loading order lets a module see: its data before any source
// exists, then once the scenes stand with the current one chosen, then the
// scene events; the previews get the file's lock and scaling, and the save
// writes what the user made of them.
struct LoadStep
{
    std::string what;
    int scenes = 0;
    std::string current;
    long long moduleValue = 0;
    bool statisticsPaused = false;
};
std::vector<LoadStep> g_loadSteps;
ProductWindow *g_loadingWindow = nullptr;

int sceneCount()
{
    int count = 0;
    rir_enum_scenes(
        [](void *param, rir_source_t *) {
            ++*static_cast<int *>(param);
            return true;
        },
        &count);
    return count;
}

LoadStep loadStep(const char *what, rir_data_t *modules)
{
    LoadStep step{what, sceneCount(), {}, 0, g_loadingWindow && g_loadingWindow->statisticsPaused};
    if (g_loadingWindow)
        if (RIRSource scene = g_loadingWindow->GetCurrentSceneSource())
            step.current = rir_source_get_name(scene);
    if (rir_data_t *probe = modules ? rir_data_get_obj(modules, "probe") : nullptr) {
        step.moduleValue = rir_data_get_int(probe, "value");
        rir_data_release(probe);
    }
    return step;
}

void recordPreload(rir_data_t *data, bool, void *)
{
    g_loadSteps.push_back(loadStep("preload", data));
}

void recordLoadOrSave(rir_data_t *data, bool saving, void *)
{
    if (!saving)
        g_loadSteps.push_back(loadStep("load", data));
}

void recordSceneEvent(enum rir_frontend_event event, void *)
{
    if (event == RIR_FRONTEND_EVENT_SCENE_CHANGED)
        g_loadSteps.push_back(loadStep("scene changed", nullptr));
    else if (event == RIR_FRONTEND_EVENT_PREVIEW_SCENE_CHANGED)
        g_loadSteps.push_back(loadStep("preview scene changed", nullptr));
}

TEST_F(MainWindowCore, LoadingHandsModulesTheirDataInOrderAndRestoresThePreviewsLayout)
{
    QJsonObject collection = QJsonDocument::fromJson(kCollection).object();
    collection["modules"] = QJsonObject{{"probe", QJsonObject{{"value", 7}}}};
    collection["preview_locked"] = true;
    collection["scaling_enabled"] = true;
    collection["scaling_level"] = 3;
    collection["scaling_off_x"] = 12.5;
    collection["scaling_off_y"] = -4.0;
    collection["vertical_scaling_enabled"] = true;
    collection["vertical_scaling_level"] = -2;
    collection["vertical_scaling_off_x"] = 6.0;
    writeFile(collectionPath, QJsonDocument(collection).toJson());
    openWindow();
    // The first load makes the vertical preview, hidden, to take its own scaling.
    RIRBasicPreview *vertical = window->VerticalDisplay();
    ASSERT_NE(vertical, nullptr);
    EXPECT_FALSE(vertical->isVisible());
    EXPECT_TRUE(vertical->IsFixedScaling());
    EXPECT_EQ(vertical->GetScalingLevel(), -2);
    EXPECT_FLOAT_EQ(vertical->GetScrollX(), 6.0f);
    config_set_string(global, "Basic", "SceneCollection", "Elsewhere");

    g_loadingWindow = window;
    g_loadSteps.clear();
    rir_frontend_add_preload_callback(recordPreload, nullptr);
    rir_frontend_add_save_callback(recordLoadOrSave, nullptr);
    rir_frontend_add_event_callback(recordSceneEvent, nullptr);
    const auto stop = qScopeGuard([] {
        rir_frontend_remove_preload_callback(recordPreload, nullptr);
        rir_frontend_remove_save_callback(recordLoadOrSave, nullptr);
        rir_frontend_remove_event_callback(recordSceneEvent, nullptr);
        g_loadingWindow = nullptr;
    });
    window->ClearSceneData();
    window->statisticsSwitches = 0;
    window->Load(collectionPath.toUtf8().constData());
    EXPECT_FALSE(window->statisticsPaused) << "the statistics run again once the collection stands";
    EXPECT_EQ(window->statisticsSwitches, 2);

    std::vector<std::string> order;
    for (const LoadStep &step : g_loadSteps)
        order.push_back(step.what);
    ASSERT_EQ(order, (std::vector<std::string>{"preload", "load", "scene changed", "preview scene changed"}));
    EXPECT_EQ(g_loadSteps[0].scenes, 0) << "the modules' data comes before the sources";
    EXPECT_EQ(g_loadSteps[0].moduleValue, 7);
    EXPECT_TRUE(g_loadSteps[0].statisticsPaused) << "the sources load with the statistics paused";
    EXPECT_EQ(g_loadSteps[1].scenes, 2);
    EXPECT_EQ(g_loadSteps[1].current, "Main") << "the scene is chosen before the modules load";
    EXPECT_EQ(g_loadSteps[1].moduleValue, 7);
    EXPECT_EQ(g_loadSteps[2].current, "Main");
    EXPECT_FALSE(window->IsLoadingCollection());
    EXPECT_EQ(window->SaveBlockCount(), 0);
    EXPECT_STREQ(config_get_string(global, "Basic", "SceneCollection"), "Fixture") << "the file names its collection";
    EXPECT_STREQ(config_get_string(global, "Basic", "SceneCollectionFile"), "fixture");

    RIRBasicPreview *preview = window->Ui()->preview;
    EXPECT_TRUE(preview->UserLocked());
    EXPECT_TRUE(preview->Locked());
    EXPECT_TRUE(window->Ui()->actionLockPreview->isChecked());
    EXPECT_TRUE(preview->IsFixedScaling());
    EXPECT_EQ(preview->GetScalingLevel(), 3);
    EXPECT_FLOAT_EQ(preview->GetScrollX(), 12.5f);
    EXPECT_FLOAT_EQ(preview->GetScrollY(), -4.0f);

    // The user unlocks the preview and goes back to fitting it in the window.
    window->Ui()->actionLockPreview->trigger();
    window->Ui()->actionScaleWindow->trigger();
    window->SaveProjectNow();
    const QJsonObject saved = readJson(collectionPath);
    EXPECT_FALSE(saved.value("preview_locked").toBool());
    EXPECT_FALSE(saved.value("scaling_enabled").toBool());
    EXPECT_EQ(saved.value("modules").toObject().value("probe").toObject().value("value").toInt(), 7);
}

// A file with a "dualOutput" object loads that object: its modules' data, preview lock and
// scaling, not those at the top of the file.
TEST_F(MainWindowCore, AFileWithADualOutputObjectLoadsThatObject)
{
    QJsonObject top = QJsonDocument::fromJson(kCollection).object();
    QJsonObject dual = top;
    top["modules"] = QJsonObject{{"probe", QJsonObject{{"value", 7}}}};
    top["preview_locked"] = false;
    top["scaling_enabled"] = false;
    dual["modules"] = QJsonObject{{"probe", QJsonObject{{"value", 9}}}};
    dual["preview_locked"] = true;
    dual["scaling_enabled"] = true;
    dual["scaling_level"] = 4;
    top["dualOutput"] = dual;
    writeFile(collectionPath, QJsonDocument(top).toJson());
    openWindow();

    g_loadingWindow = window;
    g_loadSteps.clear();
    rir_frontend_add_preload_callback(recordPreload, nullptr);
    rir_frontend_add_save_callback(recordLoadOrSave, nullptr);
    const auto stop = qScopeGuard([] {
        rir_frontend_remove_preload_callback(recordPreload, nullptr);
        rir_frontend_remove_save_callback(recordLoadOrSave, nullptr);
        g_loadingWindow = nullptr;
    });
    window->ClearSceneData();
    window->Load(collectionPath.toUtf8().constData());
    ASSERT_GE(g_loadSteps.size(), 2u);
    EXPECT_EQ(g_loadSteps[0].what, "preload");
    EXPECT_EQ(g_loadSteps[0].moduleValue, 9);
    EXPECT_EQ(g_loadSteps[1].what, "load");
    EXPECT_EQ(g_loadSteps[1].moduleValue, 9);
    RIRBasicPreview *preview = window->Ui()->preview;
    EXPECT_TRUE(preview->UserLocked());
    EXPECT_TRUE(preview->IsFixedScaling());
    EXPECT_EQ(preview->GetScalingLevel(), 4);
    EXPECT_EQ(window->SaveBlockCount(), 0);
}

} // namespace

#include "main_window_core_test.moc"

// The canvas width when the collection is about to be saved for a migration.
uint32_t g_widthAtChanging = 0;

void noteCanvasAtChanging(enum rir_frontend_event event, void *)
{
    rir_video_info video = {};
    if (event == RIR_FRONTEND_EVENT_SCENE_COLLECTION_CHANGING && rir_get_video_info(&video))
        g_widthAtChanging = video.base_width;
}

TEST_F(MainWindowCore, RemigrationRefusesWhereItCannotAndOtherwiseReloadsWithAbsoluteCoordinates)
{
    struct Case
    {
        const char *name;
        const char *coordinates; // replaces the fixture's "version": 2
        QDialogButtonBox::StandardButton answer;
        const char *warning; // the refusal's text key; null when it asks
        bool reloads;
        uint32_t savedAtWidth; // the canvas while the migrating save runs
    };
    // A loaded collection always has absolute coordinates, whatever its file says: the migration
    // asks and saves on the canvas that runs.
    const Case cases[] = {
        {"relative file, no base size", R"("version": 2)", QDialogButtonBox::No, nullptr, false, 0},
        {"relative file, declined", R"("version": 2, "migration_resolution": {"x": 640, "y": 360})",
         QDialogButtonBox::No, nullptr, false, 0},
        {"relative file, accepted", R"("version": 2, "migration_resolution": {"x": 640, "y": 360})",
         QDialogButtonBox::Yes, nullptr, true, 320},
        {"absolute, accepted", R"("version": 1)", QDialogButtonBox::Yes, nullptr, true, 320},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray file = kCollection;
        file.replace(R"("version": 2)", c.coordinates);
        writeFile(collectionPath, file);
        openWindow();
        rir_frontend_add_event_callback(noteCanvasAtChanging, nullptr);
        const QByteArray before = vex::test::readFile(collectionPath);
        const bool wasAbsolute = window->CollectionState().absoluteCoordinates;
        EXPECT_TRUE(wasAbsolute);
        EXPECT_EQ(window->Ui()->actionRemigrateSceneCollection->text(),
                  QTStr("Basic.MainMenu.SceneCollection.Migrate"));
        g_events.clear();
        g_widthAtChanging = 0;

        int alerts = 0;
        QString message;
        vex::test::answerNextModal<VEXAlertView>(
            [&message, &c](VEXAlertView *alert) {
                message = alert->messageLabel()->text();
                const auto button = c.warning ? QDialogButtonBox::Ok : c.answer;
                alert->buttonBox()->button(button)->click();
            },
            &alerts);
        window->Ui()->actionRemigrateSceneCollection->trigger();
        EXPECT_EQ(alerts, 1);
        const QString asked = c.warning
                                  ? QTStr(c.warning)
                                  : QTStr("Basic.Main.RemigrateSceneCollection.Text").arg("Fixture").arg(320).arg(180);
        EXPECT_EQ(message, asked);

        rir_video_info video = {};
        ASSERT_TRUE(rir_get_video_info(&video));
        EXPECT_EQ(video.base_width, 320u) << "the configured canvas is back";
        EXPECT_EQ(video.base_height, 180u);
        if (!c.reloads) {
            EXPECT_TRUE(g_events.empty());
            EXPECT_EQ(vex::test::readFile(collectionPath), before) << "nothing saved";
            EXPECT_EQ(window->CollectionState().absoluteCoordinates, wasAbsolute);
        } else {
            std::vector<int> told;
            for (int event : g_events)
                if (event == RIR_FRONTEND_EVENT_SCENE_COLLECTION_CHANGING ||
                    event == RIR_FRONTEND_EVENT_SCENE_COLLECTION_LIST_CHANGED ||
                    event == RIR_FRONTEND_EVENT_SCENE_COLLECTION_CHANGED)
                    told.push_back(event);
            EXPECT_EQ(told, (std::vector<int>{RIR_FRONTEND_EVENT_SCENE_COLLECTION_CHANGING,
                                              RIR_FRONTEND_EVENT_SCENE_COLLECTION_LIST_CHANGED,
                                              RIR_FRONTEND_EVENT_SCENE_COLLECTION_CHANGED}));
            EXPECT_EQ(g_widthAtChanging, c.savedAtWidth);
            EXPECT_TRUE(window->CollectionState().absoluteCoordinates);
            EXPECT_EQ(currentSceneName(), QStringLiteral("Main")) << "the collection is loaded again";
            EXPECT_EQ(window->SceneDock()->FindItems(QStringLiteral("Second")).size(), 1);
            window->SaveProjectNow();
            const QJsonObject saved = readJson(collectionPath);
            EXPECT_EQ(saved.value("version").toInt(), 1) << "saved with absolute coordinates";
            EXPECT_EQ(saved.value("resolution").toObject().value("x").toInt(), 320);
            EXPECT_EQ(sceneNames(saved), (QStringList{"Main", "Second"}));
        }
        rir_frontend_remove_event_callback(noteCanvasAtChanging, nullptr);
        closeWindow();
    }
}

// Plug-ins read the flags the output handlers write on the outputs' threads, before the main window hears of them.
TEST_F(MainWindowCore, TheFrontendReadsTheOutputFlagsAsTheOutputsSetThem)
{
    openWindow();
    ASSERT_FALSE(bool(window->OutputHandler()));
    struct Flag
    {
        const char *what;
        std::atomic<bool> &flag;
        bool (*read)();
    };
    const Flag flags[] = {
        {"recording active", recording_active, &rir_frontend_recording_active},
        {"recording paused", recording_paused, &rir_frontend_recording_paused},
        {"replay buffer active", replaybuf_active, &rir_frontend_replay_buffer_active},
        {"virtual camera active", virtualcam_active, &rir_frontend_virtualcam_active},
        {"horizontal streaming active", streaming_active, &rir_frontend_streaming_active},
        {"vertical streaming active", streaming_active_v, &rir_frontend_streaming_active},
    };
    for (const Flag &row : flags) {
        SCOPED_TRACE(row.what);
        EXPECT_FALSE(row.read());
        std::thread([&] { row.flag.exchange(true); }).join();
        bool seen = false;
        std::thread([&] { seen = row.read(); }).join();
        EXPECT_TRUE(seen) << "read on another thread";
        EXPECT_TRUE(row.read()) << "read on the main thread";
        row.flag.exchange(false);
        EXPECT_FALSE(row.read());
    }
    EXPECT_FALSE(window->IsRecordingActive()) << "the window's own state waits for its started signal";
}
