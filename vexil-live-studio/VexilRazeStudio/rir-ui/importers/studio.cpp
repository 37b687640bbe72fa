// The shared last steps of every importer and the importer of RIR Studio's
// own collection files, which need nothing further.
#include "importers.h"

#include <rir/bmem.h>
#include <rir/platform.h>
#include <rir/rir-source-info.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

struct KindRename
{
    const char *from;
    const char *to;
};

// Source kinds of Windows and Linux and this system's kind for each.
const KindRename kKinds[] = {
    {"text_gdiplus", "text_ft2_source"},
    {"game_capture", "syphon-input"},
    {"wasapi_input_capture", "coreaudio_input_capture"},
    {"wasapi_output_capture", "coreaudio_output_capture"},
    {"pulse_input_capture", "coreaudio_input_capture"},
    {"pulse_output_capture", "coreaudio_output_capture"},
    {"jack_output_capture", "coreaudio_output_capture"},
    {"alsa_input_capture", "coreaudio_input_capture"},
    {"dshow_input", "av_capture_input"},
    {"v4l2_input", "av_capture_input"},
    {"xcomposite_input", "window_capture"},
    {"xshm_input", "monitor_capture"},
};

// The file's JSON document; false when it cannot be read or parsed.
bool readDocument(const std::string &path, QJsonDocument &document)
{
    char *text = os_quick_read_utf8_file(path.c_str());
    if (!text)
        return false;
    QJsonParseError error{};
    // QByteArray(text) copies the characters, so the buffer can be released right after parsing;
    // bfree is needed because the platform helper allocated it.
    document = QJsonDocument::fromJson(QByteArray(text), &error);
    bfree(text);
    return error.error == QJsonParseError::NoError;
}

QJsonValue translated(const QJsonValue &value, const std::string &dir);

QJsonArray translatedArray(QJsonArray array, const std::string &dir)
{
    // The array came in by value, so writing into it detaches Qt's shared data and the caller's
    // array keeps its old elements.
    for (qsizetype i = 0; i < array.size(); ++i)
        array[i] = translated(array.at(i), dir);
    return array;
}

QJsonObject translatedObject(QJsonObject object, const std::string &dir)
{
    // Assigning through the iterator replaces values while the set of keys stays the same, so the
    // loop remains valid and member names are not translated.
    for (auto it = object.begin(); it != object.end(); ++it)
        it.value() = translated(it.value(), dir);
    return object;
}

// Walks a JSON value of any depth together with the two helpers above. Strings that start with
// "./" go through CheckPath; numbers, booleans and null come back unchanged.
QJsonValue translated(const QJsonValue &value, const std::string &dir)
{
    if (value.isString()) {
        const QString text = value.toString();
        if (text.startsWith(QLatin1String("./")))
            return QString::fromStdString(CheckPath(text.toStdString(), dir));
        return value;
    }
    if (value.isArray())
        return translatedArray(value.toArray(), dir);
    if (value.isObject())
        return translatedObject(value.toObject(), dir);
    return value;
}

// An empty result means the path did not resolve, and CheckPath tests for that before it compares
// anything.
std::string absolutePath(const std::string &path)
{
    char buffer[512];
    return os_get_abs_path(path.c_str(), buffer, sizeof(buffer)) > 0 ? std::string(buffer) : std::string();
}

} // namespace

// Qt hands out JSON objects and arrays as copies, so each changed level has to be put back into
// the one above: settings into source, source into sources, sources into res. A collection without
// "sources" gains an empty array.
void TranslateOSStudio(QJsonObject &res)
{
    QJsonArray sources = res.value(QStringLiteral("sources")).toArray();
    for (qsizetype i = 0; i < sources.size(); ++i) {
        QJsonObject source = sources.at(i).toObject();
        QJsonObject settings = source.value(QStringLiteral("settings")).toObject();
        const std::string id = source.value(QStringLiteral("id")).toString().toStdString();
        // Tests the id as the file stored it, before any renaming, so an "xshm_input" that becomes
        // "monitor_capture" below does not get a "show_cursor".
        if (id == "monitor_capture") {
            const QJsonValue show = settings.value(QStringLiteral("show_cursor"));
            const QJsonValue capture = settings.value(QStringLiteral("capture_cursor"));
            // An existing "show_cursor" wins. A "capture_cursor" that is not a boolean, such as 1,
            // is carried over as false.
            if ((show.isUndefined() || show.isNull()) && !capture.isUndefined() && !capture.isNull())
                settings.insert(QStringLiteral("show_cursor"), capture.isBool() && capture.toBool());
        }
        for (const KindRename &kind : kKinds) {
            if (id != kind.from)
                continue;
            source.insert(QStringLiteral("id"), QString::fromLatin1(kind.to));
            // A kind librir does not know keeps its own name as the version.
            const char *latest = rir_get_latest_input_type_id(kind.to);
            source.insert(QStringLiteral("versioned_id"), QString::fromUtf8(latest ? latest : kind.to));
            break;
        }
        // Runs for unrenamed sources too, so one stored without settings ends up with an empty
        // object.
        source.insert(QStringLiteral("settings"), settings);
        sources[i] = source;
    }
    res.insert(QStringLiteral("sources"), sources);
}

