// Streamlabs collections: found in their folder beside the manifest, named by
// it, recognised by their root node, and converted with unique names, screen
// captures of their kind, clamped sync offsets, forward scene references and
// hotkeys; broken files fail and leave the caller's document as it was.
#include <importer-steps.h>
#include <importers.h>

#include <rir/platform.h>
#include <rir/rir.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstdlib>

// GoogleTest looks up PrintTo in the namespace of the argument's type. QString is declared in the
// global namespace, so this overload has to stay outside the unnamed namespace below, or failed
// comparisons would lose their readable text.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Missing parent folders are created, so tests can write to nested paths directly, and Truncate
// lets a test rewrite one manifest again and again. ASSERT_TRUE needs a void function and returns
// only from this helper, so a failed open is reported while the calling test runs on. The file is
// closed when the helper returns, which puts the bytes on disk before an importer reads them.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

QByteArray json(const QJsonObject &object)
{
    return QJsonDocument(object).toJson();
}

// Wraps a list in an object under "items", the form the fixtures use for sources, scenes, scene
// items, filters and hotkeys. The manifest's collections and the transitions are plain arrays and
// do not go through here.
QJsonObject items(const QJsonArray &list)
{
    return QJsonObject{{"items", list}};
}

// The key is a QJsonValue so that a case can pass a wrong type, such as the number 5. Undefined as
// the default stands for "no modifiers member at all", which differs from a member that is present
// but null or not an object.
QJsonObject binding(const QJsonValue &key, const QJsonValue &modifiers = QJsonValue::Undefined)
{
    QJsonObject object{{"key", key}};
    if (!modifiers.isUndefined())
        object.insert("modifiers", modifiers);
    return object;
}

QJsonObject hotkey(const QString &action, const QJsonArray &bindings)
{
    return QJsonObject{{"actionName", action}, {"bindings", bindings}};
}

// Builds the expected result of one converted binding. All five members are present even when the
// input had no modifiers, with null for those not given. Shift and alt cannot be set here, so a
// case that needs them spells out its object.
QJsonObject combination(const QString &key, const QJsonValue &control = QJsonValue::Null,
                        const QJsonValue &command = QJsonValue::Null)
{
    return QJsonObject{{"key", key},
                       {"control", control},
                       {"shift", QJsonValue::Null},
                       {"command", command},
                       {"alt", QJsonValue::Null}};
}

// Scenes are searched too, because converted scenes stand in "sources" beside the real sources.
// The first match wins, and an absent name gives an empty object whose members read as defaults,
// so a check against an empty value would not notice the absence.
QJsonObject named(const QJsonObject &collection, const QString &name)
{
    for (const QJsonValue &value : collection.value("sources").toArray())
        if (value.toObject().value("name").toString() == name)
            return value.toObject();
    return {};
}

// librir is started once for the whole suite and shared by its tests, while each test gets a
// fixture object of its own and with it a new temporary folder.
class Streamlabs : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr)); }
    static void TearDownTestSuite() { rir_shutdown(); }

    // The requested name ends in a slash, so callers append file names directly. The check is an
    // EXPECT because ASSERT macros cannot be used in a function that returns a value.
    QString collectionsFolder() const
    {
        char folder[512];
        EXPECT_GT(os_get_config_path(folder, sizeof(folder), "slrir-client/SceneCollections/"), 0);
        return QString::fromUtf8(folder);
    }

    QTemporaryDir dir;
};

} // namespace

