// The item twins of dual output: the map's file format, the twin pass over a
// scene with plain items and a group, and a table of edits after each of
// which every horizontal item has exactly its own vertical twin, found both
// ways; the map goes through the main window's save, clear and load, and a
// saved vertical layout comes back through the load, the twin passes and the
// save unchanged.
#include <VEXSceneCollections.h>
#include <VEXSceneitemMapManager.h>
#include <scene-collection-util.h>
#include <vex-performance.h>

#include <RIRApp.h>
#include <RIRBasic.h>

#include <rir/rir-source.h>
#include <rir/rir-vertical.h>
#include <rir/rir-vertical-reference.h>
#include <rir/rir.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <functional>

// GoogleTest finds this overload by argument-dependent lookup, which searches the namespace of
// QString. It therefore has to stay in the global namespace, ahead of the anonymous one below.
// With it, a failed comparison of strings prints quoted text.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Reports itself ready without waiting for anything, so a test can load, save and clear
// collections through an otherwise unchanged main window.
class ProductWindow : public RIRBasic
{
public:
    using RIRBasic::RIRBasic;

protected:
    bool IsProductWindowReady() const override { return true; }
};

// The QByteArray copies the text out of the settings before they are released, so the result does
// not depend on them. An item without private settings gives an empty uuid.
QByteArray uuidOf(rir_sceneitem_t *item)
{
    rir_data_t *settings = rir_sceneitem_get_private_settings(item);
    const QByteArray uuid = settings ? QByteArray(rir_data_get_string(settings, "uuid")) : QByteArray();
    rir_data_release(settings);
    return uuid;
}

// Works as uuidOf does, for whichever key of the item's private settings the caller names.
QByteArray stringOf(rir_sceneitem_t *item, const char *key)
{
    rir_data_t *settings = rir_sceneitem_get_private_settings(item);
    const QByteArray value = settings ? QByteArray(rir_data_get_string(settings, key)) : QByteArray();
    rir_data_release(settings);
    return value;
}

// The top-level items of a scene on one canvas.
QList<rir_sceneitem_t *> itemsOf(rir_scene_t *scene, int display)
{
    // The callback is passed as a plain function pointer, so its lambda cannot capture. The wanted
    // canvas and the growing list travel through the void pointer instead.
    struct Walk
    {
        int display;
        QList<rir_sceneitem_t *> items;
    } walk{display, {}};
    vex_scene_enum_items_all(
        scene,
        [](rir_scene_t *, rir_sceneitem_t *item, void *param) {
            auto *w = static_cast<Walk *>(param);
            // The canvas is compared as a number: 0 selects horizontal items and 1 vertical ones,
            // so callers pass exactly these two values.
            if (vex_is_vertical_sceneitem(item) == w->display)
                w->items.append(item);
            return true;
        },
        &walk);
    return walk.items;
}

// Takes the map in the form it is saved in. The array is hung into a holder object because the
// JSON text is made from an object, then parsed again so that tests compare values and not
// formatting. The array from saveConfig belongs to the caller, hence its own release beside the
// holder's.
QJsonArray mapsJson(VEXSceneitemMapManager *manager)
{
    rir_data_array_t *array = manager->saveConfig();
    rir_data_t *holder = rir_data_create();
    rir_data_set_array(holder, "maps", array);
    const QJsonArray json = QJsonDocument::fromJson(rir_data_get_json(holder)).object().value("maps").toArray();
    rir_data_release(holder);
    rir_data_array_release(array);
    return json;
}

