// The module loader, module text and rir-selftest against modules in temporary bundles.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <rir/base.h>
#include <rir/platform.h>
#include <rir/calldata.h>
#include <rir/rir-module.h>
#include <rir/rir-output.h>
#include <rir/signal.h>

#include "../src/module/module-hooks.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// A bundle folder with plugins/<name>.plugin/Contents/{MacOS,Resources}.
class TestBundle
{
public:
    // Only the plugins folder is made here; add() makes the folders of each module below it.
    TestBundle() : plugins(dir.filePath("plugins")) { QDir().mkpath(plugins); }

    // Copies a built test module in under the given name, with its locale files.
    QString add(const char *built, const QString &name, const std::vector<std::pair<QString, QByteArray>> &locales = {})
    {
        // The loader knows a module by its file name, so one built module can stand in under
        // several names. The folder and the binary must carry the same name to match the search
        // pattern.
        const QString root = plugins + "/" + name + ".plugin/Contents";
        QDir().mkpath(root + "/MacOS");
        QDir().mkpath(root + "/Resources/locale");
        const QString bin = root + "/MacOS/" + name + ".so";
        // QFile::copy does not overwrite, so adding the same name twice to one bundle fails this
        // check. A second copy of a name needs a second TestBundle.
        EXPECT_TRUE(QFile::copy(QStringLiteral(RIR_TEST_MODULE_DIR "/") + built + ".so", bin)) << built;
        for (const auto &[locale, text] : locales) {
            // The file closes at the end of each pass, so its text is on disk before a loader
            // reads it.
            QFile file(root + "/Resources/locale/" + locale + ".ini");
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(text);
        }
        return bin;
    }

    void addSearchPath() const
    {
        // The loader puts the module's name in place of %module%. For rir-pattern-one the data
        // path becomes plugins/rir-pattern-one.plugin/Contents/Resources/ under the bundle folder.
        rir_add_module_path((plugins + "/%module%.plugin/Contents/MacOS").toUtf8().constData(),
                            (plugins + "/%module%.plugin/Contents/Resources").toUtf8().constData());
    }

    // Must stay declared before plugins: members are initialised in this order and the constructor
    // builds plugins from dir. The folder and its contents are deleted with the bundle object.
    QTemporaryDir dir;
    QString plugins;
};

// The two files differ on purpose. German has no Only.English or Quoted, so those keys must come
// from English; it also starts with a byte order mark and ends its lines with CR LF. English
// carries a section line, a comment and escaped quotes. A first German key starting with a hex
// digit would be swallowed by the \xBF escape before it.
const std::vector<std::pair<QString, QByteArray>> kLocales = {
    {"en-US", "[ignored]\n; comment\nName=\"Test module\"\nGreeting=\"Hello\"\nOnly.English=\"Only English\"\n"
              "Quoted=\"Say \\\"hi\\\"\\nthen go\"\n"},
    {"de-DE", "\xEF\xBB\xBFName=\"Testmodul\"\r\nGreeting=\"Hallo\"\r\n"},
};

// State for the two callbacks below, which are plain functions. Set it before a load; an empty
// prefix lets through each path outside the build's own bundle.
std::string g_allowedPrefix;
std::vector<std::string> g_filtered;
// Grows over successive loads, so a test clears it before it counts a second one.
std::vector<std::string> g_wrapped;

bool onlyTestBundle(const char *path)
{
    g_filtered.push_back(path);
    // The build's own bundle carries the built-in modules; these tests count only their own.
    static const std::string built_in = QDir(VEX_BUNDLE_DIR "/plugins").canonicalPath().toStdString() + "/";
    // Links are resolved on both sides before comparing, so a built-in module reached through
    // another spelling of its path is still recognised.
    const std::string canonical = QFileInfo(QString::fromUtf8(path)).canonicalFilePath().toStdString();
    // canonicalPath() is empty when the folder does not exist, which leaves built_in as a single
    // slash. Every absolute path starts with that, so without the size check all modules would be
    // refused.
    if (built_in.size() > 1 && canonical.rfind(built_in, 0) == 0)
        return false;
    // rfind with position 0 is a starts-with test. The path is compared as the loader gives it,
    // not resolved, so the prefix must be spelled like the search path.
    return std::string(path).rfind(g_allowedPrefix, 0) == 0;
}

