#include <gtest/gtest.h>
#include <vex-test-files.h>

#include "vex-app-info.h"
#include "vex-path.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

using vex::test::readFile;
using vex::test::writeFile;

} // namespace

TEST(PathFolders, UserFoldersFollowXdgAndIgnoreRelativeValues)
{
    const QByteArray saved = qgetenv("XDG_CACHE_HOME");
    EXPECT_EQ(vex_get_user_folder(VexUserFolder::Config), qEnvironmentVariable("XDG_CONFIG_HOME"));
    qputenv("XDG_CACHE_HOME", "relative/cache");
    EXPECT_EQ(vex_get_user_folder(VexUserFolder::Cache), QDir::homePath() + "/.cache");
    qputenv("XDG_CACHE_HOME", saved);
    EXPECT_EQ(vex_get_user_folder(VexUserFolder::Cache), QString::fromLocal8Bit(saved));
}

TEST(PathFolders, JoiningRuleOfTheBundleDataFolder)
{
    const QString data = vex_get_app_resource_dir() + "/data";
    EXPECT_EQ(vex_get_app_resource_dir(), QString(VEX_BUNDLE_DIR) + "/data");
    EXPECT_EQ(vex_get_app_data_path(""), data);
    EXPECT_EQ(vex_get_app_data_path("/a"), data + "/a");
    EXPECT_EQ(vex_get_app_data_path("a"), data + "/a");
    EXPECT_EQ(vex_get_app_data_path("a//b/../c"), data + "/a//b/../c");
    const QString product = vex_product_type() == 1 ? "/vexil-studio" : "/vexil-lens";
    EXPECT_EQ(vex_get_app_data_path_pn("locale.ini"), data + product + "/locale.ini");
}

TEST(PathFolders, UserDataFoldersDeriveFromTheConfigFolderAndAreCreated)
{
    const QString root = vex_get_user_folder(VexUserFolder::Config);
    const QString product = vex_product_type() == 1 ? "/VexilRazeStudio" : "/VexilLens";
    EXPECT_EQ(vex_get_app_user_data_dir_path_pn("", false), root + product);
    const QString log = vex_get_app_user_data_dir_path_pn("log", true);
    EXPECT_EQ(log, root + product + "/log");
    EXPECT_TRUE(QFileInfo(log).isDir());
    const QString file = vex_get_app_user_data_file_path("x/y/state.json", true);
    EXPECT_EQ(file, root + "/x/y/state.json");
    EXPECT_TRUE(QFileInfo(root + "/x/y").isDir());
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(vex_get_temp_dir("").endsWith('/'));
    EXPECT_TRUE(QFileInfo(vex_get_temp_dir("vex-path-test")).isDir());
}

TEST(PathStrings, FileNameSuffixAndParent)
{
    struct Case
    {
        QString path, name, suffix, parent;
    };
    const Case cases[] = {
        {"", "", "", ""},
        {"a/b/c.png", "c.png", ".png", "a/b"},
        {"archive.tar.gz", "archive.tar.gz", ".gz", ""},
        {"folder.d/file", "file", "", "folder.d"},
        {"a\\b\\c.txt", "c.txt", ".txt", "a\\b"},
        {"a/b\\c", "b\\c", "", "a"},
        {"a/b/", "", "", "a"},
        {"/a", "a", "", ""},
        {"name", "name", "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(vex_get_path_file_name(c.path), c.name) << c.path.toStdString();
        EXPECT_EQ(vex_get_path_file_suffix(c.path), c.suffix) << c.path.toStdString();
        EXPECT_EQ(vex_remove_path_file_name(c.path), c.parent) << c.path.toStdString();
    }
    EXPECT_STREQ(vex_get_path_file_name("dir/sub/file.cpp"), "file.cpp");
    EXPECT_STREQ(vex_get_path_file_name("file.cpp"), "file.cpp");
    EXPECT_STREQ(vex_get_path_file_name(L"a/b"), L"b");
    EXPECT_TRUE(vex_is_abs_path("/x"));
    EXPECT_FALSE(vex_is_abs_path(""));
    EXPECT_FALSE(vex_is_abs_path("x/y"));
    EXPECT_EQ(vex_to_abs_path("x"), QDir::currentPath() + "/x");
    EXPECT_EQ(vex_to_abs_path("/x"), "/x");
}

class PathFiles : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString at(const QString &name) const { return dir.path() + "/" + name; }
};

// An empty path is no folder: the current folder it would stand for keeps its files.
TEST_F(PathFiles, AnEmptyFolderPathRemovesNothing)
{
    writeFile(at("kept"), "data");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    QString error;
    EXPECT_FALSE(vex_remove_dir(QString(), &error));
    QDir::setCurrent(before);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(at("kept")));
}