// The core is started once for the suite, while each test gets its own temporary folder, global
// config and window. The map manager is one shared instance that lives on between tests, so
// whatever a test leaves in it has to be cleared or put back before the next one.
class ItemTwins : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr)); }
    static void TearDownTestSuite() { rir_shutdown(); }

    void SetUp() override
    {
        // File names are appended to this path by plain concatenation, so it has to end with a
        // separator. The folder is emptied first, so no collection left by an earlier test can be
        // picked up.
        scenes = vex_collection_scenes_folder();
        QDir(scenes).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(scenes));
        ASSERT_EQ(config_open(&global, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        // Both values match the Twins.json and the collection name that openShow writes and loads.
        config_set_string(global, "Basic", "SceneCollection", "Twins");
        config_set_string(global, "Basic", "SceneCollectionFile", "Twins");
        SetGlobalConfig(global);
        manager = VEXSceneitemMapManager::Instance();
        // The scene is looked up by name at each call and not held here, so the provider still
        // finds Show after a reload has replaced it. The auto-release wrapper gives back the
        // reference the lookup took, while the returned RIRSource holds its own.
        manager->setCurrentSceneProvider(
            [] { return RIRSource(RIRSourceAutoRelease(rir_get_source_by_name("Show"))); });
        // Set before a window exists, so a collection opened by a test is already loaded with dual
        // output on.
        vex_set_dual_output_on(true);
    }

    void TearDown() override
    {
        // Tests that work on the manager alone never open a window. Where there is one, its scenes
        // are cleared while it still exists.
        if (window) {
            window->ClearSceneData();
            window.reset();
        }
        // The manager outlives the test, so its state and the provider are taken back here. The
        // global config is detached before it is closed, so that nothing can reach it through the
        // global pointer afterwards.
        manager->clearSource();
        manager->setCurrentSceneProvider({});
        vex_set_dual_output_on(false);
        SetGlobalConfig(nullptr);
        config_close(global);
    }

    // The main window on a collection of one scene, Show, holding colour
    // sources A, B and C as items.
    void openShow()
    {
        QJsonArray sources{QJsonObject{{"id", "scene"},
                                       {"versioned_id", "scene"},
                                       {"name", "Show"},
                                       {"settings", QJsonObject{{"id_counter", 0}, {"items", QJsonArray{}}}}}};
        // D and E are written as sources only. Tests turn D into a new or grouped item, and E into
        // the item of a nested scene.
        for (const char *name : {"A", "B", "C", "D", "E"})
            sources.append(QJsonObject{{"id", "color_source"},
                                       {"versioned_id", "color_source_v3"},
                                       {"name", name},
                                       {"settings", QJsonObject{{"width", 32}, {"height", 32}}}});
        QFile file(scenes + "Twins.json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            QJsonDocument(QJsonObject{{"name", "Twins"}, {"current_scene", "Show"}, {"sources", sources}}).toJson());
        // Closing flushes the text to disk before LoadProfile reads the same path.
        file.close();
        window = std::make_unique<ProductWindow>();
        registry = new VEXSceneCollections(window.get());
        registry->InitSceneCollections();
        registry->LoadProfile((scenes + "Twins.json").toUtf8().constData(), "Twins", DefaultLoad);
        window->DeferSaveEnd();
        // The references taken here end with the statement, so show is a borrowed pointer that is
        // valid only while the collection keeps the scene. After ClearSceneData it has to be
        // fetched again before use.
        show = rir_scene_from_source(RIRSource(RIRSourceAutoRelease(rir_get_source_by_name("Show"))));
        ASSERT_TRUE(show);
        for (const char *name : {"A", "B", "C"})
            add(name);
    }

    // Adds another item for an existing source to Show. The reference from the lookup is released
    // once the scene has the item, and the returned item is borrowed from the scene.
    rir_sceneitem_t *add(const char *name)
    {
        rir_source_t *source = rir_get_source_by_name(name);
        rir_sceneitem_t *item = rir_scene_add(show, source);
        rir_source_release(source);
        return item;
    }

    // Gives the first item on the canvas whose source has this name, or null if there is none.
    // Tests use the null to prove that a twin is gone.
    rir_sceneitem_t *find(const char *name, int display)
    {
        for (rir_sceneitem_t *item : itemsOf(show, display))
            if (QByteArray(rir_source_get_name(rir_sceneitem_get_source(item))) == name)
                return item;
        return nullptr;
    }

    // Every horizontal plain item has exactly one twin of its own source and
    // uuid, found both ways; no vertical plain item is left without one.
    void expectConsistent(const char *step)
    {
        SCOPED_TRACE(step);
        int plain = 0;
        for (rir_sceneitem_t *item : itemsOf(show, 0)) {
            // A group is paired through a reference scene and not by a plain twin, so it is left
            // out here and checked in its own test.
            if (rir_sceneitem_is_group(item))
                continue;
            ++plain;
            RIRSceneItem twin = manager->getVerticalSceneitem(item);
            // A failed assertion leaves only this helper, so the calling test runs on. The step
            // name traced above tells which call failed.
            ASSERT_TRUE(twin) << rir_source_get_name(rir_sceneitem_get_source(item));
            EXPECT_EQ(vex_is_vertical_sceneitem(twin), 1);
            EXPECT_EQ(rir_sceneitem_get_source(twin), rir_sceneitem_get_source(item));
            EXPECT_FALSE(uuidOf(item).isEmpty());
            EXPECT_EQ(uuidOf(twin), uuidOf(item));
            // Leading back to the very same item also proves that no two items share a twin, since
            // a shared twin could lead back to only one of them.
            EXPECT_EQ(manager->getHorizontalSceneitem(twin).Get(), item);
        }
        // With a distinct twin proven for each plain item, equal counts rule out leftovers: three
        // items and four vertical ones would mean an orphan or a second twin. The mapped vertical
        // item that stands for a group is not counted, just as the group itself was not.
        int verticalPlain = 0;
        for (rir_sceneitem_t *item : itemsOf(show, 1))
            if (!VEXSceneitemMapManager::isMappedVerticalSceneItem(item))
                ++verticalPlain;
        EXPECT_EQ(verticalPlain, plain);
    }

    QTemporaryDir folder;
    QString scenes;
    config_t *global = nullptr;
    std::unique_ptr<ProductWindow> window;
    VEXSceneCollections *registry = nullptr;
    VEXSceneitemMapManager *manager = nullptr;
    // Borrowed from the loaded collection and set by openShow; it dangles once the scene data is
    // cleared.
    rir_scene_t *show = nullptr;
};

} // namespace

