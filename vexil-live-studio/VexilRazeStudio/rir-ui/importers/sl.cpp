// The importer of Streamlabs' scene collections: a node tree of sources,
// scenes with their items, and transitions, named in the manifest beside it.
#include "importer-steps.h"
#include "importers.h"

#include <rir/bmem.h>
#include <rir/platform.h>

#include <QJsonArray>

#include <cmath>
#include <limits>

namespace {

// Has the same ".json" ending as the collections, so FindFiles must exclude it by name; Name reads
// it to find a collection's title.
const char kManifest[] = "manifest.json";

QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The file's JSON root; false when it cannot be read or is not JSON.
bool readJson(const std::string &path, QJsonValue &root)
{
    char *text = os_quick_read_utf8_file(path.c_str());
    if (!text)
        return false;
    // The byte array makes its own copy, which is why the buffer can be released before parsing.
    const QByteArray bytes(text);
    bfree(text);
    return ImporterParseJson(bytes, root);
}

// A root that is not an object converts to an empty one, whose node type reads as empty text, so
// arrays and bare values are refused without a separate test.
bool isRootNode(const QJsonValue &root)
{
    return root.toObject().value(QLatin1String("nodeType")).toString() == QLatin1String("RootNode");
}

QJsonValue copied(const QJsonValue &value)
{
    return value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
}

// A number cut toward zero into 32 bits; values beyond the range are its limits.
int clampedInt(double value)
{
    // NaN fails both comparisons below and would reach the cast, which is undefined for it.
    // Out-of-range values must be caught before the cast for the same reason: 3e9 gives
    // 2147483647, while 2.9 gives 2 and -2.9 gives -2.
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}

int integer(const QJsonValue &value)
{
    return clampedInt(value.toDouble());
}

// Gives an undefined value for a missing key. Callers either convert it, which yields the type's
// default, or pass it through copied to store null.
QJsonValue member(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key));
}

// The "items" of the named member (Streamlabs lists sit one level down).
QJsonArray itemsOf(const QJsonObject &object, const char *key)
{
    // Each conversion yields an empty object or array on a missing or mistyped member, so callers
    // simply loop zero times.
    return member(object, key).toObject().value(QLatin1String("items")).toArray();
}

bool source_name_exists(const QJsonArray &sources, const QString &name)
{
    for (const QJsonValue &source : sources) {
        const QJsonValue taken = source.toObject().value(QLatin1String("name"));
        if (taken.isString() && taken.toString() == name)
            return true;
    }
    return false;
}

// name, or the first of name(1), name(2) ... that no converted entry has.
QString uniqueName(const QJsonArray &sources, const QString &name)
{
    if (!source_name_exists(sources, name))
        return name;
    // With "Cam" and "Cam(1)" taken the result is "Cam(2)". The search ends because the list holds
    // finitely many names.
    for (int n = 1;; ++n) {
        const QString candidate = name + QLatin1Char('(') + QString::number(n) + QLatin1Char(')');
        if (!source_name_exists(sources, candidate))
            return candidate;
    }
}

// Each filter keeps its other members and repeats its type as "id". Without a type it gets a null
// "type" and an empty "id".
QJsonArray convertedFilters(const QJsonArray &filters)
{
    QJsonArray converted;
    for (const QJsonValue &value : filters) {
        QJsonObject filter = value.toObject();
        const QJsonValue type = copied(filter.value(QLatin1String("type")));
        filter.insert(QLatin1String("type"), type);
        filter.insert(QLatin1String("id"), type.toString());
        converted.append(filter);
    }
    return converted;
}

// Streamlabs' one screen capture becomes the capture of what it was set to.
void translateScreenCapture(QString &kind, QJsonObject &settings)
{
    // For "monitor:1" the colon is at 7, so the prefix is "monitor" and the monitor setting
    // becomes ":1". An unlisted prefix leaves the kind as it was.
    const QString list = member(settings, "capture_source_list").toString();
    const qsizetype colon = list.indexOf(QLatin1Char(':'));
    const QString prefix = colon < 0 ? list : list.left(colon);
    if (prefix == QLatin1String("game")) {
        kind = QStringLiteral("game_capture");
    } else if (prefix == QLatin1String("monitor")) {
        kind = QStringLiteral("monitor_capture");
        // The monitor keeps its colon (":1"); a bare "monitor" names none.
        settings.insert(QLatin1String("monitor"), colon < 0 ? QString() : list.mid(colon));
    } else if (prefix == QLatin1String("window")) {
        kind = QStringLiteral("window_capture");
        // The old members are read before they are overwritten: capture_cursor is nulled two lines
        // down and capture_window_line in the loop at the end, so moving either step up would lose
        // the value.
        settings.insert(QLatin1String("cursor"), copied(member(settings, "capture_cursor")));
        settings.insert(QLatin1String("window"), member(settings, "capture_window_line").toString());
        settings.insert(QLatin1String("capture_cursor"), QJsonValue::Null);
    }
    // Runs for every prefix, known or not. The keys are set to null, not removed, so they exist
    // afterwards even if the settings had none of them.
    for (const char *key : {"auto_capture_rules_path", "auto_placeholder_image", "auto_placeholder_message",
                            "capture_source_list", "capture_window_line"})
        settings.insert(QLatin1String(key), QJsonValue::Null);
}

