// The twin map of dual output through the main window's own scene actions:
// a collection with a group and two scenes is saved, reloaded, renamed,
// copied and deleted and a grouping is undone; after each step the saved
// "sceneitemMaps" pairs every horizontal item with the one vertical item of
// its uuid, nothing more, and the only private reference scenes left are the
// ones the groups' twins show.
#include <VEXSceneCollections.h>
#include <VEXSceneitemMapManager.h>
#include <VEXSceneitemTwinHooks.h>
#include <scene-collection-util.h>

#include <RIRApp.h>
#include <RIRBasic.h>
#include <SourceTree.h>
#include <ui_RIRBasic.h>
#include <VEXAlertView.h>
#include <VEXNameDialog.h>
#include <source-list-host.h>
#include <undo_stack.h>

#include <rir/rir-source.h>
#include <rir/rir-vertical.h>
#include <rir/rir.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>

#include "vex-test-x11.h"

// GoogleTest finds PrintTo by argument-dependent lookup, so it stays outside the anonymous
// namespace, beside the global QByteArray. Failed comparisons then show quoted text instead of raw
// bytes.
inline void PrintTo(const QByteArray &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

class ProductWindow : public RIRBasic
{
public:
    using RIRBasic::RIRBasic;

protected:
    // Answers ready unconditionally, because openWindow brings the window up by hand with just the
    // calls listed there.
    bool IsProductWindowReady() const override { return true; }
};

// Reads one string from the item's private settings, which hold "uuid" for pairing and
// "referenceSceneName" on a group's twin. Null settings give an empty array.
QByteArray settingOf(rir_sceneitem_t *item, const char *key)
{
    rir_data_t *settings = rir_sceneitem_get_private_settings(item);
    // The text is copied into the QByteArray before the settings are released, so the result does
    // not depend on them.
    const QByteArray value = settings ? QByteArray(rir_data_get_string(settings, key)) : QByteArray();
    rir_data_release(settings);
    return value;
}

QByteArray nameOf(rir_sceneitem_t *item)
{
    return rir_source_get_name(rir_sceneitem_get_source(item));
}

// The items of a scene or group scene on both canvases.
QList<rir_sceneitem_t *> itemsOf(rir_scene_t *scene)
{
    // The lambdas handed to these enumerations capture nothing, as they must convert to plain
    // function pointers; the result list travels through the void pointer instead. Returning true
    // keeps the enumeration going.
    QList<rir_sceneitem_t *> items;
    vex_scene_enum_items_all(
        scene,
        [](rir_scene_t *, rir_sceneitem_t *item, void *param) {
            static_cast<QList<rir_sceneitem_t *> *>(param)->append(item);
            return true;
        },
        &items);
    return items;
}

// The private vertical scenes that belong to no horizontal scene: reference scenes.
QSet<QByteArray> referenceScenesAlive()
{
    QSet<QByteArray> names;
    vex_enum_vertical_scenes(
        [](void *param, rir_source_t *source) {
            rir_data_t *settings = rir_source_get_private_settings(source);
            // A scene counts as a reference scene when "bound_scene" has no user value; null
            // settings count as unbound too. Scenes already marked removed are left out below,
            // even if something still holds them.
            const bool bound = settings && rir_data_has_user_value(settings, "bound_scene");
            rir_data_release(settings);
            if (!bound && !rir_source_removed(source))
                static_cast<QSet<QByteArray> *>(param)->insert(rir_source_get_name(source));
            return true;
        },
        &names);
    return names;
}

// Each test writes Twins.json into the scenes folder first and then calls openWindow, which loads
// it. TearDown closes the window, so a test need not do so itself.
class TwinMapUpkeep : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr)); }
    static void TearDownTestSuite() { rir_shutdown(); }

    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs an X server (run under xvfb-run)";
        scenes = vex_collection_scenes_folder();
        // Starts from an empty folder, so that no collection file of an earlier run is loaded or
        // compared.
        QDir(scenes).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(scenes));
        ASSERT_EQ(config_open(&global, folder.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        // The name and file set here have to match the Twins.json that openWindow loads and
        // savedMaps reads back after a save.
        config_set_string(global, "Basic", "SceneCollection", "Twins");
        config_set_string(global, "Basic", "SceneCollectionFile", "Twins");
        SetGlobalConfig(global);
        manager = VEXSceneitemMapManager::Instance();
        vex_set_dual_output_on(true);
    }

    void TearDown() override
    {
        closeWindow();
        // The provider captured this fixture, so it must not stay installed in the shared manager
        // once the test object is gone.
        manager->setCurrentSceneProvider({});
        vex_set_dual_output_on(false);
        // The global pointer is withdrawn before the config is closed, so nothing can reach a
        // closed config through it.
        SetGlobalConfig(nullptr);
        if (global)
            config_close(global);
    }

    void openWindow()
    {
        window = std::make_unique<ProductWindow>();
        window->InitRIRCallbacks();
        // GetCurrentScene hands over a reference: the inner wrapper takes charge of releasing it,
        // while the outer one holds its own for the caller. The window is looked up at each call,
        // not when the provider is installed.
        manager->setCurrentSceneProvider([this] { return RIRSource(RIRSourceAutoRelease(window->GetCurrentScene())); });
        registry = new VEXSceneCollections(window.get());
        registry->InitSceneCollections();
        registry->LoadProfile((scenes + "Twins.json").toUtf8().constData(), "Twins", DefaultLoad);
        window->DeferSaveEnd();
        settle();
        // The passes the product runs when a collection opens and its scene shows.
        manager->switchToDualOutputModeForAllScenes();
        manager->bindMappedVerticalItemHotkeys();
    }

    void closeWindow()
    {
        // Makes a second call harmless, for a test that has closed the window before TearDown
        // does.
        if (!window)
            return;
        // The scene data goes while the window still exists, and the manager is cleared only after
        // the window is destroyed.
        window->ClearSceneData();
        window.reset();
        manager->clearSource();
        settle();
    }

    static void settle()
    {
        // Handling one event may post another, so the queue is drained several times. The fixed
        // count keeps this from hanging on events that keep coming, but it does not wait for a
        // timer that is not yet due.
        for (int round = 0; round < 4; ++round) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    // Gives an empty RIRSource when no source has the name; the tests use that to tell whether a
    // scene exists.
    static RIRSource sourceNamed(const char *name)
    {
        return RIRSource(RIRSourceAutoRelease(rir_get_source_by_name(name)));
    }

    // The temporary source reference ends with this call, so the returned pointer keeps nothing
    // alive. It is good only while the loaded collection still holds the scene.
    static rir_scene_t *sceneNamed(const char *name) { return rir_scene_from_source(sourceNamed(name)); }

    // Answers the modal dialogs that open next, one answer each.
    using Answer = std::function<void(QWidget *)>;
    // Call this before the action that opens the dialogs: a modal dialog blocks its caller, and
    // the timer then fires inside the dialog's own event loop. Answers are used in the order
    // given.
    void whenDialogsOpen(std::vector<Answer> answers)
    {
        auto pending = std::make_shared<std::deque<Answer>>(answers.begin(), answers.end());
        auto last = std::make_shared<QPointer<QWidget>>();
        auto *poll = new QTimer(window.get());
        QObject::connect(poll, &QTimer::timeout, poll, [poll, pending, last] {
            // The dialog just answered may still be the active one at the next tick, so it is
            // skipped. The QPointer turns null when that dialog is destroyed, so a new dialog at
            // the same address still gets its answer.
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal == last->data() || pending->empty())
                return;
            *last = modal;
            // The answer leaves the queue before it runs; if it enters an event loop of its own, a
            // tick in there sees the next answer and not this one again.
            const Answer answer = pending->front();
            pending->pop_front();
            answer(modal);
            if (pending->empty())
                poll->deleteLater();
        });
        poll->start(20);
        // The queue is shared with the timer, so allAnswered can tell after the action whether an
        // expected dialog never appeared.
        unanswered = pending;
    }
    bool allAnswered() const { return !unanswered || unanswered->empty(); }
    static Answer typeName(const QString &text)
    {
        return [text](QWidget *modal) {
            auto *dialog = qobject_cast<VEXNameDialog *>(modal);
            ASSERT_TRUE(dialog) << "a name prompt";
            dialog->userText->setText(text);
            dialog->accept();
        };
    }
    // Ends the box with the button's value as its result code, without needing the button widget
    // itself.
    static Answer press(QDialogButtonBox::StandardButton button)
    {
        return [button](QWidget *modal) {
            auto *alert = qobject_cast<VEXAlertView *>(modal);
            ASSERT_TRUE(alert) << "a message box";
            alert->done(button);
        };
    }

    // The "sceneitemMaps" of the collection file just written, by owner.
    ItemTwinMaps savedMaps()
    {
        // Saves first, so the pairs read below reflect the scenes as they are now.
        window->SaveProjectNow();
        QFile file(scenes + "Twins.json");
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QJsonObject saved = QJsonDocument::fromJson(file.readAll()).object();
        ItemTwinMaps maps;
        for (const QJsonValue &entry : saved.value("sceneitemMaps").toArray()) {
            // The lookup creates the owner even when its "maps" array is empty, so a leftover
            // empty entry is still seen by expectWhole. An entry with sceneName "Show" and maps
            // [{"k": "12"}] becomes maps["Show"]["k"] = 12; the ids are stored as strings.
            QMap<QString, qint64> &pairs = maps[entry.toObject().value("sceneName").toString()];
            for (const QJsonValue &member : entry.toObject().value("maps").toArray()) {
                const QJsonObject pair = member.toObject();
                for (auto it = pair.constBegin(); it != pair.constEnd(); ++it)
                    pairs.insert(it.key(), it.value().toString().toLongLong());
            }
        }
        // The same array is also saved inside "dualOutput", and the two copies must not drift
        // apart.
        EXPECT_EQ(saved.value("dualOutput").toObject().value("sceneitemMaps").toArray(),
                  saved.value("sceneitemMaps").toArray());
        return maps;
    }

    // One scene or group scene against the saved pairs of its owner name: each
    // horizontal item has exactly one vertical item of its uuid, and that is
    // the one its pair names. The lookups serve the current scene.
    void expectHolderWhole(rir_scene_t *holder, bool current, const ItemTwinMaps &maps,
                           QSet<QByteArray> &shownReferences, QSet<QString> &owners)
    {
        const QString owner = QString::fromUtf8(rir_source_get_name(rir_scene_get_source(holder)));
        SCOPED_TRACE(owner.toStdString());
        const QList<rir_sceneitem_t *> items = itemsOf(holder);
        // The vertical items are gathered in a pass of their own, so the checks below do not
        // depend on whether a twin comes before or after its horizontal item.
        QMap<QByteArray, rir_sceneitem_t *> verticalByUuid;
        int horizontal = 0;
        for (rir_sceneitem_t *item : items)
            if (vex_is_vertical_sceneitem(item)) {
                EXPECT_FALSE(verticalByUuid.contains(settingOf(item, "uuid")))
                    << "two twins of " << nameOf(item).data();
                verticalByUuid.insert(settingOf(item, "uuid"), item);
            }
        for (rir_sceneitem_t *item : items) {
            if (vex_is_vertical_sceneitem(item))
                continue;
            ++horizontal;
            const QByteArray uuid = settingOf(item, "uuid");
            // The key joins the horizontal item's id and uuid, so a pair saved under an item's
            // former id does not match, even with the same uuid.
            const QString key = VEXSceneitemMapManager::generateKey(rir_sceneitem_get_id(item), uuid.constData());
            ASSERT_FALSE(key.isEmpty()) << nameOf(item).data();
            ASSERT_TRUE(maps.value(owner).contains(key)) << "no saved pair for " << nameOf(item).data();
            rir_sceneitem_t *twin = verticalByUuid.value(uuid);
            ASSERT_TRUE(twin) << "no vertical item for " << nameOf(item).data();
            // Two routes must lead to the same item: the uuid search above and the vertical id
            // stored in the saved pair.
            EXPECT_EQ(vex_scene_find_sceneitem_by_id_uuid(holder, maps.value(owner).value(key), uuid.constData()),
                      twin);
            if (current) {
                EXPECT_EQ(manager->getCurVerticalSceneitem(item).Get(), twin);
            }
            if (rir_sceneitem_is_group(item)) {
                // A group's twin does not show the group's source but a private reference scene,
                // and no two groups may share one. The names collected here are compared with the
                // living scenes in expectWhole.
                const QByteArray reference = settingOf(twin, "referenceSceneName");
                EXPECT_FALSE(reference.isEmpty()) << "a group's twin shows a reference scene";
                EXPECT_FALSE(shownReferences.contains(reference)) << "a reference scene shown twice";
                shownReferences.insert(reference);
                if (current) {
                    // For a group the two lookups answer differently: getCurVerticalSceneitem must
                    // give the twin in this holder, while getVerticalSceneitem must give an item
                    // whose source is the group's own.
                    RIRSceneItem seen = manager->getVerticalSceneitem(item);
                    ASSERT_TRUE(seen) << "the group's vertical twin is found";
                    EXPECT_EQ(rir_sceneitem_get_source(seen), rir_sceneitem_get_source(item));
                }
                // Pairs of a group's members are saved under the group's name, not the scene's, so
                // the group scene is checked as a holder in its own right. The two sets go along
                // and collect over all levels.
                expectHolderWhole(rir_sceneitem_group_get_scene(item), current, maps, shownReferences, owners);
            } else {
                EXPECT_EQ(rir_sceneitem_get_source(twin), rir_sceneitem_get_source(item));
                if (current) {
                    EXPECT_EQ(manager->getHorizontalSceneitem(twin).Get(), item);
                }
            }
        }
        // Every horizontal item has found its twin by now, so a higher count means orphans: 3
        // horizontal items against 4 vertical uuids leaves one unmatched. A lower count means
        // horizontal items sharing a uuid.
        EXPECT_EQ(verticalByUuid.size(), horizontal) << "vertical items without a horizontal one";
        // An empty scene may lack an entry in the saved maps; if it has one, that entry must hold
        // no pairs.
        if (horizontal > 0 || maps.contains(owner)) {
            EXPECT_EQ(maps.value(owner).size(), horizontal) << "stale pairs";
            owners.insert(owner);
        }
    }

    void expectWhole(const char *step)
    {
        SCOPED_TRACE(step);
        // Taken before the walk, because saving first and comparing afterwards sets file and live
        // scenes side by side in the same state.
        const ItemTwinMaps maps = savedMaps();
        QSet<QByteArray> shownReferences;
        QSet<QString> owners;
        QList<rir_scene_t *> all;
        rir_enum_scenes(
            [](void *param, rir_source_t *source) {
                if (!rir_source_removed(source))
                    static_cast<QList<rir_scene_t *> *>(param)->append(rir_scene_from_source(source));
                return true;
            },
            &all);
        RIRSource current(RIRSourceAutoRelease(window->GetCurrentScene()));
        for (rir_scene_t *scene : all)
            expectHolderWhole(scene, rir_scene_get_source(scene) == current.Get(), maps, shownReferences, owners);
        // An owner that the walk never reached is a scene or group that was deleted or renamed
        // while its pairs stayed behind.
        for (const QString &owner : maps.keys())
            EXPECT_TRUE(owners.contains(owner)) << "pairs kept for " << owner.toStdString();
        // Comparing whole sets catches both directions: a reference scene that no twin shows, and
        // a twin naming a scene that no longer lives. The manager's own list must agree as well.
        EXPECT_EQ(referenceScenesAlive(), shownReferences) << "private reference scenes left behind";
        QSet<QByteArray> kept;
        for (const QString &name : manager->referenceSceneNames())
            kept.insert(name.toUtf8());
        EXPECT_EQ(kept, shownReferences);
    }

    QTemporaryDir folder;
    QString scenes;
    config_t *global = nullptr;
    std::unique_ptr<ProductWindow> window;
    VEXSceneCollections *registry = nullptr;
    VEXSceneitemMapManager *manager = nullptr;
    // Null until the first whenDialogsOpen, which allAnswered treats as nothing outstanding.
    std::shared_ptr<std::deque<Answer>> unanswered;
};

} // namespace

