// Module loader: search paths, opening and loading, lookup and module text.
#include <rir/rir-module.h>
#include "module/module-hooks.h"
#include <rir/base.h>
#include <rir/platform.h>

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// Finds plugin libraries in the bundle and in the added search paths, opens them and keeps the
// open ones in one process-wide registry. A module goes through two steps: rir_open_module maps
// the library, fills this record from its exports and registers it, then rir_init_module runs its
// load function and marks it loaded. load_all takes newly found names through both, and
// rir_free_modules unloads in reverse order. The registry's lock guards the list, the paths and
// the locale, while loops that call out to loaded modules work on a copy of the list made under
// it.
struct rir_module
{
    std::string mod_name;  // file name without extension
    std::string file;      // file name
    std::string bin_path;  // canonical path of the binary
    std::string data_path; // with a trailing '/'
    void *lib = nullptr;
    bool loaded = false;
    bool builtin = false;

    bool (*load)(void) = nullptr;
    // From here on the exports are optional: a pointer is null when the library lacks the
    // function, so callers test it first. load alone is required and called without a test.
    void (*unload)(void) = nullptr;
    void (*post_load)(void) = nullptr;
    void (*set_locale)(const char *) = nullptr;
    void (*free_locale)(void) = nullptr;
    bool (*get_string)(const char *, const char **) = nullptr;
    const char *(*name)(void) = nullptr;
    const char *(*description)(void) = nullptr;
    const char *(*author)(void) = nullptr;
};

