// Binding to the browser module and the cookie stores by storage path.
#include "vex-browser-main.h"

#include "browser-log.h"

#include <rir-browser-qcef.h>
#include <vex-mac-wrappers.h>
#include <vex-path.h>

#include "rir/base.h"
#include "rir/platform.h"
#include "rir/rir-module.h"

#include <cstring>

namespace vex::browser {

// Null until init() has created the module's object, and null again after cleanup(). The factories
// test it to learn whether the module is bound.
VEXQCef *Main::s_cef = nullptr;
// Keyed by the path that resolveStoragePath returns, not by the caller's text. The map owns the
// stores; cleanup() flushes and deletes them, while widgets keep plain pointers.
QMap<QString, QCefCookieManager *> Main::s_cookieManagers;

namespace {

rir_module_t *findBrowserModule()
{
    rir_module_t *found = nullptr;
    // The enumeration takes a plain function pointer, so the lambda captures nothing and hands its
    // result back through param.
    rir_enum_modules(
        [](void *param, rir_module_t *module) {
            const char *name = rir_get_module_file_name(module);
            if (name && std::strstr(name, "rir-browser"))
                *static_cast<rir_module_t **>(param) = module; // the last match wins
        },
        &found);
    return found;
}

// A level outside the four cases clears known, and both log handlers then drop the message; the
// DEBUG returned with it is not used.
vex_log_level_t toLevel(int level, bool &known)
{
    known = true;
    switch (level) {
    case LOG_ERROR:
        return VEX_LOG_LEVEL_ERROR;
    case LOG_WARNING:
        return VEX_LOG_LEVEL_WARN;
    case LOG_INFO:
        return VEX_LOG_LEVEL_INFO;
    case LOG_DEBUG:
        return VEX_LOG_LEVEL_DEBUG;
    default:
        known = false;
        return VEX_LOG_LEVEL_DEBUG;
    }
}

void rirLogHandler(int level, const char *msg, va_list args, void *)
{
    bool known = false;
    const vex_log_level_t mapped = toLevel(level, known);
    if (known)
        vex_logvaex(false, mapped, "rir", nullptr, 0, {}, -1, msg, args);
}

void rirLogHandlerEx(bool region, int level, const char *msg, va_list args, const char *(*fields)[2], int count, void *)
{
    bool known = false;
    const vex_log_level_t mapped = toLevel(level, known);
    if (!known)
        return;
    vex_log_fields_t extra;
    // A null field array skips the loop and the message is logged without extra fields. Each entry
    // is a name and value pair.
    for (int i = 0; fields && i < count; ++i)
        extra.emplace_back(fields[i][0], fields[i][1]);
    vex_logvaex(region, mapped, "rir", nullptr, 0, extra, -1, msg, args);
}

rir_module_t *loadRirBrwoser()
{
    // The handlers go in before the module is loaded, so messages logged during loading already
    // reach the application's log.
    base_set_log_handler(rirLogHandler, nullptr);
    base_set_log_handler_ex(rirLogHandlerEx, nullptr);
    const QByteArray plugins = vex_get_app_plugin_dir().toUtf8();
    rir_add_module_path((plugins + "/%module%.plugin/Contents/MacOS").constData(),
                        (plugins + "/%module%.plugin/Contents/Resources").constData());
    // The filter lets just the browser plugin through, although the call walks every module it
    // finds.
    vex_load_all_modules([](const char *path) { return path && std::strstr(path, "rir-browser.plugin") != nullptr; });
    // The result is taken from a fresh search instead of the load call, so a plugin that did not
    // load shows up as null here.
    rir_module_t *module = findBrowserModule();
    if (!module)
        BROWSER_ERROR("load rir-browser library failed");
    return module;
}

// Turns the caller's path into the store's path and map key: empty gives "libbrowser/defaults",
// "panel" gives "libbrowser/../panel", and an absolute path stays as it is. The text is not
// normalised, so two spellings of one folder are two keys.
QString resolveStoragePath(const QString &storagePath)
{
    if (storagePath.isEmpty())
        return QStringLiteral("libbrowser/defaults");
    if (vex_is_abs_path(storagePath))
        return storagePath;
    return QStringLiteral("libbrowser/../") + storagePath;
}

} // namespace

bool init()
{
    rir_module_t *module = findBrowserModule();
    if (!module) {
        module = loadRirBrwoser();
        if (!module)
            return false;
    }
    // The factory is looked up by name at run time, so this library needs no link to the plugin
    // and can report a missing one as a failed init.
    auto create =
        reinterpret_cast<rir_browser_create_qcef_t>(os_dlsym(rir_get_module_lib(module), "rir_browser_create_qcef"));
    if (!create) {
        BROWSER_ERROR("init rir-browser failed, error: rir_browser_create_qcef not found");
        return false;
    }
    QCef *cef = create();
    // The cast gives null both when the factory returned null and when the object lacks the
    // extended interface. Both end in the same failure, and deleting a null pointer does nothing.
    auto *extended = dynamic_cast<VEXQCef *>(cef);
    if (!extended) {
        delete cef;
        Main::s_cef = nullptr;
        BROWSER_ERROR("init rir-browser failed, error: create QCef failed");
        return false;
    }
    // Set before the cookie store is made, because newCookieManager() works through this pointer.
    // The wait keeps the first store from being requested before the browser is up.
    Main::s_cef = extended;
    Main::s_cef->init_browser();
    Main::s_cef->wait_for_browser_init();
    return newCookieManager(QString()) != nullptr;
}

void cleanup()
{
    // Stores are written out and deleted before the module object that created them. After this,
    // init() can bind the module again.
    for (auto it = Main::s_cookieManagers.begin(); it != Main::s_cookieManagers.end(); ++it) {
        it.value()->FlushStore();
        delete it.value();
    }
    Main::s_cookieManagers.clear();
    if (Main::s_cef) {
        delete Main::s_cef;
        Main::s_cef = nullptr;
    }
}

QCefCookieManager *newCookieManager(const QString &storagePath)
{
    const QString resolved = resolveStoragePath(storagePath);
    // value() returns null for an unknown key. A known store is shared by all callers with the
    // same resolved path.
    if (QCefCookieManager *known = Main::s_cookieManagers.value(resolved))
        return known;
    if (!Main::s_cef)
        return nullptr;
    QCefCookieManager *manager = Main::s_cef->create_cookie_manager(resolved.toStdString(), false);
    // A refused store is not remembered, so the next call with that path asks the module again.
    if (manager)
        Main::s_cookieManagers.insert(resolved, manager);
    else
        BROWSER_WARN("the browser module refused a cookie store");
    return manager;
}

} // namespace vex::browser
