// The local account and channel files: salted PBKDF2 hashes, owner-only files, sessions
// kept only as hashes, channels per account.
#include "AccountFile.h"
#include "ChannelFile.h"
#include "PasswordHash.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using vex::localsvc::AccountFile;
using vex::localsvc::ChannelFile;

namespace {

// Few rounds keep the tests quick; the program uses the full work factor.
constexpr int kTestIterations = 1000;

// Gives an empty array for a missing or unreadable file as well as for an empty one, so a caller
// that looks for the absence of something has to rule out empty bytes first.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The record is built by hand through fromJson rather than by hashPassword. A change of the key
// derivation or of the base64 fields would therefore fail here even while hashPassword and
// checkPassword still agreed with each other.
TEST(PasswordHash, IsPbkdf2HmacSha256OfTheSaltAndPassword)
{
    // The published test vector: P "passwd", S "salt", one round (first 32 bytes).
    const auto stored = vex::localsvc::PasswordHash::fromJson(
        {{"kdf", "PBKDF2-HMAC-SHA256"},
         {"salt", QString::fromLatin1(QByteArray("salt").toBase64())},
         {"iterations", 1},
         {"hash",
          QString::fromLatin1(
              QByteArray::fromHex("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc").toBase64())}});
    ASSERT_TRUE(stored.has_value());
    // Only the password and the record go in, so the salt and the single round have to be taken
    // from the record and not from a built-in count.
    EXPECT_TRUE(vex::localsvc::checkPassword("passwd", *stored));
    EXPECT_FALSE(vex::localsvc::checkPassword("passwe", *stored));
    EXPECT_FALSE(vex::localsvc::checkPassword("", *stored));

    // Two hashes of one password differ by their salt.
    const auto first = vex::localsvc::hashPassword("same-Passw0rd!", kTestIterations);
    const auto second = vex::localsvc::hashPassword("same-Passw0rd!", kTestIterations);
    ASSERT_TRUE(first && second);
    // PBKDF2 gives the same output for the same password, salt and rounds, so equal salts would
    // make the two hashes equal as well.
    EXPECT_NE(first->salt, second->salt);
    EXPECT_NE(first->hash, second->hash);
    EXPECT_TRUE(vex::localsvc::checkPassword("same-Passw0rd!", *second));
}

TEST(AccountFile, SignUpThenSignInChecksThePassword)
{
    QTemporaryDir dir;
    AccountFile accounts(dir.filePath("accounts.json"), kTestIterations);
    QString error;
    // The folder is new and holds no accounts.json, so a missing file has to load as an empty set
    // of accounts and not as an error.
    ASSERT_TRUE(accounts.load(&error)) << error.toStdString();
    AccountFile::Account made;
    ASSERT_EQ(accounts.signUp("New.User@Example.org", "Secret-pass1", "newbie", &made, &error),
              AccountFile::Outcome::Done)
        << error.toStdString();
    EXPECT_FALSE(made.userCode.isEmpty());

    struct Case
    {
        const char *email;
        const char *password;
        AccountFile::Outcome outcome;
    };
    const Case cases[] = {
        {"New.User@Example.org", "Secret-pass1", AccountFile::Outcome::Done},
        {"  new.user@example.ORG ", "Secret-pass1", AccountFile::Outcome::Done}, // the address ignores case
        {"New.User@Example.org", "secret-pass1", AccountFile::Outcome::WrongPassword},
        {"New.User@Example.org", "", AccountFile::Outcome::WrongPassword},
        {"other@example.org", "Secret-pass1", AccountFile::Outcome::NoSuchAccount},
    };
    for (const Case &c : cases) {
        AccountFile::Account account;
        EXPECT_EQ(accounts.signIn(c.email, c.password, &account), c.outcome) << c.email << " / " << c.password;
        // The account is compared only after a successful sign-in; what a refused one leaves in it
        // is not part of the check.
        if (c.outcome == AccountFile::Outcome::Done) {
            EXPECT_EQ(account.userCode, made.userCode);
        }
    }
    AccountFile::Account again;
    // The address differs from the first one only in case, so sign-up has to fold case just as
    // sign-in does, or one address could own two accounts.
    EXPECT_EQ(accounts.signUp("new.user@example.org", "Other-pass2", "", &again, &error),
              AccountFile::Outcome::AlreadyExists);
    EXPECT_EQ(accounts.signIn("new.user@example.org", "Other-pass2", &again), AccountFile::Outcome::WrongPassword)
        << "a second sign-up does not replace the password";
}

TEST(AccountFile, TheFileIsOwnerOnlyAndHoldsNeitherPasswordNorSessionToken)
{
    QTemporaryDir dir;
    // The folder "state" does not exist yet, so it has to be created on the way to the first
    // write.
    const QString path = dir.filePath("state/accounts.json");
    QString error;
    // Declared outside the block because the token outlives the first AccountFile. Once the block
    // ends, the second object can know only what the file holds.
    QString token;
    {
        AccountFile accounts(path, kTestIterations);
        ASSERT_TRUE(accounts.load(&error));
        AccountFile::Account made;
        ASSERT_EQ(accounts.signUp("owner@example.org", "Plain-Text-9!", "", &made, &error), AccountFile::Outcome::Done);
        token = accounts.openSession(made.userCode, &error);
        ASSERT_FALSE(token.isEmpty()) << error.toStdString();
    }
    const QByteArray bytes = fileBytes(path);
    // Without this check the searches for absent text below would pass on a file that was never
    // written.
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_FALSE(bytes.contains("Plain-Text-9!"));
    // Salt and hash are stored as base64, so the password is looked for in that encoding too.
    EXPECT_FALSE(bytes.contains(QByteArray("Plain-Text-9!").toBase64()));
    EXPECT_FALSE(bytes.contains(token.toLatin1()));
    EXPECT_TRUE(bytes.contains("PBKDF2-HMAC-SHA256"));
    const QFileDevice::Permissions mode = QFileInfo(path).permissions();
    EXPECT_TRUE(mode.testFlag(QFileDevice::ReadOwner) && mode.testFlag(QFileDevice::WriteOwner));
    // The mask covers the read, write and execute bits of group (0x0070) and others (0x0007). A
    // file of mode 0644 would leave 0x0044 here, one of mode 0600 leaves 0.
    EXPECT_EQ(mode & 0x0077, 0) << "neither group nor others read it";

    // A restart keeps the account and its session.
    AccountFile reloaded(path, kTestIterations);
    ASSERT_TRUE(reloaded.load(&error)) << error.toStdString();
    AccountFile::Account account;
    EXPECT_EQ(reloaded.signIn("owner@example.org", "Plain-Text-9!", &account), AccountFile::Outcome::Done);
    const auto bySession = reloaded.sessionAccount(token);
    ASSERT_TRUE(bySession.has_value());
    EXPECT_EQ(bySession->email, "owner@example.org");
    // A token has to match as a whole: neither one with a character added nor an empty one may
    // find the session.
    EXPECT_FALSE(reloaded.sessionAccount(token + "x").has_value());
    EXPECT_FALSE(reloaded.sessionAccount({}).has_value());
    ASSERT_TRUE(reloaded.closeSession(token, &error));
    EXPECT_FALSE(reloaded.sessionAccount(token).has_value());
}

// Two accounts with one session each: the first changes its password, the second shows that only
// the sessions of that account end.
TEST(AccountFile, APasswordChangeEndsTheAccountsSessions)
{
    QTemporaryDir dir;
    AccountFile accounts(dir.filePath("accounts.json"), kTestIterations);
    QString error;
    ASSERT_TRUE(accounts.load(&error));
    AccountFile::Account one;
    AccountFile::Account two;
    ASSERT_EQ(accounts.signUp("one@example.org", "First-pass1", "", &one, &error), AccountFile::Outcome::Done);
    ASSERT_EQ(accounts.signUp("two@example.org", "Second-pass2", "", &two, &error), AccountFile::Outcome::Done);
    const QString oneToken = accounts.openSession(one.userCode, &error);
    const QString twoToken = accounts.openSession(two.userCode, &error);

    // The refused change comes first, while the session is still open; after the successful one
    // there would be no session left to show that a wrong password ends nothing.
    EXPECT_EQ(accounts.changePassword("one@example.org", "wrong", "New-pass3!", &error),
              AccountFile::Outcome::WrongPassword);
    EXPECT_TRUE(accounts.sessionAccount(oneToken).has_value());
    ASSERT_EQ(accounts.changePassword("one@example.org", "First-pass1", "New-pass3!", &error),
              AccountFile::Outcome::Done);
    EXPECT_FALSE(accounts.sessionAccount(oneToken).has_value());
    EXPECT_TRUE(accounts.sessionAccount(twoToken).has_value()) << "the other account keeps its session";
    AccountFile::Account account;
    EXPECT_EQ(accounts.signIn("one@example.org", "First-pass1", &account), AccountFile::Outcome::WrongPassword);
    EXPECT_EQ(accounts.signIn("one@example.org", "New-pass3!", &account), AccountFile::Outcome::Done);
}

TEST(AccountFile, AnUnreadableFileIsAnErrorAndStaysAsItIs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("accounts.json");
    // The three contents fail at different depths: no JSON at all, an account without a password
    // record, and a record with another kdf and no salt, rounds or hash.
    const QList<QByteArray> broken{"not json", R"({"accounts":[{"email":"a@b.c","userCode":"u"}]})",
                                   R"({"accounts":[{"email":"a@b.c","userCode":"u","password":{"kdf":"md5"}}]})"};
    for (const QByteArray &content : broken) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        AccountFile accounts(path, kTestIterations);
        QString error;
        EXPECT_FALSE(accounts.load(&error)) << content.toStdString();
        EXPECT_FALSE(error.isEmpty());
        // Compared byte for byte: if a damaged file were taken for an empty one and saved again,
        // the accounts in it would be lost.
        EXPECT_EQ(fileBytes(path), content);
    }
}

