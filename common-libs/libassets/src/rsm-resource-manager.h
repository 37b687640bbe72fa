/*
 * Keeps the catalogues, download states, recently used items and custom additions of a set of
 * resource categories, and answers requests about them. A request becomes a task that looks up the
 * ICategory object and its CategoryItem record and hands both to a callback. Downloads go from a
 * category's description to the files of its groups and items, each step passing a bool on through
 * a Continuation, while DownloadingContext objects collect the finishes a request waits for. Apart
 * from the module names, the manager's members carry no lock and depend on staying on one thread.
 */
#pragma once

// The one implementation of the manager interface. Everything a category
// record holds is read and changed on the manager's worker thread only.

#include "vex-rsm-downloader.h"
#include "vex-rsm-manager.h"

#include <vex-http-worker.h>

#include <QReadWriteLock>
#include <QThread>

#include <map>

namespace vex::rsm {

// Code outside the class cannot construct it and goes through instance(). Most queries come in
// three shapes: one returns the answer, one takes a callback, one also takes a Receiver. For used
// items the first waits for the lookup, the second calls back inside the lookup task, and the
// third sends a copy of the answer on through vex_async_call.
class ResourceManager : public IResourceManager
{
public:
    // Everything kept for one category between requests. Records are handed around as shared
    // pointers, so a task that copied one can go on using it after the manager's map has dropped
    // it.
    class CategoryItem
    {
    public:
        explicit CategoryItem(const QJsonObject &entry);

        int version = 0;
        // Also the folder name of the stored files: the id fx puts the used items into
        // fx/usedItems.json under the app data path. A record with another id would therefore not
        // find what was saved before.
        QString categoryId;
        QString categoryUniqueKey;
        QString resourceUrl;
        QString fallbackUrl;
        // The parsed catalogue, which may be null. loadUsedItems needs its itemMap to turn stored
        // ids into items, so it has to be set first; while it is null, saveUsedItems writes
        // nothing and the manager's used-item changes are skipped.
        std::shared_ptr<CategoryImpl> category;
        // Held as bytes so that log calls can pass constData() to a %s without converting each
        // time. That pointer is good only while the record lives and this field is unchanged.
        QByteArray logId;
        // The recorded download of one group or item.
        struct _CigiState
        {
            _CigiState() = default;
            // The member defaults apply before load runs, so whatever load does not set stays at
            // Initial or empty. Being explicit, it keeps a plain JSON object from silently turning
            // into a state.
            explicit _CigiState(const QJsonObject &object) { load(object); }

            State state = State::Initial;
            QString id;
            Attrs attrs;
            QMap<QString, Downloader::FileStatePtr> fileStates;

            // A stored Downloading reads back as Failed; a later file record of the same key wins.
            void load(const QJsonObject &object);
            QJsonObject save() const;
        };
        using CigiStatePtr = std::shared_ptr<_CigiState>;
        // Groups and items have separate maps and separate files, so a group and an item may have
        // the same id without sharing a state. The values are shared pointers: a change made
        // through one holder is seen by the others, and a holder's state survives its removal from
        // the map.
        QMap<QString, CigiStatePtr> groupStates;
        QMap<QString, CigiStatePtr> itemStates;

        void setCategory(ResourceManager *manager, ICategory *object, const std::shared_ptr<CategoryImpl> &impl);
        // The load and the save of one kind must name the same file. Changing the name in only one
        // of them would leave stored states unread, and finished downloads would no longer be
        // known after a restart.
        void loadGroupStates() { loadStates(groupStates, QStringLiteral("/groupStates.json"), "group"); }
        void loadItemStates() { loadStates(itemStates, QStringLiteral("/itemStates.json"), "item"); }
        bool saveGroupStates() const { return saveStates(groupStates, QStringLiteral("/groupStates.json"), "group"); }
        bool saveItemStates() const { return saveStates(itemStates, QStringLiteral("/itemStates.json"), "item"); }

        // The record of a group or item, created with the given attributes when missing.
        static CigiStatePtr getState(QMap<QString, CigiStatePtr> &states, const QString &id, const Attrs &attrs);
        // The same idea one level down, for the fileStates of a single group or item. Both
        // overloads are static and work on the map they are given, so the caller decides which map
        // is searched and changed.
        static Downloader::FileStatePtr getState(QMap<QString, Downloader::FileStatePtr> &fileStates,
                                                 const QString &key, const QString &urlText);