void recordingWrapper(vex_module_loader_t loader, void *context, const rir_module_info2 *info)
{
    // Recorded before the loader runs, so modules that then fail to load appear in g_wrapped as
    // well.
    g_wrapped.push_back(info->name);
    loader(context, info);
}

// Looks the symbol up in the library of the named module, so a counter read this way belongs to
// that copy of the file. T is the function pointer type to call it by. The module has to be
// loaded: rir_get_module gives null for a name it does not know.
template <typename T> T moduleSymbol(const char *module, const char *name)
{
    return reinterpret_cast<T>(os_dlsym(rir_get_module_lib(rir_get_module(module)), name));
}

// Copies the names out and then frees the loader's list, so call it once per load. The order of
// the list is kept, and the tests compare it.
std::vector<std::string> failureNames(rir_module_failure_info &info)
{
    std::vector<std::string> names;
    for (size_t i = 0; i < info.count; ++i)
        names.push_back(info.failed_modules[i]);
    rir_module_failure_info_free(&info);
    return names;
}

// Collects log lines for as long as the object lives. The handler holds a pointer to the object,
// so the destructor must detach it before lines goes away. A line longer than 2047 characters is
// cut.
struct LogCapture
{
    std::vector<std::string> lines;
    static void handler(int, const char *format, va_list args, void *param)
    {
        char text[2048];
        vsnprintf(text, sizeof(text), format, args);
        static_cast<LogCapture *>(param)->lines.emplace_back(text);
    }
    LogCapture() { base_set_log_handler(handler, this); }
    ~LogCapture() { base_set_log_handler(nullptr, nullptr); }
};

} // namespace

