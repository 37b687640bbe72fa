/* Modules of the RIR core: the loader, module lookup, module text, and what a module exports.
 *
 * A module is <name>.plugin/Contents/MacOS/<name>.so with its data in
 * <name>.plugin/Contents/Resources/ (locale/<lang>.ini files). The loader calls, in order:
 * rir_module_set_pointer, the version check (rir_module_ver), rir_module_set_locale and
 * rir_module_load. A module file is never loaded twice. */
#pragma once

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "bmem.h"
#include "rir-defs.h"
#include "text-lookup.h"

#ifdef __cplusplus
#define MODULE_EXPORT extern "C" EXPORT
#define MODULE_EXTERN extern "C"
extern "C" {
#else
#define MODULE_EXPORT EXPORT
#define MODULE_EXTERN extern
#endif

typedef struct rir_module rir_module_t;

#define MODULE_SUCCESS 0
#define MODULE_ERROR -1
#define MODULE_FILE_NOT_FOUND -2
#define MODULE_MISSING_EXPORTS -3
#define MODULE_INCOMPATIBLE_VER -4
#define MODULE_HARDCODED_SKIP -5

/* A module found on a search path. */
struct rir_module_info
{
    const char *bin_path;
    const char *data_path;
};

/* The same with the module's name (its file name without extension). */
struct rir_module_info2
{
    const char *bin_path;
    const char *data_path;
    const char *name;
};

/* Names of the modules that failed to load; free with rir_module_failure_info_free. */
struct rir_module_failure_info
{
    char **failed_modules;
    size_t count;
};

typedef void (*rir_find_module_callback_t)(void *param, const struct rir_module_info *info);
typedef void (*rir_find_module_callback2_t)(void *param, const struct rir_module_info2 *info);
typedef void (*rir_enum_module_callback_t)(void *param, rir_module_t *module);
/* Filter of the product loader: gets the module file's path, false skips the module. */
typedef bool (*vex_module_filter_t)(const char *bin_path);
/* The core's loader of one module and its context. */
typedef void (*vex_module_loader_t)(void *context, const struct rir_module_info2 *info);
/* Wraps each module load: call loader(context, info) to load it. */
typedef void (*vex_module_load_wrapper_t)(vex_module_loader_t loader, void *context,
                                          const struct rir_module_info2 *info);
/* Receives each loaded module's name and whether it ships with the application. */
typedef void (*vex_loaded_module_callback_t)(const char *name, bool builtin);

/* Opens a module: dlopen, required exports, set_pointer, version check, set_locale.
 * Opening a file that is already open gives the open module and MODULE_SUCCESS. */
EXPORT int rir_open_module(rir_module_t **module, const char *path, const char *data_path);
/* Calls rir_module_load once. On failure the module is closed and freed. */
EXPORT bool rir_init_module(rir_module_t *module);

/* Search paths; both may contain "%module%". The bundle's own plug-in folder is searched first. */
EXPORT void rir_add_module_path(const char *bin, const char *data);
/* Once any name is added, only the named modules load. */
EXPORT void rir_add_safe_module(const char *name);
EXPORT void rir_find_modules(rir_find_module_callback_t callback, void *param);
EXPORT void rir_find_modules2(rir_find_module_callback2_t callback, void *param);
EXPORT void rir_load_all_modules(void);
EXPORT void rir_load_all_modules2(struct rir_module_failure_info *mfi);
EXPORT void rir_module_failure_info_free(struct rir_module_failure_info *mfi);
EXPORT void vex_load_all_modules(vex_module_filter_t filter);
EXPORT void vex_load_all_modules2(struct rir_module_failure_info *mfi, vex_module_filter_t filter,
                                  vex_module_load_wrapper_t load_wrapper);
EXPORT void rir_post_load_modules(void);
EXPORT void rir_log_loaded_modules(void);
EXPORT void vex_log_loaded_modules(vex_loaded_module_callback_t callback);
/* Unloads and closes every module, newest first (core shut-down). */
EXPORT void rir_free_modules(void);

/* The locale handed to modules (default "en-US"); changing it resets every loaded module's locale. */
EXPORT void rir_set_module_locale(const char *locale);
EXPORT const char *rir_get_module_locale(void);

/* Loaded modules, in load order. */
EXPORT void rir_enum_modules(rir_enum_module_callback_t callback, void *param);
/* By module name (file name without extension), e.g. "rir-browser". */
EXPORT rir_module_t *rir_get_module(const char *name);
EXPORT void *rir_get_module_lib(rir_module_t *module);
EXPORT const char *rir_get_module_file_name(rir_module_t *module);
EXPORT const char *rir_get_module_binary_path(rir_module_t *module);
EXPORT const char *rir_get_module_data_path(rir_module_t *module);
/* The module's own name and description texts, or NULL when it exports none. */
EXPORT const char *rir_get_module_name(rir_module_t *module);
EXPORT const char *rir_get_module_description(rir_module_t *module);
EXPORT const char *rir_get_module_author(rir_module_t *module);
/* Ships with the application: in the bundle's plug-in folder, or says so itself. */
EXPORT bool rir_module_is_builtin(rir_module_t *module);

/* Loads Resources/locale/<default_locale>.ini, then <locale>.ini over it. */
EXPORT lookup_t *rir_module_load_locale(rir_module_t *module, const char *default_locale, const char *locale);
/* Path of a file in the module's data folder (free with bfree), or NULL when it does not exist. */
EXPORT char *rir_find_module_file(rir_module_t *module, const char *file);
EXPORT bool rir_module_get_locale_string(rir_module_t *module, const char *lookup_string,
                                         const char **translated_string);
/* The module's text for the key, or the key itself. */
EXPORT const char *rir_module_get_locale_text(rir_module_t *module, const char *text);

#ifdef __cplusplus
}
#endif