        // Whether the files on disk are still those of the last finished download. With
        // forDownload a running download answers Downloading and a failed check marks the
        // record Downloading.
        State checkGroup(ResourceManager *manager, const ICategory *object, const std::shared_ptr<GroupImpl> &group,
                         bool forDownload);
        State checkItem(ResourceManager *manager, const ICategory *object, const std::shared_ptr<ItemImpl> &item,
                        bool forDownload);
        // The whole category, groups with their items, then the top-level items; stops at the
        // first that does not pass. Ok (2) passed, Failed (3) not.
        State check(ResourceManager *manager, const ICategory *object, bool forDownload);
        // Records a finished download of the files and saves the states file.
        void endDownloadGroup(const std::shared_ptr<GroupImpl> &group, bool ok,
                              const std::list<DownloadResult> &results);
        void endDownloadItem(const std::shared_ptr<ItemImpl> &item, bool ok, const std::list<DownloadResult> &results);

        // Each list runs from the latest used item to the oldest. Using an item again moves it to
        // the front instead of entering it twice, but it may stand under several keys. A key may
        // keep an empty list, which is still saved; only a map without keys makes saveUsedItems
        // remove the file.
        QMap<QString, QList<Item>> usedItemLists;
        void useItem(const QString &key, Item item, std::size_t maxCount);
        void removeUsedItem(const QString &key, Item item);
        void removeUsedItems(const QString &key);
        void loadUsedItems();
        void saveUsedItems() const;
        void removeUsedItem(const QString &itemId);

        void loadCustomItems(ResourceManager *manager, ICategory *object);
        void loadCustomGroups(ResourceManager *manager, ICategory *object);
        void saveCustomItems() const;
        void saveCustomGroups() const;

    private:
        void loadStates(QMap<QString, CigiStatePtr> &states, const QString &fileName, const char *kind);
        bool saveStates(const QMap<QString, CigiStatePtr> &states, const QString &fileName, const char *kind) const;
        // One body for groups and items. Impl and states have to match, GroupImpl with groupStates
        // and ItemImpl with itemStates; the compiler would not notice a swap, because both maps
        // have the same type.
        template <typename Impl, typename Hook>
        State checkEntry(const char *kind, QMap<QString, CigiStatePtr> &states, const std::shared_ptr<Impl> &entry,
                         Hook hookCheck, bool forDownload);
        // Needs the same pairing of Impl and states as checkEntry, and an idField that suits the
        // kind. The two public wrappers exist for one kind each, which keeps the choice out of
        // their callers' hands.
        template <typename Impl>
        void endDownload(const char *kind, const QByteArray &idField, QMap<QString, CigiStatePtr> &states,
                         const std::shared_ptr<Impl> &entry, bool ok, const std::list<DownloadResult> &results);
    };
    using CategoryItemPtr = std::shared_ptr<CategoryItem>;
    using Continuation = std::function<void(bool)>;
    using ContextCallback = std::function<void(bool, const std::list<DownloadResult> &)>;

    // A unit that waits for categories, groups and items finishing in any order. Every
    // finished download is announced to all live contexts; a context whose lists are
    // empty completes once with the overall result and the results of the first failure.
    class DownloadingContext
    {
    public:
        QByteArray name;
        // What is still awaited, by kind. With groups [g1] and items [i1, i2], the finishes g1,
        // i2, i1 may come in that order or another; the context completes at the last of the
        // three. If i2 is the first to fail, the callback gets false and the results of i2.
        QList<QString> categories;
        QList<QString> groups;
        QList<QString> items;
        // Starts true so that only a failure has to change it; a later success must not set it
        // back.
        bool ok = true;
        // Needed beside the lists, because they stay empty after completion: without it, a further
        // announcement would find nothing left to wait for and run the callback a second time.
        bool finished = false;
        std::list<DownloadResult> results;
        ContextCallback callback;

        static std::shared_ptr<DownloadingContext> create(const QByteArray &name, const QList<QString> &categories,
                                                          const QList<QString> &groups, const QList<QString> &items,
                                                          ContextCallback callback);
        static std::shared_ptr<DownloadingContext> create(const std::shared_ptr<CategoryImpl> &category,
                                                          ContextCallback callback);
        static std::shared_ptr<DownloadingContext> create(const std::shared_ptr<GroupImpl> &group,
                                                          ContextCallback callback);
        static std::shared_ptr<DownloadingContext> create(const std::shared_ptr<ItemImpl> &item,
                                                          ContextCallback callback);
        static std::shared_ptr<DownloadingContext> create(const QList<QString> &categoryIds, ContextCallback callback);

