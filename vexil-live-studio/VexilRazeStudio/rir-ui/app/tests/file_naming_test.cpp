// File names of outputs and collections, from formats and user names.
#include <RIRApp.h>
#include <file-naming.h>

#include <vex-test-files.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>

#include <string>

namespace {

// Creates an empty file, or empties one that is already there. The parent folder must exist. A
// failed ASSERT leaves only this helper, so the calling test runs on and fails at its later
// checks.
void touch(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path;
}

} // namespace

TEST(FileNaming, ContainersGiveTheirExtension)
{
    const std::pair<const char *, const char *> cases[] = {
        {"fragmented_mp4", "mp4"},
        {"hybrid_mp4", "mp4"},
        {"fragmented_mov", "mov"},
        {"hls", "m3u8"},
        {"mpegts", "ts"},
        {"mkv", "mkv"},
        {"flv", "flv"},
    };
    for (const auto &[container, ext] : cases)
        EXPECT_EQ(GetFormatExt(container), ext) << container;
}

TEST(FileNaming, PrefixSuffixAndCharactersThatAreNotAllowed)
{
    struct Case
    {
        const char *format;
        const char *prefix;
        const char *suffix;
        const char *expected;
    };
    // The prefix goes in front of the last path part, after the last '/', with exactly one space
    // between: "Replay" and "Replay " give the same name. In the "a\\b" row the backslash counts
    // as a folder separator, so the prefix lands after it. Specifiers pass through unexpanded, and
    // a null suffix adds nothing.
    const Case cases[] = {
        {"%CCYY-%MM-%DD %hh-%mm-%ss", "Replay", "", "Replay %CCYY-%MM-%DD %hh-%mm-%ss"},
        {"%CCYY-%MM-%DD %hh-%mm-%ss", "Replay ", nullptr, "Replay %CCYY-%MM-%DD %hh-%mm-%ss"},
        {"shows/%CCYY", "Replay", "", "shows/Replay %CCYY"},
        {"a/b/name", "Pre", "", "a/b/Pre name"},
        {"/name", "Pre", "", "Pre /name"}, // a '/' at index 0 does not count
        {"name", "", "end", "name end"},
        {"name", "", " end", "name end"},
        {"a\\b", "P", "", "a/P b"},
        {"time %hh:%mm | x", "", "", "time %hh_%mm _ x"},
        {"*?\"<>", "", "", "_____"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GetFormatString(c.format, c.prefix, c.suffix), c.expected) << c.format;
}

TEST(FileNaming, DateAndTimeSpecifiersAreExpanded)
{
    // The clock decides the digits, so only the shape is compared: "2024-01-01 10-00-00.mp4" would
    // match. The anchors and \d make a specifier that was left unexpanded fail.
    const QRegularExpression dated(QStringLiteral("^\\d{4}-\\d{2}-\\d{2} \\d{2}-\\d{2}-\\d{2}\\.mp4$"));
    EXPECT_TRUE(
        dated.match(QString::fromStdString(GenerateSpecifiedFilename("mp4", false, "%CCYY-%MM-%DD %hh-%mm-%ss")))
            .hasMatch());
    // The format holds a space between day and hour, so this fails if the flag reaches only part
    // of the name.
    const std::string noSpace = GenerateSpecifiedFilename("mkv", true, "%CCYY-%MM-%DD %hh-%mm-%ss");
    EXPECT_EQ(noSpace.find(' '), std::string::npos) << noSpace;
    EXPECT_EQ(noSpace.substr(noSpace.size() - 4), ".mkv");
}

TEST(FileNaming, AnExistingRecordingGetsACountedName)
{
    QTemporaryDir folder;
    const std::string dir = folder.path().toStdString();
    // Without any specifier the name is the same on every call, which makes the collision certain.
    // A format with seconds could give a new name between two calls.
    const char *format = "2024-01-01 10-00-00";

    struct Case
    {
        bool noSpace;
        const char *second;
        const char *third;
    };
    // Both rows share one folder without disturbing each other, because their names differ in the
    // space or underscore between date and time. Counting starts at 2, as the file without a
    // number is the first.
    for (const Case c : {Case{false, "2024-01-01 10-00-00 (2).mp4", "2024-01-01 10-00-00 (3).mp4"},
                         Case{true, "2024-01-01_10-00-00_2.mp4", "2024-01-01_10-00-00_3.mp4"}}) {
        const std::string first = GetOutputFilename(dir.c_str(), "fragmented_mp4", c.noSpace, false, format);
        // The test makes the file itself, so that the next call finds the name taken.
        touch(first);
        const std::string second = GetOutputFilename(dir.c_str(), "fragmented_mp4", c.noSpace, false, format);
        EXPECT_EQ(second, dir + "/" + c.second);
        touch(second);
        // Now the plain name and number 2 are both taken, so the search has to step on to 3.
        EXPECT_EQ(GetOutputFilename(dir.c_str(), "fragmented_mp4", c.noSpace, false, format), dir + "/" + c.third);
        // Overwrite on: the existing name.
        EXPECT_EQ(GetOutputFilename(dir.c_str(), "fragmented_mp4", c.noSpace, true, format), first);
    }
}

TEST(FileNaming, AFormatNamesSubFoldersButCannotLeaveTheOutputFolder)
{
    QTemporaryDir parent;
    const QString outputs = parent.filePath(QStringLiteral("outputs"));
    ASSERT_TRUE(QDir().mkpath(outputs));
    // This folder ends in a slash, unlike the one in the test above, and the result must not gain
    // a second one.
    const std::string dir = outputs.toStdString() + "/";

    const std::string nested = GetOutputFilename(dir.c_str(), "mkv", false, false, "shows/%CCYY/take");
    // rfind with position 0 is a test for "starts with". The year in the path changes, so the full
    // name is not compared.
    EXPECT_EQ(nested.rfind(dir, 0), 0u) << nested;
    // The call itself has to make the sub folders, here "shows" and the year, since an output
    // cannot be opened in a folder that is missing.
    EXPECT_TRUE(QFileInfo(QString::fromStdString(nested)).dir().exists()) << nested;

    // Each ".." and "." part turns into "_" and keeps its place, so the depth stays the same: five
    // parts go in and five come out.
    const std::string climbing = GetOutputFilename(dir.c_str(), "mkv", false, false, "../../escaped/./x");
    EXPECT_EQ(climbing, dir + "_/_/escaped/_/x.mkv");
    EXPECT_FALSE(QFileInfo::exists(parent.filePath(QStringLiteral("escaped"))));
}

TEST(FileNaming, AnUnusableFolderGivesNoName)
{
    QTemporaryDir folder;
    const std::string file = folder.filePath(QStringLiteral("plain-file")).toStdString();
    touch(file);
    // A link to itself and a name longer than a folder entry may be: their status cannot be read.
    const QString loop = folder.filePath(QStringLiteral("loop"));
    // Following this link ends in an error and not in a plain "not found", so the code under test
    // meets a status that is neither there nor missing.
    ASSERT_TRUE(QFile::link(loop, loop));
    const std::string tooLong = folder.filePath(QString(300, QLatin1Char('a'))).toStdString();
    // The output folder must exist beforehand: sub folders named by a format are made, but a
    // missing base folder gives an empty name. An exception thrown by a failed status lookup would
    // fail the test too.
    for (const std::string &dir :
         {std::string(), file, folder.filePath(QStringLiteral("missing")).toStdString(), loop.toStdString(), tooLong})
        EXPECT_EQ(GetOutputFilename(dir.c_str(), "mp4", false, false, "x"), "") << dir;
}

TEST(FileNaming, SafeNamesOfProfilesAndCollections)
{
    // White space becomes '_' and punctuation is dropped: in "My Scene: #1" the ':' and '#' vanish
    // and the two spaces stay as underscores. When no character is left, "characters_only" takes
    // the place of the name.
    const std::pair<const char *, const char *> cases[] = {
        {"My Scene: #1", "My_Scene_1"},
        {"?!.,;", "characters_only"},
        {"../../etc/passwd", "etcpasswd"},
        {"Ünïcode Szene 2", "Ünïcode_Szene_2"},
        {"under_score\ttab", "under_score_tab"},
        {"CON", "CON"}, // device names of other systems are plain names here
        {"COM1", "COM1"},
    };
    // The C library's character classes follow LC_CTYPE, and the "C" locale knows only ASCII
    // letters, which would lose the Ü and ï. The setting holds for the whole process and is not
    // put back.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    for (const auto &[name, expected] : cases) {
        std::string safe;
        EXPECT_TRUE(GetFileSafeName(name, safe)) << name;
        EXPECT_EQ(safe, expected) << name;
    }
    std::string untouched = "kept";
    EXPECT_FALSE(GetFileSafeName("", untouched));
}