// converted holds the entries finished so far and serves only to keep the new name unique.
QJsonObject convertedSource(const QJsonObject &entry, const QJsonArray &converted)
{
    QJsonObject hotkeys;
    get_hotkey_bindings(hotkeys, member(entry, "hotkeys").toObject().value(QLatin1String("items")), QString());
    const QJsonObject offset = member(entry, "syncOffset").toObject();
    // Seconds and nanoseconds are summed as a double, which can hold sums beyond 32 bits until
    // clampedInt cuts them: 1 s and 500000000 ns give 1500000000, while 3 s end at 2147483647.
    const double sync = member(offset, "sec").toDouble() * 1000000000.0 + member(offset, "nsec").toDouble();
    QString kind = member(entry, "type").toString();
    QJsonObject settings = member(entry, "settings").toObject();
    if (kind == QLatin1String("screen_capture"))
        translateScreenCapture(kind, settings);
    // "sl_id" keeps the Streamlabs id because scene items refer to sources by id; shownName uses
    // it to find the name given here, which may have been changed.
    return QJsonObject{
        {"id", kind},
        {"sl_id", member(entry, "id").toString()},
        {"name", uniqueName(converted, member(entry, "name").toString())},
        {"settings", settings},
        {"filters", convertedFilters(itemsOf(entry, "filters"))},
        {"hotkeys", hotkeys},
        {"sync", clampedInt(sync)},
        {"volume", member(entry, "volume").toDouble()},
        {"muted", member(entry, "muted").toBool()},
        {"monitoring_type", integer(member(entry, "monitoringType"))},
    };
}

// The converted name of what an item shows: a converted entry with that id,
// else the name a scene further on is going to receive, else empty.
QString shownName(const QString &sourceId, const QJsonArray &converted, const QJsonArray &scenes)
{
    // Finished entries come first because their names are settled: if a second source "Cam" was
    // stored as "Cam(1)", an item with its id gets "Cam(1)". Scenes already converted are found
    // here too.
    for (const QJsonValue &value : converted) {
        const QJsonObject entry = value.toObject();
        if (member(entry, "sl_id").toString() == sourceId)
            return member(entry, "name").toString();
    }
    // Reached when a scene shows one that comes later in the list, or itself. The name is worked
    // out against the entries converted so far.
    for (const QJsonValue &value : scenes) {
        const QJsonObject scene = value.toObject();
        if (member(scene, "id").toString() == sourceId)
            return uniqueName(converted, member(scene, "name").toString());
    }
    return {};
}

// Sources must already be in converted, since the items are resolved through it; scenes is the
// full unconverted list, needed for references to scenes that are not done yet.
QJsonObject convertedScene(const QJsonObject &entry, const QJsonArray &converted, const QJsonArray &scenes)
{
    QJsonObject hotkeys;
    get_hotkey_bindings(hotkeys, member(entry, "hotkeys").toObject().value(QLatin1String("items")), QString());
    QJsonArray items;
    // Numbers the items from 0 and ends as the count stored in "id_counter": three items get 0, 1
    // and 2, and the counter is 3, the next free id.
    int counter = 0;
    for (const QJsonValue &value : itemsOf(entry, "sceneItems")) {
        const QJsonObject item = value.toObject();
        const QString name = shownName(member(item, "sourceId").toString(), converted, scenes);
        // Item hotkeys go into the same object as the scene's own. The shown name has to be
        // resolved first, as it ends the show and hide hotkey names and so keeps items of
        // different sources apart.
        get_hotkey_bindings(hotkeys, member(item, "hotkeys").toObject().value(QLatin1String("items")), name);
        const QJsonObject crop = member(item, "crop").toObject();
        items.append(QJsonObject{
            {"name", name},
            {"id", counter++},
            {"pos", QJsonObject{{"x", copied(member(item, "x"))}, {"y", copied(member(item, "y"))}}},
            {"scale", QJsonObject{{"x", copied(member(item, "scaleX"))}, {"y", copied(member(item, "scaleY"))}}},
            {"rot", copied(member(item, "rotation"))},
            {"visible", copied(member(item, "visible"))},
            {"crop_top", copied(member(crop, "top"))},
            {"crop_bottom", copied(member(crop, "bottom"))},
            {"crop_left", copied(member(crop, "left"))},
            {"crop_right", copied(member(crop, "right"))},
        });
    }
    return QJsonObject{
        {"id", "scene"},
        {"sl_id", member(entry, "id").toString()},
        {"name", uniqueName(converted, member(entry, "name").toString())},
        {"filters", convertedFilters(itemsOf(entry, "filters"))},
        {"hotkeys", hotkeys},
        {"volume", 1.0},
        {"private_settings", QJsonObject()},
        {"settings", QJsonObject{{"items", items}, {"id_counter", counter}}},
    };
}

