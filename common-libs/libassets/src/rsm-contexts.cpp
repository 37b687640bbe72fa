// Completion contexts: units that wait for downloads finishing in any order.

#include "rsm-resource-manager.h"

#include <liblog.h>

namespace vex::rsm {

namespace {

using Context = ResourceManager::DownloadingContext;

// Every context created and not yet dropped; lives on the manager thread only.
std::list<std::shared_ptr<Context>> &liveContexts()
{
    static std::list<std::shared_ptr<Context>> contexts;
    return contexts;
}

// Passes one finished key to the contexts in the list; pick chooses which of their id lists it is
// taken from. Finished contexts are swept out here and not when they complete, so they stay listed
// until the next announcement or forgetAll(). The copy holds a reference to each context, which
// keeps the loop valid if a callback changes the live list.
template <typename Pick> void announce(Pick pick, const QString &key, bool ok, const std::list<DownloadResult> &results)
{
    auto &live = liveContexts();
    live.remove_if([](const std::shared_ptr<Context> &context) { return context->finished; });
    // Contexts created by callbacks of this pass are not visited by it.
    const std::list<std::shared_ptr<Context>> copy = live;
    for (const auto &context : copy)
        context->remove(pick(*context), key, ok, results);
}

} // namespace

// Registers the context without testing whether it is complete. With three empty lists the
// callback waits for the next announcement of any kind and key, because remove() ends in
// completeIfDone() even when the key is not listed.
std::shared_ptr<Context> Context::create(const QByteArray &name, const QList<QString> &categories,
                                         const QList<QString> &groups, const QList<QString> &items,
                                         ContextCallback callback)
{
    auto context = std::make_shared<Context>();
    context->name = name;
    context->categories = categories;
    context->groups = groups;
    context->items = items;
    context->callback = std::move(callback);
    liveContexts().push_back(context);
    return context;
}

std::shared_ptr<Context> Context::create(const std::shared_ptr<CategoryImpl> &category, ContextCallback callback)
{
    return create(category->categoryId.toUtf8(), {}, category->groupIds, category->itemIds, std::move(callback));
}

std::shared_ptr<Context> Context::create(const std::shared_ptr<GroupImpl> &group, ContextCallback callback)
{
    return create(group->groupId.toUtf8(), {}, {group->groupId}, group->itemIds, std::move(callback));
}

std::shared_ptr<Context> Context::create(const std::shared_ptr<ItemImpl> &item, ContextCallback callback)
{
    return create(item->itemId.toUtf8(), {}, {}, {item->itemId}, std::move(callback));
}

std::shared_ptr<Context> Context::create(const QList<QString> &categoryIds, ContextCallback callback)
{
    return create(QByteArrayLiteral("categories"), categoryIds, {}, {}, std::move(callback));
}

// Takes out one occurrence, so an id listed twice has to be announced twice. A failure does not
// end the wait: the callback still runs only once the lists are empty, then with ok false.
void Context::remove(QList<QString> &list, const QString &key, bool removedOk,
                     const std::list<DownloadResult> &removedResults)
{
    const qsizetype index = list.indexOf(key);
    if (index >= 0) {
        list.removeAt(index);
        if (!removedOk) {
            ok = false;
            // The first failure that brought results keeps them.
            if (results.empty() && !removedResults.empty())
                results = removedResults;
        }
    }
    completeIfDone();
}

void Context::completeIfDone()
{
    if (finished || !categories.isEmpty() || !groups.isEmpty() || !items.isEmpty())
        return;
    VEX_LOGEX(ok ? VEX_LOG_LEVEL_INFO : VEX_LOG_LEVEL_ERROR, LOG_MODULE,
              syloFields(LogFields{{"rsmType", name.constData()}}), "download context %s finished %s", name.constData(),
              ok ? "ok" : "failed");
    // Set before the callback runs, so that an announcement made from inside it cannot complete
    // this context again.
    finished = true;
    // Run once; what the callback holds goes with it.
    ContextCallback done = std::move(callback);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
    callback = nullptr;
    if (done)
        done(ok, results);
}

// No results come with a category, so its failure only turns ok to false.
void Context::removeCategoryAll(const QString &key, bool ok)
{
    announce([](Context &context) -> QList<QString> & { return context.categories; }, key, ok, {});
}

void Context::removeGroupAll(const QString &key, bool ok, const std::list<DownloadResult> &results)
{
    announce([](Context &context) -> QList<QString> & { return context.groups; }, key, ok, results);
}

void Context::removeItemAll(const QString &key, bool ok, const std::list<DownloadResult> &results)
{
    announce([](Context &context) -> QList<QString> & { return context.items; }, key, ok, results);
}

// Includes contexts that have finished but were not swept out yet.
std::size_t Context::liveCount()
{
    return liveContexts().size();
}

void Context::forgetAll()
{
    liveContexts().clear();
}

ResourceManager::DownloadAllContext::DownloadAllContext(const QList<QString> &ids, std::function<void()> done)
    : ids(ids), done(std::move(done))
{
}

// With ids a and b, remove(a) leaves b and returns; remove(b) empties the list and runs done, and
// later calls stop at fired. If the list was empty from the start, the first call runs done
// whatever the id, as the constructor does not.
void ResourceManager::DownloadAllContext::remove(const QString &id)
{
    ids.removeOne(id);
    if (fired || !ids.isEmpty())
        return;
    fired = true;
    if (done)
        done();
}

} // namespace vex::rsm
