// The secret store with no keyring on the session bus: the owner-only file answers.

#include "support/secret_store_checks.h"

#include "vex-path.h"
#include "vex-secret-store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

// Registered while the program's globals are set up, so before the tests run. GoogleTest owns the
// object and deletes it; the variable exists only to make the call happen.
const auto *g_capture = ::testing::AddGlobalTestEnvironment(new vex::test::LogCapture);

QString secretFile()
{
    return vex_get_user_folder(VexUserFolder::Config) + QStringLiteral("/VexilRazeStudio/user/secrets");
}

// Returns the nine permission bits, or -1 if the file cannot be examined. No mode equals -1, so a
// missing file fails each comparison.
int fileMode(const QString &path)
{
    struct stat info
    {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 0777);
}

} // namespace

TEST(SecretFile, SecretsOfEveryShapeGoThroughTheOwnerOnlyFile)
{
    EXPECT_EQ(vex::vex_secret_backend(), QStringLiteral("file"));
    vex::test::checkRoundTrips();
    ASSERT_TRUE(vex::vex_secret_write(QStringLiteral("user/token"), QByteArrayLiteral("tok-4f1c9a77e2")));
    EXPECT_EQ(fileMode(secretFile()), 0600);
    EXPECT_TRUE(vex::vex_secret_remove(QStringLiteral("user/token")));
}

TEST(SecretFile, TheFoldersTheStoreMakesAreOwnerOnly)
{
    const QString user = QFileInfo(secretFile()).absolutePath();
    const QString product = QFileInfo(user).absolutePath();
    // Takes away both folders, so the write below has to make them again and their modes are the
    // store's own choice.
    ASSERT_TRUE(QDir(product).removeRecursively());
    ASSERT_TRUE(vex::vex_secret_write(QStringLiteral("user/token"), QByteArrayLiteral("tok-4f1c9a77e2")));
    EXPECT_EQ(fileMode(product), 0700);
    EXPECT_EQ(fileMode(user), 0700);
    EXPECT_EQ(fileMode(secretFile()), 0600);
    EXPECT_TRUE(vex::vex_secret_remove(QStringLiteral("user/token")));
}

TEST(SecretFile, AWiderModeLeftOnTheFileIsNarrowedByTheNextWrite)
{
    ASSERT_TRUE(vex::vex_secret_write(QStringLiteral("user/token"), QByteArrayLiteral("tok-4f1c9a77e2")));
    // Widens the file from 0600 to 0644. Without this step the check below would also pass for a
    // store that sets the mode only when it creates the file.
    ASSERT_TRUE(QFile::setPermissions(secretFile(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                        QFileDevice::ReadGroup | QFileDevice::ReadOther));
    ASSERT_TRUE(vex::vex_secret_write(QStringLiteral("user/token"), QByteArrayLiteral("tok-renewed")));
    EXPECT_EQ(fileMode(secretFile()), 0600);
    EXPECT_TRUE(vex::vex_secret_remove(QStringLiteral("user/token")));
}

// A write that took the broken file for an empty one would lose the secrets in it, so writing,
// reading and removing must all fail and leave its bytes alone.
TEST(SecretFile, ADamagedFileIsReportedAndNotReplaced)
{
    ASSERT_TRUE(vex::vex_secret_write(QStringLiteral("user/token"), QByteArrayLiteral("tok-4f1c9a77e2")));
    QFile file(secretFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The text ends in the middle of a string, as after an interrupted write, so it is no valid
    // JSON.
    file.write("{\"user/token\": \"dG9r");
    file.close();

    QString error;
    EXPECT_FALSE(vex::vex_secret_write(QStringLiteral("channel/1/streamKey"), QByteArrayLiteral("k"), &error));
    EXPECT_FALSE(error.isEmpty());
    // Filled beforehand to show that a failed read leaves the caller's buffer alone.
    QByteArray value("untouched");
    EXPECT_FALSE(vex::vex_secret_read(QStringLiteral("user/token"), &value, &error));
    EXPECT_EQ(value, QByteArrayLiteral("untouched"));
    EXPECT_FALSE(vex::vex_secret_remove(QStringLiteral("user/token"), &error));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArrayLiteral("{\"user/token\": \"dG9r"));
    file.close();
    // The store refuses to work on the damaged file, so it must go before the next test writes a
    // secret.
    ASSERT_TRUE(QFile::remove(secretFile()));
}

// Different keys share one file, so each write has to carry the others' keys over; two overlapping
// writes without a common lock could drop one.
TEST(SecretFile, WritersOnManyThreadsKeepEachOthersKeys)
{
    vex::test::checkConcurrentWriters(8, 25);
}

TEST(SecretFile, OneLineNamesTheFileAndNoLineHoldsASecret)
{
    // Uses the store first, so that there is something in the log to check even when this test
    // runs alone.
    vex::test::checkRoundTrips();
    vex::test::checkLogLines(QStringLiteral("owner-only file"));
}
