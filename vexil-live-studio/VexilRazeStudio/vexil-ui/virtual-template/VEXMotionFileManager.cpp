/*
 * Sits between the list views, the category store and three worker threads. Added files are queued
 * for the add thread, whose signals come back through queued connections and are emitted again
 * from here. Deleting one own file happens at once on the calling thread, while deleting them all
 * leaves the file and cache work to the delete thread. The category holds the records; the manager
 * holds the threads, the last chosen folder and the picture cache. The list copies filter records
 * by one validity rule and tell the caller whether the shown ids changed. Once the threads are
 * stopped, null checks turn further adds away.
 */
#include "VEXMotionFileManager.h"

#include "CategoryVirtualTemplate.h"
#include "VEXMotionFileThreads.h"
#include "VEXMotionItemView.h"
#include "VEXVirtualBgManager.h"
#include "virtual-template-log.h"
#include "virtual-template-resources.h"

#include <vex-frontend-lookup.h>
#include <vex-frontend-paths.h>
#include <vex-mac-wrappers.h>

#include <rir/rir.hpp>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

constexpr const char *kModule = "MotionFileManager";

// Custom attributes of an own file, as the category reads them back.
vex::rsm::Attrs customAttrs(const MotionData &d)
{
    // The id is stored as an attribute as well as being the item's key, so insertMotionData can
    // rebuild a full record from what the category hands back.
    return {{"groupId", d.groupId},
            {"canDelete", d.canDelete},
            {"foregroundPath", d.foregroundPath},
            {"foregroundStaticImgPath", d.foregroundStaticImgPath},
            {"itemId", d.itemId},
            {"title", d.title},
            {"type", int(d.type)},
            {"resourcePath", d.resourcePath},
            {"staticImgPath", d.staticImgPath},
            {"thumbnailPath", d.thumbnailPath},
            {"resourceState", d.resourceState},
            {"thumbnailState", d.thumbnailState},
            {"staticImgState", d.staticImgState},
            {"foregroundState", d.foregroundState},
            {"foregroundStaticImgState", d.foregroundStaticImgState}};
}

// Compares ids by position only: [A, B] against [B, A] differs, while a new title or path under
// the same id counts as no change.
bool listsDiffer(const QList<MotionData> &a, const QList<MotionData> &b)
{
    if (a.size() != b.size())
        return true;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].itemId != b[i].itemId)
            return true;
    return false;
}

CategoryVirtualTemplate *category()
{
    return CategoryVirtualTemplate::instance();
}

} // namespace

// Rebuilds the path from the folder and the bare file name and compares the texts, so a file in a
// subfolder fails: dir/x/a.png is not dir/a.png. The file need not exist, and an empty path
// belongs to no folder.
bool isFileInDir(const QDir &dir, const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.absoluteFilePath() == dir.absoluteFilePath(info.fileName());
}

// Removes a generated thumbnail; files outside the thumbnail folder are the user's and stay.
static void removeOwnThumbnail(const QString &path)
{
    if (!isFileInDir(QDir(VEXMotionFileManager::thumbnailFolder()), path))
        return;
    VEX_LOG_DEBUG(kModule, "remove thumbnail file: %s", path.toUtf8().constData());
    QFile::remove(path);
}

// The workers call this too. Initialisation of a local static makes other threads wait, so none of
// them can see a half-built manager.
VEXMotionFileManager *VEXMotionFileManager::instance()
{
    static VEXMotionFileManager *manager = new VEXMotionFileManager; // lives to the process's end
    return manager;
}

