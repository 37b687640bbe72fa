// The scene-collection file: a writer killed at any moment leaves the old
// or the new collection; unreadable files are reported and left alone; a
// collection of scenes and sources loads back to the same file; a remigrating
// load strips relative positions and flagged sources of missing modules go; the virtual
// camera's and the previews' keys read their older forms and write back.
#include "collection-file.h"

#include <gtest/gtest.h>

#include <rir/rir-module.h>
#include <rir/rir-scene.h>
#include <rir/rir.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include "vex-bundle-module.h"
// After <csignal>: the core's own signal.h, reached through these headers, would hide the system one.
#include "collection-load.h"

// Tests saving and loading of scene collections at two levels. At the file level, generated data
// goes through vex_collection_write and vex_collection_read; one test starts this same program
// again as a separate writer, kills it over and over, and judges what is left by the generation
// number stamped into the data. At the live level, tests start the core, build or load scenes and
// sources, clear them and look them up by name. Each live test starts and shuts down the core
// itself, and releases the references it holds before the shutdown. The camera and preview checks
// work on plain data objects and start no core.
extern char **environ;

namespace {

// Reads bytes unchanged, so comparisons are exact. A missing file gives an empty string just as an
// empty file does, which is why callers check existence separately.
std::string read_text(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream is closed at the end of the statement, so the text is in the file before
// the function returns.
void write_text(const std::string &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A collection large enough that writing it takes a while: generation g
// has g + 1 sources, each tagged with g.
rir_data_t *generation(int g)
{
    rir_data_t *data = rir_data_create();
    rir_data_array_t *sources = rir_data_array_create();
    // The bound is inclusive, so there are g % 50 + 401 sources: 401 for generation 0, 450 for
    // generation 49, and 401 again for generation 50. complete() relies on the same formula, so
    // change both together.
    for (int i = 0; i <= g % 50 + 400; ++i) {
        rir_data_t *source = rir_data_create();
        rir_data_set_string(source, "name", ("source " + std::to_string(i)).c_str());
        rir_data_set_int(source, "generation", g);
        rir_data_set_string(source, "padding", std::string(200, char('a' + g % 26)).c_str());
        rir_data_array_push_back(sources, source);
        // The array keeps its own reference, so only the local one is dropped here.
        rir_data_release(source);
    }
    rir_data_set_array(data, "sources", sources);
    rir_data_set_int(data, "generation", g);
    // Stored beside the array so that a reader can compare the number of sources intended with the
    // number found.
    rir_data_set_int(data, "count", int(rir_data_array_count(sources)));
    rir_data_array_release(sources);
    return data;
}

// The generation that reading the collection gives now (-1: none).
long long saved_generation(const std::string &path)
{
    // The -1 for unreadable data is below every real generation, so the kill test's wait loop
    // simply goes on polling when it gets it.
    VEXCollectionRead read = vex_collection_read(path);
    if (!read.data)
        return -1;
    const long long g = rir_data_get_int(read.data, "generation");
    rir_data_release(read.data);
    return g;
}

// A complete collection of one generation: every source carries it.
bool complete(rir_data_t *data)
{
    // Three things must agree: the stored count, the count that follows from the generation, and
    // the tag in each source. The tags are needed because generations 0 and 50 both have 401
    // sources, so counts alone could not tell a mixture of the two from a whole collection.
    const long long g = rir_data_get_int(data, "generation");
    rir_data_array_t *sources = rir_data_get_array(data, "sources");
    if (!sources)
        return false;
    bool ok = (long long)rir_data_array_count(sources) == rir_data_get_int(data, "count") &&
              rir_data_array_count(sources) == size_t(g % 50 + 401);
    // The first wrong tag ends the loop, but its item is still released, and the array is released
    // after the loop either way.
    for (size_t i = 0; ok && i < rir_data_array_count(sources); ++i) {
        rir_data_t *source = rir_data_array_item(sources, i);
        ok = rir_data_get_int(source, "generation") == g;
        rir_data_release(source);
    }
    rir_data_array_release(sources);
    return ok;
}

} // namespace

// The writer of the kill test: saves generation after generation until killed.
TEST(CollectionFile, WriterChild)
{
    // In an ordinary run the variable is unset and the test skips itself. The kill test sets this
    // variable and the start generation together.
    const char *path = std::getenv("VEX_COLLECTION_WRITER");
    if (!path)
        GTEST_SKIP() << "run by KilledWriterLeavesOldOrNewCollection";
    // The loop has no end condition, so only a signal stops it. Starting above the last generation
    // the parent saw lets the parent recognise a new save by its number.
    for (int g = std::atoi(std::getenv("VEX_COLLECTION_GENERATION"));; ++g) {
        rir_data_t *data = generation(g);
        vex_collection_write(data, path);
        rir_data_release(data);
    }
}

// Each round starts a writer, waits for its first new save, kills it after a random delay and
// reads what remains. The generation found becomes the floor for the next round, so a step back to
// older data shows up.
TEST(CollectionFile, KilledWriterLeavesOldOrNewCollection)
{
    QTemporaryDir dir;
    const std::string path = dir.filePath("Untitled.json").toStdString();
    rir_data_t *first = generation(0);
    ASSERT_TRUE(vex_collection_write(first, path));
    rir_data_release(first);

    char self[4096];
    // The child is this same executable. readlink does not terminate the string, so one byte of
    // the buffer is kept free for the zero added below.
    const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
    ASSERT_GT(length, 0);
    self[length] = '\0';

    // The fixed seed repeats the same delays in each run, though where in a save the kill lands
    // still depends on the machine.
    std::mt19937 random(12345);
    // Microseconds: the kill comes between 0 and 0.21 s after the first new save was seen.
    std::uniform_int_distribution<int> delayUs(0, 210000);
    long long lastGeneration = 0;
    int backups = 0;
    for (int kill = 0; kill < 220; ++kill) {
        // Both strings must live until posix_spawn has been called, because the environment array
        // holds only pointers into them. The loop variable named kill hides the system function,
        // hence the :: in the calls below.
        const std::string writerEnv = "VEX_COLLECTION_WRITER=" + path;
        const std::string generationEnv = "VEX_COLLECTION_GENERATION=" + std::to_string(lastGeneration + 1);
        std::vector<char *> env;
        // The child gets the whole environment of the parent plus the two variables; the array
        // must end with a null pointer.
        for (char **e = environ; *e; ++e)
            env.push_back(*e);
        env.push_back(const_cast<char *>(writerEnv.c_str()));
        env.push_back(const_cast<char *>(generationEnv.c_str()));
        env.push_back(nullptr);
        // Limits the child to the writer test, so it does not run the kill test and start children
        // of its own.
        const char *filter = "--gtest_filter=CollectionFile.WriterChild";
        char *argv[] = {self, const_cast<char *>(filter), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, self, nullptr, nullptr, argv, env.data()), 0);
        // Once the writer has saved (a busy machine starts it slowly), it dies at a random moment
        // of its next saves.
        for (int waited = 0; saved_generation(path) <= lastGeneration; ++waited) {
            // The writer must be killed before the assertion below fails, since that assertion
            // leaves the test and the endless writer would keep running.
            if (waited == 30000)
                ::kill(pid, SIGKILL);
            ASSERT_LT(waited, 30000) << "kill " << kill << ": the writer saved nothing in 30 s";
            usleep(1000);
        }
        usleep(useconds_t(delayUs(random)));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        // Once this returns the writer is gone, so the read below sees a state that can no longer
        // change.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // A writer that crashed from another signal would pass here, but one that exited by
        // itself, for example because it skipped its test, fails.
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer ended on its own at kill " << kill;

        VEXCollectionRead read = vex_collection_read(path);
        ASSERT_TRUE(read.data) << "kill " << kill << ": nothing readable";
        // Falling back to the backup is a valid outcome of a kill, so it is counted and not
        // treated as a failure.
        if (read.result == VEXCollectionReadResult::LoadedBackup)
            ++backups;
        EXPECT_TRUE(complete(read.data)) << "kill " << kill;
        const long long g = rir_data_get_int(read.data, "generation");
        // Equality is allowed: with a last generation of 5, a backup that still holds 5 passes,
        // while one holding 4 fails.
        EXPECT_GE(g, lastGeneration) << "kill " << kill << ": an older collection came back";
        lastGeneration = g;
        rir_data_release(read.data);
    }
    // A round may end at the generation it began with, so this demands that the 220 rounds
    // together made real progress.
    EXPECT_GT(lastGeneration, 100);
    // Only recorded in the test report, because how often a kill leaves just the backup readable
    // depends on timing.
    RecordProperty("loadedFromBackup", backups);
}

TEST(CollectionFile, ReadingPrefersTheFileThenItsBackupAndNeverTouchesThem)
{
    const std::string good = "{\"sources\": [], \"name\": \"file\"}";
    const std::string older = "{\"sources\": [], \"name\": \"backup\"}";
    // Cut off in the middle of an object, like a file whose writing stopped halfway.
    const std::string broken = "{\"sources\": [{\"name\": ";
    struct Case
    {
        const char *name;
        const char *file; // nullptr: absent
        const char *backup;
        VEXCollectionReadResult result;
        // Null means that no data may come back at all.
        const char *loadedName;
    } cases[] = {
        {"file only", good.c_str(), nullptr, VEXCollectionReadResult::Loaded, "file"},
        {"file and backup", good.c_str(), older.c_str(), VEXCollectionReadResult::Loaded, "file"},
        {"broken file", broken.c_str(), older.c_str(), VEXCollectionReadResult::LoadedBackup, "backup"},
        {"empty file", "", older.c_str(), VEXCollectionReadResult::LoadedBackup, "backup"},
        {"backup only", nullptr, older.c_str(), VEXCollectionReadResult::LoadedBackup, "backup"},
        {"both broken", broken.c_str(), "{]", VEXCollectionReadResult::Unreadable, nullptr},
        {"broken, no backup", broken.c_str(), nullptr, VEXCollectionReadResult::Unreadable, nullptr},
        {"neither", nullptr, nullptr, VEXCollectionReadResult::Missing, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case, so no file or backup from one case can be found by the
        // next.
        QTemporaryDir dir;
        const std::string path = dir.filePath("c.json").toStdString();
        // The check is for null, not for emptiness: the "empty file" case does create a file of
        // zero bytes, while a null one creates none.
        if (c.file)
            write_text(path, c.file);
        if (c.backup)
            write_text(path + ".bak", c.backup);

        VEXCollectionRead read = vex_collection_read(path);
        EXPECT_EQ(read.result, c.result);
        // Stops the test on a mismatch, so the name comparison below never runs with a null
        // expectation.
        ASSERT_EQ(read.data != nullptr, c.loadedName != nullptr);
        if (read.data) {
            EXPECT_STREQ(rir_data_get_string(read.data, "name"), c.loadedName);
            rir_data_release(read.data);
        }
        // The file must exist exactly when it did before: reading neither restores a missing file
        // from its backup nor removes a broken one.
        EXPECT_EQ(QFileInfo::exists(QString::fromStdString(path)), c.file != nullptr);
        if (c.file) {
            EXPECT_EQ(read_text(path), c.file);
        }
        if (c.backup) {
            EXPECT_EQ(read_text(path + ".bak"), c.backup);
        }
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(path + ".tmp")));
    }
}

