// The signed-in account's store: the user cache with its secrets kept apart, the
// companion application's cache, the older ini file, and readers on other threads.
#include "login_test_paths.h"

#include <VEXLoginUserInfo.h>
#include <vex-test-log-lines.h>

#include <vex-json.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkCookie>
#include <QSettings>

#include <sys/stat.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// The store is one object for the whole process, so what a test leaves in it, or in its files,
// would reach the next one. SetUp and TearDown therefore both reset the object in memory and the
// files on disk.
class UserInfo : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The log starts once for the suite and before the line catcher is installed; the
        // migration test counts the lines caught.
        vex_log_init("p", "", "k", "", "2.0.2.271", "test", "user-info");
        vex::test::LogLines::install();
    }
    static void TearDownTestSuite() { vex_log_cleanup(); }

    void SetUp() override
    {
        // The test folder is put in place first, because the store and the cache paths used below
        // belong under it.
        vex::test::installTestConfigPath();
        store = VEXLoginUserInfo::getInstance();
        store->clearVexilLoginInfo();
        QFile::remove(VEXLoginUserInfo::companionCachePath());
        // The companion cases end with this flag false, so each test sets it back to true before
        // it starts.
        store->selfFlag(true);
    }
    void TearDown() override
    {
        // A test may have left a folder where the cache file belongs, and no later write could
        // replace it. When the path is a plain file, QDir removes nothing.
        QDir(VEXLoginUserInfo::cachePath()).removeRecursively();
        store->clearVexilLoginInfo();
        QFile::remove(VEXLoginUserInfo::companionCachePath());
    }

    // Gives an empty array when the file cannot be opened. A check that a secret is absent also
    // holds for an empty array, so the first test asserts that there is content before it
    // searches.
    static QByteArray rawCache()
    {
        QFile file(VEXLoginUserInfo::cachePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // ASSERT_TRUE needs a function returning void and leaves only this helper: a failed write is
    // recorded, but the calling test runs on.
    static void writePlainCbor(const QString &path, const QJsonObject &object)
    {
        ASSERT_TRUE(vex_write_json_cbor(path, object));
    }
    // Builds the cookie list in the variant form that Qt uses for cookie headers. Order and
    // duplicate names are kept, which the first-match check relies on.
    static QVariant cookies(std::initializer_list<std::pair<const char *, const char *>> pairs)
    {
        QList<QNetworkCookie> list;
        for (const auto &[name, value] : pairs)
            list.append(QNetworkCookie(name, value));
        return QVariant::fromValue(list);
    }

    // Fetched again in SetUp and not owned by the fixture: it must not be deleted here.
    VEXLoginUserInfo *store = nullptr;
};

// The permission bits alone: a regular file's mode 0100644 gives 0644. A path that cannot be read
// gives -1, which equals no mode, so the comparison fails instead of passing by chance.
int fileMode(const QString &path)
{
    // The word struct is required, since stat is also the name of the function called below.
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 0777);
}

// The two cookie members hold the whole "name=value" text, as the cookie getters return it.
const QJsonObject kSignIn{{"token", "tok-A1"},
                          {"userCode", "U-7"},
                          {"hashedUserCode", "H-7"},
                          {"email", "a@example.com"},
                          {"nickname", "Ann"},
                          {"ZEO_SES", "ZEO_SES=ses-B2"},
                          {"ZEO_CHK", "ZEO_CHK=chk-C3"},
                          {"sns_access_token", "sns-D4"},
                          {"sns_refresh_token", "sns-E5"},
                          {"sns_expires_in", 1700000000},
                          {"login_name", "email"}};
// The bare values from kSignIn, without the cookie names, so a search finds a leaked value with or
// without its name in front. Keep both lists in step: a value changed only above would no longer
// be searched for.
const char *const kSecretValues[] = {"tok-A1", "ses-B2", "chk-C3", "sns-D4", "sns-E5"};

} // namespace

