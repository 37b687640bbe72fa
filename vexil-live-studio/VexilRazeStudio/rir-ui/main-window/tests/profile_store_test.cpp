// The profile folders on disk: listing (oldest first, folders without basic.ini go, a missing
// current profile falls back to the oldest), safe folder names, removal, import and export.
#include "RIRBasicProfiles.h"

#include <RIRApp.h>

#include <rir/base.h>
#include <rir/config-file.h>
#include <rir/platform.h>

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QStringList>
#include <QThread>

namespace {

QString profilesPath()
{
    std::string folder;
    EXPECT_TRUE(RIRBasicProfiles::Folder(folder));
    return QString::fromStdString(folder);
}

void writeText(const QString &path, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QByteArray readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A profile folder with its basic.ini (a name, or none), made a little after the previous one.
void makeProfile(const char *folder, const char *name)
{
    QThread::msleep(20);
    QByteArray ini = "[Video]\nBaseCX=1280\n";
    if (name)
        ini = "[General]\nName=" + QByteArray(name) + "\n" + ini;
    writeText(profilesPath() + QLatin1String(folder) + QStringLiteral("/basic.ini"), ini);
}

std::string globalText(const char *key)
{
    const char *value = config_get_string(GetGlobalConfig(), "Basic", key);
    return value ? value : "";
}

class ProfileStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QDir(profilesPath()).removeRecursively();
        QDir().mkpath(profilesPath());
        ASSERT_EQ(config_open(&global, home.filePath("global.ini").toUtf8().constData(), CONFIG_OPEN_ALWAYS),
                  CONFIG_SUCCESS);
        SetGlobalConfig(global);
    }
    void TearDown() override
    {
        SetGlobalConfig(nullptr);
        config_close(global);
    }

    QTemporaryDir home;
    config_t *global = nullptr;
};

TEST_F(ProfileStore, ListingIsOldestFirstDropsFoldersWithoutConfigurationAndFindsACurrentOne)
{
    makeProfile("second", "Second");
    QThread::msleep(20);
    QDir().mkpath(profilesPath() + QStringLiteral("stray/inner"));
    makeProfile("first", nullptr);
    makeProfile("third", "Third");
    // Created in this order: "second", "stray", "first", "third".
    config_set_string(global, "Basic", "ProfileDir", "gone");

    std::vector<std::pair<std::string, std::string>> listed;
    RIRBasicProfiles::Enum([&](const char *name, const char *path) {
        listed.emplace_back(name, RIRBasicProfiles::LastComponent(QString::fromUtf8(path)));
        return true;
    });
    EXPECT_EQ(listed, (std::vector<std::pair<std::string, std::string>>{
                          {"Second", "second"}, {"first", "first"}, {"Third", "third"}}))
        << "a profile without a name is listed by its folder";
    EXPECT_FALSE(QFileInfo::exists(profilesPath() + QStringLiteral("stray"))) << "not a profile: deleted";
    EXPECT_EQ(globalText("ProfileDir"), "second") << "the oldest profile became current";
    EXPECT_EQ(globalText("Profile"), "Second");

    // The current one stays when it exists; the look-up compares names byte for byte.
    config_set_string(global, "Basic", "ProfileDir", "third");
    config_set_string(global, "Basic", "Profile", "Third");
    EXPECT_EQ(RIRBasicProfiles::Names(), (QStringList{"Second", "first", "Third"}));
    EXPECT_EQ(globalText("ProfileDir"), "third");
    std::string dir;
    EXPECT_TRUE(RIRBasicProfiles::NameTaken("Third", &dir));
    EXPECT_EQ(dir, "third");
    EXPECT_FALSE(RIRBasicProfiles::NameTaken("third"));
    EXPECT_EQ(RIRBasicProfiles::ReadableCount(), 3);
}

