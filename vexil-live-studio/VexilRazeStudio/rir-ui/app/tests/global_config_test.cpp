// global.ini: what a fresh file, an old file and a current file become.
#include <RIRApp.h>
#include <global-config.h>

#include <VEXAlertView.h>
#include <VEXDialogButtonBox.h>
#include <vex-test-files.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <chrono>
#include <filesystem>
#include <optional>

namespace {

// A global.ini in a temporary folder that is deleted together with this object. The configs handed
// out belong to the test, which has to close them.
struct GlobalIni
{
    QTemporaryDir folder;
    QString path() const { return folder.filePath(QStringLiteral("global.ini")); }

    // Content is written only when some is given, so a plain open() takes the file as it stands:
    // missing the first time, or as an earlier open left it. That is how the tests act out a
    // second start.
    config_t *open(const QByteArray &content = {})
    {
        if (!content.isEmpty())
            vex::test::writeFile(path(), content);
        config_t *config = nullptr;
        const bool opened = vex_init_global_config(config, path().toStdString(), locations);
        // EXPECT and not ASSERT, since ASSERT cannot be used in a function that returns a value.
        // Callers check the pointer themselves.
        EXPECT_TRUE(opened);
        return config;
    }

    // The file as saved, opened on its own (no defaults).
    config_t *saved() const
    {
        config_t *config = nullptr;
        // CONFIG_OPEN_EXISTING does not create a file, so success also proves that the start wrote
        // one to disk.
        EXPECT_EQ(config_open(&config, path().toUtf8().constData(), CONFIG_OPEN_EXISTING), CONFIG_SUCCESS);
        return config;
    }

    // Filled in by each open(). The same object is passed again on a second open, so a damage
    // report from the first must not linger in it.
    VEXGlobalLocations locations;
};

// The text ends inside [General], so a test can append further keys of that section directly.
QByteArray lastVersion(uint32_t major, uint32_t minor, uint32_t patch)
{
    return "[General]\nLastVersion=" + QByteArray::number(vex_make_config_version(major, minor, patch)) + "\n";
}

} // namespace

TEST(GlobalConfig, AFreshFileGetsItsMarkersAndReadsTheDefaults)
{
    GlobalIni ini;
    config_t *config = ini.open();
    ASSERT_TRUE(config);

    // Read while the first config is still open, which shows that the start saves the markers
    // itself and does not leave that to the closing.
    config_t *saved = ini.saved();
    EXPECT_TRUE(config_get_bool(saved, "General", "Pre31Migrated"));
    for (const char *marker : {"Pre19Defaults", "Pre21Defaults", "Pre23Defaults", "Pre24.1Defaults"}) {
        // A missing key also reads as false, so the value alone would not show that the marker was
        // written.
        EXPECT_TRUE(config_has_user_value(saved, "General", marker)) << marker;
        EXPECT_FALSE(config_get_bool(saved, "General", marker)) << marker;
    }
    // Defaults answer reads but are never written by themselves.
    EXPECT_FALSE(config_has_user_value(saved, "General", "HotkeyFocusType"));
    config_close(saved);

    // The key is absent from the file, as checked above, so this answer can only come from the
    // defaults set on the open config.
    EXPECT_STREQ(config_get_string(config, "General", "HotkeyFocusType"), "NeverDisableHotkeys");
    EXPECT_EQ(config_get_uint(config, "General", "MaxLogs"), 10u);
    EXPECT_EQ(config_get_int(config, "General", "InfoIncrement"), -1);
    EXPECT_STREQ(config_get_string(config, "Video", "Renderer"), "OpenGL");
    EXPECT_TRUE(config_get_bool(config, "General", "BrowserHWAccel"));
    EXPECT_TRUE(config_get_bool(config, "Video", "DisableOSXVSync"));
    EXPECT_DOUBLE_EQ(config_get_double(config, "BasicWindow", "SnapDistance"), 10.0);
    EXPECT_FALSE(config_get_bool(config, "BasicWindow", "CenterSnapping"));
    EXPECT_TRUE(config_get_bool(config, "RTMPChannel", "OnlyPasteKey"));

    char configFolder[512];
    // With a null name the call gives the root of the user's config folders. Profiles and scenes
    // both fall back to that root when the file names no other place.
    ASSERT_GT(os_get_config_path(configFolder, sizeof(configFolder), nullptr), 0);
    EXPECT_STREQ(config_get_string(config, "Locations", "Profiles"), configFolder);
    EXPECT_EQ(ini.locations.scenesLocation, std::filesystem::u8path(configFolder));
    config_close(config);
}

