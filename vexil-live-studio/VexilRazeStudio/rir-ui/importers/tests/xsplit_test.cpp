// XSplit presentations: recognised by their first element, found in the
// program-data folder, and converted into one scene per placement with a
// source per XSplit source, each item kind translated, placed on the canvas
// (1920x1080 while librir has no video), plug-in items and colours read;
// a presentation that is not well-formed fails and changes nothing.
#include <importer-steps.h>
#include <importers.h>

#include <rir/platform.h>
#include <rir/rir-video.h>
#include <rir/rir.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstdlib>
#include <map>

// Kept in the global namespace, where QString is declared, so that GoogleTest finds it when it
// prints a failed comparison.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Creates the missing folders and replaces any earlier content. A failed open is reported here but
// does not stop the calling test, because ASSERT_TRUE returns from this function alone.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

using Attributes = std::map<QString, QString>;

// One placement element to be written: its own attributes and those of each child item. A scene is
// expected for each placement.
struct Placement
{
    Attributes attributes;
    std::vector<Attributes> items;
};

// A presentation file as XSplit writes it: a declaration line, then the root
// element on a line of its own.
QByteArray presentation(const std::vector<Placement> &placements)
{
    // Building the file through the DOM escapes quotes and angle brackets in attribute values, so
    // the items can hold raw JSON or XML text such as kTitle.
    QDomDocument document;
    document.appendChild(document.createProcessingInstruction("xml", "version=\"1.0\" encoding=\"UTF-8\""));
    QDomElement root = document.createElement("configuration");
    document.appendChild(root);
    // "global" here and "between" after each placement are elements the importer has to pass over.
    // If it counted them as scenes, the expected order of names would break.
    root.appendChild(document.createElement("global"));
    for (const Placement &placement : placements) {
        QDomElement element = document.createElement("placement");
        for (const auto &[key, value] : placement.attributes)
            element.setAttribute(key, value);
        for (const Attributes &attributes : placement.items) {
            QDomElement item = document.createElement("item");
            for (const auto &[key, value] : attributes)
                item.setAttribute(key, value);
            element.appendChild(item);
        }
        root.appendChild(element);
        root.appendChild(document.createElement("between"));
    }
    // Indenting puts each element on a line of its own. Recognition needs the root that way: a
    // document written on one line is not accepted as a presentation.
    return document.toByteArray(1);
}

// The three named attributes overwrite whatever "more" holds, while emplace() sets "visible" only
// if the caller gave none. That is how one item can pass "true" in its place. An item without a
// srcid cannot be made here and is written as a plain list of attributes.
Attributes item(const char *srcid, const char *type, const char *cname, Attributes more = {})
{
    more["srcid"] = srcid;
    more["type"] = type;
    more["cname"] = cname;
    more.emplace("visible", "1");
    return more;
}

// Returns the first match or an empty object. Scenes stand before sources in the list, so a name
// held by both finds the scene, and of two scenes called "Side" the earlier one is found.
QJsonObject named(const QJsonObject &collection, const QString &name)
{
    for (const QJsonValue &value : collection.value("sources").toArray())
        if (value.toObject().value("name").toString() == name)
            return value.toObject();
    return {};
}

// An unknown scene gives an empty list, so the callers check sizes or whole lists.
QJsonArray itemsOf(const QJsonObject &collection, const QString &scene)
{
    return named(collection, scene).value("settings").toObject().value("items").toArray();
}

class XSplit : public ::testing::Test
{
protected:
    // librir starts afresh for each test: some need it without video.
    void SetUp() override { ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr)); }
    void TearDown() override { rir_shutdown(); }

    QTemporaryDir dir;
};