// Covers which entries survive a load and how they are written back. The key 007-abc comes back as
// 7-abc, so the id is read as a number. Id 0, an empty uuid and an empty vertical id are dropped,
// as are an owner without a name and one without pairs. A uuid may itself hold a dash, as in
// 12-ab-cd, and an entry with two keys is written as two entries. The result is in text order,
// which puts 7-abc last.
TEST_F(ItemTwins, SceneitemMapsReadAndWriteTheirKeys)
{
    const QByteArray collection = R"({"sceneitemMaps": [
        {"sceneName": "Show", "maps": [{"007-abc": "31"}, {"0-abc": "4", "12-": "5"}, {"12-ab-cd": "6", "13-x": ""},
                                       {"14-y": "8", "15-z": "9"}]},
        {"sceneName": "", "maps": [{"1-q": "2"}]},
        {"sceneName": "Group", "maps": []}]})";
    rir_data_t *data = rir_data_create_from_json(collection.constData());
    manager->clearConfig();
    manager->loadConfig(RIRData(data));
    rir_data_release(data);
    const QJsonArray expected = QJsonDocument::fromJson(R"([
        {"sceneName": "Show", "maps": [{"12-ab-cd": "6"}, {"14-y": "8"}, {"15-z": "9"}, {"7-abc": "31"}]}])")
                                    .array();
    EXPECT_EQ(mapsJson(manager), expected);
    EXPECT_EQ(manager->findVerticalItem("Show", 7, "abc"), 31);
    EXPECT_EQ(manager->findVerticalItem("Show", 31, "abc"), 7) << "a vertical item finds its horizontal one";
    // An owner without an entry gives -1, which cannot be mistaken for an item id.
    EXPECT_EQ(manager->findVerticalItem("Nobody", 7, "abc"), -1);
    // This test opens no window, and the manager is shared, so the pairs are removed by hand.
    manager->clearConfig();
}

TEST_F(ItemTwins, DualOutputGivesTwinsAndEditsKeepTheMapRight)
{
    openShow();
    int made = 0;
    // The slot writes to a local by reference while the manager outlives the test, so the guard
    // below has to disconnect it on every way out, a failed assertion included. Only signals that
    // carry a vertical item are counted.
    const QMetaObject::Connection counting =
        QObject::connect(manager, &VEXSceneitemMapManager::duplicateItemSuccess, manager,
                         [&](RIRSceneItem, RIRSceneItem vertical) { made += vertical ? 1 : 0; });
    const auto stopCounting = qScopeGuard([&] { QObject::disconnect(counting); });
    manager->switchToDualOutputModeForAllScenes();
    // One twin for each of A, B and C; D and E are not items yet.
    EXPECT_EQ(made, 3);
    expectConsistent("dual output on");
    const QByteArray uuidA = uuidOf(find("A", 0));
    EXPECT_EQ(uuidA.size(), 32);

    // One row of the table: the edit to apply, and the number of twins the pass after it has to
    // make.
    struct Edit
    {
        const char *name;
        std::function<void()> apply;
        int twinsMade;
    };
    // The rows build on each other, so their order matters. Starting from A, B and C, the second
    // row adds D, the third takes B away, the fourth remakes only the twin of A, and the fifth
    // removes C. The reordering in the last row therefore works on A and D.
    const Edit edits[] = {
        {"a second pass changes nothing", [] {}, 0},
        {"a new item", [&] { add("D"); }, 1},
        {"an item removed through the map",
         [&] {
             // The map is told while the item is still alive, as it needs the item to find the
             // pair. Only then is the item taken out of the scene.
             rir_sceneitem_t *b = find("B", 0);
             manager->removeItem(b, false);
             rir_sceneitem_remove(b);
         },
         0},
        {"a twin deleted on its own is made again", [&] { rir_sceneitem_remove(find("A", 1)); }, 1},
        {"an item removed behind the map leaves an orphan that goes", [&] { rir_sceneitem_remove(find("C", 0)); }, 0},
        {"items reordered by the source list",
         [&] {
             // Prepending turns the current order round, so the manager is handed a real change.
             // The null beside each item means that it lies in no group.
             QList<rir_sceneitem_order_info> order;
             for (rir_sceneitem_t *item : itemsOf(show, 0))
                 order.prepend({nullptr, item});
             const QList<rir_sceneitem_order_info> result = manager->reorderItems(show, order);
             // Each item comes back with its twin, so two items give four entries: the twins at
             // indices 0 and 2, the items at 1 and 3.
             ASSERT_EQ(result.size(), order.size() * 2);
             for (qsizetype i = 0; i < result.size(); i += 2)
                 EXPECT_EQ(vex_is_vertical_sceneitem(result[i].item), 1) << "twin before its item";
         },
         0},
    };
    for (const Edit &edit : edits) {
        // The count starts anew for each row, since twinsMade speaks of one pass only.
        made = 0;
        edit.apply();
        manager->switchToDualOutputMode();
        EXPECT_EQ(made, edit.twinsMade) << edit.name;
        expectConsistent(edit.name);
    }
    EXPECT_EQ(find("B", 1), nullptr);
    EXPECT_EQ(find("C", 1), nullptr) << "the orphan twin is removed";

    // The map goes with the collection: saved, emptied with the scene data,
    // and loaded back with the vertical items, which stay paired.
    const QJsonArray before = mapsJson(manager);
    window->SaveProjectNow();
    QFile file(scenes + "Twins.json");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QJsonDocument::fromJson(file.readAll()).object().value("sceneitemMaps").toArray(), before);
    file.close();
    // This destroys the scene that show points to, which is why show is fetched again after the
    // load.
    window->ClearSceneData();
    EXPECT_TRUE(manager->twinMaps().isEmpty());
    window->Load((scenes + "Twins.json").toUtf8().constData());
    show = rir_scene_from_source(RIRSource(RIRSourceAutoRelease(rir_get_source_by_name("Show"))));
    ASSERT_TRUE(show);
    // The keys are built from item ids, so the pairs are of use only if the load gives the items
    // the same ids again. The pass below, which makes nothing, and the check after it prove that
    // it does.
    EXPECT_EQ(mapsJson(manager), before);
    made = 0;
    manager->switchToDualOutputModeForAllScenes();
    EXPECT_EQ(made, 0) << "loaded twins are paired already";
    expectConsistent("after a reload");

    // A renamed scene keeps its pairs under the new name.
    RIRSource showSource(rir_scene_get_source(show));
    rir_source_set_name(showSource, "Renamed show");
    // The source already has its new name here, so the old one has to be handed over for the map
    // to find the entry.
    manager->renameConfig(showSource, "Show", "Renamed show");
    EXPECT_FALSE(manager->twinMaps().contains("Show"));
    // Show is the only owner in this test, so the first element of the snapshot holds its pairs:
    // two of them, for A and D.
    EXPECT_EQ(manager->twinMaps().value("Renamed show").size(), before.at(0).toObject().value("maps").toArray().size());
}

