#pragma once

// The resource manager: the registry of categories, their records and the
// queries, all answered on the manager's own thread.

#include "vex-rsm-category.h"

#include <vex-async.h>

#include <functional>

#include "vex-assets-export.h"

VEX_ASSETS_BEGIN_EXPORTS

namespace vex::rsm {

template <typename R> using AnswerFn = std::function<void(R)>;
using GroupItemFn = std::function<void(Group, Item)>;
using Receiver = vex::QObjectPtr<QObject>;

class IResourceManager
{
public:
    virtual ~IResourceManager() = default;

    virtual const char *moduleName(const QByteArray &categoryId) const = 0;
    virtual void registerCategory(ICategory *category) = 0;
    virtual void unregisterCategory(ICategory *category) = 0;
    virtual void downloadCategory(const QString &categoryId) = 0;
    virtual void downloadCategoryGroup(const QString &categoryId, const QString &groupId) = 0;
    virtual void downloadCategoryItem(const QString &categoryId, const QString &itemId) = 0;
    virtual State getJsonState(const QString &categoryId) const = 0;
    virtual State getCategoryState(const QString &categoryId) const = 0;
    virtual State getGroupState(const QString &categoryId, const QString &groupId) const = 0;
    virtual State getItemState(const QString &categoryId, const QString &itemId) const = 0;

    virtual Category getCategory(const QString &categoryId) const = 0;
    virtual void getCategory(const QString &categoryId, AnswerFn<Category> &&callback) const = 0;
    virtual void getCategory(const QString &categoryId, Receiver receiver, AnswerFn<Category> &&callback) const = 0;
    virtual QList<Group> getGroups(const QString &categoryId) const = 0;
    virtual void getGroups(const QString &categoryId, AnswerFn<const QList<Group> &> &&callback) const = 0;
    virtual void getGroups(const QString &categoryId, Receiver receiver,
                           AnswerFn<const QList<Group> &> &&callback) const = 0;
    virtual QList<Item> getItems(const QString &categoryId) const = 0;
    virtual void getItems(const QString &categoryId, AnswerFn<const QList<Item> &> &&callback) const = 0;
    virtual void getItems(const QString &categoryId, Receiver receiver,
                          AnswerFn<const QList<Item> &> &&callback) const = 0;
    virtual Group getGroup(const QString &categoryId, const QString &groupId) const = 0;
    virtual void getGroup(const QString &categoryId, const QString &groupId, AnswerFn<Group> &&callback) const = 0;
    virtual void getGroup(const QString &categoryId, const QString &groupId, Receiver receiver,
                          AnswerFn<Group> &&callback) const = 0;
    virtual std::pair<Group, Item> getGroupItem(const QString &categoryId, const QString &groupId,
                                                const QString &itemId) const = 0;
    virtual void getGroupItem(const QString &categoryId, const QString &groupId, const QString &itemId,
                              GroupItemFn &&callback) const = 0;
    virtual void getGroupItem(const QString &categoryId, const QString &groupId, const QString &itemId,
                              Receiver receiver, GroupItemFn &&callback) const = 0;
    virtual Item getItem(const QString &categoryId, const QString &itemId) const = 0;
    virtual void getItem(const QString &categoryId, const QString &itemId, AnswerFn<Item> &&callback) const = 0;
    virtual void getItem(const QString &categoryId, const QString &itemId, Receiver receiver,
                         AnswerFn<Item> &&callback) const = 0;
    virtual Group getGroup(const QString &categoryId, const UniqueId &uniqueId) const = 0;
    virtual void getGroup(const QString &categoryId, const UniqueId &uniqueId, AnswerFn<Group> &&callback) const = 0;
    virtual void getGroup(const QString &categoryId, const UniqueId &uniqueId, Receiver receiver,
                          AnswerFn<Group> &&callback) const = 0;
    virtual Item getItem(const QString &categoryId, const UniqueId &uniqueId) const = 0;
    virtual void getItem(const QString &categoryId, const UniqueId &uniqueId, AnswerFn<Item> &&callback) const = 0;
    virtual void getItem(const QString &categoryId, const UniqueId &uniqueId, Receiver receiver,
                         AnswerFn<Item> &&callback) const = 0;