// Follows one collection from discovery through recognition and naming to the registry, first in
// the real collections folder and then in the temporary one.
TEST_F(Streamlabs, CollectionsAreFoundRecognisedAndNamedByTheManifest)
{
    const QString folder = collectionsFolder();
    const QByteArray root = json({{"nodeType", "RootNode"}});
    // The three files have the same valid content, so if only a.json is found, the choice was made
    // by file name: a hidden file and another extension are passed over.
    for (const char *file : {"a.json", ".hidden.json", "notes.txt"})
        writeFile(folder + file, root);
    // The manifest is itself a .json file in this folder and must not be listed as a collection.
    // The entry for "other" comes first to show that names are matched by id and not by position,
    // and "a" appears twice to fix which duplicate counts.
    writeFile(folder + "manifest.json",
              json({{"collections", QJsonArray{QJsonObject{{"id", "other"}, {"name", "Other"}},
                                               QJsonObject{{"id", "a"}, {"name", "Main"}},
                                               QJsonObject{{"id", "a"}, {"name", "Second"}}}}}));
    // A folder whose name ends in .json, to show that the search takes files only.
    ASSERT_TRUE(QDir().mkpath(folder + "b.json"));
    SLImporter importer;
    EXPECT_EQ(importer.FindFiles(), (std::vector<std::string>{(folder + "a.json").toStdString()}));
    EXPECT_EQ(importer.Name((folder + "a.json").toStdString()), "Main") << "the first entry of the id";
    // The id is the file name without its extension. "notes" has no entry in the manifest, so the
    // fallback name is returned.
    EXPECT_EQ(importer.Name((folder + "notes.txt").toStdString()), "Unknown Streamlabs Import");

    // Recognised by the root node alone.
    struct Case
    {
        const char *file;
        QByteArray content;
        bool accepted;
    };
    // The rejected rows fail for different reasons: the member is missing, has another value,
    // differs in case or is a number; the document is valid JSON but no object; or the text does
    // not parse. An array holding a proper root object is refused as well, so the node type must
    // sit at the top level.
    const Case cases[] = {
        {"root.json", root, true},
        {"no-type.json", json({{"sources", QJsonObject{}}}), false},
        {"node.json", json({{"nodeType", "Node"}}), false},
        {"lower.json", json({{"nodeType", "rootnode"}}), false},
        {"number.json", json({{"nodeType", 5}}), false},
        {"null.json", "null", false},
        {"array.json", "[{\"nodeType\": \"RootNode\"}]", false},
        {"broken.json", "{\"nodeType\": \"RootNode\"", false},
        {"empty.json", "", false},
    };
    for (const Case &c : cases) {
        const std::string path = dir.filePath(c.file).toStdString();
        writeFile(QString::fromStdString(path), c.content);
        EXPECT_EQ(importer.Check(path), c.accepted) << c.file;
    }
    // A file that cannot be opened is simply not accepted.
    EXPECT_FALSE(importer.Check(dir.filePath("missing.json").toStdString()));

    // Named from the manifest beside the file, when there is one.
    const QString col = dir.filePath("col/");
    // The same file is named several times below while only the manifest beside it changes, so
    // each different answer comes from the manifest.
    writeFile(col + "abc-1.json", root);
    EXPECT_EQ(importer.Name((col + "abc-1.json").toStdString()), "Unknown Streamlabs Import") << "no manifest";
    writeFile(col + "manifest.json",
              json({{"collections", QJsonArray{QJsonObject{{"id", "abc-1"}, {"name", "Main"}}}}}));
    EXPECT_EQ(importer.Name((col + "abc-1.json").toStdString()), "Main");
    // The manifest parses, but its "collections" is a string. It counts as having no entries and
    // leads to the fallback name, not to an empty one.
    writeFile(col + "manifest.json", json({{"collections", "not a list"}}));
    EXPECT_EQ(importer.Name((col + "abc-1.json").toStdString()), "Unknown Streamlabs Import");
    // A manifest that is a bare JSON value is read and names nothing; only text that is no JSON
    // at all gives no name.
    struct Manifest
    {
        const char *text;
        const char *name;
    };
    // The value with spaces around it is still one JSON value. "1, 2" begins with a valid value
    // but has text after it, so it counts as unparsable, as the empty file does.
    for (const Manifest &m :
         {Manifest{"42", "Unknown Streamlabs Import"}, Manifest{"\"Main\"", "Unknown Streamlabs Import"},
          Manifest{" true ", "Unknown Streamlabs Import"}, Manifest{"null", "Unknown Streamlabs Import"},
          Manifest{"{ not json", ""}, Manifest{"1, 2", ""}, Manifest{"", ""}}) {
        writeFile(col + "manifest.json", m.text);
        EXPECT_EQ(importer.Name((col + "abc-1.json").toStdString()), m.name) << m.text;
    }
    // With this manifest Name() gives an empty string, as the loop has just shown. The import must
    // still succeed and put a default of its own into the document, because abc-1.json itself is
    // intact.
    writeFile(col + "manifest.json", "{ not json");
    std::string name;
    QJsonObject res;
    ASSERT_EQ(importer.ImportScenes((col + "abc-1.json").toStdString(), name, res), 0);
    EXPECT_EQ(res.value("name").toString(), "Streamlabs Import");
    EXPECT_EQ(name, "") << "the caller's name is not changed";

    // The registry lists them after the other programs' files and knows them.
    setenv("XDG_DATA_DIRS", dir.filePath("no-presentations").toUtf8().constData(), 1);
    ImportersInit();
    const std::vector<std::string> all = ImportersFindFiles();
    // back() on an empty vector is undefined, so the test has to stop here if nothing was found.
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back(), (folder + "a.json").toStdString());
    EXPECT_EQ(DetectProgram((folder + "a.json").toStdString()), "Streamlabs");
    EXPECT_EQ(GetSCName((folder + "a.json").toStdString(), "Streamlabs"), "Main");
}

