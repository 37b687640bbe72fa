// The shared login functions' user-data paths, files, update information and language table.
#include <VEXLoginFunc.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

TEST(LoginFunc, UserPathsAreMadeAndFilesReadBack)
{
    // An empty file name gives the folder itself without a trailing slash, and the folder exists
    // after the call, so files can be saved into it directly.
    const QString file = VEXLoginFunc::getUserPath("updates", "update.ini");
    EXPECT_TRUE(file.endsWith("/updates/update.ini"));
    const QString folder = VEXLoginFunc::getUserPath("updates", QString());
    EXPECT_TRUE(folder.endsWith("/updates"));
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_TRUE(VEXLoginFunc::isExistPath("updates"));

    const QString path = folder + "/sample.bin";
    EXPECT_TRUE(VEXLoginFunc::saveFile(path, "bytes"));
    EXPECT_EQ(VEXLoginFunc::readFile(path), "bytes");
    // A missing file reads as empty, so the content alone cannot tell it from an empty file.
    EXPECT_TRUE(VEXLoginFunc::readFile(folder + "/missing.bin").isEmpty());
    // saveFile does not create missing parent folders; makePath does, several levels at once.
    EXPECT_FALSE(VEXLoginFunc::saveFile(folder + "/no/such/folder/x.bin", "x"));
    const QString made = VEXLoginFunc::makePath(folder + "/a/b");
    EXPECT_TRUE(QFileInfo(made).isDir());
}

TEST(LoginFunc, UpdateInformationKeepsTheOtherKeys)
{
    VEXLoginFunc::saveUpdateInfo({{"UpdateNextVersionInfo", "2.0.3"}, {"UpdateVersion", "2.0.2"}});
    // The second save names one key: that one goes from 2.0.3 to 2.0.4, while UpdateVersion keeps
    // the 2.0.2 of the first save.
    VEXLoginFunc::saveUpdateInfo({{"UpdateNextVersionInfo", "2.0.4"}});
    const QMap<QString, QVariant> info =
        VEXLoginFunc::getUpdateInfo({"UpdateNextVersionInfo", "UpdateVersion", "Never"});
    EXPECT_EQ(info.value("UpdateNextVersionInfo").toString(), "2.0.4");
    EXPECT_EQ(info.value("UpdateVersion").toString(), "2.0.2");
    // A key that was asked for but never stored is still in the map, with an invalid value, so
    // callers have to test isValid rather than contains.
    ASSERT_TRUE(info.contains("Never"));
    EXPECT_FALSE(info.value("Never").isValid());
}

TEST(LoginFunc, TheLanguageTableOfTheBundle)
{
    // No language has the id -7, so the fallback comes back as given, even when empty. A known id
    // such as 1042 ignores the fallback.
    EXPECT_EQ(VEXLoginFunc::languageID2Locale(-7, "fallback"), "fallback");
    EXPECT_EQ(VEXLoginFunc::languageID2Locale(-7, QString()), QString());
    EXPECT_EQ(VEXLoginFunc::languageID2Locale(1042, QString()), "ko-KR");
    const QList<QString> keys = VEXLoginFunc::getLocaleKey();
    ASSERT_GE(keys.size(), 2);
    EXPECT_EQ(keys.first(), "zh-TW") << "ordered by language id (1028 first)";
    EXPECT_EQ(keys.indexOf("en-US"), 1);
    EXPECT_EQ(VEXLoginFunc::getVexilVersion(), "2.0.2");
    EXPECT_EQ(VEXLoginFunc::getVexilVersionWithBuild(), "2.0.2.271");
    EXPECT_TRUE(VEXLoginFunc::getKdalUrl().endsWith("/kdal/v1/connections.json"));
}

// One rule for every page that names the product web site's language folder.
TEST(LoginFunc, TheWebSiteLanguageOfALocale)
{
    // The match is exact and case-sensitive, with either a hyphen or an underscore: ko-KR and
    // ko_KR give ko_kr, but ko-kr and a bare ko fall to en_us like any locale without a row of its
    // own.
    const struct
    {
        const char *locale;
        const char *language;
    } cases[] = {
        {"ko-KR", "ko_kr"}, {"ko_KR", "ko_kr"}, {"id-ID", "id_id"}, {"en-US", "en_us"}, {"ja-JP", "en_us"},
        {"en-GB", "en_us"}, {"ko-kr", "en_us"}, {"ko", "en_us"},    {"", "en_us"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(VEXLoginFunc::supportLanguageOf(QString::fromUtf8(c.locale)), QString::fromUtf8(c.language))
            << c.locale;
}

// Groups are read in file order: a later group with an id already seen replaces the earlier one.
TEST(LoginFunc, ALaterLanguageGroupWithTheSameIdReplacesTheEarlierOne)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath("locale.ini");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The groups are deliberately not in alphabetical order. A reader that sorted them would end
    // with zz-ZZ for 1033 and ko-KR for 1042; reading in file order ends with en-US and aa-AA.
    file.write("[zz-ZZ]\nLID=1033\nName=Zed\n\n[en-US]\nLID=1033\nName=English\n\n"
               "[ko-KR]\nLID=1042\nName=Korean\n\n[aa-AA]\nLID=1042\nName=Afar\n");
    // Closing flushes the buffered text to disk before the table is read from the same path.
    file.close();
    const auto table = VEXLoginFunc::readLocaleTable(path);
    ASSERT_EQ(table.size(), 2);
    EXPECT_EQ(table.value(1033), qMakePair(QString("en-US"), QString("English")));
    EXPECT_EQ(table.value(1042), qMakePair(QString("aa-AA"), QString("Afar")));
    EXPECT_TRUE(VEXLoginFunc::readLocaleTable(folder.filePath("missing.ini")).isEmpty());
}
