// Data objects: layers, order, JSON text and files, safe save and safe load.
#include <gtest/gtest.h>
#include <vex-test-files.h>

#include <rir/platform.h>
#include <rir/rir-data.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using vex::test::readFile;
using vex::test::writeFile;

QString fixturePath()
{
    return QStringLiteral(VEX_TEST_SOURCE_DIR "/tests/fixtures/scene-collection.json");
}

// Lists the keys in the object's own order. rir_data_item_next sets the item to null at the end,
// so a full pass needs no release; leaving the loop early would need rir_data_item_release.
std::vector<std::string> keys(rir_data_t *data)
{
    std::vector<std::string> out;
    for (rir_data_item_t *item = rir_data_first(data); item; rir_data_item_next(&item))
        out.push_back(rir_data_item_get_name(item));
    return out;
}

// The source-record defaults a loader sets before reading a record.
void setSourceDefaults(rir_data_t *source)
{
    rir_data_set_default_double(source, "volume", 1.0);
    rir_data_set_default_double(source, "balance", 0.5);
    rir_data_set_default_int(source, "mixers", 0xFF);
    rir_data_set_default_bool(source, "enabled", true);
    rir_data_set_default_bool(source, "muted", false);
    rir_data_set_default_int(source, "monitoring_type", 0);
    rir_data_set_default_string(source, "versioned_id", "");
}

// Fits setSourceDefaults to the callback shape of rir_data_array_enum; the second parameter is not
// needed.
void applyDefaults(rir_data_t *data, void *)
{
    setSourceDefaults(data);
}

} // namespace

TEST(DataFile, SceneCollectionSurvivesLoadAndSaveByteForByte)
{
    const QByteArray original = readFile(fixturePath());
    // An empty read would turn the byte comparison at the end into a comparison with nothing.
    ASSERT_FALSE(original.isEmpty());

    rir_data_t *data = rir_data_create_from_json_file(fixturePath().toUtf8().constData());
    ASSERT_NE(data, nullptr);

    const std::vector<std::string> expectedTop = {"DesktopAudioDevice1",
                                                  "current_scene",
                                                  "current_program_scene",
                                                  "scene_order",
                                                  "name",
                                                  "sources",
                                                  "groups",
                                                  "transitions",
                                                  "saved_projectors",
                                                  "current_transition",
                                                  "transition_duration",
                                                  "mixer_order",
                                                  "preview_locked",
                                                  "scaling_enabled",
                                                  "scaling_level",
                                                  "scaling_off_x",
                                                  "scaling_off_y",
                                                  "modules",
                                                  "resolution",
                                                  "version",
                                                  "sceneitemMaps",
                                                  "chatTemplate",
                                                  "fromSceneTemplate"};
    // Compares vectors, so the order of the keys counts as well as their presence.
    EXPECT_EQ(keys(data), expectedTop);

    // Defaults answer reads of absent keys but are never written.
    rir_data_array_t *sources = rir_data_get_array(data, "sources");
    ASSERT_NE(sources, nullptr);
    // Every source gets its defaults before the save. If the writer let one of them through, the
    // byte comparison with the fixture would fail.
    rir_data_array_enum(sources, applyDefaults, nullptr);
    rir_data_t *image = rir_data_array_item(sources, 1);
    ASSERT_NE(image, nullptr);
    EXPECT_STREQ(rir_data_get_string(image, "name"), "Logo");
    // This record has no volume of its own, so the 1.0 read next can only come from the default
    // layer. The camera below stores one, and there the stored value wins over the same default.
    EXPECT_FALSE(rir_data_has_user_value(image, "volume"));
    EXPECT_DOUBLE_EQ(rir_data_get_double(image, "volume"), 1.0);
    EXPECT_EQ(rir_data_get_int(image, "mixers"), 0xFF);
    rir_data_t *camera = rir_data_array_item(sources, 2);
    EXPECT_DOUBLE_EQ(rir_data_get_double(camera, "volume"), 0.7079457843841379);
    EXPECT_EQ(rir_data_get_int(camera, "sync"), -250000000);
    EXPECT_TRUE(rir_data_get_bool(camera, "muted"));
    rir_data_release(camera);
    rir_data_release(image);
    rir_data_array_release(sources);

    QTemporaryDir dir;
    const QString out = dir.filePath("collection.json");
    ASSERT_TRUE(rir_data_save_json_pretty_safe(data, out.toUtf8().constData(), "tmp", "bak"));
    // Covers indentation, number text and key order at once, because the file must equal the
    // fixture and not merely parse to the same values.
    EXPECT_EQ(readFile(out), original);

    // The compact text of a reload is the compact text of the first load.
    const std::string compact = rir_data_get_json(data);
    rir_data_t *again = rir_data_create_from_json_file(out.toUtf8().constData());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(std::string(rir_data_get_json(again)), compact);
    rir_data_release(again);
    rir_data_release(data);
}

