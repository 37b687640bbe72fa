// The importer list asked in its fixed order with its result codes; RIR
// Studio's collection files recognised, named, listed and converted; the
// source kinds of other systems translated; and "./" references made absolute
// only where they stay inside the collection's folder.
#include <importers.h>

#include <rir/platform.h>
#include <rir/rir.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdlib>

// GoogleTest finds this through argument-dependent lookup. QString lives in the global namespace,
// so the function has to stay outside the unnamed namespace below.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Returns void because the ASSERT macros need that. A failed open ends this helper but not the
// calling test, which goes on without the file. The destructor closes the file, so the bytes are
// on disk before an importer reads them.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// Holds the three members StudioImporter::Check asks for and nothing else, so a test can spoil one
// condition at a time.
QByteArray studioCollection(const QString &name, const QJsonArray &sources = {})
{
    return QJsonDocument(QJsonObject{{"name", name}, {"current_scene", "Scene"}, {"sources", sources}}).toJson();
}

class Importers : public ::testing::Test
{
protected:
    // Runs once for the whole suite. The source kind translation asks librir for the latest type
    // id, so librir has to be running before a test converts anything.
    static void SetUpTestSuite() { ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr)); }
    static void TearDownTestSuite() { rir_shutdown(); }

    // Names the same relative folder as StudioImporter::FindFiles, so files written here are the
    // ones it lists.
    QString studioFolder() const
    {
        char folder[512];
        EXPECT_GT(os_get_config_path(folder, sizeof(folder), "rir-studio/basic/scenes/"), 0);
        return QString::fromUtf8(folder);
    }

    // GoogleTest builds a new fixture object for each test, so each gets its own directory,
    // removed when the object is destroyed.
    QTemporaryDir dir;
};

} // namespace

// Runs three files through detection and import: one recognised, one that exists but belongs to no
// importer, and one that is absent. After that it names programs directly, which skips detection.
TEST_F(Importers, TheListAnswersInItsOrderWithItsResultCodes)
{
    const std::string studio = dir.filePath("show.json").toStdString();
    writeFile(QString::fromStdString(studio), studioCollection("Show"));
    const std::string other = dir.filePath("notes.txt").toStdString();
    writeFile(QString::fromStdString(other), "not a collection");
    const std::string missing = dir.filePath("gone.json").toStdString();

    // The repeated call is deliberate: setting up the list a second time must not change the
    // answers below.
    ImportersInit();
    ImportersInit();
    struct Case
    {
        std::string path;
        std::string program;
        int code;
    };
    // "Null" is the program name for a file nobody accepts. An absent file gives 1 and an
    // unrecognised one 2, so the two failures can be told apart although both are detected as
    // "Null".
    const Case cases[] = {{studio, "RIRStudio", 0}, {other, "Null", 2}, {missing, "Null", 1}};
    for (const Case &c : cases) {
        EXPECT_EQ(DetectProgram(c.path), c.program) << c.path;
        std::string name;
        // The marker member makes a stray write visible: had res started empty, an importer that
        // cleared it on failure would go unnoticed.
        QJsonObject res{{"kept", true}};
        EXPECT_EQ(ImportSC(c.path, name, res), c.code) << c.path;
        if (c.code != 0) {
            EXPECT_EQ(res, (QJsonObject{{"kept", true}})) << "left as it was passed in";
        }
    }
    // A program nobody has: 5 for a file that exists, 1 for a missing one.
    std::string name;
    QJsonObject res;
    EXPECT_EQ(ImportSCFromProg(studio, name, "Null", res), 5);
    EXPECT_EQ(ImportSCFromProg(missing, name, "Null", res), 1);
    EXPECT_EQ(GetSCName(studio, "Null"), "Null");
    EXPECT_EQ(GetSCName(studio, "RIRStudio"), "Show");
    EXPECT_EQ(GetSCName(missing, "RIRStudio"), "") << "the importer is asked even for a missing file";
}

