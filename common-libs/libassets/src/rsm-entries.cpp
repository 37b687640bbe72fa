// Group and item downloads with their recorded states.

#include "rsm-resource-manager.h"

#include "vex-rsm-paths.h"

#include <liblog.h>
#include <vex-json.h>
#include <vex-path.h>

#include <QDateTime>
#include <QSaveFile>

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

// Joins a set of parallel steps: done once when every one has reported.
struct Context
{
    int pending = 0;
    bool ok = true;
    std::function<void(bool)> done;

    static std::shared_ptr<Context> make(int count, std::function<void(bool)> done)
    {
        auto context = std::make_shared<Context>();
        context->pending = count;
        context->done = std::move(done);
        return context;
    }
    void report(bool stepOk)
    {
        ok = ok && stepOk;
        if (--pending == 0 && done)
            done(ok);
    }
};

} // namespace

// ---- persisted states ------------------------------------------------------------

void ResourceManager::CategoryItem::loadStates(QMap<QString, CigiStatePtr> &states, const QString &fileName)
{
    QJsonArray array;
    if (!vex_read_json(array, getAppDataPath(categoryId + fileName)))
        return;
    for (const QJsonValue &value : array) {
        const QJsonObject object = value.toObject();
        auto state = std::make_shared<_CigiState>();
        state->state = loadState(State(object.value(QLatin1String("state")).toInt(0)));
        state->id = object.value(QLatin1String("id")).toString();
        state->attrs = object.value(QLatin1String("attrs")).toObject().toVariantHash();
        for (const QJsonValue &file : object.value(QLatin1String("fileStates")).toArray()) {
            auto fileState = std::make_shared<Downloader::_FileState>(file.toObject());
            state->fileStates.insert(fileState->key, fileState);
        }
        states.insert(state->id, state);
    }
}

bool ResourceManager::CategoryItem::saveStates(const QMap<QString, CigiStatePtr> &states, const QString &fileName) const
{
    QJsonArray array;
    for (const CigiStatePtr &state : states) {
        QJsonArray files;
        for (const auto &file : state->fileStates)
            files.append(file->save());
        array.append(QJsonObject{{QStringLiteral("state"), int(state->state)},
                                 {QStringLiteral("id"), state->id},
                                 {QStringLiteral("attrs"), QJsonObject::fromVariantHash(state->attrs)},
                                 {QStringLiteral("fileStates"), files}});
    }
    const QString path = getAppDataPath(categoryId + fileName);
    if (array.isEmpty()) {
        vex_remove_file(path);
        return true;
    }
    QSaveFile file(path);
    const bool ok = vex_mkfiledir(path) && file.open(QIODevice::WriteOnly) &&
                    file.write(QJsonDocument(array).toJson(QJsonDocument::Indented)) >= 0 && file.commit();
    if (!ok) {
        const QByteArray error = file.errorString().toUtf8();
        VEX_LOGEX(VEX_LOG_LEVEL_ERROR, LOG_MODULE,
                  syloFields(LogFields{{"categoryId", logId.constData()}, {"error", error.constData()}}),
                  "save [%s] states failed.", logId.constData());
    }
    return ok;
}

// ---- the category's groups and items -------------------------------------------

void ResourceManager::downloadEntries(const CategoryItemPtr &record, ICategory *category,
                                      std::function<void(bool)> next)
{
    const Category catalogue(record->category);
    const QList<Group> groups = catalogue.groups();
    QList<Item> items;
    for (const Item &item : catalogue.items()) {
        if (item && item->groupIds.isEmpty())
            items.append(item); // items of groups run with their group
    }
    const int count = int(groups.size() + items.size());
    if (count == 0) {
        next(true);
        return;
    }
    auto context = Context::make(count, std::move(next));
    for (const Group &group : groups) {
        if (!group) {
            context->report(false);
            continue;
        }
        downloadGroup(record, category, group, false, [context](bool ok) { context->report(ok); });
    }
    for (const Item &item : items)
        downloadItem(record, category, item, false, [context](bool ok) { context->report(ok); });
}

