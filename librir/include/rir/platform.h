/* Operating-system helpers of the RIR core (Linux behind the portable names). */
#pragma once

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <time.h>

#include "bmem.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Monotonic time. */
EXPORT uint64_t os_gettime_ns(void);
/* Wall-clock time of a monotonic os_gettime_ns value. */
EXPORT struct timespec *os_nstime_to_timespec(uint64_t timestamp, struct timespec *storage);
EXPORT void os_sleep_ms(uint32_t duration);
/* Sleeps until the monotonic time; false when it has already passed. */
EXPORT bool os_sleepto_ns(uint64_t time_target);

/* The user configuration folder ($XDG_CONFIG_HOME, else ~/.config), joined with name when
 * given. Returns the length written, or -1 when dst is too small or no folder is known. */
EXPORT int os_get_config_path(char *dst, size_t size, const char *name);
EXPORT char *os_get_config_path_ptr(const char *name);
/* System-wide application data (the first of $XDG_DATA_DIRS, else /usr/local/share). */
EXPORT int os_get_program_data_path(char *dst, size_t size, const char *name);
EXPORT char *os_get_program_data_path_ptr(const char *name);
/* Absolute, normalised form of path: its length, or 0 (NULL) on failure. */
EXPORT int os_get_abs_path(const char *path, char *abspath, size_t size);
EXPORT char *os_get_abs_path_ptr(const char *path);
/* The folder of the running executable, with a trailing '/'. */
EXPORT char *os_get_executable_path_ptr(const char *name);

#define MKDIR_EXISTS 1
#define MKDIR_SUCCESS 0
#define MKDIR_ERROR -1

EXPORT int os_mkdir(const char *path);
/* Creates every missing parent as well. */
EXPORT int os_mkdirs(const char *path);
/* 0 on success, -1 on failure. os_copyfile never replaces an existing target and the copy
 * appears whole or not at all. */
EXPORT int os_rename(const char *old_path, const char *new_path);
EXPORT int os_copyfile(const char *file_in, const char *file_out);
EXPORT int os_unlink(const char *path);
EXPORT int os_rmdir(const char *path);
EXPORT bool os_file_exists(const char *path);
EXPORT int64_t os_get_file_size(const char *path);

typedef struct os_dir os_dir_t;
struct os_dirent
{
    char d_name[256];
    bool directory;
};
EXPORT os_dir_t *os_opendir(const char *path);
/* Skips "." and ".."; NULL at the end. */
EXPORT struct os_dirent *os_readdir(os_dir_t *dir);
EXPORT void os_closedir(os_dir_t *dir);

/* The file's text without a byte-order mark; NULL when unreadable. Free with bfree. */
EXPORT char *os_quick_read_utf8_file(const char *path);
/* Writes len bytes (the whole string when len is 0), with a byte-order mark when marker,
 * through path.tmp and a rename. */
EXPORT bool os_quick_write_utf8_file(const char *path, const char *str, size_t len, bool marker);
EXPORT bool os_quick_write_utf8_file_safe(const char *path, const char *str, size_t len, bool marker,
                                          const char *temp_ext, const char *backup_ext);
/* Called with the name of each step of a safe save as it ends ("temporary written", "backup
 * prepared", "backup in place", "file in place"), so that a test can stop a writer between
 * them; NULL takes the hook away. */
EXPORT void os_set_safe_save_step_hook(void (*hook)(const char *step));

/* A random version-4 UUID in lower case, 36 characters. Free with bfree. */
EXPORT char *os_generate_uuid(void);
/* Expands the date and time specifiers of format (%CCYY %YY %MM %DD %hh %mm %ss and the
 * strftime letters %a %A %b %B %d %H %I %m %M %p %S %y %Y %z %Z, %% for '%'), replaces blanks
 * with '_' unless space, and appends "." extension. Free with bfree. */
EXPORT char *os_generate_formatted_filename(const char *extension, bool space, const char *format);

/* Bytes free for the user at path; -1 when unknown. */
EXPORT int64_t os_get_free_disk_space(const char *dir);
EXPORT uint64_t os_get_proc_resident_size(void);
EXPORT uint64_t os_get_sys_total_size(void);
EXPORT uint64_t os_get_sys_free_size(void);
EXPORT int os_get_logical_cores(void);

/* The process's CPU use, in percent of the whole machine. */
typedef struct os_cpu_usage_info os_cpu_usage_info_t;
EXPORT os_cpu_usage_info_t *os_cpu_usage_info_start(void);
EXPORT double os_cpu_usage_info_query(os_cpu_usage_info_t *info);
EXPORT void os_cpu_usage_info_destroy(os_cpu_usage_info_t *info);

/* Keeps the screen and the system awake while active. Uses the session bus's screen saver
 * interface; without a session bus it only records the state. */
typedef struct os_inhibit_info os_inhibit_t;
EXPORT os_inhibit_t *os_inhibit_sleep_create(const char *reason);
EXPORT bool os_inhibit_sleep_set_active(os_inhibit_t *info, bool active);
EXPORT bool os_inhibit_sleep_is_active(os_inhibit_t *info);
EXPORT void os_inhibit_sleep_destroy(os_inhibit_t *info);

EXPORT void *os_dlopen(const char *path);
EXPORT void *os_dlsym(void *module, const char *func);
EXPORT void os_dlclose(void *module);

#ifdef __cplusplus
}
#endif