TEST(GlobalConfig, OldVersionsGetTheirMarkersAndTheHotkeyMigration)
{
    // The version and the old hotkey key go into the file. The remaining fields are what must be
    // found in it after one start.
    struct Case
    {
        uint32_t major, minor, patch;
        bool disableInFocus;
        bool pre19, pre21, pre23, pre241;
        const char *focusType;
    };
    // A marker is true when the file's version is below the one in the marker's name: 20.0.0 is
    // not below 19 but is below 21, 23 and 24.1. The hotkey choice is carried over for 18.5 and
    // 20.0, but no longer for 24.0, even with the old key set.
    const Case cases[] = {
        {20, 0, 0, true, false, true, true, true, "DisableHotkeysInFocus"},
        {20, 0, 0, false, false, true, true, true, "NeverDisableHotkeys"},
        {18, 5, 0, true, true, true, true, true, "DisableHotkeysInFocus"},
        {24, 0, 0, true, false, false, false, true, "NeverDisableHotkeys"},
        {30, 2, 0, true, false, false, false, false, "NeverDisableHotkeys"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.major << "." << c.minor << "." << c.patch << " in focus "
                                        << c.disableInFocus);
        // A new folder for each row, because markers left by the row before would be kept and hide
        // the result of this one.
        GlobalIni ini;
        QByteArray content = lastVersion(c.major, c.minor, c.patch);
        if (c.disableInFocus)
            content += "DisableHotkeysInFocus=true\n";
        config_t *config = ini.open(content);
        ASSERT_TRUE(config);
        config_close(config);

        config_t *saved = ini.saved();
        EXPECT_EQ(config_get_bool(saved, "General", "Pre19Defaults"), c.pre19);
        EXPECT_EQ(config_get_bool(saved, "General", "Pre21Defaults"), c.pre21);
        EXPECT_EQ(config_get_bool(saved, "General", "Pre23Defaults"), c.pre23);
        EXPECT_EQ(config_get_bool(saved, "General", "Pre24.1Defaults"), c.pre241);
        EXPECT_TRUE(config_get_bool(saved, "General", "Pre31Migrated"));
        const char *focus = config_get_string(saved, "General", "HotkeyFocusType");
        // This config has no defaults, so the string is null when the start wrote no focus type.
        // The default's name then stands in for it.
        EXPECT_STREQ(focus ? focus : "NeverDisableHotkeys", c.focusType);
        config_close(saved);
    }
}

TEST(GlobalConfig, ACurrentFileIsLeftAsItIs)
{
    GlobalIni ini;
    // Each marker that a start would add is already present, so there is nothing to save. Leaving
    // one out would cause a write and break the comparison of the bytes.
    const QByteArray content = lastVersion(31, 0, 3) +
                               "Pre31Migrated=true\nPre19Defaults=true\nPre21Defaults=false\n"
                               "Pre23Defaults=false\nPre24.1Defaults=false\n\n[BasicWindow]\nMultiviewLayout=3\n";
    vex::test::writeFile(ini.path(), content);
    // The time catches a save that writes the same bytes again, which comparing the content would
    // miss.
    const QDateTime before = QFileInfo(ini.path()).lastModified();
    config_t *config = ini.open();
    ASSERT_TRUE(config);
    EXPECT_EQ(config_get_int(config, "BasicWindow", "MultiviewLayout"), 3);
    // A marker already in the file is never rewritten, whatever the version.
    EXPECT_TRUE(config_get_bool(config, "General", "Pre19Defaults"));
    config_close(config);
    EXPECT_EQ(vex::test::readFile(ini.path()), content);
    EXPECT_EQ(QFileInfo(ini.path()).lastModified(), before);
}

