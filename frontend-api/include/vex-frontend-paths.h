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

VEX_FRONTEND_BEGIN_EXPORTS

// Feature ids; each value's name is its section in librir configuration files.
class WindowConfigEnum : public QObject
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
void vex_set_config_path(vex_config_path_cb cb);
vex_config_path_cb vex_get_config_path();
extern "C" vex_config_path_cb vex_get_config_path_c();

// cb's path of name; empty when cb is null or reports failure.
QString vex_get_config_dir(vex_config_path_cb cb, const char *name);
// The configuration folder through the installed callback, or librir's own without one.
QString vex_get_config_dir();
// The installed callback's path of name; empty without a callback or on failure.
QString vex_get_user_path(const QString &name);
// "VexilRazeStudio/resources" (or "resources_plus") below the configuration folder.
QString vex_get_user_path_resource(bool alternate = false);
// A path below the configuration folder made relative to it; other paths keep their text
// ("\\" becomes "/").
QString vex_get_relative_config_path(const QString &path);
// An absolute path unchanged; "./x" below the working folder; other relative paths below
// the configuration folder.
QString vex_get_absolute_config_path(const QString &path);

// Section name of a feature id; null for a value not in the enumeration.
const char *ConfigKey(WindowConfigEnum::FeatureId id);

void vex_config_set_string(config_t *config, WindowConfigEnum::FeatureId id, const char *name, const char *value);
void vex_config_set_int(config_t *config, WindowConfigEnum::FeatureId id, const char *name, int64_t value);
void vex_config_set_uint(config_t *config, WindowConfigEnum::FeatureId id, const char *name, uint64_t value);
void vex_config_set_bool(config_t *config, WindowConfigEnum::FeatureId id, const char *name, bool value);
void vex_config_set_double(config_t *config, WindowConfigEnum::FeatureId id, const char *name, double value);
const char *vex_config_get_string(config_t *config, WindowConfigEnum::FeatureId id, const char *name);
int64_t vex_config_get_int(config_t *config, WindowConfigEnum::FeatureId id, const char *name);
uint64_t vex_config_get_uint(config_t *config, WindowConfigEnum::FeatureId id, const char *name);
bool vex_config_get_bool(config_t *config, WindowConfigEnum::FeatureId id, const char *name);
double vex_config_get_double(config_t *config, WindowConfigEnum::FeatureId id, const char *name);
bool vex_config_remove_value(config_t *config, WindowConfigEnum::FeatureId id, const char *name);

// The interface language, from the product's locale text (for example "ko-KR").
QString vex_get_current_language();
QLocale::Language vex_get_current_language_enum();
QString vex_get_current_language_short_str();
QString vex_get_current_country_short_str();
bool vex_is_match_current_language(QLocale::Language language);
// Longer than 3 characters: the whole locale text; otherwise the short language; case ignored.
bool vex_is_match_current_language(const QString &language);
// A value for the HTTP Accept-Language header.
QString vex_get_current_accept_language();

namespace vex::frontend {
// The language rules above for a given locale text.
QLocale::Language languageOf(const QString &locale);
QString languageShortOf(const QString &locale);
QString countryShortOf(const QString &locale);
bool matchesLanguage(const QString &locale, const QString &language);
QString acceptLanguageOf(const QString &locale);
} // namespace vex::frontend

VEX_FRONTEND_END_EXPORTS
