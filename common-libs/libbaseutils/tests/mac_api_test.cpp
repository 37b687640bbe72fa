/*
 * Exercises the mac-named layer on a system with /proc, desktop files and D-Bus: bundles,
 * versions, zip archives, copying, launching, window detection and notifications. Most file tests
 * use the MacLayer fixture, whose temporary folder stands in for downloads, archives and system
 * folders. Log callbacks, environment variables and the umask belong to the whole process, so
 * tests that change them put them back before they end. The recorders and the standard error
 * capture together show which lines reach the product log and which only the system log.
 */
#include <gtest/gtest.h>
#include <vex-test-files.h>

#include "support/info_lines.h"
#include "vex-log-callbacks.h"
#include "vex-mac-api.h"
#include "vex-mac-wrappers.h"
#include "vex-app-info.h"
#include "vex-path.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace {

using vex::test::readFile;
using vex::test::writeFile;

// A null string leaves its key out of the file, which is how a bundle without a version is made;
// an empty string would still write the key.
void makeBundle(const QString &path, const QString &identifier, const QString &version)
{
    QJsonObject info;
    if (!identifier.isNull())
        info["CFBundleIdentifier"] = identifier;
    if (!version.isNull())
        info["CFBundleShortVersionString"] = version;
    writeFile(path + "/data/bundle-info.json", QJsonDocument(info).toJson());
}

// Builds a zip whose entries are written as given, links included.
struct ZipEntry
{
    QByteArray name;
    QByteArray content;
    bool symlink = false;
    // The full Unix mode with the file type: 0100644 is a regular file with rw-r--r--. It is
    // ignored when symlink is set.
    zip_uint32_t mode = 0100644;
};

// Names go into the archive unchanged, even "../evil.txt", which an ordinary packer might not
// produce. For a link the content is the path it points to.
bool makeZip(const QString &path, const QList<ZipEntry> &entries)
{
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive)
        return false;
    // libzip reads the buffers in zip_close(), not when they are added, and the final 0 of
    // zip_source_buffer() leaves their ownership here. The list keeps the bytes alive until then;
    // when it grows, the QByteArray objects may move but their data stays in place.
    QList<QByteArray> keep;
    for (const ZipEntry &entry : entries) {
        keep.append(entry.content);
        zip_source_t *source = zip_source_buffer(archive, keep.last().constData(), keep.last().size(), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name.constData(), source, ZIP_FL_OVERWRITE);
        if (index < 0)
            return false;
        const zip_uint32_t mode = entry.symlink ? 0120777 : entry.mode;
        // For Unix entries the mode sits in the upper 16 bits of the external attributes, hence
        // the shift. 0120777 marks a symbolic link.
        zip_file_set_external_attributes(archive, index, 0, ZIP_OPSYS_UNIX, mode << 16);
    }
    return zip_close(archive) == 0;
}

class MacLayer : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString at(const QString &name) const { return dir.path() + "/" + name; }
};

} // namespace

TEST(MacBundle, PathsOfTheRunningBundle)
{
    const QString bundle = QString(VEX_BUNDLE_DIR);
    EXPECT_EQ(vex_get_bundle_dir(), bundle);
    EXPECT_EQ(vex_get_app_content_dir(), vex_get_bundle_dir());
    EXPECT_EQ(vex_libutil_api_mac::vex_get_app_resource_dir(), bundle + "/data");
    EXPECT_EQ(vex_get_app_plugin_dir(), bundle + "/plugins");
    // Despite its name this returns the path of the program file, so the executable's folder is
    // obtained by taking the parent of it.
    EXPECT_TRUE(vex_get_app_macos_dir().endsWith("/libbaseutils_mac_api_test"));
    EXPECT_EQ(vex_libutil_api_mac::vex_get_app_executable_dir(), QFileInfo(vex_get_app_macos_dir()).absolutePath());
    EXPECT_EQ(vex_get_mac_app_data_dir(), vex_get_user_folder(VexUserFolder::Config));
    EXPECT_TRUE(vex_get_dll_dir("no-such-plugin").isEmpty());
    const vex_bundle_info_t info = vex_libutil_api_mac::vex_main_bundle_info();
    EXPECT_FALSE(info.identifier.isEmpty());
    EXPECT_FALSE(info.version.isEmpty());
}

TEST(MacBundle, LargeVersionComparison)
{
    struct Case
    {
        const char *a, *b;
        bool larger;
    };
    // Parts are compared as numbers, so 1.10 is larger than 1.9. A part that is not a number
    // counts as 0, which makes 1.a equal to 1.0 but smaller than 1.1. An extra part does not make
    // 2.0.1 larger than 2.0, and 4294967296, which does not fit in 32 bits, is not larger than 1.
    const Case cases[] = {{"1.10", "1.9", true},   {"1.9", "1.10", false},    {"2.0", "2.0", false},
                          {"2.0.1", "2.0", false}, {"2.0", "2.0.1", false},   {"1.a", "1.0", false},
                          {"1.0", "1.a", false},   {"1.1", "1.a", true},      {"", "", false},
                          {"3..1", "3..0", true},  {"4294967296", "1", false}};
    for (const Case &c : cases)
        EXPECT_EQ(vex_libutil_api_mac::isLargeVersion(c.a, c.b), c.larger) << c.a << " vs " << c.b;
}

TEST(MacBundle, OutermostAppFolder)
{
    EXPECT_EQ(
        vex_libutil_api_mac::findFirstAppPathRobust("/Applications/A.app/Contents/Frameworks/B.app/Contents/MacOS/b"),
        "/Applications/A.app");
    // The path is cleaned first, so "x/.." disappears, and the suffix is matched without regard to
    // case while its spelling is kept.
    EXPECT_EQ(vex_libutil_api_mac::findFirstAppPathRobust("/opt/x/../Y.APP/bin/y"), "/opt/Y.APP");
    EXPECT_EQ(vex_libutil_api_mac::findFirstAppPathRobust("/usr/bin/true"), "");
    EXPECT_EQ(vex_libutil_api_mac::findFirstAppPathRobust(""), "");
}

