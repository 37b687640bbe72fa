// The main window's scene-collection menu as a user drives it: a ".overlay"
// package chosen in the import dialog installs as a new listed collection
// and becomes current; the current collection exports from the menu as a
// package and as a collection file; the frontend's install call installs a
// template through the same registry; and every collection load tells once
// when a template-made collection uses a superseded source type.
#include <vex-studio-screenshot.h>
#include <VEXImporter.h>
#include <VEXSceneCollectionItem.h>
#include <VEXSceneCollectionListView.h>
#include <VEXSceneCollectionManagement.h>
#include <VEXSceneCollectionView.h>
#include <VEXSceneCollections.h>
#include <VEXSceneTemplateInstaller.h>
#include <VEXSceneitemMapManager.h>
#include <scene-collection-util.h>

#include <RIRApp.h>
#include <RIRBasic.h>
#include <VEXAlertView.h>
#include <VEXDialogButtonBox.h>
#include <VEXSceneItemView.h>
#include <VEXSceneListView.h>
#include <vex-frontend-paths.h>
#include <vex-modal-answer.h>
#include <vex-path.h>
#include <vex-rsm-paths.h>
#include <vex-test-files.h>

#include <rir/platform.h>
#include <rir/rir-hotkey.h>
#include <rir/rir-scene.h>
#include <rir/rir-video.h>
#include <rir/rir-source-info.h>
#include <rir/rir-vertical.h>
#include <rir/rir.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEnterEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

#include "vex-test-x11.h"

// Found by googletest through argument-dependent lookup, so a failed comparison of QString values
// prints readable text.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using vex::test::readJson;
using vex::test::writeFile;

// The test canvas. SetUp writes it into the profile as base and output size, and buildPackage
// divides pixel positions by it, so both have to use the same pair.
constexpr int kCX = 320;
constexpr int kCY = 180;

// The main window with its readiness query answered true unconditionally, so the tests need no
// further product start-up for it.
class ProductWindow : public RIRBasic
{
public:
    using RIRBasic::RIRBasic;

protected:
    bool IsProductWindowReady() const override { return true; }
};

// Source types that this test needs librir to know: the chat source, the
// type that supersedes it, and a colour; none draws anything.
void registerStandInTypes()
{
    for (const char *id : {"vexil_chat_source", "vexil_chatv2_source", "color_source_v3"}) {
        // A display name means the type is registered already, so a second registration of the
        // same id is avoided.
        if (rir_source_get_display_name(id))
            continue;
        // Zero-initialised, so callbacks not set below are null. The ids point at string literals
        // and stay valid after this function returns.
        rir_source_info info{};
        info.id = id;
        info.type = RIR_SOURCE_TYPE_INPUT;
        info.output_flags = RIR_SOURCE_VIDEO;
        info.get_name = [](void *) { return "chat"; };
        // Sources need a non-null data pointer. The address of one static int serves for them all,
        // which is why destroy has nothing to free.
        info.create = [](rir_data_t *, rir_source_t *) -> void * {
            static int data;
            return &data;
        };
        info.destroy = [](void *) {};
        info.get_width = [](void *) -> uint32_t { return 0; };
        info.get_height = [](void *) -> uint32_t { return 0; };
        rir_register_source(&info);
    }
}

QString userPath(const char *relative)
{
    return QString::fromStdString(GetAppConfigPathString(relative));
}

// A package folder: one scene "Stage" with a colour back and a colour box.
void buildPackage(const QString &folder)
{
    // Positions and scales are stored as fractions of the canvas. The box at x 40, y 30 becomes
    // 40/320 = 0.125 and 30/180 = 0.1667, and a scale of 1/320 by 1/180 stands for one canvas
    // pixel per source pixel.
    const auto slot = [](const char *id, const char *name, double x, double y, int w, int h, qint64 colour) {
        return QJsonObject{
            {"sceneNodeType", "item"},
            {"id", id},
            {"name", name},
            {"x", x / kCX},
            {"y", y / kCY},
            {"scaleX", 1.0 / kCX},
            {"scaleY", 1.0 / kCY},
            {"rotation", 0},
            {"visible", true},
            {"content", QJsonObject{{"nodeType", "ColorNode"},
                                    {"settings", QJsonObject{{"color", colour}, {"width", w}, {"height", h}}}}}};
    };
    // One scene with two slots, "Back" before "Box". The first test compares the installed items
    // and the slots exported again with this order.
    const QJsonObject config{
        {"nodeType", "RootNode"},
        {"schemaVersion", "1"},
        {"scenes",
         QJsonObject{
             {"nodeType", "ScenesNode"},
             {"items",
              QJsonArray{QJsonObject{
                  {"name", "Stage"},
                  {"sceneId", "stage"},
                  {"slots", QJsonObject{{"nodeType", "SlotsNode"},
                                        {"items", QJsonArray{slot("back", "Back", 0, 0, kCX, kCY, 0xFF5A3C28),
                                                             slot("box", "Box", 40, 30, 60, 40, 0xFF1E1EDC)}}}}}}}}},
        {"transition", QJsonObject{{"nodeType", "TransitionNode"},
                                   {"name", "Fade"},
                                   {"type", "fade_transition"},
                                   {"duration", 300},
                                   {"settings", QJsonObject{}}}},
    };
    writeFile(folder + "/config.json", QJsonDocument(config).toJson());
}

// A collection of scenes, each with colour items of the given names.
QByteArray scenesJson(const QString &name, const QList<QPair<QString, QStringList>> &sceneItems)
{
    QJsonArray sources;
    QJsonArray order;
    for (const auto &[scene, names] : sceneItems) {
        QJsonArray items;
        // Item ids start at 1 in every scene, and id_counter keeps the last one used. "Main" with
        // A and B gets the ids 1 and 2 and a counter of 2.
        int id = 0;
        for (const QString &item : names) {
            sources.append(QJsonObject{{"id", "color_source"}, {"versioned_id", "color_source_v3"}, {"name", item}});
            items.append(QJsonObject{{"name", item}, {"id", ++id}, {"visible", true}});
        }
        // The scene record follows the sources it shows and refers to them by name, so item names
        // have to be unique across the scenes of one call.
        sources.append(QJsonObject{{"id", "scene"},
                                   {"versioned_id", "scene"},
                                   {"name", scene},
                                   {"settings", QJsonObject{{"id_counter", id}, {"items", items}}}});
        order.append(QJsonObject{{"name", scene}});
    }
    // The first scene is the current one. An empty list gives an empty name instead of reading
    // past the end.
    const QString first = sceneItems.isEmpty() ? QString() : sceneItems.first().first;
    return QJsonDocument(QJsonObject{{"name", name},
                                     {"current_scene", first},
                                     {"current_program_scene", first},
                                     {"scene_order", order},
                                     {"sources", sources}})
        .toJson();
}

// Per canvas (0 horizontal, 1 vertical) the uuids of a scene's top-level items.
QList<QByteArray> uuidsOn(const char *sceneName, int display)
{
    // State for the C-style callback below, which cannot capture and receives this struct through
    // its void pointer.
    struct Walk
    {
        int display;
        QList<QByteArray> uuids;
    } walk{display, {}};
    // A missing scene leaves the list empty. The reference taken by the lookup is dropped when the
    // function returns.
    RIRSourceAutoRelease source = rir_get_source_by_name(sceneName);
    if (rir_scene_t *scene = rir_scene_from_source(source))
        vex_scene_enum_items_all(
            scene,
            [](rir_scene_t *, rir_sceneitem_t *item, void *param) {
                auto *w = static_cast<Walk *>(param);
                // Returning true goes on with the next item, so items of the other canvas are
                // skipped without ending the walk.
                if (vex_is_vertical_sceneitem(item) != w->display)
                    return true;
                rir_data_t *settings = rir_sceneitem_get_private_settings(item);
                // An item without a uuid adds an empty entry, not nothing, so the list's size
                // still counts the items. The bytes are copied before the settings are released.
                w->uuids.append(settings ? QByteArray(rir_data_get_string(settings, "uuid")) : QByteArray());
                rir_data_release(settings);
                return true;
            },
            &walk);
    // Sorted, so the lists of both canvases can be compared without regard to the order of the
    // items.
    std::sort(walk.uuids.begin(), walk.uuids.end());
    return walk.uuids;
}