TEST_F(ItemTwins, AGroupGetsAReferenceSceneAndItsChildrenTheirTwins)
{
    openShow();
    rir_sceneitem_t *d = add("D");
    // The function takes an array of items and a count, so the address of the one pointer serves
    // as an array of length one. D lies inside G from here on and is no longer a top-level item of
    // Show.
    rir_sceneitem_t *group = rir_scene_insert_group(show, "G", &d, 1);
    ASSERT_TRUE(group);
    {
        // The whole-collection pass is measured by its own timing scope.
        vex::performance::VEXFunctionStats root(nullptr, "twins test", __FILE__, __LINE__, "");
        manager->switchToDualOutputModeForAllScenes();
        // Scopes opened during the pass hang below root, so their names are read before root
        // itself ends with the block.
        QStringList timed;
        for (const auto &child : root.data()->children())
            timed << QString::fromStdString(child->function());
        EXPECT_TRUE(timed.contains("switchToDualOutputModeForAllScenes")) << timed.join(',').toStdString();
    }

    ASSERT_EQ(manager->referenceSceneNames().size(), 1);
    const QString referenceName = manager->referenceSceneNames().front();
    EXPECT_TRUE(referenceName.startsWith("G-"));
    // A group has two vertical counterparts. This one lies on Show's own vertical canvas and keeps
    // the names of the reference scene and the group in its settings. The one found by
    // getVerticalSceneitem below lies in the reference scene, shows the group's own source and
    // shares its uuid.
    RIRSceneItem direct = manager->getCurVerticalSceneitem(group);
    ASSERT_TRUE(direct);
    EXPECT_EQ(stringOf(direct, "referenceSceneName"), referenceName.toUtf8());
    EXPECT_EQ(stringOf(direct, "referenceGroupName"), QByteArray("G"));
    EXPECT_TRUE(rir_sceneitem_visible(direct));
    RIRSceneItem inner = manager->getVerticalSceneitem(group);
    ASSERT_TRUE(inner);
    EXPECT_EQ(rir_sceneitem_get_source(inner), rir_sceneitem_get_source(group));
    EXPECT_EQ(stringOf(inner, "sceneName"), QByteArray("Show"));
    EXPECT_EQ(uuidOf(inner), uuidOf(group));

    // The reference scene is recorded as shown by the scene, and binding the reference scenes
    // records it so again after someone else took it; Show's own vertical canvas stays its own.
    rir_scene_t *reference = rir_sceneitem_get_scene(inner);
    ASSERT_TRUE(reference);
    // The returned pointer is no longer backed by a reference of its own, so it serves for
    // comparing addresses and nothing else.
    auto ownerOf = [&] {
        RIRSourceAutoRelease owner(vex_vertical_reference_scene_owner(reference));
        return owner.Get();
    };
    EXPECT_EQ(ownerOf(), rir_scene_get_source(show));
    RIRSceneAutoRelease stranger(rir_scene_create("Stranger"));
    // Makes another scene the recorded owner, so that the next check can tell a fresh binding from
    // one that was merely never touched.
    vex_bind_vertical_reference_scene(stranger, reference);
    ASSERT_EQ(ownerOf(), rir_scene_get_source(stranger.Get()));
    manager->bindMappedVerticalItemHotkeys();
    EXPECT_EQ(ownerOf(), rir_scene_get_source(show));
    rir_source_remove(rir_scene_get_source(stranger.Get()));
    EXPECT_NE(rir_sceneitem_get_scene(direct), reference) << "the group's twin lies on Show's own canvas";

    // The child's twin lies on the group's vertical canvas and is paired under the group.
    RIRSceneItem childTwin = manager->getVerticalSceneitem(d);
    ASSERT_TRUE(childTwin);
    EXPECT_EQ(vex_is_vertical_sceneitem(childTwin), 1);
    EXPECT_EQ(uuidOf(childTwin), uuidOf(d));
    // The pair is kept under the group's name and not under Show, since the group is what holds D.
    EXPECT_TRUE(manager->twinMaps().contains("G"));
    expectConsistent("with a group");
    // Counts the whole vertical canvas, the group's twin included, which the check of plain items
    // leaves out. A second twin for the group would show up here.
    const int before = int(itemsOf(show, 1).size());
    manager->switchToDualOutputModeForAllScenes();
    EXPECT_EQ(int(itemsOf(show, 1).size()), before) << "each twin is settled once";

    // Removing the group takes its twin, reference scene and pairs along.
    manager->removeItem(group, false);
    rir_sceneitem_remove(group);
    EXPECT_TRUE(manager->referenceSceneNames().isEmpty());
    EXPECT_FALSE(manager->twinMaps().contains("G"));
    expectConsistent("group removed");
}

