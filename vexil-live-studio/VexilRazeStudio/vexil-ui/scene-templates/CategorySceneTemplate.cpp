/*
 * Connects the resource manager's callbacks for scene templates to the gallery's signals. When the
 * catalogue arrives, jsonLoaded fills orderMap, which getOrder reads later; both hold orderLock.
 * For a package, getItemDownloadUrlAndHowSaves describes the download and its unpacking, then
 * itemDownloaded has findResource record the unpacked files on the item before the signal goes
 * out. The manager's checkItem takes the same route: it locates the files first and then tests
 * that the required ones exist.
 */
#include "CategorySceneTemplate.h"

#include "scene-templates-log.h"

#include <vex-path.h>
#include <vex-rsm-manager.h>
#include <vex-rsm-paths.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <limits>

namespace {

// The download lines carry the resource manager's source file.
constexpr char kResourceMgrFile[] = "vexil-ui/scene-templates/VEXSceneTemplateResourceMgr";

const QString kConfigJson = QStringLiteral("config.json");
const QString kDetailPrefix = QStringLiteral("DetailSceneThumbnail_");

// "itemNo" as the catalogue gives it: a number (truncated), a base-10 string
// or a bool; anything else is 0.
int orderNumber(const QJsonValue &value)
{
    if (value.isDouble()) {
        // The range is tested before the cast because converting a double that does not fit an int
        // is undefined behaviour. So 3.9 becomes 3, -2.7 becomes -2 and 3000000000 gives 0.
        const double number = std::trunc(value.toDouble());
        if (number < double(std::numeric_limits<int>::min()) || number > double(std::numeric_limits<int>::max()))
            return 0;
        return int(number);
    }
    if (value.isString()) {
        // The whole text must parse as an integer: "12" gives 12, while "1.5" and "12a" give 0.
        bool ok = false;
        const int number = value.toString().toInt(&ok, 10);
        return ok ? number : 0;
    }
    if (value.isBool())
        return value.toBool() ? 1 : 0;
    return 0;
}

// A null item gives an empty array, whose constData() is still a valid empty C string for the %s
// in the log lines.
QByteArray itemLogId(const vex::rsm::Item &item)
{
    return item ? item.itemId().toUtf8() : QByteArray();
}

} // namespace

// The function-local static is built on the first call, and every later call returns the same
// object. The register wrapper derives from this class, so its address serves as the category
// pointer.
CategorySceneTemplate *CategorySceneTemplate::instance()
{
    static vex::rsm::ICategoryImplRegister<CategorySceneTemplate> category;
    return &category;
}

QString CategorySceneTemplate::categoryId(vex::rsm::IResourceManager *) const
{
    return QStringLiteral("scene_templates");
}

void CategorySceneTemplate::jsonLoaded(vex::rsm::IResourceManager *, vex::rsm::Category category)
{
    // Emitted before the null test, so listeners are told even when there is no category to read.
    emit onJsonDownloaded();
    if (!category)
        return;
    // A missing or mistyped "group", "items" or "properties" turns into an empty array or object,
    // so such entries are skipped or get order 0 without an error.
    const QJsonArray groups = category.json().value(QLatin1String("group")).toArray();
    const std::lock_guard<std::mutex> lock(orderLock);
    for (const QJsonValue &groupValue : groups) {
        const QJsonObject group = groupValue.toObject();
        const QString groupId = group.value(QLatin1String("groupId")).toString();
        for (const QJsonValue &itemValue : group.value(QLatin1String("items")).toArray()) {
            const QJsonObject item = itemValue.toObject();
            const QString itemId = item.value(QLatin1String("itemId")).toString();
            const QJsonValue number = item.value(QLatin1String("properties")).toObject().value(QLatin1String("itemNo"));
            // The key is the pair of ids, so one template may have a different place in each
            // group. Inserting replaces an existing value: a reload updates it, and the last
            // duplicate wins. Item "t1" in group "A" with itemNo "7" is stored as (A, t1) -> 7.
            orderMap.insert({groupId, itemId}, orderNumber(number));
        }
    }
}

int CategorySceneTemplate::getOrder(const QString &groupId, const QString &itemId) const
{
    const std::lock_guard<std::mutex> lock(orderLock);
    // The fallback 0 cannot be told apart from a stored 0, which orderNumber also gives for
    // unusable values.
    return orderMap.value({groupId, itemId}, 0);
}

void CategorySceneTemplate::getItemDownloadUrlAndHowSaves(vex::rsm::IResourceManager *,
                                                          std::list<vex::rsm::UrlAndHowSave> &out,
                                                          vex::rsm::Item item) const
{
    vex_info(false, moduleName(), kResourceMgrFile, __LINE__, 3, "%p-%s: item=%s", static_cast<const void *>(this),
             "getItemDownloadUrlAndHowSaves", itemLogId(item).constData());
    // Copied into a local so that the lambda captures just this pointer and not the category
    // object; the text it points to must outlive the stored callback.
    const char *module = moduleName();
    vex::rsm::UrlAndHowSave description;
    description.names({QStringLiteral("resourceUrl")})
        .fileName(vex::rsm::FileName::FromUrl)
        .needDecompress(true)
        .decompress([module](const vex::rsm::UrlAndHowSave &, const QString &path) {
            // Unpacked beside the archive, which stays; entries that would
            // leave the folder are refused by unzip.
            QString error;
            const bool ok = vex::rsm::unzip(path, QFileInfo(path).absolutePath(), false, &error);
            if (!ok)
                vex_warn(false, module, kResourceMgrFile, __LINE__, 1, "scene template package not unpacked: %s",
                         error.toUtf8().constData());
            return ok;
        });
    out.push_back(description);
}

