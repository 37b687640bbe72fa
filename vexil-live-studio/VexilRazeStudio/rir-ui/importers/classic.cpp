// The importer of RIR Classic's scene files: a nested text layout of named
// values and braces, read into a JSON tree and converted into a collection.
#include "importers.h"

#include <rir/bmem.h>
#include <rir/platform.h>

#include <QFile>
#include <QHash>
#include <QJsonArray>

#include <cctype>
#include <cstdlib>

namespace {

// Turns a brace-and-colon text file into a scene collection in two passes. The first reads lines
// recursively into a JSON tree, with create_sources and create_object calling each other and
// sharing one current line, which each leaves on the closing brace of its block. The second walks
// the tree's globals and then its scenes, gives each source a record under a free name and builds
// scene items that refer to records by that name. Globals must come first, because scene items
// look them up by name. ImportScenes runs both passes and then the shared source and path
// translations.
std::string StringReplace(const std::string &text, const std::string &pattern, const std::string &replacement)
{
    std::string result = text;
    // Each search starts again at the beginning, so a match formed by an earlier replacement is
    // replaced too. The loop ends only if the pattern is not empty and the replacement does not
    // contain it, which every new caller must ensure.
    for (size_t at = result.find(pattern); at != std::string::npos; at = result.find(pattern))
        result.replace(at, pattern.size(), replacement);
    return result;
}

bool endsWith(const std::string &line, char c)
{
    return !line.empty() && line.back() == c;
}

// The text from the first non-space character up to the blank before the
// first colon.
std::string headerName(const std::string &line, size_t colon)
{
    const size_t start = line.find_first_not_of(' ');
    // colon is unsigned, so 0 has to be ruled out before 1 is subtracted. For "  scenes : {" start
    // is 2 and colon is 9, which gives the 6 characters of "scenes"; a line with nothing before
    // its colon gives an empty name.
    if (start == std::string::npos || colon == 0 || start >= colon - 1)
        return {};
    return line.substr(start, colon - 1 - start);
}

QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

QString slashes(const std::string &text)
{
    return fromUtf8(StringReplace(text, "\\\\", "/"));
}

void create_string_obj(const std::string &text, QJsonArray &array)
{
    array.append(QJsonObject{{QStringLiteral("value"), slashes(text)}});
}

// A string member; a repeated name collects its strings into an array of
// {"value": ...} objects.
void create_string(const std::string &name, QJsonObject &owner, const std::string &text)
{
    const QString key = fromUtf8(name);
    const QJsonValue earlier = owner.value(key);
    if (earlier.isUndefined()) {
        owner.insert(key, slashes(text));
        return;
    }
    // The second string under a name turns the member into an array: "a" followed by "b" becomes
    // [{"value": "a"}, {"value": "b"}], and later ones are appended. The earlier text already went
    // through slashes, so only the new one is converted. An earlier number is dropped.
    QJsonArray array;
    if (earlier.isString())
        array.append(QJsonObject{{QStringLiteral("value"), earlier.toString()}});
    else if (earlier.isArray())
        array = earlier.toArray();
    create_string_obj(text, array);
    owner.insert(key, array);
}

// The first character of the value decides its type: a quote, an ASCII letter or a slash of either
// kind makes a string, and anything else is a number, with a fraction if it contains a dot.
// Strings under a repeated name are collected, whereas a number replaces what was there.
void create_value(QJsonObject &owner, const std::string &line, size_t colon)
{
    const std::string name = headerName(line, colon);
    // A line that ends at its colon reads as an empty value.
    const std::string value = colon + 2 <= line.size() ? line.substr(colon + 2) : std::string();
    // An empty value gets 0 here, fails the string tests and is stored as the number 0 by atoi.
    // The unsigned type matters because isalpha is undefined for negative values, and the 0x80
    // limit below keeps bytes of multi-byte characters away from it.
    const unsigned char first = value.empty() ? 0 : static_cast<unsigned char>(value.front());
    if (first == '"') {
        create_string(name, owner, value.size() >= 2 ? value.substr(1, value.size() - 2) : std::string());
    } else if ((first < 0x80 && std::isalpha(first)) || first == '/' || first == '\\') {
        create_string(name, owner, value);
    } else if (value.find('.') != std::string::npos) {
        owner.insert(fromUtf8(name), std::atof(value.c_str()));
    } else {
        owner.insert(fromUtf8(name), std::atoi(value.c_str()));
    }
}

// Declared ahead because the two block readers call each other. line holds the block's header on
// entry and the line that ended the block on return.
QJsonObject create_object(QJsonObject &owner, std::string &line, ImporterLineReader &lines);

// Reads named blocks until a line that ends in a closing brace or is empty. A line without a colon
// stops the reading and gives an empty array, without the blocks collected so far.
QJsonArray create_sources(QJsonObject &owner, std::string &line, ImporterLineReader &lines)
{
    QJsonArray result;
    line = lines.next();
    while (!line.empty() && !endsWith(line, '}')) {
        const size_t colon = line.find(':');
        if (colon == std::string::npos)
            return {};
        // The name has to be taken now, because create_object overwrites line while it reads the
        // block.
        const std::string name = headerName(line, colon);
        // create_object stores its result only in an owner that already has members, so this empty
        // one stays empty and the returned object is used instead.
        QJsonObject none;
        QJsonObject object = create_object(none, line, lines);
        object.insert(QStringLiteral("name"), fromUtf8(name));
        result.append(object);
        line = lines.next();
    }
    if (!owner.isEmpty())
        owner.insert(QStringLiteral("sources"), result);
    return result;
}

QJsonObject create_object(QJsonObject &owner, std::string &line, ImporterLineReader &lines)
{
    const size_t colon = line.find(':');
    if (colon == std::string::npos)
        return {};
    const std::string name = headerName(line, colon);
    QJsonObject object;
    line = lines.next();
    while (!line.empty() && !endsWith(line, '}')) {
        const size_t indent = line.find_first_not_of(' ');
        // Tested before the general block case, since this header also ends in an opening brace
        // but its content is a list. Only the first 7 characters are compared, so a longer name
        // that begins the same way is read as a list too.
        if (indent != std::string::npos && line.compare(indent, 7, "sources") == 0) {
            create_sources(object, line, lines);
        } else if (endsWith(line, '{')) {
            create_object(object, line, lines);
        } else {
            const size_t memberColon = line.find(':');
            if (memberColon != std::string::npos && memberColon != 0)
                create_value(object, line, memberColon);
        }
        // After a nested block line holds that block's closing brace. Reading on here keeps the
        // loop from taking it for the end of this object.
        line = lines.next();
    }
    if (!owner.isEmpty())
        owner.insert(fromUtf8(name), object);
    return object;
}

int integer(const QJsonObject &data, const char *key)
{
    // An absent member or one that is not a number reads as 0, and a fraction is cut off towards
    // zero.
    return int(data.value(QLatin1String(key)).toDouble());
}

bool flag(const QJsonObject &data, const char *key)
{
    // Only the number 1 counts as set; an absent member, a string or any other number is false.
    return integer(data, key) == 1;
}

QString text(const QJsonObject &data, const char *key)
{
    return data.value(QLatin1String(key)).toString();
}

// A member as it stands; null when absent.
QJsonValue copied(const QJsonValue &value)
{
    // QJsonObject drops a member whose value is undefined, so null is what keeps the key in the
    // result.
    return value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
}

// AA RR GG BB becomes AA BB GG RR.
qint64 colour(const QJsonObject &data, const char *key)
{
    const int32_t v = int32_t(integer(data, key));
    // With an alpha byte of FF this addition wraps it to 0 and leaves RR GG BB alone: FF102030
    // becomes 00102030, so r is 10 and b is 30 in hexadecimal.
    const int32_t c = int32_t(uint32_t(v) + 16777216u);
    const int32_t r = c / 65536;
    const int32_t b = c % 256;
    // Taking b away and adding r swaps the low byte, and adding (b - r) * 65536 swaps the red one:
    // FF102030 becomes FF302010. The sums are unsigned because signed overflow is undefined.
    return int32_t(uint32_t(v) - uint32_t(b) + uint32_t(r) + uint32_t(b - r) * 65536u);
}

QJsonObject textSettings(const QJsonObject &data)
{
    // Bold and italic go into the font twice, as a style name and as flag bits, so both must be
    // built from the same values. Bold with underline gives the flags 1 + 4 = 5.
    const bool bold = flag(data, "bold");
    const bool italic = flag(data, "italic");
    const bool underline = flag(data, "underline");
    const int align = integer(data, "align");
    const QString style = bold && italic ? QStringLiteral("Bold Italic")
                          : bold         ? QStringLiteral("Bold")
                          : italic       ? QStringLiteral("Italic")
                                         : QStringLiteral("Regular");
    return QJsonObject{
        {"color", colour(data, "color")},
        {"bk_color", colour(data, "backgroundColor")},
        {"outline_color", colour(data, "outlineColor")},
        {"text", data.contains(QStringLiteral("text")) ? data.value(QStringLiteral("text")) : QJsonValue(QString())},
        {"bk_opacity", integer(data, "backgroundOpacity")},
        {"vertical", flag(data, "vertical")},
        {"opacity", integer(data, "textOpacity")},
        {"outline", flag(data, "useOutline")},
        {"outline_opacity", integer(data, "outlineOpacity")},
        {"outline_size", integer(data, "outlineSize")},
        {"extents", flag(data, "useTextExtents")},
        {"extents_cx", integer(data, "extentWidth")},
        {"extents_cy", integer(data, "extentHeight")},
        {"read_from_file", flag(data, "mode")},
        {"extents_wrap", flag(data, "wrap")},
        {"file", text(data, "file").replace(QStringLiteral("\\\\"), QStringLiteral("/"))},
        {"align", align == 0   ? "left"
                  : align == 1 ? "center"
                               : "right"},
        {"font", QJsonObject{{"face", data.contains(QStringLiteral("font")) ? data.value(QStringLiteral("font"))
                                                                            : QJsonValue(QString())},
                             {"size", integer(data, "fontSize")},
                             {"flags", (bold ? 1 : 0) | (italic ? 2 : 0) | (underline ? 4 : 0)},
                             {"style", style}}},
    };
}

// The records made so far, and the first record of each name, so that
// naming and reuse do not rescan the whole list for every source.
class SourceRecords
{
public:
    void append(const QJsonObject &record)
    {
        // The size is taken as the position before the record is added, so the index must be
        // filled first. A later record of the same name is stored but not indexed, and one without
        // a string name is stored only.
        const QJsonValue name = record.value(QStringLiteral("name"));
        if (name.isString() && !firstOfName.contains(name.toString()))
            firstOfName.insert(name.toString(), records.size());
        records.append(record);
    }
    bool taken(const QString &name) const { return firstOfName.contains(name); }
    // The first record of that name; empty when there is none.
    QJsonObject firstNamed(const QString &name) const
    {
        const auto found = firstOfName.constFind(name);
        return found == firstOfName.constEnd() ? QJsonObject() : records.at(*found).toObject();
    }
    const QJsonArray &all() const { return records; }

private:
    QJsonArray records;
    // Holds positions in records, which stay valid because records are only appended, never
    // removed or reordered.
    QHash<QString, qsizetype> firstOfName;
};

QJsonObject translate_source(const QJsonObject &source, const SourceRecords &sources)
{
    const QString legacyClass = source.value(QStringLiteral("class")).toString();
    const QString name = source.value(QStringLiteral("name")).toString();
    const QJsonObject data = source.value(QStringLiteral("data")).toObject();
    // A reference to a global source yields a copy of the record already made for it, marked so
    // that translate_sc does not append it again. This works only once the globals have been
    // recorded.
    if (legacyClass == QLatin1String("GlobalSource") && sources.taken(name)) {
        QJsonObject global = sources.firstNamed(name);
        global.insert(QStringLiteral("preexist"), true);
        return global;
    }
    // Numbers are added to the original name until one is free: with "Cam" and "Cam1" taken the
    // result is "Cam2".
    QString unique = name;
    for (int n = 1; sources.taken(unique); ++n)
        unique = name + QString::number(n);
    QJsonObject result{{"name", unique}};
    QJsonObject settings;
    const auto kind = [&](const char *id) { result.insert(QStringLiteral("id"), QLatin1String(id)); };
    if (legacyClass == QLatin1String("TextSource")) {
        kind("text_gdiplus");
        settings = textSettings(data);
    } else if (legacyClass == QLatin1String("MonitorCaptureSource")) {
        kind("monitor_capture");
        settings = {{"monitor", integer(data, "monitor")}, {"capture_cursor", flag(data, "captureMouse")}};
    } else if (legacyClass == QLatin1String("BitmapImageSource")) {
        kind("image_source");
        settings = {{"file", text(data, "path").replace(QStringLiteral("\\\\"), QStringLiteral("/"))}};
    } else if (legacyClass == QLatin1String("BitmapTransitionSource")) {
        kind("slideshow");
        // create_string leaves a single path as a string and makes an array only for repeated
        // ones, so both shapes are brought to an array here. A missing member gives an array with
        // one null.
        const QJsonValue bitmap = data.value(QStringLiteral("bitmap"));
        settings = {
            {"files", bitmap.isArray() ? bitmap.toArray() : QJsonArray{bitmap.isUndefined() ? QJsonValue() : bitmap}}};
    } else if (legacyClass == QLatin1String("WindowCaptureSource")) {
        kind("window_capture");
        // Colons separate the fields of the window setting, so those inside a title or class are
        // escaped. The title "Log: main" with the class "Pad" gives "Log#3A main:Pad:", with the
        // last field left empty.
        const std::string window =
            StringReplace(StringReplace(text(data, "window").toStdString(), "/", "\\\\"), ":", "#3A");
        const std::string windowClass = StringReplace(text(data, "windowClass").toStdString(), ":", "#3A");
        settings = {{"window", fromUtf8(window + ":" + windowClass + ":")}, {"priority", 0}};
    } else if (legacyClass == QLatin1String("CLRBrowserSource")) {
        kind("browser_source");
        // Any JSON value decodes (a bare one too); what it lacks reads as null and 0.
        QJsonValue decoded;
        // Settings that do not parse give a record without any members, so callers must expect a
        // record that has no name.
        if (!ImporterParseJson(QByteArray::fromBase64(text(data, "sourceSettings").toUtf8()), decoded))
            return {};
        const QJsonObject browser = decoded.toObject();
        settings = {{"css", copied(browser.value(QStringLiteral("CSS")))},
                    {"height", integer(browser, "Height")},
                    {"width", integer(browser, "Width")},
                    {"url", copied(browser.value(QStringLiteral("Url")))}};
    } else if (legacyClass == QLatin1String("DeviceCapture")) {
        kind("dshow_input");
        settings = {{"video_device_id", text(data, "deviceName") + QLatin1Char(':') + text(data, "deviceID")},
                    {"resolution", QString::number(integer(data, "resolutionWidth")) + QLatin1Char('x') +
                                       QString::number(integer(data, "resolutionHeight"))}};
    } else if (legacyClass == QLatin1String("GraphicsCapture")) {
        settings = {
            {"capture_mode", flag(data, "useHotkey") ? "hotkey" : "window"},
            {"window", QLatin1Char(':') + text(data, "windowClass") + QLatin1Char(':') + text(data, "executable")},
            {"capture_cursor", flag(data, "captureMouse")}};
    }
    result.insert(QStringLiteral("settings"), settings);
    return result;
}

void translate_sc(const QJsonObject &tree, QJsonObject &res)
{
    SourceRecords sources;
    QString currentScene;
    // Each record is appended before the next global is translated, so names are made unique among
    // the globals as well.
    for (const QJsonValue &global : tree.value(QStringLiteral("globals")).toArray())
        sources.append(translate_source(global.toObject(), sources));
    for (const QJsonValue &value : tree.value(QStringLiteral("scenes")).toArray()) {
        const QJsonObject scene = value.toObject();
        const QJsonValue sceneName = scene.value(QStringLiteral("name"));
        // The first scene with a non-empty name becomes the current one.
        if (currentScene.isEmpty() && sceneName.isString())
            currentScene = sceneName.toString();
        const QJsonArray legacy = scene.value(QStringLiteral("sources")).toArray();
        QJsonArray items;
        // Items come out in reverse order but keep their position in the file as id: three sources
        // give the ids 2, 1, 0. Of two sources with the same free name, the one listed last keeps
        // it and the other gets a number.
        for (qsizetype k = legacy.size() - 1; k >= 0; --k) {
            const QJsonObject element = legacy.at(k).toObject();
            // The item below takes its name from this record and not from the element, because
            // translate_source may have renamed the source.
            const QJsonObject record = translate_source(element, sources);
            items.append(QJsonObject{
                {"name", record.value(QStringLiteral("name")).isUndefined() ? QJsonValue()
                                                                            : record.value(QStringLiteral("name"))},
                {"crop_top", integer(element, "crop.top")},
                {"crop_bottom", integer(element, "crop.bottom")},
                {"crop_left", integer(element, "crop.left")},
                {"crop_right", integer(element, "crop.right")},
                {"pos", QJsonObject{{"x", integer(element, "x")}, {"y", integer(element, "y")}}},
                {"bounds", QJsonObject{{"x", integer(element, "cx")}, {"y", integer(element, "cy")}}},
                {"bounds_type", 2},
                {"visible", true},
                {"id", int(k)},
            });
            if (!record.contains(QStringLiteral("preexist")))
                sources.append(record);
        }
        // The scene is recorded after its sources, and its name is then taken for the sources of
        // later scenes. The counter is the number of items, one more than the highest id in use.
        sources.append(QJsonObject{
            {"id", "scene"},
            {"name", sceneName},
            {"settings", QJsonObject{{"items", items}, {"id_counter", int(items.size())}}},
        });
    }
    res = QJsonObject{{"current_scene", currentScene},
                      {"current_program_scene", currentScene},
                      {"name", tree.value(QStringLiteral("name"))},
                      {"sources", sources.all()}};
}

} // namespace