VEXMotionFileManager::VEXMotionFileManager()
{
    // Queued connections copy their arguments into an event, so the type has to be registered
    // before a signal carrying it crosses threads.
    qRegisterMetaType<MotionData>("MotionData");
    vex_virtual_template_init_resources();
    VEXMotionItemView::addBatchCache(2 * int(category()->getVexilList().size() + category()->getFreeList().size()),
                                     false);
    VEXMotionItemView::addBatchCache(100, false);
    addThread = new VEXAddMyResourcesThread;
    // The processor emits on the add thread; the queued type moves delivery to this object's
    // thread whatever thread the processor lives in. Both connections are made before the thread
    // starts, so no result can be missed.
    connect(addThread->getProcessor(), &VEXAddMyResourcesProcessor::addResourceFinished, this,
            &VEXMotionFileManager::addResourceFinished, Qt::QueuedConnection);
    connect(addThread->getProcessor(), &VEXAddMyResourcesProcessor::addResourcesFinished, this,
            &VEXMotionFileManager::addResourcesFinished, Qt::QueuedConnection);
    addThread->setRunning(true);
    addThread->start(QThread::InheritPriority);
    thumbnailThread = new VEXResourcesThumbnailThread;
    thumbnailThread->setRunning(true);
    thumbnailThread->start(QThread::InheritPriority);
    deleteThread = new VEXDeleteResourcesThread;
    deleteThread->setRunning(true);
    deleteThread->start(QThread::InheritPriority);
    chooseFileDir = QStandardPaths::standardLocations(QStandardPaths::DesktopLocation).value(0);
    VEXMotionItemView::addBatchCache(2 * int(category()->getMyList().size()), false);
    loadMotionFlagSvg();
    // The instance is not deleted here, so its destructor cannot be relied on to end the workers;
    // the quit signal does it while the application object still exists.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &VEXMotionFileManager::stopThreads);
}

VEXMotionFileManager::~VEXMotionFileManager()
{
    stopThreads();
}

// Each delete runs the thread's destructor, which stops the loop and waits, so this call can
// block. Nulling the pointers makes a second run harmless, as when the destructor follows the quit
// signal, and lets addMyResources and deleteAllMyResources see that the workers are gone.
void VEXMotionFileManager::stopThreads()
{
    delete addThread;
    addThread = nullptr;
    delete thumbnailThread;
    thumbnailThread = nullptr;
    delete deleteThread;
    deleteThread = nullptr;
}

// The folder of the first file is remembered even if the files are later refused. Each path
// becomes a task of its own, so one bad file only adds its error bit and does not stop the rest.
void VEXMotionFileManager::addMyResources(QObject *requester, const QStringList &files)
{
    if (files.isEmpty())
        return;
    chooseFileDir = QFileInfo(files.first()).absolutePath();
    VEXMotionItemView::addBatchCache(int(files.size()) * 2, true);
    if (!addThread)
        return;
    for (const QString &file : files)
        addThread->push(requester, file);
}

// Callers should go on with the returned record, since the input stays unchanged. For the own
// files it is rebuilt from the category's new item; for the property recent list only a record
// that already has an item is marked as used. With another list name the copy comes back with
// canDelete set and nothing is stored.
MotionData VEXMotionFileManager::insertMotionData(const MotionData &data, const QString &listName)
{
    MotionData stored = data;
    // Set before customAttrs reads the copy, so the flag is also stored in the category.
    stored.canDelete = true;
    if (listName == QLatin1String(kMyFileList)) {
        const auto added = category()->addCustomItem(QLatin1String(CategoryVirtualTemplate::kMyGroup), data.itemId, {},
                                                     customAttrs(stored));
        stored = MotionData(added.second);
        // The stored attributes carry the caller's groupId, so the group is set again after the
        // rebuild.
        stored.groupId = QLatin1String(CategoryVirtualTemplate::kMyGroup);
    } else if (listName == QLatin1String(kPropertyRecentList)) {
        if (data.item)
            category()->useItem(QLatin1String(CategoryVirtualTemplate::kRecentKey), data.item, false);
        stored.groupId = QLatin1String(CategoryVirtualTemplate::kRecentKey);
    }
    return stored;
}

// The list name decides how deep the deletion goes: the property recent list loses only the use
// mark, the virtual recent list changes nothing here, and the own list loses record, thumbnail,
// cached picture and its use in sources. False means an unknown list name, not a failed deletion.
bool VEXMotionFileManager::deleteMotionData(QObject *requester, const MotionData &data, const QString &listName,
                                            bool isVbUsed, bool isSourceUsed)
{
    const QString recent = QLatin1String(CategoryVirtualTemplate::kRecentKey);
    if (listName == QLatin1String(kPropertyRecentList)) {
        if (data.item)
            category()->removeUsedItem(recent, data.item, false);
        return true;
    }
    if (listName == QLatin1String(kVirtualRecentList))
        return true;
    if (listName != QLatin1String(kMyFileList))
        return false;
    // The use mark is taken off while the item is still in the category; the item itself goes
    // next.
    if (data.item)
        category()->removeUsedItem(recent, data.item, false);
    category()->removeCustomItem(QLatin1String(CategoryVirtualTemplate::kMyGroup), data.itemId, false);
    removeOwnThumbnail(data.thumbnailPath);
    removeThumbnailPixmap(data.itemId);
    // Sent after the record and the cached picture are gone, so a directly connected slot that
    // reads the list again no longer finds the item.
    emit deleteResourceFinished(requester, data.itemId, isVbUsed, isSourceUsed);
    sourceClearBackgroundTemplate({data.itemId});
    VEXVirtualBgManager::instance()->sourceIsDeleted(data.itemId, {});
    return true;
}

