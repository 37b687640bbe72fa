/*
 * Keeps the records of resource categories and answers questions about their contents and states.
 * Queries run as tasks on one worker thread, so they read the records there without a lock of
 * their own. Most come in three forms: one waits for the answer, one calls back on the worker, and
 * one passes the answer on to a receiver's thread. The worker exists between start() and
 * cleanup(); outside that span tasks are dropped, so waiting calls return their preset answer and
 * callbacks are not called.
 */
#include "rsm-resource-manager.h"

#include "vex-rsm-paths.h"

#include <liblog.h>

namespace vex::rsm {

namespace {

// Registers the library's start and stop with the application object's lists.
struct Initializer
{
    Initializer()
    {
        vex_qapp_construct_add_cb([] { startup(); });
        vex_qapp_deconstruct_add_cb([] { cleanup(); });
    }
};
// The constructor runs during static initialization and only adds the two callbacks; the start
// itself happens when the application object calls them.
const Initializer s_initializer;

} // namespace

// Missing or mistyped fields become 0 or an empty string instead of an error. logId is built from
// the member categoryId, so categoryId must stay declared before it in the class.
ResourceManager::CategoryItem::CategoryItem(const QJsonObject &entry)
    : version(entry.value(QLatin1String("version")).toInt(0)),
      categoryId(entry.value(QLatin1String("categoryId")).toString()),
      categoryUniqueKey(entry.value(QLatin1String("categoryUniqueKey")).toString()),
      resourceUrl(entry.value(QLatin1String("resourceUrl")).toString()),
      fallbackUrl(entry.value(QLatin1String("fallbackUrl")).toString()), logId(categoryId.toUtf8())
{
}

// Setting category is what turns getJsonState() from Downloading to Ok and makes cleanup() save
// this record. It is in place before the loaders run.
void ResourceManager::CategoryItem::setCategory(ResourceManager *manager, ICategory *object,
                                                const std::shared_ptr<CategoryImpl> &impl)
{
    category = impl;
    loadCustomItems(manager, object);
    loadCustomGroups(manager, object);
    loadGroupStates();
    loadItemStates();
    loadUsedItems();
}

ResourceManager *ResourceManager::instance()
{
    static ResourceManager manager;
    return &manager;
}

IResourceManager *getResourceManager()
{
    return ResourceManager::instance();
}

void startup()
{
    Downloader::instance()->initialize();
    ResourceManager::instance()->start();
}

// The downloader is shut down first, because the manager's cleanup drops the waiting contexts on
// the footing that no download can still end.
void cleanup()
{
    Downloader::instance()->cleanup();
    ResourceManager::instance()->cleanup();
}

// A repeated call keeps the running worker. After cleanup() the pointer is null again, so a new
// start is possible.
void ResourceManager::start()
{
    if (!m_worker)
        m_worker = new http::ExclusiveWorker;
}

// Must run on a thread other than the worker, which it waits for and deletes. Once the worker has
// ended, the maps can be used directly from here.
void ResourceManager::cleanup()
{
    if (m_worker) {
        m_worker->quitAndWait();
        delete m_worker;
        m_worker = nullptr;
    }
    for (const CategoryItemPtr &record : m_categoryItems) {
        // States are loaded in setCategory(), together with category. Saving a record without it
        // would write out states that were never loaded.
        if (record->category) {
            record->saveGroupStates();
            record->saveItemStates();
            record->saveUsedItems();
        }
    }
    m_categories.clear();
    m_categoryItems.clear();
    m_keyStates.clear();
    // Contexts still waiting belong to downloads that can no longer end.
    DownloadingContext::forgetAll();
}

// On the worker the task runs at once, since waiting for its own queue would block forever. This
// also lets callbacks on the worker use the waiting getters. Without a worker the task is skipped,
// which is why the getters preset their answer.
void ResourceManager::syncCall(const std::function<void()> &task) const
{
    if (m_worker && QThread::currentThread() == m_worker) {
        task();
        return;
    }
    if (!m_worker)
        return;
    m_worker->syncCall(task);
}

// On the worker the task runs before this call returns, so a callback can fire inside the getter
// that was given it. From other threads it runs later, so the task must capture by value and not
// refer to the caller's locals.
void ResourceManager::asyncCall(const std::function<void()> &task) const
{
    if (m_worker && QThread::currentThread() == m_worker) {
        task();
        return;
    }
    if (!m_worker)
        return;
    m_worker->asyncCall(task);
}

// For the id "fonts" this gives "libasset-fonts". The pointer refers to the stored array, so
// entries must not be erased or changed while callers may hold it.
const char *ResourceManager::moduleName(const QByteArray &categoryId) const
{
    {
        QReadLocker reader(&m_moduleNameLock);
        const auto found = m_moduleNames.find(categoryId);
        if (found != m_moduleNames.end())
            return found->second.constData();
    }
    QWriteLocker writer(&m_moduleNameLock);
    // Another thread may have added the entry between the two locks. try_emplace then keeps the
    // existing one, so pointers already handed out stay valid.
    auto [entry, inserted] = m_moduleNames.try_emplace(categoryId, QByteArray("libasset-") + categoryId);
    Q_UNUSED(inserted);
    return entry->second.constData();
}

// The map stores a bare pointer and does not own it: the object has to live until it is
// unregistered. A second object with the same id replaces the first.
void ResourceManager::registerCategory(ICategory *category)
{
    if (category)
        m_categories.insert(category->categoryId(this), category);
}

// Removal goes by id, so it drops whichever object is registered under it, even if that is not the
// one passed.
void ResourceManager::unregisterCategory(ICategory *category)
{
    if (category)
        m_categories.remove(category->categoryId(this));
}

// Claims the key: true means that the caller should start the download, false that one is already
// under way. A key in state Ok or Failed can be claimed again. The map is used directly here, so
// the call belongs on the worker, where nothing can come between the test and the insert.
bool ResourceManager::startDownload(const QString &key)
{
    if (m_keyStates.value(key, State::Initial) == State::Downloading)
        return false;
    m_keyStates.insert(key, State::Downloading);
    return true;
}

// From another thread this returns before the state is stored.
void ResourceManager::setState(const QString &key, State state)
{
    asyncCall([this, key, state] { m_keyStates.insert(key, state); });
}

// Initial stands for an unknown key, and also for a manager that isn't running.
State ResourceManager::getKeyState(const QString &key) const
{
    State answer = State::Initial;
    syncCall([&] { answer = m_keyStates.value(key, State::Initial); });
    return answer;
}

// ---- state getters -------------------------------------------------------------

namespace {

// An id without an entry counts as Failed, not as Initial.
State stateOf(const QMap<QString, ResourceManager::CategoryItem::CigiStatePtr> &states, const QString &id)
{
    const auto found = states.value(id);
    return found ? found->state : State::Failed;
}

} // namespace

// A record without a loaded category reads as Downloading; only an unknown category id, or a
// stopped manager, gives Failed.
State ResourceManager::getJsonState(const QString &categoryId) const
{
    State answer = State::Failed;
    syncCall([&] {
        const CategoryItemPtr record = m_categoryItems.value(categoryId);
        if (record)
            answer = record->category ? State::Ok : State::Downloading;
    });
    return answer;
}

// The category id itself serves as the key in m_keyStates. A key not seen yet gives Failed here,
// where getKeyState() would give Initial.
State ResourceManager::getCategoryState(const QString &categoryId) const
{
    State answer = State::Failed;
    syncCall([&] {
        const CategoryItemPtr record = m_categoryItems.value(categoryId);
        if (record)
            answer = m_keyStates.value(record->categoryId, State::Failed);
    });
    return answer;
}

State ResourceManager::getItemState(const QString &categoryId, const QString &itemId) const
{
    State answer = State::Failed;
    syncCall([&] {
        const CategoryItemPtr record = m_categoryItems.value(categoryId);
        if (record)
            answer = stateOf(record->itemStates, itemId);
    });
    return answer;
}

// Combines the group's own state g with the state f of its items. With g Ok, items Ok and Ok give
// Ok, Ok and Failed give Failed, and Failed and Downloading give Downloading.
State ResourceManager::getGroupState(const QString &categoryId, const QString &groupId) const
{
    State answer = State::Failed;
    syncCall([&] {
        const CategoryItemPtr record = m_categoryItems.value(categoryId);
        if (!record)
            return;
        const State g = stateOf(record->groupStates, groupId);
        // Until the group's own download has ended, the items have no say.
        if (g == State::Initial || g == State::Downloading) {
            answer = g;
            return;
        }
        State f = State::Failed;
        const Group group = record->category ? Category(record->category).getGroup(groupId) : Group();
        if (group) {
            // Stays true for a group with no items, so such a group is judged by its own state
            // alone.
            bool allOk = true;
            f = State::Ok;
            for (const Item &item : group.items()) {
                // A listed id without an item counts as not downloaded.
                const State s = item ? stateOf(record->itemStates, item.itemId()) : State::Failed;
                // Downloading outranks a failure, so the loop stops here but runs on past a failed
                // item, as a later one may still be loading.
                if (s == State::Downloading) {
                    f = State::Downloading;
                    break;
                }
                allOk = allOk && s == State::Ok;
            }
            if (f != State::Downloading)
                f = allOk ? State::Ok : State::Failed;
        }
        // An item still loading also hides a Failed state of the group itself.
        if (f == State::Downloading)
            answer = State::Downloading;
        else
            answer = (g == State::Ok && f == State::Ok) ? State::Ok : State::Failed;
    });
    return answer;
}

// ---- finders and queries -----------------------------------------------------

void ResourceManager::findCategory(bool async, const QString &categoryId, FindFn callback) const
{
    // Captures by value because in the async case the task outlives this call. The callback runs
    // even if nothing was found, with null for the object, the record or both, so it has to test
    // them.
    auto task = [this, categoryId, callback] {
        ICategory *object = m_categories.value(categoryId);
        const CategoryItemPtr record = m_categoryItems.value(categoryId);
        if (callback)
            callback(object, record);
    };
    async ? asyncCall(task) : syncCall(task);
}

void ResourceManager::asyncFindCategory(const QString &categoryId, FindFn callback) const
{
    findCategory(true, categoryId, std::move(callback));
}

void ResourceManager::syncFindCategory(const QString &categoryId, FindFn callback) const
{
    findCategory(false, categoryId, std::move(callback));
}

// The callback gets an empty group unless the category is registered, has a record and has its
// JSON loaded.
void ResourceManager::findGroup(bool async, const QString &categoryId, const QString &groupId,
                                FindGroupFn callback) const
{
    findCategory(async, categoryId, [groupId, callback](ICategory *object, const CategoryItemPtr &record) {
        Group group;
        if (object && record && record->category)
            group = Category(record->category).getGroup(groupId);
        if (callback)
            callback(object, record, group);
    });
}

void ResourceManager::asyncFindGroup(const QString &categoryId, const QString &groupId, FindGroupFn callback) const
{
    findGroup(true, categoryId, groupId, std::move(callback));
}

void ResourceManager::syncFindGroup(const QString &categoryId, const QString &groupId, FindGroupFn callback) const
{
    findGroup(false, categoryId, groupId, std::move(callback));
}

// Compute runs only on a loaded category that is also registered; otherwise the callback gets a
// default answer, such as an empty list or handle. R may be a const reference, so the answer is
// kept in a decayed local, valid only during the callback.
template <typename R, typename Compute>
void ResourceManager::answerCategory(bool async, const QString &categoryId, Compute compute, AnswerFn<R> callback) const
{
    findCategory(async, categoryId, [compute, callback](ICategory *object, const CategoryItemPtr &record) {
        std::decay_t<R> answer{};
        if (object && record && record->category)
            answer = compute(Category(record->category));
        if (callback)
            callback(answer);
    });
}

// Like answerCategory(), but compute also needs a group that was found, so it can use the handle
// untested.
template <typename R, typename Compute>
void ResourceManager::answerGroup(bool async, const QString &categoryId, const QString &groupId, Compute compute,
                                  AnswerFn<R> callback) const
{
    findGroup(async, categoryId, groupId,
              [compute, callback](ICategory *object, const CategoryItemPtr &record, Group group) {
                  std::decay_t<R> answer{};
                  if (object && record && record->category && group)
                      answer = compute(group);
                  if (callback)
                      callback(answer);
              });
}

namespace {

// The receiver form: always queued to the receiver's thread, only while it lives.
template <typename R> AnswerFn<R> toReceiver(Receiver receiver, AnswerFn<R> callback)
{
    return [receiver, callback](R answer) {
        // The answer may refer to a local of answerCategory(), gone by the time the receiver's
        // thread runs the lambda, so it is copied first on the worker.
        std::decay_t<R> copy = answer;
        vex_async_call(receiver, [copy, callback] {
            if (callback)
                callback(copy);
        });
    };
}

} // namespace

// Looks at the record alone: a category whose object was unregistered is still returned here,
// while getGroups() and getItems() give empty lists for it.
Category ResourceManager::getCategory(const QString &categoryId) const
{
    Category answer;
    syncCall([&] {
        const CategoryItemPtr record = m_categoryItems.value(categoryId);
        if (record)
            answer = Category(record->category);
    });
    return answer;
}

// The callback runs on the worker, so slow work in it holds up the other queries. It gets an empty
// Category if there is no record or no loaded JSON.
void ResourceManager::getCategory(const QString &categoryId, AnswerFn<Category> &&callback) const
{
    asyncCall([this, categoryId, callback = std::move(callback)] {
        const CategoryItemPtr record = m_categoryItems.value(categoryId);
        const Category answer = record ? Category(record->category) : Category();
        if (callback)
            callback(answer);
    });
}

// The lookup still happens on the worker; only the finished answer is queued to the receiver.
void ResourceManager::getCategory(const QString &categoryId, Receiver receiver, AnswerFn<Category> &&callback) const
{
    getCategory(categoryId, toReceiver<Category>(receiver, std::move(callback)));
}

QList<Group> ResourceManager::getGroups(const QString &categoryId) const
{
    QList<Group> result;
    // Writing to result by reference works because the non-async form returns only after the
    // callback is done.
    answerCategory<const QList<Group> &>(
        false, categoryId, [](const Category &c) { return c.groups(); },
        [&result](const QList<Group> &a) { result = a; });
    return result;
}

void ResourceManager::getGroups(const QString &categoryId, AnswerFn<const QList<Group> &> &&callback) const
{
    answerCategory<const QList<Group> &>(
        true, categoryId, [](const Category &c) { return c.groups(); }, std::move(callback));
}

void ResourceManager::getGroups(const QString &categoryId, Receiver receiver,
                                AnswerFn<const QList<Group> &> &&callback) const
{
    getGroups(categoryId, toReceiver<const QList<Group> &>(receiver, std::move(callback)));
}

// The list follows the category's item order and can contain empty handles for ids without an
// item.
QList<Item> ResourceManager::getItems(const QString &categoryId) const
{
    QList<Item> result;
    answerCategory<const QList<Item> &>(
        false, categoryId, [](const Category &c) { return c.items(); },
        [&result](const QList<Item> &a) { result = a; });
    return result;
}

void ResourceManager::getItems(const QString &categoryId, AnswerFn<const QList<Item> &> &&callback) const
{
    answerCategory<const QList<Item> &>(
        true, categoryId, [](const Category &c) { return c.items(); }, std::move(callback));
}

void ResourceManager::getItems(const QString &categoryId, Receiver receiver,
                               AnswerFn<const QList<Item> &> &&callback) const
{
    getItems(categoryId, toReceiver<const QList<Item> &>(receiver, std::move(callback)));
}

Group ResourceManager::getGroup(const QString &categoryId, const QString &groupId) const
{
    Group result;
    // findGroup() has already done the lookup, so compute just hands the group back.
    answerGroup<Group>(
        false, categoryId, groupId, [](const Group &g) { return g; }, [&result](Group a) { result = a; });
    return result;
}

void ResourceManager::getGroup(const QString &categoryId, const QString &groupId, AnswerFn<Group> &&callback) const
{
    answerGroup<Group>(
        true, categoryId, groupId, [](const Group &g) { return g; }, std::move(callback));
}

void ResourceManager::getGroup(const QString &categoryId, const QString &groupId, Receiver receiver,
                               AnswerFn<Group> &&callback) const
{
    getGroup(categoryId, groupId, toReceiver<Group>(receiver, std::move(callback)));
}

using GroupItem = std::pair<Group, Item>;

// The item must be listed by this group. If the group exists but doesn't list it, the pair holds
// the group and an empty item; without the group, both are empty.
std::pair<Group, Item> ResourceManager::getGroupItem(const QString &categoryId, const QString &groupId,
                                                     const QString &itemId) const
{
    GroupItem result;
    findGroup(false, categoryId, groupId,
              [&result, itemId](ICategory *object, const CategoryItemPtr &record, Group group) {
                  if (object && record && record->category && group)
                      result = {group, group.item(itemId)};
              });
    return result;
}

// Goes through findGroup() directly because the callback takes two arguments, which the
// single-answer helpers can't pass.
void ResourceManager::getGroupItem(const QString &categoryId, const QString &groupId, const QString &itemId,
                                   GroupItemFn &&callback) const
{
    findGroup(true, categoryId, groupId,
              [itemId, callback](ICategory *object, const CategoryItemPtr &record, Group group) {
                  GroupItem answer;
                  if (object && record && record->category && group)
                      answer = {group, group.item(itemId)};
                  if (callback)
                      callback(answer.first, answer.second);
              });
}

void ResourceManager::getGroupItem(const QString &categoryId, const QString &groupId, const QString &itemId,
                                   Receiver receiver, GroupItemFn &&callback) const
{
    // The handles are taken by value, so the queued call keeps its own copies after the worker's
    // task has ended.
    getGroupItem(categoryId, groupId, itemId, [receiver, callback](Group group, Item item) {
        vex_async_call(receiver, [group, item, callback] {
            if (callback)
                callback(group, item);
        });
    });
}

// Searches the whole category, so unlike getGroupItem() it also finds an item that no group lists.
Item ResourceManager::getItem(const QString &categoryId, const QString &itemId) const
{
    Item result;
    answerCategory<Item>(
        false, categoryId, [itemId](const Category &c) { return c.getItem(itemId); },
        [&result](Item a) { result = a; });
    return result;
}

void ResourceManager::getItem(const QString &categoryId, const QString &itemId, AnswerFn<Item> &&callback) const
{
    answerCategory<Item>(
        true, categoryId, [itemId](const Category &c) { return c.getItem(itemId); }, std::move(callback));
}

void ResourceManager::getItem(const QString &categoryId, const QString &itemId, Receiver receiver,
                              AnswerFn<Item> &&callback) const
{
    getItem(categoryId, itemId, toReceiver<Item>(receiver, std::move(callback)));
}

// A unique id is searched for by walking the category's groups, so this costs more than the
// overload taking a group id, which is a map lookup.
Group ResourceManager::getGroup(const QString &categoryId, const UniqueId &uniqueId) const
{
    Group result;
    answerCategory<Group>(
        false, categoryId, [uniqueId](const Category &c) { return c.getGroup(uniqueId); },
        [&result](Group a) { result = a; });
    return result;
}

void ResourceManager::getGroup(const QString &categoryId, const UniqueId &uniqueId, AnswerFn<Group> &&callback) const
{
    answerCategory<Group>(
        true, categoryId, [uniqueId](const Category &c) { return c.getGroup(uniqueId); }, std::move(callback));
}

void ResourceManager::getGroup(const QString &categoryId, const UniqueId &uniqueId, Receiver receiver,
                               AnswerFn<Group> &&callback) const
{
    getGroup(categoryId, uniqueId, toReceiver<Group>(receiver, std::move(callback)));
}

// Walks the category's items in the same way and gives an empty handle if none matches.
Item ResourceManager::getItem(const QString &categoryId, const UniqueId &uniqueId) const
{
    Item result;
    answerCategory<Item>(
        false, categoryId, [uniqueId](const Category &c) { return c.getItem(uniqueId); },
        [&result](Item a) { result = a; });
    return result;
}

void ResourceManager::getItem(const QString &categoryId, const UniqueId &uniqueId, AnswerFn<Item> &&callback) const
{
    answerCategory<Item>(
        true, categoryId, [uniqueId](const Category &c) { return c.getItem(uniqueId); }, std::move(callback));
}

// The unique id is captured by value on the way, so the caller's object need not outlive the call.
void ResourceManager::getItem(const QString &categoryId, const UniqueId &uniqueId, Receiver receiver,
                              AnswerFn<Item> &&callback) const
{
    getItem(categoryId, uniqueId, toReceiver<Item>(receiver, std::move(callback)));
}

// Waits for the worker. An unknown item gives an empty string, while an empty file name gives the
// item's folder. A path returned does not mean that the file exists.
QString getItemPath(const QString &categoryId, const UniqueId &uniqueId, const QString &fileName)
{
    const Item item = getResourceManager()->getItem(categoryId, uniqueId);
    return item ? item.filePath(fileName) : QString();
}

} // namespace vex::rsm