// Puts one file into each program's own folder and checks that listing and detection both follow
// the order of the importer list.
TEST_F(Importers, EveryProgramsFilesAreListedAndDetectedInTheListOrder)
{
    // XSplit's files are looked up under the program data folder and the other three under the
    // user's configuration folder, hence the flag.
    const auto folderOf = [](bool programData, const char *name) {
        char folder[512];
        const int length = programData ? os_get_program_data_path(folder, sizeof(folder), name)
                                       : os_get_config_path(folder, sizeof(folder), name);
        EXPECT_GT(length, 0) << name;
        return QString::fromUtf8(folder);
    };
    // Has to come before the folderOf calls, which work out their paths on the spot. The variable
    // stays set for the rest of the process.
    setenv("XDG_DATA_DIRS", dir.filePath("data").toUtf8().constData(), 1);
    const QString studio = folderOf(false, "rir-studio/basic/scenes/") + "show.json";
    const QString classic = folderOf(false, "RIR/sceneCollection/") + "old.xconfig";
    const QString streamlabs = folderOf(false, "slrir-client/SceneCollections/") + "sl.json";
    const QString xsplit = folderOf(true, "SplitMediaLabs/XSplit/Presentation2.0/") + "Placements.bpres";
    // A scope guard also runs when the test leaves early. Files left in the configuration folders
    // would show up in later tests that compare the complete list of found files.
    const auto cleanUp = qScopeGuard([&] {
        for (const QString &file : {studio, classic, streamlabs})
            QFile::remove(file);
    });
    // A Streamlabs root that also holds what a studio collection needs.
    writeFile(
        studio,
        QJsonDocument(
            QJsonObject{{"name", "Both"}, {"current_scene", "S"}, {"sources", QJsonArray{}}, {"nodeType", "RootNode"}})
            .toJson());
    // These three files hold barely more than the marker their importer looks for, since nothing
    // here needs a successful conversion.
    writeFile(classic, "scenes : {\r\n");
    writeFile(streamlabs, R"({"nodeType": "RootNode"})");
    writeFile(xsplit, "<configuration>\n</configuration>\n");

    ImportersInit();
    ImportersInit();
    // Comparing the whole vector checks the order and also that two ImportersInit calls did not
    // list any file twice.
    const std::vector<std::string> files = ImportersFindFiles();
    EXPECT_EQ(files, (std::vector<std::string>{studio.toStdString(), classic.toStdString(), streamlabs.toStdString(),
                                               xsplit.toStdString()}));
    QStringList programs;
    for (const std::string &file : files)
        programs << QString::fromStdString(DetectProgram(file));
    EXPECT_EQ(programs, (QStringList{"RIRStudio", "RIRClassic", "Streamlabs", "XSplitBroadcaster"}))
        << "a file two importers accept goes to the earlier";
    // The XSplit file is foreign to three of these programs, so their imports may well fail. What
    // counts is that the code is not 5, which would mean that the name is not in the list.
    for (const char *program : {"RIRStudio", "RIRClassic", "Streamlabs", "XSplitBroadcaster"}) {
        std::string name;
        QJsonObject res;
        EXPECT_NE(ImportSCFromProg(xsplit.toStdString(), name, program, res), 5) << program;
    }
}

