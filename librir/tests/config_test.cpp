// Ini configuration files, os helpers and the profiler.
#include <gtest/gtest.h>
#include <vex-test-files.h>

#include <rir/base.h>
#include <rir/config-file.h>
#include <rir/platform.h>
#include <rir/profiler.h>
#include <rir/rir-core.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdlib>
#include <ctime>
#include <set>
#include <string>
#include <vector>

namespace {

using vex::test::readFile;
using vex::test::writeFile;

struct LogCapture
{
    std::vector<std::pair<int, std::string>> lines;

    static void handler(int level, const char *format, va_list args, void *param)
    {
        char text[2048];
        vsnprintf(text, sizeof(text), format, args);
        static_cast<LogCapture *>(param)->lines.emplace_back(level, text);
    }

    LogCapture() { base_set_log_handler(handler, this); }
    ~LogCapture() { base_set_log_handler(nullptr, nullptr); }

    bool contains(const std::string &text) const
    {
        for (const auto &line : lines) {
            if (line.second.find(text) != std::string::npos)
                return true;
        }
        return false;
    }
};

} // namespace

class ConfigTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    std::string path(const char *name = "basic.ini") const { return dir.filePath(name).toStdString(); }
};

TEST_F(ConfigTest, DefaultsAnswerReadsButAreNotUserValues)
{
    config_t *config = nullptr;
    ASSERT_EQ(config_open(&config, path().c_str(), CONFIG_OPEN_ALWAYS), CONFIG_SUCCESS);
    config_set_default_uint(config, "General", "MaxLogs", 10);
    config_set_default_string(config, "General", "ProcessPriority", "Normal");
    config_set_default_bool(config, "BasicWindow", "PreviewEnabled", true);
    config_set_default_double(config, "BasicWindow", "SnapDistance", 10.0);
    config_set_default_int(config, "General", "InfoIncrement", -1);

    EXPECT_EQ(config_get_uint(config, "General", "MaxLogs"), 10u);
    EXPECT_STREQ(config_get_string(config, "General", "ProcessPriority"), "Normal");
    EXPECT_TRUE(config_get_bool(config, "BasicWindow", "PreviewEnabled"));
    EXPECT_DOUBLE_EQ(config_get_double(config, "BasicWindow", "SnapDistance"), 10.0);
    EXPECT_EQ(config_get_int(config, "General", "InfoIncrement"), -1);
    EXPECT_FALSE(config_has_user_value(config, "General", "MaxLogs"));
    EXPECT_TRUE(config_has_default_value(config, "General", "MaxLogs"));
    EXPECT_EQ(config_get_string(config, "General", "Missing"), nullptr);
    EXPECT_EQ(config_get_int(config, "Nowhere", "Missing"), 0);

    config_set_uint(config, "General", "MaxLogs", 3);
    config_set_bool(config, "BasicWindow", "PreviewEnabled", false);
    EXPECT_TRUE(config_has_user_value(config, "General", "MaxLogs"));
    EXPECT_EQ(config_get_uint(config, "General", "MaxLogs"), 3u);
    EXPECT_EQ(config_get_default_uint(config, "General", "MaxLogs"), 10u);
    EXPECT_FALSE(config_get_bool(config, "BasicWindow", "PreviewEnabled"));
    ASSERT_EQ(config_save(config), CONFIG_SUCCESS);
    config_close(config);

    // Only the user values reach the file.
    EXPECT_EQ(readFile(QString::fromStdString(path())), QByteArray("[General]\nMaxLogs=3\n\n[BasicWindow]\n"
                                                                   "PreviewEnabled=false\n"));

    // Removing the user value uncovers the default again.
    ASSERT_EQ(config_open(&config, path().c_str(), CONFIG_OPEN_EXISTING), CONFIG_SUCCESS);
    config_set_default_uint(config, "General", "MaxLogs", 10);
    EXPECT_TRUE(config_remove_value(config, "General", "MaxLogs"));
    EXPECT_FALSE(config_remove_value(config, "General", "MaxLogs"));
    EXPECT_EQ(config_get_uint(config, "General", "MaxLogs"), 10u);
    config_close(config);
}