// Adjacent raw strings join into one text: the plug-in's name, a star, then its settings as JSON.
// The text has escaped quotes inside, to show that they do not end the value early. The same
// constant is used through a whole presentation and in the direct plug-in test, so a change
// affects both expectations.
const char kTitle[] = R"(html:plugin:titleplg*{"text":"Say \"hi\"","fontStyle":"Sans","outline":"thicker",)"
                      R"("outlineColor":"#000000","color":"#ff8000","textAlign":"left","vertAlign":"middle",)"
                      R"("opacity":80})";

} // namespace

TEST_F(XSplit, PresentationsAreRecognisedByTheirFirstElementAndFound)
{
    struct Case
    {
        const char *file;
        QByteArray content;
        bool accepted;
    };
    // The root has to begin its line, and lines holding declarations may come before it, but an
    // empty line may not. The row with two declarations never closes its root and is accepted, so
    // Check() does not ask for a complete document; damage is left for the import to find.
    const Case cases[] = {
        {"declared", "<?xml version=\"1.0\"?>\n<configuration>\n</configuration>\n", true},
        {"two declarations", "<?xml version=\"1.0\"?>\n<?xml-stylesheet?>\n<configuration a=\"1\">\n", true},
        {"root first", "<configuration>\n</configuration>", true},
        {"windows lines", "<?xml version=\"1.0\"?>\r\n<configuration>\r\n</configuration>\r\n", true},
        {"one line", "<configuration></configuration>", false},
        {"empty line first", "\n<configuration>\n", false},
        {"indented", "  <configuration>\n", false},
        {"other root", "<config>\n", false},
        {"capitalised", "<Configuration>\n", false},
        {"empty", "", false},
    };
    XSplitImporter importer;
    for (const Case &c : cases) {
        const QString path = dir.filePath(c.file);
        writeFile(path, c.content);
        EXPECT_EQ(importer.Check(path.toStdString()), c.accepted) << c.file;
    }
    EXPECT_FALSE(importer.Check(dir.filePath("missing").toStdString()));
    // The name is the same for any file, even one that does not exist.
    EXPECT_EQ(importer.Name(dir.filePath("missing").toStdString()), "XSplit Import");

    // One "Placements.bpres" in the program-data folder; a folder of that
    // name or another spelling is not it.
    const QString data = dir.filePath("data");
    // The temporary folder comes first in the search path. The variable applies to the whole
    // process and stays set after this test, although the folder is removed with the fixture.
    setenv("XDG_DATA_DIRS", (data + ":/usr/share").toUtf8().constData(), 1);
    const QString folder = data + "/SplitMediaLabs/XSplit/Presentation2.0/";
    // Three near misses are in place at once: a folder with the exact name, a file in lower case
    // and a hidden file. The search must come back empty.
    ASSERT_TRUE(QDir().mkpath(folder + "Placements.bpres"));
    writeFile(folder + "placements.bpres", "<configuration>\n");
    writeFile(folder + ".Placements.bpres", "<configuration>\n");
    EXPECT_EQ(importer.FindFiles(), std::vector<std::string>());
    // The folder has to go before a file of the same name can be written. rmdir() removes only
    // empty folders, which this one is.
    ASSERT_TRUE(QDir(folder).rmdir("Placements.bpres"));
    writeFile(folder + "Placements.bpres", "<configuration>\n");
    const std::string found = (folder + "Placements.bpres").toStdString();
    EXPECT_EQ(importer.FindFiles(), std::vector<std::string>{found});

    ImportersInit();
    const std::vector<std::string> all = ImportersFindFiles();
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all.back(), found) << "listed last";
    EXPECT_EQ(DetectProgram(found), "XSplitBroadcaster");
    EXPECT_EQ(GetSCName(found, "XSplitBroadcaster"), "XSplit Import");
}

