// A template package's "config.json" converts into a scene collection: node
// kinds by key and source id, every source kind's record, scenes, items,
// groups, the transition, the source upgrade and the fonts; failures give
// their codes, and a file reference that leads outside the package folder
// (absolute, "..", a link, a local path posing as an address) fails the load.
#include <VEXNodeManager.h>

#include "template-test-support.h"

#include <RIRApp.h>

#include <vex-frontend-paths.h>

#include <rir/rir-source-info.h>
#include <rir/rir-video.h>
#include <rir/rir.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QTemporaryDir>

#include <cmath>
#include <vex-test-files.h>

namespace {

using vex::test::readJson;
using vex::test::writeFile;

using NodeType = VEXNodeManager::NodeType;

// Builds an "item" slot. Position and scale are fractions of the canvas, so 1/1280 and 1/720
// become a scale of 1.0 on the 1280 x 720 canvas of this suite, and x = 0.5 becomes 640.
QJsonObject item(const QString &id, const QString &name, const QJsonObject &content, double x = 0, double y = 0)
{
    return QJsonObject{
        {"sceneNodeType", "item"}, {"id", id},          {"name", name}, {"x", x}, {"y", y}, {"scaleX", 1.0 / 1280},
        {"scaleY", 1.0 / 720},     {"content", content}};
}

// Wraps scenes into a complete config. An empty transition object selects the default 300 ms fade,
// so tests that don't care about the transition still produce a loadable root.
QJsonObject root(const QJsonArray &scenes, const QJsonObject &transition = {})
{
    QJsonObject t = transition.isEmpty()
                        ? QJsonObject{{"nodeType", "TransitionNode"}, {"type", "fade_transition"}, {"duration", 300}}
                        : transition;
    return QJsonObject{{"nodeType", "RootNode"},
                       {"schemaVersion", "1"},
                       {"scenes", QJsonObject{{"nodeType", "ScenesNode"}, {"items", scenes}}},
                       {"transition", t}};
}

// The scene id is derived from the name: "Third" gets "Third-id", which is the value a nested
// SceneSourceNode has to use to refer to it.
QJsonObject scene(const QString &name, const QJsonArray &slotList)
{
    return QJsonObject{{"name", name},
                       {"sceneId", name + "-id"},
                       {"slots", QJsonObject{{"nodeType", "SlotsNode"}, {"items", slotList}}}};
}

// Finds the first source record with this name; scenes are found this way too, as they are stored
// among the sources. Without a match it returns an empty object, so chained value() calls give
// undefined or default values instead of failing.
QJsonObject sourceNamed(const QJsonObject &collection, const QString &name)
{
    for (const QJsonValue &value : collection.value("sources").toArray())
        if (value.toObject().value("name").toString() == name)
            return value.toObject();
    return {};
}

// A plain function with the signature vex_set_config_path takes; it sends path requests to the
// application's own config path lookup.
int mainFromConfigPath(char *path, size_t size, const char *name)
{
    return GetAppConfigPath(path, size, name);
}

// librir starts once for the whole suite, while each test gets its own empty package folder. The
// node manager is a singleton, so what one load leaves in it is visible to the next load and the
// next test.
class TemplateConversion : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
        // The position and scale figures in the tests are worked out for this 1280 x 720 canvas.
        // With another base size the same fractions would give other pixels.
        rir_video_info ovi{};
        ovi.fps_num = 30;
        ovi.fps_den = 1;
        ovi.base_width = ovi.output_width = 1280;
        ovi.base_height = ovi.output_height = 720;
        ASSERT_EQ(rir_reset_video(&ovi), RIR_VIDEO_SUCCESS);
        // Needs librir to be running, and has to come before the first conversion, since a node
        // whose source type is unknown makes the load fail with code 5.
        templatetest::registerStandInTypes();
        vex_set_config_path(mainFromConfigPath);
    }
    static void TearDownTestSuite() { rir_shutdown(); }

    // Writes config.json into the package folder and converts it.
    int convert(const QJsonObject &config, QJsonObject *out = nullptr)
    {
        // Each call replaces config.json, so a test can convert several configs in one package
        // folder while the other files in it stay.
        writeFile(package.filePath("config.json"), QJsonDocument(config).toJson());
        QString output;
        const int code = VEXNodeManager::instance()->loadConfig("Fixture", package.path(), output);
        // "out" is filled only on success, by reading back the collection file whose path
        // loadConfig returned. On failure it keeps what the caller had in it.
        if (code == 0 && out)
            *out = readJson(output);
        return code;
    }

    QTemporaryDir package;
    VEXNodeManager *manager = VEXNodeManager::instance();
};

