// Custom groups and items, kept in the category's customItems.json and customGroups.json.

#include "rsm-resource-manager.h"

#include "vex-rsm-paths.h"

#include <liblog.h>
#include <vex-json.h>
#include <vex-path.h>

namespace vex::rsm {

namespace {

// An empty array removes the file instead of writing an empty list, and answers true whatever the
// removal did. A failed write is logged with its reason and answers false.
bool writeArray(const QString &path, const QJsonArray &array, const QByteArray &logId, const char *what)
{
    if (array.isEmpty()) {
        vex_remove_file(path);
        return true;
    }
    QString failure;
    const bool ok = vex_write_json(path, array, &failure);
    if (!ok) {
        const QByteArray error = failure.toUtf8();
        VEX_LOGEX(VEX_LOG_LEVEL_ERROR, LOG_MODULE,
                  syloFields(LogFields{{"categoryId", logId.constData()}, {"error", error.constData()}}),
                  "save [%s] custom %s failed.", logId.constData(), what);
    }
    return ok;
}

} // namespace

// ---- files ----------------------------------------------------------------------

void ResourceManager::CategoryItem::saveCustomItems() const
{
    // Builds the whole file anew from itemMap, so an item taken out of the map is gone from the
    // file after the next save. category is used without a test and must be set.
    QJsonArray array;
    for (const auto &item : category->itemMap) {
        if (!item->persistent)
            continue;
        QJsonObject object{{"id", item->itemId},
                           {"custom", item->custom},
                           {"customAttrs", QJsonObject::fromVariantHash(Item(item).customAttrs())},
                           {"groups", QJsonArray::fromStringList(item->groupIds)}};
        // loadCustomItems() reads attrs only for custom entries. A downloaded item is already in
        // itemMap with its attributes and takes just customAttrs and groups from the file.
        if (item->custom)
            object.insert("attrs", QJsonObject::fromVariantHash(item->attrs));
        array.append(object);
    }
    writeArray(getAppDataPath(categoryId + QStringLiteral("/customItems.json")), array, logId, "items");
}

// Same scheme as saveCustomItems(), with item ids in place of group ids. An id the group lists
// twice is written twice, so the number of links survives a reload.
void ResourceManager::CategoryItem::saveCustomGroups() const
{
    QJsonArray array;
    for (const auto &group : category->groupMap) {
        if (!group->persistent)
            continue;
        QJsonObject object{{"id", group->groupId},
                           {"custom", group->custom},
                           {"customAttrs", QJsonObject::fromVariantHash(Group(group).customAttrs())},
                           {"items", QJsonArray::fromStringList(group->itemIds)}};
        if (group->custom)
            object.insert("attrs", QJsonObject::fromVariantHash(group->attrs));
        array.append(object);
    }
    writeArray(getAppDataPath(categoryId + QStringLiteral("/customGroups.json")), array, logId, "groups");
}

// Merges the saved entries into a category whose description is loaded; without one nothing is
// read. Two of four cases act: a downloaded entry whose item exists gets its saved data back, and
// a custom entry whose id is free is built anew. A downloaded entry with no item in the map and a
// custom entry whose id is taken are skipped.
void ResourceManager::CategoryItem::loadCustomItems(ResourceManager *manager, ICategory *object)
{
    VEX_LOG_INFO(LOG_MODULE, "load category [%s] custom items", logId.constData());
    QJsonArray array;
    if (!category || !vex_read_json(array, getAppDataPath(categoryId + QStringLiteral("/customItems.json"))))
        return;
    for (const QJsonValue &value : array) {
        const QJsonObject entry = value.toObject();
        const QString id = entry.value("id").toString();
        const bool custom = entry.value("custom").toBool(false);
        const auto existing = category->itemMap.value(id);
        if (!custom && existing) {
            {
                // The item is already in the map, so its attributes may be read through other
                // handles meanwhile. The item built below needs no lock for this, as it is not in
                // the map yet.
                QWriteLocker writer(&customAttrsLock());
                existing->customAttrs = entry.value("customAttrs").toObject().toVariantHash();
            }
            existing->groupIds = vex_to_string_list(entry.value("groups").toArray());
            // Marked again so that the next save writes the entry back; saveCustomItems() leaves
            // out whatever is not persistent.
            existing->persistent = true;
        } else if (custom && !existing) {
            auto item = std::make_shared<ItemImpl>(0, id, entry.value("attrs").toObject().toVariantHash(), true);
            item->customAttrs = entry.value("customAttrs").toObject().toVariantHash();
            item->groupIds = vex_to_string_list(entry.value("groups").toArray());
            item->persistent = true;
            // The category link and the map entry come before the calls on object, so that it is
            // handed an item already in its place. Without an object the unique id and the
            // directory stay empty.
            item->category = category;
            category->itemMap.insert(id, item);
            item->uniqueId = object ? object->getItemUniqueId(manager, Item(item)) : QString();
            item->dir = object ? object->getItemHomeDir(manager, Item(item)) : QString();
        }
    }
}

void ResourceManager::CategoryItem::loadCustomGroups(ResourceManager *manager, ICategory *object)
{
    VEX_LOG_INFO(LOG_MODULE, "load category [%s] custom groups", logId.constData());
    QJsonArray array;
    if (!category || !vex_read_json(array, getAppDataPath(categoryId + QStringLiteral("/customGroups.json"))))
        return;
    for (const QJsonValue &value : array) {
        const QJsonObject entry = value.toObject();
        const QString id = entry.value("id").toString();
        const bool custom = entry.value("custom").toBool(false);
        const auto existing = category->groupMap.value(id);
        if (!custom && existing) {
            {
                QWriteLocker writer(&customAttrsLock());
                existing->customAttrs = entry.value("customAttrs").toObject().toVariantHash();
            }
            // Replaces the group's list with the saved one, which holds the items added to it as
            // well as its order.
            existing->itemIds = vex_to_string_list(entry.value("items").toArray());
            existing->persistent = true;
        } else if (custom && !existing) {
            auto group = std::make_shared<GroupImpl>(id, entry.value("attrs").toObject().toVariantHash(), true);
            group->customAttrs = entry.value("customAttrs").toObject().toVariantHash();
            group->itemIds = vex_to_string_list(entry.value("items").toArray());
            group->persistent = true;
            group->category = category;
            category->groupMap.insert(id, group);
            // The position is not in the file but asked for again at each load; without an object
            // it stays -1. The answer about persistence is dropped, since a group read from the
            // file is persistent already.
            long long position = -1;
            bool unused = false;
            if (object)
                object->getCustomGroupExtras(position, unused, manager, Group(group));
            category->insertGroup(position, id);
            group->uniqueId = object ? object->getGroupUniqueId(manager, Group(group)) : QString();
            group->dir = object ? object->getGroupHomeDir(manager, Group(group)) : QString();
        }
    }
}

// Takes every use of the item out of all the used lists. Empty handles stay where they are, and
// the lists are saved only if one of them got shorter.
void ResourceManager::CategoryItem::removeUsedItem(const QString &itemId)
{
    const QByteArray id = itemId.toUtf8();
    VEX_LOG_INFO(LOG_MODULE, "[%s] remove used item [%s]", logId.constData(), id.constData());
    bool changed = false;
    for (QList<Item> &list : usedItemLists) {
        const qsizetype before = list.size();
        list.removeIf([&itemId](const Item &item) { return item && item.itemId() == itemId; });
        changed = changed || list.size() != before;
    }
    if (changed)
        saveUsedItems();
}

// ---- adding -----------------------------------------------------------------------

std::shared_ptr<GroupImpl> ResourceManager::addCustomGroup(ICategory *object, const CategoryItemPtr &record,
                                                           const QString &groupId, const Attrs &attrs,
                                                           const Attrs &customAttrs) const
{
    // The caller has made sure that object and record->category are set and that no group was
    // found under this id; nothing is tested again here.
    auto *self = const_cast<ResourceManager *>(this);
    const std::shared_ptr<CategoryImpl> &category = record->category;
    auto group = std::make_shared<GroupImpl>(groupId, attrs, true);
    group->customAttrs = customAttrs;
    group->category = category;
    long long position = -1;
    // object fills in both the place of the group and whether it is kept on disk, so this call has
    // to come before insertGroup() and saveCustomGroups().
    object->getCustomGroupExtras(position, group->persistent, self, Group(group));
    category->groupMap.insert(groupId, group);
    category->insertGroup(position, groupId);
    group->uniqueId = object->getGroupUniqueId(self, Group(group));
    group->dir = object->getGroupHomeDir(self, Group(group));
    record->saveCustomGroups();
    return group;
}

// The one path behind all addCustomItem() overloads. It finds or creates the group, takes the
// given item or makes a new one, links each to the other and saves both files. Every outcome
// reaches the callback if there is one; a refusal hands it two empty handles.
void ResourceManager::addCustom(bool async, const QString &categoryId, const CustomAdd &add, GroupItemFn callback)
{
    findGroup(async, categoryId, add.groupId,
              [this, add, callback](ICategory *object, const CategoryItemPtr &record, Group group) {
                  auto fail = [&callback] {
                      if (callback)
                          callback(Group(), Item());
                  };
                  if (!object || !record || !record->category)
                      return fail();
                  const std::shared_ptr<CategoryImpl> &category = record->category;
                  // Tested before a group can be created, so that a refused call leaves no new
                  // empty group behind.
                  if (!add.newItem && !add.item)
                      return fail(); // no item to add: an empty handle would be used below
                  // The group attributes in add count only for a group made here; an existing one
                  // keeps its own.
                  if (!group)
                      group = Group(addCustomGroup(object, record, add.groupId, add.groupAttrs, add.groupCustomAttrs));
                  else if (!group.isCustom())
                      return fail(); // downloaded groups take no custom items
                  Item item = add.item;
                  long long position = -1;
                  if (!add.newItem) {
                      bool persistent = false;
                      object->getCustomItemExtras(position, persistent, this, item);
                      // Only ever switched on: an item that is persistent already stays so when
                      // object answers false.
                      if (persistent)
                          item->persistent = true;
                      // Every add links the item once more, also to a group that lists it already.
                      item->groupIds.append(add.groupId);
                      group->insertItem(position, item.itemId());
                  } else {
                      auto made = std::make_shared<ItemImpl>(0, add.itemId, add.itemAttrs, true);
                      made->customAttrs = add.itemCustomAttrs;
                      made->category = category;
                      object->getCustomItemExtras(position, made->persistent, this, Item(made));
                      category->itemMap.insert(add.itemId, made);
                      made->groupIds.append(add.groupId);
                      group->insertItem(position, add.itemId);
                      item = Item(made);
                      // Asked last, when the new item is in the map and linked to its group, so
                      // object sees it complete.
                      item->uniqueId = object->getItemUniqueId(this, item);
                      item->dir = object->getItemHomeDir(this, item);
                  }
                  // A link is stored on both sides, in the item's groups and in the group's items.
                  // Saving only one file would let the two disagree after the next load.
                  record->saveCustomItems();
                  record->saveCustomGroups();
                  if (callback)
                      callback(group, item);
              });
}

// The lambda fills a local by reference, which needs findGroup() with async false to run it before
// returning. A refused add gives a pair of empty handles.
std::pair<Group, Item> ResourceManager::addCustomSync(const QString &categoryId, const CustomAdd &add)
{
    std::pair<Group, Item> answer;
    addCustom(false, categoryId, add, [&answer](Group group, Item item) { answer = {group, item}; });
    return answer;
}

namespace {

// Hands the result to receiver: the handles are copied into the queued call, and an empty callback
// is noticed only there.
GroupItemFn toReceiver(Receiver receiver, GroupItemFn callback)
{
    return [receiver, callback](Group group, Item item) {
        vex_async_call(receiver, [group, item, callback] {
            if (callback)
                callback(group, item);
        });
    };
}

} // namespace

// Adds an item that exists already. The braces fill CustomAdd by position, so their order must
// follow its members; newItem comes last and is left out here to keep its default. A missing group
// is made with empty attributes.
std::pair<Group, Item> ResourceManager::addCustomItem(const QString &categoryId, const QString &groupId, Item item)
{
    return addCustomSync(categoryId, {groupId, {}, {}, item, {}, {}, {}});
}

void ResourceManager::addCustomItem(const QString &categoryId, const QString &groupId, Item item,
                                    GroupItemFn &&callback)
{
    addCustom(true, categoryId, {groupId, {}, {}, item, {}, {}, {}}, std::move(callback));
}

void ResourceManager::addCustomItem(const QString &categoryId, const QString &groupId, Item item, Receiver receiver,
                                    GroupItemFn &&callback)
{
    addCustom(true, categoryId, {groupId, {}, {}, item, {}, {}, {}}, toReceiver(receiver, std::move(callback)));
}

std::pair<Group, Item> ResourceManager::addCustomItem(const QString &categoryId, const QString &groupId,
                                                      const Attrs &groupAttrs, const Attrs &groupCustomAttrs, Item item)
{
    return addCustomSync(categoryId, {groupId, groupAttrs, groupCustomAttrs, item, {}, {}, {}});
}

void ResourceManager::addCustomItem(const QString &categoryId, const QString &groupId, const Attrs &groupAttrs,
                                    const Attrs &groupCustomAttrs, Item item, GroupItemFn &&callback)
{
    addCustom(true, categoryId, {groupId, groupAttrs, groupCustomAttrs, item, {}, {}, {}}, std::move(callback));
}

void ResourceManager::addCustomItem(const QString &categoryId, const QString &groupId, const Attrs &groupAttrs,
                                    const Attrs &groupCustomAttrs, Item item, Receiver receiver, GroupItemFn &&callback)
{
    addCustom(true, categoryId, {groupId, groupAttrs, groupCustomAttrs, item, {}, {}, {}},
              toReceiver(receiver, std::move(callback)));
}

// The item handle is empty and the final true sets newItem, so addCustom() builds the item from
// the id and attributes given here.
std::pair<Group, Item> ResourceManager::addCustomItem(const QString &categoryId, const QString &groupId,
                                                      const QString &itemId, const Attrs &itemAttrs,
                                                      const Attrs &itemCustomAttrs)
{
    return addCustomSync(categoryId, {groupId, {}, {}, Item(), itemId, itemAttrs, itemCustomAttrs, true});
}

void ResourceManager::addCustomItem(const QString &categoryId, const QString &groupId, const QString &itemId,
                                    const Attrs &itemAttrs, const Attrs &itemCustomAttrs, GroupItemFn &&callback)
{
    addCustom(true, categoryId, {groupId, {}, {}, Item(), itemId, itemAttrs, itemCustomAttrs, true},
              std::move(callback));
}

void ResourceManager::addCustomItem(const QString &categoryId, const QString &groupId, const QString &itemId,
                                    const Attrs &itemAttrs, const Attrs &itemCustomAttrs, Receiver receiver,
                                    GroupItemFn &&callback)
{
    addCustom(true, categoryId, {groupId, {}, {}, Item(), itemId, itemAttrs, itemCustomAttrs, true},
              toReceiver(receiver, std::move(callback)));
}

std::pair<Group, Item> ResourceManager::addCustomItem(const QString &categoryId, const QString &groupId,
                                                      const Attrs &groupAttrs, const Attrs &groupCustomAttrs,
                                                      const QString &itemId, const Attrs &itemAttrs,
                                                      const Attrs &itemCustomAttrs)
{
    return addCustomSync(categoryId,
                         {groupId, groupAttrs, groupCustomAttrs, Item(), itemId, itemAttrs, itemCustomAttrs, true});
}

void ResourceManager::addCustomItem(const QString &categoryId, const QString &groupId, const Attrs &groupAttrs,
                                    const Attrs &groupCustomAttrs, const QString &itemId, const Attrs &itemAttrs,
                                    const Attrs &itemCustomAttrs, GroupItemFn &&callback)
{
    addCustom(true, categoryId,
              {groupId, groupAttrs, groupCustomAttrs, Item(), itemId, itemAttrs, itemCustomAttrs, true},
              std::move(callback));
}

void ResourceManager::addCustomItem(const QString &categoryId, const QString &groupId, const Attrs &groupAttrs,
                                    const Attrs &groupCustomAttrs, const QString &itemId, const Attrs &itemAttrs,
                                    const Attrs &itemCustomAttrs, Receiver receiver, GroupItemFn &&callback)
{
    addCustom(true, categoryId,
              {groupId, groupAttrs, groupCustomAttrs, Item(), itemId, itemAttrs, itemCustomAttrs, true},
              toReceiver(receiver, std::move(callback)));
}

// ---- removing ---------------------------------------------------------------------

namespace {

// Takes the item out of the category once no group lists it.
void dropIfUnlinked(const ResourceManager::CategoryItemPtr &record, const std::shared_ptr<ItemImpl> &item)
{
    if (!item->groupIds.isEmpty())
        return;
    // The caller holds its own pointer to the item, which keeps itemId valid for the second call
    // after the map has let go of it.
    record->category->itemMap.remove(item->itemId);
    record->removeUsedItem(item->itemId);
}

} // namespace

// Empties a custom group but leaves the group itself in the category; a downloaded or unknown
// group is not touched. Items that other groups still list lose only their links to this one.
void ResourceManager::removeCustomItems(const QString &categoryId, const QString &groupId, bool async)
{
    findGroup(async, categoryId, groupId, [](ICategory *object, const CategoryItemPtr &record, Group group) {
        if (!object || !record || !record->category || !group || !group.isCustom())
            return;
        for (const QString &itemId : group->itemIds) {
            const auto item = record->category->itemMap.value(itemId);
            if (!item)
                continue;
            // For an item x linked twice, itemIds holds x, x and groupIds holds g, g: the first
            // pass leaves one g, the second empties the list and drops the item. An id with no
            // item in the map is skipped and goes with the clear below.
            item->groupIds.removeOne(group.groupId());
            dropIfUnlinked(record, item);
        }
        // Cleared only after the loop, which walks this very list.
        group->itemIds.clear();
        record->saveCustomItems();
        record->saveCustomGroups();
    });
}

// Takes back a single link. If x is in g and h, removing it from g leaves it in the category
// through h; removing it from h as well drops it from the category and the used lists. Nothing is
// changed or saved when the group does not list the item or the category has no such item.
void ResourceManager::removeCustomItem(const QString &categoryId, const QString &groupId, const QString &itemId,
                                       bool async)
{
    findGroup(async, categoryId, groupId, [itemId](ICategory *object, const CategoryItemPtr &record, Group group) {
        if (!object || !record || !record->category || !group || !group->itemIds.contains(itemId))
            return;
        const auto item = record->category->itemMap.value(itemId);
        if (!item)
            return;
        // One link goes: an item added to the group twice stays linked once.
        group->itemIds.removeOne(itemId);
        item->groupIds.removeOne(group.groupId());
        dropIfUnlinked(record, item);
        record->saveCustomItems();
        record->saveCustomGroups();
    });
}

// Removes a custom item from the whole category at once, however many groups list it.
void ResourceManager::removeCustomItem(const QString &categoryId, const QString &itemId, bool async)
{
    findCategory(async, categoryId, [itemId](ICategory *object, const CategoryItemPtr &record) {
        if (!object || !record || !record->category)
            return;
        // This pointer keeps the item alive for the steps below, after itemMap has dropped its
        // own.
        const auto item = record->category->itemMap.value(itemId);
        if (!item || !item->custom)
            return; // downloaded items stay
        record->category->itemMap.remove(itemId);
        record->removeUsedItem(itemId);
        // The groups let go of it; the item keeps its own list of them.
        for (const QString &groupId : item->groupIds) {
            // groupIds has one entry per link, so an item added twice to g is visited twice and
            // both of its entries in the group go. Ids with no group in the map are passed over.
            const auto group = record->category->groupMap.value(groupId);
            if (group)
                group->itemIds.removeOne(itemId);
        }
        record->saveCustomItems();
        record->saveCustomGroups();
    });
}

} // namespace vex::rsm