namespace {

constexpr auto open_builtin_module = vex::test::openBundleModule;

// The caller owns the returned reference and must release it, which it can do once a scene holds
// the source.
rir_source_t *make_source(const char *id, const char *name, const char *json)
{
    rir_data_t *settings = rir_data_create_from_json(json);
    rir_source_t *source = rir_source_create(id, name, settings, nullptr);
    rir_data_release(settings);
    return source;
}

void place(rir_scene_t *scene, rir_source_t *source, float x, float y, float rot, float scale)
{
    // The item belongs to the scene, so it is not released here.
    rir_sceneitem_t *item = rir_scene_add(scene, source);
    const vec2 pos{x, y};
    const vec2 size{scale, scale};
    rir_sceneitem_set_pos(item, &pos);
    rir_sceneitem_set_rot(item, rot);
    rir_sceneitem_set_scale(item, &size);
}

} // namespace

// A source the render thread still holds for a tick outlives the clearing: it must no longer be
// found by its name, or the next collection's item of that name would bind to it.
TEST(CollectionFile, ClearingRemovesScenesGroupsAndSourcesStillHeldElsewhere)
{
    ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
    ASSERT_TRUE(open_builtin_module("rir-image-source"));
    rir_scene_t *main = rir_scene_create("Main");
    rir_source_t *color = make_source("color_source_v3", "Red", R"({"color": 4278190335})");
    rir_sceneitem_t *item = rir_scene_add(main, color);
    rir_sceneitem_t *group = rir_scene_insert_group(main, "Pair", &item, 1);
    ASSERT_TRUE(group);
    // Extra references to the scene, the group and the colour source stand in for another holder;
    // they keep all three alive after the two releases below.
    rir_source_t *held[] = {rir_source_get_ref(rir_scene_get_source(main)),
                            rir_source_get_ref(rir_sceneitem_get_source(group)), rir_source_get_ref(color)};
    rir_source_release(color);
    rir_scene_release(main);

    vex_collection_clear_sources();
    // Destruction is queued, so the lookups wait until the queue has been worked off.
    rir_wait_for_destroy_queue();
    for (const char *name : {"Main", "Pair", "Red"}) {
        SCOPED_TRACE(name);
        rir_source_t *found = rir_get_source_by_name(name);
        EXPECT_EQ(found, nullptr);
        rir_source_release(found);
    }
    for (rir_source_t *source : held) {
        // The held reference keeps the object alive, so its removed mark can still be read; the
        // reference is then dropped before the shutdown.
        EXPECT_TRUE(rir_source_removed(source)) << rir_source_get_name(source);
        rir_source_release(source);
    }
    rir_shutdown();
}