// Imports one collection that packs many cases together, then checks the result part by part:
// names, sources, captures, scenes, transitions. The parts depend on each other, since scene items
// and hotkeys carry the names given to the sources, so changing a name or the order in the input
// shifts expectations further down.
TEST_F(Streamlabs, ACollectionConvertsWithItsScenesSourcesAndHotkeys)
{
    const QString col = dir.filePath("col");
    writeFile(col + "/media/a.png", "png");
    // This file exists on purpose. The path that refers to it must stay unchanged because of where
    // it leads and not because the file is missing.
    writeFile(dir.filePath("outside.png"), "png");
    const QJsonObject muteA{
        {"items", QJsonArray{hotkey("TOGGLE_MUTE", {binding("KeyA", QJsonObject{{"ctrl", true}})})}}};
    // The id doubles as the name, so the checks can look a capture up by it. All captures share
    // the same settings apart from the list value, which means any difference in their results
    // comes from that value.
    const auto capture = [](const char *id, const char *list) {
        return QJsonObject{{"id", id},
                           {"type", "screen_capture"},
                           {"name", id},
                           {"settings", QJsonObject{{"capture_source_list", list},
                                                    {"capture_window_line", "Title:Cls:app.exe"},
                                                    {"capture_cursor", true},
                                                    {"auto_placeholder_image", "x.png"},
                                                    {"kept", 7}}}};
    };
    // Three sources share the name "Cam" to force renaming. Their offsets test the 32-bit range: 1
    // s + 500000000 ns = 1500000000 fits, 3 s = 3000000000 lies above 2147483647, and -3 s lies
    // below the minimum. The third also has a volume, hotkeys and a filter of the wrong type, none
    // of which may fail the import.
    const QJsonArray sources{
        QJsonObject{{"id", "cam-1"},
                    {"type", "dshow_input"},
                    {"name", "Cam"},
                    {"settings", QJsonObject{{"file", "./media/a.png"}, {"other", "./../outside.png"}}},
                    {"syncOffset", QJsonObject{{"sec", 1}, {"nsec", 500000000}}},
                    {"volume", 0.5},
                    {"muted", true},
                    {"monitoringType", 2},
                    {"hotkeys", muteA},
                    {"filters", items({QJsonObject{{"type", "color_filter"}, {"id", "old"}, {"settings", 1}},
                                       QJsonObject{{"name", "typeless"}}})}},
        QJsonObject{{"id", "cam-2"},
                    {"type", "dshow_input"},
                    {"name", "Cam"},
                    {"syncOffset", QJsonObject{{"sec", 3}, {"nsec", 0}}}},
        QJsonObject{{"id", "cam-3"},
                    {"type", "image_source"},
                    {"name", "Cam"},
                    {"syncOffset", QJsonObject{{"sec", -3}, {"nsec", 0}}},
                    {"volume", "loud"},
                    {"hotkeys", "not an object"},
                    {"filters", items({"not an object"})}},
        capture("monitor", "monitor:1"),
        capture("window", "window:42:Title"),
        capture("game", "game:1"),
        capture("display", "display:1"),
        capture("bare", "monitor"),
    };
    // The first scene collides with the sources' name and shows scene-2 before that scene has been
    // reached, so its final name must be known ahead of the conversion. It also shows an id that
    // nothing has. The two later scenes share a name, and scene-2 has no item list at all.
    const QJsonArray scenes{
        QJsonObject{
            {"id", "scene-1"},
            {"name", "Cam"},
            {"settings", QJsonObject{{"dropped", true}}},
            {"hotkeys", items({hotkey("SWITCH_TO_SCENE", {binding("F5")})})},
            {"sceneItems",
             items({QJsonObject{{"sourceId", "cam-1"},
                                {"x", 10},
                                {"y", 20.5},
                                {"scaleX", 2},
                                {"scaleY", 0.5},
                                {"rotation", 90},
                                {"visible", false},
                                {"crop", QJsonObject{{"top", 1}, {"bottom", 2}, {"left", 3}, {"right", 4}}},
                                {"hotkeys", items({hotkey("TOGGLE_SOURCE_VISIBILITY_SHOW", {binding("Digit1")}),
                                                   hotkey("TOGGLE_SOURCE_VISIBILITY_HIDE", {binding("Numpad2")})})}},
                    QJsonObject{{"sourceId", "scene-2"},
                                {"hotkeys", items({hotkey("TOGGLE_SOURCE_VISIBILITY_SHOW", {binding("KeyB")})})}},
                    QJsonObject{{"sourceId", "nowhere"}}})}},
        QJsonObject{{"id", "scene-2"}, {"name", "Later"}},
        QJsonObject{
            {"id", "scene-3"}, {"name", "Later"}, {"sceneItems", items({QJsonObject{{"sourceId", "scene-2"}}})}},
    };
    // The default is the second entry, so an importer that took the first transition would be
    // caught. "Cut" has neither settings nor duration, and the duration of "Fade" has a fraction,
    // to fix how both are carried over.
    const QJsonObject transitions{
        {"defaultTransitionId", "t-2"},
        {"transitions", QJsonArray{QJsonObject{{"id", "t-1"}, {"type", "cut_transition"}, {"name", "Cut"}},
                                   QJsonObject{{"id", "t-2"},
                                               {"type", "fade_transition"},
                                               {"name", "Fade"},
                                               {"settings", QJsonObject{{"a", 1}}},
                                               {"duration", 300.9}}}}};
    // The file lies in the folder that holds media, because the relative paths in the settings are
    // resolved against the collection's own folder.
    const QString path = col + "/main.json";
    writeFile(path, json({{"nodeType", "RootNode"},
                          {"sources", items(sources)},
                          {"scenes", items(scenes)},
                          {"transitions", transitions}}));

    ImportersInit();
    std::string name = "Wanted";
    QJsonObject res;
    // The caller passed a name, and it is used for the document in place of any default.
    ASSERT_EQ(ImportSC(path.toStdString(), name, res), 0);
    EXPECT_EQ(res.value("name").toString(), "Wanted");
    // The fixture marks no scene as active, and the first one is chosen. It appears under its
    // converted name: the three sources took Cam, Cam(1) and Cam(2), which leaves Cam(3).
    EXPECT_EQ(res.value("current_scene").toString(), "Cam(3)");
    EXPECT_EQ(res.value("current_program_scene").toString(), "Cam(3)");
    EXPECT_EQ(res.value("current_transition").toString(), "Fade");

    // Sources first, then scenes; a name already taken gets the next "(n)".
    QStringList order;
    for (const QJsonValue &value : res.value("sources").toArray())
        order << value.toObject().value("name").toString();
    EXPECT_EQ(order, (QStringList{"Cam", "Cam(1)", "Cam(2)", "monitor", "window", "game", "display", "bare", "Cam(3)",
                                  "Later", "Later(1)"}));

    const QJsonObject cam = named(res, "Cam");
    EXPECT_EQ(cam.value("id").toString(), "av_capture_input") << "translated for this system";
    EXPECT_EQ(cam.value("sl_id").toString(), "cam-1");
    // 1 s × 1000000000 + 500000000 ns, inside the range and therefore not clamped.
    EXPECT_EQ(cam.value("sync").toInteger(), 1500000000);
    EXPECT_EQ(cam.value("volume").toDouble(), 0.5);
    EXPECT_EQ(cam.value("muted").toBool(), true);
    EXPECT_EQ(cam.value("monitoring_type").toInt(), 2);
    // The binding's "ctrl" arrives as "control", while modifiers that were not given come out as
    // null.
    EXPECT_EQ(cam.value("hotkeys").toObject(),
              (QJsonObject{{"librir.mute", QJsonArray{combination("RIR_KEY_A", true)}}}));
    // A filter's type also becomes its id and replaces the "old" one. A filter without a type is
    // kept, with a null type and an empty id. The settings value is no object and still passes
    // through as it is.
    EXPECT_EQ(cam.value("filters").toArray(),
              (QJsonArray{QJsonObject{{"type", "color_filter"}, {"id", "color_filter"}, {"settings", 1}},
                          QJsonObject{{"name", "typeless"}, {"type", QJsonValue::Null}, {"id", ""}}}));
    const QJsonObject camSettings = cam.value("settings").toObject();
    // canonicalFilePath() resolves symbolic links, and the expected path is built the same way,
    // since the temporary folder may itself be reached through a link. It gives an empty string
    // for a path that does not exist, so the folder must have been written before.
    EXPECT_EQ(camSettings.value("file").toString(), QFileInfo(col).canonicalFilePath() + "/media/a.png");
    EXPECT_EQ(camSettings.value("other").toString(), "./../outside.png") << "leads outside the collection's folder";
    EXPECT_EQ(named(res, "Cam(1)").value("sync").toInteger(), 2147483647);
    const QJsonObject cam2 = named(res, "Cam(2)");
    // The smallest 32-bit value is written as a subtraction because 2147483648 alone does not fit
    // an int, and the minus sign is applied only after the literal has been read.
    EXPECT_EQ(cam2.value("sync").toInteger(), -2147483647 - 1);
    EXPECT_EQ(cam2.value("volume").toDouble(), 0) << "a volume that is no number";
    EXPECT_EQ(cam2.value("hotkeys").toObject(), QJsonObject());
    // The list entry that was a string is not dropped: it turns into a filter with a null type and
    // an empty id.
    EXPECT_EQ(cam2.value("filters").toArray(), (QJsonArray{QJsonObject{{"type", QJsonValue::Null}, {"id", ""}}}));

    // Screen captures become the capture they were set to; the five capture
    // keys stay, emptied.
    struct Capture
    {
        const char *name;
        const char *kind;
        QJsonObject settings;
    };
    // All the capture keys come out as null, even those the fixture never set, such as
    // auto_placeholder_message. "kept" shows that unrelated settings pass through.
    const QJsonObject emptied{
        {"auto_capture_rules_path", QJsonValue::Null},  {"auto_placeholder_image", QJsonValue::Null},
        {"auto_placeholder_message", QJsonValue::Null}, {"capture_source_list", QJsonValue::Null},
        {"capture_window_line", QJsonValue::Null},      {"kept", 7}};
    // insert() replaces a value that already exists, so an extra may override one of the emptied
    // keys as well as add a new one.
    const auto with = [&](const QJsonObject &extra) {
        QJsonObject settings = emptied;
        for (auto it = extra.begin(); it != extra.end(); ++it)
            settings.insert(it.key(), it.value());
        return settings;
    };
    // The text before the first colon picks the kind. "monitor:1" leaves ":1" as the monitor,
    // colon included, and "monitor" without a colon leaves an empty string. A window capture takes
    // its window from capture_window_line, not from the list value, and moves the cursor flag:
    // "cursor" receives it and capture_cursor becomes null.
    const Capture captures[] = {
        {"monitor", "monitor_capture", with({{"monitor", ":1"}, {"capture_cursor", true}, {"show_cursor", true}})},
        {"window", "window_capture",
         with({{"window", "Title:Cls:app.exe"}, {"cursor", true}, {"capture_cursor", QJsonValue::Null}})},
        {"game", "syphon-input", with({{"capture_cursor", true}})},
        {"display", "screen_capture", with({{"capture_cursor", true}})},
        {"bare", "monitor_capture", with({{"monitor", ""}, {"capture_cursor", true}, {"show_cursor", true}})},
    };
    for (const Capture &c : captures) {
        const QJsonObject source = named(res, c.name);
        EXPECT_EQ(source.value("id").toString(), c.kind) << c.name;
        EXPECT_EQ(source.value("settings").toObject(), c.settings)
            << c.name << ": " << QJsonDocument(source.value("settings").toObject()).toJson().toStdString();
    }

    // Scenes: items by id with their geometry copied, the names of what they
    // show (a later scene's future name, nothing for an unknown id), and the
    // items' hotkeys under the shown names.
    const QJsonObject scene = named(res, "Cam(3)");
    EXPECT_EQ(scene.value("id").toString(), "scene");
    EXPECT_EQ(scene.value("sl_id").toString(), "scene-1");
    EXPECT_EQ(scene.value("volume").toDouble(), 1.0);
    EXPECT_EQ(scene.value("private_settings").toObject(), QJsonObject());
    EXPECT_EQ(scene.value("filters").toArray(), QJsonArray());
    // The scene's own hotkeys and those of its items end up in one object. Item entries carry the
    // shown name as a suffix, so the item for scene-2 is listed under "Later", the name that scene
    // receives further on.
    EXPECT_EQ(scene.value("hotkeys").toObject(),
              (QJsonObject{{"RIRBasic.SelectScene", QJsonArray{combination("RIR_KEY_F5")}},
                           {"librir.show_scene_item.Cam", QJsonArray{combination("RIR_KEY_1")}},
                           {"librir.hide_scene_item.Cam", QJsonArray{combination("RIR_KEY_NUM2")}},
                           {"librir.show_scene_item.Later", QJsonArray{combination("RIR_KEY_B")}}}));
    const QJsonObject settings = scene.value("settings").toObject();
    // Items are numbered 0, 1, 2 and the counter holds the next free number. The item with the
    // unknown id is counted too.
    EXPECT_EQ(settings.value("id_counter").toInt(), 3);
    EXPECT_FALSE(settings.contains("dropped")) << "the scene's own settings are not carried";
    const QJsonArray sceneItems = settings.value("items").toArray();
    ASSERT_EQ(sceneItems.size(), 3);
    // The whole object is compared, so an added, missing or renamed member fails here. The
    // integers and fractions of the input must come through unconverted.
    EXPECT_EQ(sceneItems.at(0).toObject(), (QJsonObject{{"name", "Cam"},
                                                        {"id", 0},
                                                        {"pos", QJsonObject{{"x", 10}, {"y", 20.5}}},
                                                        {"scale", QJsonObject{{"x", 2}, {"y", 0.5}}},
                                                        {"rot", 90},
                                                        {"visible", false},
                                                        {"crop_top", 1},
                                                        {"crop_bottom", 2},
                                                        {"crop_left", 3},
                                                        {"crop_right", 4}}));
    const QJsonObject forward = sceneItems.at(1).toObject();
    EXPECT_EQ(forward.value("name").toString(), "Later");
    EXPECT_EQ(forward.value("id").toInt(), 1);
    EXPECT_TRUE(forward.value("pos").toObject().value("x").isNull()) << "absent values are copied as null";
    EXPECT_TRUE(forward.value("visible").isNull());
    EXPECT_EQ(sceneItems.at(2).toObject().value("name").toString(), "");
    // scene-2 had no item list, and its settings still get an empty list and a counter of 0.
    EXPECT_EQ(named(res, "Later").value("settings").toObject(),
              (QJsonObject{{"items", QJsonArray{}}, {"id_counter", 0}}));
    // A reference back to an earlier scene also uses the converted name. Both scenes were called
    // "Later", and the id decides that the first one is meant.
    EXPECT_EQ(
        named(res, "Later(1)").value("settings").toObject().value("items").toArray().at(0).toObject().value("name"),
        "Later");

    // The id of the output is the input's type, and "t-1" and "t-2" serve only to find the
    // default. Missing settings become null, a missing duration becomes 0, and 300.9 is cut to
    // 300, not rounded.
    EXPECT_EQ(
        res.value("transitions").toArray(),
        (QJsonArray{
            QJsonObject{{"id", "cut_transition"}, {"name", "Cut"}, {"settings", QJsonValue::Null}, {"duration", 0}},
            QJsonObject{
                {"id", "fade_transition"}, {"name", "Fade"}, {"settings", QJsonObject{{"a", 1}}}, {"duration", 300}}}));

    // Nothing to choose: empty current scene and transition.
    const QString bare = dir.filePath("bare.json");
    // "sources" has the wrong type and the transitions are absent. Both count as empty, and the
    // import succeeds. res still holds the previous collection at this point, so the checks below
    // also show that it is replaced.
    writeFile(bare, json({{"nodeType", "RootNode"}, {"scenes", items({})}, {"sources", "not an object"}}));
    ASSERT_EQ(ImportSC(bare.toStdString(), name, res), 0);
    EXPECT_EQ(res.value("sources").toArray(), QJsonArray());
    EXPECT_EQ(res.value("current_scene").toString(), "");
    EXPECT_EQ(res.value("current_transition").toString(), "");
}