// A collection of one scene holding sources of the given types; with
// fromTemplate unset the key is left out.
QByteArray collectionJson(const QString &name, const QStringList &sourceIds, std::optional<bool> fromTemplate)
{
    const QString scene = name + QStringLiteral(" scene");
    QJsonArray items;
    QJsonArray sources;
    int id = 0;
    for (const QString &sourceId : sourceIds) {
        // The running number keeps names apart even when a type is given twice: the first source
        // may be "vexil_chat_source 1". The same number serves as the item's id.
        const QString sourceName = QStringLiteral("%1 %2").arg(sourceId).arg(++id);
        sources.append(QJsonObject{{"id", sourceId}, {"versioned_id", sourceId}, {"name", sourceName}});
        items.append(QJsonObject{{"name", sourceName}, {"id", id}, {"visible", true}});
    }
    sources.append(QJsonObject{{"id", "scene"},
                               {"versioned_id", "scene"},
                               {"name", scene},
                               {"settings", QJsonObject{{"id_counter", id}, {"items", items}}}});
    QJsonObject collection{{"name", name},
                           {"current_scene", scene},
                           {"current_program_scene", scene},
                           {"scene_order", QJsonArray{QJsonObject{{"name", scene}}}},
                           {"sources", sources}};
    // Three states matter to the test: true, false and no key at all, which an empty optional
    // stands for.
    if (fromTemplate)
        collection.insert("fromSceneTemplate", *fromTemplate);
    return QJsonDocument(collection).toJson();
}

QString currentSceneName(RIRBasic *window)
{
    // The reference handed out here is released below, after the name has been copied into a
    // QString.
    rir_source_t *scene = window->GetCurrentScene();
    const QString name = scene ? QString::fromUtf8(rir_source_get_name(scene)) : QString();
    rir_source_release(scene);
    return name;
}

// The names of a scene's items in their order.
QStringList itemNames(const char *sceneName)
{
    QStringList names;
    RIRSourceAutoRelease source = rir_get_source_by_name(sceneName);
    if (rir_scene_t *scene = rir_scene_from_source(source))
        rir_scene_enum_items(
            scene,
            [](rir_scene_t *, rir_sceneitem_t *item, void *param) {
                // The source is only borrowed from the item, so it is not released here. Its name
                // is copied at once.
                static_cast<QStringList *>(param)->append(
                    QString::fromUtf8(rir_source_get_name(rir_sceneitem_get_source(item))));
                return true;
            },
            &names);
    return names;
}

// Answers the next file dialog as a user would: types the path into the file
// name field and presses Return.
void typeIntoFileDialog(const QString &path, QStringList *filters = nullptr)
{
    // Has to be called before the action that opens the dialog. The dialog runs modally inside
    // that action, so the answer must already be waiting.
    vex::test::answerNextModal<QFileDialog>([path, filters](QFileDialog *dialog) {
        if (filters)
            *filters = dialog->nameFilters();
        // This line edit belongs to Qt's own dialog. The suite switches native dialogs off so that
        // it can be found.
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (!edit) {
            // Closes the dialog when the field is missing. Otherwise the modal loop would keep the
            // test waiting.
            dialog->reject();
            return;
        }
        edit->setText(path);
        QTest::keyClick(edit, Qt::Key_Return);
    });
}

// Common ground of the tests: librir is started once for the suite, while each test gets an
// emptied scenes folder, its own global configuration and, through open(), its own main window.
// Alerts are answered automatically and their texts collected in alerts.
class CollectionMenu : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        // Needs librir running and comes before the first collection is loaded, since loading
        // creates sources of these types.
        registerStandInTypes();
        vex_set_config_path(GetAppConfigPath);
    }
    static void TearDownTestSuite() { rir_shutdown(); }

    void SetUp() override
    {
        scenes = vex_collection_scenes_folder();
        ASSERT_FALSE(scenes.isEmpty());
        // Deletes the scenes folder of whatever configuration home the process uses, with all its
        // content. Run these tests only where that home is disposable.
        QDir(scenes).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(scenes));
        // The manager window's own settings file would otherwise carry state over from the
        // previous test.
        QFile::remove(VEXSceneCollectionView::ConfigPath());
        ASSERT_EQ(config_open(&global, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        config_set_string(global, "Basic", "Profile", "Untitled");
        config_set_string(global, "Basic", "ProfileDir", "Untitled");
        SetGlobalConfig(global);
        // The profile named just above. %1 and %2 each occur twice, so base and output size are
        // equal and no scaling lies between them.
        writeFile(userPath("VexilRazeStudio/basic/profiles/Untitled/basic.ini"),
                  QStringLiteral("[General]\nName=Untitled\n[Video]\nBaseCX=%1\nBaseCY=%2\nOutputCX=%1\nOutputCY=%2\n"
                                 "FPSType=1\nFPSInt=30\n")
                      .arg(kCX)
                      .arg(kCY)
                      .toUtf8());
        // Every alert that runs is answered by this hook, so none blocks the test. The text is
        // recorded first, which lets a test check both which alerts came and how many.
        VEXAlertView::setRunHook([this](VEXAlertView *) {
            vex::test::answerNextModal<VEXAlertView>([this](VEXAlertView *box) {
                alerts << box->messageLabel()->text();
                // Tries the test's chosen button and falls back to OK. With Cancel chosen, a box
                // that offers only OK is still closed.
                for (auto button : {alertAnswer, QDialogButtonBox::Ok})
                    if (QPushButton *b = box->buttonBox()->button(button)) {
                        b->click();
                        return;
                    }
            });
        });
    }

    void TearDown() override
    {
        // The hook captures this fixture, so it has to go before the fixture does.
        VEXAlertView::setRunHook({});
        vex_set_dual_output_on(false);
        if (window) {
            // Scene data is cleared while the window still exists, and the window goes before the
            // global configuration it was opened with.
            window->ClearSceneData();
            window.reset();
        }
        // The global pointer is reset before the configuration is closed, so nothing can reach the
        // closed one through it.
        SetGlobalConfig(nullptr);
        config_close(global);
    }

    QString pathOf(const QString &file) const { return scenes + file + QStringLiteral(".json"); }

    // The main window with its registry, shown, on the configured collection.
    void open(const QString &name, const QString &file)
    {
        // Set before the window is built, because the start-up steps below work on the configured
        // collection.
        config_set_string(global, "Basic", "SceneCollection", name.toUtf8().constData());
        config_set_string(global, "Basic", "SceneCollectionFile", file.toUtf8().constData());
        window = std::make_unique<ProductWindow>();
        ASSERT_TRUE(window->InitBasicConfig());
        // The registry is made after the basic configuration and before InitSceneCollections.
        // LoadProfile follows last and loads the collection file.
        registry = new VEXSceneCollections(window.get());
        window->InitSceneCollections();
        const QByteArray current = pathOf(file).toUtf8();
        registry->LoadProfile(current.constData(), file.toUtf8().constData(), DefaultLoad);
        window->DeferSaveEnd();
        window->resize(1000, 700);
        window->show();
        // The tests send real mouse events to places in the window, so it has to be on screen
        // first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // Opens the menu bar's scene-collection menu with the pointer.
    QMenu *openCollectionMenu()
    {
        auto *menu = window->findChild<QMenu *>(QStringLiteral("sceneCollectionMenu"));
        // ASSERT works only in functions returning void. This one returns a pointer, so it checks
        // with EXPECT and leaves by hand.
        EXPECT_TRUE(menu);
        if (!menu)
            return nullptr;
        QMenuBar *bar = window->menuBar();
        // Clicks the middle of the menu's title in the menu bar, the way a user opens it, instead
        // of calling popup().
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(menu->menuAction()).center());
        EXPECT_TRUE(QTest::qWaitFor([&] { return menu->isVisible(); }, 10000));
        return menu;
    }

    // Clicks an entry of the scene-collection menu.
    void chooseFromCollectionMenu(QAction *action)
    {
        QMenu *menu = openCollectionMenu();
        ASSERT_TRUE(menu && action);
        // Asked for only once the menu is open and laid out. An empty rectangle means that the
        // action is not an entry of this menu.
        const QRect place = menu->actionGeometry(action);
        ASSERT_FALSE(place.isEmpty()) << action->text().toStdString();
        QTest::mouseClick(menu, Qt::LeftButton, {}, place.center());
    }

    void chooseFromCollectionMenu(const char *actionName)
    {
        // Looked up by object name in the whole window. An unknown name gives null, which the
        // other overload reports as a failure.
        chooseFromCollectionMenu(window->findChild<QAction *>(QLatin1String(actionName)));
    }

    // Runs what the load queued (the tip of a superseded source type).
    void settle()
    {
        // Several rounds, because handling one event may post the next. A single pass could return
        // before a tip queued by another queued call has appeared.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // Removed with the fixture after each test. It holds the global configuration, archives and
    // exported files.
    QTemporaryDir folder;
    QString scenes;
    config_t *global = nullptr;
    std::unique_ptr<ProductWindow> window;
    // Null until open() has run; tests call open() before they use it.
    VEXSceneCollections *registry = nullptr;
    QStringList alerts;
    QDialogButtonBox::StandardButton alertAnswer = QDialogButtonBox::Ok;
    // One instance for the whole process, so its state and connections can outlast a test.
    // Connections made in a test therefore need a context object that dies with it.
    VEXSceneTemplateInstaller *installer = VEXSceneTemplateInstaller::instance();
};

} // namespace