// Covers StudioImporter in three stages: recognition and conversion of single files, the name
// stored in the result, and the search of the scene folder.
TEST_F(Importers, StudioFilesAreRecognisedListedAndConverted)
{
    // Acceptance and name are separate expectations because Name does not consult Check:
    // "no-scene.json" is refused, yet its name reads "A".
    struct Case
    {
        const char *file;
        QByteArray content;
        bool accepted;
        std::string name;
    };
    const Case cases[] = {
        {"full.json", studioCollection("Full"), true, "Full"},
        {"no-scene.json", R"({"name": "A", "sources": []})", false, "A"},
        {"null-name.json", R"({"name": null, "current_scene": "S", "sources": []})", false, ""},
        {"number-name.json", R"({"name": 4, "current_scene": "S", "sources": []})", true, ""},
        {"array.json", "[1, 2]", false, ""},
        {"broken.json", "{ \"name\": ", false, ""},
    };
    StudioImporter studio;
    for (const Case &c : cases) {
        const std::string path = dir.filePath(c.file).toStdString();
        writeFile(QString::fromStdString(path), c.content);
        EXPECT_EQ(studio.Check(path), c.accepted) << c.file;
        EXPECT_EQ(studio.Name(path), c.name) << c.file;
        std::string name;
        QJsonObject res;
        // Refused files give 2 and not 3, even the one with broken JSON, because ImportScenes runs
        // Check before it attempts a conversion.
        EXPECT_EQ(studio.ImportScenes(path, name, res), c.accepted ? 0 : 2) << c.file;
        EXPECT_EQ(res.isEmpty(), !c.accepted) << c.file;
    }

    // The stored name is replaced: by the caller's, or a fixed one.
    const std::string full = dir.filePath("full.json").toStdString();
    // Uses "full.json", which the loop above left in the directory, so its stored name "Full" is
    // what gets replaced.
    std::string wanted = "Wanted";
    QJsonObject res;
    ASSERT_EQ(studio.ImportScenes(full, wanted, res), 0);
    EXPECT_EQ(res.value("name").toString(), "Wanted");
    std::string none;
    ASSERT_EQ(studio.ImportScenes(full, none, res), 0);
    EXPECT_EQ(res.value("name").toString(), "RIR Studio Import");
    EXPECT_EQ(none, "") << "the caller's name is not changed";

    // Only names whose first ".json" ends them, no folders, no hidden files.
    const QString folder = studioFolder();
    // In "c.json.json" the first ".json" ends after 6 of the 11 characters, so the file is passed
    // over although its name ends correctly.
    for (const char *file : {"a.json", "b.json.bak", "c.json.json", ".x.json", "d.txt"})
        writeFile(folder + file, studioCollection(file));
    // The name alone would qualify, so this entry is left out purely for being a directory.
    ASSERT_TRUE(QDir().mkpath(folder + "folder.json"));
    std::vector<std::string> found = studio.FindFiles();
    EXPECT_EQ(found, (std::vector<std::string>{(folder + "a.json").toStdString()}));
    // With no files for the other programs in place, the full list has to equal what the studio
    // importer found by itself.
    ImportersInit();
    EXPECT_EQ(ImportersFindFiles(), found);
}

