/*
 * Translates source records between a template package and the running program. On import, load
 * turns relative file names into absolute paths through the shared manager, returning 0 on success
 * or kPathOutside at the first refused path, and save shapes the result for the source. On export,
 * doExport reads the source's current data, queues file copies into the export folder and writes
 * the shortened names into out. The record in between lives in the inherited node object, and
 * classes that override only some of these steps take the rest from VEXBaseNode.
 */
#include "VEXSourceNodes.h"

#include "VEXNodeManager.h"

#include <vex-path.h>

#include <QFileInfo>
#include <QJsonArray>
#include <QUrl>

namespace {

VEXNodeManager *manager()
{
    return VEXNodeManager::instance();
}

// The package file that a relative value names; false when it leads outside.
bool inPackage(const QString &relative, QString &absolute)
{
    return manager()->packagePath(relative, absolute);
}

// Queues a copy of path into the package under name (nothing for an empty name).
void copyIntoPackage(const QString &path, const QString &name)
{
    if (!name.isEmpty())
        manager()->doCopy(path, manager()->getExportPath() + name);
}

// Returns piece n of the text split at the marker. With the marker "sticker/",
// "/data/sticker/a.gif" gives "/data/" for 0 and "a.gif" for 1. Without the marker in the text,
// piece 1 is empty, which copyIntoPackage takes as nothing to copy.
QString section(const QString &text, const QString &marker, int n)
{
    return text.section(marker, n, n);
}

// A stream address: a scheme other than a local file's.
bool isStreamAddress(const QString &value)
{
    const QUrl url(value, QUrl::StrictMode);
    // The length test rejects drive letters, since "C:/a.mp4" parses with the one-letter scheme
    // "c". The test for "://" rejects forms such as "mailto:name", and isLocalFile rejects the
    // file scheme.
    return url.isValid() && url.scheme().size() > 1 && !url.isLocalFile() && value.contains(QStringLiteral("://"));
}

// The order matters: the sticker export handles index 0, the landscape video, on its own and loops
// over the rest from index 1.
const QStringList kStickerKeys = {QStringLiteral("landscapeVideo"), QStringLiteral("landscapeImage"),
                                  QStringLiteral("portraitVideo"), QStringLiteral("portraitImage")};

} // namespace

int VEXMediaNode::load(const QJsonObject &input)
{
    // Here node becomes the settings object itself, not a record that contains settings; the
    // private settings are nested inside it. This is why save can put local_file straight into
    // node.
    node = input.value(QStringLiteral("settings")).toObject();
    if (input.contains(QStringLiteral("private_settings")))
        node.insert(QStringLiteral("private_settings"), input.value(QStringLiteral("private_settings")));
    const QString fileName = input.value(QStringLiteral("filename")).toString();
    // Cleared first, so a record without a file name loads with an empty path instead of keeping
    // the one from an earlier load.
    mediaPath.clear();
    if (!fileName.isEmpty() && !inPackage(fileName, mediaPath))
        return VEXNodeManager::kPathOutside;
    return 0;
}

void VEXMediaNode::save(QJsonObject &output)
{
    VEXBaseNode::save(output);
    node.insert(QStringLiteral("local_file"), mediaPath);
    // Replaces whatever the base call put into output. The id is copied from node to the outer
    // record, and loop is set to true there whatever the settings say.
    output = QJsonObject{{QStringLiteral("settings"), node},
                         {QStringLiteral("id"), node.value(QStringLiteral("id"))},
                         {QStringLiteral("loop"), true}};
}

bool VEXMediaNode::doExport(rir_data_t *settings, rir_data_t *privateSettings, QJsonObject &out, void *context)
{
    VEXBaseNode::doExport(settings, privateSettings, out, context);
    const QString path = vex_node_data_object(settings).value(QStringLiteral("local_file")).toString();
    // The bare file name serves twice, as the target name in the package and as the "filename"
    // value that load later resolves. An empty path gives an empty value and no copy, and load
    // accepts that.
    const QString name = vex_get_path_file_name(path);
    copyIntoPackage(path, name);
    out.insert(QStringLiteral("filename"), name);
    return true;
}

