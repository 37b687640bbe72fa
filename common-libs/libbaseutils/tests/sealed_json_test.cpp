/*
 * Checks the sealing of JSON content in a file that stays readable: the content sits under "data",
 * next to a time stamp and a hash computed over both. Most tests let vex_encrypt_json write such a
 * file, load the wrapper as plain JSON with raw(), change it, put it back with writeRaw() and
 * expect vex_decrypt_json to accept or refuse it. Others build the wrapper by hand, with a fixed
 * hash or one from vex_sealed_json_digest, so that writer and reader cannot agree on a wrong
 * format unnoticed. A refused file must leave the caller's object as it was.
 */
#include <gtest/gtest.h>

#include "vex-json.h"
#include "vex-sealed-json.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// GoogleTest makes a new fixture object for each test, so each one starts with an empty folder of
// its own and file names can repeat between tests.
class SealedFiles : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString at(const QString &name) const { return dir.path() + "/" + name; }

    // Loads the wrapper itself, without checking the hash. The result of the read is dropped, so a
    // test notices a failed read only through the members it then misses.
    QJsonObject raw(const QString &name)
    {
        QJsonObject object;
        vex_read_json(object, at(name));
        return object;
    }
    // Returns void because ASSERT_TRUE needs that; a failed open leaves this helper only, and the
    // calling test goes on. The file is closed by the QFile destructor, so its bytes are written
    // out before the caller reads it.
    void writeRaw(const QString &name, const QJsonObject &object, QJsonDocument::JsonFormat format)
    {
        QFile file(at(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(object).toJson(format));
    }
};

const QJsonObject kContent{{"title", "scene"}, {"count", 2}, {"tags", QJsonArray{"a", "b"}}};

} // namespace

// The path lies in a folder "s" that the fixture does not make, so sealing has to create it as
// well.
TEST_F(SealedFiles, SealedFileChecksAndKeepsReadableContent)
{
    QString error;
    ASSERT_TRUE(vex_encrypt_json(at("s/sealed.json"), kContent, &error)) << error.toStdString();
    const QJsonObject file = raw("s/sealed.json");
    // QJsonObject returns its keys sorted, so this list says nothing about the order of the
    // members in the file.
    EXPECT_EQ(file.keys(), (QStringList{"data", "hash", "timestamp"}));
    EXPECT_EQ(file.value("data").toObject(), kContent);
    const QString hash = file.value("hash").toString();
    // 64 hex digits stand for a digest of 32 bytes.
    EXPECT_EQ(hash.size(), 64);
    EXPECT_EQ(hash, hash.toLower());
    // The digest is computed again from the stamp in the file and the original content, not from
    // the content read back, so an error in writing "data" cannot hide here.
    EXPECT_EQ(file.value("hash").toString().toLatin1(),
              vex_sealed_json_digest(file.value("timestamp").toInteger(), QJsonDocument(kContent)));

    QJsonObject back;
    ASSERT_TRUE(vex_decrypt_json(back, at("s/sealed.json"), &error));
    EXPECT_EQ(back, kContent);
}

// The hash is a constant: a change of the digest's recipe breaks this test even if sealing and
// checking change together. The file is indented and lists "b" before "a" in the source, but
// QJsonObject sorts its keys, so the compact content starts with "a".
TEST_F(SealedFiles, FixedFileFromAnotherWriterChecks)
{
    // Salt, decimal time stamp and compact content, as every reader and writer computes it.
    writeRaw("fixed.json",
             QJsonObject{{"data", QJsonObject{{"b", QJsonArray{true, "x"}}, {"a", 1}}},
                         {"hash", "2bc666f4850eb62707099321559266f51644dd6b089cb78b0acc10209f73cf84"},
                         {"timestamp", qint64(1700000000000)}},
             QJsonDocument::Indented);
    QJsonObject back;
    ASSERT_TRUE(vex_decrypt_json(back, at("fixed.json")));
    EXPECT_EQ(back.value("a").toInt(), 1);
}

// Each row carries the hash made for stamp 0, so the check can pass only if the reader takes the
// row's stamp as 0. The text "12" must not be read as 12, and -1e19 lies below the smallest 64-bit
// integer, about -9.2e18.
TEST_F(SealedFiles, TimeStampThatIsNoWholeNumberCountsAsZero)
{
    const QJsonObject content{{"a", 1}};
    const QString zeroHash = QString::fromLatin1(vex_sealed_json_digest(0, QJsonDocument(content)));
    const struct
    {
        const char *name;
        QJsonValue stamp;
    } rows[] = {{"missing", QJsonValue::Undefined}, {"a fraction", 0.5}, {"far too large", 1e300},
                {"far too small", -1e19},           {"a text", "12"},    {"zero", 0}};
    for (const auto &row : rows) {
        QJsonObject file{{"data", content}, {"hash", zeroHash}};
        // Undefined marks the row whose file has no "timestamp" member.
        if (!row.stamp.isUndefined())
            file.insert("timestamp", row.stamp);
        writeRaw("zero.json", file, QJsonDocument::Compact);
        QJsonObject back;
        EXPECT_TRUE(vex_decrypt_json(back, at("zero.json"))) << row.name;
        EXPECT_EQ(back, content) << row.name;
    }
}