// Feeds sources through TranslateOSStudio and compares complete objects, so an unexpected extra
// member fails the test just as a missing one does.
TEST_F(Importers, SourceKindsOfOtherSystemsBecomeThisSystems)
{
    struct Case
    {
        QJsonObject before;
        QJsonObject after;
    };
    const QJsonObject empty;
    // The rows cover a plain rename, a cursor setting copied, an existing one kept, a value of 1
    // turned into false, a renamed screen source that gets no copy, and an unknown kind that
    // merely gains empty settings.
    const Case cases[] = {
        {{{"id", "dshow_input"}, {"name", "Cam"}, {"settings", QJsonObject{{"device", "x"}}}},
         {{"id", "av_capture_input"},
          {"versioned_id", "av_capture_input"},
          {"name", "Cam"},
          {"settings", QJsonObject{{"device", "x"}}}}},
        {{{"id", "monitor_capture"}, {"settings", QJsonObject{{"capture_cursor", false}}}},
         {{"id", "monitor_capture"}, {"settings", QJsonObject{{"capture_cursor", false}, {"show_cursor", false}}}}},
        {{{"id", "monitor_capture"}, {"settings", QJsonObject{{"capture_cursor", false}, {"show_cursor", true}}}},
         {{"id", "monitor_capture"}, {"settings", QJsonObject{{"capture_cursor", false}, {"show_cursor", true}}}}},
        {{{"id", "monitor_capture"}, {"settings", QJsonObject{{"capture_cursor", 1}}}},
         {{"id", "monitor_capture"}, {"settings", QJsonObject{{"capture_cursor", 1}, {"show_cursor", false}}}}},
        {{{"id", "xshm_input"}, {"settings", QJsonObject{{"capture_cursor", true}}}},
         {{"id", "monitor_capture"},
          {"versioned_id", "monitor_capture"},
          {"settings", QJsonObject{{"capture_cursor", true}}}}},
        {{{"id", "image_source"}}, {{"id", "image_source"}, {"settings", empty}}},
    };
    // All rows go into one collection, so the test also shows that the sources keep their
    // positions while they are rewritten.
    QJsonArray sources;
    QJsonArray expected;
    for (const Case &c : cases) {
        sources.append(c.before);
        expected.append(c.after);
    }
    QJsonObject collection{{"name", "Other"}, {"sources", sources}};
    TranslateOSStudio(collection);
    const QJsonArray translated = collection.value("sources").toArray();
    // Stops here on a different size, because the loop below pairs the two arrays by index.
    ASSERT_EQ(translated.size(), expected.size());
    for (qsizetype i = 0; i < translated.size(); ++i)
        EXPECT_EQ(translated.at(i).toObject(), expected.at(i).toObject())
            << QJsonDocument(translated.at(i).toObject()).toJson().toStdString();

    QJsonObject bare{{"name", "Bare"}};
    TranslateOSStudio(bare);
    EXPECT_EQ(bare, (QJsonObject{{"name", "Bare"}, {"sources", QJsonArray{}}}));
}

// Checks which strings are taken for references, which of those resolve, and that the rule holds
// at any depth of the document.
TEST_F(Importers, ReferencesBecomeAbsoluteOnlyInsideTheCollectionFolder)
{
    const QString root = dir.filePath("col");
    writeFile(root + "/images/a.png", "png");
    writeFile(dir.filePath("outside.png"), "png");
    // The link sits inside the folder while its target lies outside. It exists under the root, so
    // the refusal has to come from comparing resolved paths.
    ASSERT_TRUE(QFile::link(dir.filePath("outside.png"), root + "/link.png"));
    // The temporary directory may itself be reached through a symbolic link, as is usual on macOS,
    // so accepted results are compared with the canonical folder.
    const QString canonical = QFileInfo(root).canonicalFilePath();
    struct Case
    {
        QString value;
        QString expected;
    };
    // The first four values begin with "./" and reach CheckPath; the last three do not and pass
    // through untouched. "./missing.png" stays because nothing exists there, "./../outside.png"
    // because it resolves outside the folder.
    const Case cases[] = {
        {"./images/a.png", canonical + "/images/a.png"},
        {"./../outside.png", "./../outside.png"},
        {"./link.png", "./link.png"},
        {"./missing.png", "./missing.png"},
        {"../outside.png", "../outside.png"},
        {"images/a.png", "images/a.png"},
        {".", "."},
    };
    // The same values are placed as object members and as arrays within an array, so both
    // recursive helpers have to hand nested values on to each other.
    QJsonArray nested;
    QJsonObject settings;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        nested.append(QJsonArray{cases[i].value});
        settings.insert(QStringLiteral("file%1").arg(i), cases[i].value);
    }
    QJsonObject collection{{"sources", QJsonArray{QJsonObject{{"settings", settings}, {"lists", nested}}}},
                           {"./name-is-a-key", 1}};
    // Passes the root as written, not in canonical form, which leaves the resolving to CheckPath.
    TranslatePaths(collection, root.toStdString());
    const QJsonObject source = collection.value("sources").toArray().at(0).toObject();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        EXPECT_EQ(source.value("settings").toObject().value(QStringLiteral("file%1").arg(i)).toString(),
                  cases[i].expected)
            << cases[i].value.toStdString();
        EXPECT_EQ(source.value("lists").toArray().at(i).toArray().at(0).toString(), cases[i].expected)
            << "nested: " << cases[i].value.toStdString();
    }
    EXPECT_TRUE(collection.contains("./name-is-a-key")) << "member names stay";
    // With an empty root the candidate is "/./tmp", which exists on ordinary Unix systems. The
    // existence test therefore lets it through, and the check for an empty base is what keeps the
    // text unchanged.
    EXPECT_EQ(CheckPath("./tmp", ""), "./tmp") << "no folder to stay inside: nothing is made absolute";

    // A collection imported from its file: its references resolve beside it.
    const QString file = root + "/show.json";
    // No folder is passed in this time: ImportScenes derives it from the file's own path and
    // arrives at the same root.
    writeFile(file, studioCollection("Show", {QJsonObject{{"id", "image_source"},
                                                          {"settings", QJsonObject{{"file", "./images/a.png"}}}}}));
    StudioImporter studio;
    std::string name = "Show";
    QJsonObject res;
    ASSERT_EQ(studio.ImportScenes(file.toStdString(), name, res), 0);
    EXPECT_EQ(res.value("sources").toArray().at(0).toObject().value("settings").toObject().value("file").toString(),
              canonical + "/images/a.png");
}

