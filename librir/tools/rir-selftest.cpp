// rir-selftest modules <bundle> [--locale L] [--text KEY]...
//
// Loads the modules of <bundle>/plugins (or of <bundle> itself when it has no plugins folder)
// and prints each module's name, description and locale texts.
#include <rir/base.h>
#include <rir/platform.h>
#include <rir/rir-module.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The folder whose modules are tested, ending in a slash so that a prefix test on "/a/plugins/"
// does not match "/a/plugins-old/x". It must be set before the modules are loaded.
std::string g_plugins;

// Higher levels are more detailed, and those above LOG_INFO are dropped. Log lines go to stderr,
// which leaves stdout to the report.
void log_to_stderr(int level, const char *format, va_list args, void *)
{
    if (level > LOG_INFO)
        return;
    vfprintf(stderr, format, args);
    fputc('\n', stderr);
}

// Serves twice: as the filter handed to the module loader and as the check in print_module(). A
// null path counts as outside.
bool inside_bundle(const char *bin_path)
{
    return bin_path && std::strncmp(bin_path, g_plugins.c_str(), g_plugins.size()) == 0;
}

int usage()
{
    fprintf(stderr, "usage: rir-selftest modules <bundle> [--locale LOCALE] [--text KEY]...\n");
    return 2;
}

// Passed through rir_enum_modules() to print_module(), which reads the keys and counts the modules
// it reports.
struct Options
{
    std::vector<std::string> keys;
    int loaded = 0;
};

void print_module(void *param, rir_module_t *module)
{
    auto *options = static_cast<Options *>(param);
    if (!inside_bundle(rir_get_module_binary_path(module)))
        return;
    ++options->loaded;
    const char *name = rir_get_module_name(module);
    const char *description = rir_get_module_description(module);
    std::string file = rir_get_module_file_name(module);
    // The name is the file name up to its last dot; without a dot rfind() gives npos and substr()
    // keeps it whole.
    printf("module: %s\n", file.substr(0, file.rfind('.')).c_str());
    printf("  file: %s\n", file.c_str());
    printf("  name: %s\n", name ? name : "(none)");
    printf("  description: %s\n", description ? description : "(none)");
    printf("  builtin: %s\n", rir_module_is_builtin(module) ? "yes" : "no");
    for (const std::string &key : options->keys) {
        const char *text = nullptr;
        if (rir_module_get_locale_string(module, key.c_str(), &text))
            printf("  text: %s = %s\n", key.c_str(), text);
        else
            printf("  text: %s (no text)\n", key.c_str());
    }
}

} // namespace

// Returns 2 for a bad command line, and 1 if the bundle is missing, a module failed or none was
// loaded.
int main(int argc, char **argv)
{
    if (argc < 3 || std::strcmp(argv[1], "modules") != 0)
        return usage();
    Options options;
    const char *locale = "en-US";
    for (int i = 3; i < argc; ++i) {
        // An option without a value after it matches neither branch and ends in the usage text.
        if (std::strcmp(argv[i], "--locale") == 0 && i + 1 < argc)
            locale = argv[++i];
        else if (std::strcmp(argv[i], "--text") == 0 && i + 1 < argc)
            options.keys.push_back(argv[++i]);
        else
            return usage();
    }
    if (options.keys.empty())
        options.keys.push_back("Name");

    base_set_log_handler(log_to_stderr, nullptr);
    char *bundle = os_get_abs_path_ptr(argv[2]);
    if (!bundle || !os_file_exists(bundle)) {
        fprintf(stderr, "rir-selftest: no such bundle: %s\n", argv[2]);
        bfree(bundle);
        return 1;
    }
    std::string plugins = std::string(bundle) + "/plugins";
    bfree(bundle);
    // 8 is the length of "/plugins", so this cuts the path back to the bundle itself.
    if (!os_file_exists(plugins.c_str()))
        plugins = plugins.substr(0, plugins.size() - 8);
    g_plugins = plugins + "/";

    rir_set_module_locale(locale);
    rir_add_module_path((plugins + "/%module%.plugin/Contents/MacOS").c_str(),
                        (plugins + "/%module%.plugin/Contents/Resources").c_str());
    rir_module_failure_info failures{};
    vex_load_all_modules2(&failures, inside_bundle, nullptr);
    rir_enum_modules(print_module, &options);
    for (size_t i = 0; i < failures.count; ++i)
        printf("failed: %s\n", failures.failed_modules[i]);
    // The count is read before the failure list is freed, because the exit code still needs it
    // afterwards.
    const bool failed = failures.count > 0;
    rir_module_failure_info_free(&failures);
    rir_free_modules();

    if (options.loaded == 0) {
        fprintf(stderr, "rir-selftest: no module loaded from %s\n", g_plugins.c_str());
        return 1;
    }
    return failed ? 1 : 0;
}