// Imports four placements and follows them into scenes, sources and items. Sources are shared
// across scenes by their srcid, so the order in which items are first met decides both the list of
// sources and the numbers added to their names.
TEST_F(XSplit, APresentationImportsOneSceneAndItemsPerPlacement)
{
    // The markup is already escaped here, and writing the attribute escapes it a second time.
    // After the file is parsed the importer still sees "&lt;game", so it must undo this inner
    // layer itself to reach the image name.
    const QString game = QStringLiteral("&lt;game imagename=&quot;game.exe&quot;/&gt;");
    // It has neither a name nor items. It still becomes a scene, the first one, yet the current
    // scene is expected to be "Main".
    const Placement empty{{{"name", ""}, {"id", "p-empty"}}, {}};
    // One item per kind, followed by the reuse cases. "Clip" has an empty cname and is named by
    // its "name" attribute. "ref" has type 11 and points to s1, and "Again" repeats s1 under
    // another name and type; both show the existing source. "p-side" is the id of a placement that
    // comes later and must lead to that scene. The last item is called "Main" like its scene and
    // must be renamed.
    const Placement main{
        {{"name", "Main"}, {"id", "p-main"}},
        {
            item("s1", "1", "Videos",
                 {{"FilePlaylist", "C:\\v\\a.mp4*1|C:\\v\\b.mp4*2|C:\\v\\c.mp4"},
                  {"OpWhenFinished", "2"},
                  {"volume", "0.5"},
                  {"pos_left", "0.25"},
                  {"pos_right", "0.75"},
                  {"pos_top", "0"},
                  {"pos_bottom", "0.5"}}),
            item("s2", "1", "", {{"name", "Clip"}, {"item", "C:\\v\\clip.mp4"}, {"OpWhenFinished", "1"}}),
            item("s3", "1", "Stream", {{"item", "rtmp://host/live\\extra"}}),
            item("s4", "1", "NDI", {{"item", "smlndi://abc"}}),
            item("s5", "2", "Mic", {{"itemaudio", "x\\wave:{ABC-12}"}}),
            item("s6", "2", "Capture"),
            item("s7", "4", "Picture", {{"item", "C:\\pics\\a.png"}}),
            item("s8", "5", "Desktop", {{"item", "<screen desktop=\"\\\\.\\DISPLAY1\"/>"}, {"ScrCapShowMouse", "1"}}),
            item("s9", "5", "Window", {{"item", "<screen module=\"C:\\Apps\\app.exe\" window=\"Title\" class=\"\"/>"}}),
            item("s10", "5", "Bare", {{"item", "not xml"}}),
            item("s11", "7", "Game", {{"item", game}}),
            item("s12", "8", "Title", {{"item", kTitle}}),
            item("s13", "8", "Page", {{"item", "https://x.test/page*extra"}}),
            item("s14", "8", "Other", {{"item", "html:plugin:otherplg*{}"}}),
            item("ref", "11", "Reference", {{"item", "s1"}}),
            item("s15", "abc", "Odd", {{"volume", "loud"}}),
            item("s1", "4", "Again", {{"visible", "true"}}),
            item("p-side", "1", "Scene reference"),
            item("s16", "4", "Main"),
        }};
    // "Picture" was already met in the previous placement and is reused. The cameras have three
    // different ids and one name, so they become three sources. The logos have no id at all.
    const Placement side{{{"name", "Side"}, {"id", "p-side"}},
                         {
                             item("s7", "4", "Picture"),
                             item("c1", "4", "Camera"),
                             item("c2", "4", "Camera"),
                             item("c3", "4", "Camera"),
                             {{"type", "4"}, {"cname", "Logo"}},
                             {{"type", "4"}, {"cname", "Other logo"}},
                         }};
    // A second scene called "Side". Scenes keep their names even when they repeat, unlike sources.
    const Placement twin{{{"name", "Side"}, {"id", "p-twin"}}, {}};
    const QString path = dir.filePath("col/Placements.bpres");
    writeFile(path, presentation({empty, main, side, twin}));
    // It has the file name of the picture item, "C:\pics\a.png". The source is still expected to
    // keep its own path, with just the slashes turned, so this file must not be taken in its
    // place.
    writeFile(dir.filePath("col/media/a.png"), "png");

    ImportersInit();
    std::string name;
    QJsonObject res;
    ASSERT_EQ(ImportSC(path.toStdString(), name, res), 0);
    // The name was empty, and the caller's variable is filled in as well as the document.
    EXPECT_EQ(name, "XSplit Import");
    EXPECT_EQ(res.value("name").toString(), "XSplit Import");
    EXPECT_EQ(res.value("current_scene").toString(), "Main");
    EXPECT_EQ(res.value("current_program_scene").toString(), "Main");

    // The scenes first, in document order, then the sources as first met.
    QStringList order;
    for (const QJsonValue &value : res.value("sources").toArray())
        order << value.toObject().value("name").toString();
    EXPECT_EQ(order, (QStringList{"",     "Main",    "Side",    "Side",    "Videos", "Clip",     "Stream",   "NDI",
                                  "Mic",  "Capture", "Picture", "Desktop", "Window", "Bare",     "Game",     "Title",
                                  "Page", "Other",   "Odd",     "Main 0",  "Camera", "Camera 0", "Camera 1", "Logo"}));
    // This finds the scene, since the source of that name became "Main 0". The placement's id is
    // kept as src_id, which is what lets an item refer to a scene.
    EXPECT_EQ(named(res, "Main").value("src_id").toString(), "p-main");
    EXPECT_EQ(named(res, "").value("settings").toObject(), (QJsonObject{{"items", QJsonArray{}}, {"id_counter", 0}}));

    struct Kind
    {
        const char *name;
        // Undefined stands for a source with no "id" member at all, which is expected for item
        // types that have no translation.
        QJsonValue id;
        QJsonObject settings;
    };
    // Playlist entries are split at "|" and lose the "*" and the number after it; OpWhenFinished
    // "2" turns on looping and "1" does not. The stream address is cut at the backslash. The
    // microphone's device id is taken from the braces and put in lower case. A window is written
    // as title, the word "class" and the program's file name, so an item that is no XML leaves
    // ":class:".
    const Kind kinds[] = {
        {"Videos",
         "vlc_source",
         {{"playlist", QJsonArray{QJsonObject{{"value", "C:\\v\\a.mp4"}}, QJsonObject{{"value", "C:\\v\\b.mp4"}},
                                  QJsonObject{{"value", "C:\\v\\c.mp4"}}}},
          {"loop", true}}},
        {"Clip", "ffmpeg_source", {{"local_file", "C:/v/clip.mp4"}, {"is_local_file", true}}},
        {"Stream", "ffmpeg_source", {{"input", "rtmp://host/live"}, {"is_local_file", false}}},
        {"NDI", "ndi_source", {}},
        {"Mic", "coreaudio_input_capture", {{"device_id", "{0.0.1.00000000}.{abc-12}"}}},
        {"Capture", "av_capture_input", {}},
        {"Picture", "image_source", {{"file", "C:/pics/a.png"}}},
        {"Desktop", "monitor_capture", {{"capture_cursor", true}, {"show_cursor", true}}},
        {"Window", "window_capture", {{"window", "Title:class:app.exe"}, {"priority", 2}}},
        {"Bare", "window_capture", {{"window", ":class:"}, {"priority", 2}}},
        {"Game", "syphon-input", {{"window", "::game.exe"}, {"capture_mode", "window"}}},
        {"Page", "browser_source", {{"url", "https://x.test/page"}}},
        {"Other", QJsonValue::Undefined, {}},
        {"Odd", QJsonValue::Undefined, {}},
    };
    for (const Kind &k : kinds) {
        // A whole object is compared for the settings, so a kind with no settings must not bring
        // any along, as NDI shows.
        const QJsonObject source = named(res, k.name);
        EXPECT_EQ(source.value("id"), k.id) << k.name;
        EXPECT_EQ(source.value("settings").toObject(), k.settings)
            << k.name << ": " << QJsonDocument(source.value("settings").toObject()).toJson().toStdString();
    }
    EXPECT_EQ(named(res, "Videos").value("src_id").toString(), "s1");
    EXPECT_EQ(named(res, "Videos").value("volume").toDouble(), 0.5);
    // "loud" is no number and reads as 0; the import goes on.
    EXPECT_EQ(named(res, "Odd").value("volume").toDouble(), 0.0);
    const QJsonObject title = named(res, "Title").value("settings").toObject();
    EXPECT_EQ(title.value("text").toString(), "Say \"hi\"") << "the escaped quote keeps the title's settings";
    // ff8000 is 255 × 65536 + 128 × 256 + 0 = 16744448.
    EXPECT_EQ(title.value("color").toInteger(), 16744448) << "lower-case hex";

    // Items: one per child, reusing a known source id, scenes included.
    const QJsonArray mainItems = itemsOf(res, "Main");
    // The counter equals the number of items, reused sources and the scene reference included, so
    // no child of the placement is lost.
    EXPECT_EQ(named(res, "Main").value("settings").toObject().value("id_counter").toInt(), 19);
    ASSERT_EQ(mainItems.size(), 19);
    QStringList shown;
    for (const QJsonValue &value : mainItems)
        shown << value.toObject().value("name").toString();
    // The last five items in order: the reference to s1, the untranslated type, s1 again under its
    // first name, the later scene, and the source renamed because of the scene "Main".
    EXPECT_EQ(shown.mid(14), (QStringList{"Videos", "Odd", "Videos", "Side", "Main 0"}));
    // Positions are fractions of the canvas: left 0.25 × 1920 = 480, width (0.75 - 0.25) × 1920 =
    // 960, height 0.5 × 1080 = 540.
    EXPECT_EQ(mainItems.at(0).toObject(), (QJsonObject{{"bounds_type", 2},
                                                       {"pos", QJsonObject{{"x", 480}, {"y", 0}}},
                                                       {"bounds", QJsonObject{{"x", 960}, {"y", 540}}},
                                                       {"name", "Videos"},
                                                       {"visible", true}}))
        << "placed on 1920x1080 while librir has no video";
    EXPECT_FALSE(mainItems.at(16).toObject().value("visible").toBool()) << "only \"1\" shows an item";
    QStringList sideShown;
    for (const QJsonValue &value : itemsOf(res, "Side"))
        sideShown << value.toObject().value("name").toString();
    EXPECT_EQ(sideShown, (QStringList{"Picture", "Camera", "Camera 0", "Camera 1", "Logo", "Logo"}))
        << "items without a source id share the first such source";
    EXPECT_EQ(itemsOf(res, "Side").size(), 6) << "the first scene of a name gets its own placement's items";

    // With video settings the canvas is theirs.
    rir_video_info ovi{};
    ovi.graphics_module = "cpu";
    ovi.fps_num = 30;
    ovi.fps_den = 1;
    ovi.base_width = ovi.output_width = 1280;
    ovi.base_height = ovi.output_height = 720;
    ovi.output_format = VIDEO_FORMAT_BGRA;
    ASSERT_EQ(rir_reset_video(&ovi), RIR_VIDEO_SUCCESS);
    // Imports the same file again into the same document, so the new positions also show that the
    // old items were replaced.
    ASSERT_EQ(ImportSC(path.toStdString(), name, res), 0);
    const QJsonObject placed = itemsOf(res, "Main").at(0).toObject();
    // The same fractions on the new canvas: 0.25 × 1280 = 320, 0.5 × 1280 = 640 and 0.5 × 720 =
    // 360.
    EXPECT_EQ(placed.value("pos").toObject(), (QJsonObject{{"x", 320}, {"y", 0}}));
    EXPECT_EQ(placed.value("bounds").toObject(), (QJsonObject{{"x", 640}, {"y", 360}}));

    // No placements at all: an empty collection, named.
    const QString bare = dir.filePath("bare.bpres");
    writeFile(bare, "<?xml version=\"1.0\"?>\n<configuration>\n<global/>\n</configuration>\n");
    name = "Kept";
    ASSERT_EQ(ImportSC(bare.toStdString(), name, res), 0);
    // The whole document is compared, so nothing of the previous import may remain in it. The name
    // the caller passed is kept.
    EXPECT_EQ(res,
              (QJsonObject{
                  {"sources", QJsonArray{}}, {"current_scene", ""}, {"current_program_scene", ""}, {"name", "Kept"}}));
}