namespace {

// Lines of the legacy layout, each ended by CR LF.
QByteArray classicText(const QStringList &lines)
{
    QByteArray text;
    for (const QString &line : lines)
        text += line.toUtf8() + "\r\n";
    return text;
}

// Gives the first match, or an empty object when the name is absent. Checks that a member is
// missing would pass on that empty object too, so they lean on the source order check to prove
// that the source exists.
QJsonObject sourceNamed(const QJsonObject &collection, const QString &name)
{
    for (const QJsonValue &value : collection.value("sources").toArray())
        if (value.toObject().value("name").toString() == name)
            return value.toObject();
    return {};
}

} // namespace

// Converts one legacy file that packs many cases together, then inspects the result source by
// source.
TEST_F(Importers, ClassicSceneFilesConvertIntoCollections)
{
    // The page settings are JSON in Base64, which keeps quotes, braces and colons out of the
    // line-based layout.
    const QByteArray browser =
        QJsonDocument(QJsonObject{{"CSS", "body{}"}, {"Height", 300}, {"Width", 400}, {"Url", "https://x.test/"}})
            .toJson(QJsonDocument::Compact)
            .toBase64();
    // Some names are chosen to collide or to miss: "Title" occurs in two scenes, "Shared" has an
    // entry among the global sources and "Stray" has none. The repeated "bitmap" lines check that
    // equal keys are all kept.
    const QStringList lines{
        "scenes : {",
        "  Main : {",
        "    class : Scene",
        "    sources : {",
        "      Title : {",
        "        class : TextSource",
        "        x : 12.9",
        "        y : -3",
        "        cx : 640",
        "        cy : 360",
        "        crop.top : 4",
        "        data : {",
        "          text : \"Hello\"",
        "          color : -65536",
        "          align : 2",
        "          bold : 1",
        "          italic : 1",
        "          underline : 0",
        "          font : \"Sans\"",
        "          fontSize : 48",
        "        }",
        "      }",
        "      Picture : {",
        "        class : BitmapImageSource",
        "        data : {",
        "          path : \"C:\\\\pics\\\\a.png\"",
        "        }",
        "      }",
        "      Shared : {",
        "        class : GlobalSource",
        "      }",
        "      Slides : {",
        "        class : BitmapTransitionSource",
        "        data : {",
        "          bitmap : \"a.png\"",
        "          bitmap : \"b.png\"",
        "          bitmap : \"c.png\"",
        "        }",
        "      }",
        "    }",
        "  }",
        "  Lost : {",
        "    sources : {",
        "      Nothing : {",
        "        class : TextSource",
        "      }",
        "    }",
        "  }",
        "  Third : {",
        "    class : Scene",
        "    sources : {",
        "      Title : {",
        "        class : TextSource",
        "      }",
        "      Window : {",
        "        class : WindowCaptureSource",
        "        data : {",
        "          window : \"My: App/1\"",
        "          windowClass : Main",
        "        }",
        "      }",
        "      Camera : {",
        "        class : DeviceCapture",
        "        data : {",
        "          deviceName : Cam",
        "          deviceID : \"usb-1\"",
        "        }",
        "      }",
        "      Page : {",
        "        class : CLRBrowserSource",
        "        data : {",
        "          sourceSettings : " + QString::fromLatin1(browser),
        "        }",
        "      }",
        "      Game : {",
        "        class : GraphicsCapture",
        "        data : {",
        "          useHotkey : 1",
        "          windowClass : Cls",
        "          executable : game.exe",
        "        }",
        "      }",
        "      Stray : {",
        "        class : GlobalSource",
        "      }",
        "    }",
        "  }",
        "}",
        "global sources : {",
        "  Shared : {",
        "    class : MonitorCaptureSource",
        "    data : {",
        "      monitor : 1",
        "      captureMouse : 1",
        "    }",
        "  }",
        "}",
    };
    const QString path = dir.filePath("show.xconfig");
    writeFile(path, classicText(lines));
    const QString plain = dir.filePath("plain.xconfig");
    // The same content with bare LF line ends, so the line ending is the sole difference between a
    // detected file and a refused one.
    writeFile(plain, classicText(lines).replace("\r\n", "\n"));

    ImportersInit();
    EXPECT_EQ(DetectProgram(path.toStdString()), "RIRClassic");
    EXPECT_EQ(DetectProgram(plain.toStdString()), "Null") << "the first line must end in CR LF";
    // Left empty on purpose: the importer then fills in the file's base name, "show" for
    // "show.xconfig", and hands it back through this variable.
    std::string name;
    QJsonObject res;
    ASSERT_EQ(ImportSC(path.toStdString(), name, res), 0);
    EXPECT_EQ(name, "show") << "named after the file";
    EXPECT_EQ(res.value("name").toString(), "show");
    // The legacy file's first scene becomes the current one, both for the editor and for the
    // program output.
    EXPECT_EQ(res.value("current_scene").toString(), "Main");
    EXPECT_EQ(res.value("current_program_scene").toString(), "Main");

    // Globals first, then each scene's sources from its last to its first
    // and the scene itself; a reused global is not listed twice.
    QStringList order;
    for (const QJsonValue &value : res.value("sources").toArray())
        order << value.toObject().value("name").toString();
    // "Main" lists Title, Picture, Shared, Slides. Read backwards and without the already listed
    // "Shared", that gives Slides, Picture, Title, then the scene itself. The "Title" in "Third"
    // meets a taken name and becomes "Title1".
    EXPECT_EQ(order, (QStringList{"Shared", "Slides", "Picture", "Title", "Main", "Lost", "Stray", "Game", "Page",
                                  "Camera", "Window", "Title1", "Third"}));

    // Finds the source from "Main", since the one from "Third" is now called "Title1".
    const QJsonObject title = sourceNamed(res, "Title");
    EXPECT_EQ(title.value("id").toString(), "text_ft2_source");
    const QJsonObject text = title.value("settings").toObject();
    EXPECT_EQ(text.value("text").toString(), "Hello");
    // The stored -65536 is 0xFFFF0000 as 32 bits. Swapping the red and blue bytes gives
    // 0xFF0000FF, which is -16776961 as a signed number; the cast makes the expected value
    // negative as well.
    EXPECT_EQ(text.value("color").toInteger(), qint64(int32_t(0xFF0000FFu))) << "red and blue exchange places";
    EXPECT_EQ(text.value("align").toString(), "right");
    // Bold and italic are 1 and underline is 0 in the file, which results in flags 3 and the
    // matching style name.
    EXPECT_EQ(text.value("font").toObject(),
              (QJsonObject{{"face", "Sans"}, {"size", 48}, {"flags", 3}, {"style", "Bold Italic"}}));
    // The file holds doubled backslashes inside the quotes; each pair turns into one forward
    // slash.
    EXPECT_EQ(sourceNamed(res, "Picture").value("settings").toObject().value("file").toString(), "C:/pics/a.png");
    EXPECT_EQ(sourceNamed(res, "Slides").value("settings").toObject().value("files").toArray(),
              (QJsonArray{QJsonObject{{"value", "a.png"}}, QJsonObject{{"value", "b.png"}},
                          QJsonObject{{"value", "c.png"}}}));
    // The single "captureMouse" line sets both cursor members.
    EXPECT_EQ(sourceNamed(res, "Shared").value("settings").toObject(),
              (QJsonObject{{"monitor", 1}, {"capture_cursor", true}, {"show_cursor", true}}));
    // Colons separate title, class and executable, so the colon within the title is written as
    // "#3A". The slash becomes two backslashes, and the final colon is followed by nothing because
    // the data names no executable.
    EXPECT_EQ(sourceNamed(res, "Window").value("settings").toObject().value("window").toString(),
              "My#3A App\\\\1:Main:");
    const QJsonObject camera = sourceNamed(res, "Camera");
    EXPECT_EQ(camera.value("id").toString(), "av_capture_input");
    // Device name and id are joined by a colon. The data gives no size, so the resolution comes
    // out as "0x0".
    EXPECT_EQ(camera.value("settings").toObject(),
              (QJsonObject{{"video_device_id", "Cam:usb-1"}, {"resolution", "0x0"}}));
    const QJsonObject game = sourceNamed(res, "Game");
    EXPECT_FALSE(game.contains("id"));
    // Without a window title the text starts with the separator, leaving the class and the
    // executable as its filled parts.
    EXPECT_EQ(game.value("settings").toObject(),
              (QJsonObject{{"capture_mode", "hotkey"}, {"window", ":Cls:game.exe"}, {"capture_cursor", false}}));
    // A global reference with no global entry behind it still becomes a source, but with empty
    // settings and no kind.
    const QJsonObject stray = sourceNamed(res, "Stray");
    EXPECT_FALSE(stray.contains("id"));
    EXPECT_EQ(stray.value("settings").toObject(), QJsonObject());

    // The scene's items: last legacy source first, positions cut to integers.
    const QJsonObject main = sourceNamed(res, "Main").value("settings").toObject();
    EXPECT_EQ(main.value("id_counter").toInt(), 4);
    const QJsonArray items = main.value("items").toArray();
    // Ends the test on a different count, because the items at 1 and 3 are read below.
    ASSERT_EQ(items.size(), 4);
    QList<int> ids;
    for (const QJsonValue &item : items)
        ids << item.toObject().value("id").toInt();
    // The ids are the positions in the legacy file, counted from 0, while the array runs
    // backwards: Slides has 3 and Title has 0.
    EXPECT_EQ(ids, (QList<int>{3, 2, 1, 0}));
    const QJsonObject titleItem = items.at(3).toObject();
    EXPECT_EQ(titleItem.value("name").toString(), "Title");
    // 12.9 becomes 12, so the fraction is dropped and not rounded.
    EXPECT_EQ(titleItem.value("pos").toObject(), (QJsonObject{{"x", 12}, {"y", -3}}));
    EXPECT_EQ(titleItem.value("bounds").toObject(), (QJsonObject{{"x", 640}, {"y", 360}}));
    EXPECT_EQ(titleItem.value("crop_top").toInt(), 4);
    EXPECT_EQ(titleItem.value("bounds_type").toInt(), 2);
    EXPECT_EQ(items.at(1).toObject().value("name").toString(), "Shared") << "the item shows the global source";
    EXPECT_EQ(sourceNamed(res, "Lost").value("settings").toObject().value("items").toArray(), QJsonArray())
        << "a scene whose first member is its sources block loses it";

    // The browser page decoded; an unreadable file is result 3.
    const QJsonObject page = sourceNamed(res, "Page");
    EXPECT_EQ(page.value("settings").toObject(),
              (QJsonObject{{"css", "body{}"}, {"height", 300}, {"width", 400}, {"url", "https://x.test/"}}));
    // Called directly, the importer reports 3 for an absent file. Through ImportSC the answer
    // would be 1, because existence is judged there first.
    ClassicImporter classic;
    std::string none;
    QJsonObject untouched;
    EXPECT_EQ(classic.ImportScenes(dir.filePath("missing.xconfig").toStdString(), none, untouched), 3);
    EXPECT_TRUE(untouched.isEmpty());
}