TEST(GlobalConfig, OldMultiviewLayoutTextsBecomeNumbers)
{
    // Upper and lower case do not matter. No number means that the text is not converted: the call
    // returns false and leaves the value alone, both for "2", which is already a number, and for
    // an unknown word.
    const std::pair<const char *, std::optional<int>> cases[] = {
        {"horizontaltop", 0}, {"HorizontalBottom", 1}, {"VerticalLeft", 2},
        {"verticalRIGHT", 3}, {"2", std::nullopt},     {"diagonal", std::nullopt},
    };
    for (const auto &[text, number] : cases) {
        SCOPED_TRACE(text);
        config_t *config = nullptr;
        // The config lives in memory, so no file is needed.
        ASSERT_EQ(config_open_string(&config, ""), CONFIG_SUCCESS);
        config_set_string(config, "BasicWindow", "MultiviewLayout", text);
        EXPECT_EQ(vex_update_pre22_multiview_layout(config, text), number.has_value());
        if (number)
            EXPECT_EQ(config_get_int(config, "BasicWindow", "MultiviewLayout"), *number);
        else
            EXPECT_STREQ(config_get_string(config, "BasicWindow", "MultiviewLayout"), text);
        config_close(config);
    }
    // Null for both arguments is allowed and counts as nothing converted.
    EXPECT_FALSE(vex_update_pre22_multiview_layout(nullptr, nullptr));
}

TEST(GlobalConfig, AFileThatCannotBeOpenedIsReportedAndFails)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("global.ini"));
    ASSERT_TRUE(QDir().mkpath(path)); // a folder where the file should be
    // The start's error box shows (titled "Error") and the user closes it with its button.
    QStringList titles, texts;
    // The box waits for the user inside the call below, so the answer has to be arranged first.
    // The timer fires within the box's own event loop, and with the box as its context it is
    // dropped if the box goes away earlier.
    VEXAlertView::setRunHook([&](VEXAlertView *box) {
        QTimer::singleShot(200, box, [&titles, &texts, box] {
            titles << box->windowTitle();
            for (QLabel *label : box->findChildren<QLabel *>())
                texts << label->text();
            // Saving an image does not create folders, so this one is made first. The picture must
            // be taken before the click, which closes the box.
            QDir().mkpath(QStringLiteral(VEX_SCREENSHOT_DIR));
            if (QScreen *screen = QGuiApplication::primaryScreen())
                screen->grabWindow(0).save(QStringLiteral(VEX_SCREENSHOT_DIR "/global-config-error-box.png"));
            box->buttonBox()->buttons().first()->click();
        });
    });
    config_t *config = nullptr;
    VEXGlobalLocations locations;
    EXPECT_FALSE(vex_init_global_config(config, path.toStdString(), locations));
    // The hook is static and its lambda refers to local variables of this test. Left in place, it
    // would run for a later box after those are gone.
    VEXAlertView::setRunHook({});
    EXPECT_EQ(config, nullptr);
    // Exactly one title means that exactly one box was shown.
    ASSERT_EQ(titles.size(), 1);
    EXPECT_EQ(titles.first(), QStringLiteral("Error"));
    EXPECT_TRUE(texts.filter(QStringLiteral("Failed to open global.ini: ")).size() == 1)
        << texts.join('|').toStdString();
}

