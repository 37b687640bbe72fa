#pragma once

// The interface through which a feature module describes its category.

#include "vex-rsm-model.h"

#include <vex-async.h>

#include <functional>
#include <list>

#include "vex-assets-export.h"

VEX_ASSETS_BEGIN_EXPORTS

namespace vex::rsm {

class IResourceManager;

class ICategory
{
public:
    virtual ~ICategory() = default;

    virtual QString categoryId(IResourceManager *manager) const = 0;
    virtual QString defaultJsonPath(IResourceManager *manager) const;
    virtual int useMaxCount(IResourceManager *manager) const;
    virtual void jsonDownloaded(IResourceManager *manager, const DownloadResult &result);
    virtual bool groupNeedLoad(IResourceManager *manager, Group group) const;
    virtual bool itemNeedLoad(IResourceManager *manager, Item item) const;
    virtual void jsonLoaded(IResourceManager *manager, Category category);
    virtual bool groupManualDownload(IResourceManager *manager, Group group) const;
    virtual bool itemManualDownload(IResourceManager *manager, Item item) const;
    virtual bool groupNeedDownload(IResourceManager *manager, Group group) const;
    virtual bool checkGroup(IResourceManager *manager, Group group) const;
    virtual QString getGroupUniqueId(IResourceManager *manager, Group group) const;
    virtual QString getGroupHomeDir(IResourceManager *manager, Group group) const;
    virtual void getGroupDownloadUrlAndHowSaves(IResourceManager *manager, std::list<UrlAndHowSave> &out,
                                                Group group) const;
    virtual void groupDownloaded(IResourceManager *manager, Group group, bool ok,
                                 const std::list<DownloadResult> &results) const;
    virtual void getCustomGroupExtras(long long &position, bool &persistent, IResourceManager *manager,
                                      Group group) const;
    virtual bool itemNeedDownload(IResourceManager *manager, Item item) const;
    virtual bool checkItem(IResourceManager *manager, Item item) const;
    virtual QString getItemUniqueId(IResourceManager *manager, Item item) const;
    virtual QString getItemHomeDir(IResourceManager *manager, Item item) const;
    virtual void getItemDownloadUrlAndHowSaves(IResourceManager *manager, std::list<UrlAndHowSave> &out,
                                               Item item) const;
    virtual void itemDownloaded(IResourceManager *manager, Item item, bool ok,
                                const std::list<DownloadResult> &results) const;
    virtual void getCustomItemExtras(long long &position, bool &persistent, IResourceManager *manager, Item item) const;
    virtual void allDownload(IResourceManager *manager, bool ok);
    // A download asked for by name (download()) that ended before the category's content:
    // the category list failed, the list does not name the category, or its description has
    // no copy to load. allDownload is not called then.
    virtual void downloadFailed(IResourceManager *manager);

    // Conveniences with this category's id.
    QString categoryId() const;
    void download() const;
    void downloadGroup(const QString &groupId) const;
    void downloadItem(const QString &itemId) const;
    State getJsonState() const;
    State getState() const;
    State getGroupState(const QString &groupId) const;
    State getItemState(const QString &itemId) const;
    Category getCategory() const;
    QList<Group> getGroups() const;
    QList<Item> getItems() const;
    Group getGroup(const QString &groupId) const;
    Group getGroup(const UniqueId &uniqueId) const;
    Item getItem(const QString &itemId) const;
    Item getItem(const UniqueId &uniqueId) const;
    std::pair<Group, Item> getGroupItem(const QString &groupId, const QString &itemId) const;
    const char *moduleName() const;
    std::pair<Category, bool> check() const;
    std::pair<Group, bool> checkGroup(const QString &groupId) const;
    std::pair<Item, bool> checkItem(const QString &itemId) const;
    std::pair<Group, Item> addCustomItem(const QString &groupId, Item item) const;
    std::pair<Group, Item> addCustomItem(const QString &groupId, const Attrs &groupAttrs, const Attrs &groupCustomAttrs,
                                         Item item) const;
    std::pair<Group, Item> addCustomItem(const QString &groupId, const QString &itemId, const Attrs &itemAttrs,
                                         const Attrs &itemCustomAttrs) const;
    std::pair<Group, Item> addCustomItem(const QString &groupId, const Attrs &groupAttrs, const Attrs &groupCustomAttrs,
                                         const QString &itemId, const Attrs &itemAttrs,
                                         const Attrs &itemCustomAttrs) const;
    void removeCustomItems(const QString &groupId, bool async) const;
    void removeCustomItem(const QString &groupId, const QString &itemId, bool async) const;
    void removeCustomItem(const QString &itemId, bool async) const;
    void useItem(const QString &key, Item item, bool async) const;
    QList<Item> getUsedItems(const QString &key) const;
    void removeUsedItem(const QString &key, Item item, bool async) const;
    void removeAllUsedItems(const QString &key, bool async) const;
    void removeAllUsedItems(bool async) const;