// Checks that page settings which parse as JSON produce a browser source even when members are
// absent or the value is no object at all.
TEST_F(Importers, ClassicBrowserPagesKeepTheirSourceForAnyJsonSettings)
{
    struct Case
    {
        const char *what;
        QByteArray settings;
        QJsonObject expected;
    };
    // Absent texts become null and absent numbers become 0. A bare string has no members, so all
    // four fall back that way.
    const Case cases[] = {
        {"a page without style or address",
         R"({"Height": 200, "Width": 100})",
         {{"css", QJsonValue::Null}, {"height", 200}, {"width", 100}, {"url", QJsonValue::Null}}},
        {"a bare value",
         R"("just text")",
         {{"css", QJsonValue::Null}, {"height", 0}, {"width", 0}, {"url", QJsonValue::Null}}},
    };
    ImportersInit();
    for (const Case &c : cases) {
        // Both cases reuse this path; writeFile truncates, so nothing of the previous case
        // remains.
        const QString path = dir.filePath("page.xconfig");
        writeFile(path, classicText({"scenes : {", "  Main : {", "    class : Scene", "    sources : {",
                                     "      Page : {", "        class : CLRBrowserSource", "        data : {",
                                     "          sourceSettings : " + QString::fromLatin1(c.settings.toBase64()),
                                     "        }", "      }", "    }", "  }", "}"}));
        std::string name;
        QJsonObject res;
        ASSERT_EQ(ImportSC(path.toStdString(), name, res), 0) << c.what;
        const QJsonObject page = sourceNamed(res, "Page");
        EXPECT_EQ(page.value("id").toString(), "browser_source") << c.what;
        EXPECT_EQ(page.value("settings").toObject(), c.expected)
            << c.what << ": " << QJsonDocument(page.value("settings").toObject()).toJson().toStdString();
        // The source could exist without being shown, so the scene's item list is checked as well.
        const QJsonArray items = sourceNamed(res, "Main").value("settings").toObject().value("items").toArray();
        ASSERT_EQ(items.size(), 1) << c.what;
        EXPECT_EQ(items.at(0).toObject().value("name").toString(), "Page") << c.what;
    }

    // Settings that are not JSON at all still give the empty record.
    const QString path = dir.filePath("broken.xconfig");
    // The text "{no" opens an object that is not closed, so it decodes from Base64 without trouble
    // and then fails to parse.
    writeFile(path, classicText({"scenes : {", "  Main : {", "    class : Scene", "    sources : {", "      Page : {",
                                 "        class : CLRBrowserSource", "        data : {",
                                 "          sourceSettings : " + QString::fromLatin1(QByteArray("{no").toBase64()),
                                 "        }", "      }", "    }", "  }", "}"}));
    std::string name;
    QJsonObject res;
    // One unreadable source does not fail the import: the collection is still produced and the
    // scene keeps an item in that place.
    ASSERT_EQ(ImportSC(path.toStdString(), name, res), 0);
    const QJsonArray items = sourceNamed(res, "Main").value("settings").toObject().value("items").toArray();
    ASSERT_EQ(items.size(), 1);
    // isNull is false for an absent member, which Qt reports as undefined, so the item has to
    // carry a "name" that is explicitly null.
    EXPECT_TRUE(items.at(0).toObject().value("name").isNull());
}