void ResourceManager::downloadGroup(const CategoryItemPtr &record, ICategory *category, const Group &group,
                                    bool explicitly, std::function<void(bool)> next)
{
    const QByteArray groupId = group->logId;
    if (!category->groupNeedDownload(this, group)) {
        VEX_LOG_INFO(LOG_MODULE, "category [%s] group [%s] does not need to be downloaded", record->logId.constData(),
                     groupId.constData());
        next(true);
        return;
    }
    if (!explicitly && category->groupManualDownload(this, group)) {
        VEX_LOG_INFO(LOG_MODULE, "category [%s] group [%s] need to be downloaded manually", record->logId.constData(),
                     groupId.constData());
        next(false);
        return;
    }
    const QList<Item> items = group.items();
    auto context = Context::make(int(items.size()) + 1, [this, category, group, next](bool ok) {
        category->groupDownloaded(this, group, ok, {});
        next(ok);
    });
    for (const Item &item : items) {
        if (item)
            downloadItem(record, category, item, explicitly, [context](bool ok) { context->report(ok); });
        else
            context->report(false);
    }
    // The files report through the joiners of the group key.
    m_joiners[record->categoryId + QStringLiteral("/group/") + group.groupId()].append(
        [context](bool ok) { context->report(ok); });
    std::list<UrlAndHowSave> files;
    category->getGroupDownloadUrlAndHowSaves(this, files, group);
    group->urlAndHowSaves = QList<UrlAndHowSave>(files.begin(), files.end());
    downloadFiles(
        record, category, true, group.groupId(), group->attrs, files,
        [this, category, group] { return category->checkGroup(this, group); },
        [](bool, const std::list<DownloadResult> &) {});
}

void ResourceManager::downloadItem(const CategoryItemPtr &record, ICategory *category, const Item &item,
                                   bool explicitly, std::function<void(bool)> next)
{
    const QByteArray itemId = item->logId;
    if (!category->itemNeedDownload(this, item)) {
        VEX_LOG_INFO(LOG_MODULE, "category [%s] item [%s] does not need to be downloaded", record->logId.constData(),
                     itemId.constData());
        next(true);
        return;
    }
    if (!explicitly && category->itemManualDownload(this, item)) {
        VEX_LOG_INFO(LOG_MODULE, "category [%s] item [%s] need to be downloaded manually", record->logId.constData(),
                     itemId.constData());
        next(false);
        return;
    }
    std::list<UrlAndHowSave> files;
    category->getItemDownloadUrlAndHowSaves(this, files, item);
    item->urlAndHowSaves = QList<UrlAndHowSave>(files.begin(), files.end());
    m_joiners[record->categoryId + QStringLiteral("/item/") + item.itemId()].append(std::move(next));
    downloadFiles(
        record, category, false, item.itemId(), item->attrs, files,
        [this, category, item] { return category->checkItem(this, item); },
        [this, category, item](bool ok, const std::list<DownloadResult> &results) {
            category->itemDownloaded(this, item, ok, results);
        });
}