TEST(ChannelFile, EachAccountKeepsItsOwnChannelsAcrossARestart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("channels.json");
    QString error;
    qint64 kept = 0;
    {
        ChannelFile channels(path);
        ASSERT_TRUE(channels.load(&error));
        const QJsonObject first = channels.add("user-a", {{"channel_uuid", "c1"}, {"stream_key", "k1"}}, &error);
        const QJsonObject second = channels.add("user-a", {{"channel_uuid", "c2"}}, &error);
        const QJsonObject other = channels.add("user-b", {{"channel_uuid", "c3"}}, &error);
        ASSERT_FALSE(first.isEmpty() || second.isEmpty() || other.isEmpty()) << error.toStdString();
        kept = second.value("customUserDataSeq").toInteger();
        const qint64 removed = first.value("customUserDataSeq").toInteger();
        // The sequence exists but belongs to user-a, and user-b gets the same answer as for a
        // number that does not exist. The Done that follows shows the entry was still there.
        EXPECT_EQ(channels.remove("user-b", removed, &error), ChannelFile::Outcome::NoSuchEntry)
            << "another account cannot delete it";
        EXPECT_EQ(channels.remove("user-a", removed, &error), ChannelFile::Outcome::Done);
        QJsonObject entry;
        EXPECT_EQ(
            channels.update("user-a", kept, {{"channel_uuid", "c2"}, {"channel_name", "renamed"}}, &entry, &error),
            ChannelFile::Outcome::Done);
        EXPECT_EQ(channels.update("user-b", kept, {{"channel_uuid", "x"}}, &entry, &error),
                  ChannelFile::Outcome::NoSuchEntry);
    }
    EXPECT_EQ(QFileInfo(path).permissions() & 0x0077, 0) << "nobody but the owner reads the stream keys";

    ChannelFile reloaded(path);
    ASSERT_TRUE(reloaded.load(&error)) << error.toStdString();
    const QJsonArray own = reloaded.entries("user-a");
    // Two entries were added for user-a and the first was removed, so one is left, under the
    // sequence it had before its update.
    ASSERT_EQ(own.size(), 1);
    EXPECT_EQ(own.at(0).toObject().value("customUserDataSeq").toInteger(), kept);
    // The fields handed to add and update come back under customData, while the sequence stands
    // beside it.
    EXPECT_EQ(own.at(0).toObject().value("customData").toObject().value("channel_name").toString(), "renamed");
    EXPECT_EQ(reloaded.entries("user-b").size(), 1);
    EXPECT_TRUE(reloaded.entries("user-c").isEmpty());
    // A sequence is never given out twice, not even after a restart.
    const QJsonObject next = reloaded.add("user-c", {{"channel_uuid", "c4"}}, &error);
    // user-c has had no entry before, so numbering per account would start again here; the new
    // number has to lie above that of c2 from before the restart.
    EXPECT_GT(next.value("customUserDataSeq").toInteger(), kept);
}