TEST(MacBundle, TextConversions)
{
    // The accented letter takes two bytes and the emoji four, but each is a single wchar_t where
    // that type has 32 bits.
    EXPECT_EQ(vex_utf8_to_unicode("h\xC3\xA9llo \xF0\x9F\x98\x80"), std::wstring(L"h\u00e9llo \U0001F600"));
    EXPECT_EQ(vex_unicode_to_utf8(L"h\u00e9llo \U0001F600"), std::string("h\xC3\xA9llo \xF0\x9F\x98\x80"));
    // A sequence cut off after its first byte makes the whole result empty.
    EXPECT_TRUE(vex_utf8_to_unicode("\xC3").empty());
    // 0x110000 is one past the last Unicode code point. The valid letter before it is dropped too,
    // so the result is never partial.
    const wchar_t invalid[] = {L'a', static_cast<wchar_t>(0x110000), 0};
    EXPECT_TRUE(vex_unicode_to_utf8(invalid).empty());
    EXPECT_TRUE(vex_utf8_to_unicode(nullptr).empty());
    EXPECT_TRUE(vex_unicode_to_utf8(L"").empty());
}

TEST_F(MacLayer, DownloadedBundlesAreFoundAndCleanedByVersion)
{
    const QString mainId = vex_libutil_api_mac::vex_main_bundle_identifier();
    // The set covers an older, two equal, a newer and an unversioned bundle of the main
    // identifier, one of another application, and a plain file.
    makeBundle(at("dl/A-old.app"), mainId, "1.0.0");
    makeBundle(at("dl/B-match.app"), mainId, "2.0.0");
    makeBundle(at("dl/C-match.APP"), mainId, "2.0.0");
    makeBundle(at("dl/D-newer.app"), mainId, "3.1");
    makeBundle(at("dl/E-noversion.app"), mainId, QString());
    makeBundle(at("dl/F-other.app"), "com.example.other", "0.1");
    writeFile(at("dl/notes.txt"));

    // The list goes by suffix alone, without regard to case: the foreign and the unversioned
    // bundle count, notes.txt does not.
    EXPECT_EQ(vex_libutil_api_mac::getBundleList(at("dl"), "app").size(), 6);
    EXPECT_EQ(vex_get_existed_downloaded_mac_app(at("dl"), "2.0.0", false), at("dl/C-match.APP"))
        << "of two matching bundles the one listed last wins";
    EXPECT_TRUE(QFileInfo::exists(at("dl/A-old.app")));

    // Removes 1.0.0 and both 2.0.0 bundles, and also the one without a version. 3.1 is larger and
    // stays; F has the lower version 0.1 but another identifier, so it is not touched.
    EXPECT_TRUE(vex_remove_all_downloaded_mac_app_small_equal_version(at("dl"), "2.0.0"));
    const QStringList left = QDir(at("dl")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    EXPECT_EQ(left, (QStringList{"D-newer.app", "F-other.app", "notes.txt"}));

    makeBundle(at("dl/G.app"), mainId, "3.1");
    // With true, bundles of the main identifier that do not match are deleted on the way. Nothing
    // is 9.9, so both 3.1 bundles go and the result is empty.
    EXPECT_EQ(vex_get_existed_downloaded_mac_app(at("dl"), "9.9", true), "");
    EXPECT_EQ(QDir(at("dl")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
              (QStringList{"F-other.app", "notes.txt"}));
}

TEST_F(MacLayer, InstalledApplicationsComeFromDesktopFiles)
{
    const QByteArray savedDirs = qgetenv("XDG_DATA_DIRS");
    // Points the system folders at an empty place in the fixture, so that applications installed
    // on the machine cannot affect the result.
    qputenv("XDG_DATA_DIRS", at("system").toLocal8Bit());
    const QString user = vex_get_user_folder(VexUserFolder::Data) + "/applications/com.example.tool.desktop";
    writeFile(user, "[Desktop Entry]\nName=Tool\nExec=/bin/true\nX-Vexil-Version=9.0\n");
    QString path;
    EXPECT_TRUE(vex_is_install_app("com.example.tool", path));
    EXPECT_EQ(path, user);
    EXPECT_EQ(vex_libutil_api_mac::vex_get_app_version_by_identifier("com.example.tool"), "")
        << "a copy outside the system folders does not count";
    // The version must come from the [Desktop Entry] group; the 7 under [Other] has to be ignored.
    writeFile(at("system/applications/com.example.tool.desktop"),
              "[Desktop Entry]\nName=Tool\nExec=/bin/true %U\nX-Vexil-Version=1.2.3\n[Other]\nX-Vexil-Version=7\n");
    QList<QString> all{"kept"};
    vex_get_install_app_list("com.example.tool", all);
    // Three entries: the one already in the list, the user's file and the system file.
    EXPECT_EQ(all.size(), 3) << "the list is appended to";
    EXPECT_EQ(vex_libutil_api_mac::vex_get_app_version_by_identifier("com.example.tool"), "1.2.3");
    EXPECT_FALSE(vex_is_install_app("com.example.missing", path));
    // A failed search clears the path, which still held the user's file from the call above.
    EXPECT_TRUE(path.isEmpty());
    // The identifier becomes part of a file name, so one that climbs out of the folder finds
    // nothing.
    EXPECT_FALSE(vex_is_install_app("../escape", path));
    EXPECT_EQ(vex_libutil_api_mac::vex_get_app_version_by_identifier(nullptr), "");
    // The entry is used when the program it starts carries the name; else a program of that name.
    EXPECT_TRUE(vex_launch_app("com.example.tool", "true"));
    // "Tool" is the entry's display name, but the program it starts is "true", so the entry is
    // passed over and the search path is tried.
    EXPECT_FALSE(vex_launch_app("com.example.tool", "Tool")) << "no program named Tool on the search path";
    EXPECT_FALSE(vex_launch_app("com.example.missing", "Missing"));
    EXPECT_FALSE(vex_launch_app(nullptr, "Tool"));
    qputenv("XDG_DATA_DIRS", savedDirs);
}

namespace {
// Filled by recordUnzip(). It outlives a single test, so a test clears it before installing the
// recorder.
QStringList g_unzipLines;
// Has the signature of a log callback, which is a plain function pointer and cannot carry state;
// that is why the lines go to a global. Records made with the first flag set get a "KR " prefix so
// that the two kinds can be told apart.
void recordUnzip(bool kr, const char *, const char *, int, int, const char *format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    g_unzipLines.append((kr ? QStringLiteral("KR ") : QString()) + QString::fromUtf8(text));
}
} // namespace

namespace {
std::vector<std::string> g_productLines;
// Unlike recordUnzip() it drops the flag, as its users ask only whether a text reached the product
// log at all.
void recordProductLine(bool, const char *, const char *, int, int, const char *format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    g_productLines.emplace_back(text);
}

// The lines written to standard error while it lives (the copy of the system log).
class StandardErrorCapture
{
public:
    StandardErrorCapture()
    {
        // Anything still buffered is written to the real standard error before the descriptor is
        // switched, so it does not end up in the capture.
        std::fflush(stderr);
        m_file = std::tmpfile();
        // Keeps a second descriptor for the original target, which finish() needs to switch back.
        // The redirection works on the descriptor, so output written without the stdio stream is
        // caught as well.
        m_saved = ::dup(STDERR_FILENO);
        ::dup2(::fileno(m_file), STDERR_FILENO);
    }
    ~StandardErrorCapture() { finish(); }
    // Ends the capture and returns its lines. It may be called repeatedly: the first call restores
    // standard error, reads the file and clears m_file, and later calls, including the one from
    // the destructor, return the stored lines.
    std::vector<std::string> finish()
    {
        if (m_file) {
            // Flushed while the descriptor still leads to the file; later the buffered text would
            // go to the original target and be lost to the capture.
            std::fflush(stderr);
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
            // The duplicated descriptor shares its position with m_file, so after the writes it
            // stands at the end and has to go back to the start.
            std::rewind(m_file);
            char line[1024];
            // A line longer than the buffer arrives in several pieces and is stored as several
            // entries.
            while (std::fgets(line, sizeof line, m_file)) {
                std::string text(line);
                if (!text.empty() && text.back() == '\n')
                    text.pop_back();
                m_lines.push_back(text);
            }
            std::fclose(m_file);
            m_file = nullptr;
        }
        return m_lines;
    }
    // Asking for lines ends the capture, so it must come after the calls whose output is wanted.
    std::vector<std::string> matching(const char *part)
    {
        std::vector<std::string> found;
        for (const std::string &line : finish())
            if (line.find(part) != std::string::npos)
                found.push_back(line);
        return found;
    }

private:
    std::FILE *m_file = nullptr;
    int m_saved = -1;
    std::vector<std::string> m_lines;
};

bool productLogHas(const char *part)
{
    for (const std::string &line : g_productLines)
        if (line.find(part) != std::string::npos)
            return true;
    return false;
}
} // namespace

// Another application is brought forward by its bundle identifier (the eight
// lines describe it), and an application without a desktop entry starts as
// the program of its name on the search path.
TEST_F(MacLayer, OtherApplicationsAreActivatedAndLaunchedByName)
{
    makeBundle(at("run/Tool.app"), "com.example.running", "1.0");
    QDir().mkpath(at("run/Tool.app/bin"));
    // The running program has to lie inside the bundle folder to be counted as that bundle, so a
    // copy of sleep is placed there under its own name.
    ASSERT_TRUE(QFile::copy("/bin/sleep", at("run/Tool.app/bin/tool-sleep")));
    QProcess tool;
    // Thirty seconds outlast the checks; the process is killed below and does not run to its end.
    tool.start(at("run/Tool.app/bin/tool-sleep"), {"30"});
    ASSERT_TRUE(tool.waitForStarted(10000));
    ASSERT_TRUE(vex_libutil_api_mac::vex_running_app_pids("com.example.running").contains(tool.processId()));

    vex::set_log_cbs(nullptr, nullptr, recordProductLine, nullptr, nullptr);
    g_productLines.clear();
    // It shows no window here, so nothing is brought forward; the lines name it, in the system log only.
    std::vector<std::string> lines;
    {
        // The block limits the capture, so that messages of the checks after it reach the real
        // standard error.
        StandardErrorCapture capture;
        EXPECT_FALSE(vex_libutil_api_mac::vex_activiate_app_bundle_id("com.example.running"));
        lines = capture.matching("activiate running app");
    }
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "mac launcher status : activiate running app fileName is tool-sleep");
    EXPECT_EQ(lines[3],
              "mac launcher status : activiate running app processIdentifier is " + std::to_string(tool.processId()));
    EXPECT_EQ(lines[7], "mac launcher status : activiate running app isFinishedLaunching is 1");
    EXPECT_FALSE(productLogHas("activiate running app")) << "the product log is uploaded";
    {
        // A separate capture, because the earlier one still holds the eight lines of the running
        // application.
        StandardErrorCapture capture;
        EXPECT_FALSE(vex_libutil_api_mac::vex_activiate_app_bundle_id("com.example.none"));
        EXPECT_TRUE(capture.matching("activiate running app").empty()) << "nothing runs under it";
    }
    vex::set_log_cbs(nullptr, nullptr, nullptr, nullptr, nullptr);
    tool.kill();
    tool.waitForFinished(5000);

    const QString marker = at("launched.txt");
    // The script leaves a file behind as proof that it really ran, which the return value of the
    // launch alone would not show. It names its shell by full path and uses the built-in echo, so
    // it works with the reduced PATH below.
    writeFile(at("bin/vexil-fallback-tool"), QStringLiteral("#!/bin/sh\necho started > %1\n").arg(marker).toUtf8());
    QFile::setPermissions(at("bin/vexil-fallback-tool"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", at("bin").toLocal8Bit());
    EXPECT_TRUE(vex_launch_app("com.example.uninstalled", "vexil-fallback-tool"));
    EXPECT_FALSE(vex_launch_app("com.example.uninstalled", "vexil-no-such-tool"));
    qputenv("PATH", path);
    QElapsedTimer waited;
    waited.start();
    // The launch returns before the script has finished, so the file is awaited for up to five
    // seconds in steps of 20 ms.
    while (!QFile::exists(marker) && waited.elapsed() < 5000)
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(marker));
}

TEST_F(MacLayer, UnzipRefusesEscapingEntriesAndWritesNothing)
{
    QDir().mkpath(at("out"));
    // Several archives begin with a harmless entry, which shows that all names are checked before
    // the first file is written. "sub/../../evil.txt" goes down one level and up two, so it ends
    // outside the target; a backslash counts as a separator too. Entries are numbered from 0,
    // hence "entry 1" for the second.
    const struct
    {
        QList<ZipEntry> entries;
        QString reason;
    } refused[] = {
        {{{"ok.txt", "fine"}, {"../evil.txt", "escaped"}}, "entry 1 \"../evil.txt\" is refused: its name leads out"},
        {{{"ok.txt", "fine"}, {"sub/../../evil.txt", "escaped"}}, "entry 1 \"sub/../../evil.txt\" is refused"},
        {{{"/tmp/evil-absolute.txt", "escaped"}}, "is refused: its name is absolute"},
        {{{"ok.txt", "fine"}, {"link", "/etc/passwd", true}}, "entry 1 \"link\" is refused: it is a link"},
        {{{"..\\evil.txt", "escaped"}}, "is refused: its name leads out"},
        {{{"fifo", "", false, 0010644}}, "is refused: it is a device, pipe or socket"},
    };
    int n = 0;
    for (const auto &c : refused) {
        const QString zipPath = at(QString("bad%1.zip").arg(n++));
        ASSERT_TRUE(makeZip(zipPath, c.entries));
        QString error;
        EXPECT_FALSE(vex_unZipFile(at("out"), zipPath, &error)) << zipPath.toStdString();
        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
    }
    EXPECT_TRUE(QDir(at("out")).isEmpty()) << "a refused archive writes nothing";
    // This is where "../evil.txt" would land when unpacked from the "out" folder.
    EXPECT_FALSE(QFileInfo::exists(at("evil.txt")));

    // The entry's name goes only into the KR record; the other one says where to look.
    g_unzipLines.clear();
    vex::set_log_cbs(nullptr, nullptr, recordUnzip, nullptr, nullptr);
    // bad0.zip is the first archive of the table. The call leaves out the error argument, so the
    // log is the only account of the refusal.
    EXPECT_FALSE(vex_unZipFile(at("out"), at("bad0.zip")));
    vex::set_log_cbs(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(g_unzipLines,
              (QStringList{"mac unzip failed, entry 1 is refused: see kr to look detail path",
                           "KR mac unzip failed, entry 1 \"../evil.txt\" is refused: its name leads out of the folder "
                           "with \"..\""}));
}

TEST_F(MacLayer, UnzipWithinBoundsOfEntriesAndBytes)
{
    // A megabyte of zeros packs into a few kilobytes.
    const QByteArray zeros(1 << 20, '\0');
    ASSERT_TRUE(makeZip(at("bomb.zip"), {{"a.bin", zeros, false, 0100644}, {"b.bin", zeros, false, 0100644}}));
    ASSERT_TRUE(makeZip(at("many.zip"), {{"1", "x", false, 0100644},
                                         {"2", "x", false, 0100644},
                                         {"3", "x", false, 0100644},
                                         {"4", "x", false, 0100644}}));
    QDir().mkpath(at("out"));
    // The bounds are inclusive. The two files hold 2 * 1048576 = 2097152 bytes: a limit of 2097151
    // refuses them and 2097152 lets them pass. Likewise four entries of one byte each pass with
    // the limits 4 and 4 but not with 3 entries.
    const struct
    {
        QString archive;
        VexUnzipLimits limits;
        bool ok;
        QString reason;
    } cases[] = {
        {at("bomb.zip"), {0, (2 << 20) - 1}, false, "more than the 2097151 bytes allowed"},
        {at("many.zip"), {3, 0}, false, "holds 4 entries, more than the 3 allowed"},
        {at("many.zip"), {4, 4}, true, ""},
        {at("bomb.zip"), {2, 2 << 20}, true, ""},
    };
    for (const auto &c : cases) {
        // The entry limit is part of the folder name, giving bomb0, many3, many4 and bomb2, so an
        // accepted archive cannot fill the folder of a refused one.
        const QString out = at("out/" + QFileInfo(c.archive).baseName() + QString::number(c.limits.maxEntries));
        QDir().mkpath(out);
        QString error;
        EXPECT_EQ(vex_unZipFile(out, c.archive, c.limits, &error), c.ok) << c.archive.toStdString();
        EXPECT_TRUE(error.contains(c.reason)) << error.toStdString();
        if (!c.ok) {
            EXPECT_TRUE(QDir(out).isEmpty()) << "an archive over its bounds writes nothing";
        }
    }
    EXPECT_EQ(QFileInfo(at("out/bomb2/b.bin")).size(), 1 << 20);
}

TEST_F(MacLayer, ZipAndUnzipRoundTripOverExistingFiles)
{
    writeFile(at("work/pkg/a.txt"), "A");
    writeFile(at("work/pkg/sub/b.bin"), "B");
    writeFile(at("work/pkg/run.sh"), "#!/bin/sh\n");
    // Adds the owner's execute bit, which the archive has to carry through to the unpacked copy.
    QFile::setPermissions(at("work/pkg/run.sh"), QFile::permissions(at("work/pkg/run.sh")) | QFile::ExeOwner);
    ASSERT_TRUE(vex_zipFile(at("archive/pkg.zip"), "pkg", at("work")));

    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(at("archive/pkg.zip")).constData(), ZIP_RDONLY, &error);
    ASSERT_NE(archive, nullptr);
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
        EXPECT_TRUE(QByteArray(zip_get_name(archive, i, 0)).startsWith("pkg/"));
    // Closes the archive without writing anything back; it was opened only to be looked at.
    zip_discard(archive);

    // The old content is longer than the new "A", so a file that is overwritten but not truncated
    // would be noticed.
    writeFile(at("dest/pkg/a.txt"), "old content");
    ASSERT_TRUE(vex_unZipFile(at("dest"), at("archive/pkg.zip")));
    EXPECT_EQ(readFile(at("dest/pkg/a.txt")), "A");
    EXPECT_EQ(readFile(at("dest/pkg/sub/b.bin")), "B");
    EXPECT_TRUE(QFileInfo(at("dest/pkg/run.sh")).isExecutable());

    // A missing archive or target writes exactly its two records: without the path, then with it.
    for (const auto &[folder, archive, format] :
         {std::tuple{at("dest"), at("archive/none.zip"), "mac unzip failed, with not invalid zipPath: %1"},
          std::tuple{at("no-dest"), at("archive/pkg.zip"),
                     "mac unzip failed, with Target folder does not exist: %1"}}) {
        g_unzipLines.clear();
        vex::set_log_cbs(nullptr, nullptr, recordUnzip, nullptr, nullptr);
        EXPECT_FALSE(vex_unZipFile(folder, archive));
        vex::set_log_cbs(nullptr, nullptr, nullptr, nullptr, nullptr);
        // The record names whichever path is at fault: the archive in the first case, the target
        // folder in the second.
        const QString path = format == std::string("mac unzip failed, with not invalid zipPath: %1") ? archive : folder;
        EXPECT_EQ(g_unzipLines, (QStringList{QString::fromLatin1(format).arg("see kr to look detail path"),
                                             "KR " + QString::fromLatin1(format).arg(path)}));
    }
    EXPECT_FALSE(vex_zipFile(at("archive/x.zip"), "pkg", at("no-folder")));
    // The folder to pack must be a relative name below the base: one that climbs out and an
    // absolute path are both refused, even though they exist.
    EXPECT_FALSE(vex_zipFile(at("archive/x.zip"), "../work", at("work")));
    EXPECT_FALSE(vex_zipFile(at("archive/x.zip"), at("work/pkg"), at("work")));
    writeFile(at("archive/not-a-zip.zip"), "plain text");
    EXPECT_FALSE(vex_unZipFile(at("dest"), at("archive/not-a-zip.zip")));
}

TEST_F(MacLayer, ZipPacksWhatLinksPointTo)
{
    writeFile(at("outside/notes.txt"), "N");
    writeFile(at("outside/dir/c.txt"), "C");
    writeFile(at("work/pkg/a.txt"), "A");
    // The links cover a file inside the packed folder, a folder and a file outside it, a missing
    // target, and the packed folder itself, which would recurse without end if it were followed.
    ASSERT_TRUE(QFile::link(at("work/pkg/a.txt"), at("work/pkg/file-link")));
    ASSERT_TRUE(QFile::link(at("outside/dir"), at("work/pkg/dir-link")));
    ASSERT_TRUE(QFile::link(at("outside/notes.txt"), at("work/pkg/far-link")));
    ASSERT_TRUE(QFile::link(at("nowhere"), at("work/pkg/dangling")));
    ASSERT_TRUE(QFile::link(at("work/pkg"), at("work/pkg/loop")));
    ASSERT_TRUE(vex_zipFile(at("archive/links.zip"), "pkg", at("work")));
    ASSERT_TRUE(QDir().mkpath(at("dest")));
    QString error;
    ASSERT_TRUE(vex_unZipFile(at("dest"), at("archive/links.zip"), &error)) << error.toStdString();

    for (const auto &[path, content] : {std::pair{"dest/pkg/file-link", "A"}, std::pair{"dest/pkg/dir-link/c.txt", "C"},
                                        std::pair{"dest/pkg/far-link", "N"}}) {
        // The archive holds the content and not the link, so unpacking gives ordinary files that
        // do not depend on the original targets. This also matters because an archive with links
        // would be refused by vex_unZipFile().
        EXPECT_FALSE(QFileInfo(at(path)).isSymLink()) << path;
        EXPECT_EQ(readFile(at(path)), content) << path;
    }
    // A link without a target is left out and does not make the packing fail.
    EXPECT_FALSE(QFileInfo::exists(at("dest/pkg/dangling")));
    EXPECT_FALSE(QFileInfo::exists(at("dest/pkg/loop"))) << "a link back into the packed folder is not followed";
}

TEST_F(MacLayer, UnzipSaysWhyAnArchiveFails)
{
    writeFile(at("archive/not-a-zip.zip"), "plain text");
    QDir().mkpath(at("dest"));
    // The second case has two things wrong, and the reason names the folder: the target is checked
    // before the archive is opened.
    const struct
    {
        QString folder;
        QString archive;
        QString reason;
    } cases[] = {
        {at("dest"), at("archive/none.zip"), "the archive does not exist"},
        {at("no-dest"), at("archive/not-a-zip.zip"), "the target folder does not exist"},
        {at("dest"), at("archive/not-a-zip.zip"), "the archive cannot be opened: Not a zip archive"},
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(vex_unZipFile(c.folder, c.archive, &error));
        EXPECT_EQ(error, c.reason);
    }
}

TEST_F(MacLayer, UnzippedFilesGetTheUsersUmask)
{
    // The modes are a program and a file open to everybody, a private file, and one with the
    // set-user-id bit.
    ASSERT_TRUE(makeZip(at("modes.zip"), {{"open.sh", "#!/bin/sh\n", false, 0100777},
                                          {"shared.txt", "s", false, 0100666},
                                          {"private.txt", "p", false, 0100600},
                                          {"setuid", "x", false, 0104755}}));
    const struct
    {
        mode_t umask;
        mode_t open, shared, priv, setuid;
    } cases[] = {
        {022, 0755, 0644, 0600, 0755},
        {077, 0700, 0600, 0600, 0700},
    };
    const auto modeOf = [](const QString &path) {
        struct stat st = {};
        ::stat(QFile::encodeName(path).constData(), &st);
        // The mask keeps the three special bits above the permissions, so a set-user-id bit that
        // survived would make the comparison fail.
        return st.st_mode & 07777;
    };
    for (const auto &c : cases) {
        // The umask applies to the whole process. It is put back before the ASSERT below, because
        // a failed ASSERT leaves the test at once.
        const mode_t saved = ::umask(c.umask);
        // Formatted in octal, so the folders are called out22 and out77.
        const QString out = at(QString("out%1").arg(c.umask, 0, 8));
        QDir().mkpath(out);
        QString error;
        const bool ok = vex_unZipFile(out, at("modes.zip"), &error);
        ::umask(saved);
        ASSERT_TRUE(ok) << error.toStdString();
        EXPECT_EQ(modeOf(out + "/open.sh"), c.open);
        EXPECT_EQ(modeOf(out + "/shared.txt"), c.shared);
        EXPECT_EQ(modeOf(out + "/private.txt"), c.priv);
        EXPECT_EQ(modeOf(out + "/setuid"), c.setuid) << "no set-user-id bit from an archive";
    }
}

TEST_F(MacLayer, CopyWithErrorCodes)
{
    writeFile(at("src.txt"), "S");
    // -1 is a marker that the checks use to tell an untouched code from one that was set.
    int code = -1;
    EXPECT_FALSE(vex_copy_file_with_error_code(at("src.txt"), at("fresh.txt"), true, code))
        << "overwriting removes the destination first, and a missing one fails that";
    EXPECT_EQ(code, VEX_FILE_ERROR_NO_SUCH_FILE);
    EXPECT_FALSE(vex_file_is_existed(at("fresh.txt"))) << "nothing is copied";
    code = -1;
    EXPECT_TRUE(vex_copy_file_with_error_code(at("src.txt"), at("fresh.txt"), false, code));
    EXPECT_EQ(code, -1) << "untouched on success";
    EXPECT_EQ(readFile(at("fresh.txt")), "S");
    writeFile(at("existing.txt"), "E");
    // Without the overwrite flag an existing destination is an error and keeps its content.
    EXPECT_FALSE(vex_copy_file_with_error_code(at("src.txt"), at("existing.txt"), false, code));
    EXPECT_EQ(code, VEX_FILE_ERROR_FILE_EXISTS);
    EXPECT_EQ(readFile(at("existing.txt")), "E");
    EXPECT_TRUE(vex_copy_file_with_error_code(at("src.txt"), at("existing.txt"), true, code));
    EXPECT_EQ(readFile(at("existing.txt")), "S");
    // A missing source leaves the destination as it was.
    EXPECT_FALSE(vex_copy_file_with_error_code(at("missing.txt"), at("existing.txt"), true, code));
    EXPECT_EQ(code, VEX_FILE_ERROR_NO_SUCH_FILE);
    EXPECT_EQ(readFile(at("existing.txt")), "S");
    writeFile(at("tree/a/b.txt"), "T");
    // A folder is copied with everything below it.
    EXPECT_TRUE(vex_copy_file_with_error_code(at("tree"), at("tree-copy"), false, code));
    EXPECT_EQ(readFile(at("tree-copy/a/b.txt")), "T");
    EXPECT_TRUE(vex_file_is_existed(at("tree-copy/a")));
    EXPECT_FALSE(vex_file_is_existed(at("nothing")));

    // A failed copy reports the error the system gave for it.
    const struct
    {
        const char *to;
        int code;
    } failures[] = {{"no-folder/copy.txt", VEX_FILE_ERROR_NO_SUCH_FILE},
                    {"src.txt/inside.txt", VEX_FILE_ERROR_NO_SUCH_FILE},
                    {"", VEX_FILE_ERROR_INVALID_NAME}};
    // Three hundred characters exceed the 255 that common file systems allow for one name. The
    // empty string in the table stands for this name, since it can only be built at run time.
    const QString longName = QString(300, QLatin1Char('n'));
    for (const auto &failure : failures) {
        const QString to = *failure.to ? at(failure.to) : at(longName);
        // Reset for each case, so that a code left by the previous failure cannot satisfy the
        // check.
        code = -1;
        EXPECT_FALSE(vex_copy_file_with_error_code(at("src.txt"), to, false, code)) << failure.to;
        EXPECT_EQ(code, failure.code) << failure.to;
    }
}

TEST_F(MacLayer, ShowInShellCreatesAMissingFile)
{
    EXPECT_TRUE(vex_show_in_graphical_shell(at("new/folder/log.txt")));
    // The missing folders are created as well, and the new file holds a single line break.
    EXPECT_EQ(readFile(at("new/folder/log.txt")), "\n");
    writeFile(at("plain"));
    // "plain" is a file, so no folder can be made there and the call fails.
    EXPECT_FALSE(vex_show_in_graphical_shell(at("plain/inside.txt")));
    // A name without a folder part is refused; there is no folder to show.
    EXPECT_FALSE(vex_show_in_graphical_shell("bare-name.txt"));
    // The result is 40 less than the given height.
    EXPECT_EQ(vex_get_platform_window_height_by_windows_height(600), 560);
}

TEST(MacSystem, QueriesOfTheRunningSystem)
{
    const vex_mac_os_version_t version = vex_get_mac_systerm_ver();
    const QString text = vex_get_os_ver_string();
    EXPECT_TRUE(text.endsWith(QString(" %1.%2.%3").arg(version.major).arg(version.minor).arg(version.patch)))
        << text.toStdString();
    EXPECT_FALSE(text.startsWith("Mac"));
    EXPECT_FALSE(vex_libutil_api_mac::vex_get_machine_hardware_name().empty());
    // Without an argument the overload returns a number, here -1; with a language it returns the
    // language tag. Values outside the known ones, negative ones included, give "other".
    EXPECT_EQ(vex_get_os_language(), -1);
    EXPECT_EQ(vex_get_os_language(VEX_LANGUAGE_PT_BR), "pt-BR");
    EXPECT_EQ(vex_get_os_language(VEX_LANGUAGE_ZH_CN), "zh-CN");
    EXPECT_EQ(vex_get_os_language(static_cast<vex_language_t>(9)), "other");
    EXPECT_EQ(vex_get_os_language(static_cast<vex_language_t>(-1)), "other");
    EXPECT_FALSE(vex_is_mouse_pressed(Qt::MiddleButton));
    EXPECT_FALSE(vex_libutil_api_mac::vex_get_is_app_quitting_by_dock());
    EXPECT_TRUE(vex_is_os_sys_macos());
}

// Only the two main buttons can be asked; any other is refused with one info line.
TEST(MacSystem, MouseQueryOfAnotherButtonIsRefusedWithOneInfoLine)
{
    std::vector<std::string> &lines = vex::test::infoLines();
    vex::set_log_cbs(nullptr, nullptr, vex::test::recordInfoLine, nullptr, nullptr);
    lines.clear();
    EXPECT_FALSE(vex_is_mouse_pressed(Qt::LeftButton)) << "no pointer pressed here";
    EXPECT_FALSE(vex_is_mouse_pressed(Qt::RightButton));
    // Asking for either main button writes nothing, so the single line expected below must come
    // from the middle button.
    EXPECT_TRUE(lines.empty());
    EXPECT_FALSE(vex_is_mouse_pressed(Qt::MiddleButton));
    vex::set_log_cbs(nullptr, nullptr, nullptr, nullptr, nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "Mouse|1|mac not support query other mouse button is pressed " + std::to_string(int(Qt::MiddleButton)));
}

TEST(MacSystem, SystemLanguageFromTheEnvironment)
{
    // All four are saved and unset first, as any of them could decide the result on the machine
    // running the test.
    const char *variables[] = {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
    QList<QByteArray> saved;
    for (const char *v : variables) {
        saved.append(qgetenv(v));
        qunsetenv(v);
    }
    EXPECT_EQ(vex_libutil_api_mac::vex_get_system_language(), "");
    qputenv("LANG", "ko_KR.UTF-8");
    // The encoding after the dot is dropped and the underscore becomes a hyphen.
    EXPECT_EQ(vex_libutil_api_mac::vex_get_system_language(), "ko-KR");
    // LANGUAGE is a list and outranks LANG, which is still set to Korean. "C" names no language
    // and is skipped, so the second item is taken.
    qputenv("LANGUAGE", "C:pt_BR");
    EXPECT_EQ(vex_libutil_api_mac::vex_get_system_language(), "pt-BR");
    // An empty LANGUAGE is passed over. LC_ALL then decides, and its "C" gives an empty result
    // without falling back to the Korean LANG.
    qputenv("LANGUAGE", "");
    qputenv("LC_ALL", "C");
    EXPECT_EQ(vex_libutil_api_mac::vex_get_system_language(), "");
    for (int i = 0; i < 4; ++i) {
        // qgetenv() returns a null array for an unset variable and an empty one for an empty
        // value, so each variable returns to exactly its former state.
        if (saved[i].isNull())
            qunsetenv(variables[i]);
        else
            qputenv(variables[i], saved[i]);
    }
}

TEST(MacSystem, DeveloperSwitchesFromUserDefaults)
{
    // Checked before the file is written, which shows that a missing file means no developer
    // server.
    EXPECT_FALSE(vex_libutil_api_mac::vex_is_dev_environment());
    const QString defaults = vex_get_user_folder(VexUserFolder::Config) + "/vexillive/" +
                             vex_libutil_api_mac::vex_main_bundle_identifier() + ".conf";
    writeFile(defaults, "[General]\nDevServer=true\nLocalLog=false\n");
    EXPECT_TRUE(vex_libutil_api_mac::vex_is_dev_environment());
    // The file sets this one to false explicitly, so reading it as "key is present" would be
    // wrong.
    EXPECT_FALSE(vex_libutil_api_mac::vex_save_local_log());
    // Removed so that later tests and programs with the same identifier do not see the switches.
    QFile::remove(defaults);
}

TEST(MacWindows, DetectionLinesGoToTheSystemLogOnly)
{
    vex::set_log_cbs(nullptr, nullptr, recordProductLine, nullptr, nullptr);
    g_productLines.clear();
    const std::string self = vex_libutil_api_mac::vex_main_bundle_identifier().toStdString();
    // Each pair is a bundle identifier with text that must occur in exactly one line: an empty
    // identifier, one that nothing runs under, and twice the test's own, which runs but shows no
    // window.
    for (const auto &[bundle, expected] :
         {std::pair{std::string(), std::string("Bundle ID is nil or empty")},
          std::pair{std::string("com.example.none"),
                    std::string("No running applications found for bundle ID: com.example.none")},
          std::pair{self, std::string(" running instances of ") + self},
          std::pair{self, std::string(" non-visible windows for bundle ID ") + self + " (state: "}}) {
        // A new capture for each case. matching() ends it, so the failure messages of the checks
        // are not swallowed.
        StandardErrorCapture capture;
        vex_libutil_api_mac::detectWindowStateForBundleID(QString::fromStdString(bundle));
        EXPECT_EQ(capture.matching(expected.c_str()).size(), 1u) << expected;
        EXPECT_FALSE(productLogHas(expected.c_str())) << expected;
    }
    vex::set_log_cbs(nullptr, nullptr, nullptr, nullptr, nullptr);
}

TEST(MacLaunch, RestartLineGoesToTheSystemLogOnly)
{
    vex::set_log_cbs(nullptr, nullptr, recordProductLine, nullptr, nullptr);
    g_productLines.clear();
    StandardErrorCapture capture;
    EXPECT_FALSE(vex_restart_mac_app({})) << "no relauncher beside the test program";
    // The line is written before the start is attempted, so it is there although the restart
    // failed.
    const std::vector<std::string> lines = capture.matching("vex_restart_mac_app start daemonPath is ");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("/VexilRelaunch, bundlePath is "), std::string::npos) << lines[0];
    EXPECT_FALSE(productLogHas("daemonPath"));
    vex::set_log_cbs(nullptr, nullptr, nullptr, nullptr, nullptr);
}

TEST(MacWindows, DetectionStates)
{
    const VEXMacWindowDetectionResult empty = vex_libutil_api_mac::detectWindowStateForBundleID("");
    // State 0 means that nothing runs under the identifier; the two lists are then empty.
    EXPECT_EQ(empty.state, 0);
    EXPECT_TRUE(empty.pids.isEmpty());
    EXPECT_TRUE(empty.visibleWindows.isEmpty());
    EXPECT_EQ(
        vex_libutil_api_mac::detectWindowStateForBundleID(vex_libutil_api_mac::vex_lens_bundle_identifier()).state, 0);
    // vex_is_cam_window_visible() has its own numbering: an application that is not running gives
    // 2 here, whereas the detection result above uses 0.
    EXPECT_EQ(vex_is_cam_window_visible(), 2) << "the camera-effects application does not run here";
    EXPECT_FALSE(vex_active_cam_window());
    const VEXMacWindowDetectionResult self =
        vex_libutil_api_mac::detectWindowStateForBundleID(vex_libutil_api_mac::vex_main_bundle_identifier());
    EXPECT_TRUE(self.pids.contains(vex_libutil_api_mac::vex_current_process_id()));
    // Other programs of the bundle (the suite runs them side by side) may show windows of their own.
    if (self.pids.size() == 1) {
        EXPECT_EQ(self.state, 1) << "a program without a window";
    }
    // There is no window 0; the call has no result to check and just has to return.
    vex_bring_mac_window_to_front(0);
}

// No session bus in this program: requests fail and leave their status.
class NoSessionBus : public ::testing::Environment
{
public:
    // googletest calls this before the first test of the program. The path does not exist, so a
    // connection attempt fails at once and cannot reach the bus of the logged-in user.
    void SetUp() override { qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/vex-no-bus"); }
};
// Registered while globals are initialised, which is before the tests run. googletest takes
// ownership of the object, so it must not be deleted here.
const auto *g_noBus = ::testing::AddGlobalTestEnvironment(new NoSessionBus);

TEST(MacNotifications, WithoutABusNothingIsSent)
{
    // Cleared first, so that a value other than 0 must come from the request that follows.
    vex_set_last_error(0);
    EXPECT_FALSE(vex_request_lens_exit());
    EXPECT_NE(vex_last_error(), 0u);
    EXPECT_FALSE(vex_request_lens_show_settings());
    CrossProcessNotification notification("com.example.nobus");
    EXPECT_FALSE(notification.start());
    EXPECT_FALSE(notification.isStarted());
    // Setting a state needs a started notification, and start() failed above.
    EXPECT_FALSE(notification.setState(1));
    // Has no result to check; it must return quietly without a bus, and the shared instance must
    // still not count as started.
    vex_set_current_lens(1);
    EXPECT_FALSE(CrossProcessNotification::defaultInstance()->isStarted());
}

TEST_F(MacLayer, PluginResourceFolderOfAPluginBundle)
{
    const QByteArray saved = qgetenv("VEX_BUNDLE_DIR");
    // The environment variable moves the bundle folder at run time, so a plugin can be laid out in
    // the fixture.
    qputenv("VEX_BUNDLE_DIR", dir.path().toLocal8Bit());
    QDir().mkpath(at("plugins/vexil-timer-source.plugin/data"));
    // The result is the plugin's data folder, not the .plugin folder itself, and a plugin whose
    // folder is absent gives an empty string.
    EXPECT_EQ(vex_libutil_api_mac::vex_get_dll_dir("vexil-timer-source"), at("plugins/vexil-timer-source.plugin/data"));
    EXPECT_EQ(vex_libutil_api_mac::vex_get_dll_dir("vexil-music-source"), "");
    qputenv("VEX_BUNDLE_DIR", saved);
}

TEST_F(MacLayer, SingleInstanceCheckLogsEachInstanceWithItsLaunchTime)
{
    const QString self = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    // The recorder appends to the list shared with the unzip tests, so their lines are removed
    // first.
    g_unzipLines.clear();
    vex::set_log_cbs(nullptr, nullptr, recordUnzip, nullptr, nullptr);
    const std::wstring name = self.toStdWString();
    vex_libutil_api_mac::vex_check_mac_app_is_existed(name.c_str());
    vex::set_log_cbs(nullptr, nullptr, nullptr, nullptr, nullptr);
    // The process number is part of the prefix because other copies of the program may run at the
    // same time and be logged too. Exactly one line may carry this one.
    const QString prefix = QStringLiteral("%1 running app pid:%2 timestamp:").arg(self).arg(::getpid());
    const QStringList mine = g_unzipLines.filter(prefix);
    ASSERT_EQ(mine.size(), 1) << g_unzipLines.join('\n').toStdString();
    // What follows the prefix is the launch time in seconds since the epoch, and it is compared
    // with a clock of the same unit.
    const qint64 launched = mine.first().mid(prefix.size()).toLongLong();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    EXPECT_GT(launched, now - 3600) << "this test started within the hour";
    EXPECT_LE(launched, now);
}
