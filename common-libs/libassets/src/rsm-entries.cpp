// Group and item downloads with their recorded states.

#include "rsm-resource-manager.h"

#include "vex-rsm-paths.h"

#include <liblog.h>
#include <vex-json.h>
#include <vex-path.h>
#include <vex-version.h>

#include <QFileInfo>

namespace vex::rsm {

namespace {

bool isWebUrl(const QUrl &url)
{
    return url.isValid() && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https")) &&
           !url.host().isEmpty();
}

QString fileKey(const UrlAndHowSave &d)
{
    return d.names().join('/');
}

QString urlText(const UrlAndHowSave &d)
{
    return d->url ? d->url->toString() : QString();
}

bool usableUrl(const UrlAndHowSave &d)
{
    return d->url && d->url->isValid();
}

const char *okText(bool ok)
{
    return ok ? "ok" : "failed";
}

QString idOf(const GroupImpl &group)
{
    return group.groupId;
}

QString idOf(const ItemImpl &item)
{
    return item.itemId;
}

// The address a file's names point at in the entry's attributes.
std::optional<QUrl> urlOf(const GroupImpl &group, const QStringList &names)
{
    const std::optional<QVariant> value = vex_get_attr(group.attrs, names);
    if (!value)
        return std::nullopt;
    return QUrl(value->toString(), QUrl::TolerantMode);
}

std::optional<QUrl> urlOf(const ItemImpl &item, const QStringList &names)
{
    return item.url(names);
}

} // namespace

// ---- persisted states ------------------------------------------------------------

void ResourceManager::CategoryItem::_CigiState::load(const QJsonObject &object)
{
    state = loadState(State(object.value(QLatin1String("state")).toInt(0)));
    id = object.value(QLatin1String("id")).toString();
    attrs = object.value(QLatin1String("attrs")).toObject().toVariantHash();
    fileStates.clear();
    for (const QJsonValue &file : object.value(QLatin1String("fileStates")).toArray()) {
        auto fileState = std::make_shared<Downloader::_FileState>(file.toObject());
        fileStates.insert(fileState->key, fileState);
    }
}

QJsonObject ResourceManager::CategoryItem::_CigiState::save() const
{
    QJsonArray files;
    for (const auto &file : fileStates)
        files.append(file->save());
    return QJsonObject{{QStringLiteral("state"), int(state)},
                       {QStringLiteral("id"), id},
                       {QStringLiteral("attrs"), QJsonObject::fromVariantHash(attrs)},
                       {QStringLiteral("fileStates"), files}};
}

void ResourceManager::CategoryItem::loadStates(QMap<QString, CigiStatePtr> &states, const QString &fileName,
                                               const char *kind)
{
    VEX_LOG_INFO(LOG_MODULE, "load category [%s] %s state", logId.constData(), kind);
    states.clear();
    QJsonArray array;
    if (!vex_read_json(array, getAppDataPath(categoryId + fileName)))
        return;
    for (const QJsonValue &value : array) {
        auto state = std::make_shared<_CigiState>(value.toObject());
        states.insert(state->id, state);
    }
}

bool ResourceManager::CategoryItem::saveStates(const QMap<QString, CigiStatePtr> &states, const QString &fileName,
                                               const char *kind) const
{
    QJsonArray array;
    for (const CigiStatePtr &state : states)
        array.append(state->save());
    const QString path = getAppDataPath(categoryId + fileName);
    if (array.isEmpty()) {
        vex_remove_file(path);
        return true;
    }
    QString writeError;
    const bool ok = vex_write_json(path, array, &writeError);
    if (!ok) {
        const QByteArray error = writeError.toUtf8();
        VEX_LOGEX(VEX_LOG_LEVEL_ERROR, LOG_MODULE,
                  syloFields(LogFields{{"categoryId", logId.constData()}, {"error", error.constData()}}),
                  "save [%s] %s states failed.", logId.constData(), kind);
    }
    return ok;
}

ResourceManager::CategoryItem::CigiStatePtr
ResourceManager::CategoryItem::getState(QMap<QString, CigiStatePtr> &states, const QString &id, const Attrs &attrs)
{
    CigiStatePtr &state = states[id];
    if (!state) {
        state = std::make_shared<_CigiState>();
        state->id = id;
        state->attrs = attrs;
    }
    return state;
}

Downloader::FileStatePtr ResourceManager::CategoryItem::getState(QMap<QString, Downloader::FileStatePtr> &fileStates,
                                                                 const QString &key, const QString &urlText)
{
    Downloader::FileStatePtr &state = fileStates[key];
    if (!state)
        state = std::make_shared<Downloader::_FileState>(key, urlText);
    return state;
}

// ---- checks ------------------------------------------------------------------------

template <typename Impl, typename Hook>
State ResourceManager::CategoryItem::checkEntry(const char *kind, QMap<QString, CigiStatePtr> &states,
                                                const std::shared_ptr<Impl> &entry, Hook hookCheck, bool forDownload)
{
    const QString id = idOf(*entry);
    const QByteArray eid = entry->logId;
    const CigiStatePtr record = getState(states, id, entry->attrs);
    if (forDownload && record->state == State::Downloading) {
        VEX_LOG_INFO(LOG_MODULE, "download category [%s] %s [%s] is in progress", logId.constData(), kind,
                     eid.constData());
        return State::Downloading;
    }
    bool intact = true;
    for (const UrlAndHowSave &d : entry->urlAndHowSaves) {
        const QString key = fileKey(d);
        const QByteArray keyText = key.toUtf8();
        if (!usableUrl(d)) {
            VEX_LOG_WARN(LOG_MODULE, "category [%s] %s [%s] file [%s] url invalid", logId.constData(), kind,
                         eid.constData(), keyText.constData());
            continue;
        }
        const Downloader::FileStatePtr fileState = getState(record->fileStates, key, urlText(d));
        if (fileState->isOk(urlText(d), d)) {
            VEX_LOG_INFO(LOG_MODULE, "category [%s] %s [%s] file [%s] check ok", logId.constData(), kind,
                         eid.constData(), keyText.constData());
            d->savedFilePath = fileState->filePath;
            continue;
        }
        intact = false;
        if (!fileState->filePath.isEmpty())
            VEX_LOG_WARN(LOG_MODULE, "category [%s] %s [%s] file [%s] check failed", logId.constData(), kind,
                         eid.constData(), keyText.constData());
    }
    if (intact && record->state == State::Ok && vex_is_equal(record->attrs, entry->attrs) && hookCheck()) {
        VEX_LOG_INFO(LOG_MODULE, "category [%s] %s [%s] check ok", logId.constData(), kind, eid.constData());
        return State::Ok;
    }
    if (forDownload) {
        VEX_LOG_INFO(LOG_MODULE, "downloading category [%s] %s [%s]", logId.constData(), kind, eid.constData());
        // The working files stay until a new copy is complete: the client writes beside them and
        // renames, and a failed download keeps them, so the feature's files are not lost with it.
        record->state = State::Downloading;
    } else {
        VEX_LOG_WARN(LOG_MODULE, "category [%s] %s [%s] check failed", logId.constData(), kind, eid.constData());
    }
    return State::Failed;
}

State ResourceManager::CategoryItem::checkGroup(ResourceManager *manager, const ICategory *object,
                                                const std::shared_ptr<GroupImpl> &group, bool forDownload)
{
    return checkEntry(
        "group", groupStates, group, [&] { return object->checkGroup(manager, Group(group)); }, forDownload);
}

State ResourceManager::CategoryItem::checkItem(ResourceManager *manager, const ICategory *object,
                                               const std::shared_ptr<ItemImpl> &item, bool forDownload)
{
    return checkEntry(
        "item", itemStates, item, [&] { return object->checkItem(manager, Item(item)); }, forDownload);
}

// ---- recording -------------------------------------------------------------------

template <typename Impl>
void ResourceManager::CategoryItem::endDownload(const char *kind, const QByteArray &idField,
                                                QMap<QString, CigiStatePtr> &states, const std::shared_ptr<Impl> &entry,
                                                bool ok, const std::list<DownloadResult> &results)
{
    const QByteArray eid = entry->logId;
    VEX_LOGEX(ok ? VEX_LOG_LEVEL_INFO : VEX_LOG_LEVEL_ERROR, LOG_MODULE,
              syloFields(LogFields{{"categoryId", logId.constData()}, {idField.constData(), eid.constData()}}),
              "downloaded category [%s] %s [%s] %s", logId.constData(), kind, eid.constData(), okText(ok));
    const CigiStatePtr record = getState(states, idOf(*entry), entry->attrs);
    for (const DownloadResult &result : results) {
        const UrlAndHowSave &d = result.urlAndHowSave;
        const QString key = fileKey(d);
        const QByteArray keyText = key.toUtf8();
        const bool fileOk = result.state == State::Ok;
        {
            LogFieldHolder fields(d, {{"name", keyText}});
            VEX_LOGEX(fileOk ? VEX_LOG_LEVEL_INFO : VEX_LOG_LEVEL_ERROR, LOG_MODULE, fields.fields(),
                      "downloaded category [%s] %s [%s] %s %s", logId.constData(), kind, eid.constData(),
                      keyText.constData(), okText(fileOk));
        }
        const Downloader::FileStatePtr fileState = getState(record->fileStates, key, urlText(d));
        if (fileOk) {
            QMutexLocker locker(&fileState->lock);
            // The working copy stays until a new one is complete (a failed download keeps the feature
            // usable); a new copy saved under another name replaces the old file, which would
            // otherwise stay on disk with every new version.
            const QString previous = fileState->filePath;
            if (!previous.isEmpty() && previous != d.savedFilePath() && QFileInfo(previous).isFile())
                vex_remove_file(previous);
            fileState->state = fileState->savedState = State::Ok;
            fileState->url = urlText(d);
            fileState->recordFile(d.savedFilePath());
        } else if (!fileState->isOk(urlText(d), d)) {
            fileState->clear(-1, State::Failed);
        }
    }
    if (!vex_is_equal(record->attrs, entry->attrs))
        record->attrs = entry->attrs;
    record->state = ok ? State::Ok : State::Failed;
}

void ResourceManager::CategoryItem::endDownloadGroup(const std::shared_ptr<GroupImpl> &group, bool ok,
                                                     const std::list<DownloadResult> &results)
{
    endDownload("group", "groupId", groupStates, group, ok, results);
    saveGroupStates();
}

void ResourceManager::CategoryItem::endDownloadItem(const std::shared_ptr<ItemImpl> &item, bool ok,
                                                    const std::list<DownloadResult> &results)
{
    endDownload("item", "itemId", itemStates, item, ok, results);
    saveItemStates();
}

// ---- file lists --------------------------------------------------------------------

template <typename Impl>
QString ResourceManager::getHomeDir(const QString &categoryId, const std::shared_ptr<Impl> &entry) const
{
    if (!entry->dir.isEmpty())
        return entry->dir;
    return getAppDataPath(categoryId + '/' + idOf(*entry));
}

template <typename Impl>
void ResourceManager::initUrlAndHowSaves(std::list<UrlAndHowSave> &files, const CategoryItemPtr &record,
                                         const QByteArray &keyName, const std::shared_ptr<Impl> &entry) const
{
    const QString id = idOf(*entry);
    for (auto it = files.begin(); it != files.end();) {
        const UrlAndHowSave &d = *it;
        if (!d->names || d->names->isEmpty()) {
            // Without names a file has no key to be checked or recorded under.
            VEX_LOG_WARN(LOG_MODULE, "category [%s] %s [%s] file without names skipped", record->logId.constData(),
                         keyName.constData(), entry->logId.constData());
            it = files.erase(it);
            continue;
        }
        d.keyPrefix(QStringLiteral("libassets/resources/") + record->categoryId + '/' + id + '/');
        d.emptyUrlState(State::Ok);
        d.syloField("categoryId", record->logId).syloField(keyName, entry->logId);
        if (!d->url) {
            if (const std::optional<QUrl> url = urlOf(*entry, *d->names))
                d.url(*url);
        }
        if (d->url && !isWebUrl(*d->url))
            d->url.reset(); // only web addresses from outside data
        if (!d->saveDir && !d->filePath)
            d.saveDir(getHomeDir(record->categoryId, entry));
        ++it;
    }
}

// ---- the group step ----------------------------------------------------------------

void ResourceManager::downloadCategoryItemGroup(const CategoryItemPtr &record, ICategory *category,
                                                const QString &groupId, bool manual, Continuation next)
{
    const std::shared_ptr<GroupImpl> group = record->category ? record->category->groupMap.value(groupId) : nullptr;
    if (!group) {
        next(false);
        return;
    }
    downloadCategoryItemGroup(record, category, group, manual, std::move(next));
}

void ResourceManager::downloadCategoryItemGroup(const CategoryItemPtr &record, ICategory *category,
                                                const std::shared_ptr<GroupImpl> &group, bool manual, Continuation next)
{
    const QString key = record->categoryId + '/' + group->groupId;
    const QByteArray cid = record->logId;
    const QByteArray gid = group->logId;
    if (!category->groupNeedDownload(this, Group(group))) {
        VEX_LOG_INFO(LOG_MODULE, "category [%s] group [%s] does not need to be downloaded", cid.constData(),
                     gid.constData());
        setState(key, State::Initial);
        next(true);
        return;
    }
    if (!manual && category->groupManualDownload(this, Group(group))) {
        VEX_LOG_INFO(LOG_MODULE, "category [%s] group [%s] need to be downloaded manually", cid.constData(),
                     gid.constData());
        setState(key, State::Failed);
        next(false);
        return;
    }
    VEX_LOG_INFO(LOG_MODULE, "downloading category [%s] group [%s]", cid.constData(), gid.constData());
    const DownloadingContextPtr context = DownloadingContext::create(
        group, [this, key, category, group, next](bool ok, const std::list<DownloadResult> &results) {
            setState(key, ok ? State::Ok : State::Failed);
            category->groupDownloaded(this, Group(group), ok, results);
            next(ok);
            DownloadingContext::removeGroupAll(group->groupId, ok, results);
        });

    std::list<UrlAndHowSave> files;
    category->getGroupDownloadUrlAndHowSaves(this, files, Group(group));
    initUrlAndHowSaves(files, record, QByteArrayLiteral("groupId"), group);
    group->urlAndHowSaves = QList<UrlAndHowSave>(files.begin(), files.end());

    for (const QString &itemId : QList<QString>(group->itemIds)) {
        downloadCategoryItemItem(record, category, itemId, manual,
                                 [context, itemId](bool ok) { context->remove(context->items, itemId, ok, {}); });
    }

    if (!files.empty() && !(isSafePathName(record->categoryId) && isSafePathName(group->groupId))) {
        VEX_LOGEX(VEX_LOG_LEVEL_ERROR, LOG_MODULE, syloFields(LogFields{{"categoryId", cid.constData()}}),
                  "category [%s] refused id [%s]", cid.constData(), gid.constData());
        context->remove(context->groups, group->groupId, false, {});
        return;
    }
    switch (record->checkGroup(this, category, group, true)) {
    case State::Downloading:
        return; // the running download announces the group
    case State::Ok:
        context->remove(context->groups, group->groupId, true, {});
        return;
    default:
        break;
    }
    for (const UrlAndHowSave &d : files)
        d.forceDownload(true); // a kept copy only serves when the new one fails
    getDownloader()->download(files, [this, record, group, context](const std::list<DownloadResult> &results) {
        asyncCall([record, group, context, results] {
            bool ok = true;
            for (const DownloadResult &result : results)
                ok = ok && result.state == State::Ok;
            record->endDownloadGroup(group, ok, results);
            context->remove(context->groups, group->groupId, ok, results);
        });
    });
}

// ---- the item step -----------------------------------------------------------------

void ResourceManager::downloadCategoryItemItem(const CategoryItemPtr &record, ICategory *category,
                                               const QString &itemId, bool manual, Continuation next)
{
    const std::shared_ptr<ItemImpl> item = record->category ? record->category->itemMap.value(itemId) : nullptr;
    if (!item) {
        next(false);
        return;
    }
    downloadCategoryItemItem(record, category, item, manual, std::move(next));
}

void ResourceManager::downloadCategoryItemItem(const CategoryItemPtr &record, ICategory *category,
                                               const std::shared_ptr<ItemImpl> &item, bool manual, Continuation next)
{
    const QString key = record->categoryId + '/' + item->itemId;
    const QByteArray cid = record->logId;
    const QByteArray iid = item->logId;
    if (!category->itemNeedDownload(this, Item(item))) {
        VEX_LOG_INFO(LOG_MODULE, "category [%s] item [%s] does not need to be downloaded", cid.constData(),
                     iid.constData());
        setState(key, State::Initial);
        next(true);
        return;
    }
    if (!manual && category->itemManualDownload(this, Item(item))) {
        VEX_LOG_INFO(LOG_MODULE, "category [%s] item [%s] need to be downloaded manually", cid.constData(),
                     iid.constData());
        setState(key, State::Failed);
        next(false);
        return;
    }
    VEX_LOG_INFO(LOG_MODULE, "downloading category [%s] item [%s]", cid.constData(), iid.constData());
    const DownloadingContextPtr context = DownloadingContext::create(
        item, [this, key, category, item, next](bool ok, const std::list<DownloadResult> &results) {
            setState(key, ok ? State::Ok : State::Failed);
            category->itemDownloaded(this, Item(item), ok, results);
            next(ok);
            DownloadingContext::removeItemAll(item->itemId, ok, results);
        });

    std::list<UrlAndHowSave> files;
    category->getItemDownloadUrlAndHowSaves(this, files, Item(item));
    initUrlAndHowSaves(files, record, QByteArrayLiteral("itemId"), item);
    item->urlAndHowSaves = QList<UrlAndHowSave>(files.begin(), files.end());

    if (!files.empty() && !(isSafePathName(record->categoryId) && isSafePathName(item->itemId))) {
        VEX_LOGEX(VEX_LOG_LEVEL_ERROR, LOG_MODULE, syloFields(LogFields{{"categoryId", cid.constData()}}),
                  "category [%s] refused id [%s]", cid.constData(), iid.constData());
        context->remove(context->items, item->itemId, false, {});
        return;
    }
    switch (record->checkItem(this, category, item, true)) {
    case State::Downloading:
        return; // the running download announces the item
    case State::Ok:
        context->remove(context->items, item->itemId, true, {});
        return;
    default:
        break;
    }
    for (const UrlAndHowSave &d : files)
        d.forceDownload(true); // a kept copy only serves when the new one fails
    getDownloader()->download(files, [this, record, item, context](const std::list<DownloadResult> &results) {
        asyncCall([record, item, context, results] {
            bool ok = true;
            for (const DownloadResult &result : results)
                ok = ok && result.state == State::Ok;
            record->endDownloadItem(item, ok, results);
            context->remove(context->items, item->itemId, ok, results);
        });
    });
}

} // namespace vex::rsm
