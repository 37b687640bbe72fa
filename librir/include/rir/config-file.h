/* Ini configuration files: ordered sections and keys, a separate defaults layer,
 * and saves that always go through a temporary file. */
#pragma once

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>

#include "bmem.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef struct config_data config_t;

#define CONFIG_SUCCESS 0
#define CONFIG_FILENOTFOUND -1
#define CONFIG_ERROR -2

enum config_open_type {
    CONFIG_OPEN_EXISTING,
    CONFIG_OPEN_ALWAYS, /* a missing file opens empty and is written by the first save */
};

/* An empty configuration bound to file (written on save). */
EXPORT config_t *config_create(const char *file);
EXPORT int config_open(config_t **config, const char *file, enum config_open_type open_type);
EXPORT int config_open_string(config_t **config, const char *str);
/* True when the file config_open read held text that is no ini text: binary bytes, lines that are
 * neither a section, a key nor a comment, or a last line cut short. What could be read is kept. */
EXPORT bool config_is_damaged(config_t *config);
/* Reads the defaults layer from an ini file. */
EXPORT int config_open_defaults(config_t *config, const char *file);
/* Writes the file through file.tmp and a rename. */
EXPORT int config_save(config_t *config);
/* Writes file.temp_ext, keeps the old file as file.backup_ext when given, then renames. */
EXPORT int config_save_safe(config_t *config, const char *temp_ext, const char *backup_ext);
EXPORT void config_close(config_t *config);
EXPORT const char *config_get_file(config_t *config);

EXPORT size_t config_num_sections(config_t *config);
EXPORT const char *config_get_section(config_t *config, size_t idx);

EXPORT void config_set_string(config_t *config, const char *section, const char *name, const char *value);
EXPORT void config_set_int(config_t *config, const char *section, const char *name, int64_t value);
EXPORT void config_set_uint(config_t *config, const char *section, const char *name, uint64_t value);
EXPORT void config_set_bool(config_t *config, const char *section, const char *name, bool value);
EXPORT void config_set_double(config_t *config, const char *section, const char *name, double value);

EXPORT void config_set_default_string(config_t *config, const char *section, const char *name, const char *value);
EXPORT void config_set_default_int(config_t *config, const char *section, const char *name, int64_t value);
EXPORT void config_set_default_uint(config_t *config, const char *section, const char *name, uint64_t value);
EXPORT void config_set_default_bool(config_t *config, const char *section, const char *name, bool value);
EXPORT void config_set_default_double(config_t *config, const char *section, const char *name, double value);

/* The user value, else the default. Strings are owned by the configuration; NULL when
 * neither exists. Bools read "true" (any case) or a non-zero number as true. */
EXPORT const char *config_get_string(config_t *config, const char *section, const char *name);
EXPORT int64_t config_get_int(config_t *config, const char *section, const char *name);
EXPORT uint64_t config_get_uint(config_t *config, const char *section, const char *name);
EXPORT bool config_get_bool(config_t *config, const char *section, const char *name);
EXPORT double config_get_double(config_t *config, const char *section, const char *name);

EXPORT const char *config_get_default_string(config_t *config, const char *section, const char *name);
EXPORT int64_t config_get_default_int(config_t *config, const char *section, const char *name);
EXPORT uint64_t config_get_default_uint(config_t *config, const char *section, const char *name);
EXPORT bool config_get_default_bool(config_t *config, const char *section, const char *name);
EXPORT double config_get_default_double(config_t *config, const char *section, const char *name);

/* Only the file's own values count; defaults are ignored. */
EXPORT bool config_has_user_value(config_t *config, const char *section, const char *name);
EXPORT bool config_has_default_value(config_t *config, const char *section, const char *name);
/* Removes the user value; true when there was one. */
EXPORT bool config_remove_value(config_t *config, const char *section, const char *name);

#ifdef __cplusplus
}

/* Owner of one configuration handle. */
class ConfigFile
{
public:
    ConfigFile() = default;
    ConfigFile(const ConfigFile &) = delete;
    ConfigFile &operator=(const ConfigFile &) = delete;
    ConfigFile(ConfigFile &&other) noexcept : config(other.config) { other.config = nullptr; }
    ConfigFile &operator=(ConfigFile &&other) noexcept
    {
        if (this != &other) {
            Close();
            config = other.config;
            other.config = nullptr;
        }
        return *this;
    }
    ~ConfigFile() { Close(); }

    /* Closes the held handle first; returns config_open's result. */
    int Open(const char *file, config_open_type openType)
    {
        Close();
        return config_open(&config, file, openType);
    }
    int OpenString(const char *str)
    {
        Close();
        return config_open_string(&config, str);
    }
    int Save() { return config ? config_save(config) : CONFIG_ERROR; }
    int SaveSafe(const char *tempExt, const char *backupExt = nullptr)
    {
        return config ? config_save_safe(config, tempExt, backupExt) : CONFIG_ERROR;
    }
    void Close()
    {
        if (config)
            config_close(config);
        config = nullptr;
    }
    void Swap(ConfigFile &other)
    {
        config_t *held = config;
        config = other.config;
        other.config = held;
    }
    bool IsOpen() const { return config != nullptr; }
    config_t *Get() const { return config; }
    operator config_t *() const { return config; }

private:
    config_t *config = nullptr;
};
#endif