// Follows one collection through install, export as a package and export as a file. The later
// steps count on the state the earlier ones leave, so their order matters.
TEST_F(CollectionMenu, OverlayPackagesInstallFromTheMenuAndTheCollectionExportsBack)
{
    writeFile(pathOf("Home"), collectionJson("Home", {}, false));
    open("Home", "Home");
    // The baseline for the counts below: plus one after the install, still plus one after the
    // package export, plus two after the file export.
    const qsizetype listed = registry->GetDatas().size();
    // The manager window is shown first so that the check further down can see the install close
    // it.
    registry->ShowSceneCollectionView();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(registry->View()));

    // The package's config.json lies one folder below the archive's root.
    const QString source = folder.filePath("src/Pack");
    ASSERT_TRUE(QDir().mkpath(source));
    buildPackage(source);
    const QString archive = folder.filePath("Pack.overlay");
    QString error;
    ASSERT_TRUE(vex::rsm::zip(source, archive, &error)) << error.toStdString();

    // Import: the dialog offers the collection files (and no package while
    // the setting is off); a typed ".overlay" path installs the package.
    QStringList filters;
    // Armed before the menu click, since the click does not return until the file dialog has been
    // answered.
    typeIntoFileDialog(archive, &filters);
    chooseFromCollectionMenu("actionImportSceneCollection");
    // Waits on the registry's list, as unpacking and installing may go on after the menu click has
    // returned. If it times out, the collected alerts are printed as the reason.
    ASSERT_TRUE(QTest::qWaitFor([&] { return registry->SceneCollectionExists("Pack"); }, 30000))
        << alerts.join("; ").toStdString();
    EXPECT_EQ(filters, (QStringList{"JSON Files (*.json *.vsc *.bpres *.xml *.xconfig )"}));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join("; ").toStdString();
    EXPECT_EQ(registry->GetDatas().size(), listed + 1);
    // The new collection is expected at the front of the list, not at its end.
    const VEXSceneCollectionData installed = registry->GetDatas().front();
    EXPECT_EQ(installed.name, QStringLiteral("Pack"));
    EXPECT_TRUE(installed.current);
    // A collection installed from a package records no user file; its content lies in the scenes
    // folder.
    EXPECT_EQ(installed.userLocalPath, QString());
    EXPECT_EQ(vex_collection_current_name(), QStringLiteral("Pack"));
    EXPECT_EQ(registry->MenuButton()->GetText(), QStringLiteral("Pack"));
    EXPECT_EQ(currentSceneName(window.get()), QStringLiteral("Stage"));
    EXPECT_EQ(itemNames("Stage"), (QStringList{"Back", "Box"}));
    EXPECT_FALSE(registry->View()->isVisible()) << "an install closes the manager window";
    EXPECT_TRUE(installer->fromSceneTemplate());
    EXPECT_TRUE(QFile::exists(archive)) << "the chosen archive stays where it is";
    // "Home" was current when the install switched away, so its file must still hold a readable
    // collection with the old name.
    EXPECT_EQ(readJson(pathOf("Home")).value("name").toString(), QStringLiteral("Home")) << "the one left is saved";
    // The manager window lists the installed collection as current.
    registry->ShowSceneCollectionView();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(registry->View()));
    vex::test::saveScreenshot(registry->View(), QStringLiteral("collection-menu-template-installed"));
    registry->View()->hide();

    // Export as a package from the menu: the archive holds the scene back.
    bool finished = false;
    bool ok = false;
    // The window is the context object, so the connection goes with it in TearDown and the
    // captured locals are not used by a later export.
    QObject::connect(installer, &VEXSceneTemplateInstaller::exportFinished, window.get(), [&](bool result) {
        finished = true;
        ok = result;
    });
    const QString exported = folder.filePath("out/Again.overlay");
    // The target folder has to exist before its path is typed into the dialog.
    ASSERT_TRUE(QDir().mkpath(folder.filePath("out")));
    typeIntoFileDialog(exported);
    chooseFromCollectionMenu("actionExportSceneCollection");
    // The export ends with a signal, not with the menu click, and ok means nothing until finished
    // is set.
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, 60000));
    EXPECT_TRUE(ok);
    // No alert had come up to here, so the list must hold exactly this one message.
    EXPECT_EQ(alerts, (QStringList{"Export scene template success"}));
    const QString unpacked = folder.filePath("check");
    ASSERT_TRUE(vex::rsm::unzip(exported, unpacked, false, 100, 1 << 20, &error)) << error.toStdString();
    // The folder holding config.json is searched for, so the check does not fix how deep the
    // package nests it.
    const std::optional<QString> packageFolder =
        vex_find_subdir_contains_spec_file(unpacked, QStringLiteral("config.json"), Qt::CaseSensitive);
    ASSERT_TRUE(packageFolder);
    const QJsonObject config = readJson(*packageFolder + "/config.json");
    const QJsonArray sceneList = config.value("scenes").toObject().value("items").toArray();
    ASSERT_EQ(sceneList.size(), 1);
    EXPECT_EQ(sceneList.at(0).toObject().value("name").toString(), QStringLiteral("Stage"));
    QStringList slotNames;
    // Slot names are read in file order, and "Back" before "Box" proves that the stacking order
    // survives the round trip through install and export.
    for (const QJsonValue &slot : sceneList.at(0).toObject().value("slots").toObject().value("items").toArray())
        slotNames << slot.toObject().value("name").toString();
    EXPECT_EQ(slotNames, (QStringList{"Back", "Box"}));
    EXPECT_EQ(registry->GetDatas().size(), listed + 1) << "a package is not listed as a collection";

    // Export as a collection file from the menu: written and listed once more,
    // without a switch.
    const QString file = folder.filePath("out/Pack.vsc");
    // The typed extension decides the kind of export: ".overlay" gave a package above, ".vsc"
    // gives a collection file from the same menu entry.
    typeIntoFileDialog(file);
    chooseFromCollectionMenu("actionExportSceneCollection");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(file); }, 10000));
    EXPECT_EQ(readJson(file).value("name").toString(), QStringLiteral("Pack"));
    // The exported file becomes a second record, while the current collection stays the installed
    // one.
    EXPECT_EQ(registry->GetDatas().size(), listed + 2);
    EXPECT_EQ(vex_collection_current_name(), QStringLiteral("Pack"));

    // The manager window opens from the menu too.
    chooseFromCollectionMenu("actionSceneCollectionManagement");
    EXPECT_TRUE(QTest::qWaitFor([&] { return registry->View()->isVisible(); }, 10000));
}