// Checks the lookups in both directions: key to value, value to key, and source id to node kind.
TEST_F(TemplateConversion, NodeKindsByKeyAndSourceId)
{
    // Only the exact key names map; other cases and scope-qualified names give -1.
    const struct
    {
        const char *key;
        int node;
        int sceneNode;
    } keys[] = {
        {"VexilGiphyNode", 38, -1},
        {"rootnode", -1, -1},
        {"Folder", -1, int(VEXNodeManager::SceneNodeType::Folder)},
        {"folder", -1, -1},
        {"NodeType::VexilGiphyNode", -1, -1},
        {"VEXNodeManager::VexilGiphyNode", -1, -1},
        {"VEXNodeManager::Folder", -1, -1},
        {"SceneNodeType::Folder", -1, -1},
        {"", -1, -1},
    };
    // Each key goes through both lookups, so the table also shows that the two enums are kept
    // apart: "Folder" is a scene node kind but no node kind, and "VexilGiphyNode" the other way
    // round.
    for (const auto &k : keys) {
        EXPECT_EQ(VEXNodeManager::nodeTypeKeyToValue(k.key), k.node) << k.key;
        EXPECT_EQ(VEXNodeManager::sceneNodeTypeKeyToValue(k.key), k.sceneNode) << k.key;
    }
    EXPECT_EQ(VEXNodeManager::nodeTypeValueToKey(NodeType::UndefinedNode), "UndefinedNode");
    // 77 is no member of the enum; it gives an empty key, whereas UndefinedNode is a real member
    // with a name of its own.
    EXPECT_EQ(VEXNodeManager::nodeTypeValueToKey(NodeType(77)), "");
    EXPECT_EQ(VEXNodeManager::sceneNodeTypeValueToKey(VEXNodeManager::SceneNodeType::Folder), "Folder");
    // An empty id counts as a transition, while an id that is not in the mapping gives
    // UndefinedNode. The two cases must not be merged.
    const struct
    {
        const char *id;
        NodeType type;
    } cases[] = {{"scene", NodeType::SceneSourceNode},
                 {"", NodeType::TransitionNode},
                 {"group", NodeType::GroupNode},
                 {"text_ft2_source_v2", NodeType::TextNode},
                 {"vexil_sticker_source", NodeType::VexilGiphyNode},
                 {"no_such_source", NodeType::UndefinedNode}};
    for (const auto &c : cases)
        EXPECT_EQ(manager->getNodeTypeById(c.id), c.type) << c.id;
}