TEST_F(ConfigTest, LinesSplitAtTheFirstEqualsSignAndKeepTheirOrder)
{
    const QByteArray text = "; comment\n"
                            "[Hotkeys]\n"
                            "RIRBasic.StartStreaming={\"bindings\":[{\"key\":\"RIR_KEY_A\",\"shift\":true,"
                            "\"label\":\"a=b\"}]}\n"
                            "Empty=\n"
                            "[General]\n"
                            "Name=Untitled\n"
                            "Url=https://example.invalid/?a=1&b=2\n";
    writeFile(QString::fromStdString(path()), text);
    config_t *config = nullptr;
    ASSERT_EQ(config_open(&config, path().c_str(), CONFIG_OPEN_EXISTING), CONFIG_SUCCESS);
    EXPECT_STREQ(config_get_string(config, "Hotkeys", "RIRBasic.StartStreaming"),
                 "{\"bindings\":[{\"key\":\"RIR_KEY_A\",\"shift\":true,\"label\":\"a=b\"}]}");
    EXPECT_STREQ(config_get_string(config, "General", "Url"), "https://example.invalid/?a=1&b=2");
    EXPECT_STREQ(config_get_string(config, "Hotkeys", "Empty"), "");
    EXPECT_TRUE(config_has_user_value(config, "Hotkeys", "Empty"));
    ASSERT_EQ(config_num_sections(config), 2u);
    EXPECT_STREQ(config_get_section(config, 0), "Hotkeys");
    EXPECT_STREQ(config_get_section(config, 1), "General");

    config_set_string(config, "General", "Name", "Renamed");
    config_set_string(config, "Audio", "SampleRate", "48000");
    ASSERT_EQ(config_save_safe(config, "tmp", nullptr), CONFIG_SUCCESS);
    config_close(config);
    EXPECT_EQ(readFile(QString::fromStdString(path())),
              QByteArray("[Hotkeys]\n"
                         "RIRBasic.StartStreaming={\"bindings\":[{\"key\":\"RIR_KEY_A\",\"shift\":true,"
                         "\"label\":\"a=b\"}]}\n"
                         "Empty=\n\n"
                         "[General]\nName=Renamed\nUrl=https://example.invalid/?a=1&b=2\n\n"
                         "[Audio]\nSampleRate=48000\n"));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path() + ".tmp")));
}