bool ClassicImporter::Check(const std::string &path)
{
    QFile file(QString::fromStdString(path));
    // The header is exactly 12 bytes including CR LF, and the file is opened without text mode so
    // that these bytes arrive unchanged. A shorter file gives fewer bytes and does not match.
    return file.open(QIODevice::ReadOnly) && file.read(12) == QByteArray("scenes : {\r\n");
}

std::string ClassicImporter::Name(const std::string &path)
{
    const size_t slash = path.rfind('/');
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = file.rfind('.');
    // Only the last extension is cut off, so "/a/show.v2.xconfig" gives "show.v2".
    return dot == std::string::npos ? file : file.substr(0, dot);
}

std::vector<std::string> ClassicImporter::FindFiles()
{
    char folder[512];
    if (os_get_config_path(folder, sizeof(folder), "RIR/sceneCollection/") <= 0)
        return {};
    return ImporterFilesWithSuffix(folder, ".xconfig");
}

int ClassicImporter::ImportScenes(const std::string &path, std::string &name, QJsonObject &res)
{
    char *content = os_quick_read_utf8_file(path.c_str());
    // On this path neither name nor res has been changed.
    if (!content)
        return int(ImportResult::FileUnreadable);
    ImporterLineReader lines{std::string(content)};
    // The buffer belongs to this function; the reader was given a string copied from it, so it can
    // be freed now.
    bfree(content);
    // name goes both ways: a caller that passes an empty one gets back the name derived from the
    // file.
    if (name.empty())
        name = Name(path);
    QJsonObject tree{{"name", fromUtf8(name)}};
    std::string line = lines.next();
    while (!line.empty()) {
        // Chosen before create_sources overwrites line. Only this exact header marks globals; any
        // other block counts as scenes, and a second block of the same role replaces the first.
        const QString role = line == "global sources : {" ? QStringLiteral("globals") : QStringLiteral("scenes");
        const QJsonArray block = create_sources(tree, line, lines);
        tree.insert(role, block);
        // line still holds the brace that closed the block, so the next header has to be read. An
        // empty line ends the import loop.
        line = lines.next();
    }
    QJsonObject converted;
    translate_sc(tree, converted);
    TranslateOSStudio(converted);
    TranslatePaths(converted, ImporterFolderOf(path));
    res = converted;
    return int(ImportResult::Success);
}