// Checks two steps on their own: the translation of web and plug-in items, and the reading of
// colours, which title settings depend on.
TEST_F(XSplit, PluginItemsAndColoursTranslate)
{
    struct Case
    {
        const char *what;
        QString text;
        QString kind;
        QJsonObject settings;
    };
    // The text stops after the comma behind the image list, so each case can add its own ending.
    // The third image is a number and is expected to become an entry with an empty path, not to be
    // skipped.
    const QString slides = R"(html:plugin:imageslideshowplg*{"images":["C:\\pics\\a.png","C:\\pics\\b.png",3],)";
    // The slide time is the delay in thousandths plus 700: 3 gives 3700, and no delay gives 700. A
    // slide show whose list is last, missing or broken keeps its kind but has no settings. In
    // titles "thicker" gives an outline of 40, "Thin" matches nothing and gives none, "middle"
    // becomes "center", and the font size is 200 in both. A web address ends at the star.
    const Case cases[] = {
        {"slide show",
         slides + R"("random":true,"delay":3})",
         "slideshow",
         {{"randomize", true},
          {"slide_time", 3700},
          {"files", QJsonArray{QJsonObject{{"value", "C:/pics/a.png"}}, QJsonObject{{"value", "C:/pics/b.png"}},
                               QJsonObject{{"value", ""}}}}}},
        {"slide show without delay",
         slides + R"("other":1})",
         "slideshow",
         {{"randomize", QJsonValue::Null},
          {"slide_time", 700},
          {"files", QJsonArray{QJsonObject{{"value", "C:/pics/a.png"}}, QJsonObject{{"value", "C:/pics/b.png"}},
                               QJsonObject{{"value", ""}}}}}},
        {"slide show with nothing after its images",
         R"(html:plugin:imageslideshowplg*{"images":["a.png"]})",
         "slideshow",
         {}},
        {"slide show without images", R"(html:plugin:imageslideshowplg*{"delay":3})", "slideshow", {}},
        {"slide show with a broken list",
         R"(html:plugin:imageslideshowplg*{"images":[a.png],"delay":3})",
         "slideshow",
         {}},
        {"title",
         kTitle,
         "text_gdiplus",
         {{"text", "Say \"hi\""},
          {"font", QJsonObject{{"face", "Sans"}, {"size", 200}}},
          {"outline", true},
          {"outline_size", 40},
          {"outline_color", 0},
          {"color", 16744448},
          {"align", "left"},
          {"valign", "center"},
          {"alpha", 80}}},
        {"title with few keys",
         R"(html:plugin:titleplg*{"outline":"Thin","vertAlign":"top","text":"a\\b\nc"})",
         "text_gdiplus",
         {{"text", "a\\b\nc"},
          {"font", QJsonObject{{"face", QJsonValue::Null}, {"size", 200}}},
          {"outline", false},
          {"outline_size", 0},
          {"outline_color", 0},
          {"color", 0},
          {"align", QJsonValue::Null},
          {"valign", "top"},
          {"alpha", QJsonValue::Null}}},
        {"title that does not parse", R"(html:plugin:titleplg*{"text":)", "text_gdiplus", {}},
        {"title without its settings", "html:plugin:titleplg", "text_gdiplus", {}},
        {"web page", "https://x.test/a?b=1*html", "browser_source", {{"url", "https://x.test/a?b=1"}}},
        {"anything beginning http", "httpfoo", "browser_source", {{"url", "httpfoo"}}},
        {"another plug-in", "html:plugin:chatplg*{}", "", {}},
        {"case counts", "HTML:plugin:titleplg*{}", "", {}},
    };
    for (const Case &c : cases) {
        // An empty kind means the text was not recognised. A known plug-in with unusable settings
        // still returns its kind, so the two outcomes can be told apart.
        const XSplitPlugin plugin = translate_plugin(c.text);
        EXPECT_EQ(plugin.kind, c.kind) << c.what;
        EXPECT_EQ(plugin.settings, c.settings)
            << c.what << ": " << QJsonDocument(plugin.settings).toJson().toStdString();
    }

    struct Colour
    {
        const char *text;
        int32_t value;
    };
    // The leading "#" is optional and the digits may have either case. Eight digits fill all 32
    // bits: 80FF0000 is 2164195328, which as a signed value is 2164195328 - 4294967296 =
    // -2130771968. Text with anything but hex digits gives 0 as a whole, so "#12 34" does not
    // yield 12, and "0x10" is not read as a number.
    const Colour colours[] = {
        {"#FF8000", 16744448},
        {"FF8000", 16744448},
        {"#ff8000", 16744448},
        {"#FfFfFf", 16777215},
        {"#FFFFFF", 16777215},
        {"", 0},
        {"#", 0},
        {"#80FF0000", int32_t(0x80FF0000u)},
        {"#GG0000", 0},
        {"red", 0},
        {"#12 34", 0},
        {"0x10", 0},
    };
    for (const Colour &c : colours)
        EXPECT_EQ(hex_string_to_int(c.text), c.value) << c.text;
}