TEST(DataLayers, UserDefaultAndAutoselectAreSeparate)
{
    rir_data_t *data = rir_data_create();
    rir_data_set_default_int(data, "int", 5);
    rir_data_set_autoselect_int(data, "int", 7);
    rir_data_set_default_string(data, "str", "default");
    rir_data_set_default_bool(data, "flag", true);
    rir_data_set_default_double(data, "num", 2.5);

    // With no user value, a plain read falls back to the default 5. The autoselect 7 answers only
    // its own getter and never a plain read, and neither layer shows up in the JSON text.
    EXPECT_EQ(rir_data_get_int(data, "int"), 5);
    EXPECT_EQ(rir_data_get_autoselect_int(data, "int"), 7);
    EXPECT_FALSE(rir_data_has_user_value(data, "int"));
    EXPECT_TRUE(rir_data_has_default_value(data, "int"));
    EXPECT_TRUE(rir_data_has_autoselect_value(data, "int"));
    EXPECT_STREQ(rir_data_get_json(data), "{}");

    // User values hide the defaults without changing them: "int" now reads 9 while its default
    // still reads 5. "num" gets no user value, so it keeps reading 2.5 and stays out of the plain
    // JSON.
    rir_data_set_int(data, "int", 9);
    rir_data_set_string(data, "str", "user");
    rir_data_set_bool(data, "flag", false);
    EXPECT_EQ(rir_data_get_int(data, "int"), 9);
    EXPECT_EQ(rir_data_get_default_int(data, "int"), 5);
    EXPECT_STREQ(rir_data_get_string(data, "str"), "user");
    EXPECT_STREQ(rir_data_get_default_string(data, "str"), "default");
    EXPECT_FALSE(rir_data_get_bool(data, "flag"));
    EXPECT_DOUBLE_EQ(rir_data_get_double(data, "num"), 2.5);
    EXPECT_STREQ(rir_data_get_json(data), "{\"int\":9,\"str\":\"user\",\"flag\":false}");

    // The merged text takes the user value where there is one and the default elsewhere, so only
    // "num" is filled in from the defaults.
    EXPECT_STREQ(rir_data_get_json_with_defaults(data), "{\"int\":9,\"str\":\"user\",\"flag\":false,\"num\":2.5}");
    rir_data_t *defaults = rir_data_get_defaults(data);
    EXPECT_STREQ(rir_data_get_json(defaults), "{\"int\":5,\"str\":\"default\",\"flag\":true,\"num\":2.5}");
    rir_data_release(defaults);

    // Removes just the user layer, so the read drops back from 9 to the default 5.
    rir_data_unset_user_value(data, "int");
    EXPECT_EQ(rir_data_get_int(data, "int"), 5);

    // clear drops user values and keeps the defaults.
    rir_data_clear(data);
    EXPECT_STREQ(rir_data_get_json(data), "{}");
    EXPECT_STREQ(rir_data_get_string(data, "str"), "default");

    // Absent keys and wrong types read as neutral values.
    EXPECT_STREQ(rir_data_get_string(data, "missing"), "");
    // The string is not parsed as a number; a read of the wrong type gives 0, and asking a number
    // for an object gives null.
    EXPECT_EQ(rir_data_get_int(data, "str"), 0);
    EXPECT_EQ(rir_data_get_obj(data, "int"), nullptr);
    EXPECT_EQ(rir_data_get_array(data, "missing"), nullptr);
    rir_data_release(data);
}

