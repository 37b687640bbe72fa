/*
 * Covers writing and reading JSON and CBOR files, parsing text, converting between Qt containers,
 * and looking up values by path. The file tests share a fixture that gives each test its own
 * temporary folder, and they check both the returned error and what a failure leaves in the output
 * argument. The lookup tests need no files: they build documents in memory and walk them by key,
 * by a range of steps, recursively, or with typed steps that can fan out over arrays.
 */
#include <gtest/gtest.h>

#include "vex-json.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// googletest builds a new fixture for each test, so file names may repeat between tests without
// clashing, and the folder is removed with the fixture.
class JsonFiles : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString at(const QString &name) const { return dir.path() + "/" + name; }
    // Writes raw bytes without going through the functions under test. A failed ASSERT_TRUE here
    // ends only this helper, not the test that called it.
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile file(at(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

const QByteArray kBom = "\xEF\xBB\xBF";

} // namespace

TEST_F(JsonFiles, RoundTripsOfEveryContainerThroughJsonAndCbor)
{
    // Includes a null inside the list, since a null could easily be lost on the way through
    // variants or CBOR.
    const QJsonObject object{{"name", "studio"}, {"n", 3}, {"list", QJsonArray{1, "two", QJsonValue::Null}}};
    const QJsonArray array{1, "x", QJsonObject{{"k", true}}};
    QString error;

    for (bool cbor : {false, true}) {
        const QString tag = cbor ? "cbor" : "json";
        // The write and read functions are overloaded, so the cast picks the QJsonObject version.
        // Both branches must have the same pointer type for the conditional to compile.
        auto writeObject =
            cbor ? static_cast<bool (*)(const QString &, const QJsonObject &, QString *)>(&vex_write_json_cbor)
                 : static_cast<bool (*)(const QString &, const QJsonObject &, QString *)>(&vex_write_json);
        auto readObject = cbor ? static_cast<bool (*)(QJsonObject &, const QString &, QString *)>(&vex_read_json_cbor)
                               : static_cast<bool (*)(QJsonObject &, const QString &, QString *)>(&vex_read_json);
        // The "json" and "cbor" folders do not exist yet; the write has to create them.
        ASSERT_TRUE(writeObject(at(tag + "/o"), object, &error)) << error.toStdString();
        QJsonObject readBack;
        ASSERT_TRUE(readObject(readBack, at(tag + "/o"), &error)) << error.toStdString();
        EXPECT_EQ(readBack, object) << tag.toStdString();

        QJsonDocument doc;
        ASSERT_TRUE(cbor ? vex_write_json_cbor(at(tag + "/a"), QJsonDocument(array), &error)
                         : vex_write_json(at(tag + "/a"), QJsonDocument(array), &error));
        ASSERT_TRUE(cbor ? vex_read_json_cbor(doc, at(tag + "/a"), &error)
                         : vex_read_json(doc, at(tag + "/a"), &error));
        EXPECT_EQ(doc.array(), array) << tag.toStdString();

        const QVariantMap map = object.toVariantMap();
        QVariantMap mapBack;
        ASSERT_TRUE(cbor ? vex_write_json_cbor(at(tag + "/m"), map, &error)
                         : vex_write_json(at(tag + "/m"), map, &error));
        ASSERT_TRUE(cbor ? vex_read_json_cbor(mapBack, at(tag + "/m"), &error)
                         : vex_read_json(mapBack, at(tag + "/m"), &error));
        // Variants are converted back to JSON before comparing, so that a difference in number
        // type between the two sides does not count.
        EXPECT_EQ(QJsonObject::fromVariantMap(mapBack), object);

        const QVariantHash hash = object.toVariantHash();
        QVariantHash hashBack;
        ASSERT_TRUE(cbor ? vex_write_json_cbor(at(tag + "/h"), hash, &error)
                         : vex_write_json(at(tag + "/h"), hash, &error));
        ASSERT_TRUE(cbor ? vex_read_json_cbor(hashBack, at(tag + "/h"), &error)
                         : vex_read_json(hashBack, at(tag + "/h"), &error));
        EXPECT_EQ(QJsonObject::fromVariantHash(hashBack), object);

        const QVariantList list = array.toVariantList();
        QVariantList listBack;
        ASSERT_TRUE(cbor ? vex_write_json_cbor(at(tag + "/l"), list, &error)
                         : vex_write_json(at(tag + "/l"), list, &error));
        ASSERT_TRUE(cbor ? vex_read_json_cbor(listBack, at(tag + "/l"), &error)
                         : vex_read_json(listBack, at(tag + "/l"), &error));
        EXPECT_EQ(QJsonArray::fromVariantList(listBack), array);
    }
    // The CBOR file really is CBOR: a map header, not JSON text.
    const QByteArray cborBytes = vex_read_data(at("cbor/o"));
    // The top three bits of the first CBOR byte hold the major type, and 5 is a map: 0xA3 >> 5 is
    // 5, whereas the JSON brace 0x7B gives 3.
    EXPECT_EQ(static_cast<unsigned char>(cborBytes.at(0)) >> 5, 5);
}

TEST_F(JsonFiles, ByteOrderMarkIsSkippedByFileReads)
{
    write("bom.json", kBom + "{\"a\":1}");
    QJsonObject object;
    QString error;
    ASSERT_TRUE(vex_read_json(object, at("bom.json"), &error));
    EXPECT_EQ(object.value("a").toInt(), 1);
    // Two bytes are fewer than the three of the mark, so the check for it must not read past the
    // end. The result also has to replace the earlier content of object.
    write("tiny.json", "{}");
    EXPECT_TRUE(vex_read_json(object, at("tiny.json"), &error));
    EXPECT_TRUE(object.isEmpty());
    // An incomplete mark is ordinary data and stays; a complete mark with nothing after it leaves
    // an empty array.
    EXPECT_EQ(vex_remove_utf8_bom("\xEF\xBB"), QByteArray("\xEF\xBB"));
    EXPECT_EQ(vex_remove_utf8_bom(kBom), QByteArray());
}

TEST_F(JsonFiles, ErrorsAndWhatTheyLeaveBehind)
{
    QString error;
    write("array.json", "[1,2]");
    // The file holds valid JSON of the wrong kind. The read fails and the object keeps what it
    // had.
    QJsonObject object{{"kept", true}};
    EXPECT_FALSE(vex_read_json(object, at("array.json"), &error));
    EXPECT_EQ(error, "error format");
    EXPECT_TRUE(object.value("kept").toBool());

    // Parsing differs from the file reads around it: broken text leaves the document null, not
    // with its old content.
    QJsonDocument doc = QJsonDocument(QJsonObject{{"old", 1}});
    EXPECT_FALSE(vex_parse_json(doc, "{broken", &error));
    EXPECT_TRUE(doc.isNull());

    QVariantMap map;
    EXPECT_FALSE(vex_parse_json(map, "{broken", &error));
    EXPECT_EQ(error, "error format");
    // The same broken text gives the fixed message when parsed into a map, but some other,
    // non-empty message when read from a file.
    write("broken.json", "{broken");
    EXPECT_FALSE(vex_read_json(map, at("broken.json"), &error));
    EXPECT_NE(error, "error format");
    EXPECT_FALSE(error.isEmpty());

    // Refilled because the failed parse above emptied it; a missing file must leave the document
    // alone.
    doc = QJsonDocument(QJsonObject{{"untouched", 1}});
    EXPECT_FALSE(vex_read_json(doc, at("missing.json"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(doc.object().contains("untouched"));

    // A null document has nothing to write, and it is turned down before a file is created.
    EXPECT_FALSE(vex_write_json_cbor(at("null.cbor"), QJsonDocument(), &error));
    EXPECT_EQ(error, "error format");
    EXPECT_FALSE(QFile::exists(at("null.cbor")));

    // A plain file stands where the folder would have to be, so creating the folder fails.
    write("plain", "x");
    EXPECT_FALSE(vex_write_data(at("plain/below.json"), "{}", &error));
    EXPECT_EQ(error, "create file directory failed");

    // 42 is well-formed CBOR but neither a map nor an array, so it cannot become a document.
    write("scalar.cbor", QCborValue(42).toCbor());
    EXPECT_FALSE(vex_read_json_cbor(doc, at("scalar.cbor"), &error));
    EXPECT_EQ(error, "error format");
    // 0xff is the CBOR break code, which is invalid outside a container of indefinite length.
    write("bad.cbor", "\xff\xff");
    QCborValue cbor;
    EXPECT_FALSE(vex_read_cbor(cbor, at("bad.cbor"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(JsonFiles, WriteReplacesContentThroughARename)
{
    QString error;
    ASSERT_TRUE(vex_write_data(at("f/data.bin"), "first, longer content", &error));
    // The second content is shorter than the first, so any bytes left over from the old file would
    // show in the comparison.
    ASSERT_TRUE(vex_write_data(at("f/data.bin"), "second", &error));
    EXPECT_EQ(vex_read_data(at("f/data.bin")), "second");
    QByteArray kept = "kept";
    EXPECT_FALSE(vex_read_data(kept, at("f/none"), &error));
    EXPECT_EQ(kept, "kept");
}

TEST(JsonConverters, ListsStringsAndMaps)
{
    // An element that is not a string becomes an empty one and is not dropped, so positions stay
    // the same as in the array.
    EXPECT_EQ(vex_to_string_list(QJsonArray{"a", 1, "b"}), (QStringList{"a", "", "b"}));
    EXPECT_EQ(vex_to_json_array(QStringList{"a", "b"}), (QJsonArray{"a", "b"}));
    EXPECT_EQ(vex_to_json_array(QString("[1,2]")), (QJsonArray{1, 2}));
    EXPECT_TRUE(vex_to_json_array(QString("{")).isEmpty());
    EXPECT_EQ(vex_to_json_object(QString("{\"k\":\"v\"}")).value("k").toString(), "v");
    EXPECT_EQ(vex_to_json_object(vex_to_string(QJsonObject{{"x", 1}})), (QJsonObject{{"x", 1}}));
    EXPECT_TRUE(vex_to_string(QJsonArray{1}).contains('\n')) << "indented form";
    const QMap<QString, QString> map{{"a", "1"}, {"b", "2"}};
    EXPECT_EQ(vex_hash_to_map(vex_map_to_hash(map)), map);
    // The number is converted to text here, unlike in the string list above, where a number turns
    // into "".
    EXPECT_EQ(vex_hash_to_map(QVariantHash{{"n", 5}}).value("n"), "5");
}

TEST(JsonLookups, ObjectPathsAndRanges)
{
    const QJsonObject root{{"a", QJsonObject{{"b", QJsonObject{{"c", 7}}}, {"n", QJsonValue::Null}}}, {"s", "text"}};
    const QStringList path{"a", "b", "c"};
    // The two numbers are the first step and the end, which is not included. An end of -1 or past
    // the last step means the whole path. With 0 and 2 only "a" and "b" are walked, which gives
    // the object holding "c".
    EXPECT_EQ(vex_get_attr(root, path)->toInt(), 7);
    EXPECT_EQ(vex_get_attr(root, path, 0, -1)->toInt(), 7);
    EXPECT_EQ(vex_get_attr(root, path, 0, 99)->toInt(), 7);
    EXPECT_TRUE(vex_get_attr(root, path, 0, 2)->isObject());
    // An empty range, a start at the end of the path and a negative start all give no value; none
    // of them returns the root itself.
    EXPECT_FALSE(vex_get_attr(root, path, 0, 0).has_value());
    EXPECT_FALSE(vex_get_attr(root, path, 3, -1).has_value());
    EXPECT_FALSE(vex_get_attr(root, path, -1, -1).has_value());
    // "s" holds text, so the path cannot go on below it.
    EXPECT_FALSE(vex_get_attr(root, QStringList{"s", "x"}).has_value());
    EXPECT_FALSE(vex_get_attr(QJsonObject(), QStringList{"a"}).has_value());

    // A key that is present with a null value gives a value that is null, while a missing key
    // gives no value.
    const std::optional<QJsonValue> null = vex_get_attr(root.value("a").toObject(), "n");
    ASSERT_TRUE(null.has_value());
    EXPECT_TRUE(null->isNull());
    EXPECT_FALSE(vex_get_attr(root, "missing").has_value());
}

TEST(JsonLookups, RecursiveFindWithType)
{
    const QJsonObject root{{"id", "top"}, {"inner", QJsonObject{{"deep", QJsonObject{{"id", 5}}}}}};
    EXPECT_EQ(vex_find_attr(root, "id")->toString(), "top");
    // The top-level "id" is a string and the flag for descending is false, so nothing matches.
    // With true the search passes over it and finds the number 5 two levels down.
    EXPECT_FALSE(vex_find_attr(root, "id", false, QJsonValue::Double).has_value());
    EXPECT_EQ(vex_find_attr(root, "id", true, QJsonValue::Double)->toInt(), 5);
    EXPECT_FALSE(vex_find_attr(QJsonObject{{"list", QJsonArray{QJsonObject{{"id", 1}}}}}, "id").has_value())
        << "arrays are not searched";
}

TEST(JsonLookups, TypedStepsAndFanOut)
{
    const QJsonArray three{10, 20, 30};
    struct Case
    {
        qint64 index;
        QList<QJsonValue> expected;
    };
    // An index of -2 takes every element and -1 the last one; from 0 up it is a position. 3 is
    // past the end and -3 has no meaning, so both give nothing.
    const Case cases[] = {{-2, {10, 20, 30}}, {-1, {30}}, {0, {10}}, {2, {30}}, {3, {}}, {-3, {}}};
    for (const Case &c : cases)
        EXPECT_EQ(vex_get_attrs(three, vex_attr_name_t{"[]", c.index}), c.expected) << c.index;
    EXPECT_TRUE(vex_get_attrs(three, vex_attr_name_t{"x", 0}).isEmpty());
    // On an object "[]" is an ordinary key and the index plays no part.
    EXPECT_EQ(vex_get_attr(QJsonObject{{"[]", 1}}, vex_attr_name_t{"[]", 0})->toInt(), 1);

    const QJsonObject doc{
        {"groups", QJsonArray{QJsonObject{{"items", QJsonArray{QJsonObject{{"id", 1}}, QJsonObject{{"id", 2}}}}},
                              QJsonObject{{"items", QJsonArray{QJsonObject{{"id", 3}}}}}, QJsonObject{{"other", 0}}}}};
    // The first -2 yields the three groups. Two of them have "items" and the third drops out
    // without failing the lookup; the second -2 opens both lists, which leaves the ids 1, 2 and 3
    // in document order. vex_get_attr() returns the first of these.
    const QList<vex_attr_name_t> path{{"groups", 0}, {"[]", -2}, {"items", 0}, {"[]", -2}, {"id", 0}};
    EXPECT_EQ(vex_get_attrs(doc, path), (QList<QJsonValue>{1, 2, 3}));
    EXPECT_EQ(vex_get_attr(doc, path)->toInt(), 1);
    EXPECT_TRUE(vex_get_attrs(doc, path, 0, 0).isEmpty());
    EXPECT_TRUE(vex_get_attrs(QJsonValue(), path).isEmpty());
    // The single index is copied to every name of the list.
    const auto names = vex_to_attr_names({"a", "b"}, -1);
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(names[1].name, "b");
    EXPECT_EQ(names[1].index, -1);
}

TEST(JsonLookups, VariantPathsThroughMapsAndHashes)
{
    // Maps and hashes are nested in turn, since each has its own variant type and a step must
    // accept either. A list is not entered by a name.
    const QVariantMap map{{"h", QVariantHash{{"m", QVariantMap{{"v", 9}}}}}, {"l", QVariantList{QVariantMap{}}}};
    EXPECT_EQ(vex_get_attr(map, QStringList{"h", "m", "v"})->toInt(), 9);
    EXPECT_FALSE(vex_get_attr(map, QStringList{"l", "x"}).has_value());
    EXPECT_FALSE(vex_get_attr(map, QStringList{"h", "missing"}).has_value());
    EXPECT_TRUE(vex_get_attr(map, "h").has_value());
    const QVariantHash hash{{"m", QVariantMap{{"h", QVariantHash{{"v", "x"}}}}}};
    EXPECT_EQ(vex_get_attr(hash, QStringList{"m", "h", "v"})->toString(), "x");
    // Keys are matched with case, so "M" does not find "m".
    EXPECT_FALSE(vex_get_attr(hash, QStringList{"M"}).has_value());
}
