/*
 * Matches crashed modules against a block list and keeps a list of plug-ins that crash repeatedly.
 * load_blacklist picks one of two block list files, and check_blacklist looks a module up in the
 * result. Separately, record_plugin_crash adds a plug-in to third_party_crash.json once the last
 * three history records name it, and check_third_party_crash later returns that entry and marks it
 * confirmed. Both match on name and version, the version being read from the plug-in's bundle
 * folder.
 */
#include "crash-internal.h"

#include <vex-app-info.h>
#include <vex-json.h>
#include <vex-mac-api.h>
#include <vex-path.h>

#include <QDir>

#include <algorithm>
#include <QJsonArray>
#include <QJsonDocument>

using namespace vex;

namespace {

struct Section
{
    const char *key;
    const char *label;
};
// The order is the priority: a module listed in two sections gets the label of the earlier one.
// Each label ends in a space because the kind word is attached directly, as in "VST Plugins
// BlackList Crash".
const Section kSections[] = {
    {"graphicsDrivers", "GraphicsDrivers BlackList "}, {"deviceDrivers", "DeviceDrivers BlackList "},
    {"3rdPlugins", "3rd Plugins BlackList "},          {"vstPlugins", "VST Plugins BlackList "},
    {"3rdPrograms", "3rd Programs BlackList "},
};

// An absent, non-string or empty value gives an empty string, which check_blacklist takes as the
// sign to use the default link.
std::string url_for(const QJsonObject &entry, const QString &language)
{
    const QJsonValue value = entry.value(language);
    return value.isString() && !value.toString().isEmpty() ? crash::to_std(value.toString()) : std::string();
}

// The plug-in crash file as this process read it first.
struct KeptPlugins
{
    bool loaded = false;
    QString path;
    QByteArray bytes;
    QJsonArray array;
};
KeptPlugins g_kept;

QString plugin_file_path()
{
    return vex_join_path(crash::app_support_folder(), QString::fromLatin1(THIRD_PARTY_CRASH_FILE));
}

void write_plugins(const QString &path, const QJsonArray &array)
{
    vex_mkfiledir(path);
    vex_save_file(path, QJsonDocument(array).toJson(QJsonDocument::Indented));
}

} // namespace

namespace vex::crash {

// The block list to use and its default help URL; logs as the analysis does.
QJsonObject load_blacklist(QString &language, std::string &default_url)
{
    // The policy library unpacks its folder as "Library_Policy_PC" here; on a case-sensitive disk
    // that is another folder than the item's own name, so both are looked at, the item's name first.
    QByteArray downloaded = vex_read_data(vex_join_path(
        app_support_folder(), QStringLiteral("VexilRazeStudio/resources/library/library_Policy_PC/BlackList.json")));
    if (downloaded.isEmpty())
        downloaded = vex_read_data(
            vex_join_path(app_support_folder(),
                          QStringLiteral("VexilRazeStudio/resources/library/Library_Policy_PC/BlackList.json")));
    const QByteArray shipped = vex_read_data(vex_join_path(vex_libutil_api_mac::vex_get_bundle_dir(),
                                                           QStringLiteral("data/vexil-studio/user/BlackList.json")));
    QJsonObject blacklist;
    if (downloaded.isEmpty() && shipped.isEmpty()) {
        log("Read sync and local blacklist is empty.");
    } else {
        // An empty or unparsable file becomes an empty object whose version reads as 0, so a file
        // with a positive version wins over it.
        const QJsonObject down = QJsonDocument::fromJson(downloaded).object();
        const QJsonObject ship = QJsonDocument::fromJson(shipped).object();
        const int downVersion = down.value("version").toInt(0);
        const int shipVersion = ship.value("version").toInt(0);
        // On equal versions the downloaded list wins: 5 against 5 takes the download, 4 against 5
        // the shipped one.
        const QJsonObject &chosen = downVersion < shipVersion ? ship : down;
        blacklist = chosen.value("mac").toObject().value("blacklist").toObject();
    }
    if (blacklist.isEmpty())
        log("Blacklist is null.");
    // The language doubles as the key under which links are looked up, so it is limited to these
    // two spellings; every locale but ko-KR gets en-US.
    language = vex_vexil_get_locale() == QLatin1String("ko-KR") ? QStringLiteral("ko-KR") : QStringLiteral("en-US");
    // Cleared first so that an earlier value of the caller does not survive an empty list.
    default_url.clear();
    if (!blacklist.isEmpty())
        default_url = url_for(blacklist.value("DefaultUrl").toObject(), language);
    return blacklist;
}

// For a listed module this key takes the place of the general one. A UI block gets an empty key
// here as well.
std::string third_party_key(const ProcessInfo &info)
{
    switch (info.dump_type) {
    case 2:
        return info.main_process ? "MainThirdPartyCrash" : "SubThirdPartyCrash";
    case 3:
        return info.main_process ? "MainThirdPartyDisappear" : "SubThirdPartyDisappear";
    default:
        return {};
    }
}

// plugin_name must not be empty, because every location contains the empty string; the caller
// checks this.
void record_plugin_crash(const std::string &plugin_name, const std::string &plugin_path)
{
    const QByteArray data = vex_read_data(vex_join_path(app_support_folder(), QString::fromLatin1(PROCESS_CRASH_FILE)));
    if (data.isEmpty())
        log("Read process file failed.(Maybe this is the first crash).");
    const QJsonArray records = QJsonDocument::fromJson(data).object().value("Processes").toArray();
    if (records.size() < 3)
        return;
    const QString name = to_qstring(plugin_name);
    // With 5 records this looks at indexes 2, 3 and 4. One location without the name ends it, so
    // the three crashes have to be consecutive. The name may stand anywhere in the location.
    for (qsizetype i = records.size() - 3; i < records.size(); ++i) {
        if (!records.at(i).toObject().value("location").toString().contains(name))
            return;
    }
    log("Plugin [" + plugin_name + "] crashed 3 times, writing into third_party_crash.json");
    const QString path = plugin_file_path();
    QJsonArray array = QJsonDocument::fromJson(vex_read_data(path)).array();
    std::string mutablePath = plugin_path;
    const QString version = to_qstring(get_plugin_version(mutablePath));
    for (const QJsonValue &value : array) {
        const QJsonObject entry = value.toObject();
        // Leaving an existing entry alone keeps its confirmed flag. Another version of the same
        // plug-in gets its own entry.
        if (entry.value("name").toString() == name && entry.value("version").toString() == version)
            return;
    }
    array.append(QJsonObject{{"name", name}, {"version", version}, {"confirmed", false}});
    write_plugins(path, array);
}

} // namespace vex::crash