int VEXImageNode::load(const QJsonObject &input)
{
    // Only the file name is read from the record; node is left as it was, and the resolved path
    // waits in imagePath until save.
    const QString fileName = input.value(QStringLiteral("filename")).toString();
    imagePath.clear();
    if (!fileName.isEmpty() && !inPackage(fileName, imagePath))
        return VEXNodeManager::kPathOutside;
    return 0;
}

void VEXImageNode::save(QJsonObject &output)
{
    VEXBaseNode::save(output);
    node.insert(QStringLiteral("file"), imagePath);
    output = QJsonObject{{QStringLiteral("settings"), node}, {QStringLiteral("id"), node.value(QStringLiteral("id"))}};
}

// The base export is not called here, unlike in the media node, so this method adds nothing but
// the file name to out.
bool VEXImageNode::doExport(rir_data_t *settings, rir_data_t *, QJsonObject &out, void *)
{
    const QString path = vex_node_data_object(settings).value(QStringLiteral("file")).toString();
    const QString name = vex_get_path_file_name(path);
    copyIntoPackage(path, name);
    out.insert(QStringLiteral("filename"), name);
    return true;
}

int VEXGameCaptureNode::load(const QJsonObject &input)
{
    VEXBaseNode::load(input);
    const QString placeholder = input.value(QStringLiteral("placeholderFile")).toString();
    placeholderPath.clear();
    if (!placeholder.isEmpty() && !inPackage(placeholder, placeholderPath))
        return VEXNodeManager::kPathOutside;
    // toInt gives 0 when the key is missing or not a number, so a record without a size loads as 0
    // by 0.
    width = input.value(QStringLiteral("width")).toInt();
    height = input.value(QStringLiteral("height")).toInt();
    return 0;
}

void VEXGameCaptureNode::save(QJsonObject &output)
{
    VEXBaseNode::save(output);
    node.insert(QStringLiteral("auto_placeholder_image"), placeholderPath);
    node.insert(QStringLiteral("width"), width);
    node.insert(QStringLiteral("height"), height);
    // The record goes out flat, with the placeholder path and size at its top level, not wrapped
    // in a settings object as the media and image nodes do.
    output = node;
}

bool VEXGameCaptureNode::doExport(rir_data_t *settings, rir_data_t *privateSettings, QJsonObject &out, void *context)
{
    VEXBaseNode::doExport(settings, privateSettings, out, context);
    // What the last template import of this kind left: no placeholder travels.
    QJsonObject exported = out.value(QStringLiteral("settings")).toObject();
    exported.insert(QStringLiteral("width"), width);
    exported.insert(QStringLiteral("height"), height);
    // Blanked after the base export, so that a path from this machine does not end up in the
    // package.
    exported.insert(QStringLiteral("auto_placeholder_image"), QString());
    out.insert(QStringLiteral("settings"), exported);
    return true;
}

int VEXCameraNode::load(const QJsonObject &input)
{
    // Starting from an empty object drops everything but the three listed keys, and a key missing
    // from the input stays missing instead of becoming a null value.
    node = QJsonObject();
    for (const char *key : {"width", "height", "settings"}) {
        const QString name = QLatin1String(key);
        if (input.contains(name))
            node.insert(name, input.value(name));
    }
    return 0;
}

int VEXBrowserNode::load(const QJsonObject &input)
{
    // Unlike the camera node, this lays the keys over what node already holds: a key present in
    // the input replaces the old value, and an absent one leaves it alone.
    for (const char *key : {"settings", "private_settings", "type"}) {
        const QString name = QLatin1String(key);
        if (input.contains(name))
            node.insert(name, input.value(name));
    }
    return 0;
}