// The steps run in order on one window and build on each other: "Show" becomes "Stage" and "G"
// becomes "Frame", and later steps use the new names. A step that is moved or inserted has to fit
// the names and the current scene it finds.
TEST_F(TwinMapUpkeep, SaveReloadRenameCopyDeleteAndGroupUndoKeepTheMapWhole)
{
    // Show: A, B and group G holding D; Other: C.
    const auto colour = [](const char *name) {
        return QJsonObject{{"id", "color_source"},
                           {"versioned_id", "color_source_v3"},
                           {"name", name},
                           {"settings", QJsonObject{{"width", 32}, {"height", 32}}}};
    };
    const auto item = [](const char *name, int id) {
        return QJsonObject{{"name", name}, {"id", id}, {"visible", true}};
    };
    const QJsonArray sources{
        QJsonObject{{"id", "scene"},
                    {"versioned_id", "scene"},
                    {"name", "Show"},
                    {"settings", QJsonObject{{"id_counter", 3}, {"items", QJsonArray{item("A", 1), item("B", 2)}}}}},
        QJsonObject{{"id", "scene"},
                    {"versioned_id", "scene"},
                    {"name", "Other"},
                    {"settings", QJsonObject{{"id_counter", 1}, {"items", QJsonArray{item("C", 1)}}}}},
        colour("A"),
        colour("B"),
        colour("C"),
        colour("D")};
    QFile file(scenes + "Twins.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{"name", "Twins"},
                                         {"current_scene", "Show"},
                                         {"scene_order",
                                          QJsonArray{QJsonObject{{"name", "Show"}}, QJsonObject{{"name", "Other"}}}},
                                         {"sources", sources}})
                   .toJson());
    file.close();
    openWindow();
    {
        // The file gives D no place in a scene; it is added and grouped live here. That happens
        // after the pass in openWindow, so the pass is run again below to cover the new group.
        rir_sceneitem_t *d = rir_scene_add(sceneNamed("Show"), sourceNamed("D"));
        ASSERT_TRUE(rir_scene_insert_group(sceneNamed("Show"), "G", &d, 1));
    }
    manager->switchToDualOutputModeForAllScenes();
    struct Step
    {
        const char *name;
        // A failed ASSERT inside a step ends only that lambda; expectWhole and the later steps
        // still run.
        std::function<void()> apply;
    };
    const Step steps[] = {
        {"saved", [] {}},
        {"reloaded",
         [&] {
             // Save, clear and load follow in this order so that the pairs can come back only from
             // the file; the manager must hold no reference scenes in between.
             window->SaveProjectNow();
             window->ClearSceneData();
             ASSERT_TRUE(manager->referenceSceneNames().isEmpty());
             window->Load((scenes + "Twins.json").toUtf8().constData());
             settle();
             ASSERT_TRUE(sceneNamed("Show"));
             manager->switchToDualOutputModeForAllScenes();
             manager->bindMappedVerticalItemHotkeys();
         }},
        {"scene renamed",
         [&] {
             rir_source_set_name(sourceNamed("Show"), "Stage");
             settle();
             // Checks the live map at once, while expectWhole then requires the same pairs under
             // the new name in the saved file.
             EXPECT_FALSE(manager->twinMaps().contains("Show"));
         }},
        {"group renamed",
         [&] {
             rir_source_set_name(sourceNamed("G"), "Frame");
             settle();
             EXPECT_FALSE(manager->twinMaps().contains("G"));
         }},
        {"scene copied",
         [&] {
             window->SetCurrentScene(sourceNamed("Stage"), true);
             settle();
             // The duplicate works on the current scene and asks for a name in a modal prompt, so
             // the scene is chosen and the answer queued beforehand.
             whenDialogsOpen({typeName("Stage copy")});
             window->DuplicateSelectedScene();
             EXPECT_TRUE(allAnswered());
             ASSERT_TRUE(sceneNamed("Stage copy"));
             settle();
             // The pass the product runs when the window changes scenes.
             manager->switchToDualOutputMode();
         }},
        {"copy deleted",
         [&] {
             whenDialogsOpen({press(QDialogButtonBox::Ok)});
             window->DeleteSelectedScene(RIRScene(sceneNamed("Stage copy")));
             EXPECT_TRUE(allAnswered());
             settle();
             RIRSource gone = sourceNamed("Stage copy");
             // Something may still hold the deleted scene, so it can be found by name for a while;
             // being marked removed counts as deleted too.
             EXPECT_TRUE(!gone || rir_source_removed(gone));
         }},
        {"grouping undone",
         [&] {
             window->SetCurrentScene(sourceNamed("Stage"), true);
             settle();
             rir_scene_t *stage = sceneNamed("Stage");
             // The source list's grouping: the backup, the group, its pairs and twin, the named entry.
             RIRData before = vex::sourcelist::BackupScene(stage);
             rir_sceneitem_t *members[] = {rir_scene_find_source(stage, "A"), rir_scene_find_source(stage, "B")};
             ASSERT_TRUE(members[0] && members[1]);
             rir_sceneitem_t *group = rir_scene_insert_group(stage, "Pair", members, 2);
             ASSERT_TRUE(group);
             // Grouping is followed by the pairing and then the dual output pass, because the
             // group's twin must exist before its reference scene name can be put into the undo
             // data.
             manager->groupItems("Stage", "Pair", {members[0], members[1]});
             manager->switchToDualOutputMode();
             RIRSceneItem twin = manager->getCurVerticalSceneitem(group);
             ASSERT_TRUE(twin);
             rir_data_set_string(before, "Undo.GroupItems", "Pair");
             rir_data_set_string(before, "referenceSceneName", settingOf(twin, "referenceSceneName").constData());
             // The second backup is taken only now, so the redo side holds the finished group and
             // its twin.
             vex::sourcelist::CreateSceneUndoRedoAction("Group", before, vex::sourcelist::BackupScene(stage));
             ASSERT_TRUE(manager->twinMaps().contains("Pair"));
             window->UndoStack().undo();
             settle();
             EXPECT_FALSE(rir_scene_find_source(stage, "Pair"));
             EXPECT_FALSE(manager->twinMaps().contains("Pair"));
             // The undo restores A and B to the scene, so the pass runs once more before
             // expectWhole looks for their twins. The reference scene of "Pair" must be gone by
             // then as well.
             manager->switchToDualOutputMode();
         }},
    };
    for (const Step &step : steps) {
        step.apply();
        expectWhole(step.name);
    }
}

