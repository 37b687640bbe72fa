// Log and crash hooks. Handlers are swapped under a lock and called outside it.
#include <rir/base.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

void default_log_handler(int lvl, const char *msg, va_list args, void *)
{
    char text[4096];
    vsnprintf(text, sizeof(text), msg, args);
    const char *tag = "";
    switch (lvl) {
    case LOG_ERROR:
        tag = "error: ";
        break;
    case LOG_WARNING:
        tag = "warning: ";
        break;
    case LOG_DEBUG:
        tag = "debug: ";
        break;
    default:
        break;
    }
    FILE *out = lvl <= LOG_WARNING ? stderr : stdout;
    fprintf(out, "%s%s\n", tag, text);
    fflush(out);
}

[[noreturn]] void default_crash_handler(const char *format, va_list args, void *)
{
    char text[4096];
    vsnprintf(text, sizeof(text), format, args);
    fprintf(stderr, "Fatal: %s\n", text);
    fflush(stderr);
    std::abort();
}

struct Hooks
{
    std::mutex lock;
    log_handler_t log = default_log_handler;
    void *log_param = nullptr;
    log_handler_ex_t log_ex = nullptr;
    void *log_ex_param = nullptr;
    log_global_field_handler_t field_cn = nullptr;
    crash_handler_t crash = nullptr;
    void *crash_param = nullptr;
};

Hooks &hooks()
{
    static Hooks instance;
    return instance;
}

} // namespace

extern "C" {

void base_set_log_handler(log_handler_t handler, void *param)
{
    Hooks &h = hooks();
    std::lock_guard guard(h.lock);
    h.log = handler ? handler : default_log_handler;
    h.log_param = handler ? param : nullptr;
}

void base_get_log_handler(log_handler_t *handler, void **param)
{
    Hooks &h = hooks();
    std::lock_guard guard(h.lock);
    if (handler)
        *handler = h.log;
    if (param)
        *param = h.log_param;
}

void base_set_log_handler_ex(log_handler_ex_t handler, void *param)
{
    Hooks &h = hooks();
    std::lock_guard guard(h.lock);
    h.log_ex = handler;
    h.log_ex_param = param;
}

void base_get_log_handler_ex(log_handler_ex_t *handler, void **param)
{
    Hooks &h = hooks();
    std::lock_guard guard(h.lock);
    if (handler)
        *handler = h.log_ex;
    if (param)
        *param = h.log_ex_param;
}

void base_set_log_global_field_handler_cn(log_global_field_handler_t handler)
{
    Hooks &h = hooks();
    std::lock_guard guard(h.lock);
    h.field_cn = handler;
}

void base_add_log_global_field_cn(const char *name, const char *value)
{
    log_global_field_handler_t handler;
    {
        Hooks &h = hooks();
        std::lock_guard guard(h.lock);
        handler = h.field_cn;
    }
    if (handler && name)
        handler(name, value ? value : "");
}

void base_set_crash_handler(crash_handler_t handler, void *param)
{
    Hooks &h = hooks();
    std::lock_guard guard(h.lock);
    h.crash = handler;
    h.crash_param = param;
}

void blogva(int log_level, const char *format, va_list args)
{
    log_handler_t handler;
    void *param;
    {
        Hooks &h = hooks();
        std::lock_guard guard(h.lock);
        handler = h.log;
        param = h.log_param;
    }
    if (!format)
        return;
    va_list copy;
    va_copy(copy, args);
    handler(log_level, format, copy, param);
    va_end(copy);
}

void blog(int log_level, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    blogva(log_level, format, args);
    va_end(args);
}

void blogvaex(bool kr, int log_level, const char *(*fields)[2], int field_count, const char *format, va_list args)
{
    log_handler_ex_t handler;
    void *param;
    {
        Hooks &h = hooks();
        std::lock_guard guard(h.lock);
        handler = h.log_ex;
        param = h.log_ex_param;
    }
    if (!format)
        return;
    if (!handler) {
        if (log_level != LOG_SUBPROCESS_EXCEPTION)
            blogva(log_level, format, args);
        return;
    }
    va_list copy;
    va_copy(copy, args);
    handler(kr, log_level, format, copy, fields, fields ? field_count : 0, param);
    va_end(copy);
}

void blogex(bool kr, int log_level, const char *(*fields)[2], int field_count, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    blogvaex(kr, log_level, fields, field_count, format, args);
    va_end(args);
}

void bcrash(const char *format, ...)
{
    crash_handler_t handler;
    void *param;
    {
        Hooks &h = hooks();
        std::lock_guard guard(h.lock);
        handler = h.crash;
        param = h.crash_param;
    }
    va_list args;
    va_start(args, format);
    if (handler)
        handler(format, args, param);
    va_end(args);
    // A crash handler must not return; make sure the process ends either way.
    va_start(args, format);
    default_crash_handler(format, args, nullptr);
}

} // extern "C"
