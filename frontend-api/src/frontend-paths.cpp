// Configuration folder, paths below it, per-feature settings and the interface language.

#include "vex-frontend-paths.h"

#include <vex-app-info.h>

#include <QDir>
#include <QMetaEnum>
#include <QRegularExpression>

#include <rir/platform.h>

#include <cstring>

namespace {
vex_config_path_cb getConfigPath = nullptr;

// The buffer's text up to its terminator, never past its end.
QString decodeBuffer(const char *buffer)
{
    return QString::fromUtf8(buffer, qsizetype(strnlen(buffer, VEX_CONFIG_PATH_BUFFER_SIZE - 1)));
}

QString callPath(vex_config_path_cb cb, const char *name, bool checkResult)
{
    char buffer[VEX_CONFIG_PATH_BUFFER_SIZE] = {};
    const int result = cb(buffer, sizeof(buffer), name);
    buffer[sizeof(buffer) - 1] = '\0';
    if (checkResult && result <= 0)
        return {};
    return decodeBuffer(buffer);
}

const QRegularExpression &nonWordRun()
{
    static const QRegularExpression expression(QStringLiteral("\\W+"));
    return expression;
}
} // namespace

void vex_set_config_path(vex_config_path_cb cb)
{
    getConfigPath = cb;
}

vex_config_path_cb vex_get_config_path()
{
    return getConfigPath;
}

extern "C" vex_config_path_cb vex_get_config_path_c()
{
    return getConfigPath;
}

QString vex_get_config_dir(vex_config_path_cb cb, const char *name)
{
    if (!cb)
        return {};
    return callPath(cb, name ? name : "", true);
}

QString vex_get_config_dir()
{
    return callPath(getConfigPath ? getConfigPath : os_get_config_path, "", true);
}

QString vex_get_user_path(const QString &name)
{
    if (!getConfigPath)
        return {};
    // A failing callback may leave the buffer untouched: it starts zeroed, so that reads as "".
    return callPath(getConfigPath, name.toUtf8().constData(), false);
}

QString vex_get_user_path_resource(bool alternate)
{
    return vex_get_user_path(QStringLiteral("VexilRazeStudio")) + QLatin1Char('/') +
           (alternate ? QStringLiteral("resources_plus") : QStringLiteral("resources"));
}

QString vex_get_relative_config_path(const QString &path)
{
    QString result = QDir::toNativeSeparators(path);
    QString folder = QDir::toNativeSeparators(vex_get_config_dir());
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    // Only a leading folder that ends at a separator is taken off: the same text elsewhere in
    // the path, or a longer folder name that starts with it, belongs to another path.
    if (!folder.isEmpty() && result.startsWith(folder)) {
        const QString rest = result.mid(folder.size());
        if (rest.isEmpty() || rest.startsWith(QLatin1Char('/')) || rest.startsWith(QLatin1Char('\\')))
            result = rest.startsWith(QLatin1Char('/')) ? rest.mid(1) : rest;
    }
    result.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return result;
}

QString vex_get_absolute_config_path(const QString &path)
{
    if (!QDir::isRelativePath(path))
        return path;
    // Only "." and "./..." drop their dot: taking the first character off "../x" or ".name"
    // would glue the rest onto the working folder's name ("/work./x", "/workname").
    if (path == QLatin1String(".") || path.startsWith(QLatin1String("./")))
        return QDir::currentPath() + path.mid(1);
    if (path == QLatin1String("..") || path.startsWith(QLatin1String("../")))
        return QDir::currentPath() + QLatin1Char('/') + path;
    return vex_get_config_dir() + QLatin1Char('/') + path;
}

const char *ConfigKey(WindowConfigEnum::FeatureId id)
{
    return QMetaEnum::fromType<WindowConfigEnum::FeatureId>().valueToKey(id);
}

void vex_config_set_string(config_t *config, WindowConfigEnum::FeatureId id, const char *name, const char *value)
{
    config_set_string(config, ConfigKey(id), name, value);
}

void vex_config_set_int(config_t *config, WindowConfigEnum::FeatureId id, const char *name, int64_t value)
{
    config_set_int(config, ConfigKey(id), name, value);
}

void vex_config_set_uint(config_t *config, WindowConfigEnum::FeatureId id, const char *name, uint64_t value)
{
    config_set_uint(config, ConfigKey(id), name, value);
}

void vex_config_set_bool(config_t *config, WindowConfigEnum::FeatureId id, const char *name, bool value)
{
    config_set_bool(config, ConfigKey(id), name, value);
}

void vex_config_set_double(config_t *config, WindowConfigEnum::FeatureId id, const char *name, double value)
{
    config_set_double(config, ConfigKey(id), name, value);
}

const char *vex_config_get_string(config_t *config, WindowConfigEnum::FeatureId id, const char *name)
{
    return config_get_string(config, ConfigKey(id), name);
}

int64_t vex_config_get_int(config_t *config, WindowConfigEnum::FeatureId id, const char *name)
{
    return config_get_int(config, ConfigKey(id), name);
}

uint64_t vex_config_get_uint(config_t *config, WindowConfigEnum::FeatureId id, const char *name)
{
    return config_get_uint(config, ConfigKey(id), name);
}

bool vex_config_get_bool(config_t *config, WindowConfigEnum::FeatureId id, const char *name)
{
    return config_get_bool(config, ConfigKey(id), name);
}

double vex_config_get_double(config_t *config, WindowConfigEnum::FeatureId id, const char *name)
{
    return config_get_double(config, ConfigKey(id), name);
}

bool vex_config_remove_value(config_t *config, WindowConfigEnum::FeatureId id, const char *name)
{
    return config_remove_value(config, ConfigKey(id), name);
}

namespace vex::frontend {
QLocale::Language languageOf(const QString &locale)
{
    return QLocale(locale).language();
}

QString languageShortOf(const QString &locale)
{
    return locale.section(nonWordRun(), 0, 0);
}

QString countryShortOf(const QString &locale)
{
    return locale.section(nonWordRun(), 1, 1);
}

bool matchesLanguage(const QString &locale, const QString &language)
{
    const QString against = language.size() > 3 ? locale : languageShortOf(locale);
    return against.compare(language, Qt::CaseInsensitive) == 0;
}

QString acceptLanguageOf(const QString &locale)
{
    QString value = QStringLiteral("%1;q=0.9, en;q=0.8, ko;q=0.7, *;q=0.5");
    const QLocale::Language language = languageOf(locale);
    if (language == QLocale::English)
        value.remove(QStringLiteral("en;q=0.8,"));
    else if (language == QLocale::Korean)
        value.remove(QStringLiteral("ko;q=0.7,"));
    return value.arg(languageShortOf(locale));
}
} // namespace vex::frontend

QString vex_get_current_language()
{
    return vex_vexil_get_locale();
}

QLocale::Language vex_get_current_language_enum()
{
    return vex::frontend::languageOf(vex_get_current_language());
}

QString vex_get_current_language_short_str()
{
    return vex::frontend::languageShortOf(vex_get_current_language());
}

QString vex_get_current_country_short_str()
{
    return vex::frontend::countryShortOf(vex_get_current_language());
}

bool vex_is_match_current_language(QLocale::Language language)
{
    return vex_get_current_language_enum() == language;
}

bool vex_is_match_current_language(const QString &language)
{
    return vex::frontend::matchesLanguage(vex_get_current_language(), language);
}

QString vex_get_current_accept_language()
{
    return vex::frontend::acceptLanguageOf(vex_get_current_language());
}
