/*
 * Turns unpacked sticker packages into videos and still-image paths, and repairs reaction sources
 * whose videos are gone from disk. CheckStickerSource collects those sources by item id and asks
 * the category for the downloads; when one ends well, onDownloadedItem gathers the package through
 * RemuxItemResource and writes the new paths into the private settings of each waiting source. The
 * repair table has no lock, so it must be used only on the application object's thread, which is
 * why the download handler posts its work there. The download cache is a separate JSON file of
 * item ids and versions.
 */
#include "VEXStickerDataHandler.h"

#include "CategoryVexilSticker.h"
#include "vexil-sticker-constants.h"
#include "vexil-sticker-log.h"

#include <VEXSyncServerManager.h>

#include <liblog.h>
#include <vex-async.h>
#include <vex-frontend-lookup.h>
#include <vex-frontend-paths.h>
#include <vex-json.h>
#include <vex-rsm-paths.h>

#include <rir/rir-data.h>
#include <rir/rir-media-info.h>
#include <rir/rir-source-info.h>
#include <rir/rir-source.h>
#include <rir/rir.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QUrl>
#include <QUuid>

#include <cstring>
#include <map>

namespace cfg = vex::config::sticker;

namespace {

// The sources that wait for their sticker, by item id.
using RepairTable = std::map<QString, std::vector<rir_weak_source_t *>>;

// Owns the weak references in it: whoever takes an entry out must release each one exactly once.
RepairTable &repairTable()
{
    static RepairTable tasks;
    return tasks;
}

// The vectors hold raw pointers, so clearing the map alone would leak the references.
void clearRepairTable()
{
    for (auto &entry : repairTable())
        for (rir_weak_source_t *weak : entry.second)
            rir_weak_source_release(weak);
    repairTable().clear();
}

QString stringOf(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toString();
}

// A missing key, a value of another type or a fraction gives 0. A frame rate of 29.97 thus reads
// as 0, and gatherItemResource makes no video for it.
int intOf(const QJsonObject &object, const char *key)
{
    return object.value(QLatin1String(key)).toInt(0);
}

// The sticker policy is read from the manager's worker and the main thread.
QMap<QString, QVariantList> stickerPolicy()
{
    static QMutex lock;
    QMutexLocker locker(&lock);
    VEXSyncServerManager *sync = VEXSyncServerManager::instance();
    return sync ? sync->getStickerReaction() : QMap<QString, QVariantList>();
}

QString downloadCachePath()
{
    return vex_get_user_path(QString::fromLatin1(cfg::kDownloadCacheFile));
}

bool fileExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

// Videos already on disk are reused, so a second source with the same sticker costs no second
// remux. If the gathering fails, the source keeps its old settings.
void updateSourceSettings(const vex::rsm::Item &item, rir_source_t *source)
{
    const StickerHandleResult result = VEXStickerDataHandler::RemuxItemResource(item);
    const QByteArray id = item.itemId().toUtf8();
    if (!result.success) {
        VEX_LOG_WARN(MAIN_VEXIL_STICKER_MODULE, "%s: Failed to remux file: %s", "updateSourceSettings", id.constData());
        return;
    }
    VEX_LOG_INFO(MAIN_VEXIL_STICKER_MODULE, "re-download and uncompress sticker resource:'%s' successfully!",
                 id.constData());
    RIRData settings = vex_get_source_private_setting(source);
    if (!settings)
        return;
    rir_data_set_string(settings, "landscapeVideo", result.landscapeVideo.toUtf8().constData());
    rir_data_set_string(settings, "landscapeImage", result.landscapeImage.toUtf8().constData());
    rir_data_set_string(settings, "portraitVideo", result.portraitVideo.toUtf8().constData());
    rir_data_set_string(settings, "portraitImage", result.portraitImage.toUtf8().constData());
    vex_source_set_private_data(source, settings);
}

void onDownloadedItem(const vex::rsm::Item &item, RepairTable &tasks)
{
    const auto found = tasks.find(item.itemId());
    if (found == tasks.end())
        return;
    // The list is moved out before its entry is erased, since erasing destroys the vector that
    // found points to. An item that no source waits for was already turned away above.
    const std::vector<rir_weak_source_t *> waiting = std::move(found->second);
    tasks.erase(found);
    for (rir_weak_source_t *weak : waiting) {
        // The source may have been destroyed while the download ran; then there is nothing to
        // update, but the weak reference still has to be released.
        if (rir_source_t *source = rir_weak_source_get_source(weak)) {
            updateSourceSettings(item, source);
            rir_source_release(source);
        }
        rir_weak_source_release(weak);
    }
}

// Notes a reaction source when at least one of its two videos is missing and it has both an
// address and an item id. Each path returns true, so no single source cuts the enumeration short.
// Sources with the same item share one table entry and so one download.
bool checkCallback(void *param, rir_source_t *source)
{
    const char *id = rir_source_get_id(source);
    if (!id || std::strcmp(id, cfg::kReactionSourceId) != 0)
        return true;
    rir_data_t *priv = rir_source_get_private_settings(source);
    const char *url = rir_data_get_string(priv, "resourceUrl");
    const char *resourceId = rir_data_get_string(priv, "resourceId");
    const QString landscape = QString::fromUtf8(rir_data_get_string(priv, "landscapeVideo"));
    const QString portrait = QString::fromUtf8(rir_data_get_string(priv, "portraitVideo"));
    const QString item = QString::fromUtf8(resourceId ? resourceId : "");
    // Has to be worked out before the release below, because url points into the settings data;
    // the other strings are already copies.
    const bool readable = url && *url && !item.isEmpty();
    rir_data_release(priv);
    if (!readable || (fileExists(landscape) && fileExists(portrait)))
        return true;
    (*static_cast<RepairTable *>(param))[item].push_back(rir_source_get_weak_source(source));
    return true;
}

} // namespace

