#include "vex-rsm-manager.h"
#include "vex-rsm-paths.h"
#include "rsm-resource-manager.h"

namespace vex::rsm {

QString ICategory::defaultJsonPath(IResourceManager *manager) const
{
    useDefaultResources();
    return QStringLiteral(":/Configs/resource/DefaultResources/%1.json").arg(categoryId(manager));
}

int ICategory::useMaxCount(IResourceManager *) const
{
    return 30;
}
void ICategory::jsonDownloaded(IResourceManager *, const DownloadResult &) {}
bool ICategory::groupNeedLoad(IResourceManager *, Group) const
{
    return true;
}
bool ICategory::itemNeedLoad(IResourceManager *, Item) const
{
    return true;
}
void ICategory::jsonLoaded(IResourceManager *, Category) {}
bool ICategory::groupManualDownload(IResourceManager *, Group) const
{
    return false;
}
bool ICategory::itemManualDownload(IResourceManager *, Item) const
{
    return false;
}
bool ICategory::groupNeedDownload(IResourceManager *, Group) const
{
    return true;
}
bool ICategory::checkGroup(IResourceManager *, Group) const
{
    return true;
}
QString ICategory::getGroupUniqueId(IResourceManager *, Group) const
{
    return QString();
}

namespace {

// The home folder: the category's folder, then the id, when the id may be a path element.
QString homeDir(const std::weak_ptr<CategoryImpl> &weak, const QString &id)
{
    const std::shared_ptr<CategoryImpl> category = weak.lock();
    if (!category || !isSafePathName(category->categoryId) || !isSafePathName(id))
        return QString();
    return getAppDataPath(category->categoryId + '/' + id);
}

} // namespace

QString ICategory::getGroupHomeDir(IResourceManager *, Group group) const
{
    return homeDir(group->category, group->groupId);
}

void ICategory::getGroupDownloadUrlAndHowSaves(IResourceManager *, std::list<UrlAndHowSave> &, Group) const {}
void ICategory::groupDownloaded(IResourceManager *, Group, bool, const std::list<DownloadResult> &) const {}
void ICategory::getCustomGroupExtras(long long &, bool &, IResourceManager *, Group) const {}
bool ICategory::itemNeedDownload(IResourceManager *, Item) const
{
    return true;
}
bool ICategory::checkItem(IResourceManager *, Item) const
{
    return true;
}
QString ICategory::getItemUniqueId(IResourceManager *, Item) const
{
    return QString();
}

QString ICategory::getItemHomeDir(IResourceManager *, Item item) const
{
    return homeDir(item->category, item->itemId);
}

void ICategory::getItemDownloadUrlAndHowSaves(IResourceManager *, std::list<UrlAndHowSave> &, Item) const {}
void ICategory::itemDownloaded(IResourceManager *, Item, bool, const std::list<DownloadResult> &) const {}
void ICategory::getCustomItemExtras(long long &, bool &, IResourceManager *, Item) const {}
void ICategory::allDownload(IResourceManager *, bool) {}
void ICategory::downloadFailed(IResourceManager *) {}

QString ICategory::categoryId() const
{
    return categoryId(getResourceManager());
}
void ICategory::download() const
{
    getResourceManager()->downloadCategory(categoryId());
}
void ICategory::downloadGroup(const QString &groupId) const
{
    getResourceManager()->downloadCategoryGroup(categoryId(), groupId);
}
void ICategory::downloadItem(const QString &itemId) const
{
    getResourceManager()->downloadCategoryItem(categoryId(), itemId);
}
State ICategory::getJsonState() const
{
    return getResourceManager()->getJsonState(categoryId());
}
State ICategory::getState() const
{
    return getResourceManager()->getCategoryState(categoryId());
}
State ICategory::getGroupState(const QString &groupId) const
{
    return getResourceManager()->getGroupState(categoryId(), groupId);
}
State ICategory::getItemState(const QString &itemId) const
{
    return getResourceManager()->getItemState(categoryId(), itemId);
}
Category ICategory::getCategory() const
{
    return getResourceManager()->getCategory(categoryId());
}
QList<Group> ICategory::getGroups() const
{
    return getResourceManager()->getGroups(categoryId());
}
QList<Item> ICategory::getItems() const
{
    return getResourceManager()->getItems(categoryId());
}
Group ICategory::getGroup(const QString &groupId) const
{
    return getResourceManager()->getGroup(categoryId(), groupId);
}
Group ICategory::getGroup(const UniqueId &uniqueId) const
{
    return getResourceManager()->getGroup(categoryId(), uniqueId);
}
Item ICategory::getItem(const QString &itemId) const
{
    return getResourceManager()->getItem(categoryId(), itemId);
}
Item ICategory::getItem(const UniqueId &uniqueId) const
{
    return getResourceManager()->getItem(categoryId(), uniqueId);
}
std::pair<Group, Item> ICategory::getGroupItem(const QString &groupId, const QString &itemId) const
{
    return getResourceManager()->getGroupItem(categoryId(), groupId, itemId);
}
const char *ICategory::moduleName() const
{
    return getResourceManager()->moduleName(categoryId().toUtf8());
}

std::pair<Category, bool> ICategory::check() const
{
    return getResourceManager()->checkCategory(categoryId());
}
std::pair<Group, bool> ICategory::checkGroup(const QString &groupId) const
{
    return getResourceManager()->checkGroup(categoryId(), groupId);
}
std::pair<Item, bool> ICategory::checkItem(const QString &itemId) const
{
    return getResourceManager()->checkItem(categoryId(), itemId);
}
std::pair<Group, Item> ICategory::addCustomItem(const QString &groupId, Item item) const
{
    return getResourceManager()->addCustomItem(categoryId(), groupId, item);
}
std::pair<Group, Item> ICategory::addCustomItem(const QString &groupId, const Attrs &groupAttrs,
                                                const Attrs &groupCustomAttrs, Item item) const
{
    return getResourceManager()->addCustomItem(categoryId(), groupId, groupAttrs, groupCustomAttrs, item);
}
std::pair<Group, Item> ICategory::addCustomItem(const QString &groupId, const QString &itemId, const Attrs &itemAttrs,
                                                const Attrs &itemCustomAttrs) const
{
    return getResourceManager()->addCustomItem(categoryId(), groupId, itemId, itemAttrs, itemCustomAttrs);
}
std::pair<Group, Item> ICategory::addCustomItem(const QString &groupId, const Attrs &groupAttrs,
                                                const Attrs &groupCustomAttrs, const QString &itemId,
                                                const Attrs &itemAttrs, const Attrs &itemCustomAttrs) const
{
    return getResourceManager()->addCustomItem(categoryId(), groupId, groupAttrs, groupCustomAttrs, itemId, itemAttrs,
                                               itemCustomAttrs);
}
void ICategory::removeCustomItems(const QString &groupId, bool async) const
{
    getResourceManager()->removeCustomItems(categoryId(), groupId, async);
}
void ICategory::removeCustomItem(const QString &groupId, const QString &itemId, bool async) const
{
    getResourceManager()->removeCustomItem(categoryId(), groupId, itemId, async);
}
void ICategory::removeCustomItem(const QString &itemId, bool async) const
{
    getResourceManager()->removeCustomItem(categoryId(), itemId, async);
}
void ICategory::useItem(const QString &key, Item item, bool async) const
{
    getResourceManager()->useItem(categoryId(), key, item, async);
}
QList<Item> ICategory::getUsedItems(const QString &key) const
{
    return getResourceManager()->getUsedItems(categoryId(), key);
}
void ICategory::removeUsedItem(const QString &key, Item item, bool async) const
{
    getResourceManager()->removeUsedItem(categoryId(), key, item, async);
}
void ICategory::removeAllUsedItems(const QString &key, bool async) const
{
    getResourceManager()->removeAllUsedItems(categoryId(), key, async);
}
void ICategory::removeAllUsedItems(bool async) const
{
    getResourceManager()->removeAllUsedItems(categoryId(), async);
}

// ---- callback and receiver forms ----------------------------------------------------

void ICategory::getCategory(std::function<void(Category)> &&callback) const
{
    getResourceManager()->getCategory(categoryId(), std::move(callback));
}
void ICategory::getCategory(Receiver receiver, std::function<void(Category)> &&callback) const
{
    getResourceManager()->getCategory(categoryId(), receiver, std::move(callback));
}
void ICategory::getGroups(std::function<void(const QList<Group> &)> &&callback) const
{
    getResourceManager()->getGroups(categoryId(), std::move(callback));
}
void ICategory::getGroups(Receiver receiver, std::function<void(const QList<Group> &)> &&callback) const
{
    getResourceManager()->getGroups(categoryId(), receiver, std::move(callback));
}
void ICategory::getItems(std::function<void(const QList<Item> &)> &&callback) const
{
    getResourceManager()->getItems(categoryId(), std::move(callback));
}
void ICategory::getItems(Receiver receiver, std::function<void(const QList<Item> &)> &&callback) const
{
    getResourceManager()->getItems(categoryId(), receiver, std::move(callback));
}
void ICategory::getGroup(const QString &groupId, std::function<void(Group)> &&callback) const
{
    getResourceManager()->getGroup(categoryId(), groupId, std::move(callback));
}
void ICategory::getGroup(const QString &groupId, Receiver receiver, std::function<void(Group)> &&callback) const
{
    getResourceManager()->getGroup(categoryId(), groupId, receiver, std::move(callback));
}
void ICategory::getGroup(const UniqueId &uniqueId, std::function<void(Group)> &&callback) const
{
    getResourceManager()->getGroup(categoryId(), uniqueId, std::move(callback));
}
void ICategory::getGroup(const UniqueId &uniqueId, Receiver receiver, std::function<void(Group)> &&callback) const
{
    getResourceManager()->getGroup(categoryId(), uniqueId, receiver, std::move(callback));
}
void ICategory::getItem(const QString &itemId, std::function<void(Item)> &&callback) const
{
    getResourceManager()->getItem(categoryId(), itemId, std::move(callback));
}
void ICategory::getItem(const QString &itemId, Receiver receiver, std::function<void(Item)> &&callback) const
{
    getResourceManager()->getItem(categoryId(), itemId, receiver, std::move(callback));
}
void ICategory::getItem(const UniqueId &uniqueId, std::function<void(Item)> &&callback) const
{
    getResourceManager()->getItem(categoryId(), uniqueId, std::move(callback));
}
void ICategory::getItem(const UniqueId &uniqueId, Receiver receiver, std::function<void(Item)> &&callback) const
{
    getResourceManager()->getItem(categoryId(), uniqueId, receiver, std::move(callback));
}
void ICategory::getGroupItem(const QString &groupId, const QString &itemId, PairFn &&callback) const
{
    getResourceManager()->getGroupItem(categoryId(), groupId, itemId, std::move(callback));
}
void ICategory::getGroupItem(const QString &groupId, const QString &itemId, Receiver receiver, PairFn &&callback) const
{
    getResourceManager()->getGroupItem(categoryId(), groupId, itemId, receiver, std::move(callback));
}
void ICategory::check(std::function<void(Category, bool)> &&callback) const
{
    getResourceManager()->checkCategory(categoryId(), std::move(callback));
}
void ICategory::check(Receiver receiver, std::function<void(Category, bool)> &&callback) const
{
    getResourceManager()->checkCategory(categoryId(), receiver, std::move(callback));
}
void ICategory::checkGroup(const QString &groupId, std::function<void(Group, bool)> &&callback) const
{
    getResourceManager()->checkGroup(categoryId(), groupId, std::move(callback));
}
void ICategory::checkGroup(const QString &groupId, Receiver receiver, std::function<void(Group, bool)> &&callback) const
{
    getResourceManager()->checkGroup(categoryId(), groupId, receiver, std::move(callback));
}
void ICategory::checkItem(const QString &itemId, std::function<void(Item, bool)> &&callback) const
{
    getResourceManager()->checkItem(categoryId(), itemId, std::move(callback));
}
void ICategory::checkItem(const QString &itemId, Receiver receiver, std::function<void(Item, bool)> &&callback) const
{
    getResourceManager()->checkItem(categoryId(), itemId, receiver, std::move(callback));
}
void ICategory::addCustomItem(const QString &groupId, Item item, PairFn &&callback) const
{
    getResourceManager()->addCustomItem(categoryId(), groupId, item, std::move(callback));
}
void ICategory::addCustomItem(const QString &groupId, Item item, Receiver receiver, PairFn &&callback) const
{
    getResourceManager()->addCustomItem(categoryId(), groupId, item, receiver, std::move(callback));
}
void ICategory::addCustomItem(const QString &groupId, const Attrs &groupAttrs, const Attrs &groupCustomAttrs, Item item,
                              PairFn &&callback) const
{
    getResourceManager()->addCustomItem(categoryId(), groupId, groupAttrs, groupCustomAttrs, item, std::move(callback));
}
void ICategory::addCustomItem(const QString &groupId, const Attrs &groupAttrs, const Attrs &groupCustomAttrs, Item item,
                              Receiver receiver, PairFn &&callback) const
{
    getResourceManager()->addCustomItem(categoryId(), groupId, groupAttrs, groupCustomAttrs, item, receiver,
                                        std::move(callback));
}
void ICategory::addCustomItem(const QString &groupId, const QString &itemId, const Attrs &itemAttrs,
                              const Attrs &itemCustomAttrs, PairFn &&callback) const
{
    getResourceManager()->addCustomItem(categoryId(), groupId, itemId, itemAttrs, itemCustomAttrs, std::move(callback));
}
void ICategory::addCustomItem(const QString &groupId, const QString &itemId, const Attrs &itemAttrs,
                              const Attrs &itemCustomAttrs, Receiver receiver, PairFn &&callback) const
{
    getResourceManager()->addCustomItem(categoryId(), groupId, itemId, itemAttrs, itemCustomAttrs, receiver,
                                        std::move(callback));
}
void ICategory::addCustomItem(const QString &groupId, const Attrs &groupAttrs, const Attrs &groupCustomAttrs,
                              const QString &itemId, const Attrs &itemAttrs, const Attrs &itemCustomAttrs,
                              PairFn &&callback) const
{
    getResourceManager()->addCustomItem(categoryId(), groupId, groupAttrs, groupCustomAttrs, itemId, itemAttrs,
                                        itemCustomAttrs, std::move(callback));
}
void ICategory::addCustomItem(const QString &groupId, const Attrs &groupAttrs, const Attrs &groupCustomAttrs,
                              const QString &itemId, const Attrs &itemAttrs, const Attrs &itemCustomAttrs,
                              Receiver receiver, PairFn &&callback) const
{
    getResourceManager()->addCustomItem(categoryId(), groupId, groupAttrs, groupCustomAttrs, itemId, itemAttrs,
                                        itemCustomAttrs, receiver, std::move(callback));
}
void ICategory::getUsedItems(const QString &key, std::function<void(const QList<Item> &)> &&callback) const
{
    getResourceManager()->getUsedItems(categoryId(), key, std::move(callback));
}
void ICategory::getUsedItems(const QString &key, Receiver receiver,
                             std::function<void(const QList<Item> &)> &&callback) const
{
    getResourceManager()->getUsedItems(categoryId(), key, receiver, std::move(callback));
}
void ICategory::listenUsedItems(const QString &key,
                                std::function<void(const QString &, const QList<Item> &)> &&listener) const
{
    getResourceManager()->listenUsedItems(categoryId(), key, std::move(listener));
}

} // namespace vex::rsm