// A file is damaged when it holds what no save writes; what can be read of it is kept.
TEST_F(ConfigTest, DamagedTextIsToldAndWhatCanBeReadIsKept)
{
    const struct
    {
        const char *name;
        QByteArray text;
        bool damaged;
    } cases[] = {
        {"a saved file", "[Basic]\nProfile=Untitled\n\n[General]\nName=x\n", false},
        {"comments, blanks, CRLF and a byte order mark", "\xEF\xBB\xBF; saved\r\n[Basic]\r\n\r\nProfile=Untitled\r\n",
         false},
        {"an empty file", "", false},
        {"cut inside a value", "[Basic]\nProfile=Untitled\nSceneCollectionFile=fix", true},
        {"cut inside a section name", "[Basic]\nProfile=Untitled\n[Vid", true},
        {"a line without a key", "[Basic]\nProfile=Untitled\n\x1b[31mgarbage\n", true},
        {"a key before any section", "Profile=Untitled\n[Basic]\n", true},
        {"binary bytes", QByteArray("[Basic]\nProfile=Unti\0tled\n", 26), true},
        {"text that is no UTF-8", "[Basic]\nProfile=\xff\xfe\n", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(QString::fromStdString(path()), c.text);
        config_t *config = nullptr;
        ASSERT_EQ(config_open(&config, path().c_str(), CONFIG_OPEN_EXISTING), CONFIG_SUCCESS);
        EXPECT_EQ(config_is_damaged(config), c.damaged);
        if (c.text.contains("[Basic]\nProfile=Untitled") || c.text.contains("[Basic]\r\n\r\nProfile")) {
            EXPECT_STREQ(config_get_string(config, "Basic", "Profile"), "Untitled");
        }
        config_close(config);
    }
    config_t *created = config_create(path().c_str());
    EXPECT_FALSE(config_is_damaged(created));
    config_close(created);
    EXPECT_FALSE(config_is_damaged(nullptr));
}

TEST_F(ConfigTest, ValuesCannotAddLinesToTheFile)
{
    config_t *config = nullptr;
    ASSERT_EQ(config_open(&config, path().c_str(), CONFIG_OPEN_ALWAYS), CONFIG_SUCCESS);
    config_set_string(config, "General", "Name", "evil\n[Stream1]\nKey=injected\r\n");
    ASSERT_EQ(config_save(config), CONFIG_SUCCESS);
    config_close(config);
    ASSERT_EQ(config_open(&config, path().c_str(), CONFIG_OPEN_EXISTING), CONFIG_SUCCESS);
    EXPECT_STREQ(config_get_string(config, "General", "Name"), "evil [Stream1] Key=injected");
    EXPECT_FALSE(config_has_user_value(config, "Stream1", "Key"));
    EXPECT_EQ(config_num_sections(config), 1u);
    config_close(config);
}

TEST_F(ConfigTest, ValuesReadByType)
{
    struct Case
    {
        const char *text;
        bool asBool;
        int64_t asInt;
        uint64_t asUint;
        double asDouble;
    };
    const Case cases[] = {
        {"true", true, 0, 0, 0.0},
        {"TRUE", true, 0, 0, 0.0},
        {"1", true, 1, 1, 1.0},
        {"0", false, 0, 0, 0.0},
        {"false", false, 0, 0, 0.0},
        {"yes", false, 0, 0, 0.0},
        {"-12", true, -12, static_cast<uint64_t>(-12), -12.0},
        {"2.5", true, 2, 2, 2.5},
        {"4294967296", true, 4294967296LL, 4294967296ULL, 4294967296.0},
    };
    config_t *config = nullptr;
    ASSERT_EQ(config_open_string(&config, ""), CONFIG_SUCCESS);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        config_set_string(config, "S", "k", c.text);
        EXPECT_EQ(config_get_bool(config, "S", "k"), c.asBool);
        EXPECT_EQ(config_get_int(config, "S", "k"), c.asInt);
        EXPECT_EQ(config_get_uint(config, "S", "k"), c.asUint);
        EXPECT_DOUBLE_EQ(config_get_double(config, "S", "k"), c.asDouble);
    }
    config_set_double(config, "S", "d", 0.1);
    EXPECT_STREQ(config_get_string(config, "S", "d"), "0.1");
    config_set_int(config, "S", "i", INT64_MIN);
    EXPECT_EQ(config_get_int(config, "S", "i"), INT64_MIN);
    config_close(config);
}

TEST_F(ConfigTest, OpenModesAndSafeSave)
{
    config_t *config = reinterpret_cast<config_t *>(0x1);
    EXPECT_EQ(config_open(&config, path("missing.ini").c_str(), CONFIG_OPEN_EXISTING), CONFIG_FILENOTFOUND);
    EXPECT_EQ(config, nullptr);

    ASSERT_EQ(config_open(&config, path("global.ini").c_str(), CONFIG_OPEN_ALWAYS), CONFIG_SUCCESS);
    EXPECT_STREQ(vex_config_get_file_path(config), path("global.ini").c_str()) << "the path it was opened from";
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path("global.ini")))); // written by the first save
    config_set_bool(config, "General", "Pre31Migrated", true);
    ASSERT_EQ(config_save_safe(config, "tmp", "bak"), CONFIG_SUCCESS);
    config_set_bool(config, "General", "FirstRun", true);
    ASSERT_EQ(config_save_safe(config, "tmp", "bak"), CONFIG_SUCCESS);
    config_close(config);
    EXPECT_EQ(readFile(QString::fromStdString(path("global.ini.bak"))), QByteArray("[General]\nPre31Migrated=true\n"));
    EXPECT_EQ(readFile(QString::fromStdString(path("global.ini"))),
              QByteArray("[General]\nPre31Migrated=true\nFirstRun=true\n"));

    // A save that cannot be written is reported.
    const std::string unwritable = dir.filePath("no/folder/x.ini").toStdString();
    ASSERT_EQ(config_open(&config, unwritable.c_str(), CONFIG_OPEN_ALWAYS), CONFIG_SUCCESS);
    config_set_int(config, "A", "b", 1);
    EXPECT_EQ(config_save(config), CONFIG_ERROR);
    config_close(config);
    EXPECT_EQ(config_save(nullptr), CONFIG_ERROR);
    EXPECT_EQ(vex_config_get_file_path(nullptr), nullptr);
    ASSERT_EQ(config_open_string(&config, "[A]\nb=1\n"), CONFIG_SUCCESS);
    EXPECT_EQ(vex_config_get_file_path(config), nullptr) << "read from text, no file";
    config_close(config);

    // A folder in the file's place cannot be opened as a file.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path("folder.ini"))));
    EXPECT_EQ(config_open(&config, path("folder.ini").c_str(), CONFIG_OPEN_ALWAYS), CONFIG_ERROR);
}

