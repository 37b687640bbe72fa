// Recently used items, one list per key, kept in the category's usedItems.json.

#include "rsm-resource-manager.h"

#include "vex-rsm-paths.h"

#include <liblog.h>
#include <vex-json.h>
#include <vex-path.h>

namespace vex::rsm {

namespace {

// The id is the folder: fx gives fx/usedItems.json, resolved against the app data path.
QString usedItemsPath(const QString &categoryId)
{
    return getAppDataPath(categoryId + QStringLiteral("/usedItems.json"));
}

} // namespace

// Puts the item in front and saves at once. With maxCount 3, using D on [A, B, C] gives [D, A, B],
// while using B gives [B, A, C], since its old entry is taken out first.
void ResourceManager::CategoryItem::useItem(const QString &key, Item item, std::size_t maxCount)
{
    // Tested before usedItemLists[key], which would otherwise leave an empty list under a new key.
    if (maxCount == 0 || !item)
        return;
    const QByteArray keyText = key.toUtf8();
    VEX_LOG_INFO(LOG_MODULE, "[%s] add used item [%s][%s]", logId.constData(), keyText.constData(),
                 item->logId.constData());
    QList<Item> &list = usedItemLists[key];
    list.removeAll(item);
    list.prepend(item);
    // One removal is enough for a list that was within the limit, as a call adds at most one
    // entry.
    if (std::size_t(list.size()) > maxCount)
        list.removeLast();
    saveUsedItems();
}

void ResourceManager::CategoryItem::removeUsedItem(const QString &key, Item item)
{
    const QByteArray keyText = key.toUtf8();
    VEX_LOG_INFO(LOG_MODULE, "[%s] remove used item [%s][%s]", logId.constData(), keyText.constData(),
                 item ? item->logId.constData() : "");
    // Uses find, not the index operator, so that an unknown key is not added to the map.
    auto found = usedItemLists.find(key);
    if (found == usedItemLists.end())
        return;
    if (found->removeAll(item) > 0)
        saveUsedItems();
}

void ResourceManager::CategoryItem::removeUsedItems(const QString &key)
{
    const QByteArray keyText = key.toUtf8();
    VEX_LOG_INFO(LOG_MODULE, "[%s] remove used item group [%s]", logId.constData(), keyText.constData());
    auto found = usedItemLists.find(key);
    if (found == usedItemLists.end() || found->isEmpty())
        return;
    // The key stays with an empty list and is saved as an empty array.
    found->clear();
    saveUsedItems();
}

// Looks up each stored id in category->itemMap, so the category must be set first. The order is
// kept, with the latest item in front. Ids [a, x, b] with x unknown give the items of a and b, and
// the file is rewritten once after the loop.
void ResourceManager::CategoryItem::loadUsedItems()
{
    VEX_LOG_INFO(LOG_MODULE, "load category %s used items", logId.constData());
    // Cleared before reading, so a missing or unreadable file leaves no lists instead of the
    // earlier ones.
    usedItemLists.clear();
    QJsonObject object;
    if (!category || !vex_read_json(object, usedItemsPath(categoryId)))
        return;
    bool dropped = false;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        for (const QJsonValue &id : it.value().toArray()) {
            const auto found = category->itemMap.value(id.toString());
            if (found)
                usedItemLists[it.key()].append(Item(found)); // a key gets its list with its first item
            else
                dropped = true;
        }
    }
    // The file loses the ids the category no longer has, and the keys left without items.
    if (dropped)
        saveUsedItems();
}

