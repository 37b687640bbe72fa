#include <vex-frontend-paths.h>

#include <vex-app-info.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstring>
#include <string>

namespace {

// The configuration folder of the tests: a per-run temporary folder.
QString &testFolder()
{
    static QString folder;
    return folder;
}

int testConfigPath(char *buffer, size_t size, const char *name)
{
    std::string path = testFolder().toStdString();
    if (name && *name)
        path += std::string("/") + name;
    if (path.size() + 1 > size)
        return -1;
    std::memcpy(buffer, path.c_str(), path.size() + 1);
    return int(path.size());
}

int failingConfigPath(char *, size_t, const char *)
{
    return 0;
}

class ConfigPaths : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        testFolder() = dir.path();
        vex_set_config_path(testConfigPath);
    }
    void TearDown() override { vex_set_config_path(nullptr); }

    QTemporaryDir dir;
};

TEST(ConfigPathsWithoutCallback, UserPathsAreFolderlessWhileTheFolderComesFromTheCore)
{
    vex_set_config_path(nullptr);
    EXPECT_EQ(vex_get_config_path(), nullptr);
    EXPECT_EQ(vex_get_config_path_c(), nullptr);
    EXPECT_EQ(vex_get_user_path(QStringLiteral("a/b.json")), QString());
    EXPECT_EQ(vex_get_user_path_resource(false), QStringLiteral("/resources"));
    // The core's own folder: the test run's XDG configuration folder.
    const QString folder = vex_get_config_dir();
    EXPECT_FALSE(folder.isEmpty());
    EXPECT_EQ(QDir(folder).absolutePath(), QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).absolutePath());
}

TEST_F(ConfigPaths, TheInstalledCallbackGivesTheFolderAndPathsBelowIt)
{
    EXPECT_EQ(vex_get_config_path(), &testConfigPath);
    EXPECT_EQ(vex_get_config_path_c(), &testConfigPath);
    EXPECT_EQ(vex_get_config_dir(), dir.path());
    EXPECT_EQ(vex_get_config_dir(testConfigPath, "x.ini"), dir.path() + "/x.ini");
    EXPECT_EQ(vex_get_user_path(QStringLiteral("VexilRazeStudio/user")), dir.path() + "/VexilRazeStudio/user");
    EXPECT_EQ(vex_get_user_path_resource(false), dir.path() + "/VexilRazeStudio/resources");
    EXPECT_EQ(vex_get_user_path_resource(true), dir.path() + "/VexilRazeStudio/resources_plus");
}

TEST_F(ConfigPaths, AFailingCallbackGivesEmptyPaths)
{
    EXPECT_EQ(vex_get_config_dir(failingConfigPath, "x"), QString());
    EXPECT_EQ(vex_get_config_dir(nullptr, "x"), QString());
    vex_set_config_path(failingConfigPath);
    EXPECT_EQ(vex_get_config_dir(), QString());
    // The buffer is never read past what the callback wrote.
    EXPECT_EQ(vex_get_user_path(QStringLiteral("x")), QString());
}

TEST_F(ConfigPaths, AnOverlongNameIsRefusedByTheCallback)
{
    const QString longName(600, QLatin1Char('n'));
    EXPECT_EQ(vex_get_config_dir(testConfigPath, longName.toUtf8().constData()), QString());
    EXPECT_EQ(vex_get_user_path(longName), QString());
}

