#pragma once

// The resource data model: categories, groups and items as shared handles.

#include "vex-rsm-download.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QReadWriteLock>
#include <QUrl>

#include <memory>
#include <optional>

#include "vex-assets-export.h"

VEX_ASSETS_BEGIN_EXPORTS

namespace vex::rsm {

class CategoryImpl;
class GroupImpl;
class ItemImpl;
class Group;
class Item;

using Attrs = QHash<QString, QVariant>;

// Custom attributes are written on the manager's thread while windows read them on the
// main thread: every access to a group's or an item's customAttrs holds this lock.
QReadWriteLock &customAttrsLock();

class GroupImpl
{
public:
    GroupImpl(const QString &groupId, const Attrs &attrs, bool custom);

    bool custom = false;
    bool persistent = false;
    QString uniqueId;
    QString groupId;
    QString dir;
    Attrs attrs;
    Attrs customAttrs;
    QList<UrlAndHowSave> urlAndHowSaves;
    QStringList itemIds;
    std::weak_ptr<CategoryImpl> category;
    QByteArray logId;

    // Puts an item id into the group's order: appended for a negative or too large index;
    // an id already listed stays where it is.
    void insertItem(long long index, const QString &itemId);
};

class ItemImpl
{
public:
    ItemImpl(int version, const QString &itemId, const Attrs &attrs, bool custom);

    bool custom = false;
    bool persistent = false;
    int version = 0;
    QString uniqueId;
    QString itemId;
    QString dir;
    Attrs attrs;
    Attrs customAttrs;
    QList<UrlAndHowSave> urlAndHowSaves;
    QStringList groupIds;
    std::weak_ptr<CategoryImpl> category;
    QByteArray logId;

    // The address kept in the attributes at the path of names (nested maps key by key),
    // read tolerantly; empty when the attributes hold nothing there.
    std::optional<QUrl> url(const QStringList &names) const;
};

class CategoryImpl
{
public:
    CategoryImpl(int version, const QString &categoryId, const QJsonObject &json);

    int version = 0;
    QString categoryId;
    QStringList groupIds;
    QStringList itemIds;
    QByteArray logId;
    QJsonObject json;
    QMap<QString, std::shared_ptr<GroupImpl>> groupMap;
    QMap<QString, std::shared_ptr<ItemImpl>> itemMap;

    // Puts a group id into the display order: appended for a negative or too large position.
    void insertGroup(qint64 position, const QString &groupId);
    std::shared_ptr<GroupImpl> findGroup(const QString &uniqueId) const;
    std::shared_ptr<ItemImpl> findItem(const QString &uniqueId) const;
};

class Category
{
public:
    Category() = default;
    Category(std::nullptr_t) {}
    Category(const std::shared_ptr<CategoryImpl> &impl) : d(impl) {}
    explicit operator bool() const { return bool(d); }
    CategoryImpl *operator->() const { return d.get(); }
    const std::shared_ptr<CategoryImpl> &impl() const { return d; }

    QString categoryId() const;
    int version() const;
    const QJsonObject &json() const;
    QList<Group> groups() const;
    QList<Item> items() const;
    Group getGroup(const QString &groupId) const;
    Item getItem(const QString &itemId) const;
    Group getGroup(const UniqueId &uniqueId) const;
    Item getItem(const UniqueId &uniqueId) const;

private:
    std::shared_ptr<CategoryImpl> d;
};

// What groups and items share.
template <typename Impl> class ResourceHandle
{
public:
    ResourceHandle() = default;
    ResourceHandle(std::nullptr_t) {}
    ResourceHandle(const std::shared_ptr<Impl> &impl) : d(impl) {}
    explicit operator bool() const { return bool(d); }
    Impl *operator->() const { return d.get(); }
    const std::shared_ptr<Impl> &impl() const { return d; }

    bool isCustom() const { return d->custom; }
    QString dir() const { return d->dir; }
    QString filePath(const QString &name) const;
    QVariant attr(const QString &key, const QVariant &defaultValue = QVariant()) const;
    QVariant attr(const QStringList &path, const QVariant &defaultValue = QVariant()) const;
    QVariant customAttr(const QString &key, const QVariant &defaultValue = QVariant()) const;
    void setCustomAttr(const QString &key, const QVariant &value) const;
    Attrs customAttrs() const;
    QString uniqueId() const { return d->uniqueId; }
    bool isUniqueId(const UniqueId &id) const { return d->uniqueId == id.id; }
    void setUniqueId(const QString &id) const { d->uniqueId = id; }
    void setUniqueId(const UniqueId &id) const { d->uniqueId = id.id; }
    QList<UrlAndHowSave> urlAndHowSaves() const { return d->urlAndHowSaves; }
    size_t fileCount() const { return size_t(d->urlAndHowSaves.size()); }
    QString file(unsigned index) const;
    QString file(const QStringList &names) const;
    QString file(const QString &names) const;

protected:
    std::shared_ptr<Impl> d;
};

class Group : public ResourceHandle<GroupImpl>
{
public:
    using ResourceHandle::ResourceHandle;
    QString groupId() const { return d->groupId; }
    State state() const;
    int itemCount() const { return int(d->itemIds.size()); }
    Item item(const QString &itemId) const;
    QList<Item> items() const;
};

class Item : public ResourceHandle<ItemImpl>
{
public:
    using ResourceHandle::ResourceHandle;
    QString itemId() const { return d->itemId; }
    int version() const { return d->version; }
    State state() const;
    QList<Group> groups() const;
    bool operator==(const Item &other) const { return d == other.d; }
    bool operator!=(const Item &other) const { return d != other.d; }
};

} // namespace vex::rsm

VEX_ASSETS_END_EXPORTS