StickerData::StickerData(const vex::rsm::Item &item)
{
    // An empty item leaves the members at their defaults.
    if (!item)
        return;
    id = item.itemId();
    version = item.attr(QStringLiteral("version"), 0).toLongLong();
    title = item.attr(QStringLiteral("title")).toString();
    thumbnailUrl = item.attr(QStringLiteral("thumbnailUrl")).toString();
    resourceUrl = item.attr(QStringLiteral("resourceUrl")).toString();
    const QList<vex::rsm::Group> groups = item.groups();
    if (!groups.isEmpty())
        groupId = groups.first().groupId();
}

// Reads the package's JSON into the members. Entries are appended to params without clearing it,
// so a reader is good for one file. An orientation other than exactly "LANDSCAPE" counts as
// portrait.
bool Touch2DStickerParamWrapper::Serialize(const QString &jsonPath)
{
    QJsonObject root;
    if (!VEXStickerDataHandler::ParseStickerParamJson(jsonPath, root))
        return false;
    stickerId = stringOf(root, "stickerId");
    name = stringOf(root, "name");
    for (const QJsonValue &value : root.value(QLatin1String("items")).toArray()) {
        const QJsonObject entry = value.toObject();
        StickerParam param;
        param.frameCount = intOf(entry, "frameCount");
        param.resourceDirectory = stringOf(entry, "resourceDirectory");
        param.fps = intOf(entry, "fps");
        param.landscape = stringOf(entry, "orientation") == QLatin1String("LANDSCAPE");
        params.push_back(param);
    }
    return true;
}

// Same result as the 2D reader from other keys: "randomItems", "resourceCount" and "frameRate".
// Each entry counts as landscape, so with three of them gatherItemResource makes three videos but
// returns the paths of the last, and uses those for portrait as well.
bool RandowTouch3DParamWrapper::Serialize(const QString &jsonPath)
{
    QJsonObject root;
    if (!VEXStickerDataHandler::ParseStickerParamJson(jsonPath, root))
        return false;
    name = stringOf(root, "name");
    for (const QJsonValue &value : root.value(QLatin1String("randomItems")).toArray()) {
        const QJsonObject entry = value.toObject();
        StickerParam param;
        param.frameCount = intOf(entry, "resourceCount");
        param.resourceDirectory = stringOf(entry, "resourceDirectory");
        param.fps = intOf(entry, "frameRate");
        param.landscape = true;
        params.push_back(param);
    }
    return true;
}

std::shared_ptr<StickerParamWrapper> VEXStickerDataHandler::CreateStickerParamWrapper(const QString &groupId)
{
    if (groupId == QLatin1String(cfg::kRandomTouchGroup))
        return std::make_shared<RandowTouch3DParamWrapper>();
    return std::make_shared<Touch2DStickerParamWrapper>();
}

// False means only that the file could not be read. Text that does not parse gives an empty object
// and true.
bool VEXStickerDataHandler::ParseStickerParamJson(const QString &path, QJsonObject &out)
{
    QByteArray bytes;
    if (!vex_read_data(bytes, path))
        return false;
    out = QJsonDocument::fromJson(bytes).object();
    return true;
}