void CategorySceneTemplate::itemDownloaded(vex::rsm::IResourceManager *, vex::rsm::Item item, bool ok,
                                           const std::list<vex::rsm::DownloadResult> &) const
{
    vex_info(false, moduleName(), kResourceMgrFile, __LINE__, 4, "%p-%s: item=%s, state=%s",
             static_cast<const void *>(this), "itemDownloaded", itemLogId(item).constData(), ok ? "ok" : "failed");
    // The files are looked up whatever ok says, so after a failure the item may still carry paths.
    // Listeners have to look at ok as well.
    vex::scenetemplate::SceneTemplateItem found(item);
    findResource(found);
    emit onItemDownloaded(found, ok);
}

void CategorySceneTemplate::groupDownloaded(vex::rsm::IResourceManager *, vex::rsm::Group group, bool ok,
                                            const std::list<vex::rsm::DownloadResult> &) const
{
    // Success is not signalled here. A null group is reported with an empty id.
    if (!ok)
        emit onGroupDownloadFailed(group ? group.groupId() : QString());
}

bool CategorySceneTemplate::checkItem(vex::rsm::IResourceManager *, vex::rsm::Item item) const
{
    // The lookup has to come first, since the other overload tests only the paths already stored
    // on the item. A null item stores none and therefore fails.
    vex::scenetemplate::SceneTemplateItem found(item);
    findResource(found);
    return checkItem(found);
}

void CategorySceneTemplate::allDownload(vex::rsm::IResourceManager *, bool ok)
{
    vex_info(false, moduleName(), kResourceMgrFile, __LINE__, 3, "%p-%s: %d", static_cast<const void *>(this),
             "allDownload", ok ? 1 : 0);
    emit onAllDownloaded(ok);
}

void CategorySceneTemplate::downloadFailed(vex::rsm::IResourceManager *)
{
    // A download asked for by name that could not even start (the category list failed or does not name
    // the category) ends here and nowhere else: told as a whole download that failed, so that the gallery
    // leaves its loading overlay for the retry view instead of spinning for ever.
    vex_info(false, moduleName(), kResourceMgrFile, __LINE__, 2, "%p-%s", static_cast<const void *>(this),
             "downloadFailed");
    emit onAllDownloaded(false);
}

// The video and the detail thumbnails are not required, so a package without them passes. A stored
// path whose file has since gone, or that names a folder, fails.
bool CategorySceneTemplate::checkItem(const vex::scenetemplate::SceneTemplateItem &item) const
{
    for (const QString &path :
         {item.configJsonPath(), item.mainSceneImagePath(), item.mainSceneThumbnail_1(), item.mainSceneThumbnail_2()}) {
        if (path.isEmpty() || !QFileInfo(path).isFile())
            return false;
    }
    return true;
}

void CategorySceneTemplate::findResource(vex::scenetemplate::SceneTemplateItem &item) const
{
    // With the cover and both thumbnails already recorded, the folder scan is skipped. This looks
    // at the stored attributes and not at the disk; whether the files still exist is for checkItem
    // to say.
    if (!item.mainSceneImagePath().isEmpty() && !item.mainSceneThumbnail_1().isEmpty() &&
        !item.mainSceneThumbnail_2().isEmpty())
        return;
    // The loop below sets only what it finds, so values left by an earlier incomplete lookup are
    // cleared first.
    item.setMainSceneImagePath(QString());
    item.setMainSceneVideoPath(QString());
    item.setMainSceneThumbnail_1(QString());
    item.setMainSceneThumbnail_2(QString());
    item.setDetailSceneThumbnailPathList({});

    const QString home = item.item() ? item.item().dir() : QString();
    if (home.isEmpty())
        return;
    // The package may sit in a subfolder of the item's directory, so the folder holding
    // config.json is taken as its root. Without one, the paths cleared above stay empty.
    const std::optional<QString> folder = vex_find_subdir_contains_spec_file(home, kConfigJson, Qt::CaseSensitive);
    if (!folder)
        return;
    // Plain case-insensitive name order: a name ending in _10 sorts before _2.
    const QFileInfoList files =
        QDir(*folder).entryInfoList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    QList<QString> previews;
    for (const QFileInfo &file : files) {
        // Takes the name up to its first dot, so the image format does not matter:
        // "MainSceneImage.png" and "MainSceneImage.jpg" both give "MainSceneImage". If both exist,
        // the later one in the sorted list wins. The comparisons are case-sensitive although the
        // sorting is not.
        const QString base = file.fileName().section(QLatin1Char('.'), 0, 0);
        const QString path = file.absoluteFilePath();
        if (file.fileName() == kConfigJson)
            item.setConfigJsonPath(path);
        else if (base == QLatin1String("MainSceneImage"))
            item.setMainSceneImagePath(path);
        else if (base == QLatin1String("MainSceneVideo"))
            item.setMainSceneVideoPath(path);
        else if (base == QLatin1String("MainSceneThumbnail_1"))
            item.setMainSceneThumbnail_1(path);
        else if (base == QLatin1String("MainSceneThumbnail_2"))
            item.setMainSceneThumbnail_2(path);
        else if (base.startsWith(kDetailPrefix))
            previews.append(path);
    }
    // Stored even when empty, and in the order of the sorted listing.
    item.setDetailSceneThumbnailPathList(previews);
}
