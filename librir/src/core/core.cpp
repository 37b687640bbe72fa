// Life cycle of the core and the process-wide switches.
#include <rir/rir-core.h>

#include <rir/base.h>
#include <rir/config-file.h>
#include <rir/rir-data.h>
#include <rir/rir-module.h>
#include "source/source-internal.h"
#include "core/display-render.h"
#include "core/video-counters.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Starts and tears down the core and keeps its process-wide settings. Startup stores the locale
// and module path under the mutex, then hands the locale to the modules. Shutdown stops displays,
// video and audio, empties the destroy queue, frees the modules and drops the private data last.
// The locale, argument list, font list and private data sit behind one mutex, while the simple
// switches are atomics read without it. That mutex is not recursive, so calls that may run module
// code are made with it released.
struct CoreState
{
    std::mutex mutex;
    bool initialized = false;
    std::string locale = "en-US";
    std::string module_config_path;
    std::vector<std::string> cmdline_args;
    // Created on first use and owned here by one reference until shutdown.
    rir_data_t *private_data = nullptr;
    std::string version = "31.0.3";
    std::vector<std::string> font_files;
};

CoreState &core()
{
    static CoreState state;
    return state;
}

// Null means no handler is set, and UI tasks then run on the thread that queues them.
std::atomic<rir_task_handler_t> ui_task_handler{nullptr};
std::atomic<bool> exiting{false};
std::atomic<bool> design_mode{false};
std::atomic<bool> dev_mode{false};
std::atomic<bool> local_log{false};
std::atomic<bool> render_drop{true};
std::atomic<bool> all_muted{false};

// Called with the mutex held.
rir_data_t *private_data_locked(CoreState &state)
{
    if (!state.private_data)
        state.private_data = rir_data_create();
    return state.private_data;
}

} // namespace

namespace vex::core {
void shutdown_video();
void stop_destroy_queue();
} // namespace vex::core

namespace vex::audio {
void shutdown_audio();
} // namespace vex::audio

bool rir_startup(const char *locale, const char *module_config_path, profiler_name_store_t *store)
{
    CoreState &state = core();
    std::string chosen_locale;
    {
        std::lock_guard lock(state.mutex);
        // A second start changes nothing: the locale and path of the first stay until rir_shutdown
        // clears the flag.
        if (state.initialized) {
            blog(LOG_WARNING, "Tried to call rir_startup more than once");
            return false;
        }
        state.locale = locale && *locale ? locale : "en-US";
        state.module_config_path = module_config_path ? module_config_path : "";
        private_data_locked(state);
        state.initialized = true;
        // Copied so that the text passed on below stays valid without the lock, even if another
        // thread sets the locale meanwhile.
        chosen_locale = state.locale;
        blog(LOG_INFO, "Initializing librir %s (locale %s)", state.version.c_str(), state.locale.c_str());
    }
    // Outside the lock: modules may call back into the core while they switch locale.
    rir_set_module_locale(chosen_locale.c_str());
    vex::core::find_type("scene"); // registers the core's own types
    return true;
}

// The order matters: whatever calls into modules is stopped first, and the modules are freed only
// after that. Without a preceding successful startup it does nothing.
void rir_shutdown(void)
{
    CoreState &state = core();
    {
        std::lock_guard lock(state.mutex);
        if (!state.initialized)
            return;
    }
    // Displays left open would keep drawing through callbacks of modules that are about to go.
    if (const size_t open = vex::core::close_open_displays())
        blog(LOG_WARNING, "librir shuts down with %zu displays still open", open);
    vex::core::shutdown_video();
    // The audio thread calls into sources, filters and outputs of the modules that go below.
    vex::audio::shutdown_audio();
    // Sources whose last reference has gone may still wait in the queue. Finishing them here frees
    // them while their modules are loaded and keeps them out of the count below.
    rir_wait_for_destroy_queue();
    size_t left = 0;
    rir_enum_all_sources(
        [](void *param, rir_source_t *) {
            ++*static_cast<size_t *>(param);
            return true;
        },
        &left);
    // Their modules go now: a later release of one of these would call code that is gone.
    if (left > 0)
        blog(LOG_WARNING, "librir shuts down with %zu sources still referenced", left);
    rir_free_modules();
    // Comes after the modules so that objects released while they unload can still be queued; the
    // thread runs what is left before it ends.
    vex::core::stop_destroy_queue();
    // Locked only now, since code run by the steps above may call functions here that take the
    // same mutex.
    std::lock_guard lock(state.mutex);
    rir_data_release(state.private_data);
    state.private_data = nullptr;
    state.initialized = false;
    blog(LOG_INFO, "librir shut down");
}

bool rir_initialized(void)
{
    CoreState &state = core();
    std::lock_guard lock(state.mutex);
    return state.initialized;
}

const char *rir_get_version_string(void)
{
    return core().version.c_str();
}

uint32_t rir_get_version(void)
{
    return LIBRIR_API_VER;
}

