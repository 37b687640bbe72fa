// os_* helpers on Linux.
#include <rir/platform.h>
#include <rir/base.h>
#include <rir/dstr.h>
#include "util/file-io.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusError>
#include <QDBusInterface>
#include <QDBusReply>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Implements the os_* C functions on POSIX, Linux and Qt D-Bus calls, from clocks and paths to
// files, sleep inhibition and shared libraries. Path lookups build a std::string first, then
// either fill the caller's buffer through copy_path or return a bstrdup copy that the caller
// releases with bfree. Whole-file reads and writes are left to the rir::util helpers. Directory
// listing, CPU usage and sleep inhibition each hand out an object allocated here, which must go
// back to its own close or destroy function.
int copy_path(char *dst, size_t size, const std::string &path)
{
    // The terminator has to fit as well: a path of 5 characters needs a size of 6. A path that is
    // too long fails with dst untouched instead of being cut.
    if (!dst || size == 0 || path.size() + 1 > size)
        return -1;
    std::memcpy(dst, path.c_str(), path.size() + 1);
    return static_cast<int>(path.size());
}

std::string join(const std::string &folder, const char *name)
{
    if (!name || !*name)
        return folder;
    std::string out = folder;
    // A slash is added only when neither side brings one, so "/a" and "b" give "/a/b", and "/a/"
    // and "b" give the same.
    if (!out.empty() && out.back() != '/' && name[0] != '/')
        out += '/';
    out += name;
    return out;
}

std::string config_folder()
{
    const char *xdg = std::getenv("XDG_CONFIG_HOME");
    // A variable that is set but empty counts as unset. With neither variable usable the result is
    // empty, which the callers turn into -1 or null.
    if (xdg && *xdg)
        return xdg;
    const char *home = std::getenv("HOME");
    if (home && *home)
        return std::string(home) + "/.config";
    return {};
}

std::string program_data_folder()
{
    const char *dirs = std::getenv("XDG_DATA_DIRS");
    if (dirs && *dirs) {
        // The variable is a colon-separated list and only its first entry is used: "/x:/y" gives
        // "/x". A list that starts with a colon has an empty first entry and falls back to the
        // default.
        std::string first(dirs, std::strcspn(dirs, ":"));
        if (!first.empty())
            return first;
    }
    return "/usr/local/share";
}

uint64_t clock_ns(clockid_t clock)
{
    struct timespec ts;
    clock_gettime(clock, &ts);
    return static_cast<uint64_t>(ts.tv_sec) * 1000000000ULL + static_cast<uint64_t>(ts.tv_nsec);
}

} // namespace

struct os_dir
{
    DIR *dir = nullptr;
    std::string path;
    // os_readdir refills this one entry and returns its address, so a result lasts only until the
    // next read or the close.
    os_dirent entry{};
};

struct os_cpu_usage_info
{
    // CPU time and monotonic time at the start of the interval being measured; both must be moved
    // forward together.
    uint64_t last_cpu = 0;
    uint64_t last_time = 0;
    int cores = 1;
};

struct os_inhibit_info
{
    // Guards active, cookie and has_cookie, and is held during the D-Bus calls.
    std::mutex lock;
    std::string reason;
    bool active = false;
    uint32_t cookie = 0;
    // Tells whether cookie holds a value to give back. The object can be active without one, when
    // there was no bus or service to ask.
    bool has_cookie = false;
};