// A nested scene's items get their twins before the item showing that scene,
// whose twin shows the same scene; with dual output off nothing is made.
TEST_F(ItemTwins, ANestedScenesItemsGetTheirTwinsFirst)
{
    openShow();
    RIRSceneAutoRelease inner(rir_scene_create("Inner"));
    ASSERT_TRUE(inner.Get());
    RIRSourceAutoRelease e(rir_get_source_by_name("E"));
    rir_sceneitem_t *innerItem = rir_scene_add(inner.Get(), e.Get());
    rir_sceneitem_t *nested = rir_scene_add(show, rir_scene_get_source(inner.Get()));
    ASSERT_TRUE(innerItem && nested);

    // Keeps the horizontal items in the order in which their twins were made, so positions in the
    // list can be compared below.
    QList<rir_sceneitem_t *> made;
    const QMetaObject::Connection recording =
        QObject::connect(manager, &VEXSceneitemMapManager::duplicateItemSuccess, manager,
                         [&](RIRSceneItem horizontal, RIRSceneItem vertical) {
                             if (vertical)
                                 made.append(horizontal);
                         });
    const auto stopRecording = qScopeGuard([&] { QObject::disconnect(recording); });
    // The pass is run with dual output off first, when Show and Inner have no twins at all, so
    // anything it made would be seen at once.
    vex_set_dual_output_on(false);
    manager->switchToDualOutputMode();
    EXPECT_TRUE(made.isEmpty()) << "dual output off";
    EXPECT_TRUE(itemsOf(show, 1).isEmpty());
    vex_set_dual_output_on(true);

    manager->switchToDualOutputMode();
    ASSERT_TRUE(made.contains(innerItem));
    ASSERT_TRUE(made.contains(nested));
    EXPECT_LT(made.indexOf(innerItem), made.indexOf(nested)) << "the nested scene's item first";
    RIRSceneItem nestedTwin = manager->getVerticalSceneitem(nested);
    ASSERT_TRUE(nestedTwin);
    EXPECT_EQ(rir_sceneitem_get_source(nestedTwin), rir_scene_get_source(inner.Get()));
    EXPECT_EQ(uuidOf(nestedTwin), uuidOf(nested));
    // The twin of E lies on Inner's vertical canvas and not on Show's, so the nested scene is
    // paired under its own name.
    const QList<rir_sceneitem_t *> innerTwins = itemsOf(inner.Get(), 1);
    ASSERT_EQ(innerTwins.size(), 1);
    EXPECT_EQ(rir_sceneitem_get_source(innerTwins.front()), e.Get());
    EXPECT_EQ(uuidOf(innerTwins.front()), uuidOf(innerItem));
    EXPECT_TRUE(manager->twinMaps().contains("Inner"));
    // Inner was made by the test and is no part of the collection file, so the test removes it
    // together with the item showing it.
    rir_sceneitem_remove(nested);
    rir_source_remove(rir_scene_get_source(inner.Get()));
}

// Renaming an owner moves its pairs and the names vertical items keep of it;
// an owner without pairs is left alone, names included.
TEST_F(ItemTwins, RenamesMoveTheOwnersPairsAndTheVerticalNames)
{
    openShow();
    rir_sceneitem_t *d = add("D");
    rir_sceneitem_t *group = rir_scene_insert_group(show, "G", &d, 1);
    ASSERT_TRUE(group);
    manager->switchToDualOutputModeForAllScenes();
    RIRSceneItem direct = manager->getCurVerticalSceneitem(group);
    RIRSceneItem inner = manager->getVerticalSceneitem(group);
    ASSERT_TRUE(direct);
    ASSERT_TRUE(inner);
    RIRSource groupSource(rir_sceneitem_get_source(group));
    RIRSource showSource(rir_scene_get_source(show));
    // A copy of all pairs, needed because the first row of the table deletes those of Show and the
    // second has to bring them back.
    const ItemTwinMaps whole = manager->twinMaps();

    // One renaming and the state expected after it. A null ownerAfter means that no entry may
    // appear under the new name.
    struct Rename
    {
        const char *name;
        std::function<void()> before;
        RIRSource source;
        const char *from;
        const char *to;
        const char *ownerAfter;
        QByteArray groupNameAfter;
        QByteArray sceneNameAfter;
    };
    // The rows run in order and share state. Show has no pairs at first, so its renaming changes
    // nothing. With the pairs restored, G becomes H and then Show becomes Stage, each changing
    // only the name that refers to it. The empty name in the last row is refused, so Stage stays.
    // Only the map is told here; the sources keep their names.
    const Rename renames[] = {
        {"a scene without pairs", [&] { manager->removeConfig("Show"); }, showSource, "Show", "Stage", nullptr, "G",
         "Show"},
        {"a group", [&] { manager->addConfig(whole); }, groupSource, "G", "H", "H", "H", "Show"},
        {"a scene", [] {}, showSource, "Show", "Stage", "Stage", "H", "Stage"},
        {"an empty new name", [] {}, showSource, "Stage", "", "Stage", "H", "Stage"},
    };
    for (const Rename &rename : renames) {
        SCOPED_TRACE(rename.name);
        rename.before();
        manager->renameConfig(rename.source, rename.from, rename.to);
        if (rename.ownerAfter) {
            EXPECT_TRUE(manager->twinMaps().contains(rename.ownerAfter));
            // Where the renaming is refused, the old name is also the one expected afterwards, so
            // its absence must not be demanded.
            if (QByteArray(rename.from) != rename.ownerAfter) {
                EXPECT_FALSE(manager->twinMaps().contains(rename.from));
            }
        } else {
            EXPECT_FALSE(manager->twinMaps().contains(rename.to));
        }
        // The two names live on different items: the group's name on the twin in Show, the scene's
        // name on the one in the reference scene.
        EXPECT_EQ(stringOf(direct, "referenceGroupName"), rename.groupNameAfter);
        EXPECT_EQ(stringOf(inner, "sceneName"), rename.sceneNameAfter);
    }
}