namespace {

// Either folder may contain %module%, which stands for the module's name. A bin without it is a
// flat folder of .so files.
struct SearchPath
{
    std::string bin;
    std::string data;
};

struct Registry
{
    // Recursive because rir_init_module holds it while the module's load function runs, and that
    // function may call back into the loader on the same thread.
    std::recursive_mutex lock;
    std::vector<rir_module_t *> modules; // opened, in open order
    std::vector<SearchPath> paths;
    // Names without extension. An empty set admits every module; the first name added turns it
    // into an allow list.
    std::set<std::string> safe_modules;
    std::string locale = "en-US";
};

// Built on first use, so calls made during static initialisation find it ready.
Registry &registry()
{
    static Registry instance;
    return instance;
}

// Per thread, so something registered from another thread during a load is not credited to the
// loading module.
thread_local rir_module_t *t_loading = nullptr;
std::atomic<rir_module_free_hook_t> g_free_hook{nullptr};

template <typename T> T symbol(void *lib, const char *name)
{
    return reinterpret_cast<T>(os_dlsym(lib, name));
}

// Resolving links lets one library reached by two routes compare equal. A path that cannot be
// resolved is returned as given.
std::string canonical(const std::string &path)
{
    char buffer[PATH_MAX];
    return realpath(path.c_str(), buffer) ? std::string(buffer) : path;
}

std::string with_slash(std::string path)
{
    if (!path.empty() && path.back() != '/')
        path += '/';
    return path;
}

std::string replace_all(std::string text, const std::string &find, const std::string &with)
{
    // The search resumes after the inserted text, so a replacement that itself contains the
    // searched text is not expanded again.
    for (size_t pos = text.find(find); pos != std::string::npos; pos = text.find(find, pos + with.size()))
        text.replace(pos, find.size(), with);
    return text;
}

// The bundle folder that holds librir: <bundle>/lib/librir.so -> <bundle>/plugins/.
std::string bundle_plugins_folder()
{
    Dl_info info;
    // Asks the dynamic linker which file holds one of this library's own functions, so the result
    // does not depend on the working directory.
    if (!dladdr(reinterpret_cast<void *>(&rir_add_module_path), &info) || !info.dli_fname)
        return {};
    std::string lib = canonical(info.dli_fname);
    // Two levels are cut: "/opt/app/lib/librir.so" becomes "/opt/app/lib", then "/opt/app" plus
    // "/plugins/".
    lib.erase(lib.find_last_of('/'));
    const size_t parent = lib.find_last_of('/');
    if (parent == std::string::npos)
        return {};
    return lib.substr(0, parent) + "/plugins/";
}

std::vector<SearchPath> search_paths()
{
    std::vector<SearchPath> paths;
    const std::string plugins = bundle_plugins_folder();
    // The bundle's folder goes first, and since load_all keeps the first module of a name, a
    // bundled module wins over one from an added path.
    if (!plugins.empty())
        paths.push_back({plugins + "%module%.plugin/Contents/MacOS", plugins + "%module%.plugin/Contents/Resources"});
    // The added paths are copied under the lock, so the slow directory scan can run without it.
    std::lock_guard guard(registry().lock);
    paths.insert(paths.end(), registry().paths.begin(), registry().paths.end());
    return paths;
}

struct Found
{
    std::string bin;
    std::string data;
    std::string name;
};

void scan_path(const SearchPath &path, std::vector<Found> *found)
{
    const size_t marker = path.bin.find("%module%");
    if (marker == std::string::npos) {
        // A plain folder of module files.
        os_dir_t *dir = os_opendir(path.bin.c_str());
        if (!dir)
            return;
        while (os_dirent *entry = os_readdir(dir)) {
            std::string file = entry->d_name;
            // The length test also drops a file called just ".so", which would give an empty
            // module name.
            if (entry->directory || file.size() <= 3 || file.compare(file.size() - 3, 3, ".so") != 0)
                continue;
            const std::string name = file.substr(0, file.size() - 3);
            found->push_back({with_slash(path.bin) + file, with_slash(replace_all(path.data, "%module%", name)), name});
        }
        os_closedir(dir);
        return;
    }
    // "<folder>/%module%<rest>": every entry of <folder> whose name fits the first part of <rest>.
    const size_t slash = path.bin.rfind('/', marker);
    const std::string folder = slash == std::string::npos ? "./" : path.bin.substr(0, slash + 1);
    // The marker is 8 characters long. For "/p/%module%.plugin/Contents/MacOS", folder is "/p/",
    // rest is ".plugin/Contents/MacOS" and entry_suffix is ".plugin".
    const std::string rest = path.bin.substr(marker + 8);
    const std::string entry_suffix = rest.substr(0, rest.find('/'));
    os_dir_t *dir = os_opendir(folder.c_str());
    if (!dir)
        return;
    std::vector<std::string> names;
    while (os_dirent *entry = os_readdir(dir)) {
        std::string entry_name = entry->d_name;
        // An entry must be longer than the suffix, so that a name remains: "foo.plugin" gives
        // "foo", while ".plugin" alone is passed over.
        if (entry_name.size() <= entry_suffix.size() ||
            entry_name.compare(entry_name.size() - entry_suffix.size(), entry_suffix.size(), entry_suffix) != 0)
            continue;
        names.push_back(entry_name.substr(0, entry_name.size() - entry_suffix.size()));
    }
    os_closedir(dir);
    // Directory order is arbitrary; sorting gives the same load order on each run.
    std::sort(names.begin(), names.end());
    for (const std::string &name : names) {
        const std::string bin_folder = replace_all(path.bin, "%module%", name);
        // The library must carry the folder's name: "/p/foo.plugin/Contents/MacOS/foo.so". Entries
        // without such a file are silently left out.
        const std::string bin = with_slash(bin_folder) + name + ".so";
        if (!os_file_exists(bin.c_str()))
            continue;
        found->push_back({bin, with_slash(replace_all(path.data, "%module%", name)), name});
    }
}

std::vector<Found> find_all()
{
    std::vector<Found> found;
    for (const SearchPath &path : search_paths())
        scan_path(path, &found);
    return found;
}

// Expects a canonical path and a caller that holds the registry's lock.
rir_module_t *find_open(const std::string &bin_path)
{
    for (rir_module_t *module : registry().modules) {
        if (module->bin_path == bin_path)
            return module;
    }
    return nullptr;
}

// Also finds modules that are open but not yet loaded; callers hold the lock and check loaded
// themselves where it matters.
rir_module_t *find_by_name(const std::string &name)
{
    for (rir_module_t *module : registry().modules) {
        if (module->mod_name == name)
            return module;
    }
    return nullptr;
}

// attached: the module's set_pointer has run, so it may have registered things.
void close_module(rir_module_t *module, bool attached = true)
{
    // Runs before the hook and before the record is deleted, while the module's code and handle
    // are both still there.
    if (module->free_locale)
        module->free_locale();
    if (attached) {
        if (rir_module_free_hook_t hook = g_free_hook.load())
            hook(module);
    }
    // The source, output and encoder types a module registered outlive the core's run (a
    // second start finds them registered), so their code stays mapped for the process: a
    // library unloaded here and mapped elsewhere at the next start would leave those types
    // pointing at code that is gone.
    if (!attached)
        os_dlclose(module->lib);
    delete module;
}

// Only takes the module off the list; the record lives on until close_module deletes it.
void forget(rir_module_t *module)
{
    auto &modules = registry().modules;
    modules.erase(std::remove(modules.begin(), modules.end(), module), modules.end());
}

// Cuts at the last dot only, so "/x/foo.bar.so" gives "foo.bar". Without a slash, npos + 1 wraps
// to 0 and the whole string is used.
std::string module_name_of(const std::string &path)
{
    std::string file = path.substr(path.find_last_of('/') + 1);
    const size_t dot = file.rfind('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

struct LoadContext
{
    std::vector<std::string> failures;
};

// Opens and loads one found module; context is the LoadContext of load_all, and a null one just
// means failures are not collected. A module that is already open but not loaded is loaded here.
void load_one(void *context, const struct rir_module_info2 *info)
{
    auto *load = static_cast<LoadContext *>(context);
    rir_module_t *module = nullptr;
    const int code = rir_open_module(&module, info->bin_path, info->data_path);
    switch (code) {
    case MODULE_SUCCESS:
        break;
    // Kept out by the allow list, which is a choice and not a failure, so it is not reported.
    case MODULE_HARDCODED_SKIP:
        return;
    case MODULE_MISSING_EXPORTS:
        blog(LOG_DEBUG, "Failed to load module file '%s', not a module", info->bin_path);
        [[fallthrough]];
    default:
        if (load)
            load->failures.push_back(info->name);
        return;
    }
    if (!rir_init_module(module) && load)
        load->failures.push_back(info->name);
}

void load_all(struct rir_module_failure_info *mfi, vex_module_filter_t filter, vex_module_load_wrapper_t wrapper)
{
    LoadContext context;
    // A name is recorded before the filter and the load attempt, so a copy that is filtered out or
    // fails still blocks later copies of that name.
    std::set<std::string> seen_names;
    for (const Found &found : find_all()) {
        // The first module of a name wins; a later one of the same name is another copy.
        if (!seen_names.insert(found.name).second) {
            blog(LOG_DEBUG, "Skipping module '%s' at '%s': a module of that name was found first", found.name.c_str(),
                 found.bin.c_str());
            continue;
        }
        {
            // The lock covers just this check and is released before the filter or the wrapper
            // runs.
            std::lock_guard guard(registry().lock);
            if (rir_module_t *open = find_by_name(found.name); open && open->loaded)
                continue;
        }
        if (filter && !filter(found.bin.c_str()))
            continue;
        // Borrows its strings from found, so the pointers are good only during this round of the
        // loop.
        const rir_module_info2 info{found.bin.c_str(), found.data.c_str(), found.name.c_str()};
        // The wrapper decides whether and how load_one runs. It must call it before returning,
        // because both the context and info live on this stack.
        if (wrapper)
            wrapper(load_one, &context, &info);
        else
            load_one(&context, &info);
    }
    // Earlier contents of mfi are overwritten, not freed. The array and its strings go to the
    // caller, who returns them through rir_module_failure_info_free; without failures the array
    // stays null.
    if (mfi) {
        mfi->count = context.failures.size();
        mfi->failed_modules = nullptr;
        if (mfi->count) {
            mfi->failed_modules = static_cast<char **>(bzalloc(sizeof(char *) * mfi->count));
            for (size_t i = 0; i < mfi->count; ++i)
                mfi->failed_modules[i] = bstrdup(context.failures[i].c_str());
        }
    }
}

// A snapshot, so callers can run module code or callbacks without holding the lock and without the
// list changing under their loop. The pointers still belong to the registry.
std::vector<rir_module_t *> loaded_modules()
{
    std::lock_guard guard(registry().lock);
    std::vector<rir_module_t *> out;
    for (rir_module_t *module : registry().modules) {
        if (module->loaded)
            out.push_back(module);
    }
    return out;
}

} // namespace

extern "C" {

// Maps and registers a module without running its load function. On any result but success *module
// stays null, provided the arguments were valid.
int rir_open_module(rir_module_t **module, const char *path, const char *data_path)
{
    if (!module || !path)
        return MODULE_ERROR;
    *module = nullptr;
    if (!os_file_exists(path))
        return MODULE_FILE_NOT_FOUND;

    const std::string bin_path = canonical(path);
    // Taken from the resolved path, so a link a.so pointing to b.so opens as module "b".
    const std::string name = module_name_of(bin_path);
    Registry &reg = registry();
    std::lock_guard guard(reg.lock);
    // Opening the same file again hands back the existing record, loaded or not; no second one is
    // made.
    if (rir_module_t *open = find_open(bin_path)) {
        *module = open;
        return MODULE_SUCCESS;
    }
    // Lookups go by name, so two open modules of one name could not be told apart; the one opened
    // first stays.
    if (rir_module_t *same = find_by_name(name)) {
        blog(LOG_WARNING, "Module '%s' is already open from '%s'; not opening '%s'", name.c_str(),
             same->bin_path.c_str(), bin_path.c_str());
        return MODULE_ERROR;
    }
    if (!reg.safe_modules.empty() && !reg.safe_modules.count(name)) {
        blog(LOG_INFO, "Skipping module '%s': not a safe module", name.c_str());
        return MODULE_HARDCODED_SKIP;
    }

    void *lib = os_dlopen(bin_path.c_str());
    if (!lib) {
        blog(LOG_WARNING, "Module '%s' not loaded", bin_path.c_str());
        return MODULE_ERROR;
    }
    auto set_pointer = symbol<void (*)(rir_module_t *)>(lib, "rir_module_set_pointer");
    auto version = symbol<uint32_t (*)(void)>(lib, "rir_module_ver");
    auto load = symbol<bool (*)(void)>(lib, "rir_module_load");
    // These three exports make a library a module; one that lacks any of them is closed again
    // before a record exists.
    if (!set_pointer || !version || !load) {
        blog(LOG_WARNING, "Module '%s' lacks rir_module_load, rir_module_ver or rir_module_set_pointer",
             bin_path.c_str());
        os_dlclose(lib);
        return MODULE_MISSING_EXPORTS;
    }

    auto *mod = new rir_module;
    mod->mod_name = name;
    mod->file = bin_path.substr(bin_path.find_last_of('/') + 1);
    mod->bin_path = bin_path;
    mod->data_path = data_path ? with_slash(data_path) : std::string();
    mod->lib = lib;
    mod->load = load;
    mod->unload = symbol<void (*)(void)>(lib, "rir_module_unload");
    mod->post_load = symbol<void (*)(void)>(lib, "rir_module_post_load");
    mod->set_locale = symbol<void (*)(const char *)>(lib, "rir_module_set_locale");
    mod->free_locale = symbol<void (*)(void)>(lib, "rir_module_free_locale");
    mod->get_string = symbol<bool (*)(const char *, const char **)>(lib, "rir_module_get_string");
    mod->name = symbol<const char *(*)(void)>(lib, "rir_module_name");
    mod->description = symbol<const char *(*)(void)>(lib, "rir_module_description");
    mod->author = symbol<const char *(*)(void)>(lib, "rir_module_author");
    auto internal = symbol<bool (*)(void)>(lib, "rir_is_internal_module");
    const std::string plugins = bundle_plugins_folder();
    // Counts as built in if the module says so itself or its file lies under the bundle's plugins
    // folder. Both paths are canonical, so comparing the prefix is enough.
    mod->builtin = (internal && internal()) || (!plugins.empty() && bin_path.compare(0, plugins.size(), plugins) == 0);

    // Gives the module its own handle before its version, locale or load functions are called.
    set_pointer(mod);
    const uint32_t module_version = version();
    // The top 8 bits are the major number, the next 8 the minor and the low 16 the patch:
    // 0x1E010002 is 30.1.2. Only a newer major is refused; a newer minor is accepted.
    const uint32_t module_major = module_version >> 24;
    if (module_major > LIBRIR_API_MAJOR_VER) {
        blog(LOG_WARNING, "Module '%s' is built for interface %u.%u.%u, newer than this core (%d.%d.%d)",
             bin_path.c_str(), module_major, (module_version >> 16) & 0xFF, module_version & 0xFFFF,
             LIBRIR_API_MAJOR_VER, LIBRIR_API_MINOR_VER, LIBRIR_API_PATCH_VER);
        mod->free_locale = nullptr; // never set
        // The load function has not run, so the free hook is left out and the library can be
        // closed.
        close_module(mod, false);
        return MODULE_INCOMPATIBLE_VER;
    }
    // The locale is set at opening, so the module's texts can be used from within its load
    // function.
    if (mod->set_locale)
        mod->set_locale(reg.locale.c_str());
    // Registered only after the last check, so a refused module never shows up in a lookup.
    reg.modules.push_back(mod);
    *module = mod;
    return MODULE_SUCCESS;
}

// Loading a loaded module again is a harmless success. After a failure the record is deleted, so
// the caller's pointer must not be used any more.
bool rir_init_module(rir_module_t *module)
{
    if (!module)
        return false;
    std::lock_guard guard(registry().lock);
    if (module->loaded)
        return true;
    const uint64_t start = os_gettime_ns();
    // Saved and restored because a load function may load another module on the same thread;
    // registrations made after the inner load then go to the outer module again.
    rir_module_t *outer = t_loading;
    t_loading = module;
    const bool ok = module->load();
    t_loading = outer;
    if (!ok) {
        blog(LOG_WARNING, "Failed to initialize module '%s'", module->file.c_str());
        // Off the list before it is deleted, so the registry never holds a dangling pointer.
        forget(module);
        close_module(module);
        return false;
    }
    module->loaded = true;
    blog(LOG_DEBUG, "Loaded module '%s' in %.3f ms", module->file.c_str(), (os_gettime_ns() - start) / 1e6);
    return true;
}

void rir_add_module_path(const char *bin, const char *data)
{
    if (!bin || !data)
        return;
    Registry &reg = registry();
    std::lock_guard guard(reg.lock);
    // Pairs are compared as plain text, so "/a" and "/a/" count as two paths.
    for (const SearchPath &path : reg.paths) {
        if (path.bin == bin && path.data == data)
            return;
    }
    reg.paths.push_back({bin, data});
}

void rir_add_safe_module(const char *name)
{
    if (!name || !*name)
        return;
    std::lock_guard guard(registry().lock);
    registry().safe_modules.insert(name);
}

void rir_find_modules(rir_find_module_callback_t callback, void *param)
{
    if (!callback)
        return;
    // Reports every file found, including several of one name; the first-name rule belongs to
    // load_all. The strings are valid only during the callback.
    for (const Found &found : find_all()) {
        const rir_module_info info{found.bin.c_str(), found.data.c_str()};
        callback(param, &info);
    }
}

void rir_find_modules2(rir_find_module_callback2_t callback, void *param)
{
    if (!callback)
        return;
    for (const Found &found : find_all()) {
        const rir_module_info2 info{found.bin.c_str(), found.data.c_str(), found.name.c_str()};
        callback(param, &info);
    }
}

void rir_load_all_modules(void)
{
    load_all(nullptr, nullptr, nullptr);
}

void rir_load_all_modules2(struct rir_module_failure_info *mfi)
{
    load_all(mfi, nullptr, nullptr);
}

// Resets the fields as well, so a second call finds nothing to free.
void rir_module_failure_info_free(struct rir_module_failure_info *mfi)
{
    if (!mfi)
        return;
    for (size_t i = 0; i < mfi->count; ++i)
        bfree(mfi->failed_modules[i]);
    bfree(mfi->failed_modules);
    mfi->failed_modules = nullptr;
    mfi->count = 0;
}

void vex_load_all_modules(vex_module_filter_t filter)
{
    load_all(nullptr, filter, nullptr);
}

void vex_load_all_modules2(struct rir_module_failure_info *mfi, vex_module_filter_t filter,
                           vex_module_load_wrapper_t load_wrapper)
{
    load_all(mfi, filter, load_wrapper);
}

// Meant for after loading, when modules can rely on each other. No record is kept, so a second
// call runs the functions again.
void rir_post_load_modules(void)
{
    for (rir_module_t *module : loaded_modules()) {
        if (module->post_load)
            module->post_load();
    }
}

void rir_log_loaded_modules(void)
{
    blog(LOG_INFO, "  Loaded Modules:");
    for (rir_module_t *module : loaded_modules())
        blog(LOG_INFO, "    %s", module->file.c_str());
}

void vex_log_loaded_modules(vex_loaded_module_callback_t callback)
{
    if (!callback)
        return;
    for (rir_module_t *module : loaded_modules())
        callback(module->mod_name.c_str(), module->builtin);
}

void rir_free_modules(void)
{
    std::vector<rir_module_t *> modules;
    {
        std::lock_guard guard(registry().lock);
        // Emptying the registry first means that unload functions, which run without the lock, no
        // longer find any module by name.
        modules.swap(registry().modules);
    }
    // Last opened goes first, so a module that builds on an earlier one is unloaded while that one
    // still exists.
    for (auto it = modules.rbegin(); it != modules.rend(); ++it) {
        rir_module_t *module = *it;
        // A module that was opened but never loaded gets no unload call, yet is closed like the
        // others.
        if (module->loaded && module->unload)
            module->unload();
        close_module(module);
    }
}

void rir_set_module_locale(const char *locale)
{
    if (!locale || !*locale)
        return;
    {
        std::lock_guard guard(registry().lock);
        registry().locale = locale;
    }
    // Tells the modules loaded so far; those opened later receive the stored locale in
    // rir_open_module.
    for (rir_module_t *module : loaded_modules()) {
        if (module->set_locale)
            module->set_locale(locale);
    }
}

// Points into the registry's own string, so the text holds only until the next
// rir_set_module_locale; copy it to keep it.
const char *rir_get_module_locale(void)
{
    std::lock_guard guard(registry().lock);
    return registry().locale.c_str();
}

void rir_enum_modules(rir_enum_module_callback_t callback, void *param)
{
    if (!callback)
        return;
    for (rir_module_t *module : loaded_modules())
        callback(param, module);
}

rir_module_t *rir_get_module(const char *name)
{
    if (!name)
        return nullptr;
    std::lock_guard guard(registry().lock);
    rir_module_t *module = find_by_name(name);
    // An open module whose load function has not finished is treated as absent.
    return module && module->loaded ? module : nullptr;
}

void *rir_get_module_lib(rir_module_t *module)
{
    return module ? module->lib : nullptr;
}

// The text belongs to the module record and ends with it; the same holds for the binary and data
// paths below.
const char *rir_get_module_file_name(rir_module_t *module)
{
    return module ? module->file.c_str() : nullptr;
}

const char *rir_get_module_binary_path(rir_module_t *module)
{
    return module ? module->bin_path.c_str() : nullptr;
}

const char *rir_get_module_data_path(rir_module_t *module)
{
    return module ? module->data_path.c_str() : nullptr;
}

const char *rir_get_module_name(rir_module_t *module)
{
    return module && module->name ? module->name() : nullptr;
}

const char *rir_get_module_description(rir_module_t *module)
{
    return module && module->description ? module->description() : nullptr;
}

const char *rir_get_module_author(rir_module_t *module)
{
    return module && module->author ? module->author() : nullptr;
}

bool rir_module_is_builtin(rir_module_t *module)
{
    return module && module->builtin;
}

// Builds a lookup from the default language's file and then adds the wanted one: "en-US" and
// "de-DE" read locale/en-US.ini, then locale/de-DE.ini. The result is null when neither gives a
// lookup, and no reference to it is kept here.
lookup_t *rir_module_load_locale(rir_module_t *module, const char *default_locale, const char *locale)
{
    if (!module || module->data_path.empty())
        return nullptr;
    // Locale names become file names: letters, digits, '-' and '_' only.
    auto valid = [](const char *name) {
        if (!name || !*name)
            return false;
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // may hold.
        for (const char *p = name; *p; ++p) {
            if (!std::isalnum(static_cast<unsigned char>(*p)) && *p != '-' && *p != '_')
                return false;
        }
        return true;
    };
    // A bad name is dropped, not fatal, so the other language can still be loaded.
    if (default_locale && *default_locale && !valid(default_locale)) {
        blog(LOG_WARNING, "Ignoring the locale name '%s' for module '%s'", default_locale, module->file.c_str());
        default_locale = nullptr;
    }
    if (locale && *locale && !valid(locale)) {
        blog(LOG_WARNING, "Ignoring the locale name '%s' for module '%s'", locale, module->file.c_str());
        locale = nullptr;
    }
    const std::string folder = module->data_path + "locale/";
    lookup_t *lookup = nullptr;
    if (default_locale && *default_locale) {
        const std::string path = folder + default_locale + ".ini";
        lookup = text_lookup_create(path.c_str());
        if (!lookup)
            blog(LOG_WARNING, "Failed to load '%s' text for module '%s'", default_locale, module->file.c_str());
    }
    // When both names are equal, the file has been tried already and is not read twice.
    if (locale && *locale && (!default_locale || std::string(locale) != default_locale)) {
        const std::string path = folder + locale + ".ini";
        if (lookup) {
            if (!text_lookup_add(lookup, path.c_str()))
                blog(LOG_DEBUG, "Module '%s' has no '%s' text", module->file.c_str(), locale);
        } else {
            lookup = text_lookup_create(path.c_str());
        }
    }
    return lookup;
}

// data_path ends in a slash, so the relative name can be appended directly. The result is a new
// string for the caller to free with bfree, or null when the file does not exist.
char *rir_find_module_file(rir_module_t *module, const char *file)
{
    if (!module || !file || module->data_path.empty())
        return nullptr;
    const std::string path = module->data_path + file;
    return os_file_exists(path.c_str()) ? bstrdup(path.c_str()) : nullptr;
}

// False when the module has no get_string export; translated_string is then left untouched, which
// rir_module_get_locale_text relies on.
bool rir_module_get_locale_string(rir_module_t *module, const char *lookup_string, const char **translated_string)
{
    if (!module || !module->get_string || !lookup_string)
        return false;
    return module->get_string(lookup_string, translated_string);
}

const char *rir_module_get_locale_text(rir_module_t *module, const char *text)
{
    // Starts as the text itself, so a module that offers no translation function gives back the
    // key instead of null.
    const char *out = text;
    rir_module_get_locale_string(module, text, &out);
    return out;
}

} // extern "C"

rir_module_t *rir_module_loading(void)
{
    return t_loading;
}

void rir_module_set_free_hook(rir_module_free_hook_t hook)
{
    // Atomic, so the hook can be changed without the registry's lock; close_module reads it once
    // and calls that same value.
    g_free_hook.store(hook);
}