void VEXTextNode::save(QJsonObject &output)
{
    VEXBaseNode::save(output);
    // Set after the base save, so these values win over whatever the template carried for the
    // source version and the font flag.
    node.insert(QStringLiteral("versioned_id"), QStringLiteral("text_ft2_source_v2"));
    QJsonObject settings = node.value(QStringLiteral("settings")).toObject();
    settings.insert(QStringLiteral("custom_font"), true);
    node.insert(QStringLiteral("settings"), settings);
    output = node;
}

bool VEXTextNode::doExport(rir_data_t *settings, rir_data_t *privateSettings, QJsonObject &out, void *context)
{
    VEXBaseNode::doExport(settings, privateSettings, out, context);
    QJsonObject exported = out.value(QStringLiteral("settings")).toObject();
    // The export sets the same flag as save, so the package states it even when the current
    // settings lack it.
    exported.insert(QStringLiteral("custom_font"), true);
    out.insert(QStringLiteral("settings"), exported);
    return true;
}

int VEXSceneSourceNode::load(const QJsonObject &input)
{
    // There is no check for missing keys: value() then returns an undefined value, and inserting
    // that into a QJsonObject removes the key, so no stale id or size survives.
    for (const char *key : {"sceneId", "width", "height"})
        node.insert(QLatin1String(key), input.value(QLatin1String(key)));
    return 0;
}

int VEXMusicPlaylistNode::load(const QJsonObject &input)
{
    QJsonObject privateSettings = input.value(QStringLiteral("private_settings")).toObject();
    QJsonArray list;
    for (const QJsonValue &value : privateSettings.value(QStringLiteral("play list")).toArray()) {
        QJsonObject entry = value.toObject();
        // Entries that are not local files pass through unchanged and keep their place in the
        // list; a local entry with an empty path is dropped.
        if (!entry.value(QStringLiteral("is_local_file")).toBool()) {
            list.append(entry);
            continue;
        }
        const QString music = entry.value(QStringLiteral("music")).toString();
        if (music.isEmpty())
            continue;
        QString absolute;
        // The path is cut to its file name before the lookup, so "/home/me/song.mp3" is looked for
        // as "song.mp3" in the package. This matches the export, which copies the file under that
        // name.
        if (!inPackage(vex_get_path_file_name(music), absolute))
            return VEXNodeManager::kPathOutside;
        entry.insert(QStringLiteral("music"), absolute);
        list.append(entry);
    }
    // Node is written only after the whole list has resolved; a refused path returns earlier and
    // leaves it untouched.
    privateSettings.insert(QStringLiteral("play list"), list);
    node.insert(QStringLiteral("private_settings"), privateSettings);
    node.insert(QStringLiteral("settings"), input.value(QStringLiteral("settings")));
    return 0;
}

bool VEXMusicPlaylistNode::doExport(rir_data_t *settings, rir_data_t *privateSettings, QJsonObject &out, void *context)
{
    VEXBaseNode::doExport(settings, privateSettings, out, context);
    const QJsonObject privateObject = vex_node_data_object(privateSettings);
    // Only the copies are queued here. The play list in out stays as the base export left it,
    // since load does the shortening.
    for (const QJsonValue &value : privateObject.value(QStringLiteral("play list")).toArray()) {
        const QJsonObject entry = value.toObject();
        const QString music = entry.value(QStringLiteral("music")).toString();
        if (entry.value(QStringLiteral("is_local_file")).toBool() && !music.isEmpty())
            copyIntoPackage(music, vex_get_path_file_name(music));
    }
    return true;
}

int VEXVexilStickerNode::load(const QJsonObject &input)
{
    VEXBaseNode::load(input);
    QJsonObject privateSettings = node.value(QStringLiteral("private_settings")).toObject();
    // The base load has to come first, because the paths are read back from node. Empty entries
    // are skipped, so a sticker may have any subset of the four files.
    for (const QString &key : kStickerKeys) {
        const QString value = privateSettings.value(key).toString();
        if (value.isEmpty())
            continue;
        QString absolute;
        if (!inPackage(value, absolute))
            return VEXNodeManager::kPathOutside;
        privateSettings.insert(key, absolute);
    }
    node.insert(QStringLiteral("private_settings"), privateSettings);
    return 0;
}