TEST_F(PathFiles, RemoveRenameAndCopyFiles)
{
    QString error;
    EXPECT_TRUE(vex_remove_file(at("missing"), &error));
    EXPECT_TRUE(vex_remove_dir(at("missing-dir"), &error));

    writeFile(at("dest"), "old");
    EXPECT_FALSE(vex_rename_file(at("no-source"), at("dest"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(at("dest"))) << "the destination is removed before the rename";

    writeFile(at("a"), "new");
    writeFile(at("b"), "old");
    EXPECT_TRUE(vex_rename_file(at("a"), at("b"), &error));
    EXPECT_EQ(readFile(at("b")), "new");

    EXPECT_FALSE(vex_copy_file(at("none"), at("c"), &error));
    EXPECT_EQ(error, "source file does not exist");
    writeFile(at("c"), "stale");
    EXPECT_TRUE(vex_copy_file(at("b"), at("c"), &error));
    EXPECT_EQ(readFile(at("c")), "new");
    EXPECT_TRUE(vex_copy_file(at("b"), at("deep/er/d"), &error));
    EXPECT_EQ(readFile(at("deep/er/d")), "new");
}

TEST_F(PathFiles, CopyDirReplacesFilesAndKeepsOtherContent)
{
    writeFile(at("src/one"), "1");
    writeFile(at("src/sub/two"), "2");
    writeFile(at("dst/one"), "old");
    writeFile(at("dst/keep"), "k");
    QString error;
    EXPECT_FALSE(vex_copy_dir(at("nowhere"), at("dst"), &error));
    EXPECT_EQ(error, "source directory does not exist");
    ASSERT_TRUE(vex_copy_dir(at("src"), at("dst"), &error)) << error.toStdString();
    EXPECT_EQ(readFile(at("dst/one")), "1");
    EXPECT_EQ(readFile(at("dst/sub/two")), "2");
    EXPECT_EQ(readFile(at("dst/keep")), "k");
    EXPECT_TRUE(vex_remove_dir(at("dst")));
    EXPECT_FALSE(QFileInfo::exists(at("dst")));
}

TEST_F(PathFiles, OpenFileCreatesTheFolderAndReportsFailures)
{
    std::optional<QFile> file;
    QString error;
    EXPECT_FALSE(vex_open_file(file, "", QIODevice::WriteOnly, error));
    EXPECT_EQ(error, "file path is empty");
    EXPECT_FALSE(file.has_value());

    ASSERT_TRUE(vex_open_file(file, at("made/here.txt"), QIODevice::WriteOnly, error));
    ASSERT_TRUE(file.has_value());
    EXPECT_TRUE(file->isOpen());
    file.reset();

    writeFile(at("blocker"));
    EXPECT_FALSE(vex_open_file(file, at("blocker/inside.txt"), QIODevice::WriteOnly, error));
    EXPECT_TRUE(error.startsWith("failed to create folder, dir: ")) << error.toStdString();
    EXPECT_FALSE(vex_open_file(file, at("missing-for-read.txt"), QIODevice::ReadOnly, error));
    EXPECT_TRUE(error.startsWith("fail to open the file, file path: ")) << error.toStdString();
    EXPECT_FALSE(file.has_value());
}

TEST_F(PathFiles, SaveFileReplacesContentAndReportsAFailedWrite)
{
    QString error;
    ASSERT_TRUE(vex_save_file(at("s/state.json"), "one", &error));
    ASSERT_TRUE(vex_save_file(at("s/state.json"), "two", &error));
    EXPECT_EQ(readFile(at("s/state.json")), "two");
    EXPECT_EQ(QDir(at("s")).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file is left";
    writeFile(at("plain"));
    EXPECT_FALSE(vex_save_file(at("plain/child"), "x", &error));
    EXPECT_EQ(error, "create file directory failed");
}

TEST_F(PathFiles, TreeWalksListInTheirOrder)
{
    writeFile(at("t/b.txt"));
    writeFile(at("t/a.txt"));
    writeFile(at("t/sub/c.txt"));
    writeFile(at("t/sub/deeper/d.txt"));
    writeFile(at("t/zzz/e.log"));
    const QString root = at("t");

    EXPECT_EQ(vex_enum_files(root, nullptr, false, true), (QStringList{"a.txt", "b.txt"}));
    EXPECT_EQ(vex_enum_files(root, nullptr, true, true),
              (QStringList{"a.txt", "b.txt", "sub/c.txt", "sub/deeper/d.txt", "zzz/e.log"}));
    EXPECT_EQ(vex_enum_files(
                  root, [](const QString &, const QString &name) { return name.endsWith(".log"); }, true, false),
              (QStringList{root + "/a.txt", root + "/b.txt", root + "/sub/c.txt", root + "/sub/deeper/d.txt"}));
    EXPECT_EQ(vex_enum_dirs(root, nullptr, true, true), (QStringList{"sub", "sub/deeper", "zzz"}));
    EXPECT_EQ(vex_enum_dirs(
                  root, [](const QString &, const QString &name) { return name == "sub"; }, true, true),
              (QStringList{"zzz"}));

    int visits = 0;
    EXPECT_FALSE(vex_enum_dir(
        root,
        [&](const QString &, const QFileInfo &) {
            ++visits;
            return false;
        },
        nullptr, true, QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name));
    EXPECT_EQ(visits, 1);
    EXPECT_FALSE(vex_enum_dir(root, nullptr, nullptr, false, QDir::Files));
    EXPECT_TRUE(vex_enum_dir(at("empty-or-missing"), nullptr, nullptr, false, QDir::Files));
}

TEST_F(PathFiles, FindLooksAtTheFolderBeforeItsSubfolders)
{
    writeFile(at("f/a/target.json"));
    writeFile(at("f/target.json"));
    writeFile(at("f/b/Other-Name.TXT"));
    EXPECT_EQ(vex_find_subdir_contains_spec_file(at("f"), "target.json"), QDir(at("f")).absolutePath());
    EXPECT_EQ(vex_find_subdir_contains_spec_file(at("f"), "TARGET.JSON", Qt::CaseInsensitive),
              QDir(at("f")).absolutePath());
    EXPECT_FALSE(vex_find_subdir_contains_spec_file(at("f"), "TARGET.JSON", Qt::CaseSensitive).has_value());
    const auto found = vex_find_subdir_contains_spec_filename(at("f"), "name", Qt::CaseInsensitive);
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(found->endsWith("b/Other-Name.TXT"));
    EXPECT_FALSE(vex_find_subdir_contains_spec_filename(at("f"), "nothing-like-it").has_value());
}