TEST_F(UserInfo, TheCacheKeepsOnlyReferencesAndTheAccountReadsBackWhole)
{
    ASSERT_TRUE(store->saveAccount(kSignIn));
    const QByteArray raw = rawCache();
    ASSERT_FALSE(raw.isEmpty());
    for (const char *secret : kSecretValues)
        EXPECT_FALSE(raw.contains(secret)) << secret << " is in the cache in the clear";
    // Also proves the search itself: were the file enciphered, the secrets would be missing from
    // the raw bytes for the wrong reason.
    EXPECT_TRUE(raw.contains("a@example.com")) << "the cache is CBOR, neither enciphered nor scrambled";

    ASSERT_TRUE(store->getUserLoginInfo());
    EXPECT_EQ(store->getToken(), "tok-A1");
    EXPECT_EQ(store->getVexilCookie(), "ZEO_SES=ses-B2");
    EXPECT_EQ(store->getSessionCookie(), "ZEO_CHK=chk-C3");
    EXPECT_EQ(store->getSNSPlatformToken(), "sns-D4");
    EXPECT_EQ(store->getSNSPlatformRefreshToken(), "sns-E5");
    EXPECT_EQ(store->getSNSPlatformExpiresTime(), 1700000000);
    EXPECT_EQ(store->getUserCodeWithEncode(), "H-7");
    // The reference list belongs to the file alone; it must be gone from the object once the
    // secrets are filled in.
    EXPECT_FALSE(store->getDataObj().contains("secretRefs"));
    EXPECT_TRUE(store->isSelf());
    EXPECT_TRUE(store->isVexilLogined());

    ASSERT_TRUE(store->clearVexilLoginInfo());
    EXPECT_FALSE(store->isVexilLogined());
    EXPECT_TRUE(store->getToken().isEmpty());
    EXPECT_FALSE(store->getUserLoginInfo());
}

TEST_F(UserInfo, AnOlderCacheWithSecretsInTheClearIsReadOnceAndRewritten)
{
    writePlainCbor(VEXLoginUserInfo::cachePath(), kSignIn);
    // Confirms the starting point, without which the absence checks below would show nothing.
    ASSERT_TRUE(rawCache().contains("tok-A1"));
    ASSERT_TRUE(store->getUserLoginInfo());
    EXPECT_EQ(store->getToken(), "tok-A1");
    const QByteArray raw = rawCache();
    for (const char *secret : kSecretValues)
        EXPECT_FALSE(raw.contains(secret)) << secret;
    // The second read starts from the rewritten file, so the cookie can only come back through its
    // reference. This shows the secrets were moved, not just dropped.
    ASSERT_TRUE(store->getUserLoginInfo());
    EXPECT_EQ(store->getVexilCookie(), "ZEO_SES=ses-B2");
}