void rir_set_cmdline_args(int argc, const char *const *argv)
{
    CoreState &state = core();
    std::lock_guard lock(state.mutex);
    state.cmdline_args.clear();
    // A null argv just leaves the list empty, and a null entry becomes an empty string so that
    // later arguments keep their positions.
    for (int i = 0; argv && i < argc; ++i)
        state.cmdline_args.emplace_back(argv[i] ? argv[i] : "");
}

const char *rir_get_locale(void)
{
    // The text lives as long as the locale is not changed again.
    CoreState &state = core();
    std::lock_guard lock(state.mutex);
    return state.locale.c_str();
}

void rir_set_locale(const char *locale)
{
    CoreState &state = core();
    std::string chosen_locale;
    {
        std::lock_guard lock(state.mutex);
        state.locale = locale && *locale ? locale : "en-US";
        chosen_locale = state.locale;
    }
    rir_set_module_locale(chosen_locale.c_str());
}

void rir_set_ui_task_handler(rir_task_handler_t handler)
{
    ui_task_handler.store(handler);
}

// With a handler installed, it decides where the task runs and what waiting means. Without one,
// the task has finished by the time this returns, whatever the value of wait.
void rir_queue_ui_task(rir_task_t task, void *param, bool wait)
{
    if (!task)
        return;
    // Loaded once into a local, so a handler cleared by another thread between the test and the
    // call cannot turn into a null call.
    if (rir_task_handler_t handler = ui_task_handler.load())
        handler(task, param, wait);
    else
        task(param);
}

// The caller gets a reference of its own and must release it. The object is the shared one, not a
// copy, so changes to it are seen by other holders.
rir_data_t *rir_get_private_data(void)
{
    CoreState &state = core();
    std::lock_guard lock(state.mutex);
    rir_data_t *data = private_data_locked(state);
    rir_data_addref(data);
    return data;
}

void rir_apply_private_data(rir_data_t *data)
{
    if (!data)
        return;
    CoreState &state = core();
    std::lock_guard lock(state.mutex);
    rir_data_apply(private_data_locked(state), data);
}

void vex_update_vexil_version(int major, int minor, int patch, int build)
{
    blog(LOG_INFO, "Product version %d.%d.%d.%d", major, minor, patch, build);
}

void vex_set_rir_exiting(bool value)
{
    exiting.store(value);
}

bool vex_get_rir_exiting(void)
{
    return exiting.load();
}

void vex_set_design_mode(bool enabled)
{
    design_mode.store(enabled);
}

void vex_set_dev_mode(bool enabled)
{
    dev_mode.store(enabled);
}

void vex_set_local_log(bool enabled)
{
    local_log.store(enabled);
}

// Writes up to max_frames callers, one per line, and returns how many fitted. The buffer is
// terminated even when the result is 0, unless it is null or has no size.
int vex_get_func_stacks(char *buf, size_t size, int max_frames)
{
    if (!buf || size == 0)
        return 0;
    buf[0] = '\0';
    if (max_frames <= 0)
        return 0;
    // One slot more than asked for, because this function's own frame is skipped: max_frames 3
    // captures 4 addresses and writes entries 1 to 3.
    std::vector<void *> frames(static_cast<size_t>(max_frames) + 1);
    int count = backtrace(frames.data(), static_cast<int>(frames.size()));
    char **symbols = backtrace_symbols(frames.data(), count);
    if (!symbols)
        return 0;
    size_t used = 0;
    int written = 0;
    // Frame 0 is this function.
    for (int i = 1; i < count && written < max_frames; ++i) {
        int n = std::snprintf(buf + used, size - used, "%s\n", symbols[i]);
        // snprintf returns the length it wanted without the terminator, so equality is already too
        // long: with 60 bytes left, a 60-character line loses its last character, while 59 fits.
        if (n < 0 || static_cast<size_t>(n) >= size - used) {
            buf[used] = '\0'; // no cut-off frame
            break;
        }
        used += static_cast<size_t>(n);
        ++written;
    }
    // backtrace_symbols allocates the array and its strings as one block, so this single free
    // covers them all.
    std::free(symbols);
    return written;
}

int vex_texture_get_max_size(void)
{
    return 16384;
}

void vex_enable_render_drop(bool enabled)
{
    render_drop.store(enabled);
}

bool vex_render_drop_enabled(void)
{
    return render_drop.load();
}

void vex_set_all_mute(bool muted)
{
    all_muted.store(muted);
}

bool vex_get_all_mute(void)
{
    return all_muted.load();
}

bool vex_freetype_add_font(const char *path)
{
    if (!path || !*path || access(path, R_OK) != 0) {
        blog(LOG_WARNING, "Font file cannot be read: %s", path ? path : "(null)");
        return false;
    }
    CoreState &state = core();
    std::lock_guard lock(state.mutex);
    // Adding a known path succeeds without a second entry. Paths are compared as text, so two
    // spellings of one file are both kept.
    for (const std::string &known : state.font_files) {
        if (known == path)
            return true;
    }
    state.font_files.emplace_back(path);
    return true;
}

const char *vex_config_get_file_path(config_t *config)
{
    // The path the configuration was opened from (or made for); null for one read from text.
    return config_get_file(config);
}