// Follows one module from search to unload, with three others beside it: one built in, one whose
// load fails and one built for a newer interface. The steps build on each other, so their order
// matters.
TEST(ModuleLoader, LoadsEachModuleOnceWithItsLocaleText)
{
    TestBundle bundle;
    const QString bin = bundle.add("rir-test-module", "rir-test-module", kLocales);
    bundle.add("rir-test-internal", "rir-test-internal", {{"en-US", "Name=\"Built in\"\n"}});
    bundle.add("rir-test-failing", "rir-test-failing");
    bundle.add("rir-test-newer", "rir-test-newer");
    bundle.addSearchPath();
    g_allowedPrefix = bundle.plugins.toStdString();

    const QString unloadMark = bundle.dir.filePath("unload.txt");
    // The module reads this variable in its unload function, so it has to stay set until
    // rir_free_modules has run.
    qputenv("RIR_TEST_MODULE_UNLOAD_MARK", unloadMark.toUtf8());

    rir_set_module_locale("de-DE");
    rir_module_failure_info failures{};
    vex_load_all_modules2(&failures, onlyTestBundle, recordingWrapper);
    // Two different failures end in the same list: one module's load returned false, the other was
    // refused for its version.
    EXPECT_EQ(failureNames(failures), (std::vector<std::string>{"rir-test-failing", "rir-test-newer"}));
    // The bundles were added as module, internal, failing, newer, yet the expected order is by
    // name. It also holds both failures, since the wrapper sees a module before it is opened.
    EXPECT_EQ(g_wrapped,
              (std::vector<std::string>{"rir-test-failing", "rir-test-internal", "rir-test-module", "rir-test-newer"}));

    rir_module_t *module = rir_get_module("rir-test-module");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(rir_get_module("rir-test-failing"), nullptr);
    EXPECT_EQ(rir_get_module("rir-test-newer"), nullptr);
    EXPECT_EQ(rir_get_module("absent"), nullptr);
    // The counter lives inside the module, so it tells how often the load function really ran,
    // whatever the loader reports.
    auto loadCount = moduleSymbol<int (*)(void)>("rir-test-module", "rir_test_module_load_count");
    ASSERT_NE(loadCount, nullptr);
    EXPECT_EQ(loadCount(), 1);

    EXPECT_STREQ(rir_get_module_file_name(module), "rir-test-module.so");
    // The loader reports the resolved path, so the expected one is resolved too; the temporary
    // folder may itself be reached through a link.
    EXPECT_EQ(QString::fromUtf8(rir_get_module_binary_path(module)), QFileInfo(bin).canonicalFilePath());
    EXPECT_STREQ(rir_get_module_name(module), "RIR test module");
    EXPECT_STREQ(rir_get_module_description(module), "RIR test module for the loader");
    // The test module defines no author, and the answer for that is null, not an empty text.
    EXPECT_EQ(rir_get_module_author(module), nullptr);
    EXPECT_FALSE(rir_module_is_builtin(module));
    EXPECT_TRUE(rir_module_is_builtin(rir_get_module("rir-test-internal")));

    // The chosen locale over the default one; the key itself when neither has it.
    struct Text
    {
        const char *key;
        const char *expected;
    };
    const Text german[] = {{"Name", "Testmodul"},
                           {"Greeting", "Hallo"},
                           {"Only.English", "Only English"},
                           {"Quoted", "Say \"hi\"\nthen go"},
                           {"Absent", "Absent"}};
    for (const Text &t : german) {
        SCOPED_TRACE(t.key);
        EXPECT_STREQ(rir_module_get_locale_text(module, t.key), t.expected);
    }
    const char *text = nullptr;
    // rir_module_get_locale_text answers an unknown key with the key itself. This call returns
    // false instead, so a caller can tell that the text is missing.
    EXPECT_FALSE(rir_module_get_locale_string(module, "Absent", &text));
    // The change reaches modules that are already loaded: Greeting goes from Hallo to Hello with
    // no new load.
    rir_set_module_locale("en-US");
    EXPECT_STREQ(rir_module_get_locale_text(module, "Greeting"), "Hello");
    // A locale name is a file name inside the module's folder, never a path.
    lookup_t *outside = rir_module_load_locale(module, "../../../../locale/de-DE", "de/../de-DE");
    EXPECT_EQ(outside, nullptr);
    // The first name is the default locale and the second is laid over it, so Greeting comes from
    // German. The caller owns the lookup and destroys it.
    lookup_t *plain = rir_module_load_locale(module, "en-US", "de-DE");
    ASSERT_NE(plain, nullptr);
    const char *hallo = nullptr;
    EXPECT_TRUE(text_lookup_getstr(plain, "Greeting", &hallo));
    EXPECT_STREQ(hallo, "Hallo");
    text_lookup_destroy(plain);
    EXPECT_STREQ(rir_module_get_locale_text(rir_get_module("rir-test-internal"), "Name"), "Built in");

    // The path is looked up in the module's data folder. The caller owns the returned string and
    // frees it with bfree; a file that does not exist gives null.
    char *file = rir_find_module_file(module, "locale/de-DE.ini");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(QFile::exists(QString::fromUtf8(file)));
    bfree(file);
    EXPECT_EQ(rir_find_module_file(module, "images/none.png"), nullptr);

    // Never twice: not by a second load, not by opening the file again, not by another copy
    // of the same module name on a later search path.
    TestBundle second;
    second.add("rir-test-module", "rir-test-module", kLocales);
    second.addSearchPath();
    g_allowedPrefix.clear(); // the filter now passes both bundles
    g_wrapped.clear();
    vex_load_all_modules2(&failures, onlyTestBundle, recordingWrapper);
    EXPECT_EQ(failureNames(failures), (std::vector<std::string>{"rir-test-failing", "rir-test-newer"}));
    // Loaded modules are passed over before the wrapper is called. The two failures are not kept
    // as loaded, so each new search tries them again and reports them again.
    EXPECT_EQ(g_wrapped, (std::vector<std::string>{"rir-test-failing", "rir-test-newer"}));
    EXPECT_EQ(loadCount(), 1);
    rir_module_t *again = nullptr;
    // Opening a file that is already open succeeds and gives back the same module. Initialising it
    // again also succeeds, but the load count stays at 1.
    EXPECT_EQ(rir_open_module(&again, bin.toUtf8().constData(), nullptr), MODULE_SUCCESS);
    EXPECT_EQ(again, module);
    EXPECT_TRUE(rir_init_module(again));
    EXPECT_EQ(loadCount(), 1);

    std::vector<std::pair<std::string, bool>> reported;
    // The callback has no context argument and a capturing lambda does not convert to a function
    // pointer, so the list is reached through a static.
    static std::vector<std::pair<std::string, bool>> *sink;
    sink = &reported;
    vex_log_loaded_modules([](const char *name, bool builtin) { sink->emplace_back(name, builtin); });
    EXPECT_EQ(reported,
              (std::vector<std::pair<std::string, bool>>{{"rir-test-internal", true}, {"rir-test-module", false}}));
    {
        // The block ends the capture before the next steps run. The lines are compared as a whole,
        // so any other message logged in between would fail the test.
        LogCapture log;
        rir_log_loaded_modules();
        EXPECT_EQ(log.lines, (std::vector<std::string>{"  Loaded Modules:", "    rir-test-internal.so",
                                                       "    rir-test-module.so"}));
    }

    rir_post_load_modules();
    // Exactly 1 after two load passes and one post-load pass, so loading alone must not run the
    // post-load function.
    EXPECT_EQ(moduleSymbol<int (*)(void)>("rir-test-module", "rir_test_module_post_load_count")(), 1);

    // From here on module and loadCount must not be used. The checks that follow go by name and by
    // the file the module wrote.
    rir_free_modules();
    EXPECT_EQ(rir_get_module("rir-test-module"), nullptr);
    QFile mark(unloadMark);
    ASSERT_TRUE(mark.open(QIODevice::ReadOnly));
    // The module appends a line at each unload, so this proves that it ran once and not twice.
    EXPECT_EQ(mark.readAll(), QByteArray("unloaded\n"));
    qunsetenv("RIR_TEST_MODULE_UNLOAD_MARK");
}