TEST(CollectionFile, CollectionLoadsBackToTheSameFile)
{
    ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
    ASSERT_TRUE(open_builtin_module("rir-image-source"));
    ASSERT_TRUE(open_builtin_module("rir-text"));

    rir_scene_t *main = rir_scene_create("Main");
    rir_scene_t *side = rir_scene_create("Side");
    rir_source_t *color = make_source("color_source_v3", "Backdrop", R"({"color": 4278255360, "width": 1080})");
    rir_source_t *text = make_source("text_ft2_source_v2", "Title", R"({"text": "Live now"})");
    place(main, color, 0, 0, 0, 1);
    place(main, text, 120.5f, 300, 15, 2);
    // The title is placed in both scenes with different positions and scales, so the round trip
    // covers a source shared between scenes.
    place(side, text, 10, 20, 0, 0.5f);
    rir_source_release(color);
    rir_source_release(text);

    VEXCollectionState state;
    state.name = "Fixture";
    state.currentScene = "Side";
    // The reverse of the order in which the scenes were created, so an order taken from creation
    // would not match.
    state.sceneOrder = {"Side", "Main"};
    state.transitionDuration = 700;
    // A name the state still holds, while output channel 0 carries no transition.
    state.currentTransition = "Fade";
    state.lastOutputSize = std::make_pair(1080u, 1920u);
    // Settings under a module name that is not loaded here; they must pass through saving and
    // loading untouched.
    rir_data_t *modules = rir_data_create_from_json(R"({"unloaded-plugin": {"kept": true}})");
    rir_data_t *saved = vex_collection_build(state, modules, nullptr);
    rir_data_release(modules);
    // Copied into a string before the data is handed to the load, so nothing done to that object
    // later can alter the text compared at the end.
    const std::string first = rir_data_get_json_pretty(saved);
    rir_scene_release(main);
    rir_scene_release(side);

    // The live sources must be gone before loading; otherwise the load could meet the old ones
    // under the same names.
    vex_collection_clear_sources();
    rir_wait_for_destroy_queue();
    EXPECT_EQ(rir_get_source_by_name("Title"), nullptr);

    VEXCollectionState loaded;
    std::vector<rir_source_t *> held;
    // The load fills held with references that the test must release itself, which it does before
    // the final clearing.
    ASSERT_TRUE(vex_collection_apply(saved, loaded, held));
    EXPECT_EQ(loaded.name, "Fixture");
    EXPECT_EQ(loaded.currentScene, "Side");
    EXPECT_EQ(loaded.sceneOrder, (std::vector<std::string>{"Side", "Main"}));
    EXPECT_EQ(loaded.transitionDuration, 700);
    EXPECT_EQ(loaded.currentTransition, "") << "no transition on the output channel, none named";
    ASSERT_TRUE(loaded.lastOutputSize);
    EXPECT_EQ(*loaded.lastOutputSize, std::make_pair(1080u, 1920u));
    rir_data_t *keptModules = rir_data_get_obj(saved, "modules");
    rir_data_t *again = vex_collection_build(loaded, keptModules, nullptr);
    rir_data_release(keptModules);
    EXPECT_EQ(std::string(rir_data_get_json_pretty(again)), first);
    // Equal texts alone would also pass if both saves had dropped the same thing, so these two
    // searches prove that the text setting and the unloaded module's data were there.
    EXPECT_NE(first.find("Live now"), std::string::npos);
    EXPECT_NE(first.find("unloaded-plugin"), std::string::npos);

    rir_data_release(again);
    rir_data_release(saved);
    for (rir_source_t *source : held)
        rir_source_release(source);
    vex_collection_clear_sources();
    rir_shutdown();
}