// Stores ids only; the items themselves come from the catalogue on loading. A failed write is
// logged, and the lists in memory keep the change.
void ResourceManager::CategoryItem::saveUsedItems() const
{
    // Lists are only saved once loaded, so an early change never replaces the stored ones.
    if (!category)
        return;
    QJsonObject object;
    for (auto it = usedItemLists.constBegin(); it != usedItemLists.constEnd(); ++it) {
        QJsonArray ids;
        for (const Item &item : it.value())
            ids.append(item.itemId());
        object.insert(it.key(), ids);
    }
    const QString path = usedItemsPath(categoryId);
    // True only when the map has no keys; a key with an empty list still counts as content.
    if (object.isEmpty()) {
        vex_remove_file(path);
        return;
    }
    QString writeError;
    const bool ok = vex_write_json(path, object, &writeError);
    if (!ok) {
        const QByteArray error = writeError.toUtf8();
        VEX_LOGEX(VEX_LOG_LEVEL_ERROR, LOG_MODULE,
                  syloFields(LogFields{{"categoryId", logId.constData()}, {"error", error.constData()}}),
                  "save [%s] used items failed.", logId.constData());
    }
}

// ---- manager operations ------------------------------------------------------------

void ResourceManager::useItem(const QString &categoryId, const QString &key, Item item, bool async)
{
    // Captured by value, as the task may run after this call has returned. A negative useMaxCount
    // is raised to 0 before the cast: -1 would become the largest std::size_t, while 0 makes the
    // record ignore the call.
    findCategory(async, categoryId, [this, key, item](ICategory *object, const CategoryItemPtr &record) {
        // Before the lists are loaded there is nothing to change.
        if (object && record && record->category)
            record->useItem(key, item, std::size_t(std::max(0, object->useMaxCount(this))));
    });
}

QList<Item> ResourceManager::getUsedItems(const QString &categoryId, const QString &key) const
{
    // Stays empty when the category is not found. Capturing it by reference relies on
    // syncFindCategory finishing the callback before it returns.
    QList<Item> answer;
    syncFindCategory(categoryId, [&answer, key](ICategory *object, const CategoryItemPtr &record) {
        if (object && record)
            answer = record->usedItemLists.value(key);
    });
    return answer;
}

void ResourceManager::getUsedItems(const QString &categoryId, const QString &key,
                                   AnswerFn<const QList<Item> &> &&callback) const
{
    // An unknown category brings no answer at all, whereas a known one without this key answers
    // with an empty list.
    asyncFindCategory(categoryId, [key, callback](ICategory *object, const CategoryItemPtr &record) {
        if (object && record && callback)
            callback(record->usedItemLists.value(key));
    });
}

void ResourceManager::getUsedItems(const QString &categoryId, const QString &key, Receiver receiver,
                                   AnswerFn<const QList<Item> &> &&callback) const
{
    // The reference to the list is valid only during this inner call, so the task for the receiver
    // takes a copy.
    getUsedItems(categoryId, key, [receiver, callback](const QList<Item> &list) {
        vex_async_call(receiver, [list, callback] {
            if (callback)
                callback(list);
        });
    });
}

void ResourceManager::listenUsedItems(const QString &, const QString &,
                                      std::function<void(const QString &, const QList<Item> &)> &&) const
{
}

void ResourceManager::removeUsedItem(const QString &categoryId, const QString &key, Item item, bool async)
{
    findCategory(async, categoryId, [key, item](ICategory *object, const CategoryItemPtr &record) {
        if (object && record && record->category)
            record->removeUsedItem(key, item);
    });
}

void ResourceManager::removeAllUsedItems(const QString &categoryId, const QString &key, bool async)
{
    findCategory(async, categoryId, [key](ICategory *object, const CategoryItemPtr &record) {
        if (object && record && record->category)
            record->removeUsedItems(key);
    });
}

void ResourceManager::removeAllUsedItems(const QString &categoryId, bool async)
{
    findCategory(async, categoryId, [](ICategory *object, const CategoryItemPtr &record) {
        if (!object || !record || !record->category)
            return;
        VEX_LOG_INFO(LOG_MODULE, "[%s] remove all used items", record->logId.constData());
        // Clearing the whole map makes saveUsedItems remove the file, whereas the overload with a
        // key keeps it.
        if (!record->usedItemLists.isEmpty()) {
            record->usedItemLists.clear();
            record->saveUsedItems();
        }
    });
}

} // namespace vex::rsm