TEST(FileNaming, CollisionsGetTheFirstFreeNumber)
{
    QTemporaryDir folder;
    // The path is both input and result: it goes in without an extension and comes back with one.
    // That is why it is reset to the base before the second search.
    std::string path = folder.filePath(QStringLiteral("Untitled")).toStdString();
    const std::string base = path;
    EXPECT_TRUE(GetClosestUnusedFileName(path, "json"));
    EXPECT_EQ(path, base + ".json");
    touch(base + ".json");
    touch(base + "2.json");
    path = base;
    // Untitled.json and Untitled2.json are taken, so 3 is the first free number. It is joined
    // without a separator.
    GetClosestUnusedFileName(path, "json");
    EXPECT_EQ(path, base + "3.json");

    // A new collection named Untitled while Untitled.json exists.
    const QString scenes = QDir::homePath() + QStringLiteral("/.config/VexilRazeStudio/basic/scenes");
    ASSERT_TRUE(QDir().mkpath(scenes));
    std::string file;
    // The result is a bare name with neither folder nor extension. This first call needs a scenes
    // folder in which Untitled.json does not exist yet.
    ASSERT_TRUE(GetUnusedSceneCollectionFile("Untitled", file));
    EXPECT_EQ(file, "Untitled");
    touch(scenes.toStdString() + "/Untitled.json");
    ASSERT_TRUE(GetUnusedSceneCollectionFile("Untitled", file));
    EXPECT_EQ(file, "Untitled2");
}