TEST(CollectionFile, ARemigratingLoadStripsRelativePositionsAndFlaggedMissingModulesGo)
{
    ASSERT_TRUE(rir_startup("en-US", nullptr, nullptr));
    ASSERT_TRUE(open_builtin_module("rir-image-source"));
    const char *file = R"({"version": 2, "sources": [
    {"id": "scene", "versioned_id": "scene", "name": "Main", "settings": {"items": [
      {"name": "Plate", "id": 1, "pos_rel": {"x": 0.5, "y": 0.5}, "scale_rel": {"x": 1, "y": 1},
       "scale_ref": {"x": 1920, "y": 1080}, "bounds_rel": {"x": 1, "y": 1}, "pos": {"x": 3, "y": 4}}]}},
    {"id": "color_source", "versioned_id": "color_source_v3", "name": "Plate", "settings": {}},
    {"id": "no_such_module_source", "name": "Gone", "flags": 4, "settings": {}},
    {"id": "no_such_module_source", "name": "Kept", "settings": {"kept": true}}]})";
    for (const bool remigrate : {false, true}) {
        SCOPED_TRACE(remigrate ? "remigrating" : "a plain load");
        // Parsed anew for each turn, so the remigrating load does not start from data the plain
        // load has already handled.
        rir_data_t *data = rir_data_create_from_json(file);
        VEXCollectionState state;
        std::vector<rir_source_t *> held;
        VEXCollectionLoadOptions options;
        options.remigrate = remigrate;
        ASSERT_TRUE(vex_collection_apply(data, state, held, options));
        EXPECT_EQ(state.absoluteCoordinates, remigrate);
        EXPECT_EQ(rir_get_source_by_name("Gone"), nullptr) << "flagged, of a module not loaded";
        rir_source_t *kept = rir_get_source_by_name("Kept");
        EXPECT_NE(kept, nullptr) << "an unknown type alone keeps its settings";
        rir_source_release(kept);
        // The file lists four sources and only "Gone" is dropped, which leaves three.
        EXPECT_EQ(held.size(), 3u) << "the scene, the colour source and the unflagged one";
        rir_source_t *main = rir_get_source_by_name("Main");
        ASSERT_NE(main, nullptr);
        rir_data_t *settings = rir_source_get_settings(main);
        rir_data_array_t *items = rir_data_get_array(settings, "items");
        rir_data_t *item = rir_data_array_item(items, 0);
        // Asks for values set explicitly, so a default cannot count as present. The plain load
        // must keep all four keys and the remigrating one must lose them all, while the absolute
        // "pos" survives both.
        for (const char *key : {"pos_rel", "scale_rel", "scale_ref", "bounds_rel"})
            EXPECT_EQ(rir_data_has_user_value(item, key), !remigrate) << key;
        EXPECT_TRUE(rir_data_has_user_value(item, "pos"));
        rir_data_release(item);
        rir_data_array_release(items);
        rir_data_release(settings);
        rir_source_release(main);
        for (rir_source_t *source : held)
            rir_source_release(source);
        rir_data_release(data);
        // Both turns use the same source names, so the first must leave nothing behind for the
        // second.
        vex_collection_clear_sources();
        rir_wait_for_destroy_queue();
        EXPECT_TRUE(vex_collection_remaining_sources().empty());
    }
    rir_shutdown();
}