    // Whether the downloaded files are intact; a category whose description is not loaded fails.
    virtual std::pair<Category, bool> checkCategory(const QString &categoryId) const = 0;
    virtual void checkCategory(const QString &categoryId, std::function<void(Category, bool)> &&callback) const = 0;
    virtual void checkCategory(const QString &categoryId, Receiver receiver,
                               std::function<void(Category, bool)> &&callback) const = 0;
    virtual std::pair<Group, bool> checkGroup(const QString &categoryId, const QString &groupId) const = 0;
    virtual void checkGroup(const QString &categoryId, const QString &groupId,
                            std::function<void(Group, bool)> &&callback) const = 0;
    virtual void checkGroup(const QString &categoryId, const QString &groupId, Receiver receiver,
                            std::function<void(Group, bool)> &&callback) const = 0;
    virtual std::pair<Item, bool> checkItem(const QString &categoryId, const QString &itemId) const = 0;
    virtual void checkItem(const QString &categoryId, const QString &itemId,
                           std::function<void(Item, bool)> &&callback) const = 0;
    virtual void checkItem(const QString &categoryId, const QString &itemId, Receiver receiver,
                           std::function<void(Item, bool)> &&callback) const = 0;

    // Recently used items per list key, newest first; the flag queues the change.
    virtual void useItem(const QString &categoryId, const QString &key, Item item, bool async) = 0;
    virtual QList<Item> getUsedItems(const QString &categoryId, const QString &key) const = 0;
    virtual void getUsedItems(const QString &categoryId, const QString &key,
                              AnswerFn<const QList<Item> &> &&callback) const = 0;
    virtual void getUsedItems(const QString &categoryId, const QString &key, Receiver receiver,
                              AnswerFn<const QList<Item> &> &&callback) const = 0;
    virtual void listenUsedItems(const QString &categoryId, const QString &key,
                                 std::function<void(const QString &, const QList<Item> &)> &&listener) const = 0;
    virtual void removeUsedItem(const QString &categoryId, const QString &key, Item item, bool async) = 0;
    virtual void removeAllUsedItems(const QString &categoryId, const QString &key, bool async) = 0;
    virtual void removeAllUsedItems(const QString &categoryId, bool async) = 0;