// Calls the conversion step directly, without a collection file, so each rule for actions, keys
// and modifiers can be checked with its exact result.
TEST_F(Streamlabs, HotkeyListsBecomeLibrirBindings)
{
    struct Case
    {
        const char *what;
        QJsonValue entries;
        QString name;
        QJsonObject expected;
    };
    // Action names are matched with their case, so "toggle_mute" is unknown and lands under the
    // empty name. In the key row eleven bindings give nine combinations, the first two with an
    // empty key: output positions do not line up with input positions. "Keyboard" becomes
    // RIR_KEY_board because just the leading "Key" is exchanged. Modifiers keep their type, so 1
    // and "yes" stay as they are, and a value that is no list adds nothing.
    const Case cases[] = {
        {"visibility with the shown name",
         QJsonArray{hotkey("TOGGLE_SOURCE_VISIBILITY_SHOW", {binding("KeyC")})},
         "Cam",
         {{"librir.show_scene_item.Cam", QJsonArray{combination("RIR_KEY_C")}}}},
        {"visibility without a name",
         QJsonArray{hotkey("TOGGLE_SOURCE_VISIBILITY_HIDE", {binding("KeyC")})},
         "",
         {{"librir.hide_scene_item.", QJsonArray{combination("RIR_KEY_C")}}}},
        {"an unknown action keeps its bindings under no name",
         QJsonArray{hotkey("toggle_mute", {binding("KeyA")})},
         "",
         {{"", QJsonArray{combination("RIR_KEY_A")}}}},
        {"a later entry of one action replaces the earlier",
         QJsonArray{hotkey("TOGGLE_MUTE", {binding("KeyA")}), hotkey("TOGGLE_MUTE", {binding("KeyB")})},
         "",
         {{"librir.mute", QJsonArray{combination("RIR_KEY_B")}}}},
        {"key names by their rules",
         QJsonArray{hotkey("PUSH_TO_TALK", {binding(""), binding("NumpadEnter"), binding("Find"), binding("Numpad0"),
                                            binding("NumpadAdd"), binding("F"), binding("F24"), binding("Keyboard"),
                                            binding("Backquote"), binding("ArrowUp"), binding(5)})},
         "",
         {{"librir.push-to-talk",
           QJsonArray{combination(""), combination(""), combination("RIR_KEY_NUM0"), combination("RIR_KEY_NUMPLUS"),
                      combination("RIR_KEY_F"), combination("RIR_KEY_F24"), combination("RIR_KEY_board"),
                      combination("RIR_KEY_ASCIITILDE"), combination("RIR_KEY_UP")}}}},
        {"modifiers copied as they are",
         QJsonArray{hotkey("PUSH_TO_MUTE", {binding("KeyM", QJsonObject{{"ctrl", true}, {"meta", true}}),
                                            binding("KeyN", QJsonObject{{"shift", 1}, {"alt", "yes"}}),
                                            binding("KeyO", "not an object")})},
         "",
         {{"librir.push-to-mute", QJsonArray{combination("RIR_KEY_M", true, true),
                                             QJsonObject{{"key", "RIR_KEY_N"},
                                                         {"control", QJsonValue::Null},
                                                         {"shift", 1},
                                                         {"command", QJsonValue::Null},
                                                         {"alt", "yes"}},
                                             combination("RIR_KEY_O")}}}},
        {"an entry without bindings, a non-object entry",
         QJsonArray{hotkey("GAME_CAPTURE_HOTKEY_START", {}), QJsonObject{{"actionName", "TOGGLE_UNMUTE"}}, 7},
         "",
         {{"hotkey_start", QJsonArray{}}, {"librir.unmute", QJsonArray{}}, {"", QJsonArray{}}}},
        {"no list", QJsonObject{{"actionName", "TOGGLE_MUTE"}}, "", {}},
    };
    for (const Case &c : cases) {
        // Each case starts with an empty object, because the function adds to what it is given.
        QJsonObject hotkeys;
        get_hotkey_bindings(hotkeys, c.entries, c.name);
        EXPECT_EQ(hotkeys, c.expected) << c.what << ": " << QJsonDocument(hotkeys).toJson().toStdString();
    }
    // The object already has a binding for stop. Adding start must leave it in place, which makes
    // two names in all.
    QJsonObject kept{{"hotkey_stop", QJsonArray{combination("RIR_KEY_X")}}};
    get_hotkey_bindings(kept, QJsonArray{hotkey("GAME_CAPTURE_HOTKEY_START", {binding("KeyY")})}, "");
    EXPECT_EQ(kept.size(), 2) << "other names of the object stay";
}