// The folder comes from the saved file and the name from the address. A file saved as "/r/77.zip"
// from ".../cat.v2.zip" gives "/r/cat/" and "/r/cat/cat.json", because baseName stops at the first
// dot. The outputs are set only when true is returned, and packageDir ends in a slash that callers
// rely on.
bool VEXStickerDataHandler::GetPackagePaths(const vex::rsm::Item &item, QString &packageDir, QString &configFile)
{
    if (!item)
        return false;
    const QList<vex::rsm::UrlAndHowSave> downloads = item.urlAndHowSaves();
    if (downloads.isEmpty())
        return false;
    const vex::rsm::UrlAndHowSave &first = downloads.first();
    const QString saved = first.savedFilePath();
    if (saved.isEmpty())
        return false;
    const QString folder = QFileInfo(saved).absolutePath();
    const QString base = QFileInfo(first.url().fileName(QUrl::FullyDecoded)).baseName();
    // The package folder name comes from the server: one plain path element only.
    if (!vex::rsm::isSafePathName(base))
        return false;
    packageDir = folder + QLatin1Char('/') + base + QLatin1Char('/');
    configFile = packageDir + base + QStringLiteral(".json");
    return true;
}

// The name is read from the package's JSON and appended to packageDir for both reading and
// writing, so it must be one plain path element that cannot lead out of that folder.
bool VEXStickerDataHandler::IsUsableResourceDirectory(const QString &name)
{
    return vex::rsm::isSafePathName(name);
}

// gatherItemResource takes any existing file at videoPath as finished, so a half-made video must
// not appear under that name. The work goes to a hidden file beside it, "/p/.a.mp4.<32 hex
// digits>.part.mp4" for "/p/a.mp4", whose random part keeps two runs apart.
bool VEXStickerDataHandler::MediaRemux(const QString &framesDir, const QString &videoPath, unsigned fps)
{
    const QFileInfo target(videoPath);
    const QString partial = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QLatin1Char('.') +
                            QUuid::createUuid().toString(QUuid::Id128) + QStringLiteral(".part.mp4");
    const bool made = mi_remux_do(framesDir.toUtf8().constData(), partial.toUtf8().constData(), fps);
    if (!made) {
        QFile::remove(partial);
        return false;
    }
    // QFile::rename does not overwrite, so an old video has to go first.
    QFile::remove(videoPath);
    if (!QFile::rename(partial, videoPath)) {
        QFile::remove(partial);
        return false;
    }
    return true;
}

// Picks the still image that the sticker policy names for this item and orientation. Without a
// policy entry, a frame folder or a frame in range the path is empty, which gatherItemResource
// does not count as a failure.
QString VEXStickerDataHandler::getTargetImagePath(const QString &framesDir, const QString &groupId,
                                                  const QString &itemId, bool landscape)
{
    const QVariantList entries = stickerPolicy().value(groupId);
    int frame = 0;
    bool found = false;
    for (const QVariant &value : entries) {
        const QVariantMap entry = value.toMap();
        if (entry.value(QStringLiteral("itemId")).toString() != itemId)
            continue;
        frame = entry.value(landscape ? QStringLiteral("landscapeFrame") : QStringLiteral("portraitFrame")).toInt();
        found = true;
        break;
    }
    if (!found)
        return QString();
    const QDir dir(framesDir);
    if (!QFileInfo(framesDir).isDir())
        return QString();
    // Names are sorted as text, so frame numbers need leading zeros: "10.png" comes before
    // "2.png".
    const QStringList files = dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    // The policy counts frames from 1, so frame 3 is files.at(2), and 0, the value of a missing
    // key, gives no image.
    if (frame > 0 && frame <= files.size())
        return framesDir + QLatin1Char('/') + files.at(frame - 1);
    return QString();
}