// Every source kind with its own node, in one package.
TEST_F(TemplateConversion, EverySourceKindGivesTheRecordItsTypeExpects)
{
    // File names in a package are relative; in the result they are expected with this prefix, the
    // package folder and a slash.
    const QString p = package.path() + "/";
    const QJsonArray slotList{
        item("m", "Media",
             {{"nodeType", "VideoNode"},
              {"filename", "clip.mp4"},
              {"settings", QJsonObject{{"looping", true}}},
              {"private_settings", QJsonObject{{"k", 1}}}}),
        item("e", "NoMedia", {{"nodeType", "VideoNode"}, {"filename", ""}}),
        item("i", "Image", {{"nodeType", "ImageNode"}, {"filename", "pic.png"}, {"settings", QJsonObject{{"x", 1}}}}),
        item("g", "Game",
             {{"nodeType", "GameCaptureNode"}, {"placeholderFile", "ph.png"}, {"width", 1280}, {"height", 720}}),
        item("c", "Camera",
             {{"nodeType", "WebcamNode"},
              {"width", 640},
              {"settings", QJsonObject{{"device", "x"}}},
              {"private_settings", QJsonObject{{"secret", 1}}}}),
        item("b", "Browser",
             {{"nodeType", "WidgetNode"}, {"type", 3}, {"width", 5}, {"settings", QJsonObject{{"url", "https://a"}}}}),
        item("t", "Text", {{"nodeType", "TextNode"}, {"settings", QJsonObject{{"text", "Hi"}}}}),
        item("n", "Third", {{"nodeType", "SceneSourceNode"}, {"sceneId", "Third-id"}, {"width", 1}, {"height", 2}}),
        item("u", "Music",
             {{"nodeType", "MusicPlaylistNode"},
              {"private_settings",
               QJsonObject{{"play list", QJsonArray{QJsonObject{{"is_local_file", true}, {"music", "x/y/song.mp3"}},
                                                    QJsonObject{{"is_local_file", true}, {"music", ""}},
                                                    QJsonObject{{"is_local_file", false}, {"music", "https://m"}}}}}}}),
        item("s", "Sticker",
             {{"nodeType", "VexilStickerNode"},
              {"private_settings", QJsonObject{{"landscapeVideo", "abc/l.mp4"}, {"portraitImage", ""}}}}),
        item("f", "Gif", {{"nodeType", "VexilGiphyNode"}, {"settings", QJsonObject{{"file", "g.gif"}}}}),
        item("w", "Slides",
             {{"nodeType", "ImageSlideShowNode"},
              {"settings", QJsonObject{{"files", QJsonArray{QJsonObject{{"value", "a.png"}},
                                                            QJsonObject{{"value", ""}, {"hidden", false}}}}}}}),
        item("v", "Vlc",
             {{"nodeType", "VlcVideoNode"},
              {"settings", QJsonObject{{"playlist", QJsonArray{QJsonObject{{"value", "rtmp://host/live"},
                                                                           {"NotAFileOrFolder", true}},
                                                               QJsonObject{{"value", "v.mkv"}}}}}}}),
        item("o", "Colour", {{"nodeType", "ColorNode"}, {"width", 100}, {"settings", QJsonObject{{"color", 5}}}}),
    };
    QJsonObject out;
    // The first scene has no name and the transition's name is empty, which prepares two checks
    // further down: the current scene becomes "Main", and the transition is named after its type.
    ASSERT_EQ(convert(root({scene("", {}), scene("Main", slotList), scene("Third", {})},
                           {{"nodeType", "TransitionNode"},
                            {"name", ""},
                            {"type", "fade_transition"},
                            {"duration", 300},
                            {"settings", QJsonObject{{"path", "stinger.webm"}}}}),
                      &out),
              0);

    // A media node is rearranged: "filename" becomes "local_file" in the settings, the private
    // settings are nested inside the settings, and "looping" turns into "loop" on the record
    // itself.
    const QJsonObject media = sourceNamed(out, "Media");
    EXPECT_EQ(media.value("settings").toObject().value("local_file").toString(), p + "clip.mp4");
    EXPECT_EQ(media.value("settings").toObject().value("private_settings"), QJsonObject({{"k", 1}}));
    EXPECT_TRUE(media.value("loop").toBool());
    EXPECT_EQ(media.value("id").toString(), "ffmpeg_source");
    // An empty file name has to stay empty. Prefixing it would turn it into the path of the
    // package folder.
    EXPECT_EQ(sourceNamed(out, "NoMedia").value("settings").toObject().value("local_file"), QJsonValue(""));
    const QJsonObject image = sourceNamed(out, "Image").value("settings").toObject();
    // The whole object is compared: the settings of an image node are rebuilt from the id and the
    // file, and the "x" it came with is gone.
    EXPECT_EQ(image, QJsonObject({{"id", "image_source"}, {"file", p + "pic.png"}}));
    const QJsonObject game = sourceNamed(out, "Game");
    EXPECT_EQ(game.value("auto_placeholder_image").toString(), p + "ph.png");
    EXPECT_EQ(game.value("width").toInt(), 1280);
    EXPECT_EQ(game.value("height").toInt(), 720);
    const QJsonObject camera = sourceNamed(out, "Camera");
    EXPECT_FALSE(camera.contains("private_settings")) << "a camera's private settings never reach the collection";
    EXPECT_EQ(camera.value("width").toInt(), 640);
    // A browser node keeps its "type" but not its "width", unlike the camera above, whose width is
    // carried over.
    const QJsonObject browser = sourceNamed(out, "Browser");
    EXPECT_EQ(browser.value("type").toInt(), 3);
    EXPECT_FALSE(browser.contains("width"));
    const QJsonObject text = sourceNamed(out, "Text");
    EXPECT_EQ(text.value("versioned_id").toString(), "text_ft2_source_v2");
    EXPECT_TRUE(text.value("settings").toObject().value("custom_font").toBool());
    // Counts the records by adding up comparisons. The one match is the scene "Third" itself,
    // although "Main" also holds an item of that name.
    int namedThird = 0;
    for (const QJsonValue &value : out.value("sources").toArray())
        namedThird += value.toObject().value("name").toString() == "Third";
    EXPECT_EQ(namedThird, 1) << "a nested scene adds no source record of its own";
    // Of a local music entry only the last path part is kept, so "x/y/song.mp3" is expected
    // directly in the package folder. An entry that is not local keeps its address untouched.
    const QJsonArray music =
        sourceNamed(out, "Music").value("private_settings").toObject().value("play list").toArray();
    ASSERT_EQ(music.size(), 2) << "a local entry without music is dropped";
    EXPECT_EQ(music.at(0).toObject().value("music").toString(), p + "song.mp3");
    EXPECT_EQ(music.at(1).toObject().value("music").toString(), "https://m");
    // Sticker paths keep their subfolder, in contrast to music: "abc/l.mp4" becomes the package
    // folder plus "abc/l.mp4". An empty path stays empty.
    const QJsonObject sticker = sourceNamed(out, "Sticker").value("private_settings").toObject();
    EXPECT_EQ(sticker.value("landscapeVideo").toString(), p + "abc/l.mp4");
    EXPECT_EQ(sticker.value("portraitImage").toString(), "");
    EXPECT_EQ(sourceNamed(out, "Gif").value("settings").toObject().value("file").toString(), p + "g.gif");
    // A slide without a value passes through unchanged with its other keys, whereas the empty
    // local music entry was removed.
    const QJsonArray slides = sourceNamed(out, "Slides").value("settings").toObject().value("files").toArray();
    EXPECT_EQ(slides.at(0).toObject().value("value").toString(), p + "a.png");
    EXPECT_EQ(slides.at(1).toObject(), QJsonObject({{"value", ""}, {"hidden", false}}));
    // The "NotAFileOrFolder" mark makes the playlist value an address that gets no prefix; the
    // mark itself is not written to the result. The entry without the mark is treated as a package
    // file.
    const QJsonArray vlc = sourceNamed(out, "Vlc").value("settings").toObject().value("playlist").toArray();
    EXPECT_EQ(vlc.at(0).toObject(), QJsonObject({{"value", "rtmp://host/live"}}));
    EXPECT_EQ(vlc.at(1).toObject().value("value").toString(), p + "v.mkv");
    // Comparing the complete record proves that a colour source gains no extra keys, such as the
    // "updated" and "oldId" that an upgraded source carries.
    EXPECT_EQ(
        sourceNamed(out, "Colour"),
        QJsonObject(
            {{"id", "color_source_v3"}, {"name", "Colour"}, {"width", 100}, {"settings", QJsonObject{{"color", 5}}}}));

    // The top of the collection.
    EXPECT_EQ(out.value("name").toString(), "Fixture");
    EXPECT_EQ(out.value("current_scene").toString(), "Main");
    EXPECT_EQ(out.value("current_program_scene").toString(), "Main");
    EXPECT_EQ(out.value("scene_order").toArray().size(), 3);
    EXPECT_TRUE(out.value("fromSceneTemplate").toBool());
    // A missing key would give an undefined value, which differs from an empty object, so this
    // requires "chatTemplate" to be written even when there is nothing in it.
    EXPECT_EQ(out.value("chatTemplate"), QJsonObject());
    EXPECT_EQ(out.value("current_transition").toString(), "fade_transition");
    EXPECT_EQ(out.value("transition_duration").toInt(), 300);
    const QJsonObject transition = out.value("transitions").toArray().at(0).toObject();
    EXPECT_EQ(transition.value("id").toString(), "fade_transition");
    EXPECT_EQ(transition.value("name").toString(), "fade_transition");
    EXPECT_EQ(transition.value("settings").toObject().value("path").toString(), p + "stinger.webm");
    // The duration belongs to the top of the collection, as "transition_duration", and is not
    // repeated in the transition's record.
    EXPECT_FALSE(transition.contains("transition_duration"));

    // Items: canvas fractions times 1280 x 720.
    const QJsonArray items = sourceNamed(out, "Main").value("settings").toObject().value("items").toArray();
    // Each slot gives one scene item, the nested scene included. The assertion also protects the
    // at(0) calls that follow.
    ASSERT_EQ(items.size(), slotList.size());
    EXPECT_EQ(items.at(0).toObject().value("sceneItemId").toString(), "m");
    // 1/1280 times 1280 should give 1; the tolerance allows for rounding on the way through the
    // file.
    EXPECT_NEAR(items.at(0).toObject().value("scale").toObject().value("x").toDouble(), 1.0, 1e-6);
    // "align" is only written when the slot has it, while "visible" is written as true even when
    // the slot says nothing.
    EXPECT_FALSE(items.at(0).toObject().contains("align"));
    EXPECT_TRUE(items.at(0).toObject().value("visible").toBool());
}