bool VEXVexilStickerNode::doExport(rir_data_t *settings, rir_data_t *privateSettings, QJsonObject &out, void *context)
{
    VEXBaseNode::doExport(settings, privateSettings, out, context);
    const QString marker = QStringLiteral("vexil_sticker/");
    const QJsonObject source = vex_node_data_object(privateSettings);
    QJsonObject exported = out.value(QStringLiteral("private_settings")).toObject();
    const QString landscapeVideo = source.value(kStickerKeys.at(0)).toString();
    // For "/data/vexil_sticker/cat/wide.mp4", rel is "cat/wide.mp4", root is "/data/" and dir is
    // "cat". The whole folder "/data/vexil_sticker/cat" is then queued for copying to "cat" in the
    // package, along with the video itself.
    const QString rel = section(landscapeVideo, marker, 1);
    const QString root = section(landscapeVideo, marker, 0);
    const int slash = rel.indexOf(QLatin1Char('/'));
    const QString dir = slash < 0 ? rel : rel.left(slash);
    if (!dir.isEmpty())
        manager()->doCopy(root + marker + dir, manager()->getExportPath() + dir);
    copyIntoPackage(landscapeVideo, rel);
    exported.insert(kStickerKeys.at(0), rel);
    // The other three files are copied one by one, without their folder. A value without the
    // marker is exported as an empty string, which load skips.
    for (int i = 1; i < kStickerKeys.size(); ++i) {
        const QString value = source.value(kStickerKeys.at(i)).toString();
        const QString r = section(value, marker, 1);
        copyIntoPackage(value, r);
        exported.insert(kStickerKeys.at(i), r);
    }
    out.insert(QStringLiteral("private_settings"), exported);
    return true;
}

int VEXVexilGiphyNode::load(const QJsonObject &input)
{
    VEXBaseNode::load(input);
    QJsonObject settings = node.value(QStringLiteral("settings")).toObject();
    const QString file = settings.value(QStringLiteral("file")).toString();
    if (!file.isEmpty()) {
        QString absolute;
        if (!inPackage(file, absolute))
            return VEXNodeManager::kPathOutside;
        settings.insert(QStringLiteral("file"), absolute);
    }
    node.insert(QStringLiteral("settings"), settings);
    return 0;
}

bool VEXVexilGiphyNode::doExport(rir_data_t *settings, rir_data_t *privateSettings, QJsonObject &out, void *context)
{
    VEXBaseNode::doExport(settings, privateSettings, out, context);
    const QString file = vex_node_data_object(settings).value(QStringLiteral("file")).toString();
    // Keeps the part below the marker, including subfolders: "/data/sticker/ab/c.gif" is copied to
    // "ab/c.gif" in the package, and the same relative path is stored for load to resolve.
    const QString rel = section(file, QStringLiteral("sticker/"), 1);
    copyIntoPackage(file, rel);
    QJsonObject exported = out.value(QStringLiteral("settings")).toObject();
    exported.insert(QStringLiteral("file"), rel);
    out.insert(QStringLiteral("settings"), exported);
    return true;
}

int VEXImageSlideShowNode::load(const QJsonObject &input)
{
    VEXBaseNode::load(input);
    QJsonObject settings = node.value(QStringLiteral("settings")).toObject();
    QJsonArray files;
    for (const QJsonValue &value : settings.value(QStringLiteral("files")).toArray()) {
        QJsonObject entry = value.toObject();
        // The entry is copied whole and only its value is replaced, so its other fields survive.
        // An entry with an empty value stays in the list.
        const QString file = entry.value(QStringLiteral("value")).toString();
        if (!file.isEmpty()) {
            QString absolute;
            if (!inPackage(file, absolute))
                return VEXNodeManager::kPathOutside;
            entry.insert(QStringLiteral("value"), absolute);
        }
        files.append(entry);
    }
    settings.insert(QStringLiteral("files"), files);
    node.insert(QStringLiteral("settings"), settings);
    return 0;
}