// Collects the paths of all entries and, with makeMissing, creates absent videos. One bad entry
// clears success but the others are still gathered, so paths may be filled in a failed result and
// callers must test success first.
StickerHandleResult VEXStickerDataHandler::gatherItemResource(const vex::rsm::Item &item, bool makeMissing)
{
    StickerHandleResult result;
    result.stickerData = StickerData(item);
    QString packageDir;
    QString configFile;
    if (!GetPackagePaths(item, packageDir, configFile))
        return result;
    const QList<vex::rsm::Group> groups = item.groups();
    if (groups.isEmpty())
        return result;
    const QString groupId = groups.first().groupId();
    const std::shared_ptr<StickerParamWrapper> reader = CreateStickerParamWrapper(groupId);
    if (!reader->Serialize(configFile))
        return result;
    result.success = true;
    for (const StickerParam &param : reader->params) {
        if (!IsUsableResourceDirectory(param.resourceDirectory)) {
            VEX_LOG_WARN(MAIN_VEXIL_STICKER_MODULE,
                         "Sticker '%s' names an unusable frame folder; the entry is skipped.",
                         qUtf8Printable(item.itemId()));
            result.success = false;
            continue;
        }
        const QString video = packageDir + param.resourceDirectory + QStringLiteral(".mp4");
        const QString frames = packageDir + param.resourceDirectory;
        // The order of the tests keeps an existing video from being made again. The fps check also
        // guards the cast, since -1 as unsigned would become 4294967295.
        const bool ready =
            fileExists(video) || (makeMissing && param.fps > 0 && MediaRemux(frames, video, unsigned(param.fps)));
        if (!ready) {
            VEX_LOG_WARN(MAIN_VEXIL_STICKER_MODULE, "Failed to remux file:%s.",
                         qUtf8Printable(QFileInfo(video).fileName()));
            result.success = false;
            continue;
        }
        const QString image = getTargetImagePath(frames, groupId, item.itemId(), param.landscape);
        if (param.landscape) {
            result.landscapeVideo = video;
            result.landscapeImage = image;
        } else {
            result.portraitVideo = video;
            result.portraitImage = image;
        }
    }
    // A sticker with one orientation serves both. If only portrait was found, it is copied to
    // landscape here and the next block does nothing; if neither was found, both stay empty.
    if (result.landscapeVideo.isEmpty()) {
        result.landscapeVideo = result.portraitVideo;
        result.landscapeImage = result.portraitImage;
    }
    if (result.portraitVideo.isEmpty()) {
        result.portraitVideo = result.landscapeVideo;
        result.portraitImage = result.landscapeImage;
    }
    return result;
}

// Runs the remux on the calling thread, so the call can be slow when videos are missing.
StickerHandleResult VEXStickerDataHandler::RemuxItemResource(const vex::rsm::Item &item)
{
    return gatherItemResource(item, true);
}

bool VEXStickerDataHandler::ReadDownloadCacheLocal(QJsonObject &out)
{
    QByteArray bytes;
    if (!vex_read_data(bytes, downloadCachePath()))
        return false;
    out = QJsonDocument::fromJson(bytes).object();
    return true;
}

// Changes only the object in memory, replacing an earlier entry of the same id;
// WriteDownloadCacheToLocal has to follow for it to reach the disk.
bool VEXStickerDataHandler::WriteDownloadCache(const QString &itemId, qint64 version, QJsonObject &cache)
{
    cache.insert(itemId, QJsonObject{{QStringLiteral("id"), itemId}, {QStringLiteral("version"), version}});
    return true;
}

bool VEXStickerDataHandler::WriteDownloadCacheToLocal(const QJsonObject &cache)
{
    const QString path = downloadCachePath();
    return !path.isEmpty() && vex_write_json(path, cache);
}

bool VEXStickerDataHandler::ClearVexilStickerData()
{
    CategoryVexilSticker::instance().removeAllUsedItems(QString::fromLatin1(cfg::kRecentUsedKey), false);
    return true;
}

// Drops what an earlier check left waiting, then looks at the sources afresh. True is returned
// even when downloads were started, so it does not mean that the repair is done.
bool VEXStickerDataHandler::CheckStickerSource()
{
    clearRepairTable();
    RepairTable &tasks = repairTable();
    rir_enum_sources(checkCallback, &tasks);
    if (tasks.empty())
        return true;
    VEX_LOG_INFO(MAIN_VEXIL_STICKER_MODULE, "There are %d sticker resource file missed, download it agin",
                 int(tasks.size()));
    // The static makes the connection once per process; a new one on each check would run the
    // handler several times per download. It is made before the downloads below are asked for, so
    // that none can end unheard.
    static const bool connected = [] {
        CategoryVexilSticker &category = CategoryVexilSticker::instance();
        QObject::connect(
            &category, &CategoryVexilSticker::finishDownloadItem, &category,
            [](vex::rsm::Item item, bool ok, bool) {
                // This part runs on the thread that emits the signal, so it must not touch the
                // repair table. A failed download leaves its sources waiting until the next check.
                QCoreApplication *app = QCoreApplication::instance();
                if (!app || !ok)
                    return;
                vex_async_call(app, [item] { onDownloadedItem(item, repairTable()); });
            },
            Qt::DirectConnection);
        return true;
    }();
    (void)connected;
    // The loop walks the live table, so nothing called from it may erase an entry.
    for (const auto &entry : tasks)
        CategoryVexilSticker::instance().downloadItem(entry.first);
    return true;
}

// Counts stickers, not sources: two sources waiting for the same item count as 1.
int VEXStickerDataHandler::PendingRepairCount()
{
    return int(repairTable().size());
}