TEST_F(ConfigTest, ConfigFileOwnsOneHandle)
{
    writeFile(QString::fromStdString(path("a.ini")), "[P]\nName=A\n");
    writeFile(QString::fromStdString(path("b.ini")), "[P]\nName=B\n");
    ConfigFile first;
    EXPECT_FALSE(first.IsOpen());
    EXPECT_EQ(first.Save(), CONFIG_ERROR);
    ASSERT_EQ(first.Open(path("a.ini").c_str(), CONFIG_OPEN_EXISTING), CONFIG_SUCCESS);
    ConfigFile second;
    ASSERT_EQ(second.Open(path("b.ini").c_str(), CONFIG_OPEN_EXISTING), CONFIG_SUCCESS);
    first.Swap(second);
    EXPECT_STREQ(config_get_string(first, "P", "Name"), "B");
    EXPECT_STREQ(config_get_string(second, "P", "Name"), "A");
    // Opening again closes the held handle first.
    EXPECT_EQ(second.Open(path("none.ini").c_str(), CONFIG_OPEN_EXISTING), CONFIG_FILENOTFOUND);
    EXPECT_FALSE(second.IsOpen());
    config_set_string(first, "P", "Name", "B2");
    EXPECT_EQ(first.SaveSafe("tmp"), CONFIG_SUCCESS);
    EXPECT_EQ(readFile(QString::fromStdString(path("b.ini"))), QByteArray("[P]\nName=B2\n"));
}

TEST(Platform, ConfigPathFollowsXdgConfigHome)
{
    const std::string xdg = std::getenv("XDG_CONFIG_HOME");
    char buffer[512];
    EXPECT_EQ(os_get_config_path(buffer, sizeof(buffer), "VexilRazeStudio/global.ini"),
              static_cast<int>(xdg.size() + 27));
    EXPECT_EQ(std::string(buffer), xdg + "/VexilRazeStudio/global.ini");
    EXPECT_EQ(os_get_config_path(buffer, sizeof(buffer), nullptr), static_cast<int>(xdg.size()));
    EXPECT_EQ(std::string(buffer), xdg);
    char tiny[8];
    EXPECT_EQ(os_get_config_path(tiny, sizeof(tiny), "VexilRazeStudio"), -1);
    char *owned = os_get_config_path_ptr("VexilRazeStudio/safe_mode");
    EXPECT_EQ(std::string(owned), xdg + "/VexilRazeStudio/safe_mode");
    bfree(owned);
}

TEST(Platform, FormattedFilenamesExpandDateAndTime)
{
    const time_t before = time(nullptr);
    char *name = os_generate_formatted_filename("mp4", true, "%CCYY-%MM-%DD %hh-%mm-%ss");
    const QString text = QString::fromUtf8(name);
    bfree(name);
    const QRegularExpression pattern(QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2}) (\\d{2})-(\\d{2})-(\\d{2})\\.mp4$"));
    const QRegularExpressionMatch match = pattern.match(text);
    ASSERT_TRUE(match.hasMatch()) << text.toStdString();
    struct tm local;
    localtime_r(&before, &local);
    EXPECT_EQ(match.captured(1).toInt(), local.tm_year + 1900);

    struct Case
    {
        const char *ext;
        bool space;
        const char *format;
        const char *expected;
    };
    const Case cases[] = {
        {"mkv", false, "Replay 100%%", "Replay_100%.mkv"},
        {"", true, "no specifiers", "no specifiers"},
        {nullptr, true, "%unknown %", "%unknown %"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        char *out = os_generate_formatted_filename(c.ext, c.space, c.format);
        EXPECT_STREQ(out, c.expected);
        bfree(out);
    }
}