void ResourceManager::downloadFiles(const CategoryItemPtr &record, ICategory *category, bool isGroup, const QString &id,
                                    const Attrs &attrs, std::list<UrlAndHowSave> files, std::function<bool()> hookCheck,
                                    std::function<void(bool, const std::list<DownloadResult> &)> ended)
{
    Q_UNUSED(category);
    const QString joinKey = record->categoryId + (isGroup ? QStringLiteral("/group/") : QStringLiteral("/item/")) + id;
    auto &states = isGroup ? record->groupStates : record->itemStates;
    CategoryItem::CigiStatePtr state = states.value(id);
    if (!state) {
        state = std::make_shared<CategoryItem::_CigiState>();
        state->id = id;
        state->attrs = attrs;
        states.insert(id, state);
    }
    const QByteArray logId = id.toUtf8();

    // Complete the descriptions: keys, log fields, addresses and folders.
    const bool safeId = isSafePathName(record->categoryId) && isSafePathName(id);
    const QString home = safeId ? getAppDataPath(record->categoryId + '/' + id) : QString();
    for (const UrlAndHowSave &d : files) {
        d.keyPrefix(QStringLiteral("libassets/resources/") + record->categoryId + '/' + id + '/');
        d.emptyUrlState(State::Ok);
        d.syloField("categoryId", record->logId).syloField(isGroup ? "groupId" : "itemId", logId);
        if (d->names && !d->url) {
            const std::optional<QVariant> value = vex_get_attr(attrs, *d->names);
            if (value)
                d.url(QUrl(value->toString(), QUrl::TolerantMode));
        }
        if (d->url && !isWebUrl(*d->url))
            d->url.reset(); // only web addresses from outside data
        if (!d->saveDir && !d->filePath)
            d.saveDir(home);
    }
    if (!safeId && !files.empty()) {
        VEX_LOGEX(VEX_LOG_LEVEL_ERROR, LOG_MODULE, syloFields(LogFields{{"categoryId", record->logId.constData()}}),
                  "category [%s] refused id [%s]", record->logId.constData(), logId.constData());
        const auto joiners = m_joiners.take(joinKey);
        for (const auto &joiner : joiners)
            joiner(false);
        return;
    }

    if (state->state == State::Downloading)
        return; // the running download reports to every joiner

    bool intact = true;
    for (const UrlAndHowSave &d : files) {
        if (!d->url)
            continue;
        const QString key = fileKey(d);
        Downloader::FileStatePtr &fileState = state->fileStates[key];
        if (!fileState)
            fileState = std::make_shared<Downloader::_FileState>(key, d->url->toString());
        if (fileState->isOk(d->url->toString(), d)) {
            d->savedFilePath = fileState->filePath;
        } else {
            intact = false;
        }
    }
    if (intact && state->state == State::Ok && state->attrs == attrs && hookCheck()) {
        VEX_LOG_INFO(LOG_MODULE, "category [%s] %s [%s] check ok", record->logId.constData(),
                     isGroup ? "group" : "item", logId.constData());
        const auto joiners = m_joiners.take(joinKey);
        for (const auto &joiner : joiners)
            joiner(true);
        return;
    }

    VEX_LOG_INFO(LOG_MODULE, "downloading category [%s] %s [%s]", record->logId.constData(), isGroup ? "group" : "item",
                 logId.constData());
    state->state = State::Downloading;
    for (const UrlAndHowSave &d : files)
        d.forceDownload(true); // a kept copy only serves when the new one fails
    // The working files stay until a new copy is complete: the client writes beside them and renames.
    getDownloader()->download(
        files, [this, record, isGroup, id, attrs, joinKey, state, ended](const std::list<DownloadResult> &results) {
            asyncCall([this, record, isGroup, attrs, joinKey, state, ended, results] {
                bool ok = true;
                for (const DownloadResult &result : results) {
                    ok = ok && result.state == State::Ok;
                    const UrlAndHowSave &d = result.urlAndHowSave;
                    if (result.state != State::Ok || result.pathFrom == PathFrom::Invalid || !d->url)
                        continue; // a file without an address is not recorded as downloaded
                    Downloader::FileStatePtr &fileState = state->fileStates[fileKey(d)];
                    if (!fileState)
                        fileState = std::make_shared<Downloader::_FileState>(fileKey(d), d->url->toString());
                    QMutexLocker locker(&fileState->lock);
                    fileState->state = fileState->savedState = State::Ok;
                    fileState->url = d->url->toString();
                    fileState->recordFile(d.savedFilePath());
                    fileState->expired = d.expiredSeconds();
                    fileState->lastUsed = QDateTime::currentSecsSinceEpoch();
                }
                state->state = ok ? State::Ok : State::Failed;
                if (ok)
                    state->attrs = attrs;
                isGroup ? record->saveGroupStates() : record->saveItemStates();
                ended(ok, results);
                const auto joiners = m_joiners.take(joinKey);
                for (const auto &joiner : joiners)
                    joiner(ok);
            });
        });
}

} // namespace vex::rsm