extern "C" {

uint64_t os_gettime_ns(void)
{
    return clock_ns(CLOCK_MONOTONIC);
}

struct timespec *os_nstime_to_timespec(uint64_t timestamp, struct timespec *storage)
{
    if (!storage)
        return nullptr;
    const int64_t now_mono = static_cast<int64_t>(os_gettime_ns());
    const int64_t now_real = static_cast<int64_t>(clock_ns(CLOCK_REALTIME));
    // Shifts a monotonic timestamp to wall-clock time by its age: a stamp of 8 s read when the
    // monotonic clock shows 10 s becomes two seconds before now. Signed arithmetic also lets
    // timestamps in the future work.
    const int64_t wall = now_real - (now_mono - static_cast<int64_t>(timestamp));
    storage->tv_sec = static_cast<time_t>(wall / 1000000000LL);
    storage->tv_nsec = static_cast<long>(wall % 1000000000LL);
    // Division rounds toward zero, so a time before the epoch leaves a negative remainder, but
    // tv_nsec must not be negative: -0.5 s becomes -1 s plus 500000000 ns.
    if (storage->tv_nsec < 0) {
        storage->tv_nsec += 1000000000L;
        storage->tv_sec -= 1;
    }
    return storage;
}

void os_sleep_ms(uint32_t duration)
{
    usleep(static_cast<useconds_t>(duration) * 1000);
}

bool os_sleepto_ns(uint64_t time_target)
{
    if (os_gettime_ns() >= time_target)
        return false;
    struct timespec ts;
    ts.tv_sec = static_cast<time_t>(time_target / 1000000000ULL);
    ts.tv_nsec = static_cast<long>(time_target % 1000000000ULL);
    // The target is absolute, so a sleep interrupted by a signal resumes with the same ts and does
    // not run longer for it.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
    return true;
}

int os_get_config_path(char *dst, size_t size, const char *name)
{
    const std::string folder = config_folder();
    if (folder.empty())
        return -1;
    return copy_path(dst, size, join(folder, name));
}

char *os_get_config_path_ptr(const char *name)
{
    const std::string folder = config_folder();
    return folder.empty() ? nullptr : bstrdup(join(folder, name).c_str());
}

int os_get_program_data_path(char *dst, size_t size, const char *name)
{
    return copy_path(dst, size, join(program_data_folder(), name));
}

char *os_get_program_data_path_ptr(const char *name)
{
    return bstrdup(join(program_data_folder(), name).c_str());
}

// Failure is reported as 0 here, unlike the -1 of os_get_config_path; this covers both an
// unresolvable path and a buffer that is too small.
int os_get_abs_path(const char *path, char *abspath, size_t size)
{
    char *resolved = os_get_abs_path_ptr(path);
    if (!resolved)
        return 0;
    const int result = copy_path(abspath, size, resolved);
    bfree(resolved);
    return result < 0 ? 0 : result;
}

char *os_get_abs_path_ptr(const char *path)
{
    if (!path || !*path)
        return nullptr;
    char buffer[PATH_MAX];
    // realpath also resolves symbolic links, but it fails when part of the path is missing.
    if (realpath(path, buffer))
        return bstrdup(buffer);
    // A path that does not exist yet: make it absolute without resolving it.
    if (path[0] == '/')
        return bstrdup(path);
    if (!getcwd(buffer, sizeof(buffer)))
        return nullptr;
    return bstrdup(join(buffer, path).c_str());
}

char *os_get_executable_path_ptr(const char *name)
{
    char buffer[PATH_MAX];
    // readlink writes no terminator, so one byte of the buffer is kept back for it.
    const ssize_t len = readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    if (len <= 0)
        return nullptr;
    buffer[len] = 0;
    std::string folder(buffer);
    // Cuts after the last slash and keeps it: "/opt/bin/app" becomes "/opt/bin/", so name can be
    // appended directly.
    folder.erase(folder.find_last_of('/') + 1);
    return bstrdup((name ? folder + name : folder).c_str());
}

int os_mkdir(const char *path)
{
    if (!path || !*path)
        return MKDIR_ERROR;
    if (mkdir(path, 0755) == 0)
        return MKDIR_SUCCESS;
    // mkdir gives EEXIST for anything that holds the name, so MKDIR_EXISTS alone does not prove
    // that path is a directory.
    return errno == EEXIST ? MKDIR_EXISTS : MKDIR_ERROR;
}

int os_mkdirs(const char *path)
{
    if (!path || !*path)
        return MKDIR_ERROR;
    std::string text(path);
    // Ends the string at each slash in turn to create the parents first: "/a/b/c" makes "/a", then
    // "/a/b", and the final call makes the whole path. Starting at 1 skips the root slash. Parents
    // that exist are accepted, and the result describes the last folder only.
    for (size_t pos = 1; pos < text.size(); ++pos) {
        if (text[pos] != '/')
            continue;
        text[pos] = 0;
        if (os_mkdir(text.c_str()) == MKDIR_ERROR)
            return MKDIR_ERROR;
        text[pos] = '/';
    }
    return os_mkdir(path);
}

int os_rename(const char *old_path, const char *new_path)
{
    if (!old_path || !new_path)
        return -1;
    return rename(old_path, new_path) == 0 ? 0 : -1;
}

int os_copyfile(const char *file_in, const char *file_out)
{
    // This check saves reading the source for nothing. If file_out appears later, link still
    // refuses to replace it.
    if (!file_in || !file_out || os_file_exists(file_out))
        return -1;
    std::string content;
    if (!rir::util::read_file(file_in, &content))
        return -1;
    // Write a temporary file and link it into place: the copy appears whole or not at all,
    // and an existing target is never replaced.
    const std::string temp = std::string(file_out) + ".tmp";
    if (!rir::util::write_file(temp, content)) {
        unlink(temp.c_str());
        return -1;
    }
    const int result = link(temp.c_str(), file_out) == 0 ? 0 : -1;
    // Needed after success too: the copy lives on under file_out, and only the temporary name goes
    // away.
    unlink(temp.c_str());
    return result;
}

int os_unlink(const char *path)
{
    return path && unlink(path) == 0 ? 0 : -1;
}

int os_rmdir(const char *path)
{
    return path && rmdir(path) == 0 ? 0 : -1;
}

bool os_file_exists(const char *path)
{
    return path && access(path, F_OK) == 0;
}

int64_t os_get_file_size(const char *path)
{
    struct stat info;
    if (!path || stat(path, &info) != 0)
        return -1;
    return static_cast<int64_t>(info.st_size);
}

os_dir_t *os_opendir(const char *path)
{
    if (!path)
        return nullptr;
    DIR *dir = opendir(path);
    if (!dir)
        return nullptr;
    auto *out = new os_dir;
    out->dir = dir;
    out->path = path;
    return out;
}

struct os_dirent *os_readdir(os_dir_t *dir)
{
    if (!dir)
        return nullptr;
    while (struct dirent *entry = readdir(dir->dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        std::snprintf(dir->entry.d_name, sizeof(dir->entry.d_name), "%s", entry->d_name);
        // Some file systems do not report a type, and a link does not tell what it points to. stat
        // follows the link, so a link to a folder counts as a directory and a dangling link does
        // not.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat info;
            const std::string full = join(dir->path, entry->d_name);
            dir->entry.directory = stat(full.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
        } else {
            dir->entry.directory = entry->d_type == DT_DIR;
        }
        return &dir->entry;
    }
    return nullptr;
}

void os_closedir(os_dir_t *dir)
{
    if (!dir)
        return;
    closedir(dir->dir);
    delete dir;
}

char *os_quick_read_utf8_file(const char *path)
{
    std::string content;
    if (!path || !rir::util::read_file(path, &content))
        return nullptr;
    // Skips a leading UTF-8 byte order mark so callers get only the text. compare copes with
    // content shorter than three bytes.
    size_t start = content.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    return bstrdup_n(content.data() + start, content.size() - start);
}

bool os_quick_write_utf8_file(const char *path, const char *str, size_t len, bool marker)
{
    if (!path)
        return false;
    std::string content = marker ? "\xEF\xBB\xBF" : "";
    // A len of 0 means that str is null-terminated and gets measured. A null str writes an empty
    // file, or just the marker.
    if (str)
        content.append(str, len ? len : std::strlen(str));
    // Through a temporary file, so the file holds the old text or the new one.
    return rir::util::write_file_safe(path, content, "tmp", nullptr);
}

bool os_quick_write_utf8_file_safe(const char *path, const char *str, size_t len, bool marker, const char *temp_ext,
                                   const char *backup_ext)
{
    if (!path)
        return false;
    std::string content = marker ? "\xEF\xBB\xBF" : "";
    if (str)
        content.append(str, len ? len : std::strlen(str));
    // A null or empty temp_ext falls back to ".tmp", while a null or empty backup_ext means that
    // no backup is kept.
    return rir::util::write_file_safe(path, content, temp_ext, backup_ext);
}

void os_set_safe_save_step_hook(void (*hook)(const char *step))
{
    rir::util::set_safe_save_step_hook(hook);
}

char *os_generate_uuid(void)
{
    static std::mutex lock;
    static std::mt19937_64 engine{std::random_device{}()};
    uint8_t bytes[16];
    {
        // The engine is shared by all callers and changes with each draw, so drawing is
        // serialized; formatting works on local bytes and needs no lock.
        std::lock_guard guard(lock);
        for (int i = 0; i < 16; i += 8) {
            const uint64_t value = engine();
            std::memcpy(bytes + i, &value, 8);
        }
    }
    // Sets the version and variant bits of a random (version 4) UUID: byte 6 keeps its low four
    // bits, so 0xAB becomes 0x4B, and byte 8 gets the top bits 10, so 0xFF becomes 0xBF.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
    // 32 hex digits, 4 hyphens and the terminator.
    char text[37];
    std::snprintf(text, sizeof(text), "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                  bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return bstrdup(text);
}

char *os_generate_formatted_filename(const char *extension, bool space, const char *format)
{
    // The time is read once, so all tokens in a name describe the same moment.
    const time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);

    struct Spec
    {
        const char *token;
        const char *strftime_format;
    };
    // The first matching token wins, so a longer token must stand before its own prefix. "%mm" is
    // minutes but "%m" is the month: in the other order, "%mm" in March would give "03m".
    static const Spec specs[] = {
        {"%CCYY", "%Y"}, {"%YY", "%y"}, {"%MM", "%m"}, {"%DD", "%d"}, {"%hh", "%H"}, {"%mm", "%M"},
        {"%ss", "%S"},   {"%%", "%%"},  {"%a", "%a"},  {"%A", "%A"},  {"%b", "%b"},  {"%B", "%B"},
        {"%d", "%d"},    {"%H", "%H"},  {"%I", "%I"},  {"%m", "%m"},  {"%M", "%M"},  {"%p", "%p"},
        {"%S", "%S"},    {"%y", "%y"},  {"%Y", "%Y"},  {"%z", "%z"},  {"%Z", "%Z"},
    };

    std::string out;
    const char *pos = format ? format : "";
    while (*pos) {
        if (*pos == '%') {
            bool matched = false;
            for (const Spec &spec : specs) {
                const size_t len = std::strlen(spec.token);
                if (std::strncmp(pos, spec.token, len) == 0) {
                    char buffer[128];
                    const size_t written = strftime(buffer, sizeof(buffer), spec.strftime_format, &local);
                    out.append(buffer, written);
                    pos += len;
                    matched = true;
                    break;
                }
            }
            if (matched)
                continue;
        }
        // Ordinary characters, and a '%' that starts no known token, are copied as they are.
        out += *pos++;
    }
    // Runs before the extension is added, so it changes spaces from the format and from strftime
    // but not those in extension.
    if (!space) {
        for (char &ch : out) {
            if (ch == ' ')
                ch = '_';
        }
    }
    if (extension && *extension) {
        out += '.';
        out += extension;
    }
    return bstrdup(out.c_str());
}

int64_t os_get_free_disk_space(const char *dir)
{
    struct statvfs info;
    if (!dir || statvfs(dir, &info) != 0)
        return -1;
    // f_bavail counts the blocks open to unprivileged users, in units of f_frsize, so space
    // reserved for root is left out.
    return static_cast<int64_t>(info.f_bavail) * static_cast<int64_t>(info.f_frsize);
}

uint64_t os_get_proc_resident_size(void)
{
    FILE *file = std::fopen("/proc/self/statm", "r");
    if (!file)
        return 0;
    unsigned long long size = 0;
    unsigned long long resident = 0;
    // statm counts in pages, and its second field is the resident set: 2500 pages of 4096 bytes
    // make 10240000 bytes.
    const int read = std::fscanf(file, "%llu %llu", &size, &resident);
    std::fclose(file);
    if (read != 2)
        return 0;
    return resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

uint64_t os_get_sys_total_size(void)
{
    return static_cast<uint64_t>(sysconf(_SC_PHYS_PAGES)) * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

uint64_t os_get_sys_free_size(void)
{
    return static_cast<uint64_t>(sysconf(_SC_AVPHYS_PAGES)) * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
}

int os_get_logical_cores(void)
{
    const long cores = sysconf(_SC_NPROCESSORS_ONLN);
    // Never below 1, since os_cpu_usage_info_query divides by this value.
    return cores > 0 ? static_cast<int>(cores) : 1;
}

os_cpu_usage_info_t *os_cpu_usage_info_start(void)
{
    auto *info = new os_cpu_usage_info;
    info->last_cpu = clock_ns(CLOCK_PROCESS_CPUTIME_ID);
    info->last_time = os_gettime_ns();
    info->cores = os_get_logical_cores();
    return info;
}

double os_cpu_usage_info_query(os_cpu_usage_info_t *info)
{
    if (!info)
        return 0.0;
    const uint64_t cpu = clock_ns(CLOCK_PROCESS_CPUTIME_ID);
    const uint64_t now = os_gettime_ns();
    const uint64_t elapsed = now - info->last_time;
    // Avoids dividing by zero, and leaves the stored times alone so the next query still covers
    // this interval.
    if (elapsed == 0)
        return 0.0;
    // The share of all cores since the previous query, or since the start: 2 s of CPU time in 1 s
    // on 8 cores gives 25.
    const double percent =
        static_cast<double>(cpu - info->last_cpu) / static_cast<double>(elapsed) / info->cores * 100.0;
    info->last_cpu = cpu;
    info->last_time = now;
    return percent;
}

void os_cpu_usage_info_destroy(os_cpu_usage_info_t *info)
{
    delete info;
}

os_inhibit_t *os_inhibit_sleep_create(const char *reason)
{
    auto *info = new os_inhibit_info;
    info->reason = reason ? reason : "";
    return info;
}

bool os_inhibit_sleep_set_active(os_inhibit_t *info, bool active)
{
    if (!info)
        return false;
    std::lock_guard guard(info->lock);
    // Repeating the current state does nothing, so a second activation cannot overwrite the cookie
    // needed to undo the first.
    if (info->active == active)
        return true;

    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!QCoreApplication::instance() || !bus.isConnected()) {
        blog(LOG_DEBUG, "os_inhibit_sleep_set_active: no session bus, sleep inhibition is not applied");
        // The state is still recorded, so os_inhibit_sleep_is_active reports what was asked for
        // even though nothing was inhibited.
        info->active = active;
        return true;
    }
    QDBusInterface screensaver(QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("/ScreenSaver"),
                               QStringLiteral("org.freedesktop.ScreenSaver"), bus);
    if (active) {
        const QDBusReply<uint> reply = screensaver.call(QStringLiteral("Inhibit"), QCoreApplication::applicationName(),
                                                        QString::fromUtf8(info->reason.c_str()));
        if (!reply.isValid() && reply.error().type() == QDBusError::ServiceUnknown) {
            // A desktop without a screen saver service has no screen saver to hold off.
            blog(LOG_DEBUG, "os_inhibit_sleep_set_active: no screen saver service, sleep inhibition is not applied");
            info->active = active;
            return true;
        }
        if (!reply.isValid()) {
            blog(LOG_WARNING, "os_inhibit_sleep_set_active: inhibit failed: %s",
                 reply.error().message().toUtf8().constData());
            // active stays false here, so a later call tries again.
            return false;
        }
        info->cookie = reply.value();
        // The service identifies this request by its cookie, which must be kept for the matching
        // UnInhibit call.
        info->has_cookie = true;
    } else if (info->has_cookie) {
        screensaver.call(QStringLiteral("UnInhibit"), info->cookie);
        info->has_cookie = false;
    }
    info->active = active;
    return true;
}

bool os_inhibit_sleep_is_active(os_inhibit_t *info)
{
    if (!info)
        return false;
    std::lock_guard guard(info->lock);
    return info->active;
}

void os_inhibit_sleep_destroy(os_inhibit_t *info)
{
    if (!info)
        return;
    // Must come before the delete, because giving back a held inhibition needs the stored cookie.
    // No other thread may still be using info.
    os_inhibit_sleep_set_active(info, false);
    delete info;
}

void *os_dlopen(const char *path)
{
    if (!path)
        return nullptr;
    // RTLD_NOW makes unresolved functions fail here rather than at their first call, and
    // RTLD_LOCAL keeps the module's symbols from resolving references in libraries loaded later.
    void *module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!module)
        blog(LOG_WARNING, "os_dlopen(%s): %s", path, dlerror());
    return module;
}

void *os_dlsym(void *module, const char *func)
{
    if (!module || !func)
        return nullptr;
    return dlsym(module, func);
}

void os_dlclose(void *module)
{
    // Pointers obtained through os_dlsym must not be used once the module is unloaded.
    if (module)
        dlclose(module);
}

} // extern "C"