// Installs from an unpacked folder through the frontend call, without dialog or archive. The
// result is known when the call returns, so no waiting is needed.
TEST_F(CollectionMenu, FrontendInstallCallInstallsGalleryTemplates)
{
    writeFile(pathOf("Home"), collectionJson("Home", {}, false));
    open("Home", "Home");
    const QString package = folder.filePath("gallery/Night");
    ASSERT_TRUE(QDir().mkpath(package));
    buildPackage(package);

    // A template of the canvas's shape and a version limit this program meets.
    SceneTemplateItem item;
    item.itemId = QStringLiteral("night-01");
    item.title = QStringLiteral("Night");
    item.folder = package;
    // A limit that any version from 0.0.0 upward meets.
    item.versionLimit = QStringLiteral(">= 0.0.0");
    // 1920 by 1080 and the canvas of 320 by 180 are both 16:9, so the shape gives no cause for an
    // alert.
    item.width = 1920;
    item.height = 1080;
    EXPECT_TRUE(vex_install_scene_template(item)) << alerts.join("; ").toStdString();
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join("; ").toStdString();
    EXPECT_TRUE(registry->SceneCollectionExists("Night"));
    EXPECT_EQ(vex_collection_current_name(), QStringLiteral("Night"));
    EXPECT_EQ(currentSceneName(window.get()), QStringLiteral("Stage"));

    // Refusals: a limit this program does not meet (the update question,
    // answered Cancel) and an empty folder; nothing is listed.
    const qsizetype listed = registry->GetDatas().size();
    alertAnswer = QDialogButtonBox::Cancel;
    item.title = QStringLiteral("Future");
    item.versionLimit = QStringLiteral(">= 999.0.0");
    EXPECT_FALSE(vex_install_scene_template(item));
    // With the limit removed, the empty folder is the one reason left to refuse, so the second
    // alert can be tied to it.
    item.versionLimit.clear();
    item.folder.clear();
    EXPECT_FALSE(vex_install_scene_template(item));
    // One alert per refusal, in the order of the calls: first the version limit, then the missing
    // folder.
    EXPECT_EQ(alerts,
              (QStringList{"SceneTemplate.Install.Source.Not.Found.Error", "SceneTemplate.Install.Common.Error"}));
    EXPECT_EQ(registry->GetDatas().size(), listed);
    EXPECT_EQ(vex_collection_current_name(), QStringLiteral("Night"));
}

TEST_F(CollectionMenu, EveryLoadTellsWhenATemplateCollectionUsesASupersededSource)
{
    // tip says whether the alert is expected, flag what the installer should report about the
    // collection's origin. They are separate because a template collection with current sources
    // has the flag but no tip.
    struct Case
    {
        const char *name;
        QStringList sourceIds;
        std::optional<bool> fromTemplate;
        bool tip;
        bool flag;
    };
    // "Old" shows that a missing key counts as template-made, and "Own" that an explicit false
    // silences the tip. In "Made" the superseded type sits beside its successor and still raises
    // the tip, while "Current" holds just the successor.
    const Case cases[] = {
        {"Old", {"vexil_chat_source"}, std::nullopt, true, true},
        {"Own", {"vexil_chat_source"}, false, false, false},
        {"Made", {"vexil_chat_source", "vexil_chatv2_source"}, true, true, true},
        {"Current", {"vexil_chatv2_source"}, true, false, true},
    };
    writeFile(pathOf("Home"), collectionJson("Home", {}, false));
    // Written before open(), so that the registry finds the files when it starts.
    for (const Case &c : cases)
        writeFile(pathOf(c.name), collectionJson(c.name, c.sourceIds, c.fromTemplate));
    open("Home", "Home");
    // The tip is queued by the load, so checking the alerts at once could pass before it had a
    // chance to appear.
    settle();
    ASSERT_TRUE(alerts.isEmpty());
    EXPECT_FALSE(installer->fromSceneTemplate());

    // Each collection is chosen in the popup under the menu button.
    VEXSceneCollectionListView *list = registry->Popup()->form()->listview;
    for (const Case &c : cases) {
        // Cleared for each case, so the comparison below also fails if a tip comes twice or is
        // left over from the case before.
        alerts.clear();
        registry->Popup()->show();
        VEXSceneCollectionItem *row = nullptr;
        const QList<VEXSceneCollectionData> records = list->GetDatas();
        // The row is found by name, since the list's order is not what this test is about.
        for (int i = 0; i < records.size(); ++i)
            if (records[i].name == QLatin1String(c.name))
                row = list->GetItemWidget(i);
        ASSERT_TRUE(row) << c.name;
        // The press alone makes the row switch collections; no release is sent.
        QTest::mousePress(row, Qt::LeftButton);
        settle();
        EXPECT_EQ(vex_collection_current_name(), QLatin1String(c.name));
        EXPECT_EQ(alerts, c.tip ? QStringList{"SceneTemplate.Install.Source.Has.Update.Tip"} : QStringList()) << c.name;
        EXPECT_EQ(installer->fromSceneTemplate(), c.flag) << c.name;
        // Closed so that the next case opens it afresh, as a user would.
        registry->Popup()->hide();
    }
}