// The hash covers the content in one fixed form, not the bytes of the file, so a change of layout
// passes while a change of a value, the stamp or the hash does not.
TEST_F(SealedFiles, ReformattingStillChecksButAnyEditFails)
{
    ASSERT_TRUE(vex_encrypt_json(at("f.json"), kContent));
    const QJsonObject sealed = raw("f.json");
    QJsonObject back;

    writeRaw("compact.json", sealed, QJsonDocument::Compact);
    EXPECT_TRUE(vex_decrypt_json(back, at("compact.json")));

    struct Edit
    {
        const char *what;
        std::function<void(QJsonObject &)> apply;
    };
    // A stamp that is no whole number counts as 0, and the hash here was made for a real time, so
    // those rows fail through the hash. The upper case row shows that the hash is compared
    // exactly.
    const Edit edits[] = {
        {"value changed",
         [](QJsonObject &o) {
             // toObject() returns a copy, so the changed object has to be stored back under
             // "data".
             QJsonObject d = o["data"].toObject();
             d["count"] = 3;
             o["data"] = d;
         }},
        {"member added",
         [](QJsonObject &o) {
             QJsonObject d = o["data"].toObject();
             d["extra"] = true;
             o["data"] = d;
         }},
        {"time stamp changed", [](QJsonObject &o) { o["timestamp"] = o["timestamp"].toInteger() + 1; }},
        // Numbers no 64-bit time stamp can hold are refused, not converted.
        {"time stamp far too large", [](QJsonObject &o) { o["timestamp"] = 1e300; }},
        {"time stamp far too small", [](QJsonObject &o) { o["timestamp"] = -1e19; }},
        {"time stamp a fraction", [](QJsonObject &o) { o["timestamp"] = o["timestamp"].toDouble() + 0.5; }},
        {"hash in upper case", [](QJsonObject &o) { o["hash"] = o["hash"].toString().toUpper(); }},
        {"hash removed", [](QJsonObject &o) { o.remove("hash"); }},
        {"content removed", [](QJsonObject &o) { o.remove("data"); }},
    };
    for (const Edit &edit : edits) {
        // A new copy for each row, so that one edit is tested at a time.
        QJsonObject changed = sealed;
        edit.apply(changed);
        writeRaw("edited.json", changed, QJsonDocument::Indented);
        // Filled beforehand to show that a refused file does not clear or overwrite the caller's
        // object.
        QJsonObject untouched{{"before", 1}};
        QString error;
        EXPECT_FALSE(vex_decrypt_json(untouched, at("edited.json"), &error)) << edit.what;
        // A failed check gives false without an error text, which sets it apart from a file that
        // cannot be read or holds the wrong kind of content.
        EXPECT_TRUE(error.isEmpty()) << edit.what;
        EXPECT_EQ(untouched, (QJsonObject{{"before", 1}})) << edit.what;
    }
}

TEST_F(SealedFiles, HandEditedFileTextFails)
{
    ASSERT_TRUE(vex_encrypt_json(at("h.json"), kContent));
    QFile file(at("h.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    // Changes the bytes of the file without going through a JSON parser. The quotes are part of
    // the pattern, so only the whole string value matches.
    text.replace("\"scene\"", "\"Scene\"");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
    file.close();
    QJsonObject back;
    EXPECT_FALSE(vex_decrypt_json(back, at("h.json")));
}

TEST_F(SealedFiles, NullDocumentsArraysAndWrongKinds)
{
    QString error;
    ASSERT_TRUE(vex_encrypt_json(at("null.json"), QJsonDocument()));
    // A null document leaves no "data" member behind, and such a file does not check, although
    // sealing it succeeded.
    EXPECT_EQ(raw("null.json").keys(), (QStringList{"hash", "timestamp"}));
    QJsonDocument doc;
    EXPECT_FALSE(vex_decrypt_json(doc, at("null.json")));

    ASSERT_TRUE(vex_encrypt_json(at("empty.json"), QJsonArray()));
    // Holds an element beforehand, so that the empty result proves the array was replaced. An
    // empty array is content, unlike the null document above.
    QJsonArray array{1};
    ASSERT_TRUE(vex_decrypt_json(array, at("empty.json"), &error));
    EXPECT_TRUE(array.isEmpty());
    QJsonObject object;
    // The same file was just read as an array; asking for an object fails on the kind alone, and
    // this failure does set an error text.
    EXPECT_FALSE(vex_decrypt_json(object, at("empty.json"), &error));
    EXPECT_EQ(error, "error format");

    const QVariantList list{1, "two"};
    ASSERT_TRUE(vex_encrypt_json(at("list.json"), list));
    QVariantList listBack;
    ASSERT_TRUE(vex_decrypt_json(listBack, at("list.json")));
    // Compared as JSON, because a number can come back in another QVariant type than the int that
    // went in.
    EXPECT_EQ(QJsonArray::fromVariantList(listBack), QJsonArray::fromVariantList(list));

    const QVariantHash hash{{"k", "v"}};
    ASSERT_TRUE(vex_encrypt_json(at("hash.json"), hash));
    QVariantMap mapBack;
    ASSERT_TRUE(vex_decrypt_json(mapBack, at("hash.json")));
    EXPECT_EQ(mapBack.value("k").toString(), "v");

    // Still holds the text of the earlier failure, which would satisfy the check below.
    error.clear();
    EXPECT_FALSE(vex_decrypt_json(doc, at("missing.json"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(SealedFiles, ByteOrderMarkBeforeASealedObject)
{
    ASSERT_TRUE(vex_encrypt_json(at("b.json"), kContent));
    QFile file(at("b.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    file.close();
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The three bytes are the UTF-8 byte order mark; they stand before the object and must not
    // count as content.
    file.write("\xEF\xBB\xBF" + text);
    file.close();
    QJsonObject back;
    EXPECT_TRUE(vex_decrypt_json(back, at("b.json")));
    EXPECT_EQ(back, kContent);
}
