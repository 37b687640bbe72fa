/*
 * Finds the running program, its bundle and resource folders, installed applications and
 * downloaded bundles, using /proc/self/exe, XDG data folders, .desktop files and a JSON info file.
 * The resource, plugin and content paths build on the bundle folder, which comes from
 * VEX_BUNDLE_DIR or else from the parent of the executable's folder. Identifier and version are
 * read from data/bundle-info.json, with compiled-in values as fallback for the main bundle.
 * Nothing is cached, so a changed environment or file shows in the next call.
 */
#include "vex-mac-api.h"

#include "vex-path.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <unistd.h>

namespace {

QString executablePath()
{
    const QString canonical = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    // A program file replaced or removed while it runs (an update, a rebuild) leaves the link naming
    // "<path> (deleted)", which resolves to nothing: the path it was started from is still the answer,
    // not the root folder, where no resource of the bundle would be found.
    char target[4096];
    const ssize_t length = ::readlink("/proc/self/exe", target, sizeof(target) - 1);
    // readlink writes no terminating zero, so the returned length is what bounds the text below.
    if (length <= 0)
        return {};
    QString path = QString::fromLocal8Bit(target, length);
    const QLatin1String deleted(" (deleted)");
    // "/opt/x/bin/app (deleted)" becomes "/opt/x/bin/app".
    if (path.endsWith(deleted))
        path.chop(deleted.size());
    return QDir::cleanPath(path);
}

QStringList xdgDataDirs()
{
    // The order of the variable is kept, because callers treat earlier folders as preferred. Unset
    // and empty both select the two default folders, and relative entries are dropped.
    QStringList dirs;
    const QString system = qEnvironmentVariable("XDG_DATA_DIRS");
    for (const QString &dir : (system.isEmpty() ? QStringLiteral("/usr/local/share:/usr/share") : system)
                                  .split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir))
            dirs.append(QDir::cleanPath(dir));
    }
    return dirs;
}

// The [Desktop Entry] keys of a .desktop file.
QMap<QString, QString> readDesktopEntry(const QString &path)
{
    QMap<QString, QString> entry;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return entry;
    bool inEntry = false;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Any other group header switches collection off again, so keys of later groups do not
            // overwrite those of the main one.
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        // Splitting at the first "=" keeps later ones in the value: "Exec=app --a=b" gives "app
        // --a=b". A line starting with "=" has no key and is skipped, and a repeated key keeps its
        // last value.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (inEntry && eq > 0 && !line.startsWith(QLatin1Char('#')))
            entry.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return entry;
}

} // namespace

QString vex_bundle_dir_of_process()
{
    const QString fromEnvironment = qEnvironmentVariable("VEX_BUNDLE_DIR");
    if (!fromEnvironment.isEmpty())
        return QDir::cleanPath(fromEnvironment);
    // An executable in "/opt/app/bin" gives "/opt/app/bin/..", cleaned to "/opt/app".
    return QDir::cleanPath(vex_libutil_api_mac::vex_get_app_executable_dir() + QStringLiteral("/.."));
}

QString vex_libutil_api_mac::vex_main_bundle_identifier()
{
    const QString fromBundle = vex_read_bundle_info(vex_get_bundle_dir()).identifier;
    return fromBundle.isEmpty() ? QStringLiteral(VEX_MAIN_BUNDLE_IDENTIFIER) : fromBundle;
}

QString vex_libutil_api_mac::vex_lens_bundle_identifier()
{
    return QStringLiteral(VEX_LENS_BUNDLE_IDENTIFIER);
}

QString vex_libutil_api_mac::vex_lens_output_notification_name()
{
    return QStringLiteral(VEX_LENS_OUTPUT_NOTIFICATION);
}

// Null, empty and invalid input all give an empty string, so the result alone does not tell them
// apart.
std::wstring vex_libutil_api_mac::vex_utf8_to_unicode(const char *text)
{
    if (!text)
        return {};
    const QByteArray bytes(text);
    const QString decoded = QString::fromUtf8(bytes);
    // A lossless decode round-trips; invalid UTF-8 does not.
    if (decoded.toUtf8() != bytes)
        return {};
    return decoded.toStdWString();
}