        void remove(QList<QString> &list, const QString &key, bool ok, const std::list<DownloadResult> &results);
        // A category is announced without file results. The callback can therefore receive false
        // together with an empty list, and must judge by the bool, not by whether there are
        // results.
        void removeCategory(const QString &key, bool ok) { remove(categories, key, ok, {}); }
        // Completes a context that has nothing left to wait for.
        void completeIfDone();

        // Static because whoever finishes a download does not know who waits for it. Several
        // requests may wait for the same key, and one announcement serves them all.
        static void removeCategoryAll(const QString &key, bool ok);
        static void removeGroupAll(const QString &key, bool ok, const std::list<DownloadResult> &results);
        static void removeItemAll(const QString &key, bool ok, const std::list<DownloadResult> &results);
        // The live contexts (tests); the stop hook forgets them all.
        static std::size_t liveCount();
        static void forgetAll();
    };
    using DownloadingContextPtr = std::shared_ptr<DownloadingContext>;

    // The download-all run's list of categories whose description is not handled yet.
    class DownloadAllContext
    {
    public:
        DownloadAllContext(const QList<QString> &ids, std::function<void()> done);
        QList<QString> ids;
        // An empty list alone cannot show that done has already run. With ids [a, b], removing b
        // and then a fires; another remove of a finds the list empty again and is held back by
        // this flag.
        bool fired = false;
        // The list counts descriptions only, so this call says nothing about whether the files of
        // groups and items have arrived.
        std::function<void()> done;

        // Takes one id off; fires once when none is left.
        void remove(const QString &id);
    };
    using DownloadAllContextPtr = std::shared_ptr<DownloadAllContext>;

    using FindFn = std::function<void(ICategory *, const CategoryItemPtr &)>;
    using FindGroupFn = std::function<void(ICategory *, const CategoryItemPtr &, Group)>;

    static ResourceManager *instance();

    void start();
    void cleanup();

    const char *moduleName(const QByteArray &categoryId) const override;
    void registerCategory(ICategory *category) override;
    void unregisterCategory(ICategory *category) override;
    void downloadCategory(const QString &categoryId) override;
    void downloadCategoryGroup(const QString &categoryId, const QString &groupId) override;
    void downloadCategoryItem(const QString &categoryId, const QString &itemId) override;
    State getJsonState(const QString &categoryId) const override;
    State getCategoryState(const QString &categoryId) const override;
    State getGroupState(const QString &categoryId, const QString &groupId) const override;
    State getItemState(const QString &categoryId, const QString &itemId) const override;

