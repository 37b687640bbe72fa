// The importer of XSplit Broadcaster's presentation: an XML document whose
// placements are the scenes and whose placements' children are their items.
#include "importer-steps.h"
#include "importers.h"

#include <rir/bmem.h>
#include <rir/platform.h>

#include <QDomDocument>
#include <QJsonArray>

namespace {

// The whole file; false when it cannot be read.
bool readText(const std::string &path, std::string &text)
{
    // The reader returns a buffer it allocated, or null. The text is copied out first, and the
    // buffer then goes back through bfree, which matches that allocator.
    char *content = os_quick_read_utf8_file(path.c_str());
    if (!content)
        return false;
    text = content;
    bfree(content);
    return true;
}

} // namespace

bool XSplitImporter::Check(const std::string &path)
{
    std::string text;
    if (!readText(path, text))
        return false;
    ImporterLineReader lines(text);
    std::string line = lines.next();
    // Declaration lines are skipped; the first line of another kind decides. It need only begin
    // with the root element's name, so attributes may follow.
    while (line.compare(0, 5, "<?xml") == 0)
        line = lines.next();
    return line.compare(0, 14, "<configuration") == 0;
}

std::vector<std::string> XSplitImporter::FindFiles()
{
    std::vector<std::string> files;
    char folder[512];
    if (os_get_program_data_path(folder, sizeof(folder), "SplitMediaLabs/XSplit/Presentation2.0/") < 0)
        return files;
    os_dir_t *dir = os_opendir(folder);
    if (!dir)
        return files;
    while (os_dirent *entry = os_readdir(dir)) {
        const std::string name = entry->d_name;
        if (entry->directory || name.empty() || name.front() == '.')
            continue;
        // One fixed file name is wanted, so the result holds one path at most. Leaving by break
        // still reaches os_closedir. The folder already ends in a slash, so the name is appended
        // directly.
        if (name == "Placements.bpres") {
            files.push_back(std::string(folder) + name);
            break;
        }
    }
    os_closedir(dir);
    return files;
}

int XSplitImporter::ImportScenes(const std::string &path, std::string &name, QJsonObject &res)
{
    // The caller's name is changed here, even when the import fails afterwards; res is written on
    // success only.
    if (name.empty())
        name = "XSplit Import";
    std::string text;
    if (!readText(path, text))
        return int(ImportResult::FileUnreadable);
    // A presentation that is not well-formed XML fails: what the reader left
    // of it would import as a collection missing scenes or items.
    QDomDocument document;
    if (!document.setContent(QByteArray::fromStdString(text)))
        return int(ImportResult::ConversionFailed);

    QJsonArray sources;
    QList<QDomElement> placements;
    QString currentScene;
    const QDomElement root = document.documentElement();
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (node.nodeName() != QLatin1String("placement"))
            continue;
        const QDomElement placement = node.toElement();
        const QString sceneName = placement.attribute(QStringLiteral("name"));
        // The first placement with a non-empty name becomes the current scene. Without placements
        // it stays empty, and the import still succeeds with no sources.
        if (currentScene.isEmpty())
            currentScene = sceneName;
        sources.append(
            QJsonObject{{"id", "scene"}, {"name", sceneName}, {"src_id", placement.attribute(QStringLiteral("id"))}});
        placements.append(placement);
    }
    // The scenes go into sources before the first item is parsed, so index i means the same
    // placement in both lists. parse_items receives sources as well and may add to it only behind
    // the scenes, or the settings would land on the wrong entry.
    for (qsizetype i = 0; i < placements.size(); ++i) {
        QJsonArray items;
        QDomNode first = placements.at(i).firstChild();
        parse_items(first, items, sources);
        QJsonObject scene = sources.at(i).toObject();
        // toObject gives a copy, so the changed scene has to be written back below. The counter
        // equals the number of items: three items give 3.
        scene.insert(QLatin1String("settings"), QJsonObject{{"items", items}, {"id_counter", int(items.size())}});
        sources[i] = scene;
    }

    QJsonObject collection{{"sources", sources},
                           {"current_scene", currentScene},
                           {"current_program_scene", currentScene},
                           {"name", QString::fromStdString(name)}};
    TranslateOSStudio(collection);
    TranslatePaths(collection, ImporterFolderOf(path));
    res = collection;
    return int(ImportResult::Success);
}
