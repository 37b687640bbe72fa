// Checks that the files of a category, a group or an item are still intact.

#include "rsm-resource-manager.h"

#include <liblog.h>

namespace vex::rsm {

namespace {

using CategoryItemPtr = ResourceManager::CategoryItemPtr;

// Any state other than Ok becomes false, so callers learn that the group failed but not how. This
// runs the group's own check alone; the loop over a group's items is in CategoryItem::check().
bool testGroup(ResourceManager *manager, ICategory *object, const CategoryItemPtr &record, const Group &group)
{
    return record->checkGroup(manager, object, group.impl(), false) == State::Ok;
}

bool testItem(ResourceManager *manager, ICategory *object, const CategoryItemPtr &record, const Item &item)
{
    return record->checkItem(manager, object, item.impl(), false) == State::Ok;
}

// A record whose description is not loaded passes, because check() returns Ok before it looks at
// any group.
bool walk(ResourceManager *manager, ICategory *object, const CategoryItemPtr &record)
{
    return record->check(manager, object, false) == State::Ok;
}

// Wraps fn so that the answer goes to receiver through vex_async_call. Handle, flag and fn are
// captured by value, since that call may run after the wrapper has returned. With an empty fn the
// call is still made and does nothing.
template <typename Handle>
std::function<void(Handle, bool)> toReceiver(Receiver receiver, std::function<void(Handle, bool)> fn)
{
    return [receiver, fn](Handle handle, bool ok) {
        vex_async_call(receiver, [handle, ok, fn] {
            if (fn)
                fn(handle, ok);
        });
    };
}

} // namespace

// Goes through each group followed by its own items, then the items listed at the top. With group
// A holding 1 and 2, group B holding 3 and top item 4, the order is A, 1, 2, B, 3, 4; if 2 fails,
// its state is returned and B, 3 and 4 are not looked at.
State ResourceManager::CategoryItem::check(ResourceManager *manager, const ICategory *object, bool forDownload)
{
    // Listed but its description not loaded yet: there is nothing downloaded to find wrong.
    if (!category)
        return State::Ok;
    const Category content(category);
    // The walk ends at the first failure. A listed id without its group or item fails.
    for (const Group &group : content.groups()) {
        const State groupState = group ? checkGroup(manager, object, group.impl(), forDownload) : State::Failed;
        if (groupState != State::Ok)
            return groupState;
        for (const Item &item : group.items()) {
            const State itemState = item ? checkItem(manager, object, item.impl(), forDownload) : State::Failed;
            if (itemState != State::Ok)
                return itemState;
        }
    }
    for (const Item &item : content.items()) {
        if (!item)
            continue; // listed at the top but left out when the catalogue was read
        const State itemState = checkItem(manager, object, item.impl(), forDownload);
        if (itemState != State::Ok)
            return itemState;
    }
    return State::Ok;
}

// The callback writes into a local by reference, so syncFindCategory has to run it before
// returning. A category that is not found keeps the initial answer, an empty handle with false.
// One found without a loaded description gives an empty handle with true, so the flag tells the
// two apart.
std::pair<Category, bool> ResourceManager::checkCategory(const QString &categoryId) const
{
    std::pair<Category, bool> answer{Category(), false};
    syncFindCategory(categoryId, [this, &answer](ICategory *object, const CategoryItemPtr &record) {
        // The record's checks take a non-const manager, hence the cast in these const methods.
        if (object && record)
            answer = {Category(record->category), walk(const_cast<ResourceManager *>(this), object, record)};
    });
    return answer;
}

// callback is captured by copy because the search may finish after this method has returned. A
// category that was not found is reported too, as an empty handle with false.
void ResourceManager::checkCategory(const QString &categoryId, std::function<void(Category, bool)> &&callback) const
{
    asyncFindCategory(categoryId, [this, callback](ICategory *object, const CategoryItemPtr &record) {
        const bool found = object && record;
        const Category category = found ? Category(record->category) : Category();
        const bool ok = found && walk(const_cast<ResourceManager *>(this), object, record);
        if (callback)
            callback(category, ok);
    });
}

void ResourceManager::checkCategory(const QString &categoryId, Receiver receiver,
                                    std::function<void(Category, bool)> &&callback) const
{
    checkCategory(categoryId, toReceiver<Category>(receiver, std::move(callback)));
}

std::pair<Group, bool> ResourceManager::checkGroup(const QString &categoryId, const QString &groupId) const
{
    std::pair<Group, bool> answer{Group(), false};
    syncFindGroup(categoryId, groupId, [this, &answer](ICategory *object, const CategoryItemPtr &record, Group group) {
        // Only group is tested, so a non-empty group has to come with its object and record.
        if (group)
            answer = {group, testGroup(const_cast<ResourceManager *>(this), object, record, group)};
    });
    return answer;
}

void ResourceManager::checkGroup(const QString &categoryId, const QString &groupId,
                                 std::function<void(Group, bool)> &&callback) const
{
    asyncFindGroup(categoryId, groupId,
                   [this, callback](ICategory *object, const CategoryItemPtr &record, Group group) {
                       const bool ok = group && testGroup(const_cast<ResourceManager *>(this), object, record, group);
                       if (callback)
                           callback(group, ok);
                   });
}

void ResourceManager::checkGroup(const QString &categoryId, const QString &groupId, Receiver receiver,
                                 std::function<void(Group, bool)> &&callback) const
{
    checkGroup(categoryId, groupId, toReceiver<Group>(receiver, std::move(callback)));
}

// Searches for the category alone and takes the item from it, so no group has to be named. A
// missing category, a description not loaded and an unknown id all give an empty item with false;
// checkCategory() differs, as it passes a category without a description.
std::pair<Item, bool> ResourceManager::checkItem(const QString &categoryId, const QString &itemId) const
{
    std::pair<Item, bool> answer{Item(), false};
    syncFindCategory(categoryId, [this, &answer, itemId](ICategory *object, const CategoryItemPtr &record) {
        const Item item = object && record && record->category ? Category(record->category).getItem(itemId) : Item();
        if (item)
            answer = {item, testItem(const_cast<ResourceManager *>(this), object, record, item)};
    });
    return answer;
}

void ResourceManager::checkItem(const QString &categoryId, const QString &itemId,
                                std::function<void(Item, bool)> &&callback) const
{
    asyncFindCategory(categoryId, [this, callback, itemId](ICategory *object, const CategoryItemPtr &record) {
        const Item item = object && record && record->category ? Category(record->category).getItem(itemId) : Item();
        const bool ok = item && testItem(const_cast<ResourceManager *>(this), object, record, item);
        if (callback)
            callback(item, ok);
    });
}

void ResourceManager::checkItem(const QString &categoryId, const QString &itemId, Receiver receiver,
                                std::function<void(Item, bool)> &&callback) const
{
    checkItem(categoryId, itemId, toReceiver<Item>(receiver, std::move(callback)));
}

} // namespace vex::rsm