// The lookups and upkeep where a pair, a twin or an owner is missing.
TEST_F(ItemTwins, LookupsAndUpkeepWithoutAPairChangeNothing)
{
    openShow();
    rir_sceneitem_t *a = find("A", 0);
    ASSERT_TRUE(a);
    // No twin pass runs in this test, so the item gets a known uuid by hand for the pairs and
    // lookups below.
    rir_data_t *settings = rir_sceneitem_get_private_settings(a);
    rir_data_set_string(settings, "uuid", "aaaa");
    rir_data_release(settings);
    RIRSource showSource(rir_scene_get_source(show));
    const qint64 id = rir_sceneitem_get_id(a);

    // An unknown scene name counts as locked.
    EXPECT_TRUE(manager->getMappedVerticalSceneItemLocked("no such scene"));
    EXPECT_FALSE(manager->getMappedVerticalSceneItem(nullptr));
    EXPECT_FALSE(manager->getVerticalSceneitem(RIRSceneItem()));
    EXPECT_FALSE(manager->getVerticalSceneitem(a)) << "no pair, no twin";
    // The first value tells two failures apart: -1 when no pair is recorded, and -2 when there is
    // a pair but its vertical item cannot be found.
    EXPECT_EQ(manager->findItemByHorizontalId("Show", showSource, id, "aaaa").first, -1);
    // Show has no item with the id 999, so this pair leads nowhere.
    manager->addConfig("Show", "aaaa", id, 999);
    EXPECT_EQ(manager->findItemByHorizontalId("Show", showSource, id, "aaaa").first, -2) << "paired, twin gone";
    EXPECT_FALSE(manager->getVerticalSceneitem(a));

    // Grouping for an owner without entry, and reordering without twins.
    const ItemTwinMaps before = manager->twinMaps();
    manager->groupItems("Nobody", "G", {a});
    EXPECT_EQ(manager->twinMaps(), before);
    // Show has an entry, unlike Nobody above, so an entry for G is made. B has no pair to move
    // into it, and the pair of A stays under Show.
    manager->groupItems("Show", "G", {find("B", 0)});
    EXPECT_TRUE(manager->twinMaps().contains("G"));
    EXPECT_TRUE(manager->twinMaps().value("G").isEmpty()) << "items without pairs leave the group empty";
    EXPECT_EQ(manager->twinMaps().value("Show"), before.value("Show"));
    // Neither item has a twin, so the list comes back as it was given: two entries, not four.
    QList<rir_sceneitem_order_info> order{{nullptr, find("B", 0)}, {nullptr, find("C", 0)}};
    const QList<rir_sceneitem_order_info> result = manager->reorderItems(show, order);
    ASSERT_EQ(result.size(), order.size());
    for (qsizetype i = 0; i < order.size(); ++i)
        EXPECT_EQ(result[i].item, order[i].item);

    // A group removed without a twin loses its flag and its pairs only.
    rir_sceneitem_t *d = add("D");
    rir_sceneitem_t *group = rir_scene_insert_group(show, "G", &d, 1);
    ASSERT_TRUE(group);
    rir_data_t *groupSettings = rir_sceneitem_get_private_settings(group);
    // Set by hand so that removeItem has a flag to clear. The settings are held until it has been
    // read again after the call.
    rir_data_set_bool(groupSettings, "groupSelectedWithDualOutput", true);
    manager->removeItem(group, false);
    EXPECT_FALSE(rir_data_get_bool(groupSettings, "groupSelectedWithDualOutput"));
    rir_data_release(groupSettings);
    EXPECT_FALSE(manager->twinMaps().contains("G"));
    EXPECT_EQ(manager->twinMaps().value("Show"), before.value("Show"));
    // A, B, C and the group make four; D lies inside the group and is not counted.
    EXPECT_EQ(itemsOf(show, 0).size(), 4) << "the group itself stays for its caller to remove";
}

