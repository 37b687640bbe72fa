#include <gtest/gtest.h>

#include "vex-app-info.h"
#include "vex-path.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

namespace {

void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

void writeText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// A bundle of its own with a locale table; the environment names it.
class LocaleBundle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_saved = qgetenv("VEX_BUNDLE_DIR");
        qputenv("VEX_BUNDLE_DIR", m_bundle.path().toLocal8Bit());
        QFile::remove(vex_product_settings_path());
    }
    void TearDown() override
    {
        qputenv("VEX_BUNDLE_DIR", m_saved);
        QFile::remove(vex_product_settings_path());
        qunsetenv("LANGUAGE");
    }
    void writeTable(const QByteArray &ini) { writeText(vex_locale_table_path(), ini); }
    int installLanguage() { return vex_vexil_get_qsetting_value("InstallLanguage", -1).toInt(); }

    QTemporaryDir m_bundle;
    QByteArray m_saved;
};

const QByteArray kTable = "[en-US]\nLID=1033\nName=English\n"
                          "[ko-KR]\nLID=1042\nName=Korean\n"
                          "[ko-XX]\nLID=2000\nName=Korean 2\n"
                          "[zh-CN]\nLID=2052\nName=Chinese\n";

} // namespace

TEST(AppIdentity, ProductTypeFromTheExecutableFolder)
{
    QTemporaryDir dir;
    EXPECT_EQ(vex_product_type_of_dir(dir.path()), 0);
    touch(dir.path() + "/VexilLens");
    EXPECT_EQ(vex_product_type_of_dir(dir.path()), 2);
    touch(dir.path() + "/VexilRazeStudio");
    EXPECT_EQ(vex_product_type_of_dir(dir.path()), 1) << "a studio folder that also holds VexilLens is the studio";
}

TEST(AppIdentity, ProcessTypeByExactName)
{
    const std::pair<const char *, int> cases[] = {{"VexilRazeStudio", 1}, {"VexilLens", 2},       {"VexilLogger", 3},
                                                  {"VexilDaemon", 4},     {"vexilrazestudio", 0}, {"", 0}};
    for (const auto &[name, type] : cases)
        EXPECT_EQ(vex_process_type_of_name(name), type) << name;
    EXPECT_EQ(vex_process_type(), 0);
    EXPECT_EQ(vex_get_app_pn(), "libbaseutils_app_info_test");
}

TEST(AppIdentity, LastErrorIsPerThread)
{
    vex_set_last_error(7);
    uint32_t other = 99;
    QThread *thread = QThread::create([&] { other = vex_last_error(); });
    thread->start();
    thread->wait();
    delete thread;
    EXPECT_EQ(other, 0u);
    EXPECT_EQ(vex_last_error(), 7u);
}

TEST(AppSettings, CountryCodeFallsBackToTheSettingThenKR)
{
    QFile::remove(vex_product_settings_path());
    EXPECT_EQ(vex_get_gcc(), "KR");
    vex_vexil_set_qsetting_value("GCC", "US");
    EXPECT_EQ(vex_get_gcc(), "US") << "a stored setting is read while no code is set";
    vex_set_gcc("");
    EXPECT_EQ(vex_get_gcc(), "KR");
    vex_set_gcc("JP");
    EXPECT_EQ(vex_get_gcc(), "JP");
    EXPECT_EQ(QSettings(vex_product_settings_path(), QSettings::IniFormat).value("GCC").toString(), "JP");
    EXPECT_TRUE(vex_product_settings_path().startsWith(vex_get_user_folder(VexUserFolder::Config)));
}

TEST(AppVersion, PackedFieldsAndText)
{
    vex_set_vexil_version(1, 2, 3, 4);
    EXPECT_EQ(vex_get_vexil_version(), 0x0001000200030004ull);
    EXPECT_EQ(vex_get_vexil_version_string(), "1.2.3.4");
    vex_set_vexil_version(0x00020000000200FFull + 0x10);
    EXPECT_EQ(vex_get_vexil_version_major(), 2);
    EXPECT_EQ(vex_get_vexil_version_minor(), 0);
    EXPECT_EQ(vex_get_vexil_version_patch(), 2);
    EXPECT_EQ(vex_get_vexil_version_build(), 271);
    EXPECT_EQ(vex_get_vexil_version_string(), "2.0.2.271");
    vex_set_vexil_version(65535, 65535, 65535, 65535);
    EXPECT_EQ(vex_get_vexil_version_string(), "65535.65535.65535.65535");
    EXPECT_STREQ(vex_bool_2_string(true), "true");
    EXPECT_STREQ(vex_bool_2_string(false), "false");
}

TEST_F(LocaleBundle, SetLocaleStoresTheTableIdOr1033)
{
    writeTable(kTable);
    vex_vexil_set_locale("ko-KR");
    EXPECT_EQ(installLanguage(), 1042);
    vex_vexil_set_locale("xx-YY");
    EXPECT_EQ(installLanguage(), 1033);
    vex_vexil_set_locale("KO-KR");
    EXPECT_EQ(installLanguage(), 1033) << "names match exactly";
}

TEST_F(LocaleBundle, InstalledLanguageWins)
{
    writeTable(kTable);
    vex_vexil_set_qsetting_value("InstallLanguage", 2052);
    qputenv("LANGUAGE", "ko_KR");
    EXPECT_EQ(vex_resolve_locale(), "zh-CN");
}

TEST_F(LocaleBundle, SystemLanguagePicksTheFirstMatchingLocaleAndStoresIt)
{
    writeTable(kTable);
    qputenv("LANGUAGE", "ko_KR.UTF-8");
    EXPECT_EQ(vex_resolve_locale(), "ko-KR");
    EXPECT_EQ(installLanguage(), 1042);
}

TEST_F(LocaleBundle, UnknownSystemLanguageGivesEnglishWithoutStoring)
{
    writeTable(kTable);
    qputenv("LANGUAGE", "xx");
    EXPECT_EQ(vex_resolve_locale(), "en-US");
    EXPECT_EQ(installLanguage(), -1);
}

TEST_F(LocaleBundle, GroupWithoutIdIsFoundUnderZero)
{
    writeTable("[pt-BR]\nName=Portuguese\n[en-US]\nLID=1033\n");
    EXPECT_EQ(vex_resolve_locale(), "pt-BR");
}

TEST_F(LocaleBundle, ProcessLocaleIsFixedOnFirstUse)
{
    writeTable(kTable);
    vex_vexil_set_qsetting_value("InstallLanguage", 1042);
    const QString first = vex_vexil_get_locale();
    EXPECT_EQ(first, "ko-KR");
    vex_vexil_set_locale("zh-CN");
    EXPECT_EQ(vex_vexil_get_locale(), first);
}

TEST(AppLocale, BundledTableHoldsEnglishUnderTheDefaultId)
{
    const auto table = vex_read_locale_table(QString(VEX_SOURCE_DIR) + "/data/data/vexil-studio/locale.ini");
    ASSERT_TRUE(table.contains(1033));
    EXPECT_EQ(table.value(1033).first, "en-US");
    EXPECT_EQ(table.value(1042).first, "ko-KR");
    EXPECT_EQ(table.value(1042).second, QString::fromUtf8("한국어"));
}