TEST(Platform, FilesAndFolders)
{
    QTemporaryDir dir;
    const std::string root = dir.path().toStdString();
    EXPECT_EQ(os_mkdirs((root + "/a/b/c").c_str()), MKDIR_SUCCESS);
    EXPECT_EQ(os_mkdir((root + "/a/b").c_str()), MKDIR_EXISTS);
    EXPECT_EQ(os_mkdir((root + "/x/y").c_str()), MKDIR_ERROR);

    const std::string file = root + "/a/text.txt";
    ASSERT_TRUE(os_quick_write_utf8_file(file.c_str(), "h\xC3\xA9llo", 0, true));
    EXPECT_EQ(readFile(QString::fromStdString(file)), QByteArray("\xEF\xBB\xBFh\xC3\xA9llo"));
    char *text = os_quick_read_utf8_file(file.c_str());
    EXPECT_STREQ(text, "h\xC3\xA9llo");
    bfree(text);
    EXPECT_EQ(os_quick_read_utf8_file((root + "/none").c_str()), nullptr);

    const std::string copy = root + "/a/copy.txt";
    EXPECT_EQ(os_copyfile(file.c_str(), copy.c_str()), 0);
    EXPECT_NE(os_copyfile(file.c_str(), copy.c_str()), 0); // never overwrites
    EXPECT_NE(os_copyfile((root + "/none").c_str(), (root + "/n2").c_str()), 0);
    EXPECT_EQ(readFile(QString::fromStdString(copy)), readFile(QString::fromStdString(file)));
    EXPECT_FALSE(os_file_exists((copy + ".tmp").c_str()));
    ASSERT_TRUE(os_quick_write_utf8_file(file.c_str(), "replaced", 0, false));
    EXPECT_EQ(readFile(QString::fromStdString(file)), QByteArray("replaced"));
    EXPECT_FALSE(os_file_exists((file + ".tmp").c_str()));
    EXPECT_FALSE(os_quick_write_utf8_file((root + "/x/y/z.txt").c_str(), "no folder", 0, false));
    EXPECT_EQ(os_rename(copy.c_str(), (root + "/a/moved.txt").c_str()), 0);
    EXPECT_FALSE(os_file_exists(copy.c_str()));
    EXPECT_TRUE(os_file_exists((root + "/a/moved.txt").c_str()));

    std::set<std::pair<std::string, bool>> entries;
    os_dir_t *folder = os_opendir((root + "/a").c_str());
    ASSERT_NE(folder, nullptr);
    while (os_dirent *entry = os_readdir(folder))
        entries.insert({entry->d_name, entry->directory});
    os_closedir(folder);
    EXPECT_EQ(entries,
              (std::set<std::pair<std::string, bool>>{{"b", true}, {"text.txt", false}, {"moved.txt", false}}));
    EXPECT_EQ(os_opendir((root + "/none").c_str()), nullptr);

    char abs[1024];
    EXPECT_GT(os_get_abs_path((root + "/a/b/../text.txt").c_str(), abs, sizeof(abs)), 0);
    char tooSmall[4];
    EXPECT_EQ(os_get_abs_path(file.c_str(), tooSmall, sizeof(tooSmall)), 0);
    char *canonical = os_get_abs_path_ptr(file.c_str());
    EXPECT_STREQ(abs, canonical);
    bfree(canonical);
    EXPECT_GT(os_get_free_disk_space(root.c_str()), 0);
    EXPECT_EQ(os_get_free_disk_space((root + "/none").c_str()), -1);
}