TEST_F(TemplateConversion, ScenesItemsAndGroups)
{
    // This item comes first and sets every optional property, so that a value carried over into
    // later items or sources would show up there.
    QJsonObject hidden = item("a", "A", {{"nodeType", "ColorNode"}}, 0.5, 0.25);
    hidden.insert("visible", false);
    hidden.insert("align", 5);
    hidden.insert("rotation", 90);
    hidden.insert("crop", QJsonObject{{"left", 1}, {"top", 2}, {"right", 3}, {"bottom", 4}});
    hidden.insert("filters",
                  QJsonArray{QJsonObject{{"name", "N"}, {"type", "T"}, {"settings", QJsonObject{{"s", 1}}}}});
    // The children are listed out of slot order, with one repeated and one that does not exist.
    QJsonObject folder{{"sceneNodeType", "folder"},
                       {"id", "grp"},
                       {"name", "Group"},
                       {"x", 0.25},
                       {"y", 0.5},
                       {"scaleX", 1.0 / 1280},
                       {"scaleY", 1.0 / 720},
                       {"custom_size", false},
                       {"id_counter", 2},
                       {"crop", QJsonObject{{"left", 7}}},
                       {"childrenIds", QJsonArray{"c", "b", "c", "nobody"}}};
    // Its child "d" comes later in the slots, so the folder is converted before the child is
    // known.
    QJsonObject late{{"sceneNodeType", "folder"}, {"id", "late"}, {"name", "Late"}, {"childrenIds", QJsonArray{"d"}}};
    // Slot "x" reuses the name "B" with another node kind. The last slot's kind is "Item" with a
    // capital letter, which matches no scene node kind and is skipped without failing the load.
    const QJsonArray slotList{hidden,
                              item("b", "B", {{"nodeType", "ColorNode"}}),
                              item("c", "C", {{"nodeType", "ColorNode"}}),
                              folder,
                              late,
                              item("d", "D", {{"nodeType", "ColorNode"}}),
                              item("x", "B", {{"nodeType", "ImageNode"}}),
                              QJsonObject{{"sceneNodeType", "Item"}, {"id", "skipped"}, {"name", "Skipped"}}};
    QJsonObject out;
    // The second scene has its own item "y" that is also named "B"; source names are shared by the
    // whole collection, not kept per scene.
    ASSERT_EQ(
        convert(root({scene("One", slotList), scene("Two", {item("y", "B", {{"nodeType", "ColorNode"}})})}), &out), 0);

    const QJsonArray items = sourceNamed(out, "One").value("settings").toObject().value("items").toArray();
    QStringList ids;
    for (const QJsonValue &value : items)
        ids << value.toObject().value("sceneItemId").toString();
    // A group's children live in the group; a child named after its group stays in the scene.
    EXPECT_EQ(ids, (QStringList{"a", "grp", "late", "d", "x"}));
    const QJsonObject a = items.at(0).toObject();
    // 0.5 x 1280 gives 640 and 0.25 x 720 gives 180.
    EXPECT_EQ(a.value("pos"), QJsonObject({{"x", 640}, {"y", 180}}));
    EXPECT_FALSE(a.value("visible").toBool());
    EXPECT_EQ(a.value("align").toInt(), 5);
    EXPECT_EQ(a.value("rot").toDouble(), 90);
    EXPECT_EQ(a.value("crop_bottom").toInt(), 4);
    EXPECT_TRUE(items.at(3).toObject().value("visible").toBool()) << "no \"visible\" after a hidden item is visible";
    EXPECT_EQ(sourceNamed(out, "A").value("filters"),
              QJsonArray({QJsonObject{{"name", "N"}, {"id", "T"}, {"settings", QJsonObject{{"s", 1}}}}}));
    EXPECT_EQ(sourceNamed(out, "B").value("id").toString(), "color_source_v3") << "the first source of a name wins";
    // "A" was converted just before "B"; its filters must not stay behind for sources that have
    // none.
    EXPECT_FALSE(sourceNamed(out, "B").contains("filters"));

    const QJsonArray groups = out.value("groups").toArray();
    ASSERT_EQ(groups.size(), 2);
    const QJsonObject group = groups.at(0).toObject();
    EXPECT_EQ(group.value("name").toString(), "Group");
    QStringList children;
    for (const QJsonValue &value : group.value("settings").toObject().value("items").toArray())
        children << value.toObject().value("sceneItemId").toString();
    // The result is b, c, as the two stand among the slots, although the folder lists c first.
    EXPECT_EQ(children, (QStringList{"b", "c"})) << "repeated and unknown ids are dropped";
    // A null value is not the same as an absent key, which would read as undefined: with
    // "custom_size" false the size keys have to be present and null, both on the group and in its
    // settings.
    EXPECT_EQ(group.value("cx"), QJsonValue(QJsonValue::Null));
    EXPECT_EQ(group.value("settings").toObject().value("cy"), QJsonValue(QJsonValue::Null));
    const QJsonObject groupItem = items.at(1).toObject();
    EXPECT_TRUE(groupItem.value("group").toBool());
    // A folder with its own place uses it directly: 0.25 x 1280 is 320 and 0.5 x 720 is 360. The
    // position of its children plays no part here.
    EXPECT_EQ(groupItem.value("pos"), QJsonObject({{"x", 320}, {"y", 360}}));
    EXPECT_EQ(groupItem.value("crop_left").toInt(), 7);
    const QJsonArray lateChildren = groups.at(1).toObject().value("settings").toObject().value("items").toArray();
    ASSERT_EQ(lateChildren.size(), 1) << "a child converted after its folder is still listed";
    EXPECT_FALSE(lateChildren.at(0).toObject().contains("inGroup")) << "but not marked";
}

