/* Logging and fatal-error hooks of the RIR core. */
#pragma once

#include <stdarg.h>
#include <stdbool.h>

#include "bmem.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
    /* A sub-process raised an exception; fields "process" and "pid". Extended handler only. */
    LOG_SUBPROCESS_EXCEPTION = -100,
    LOG_ERROR = 100,
    LOG_WARNING = 200,
    LOG_INFO = 300,
    LOG_DEBUG = 400,
};

typedef void (*log_handler_t)(int lvl, const char *msg, va_list args, void *p);
/* kr: the line belongs to the KR log project. fields: field_count name/value pairs. */
typedef void (*log_handler_ex_t)(bool kr, int lvl, const char *msg, va_list args, const char *(*fields)[2],
                                 int field_count, void *p);
typedef void (*log_global_field_handler_t)(const char *name, const char *value);
typedef void (*crash_handler_t)(const char *format, va_list args, void *p);

/* NULL restores the default handler (stdout/stderr). */
EXPORT void base_set_log_handler(log_handler_t handler, void *param);
EXPORT void base_get_log_handler(log_handler_t *handler, void **param);
/* Handler for lines logged with a region flag and fields (blogex). Without it, such
 * lines go to the plain handler without their fields; level -100 is then dropped. */
EXPORT void base_set_log_handler_ex(log_handler_ex_t handler, void *param);
EXPORT void base_get_log_handler_ex(log_handler_ex_t *handler, void **param);
EXPORT void base_set_log_global_field_handler_cn(log_global_field_handler_t handler);
/* Adds a global field of the CN log project through the installed handler (no-op without one). */
EXPORT void base_add_log_global_field_cn(const char *name, const char *value);
EXPORT void base_set_crash_handler(crash_handler_t handler, void *param);

EXPORT void blogva(int log_level, const char *format, va_list args);
EXPORT void blog(int log_level, const char *format, ...) __attribute__((format(printf, 2, 3)));
EXPORT void blogvaex(bool kr, int log_level, const char *(*fields)[2], int field_count, const char *format,
                     va_list args);
EXPORT void blogex(bool kr, int log_level, const char *(*fields)[2], int field_count, const char *format, ...)
    __attribute__((format(printf, 5, 6)));
/* Reports a fatal error through the crash handler; never returns. */
EXPORT void bcrash(const char *format, ...) __attribute__((format(printf, 1, 2), noreturn));

#ifdef __cplusplus
}
#endif