TEST(DataLayers, NumbersKeepTheirKindAndConvertOnRead)
{
    // One number text with the kind it must be stored as and the values both typed reads must
    // return.
    struct Case
    {
        const char *json;
        enum rir_data_number_type kind;
        long long asInt;
        double asDouble;
    };
    // Reading a double as an integer cuts towards zero, so -2.75 gives -2. 9007199254740993 is
    // 2^53 + 1: exact as an integer, but a double cannot hold it and the read gives
    // 9007199254740992. An implementation that kept all numbers as doubles would fail on that row.
    const Case cases[] = {
        {"{\"v\":3}", RIR_DATA_NUM_INT, 3, 3.0},
        {"{\"v\":3.0}", RIR_DATA_NUM_DOUBLE, 3, 3.0},
        {"{\"v\":-2.75}", RIR_DATA_NUM_DOUBLE, -2, -2.75},
        {"{\"v\":9007199254740993}", RIR_DATA_NUM_INT, 9007199254740993LL, 9007199254740992.0},
        {"{\"v\":-9223372036854775808}", RIR_DATA_NUM_INT, INT64_MIN, -9223372036854775808.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        rir_data_t *data = rir_data_create_from_json(c.json);
        ASSERT_NE(data, nullptr);
        rir_data_item_t *item = rir_data_item_byname(data, "v");
        EXPECT_EQ(rir_data_item_gettype(item), RIR_DATA_NUMBER);
        EXPECT_EQ(rir_data_item_numtype(item), c.kind);
        rir_data_item_release(&item);
        EXPECT_EQ(rir_data_get_int(data, "v"), c.asInt);
        EXPECT_DOUBLE_EQ(rir_data_get_double(data, "v"), c.asDouble);
        // The text must come back unchanged, so 3.0 may not shrink to 3: the number kind decides
        // how it is written.
        EXPECT_STREQ(rir_data_get_json(data), c.json);
        rir_data_release(data);
    }
}

TEST(DataOrder, KeysKeepInsertionOrder)
{
    rir_data_t *data = rir_data_create();
    rir_data_set_string(data, "zeta", "1");
    rir_data_set_int(data, "alpha", 2);
    rir_data_set_default_int(data, "mid", 0); // a default alone holds the place of its key
    rir_data_set_bool(data, "beta", true);
    rir_data_set_int(data, "mid", 4);
    rir_data_set_string(data, "zeta", "again"); // a new value keeps the place
    EXPECT_STREQ(rir_data_get_json(data), "{\"zeta\":\"again\",\"alpha\":2,\"mid\":4,\"beta\":true}");

    // Erasing gives up the place of the key, unlike overwriting it. Set again, "zeta" moves from
    // the front to the end.
    rir_data_erase(data, "zeta");
    rir_data_set_string(data, "zeta", "last");
    EXPECT_STREQ(rir_data_get_json(data), "{\"alpha\":2,\"mid\":4,\"beta\":true,\"zeta\":\"last\"}");
    EXPECT_STREQ(rir_data_get_last_json(data), "{\"alpha\":2,\"mid\":4,\"beta\":true,\"zeta\":\"last\"}");
    rir_data_release(data);
}

TEST(DataObjects, ApplyCopiesDeeplyAndOverwrites)
{
    // Holds each shape the copy has to handle: a number, a nested object, an array of objects, an
    // array of mixed values with a null in it, and a plain null.
    rir_data_t *source = rir_data_create_from_json(
        "{\"a\":1,\"nested\":{\"x\":\"one\"},\"list\":[{\"k\":1},{\"k\":2}],\"raw\":[\"s\",3,null],\"n\":null}");
    ASSERT_NE(source, nullptr);
    rir_data_t *target = rir_data_create_from_json("{\"keep\":true,\"a\":0}");
    rir_data_apply(target, source);
    // "a" changes from 0 to 1 but stays behind "keep", where the target had it; the keys new to
    // the target follow in the order of the source.
    EXPECT_STREQ(rir_data_get_json(target), "{\"keep\":true,\"a\":1,\"nested\":{\"x\":\"one\"},\"list\":[{\"k\":1},"
                                            "{\"k\":2}],\"raw\":[\"s\",3,null],\"n\":null}");

    // The copy is independent of the source.
    rir_data_t *nested = rir_data_get_obj(source, "nested");
    // Changes the source through a nested reference. If the target had only shared the child
    // object, it would now read "changed".
    rir_data_set_string(nested, "x", "changed");
    rir_data_release(nested);
    rir_data_array_t *list = rir_data_get_array(source, "list");
    // The same check for arrays: the source list shrinks to one entry while the target must still
    // count two.
    rir_data_array_erase(list, 0);
    rir_data_array_release(list);
    rir_data_t *copied = rir_data_get_obj(target, "nested");
    EXPECT_STREQ(rir_data_get_string(copied, "x"), "one");
    rir_data_release(copied);
    rir_data_array_t *copiedList = rir_data_get_array(target, "list");
    EXPECT_EQ(rir_data_array_count(copiedList), 2u);
    rir_data_array_release(copiedList);

    rir_data_release(source);
    rir_data_release(target);
}

TEST(DataObjects, ChildObjectsOutliveTheirParentByReference)
{
    rir_data_t *parent = rir_data_create_from_json("{\"child\":{\"v\":1},\"items\":[{\"i\":0}]}");
    // Each getter hands out a reference of its own, which is why the child and the array can be
    // read after the parent is released, and why each of them needs its own release at the end.
    rir_data_t *child = rir_data_get_obj(parent, "child");
    rir_data_array_t *items = rir_data_get_array(parent, "items");
    rir_data_item_t *item = rir_data_item_byname(parent, "child");
    rir_data_release(parent); // the item reference keeps the parent alive
    EXPECT_STREQ(rir_data_item_get_name(item), "child");
    // Takes the address of the pointer so that it can clear it. This was the last reference to the
    // parent held by the test; the child and the array are read afterwards.
    rir_data_item_release(&item);
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(rir_data_get_int(child, "v"), 1);
    rir_data_t *first = rir_data_array_item(items, 0);
    EXPECT_EQ(rir_data_get_int(first, "i"), 0);
    // An index past the end gives null.
    EXPECT_EQ(rir_data_array_item(items, 5), nullptr);
    rir_data_release(first);
    rir_data_array_release(items);
    rir_data_release(child);
}

TEST(DataObjects, ItemsIterateAndRemoveInOrder)
{
    rir_data_t *data = rir_data_create_from_json("{\"a\":1,\"b\":2,\"c\":3}");
    rir_data_item_t *item = rir_data_item_byname(data, "b");
    // Removes the entry from its object and clears the pointer, so no separate item release
    // follows.
    rir_data_item_remove(&item);
    EXPECT_EQ(item, nullptr);
    EXPECT_EQ(keys(data), (std::vector<std::string>{"a", "c"}));

    item = rir_data_first(data);
    // Replaces the number by a string in place. The item stays usable for stepping on, and the key
    // keeps its position.
    rir_data_item_set_string(&item, "text");
    // Goes from "a" straight to "c", as "b" was removed. The next step finds nothing, returns
    // false and clears the item.
    EXPECT_TRUE(rir_data_item_next(&item));
    EXPECT_EQ(rir_data_item_get_int(item), 3);
    EXPECT_FALSE(rir_data_item_next(&item));
    EXPECT_EQ(item, nullptr);
    EXPECT_STREQ(rir_data_get_json(data), "{\"a\":\"text\",\"c\":3}");
    rir_data_release(data);
}

TEST(DataJson, RejectsTextThatIsNotAnObject)
{
    // Valid JSON is not enough: arrays, strings and null are refused because the root must be an
    // object. The last case starts with a complete object and is still refused for the text after
    // it.
    const char *cases[] = {"", "{", "[1,2]", "\"text\"", "{\"a\":}", "null", "{\"a\":1} trailing"};
    for (const char *text : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(rir_data_create_from_json(text), nullptr);
    }
    EXPECT_EQ(rir_data_create_from_json(nullptr), nullptr);

    // Nesting: a deep but sane document loads; an absurdly deep one is refused, not a crash.
    auto nested = [](int depth) {
        std::string text = "{\"a\":";
        // Even levels open an array and odd levels an object, so depth 2 gives {"a":[{"b":1}]}.
        // The second loop runs backwards to close them in the opposite order.
        for (int i = 0; i < depth; ++i)
            text += i % 2 ? "{\"b\":" : "[";
        text += "1";
        for (int i = depth - 1; i >= 0; --i)
            text += i % 2 ? "}" : "]";
        return text + "}";
    };
    rir_data_t *deep = rir_data_create_from_json(nested(400).c_str());
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(std::string(rir_data_get_json(deep)), nested(400));
    rir_data_release(deep);
    // The result must be null, which means the parser needs a depth limit somewhere between the
    // two documents rather than recursion that runs until the stack ends.
    EXPECT_EQ(rir_data_create_from_json(nested(200000).c_str()), nullptr);
}

TEST(DataJson, PrettyTextUsesFourSpaces)
{
    rir_data_t *data = rir_data_create_from_json("{\"a\":{\"b\":[1,{}]},\"e\":[]}");
    // Empty objects and arrays stay on one line, array elements get a line each, and no line break
    // follows the last brace.
    EXPECT_STREQ(
        rir_data_get_json_pretty(data),
        "{\n    \"a\": {\n        \"b\": [\n            1,\n            {}\n        ]\n    },\n    \"e\": []\n}");
    rir_data_release(data);
}

TEST(DataFrameRate, RateOrOptionInAnItem)
{
    rir_data_t *data = rir_data_create();
    media_frames_per_second fps{};
    // Starts as a non-null pointer, so that the null check after the failed read proves the call
    // cleared it.
    const char *option = "stale";

    EXPECT_FALSE(rir_data_get_frames_per_second(data, "fps", &fps, &option));
    EXPECT_EQ(option, nullptr);

    // 30000/1001 is no whole number; the rate is kept as two integers, so both come back exactly.
    rir_data_set_frames_per_second(data, "fps", media_frames_per_second{30000, 1001}, nullptr);
    rir_data_item_t *item = rir_data_item_byname(data, "fps");
    ASSERT_TRUE(rir_data_item_get_frames_per_second(item, &fps, &option));
    EXPECT_EQ(fps.numerator, 30000u);
    EXPECT_EQ(fps.denominator, 1001u);
    EXPECT_EQ(option, nullptr);

    // Given an option, the item holds that text in place of a rate. The read then returns false
    // although something is stored, so a caller has to look at the option before it takes false
    // for "absent".
    rir_data_item_set_frames_per_second(&item, media_frames_per_second{}, "match");
    EXPECT_FALSE(rir_data_item_get_frames_per_second(item, &fps, &option));
    EXPECT_STREQ(option, "match");

    // A zero rate is stored as given and reads back as not valid.
    rir_data_item_set_frames_per_second(&item, media_frames_per_second{0, 1}, nullptr);
    // The outputs are filled even though the result is false: 0 and 1 replace what fps held
    // before. Callers must go by the return value and not by a changed fps.
    EXPECT_FALSE(rir_data_item_get_frames_per_second(item, &fps, &option));
    EXPECT_EQ(fps.numerator, 0u);
    EXPECT_EQ(fps.denominator, 1u);

    EXPECT_FALSE(rir_data_item_get_autoselect_frames_per_second(item, &fps, nullptr));
    rir_data_item_release(&item);

    rir_data_t *autoselect = rir_data_create();
    // An autoselect rate is an object with the same two keys as a stored rate, so it can be built
    // by hand and attached.
    rir_data_set_int(autoselect, "numerator", 60);
    rir_data_set_int(autoselect, "denominator", 1);
    rir_data_set_autoselect_obj(data, "fps", autoselect);
    rir_data_release(autoselect);
    EXPECT_TRUE(rir_data_has_autoselect_value(data, "fps"));
    item = rir_data_item_byname(data, "fps");
    ASSERT_TRUE(rir_data_item_get_autoselect_frames_per_second(item, &fps, nullptr));
    EXPECT_EQ(fps.numerator, 60u);
    rir_data_item_release(&item);

    // The autoselect rate of 60 is not written; only the user layer, still the zero rate, appears.
    EXPECT_STREQ(rir_data_get_json(data), "{\"fps\":{\"numerator\":0,\"denominator\":1}}");
    rir_data_release(data);
}

// Shared ground for the tests that write files. GoogleTest builds a new fixture for each test, so
// each one starts in an empty folder of its own, which is removed with the fixture.
class DataSafeSave : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath("scene.json"); }
    std::string pathText() const { return path().toStdString(); }

    // Builds an object whose marker tells the saves apart and whose padding sets the size of the
    // file, so a test can make a write take longer. The caller owns the result. Entries and array
    // are released here once they are handed over, as the containers hold references of their own.
    static rir_data_t *withMarker(const char *marker, int padding)
    {
        rir_data_t *data = rir_data_create();
        rir_data_set_string(data, "marker", marker);
        rir_data_array_t *array = rir_data_array_create();
        for (int i = 0; i < padding; ++i) {
            rir_data_t *entry = rir_data_create();
            rir_data_set_int(entry, "index", i);
            rir_data_set_string(entry, "text", "padding padding padding padding padding padding");
            rir_data_array_push_back(array, entry);
            rir_data_release(entry);
        }
        rir_data_set_array(data, "entries", array);
        rir_data_array_release(array);
        return data;
    }

    static std::string markerOf(rir_data_t *data) { return data ? rir_data_get_string(data, "marker") : "<none>"; }
};