TEST_F(ProfileStore, NewProfilesGetFreeFileSafeFolderNames)
{
    makeProfile("Taken", "Taken");
    const struct
    {
        const char *name;
        bool found;
        const char *dir;
    } cases[] = {
        {"My Profile!", true, "My_Profile"},
        {"My Profile?", true, "My_Profile2"},
        {"!!!", true, "characters_only"},
        {"???", true, "characters_only2"},
        {"Taken", false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir;
        ASSERT_EQ(RIRBasicProfiles::FindSafeDirName(c.name, dir), c.found);
        if (!c.found)
            continue;
        EXPECT_EQ(dir, c.dir);
        // The folder is made, so that the next name of the same form counts on.
        ASSERT_TRUE(RIRBasicProfiles::MakeFolder(dir, nullptr));
        makeProfile(c.dir, c.name);
    }
}

TEST_F(ProfileStore, CopiesRemovalImportAndExportMoveTheProfileFiles)
{
    makeProfile("source", "Source");
    writeText(profilesPath() + QStringLiteral("source/service.json"), "{\"type\": \"rtmp_custom\"}");
    config_set_string(global, "Basic", "ProfileDir", "source");

    // A duplicate copies every plain file.
    ASSERT_TRUE(RIRBasicProfiles::MakeFolder("copy", "source"));
    EXPECT_EQ(readText(profilesPath() + QStringLiteral("copy/service.json")), "{\"type\": \"rtmp_custom\"}");

    // Removal deletes the files; a folder holding a sub-folder stays.
    QDir().mkpath(profilesPath() + QStringLiteral("copy/keep"));
    RIRBasicProfiles::DeleteFolder("Copy", "copy");
    EXPECT_FALSE(QFileInfo::exists(profilesPath() + QStringLiteral("copy/basic.ini")));
    EXPECT_TRUE(QFileInfo::exists(profilesPath() + QStringLiteral("copy/keep")));
    // A folder that cannot be listed is said so in the log.
    {
        static QStringList warnings;
        warnings.clear();
        log_handler_t previous = nullptr;
        void *previousParam = nullptr;
        base_get_log_handler(&previous, &previousParam);
        base_set_log_handler(
            [](int level, const char *format, va_list args, void *) {
                char text[512];
                vsnprintf(text, sizeof(text), format, args);
                if (level == LOG_WARNING)
                    warnings.append(QString::fromUtf8(text));
            },
            nullptr);
        RIRBasicProfiles::DeleteFolder("Gone", "gone");
        base_set_log_handler(previous, previousParam);
        EXPECT_EQ(warnings, QStringList{QStringLiteral("Failed to glob profile dir 'gone'")});
    }

    // Export: the four files, named after the chosen folder; the current folder's name is told.
    RIRBasicProfiles store;
    EXPECT_EQ(store.DialogFolder(), QDir::homePath());
    const QString exported = home.filePath(QStringLiteral("Outside"));
    writeText(exported + QStringLiteral("/recordEncoder.json"), "old");
    QString written;
    EXPECT_FALSE(store.Export(exported, written));
    EXPECT_EQ(written, exported);
    EXPECT_EQ(store.DialogFolder(), exported);
    EXPECT_FALSE(QFileInfo::exists(exported + QStringLiteral("/recordEncoder.json"))) << "an old copy is removed";
    ConfigFile copy;
    ASSERT_EQ(copy.Open((exported + QStringLiteral("/basic.ini")).toUtf8().constData(), CONFIG_OPEN_EXISTING),
              CONFIG_SUCCESS);
    EXPECT_STREQ(config_get_string(copy, "General", "Name"), "Outside");
    EXPECT_TRUE(store.Export(home.filePath(QStringLiteral("source")), written));

    // Import: a new profile of the folder's name; an existing one refuses; a folder without
    // basic.ini gets only its missing files.
    EXPECT_EQ(store.Import(exported), RIRBasicProfiles::ImportResult::Imported);
    EXPECT_EQ(readText(profilesPath() + QStringLiteral("Outside/service.json")), "{\"type\": \"rtmp_custom\"}");
    EXPECT_EQ(store.Import(exported), RIRBasicProfiles::ImportResult::Exists);
    writeText(profilesPath() + QStringLiteral("Partly/service.json"), "mine");
    const QString partly = home.filePath(QStringLiteral("Partly"));
    QDir().mkpath(partly);
    QFile::copy(exported + QStringLiteral("/basic.ini"), partly + QStringLiteral("/basic.ini"));
    writeText(partly + QStringLiteral("/service.json"), "theirs");
    EXPECT_EQ(store.Import(partly), RIRBasicProfiles::ImportResult::Imported);
    EXPECT_EQ(readText(profilesPath() + QStringLiteral("Partly/service.json")), "mine");
    EXPECT_TRUE(QFileInfo::exists(profilesPath() + QStringLiteral("Partly/basic.ini")));
    EXPECT_EQ(store.Import(QStringLiteral("/")), RIRBasicProfiles::ImportResult::Refused);
}

} // namespace