// The dual-output-on event before a collection is loaded only marks that
// dual output was on; the off event leaves the mark.
TEST_F(ItemTwins, DualOutputEventsMarkThatDualOutputWasOn)
{
    // TearDown does not reset this mark, so the old value is put back for the tests that follow.
    const bool opened = manager->getDualOutputOpened();
    const auto restore = qScopeGuard([&] { manager->setDualOutputOpened(opened); });
    manager->setDualOutputOpened(false);
    manager->clearConfig();
    // The mark was false just before, so this event alone can have set it. The map staying empty
    // shows that no pairs were recorded along the way.
    handleVexilEvent(vex_frontend_event(26), {}, manager);
    EXPECT_TRUE(manager->getDualOutputOpened());
    EXPECT_TRUE(manager->twinMaps().isEmpty());
    handleVexilEvent(vex_frontend_event(27), {}, manager);
    EXPECT_TRUE(manager->getDualOutputOpened());
    handleVexilEvent(vex_frontend_event(25), {}, manager);
    EXPECT_TRUE(manager->getDualOutputOpened());

    // Saved vertical data stays when nothing new is loaded or found.
    rir_data_t *collection = rir_data_create_from_json(
        R"({"verticalSceneitemsInfo": [{"uuid": "u1", "info": {"visible": false}}, {"info": {}}]})");
    rir_data_array_t *infos = rir_data_get_array(collection, "verticalSceneitemsInfo");
    // The second entry has no uuid and is kept under an empty one. The null array in the next call
    // must not wipe what was loaded here.
    manager->loadVerticalSceneitemInfo(infos);
    manager->loadVerticalSceneitemInfo(nullptr);
    // These references go before the save, so the manager has to hold on to the loaded data by
    // itself.
    rir_data_array_release(infos);
    rir_data_release(collection);
    rir_data_array_t *saved = manager->saveVerticalSceneitemInfo();
    rir_data_t *holder = rir_data_create();
    rir_data_set_array(holder, "infos", saved);
    const QJsonArray json = QJsonDocument::fromJson(rir_data_get_json(holder)).object().value("infos").toArray();
    rir_data_release(holder);
    rir_data_array_release(saved);
    QStringList uuids;
    for (const QJsonValue &entry : json)
        uuids << entry.toObject().value("uuid").toString();
    // Only the presence of the two uuids is asked for, so further entries held by the shared
    // manager would not matter.
    EXPECT_TRUE(uuids.contains("u1"));
    EXPECT_TRUE(uuids.contains(""));
}