/* What a module exports. rir_module_load, rir_module_ver and rir_module_set_pointer are required. */
MODULE_EXPORT bool rir_module_load(void);
MODULE_EXPORT void rir_module_unload(void);
MODULE_EXPORT void rir_module_post_load(void);
MODULE_EXPORT void rir_module_set_pointer(rir_module_t *module);
MODULE_EXPORT rir_module_t *rir_current_module(void);
MODULE_EXPORT uint32_t rir_module_ver(void);
MODULE_EXPORT bool rir_is_internal_module(void);
MODULE_EXPORT void rir_module_set_locale(const char *locale);
MODULE_EXPORT void rir_module_free_locale(void);
MODULE_EXPORT const char *rir_module_text(const char *lookup_string);
MODULE_EXPORT bool rir_module_get_string(const char *lookup_string, const char **translated_string);
MODULE_EXPORT const char *rir_module_name(void);
MODULE_EXPORT const char *rir_module_description(void);
MODULE_EXPORT const char *rir_module_author(void);

/* In one source file of a module: the module pointer and the version export. */
#define RIR_DECLARE_MODULE()                                                                                           \
    static rir_module_t *rir_module_pointer;                                                                           \
    void rir_module_set_pointer(rir_module_t *module)                                                                  \
    {                                                                                                                  \
        rir_module_pointer = module;                                                                                   \
    }                                                                                                                  \
    rir_module_t *rir_current_module(void)                                                                             \
    {                                                                                                                  \
        return rir_module_pointer;                                                                                     \
    }                                                                                                                  \
    uint32_t rir_module_ver(void)                                                                                      \
    {                                                                                                                  \
        return LIBRIR_API_VER;                                                                                         \
    }

/* The module's text lookup, loaded from its locale files with default_locale beneath. */
#define RIR_MODULE_USE_DEFAULT_LOCALE(module_name, default_locale)                                                     \
    MODULE_EXPORT lookup_t *rir_module_lookup;                                                                         \
    lookup_t *rir_module_lookup = NULL;                                                                                \
    const char *rir_module_text(const char *val)                                                                       \
    {                                                                                                                  \
        const char *out = val;                                                                                         \
        text_lookup_getstr(rir_module_lookup, val, &out);                                                              \
        return out;                                                                                                    \
    }                                                                                                                  \
    bool rir_module_get_string(const char *val, const char **out)                                                      \
    {                                                                                                                  \
        return text_lookup_getstr(rir_module_lookup, val, out);                                                        \
    }                                                                                                                  \
    void rir_module_set_locale(const char *locale)                                                                     \
    {                                                                                                                  \
        if (rir_module_lookup)                                                                                         \
            text_lookup_destroy(rir_module_lookup);                                                                    \
        rir_module_lookup = rir_module_load_locale(rir_current_module(), default_locale, locale);                      \
    }                                                                                                                  \
    void rir_module_free_locale(void)                                                                                  \
    {                                                                                                                  \
        text_lookup_destroy(rir_module_lookup);                                                                        \
        rir_module_lookup = NULL;                                                                                      \
    }

/* In module code: the module's text for a key. */
#define RIR_MODULE_TEXT(key) rir_module_text(key)
