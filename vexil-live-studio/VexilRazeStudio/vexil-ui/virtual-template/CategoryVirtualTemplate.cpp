/*
 * Gives the resource manager the rules for the "virtual_bg" category and turns its items into
 * MotionData records for callers. The manager calls the hooks to learn which groups to load, which
 * URLs to save and whether an item is already cached, then reports back through the downloaded
 * hooks, which pass the outcome on as Qt signals. The lookup methods keep no list of their own:
 * they read the manager's groups and used items on each call, so a returned record is a snapshot.
 * Thumbnails take a separate path, posted to the main thread for VEXMotionFileManager.
 */
#include "CategoryVirtualTemplate.h"

#include "VEXMotionFileManager.h"
#include "virtual-template-log.h"

#include <vex-async.h>
#include <vex-rsm-manager.h>
#include <vex-rsm-paths.h>

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Decides both loading and downloading, so the two hooks can't disagree about a group. A null
// group is compared as an empty id instead of being asked for one.
bool loadedGroup(const vex::rsm::Group &group)
{
    const QString id = group ? group.groupId() : QString();
    return id == QLatin1String(CategoryVirtualTemplate::kVexilGroup) ||
           id == QLatin1String(CategoryVirtualTemplate::kFreeGroup);
}

// Registered so that queued connections can carry MotionData, which resourceDownloadFinished
// passes by value or reference across threads.
const int kRegistered = qRegisterMetaType<MotionData>("MotionData");

} // namespace

CategoryVirtualTemplate *CategoryVirtualTemplate::instance()
{
    static vex::rsm::ICategoryImplRegister<CategoryVirtualTemplate> category;
    Q_UNUSED(kRegistered);
    return &category;
}

QString CategoryVirtualTemplate::categoryId(vex::rsm::IResourceManager *) const
{
    return QStringLiteral("virtual_bg");
}

int CategoryVirtualTemplate::useMaxCount(vex::rsm::IResourceManager *) const
{
    return 30;
}

bool CategoryVirtualTemplate::groupNeedLoad(vex::rsm::IResourceManager *, vex::rsm::Group group) const
{
    return loadedGroup(group);
}

bool CategoryVirtualTemplate::groupNeedDownload(vex::rsm::IResourceManager *, vex::rsm::Group group) const
{
    return loadedGroup(group);
}

// The signal goes out on failure too and carries neither the group nor the result; ok reaches only
// the log. A listener has to query the group's state itself.
void CategoryVirtualTemplate::groupDownloaded(vex::rsm::IResourceManager *, vex::rsm::Group group, bool ok,
                                              const std::list<vex::rsm::DownloadResult> &) const
{
    emit groupListFinishedSignal();
    VEX_LOG_INFO(moduleName(), "groupDownloaded virtual_bg %s %s", group ? group.groupId().toUtf8().constData() : "",
                 ok ? "ok" : "failed");
}

void CategoryVirtualTemplate::getCustomGroupExtras(long long &position, bool &persistent, vex::rsm::IResourceManager *,
                                                   vex::rsm::Group) const
{
    position = -1;
    persistent = true;
}

bool CategoryVirtualTemplate::checkItem(vex::rsm::IResourceManager *, vex::rsm::Item item) const
{
    return MotionData(item).checkResourceCached();
}

void CategoryVirtualTemplate::getItemDownloadUrlAndHowSaves(vex::rsm::IResourceManager *,
                                                            std::list<vex::rsm::UrlAndHowSave> &out,
                                                            vex::rsm::Item) const
{
    // The lambda copies this pointer rather than capturing the category, so the string must
    // outlive the download.
    const char *module = moduleName();
    vex::rsm::UrlAndHowSave archive;
    archive.names({QStringLiteral("resourceUrl")})
        .fileName(vex::rsm::FileName::FromUrl)
        .needDecompress(true)
        .decompress([module](const vex::rsm::UrlAndHowSave &, const QString &path) {
            // Unpacked beside the archive, which stays; entries that would
            // leave the folder are refused by unzip.
            QString error;
            const bool ok = vex::rsm::unzip(path, QFileInfo(path).absolutePath(), false, &error);
            if (!ok)
                VEX_LOG_WARN(module, "virtual background not unpacked: %s", error.toUtf8().constData());
            return ok;
        });
    out.push_back(archive);
    vex::rsm::UrlAndHowSave thumbnail;
    thumbnail.names({QStringLiteral("thumbnailUrl")}).fileName(vex::rsm::FileName::FromUrl);
    out.push_back(thumbnail);
}

