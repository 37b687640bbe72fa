/*
 * Tells whether a process is being debugged, writes text of several string types to stdout as
 * UTF-8, loads shared libraries and extends PATH. The vex_printf overloads convert to QString and
 * meet in write_text. vex_dlopen fills a vex_dl_t that vex_dlsym and vex_dlclose then work on.
 * Debugger answers are cached for the life of the process.
 */
#include "vex-debug.h"

#include "vex-log-callbacks.h"
#include "vex-path.h"

#include <QFile>

#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>

#include <dlfcn.h>
#include <unistd.h>

namespace {

std::mutex g_debugger_mutex;
std::map<int32_t, bool> g_debugger_cache;

bool is_traced(int32_t pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The field name takes 10 characters; the rest is the tracer's process id, where 0 means
        // none, so a tab and 812 give true.
        if (line.startsWith("TracerPid:"))
            return line.mid(10).trimmed().toLongLong() != 0;
    }
    return false;
}

void write_text(const QString &text)
{
    // Bytes, not wide characters: a wide stream would make stdout refuse every
    // later narrow write and would drop what the C locale cannot convert.
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    // Ends the text at its first null character, as a C string would; no line break is added.
    const QByteArray bytes = (nul < 0 ? text : text.left(nul)).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stdout);
}

} // namespace

// The first answer for an id is kept, so a debugger attached later goes unnoticed. -1 means the
// calling process and is cached apart from its real id.
bool vex_is_debugger_present(int32_t processId)
{
    std::lock_guard lock(g_debugger_mutex);
    const auto found = g_debugger_cache.find(processId);
    if (found != g_debugger_cache.end())
        return found->second;
    const int32_t pid = processId == -1 ? static_cast<int32_t>(::getpid()) : processId;
    const bool traced = is_traced(pid);
    g_debugger_cache.emplace(processId, traced);
    return traced;
}

void vex_printf(const wchar_t *text)
{
    if (text)
        write_text(QString::fromWCharArray(text));
}

void vex_printf(const std::wstring &text)
{
    write_text(QString::fromStdWString(text));
}

void vex_printf(const QString &text)
{
    write_text(text);
}

void vex_printf(const QByteArray &text)
{
    write_text(QString::fromUtf8(text));
}

void vex_printf(const std::string &text)
{
    write_text(QString::fromStdString(text));
}

// Takes plain text, not a format: a percent sign is printed as it stands, unlike in
// vex_mac_printf.
void vex_printf(const char *text)
{
    if (text)
        write_text(QString::fromUtf8(text));
}

int vex_mac_printf(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const int written = std::vprintf(format, args);
    va_end(args);
    return written;
}

bool vex_dlopen_i(vex_dl_t &library, const QString &path)
{
    const QByteArray bytes = path.toUtf8();
    void *handle = ::dlopen(bytes.constData(), RTLD_LAZY | RTLD_LOCAL);
    if (!handle) {
        const char *error = ::dlerror();
        const QByteArray fileName = vex_get_path_file_name(path).toUtf8();
        VEX_UTIL_WARN("libbaseutils", "load library failed, path: %s, error code: %s", fileName.constData(),
                      error ? error : "");
        return false;
    }
    library.handle = handle;
    library.loaded = true;
    return true;
}

bool vex_dlopen(vex_dl_t &library, const QString &name)
{
    if (name.isEmpty())
        return false;
    if (vex_dlopen_i(library, name))
        return true;
    static const char *const suffixes[] = {".framework", ".plugin", ".dylib", ".so"};
    // A name that already holds a suffix is not tried further: libz.so.1 stops here, while foo
    // goes on to foo.framework, foo.plugin, foo.dylib and foo.so.
    for (const char *suffix : suffixes) {
        if (name.contains(QLatin1String(suffix), Qt::CaseInsensitive))
            return false;
    }
    // Every platform form of the name in turn; each failed try logs its own warning.
    for (const char *suffix : suffixes) {
        if (vex_dlopen_i(library, name + QLatin1String(suffix)))
            return true;
    }
    return false;
}

void *vex_dlsym(vex_dl_t &library, const char *symbol)
{
    return library.handle ? ::dlsym(library.handle, symbol) : nullptr;
}

void vex_dlclose(vex_dl_t &library)
{
    if (!library.handle || !library.loaded)
        return;
    ::dlclose(library.handle);
    // Makes a second close do nothing and vex_dlsym return null.
    library.handle = nullptr;
}

void vex_env_add_path(const QByteArray &folder)
{
    const QByteArray current = qgetenv("PATH");
    // Splitting an empty PATH would give one empty element, which stands for the current
    // directory, so an empty list is used.
    QList<QByteArray> elements = current.isEmpty() ? QList<QByteArray>() : current.split(':');
    if (elements.contains(folder))
        return;
    elements.prepend(folder);
    qputenv("PATH", elements.join(':'));
}

void vex_env_add_path(const QString &folder)
{
    vex_env_add_path(folder.toLocal8Bit());
}

// A new folder goes in front, so the last one given is searched first: /a and /b added to /bin
// give /b:/a:/bin.
void vex_env_add_paths(const QList<QByteArray> &folders)
{
    for (const QByteArray &folder : folders)
        vex_env_add_path(folder);
}

void vex_env_add_paths(const QList<QString> &folders)
{
    for (const QString &folder : folders)
        vex_env_add_path(folder);
}
