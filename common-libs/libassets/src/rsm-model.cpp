/*
 * Implements the shared objects behind categories, groups and items, and the light handles through
 * which callers read them. A category holds the maps of its groups and items, while groups and
 * items name each other by id and reach their category through a weak pointer. A lookup therefore
 * goes from handle to object, up to the category and back down through its maps, and comes back
 * empty once the category is gone. State queries go on to the resource manager instead.
 */
#include "vex-rsm-model.h"

#include "vex-rsm-manager.h"

#include <vex-json.h>

namespace vex::rsm {

GroupImpl::GroupImpl(const QString &groupId, const Attrs &attrs, bool custom)
    : custom(custom), groupId(groupId), attrs(attrs), logId(groupId.toUtf8())
{
}

ItemImpl::ItemImpl(int version, const QString &itemId, const Attrs &attrs, bool custom)
    : custom(custom), version(version), itemId(itemId), attrs(attrs), logId(itemId.toUtf8())
{
}

// A missing attribute gives no value, while one that is present gives a QUrl even when its text is
// empty, so a result can still hold an empty URL.
std::optional<QUrl> ItemImpl::url(const QStringList &names) const
{
    const std::optional<QVariant> value = vex_get_attr(attrs, names);
    if (!value)
        return std::nullopt;
    return QUrl(value->toString(), QUrl::TolerantMode);
}

CategoryImpl::CategoryImpl(int version, const QString &categoryId, const QJsonObject &json)
    : version(version), categoryId(categoryId), logId(categoryId.toUtf8()), json(json)
{
}

// An id already listed keeps its old place, so this never adds a duplicate. With two ids listed,
// index 1 inserts between them, while -1 or 2 appends.
void GroupImpl::insertItem(long long index, const QString &itemId)
{
    if (itemIds.contains(itemId))
        return;
    if (index >= 0 && index < itemIds.size())
        itemIds.insert(index, itemId);
    else
        itemIds.append(itemId);
}

// Changes the order list alone. Until groupMap has an entry for the id, Category::groups() returns
// an empty handle in its place.
void CategoryImpl::insertGroup(qint64 position, const QString &groupId)
{
    if (groupIds.contains(groupId))
        return;
    if (position >= 0 && position < groupIds.size())
        groupIds.insert(position, groupId);
    else
        groupIds.append(groupId);
}

// groupMap is keyed by group id, so a search by unique id has to walk it. Entries are dereferenced
// untested and must not be null.
std::shared_ptr<GroupImpl> CategoryImpl::findGroup(const QString &uniqueId) const
{
    for (const auto &group : groupMap) {
        if (group->uniqueId == uniqueId)
            return group;
    }
    return nullptr;
}

std::shared_ptr<ItemImpl> CategoryImpl::findItem(const QString &uniqueId) const
{
    for (const auto &item : itemMap) {
        if (item->uniqueId == uniqueId)
            return item;
    }
    return nullptr;
}

namespace {

// Keeps the length and order of ids: an id without a map entry becomes an empty handle instead of
// being skipped, so callers have to test each one.
template <typename Handle, typename Map> QList<Handle> mapIds(const QStringList &ids, const Map &map)
{
    QList<Handle> handles;
    handles.reserve(ids.size());
    for (const QString &id : ids)
        handles.append(Handle(map.value(id)));
    return handles;
}

} // namespace

QString Category::categoryId() const
{
    return d->categoryId;
}
int Category::version() const
{
    return d->version;
}
// The reference points into the shared category object and must not outlive it.
const QJsonObject &Category::json() const
{
    return d->json;
}
QList<Group> Category::groups() const
{
    return mapIds<Group>(d->groupIds, d->groupMap);
}
QList<Item> Category::items() const
{
    return mapIds<Item>(d->itemIds, d->itemMap);
}
Group Category::getGroup(const QString &groupId) const
{
    return Group(d->groupMap.value(groupId));
}
Item Category::getItem(const QString &itemId) const
{
    return Item(d->itemMap.value(itemId));
}
Group Category::getGroup(const UniqueId &uniqueId) const
{
    return Group(d->findGroup(uniqueId.id));
}
Item Category::getItem(const UniqueId &uniqueId) const
{
    return Item(d->findItem(uniqueId.id));
}

// With dir "/r/a", both "x.png" and "/x.png" give "/r/a/x.png", and an empty name gives "/r/a".
// Nothing is looked up on disk.
template <typename Impl> QString ResourceHandle<Impl>::filePath(const QString &name) const
{
    if (name.isEmpty())
        return d->dir;
    if (name.startsWith('/') || name.startsWith('\\'))
        return d->dir + name;
    return d->dir + '/' + name;
}

template <typename Impl> QVariant ResourceHandle<Impl>::attr(const QString &key, const QVariant &defaultValue) const
{
    return d->attrs.value(key, defaultValue);
}

template <typename Impl>
QVariant ResourceHandle<Impl>::attr(const QStringList &path, const QVariant &defaultValue) const
{
    const std::optional<QVariant> found = vex_get_attr(d->attrs, path);
    return found ? *found : defaultValue;
}

// One lock serves the custom attributes of every group and item, since this is a plain function
// and not a member of the template.
QReadWriteLock &customAttrsLock()
{
    static QReadWriteLock lock;
    return lock;
}

template <typename Impl>
QVariant ResourceHandle<Impl>::customAttr(const QString &key, const QVariant &defaultValue) const
{
    QReadLocker reader(&customAttrsLock());
    return d->customAttrs.value(key, defaultValue);
}

// Const because only the shared object changes, not the handle; other handles to the same object
// see the new value.
template <typename Impl> void ResourceHandle<Impl>::setCustomAttr(const QString &key, const QVariant &value) const
{
    QWriteLocker writer(&customAttrsLock());
    d->customAttrs.insert(key, value);
}

// The copy is made while the lock is held, so the caller can walk it without locking.
template <typename Impl> Attrs ResourceHandle<Impl>::customAttrs() const
{
    QReadLocker reader(&customAttrsLock());
    return d->customAttrs;
}

template <typename Impl> QString ResourceHandle<Impl>::file(unsigned index) const
{
    if (index >= unsigned(d->urlAndHowSaves.size()))
        return QString();
    return d->urlAndHowSaves.at(index).savedFilePath();
}

// The first match wins. A descriptor without names matches only an empty list.
template <typename Impl> QString ResourceHandle<Impl>::file(const QStringList &names) const
{
    for (const UrlAndHowSave &descriptor : d->urlAndHowSaves) {
        const bool match = descriptor->names ? *descriptor->names == names : names.isEmpty();
        if (match)
            return descriptor.savedFilePath();
    }
    return QString();
}

// Empty parts are dropped: "a//b/" searches for "a", "b", and "" searches for the empty list.
template <typename Impl> QString ResourceHandle<Impl>::file(const QString &names) const
{
    return file(names.split('/', Qt::SkipEmptyParts));
}

// The template bodies live in this source file, so other files can link only against the
// instantiations listed here.
template class ResourceHandle<GroupImpl>;
template class ResourceHandle<ItemImpl>;

State Group::state() const
{
    const std::shared_ptr<CategoryImpl> category = d->category.lock();
    if (!category)
        return State::Initial;
    return getResourceManager()->getGroupState(category->categoryId, d->groupId);
}

// The group must list the id: an item that exists only elsewhere in the category gives an empty
// handle.
Item Group::item(const QString &itemId) const
{
    if (!d->itemIds.contains(itemId))
        return Item();
    const std::shared_ptr<CategoryImpl> category = d->category.lock();
    return category ? Item(category->itemMap.value(itemId)) : Item();
}

QList<Item> Group::items() const
{
    const std::shared_ptr<CategoryImpl> category = d->category.lock();
    return category ? mapIds<Item>(d->itemIds, category->itemMap) : QList<Item>();
}

State Item::state() const
{
    const std::shared_ptr<CategoryImpl> category = d->category.lock();
    if (!category)
        return State::Initial;
    return getResourceManager()->getItemState(category->categoryId, d->itemId);
}

QList<Group> Item::groups() const
{
    const std::shared_ptr<CategoryImpl> category = d->category.lock();
    return category ? mapIds<Group>(d->groupIds, category->groupMap) : QList<Group>();
}

} // namespace vex::rsm