// Builds one flat list with sources first and scenes after them, so that scene items can find
// their sources and names are unique across both kinds.
void attempt_import(const QJsonObject &data, const QString &name, QJsonObject &res)
{
    QJsonArray converted;
    for (const QJsonValue &entry : itemsOf(data, "sources"))
        converted.append(convertedSource(entry.toObject(), converted));

    QString currentScene;
    const QJsonArray scenes = itemsOf(data, "scenes");
    for (const QJsonValue &entry : scenes) {
        const QJsonObject scene = convertedScene(entry.toObject(), converted, scenes);
        // The first scene with a non-empty name becomes the current one, under its converted name;
        // without such a scene it stays empty.
        if (currentScene.isEmpty())
            currentScene = member(scene, "name").toString();
        converted.append(scene);
    }

    const QJsonObject transitionData = member(data, "transitions").toObject();
    const QString defaultId = member(transitionData, "defaultTransitionId").toString();
    QString currentTransition;
    QJsonArray transitions;
    for (const QJsonValue &value : member(transitionData, "transitions").toArray()) {
        const QJsonObject entry = value.toObject();
        // If no transition has the default id, the current transition stays empty.
        if (member(entry, "id").toString() == defaultId)
            currentTransition = member(entry, "name").toString();
        transitions.append(QJsonObject{
            {"id", copied(member(entry, "type"))},
            {"name", member(entry, "name").toString()},
            {"settings", copied(member(entry, "settings"))},
            {"duration", integer(member(entry, "duration"))},
        });
    }

    res = QJsonObject{
        {"sources", converted},
        {"transitions", transitions},
        {"current_scene", currentScene},
        {"current_program_scene", currentScene},
        {"current_transition", currentTransition},
        {"name", name.isEmpty() ? QStringLiteral("Streamlabs Import") : name},
    };
}

} // namespace

std::vector<std::string> SLImporter::FindFiles()
{
    std::vector<std::string> files;
    char folder[512];
    if (os_get_config_path(folder, sizeof(folder), "slrir-client/SceneCollections/") < 0)
        return files;
    os_dir_t *dir = os_opendir(folder);
    if (!dir)
        return files;
    const std::string suffix = ".json";
    while (os_dirent *entry = os_readdir(dir)) {
        const std::string name = entry->d_name;
        // The manifest also ends in ".json" but lists collections instead of being one.
        if (entry->directory || name.empty() || name.front() == '.' || name == kManifest)
            continue;
        // The size test comes first because the subtraction is unsigned and would wrap for a name
        // shorter than the suffix. Only the end is compared, so "a.json.json" counts as a
        // collection here.
        if (name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            files.push_back(std::string(folder) + name);
    }
    os_closedir(dir);
    return files;
}

bool SLImporter::Check(const std::string &path)
{
    QJsonValue root;
    return readJson(path, root) && isRootNode(root);
}

// The file name without its extension is the collection's id in the manifest: "dir/ab12.json"
// gives the folder "dir/" and the id "ab12". Only "/" separates folders; a bare file name looks
// for the manifest by relative path.
std::string SLImporter::Name(const std::string &path)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string id = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = id.rfind('.');
    if (dot != std::string::npos)
        id.resize(dot);

    const std::string manifest = folder + kManifest;
    if (!os_file_exists(manifest.c_str()))
        return "Unknown Streamlabs Import";
    QJsonValue root;
    // An unreadable manifest gives an empty name, unlike a missing one, and attempt_import then
    // falls back to "Streamlabs Import".
    if (!readJson(manifest, root))
        return {};
    const QString wanted = fromUtf8(id);
    for (const QJsonValue &value : root.toObject().value(QLatin1String("collections")).toArray()) {
        const QJsonObject collection = value.toObject();
        if (member(collection, "id").toString() == wanted)
            return member(collection, "name").toString().toStdString();
    }
    return "Unknown Streamlabs Import";
}

int SLImporter::ImportScenes(const std::string &path, std::string &name, QJsonObject &res)
{
    QJsonValue root;
    // The root is tested again because ImportSCFromProg can get here without Check having run. A
    // file that can't be read gives ConversionFailed as well.
    if (!readJson(path, root) || !isRootNode(root))
        return int(ImportResult::ConversionFailed);
    QJsonObject collection;
    // A name given by the caller wins over the manifest's. The looked-up name goes only into the
    // collection; the name argument is not written.
    attempt_import(root.toObject(), fromUtf8(name.empty() ? Name(path) : name), collection);
    TranslateOSStudio(collection);
    TranslatePaths(collection, ImporterFolderOf(path));
    // Assigned only once every step is done, so the failure return above leaves the caller's
    // object unchanged.
    res = collection;
    return int(ImportResult::Success);
}