TEST(CollectionFile, TheVirtualCameraAndPreviewKeysReadTheirOlderFormsAndWriteBack)
{
    struct Case
    {
        const char *json;
        int type;
        const char *scene;
        const char *source;
    };
    // A nonzero "type2" is used as it stands, and with "type2" at 0 a nonzero "type" takes its
    // place. When neither is set, "internal" decides: 0 gives 3, 1 gives 4, and the out-of-range 2
    // and -1 give 0. No keys at all give 3.
    const Case cases[] = {
        {R"({})", 3, "", ""},
        {R"({"virtual-camera": {"type2": 1, "scene": "Main"}})", 1, "Main", ""},
        {R"({"virtual-camera": {"type2": 2, "source": "Cam"}})", 2, "", "Cam"},
        {R"({"virtual-camera": {"type2": 0, "type": 2, "source": "Cam"}})", 2, "", "Cam"},
        {R"({"virtual-camera": {"type2": 0, "type": 0, "internal": 1}})", 4, "", ""},
        {R"({"virtual-camera": {"internal": 0}})", 3, "", ""},
        {R"({"virtual-camera": {"internal": 2}})", 0, "", ""},
        {R"({"virtual-camera": {"type2": 0, "internal": -1}})", 0, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        rir_data_t *data = rir_data_create_from_json(c.json);
        const VCamConfig config = vex_collection_vcam_config(data);
        EXPECT_EQ(config.type, c.type);
        EXPECT_EQ(config.scene, c.scene);
        EXPECT_EQ(config.source, c.source);
        // Written into an empty object, so the value read back can come only from the keys just
        // written and not from the older ones.
        rir_data_t *written = rir_data_create();
        vex_collection_set_vcam_config(written, config);
        const VCamConfig back = vex_collection_vcam_config(written);
        // An invalid type is written as none, which reads as the program.
        EXPECT_EQ(back.type, config.type ? config.type : 3);
        EXPECT_EQ(back.scene, config.scene);
        EXPECT_EQ(back.source, config.source);
        rir_data_release(written);
        rir_data_release(data);
    }

    // Each preview's five keys, written and read back without touching the other's.
    rir_data_t *data = rir_data_create();
    // Both layouts go into the same object before either is read, with different levels and scroll
    // positions, so a key shared by the two would show as a wrong value.
    vex_collection_set_preview_layout(data, VEXPreviewLayout{true, true, -2, 3.5f, 8.0f}, true);
    vex_collection_set_preview_layout(data, VEXPreviewLayout{false, true, 4, -1.0f, 0.5f}, false);
    const VEXPreviewLayout vertical = vex_collection_preview_layout(data, true);
    const VEXPreviewLayout horizontal = vex_collection_preview_layout(data, false);
    EXPECT_TRUE(vertical.locked && vertical.scalingEnabled);
    EXPECT_EQ(vertical.scalingLevel, -2);
    EXPECT_FLOAT_EQ(vertical.scrollX, 3.5f);
    EXPECT_FLOAT_EQ(vertical.scrollY, 8.0f);
    EXPECT_FALSE(horizontal.locked);
    EXPECT_EQ(horizontal.scalingLevel, 4);
    EXPECT_FLOAT_EQ(horizontal.scrollX, -1.0f);
    // Reads the keys by name, since a round trip alone would still pass if writer and reader
    // changed a name together.
    EXPECT_TRUE(rir_data_get_bool(data, "vertical_preview_locked"));
    EXPECT_EQ(rir_data_get_int(data, "vertical_scaling_level"), -2);
    rir_data_release(data);
}