// Both entries are copies of the same binary. They count as two modules because the name comes
// from the file.
TEST(ModuleLoader, FilteredModulesLoadLaterByName)
{
    TestBundle bundle;
    bundle.add("rir-test-module", "rir-filtered-a", kLocales);
    bundle.add("rir-test-module", "rir-filtered-b", kLocales);
    bundle.addSearchPath();

    static std::string root;
    // Assigned on its own line because a static is initialised only once, while the folder is a
    // new one each time the test is repeated in a process.
    root = bundle.plugins.toStdString();
    rir_module_failure_info failures{};
    vex_load_all_modules2(
        &failures,
        [](const char *path) {
            const std::string text(path);
            return text.rfind(root, 0) == 0 && text.find("rir-filtered-a.plugin") != std::string::npos;
        },
        nullptr);
    EXPECT_EQ(failures.count, 0u); // a filtered module is neither loaded nor a failure
    rir_module_failure_info_free(&failures);
    EXPECT_NE(rir_get_module("rir-filtered-a"), nullptr);
    EXPECT_EQ(rir_get_module("rir-filtered-b"), nullptr);

    vex_load_all_modules(
        [](const char *path) { return std::string(path).find("rir-filtered-b.plugin") != std::string::npos; });
    ASSERT_NE(rir_get_module("rir-filtered-b"), nullptr);
    // A module loaded by a later pass gets its locale files just like one loaded in the first.
    EXPECT_STREQ(rir_module_get_locale_text(rir_get_module("rir-filtered-b"), "Name"), "Test module");
}