// Checks twins after two kinds of change: a switch of the whole collection and a change of scene
// inside it.
TEST_F(CollectionMenu, MenuSwitchMarksTheListsAndTwinsFollowCollectionAndSceneChanges)
{
    writeFile(pathOf("Home"), scenesJson("Home", {{"Home scene", {}}}));
    writeFile(pathOf("Dual"), scenesJson("Dual", {{"Main", {"A", "B"}}, {"Side", {"C"}}}));
    open("Home", "Home");
    // Without the program's application object the twins follow this window.
    VEXSceneitemMapManager *manager = VEXSceneitemMapManager::Instance();
    // GetCurrentScene hands over a reference. The auto-release wrapper takes it and drops it at
    // the end of the expression, while the returned RIRSource holds one of its own.
    manager->setCurrentSceneProvider([this] { return RIRSource(RIRSourceAutoRelease(window->GetCurrentScene())); });
    // The manager is a singleton and the provider captures this fixture, so the provider must be
    // removed however the test ends.
    const auto restore = qScopeGuard([manager] { manager->setCurrentSceneProvider({}); });
    registry->ShowSceneCollectionView();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(registry->View()));
    auto *menu = window->findChild<QMenu *>(QStringLiteral("sceneCollectionMenu"));
    ASSERT_TRUE(menu);
    // Looks the entry up anew at each call, so no action pointer is kept across a switch that may
    // rebuild the menu.
    const auto entryOf = [&](const QString &name) -> QAction * {
        for (QAction *action : menu->actions())
            if (action->property("collection_name").toString() == name)
                return action;
        return nullptr;
    };
    // Collects every record marked as current. Comparing with a one-name list therefore also
    // catches an old mark left beside the new one.
    const auto markedIn = [](VEXSceneCollectionListView *list) {
        QStringList marked;
        for (const VEXSceneCollectionData &record : list->GetDatas())
            if (record.current)
                marked << record.name;
        return marked;
    };

    // Switching from the main menu's entries: the manager list, the popup and
    // the menu button mark the new collection; with dual output on every
    // horizontal item has a vertical twin of its own uuid after the switch.
    struct Case
    {
        QString target;
        bool dualOutput;
    };
    // "Dual" is loaded without twins, then with dual output on, then once more after twins may
    // have been saved. "Home" lies between, so every step is a real switch.
    const Case cases[] = {{"Dual", false}, {"Home", false}, {"Dual", true}, {"Home", true}, {"Dual", true}};
    for (const Case &c : cases) {
        // Set before the switch, because the twins are expected as part of loading the new
        // collection.
        vex_set_dual_output_on(c.dualOutput);
        chooseFromCollectionMenu(entryOf(c.target));
        ASSERT_TRUE(QTest::qWaitFor([&] { return vex_collection_current_name() == c.target; }, 10000))
            << c.target.toStdString();
        EXPECT_EQ(markedIn(registry->View()->form()->listView), QStringList{c.target});
        EXPECT_EQ(markedIn(registry->Popup()->form()->listview), QStringList{c.target});
        EXPECT_EQ(registry->MenuButton()->GetText(), c.target);
        // The entry is looked up again after the switch and has to carry the check mark itself.
        EXPECT_TRUE(entryOf(c.target) && entryOf(c.target)->isChecked());
        // "Home" has one scene without items, so there is nothing to pair.
        if (c.target != "Dual")
            continue;
        for (const char *scene : {"Main", "Side"}) {
            const QList<QByteArray> horizontal = uuidsOn(scene, 0);
            EXPECT_EQ(horizontal.size(), scene == QLatin1String("Main") ? 2 : 1) << scene;
            // Both lists are sorted, so equality means that each horizontal uuid has its twin.
            // With dual output off the vertical list must be empty.
            EXPECT_EQ(uuidsOn(scene, 1), c.dualOutput ? horizontal : QList<QByteArray>{}) << scene;
            // Uuids have 32 characters once twins were made. Before the first dual-output load the
            // items have none, so their entries are empty.
            for (const QByteArray &uuid : horizontal)
                EXPECT_EQ(uuid.size(), c.dualOutput ? 32 : 0) << scene;
        }
    }
    vex::test::saveScreenshot(registry->View(), QStringLiteral("collection-menu-switch-marked"));

    // An item added to a scene that is not shown gets its twin when the user
    // picks that scene in the scenes dock.
    ASSERT_EQ(currentSceneName(window.get()), QStringLiteral("Main"));
    RIRSourceAutoRelease side = rir_get_source_by_name("Side");
    RIRSourceAutoRelease colour = rir_source_create("color_source_v3", "D", nullptr, nullptr);
    ASSERT_TRUE(colour.Get());
    // Added straight to the scene while "Main" is shown. The returned item belongs to the scene
    // and is not released here.
    rir_sceneitem_t *added = rir_scene_add(rir_scene_from_source(side), colour);
    ASSERT_TRUE(added);
    EXPECT_EQ(uuidsOn("Side", 0).size(), 2);
    // Two horizontal items against one vertical: the scene that is not shown has not been given
    // the new twin yet, so the later match is due to the scene change.
    EXPECT_EQ(uuidsOn("Side", 1).size(), 1);
    VEXSceneListView *dock = window->SceneDock();
    ASSERT_TRUE(dock);
    const QList<VEXSceneItemView *> views = dock->FindItems(QStringLiteral("Side"));
    ASSERT_EQ(views.size(), 1);
    // No video runs here, so a fade would never end: the switch goes through the cut.
    QComboBox *transitions = dock->GetTransitionCombobox();
    ASSERT_TRUE(transitions);
    // The box shows translated names, so the entry is searched by the type's display name and not
    // by its id.
    const int cut = transitions->findText(QString::fromUtf8(rir_source_get_display_name("cut_transition")));
    ASSERT_GE(cut, 0);
    transitions->setCurrentIndex(cut);
    // A click on the scene's preview in the dock switches to it, the same path a user takes.
    QTest::mouseClick(views.front()->Display(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    ASSERT_TRUE(QTest::qWaitFor([&] { return currentSceneName(window.get()) == QStringLiteral("Side"); }, 10000));
    // The twin pass follows the scene change, told once the switch's transition has ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return uuidsOn("Side", 1) == uuidsOn("Side", 0); }, 10000));
    // Repeats the awaited condition so that a failure prints both lists, which the wait above
    // cannot do.
    EXPECT_EQ(uuidsOn("Side", 1), uuidsOn("Side", 0));
    // Equal lists could both lack the new item; the count rules that out.
    EXPECT_EQ(uuidsOn("Side", 1).size(), 2);
}

// Opens the importer three times, to cancel, to import all, and to import one again. Each round
// starts from the names that the round before left in the registry.
TEST_F(CollectionMenu, CollectionsOfOtherProgramsImportUnderFreeNames)
{
    writeFile(pathOf("Show"), scenesJson("Show", {{"Show scene", {}}}));
    open("Show", "Show");
    registry->ShowSceneCollectionView();
    VEXSceneCollectionView *view = registry->View();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    const qsizetype listed = registry->GetDatas().size();

    // RIR Studio's collections on this machine.
    char config[512];
    ASSERT_GT(os_get_config_path(config, sizeof(config), "rir-studio/basic/scenes/"), 0);
    const QString studio = QString::fromUtf8(config);
    // A collection reduced to a name, a current scene and an empty source list, enough for the
    // importer to recognise it.
    const auto studioFile = [&](const QString &file, const QString &name) {
        writeFile(
            studio + file,
            QJsonDocument(QJsonObject{{"name", name}, {"current_scene", "Stage"}, {"sources", QJsonArray{}}}).toJson());
    };
    // "Show" clashes with the open collection, "show" differs from it by case alone, and the two
    // "X" files clash with each other.
    studioFile("show.json", "Show");
    studioFile("show-lower.json", "show");
    studioFile("x1.json", "X");
    studioFile("x2.json", "X");
    studioFile("gone.json", "Gone");
    // Not valid JSON, to show how an unreadable file is listed and then fails to import.
    writeFile(studio + "broken.json", "{ not json");

    // The import-from-other action of the manager window's import tile.
    const auto openImporter = [&](std::function<void(VEXImporter *)> answer) {
        // Armed before the button is clicked, since the importer opens modally inside that click
        // and returns only when it has been answered.
        vex::test::answerNextModal<VEXImporter>(std::move(answer));
        auto *tile = view->findChild<QWidget *>(QStringLiteral("importButton"));
        ASSERT_TRUE(tile);
        // The tile shows its buttons while the pointer is over it, so an enter event is sent
        // instead of moving the real pointer.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), tile->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(tile, &enter);
        auto *other = tile->findChild<QPushButton *>(QStringLiteral("importFromOtherBtn"));
        ASSERT_TRUE(other && other->isVisible());
        QTest::mouseClick(other, Qt::LeftButton);
    };

    // Cancel: nothing is written or listed; a tick changes the label and the
    // OK button at once.
    QStringList programs;
    QStringList names;
    openImporter([&](VEXImporter *importer) {
        VEXImporterListView *list = importer->listView();
        EXPECT_EQ(importer->pages()->currentIndex(), 0);
        // Collected into lists outside the lambda, so that they can be checked after the dialog
        // has closed.
        for (const ImporterEntry &entry : list->GetDatas()) {
            programs << entry.program;
            names << entry.name;
        }
        EXPECT_FALSE(importer->okButton()->isEnabled());
        // isVisibleTo asks whether the label would show inside the importer, whatever the state of
        // the dialog on screen.
        EXPECT_FALSE(importer->selectionLabel()->isVisibleTo(importer));
        list->GetItemWidget(0)->checkBox()->click();
        list->GetItemWidget(1)->checkBox()->click();
        EXPECT_TRUE(importer->okButton()->isEnabled());
        EXPECT_EQ(importer->selectionLabel()->text(), "Scene.Collection.Importer.Scenes.Selected");
        EXPECT_TRUE(importer->selectionLabel()->isVisibleTo(importer));
        // Taking both ticks back has to disable OK again, so the button follows the count and not
        // merely the first click.
        list->GetItemWidget(0)->checkBox()->click();
        list->GetItemWidget(1)->checkBox()->click();
        EXPECT_FALSE(importer->okButton()->isEnabled());
        importer->findChild<QPushButton *>(QStringLiteral("Cancel"))->click();
    });
    EXPECT_EQ(registry->GetDatas().size(), listed);
    // Sorted, because the order in which the folder lists its files is not under test. Capitals
    // sort before small letters, which puts "show" last.
    names.sort();
    EXPECT_EQ(names, (QStringList{"Gone", "Null", "Show", "X", "X", "show"}));
    // Six files were written: five readable ones and the broken one.
    EXPECT_EQ(programs.count("RIRStudio"), 5);
    EXPECT_EQ(programs.count("Null"), 1) << "the broken file is listed without a program";

    // Everything ticked, and one file gone before OK: written under names
    // that clash with nothing, both warnings, the dialog still accepted.
    openImporter([&](VEXImporter *importer) {
        // Removed after the rows were built, so the importer still lists the file but no longer
        // finds it on OK.
        ASSERT_TRUE(QFile::remove(studio + "gone.json"));
        VEXImporterListView *list = importer->listView();
        for (int row = 0; row < list->GetDatas().size(); ++row)
            list->GetItemWidget(row)->checkBox()->click();
        vex::test::saveScreenshot(importer, QStringLiteral("collection-importer"));
        importer->okButton()->click();
    });
    // One warning for the file that is gone and one for the broken file, however many others
    // succeed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return alerts.size() == 2; }, 10000)) << alerts.join("; ").toStdString();
    EXPECT_EQ(alerts, (QStringList{"Scene.Collection.Import.NotFound", "Scene.Collection.Import.Error"}));
    QStringList imported;
    for (const VEXSceneCollectionData &record : registry->GetDatas()) {
        // Leaves out the collection that was open from the start. The path is compared too, so an
        // import wrongly named "Show" would still be seen.
        if (record.name == QLatin1String("Show") && record.path == pathOf("Show"))
            continue;
        imported << record.name;
        // The free name has to be in the written file as well as in the registry, otherwise
        // reloading the file would bring the clash back.
        EXPECT_EQ(readJson(record.path).value("name").toString(), record.name) << record.path.toStdString();
        EXPECT_TRUE(record.path.startsWith(scenes));
        EXPECT_EQ(record.userLocalPath, QString());
    }
    imported.sort();
    // "Show" was taken and becomes "Show (2)". The first "X" keeps its name and the second becomes
    // "X (2)". "show" stays, since names are compared with case. The missing and the broken file
    // add nothing.
    EXPECT_EQ(imported, (QStringList{"Show (2)", "X", "X (2)", "show"}));
    QStringList popupNames;
    for (const VEXSceneCollectionData &record : registry->Popup()->form()->listview->GetDatas())
        popupNames << record.name;
    for (const QString &name : imported)
        EXPECT_TRUE(popupNames.contains(name)) << name.toStdString();
    EXPECT_EQ(vex_collection_current_name(), QStringLiteral("Show")) << "an import does not switch";
    EXPECT_EQ(readJson(studio + "show.json").value("name").toString(), QStringLiteral("Show"))
        << "the other program's files are only read";

    // Shown again: nothing is ticked, and the names already taken count.
    openImporter([&](VEXImporter *importer) {
        VEXImporterListView *list = importer->listView();
        for (const ImporterEntry &entry : list->GetDatas())
            EXPECT_FALSE(entry.selected);
        // Ticks just the row whose name matches with case, so "show" stays unticked.
        for (int row = 0; row < list->GetDatas().size(); ++row)
            if (list->GetDatas().at(row).name == QLatin1String("Show"))
                list->GetItemWidget(row)->checkBox()->click();
        importer->okButton()->click();
    });
    // "Show" and "Show (2)" exist by now, so the next free name is "Show (3)".
    ASSERT_TRUE(QTest::qWaitFor([&] { return registry->SceneCollectionExists("Show (3)"); }, 10000));
}

namespace {

// Every key binding librir holds, as "hotkey name=key name".
QStringList boundKeys()
{
    QStringList bound;
    // The callback cannot capture, so the list travels through the void pointer. A binding of key
    // 1 to an item's show action reads "librir.show_scene_item.0=RIR_KEY_1".
    rir_enum_hotkey_bindings(
        [](void *data, size_t, rir_hotkey_binding_t *binding) {
            const rir_key_combination_t combination = rir_hotkey_binding_get_key_combination(binding);
            static_cast<QStringList *>(data)->append(
                QString::fromUtf8(rir_hotkey_get_name(rir_hotkey_binding_get_hotkey(binding))) + QLatin1Char('=') +
                QString::fromUtf8(rir_key_to_name(combination.key)));
            return true;
        },
        &bound);
    return bound;
}

// Returns the first record with the name, or an empty object when there is none, so isEmpty() on
// the result tests for absence.
QJsonObject recordNamed(const QJsonObject &collection, const QString &name)
{
    for (const QJsonValue &value : collection.value("sources").toArray())
        if (value.toObject().value("name").toString() == name)
            return value.toObject();
    return {};
}

} // namespace

// Builds the folders of several other programs, imports two collections through the window and
// then loads both, so the translated files are checked as JSON and as live scenes.
TEST_F(CollectionMenu, StreamlabsAndXSplitCollectionsImportFromTheImportWindowAndLoad)
{
    writeFile(pathOf("Home"), scenesJson("Home", {{"Home scene", {}}}));
    open("Home", "Home");
    registry->ShowSceneCollectionView();
    VEXSceneCollectionView *view = registry->View();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
    const qsizetype listed = registry->GetDatas().size();

    const auto configFolder = [](const char *name) {
        char path[512];
        EXPECT_GT(os_get_config_path(path, sizeof(path), name), 0);
        return QString::fromUtf8(path);
    };
    // The other programs' folders hold only what this test puts there.
    for (const char *other : {"rir-studio/basic/scenes/", "RIR/sceneCollection/", "slrir-client/SceneCollections/"})
        QDir(configFolder(other)).removeRecursively();
    const QString studio = configFolder("rir-studio/basic/scenes/") + "show.json";
    writeFile(studio,
              QJsonDocument(QJsonObject{{"name", "Show"}, {"current_scene", "S"}, {"sources", QJsonArray{}}}).toJson());
    const QString classic = configFolder("RIR/sceneCollection/") + "old.xconfig";
    // Gives the listing a file in a form that is not JSON. The row has to appear, but it is never
    // ticked.
    writeFile(classic, "scenes : {\r\n  S : {\r\n    class : Scene\r\n  }\r\n}\r\n");

    // Streamlabs: a collection named by the manifest, one it does not name,
    // one that is not a collection, and files that are not listed at all.
    const QString streamlabs = configFolder("slrir-client/SceneCollections/");
    // This format wraps its lists in an object with an "items" key; the helper adds that wrapper.
    const auto items = [](const QJsonArray &list) { return QJsonObject{{"items", list}}; };
    // Three sources with different ids share the name "Cam", and so does the scene below. librir
    // looks sources up by name, so the import has to tell the four apart.
    const auto colour = [](const char *id) {
        return QJsonObject{{"id", id},
                           {"type", "color_source_v3"},
                           {"name", "Cam"},
                           {"settings", QJsonObject{{"width", 40}, {"height", 30}}}};
    };
    // Control and the A key, expected further down as "RIR_KEY_A" with control set and the other
    // modifiers null.
    const QJsonObject mute{
        {"actionName", "TOGGLE_MUTE"},
        {"bindings", QJsonArray{QJsonObject{{"key", "KeyA"}, {"modifiers", QJsonObject{{"ctrl", true}}}}}}};
    const QJsonObject show{{"actionName", "TOGGLE_SOURCE_VISIBILITY_SHOW"},
                           {"bindings", QJsonArray{QJsonObject{{"key", "Digit1"}}}}};
    // The offset of 3 seconds is 3000000000 nanoseconds, more than the largest 32-bit signed value
    // of 2147483647, so the import has to clamp it.
    const QJsonObject screen{{"id", "mon"},
                             {"type", "screen_capture"},
                             {"name", "Screen"},
                             {"settings", QJsonObject{{"capture_source_list", "monitor:1"}}},
                             {"syncOffset", QJsonObject{{"sec", 3}, {"nsec", 0}}},
                             {"hotkeys", items({mute})}};
    // The scene shows cam-1, cam-2 and the screen but not cam-3, so one source is imported without
    // being used by any item.
    const QJsonObject scene{
        {"id", "scene-1"},
        {"name", "Cam"},
        {"sceneItems",
         items(
             {QJsonObject{{"sourceId", "cam-1"},
                          {"x", 10},
                          {"y", 20},
                          {"scaleX", 1},
                          {"scaleY", 1},
                          {"visible", true},
                          {"hotkeys", items({show})}},
              QJsonObject{{"sourceId", "cam-2"}, {"x", 0}, {"y", 0}, {"scaleX", 1}, {"scaleY", 1}, {"visible", true}},
              QJsonObject{{"sourceId", "mon"}, {"x", 0}, {"y", 0}, {"scaleX", 1}, {"scaleY", 1}, {"visible", true}}})}};
    writeFile(streamlabs + "main-1.json",
              QJsonDocument(QJsonObject{{"nodeType", "RootNode"},
                                        {"sources", items({colour("cam-1"), colour("cam-2"), colour("cam-3"), screen})},
                                        {"scenes", items({scene})}})
                  .toJson());
    // The manifest ties the file's base name "main-1" to the title "Main", which is the name the
    // importer should show.
    writeFile(streamlabs + "manifest.json",
              QJsonDocument(QJsonObject{{"collections", QJsonArray{QJsonObject{{"id", "main-1"}, {"name", "Main"}}}}})
                  .toJson());
    writeFile(streamlabs + "unnamed.json", R"({"nodeType": "RootNode"})");
    // Holds scenes, but its node type is not the root type, so it is listed without a program and
    // fails when imported.
    writeFile(streamlabs + "node.json", R"({"nodeType": "Node", "scenes": {"items": [{"name": "S"}]}})");
    // A hidden file and, below, a folder with a ".json" name: neither may appear as a row, and the
    // manifest may not either.
    writeFile(streamlabs + ".hidden.json", R"({"nodeType": "RootNode"})");
    ASSERT_TRUE(QDir().mkpath(streamlabs + "folder.json"));

    // XSplit: one presentation in the program-data folder.
    const QString data = folder.filePath("data");
    // The presentation is searched for in the system data folders, so the test's own folder is put
    // in front of them.
    setenv("XDG_DATA_DIRS", (data + ":/usr/local/share:/usr/share").toUtf8().constData(), 1);
    const auto restoreData = qScopeGuard([] { unsetenv("XDG_DATA_DIRS"); });
    const QString xsplit = data + "/SplitMediaLabs/XSplit/Presentation2.0/Placements.bpres";
    // The first placement has an empty name, and "Main" holds six items of different types. In
    // "Side" one item repeats srcid s1 and the other points to s3 through its item attribute,
    // which tests that sources are shared between scenes.
    writeFile(xsplit,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<configuration>\n"
              " <placement name=\"\" id=\"p0\"/>\n"
              " <placement name=\"Main\" id=\"p1\">\n"
              "  <item type=\"4\" srcid=\"s1\" cname=\"Logo\" item=\"C:\\pics\\logo.png\" pos_left=\"0.25\" "
              "pos_right=\"0.75\" pos_top=\"0\" pos_bottom=\"0.5\" visible=\"1\"/>\n"
              "  <item type=\"1\" srcid=\"s2\" cname=\"Clip\" item=\"C:\\v\\clip.mp4\" visible=\"1\"/>\n"
              "  <item type=\"2\" srcid=\"s3\" cname=\"Mic\" itemaudio=\"x\\wave:{ABC-12}\" visible=\"1\"/>\n"
              "  <item type=\"5\" srcid=\"s4\" cname=\"Desktop\" item=\"&lt;screen desktop=&quot;1&quot;/&gt;\" "
              "ScrCapShowMouse=\"1\" visible=\"1\"/>\n"
              "  <item type=\"7\" srcid=\"s5\" cname=\"Game\" "
              "item=\"&amp;lt;game imagename=&amp;quot;game.exe&amp;quot;/&amp;gt;\" visible=\"1\"/>\n"
              "  <item type=\"8\" srcid=\"s6\" cname=\"Title\" "
              "item='html:plugin:titleplg*{\"text\":\"Say \\\"hi\\\"\",\"color\":\"#ff8000\"}' visible=\"1\"/>\n"
              " </placement>\n"
              " <placement name=\"Side\" id=\"p2\">\n"
              "  <item type=\"4\" srcid=\"s1\" cname=\"Logo again\" visible=\"1\"/>\n"
              "  <item type=\"11\" srcid=\"r1\" item=\"s3\" visible=\"1\"/>\n"
              " </placement>\n"
              "</configuration>\n");

    const auto openImporter = [&](std::function<void(VEXImporter *)> answer) {
        vex::test::answerNextModal<VEXImporter>(std::move(answer));
        auto *tile = view->findChild<QWidget *>(QStringLiteral("importButton"));
        ASSERT_TRUE(tile);
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), tile->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(tile, &enter);
        auto *other = tile->findChild<QPushButton *>(QStringLiteral("importFromOtherBtn"));
        ASSERT_TRUE(other && other->isVisible());
        QTest::mouseClick(other, Qt::LeftButton);
    };

    // Listed in the importers' order; the rows show the program and the
    // name each importer reads. The collection that is no collection is
    // listed without a program; ticking it and the two others imports the
    // two and tells of the one failure.
    QList<ImporterEntry> rows;
    openImporter([&](VEXImporter *importer) {
        VEXImporterListView *list = importer->listView();
        // Copied, so the rows can be checked after the dialog and its list have closed.
        rows = list->GetDatas();
        // The list lays its rows out once events run.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return rows.size() > 1 && list->GetItemWidget(1) && list->GetItemWidget(1)->y() > 0; }, 5000));
        vex::test::saveScreenshot(importer, QStringLiteral("importer-other-programs-listed"));
        for (int row = 0; row < rows.size(); ++row) {
            // Chosen by file name, because the order of the three rows from the same folder is not
            // fixed.
            const QString file = QFileInfo(rows.at(row).path).fileName();
            if (file == "main-1.json" || file == "node.json" || file == "Placements.bpres")
                QTest::mouseClick(list->GetItemWidget(row)->checkBox(), Qt::LeftButton);
        }
        EXPECT_EQ(list->GetSelectedCount(), 3);
        vex::test::saveScreenshot(importer, QStringLiteral("importer-other-programs-ticked"));
        QTest::mouseClick(importer->okButton(), Qt::LeftButton);
    });
    // One JSON collection, one classic file, three rows from the manifest's folder and one
    // presentation.
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows.at(0).path, studio);
    EXPECT_EQ(rows.at(1).path, classic);
    EXPECT_EQ(rows.at(1).program, "RIRClassic");
    QStringList streamlabsRows;
    for (int row = 2; row < 5; ++row)
        streamlabsRows << QFileInfo(rows.at(row).path).fileName() + " " + rows.at(row).program + " " +
                              rows.at(row).name;
    // Only the order between importers is checked by position; the rows within this folder are
    // sorted before they are compared.
    streamlabsRows.sort();
    EXPECT_EQ(streamlabsRows, (QStringList{"main-1.json Streamlabs Main", "node.json Null Null",
                                           "unnamed.json Streamlabs Unknown Streamlabs Import"}));
    EXPECT_EQ(rows.at(5).path, xsplit);
    EXPECT_EQ(rows.at(5).program, "XSplitBroadcaster");
    EXPECT_EQ(rows.at(5).name, "XSplit Import");

    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.isEmpty(); }, 10000));
    // Three rows were ticked and one of them cannot be converted, so exactly one error is told
    // while the other two go through.
    EXPECT_EQ(alerts, QStringList{"Scene.Collection.Import.Error"});
    ASSERT_TRUE(registry->SceneCollectionExists("Main"));
    ASSERT_TRUE(registry->SceneCollectionExists("XSplit Import"));
    EXPECT_EQ(registry->GetDatas().size(), listed + 2) << "nothing made of the file that is no collection";
    // The registry chose the file names, so the paths are taken from its records and not put
    // together here.
    QString mainFile;
    QString xsplitFile;
    for (const VEXSceneCollectionData &record : registry->GetDatas()) {
        if (record.name == "Main")
            mainFile = record.path;
        if (record.name == "XSplit Import")
            xsplitFile = record.path;
    }

    // The Streamlabs collection as written: unique names, the monitor's
    // capture kind and its hotkeys, the clamped offset.
    const QJsonObject main = readJson(mainFile);
    QStringList names;
    for (const QJsonValue &value : main.value("sources").toArray())
        names << value.toObject().value("name").toString();
    // Names are given in file order: the three colour sources become "Cam", "Cam(1)" and "Cam(2)".
    // The scene comes last and is left with "Cam(3)".
    EXPECT_EQ(names, (QStringList{"Cam", "Cam(1)", "Cam(2)", "Screen", "Cam(3)"}));
    const QJsonObject monitor = recordNamed(main, "Screen");
    EXPECT_EQ(monitor.value("id").toString(), "monitor_capture");
    // "monitor:1" loses the word before the colon and keeps ":1".
    EXPECT_EQ(monitor.value("settings").toObject().value("monitor").toString(), ":1");
    EXPECT_EQ(monitor.value("sync").toInteger(), 2147483647);
    EXPECT_EQ(monitor.value("hotkeys").toObject(),
              (QJsonObject{{"librir.mute", QJsonArray{QJsonObject{{"key", "RIR_KEY_A"},
                                                                  {"control", true},
                                                                  {"shift", QJsonValue::Null},
                                                                  {"command", QJsonValue::Null},
                                                                  {"alt", QJsonValue::Null}}}}}));

    // Chosen from the main window's menu it loads: its scene shows its
    // items, and the item's hotkey is bound to its key. (The presentation
    // is switched to from the manager's list further on.)
    const auto switchTo = [&](const QString &name) {
        // Switches by a double click on the manager's list, the second way to change collections
        // besides the main menu.
        VEXSceneCollectionListView *list = view->form()->listView;
        const QList<VEXSceneCollectionData> records = list->GetDatas();
        for (int row = 0; row < records.size(); ++row)
            if (records[row].name == name)
                QTest::mouseDClick(list->GetItemWidget(row), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return vex_collection_current_name() == name; }, 10000))
            << name.toStdString();
    };
    QMenu *menu = window->findChild<QMenu *>(QStringLiteral("sceneCollectionMenu"));
    ASSERT_TRUE(menu);
    QAction *mainEntry = nullptr;
    // Goes by the property that carries the collection's name, not by the visible text of the
    // entry.
    for (QAction *action : menu->actions())
        if (action->property("collection_name").toString() == QLatin1String("Main"))
            mainEntry = action;
    ASSERT_TRUE(mainEntry) << "the main window's collection menu lists the imported collections";
    chooseFromCollectionMenu(mainEntry);
    ASSERT_TRUE(QTest::qWaitFor([&] { return vex_collection_current_name() == QStringLiteral("Main"); }, 10000));
    EXPECT_EQ(currentSceneName(window.get()), "Cam(3)");
    QStringList shown = itemNames("Cam(3)");
    shown.sort();
    // "Cam(2)" is missing here because no item of the scene refers to cam-3.
    EXPECT_EQ(shown, (QStringList{"Cam", "Cam(1)", "Screen"}));
    // All four sources must exist in librir after the load, also the one that no scene shows.
    for (const char *source : {"Cam", "Cam(1)", "Cam(2)", "Screen"})
        EXPECT_TRUE(RIRSourceAutoRelease(rir_get_source_by_name(source)).Get()) << source;
    // librir names an item's hotkeys by the item's id; the first item, id 0, shows Cam.
    EXPECT_TRUE(boundKeys().contains("librir.show_scene_item.0=RIR_KEY_1")) << boundKeys().join(", ").toStdString();

    // The XSplit presentation: its kinds translated, one source for two
    // items of one XSplit source, the items placed on this canvas.
    const QJsonObject presentation = readJson(xsplitFile);
    // The placement with the empty name is passed over; the first named one becomes the current
    // scene.
    EXPECT_EQ(presentation.value("current_scene").toString(), "Main");
    EXPECT_EQ(recordNamed(presentation, "Mic").value("id").toString(), "coreaudio_input_capture");
    EXPECT_EQ(recordNamed(presentation, "Game").value("id").toString(), "syphon-input");
    EXPECT_EQ(recordNamed(presentation, "Title").value("id").toString(), "text_ft2_source");
    // "#ff8000" read as one number: 255 * 65536 + 128 * 256 = 16744448.
    EXPECT_EQ(recordNamed(presentation, "Title").value("settings").toObject().value("color").toInteger(), 16744448);
    // "Logo again" has the same srcid as "Logo", so no second source is made and its item shows
    // the first.
    EXPECT_TRUE(recordNamed(presentation, "Logo again").isEmpty());
    const QJsonArray mainItems =
        recordNamed(presentation, "Main").value("settings").toObject().value("items").toArray();
    ASSERT_EQ(mainItems.size(), 6);
    rir_video_info video{};
    // Without running video the expected sizes fall back to 1920 by 1080.
    const bool hasVideo = rir_get_video_info(&video);
    const double width = hasVideo ? video.base_width : 1920;
    const double height = hasVideo ? video.base_height : 1080;
    // The left edge is 0.25 and the right edge 0.75 of the width. On a canvas 1920 wide that is x
    // 480 with bounds 960 wide, and the bottom edge of 0.5 gives 540 of 1080 lines.
    EXPECT_EQ(mainItems.at(0).toObject().value("pos").toObject(), (QJsonObject{{"x", width / 4}, {"y", 0}}));
    EXPECT_EQ(mainItems.at(0).toObject().value("bounds").toObject(),
              (QJsonObject{{"x", width / 2}, {"y", height / 2}}));
    switchTo("XSplit Import");
    EXPECT_EQ(currentSceneName(window.get()), "Main");
    shown = itemNames("Side");
    shown.sort();
    // "Logo" comes from the shared srcid and "Mic" from the item that refers to s3.
    EXPECT_EQ(shown, (QStringList{"Logo", "Mic"}));
    vex::test::saveScreenshot(view, QStringLiteral("importer-imported-collections"));

    // A damaged presentation chosen from the menu's import: the failure is
    // told, and nothing is written, listed or switched.
    alerts.clear();
    // Replaces the fixture's hook for the rest of this test, to take a picture of the alert before
    // it is closed. TearDown clears it like the other.
    VEXAlertView::setRunHook([this](VEXAlertView *) {
        vex::test::answerNextModal<VEXAlertView>([this](VEXAlertView *box) {
            alerts << box->messageLabel()->text();
            vex::test::saveScreenshot(box, QStringLiteral("importer-damaged-presentation"));
            box->buttonBox()->button(QDialogButtonBox::Ok)->click();
        });
    });
    const QString damaged = folder.filePath("damaged.bpres");
    // The XML stops inside an element, so parsing fails after the opening parts have already been
    // read.
    writeFile(damaged, "<configuration>\n <placement name=\"A\" id=\"1\">\n  <item type=\"4\"\n");
    // Taken before the import, so the comparison below shows that the failure left no half-written
    // file behind.
    const QStringList filesBefore = QDir(scenes).entryList({"*.json"}, QDir::Files);
    typeIntoFileDialog(damaged);
    chooseFromCollectionMenu("actionImportSceneCollection");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !alerts.isEmpty(); }, 10000));
    EXPECT_EQ(alerts, QStringList{"Scene.Collection.Import.Error"});
    // Still the two collections imported earlier, and the current one has not changed either.
    EXPECT_EQ(registry->GetDatas().size(), listed + 2);
    EXPECT_EQ(QDir(scenes).entryList({"*.json"}, QDir::Files), filesBefore);
    EXPECT_EQ(vex_collection_current_name(), QStringLiteral("XSplit Import"));
}