// Worked example for the first case: the children lie at (320, 360) and (640, 180), so the
// smallest x is 320 and the largest y is 360. In the second, 0.1001 x 1280 = 128.128 and 0.5005 x
// 720 = 360.36 lose their fractions and give 128 and 360.
TEST_F(TemplateConversion, AFolderWithoutAPlaceTakesItsChildrensCorner)
{
    // On the 1280 x 720 canvas: the group sits at its children's smallest x
    // and largest y, in whole pixels; one without children stays at 9999, 0.
    const struct
    {
        const char *name;
        double x1, y1, x2, y2;
        QJsonObject pos;
    } cases[] = {
        {"whole pixels", 0.25, 0.5, 0.5, 0.25, {{"x", 320}, {"y", 360}}},
        {"fractional pixels", 0.1001, 0.5005, 0.2003, 0.2, {{"x", 128}, {"y", 360}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Neither folder has "x" or "y"; their absence is what makes the converter work out a
        // place.
        const QJsonObject folder{
            {"sceneNodeType", "folder"}, {"id", "grp"}, {"name", "Group"}, {"childrenIds", QJsonArray{"b", "a"}}};
        const QJsonObject empty{
            {"sceneNodeType", "folder"}, {"id", "none"}, {"name", "None"}, {"childrenIds", QJsonArray{}}};
        QJsonObject out;
        ASSERT_EQ(
            convert(root({scene("One", {item("a", "A", {{"nodeType", "ColorNode"}}, c.x1, c.y1),
                                        item("b", "B", {{"nodeType", "ColorNode"}}, c.x2, c.y2), folder, empty})}),
                    &out),
            0);
        // Keyed by item id, so the checks don't depend on item order. An id that is missing gives
        // a null value, which equals no position object.
        QMap<QString, QJsonValue> places;
        for (const QJsonValue &value : sourceNamed(out, "One").value("settings").toObject().value("items").toArray())
            places.insert(value.toObject().value("sceneItemId").toString(), value.toObject().value("pos"));
        EXPECT_EQ(places.value("grp"), c.pos);
        EXPECT_EQ(places.value("none"), QJsonObject({{"x", 9999}, {"y", 0}}));
    }
}

// A chat node becomes the newer chat source, whose width differs. The item's scale makes up for
// it: 1.0 x 488 / 360, about 1.356, keeps the width on the canvas as it was.
TEST_F(TemplateConversion, SourceUpgradeScalesTheItem)
{
    // Uses EXPECT and not ASSERT, because gtest's fatal assertions can only be used in functions
    // returning void.
    const auto convertChat = [&](int width) {
        QJsonObject out;
        EXPECT_EQ(
            convert(root({scene(
                        "S", {item("q", "Chat", {{"nodeType", "VexilChatNode"}, {"width", width}, {"height", 784}})})}),
                    &out),
            0);
        return out;
    };
    // A width of 0 has to give the same scale as 488, so a missing size counts as the old default
    // and does not shrink the item to nothing.
    for (const int width : {488, 0}) {
        const QJsonObject out = convertChat(width);
        const QJsonObject chat = sourceNamed(out, "Chat");
        // The record carries the new id and remembers the old one in "oldId", with "updated"
        // marking that the replacement took place.
        EXPECT_EQ(chat.value("id").toString(), "vexil_chatv2_source");
        EXPECT_TRUE(chat.value("updated").toBool());
        EXPECT_EQ(chat.value("oldId").toString(), "vexil_chat_source");
        const QJsonObject scale = sourceNamed(out, "S")
                                      .value("settings")
                                      .toObject()
                                      .value("items")
                                      .toArray()
                                      .at(0)
                                      .toObject()
                                      .value("scale")
                                      .toObject();
        EXPECT_NEAR(scale.value("x").toDouble(), 488.0 / 360.0, 1e-5) << width;
    }
}

// The codes seen here: 1 for a config.json that is not there, 2 for content that is no JSON
// object, 3 for an unknown or undefined node, 5 for a node whose source type librir does not know,
// and 6 for a root or scenes node of the wrong kind. Code 4 has its own test below.
TEST_F(TemplateConversion, FailuresGiveTheirCodesAndKeepNoItems)
{
    // Stands before the failing item in several cases, so it has already been converted when the
    // load stops. That makes the check for "k" below meaningful: a failed load must drop finished
    // items too.
    const QJsonObject good = item("k", "K", {{"nodeType", "ColorNode"}});
    const QJsonObject slotsNode = QJsonObject{{"nodeType", "SlotsNode"}, {"items", QJsonArray{good}}};
    const struct
    {
        const char *what;
        QByteArray config;
        int code;
    } cases[] = {
        {"not JSON", "{nope", 2},
        {"an array", "[]", 2},
        {"no root", QJsonDocument(QJsonObject{{"nodeType", "rootNode"}}).toJson(), 6},
        {"scenes of the wrong kind",
         QJsonDocument(QJsonObject{{"nodeType", "RootNode"}, {"scenes", slotsNode}}).toJson(), 6},
        {"unknown node",
         QJsonDocument(root({scene("S", {good, item("z", "Z", {{"nodeType", "FancyNode"}})})})).toJson(), 3},
        {"undefined node",
         QJsonDocument(root({scene("S", {good, item("z", "Z", {{"nodeType", "UndefinedNode"}})})})).toJson(), 3},
        {"unknown source type",
         QJsonDocument(root({scene("S", {good, item("z", "Z", {{"nodeType", "VexilMobileNode"}})})})).toJson(), 5},
    };
    for (const auto &c : cases) {
        // Written directly and not through convert(), because some of these configs are not JSON
        // objects at all.
        writeFile(package.filePath("config.json"), c.config);
        QString output;
        EXPECT_EQ(manager->loadConfig("Fixture", package.path(), output), c.code) << c.what;
        EXPECT_TRUE(manager->getSceneItemsInfo("k").isEmpty()) << c.what;
    }
    // Runs last, after the loop has left a file behind, so that the folder exists and only
    // config.json is missing.
    QFile::remove(package.filePath("config.json"));
    QString output;
    EXPECT_EQ(manager->loadConfig("Fixture", package.path(), output), 1);
}

// Covers each place where a config can name a file: media, images, slides, playlists, stickers,
// music and the transition. One reference that leaves the package is enough to fail the whole load
// with code 4.
TEST_F(TemplateConversion, FileReferencesLeadingOutsideThePackageAreRefused)
{
    QTemporaryDir elsewhere;
    // The target really exists, so the two links can be followed. They are refused for where they
    // lead, not because nothing is found there.
    writeFile(elsewhere.filePath("secret.png"), "outside");
    ASSERT_TRUE(QFile::link(elsewhere.filePath("secret.png"), package.filePath("link.png")));
    ASSERT_TRUE(QFile::link(elsewhere.path(), package.filePath("linkdir")));
    writeFile(package.filePath("inside.png"), "inside");
    // Two entries are less plain than they look. "a/../../b.png" starts downwards but ends one
    // folder above the package, so looking only at the start of a path is not enough. "a/.." as
    // music is cut to its last part, "..", which again names the parent folder.
    const struct
    {
        const char *what;
        QJsonObject content;
        QJsonObject transition;
        int code;
    } cases[] = {
        {"a media file above", {{"nodeType", "VideoNode"}, {"filename", "../secret.mp4"}}, {}, 4},
        {"an absolute image", {{"nodeType", "ImageNode"}, {"filename", "/etc/passwd"}}, {}, 4},
        {"a link to a file outside", {{"nodeType", "ImageNode"}, {"filename", "link.png"}}, {}, 4},
        {"a folder link", {{"nodeType", "ImageNode"}, {"filename", "linkdir/secret.png"}}, {}, 4},
        {"backslashes up", {{"nodeType", "ImageNode"}, {"filename", "..\\..\\x.png"}}, {}, 4},
        {"a slide above",
         {{"nodeType", "ImageSlideShowNode"},
          {"settings", QJsonObject{{"files", QJsonArray{QJsonObject{{"value", "a/../../b.png"}}}}}}},
         {},
         4},
        {"a local path posing as an address",
         {{"nodeType", "VlcVideoNode"},
          {"settings",
           QJsonObject{{"playlist", QJsonArray{QJsonObject{{"value", "/home/u/x.mkv"}, {"NotAFileOrFolder", true}}}}}}},
         {},
         4},
        {"a sticker above",
         {{"nodeType", "VexilStickerNode"}, {"private_settings", QJsonObject{{"portraitVideo", "../../p.mp4"}}}},
         {},
         4},
        {"a music name that is \"..\"",
         {{"nodeType", "MusicPlaylistNode"},
          {"private_settings",
           QJsonObject{{"play list", QJsonArray{QJsonObject{{"is_local_file", true}, {"music", "a/.."}}}}}}},
         {},
         4},
        {"a transition file above",
         {{"nodeType", "ColorNode"}},
         {{"nodeType", "TransitionNode"}, {"type", "stinger"}, {"settings", QJsonObject{{"path", "../s.webm"}}}},
         4},
        {"a file inside", {{"nodeType", "ImageNode"}, {"filename", "inside.png"}}, {}, 0},
    };
    for (const auto &c : cases) {
        QJsonObject out;
        // An empty transition in the table makes root() use its default, so only the case that
        // sets one tests the transition's path. The last case, a plain file inside the package,
        // must load, which shows that the check does not refuse everything.
        EXPECT_EQ(convert(root({scene("S", {item("k", "K", c.content)})}, c.transition), &out), c.code) << c.what;
        // After a successful load the item "k" is meant to be there, so the emptiness check
        // applies to failures only.
        if (c.code != 0) {
            EXPECT_TRUE(manager->getSceneItemsInfo("k").isEmpty()) << c.what;
        }
    }
}

// Converting a template also installs the fonts in its package, and scene names can be read
// without converting.
TEST_F(TemplateConversion, FontsOfThePackageAndSceneNames)
{
    // Covers a font in a subfolder with an upper-case extension and one at the top. The other two
    // must be left out: one does not end in a font extension, the other has a further dot in its
    // name.
    writeFile(package.filePath("fonts/Title.TTF"), "font");
    writeFile(package.filePath("a.otf"), "font");
    writeFile(package.filePath("font.ttf.bak"), "no");
    writeFile(package.filePath("archive.v2.ttf"), "no");
    ASSERT_EQ(convert(root({scene("", {}), scene("A", {}), scene("B", {})})), 0);
    // Both accepted fonts lie directly in the font folder; the "fonts" subfolder of the package is
    // not reproduced there.
    const QDir fonts(VEXNodeManager::getCustomFontPath());
    EXPECT_TRUE(fonts.exists("Title.TTF"));
    EXPECT_TRUE(fonts.exists("a.otf"));
    EXPECT_FALSE(fonts.exists("font.ttf.bak"));
    EXPECT_FALSE(fonts.exists("archive.v2.ttf"));

    // The scene names of a downloaded template whose config.json lies one folder deeper.
    QTemporaryDir download;
    writeFile(download.filePath("pkg/config.json"),
              QJsonDocument(root({scene("", {}), scene("A", {}), scene("B", {})})).toJson());
    // "folder" is the download folder, not "pkg", so getScenesNames has to find config.json one
    // level down. The scene without a name is left out of the list, and an item without a folder
    // gives an empty one.
    SceneTemplateItem templ;
    templ.folder = download.path();
    EXPECT_EQ(manager->getScenesNames(templ), (QStringList{"A", "B"}));
    EXPECT_TRUE(manager->getScenesNames(SceneTemplateItem{}).isEmpty());

    // Backslashes become slashes and a closing slash is added, so that a relative file name can be
    // appended directly. This changes the shared manager, which is why it stands after the other
    // checks.
    manager->updateSourcePath("C:\\tpl\\pack");
    EXPECT_EQ(manager->getTemplatesPath(), "C:/tpl/pack/");
}

} // namespace