TEST_F(ConfigPaths, RelativePathsTakeOffOnlyTheLeadingFolder)
{
    const QString folder = dir.path();
    struct Case
    {
        QString path;
        QString expected;
    };
    const Case cases[] = {
        {folder + "/scenes/a.json", "scenes/a.json"},
        {folder + "/a.json", "a.json"},
        {folder, ""},
        {"/etc/hosts", "/etc/hosts"},
        {"plain/name.txt", "plain/name.txt"},
        {"win\\style\\name.txt", "win/style/name.txt"},
        // The folder's text elsewhere, or as the start of a longer folder name, is kept.
        {"/mirror" + folder + "/a.json", "/mirror" + folder + "/a.json"},
        {folder + "2/a.json", folder + "2/a.json"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(vex_get_relative_config_path(c.path), c.expected) << c.path.toStdString();
}

TEST_F(ConfigPaths, AbsolutePathsFromTheWorkingOrConfigurationFolder)
{
    const QString folder = dir.path();
    const QString cwd = QDir::currentPath();
    struct Case
    {
        QString path;
        QString expected;
    };
    const Case cases[] = {
        {"/etc/hosts", "/etc/hosts"},
        {"./logs/a.txt", cwd + "/logs/a.txt"},
        {".", cwd},
        {"../up.txt", cwd + "/../up.txt"},
        {"scenes/a.json", folder + "/scenes/a.json"},
        {".hidden", folder + "/.hidden"},
        {"", folder + "/"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(vex_get_absolute_config_path(c.path), c.expected) << c.path.toStdString();
    EXPECT_EQ(vex_get_absolute_config_path(vex_get_relative_config_path(folder + "/x/y.ini")), folder + "/x/y.ini");
}

TEST(FeatureSettings, SectionNamesComeFromTheEnumeration)
{
    EXPECT_STREQ(ConfigKey(WindowConfigEnum::Ocb2bBrowserSettings), "Ocb2bBrowserSettings");
    EXPECT_STREQ(ConfigKey(static_cast<WindowConfigEnum::FeatureId>(15)), "Ocb2bBrowserSettings");
    EXPECT_STREQ(ConfigKey(WindowConfigEnum::RemoteControlConfig), "RemoteControlConfig");
    EXPECT_STREQ(ConfigKey(WindowConfigEnum::DualOutputConfig), "DualOutputConfig");
    EXPECT_STREQ(ConfigKey(WindowConfigEnum::None), "None");
    EXPECT_EQ(ConfigKey(static_cast<WindowConfigEnum::FeatureId>(0)), nullptr);
    EXPECT_EQ(ConfigKey(static_cast<WindowConfigEnum::FeatureId>(17)), nullptr);
}

TEST(FeatureSettings, ValuesAreWrittenInTheFeaturesSectionAndSaved)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string file = (dir.path() + "/global.ini").toStdString();
    config_t *config = config_create(file.c_str());
    ASSERT_NE(config, nullptr);

    vex_config_set_bool(config, WindowConfigEnum::BgmConfig, "loop", true);
    vex_config_set_string(config, WindowConfigEnum::ChatConfig, "channel", "main");
    vex_config_set_int(config, WindowConfigEnum::BgmConfig, "volume", -7);
    vex_config_set_uint(config, WindowConfigEnum::BgmConfig, "size", 1ull << 40);
    vex_config_set_double(config, WindowConfigEnum::BgmConfig, "rate", 1.5);
    EXPECT_TRUE(config_get_bool(config, "BgmConfig", "loop"));
    EXPECT_TRUE(vex_config_get_bool(config, WindowConfigEnum::BgmConfig, "loop"));
    EXPECT_FALSE(vex_config_get_bool(config, WindowConfigEnum::ChatConfig, "loop"));
    EXPECT_STREQ(vex_config_get_string(config, WindowConfigEnum::ChatConfig, "channel"), "main");
    EXPECT_EQ(vex_config_get_int(config, WindowConfigEnum::BgmConfig, "volume"), -7);
    EXPECT_EQ(vex_config_get_uint(config, WindowConfigEnum::BgmConfig, "size"), 1ull << 40);
    EXPECT_DOUBLE_EQ(vex_config_get_double(config, WindowConfigEnum::BgmConfig, "rate"), 1.5);

    EXPECT_TRUE(vex_config_remove_value(config, WindowConfigEnum::BgmConfig, "volume"));
    EXPECT_FALSE(vex_config_remove_value(config, WindowConfigEnum::BgmConfig, "volume"));
    ASSERT_EQ(config_save(config), CONFIG_SUCCESS);
    config_close(config);

    config_t *reopened = nullptr;
    ASSERT_EQ(config_open(&reopened, file.c_str(), CONFIG_OPEN_EXISTING), CONFIG_SUCCESS);
    EXPECT_TRUE(config_get_bool(reopened, "BgmConfig", "loop"));
    EXPECT_STREQ(config_get_string(reopened, "ChatConfig", "channel"), "main");
    EXPECT_FALSE(config_has_user_value(reopened, "BgmConfig", "volume"));
    config_close(reopened);
}

TEST(Language, PartsOfALocaleText)
{
    using namespace vex::frontend;
    struct Case
    {
        const char *locale;
        const char *language;
        const char *country;
        QLocale::Language enumValue;
    };
    const Case cases[] = {
        {"ko-KR", "ko", "KR", QLocale::Korean},   {"en-US", "en", "US", QLocale::English},
        {"ja-JP", "ja", "JP", QLocale::Japanese}, {"de", "de", "", QLocale::German},
        {"zh--CN", "zh", "CN", QLocale::Chinese},
    };
    for (const Case &c : cases) {
        const QString locale = QString::fromLatin1(c.locale);
        EXPECT_EQ(languageShortOf(locale), QLatin1String(c.language)) << c.locale;
        EXPECT_EQ(countryShortOf(locale), QLatin1String(c.country)) << c.locale;
        EXPECT_EQ(languageOf(locale), c.enumValue) << c.locale;
    }
}

TEST(Language, MatchingComparesTheWholeLocaleOrTheShortLanguage)
{
    using namespace vex::frontend;
    struct Case
    {
        const char *text;
        bool matches;
    };
    const Case cases[] = {
        {"KO", true},     {"ko", true},  {"ko-kr", true}, {"KO-KR", true}, {"kor", false},
        {"ko-US", false}, {"en", false}, {"", false},     {"KR", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(matchesLanguage(QStringLiteral("ko-KR"), QString::fromLatin1(c.text)), c.matches) << c.text;
}

TEST(Language, AcceptLanguageLeavesOutTheOwnFallBack)
{
    using namespace vex::frontend;
    EXPECT_EQ(acceptLanguageOf(QStringLiteral("en-US")), QStringLiteral("en;q=0.9,  ko;q=0.7, *;q=0.5"));
    EXPECT_EQ(acceptLanguageOf(QStringLiteral("ko-KR")), QStringLiteral("ko;q=0.9, en;q=0.8,  *;q=0.5"));
    EXPECT_EQ(acceptLanguageOf(QStringLiteral("ja-JP")), QStringLiteral("ja;q=0.9, en;q=0.8, ko;q=0.7, *;q=0.5"));
}

TEST(Language, TheCurrentLanguageIsTheProductLocale)
{
    // The product reads its locale once per process, from the bundle's table when the
    // installed language is in it.
    vex_vexil_set_locale("ko-KR");
    const QString locale = vex_vexil_get_locale();
    ASSERT_FALSE(locale.isEmpty());
    EXPECT_EQ(vex_get_current_language(), locale);
    EXPECT_EQ(vex_get_current_language_enum(), QLocale(locale).language());
    EXPECT_EQ(vex_get_current_language_short_str(), vex::frontend::languageShortOf(locale));
    EXPECT_EQ(vex_get_current_country_short_str(), vex::frontend::countryShortOf(locale));
    EXPECT_TRUE(vex_is_match_current_language(QLocale(locale).language()));
    EXPECT_TRUE(vex_is_match_current_language(locale.toUpper()));
    EXPECT_TRUE(vex_is_match_current_language(vex::frontend::languageShortOf(locale).toUpper()));
    EXPECT_EQ(vex_get_current_accept_language(), vex::frontend::acceptLanguageOf(locale));
    if (vex_locale_table_path().isEmpty() || !QFileInfo::exists(vex_locale_table_path()))
        return;
    EXPECT_EQ(locale, QStringLiteral("ko-KR")) << vex_locale_table_path().toStdString();
}

} // namespace