TEST(ModuleLoader, FindsModulesInBothPathForms)
{
    // A folder of plain module files, next to the "%module%" form.
    QTemporaryDir plain;
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(RIR_TEST_MODULE_DIR "/rir-test-module.so"), plain.filePath("rir-plain-one.so")));
    QFile notModule(plain.filePath("readme.txt"));
    ASSERT_TRUE(notModule.open(QIODevice::WriteOnly));
    notModule.close();
    // A binary path without %module% is a folder whose module files lie side by side. The data
    // path can still hold the placeholder, filled in for each file found.
    rir_add_module_path(plain.path().toUtf8().constData(), (plain.path() + "/data/%module%").toUtf8().constData());
    TestBundle bundle;
    bundle.add("rir-test-module", "rir-pattern-one");
    QDir().mkpath(bundle.plugins + "/rir-no-binary.plugin/Contents/MacOS"); // a folder without its .so
    bundle.addSearchPath();

    // This search hands its callback a context pointer, so the results can stay in a local object.
    struct Seen
    {
        std::vector<std::pair<std::string, std::string>> found; // name, data path
    } seen;
    rir_find_modules2(
        [](void *param, const rir_module_info2 *info) {
            static_cast<Seen *>(param)->found.emplace_back(info->name, info->data_path);
        },
        &seen);
    // Looks for an entry anywhere in the list, because other search paths of the process may add
    // modules of their own.
    auto has = [&](const std::string &name, const std::string &data) {
        for (const auto &entry : seen.found) {
            if (entry.first == name && entry.second == data)
                return true;
        }
        return false;
    };
    // The data path comes back with a slash at its end, although the pattern was given without
    // one.
    EXPECT_TRUE(has("rir-plain-one", plain.path().toStdString() + "/data/rir-plain-one/"));
    EXPECT_TRUE(has("rir-pattern-one", (bundle.plugins + "/rir-pattern-one.plugin/Contents/Resources/").toStdString()));
    for (const auto &entry : seen.found) {
        EXPECT_NE(entry.first, "readme");
        EXPECT_NE(entry.first, "rir-no-binary");
    }
}

TEST(ModuleLoader, OpenReportsWhyAModuleCannotLoad)
{
    TestBundle bundle;
    const QString newer = bundle.add("rir-test-newer", "rir-open-newer");
    const QString failing = bundle.add("rir-test-failing", "rir-open-failing");
    // A marker that is not null and is never followed. Only a failing open that clears the pointer
    // can make the check for null below pass.
    rir_module_t *module = reinterpret_cast<rir_module_t *>(0x1);

    struct Case
    {
        std::string path;
        int expected;
    };
    // In order: no such file, a real library that is not a module, and a module built for the next
    // major version. Each gives its own code, so a caller can tell them apart.
    const Case cases[] = {
        {bundle.dir.filePath("none.so").toStdString(), MODULE_FILE_NOT_FOUND},
        {RIR_LIBRIR_FILE, MODULE_MISSING_EXPORTS},
        {newer.toStdString(), MODULE_INCOMPATIBLE_VER},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(rir_open_module(&module, c.path.c_str(), nullptr), c.expected);
        EXPECT_EQ(module, nullptr);
    }
    // The file itself would open, as it does further down; only the null result pointer makes this
    // an error.
    EXPECT_EQ(rir_open_module(nullptr, failing.toUtf8().constData(), nullptr), MODULE_ERROR);

    // A second file under the name of an open module is refused.
    TestBundle other;
    const QString first = bundle.add("rir-test-module", "rir-open-twice");
    const QString copy = other.add("rir-test-module", "rir-open-twice");
    // The module opened here keeps its name taken, which is what makes the copy in the other
    // bundle a duplicate.
    ASSERT_EQ(rir_open_module(&module, first.toUtf8().constData(), nullptr), MODULE_SUCCESS);
    rir_module_t *duplicate = nullptr;
    EXPECT_EQ(rir_open_module(&duplicate, copy.toUtf8().constData(), nullptr), MODULE_ERROR);
    EXPECT_EQ(duplicate, nullptr);

    // Opening does not call the module's load function, so this succeeds even for the failing
    // variant. The failure comes from rir_init_module, after which the pointer must not be used.
    ASSERT_EQ(rir_open_module(&module, failing.toUtf8().constData(), nullptr), MODULE_SUCCESS);
    EXPECT_FALSE(rir_init_module(module)); // closed and freed
    EXPECT_EQ(rir_get_module("rir-open-failing"), nullptr);
    EXPECT_FALSE(rir_init_module(nullptr));
}