void TranslatePaths(QJsonObject &res, const std::string &dir)
{
    res = translatedObject(res, dir);
}

// With root "/c/col", "./images/a.png" resolves to "/c/col/images/a.png" and is accepted, because
// the six characters of the root match and a slash follows. "/c/col2/a.png" matches the same six
// but has "2" next, so it is refused.
std::string CheckPath(const std::string &path, const std::string &root)
{
    const std::string candidate = root + "/" + path;
    // Only a file that exists resolves (librir makes a missing path absolute
    // without resolving its "..").
    if (!os_file_exists(candidate.c_str()))
        return path;
    // Both sides are resolved alike, so a symbolic link in the root's own path does not spoil the
    // prefix comparison.
    const std::string base = absolutePath(root);
    const std::string resolved = absolutePath(candidate);
    if (resolved.empty())
        return path;
    // A reference leading outside the collection's folder is kept as it is;
    // so is every reference when the folder itself does not resolve (an empty
    // folder would be a prefix of any path, letting references escape it).
    if (base.empty() || resolved.size() <= base.size() || resolved.compare(0, base.size(), base) != 0 ||
        resolved[base.size()] != '/')
        return path;
    return resolved;
}

// Works on the text alone: "/c/col/show.json" becomes "/c/col/show.json/.." and is cleaned to
// "/c/col".
std::string ImporterFolderOf(const std::string &path)
{
    return QDir::cleanPath(QDir(QString::fromStdString(path)).filePath(QStringLiteral(".."))).toStdString();
}

// Asks for presence, not type: a numeric name or an empty source list still passes.
bool StudioImporter::Check(const std::string &path)
{
    QJsonDocument document;
    if (!readDocument(path, document) || !document.isObject())
        return false;
    const QJsonObject root = document.object();
    for (const char *key : {"sources", "name", "current_scene"}) {
        const QJsonValue value = root.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return false;
    }
    return true;
}

// Does not depend on Check, so a file lacking "current_scene" still yields its name. A name that
// is not a string reads as empty.
std::string StudioImporter::Name(const std::string &path)
{
    QJsonDocument document;
    if (!readDocument(path, document))
        return {};
    return document.object().value(QStringLiteral("name")).toString().toStdString();
}

std::vector<std::string> StudioImporter::FindFiles()
{
    char folder[512];
    if (os_get_config_path(folder, sizeof(folder), "rir-studio/basic/scenes/") <= 0)
        return {};
    return ImporterFilesWithSuffix(folder, ".json");
}

// Works on a local collection and assigns res last, so a failed import leaves the caller's object
// as it was.
int StudioImporter::ImportScenes(const std::string &path, std::string &name, QJsonObject &res)
{
    if (!os_file_exists(path.c_str()))
        return int(ImportResult::FileMissing);
    if (!Check(path))
        return int(ImportResult::NotRecognised);
    // Check parsed its own copy and returned just a verdict, so the file is read again here and
    // that second read can fail separately.
    QJsonDocument document;
    if (!readDocument(path, document))
        return int(ImportResult::ConversionFailed);
    QJsonObject collection = document.object();
    TranslateOSStudio(collection);
    TranslatePaths(collection, ImporterFolderOf(path));
    // Set after the paths are translated, so a caller's name beginning with "./" is not taken for
    // a file reference.
    collection.insert(QStringLiteral("name"),
                      QString::fromStdString(name.empty() ? std::string("RIR Studio Import") : name));
    res = collection;
    return int(ImportResult::Success);
}