void CategoryVirtualTemplate::itemDownloaded(vex::rsm::IResourceManager *, vex::rsm::Item item, bool ok,
                                             const std::list<vex::rsm::DownloadResult> &) const
{
    const MotionData data(item);
    if (ok) {
        // Handed over on the main thread, where the manager is made.
        const QString itemId = data.itemId;
        // Only the two strings are captured, and the image file is read inside the posted call.
        // Without an application object the thumbnail update is skipped, but the signal below is
        // still emitted.
        const QString thumbnail = data.thumbnailPath;
        if (QCoreApplication *app = QCoreApplication::instance())
            vex_async_call(app, [itemId, thumbnail] {
                VEXMotionFileManager::instance()->updateThumbnailPixmap(itemId, QImage(thumbnail));
            });
        emit resourceDownloadFinished(data, false);
    }
    VEX_LOG_INFO(moduleName(), "endDownloadItem virtual_bg %s %s", item ? item.itemId().toUtf8().constData() : "",
                 ok ? "ok" : "failed");
}

void CategoryVirtualTemplate::getCustomItemExtras(long long &position, bool &persistent, vex::rsm::IResourceManager *,
                                                  vex::rsm::Item) const
{
    position = 0;
    persistent = true;
}

void CategoryVirtualTemplate::allDownload(vex::rsm::IResourceManager *, bool ok)
{
    emit allDownloadFinished(ok);
}

// An id that matches no group gives an empty list, and the search ends at the first group that
// matches.
QList<MotionData> CategoryVirtualTemplate::getGroupList(const QString &groupId) const
{
    if (groupId == QLatin1String(kRecentKey))
        return getRecentList();
    QList<MotionData> records;
    for (const vex::rsm::Group &group : getGroups()) {
        if (!group || group.groupId() != groupId)
            continue;
        for (const vex::rsm::Item &item : group.items())
            if (item)
                records.append(MotionData(item));
        break;
    }
    return records;
}

QList<MotionData> CategoryVirtualTemplate::getRecentList() const
{
    QList<MotionData> records;
    for (const vex::rsm::Item &item : getUsedItems(QLatin1String(kRecentKey))) {
        MotionData data(item);
        // Only the copy is relabelled, so the same itemId can appear here under the recent key and
        // elsewhere under its own group.
        data.groupId = QLatin1String(kRecentKey);
        data.canDelete = true;
        records.append(data);
    }
    return records;
}

bool CategoryVirtualTemplate::isVexilResource(const QString &itemId) const
{
    const QList<MotionData> vexil = getVexilList();
    return std::any_of(vexil.begin(), vexil.end(), [&itemId](const MotionData &d) { return d.itemId == itemId; });
}

// The type is tested first, so the list is built and scanned only for Motion.
bool CategoryVirtualTemplate::isMotionEnabled(const QString &itemId, MotionType type) const
{
    return type == MotionType::Motion && isVexilResource(itemId);
}

// The first match in group order wins. An unknown id gives a default-constructed record, so check
// its itemId before use.
MotionData CategoryVirtualTemplate::getMotionDataById(const QString &itemId) const
{
    for (const vex::rsm::Group &group : getGroups()) {
        if (!group)
            continue;
        for (const vex::rsm::Item &item : group.items()) {
            MotionData data(item);
            if (data.itemId == itemId)
                return data;
        }
    }
    return {};
}

// groupId and canDelete are left out, so a recent copy still equals the record it came from if its
// id and three paths agree.
bool CategoryVirtualTemplate::isPathEqual(const MotionData &a, const MotionData &b) const
{
    return a.itemId == b.itemId && a.resourcePath == b.resourcePath && a.staticImgPath == b.staticImgPath &&
           a.thumbnailPath == b.thumbnailPath;
}

// Finished includes Failed: true means that waiting is over, not that the files are there.
bool CategoryVirtualTemplate::groupDownloadRequestFinished(const QString &groupId) const
{
    const vex::rsm::State state = getGroupState(groupId);
    return state == vex::rsm::State::Ok || state == vex::rsm::State::Failed;
}

void CategoryVirtualTemplate::removeAllCustomGroups()
{
    for (const vex::rsm::Group &group : getGroups())
        if (group && group.isCustom())
            removeCustomItems(group.groupId(), false);
}