TEST_F(TwinMapUpkeep, OrderMovesOfAGroupMoveItsVerticalGroupToo)
{
    const auto colour = [](const char *name) {
        return QJsonObject{{"id", "color_source"},
                           {"versioned_id", "color_source_v3"},
                           {"name", name},
                           {"settings", QJsonObject{{"width", 32}, {"height", 32}}}};
    };
    const auto item = [](const char *name, int id) {
        return QJsonObject{{"name", name}, {"id", id}, {"visible", true}};
    };
    const QJsonArray sources{
        QJsonObject{{"id", "scene"},
                    {"versioned_id", "scene"},
                    {"name", "Show"},
                    {"settings", QJsonObject{{"id_counter", 3}, {"items", QJsonArray{item("A", 1), item("B", 2)}}}}},
        colour("A"), colour("B"), colour("D")};
    QFile file(scenes + "Twins.json");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{"name", "Twins"},
                                         {"current_scene", "Show"},
                                         {"scene_order", QJsonArray{QJsonObject{{"name", "Show"}}}},
                                         {"sources", sources}})
                   .toJson());
    file.close();
    openWindow();
    // Made after the window it refers to and destroyed at the end of the test body, before
    // TearDown closes that window.
    VEXSceneitemTwinHooks hooks(window.get(), nullptr);
    rir_scene_t *show = sceneNamed("Show");
    {
        rir_sceneitem_t *d = rir_scene_add(show, sourceNamed("D"));
        ASSERT_TRUE(rir_scene_insert_group(show, "G", &d, 1));
    }
    manager->switchToDualOutputModeForAllScenes();
    settle();
    rir_sceneitem_t *group = rir_scene_find_source(show, "G");
    ASSERT_TRUE(group);
    RIRSceneItem twin = manager->getCurVerticalSceneitem(group);
    ASSERT_TRUE(twin) << "the group's own vertical group";
    // Takes the first match as the lowest, relying on the enumeration running from the bottom of
    // the scene upwards. Each canvas is searched by itself, since both kinds of item share one
    // list.
    const auto lowestVertical = [&]() -> rir_sceneitem_t * {
        for (rir_sceneitem_t *entry : itemsOf(show))
            if (vex_is_vertical_sceneitem(entry))
                return entry;
        return nullptr;
    };
    const auto lowestHorizontal = [&]() -> rir_sceneitem_t * {
        for (rir_sceneitem_t *entry : itemsOf(show))
            if (!vex_is_vertical_sceneitem(entry))
                return entry;
        return nullptr;
    };
    // If the twin were already at the bottom, the check after the move would prove nothing.
    ASSERT_NE(lowestVertical(), twin.Get());

    // The group's row selected in the source list, then Order > Move to Bottom.
    SourceTree *list = window->Ui()->sources;
    // The rows of the source list may arrive with later events, so this tries for up to 5000 ms.
    // The predicate also selects the row it finds, because the menu action works on the selection.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (int row = 0; row < list->Count(); ++row)
                if (list->GetItems().at(row).Get() == group) {
                    list->selectionModel()->select(list->model()->index(row, 0), QItemSelectionModel::ClearAndSelect);
                    return true;
                }
            return false;
        },
        5000));
    ASSERT_EQ(window->GetCurrentSceneItem(), group);
    const size_t entries = window->UndoStack().undo_entries().size();
    window->Ui()->actionMoveToBottom->trigger();
    EXPECT_EQ(lowestHorizontal(), group);
    EXPECT_EQ(lowestVertical(), twin.Get()) << "the vertical group moved with the group";
    // Both canvases move in one undo entry, so a single undo is enough to take the whole step
    // back.
    EXPECT_EQ(window->UndoStack().undo_entries().size(), entries + 1);

    // Undo puts both back.
    window->UndoStack().undo();
    settle();
    // The group is looked up again by name, since an undo may rebuild the scene's items and leave
    // the earlier pointer stale.
    EXPECT_NE(lowestHorizontal(), rir_scene_find_source(show, "G"));
}