TEST_F(DataSafeSave, KeepsTheOldFileAsBackupAndLeavesNoTemporaryFile)
{
    rir_data_t *first = withMarker("first", 1);
    rir_data_t *second = withMarker("second", 1);
    ASSERT_TRUE(rir_data_save_json_safe(first, pathText().c_str(), "tmp", "bak"));
    EXPECT_FALSE(QFile::exists(path() + ".bak")); // nothing to back up the first time
    ASSERT_TRUE(rir_data_save_json_safe(second, pathText().c_str(), "tmp", "bak"));

    rir_data_t *current = rir_data_create_from_json_file(pathText().c_str());
    rir_data_t *backup = rir_data_create_from_json_file((pathText() + ".bak").c_str());
    EXPECT_EQ(markerOf(current), "second");
    EXPECT_EQ(markerOf(backup), "first");
    EXPECT_FALSE(QFile::exists(path() + ".tmp"));

    // The new file keeps the permissions of the one it replaces.
    ASSERT_TRUE(QFile::setPermissions(path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_TRUE(rir_data_save_json_safe(first, pathText().c_str(), "tmp", nullptr));
    struct stat info;
    ASSERT_EQ(stat(pathText().c_str(), &info), 0);
    // The mask drops the file type bits and leaves the permissions. Reading and writing for the
    // owner alone is 0600, narrower than what a new file gets under a common umask, so a
    // replacement that did not copy the mode would show here.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Without a backup extension the old backup stays as it was.
    rir_data_t *third = withMarker("third", 1);
    // Here the extension has its leading dot, while the saves above pass it without one; both
    // forms are accepted.
    ASSERT_TRUE(rir_data_save_json_pretty_safe(third, pathText().c_str(), ".tmp", nullptr));
    rir_data_t *stillBackup = rir_data_create_from_json_file((pathText() + ".bak").c_str());
    EXPECT_EQ(markerOf(stillBackup), "first");

    for (rir_data_t *data : {first, second, third, current, backup, stillBackup})
        rir_data_release(data);
}

TEST_F(DataSafeSave, ReportsAFailedWriteAndLeavesTheFileAlone)
{
    rir_data_t *data = withMarker("new", 1);
    const std::string missingFolder = dir.filePath("no/such/folder/scene.json").toStdString();
    // Neither kind of save creates missing folders; both report false.
    EXPECT_FALSE(rir_data_save_json_safe(data, missingFolder.c_str(), "tmp", "bak"));
    EXPECT_FALSE(rir_data_save_json(data, missingFolder.c_str()));

    // A folder in the place of the file: the rename fails, the folder stays.
    ASSERT_TRUE(QDir().mkpath(path()));
    EXPECT_FALSE(rir_data_save_json_safe(data, pathText().c_str(), "tmp", nullptr));
    EXPECT_TRUE(QFileInfo(path()).isDir());
    // The temporary file was already written when the rename failed, so the failure path has to
    // remove it as well.
    EXPECT_FALSE(QFile::exists(path() + ".tmp"));
    rir_data_release(data);
}

TEST_F(DataSafeSave, BrokenFileLoadsFromItsBackup)
{
    rir_data_t *good = withMarker("good", 3);
    rir_data_t *newer = withMarker("newer", 3);
    ASSERT_TRUE(rir_data_save_json_safe(good, pathText().c_str(), "tmp", "bak"));
    // The second save moves "good" into the backup and makes "newer" the main file, so the marker
    // alone tells which of the two a load has read.
    ASSERT_TRUE(rir_data_save_json_safe(newer, pathText().c_str(), "tmp", "bak"));

    // A damaged main file: cut in half.
    QByteArray content = readFile(path());
    // Half of the text lacks its closing brackets, so the parser must refuse it rather than return
    // the part it could read.
    writeFile(path(), content.left(content.size() / 2));
    EXPECT_EQ(rir_data_create_from_json_file(pathText().c_str()), nullptr);

    struct Case
    {
        const char *ext;
        const char *expected;
    };
    // The backup extension works with and without its dot. Null means no fallback, and "other"
    // names a file that does not exist; both give no object.
    const Case cases[] = {{"bak", "good"}, {".bak", "good"}, {nullptr, "<none>"}, {"other", "<none>"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ext ? c.ext : "(null)");
        rir_data_t *loaded = rir_data_create_from_json_file_safe(pathText().c_str(), c.ext);
        EXPECT_EQ(markerOf(loaded), c.expected);
        // In the last two cases loaded is null, so this line relies on rir_data_release accepting
        // null.
        rir_data_release(loaded);
    }

    // A missing main file falls back too; a good main file never reads the backup.
    QFile::remove(path());
    rir_data_t *fromBackup = rir_data_create_from_json_file_safe(pathText().c_str(), "bak");
    EXPECT_EQ(markerOf(fromBackup), "good");
    // Passing no backup extension leaves "good" in the backup. The two files differ again, and
    // "newer" below can only come from the main file.
    ASSERT_TRUE(rir_data_save_json_safe(newer, pathText().c_str(), "tmp", nullptr));
    rir_data_t *main = rir_data_create_from_json_file_safe(pathText().c_str(), "bak");
    EXPECT_EQ(markerOf(main), "newer");

    for (rir_data_t *data : {good, newer, fromBackup, main})
        rir_data_release(data);
}

// A writer killed right after each step of a safe save leaves the file and its backup whole,
// and the next save leaves neither a temporary file nor a prepared backup behind.
TEST_F(DataSafeSave, AWriterKilledAfterAnyStepLeavesTheFileAndItsBackup)
{
    // These must match the texts the safe save passes to its hook. With a name that never comes,
    // the child would finish the save and exit with 3, and the signal check below would fail.
    static const char *const steps[] = {"temporary written", "backup prepared", "backup in place", "file in place"};
    for (const char *step : steps) {
        SCOPED_TRACE(step);
        rir_data_t *first = withMarker("first", 1);
        rir_data_t *second = withMarker("second", 1);
        ASSERT_TRUE(rir_data_save_json_safe(first, pathText().c_str(), "tmp", "bak"));
        ASSERT_TRUE(rir_data_save_json_safe(second, pathText().c_str(), "tmp", "bak"));
        rir_data_release(first);
        rir_data_release(second);

        // Static so that the hook, a lambda without captures, can read it. It is assigned in every
        // round, as the initializer runs only once, and before fork, so that the child's copy of
        // memory holds the step.
        static const char *killAt = nullptr;
        killAt = step;
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Installed after fork and only in the child, so the saves of the parent never meet
            // it. The comparison goes through std::string and thus compares the text, not the
            // pointers.
            os_set_safe_save_step_hook([](const char *done) {
                if (std::string(done) == killAt)
                    raise(SIGKILL);
            });
            rir_data_t *third = withMarker("third", 1000);
            rir_data_save_json_safe(third, pathText().c_str(), "tmp", "bak");
            // Ends the child without exit handlers and without flushing buffers copied from the
            // parent. Returning instead would let the child's copy of the fixture delete the
            // folder the parent still uses.
            _exit(3); // the step never came
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Makes sure the child really died at the step; otherwise the checks below would only look
        // at a completed save.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the save passed " << step;

        rir_data_t *current = rir_data_create_from_json_file(pathText().c_str());
        rir_data_t *backup = rir_data_create_from_json_file((pathText() + ".bak").c_str());
        ASSERT_NE(current, nullptr);
        ASSERT_NE(backup, nullptr) << "the backup went missing";
        // Before the files are swapped the pair is "second" with backup "first"; after both swaps
        // it is "third" with backup "second". One check fits all four steps because either
        // neighbour is allowed, but never a missing or cut file.
        EXPECT_TRUE(markerOf(current) == "second" || markerOf(current) == "third") << markerOf(current);
        EXPECT_TRUE(markerOf(backup) == "first" || markerOf(backup) == "second") << markerOf(backup);
        rir_data_release(current);
        rir_data_release(backup);

        rir_data_t *fourth = withMarker("fourth", 1);
        ASSERT_TRUE(rir_data_save_json_safe(fourth, pathText().c_str(), "tmp", "bak"));
        rir_data_release(fourth);
        EXPECT_FALSE(QFile::exists(path() + ".tmp"));
        EXPECT_FALSE(QFile::exists(path() + ".bak.new"));
        // Clears both files so that the next round starts from nothing; otherwise its first save
        // would turn "fourth" into a backup.
        QFile::remove(path());
        QFile::remove(path() + ".bak");
    }
}

TEST_F(DataSafeSave, InterruptedSaveLeavesTheOldOrTheNewFile)
{
    rir_data_t *old = withMarker("old", 1);
    ASSERT_TRUE(rir_data_save_json_safe(old, pathText().c_str(), "tmp", "bak"));
    rir_data_release(old);

    // A child process saves a large object over and over and is killed at varying moments,
    // some of them in the middle of a write. The file must always parse as one whole save.
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // With 20000 entries a save takes long enough for a kill to fall into the middle of a
            // write.
            rir_data_t *data = withMarker("new", 20000);
            for (;;)
                rir_data_save_json_safe(data, pathText().c_str(), "tmp", "bak");
        }
        // The delay grows by 3 ms a round, from 0 in the first to 33 ms in the last. In an early
        // round the child may die before it has replaced anything, which is why "old" is allowed
        // below.
        usleep(static_cast<useconds_t>(round * 3000));
        kill(child, SIGKILL);
        int status = 0;
        // Waits until the child is gone, so that nothing is still writing when the file is read,
        // and no zombie process is left.
        waitpid(child, &status, 0);

        rir_data_t *loaded = rir_data_create_from_json_file(pathText().c_str());
        ASSERT_NE(loaded, nullptr) << "the file is not one whole save";
        const std::string marker = markerOf(loaded);
        EXPECT_TRUE(marker == "old" || marker == "new") << marker;
        if (marker == "new") {
            rir_data_array_t *entries = rir_data_get_array(loaded, "entries");
            // The marker is set before the entries, so on its own it says little about the rest;
            // the full count shows that the whole array arrived.
            EXPECT_EQ(rir_data_array_count(entries), 20000u);
            rir_data_array_release(entries);
        }
        rir_data_release(loaded);
    }
    // A stale temporary file from a killed save does not stop the next one.
    rir_data_t *last = withMarker("last", 1);
    // The rounds above remove nothing between them, so this save may find leftovers of several
    // killed ones and must still succeed.
    EXPECT_TRUE(rir_data_save_json_safe(last, pathText().c_str(), "tmp", "bak"));
    rir_data_t *loaded = rir_data_create_from_json_file(pathText().c_str());
    EXPECT_EQ(markerOf(loaded), "last");
    rir_data_release(loaded);
    rir_data_release(last);
}