TEST(ModuleLoader, FreeHookSeesEveryModuleBeforeItCloses)
{
    static std::vector<std::string> freed;
    freed.clear();
    // The hook runs while the module is still there, so its file name can be read and copied. The
    // pointer itself must not be kept.
    rir_module_set_free_hook([](rir_module_t *module) { freed.push_back(rir_get_module_file_name(module)); });
    TestBundle bundle;
    bundle.add("rir-test-module", "rir-hook-good");
    bundle.add("rir-test-failing", "rir-hook-failing");
    bundle.add("rir-test-newer", "rir-hook-newer");
    bundle.addSearchPath();
    static std::string root;
    root = bundle.plugins.toStdString();
    vex_load_all_modules([](const char *path) { return std::string(path).rfind(root, 0) == 0; });
    // No module may be left marked as loading once the pass is over, not even after a failed load.
    EXPECT_EQ(rir_module_loading(), nullptr);
    // A failed load may have registered things; a module refused for its version ran nothing.
    EXPECT_EQ(freed, (std::vector<std::string>{"rir-hook-failing.so"}));
    rir_free_modules();
    // Searched for instead of comparing the whole list: modules that earlier tests left loaded are
    // freed in the same call and reach the hook too.
    EXPECT_NE(std::find(freed.begin(), freed.end(), "rir-hook-good.so"), freed.end());
    EXPECT_EQ(std::find(freed.begin(), freed.end(), "rir-hook-newer.so"), freed.end());
    // The hook is shared by the whole process, so it is taken out again for the tests that follow.
    rir_module_set_free_hook(nullptr);
}