    Category getCategory(const QString &categoryId) const override;
    void getCategory(const QString &categoryId, AnswerFn<Category> &&callback) const override;
    void getCategory(const QString &categoryId, Receiver receiver, AnswerFn<Category> &&callback) const override;
    QList<Group> getGroups(const QString &categoryId) const override;
    void getGroups(const QString &categoryId, AnswerFn<const QList<Group> &> &&callback) const override;
    void getGroups(const QString &categoryId, Receiver receiver,
                   AnswerFn<const QList<Group> &> &&callback) const override;
    QList<Item> getItems(const QString &categoryId) const override;
    void getItems(const QString &categoryId, AnswerFn<const QList<Item> &> &&callback) const override;
    void getItems(const QString &categoryId, Receiver receiver,
                  AnswerFn<const QList<Item> &> &&callback) const override;
    Group getGroup(const QString &categoryId, const QString &groupId) const override;
    void getGroup(const QString &categoryId, const QString &groupId, AnswerFn<Group> &&callback) const override;
    void getGroup(const QString &categoryId, const QString &groupId, Receiver receiver,
                  AnswerFn<Group> &&callback) const override;
    std::pair<Group, Item> getGroupItem(const QString &categoryId, const QString &groupId,
                                        const QString &itemId) const override;
    void getGroupItem(const QString &categoryId, const QString &groupId, const QString &itemId,
                      GroupItemFn &&callback) const override;
    void getGroupItem(const QString &categoryId, const QString &groupId, const QString &itemId, Receiver receiver,
                      GroupItemFn &&callback) const override;
    Item getItem(const QString &categoryId, const QString &itemId) const override;
    void getItem(const QString &categoryId, const QString &itemId, AnswerFn<Item> &&callback) const override;
    void getItem(const QString &categoryId, const QString &itemId, Receiver receiver,
                 AnswerFn<Item> &&callback) const override;
    Group getGroup(const QString &categoryId, const UniqueId &uniqueId) const override;
    void getGroup(const QString &categoryId, const UniqueId &uniqueId, AnswerFn<Group> &&callback) const override;
    void getGroup(const QString &categoryId, const UniqueId &uniqueId, Receiver receiver,
                  AnswerFn<Group> &&callback) const override;
    Item getItem(const QString &categoryId, const UniqueId &uniqueId) const override;
    void getItem(const QString &categoryId, const UniqueId &uniqueId, AnswerFn<Item> &&callback) const override;
    void getItem(const QString &categoryId, const UniqueId &uniqueId, Receiver receiver,
                 AnswerFn<Item> &&callback) const override;
    std::pair<Category, bool> checkCategory(const QString &categoryId) const override;
    void checkCategory(const QString &categoryId, std::function<void(Category, bool)> &&callback) const override;
    void checkCategory(const QString &categoryId, Receiver receiver,
                       std::function<void(Category, bool)> &&callback) const override;
    std::pair<Group, bool> checkGroup(const QString &categoryId, const QString &groupId) const override;
    void checkGroup(const QString &categoryId, const QString &groupId,
                    std::function<void(Group, bool)> &&callback) const override;
    void checkGroup(const QString &categoryId, const QString &groupId, Receiver receiver,
                    std::function<void(Group, bool)> &&callback) const override;
    std::pair<Item, bool> checkItem(const QString &categoryId, const QString &itemId) const override;
    void checkItem(const QString &categoryId, const QString &itemId,
                   std::function<void(Item, bool)> &&callback) const override;
    void checkItem(const QString &categoryId, const QString &itemId, Receiver receiver,
                   std::function<void(Item, bool)> &&callback) const override;

    // With async true the change may still be pending when the call returns, and no outcome is
    // reported. The item is taken by value so that the task can keep its own copy.
    void useItem(const QString &categoryId, const QString &key, Item item, bool async) override;
    QList<Item> getUsedItems(const QString &categoryId, const QString &key) const override;
    void getUsedItems(const QString &categoryId, const QString &key,
                      AnswerFn<const QList<Item> &> &&callback) const override;
    void getUsedItems(const QString &categoryId, const QString &key, Receiver receiver,
                      AnswerFn<const QList<Item> &> &&callback) const override;
    void listenUsedItems(const QString &categoryId, const QString &key,
                         std::function<void(const QString &, const QList<Item> &)> &&listener) const override;
    void removeUsedItem(const QString &categoryId, const QString &key, Item item, bool async) override;
    void removeAllUsedItems(const QString &categoryId, const QString &key, bool async) override;
    void removeAllUsedItems(const QString &categoryId, bool async) override;