// Each file goes first to the importer itself and then through the registry. The two answer with
// different codes, but neither may touch the document.
TEST_F(Streamlabs, BrokenFilesFailAndLeaveTheDocumentAsItWas)
{
    struct Case
    {
        const char *file;
        QByteArray content;
        // The code ImportSC returns, kept apart from the importer's own 4. These files have no
        // valid root node, and the registry answers 2; XSplit files that are recognised but
        // damaged give 4 through the same call.
        int registry;
    };
    // node.json is well-formed and even has a scene, so the root type alone makes it fail. The
    // binary content is given with its length because it starts with a zero byte, which would
    // otherwise end the string at once.
    const Case cases[] = {
        {"node.json", json({{"nodeType", "Node"}, {"scenes", items({QJsonObject{{"name", "S"}}})}}), 2},
        {"broken.json", "{\"nodeType\": \"RootNode\", \"scenes\": ", 2},
        {"binary.json", QByteArray("\x00\xff\xfe{", 4), 2},
    };
    ImportersInit();
    SLImporter importer;
    for (const Case &c : cases) {
        const std::string path = dir.filePath(c.file).toStdString();
        writeFile(QString::fromStdString(path), c.content);
        std::string name;
        // The marker makes any write to the document visible, including one that merely empties
        // it. The same object then goes to the registry call, so both paths are checked.
        QJsonObject res{{"kept", true}};
        EXPECT_EQ(importer.ImportScenes(path, name, res), 4) << c.file;
        EXPECT_EQ(res, (QJsonObject{{"kept", true}})) << c.file;
        EXPECT_EQ(ImportSC(path, name, res), c.registry) << c.file;
        EXPECT_EQ(res, (QJsonObject{{"kept", true}})) << c.file;
    }
    std::string name;
    QJsonObject res;
    // A missing file gives the same code as an unparsable one, and a document that was empty stays
    // empty.
    EXPECT_EQ(importer.ImportScenes(dir.filePath("missing.json").toStdString(), name, res), 4);
    EXPECT_TRUE(res.isEmpty());
}