TEST_F(UserInfo, TheCompanionCacheStandsInOnlyWhenTheOwnTokenIsNullOrTheCacheMissing)
{
    const QJsonObject companion{{"token", "lens-token"}, {"userCode", "L-1"}};
    struct Case
    {
        const char *name;
        // Without a value no own cache is written, which differs from a cache that lacks a token.
        std::optional<QJsonObject> own;
        bool companionPresent;
        QString expectedToken;
        bool expectedSelf;
    };
    // A null token and a missing one are told apart: null hands over to the companion's account,
    // while a missing member keeps the own account with an empty token, even though a companion
    // cache is there.
    const Case cases[] = {
        {"token null", QJsonObject{{"token", QJsonValue::Null}, {"userCode", "U-1"}}, true, "lens-token", false},
        {"no token member", QJsonObject{{"userCode", "U-1"}}, true, "", true},
        {"no own cache", std::nullopt, true, "lens-token", false},
        {"no cache at all", std::nullopt, false, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store->clearVexilLoginInfo();
        store->selfFlag(true);
        QFile::remove(VEXLoginUserInfo::companionCachePath());
        if (c.own)
            writePlainCbor(VEXLoginUserInfo::cachePath(), *c.own);
        if (c.companionPresent)
            writePlainCbor(VEXLoginUserInfo::companionCachePath(), companion);
        store->getUserLoginInfo();
        EXPECT_EQ(store->getToken(), c.expectedToken);
        EXPECT_EQ(store->isSelf(), c.expectedSelf);
    }
    // Taken over from the companion: the next write carries "isCam", so the next start stays not-self.
    store->clearVexilLoginInfo();
    writePlainCbor(VEXLoginUserInfo::companionCachePath(), companion);
    store->getUserLoginInfo();
    ASSERT_TRUE(store->updateOCB2BTokenInfo("a", "r", 5, "bearer"));
    // Set to true by hand, so the false expected below can only come from reading the cache back.
    store->selfFlag(true);
    ASSERT_TRUE(store->getUserLoginInfo());
    EXPECT_FALSE(store->isSelf());
    EXPECT_EQ(store->getSNSPlatformTokenType(), "bearer");
}

TEST_F(UserInfo, CookiesAndSessionTokenWrites)
{
    ASSERT_TRUE(store->saveAccount(kSignIn));
    ASSERT_TRUE(store->getUserLoginInfo());

    // Only the exact name counts, and the file is written whether or not one was found.
    EXPECT_TRUE(store->setVexilCookie(cookies({{"ZEO_SESKEY", "nope"}})));
    // "ZEO_SESKEY" begins with the wanted name; matching by prefix would have stored "nope".
    EXPECT_EQ(store->getVexilCookie(), "ZEO_SES=ses-B2");
    // Of two cookies with the same name the first wins: "ses-new" is kept and "ses-later" ignored.
    EXPECT_TRUE(store->setVexilCookie(cookies({{"other", "x"}, {"ZEO_SES", "ses-new"}, {"ZEO_SES", "ses-later"}})));
    EXPECT_EQ(store->getVexilCookie(), "ZEO_SES=ses-new");

    EXPECT_TRUE(store->setSessionTokenAndCookie(QJsonObject{{"token", "tok-renewed"}}, cookies({{"ZEO_CHK", "c9"}})));
    // Reading from disk again shows that the renewed token and cookie were saved, not only changed
    // in memory.
    ASSERT_TRUE(store->getUserLoginInfo());
    EXPECT_EQ(store->getToken(), "tok-renewed");
    EXPECT_EQ(store->getSessionCookie(), "ZEO_CHK=c9");
    EXPECT_FALSE(rawCache().contains("tok-renewed"));

    EXPECT_TRUE(store->setSessionTokenAndCookie(QJsonObject{{"token", 42}}, QVariant()));
    EXPECT_TRUE(store->getToken().isEmpty()) << "a token that is not text reads as empty";
    EXPECT_TRUE(store->setSessionTokenAndCookie(QJsonObject{}, QVariant()));
    EXPECT_FALSE(store->getDataObj().contains("token")) << "a reply without a token removes it";
    ASSERT_TRUE(store->getUserLoginInfo());
    EXPECT_FALSE(store->getDataObj().contains("token"));
}

// The cache holds the e-mail address, nickname and user code: no other user of the computer may
// read it, on its first write in a fresh folder and after a rewrite over the default modes an
// older version left behind.
TEST_F(UserInfo, TheCacheAndItsFoldersAreOwnerOnlyAndStaySoWhenRewritten)
{
    // With mask 022 new files would get 0644 and new folders 0755. A stricter mask inherited from
    // the shell could give owner-only modes by itself and hide a store that does not set them. The
    // mask counts for the whole process, so it is put back at the end.
    const mode_t oldMask = ::umask(022);
    const QString user = QFileInfo(VEXLoginUserInfo::cachePath()).absolutePath();
    const QString product = QFileInfo(user).absolutePath();
    // Removing the upper folder makes the next save create both levels, so the modes of newly made
    // folders are tested too.
    ASSERT_TRUE(QDir(product).removeRecursively());

    ASSERT_TRUE(store->saveAccount(kSignIn));
    EXPECT_EQ(fileMode(VEXLoginUserInfo::cachePath()), 0600);
    EXPECT_EQ(fileMode(user), 0700);
    EXPECT_EQ(fileMode(product), 0700) << "a folder the write made";
    ASSERT_TRUE(store->getUserLoginInfo());

    // What the older writes left: the file and its folder readable by everyone.
    ASSERT_EQ(::chmod(QFile::encodeName(VEXLoginUserInfo::cachePath()).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(user).constData(), 0755), 0);
    // An ordinary cookie update is enough to tighten both modes again; no separate repair step is
    // called.
    EXPECT_TRUE(store->setVexilCookie(cookies({{"ZEO_SES", "renewed-ses"}})));
    EXPECT_EQ(fileMode(VEXLoginUserInfo::cachePath()), 0600);
    EXPECT_EQ(fileMode(user), 0700);
    EXPECT_TRUE(rawCache().contains("a@example.com")) << "the rewrite kept the account";
    ::umask(oldMask);
}

TEST_F(UserInfo, AFailedWriteIsReported)
{
    ASSERT_TRUE(store->saveAccount(kSignIn));
    ASSERT_TRUE(store->getUserLoginInfo());
    // A folder where the cache file belongs: no write can replace it.
    ASSERT_TRUE(QFile::remove(VEXLoginUserInfo::cachePath()));
    ASSERT_TRUE(QDir().mkpath(VEXLoginUserInfo::cachePath()));
    EXPECT_FALSE(store->setVexilCookie(cookies({{"ZEO_SES", "x"}})));
    EXPECT_FALSE(store->setSessionTokenAndCookie(QJsonObject{{"token", "t"}}, QVariant()));
    EXPECT_FALSE(store->updateOCB2BTokenInfo("a", "r", 1, "b"));
    // "t" came with the second refused write: memory changes even when the disk does not, so a
    // caller must look at the returned value to know whether the account was saved.
    EXPECT_EQ(store->getToken(), "t") << "the object in memory changed all the same";
}

TEST_F(UserInfo, TheOlderIniFileIsMigratedAndDeletedOnlyAfterTheCacheIsWritten)
{
    auto writeOldFile = [](bool withEntries) {
        const QString path = VEXLoginUserInfo::oldUserFilePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        QSettings old(path, QSettings::IniFormat);
        // The XOR is its own inverse, so one function both scrambles and restores a name: 'l'
        // (0x6C) becomes '6' (0x36) and turns back with the same key.
        auto name = [](const char *text) { return getXorEncryptDecrypt(QLatin1String(text), 0x5A); };
        if (withEntries) {
            old.beginGroup(name("login"));
            // The length of 14 is given because the text holds a null byte, where the plain
            // constructor would stop. The token must read back as "old-token", cut at that byte.
            // Values in this group are Base64, while the cookie below is stored as it is.
            old.setValue(name("token"), QByteArray("old-token\0junk", 14).toBase64());
            old.setValue(name("userCode"), QByteArray("U-old").toBase64());
            old.endGroup();
            old.beginGroup(name("vexil_cookie"));
            old.setValue(name("ZEO_SES"), QByteArray("ZEO_SES=old-ses"));
            old.endGroup();
        } else {
            // One foreign entry makes the file exist while both groups are missing.
            old.setValue("unrelated", 1);
        }
        old.sync();
    };
    EXPECT_EQ(getXorEncryptDecrypt(getXorEncryptDecrypt("login", 0x5A), 0x5A), "login");

    using vex::test::LogLines;
    // The store's own start wrote the same line, which may still be on its way through the log
    // thread: the clear waits for it first.
    LogLines::clear();
    store->migrateOldUserFile();
    EXPECT_EQ(LogLines::count("old version have not login vexil"), 1);
    writeOldFile(true);
    store->migrateOldUserFile();
    EXPECT_FALSE(QFile::exists(VEXLoginUserInfo::oldUserFilePath()));
    ASSERT_TRUE(LogLines::settle()); // every line of the migration has arrived
    // The start's own lines are the store's; the reading of the old file is the migration's.
    for (const char *line : {"old version have not login vexil", "start parse pre version user info",
                             "del pre version  user config file success"}) {
        SCOPED_TRACE(line);
        // Lines arrive through the log thread, hence the wait. The first line comes from the
        // earlier call without an old file, the other two from the migration; nothing is cleared
        // in between, so each must be there exactly once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return LogLines::matchingIn("UserInfo", line).size() == 1; }, 10000));
        EXPECT_TRUE(LogLines::matchingIn("loginUserInfo", line).isEmpty());
    }
    EXPECT_EQ(LogLines::matchingIn("loginUserInfo", "getUserInfoFromOldVersion").size(), 1);
    ASSERT_TRUE(store->getUserLoginInfo());
    EXPECT_EQ(store->getToken(), "old-token");
    EXPECT_EQ(store->getUserCode(), "U-old");
    EXPECT_EQ(store->getVexilCookie(), "ZEO_SES=old-ses");
    EXPECT_FALSE(rawCache().contains("old-token"));

    // Missing entries give all ten keys as empty text: the user starts signed out.
    store->clearVexilLoginInfo();
    writeOldFile(false);
    store->migrateOldUserFile();
    ASSERT_TRUE(store->getUserLoginInfo());
    EXPECT_EQ(store->getDataObj().size(), 10);
    EXPECT_TRUE(store->getToken().isEmpty());

    // When the cache cannot be written, the older file stays for the next start.
    store->clearVexilLoginInfo();
    writeOldFile(true);
    // A folder at the cache path makes the write fail, as in the failed-write test.
    ASSERT_TRUE(QDir().mkpath(VEXLoginUserInfo::cachePath()));
    store->migrateOldUserFile();
    EXPECT_TRUE(QFile::exists(VEXLoginUserInfo::oldUserFilePath())) << "the account would be lost";
    QDir(VEXLoginUserInfo::cachePath()).removeRecursively();
    QFile::remove(VEXLoginUserInfo::oldUserFilePath());
}

TEST_F(UserInfo, ReadersOnOtherThreadsNeitherRaceTheWriterNorReloadFromDisk)
{
    ASSERT_TRUE(store->saveAccount(kSignIn));
    // Empties the object in memory but leaves the cache on disk, so a token can only come from a
    // fresh load.
    store->setUserData({});
    // Off the main thread nothing is read from disk.
    QString fromWorker = QStringLiteral("unset");
    // The join comes before the check, so the string is not read while the worker writes it.
    std::thread([&] { fromWorker = VEXLoginUserInfo::getInstance()->getToken(); }).join();
    EXPECT_TRUE(fromWorker.isEmpty());
    EXPECT_EQ(VEXLoginUserInfo::getInstance()->getToken(), "tok-A1") << "the main thread loads it";

    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) {
        readers.emplace_back([&] {
            while (!stop) {
                const QJsonObject copy = store->getDataObj();
                if (!store->getToken().isNull() && copy.size() >= 0)
                    ++reads;
            }
        });
    }
    // The writer goes on until the readers have been reading alongside it for a while.
    for (int i = 0; i < 2000 || (reads < 200 && i < 2000000); ++i) {
        store->setToken(QStringLiteral("tok-%1").arg(i));
        // Swaps the whole object each round, between eleven members and one, so readers meet
        // changes of size as well as of value.
        store->setUserData(i % 2 ? kSignIn : QJsonObject{{"token", "x"}});
    }
    // Must come before the joins, since the readers loop until they see it. The joins must come
    // before the vector goes: destroying a thread still joinable ends the program.
    stop = true;
    for (std::thread &reader : readers)
        reader.join();
    EXPECT_GT(reads.load(), 0);
}