    // The overloads combine two choices: an existing Item or the id and attributes of a new one,
    // and a group given by id alone or with attributes. Each combination has a returning, a
    // callback and a receiver shape. CustomAdd has room for all of them, so a new field belongs
    // there first.
    std::pair<Group, Item> addCustomItem(const QString &categoryId, const QString &groupId, Item item) override;
    void addCustomItem(const QString &categoryId, const QString &groupId, Item item, GroupItemFn &&callback) override;
    void addCustomItem(const QString &categoryId, const QString &groupId, Item item, Receiver receiver,
                       GroupItemFn &&callback) override;
    std::pair<Group, Item> addCustomItem(const QString &categoryId, const QString &groupId, const Attrs &groupAttrs,
                                         const Attrs &groupCustomAttrs, Item item) override;
    void addCustomItem(const QString &categoryId, const QString &groupId, const Attrs &groupAttrs,
                       const Attrs &groupCustomAttrs, Item item, GroupItemFn &&callback) override;
    void addCustomItem(const QString &categoryId, const QString &groupId, const Attrs &groupAttrs,
                       const Attrs &groupCustomAttrs, Item item, Receiver receiver, GroupItemFn &&callback) override;
    std::pair<Group, Item> addCustomItem(const QString &categoryId, const QString &groupId, const QString &itemId,
                                         const Attrs &itemAttrs, const Attrs &itemCustomAttrs) override;
    void addCustomItem(const QString &categoryId, const QString &groupId, const QString &itemId, const Attrs &itemAttrs,
                       const Attrs &itemCustomAttrs, GroupItemFn &&callback) override;
    void addCustomItem(const QString &categoryId, const QString &groupId, const QString &itemId, const Attrs &itemAttrs,
                       const Attrs &itemCustomAttrs, Receiver receiver, GroupItemFn &&callback) override;
    std::pair<Group, Item> addCustomItem(const QString &categoryId, const QString &groupId, const Attrs &groupAttrs,
                                         const Attrs &groupCustomAttrs, const QString &itemId, const Attrs &itemAttrs,
                                         const Attrs &itemCustomAttrs) override;
    void addCustomItem(const QString &categoryId, const QString &groupId, const Attrs &groupAttrs,
                       const Attrs &groupCustomAttrs, const QString &itemId, const Attrs &itemAttrs,
                       const Attrs &itemCustomAttrs, GroupItemFn &&callback) override;
    void addCustomItem(const QString &categoryId, const QString &groupId, const Attrs &groupAttrs,
                       const Attrs &groupCustomAttrs, const QString &itemId, const Attrs &itemAttrs,
                       const Attrs &itemCustomAttrs, Receiver receiver, GroupItemFn &&callback) override;
    void removeCustomItems(const QString &categoryId, const QString &groupId, bool async) override;
    void removeCustomItem(const QString &categoryId, const QString &groupId, const QString &itemId,
                          bool async) override;
    void removeCustomItem(const QString &categoryId, const QString &itemId, bool async) override;

    void downloadAll(const std::function<void()> &done);

    // Work on the manager thread: inline when already there, nothing without a worker.
    void syncCall(const std::function<void()> &task) const;
    void asyncCall(const std::function<void()> &task) const;

    // The callback may run after the caller's frame is gone, so it must capture by value. It
    // should test both the object and the record before use, as the used-item operations do.
    void asyncFindCategory(const QString &categoryId, FindFn callback) const;
    // The callback has run by the time this returns, which lets getUsedItems fill a local variable
    // through a reference. Running inline on the manager thread is essential here: a task that
    // queued another one to its own thread and waited would never wake. Without a worker the
    // callback is not run, so the caller's variable needs a sensible starting value.
    void syncFindCategory(const QString &categoryId, FindFn callback) const;
    void asyncFindGroup(const QString &categoryId, const QString &groupId, FindGroupFn callback) const;
    void syncFindGroup(const QString &categoryId, const QString &groupId, FindGroupFn callback) const;

    // Manager thread.
    bool startDownload(const QString &key);
    void setState(const QString &key, State state);
    // The state of a key of the states map, Initial when never claimed (any thread).
    State getKeyState(const QString &key) const;
    // Returns a copy of the map, so a loop over it is not disturbed by categories coming or going.
    // The records in it are still the shared ones, not snapshots, and belong to the manager
    // thread.
    QMap<QString, CategoryItemPtr> categoryItems() const { return m_categoryItems; }

    // The catalogue built from a category's description.
    std::shared_ptr<CategoryImpl> from(ICategory *category, const QJsonObject &json, const QString &categoryId);

private:
    ResourceManager() = default;

    // The form for operations that receive async as an argument and pass it straight on, so that
    // one callback serves both ways of running.
    void findCategory(bool async, const QString &categoryId, FindFn callback) const;
    void findGroup(bool async, const QString &categoryId, const QString &groupId, FindGroupFn callback) const;
    template <typename R, typename Compute>
    void answerCategory(bool async, const QString &categoryId, Compute compute, AnswerFn<R> callback) const;
    template <typename R, typename Compute>
    void answerGroup(bool async, const QString &categoryId, const QString &groupId, Compute compute,
                     AnswerFn<R> callback) const;

    void parseGroups(ICategory *category, const std::shared_ptr<CategoryImpl> &impl, const QJsonArray &groups);
    void parseItems(ICategory *category, const std::shared_ptr<CategoryImpl> &impl, const QJsonArray &items);