TEST_F(XSplit, ADamagedPresentationFailsAndChangesNothing)
{
    struct Case
    {
        const char *file;
        QByteArray content;
    };
    // Each file has its root at the start of a line, which is enough to be recognised. The damage
    // lies behind that: a tag cut off in the middle, text that is no XML, and an element that is
    // never closed.
    const Case cases[] = {
        {"cut.bpres", "<?xml version=\"1.0\"?>\n<configuration>\n<placement name=\"A\" id=\"1\">\n<item type=\"4\""},
        {"not-xml.bpres", "<configuration\n & < > no xml at all\n"},
        {"unclosed.bpres", "<configuration>\n<placement name=\"A\">\n</configuration>\n"},
    };
    ImportersInit();
    for (const Case &c : cases) {
        const QString path = dir.filePath(c.file);
        writeFile(path, c.content);
        // Shows that the file gets as far as the importer. Without this, a failure below could
        // simply mean that no program was found for it.
        EXPECT_EQ(DetectProgram(path.toStdString()), "XSplitBroadcaster") << c.file;
        std::string name = "Wanted";
        // The marker would disappear if the importer cleared or filled the document before it had
        // parsed the whole file.
        QJsonObject res{{"kept", true}};
        // 4 is the code for content that does not parse, as opposed to the 3 for a file that
        // cannot be read.
        EXPECT_EQ(ImportSC(path.toStdString(), name, res), 4) << c.file;
        EXPECT_EQ(res, (QJsonObject{{"kept", true}})) << c.file;
        EXPECT_EQ(name, "Wanted");
    }

    // Unreadable: 3, and an empty name is still filled in.
    XSplitImporter importer;
    std::string name;
    QJsonObject res{{"kept", true}};
    // The importer is called directly here, since a missing file would not be recognised as a
    // presentation by its content.
    EXPECT_EQ(importer.ImportScenes(dir.filePath("missing.bpres").toStdString(), name, res), 3);
    EXPECT_EQ(res, (QJsonObject{{"kept", true}}));
    EXPECT_EQ(name, "XSplit Import");
}