TEST(Platform, UuidsTimeAndSystemFigures)
{
    std::set<std::string> seen;
    const QRegularExpression pattern(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    for (int i = 0; i < 100; ++i) {
        char *uuid = os_generate_uuid();
        EXPECT_TRUE(pattern.match(QString::fromUtf8(uuid)).hasMatch()) << uuid;
        seen.insert(uuid);
        bfree(uuid);
    }
    EXPECT_EQ(seen.size(), 100u);

    struct timespec wall;
    ASSERT_NE(os_nstime_to_timespec(os_gettime_ns(), &wall), nullptr);
    EXPECT_LE(std::llabs(static_cast<long long>(wall.tv_sec) - static_cast<long long>(time(nullptr))), 2);
    EXPECT_GT(os_get_proc_resident_size(), 0u);
    EXPECT_GT(os_get_sys_total_size(), os_get_proc_resident_size());

    os_cpu_usage_info_t *cpu = os_cpu_usage_info_start();
    volatile double sink = 0;
    for (int i = 0; i < 2000000; ++i)
        sink = sink + i * 0.5;
    const double usage = os_cpu_usage_info_query(cpu);
    EXPECT_GE(usage, 0.0);
    EXPECT_LE(usage, 100.0 + 1e-6);
    os_cpu_usage_info_destroy(cpu);
}

TEST(Platform, SleepInhibitionKeepsItsState)
{
    os_inhibit_t *inhibit = os_inhibit_sleep_create("RIR Video/audio");
    EXPECT_FALSE(os_inhibit_sleep_is_active(inhibit));
    // Under a test session there may be no bus or no screen saver; either way the call
    // returns and a successful call records the state.
    if (os_inhibit_sleep_set_active(inhibit, true)) {
        EXPECT_TRUE(os_inhibit_sleep_is_active(inhibit));
    }
    EXPECT_TRUE(os_inhibit_sleep_set_active(inhibit, false));
    EXPECT_FALSE(os_inhibit_sleep_is_active(inhibit));
    os_inhibit_sleep_destroy(inhibit);
    EXPECT_FALSE(os_inhibit_sleep_set_active(nullptr, true));
}

TEST(Profiler, NestedScopesFormATreeInTheLog)
{
    profiler_name_store_t *store = profiler_name_store_create();
    const char *root = profile_store_name(store, "%s_%d", "run_program_init", 1);
    EXPECT_STREQ(root, "run_program_init_1");

    profile_start("before_start"); // not recorded: the profiler is not running
    profile_end("before_start");
    profiler_start();
    profile_register_root("tick", 16000000);
    for (int i = 0; i < 3; ++i) {
        ProfileScope("tick");
        ProfileScope("render");
    }
    {
        ScopeProfiler scope(root);
        profile_start("InitLocale");
        profile_start("left_open"); // closed together with its parent
        profile_end("InitLocale");
        scope.Stop();
    }
    profiler_stop();

    profiler_snapshot_t *snap = profile_snapshot_create();
    EXPECT_EQ(profiler_snapshot_num_roots(snap), 2u);
    {
        LogCapture log;
        profiler_print(snap);
        profiler_print_time_between_calls(snap);
        EXPECT_TRUE(log.contains("tick: avg"));
        EXPECT_TRUE(log.contains("    render: avg"));
        EXPECT_TRUE(log.contains("3 calls"));
        EXPECT_TRUE(log.contains("  run_program_init_1: avg"));
        EXPECT_TRUE(log.contains("    InitLocale: avg"));
        EXPECT_TRUE(log.contains("      left_open: avg"));
        EXPECT_FALSE(log.contains("before_start"));
        EXPECT_TRUE(log.contains("tick: avg") && log.contains("between calls (expected 16.000 ms)"));
    }
    profile_snapshot_free(snap);

    // Freeing the timings while a scope is open leaves that scope harmless.
    profiler_start();
    profile_start("open_across_free");
    profiler_free();
    profile_end("open_across_free");
    profiler_stop();
    snap = profile_snapshot_create();
    EXPECT_EQ(profiler_snapshot_num_roots(snap), 0u);
    profile_snapshot_free(snap);
    profiler_name_store_free(store);
}