// Encodes each wchar_t as one whole code point, so surrogate pairs are not combined. One surrogate
// or value above 0x10FFFF discards the whole result, not just that character.
std::string vex_libutil_api_mac::vex_unicode_to_utf8(const wchar_t *text)
{
    if (!text)
        return {};
    std::string out;
    for (const wchar_t *p = text; *p; ++p) {
        const char32_t c = static_cast<char32_t>(*p);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return {};
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (c >> 6)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else if (c < 0x10000) {
            // U+20AC takes this branch: 0xE0 | 2, 0x80 | 0x02 and 0x80 | 0x2C give the bytes E2 82
            // AC.
            out.push_back(static_cast<char>(0xE0 | (c >> 12)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (c >> 18)));
            out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

QString vex_libutil_api_mac::vex_get_app_executable_dir()
{
    return QFileInfo(executablePath()).absolutePath();
}

QString vex_libutil_api_mac::vex_get_app_resource_dir()
{
    return vex_get_bundle_dir() + QStringLiteral("/data");
}

QString vex_libutil_api_mac::vex_get_mac_app_data_dir()
{
    return vex_get_user_folder(VexUserFolder::Config);
}

QString vex_libutil_api_mac::vex_get_app_content_dir()
{
    return vex_get_bundle_dir();
}

QString vex_libutil_api_mac::vex_get_app_plugin_dir()
{
    return vex_get_bundle_dir() + QStringLiteral("/plugins");
}

// Returns the path of the executable itself, file name included; vex_get_app_executable_dir gives
// the folder.
QString vex_libutil_api_mac::vex_get_app_macos_dir()
{
    return executablePath();
}

QString vex_libutil_api_mac::vex_get_bundle_dir()
{
    return vex_bundle_dir_of_process();
}

QString vex_libutil_api_mac::vex_get_dll_dir(const QString &name)
{
    const QString pluginBundle = vex_get_app_plugin_dir() + QLatin1Char('/') + name + QStringLiteral(".plugin");
    // Only the .plugin folder is tested, so the data folder returned below it may be absent.
    if (!QFileInfo(pluginBundle).isDir())
        return {};
    return pluginBundle + QStringLiteral("/data");
}

QString vex_libutil_api_mac::vex_get_app_pn()
{
    return QFileInfo(executablePath()).fileName();
}

// Returns the path up to its outermost ".app" component, or an empty string if there is none:
// "/a/X.app/b/Y.app/c" gives "/a/X.app". The text alone decides; the disk is not consulted.
QString vex_libutil_api_mac::findFirstAppPathRobust(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QString clean = QDir::cleanPath(path);
    const QStringList parts = clean.split(QLatin1Char('/'));
    QStringList kept;
    for (const QString &part : parts) {
        kept.append(part);
        // The size test passes over a component that is just ".app" with no name before it.
        if (part.endsWith(QStringLiteral(".app"), Qt::CaseInsensitive) && part.size() > 4)
            return kept.join(QLatin1Char('/'));
    }
    return {};
}

// A missing file, broken JSON or an absent key leaves the fields empty instead of reporting an
// error. Callers therefore treat an empty identifier as an unknown bundle.
vex_bundle_info_t vex_libutil_api_mac::vex_read_bundle_info(const QString &bundlePath)
{
    vex_bundle_info_t info;
    QFile file(bundlePath + QStringLiteral("/data/bundle-info.json"));
    if (!file.open(QIODevice::ReadOnly))
        return info;
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    info.identifier = object.value(QStringLiteral("CFBundleIdentifier")).toString();
    info.version = object.value(QStringLiteral("CFBundleShortVersionString")).toString();
    return info;
}

vex_bundle_info_t vex_libutil_api_mac::vex_main_bundle_info()
{
    // The two fields fall back separately, so a file that has only a version still supplies that
    // version.
    vex_bundle_info_t info = vex_read_bundle_info(vex_get_bundle_dir());
    if (info.identifier.isEmpty())
        info.identifier = QStringLiteral(VEX_MAIN_BUNDLE_IDENTIFIER);
    if (info.version.isEmpty())
        info.version = QStringLiteral(VEX_PRODUCT_VERSION);
    return info;
}

bool vex_libutil_api_mac::vex_is_install_app(const QString &bundleId, QString &path)
{
    QList<QString> paths;
    vex_get_install_app_list(bundleId, paths);
    // `path` is overwritten in both cases and ends up empty when nothing is found. The user's own
    // data folder is searched first, so its entry wins over a system-wide one.
    path = paths.isEmpty() ? QString() : paths.first();
    return !paths.isEmpty();
}

void vex_libutil_api_mac::vex_get_install_app_list(const QString &bundleId, QList<QString> &paths)
{
    // The identifier becomes a file name below, so one with a slash is refused to keep the lookup
    // inside the applications folders. `paths` is appended to and not cleared, here or later.
    if (bundleId.isEmpty() || bundleId.contains(QLatin1Char('/')))
        return;
    QStringList dirs{vex_get_user_folder(VexUserFolder::Data)};
    dirs.append(xdgDataDirs());
    for (const QString &dir : dirs) {
        const QString desktop = dir + QStringLiteral("/applications/") + bundleId + QStringLiteral(".desktop");
        // A folder listed twice in the search path would otherwise produce the same entry twice.
        if (QFileInfo(desktop).isFile() && !paths.contains(desktop))
            paths.append(desktop);
    }
}

QString vex_libutil_api_mac::vex_get_app_version_by_identifier(const char *bundleId)
{
    QList<QString> paths;
    // A null identifier becomes an empty one, which matches nothing and leads to an empty version.
    vex_get_install_app_list(QString::fromUtf8(bundleId ? bundleId : ""), paths);
    // Only system-wide installations count, as the system applications folder does.
    const QStringList systemDirs = xdgDataDirs();
    for (const QString &path : paths) {
        for (const QString &dir : systemDirs) {
            // The added slash stops "/usr/share" from matching "/usr/share2/applications/...". The
            // first system-wide entry decides, even when it carries no version key.
            if (path.startsWith(dir + QLatin1Char('/')))
                return readDesktopEntry(path).value(QStringLiteral("X-Vexil-Version"));
        }
    }
    return {};
}

// Lists files and folders alike, in name order, whose last suffix equals `extension`. The suffix
// is lowered before the comparison, so `extension` must be lower case and without a dot:
// "My-1.2.APP" matches "app".
QStringList vex_libutil_api_mac::getBundleList(const QString &folder, const QString &extension)
{
    QStringList result;
    const QStringList names =
        QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QString &name : names) {
        if (QFileInfo(name).suffix().toLower() == extension)
            result.append(folder + QLatin1Char('/') + name);
    }
    return result;
}

QString vex_libutil_api_mac::vex_get_existed_downloaded_mac_app(const QString &folder, const QString &version,
                                                                bool remove)
{
    // Bundles are compared with the identifier of the running program, so removal reaches only
    // bundles that carry the same one.
    const QString mainId = vex_main_bundle_identifier();
    QString found;
    for (const QString &entry : getBundleList(folder, QStringLiteral("app"))) {
        const vex_bundle_info_t info = vex_read_bundle_info(entry);
        if (info.identifier.isEmpty() || info.identifier != mainId)
            continue;
        // With several matches the last in name order is returned. When `remove` is set, all other
        // versions of this program go, newer ones included.
        if (info.version == version)
            found = entry;
        else if (remove)
            vex_remove_dir(entry);
    }
    return found;
}

bool vex_libutil_api_mac::vex_remove_all_downloaded_mac_app_small_equal_version(const QString &folder,
                                                                                const QString &version)
{
    const QString mainId = vex_main_bundle_identifier();
    for (const QString &entry : getBundleList(folder, QStringLiteral("app"))) {
        const vex_bundle_info_t info = vex_read_bundle_info(entry);
        if (info.identifier.isEmpty() || info.identifier != mainId)
            continue;
        // Not larger means equal or smaller. A bundle without a version counts as 0 and is removed
        // too. The removal results are not collected, so the method returns true in every case.
        if (!isLargeVersion(info.version, version))
            vex_remove_dir(entry);
    }
    return true;
}

// True only if `a` is strictly larger, decided by the first differing part as a number: "1.10.0"
// beats "1.9.5" because 10 > 9, where a text comparison would say the opposite. Parts beyond the
// shorter version are not compared.
bool vex_libutil_api_mac::isLargeVersion(const QString &a, const QString &b)
{
    const QStringList x = a.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    const QStringList y = b.split(QLatin1Char('.'), Qt::KeepEmptyParts);
    const qsizetype n = std::min(x.size(), y.size());
    for (qsizetype i = 0; i < n; ++i) {
        bool okX = false;
        bool okY = false;
        uint valueX = x.at(i).toUInt(&okX, 10);
        uint valueY = y.at(i).toUInt(&okY, 10);
        // A part that is no plain unsigned number counts as 0, so "2.x" compares like "2.0".
        if (!okX)
            valueX = 0;
        if (!okY)
            valueY = 0;
        if (valueX != valueY)
            return valueX > valueY;
    }
    return false;
}
