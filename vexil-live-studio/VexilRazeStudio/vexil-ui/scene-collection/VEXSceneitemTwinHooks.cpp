/*
 * Hands the product's twin map to the source list through a stateless adapter and starts the twin
 * pass when a scene may have gained or reordered items. The constructor installs the adapter and
 * listens to three signals, and the destructor takes the adapter away again. Source creation and
 * list reordering both end in RunTwinPass, which does nothing while dual output is off. News of a
 * finished twin travels the other way, from the manager's signal to the row's icon in the source
 * tree.
 */
#include "VEXSceneitemTwinHooks.h"

#include "VEXSceneitemMapManager.h"

#include <main-window-calls.h>
#include <SourceTree.h>
#include <source-list-host.h>
#include <vex-async.h>

#include <rir/rir-vertical.h>

namespace {

// The twin map of the source list and the previews: the product's manager.
class TwinMapBridge final : public ISceneItemTwinMap
{
public:
    RIRSceneItem getVerticalSceneitem(RIRSceneItem item) override { return manager()->getVerticalSceneitem(item); }
    RIRSceneItem getHorizontalSceneitem(RIRSceneItem item) override { return manager()->getHorizontalSceneitem(item); }
    RIRSceneItem getCurVerticalSceneitem(RIRSceneItem item) override
    {
        return manager()->getCurVerticalSceneitem(item);
    }
    void addReferenceScene(const char *name, RIRScene scene) override { manager()->addReferenceScene(name, scene); }
    bool isMappedVerticalSceneItem(RIRSceneItem item) override
    {
        return VEXSceneitemMapManager::isMappedVerticalSceneItem(item);
    }
    void groupItems(const char *sceneName, const char *groupName, QList<rir_sceneitem_t *> items) override
    {
        manager()->groupItems(sceneName, groupName, items);
    }
    void removeItem(RIRSceneItem item, bool keepTwin) override { manager()->removeItem(item, keepTwin); }
    void switchToDualOutputMode() override { manager()->switchToDualOutputMode(); }
    QList<rir_sceneitem_order_info> reorderItems(RIRScene scene, QList<rir_sceneitem_order_info> order) override
    {
        return manager()->reorderItems(scene, order);
    }
    const char *getMappedVerticalSceneName(RIRSceneItem item) override
    {
        return VEXSceneitemMapManager::getMappedVerticalSceneName(item);
    }
    bool getMappedVerticalSceneItemLocked(const char *name) override
    {
        return manager()->getMappedVerticalSceneItemLocked(name);
    }
    void deleteSelectedScene(RIRScene scene) override { manager()->deleteSelectedScene(scene); }
    void clearSceneitemReferenceSceneName(RIRScene scene) override
    {
        manager()->clearSceneitemReferenceSceneName(scene);
    }
    void removeReferenceSceneSource(const char *name) override { manager()->removeReferenceSceneSource(name); }
    void bindMappedVerticalItemHotkeys(RIRScene scene) override { manager()->bindMappedVerticalItemHotkeys(scene); }
    void removeConfig(const char *ownerName) override { manager()->removeConfig(ownerName); }
    void removeConfig(const char *ownerName, qint64 horizontalId, const char *uuid) override
    {
        manager()->removeConfig(ownerName, horizontalId, uuid);
    }
    void renameConfig(RIRSource source, const char *oldName, const char *newName) override
    {
        manager()->renameConfig(source, oldName, newName);
    }
    QMap<QString, qint64> pairsOf(const char *ownerName) override
    {
        // QMap::value returns an empty map for an owner without pairs, so callers need no check. A
        // null owner name is looked up as the empty name.
        return manager()->twinMaps().value(QString::fromUtf8(ownerName ? ownerName : ""));
    }
    void addConfig(const char *ownerName, const char *uuid, qint64 horizontalId, qint64 verticalId) override
    {
        manager()->addConfig(ownerName, uuid, horizontalId, verticalId);
    }

private:
    // Fetched on each call, so the bridge keeps no pointer and no state of its own.
    static VEXSceneitemMapManager *manager() { return VEXSceneitemMapManager::Instance(); }
};

// With static lifetime the address given to SetTwinMap stays valid whichever hooks object comes or
// goes. g_hooks remembers the hooks object that installed it last.
TwinMapBridge g_bridge;
VEXSceneitemTwinHooks *g_hooks = nullptr;

} // namespace

VEXSceneitemTwinHooks::VEXSceneitemTwinHooks(RIRBasic *main_, QObject *parent)
    : QObject(parent), main(vex_main_window_object(main_))
{
    g_hooks = this;
    vex::sourcelist::SetTwinMap(&g_bridge);
    sourceCreated.Connect(rir_get_signal_handler(), "source_create_finished", SourceCreateFinished, this);
    // A QPointer, so it turns null if the tree is destroyed first. Without a tree named "sources"
    // the reorder connection is skipped and the icon handler below does nothing.
    if (main)
        sources = main->findChild<SourceTree *>(QStringLiteral("sources"));
    // Queued, so the pass runs from the event loop after the code that emitted the reorder has
    // returned, not in the middle of it.
    if (sources)
        connect(sources, &SourceTree::itemsReorder, this, &VEXSceneitemTwinHooks::RunTwinPass, Qt::QueuedConnection);
    // With this as the context object the connection ends together with the hooks, so the lambda
    // cannot run on a destroyed object.
    connect(VEXSceneitemMapManager::Instance(), &VEXSceneitemMapManager::duplicateItemSuccess, this,
            [this](RIRSceneItem horizontal, RIRSceneItem vertical) {
                if (sources && horizontal && vertical)
                    sources->updateVerItemIconVisible(horizontal, vertical);
            });
}

VEXSceneitemTwinHooks::~VEXSceneitemTwinHooks()
{
    // Disconnected first, so that no creation signal arrives with this object's pointer while it
    // is being torn down.
    sourceCreated.Disconnect();
    // Only the latest instance withdraws the map. If B was constructed after A, destroying A
    // leaves the map B installed in place.
    if (g_hooks == this) {
        g_hooks = nullptr;
        vex::sourcelist::SetTwinMap(nullptr);
    }
}

void VEXSceneitemTwinHooks::SourceCreateFinished(void *data, calldata_t *)
{
    // Signalled on the main thread once a new source is set up; its item
    // joins the scene in the same turn, so the pass waits for the next one.
    auto *hooks = static_cast<VEXSceneitemTwinHooks *>(data);
    vex_async_call(hooks, [hooks] { hooks->RunTwinPass(); });
}

void VEXSceneitemTwinHooks::RunTwinPass()
{
    // Checked when the pass runs, not when it was queued, so a pass still waiting when dual output
    // goes off has no effect.
    if (!vex_is_dual_output_on())
        return;
    VEXSceneitemMapManager::Instance()->switchToDualOutputMode();
}

void VEXSceneitemTwinHooks::MainViewShown()
{
    VEXSceneitemMapManager *manager = VEXSceneitemMapManager::Instance();
    manager->bindMappedVerticalItemHotkeys();
    manager->switchToDualOutputMode();
}

void VEXSceneitemTwinHooks::RefreshTwinIcons(RIRBasic *main)
{
    QObject *window = vex_main_window_object(main);
    SourceTree *sources = window ? window->findChild<SourceTree *>(QStringLiteral("sources")) : nullptr;
    if (sources && vex_is_dual_output_on())
        sources->updateVisIconVisibleWhenDualoutput();
}
