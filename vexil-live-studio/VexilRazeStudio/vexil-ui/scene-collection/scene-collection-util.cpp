/*
 * Gives the collection code its paths, the current collection's name and file, and facts about
 * files on disk. The current pair lives in the global configuration, where a missing configuration
 * or value reads as an empty string. Helpers that cannot read a file also answer with an empty
 * string or false.
 */
#include "scene-collection-util.h"
#include "scene-collection-constants.h"

#include <RIRApp.h>
#include <main-window-text.h>

#include <rir/config-file.h>
#include <rir/rir-data.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace cfg = vex::config::scenecollection;

QString vex_collection_text(const char *key)
{
    return QTStr(key);
}

QString vex_collection_scenes_folder()
{
    const std::string folder = GetAppConfigPathString("VexilRazeStudio/basic/scenes/");
    QString path = QString::fromStdString(folder);
    // Callers append file names directly, so the result uses forward slashes and ends in one.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.isEmpty() && !path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QString vex_collection_base_name(const QString &path)
{
    if (path.isEmpty())
        return {};
    // Without a "/" lastIndexOf gives -1 and mid(0) keeps the whole text. "a/b.c.json" gives
    // "b.c", and "a/.json" gives an empty name.
    QString name = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name;
}

static QString globalString(const char *key)
{
    config_t *global = GetGlobalConfig();
    const char *value = global ? config_get_string(global, "Basic", key) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

QString vex_collection_current_name()
{
    return globalString("SceneCollection");
}

QString vex_collection_current_file()
{
    return globalString("SceneCollectionFile");
}

void vex_collection_set_current(const QString &name, const QString &file)
{
    config_t *global = GetGlobalConfig();
    if (!global)
        return;
    // Name and file describe one collection and are set together.
    config_set_string(global, cfg::kSectionBasic, cfg::kSceneCollection, name.toUtf8().constData());
    config_set_string(global, cfg::kSectionBasic, cfg::kSceneCollectionFile, file.toUtf8().constData());
}

QString GetHashText(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Md5);
    // readLine keeps the line ends, so the digest equals that of the whole content.
    while (!file.atEnd())
        hash.addData(file.readLine());
    return QString::fromLatin1(hash.result().toHex());
}

QString vex_collection_read_name(const QString &path)
{
    rir_data_t *data = rir_data_create_from_json_file_safe(path.toUtf8().constData(), "bak");
    QString name = data ? QString::fromUtf8(rir_data_get_string(data, "name")) : QString();
    rir_data_release(data);
    return name;
}

bool vex_collection_in_scenes_folder(const QString &path)
{
    const QString folder = vex_collection_scenes_folder();
    if (folder.isEmpty())
        return false;
    const QString file = QFileInfo(path).canonicalFilePath();
    const QString dir = QFileInfo(folder).canonicalFilePath();
    // canonicalFilePath is empty for a missing file, which counts as outside. The parent must
    // equal the folder exactly, so a file in a subfolder does not count either.
    return !file.isEmpty() && !dir.isEmpty() && QFileInfo(file).absolutePath() == dir;
}