// The signal goes out first, while the records can still be read. Ids and delete tasks are then
// gathered before removeCustomItems, because afterwards the list has nothing left to gather from.
void VEXMotionFileManager::deleteAllMyResources(QObject *requester)
{
    emit deleteMyResources();
    QStringList ids;
    for (const MotionData &d : category()->getMyList()) {
        if (deleteThread)
            deleteThread->push(requester, d);
        ids.append(d.itemId);
    }
    // Here the ids travel as a list with the single id left empty; deleteMotionData does the
    // reverse.
    VEXVirtualBgManager::instance()->sourceIsDeleted(QString(), ids);
    sourceClearBackgroundTemplate(ids);
    category()->removeCustomItems(QLatin1String(CategoryVirtualTemplate::kMyGroup), false);
}

// Resource and thumbnail must exist on disk, so each call costs file lookups and its answer can
// change between two calls.
bool VEXMotionFileManager::isValidMotionData(const MotionData &d, bool skipGroupCheck) const
{
    if (d.itemId.isEmpty() || d.title.isEmpty() || d.type == MotionType::None)
        return false;
    if (!vex_file_is_existed(d.resourcePath) || !vex_file_is_existed(d.thumbnailPath))
        return false;
    // The still picture is optional. When it equals a path checked above it is not looked up
    // again, which is the case for own files, whose still picture is their thumbnail.
    if (!d.staticImgPath.isEmpty() && d.staticImgPath != d.resourcePath && d.staticImgPath != d.thumbnailPath &&
        !vex_file_is_existed(d.staticImgPath))
        return false;
    // The group matters only for deletable records; the others pass with whatever group they have.
    if (skipGroupCheck || !d.canDelete)
        return true;
    return d.groupId == QLatin1String(CategoryVirtualTemplate::kMyGroup) ||
           d.groupId == QLatin1String(CategoryVirtualTemplate::kRecentKey);
}

// Appends to out without clearing it, so out has to be empty on entry for the comparison to mean
// anything. With source and current both [A, B, C] and B's file gone, out becomes [A, C], removed
// gets B and the result is true.
bool VEXMotionFileManager::copyList(QList<MotionData> &out, const QList<MotionData> &current,
                                    const QList<MotionData> &source, QList<MotionData> *removed) const
{
    for (const MotionData &d : source) {
        if (isValidMotionData(d, false))
            out.append(d);
        else if (removed)
            removed->append(d);
    }
    return listsDiffer(out, current);
}

// Unlike copyList, a record whose files are missing still passes when its picture is in the cache.
bool VEXMotionFileManager::copyListForVexil(QList<MotionData> &out, const QList<MotionData> &current,
                                            const QList<MotionData> &source)
{
    for (const MotionData &d : source)
        if (isValidMotionData(d, false) || hasThumbnailPixmap(d.itemId))
            out.append(d);
    return listsDiffer(out, current);
}

// Finds what was removed since the last check and uses up removedBefore on the way. With now [A,
// B] and before [B, C], out gets A, removedBefore keeps C and the result is true. Entries left in
// removedBefore do not affect the result.
bool VEXMotionFileManager::isRemovedChanged(QList<MotionData> &out, const QList<MotionData> &removedNow,
                                            QList<MotionData> &removedBefore) const
{
    bool appended = false;
    for (const MotionData &d : removedNow) {
        if (!removeAt(removedBefore, d.itemId)) {
            out.append(d);
            appended = true;
        }
    }
    return appended;
}

// Only the first match goes; returning at once also avoids walking on with shifted indexes.
bool VEXMotionFileManager::removeAt(QList<MotionData> &list, const QString &itemId) const
{
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].itemId == itemId) {
            list.removeAt(i);
            return true;
        }
    }
    return false;
}

// On no match both out and the list stay as they were.
bool VEXMotionFileManager::findAndRemoveAt(MotionData &out, QList<MotionData> &list, const QString &itemId) const
{
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].itemId == itemId) {
            out = list.takeAt(i);
            return true;
        }
    }
    return false;
}