// crash_type and help_url are written only on a match, so after a false result the caller's values
// stand. Module names have to match a key exactly, including case and suffix.
bool vex::check_blacklist(const QString &module_name, const QJsonObject &blacklist, const ProcessInfo &info,
                          std::string &crash_type, std::string &help_url, const QString &language)
{
    const std::string kind = crash::kind_word(info.dump_type);
    const std::string default_url = url_for(blacklist.value("DefaultUrl").toObject(), language);
    for (const Section &section : kSections) {
        const QJsonObject listed = blacklist.value(QLatin1String(section.key)).toObject();
        if (!listed.contains(module_name))
            continue;
        const std::string url = url_for(listed.value(module_name).toObject(), language);
        help_url = url.empty() ? default_url : url;
        crash_type = std::string(section.label) + kind;
        return true;
    }
    const QJsonObject custom = blacklist.value("customType").toObject();
    // Custom types are tried only after the fixed sections. Sorting fixes which type wins when a
    // module is listed under two. The type joins the kind word without a space: "Mixer" and a
    // crash give "MixerCrash".
    QStringList types = custom.keys();
    types.sort();
    for (const QString &type : types) {
        const QJsonObject listed = custom.value(type).toObject();
        if (!listed.contains(module_name))
            continue;
        const std::string url = url_for(listed.value(module_name).toObject(), language);
        help_url = url.empty() ? default_url : url;
        crash_type = crash::to_std(type) + kind;
        return true;
    }
    return false;
}

// Compares plain text without resolving links. The trailing slash keeps a sibling such as
// "plugins-old" from matching, and the size test excludes the folder itself.
bool mac_is_third_party_plugin(const std::string &path)
{
    const std::string folder = crash::to_std(crash::app_support_folder()) + "/rir-studio/plugins/";
    return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0;
}

bool vex::is_third_party_plugin(std::string &path)
{
    return mac_is_third_party_plugin(path);
}

std::string mac_get_plugin_version(const std::string &path)
{
    // The binary lies in the bundle's Contents/MacOS folder: the bundle is three components up.
    QStringList parts = crash::to_qstring(path).split(QLatin1Char('/'));
    if (parts.size() <= 2)
        return {};
    // "/p/Foo.plugin/Contents/MacOS/Foo" splits into six parts, the first one empty; dropping
    // three leaves "/p/Foo.plugin".
    parts.resize(std::max<qsizetype>(0, parts.size() - 3));
    // Shallow paths leave no bundle: "/a/b" leaves no parts, and "/a/b/c" only the empty part
    // before the first slash.
    if (parts.isEmpty() || (parts.size() == 1 && parts.first().isEmpty()))
        return {};
    const QJsonObject info =
        QJsonDocument::fromJson(vex_read_data(parts.join(QLatin1Char('/')) + QStringLiteral("/data/bundle-info.json")))
            .object();
    // A missing or unreadable information file also ends here, as an empty version.
    return crash::to_std(info.value("CFBundleVersion").toString());
}

std::string vex::get_plugin_version(std::string &path)
{
    return mac_get_plugin_version(path);
}

// The confirmed flag returned is the one from before this call: a fresh entry gives false the
// first time and true the next, since the match is marked and saved.
std::optional<ThirdPartyPlugin> vex::check_third_party_crash(std::string &module_path)
{
    if (!g_kept.loaded) {
        // Set even when the file turns out missing or empty, so the file is read once per process.
        g_kept.loaded = true;
        g_kept.path = plugin_file_path();
        g_kept.bytes = vex_read_data(g_kept.path);
        g_kept.array = QJsonDocument::fromJson(g_kept.bytes).array();
    }
    const QString name = QFileInfo(crash::to_qstring(module_path)).completeBaseName();
    const QString version = crash::to_qstring(get_plugin_version(module_path));
    for (qsizetype i = 0; i < g_kept.array.size(); ++i) {
        QJsonObject entry = g_kept.array.at(i).toObject();
        // Entries carry the module's file name ("libfoo.so"); compare without the suffix.
        const QString entryName = QFileInfo(entry.value("name").toString()).completeBaseName();
        if (entryName != name || entry.value("version").toString() != version)
            continue;
        ThirdPartyPlugin plugin{crash::to_std(name), entry.value("confirmed").toBool(false), crash::to_std(version)};
        entry.insert("confirmed", true);
        // entry is a copy of the array element, so the change has to be put back before the array
        // is written.
        g_kept.array.replace(i, entry);
        write_plugins(g_kept.path, g_kept.array);
        return plugin;
    }
    return std::nullopt;
}

std::optional<ThirdPartyPlugin> vex_check_third_party_crash(std::string &module_path)
{
    return vex::check_third_party_crash(module_path);
}