    // Custom groups and items. An add answers the group and the item, both empty when it failed.
    virtual std::pair<Group, Item> addCustomItem(const QString &categoryId, const QString &groupId, Item item) = 0;
    virtual void addCustomItem(const QString &categoryId, const QString &groupId, Item item,
                               GroupItemFn &&callback) = 0;
    virtual void addCustomItem(const QString &categoryId, const QString &groupId, Item item, Receiver receiver,
                               GroupItemFn &&callback) = 0;
    virtual std::pair<Group, Item> addCustomItem(const QString &categoryId, const QString &groupId,
                                                 const Attrs &groupAttrs, const Attrs &groupCustomAttrs, Item item) = 0;
    virtual void addCustomItem(const QString &categoryId, const QString &groupId, const Attrs &groupAttrs,
                               const Attrs &groupCustomAttrs, Item item, GroupItemFn &&callback) = 0;
    virtual void addCustomItem(const QString &categoryId, const QString &groupId, const Attrs &groupAttrs,
                               const Attrs &groupCustomAttrs, Item item, Receiver receiver, GroupItemFn &&callback) = 0;
    virtual std::pair<Group, Item> addCustomItem(const QString &categoryId, const QString &groupId,
                                                 const QString &itemId, const Attrs &itemAttrs,
                                                 const Attrs &itemCustomAttrs) = 0;
    virtual void addCustomItem(const QString &categoryId, const QString &groupId, const QString &itemId,
                               const Attrs &itemAttrs, const Attrs &itemCustomAttrs, GroupItemFn &&callback) = 0;
    virtual void addCustomItem(const QString &categoryId, const QString &groupId, const QString &itemId,
                               const Attrs &itemAttrs, const Attrs &itemCustomAttrs, Receiver receiver,
                               GroupItemFn &&callback) = 0;
    virtual std::pair<Group, Item> addCustomItem(const QString &categoryId, const QString &groupId,
                                                 const Attrs &groupAttrs, const Attrs &groupCustomAttrs,
                                                 const QString &itemId, const Attrs &itemAttrs,
                                                 const Attrs &itemCustomAttrs) = 0;
    virtual void addCustomItem(const QString &categoryId, const QString &groupId, const Attrs &groupAttrs,
                               const Attrs &groupCustomAttrs, const QString &itemId, const Attrs &itemAttrs,
                               const Attrs &itemCustomAttrs, GroupItemFn &&callback) = 0;
    virtual void addCustomItem(const QString &categoryId, const QString &groupId, const Attrs &groupAttrs,
                               const Attrs &groupCustomAttrs, const QString &itemId, const Attrs &itemAttrs,
                               const Attrs &itemCustomAttrs, Receiver receiver, GroupItemFn &&callback) = 0;
    virtual void removeCustomItems(const QString &categoryId, const QString &groupId, bool async) = 0;
    virtual void removeCustomItem(const QString &categoryId, const QString &groupId, const QString &itemId,
                                  bool async) = 0;
    virtual void removeCustomItem(const QString &categoryId, const QString &itemId, bool async) = 0;
};

IResourceManager *getResourceManager();

// Starts the manager's thread after loading the download states; stops it and saves them.
void startup();
void cleanup();

// Downloads the category list and every registered category, then calls done once.
void downloadAll(const std::function<void()> &done);
QString getItemPath(const QString &categoryId, const UniqueId &uniqueId, const QString &fileName);

// Registers the category object of a feature module while the program loads.
template <typename T> class ICategoryImplRegister : public T
{
public:
    ICategoryImplRegister() { getResourceManager()->registerCategory(this); }
};

inline constexpr const char *CATEGORY_DOT_JSON = "category.json";
inline constexpr const char *DOWNLOAD_ALL = "downloadAll";
inline constexpr const char *DOWNLOAD_CATEGORY = "downloadCategory/";
inline constexpr const char *DOWNLOAD_CATEGORY_GROUP = "downloadCategoryGroup/";
inline constexpr const char *DOWNLOAD_CATEGORY_ITEM = "downloadCategoryItem/";

// A value of the deployment settings, read each time it is used (empty when not set).
class ConfigValue
{
public:
    constexpr explicit ConfigValue(const char *path) : m_path(path) {}
    QString toString() const;
    QByteArray toByteArray() const;
    operator QString() const { return toString(); }

private:
    const char *m_path;
};

// The API gateway's base URLs and URL-signing keys, development and production.
inline constexpr ConfigValue VEXIL_HOST_DEV{"hosts.gatewayDev"};
inline constexpr ConfigValue VEXIL_HOST_REAL{"hosts.gateway"};
inline constexpr ConfigValue VEXIL_PC_HMAC_KEY_DEV{"keys.gatewayHmacKeyDev"};
inline constexpr ConfigValue VEXIL_PC_HMAC_KEY_REAL{"keys.gatewayHmacKey"};
inline constexpr const char *VEXIL_SYNC_GATEWAY_DEV = "/vexil_pc/sync-api";
inline constexpr const char *VEXIL_SYNC_GATEWAY_REAL = "/vexil_pc/vexil-sync-api";

} // namespace vex::rsm

VEX_ASSETS_END_EXPORTS