// A garbled global.ini, or one cut inside [Basic], keeps its old text aside, opens the
// collection and the profile the user saved last, and leaves a clean file for the next start.
TEST(GlobalConfig, ADamagedFileIsKeptAsideAndTheLastCollectionAndProfileAreTaken)
{
    // The first row breaks off within the key "SceneColl", so no collection can be read. The last
    // row still has the whole collection and is cut only in the profile folder: "Gon" does not
    // exist, so "Show" has to be found on disk.
    const struct
    {
        const char *name;
        QByteArray text;
        bool keepsCollection; // the file still names an existing collection
    } cases[] = {
        {"cut inside [Basic]", "[General]\nLastVersion=1\n\n[Basic]\nProfile=Show\nProfileDir=Show\nSceneColl", false},
        {"garbled", "[General]\nLast\x01\xff\xfe\x80Version\n\x9c\x12\n[Bas", false},
        {"cut after the collection", "[Basic]\nSceneCollection=Old talk\nSceneCollectionFile=old_talk\nProfileDir=Gon",
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        GlobalIni ini;
        const QString user = ini.folder.path();
        vex::test::writeFile(user + "/basic/scenes/old_talk.json", R"({"name": "Old talk", "sources": []})");
        vex::test::writeFile(user + "/basic/scenes/weekly_show.json", R"({"name": "Weekly show", "sources": []})");
        vex::test::writeFile(user + "/basic/scenes/notes.txt", "not a collection");
        vex::test::writeFile(user + "/basic/profiles/Show/basic.ini", "[General]\nName=The show\n");
        const auto now = std::filesystem::file_time_type::clock::now();
        // Two days back makes weekly_show the collection saved last. Without this, both files
        // would be almost equally old.
        std::filesystem::last_write_time((user + "/basic/scenes/old_talk.json").toStdString(),
                                         now - std::chrono::hours(48));
        // The newest file in the folder is not a collection, so a choice by time alone, without
        // regard to the file type, would take it and fail.
        std::filesystem::last_write_time((user + "/basic/scenes/notes.txt").toStdString(),
                                         now + std::chrono::hours(24));

        config_t *config = ini.open(c.text);
        ASSERT_NE(config, nullptr);
        ASSERT_TRUE(ini.locations.damaged.has_value());
        EXPECT_EQ(ini.locations.damaged->aside, ini.path().toStdString() + ".damaged");
        // Compared byte for byte, since the garbled row holds bytes that are not valid UTF-8 and
        // would not survive a conversion to text.
        EXPECT_EQ(vex::test::readFile(ini.path() + ".damaged"), c.text) << "the old text, as it was";
        // A collection that the damaged file still names wins, although weekly_show is newer. The
        // newest one is only the fallback.
        const char *expectedFile = c.keepsCollection ? "old_talk" : "weekly_show";
        EXPECT_STREQ(config_get_string(config, "Basic", "SceneCollectionFile"), expectedFile);
        // The display name comes from "name" inside the JSON and not from the file name:
        // weekly_show.json gives "Weekly show".
        EXPECT_STREQ(config_get_string(config, "Basic", "SceneCollection"),
                     c.keepsCollection ? "Old talk" : "Weekly show");
        // The report names a collection only if one had to be chosen for the user. If the file's
        // own choice was kept, it stays empty.
        EXPECT_EQ(ini.locations.damaged->collection, c.keepsCollection ? "" : "Weekly show");
        EXPECT_STREQ(config_get_string(config, "Basic", "ProfileDir"), "Show");
        config_close(config);

        config_t *saved = ini.saved();
        EXPECT_FALSE(config_is_damaged(saved)) << "the next start reads a clean file";
        EXPECT_STREQ(config_get_string(saved, "Basic", "SceneCollectionFile"), expectedFile);
        config_close(saved);
        // Opened without content, so this reads the repaired file, as the next start would. The
        // damage report must be gone from the same locations object.
        config_t *again = ini.open();
        EXPECT_FALSE(ini.locations.damaged.has_value()) << "told once";
        config_close(again);
    }
}

TEST(GlobalConfig, AnUndamagedFileKeepsItsChoicesAndNothingIsKeptAside)
{
    GlobalIni ini;
    vex::test::writeFile(ini.folder.path() + "/basic/scenes/weekly_show.json", R"({"name": "Weekly show"})");
    // A collection file that no longer exists is the collection list's business, not this file's.
    config_t *config = ini.open("[Basic]\nSceneCollection=Gone\nSceneCollectionFile=gone\n");
    EXPECT_FALSE(ini.locations.damaged.has_value());
    // The choice stays although weekly_show.json would be there to take: a missing collection
    // alone does not start the search for another, only a damaged file does.
    EXPECT_STREQ(config_get_string(config, "Basic", "SceneCollectionFile"), "gone");
    EXPECT_FALSE(QFile::exists(ini.path() + ".damaged"));
    config_close(config);
}

// The application object is found only where it is one: a process that runs another one (a tool,
// a test) gets none instead of a wrong-typed pointer.
TEST(GlobalConfig, TheApplicationObjectIsOnlyFoundWhereItIsOne)
{
    // An application object does exist in this process, so the null from App() comes from its type
    // and not from there being none.
    EXPECT_NE(QCoreApplication::instance(), nullptr);
    EXPECT_EQ(App(), nullptr);
}
