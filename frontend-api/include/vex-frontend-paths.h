#pragma once

// Configuration folder and paths below it, per-feature settings in librir
// configuration files, and the interface language.

#include <QLocale>
#include <QObject>
#include <QString>

#include <cstddef>
#include <cstdint>

#include <rir/config-file.h>

#include "vex-frontend-export.h"

// Feature ids; each value's name is its section in librir configuration files.
class VEX_FRONTEND_EXPORT WindowConfigEnum : public QObject
{
    Q_OBJECT
public:
    enum FeatureId {
        None = -1,
        BeautyConfig = 1,
        GiphyStickersConfig = 2,
        BgmConfig = 3,
        LivingMsgView = 4,
        ChatConfig = 5,
        WiFiConfig = 6,
        VirtualbackgroundConfig = 7,
        VexilStickerConfig = 8,
        VirtualCameraConfig = 9,
        DrawPenConfig = 10,
        LaboratoryConfig = 11,
        RemoteControlConfig = 12,
        KamvioConfig = 13,
        SceneTemplateConfig = 14,
        Ocb2bBrowserSettings = 15,
        DualOutputConfig = 16,
    };
    Q_ENUM(FeatureId)
};

// Writes the path of name below the configuration folder into buffer; > 0 on success.
using vex_config_path_cb = int (*)(char *buffer, size_t size, const char *name);

// Path buffers hold at most 511 bytes and the terminator.
inline constexpr size_t VEX_CONFIG_PATH_BUFFER_SIZE = 512;

// Installed once by the main program at start-up, before anything else here is used.
VEX_FRONTEND_EXPORT void vex_set_config_path(vex_config_path_cb cb);
VEX_FRONTEND_EXPORT vex_config_path_cb vex_get_config_path();
extern "C" VEX_FRONTEND_EXPORT vex_config_path_cb vex_get_config_path_c();

// cb's path of name; empty when cb is null or reports failure.
VEX_FRONTEND_EXPORT QString vex_get_config_dir(vex_config_path_cb cb, const char *name);
// The configuration folder through the installed callback, or librir's own without one.
VEX_FRONTEND_EXPORT QString vex_get_config_dir();
// The installed callback's path of name; empty without a callback or on failure.
VEX_FRONTEND_EXPORT QString vex_get_user_path(const QString &name);
// "VexilRazeStudio/resources" (or "resources_plus") below the configuration folder.
VEX_FRONTEND_EXPORT QString vex_get_user_path_resource(bool alternate = false);
// A path below the configuration folder made relative to it; other paths keep their text
// ("\\" becomes "/").
VEX_FRONTEND_EXPORT QString vex_get_relative_config_path(const QString &path);
// An absolute path unchanged; "./x" below the working folder; other relative paths below
// the configuration folder.
VEX_FRONTEND_EXPORT QString vex_get_absolute_config_path(const QString &path);

// Section name of a feature id; null for a value not in the enumeration.
VEX_FRONTEND_EXPORT const char *ConfigKey(WindowConfigEnum::FeatureId id);

VEX_FRONTEND_EXPORT void vex_config_set_string(config_t *config, WindowConfigEnum::FeatureId id, const char *name,
                                               const char *value);
VEX_FRONTEND_EXPORT void vex_config_set_int(config_t *config, WindowConfigEnum::FeatureId id, const char *name,
                                            int64_t value);
VEX_FRONTEND_EXPORT void vex_config_set_uint(config_t *config, WindowConfigEnum::FeatureId id, const char *name,
                                             uint64_t value);
VEX_FRONTEND_EXPORT void vex_config_set_bool(config_t *config, WindowConfigEnum::FeatureId id, const char *name,
                                             bool value);
VEX_FRONTEND_EXPORT void vex_config_set_double(config_t *config, WindowConfigEnum::FeatureId id, const char *name,
                                               double value);
VEX_FRONTEND_EXPORT const char *vex_config_get_string(config_t *config, WindowConfigEnum::FeatureId id,
                                                      const char *name);
VEX_FRONTEND_EXPORT int64_t vex_config_get_int(config_t *config, WindowConfigEnum::FeatureId id, const char *name);
VEX_FRONTEND_EXPORT uint64_t vex_config_get_uint(config_t *config, WindowConfigEnum::FeatureId id, const char *name);
VEX_FRONTEND_EXPORT bool vex_config_get_bool(config_t *config, WindowConfigEnum::FeatureId id, const char *name);
VEX_FRONTEND_EXPORT double vex_config_get_double(config_t *config, WindowConfigEnum::FeatureId id, const char *name);
VEX_FRONTEND_EXPORT bool vex_config_remove_value(config_t *config, WindowConfigEnum::FeatureId id, const char *name);

// The interface language, from the product's locale text (for example "ko-KR").
VEX_FRONTEND_EXPORT QString vex_get_current_language();
VEX_FRONTEND_EXPORT QLocale::Language vex_get_current_language_enum();
VEX_FRONTEND_EXPORT QString vex_get_current_language_short_str();
VEX_FRONTEND_EXPORT QString vex_get_current_country_short_str();
VEX_FRONTEND_EXPORT bool vex_is_match_current_language(QLocale::Language language);
// Longer than 3 characters: the whole locale text; otherwise the short language; case ignored.
VEX_FRONTEND_EXPORT bool vex_is_match_current_language(const QString &language);
// A value for the HTTP Accept-Language header.
VEX_FRONTEND_EXPORT QString vex_get_current_accept_language();

namespace vex::frontend {
// The language rules above for a given locale text.
VEX_FRONTEND_EXPORT QLocale::Language languageOf(const QString &locale);
VEX_FRONTEND_EXPORT QString languageShortOf(const QString &locale);
VEX_FRONTEND_EXPORT QString countryShortOf(const QString &locale);
VEX_FRONTEND_EXPORT bool matchesLanguage(const QString &locale, const QString &language);
VEX_FRONTEND_EXPORT QString acceptLanguageOf(const QString &locale);
} // namespace vex::frontend