// A collection as the program writes it with dual output on: scene Show with
// items A and B and their moved, scaled, turned or hidden twins, kept either
// in the scene's own record or in a vertical scene record of their own.
TEST_F(ItemTwins, ASavedVerticalLayoutComesBackThroughLoadTwinPassesAndSave)
{
    const QString uuidA = "0123456789abcdef0123456789abcdef";
    const QString uuidB = "fedcba9876543210fedcba9876543210";
    // Takes the transform by value and completes it, so each item below lists only what sets it
    // apart.
    const auto item = [](const char *name, int id, const QString &uuid, QJsonObject transform) {
        transform.insert("name", name);
        transform.insert("id", id);
        transform.insert("private_settings", QJsonObject{{"uuid", uuid}});
        return transform;
    };
    const QJsonArray horizontal{
        item("A", 1, uuidA, {{"pos", QJsonObject{{"x", 4.0}, {"y", 6.0}}}, {"visible", true}}),
        item("B", 2, uuidB, {{"pos", QJsonObject{{"x", 40.0}, {"y", 8.0}}}, {"visible", true}})};
    const QJsonArray vertical{
        item("A", 3, uuidA,
             {{"pos", QJsonObject{{"x", 10.0}, {"y", 400.0}}},
              {"scale", QJsonObject{{"x", 0.5}, {"y", 0.5}}},
              {"visible", true}}),
        item("B", 4, uuidB, {{"pos", QJsonObject{{"x", 50.0}, {"y", 20.0}}}, {"rot", 90.0}, {"visible", false}})};
    // Pairs the ids 1 and 3 for A, and 2 and 4 for B, by the key format of horizontal id, dash and
    // uuid. The ids have to match the two item lists above, or the pairs would lead nowhere.
    const QJsonArray maps{
        QJsonObject{{"sceneName", "Show"},
                    {"maps", QJsonArray{QJsonObject{{"1-" + uuidA, "3"}}, QJsonObject{{"2-" + uuidB, "4"}}}}}};

    // Names, places, scales, turns, visibility and uuids of a list of items.
    const auto layoutOf = [](const QJsonArray &items) {
        // Brings written and saved items to a common form. A missing scale counts as 1 by 1 and a
        // missing turn as 0, so a save that spells out such defaults still compares equal, and
        // other fields are ignored.
        QJsonArray layout;
        for (const QJsonValue &value : items) {
            const QJsonObject entry = value.toObject();
            layout.append(QJsonObject{
                {"name", entry.value("name")},
                {"pos", entry.value("pos")},
                {"scale", entry.contains("scale") ? entry.value("scale") : QJsonObject{{"x", 1.0}, {"y", 1.0}}},
                {"rot", entry.value("rot").toDouble()},
                {"visible", entry.value("visible")},
                {"uuid", entry.value("private_settings").toObject().value("uuid")}});
        }
        return layout;
    };

    // Selects where the vertical items are written: false for the scene's own record, true for a
    // separate one.
    struct Form
    {
        const char *name;
        bool ownRecord;
    };
    for (const Form &form :
         {Form{"vertical items in the scene's record", false}, Form{"a vertical scene record of their own", true}}) {
        SCOPED_TRACE(form.name);
        // The counter stands at 4, the highest id in use across both canvases.
        QJsonObject showSettings{{"id_counter", 4}, {"items", horizontal}};
        if (!form.ownRecord)
            showSettings.insert("vertical_items", vertical);
        QJsonArray sources{
            QJsonObject{{"id", "scene"}, {"versioned_id", "scene"}, {"name", "Show"}, {"settings", showSettings}}};
        // The separate record is tied to Show by the bound scene named in its private settings.
        if (form.ownRecord)
            sources.append(
                QJsonObject{{"id", "scene"},
                            {"versioned_id", "scene"},
                            {"name", "Show_vertical"},
                            {"private_settings", QJsonObject{{"vertical_scene", true}, {"bound_scene", "Show"}}},
                            {"settings", QJsonObject{{"id_counter", 0}, {"items", vertical}}}});
        for (const char *name : {"A", "B"})
            sources.append(QJsonObject{{"id", "color_source"},
                                       {"versioned_id", "color_source_v3"},
                                       {"name", name},
                                       {"settings", QJsonObject{{"width", 32}, {"height", 32}}}});
        QJsonObject body{{"name", "Twins"}, {"current_scene", "Show"}, {"sceneitemMaps", maps}, {"sources", sources}};
        QJsonObject file = body;
        // The whole collection is written twice, at the top level and again under dualOutput. The
        // check after the save reads the latter.
        file.insert("dualOutput", body);
        // On the second round the file still holds what the first one saved, so it is truncated.
        QFile out(scenes + "Twins.json");
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(QJsonDocument(file).toJson());
        out.close();

        window = std::make_unique<ProductWindow>();
        registry = new VEXSceneCollections(window.get());
        registry->InitSceneCollections();
        registry->LoadProfile((scenes + "Twins.json").toUtf8().constData(), "Twins", DefaultLoad);
        window->DeferSaveEnd();
        // Handling an event can post another, so a single round might leave work queued by the
        // load undone.
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        show = rir_scene_from_source(RIRSource(RIRSourceAutoRelease(rir_get_source_by_name("Show"))));
        ASSERT_TRUE(show);

        // The passes the product runs when a collection opens and its scene shows.
        int made = 0;
        // Unlike the counters in the other tests, this one counts each signal, even one without a
        // vertical item, since no duplication at all is expected.
        const QMetaObject::Connection counting =
            QObject::connect(manager, &VEXSceneitemMapManager::duplicateItemSuccess, manager,
                             [&](RIRSceneItem, RIRSceneItem) { ++made; });
        manager->switchToDualOutputModeForAllScenes();
        manager->bindMappedVerticalItemHotkeys();
        manager->switchToDualOutputMode();
        // The counter is local to the loop body, so the slot must be gone before the next round.
        QObject::disconnect(counting);
        EXPECT_EQ(made, 0) << "the saved twins are the items' twins";
        expectConsistent("after loading");

        window->SaveProjectNow();
        QFile in(scenes + "Twins.json");
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        const QJsonObject saved = QJsonDocument::fromJson(in.readAll()).object();
        in.close();
        QJsonObject savedShow;
        for (const QJsonValue &value : saved.value("dualOutput").toObject().value("sources").toArray())
            if (value.toObject().value("name") == "Show")
                savedShow = value.toObject().value("settings").toObject();
        // Both forms are held to the same result: the vertical items end up in Show's own record,
        // even when they were read from a separate one.
        EXPECT_EQ(layoutOf(savedShow.value("items").toArray()), layoutOf(horizontal));
        EXPECT_EQ(layoutOf(savedShow.value("vertical_items").toArray()), layoutOf(vertical))
            << QJsonDocument(savedShow).toJson().toStdString();

        // The same clearing as in TearDown, done here so that the second form is loaded into a
        // fresh window with none of the first form's pairs. As window is then null, TearDown skips
        // its own part.
        window->ClearSceneData();
        window.reset();
        manager->clearSource();
    }
}

// Saved vertical data that lost its "uuid" is kept under the empty uuid; an
// item without a uuid of its own must not be rebuilt from it, or it keeps no
// uuid, records no pair and gains another twin at every pass.
TEST_F(ItemTwins, DataSavedWithoutAUuidIsNoItemsTwin)
{
    rir_data_t *holder =
        rir_data_create_from_json(R"({"infos": [{"info": {"visible": false, "pos": {"x": 5.0, "y": 5.0}}}]})");
    rir_data_array_t *infos = rir_data_get_array(holder, "infos");
    // Loaded before the window opens, so the stray data is already there when the items get their
    // first twins.
    manager->loadVerticalSceneitemInfo(infos);
    rir_data_array_release(infos);
    rir_data_release(holder);
    openShow();
    // One pass could look right by itself. An extra twin made by the second would break the equal
    // counts in expectConsistent.
    for (const char *pass : {"first pass", "second pass"}) {
        manager->switchToDualOutputModeForAllScenes();
        expectConsistent(pass);
    }
    ASSERT_TRUE(find("A", 1));
    // The stray data says hidden while the item is visible, so a visible twin cannot have been
    // built from it.
    EXPECT_TRUE(rir_sceneitem_visible(find("A", 1))) << "the twin follows its item, not the stray data";
}