bool VEXImageSlideShowNode::doExport(rir_data_t *settings, rir_data_t *privateSettings, QJsonObject &out, void *context)
{
    VEXBaseNode::doExport(settings, privateSettings, out, context);
    QJsonObject exported = out.value(QStringLiteral("settings")).toObject();
    QJsonArray files;
    // The list is rebuilt from the current settings and then replaces the one in out, so paths of
    // this machine are swapped for the names of the copies.
    for (const QJsonValue &value : vex_node_data_object(settings).value(QStringLiteral("files")).toArray()) {
        QJsonObject entry = value.toObject();
        const QString file = entry.value(QStringLiteral("value")).toString();
        if (!file.isEmpty()) {
            const QString name = vex_get_path_file_name(file);
            copyIntoPackage(file, name);
            entry.insert(QStringLiteral("value"), name);
        }
        files.append(entry);
    }
    exported.insert(QStringLiteral("files"), files);
    out.insert(QStringLiteral("settings"), exported);
    return true;
}

int VEXVlcVideoNode::load(const QJsonObject &input)
{
    VEXBaseNode::load(input);
    QJsonObject settings = node.value(QStringLiteral("settings")).toObject();
    QJsonArray playlist;
    for (const QJsonValue &value : settings.value(QStringLiteral("playlist")).toArray()) {
        QJsonObject entry = value.toObject();
        const QString file = entry.value(QStringLiteral("value")).toString();
        if (!file.isEmpty()) {
            // The flag comes from the export and marks a value that was not found on disk. Such a
            // value is kept as it stands, but only if it has the form of a stream address;
            // unflagged values must resolve inside the package.
            if (entry.value(QStringLiteral("NotAFileOrFolder")).toBool()) {
                // Only an address stays unprefixed; a local path must be the package's.
                if (!isStreamAddress(file))
                    return VEXNodeManager::kPathOutside;
                // The flag belongs to the package format only, so it is removed before the
                // settings reach the source.
                entry.remove(QStringLiteral("NotAFileOrFolder"));
            } else {
                QString absolute;
                if (!inPackage(file, absolute))
                    return VEXNodeManager::kPathOutside;
                entry.insert(QStringLiteral("value"), absolute);
            }
        }
        playlist.append(entry);
    }
    settings.insert(QStringLiteral("playlist"), playlist);
    node.insert(QStringLiteral("settings"), settings);
    return 0;
}

bool VEXVlcVideoNode::doExport(rir_data_t *settings, rir_data_t *privateSettings, QJsonObject &out, void *context)
{
    VEXBaseNode::doExport(settings, privateSettings, out, context);
    QJsonObject exported = out.value(QStringLiteral("settings")).toObject();
    QJsonArray playlist;
    for (const QJsonValue &value : vex_node_data_object(settings).value(QStringLiteral("playlist")).toArray()) {
        QJsonObject entry = value.toObject();
        const QString file = entry.value(QStringLiteral("value")).toString();
        // A stream address is no existing path, so it takes the second branch: it keeps its full
        // value and gets the flag that load checks. An empty value gets neither a copy nor a flag.
        if (!file.isEmpty() && QFileInfo::exists(file)) {
            const QString name = vex_get_path_file_name(file);
            copyIntoPackage(file, name);
            entry.insert(QStringLiteral("value"), name);
        } else if (!file.isEmpty()) {
            entry.insert(QStringLiteral("NotAFileOrFolder"), true);
        }
        playlist.append(entry);
    }
    exported.insert(QStringLiteral("playlist"), playlist);
    out.insert(QStringLiteral("settings"), exported);
    return true;
}