TEST(ModuleLoader, AFreedModuleStaysMappedForTheTypesItRegistered)
{
    TestBundle bundle;
    const QString path = bundle.add("rir-test-module", "rir-stays-mapped");
    rir_module_t *module = nullptr;
    ASSERT_EQ(rir_open_module(&module, path.toUtf8().constData(), nullptr), MODULE_SUCCESS);
    ASSERT_TRUE(rir_init_module(module));
    rir_free_modules();
    EXPECT_EQ(rir_get_module("rir-stays-mapped"), nullptr);
    // RTLD_NOLOAD loads nothing: it gives a handle only if the library is still mapped. That
    // handle adds a reference, which dlclose gives back.
    void *still = dlopen(path.toUtf8().constData(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(still, nullptr) << "the library was unloaded while its types stay registered";
    if (still)
        dlclose(still);
}

// Two passes run, one with no filter and one that lets both modules through, so only the safe list
// can keep rir-safe-other out. The child turns the result into its exit code, 0 for the expected
// state.
TEST(ModuleLoaderDeathTest, SafeModulesRestrictLoading)
{
    // The safe list is process-wide, so this runs in a child process.
    EXPECT_EXIT(
        {
            TestBundle bundle;
            bundle.add("rir-test-module", "rir-safe-allowed");
            bundle.add("rir-test-module", "rir-safe-other");
            bundle.addSearchPath();
            rir_add_safe_module("rir-safe-allowed");
            static std::string root;
            root = bundle.plugins.toStdString();
            rir_load_all_modules2(nullptr);
            vex_load_all_modules([](const char *path) { return std::string(path).rfind(root, 0) == 0; });
            const bool ok = rir_get_module("rir-safe-allowed") && !rir_get_module("rir-safe-other");
            rir_free_modules();
            exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(ModuleLoader, VideoOutputsOfOutsideModulesAreReportedWhenTheyStart)
{
    TestBundle bundle;
    const QString bin = bundle.add("rir-test-video-output", "rir-test-video-output");
    rir_module_t *module = nullptr;
    ASSERT_EQ(rir_open_module(&module, bin.toUtf8().constData(), nullptr), MODULE_SUCCESS);
    // This runs the module's load function, which registers test_video_output. Without it the
    // output below could not be created.
    ASSERT_TRUE(rir_init_module(module));
    // The module does not declare itself internal. The report is about outside modules, so the
    // test depends on this.
    ASSERT_FALSE(rir_module_is_builtin(module));

    std::vector<std::string> reports;
    // The strings are copied into the list inside the callback, joined as module name, bar, output
    // name.
    signal_callback_t on_report = [](void *param, calldata_t *cd) {
        static_cast<std::vector<std::string> *>(param)->push_back(std::string(calldata_string(cd, "plugin_name")) +
                                                                  "|" + calldata_string(cd, "output_name"));
    };
    // Connected before the start, since that is when the report is sent. It must be disconnected
    // with the same function and pointer while reports still exists.
    signal_handler_connect(rir_get_signal_handler(), "using_invalid_video", on_report, &reports);
    rir_output_t *output = rir_output_create("test_video_output", "Screen grabber", nullptr, nullptr);
    ASSERT_NE(output, nullptr);
    ASSERT_TRUE(rir_output_start(output));
    rir_output_stop(output);
    signal_handler_disconnect(rir_get_signal_handler(), "using_invalid_video", on_report, &reports);
    EXPECT_EQ(reports, (std::vector<std::string>{"rir-test-video-output|Screen grabber"}));
    rir_output_release(output);
}

TEST(ModuleText, LookupKeepsTheLastTextOfAKey)
{
    lookup_t *lookup = text_lookup_create(nullptr);
    EXPECT_EQ(lookup, nullptr);
    QTemporaryDir dir;
    const QString first = dir.filePath("en-US.ini");
    QFile file(first);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Only the first equals sign splits a line, so B keeps two=three. Spaces around key and value
    // are dropped, quotes are optional, and a line without an equals sign or without a key is
    // skipped.
    file.write("A=\"one\"\nB=two=three\n  C  =  \"spaced\"  \nbroken line\n=nokey\n");
    file.close();
    lookup = text_lookup_create(first.toUtf8().constData());
    ASSERT_NE(lookup, nullptr);
    struct Case
    {
        const char *key;
        const char *expected;
    };
    // A null expectation means that the lookup must report the key as not found.
    const Case cases[] = {{"A", "one"}, {"B", "two=three"}, {"C", "spaced"}, {"broken line", nullptr}, {"", nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        const char *out = nullptr;
        EXPECT_EQ(text_lookup_getstr(lookup, c.key, &out), c.expected != nullptr);
        if (c.expected) {
            EXPECT_STREQ(out, c.expected);
        }
    }
    // Text added later wins, so A turns from one into uno. The missing file is refused, and the
    // lookup stays usable afterwards.
    EXPECT_TRUE(text_lookup_add_text(lookup, "A=\"uno\"\n"));
    EXPECT_FALSE(text_lookup_add(lookup, dir.filePath("missing.ini").toUtf8().constData()));
    const char *out = nullptr;
    ASSERT_TRUE(text_lookup_getstr(lookup, "A", &out));
    EXPECT_STREQ(out, "uno");
    text_lookup_destroy(lookup);
    EXPECT_FALSE(text_lookup_getstr(nullptr, "A", &out));
}

TEST(Selftest, PrintsNameDescriptionAndLocaleText)
{
    TestBundle bundle;
    bundle.add("rir-test-module", "rir-test-module", kLocales);

    QProcess process;
    // The program gets the folder that holds plugins, not plugins itself. It runs as a process of
    // its own, so modules loaded in this test process cannot affect its output.
    process.start(QStringLiteral(RIR_SELFTEST_FILE),
                  {"modules", bundle.dir.path(), "--locale", "de-DE", "--text", "Greeting", "--text", "Absent"});
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    // Compared as a whole, so order and indentation count. Absent shows that the tool reports a
    // missing text and does not print the key as if it were one.
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()),
              QStringLiteral("module: rir-test-module\n"
                             "  file: rir-test-module.so\n"
                             "  name: RIR test module\n"
                             "  description: RIR test module for the loader\n"
                             "  builtin: no\n"
                             "  text: Greeting = Hallo\n"
                             "  text: Absent (no text)\n"));

    struct Case
    {
        QStringList args;
        int exitCode;
    };
    TestBundle empty;
    // Code 2 stands for a wrong command line: no command, no folder, an unknown command or an
    // unknown option. Code 1 stands for a correct one that finds no modules, be the folder missing
    // or empty.
    const Case cases[] = {
        {{}, 2},
        {{"modules"}, 2},
        {{"other", bundle.dir.path()}, 2},
        {{"modules", bundle.dir.path(), "--bogus"}, 2},
        {{"modules", bundle.dir.filePath("none")}, 1},
        {{"modules", empty.dir.path()}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QProcess run;
        run.start(QStringLiteral(RIR_SELFTEST_FILE), c.args);
        ASSERT_TRUE(run.waitForFinished(30000));
        EXPECT_EQ(run.exitCode(), c.exitCode);
    }
}