TEST(FileNaming, TheOldestDatedProfilerFileGoesOnceThereAreMoreThanTen)
{
    const QString folder = QDir::homePath() + QStringLiteral("/.config/VexilRazeStudio/profiler_data");
    ASSERT_TRUE(QDir().mkpath(folder));
    // The day is padded to two digits, so day 1 gives "2024-05-01 13-45-10.csv.gz" and the order
    // by name is also the order by date.
    const auto name = [](int day) {
        return QStringLiteral("2024-05-%1 13-45-10.csv.gz").arg(day, 2, 10, QLatin1Char('0'));
    };
    // Written from the newest date to the oldest, so day 1 is the last file written. Choosing by
    // modification time would remove day 11 and fail the checks below.
    for (int day = 11; day >= 1; --day)
        touch((folder + "/" + name(day)).toStdString());
    touch((folder + QStringLiteral("/notes.txt")).toStdString()); // no date: not counted
    // Its date is older than all the others, so if this hidden file counted, it would go in place
    // of day 1.
    touch((folder + QStringLiteral("/.2000-01-01 00-00-00")).toStdString());

    RIRApp::deleteOldestFile(false, "VexilRazeStudio/profiler_data");
    EXPECT_FALSE(QFile::exists(folder + "/" + name(1)));
    EXPECT_TRUE(QFile::exists(folder + "/" + name(2)));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/notes.txt")));

    RIRApp::deleteOldestFile(false, "VexilRazeStudio/profiler_data"); // ten left: nothing
    EXPECT_TRUE(QFile::exists(folder + "/" + name(2)));

    touch((folder + "/" + name(12)).toStdString());
    touch((folder + "/" + name(13)).toStdString());
    // One call removes one file: days 2 to 13 are twelve, day 2 goes, and day 3 stays although
    // eleven are left.
    RIRApp::deleteOldestFile(false, "VexilRazeStudio/profiler_data"); // twelve: only the oldest
    EXPECT_FALSE(QFile::exists(folder + "/" + name(2)));
    EXPECT_TRUE(QFile::exists(folder + "/" + name(3)));
}

TEST(FileNaming, AWindowRectangleMustTouchAScreen)
{
    ASSERT_FALSE(QGuiApplication::screens().isEmpty());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect::right() and bottom() are the last pixels inside, so for a width of 1920 starting at
    // 0, right() is 1919. One step further, as in the next check, nothing overlaps as long as no
    // other screen continues there.
    EXPECT_TRUE(WindowPositionValid(QRect(area.right(), area.bottom(), 100, 100))); // one pixel overlaps
    EXPECT_FALSE(WindowPositionValid(QRect(area.right() + 1, area.bottom() + 1, 100, 100)));
    EXPECT_FALSE(WindowPositionValid(QRect(-100000, -100000, 50, 50)));
}