    // The callback and receiver forms of the conveniences: the callback runs on the
    // manager's thread, or on the receiver's thread while the receiver lives.
    using Receiver = vex::QObjectPtr<QObject>;
    using PairFn = std::function<void(Group, Item)>;
    void getCategory(std::function<void(Category)> &&callback) const;
    void getCategory(Receiver receiver, std::function<void(Category)> &&callback) const;
    void getGroups(std::function<void(const QList<Group> &)> &&callback) const;
    void getGroups(Receiver receiver, std::function<void(const QList<Group> &)> &&callback) const;
    void getItems(std::function<void(const QList<Item> &)> &&callback) const;
    void getItems(Receiver receiver, std::function<void(const QList<Item> &)> &&callback) const;
    void getGroup(const QString &groupId, std::function<void(Group)> &&callback) const;
    void getGroup(const QString &groupId, Receiver receiver, std::function<void(Group)> &&callback) const;
    void getGroup(const UniqueId &uniqueId, std::function<void(Group)> &&callback) const;
    void getGroup(const UniqueId &uniqueId, Receiver receiver, std::function<void(Group)> &&callback) const;
    void getItem(const QString &itemId, std::function<void(Item)> &&callback) const;
    void getItem(const QString &itemId, Receiver receiver, std::function<void(Item)> &&callback) const;
    void getItem(const UniqueId &uniqueId, std::function<void(Item)> &&callback) const;
    void getItem(const UniqueId &uniqueId, Receiver receiver, std::function<void(Item)> &&callback) const;
    void getGroupItem(const QString &groupId, const QString &itemId, PairFn &&callback) const;
    void getGroupItem(const QString &groupId, const QString &itemId, Receiver receiver, PairFn &&callback) const;
    void check(std::function<void(Category, bool)> &&callback) const;
    void check(Receiver receiver, std::function<void(Category, bool)> &&callback) const;
    void checkGroup(const QString &groupId, std::function<void(Group, bool)> &&callback) const;
    void checkGroup(const QString &groupId, Receiver receiver, std::function<void(Group, bool)> &&callback) const;
    void checkItem(const QString &itemId, std::function<void(Item, bool)> &&callback) const;
    void checkItem(const QString &itemId, Receiver receiver, std::function<void(Item, bool)> &&callback) const;
    void addCustomItem(const QString &groupId, Item item, PairFn &&callback) const;
    void addCustomItem(const QString &groupId, Item item, Receiver receiver, PairFn &&callback) const;
    void addCustomItem(const QString &groupId, const Attrs &groupAttrs, const Attrs &groupCustomAttrs, Item item,
                       PairFn &&callback) const;
    void addCustomItem(const QString &groupId, const Attrs &groupAttrs, const Attrs &groupCustomAttrs, Item item,
                       Receiver receiver, PairFn &&callback) const;
    void addCustomItem(const QString &groupId, const QString &itemId, const Attrs &itemAttrs,
                       const Attrs &itemCustomAttrs, PairFn &&callback) const;
    void addCustomItem(const QString &groupId, const QString &itemId, const Attrs &itemAttrs,
                       const Attrs &itemCustomAttrs, Receiver receiver, PairFn &&callback) const;
    void addCustomItem(const QString &groupId, const Attrs &groupAttrs, const Attrs &groupCustomAttrs,
                       const QString &itemId, const Attrs &itemAttrs, const Attrs &itemCustomAttrs,
                       PairFn &&callback) const;
    void addCustomItem(const QString &groupId, const Attrs &groupAttrs, const Attrs &groupCustomAttrs,
                       const QString &itemId, const Attrs &itemAttrs, const Attrs &itemCustomAttrs, Receiver receiver,
                       PairFn &&callback) const;
    void getUsedItems(const QString &key, std::function<void(const QList<Item> &)> &&callback) const;
    void getUsedItems(const QString &key, Receiver receiver, std::function<void(const QList<Item> &)> &&callback) const;
    void listenUsedItems(const QString &key,
                         std::function<void(const QString &, const QList<Item> &)> &&listener) const;
};

} // namespace vex::rsm

VEX_ASSETS_END_EXPORTS