// Sources are reset only after the loop, so the usage flags in each signal describe the state
// before the reset, and one search serves all ids.
void VEXMotionFileManager::notifyCheckedRemoved(const QList<MotionData> &list)
{
    QStringList ids;
    for (const MotionData &d : list) {
        VEX_LOG_DEBUG(kModule, "notify check resource removed, itemId: %s", d.itemId.toUtf8().constData());
        bool isVbUsed = false;
        bool isSourceUsed = false;
        VEXVirtualBgManager::instance()->checkResourceIsUsed(d.itemId, isVbUsed, isSourceUsed);
        emit checkedRemoved(d, isVbUsed, isSourceUsed);
        ids.append(d.itemId);
    }
    sourceClearBackgroundTemplate(ids);
}

// Changes only the list passed in, not the category or the cache. The thumbnail goes only if the
// id was found and the file lies in the thumbnail folder.
void VEXMotionFileManager::deleteMotionListItem(const QString &itemId, QList<MotionData> &list,
                                                bool deleteThumbnail) const
{
    MotionData removed;
    if (findAndRemoveAt(removed, list, itemId) && deleteThumbnail)
        removeOwnThumbnail(removed.thumbnailPath);
}

// The thumbnails go first, since their paths are read from the records that the next call removes.
void VEXMotionFileManager::logoutClear()
{
    for (const MotionData &d : category()->getMyList())
        removeOwnThumbnail(d.thumbnailPath);
    category()->removeAllCustomGroups();
    category()->removeAllUsedItems(false);
}

// Expects the suffix in lower case and without the dot: "png" matches, "PNG" does not. addFile
// lowers it beforehand.
bool VEXMotionFileManager::isStaticImageTypeFile(const QString &suffix)
{
    static const QStringList kinds{"bmp", "tga", "png", "jpg", "psd", "jfif"};
    return kinds.contains(suffix);
}

// A gif counts as video and also sets isGif, which is written on every call, so the caller can
// tell the two apart.
bool VEXMotionFileManager::isVideoTypeFile(const QString &suffix, bool &isGif)
{
    static const QStringList kinds{"mp4", "ts", "mov", "flv", "mkv", "avi", "webm"};
    isGif = suffix == QLatin1String("gif");
    return isGif || kinds.contains(suffix);
}

QString VEXMotionFileManager::getUserPath(const QString &relative)
{
    return vex_get_user_path(relative);
}

QString VEXMotionFileManager::thumbnailFolder()
{
    return vex_get_user_path(QLatin1String(kThumbnailFolder));
}

// "a/b/c.png" gives "c.png"; text without a slash comes back whole, and a trailing slash gives an
// empty name.
QString VEXMotionFileManager::getFileNameByURL(const QString &url)
{
    return url.split(QLatin1Char('/')).last();
}

// Relies on the thumbnail folder ending in a slash. The file lies in a subfolder named by the item
// id, so isFileInDir does not count it as directly inside and removeOwnThumbnail leaves it alone.
QString VEXMotionFileManager::getFilePathByURL(const MotionData &data, const QString &url)
{
    return thumbnailFolder() + data.itemId + QLatin1Char('/') + getFileNameByURL(url);
}

bool VEXMotionFileManager::isDownloadFileExist(const QString &path)
{
    return vex_file_is_existed(path);
}

bool VEXMotionFileManager::deleteLocalFile(const QString &path)
{
    return QFile::remove(path);
}

// Finds sources by their item_id setting and blanks the id, the type and all three paths together,
// so the new settings name no file of a removed item.
void sourceClearBackgroundTemplate(const QStringList &itemIds)
{
    if (itemIds.isEmpty())
        return;
    std::vector<RIRSource> sources;
    vex_get_all_source(sources, "vexil_background_template_source", "item_id", [&itemIds](const char *value) {
        return itemIds.contains(QString::fromUtf8(value ? value : ""));
    });
    for (const RIRSource &source : sources) {
        RIRDataAutoRelease reset = rir_data_create();
        rir_data_set_string(reset, "item_id", "");
        rir_data_set_int(reset, "item_type", 0);
        rir_data_set_string(reset, "file_path", "");
        rir_data_set_string(reset, "image_file_path", "");
        rir_data_set_string(reset, "thumbnail_file_path", "");
        rir_source_update(source, reset);
    }
}
