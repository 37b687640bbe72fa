// Locale choice and the loading of the bundle's translation files.
#include "RIRApp.h"

#include "app-log.h"

#include "platform.h"

#include <vex-app-info.h>
#include <vex-path.h>
#include <vex-performance.h>

#include <rir/profiler.h>

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <mutex>

// Walks the folder tree and loads the files whose name up to the first dot equals the locale: for
// ko-KR that is ko-KR.ini but not ko.ini. The lookup is passed by reference because the first file
// that loads creates it. A file that fails is logged and the walk goes on.
bool loadLocaleDir(lookup_t *&lookup, const QString &folder, const QString &locale, const QString &prefix)
{
    const QDir dir(folder);
    // A folder's files come before its subfolders, each group sorted by name, which fixes the
    // order in which texts are added.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::DirsLast);
    for (const QFileInfo &entry : entries) {
        const QString relative = prefix.isEmpty() ? entry.fileName() : prefix + QLatin1Char('/') + entry.fileName();
        if (entry.isDir()) {
            loadLocaleDir(lookup, entry.filePath(), locale, relative);
            continue;
        }
        if (entry.fileName().section(QLatin1Char('.'), 0, 0) != locale)
            continue;
        const QByteArray path = entry.filePath().toUtf8();
        bool loaded = false;
        // While creation fails the lookup stays null, so the next matching file tries to create it
        // again.
        if (!lookup) {
            lookup = text_lookup_create(path.constData());
            loaded = lookup != nullptr;
        } else {
            loaded = text_lookup_add(lookup, path.constData());
        }
        if (loaded)
            APP_LOG_INFO("Successful to load locale file %s.", qUtf8Printable(relative));
        else
            APP_LOG_ERROR("Failed to load locale file %s.", qUtf8Printable(relative));
    }
    return true;
}

bool RIRApp::InitLocale()
{
    profile_start("RIRApp::InitLocale");
    vex::performance::VEXFunctionStats stats(vex::performance::VEXStats::top(), "InitLocale", __FILE__, __LINE__, "");
    struct ProfileEnd
    {
        // Ends the profile on both the failing and the normal return; the name must equal the one
        // given to profile_start.
        ~ProfileEnd() { profile_end("RIRApp::InitLocale"); }
    } profileEnd;

    APP_FLOW_INFO("initialize app language");
    uiLocale = vex_vexil_get_locale().toStdString();
    // The choice ko-KR becomes ko_KR here; an empty one leaves Qt's default locale as it was.
    if (!uiLocale.empty())
        QLocale::setDefault(QLocale(QString::fromStdString(uiLocale).replace(QLatin1Char('-'), QLatin1Char('_'))));

    QString folder;
    if (!GetDataFilePath("locale", folder)) {
        APP_LOG_ERROR("Failed to find %s.", qUtf8Printable(folder));
        // The language choice and Qt's default locale are already set at this point; only the
        // translations remain unloaded.
        return false;
    }
    vex_load_locale(translations, folder, uiLocale);
    return true;
}

void vex_load_locale(lookup_t *&lookup, const QString &folder, const std::string &locale)
{
    // The en-US texts go in first and the chosen locale is added to the same lookup, so a key that
    // only en-US has still finds a text.
    loadLocaleDir(lookup, folder, QStringLiteral("en-US"), QString());
    if (locale != "en-US")
        loadLocaleDir(lookup, folder, QString::fromStdString(locale), QString());
}

std::vector<std::pair<std::string, std::string>> GetLocaleNames()
{
    const std::string path =
        (vex_get_app_resource_dir() + QStringLiteral("/data/vexil-studio/locale.ini")).toStdString();
    config_t *ini = nullptr;
    if (config_open(&ini, path.c_str(), CONFIG_OPEN_EXISTING) != CONFIG_SUCCESS) {
        VEX_LOG_ERROR("MainWindowView", "Could not open locale.ini");
        config_close(ini);
        return {};
    }
    std::vector<std::pair<std::string, std::string>> names;
    const size_t count = config_num_sections(ini);
    for (size_t i = 0; i < count; ++i) {
        const char *section = config_get_section(ini, i);
        const char *name = config_get_string(ini, section, "Name");
        // Section and name are copied into strings here because the pointers belong to the open
        // config and must not be used after config_close.
        names.emplace_back(section ? section : "", name ? name : "");
    }
    config_close(ini);
    return names;
}

bool vex_is_text_key(const QString &text)
{
    // Dotted names without blanks; file names and web addresses end in an extension.
    static const QRegularExpression key(QStringLiteral("^[A-Za-z][A-Za-z0-9_]*(\\.[A-Za-z0-9_+-]+)+$"));
    // Compared without case, so logo.PNG is ruled out just like logo.png.
    static const QRegularExpression notKey(
        QStringLiteral("\\.(json|ini|txt|png|jpg|svg|gif|mp4|mkv|flv|mov|html?|com|net|org|tv|io|kr)$"),
        QRegularExpression::CaseInsensitiveOption);
    return key.match(text).hasMatch() && !notKey.match(text).hasMatch();
}

void vex_report_missing_text(const QString &key)
{
    if (!vex_is_text_key(key))
        return;
    static std::mutex lock;
    static QSet<QString> reported;
    {
        // The key is inserted under the same lock that checks it, so two threads missing one text
        // log it once. The log call itself runs after the lock is released.
        std::lock_guard guard(lock);
        if (reported.contains(key))
            return;
        reported.insert(key);
    }
    APP_LOG_WARN("missing translation: the locale has no text for '%s'", qUtf8Printable(key));
}