    // Download steps, each calling its continuation once on the manager thread.
    void downloadCategoryDotJson(Continuation next);
    // The continuation matters on failure paths too: if it were left out, the steps behind it
    // would never run and their waiters would hang; called twice, they would run twice.
    void downloadCategoryItemDotJson(const CategoryItemPtr &record, ICategory *category, Continuation next);
    bool loadCategoryItemDotJson(QJsonObject &out, const DownloadResult &result, const QString &fileName) const;
    // One category with all its groups and items.
    void downloadCategoryItem(const QString &categoryId, ICategory *category, bool manual, Continuation next);
    // The last parameter links the category to a download-all run, so that its id can be taken off
    // that run's list once the description has been dealt with.
    void downloadCategoryItem(const CategoryItemPtr &record, ICategory *category, bool manual, Continuation next,
                              const DownloadAllContextPtr &all);
    // One group with its items, or one item; a second request for one under way waits for it.
    void downloadCategoryItemGroup(const CategoryItemPtr &record, ICategory *category, const QString &groupId,
                                   bool manual, Continuation next);
    // A step that copies the record and group pointers keeps both alive until the download ends,
    // even if the catalogue is replaced meanwhile. The ICategory pointer is a plain one and gives
    // no such hold.
    void downloadCategoryItemGroup(const CategoryItemPtr &record, ICategory *category,
                                   const std::shared_ptr<GroupImpl> &group, bool manual, Continuation next);
    void downloadCategoryItemItem(const CategoryItemPtr &record, ICategory *category, const QString &itemId,
                                  bool manual, Continuation next);
    void downloadCategoryItemItem(const CategoryItemPtr &record, ICategory *category,
                                  const std::shared_ptr<ItemImpl> &item, bool manual, Continuation next);
    // Keys, empty-address state, log fields, addresses and folders of a group's or item's files.
    template <typename Impl>
    void initUrlAndHowSaves(std::list<UrlAndHowSave> &files, const CategoryItemPtr &record, const QByteArray &keyName,
                            const std::shared_ptr<Impl> &entry) const;
    template <typename Impl> QString getHomeDir(const QString &categoryId, const std::shared_ptr<Impl> &entry) const;
    // The request steps of downloadCategoryGroup and downloadCategoryItem.
    void downloadRequested(const QString &categoryId, const QString &id, bool isGroup);

    // What an add carries: an existing item, or the id and attributes of a new one.
    struct CustomAdd
    {
        QString groupId;
        Attrs groupAttrs;
        Attrs groupCustomAttrs;
        // Counts only when newItem is false; itemId, itemAttrs and itemCustomAttrs count only when
        // it is true. Filling one side without setting the flag to match would add the wrong
        // thing.
        Item item;
        QString itemId;
        Attrs itemAttrs;
        Attrs itemCustomAttrs;
        bool newItem = false; // a new custom item (its id may be empty), not the existing `item`
    };
    // The add arrives by reference, so the asynchronous path has to copy it into its task before
    // returning.
    void addCustom(bool async, const QString &categoryId, const CustomAdd &add, GroupItemFn callback);
    // Makes a custom group, enters it into the category's group order and writes the group file.
    std::shared_ptr<GroupImpl> addCustomGroup(ICategory *object, const CategoryItemPtr &record, const QString &groupId,
                                              const Attrs &attrs, const Attrs &customAttrs) const;
    std::pair<Group, Item> addCustomSync(const QString &categoryId, const CustomAdd &add);

    // Mutable, like the map below, so that the const moduleName can take the lock and add a name.
    mutable QReadWriteLock m_moduleNameLock;
    // A std::map does not move its entries when others are inserted, so a const char pointer into
    // a stored name stays valid as long as that entry is neither changed nor erased.
    mutable std::map<QByteArray, QByteArray> m_moduleNames;
    // Starts null. Work posted without a worker is dropped, so a used-item change is lost then and
    // getUsedItems returns an empty list.
    http::ExclusiveWorker *m_worker = nullptr;
    // Plain pointers: the map does not keep the categories alive, so an entry has to be gone
    // before its object is destroyed.
    QMap<QString, ICategory *> m_categories;
    // Nothing in the types ties this map to m_categories, which is why callbacks check the object
    // and the record separately.
    QMap<QString, CategoryItemPtr> m_categoryItems;
    // Has no lock of its own, so touch it directly on the manager thread only; code on other
    // threads asks getKeyState.
    QMap<QString, State> m_keyStates;
};

} // namespace vex::rsm

namespace vex::rsm {
// Makes the built-in defaults (":/Configs/resource/DefaultResources/...") readable.
void useDefaultResources();
void addExtraCategoryItems(QJsonArray &list);
} // namespace vex::rsm
