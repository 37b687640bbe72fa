// Finding an item's twin (and back), the reference-scene lookups, and keeping
// the map right when items are removed, grouped or reordered and scenes go.
#include "VEXSceneitemMapManager.h"

#include <rir/rir-source.h>
#include <rir/rir-vertical.h>

#include <cstring>

namespace {
// Returns text borrowed from the item's private settings, or null when the item has none. The
// pointer is handed out after the local reference is released, so a caller that goes on to remove
// the item has to copy the text first, as removeItem and deleteSelectedScene do.
const char *stringOf(rir_sceneitem_t *item, const char *key)
{
    rir_data_t *settings = rir_sceneitem_get_private_settings(item);
    const char *value = settings ? rir_data_get_string(settings, key) : nullptr;
    rir_data_release(settings);
    return value;
}

bool sourceIdIs(rir_sceneitem_t *item, const char *id)
{
    const char *own = rir_source_get_id(rir_sceneitem_get_source(item));
    return own && std::strcmp(own, id) == 0;
}

void setGroupSelected(rir_sceneitem_t *item, bool selected)
{
    rir_data_t *settings = rir_sceneitem_get_private_settings(item);
    if (settings)
        rir_data_set_bool(settings, "groupSelectedWithDualOutput", selected);
    rir_data_release(settings);
}

bool remove_items(rir_scene_t *, rir_sceneitem_t *item, void *)
{
    rir_sceneitem_remove(item);
    return true;
}

[[maybe_unused]] void deleteSceneInternalItem(RIRSource source)
{
    vex_scene_enum_items_all(rir_scene_from_source(source), remove_items, nullptr);
}
} // namespace

// Gathers the live items first and lets callers loop over the finished list, so they can remove
// items without disturbing a running enumeration. Items whose source is already removed are left
// out. Prepending turns the order round: items enumerated as a, b, c come back as c, b, a.
QList<RIRSceneItem> VEXSceneitemMapManager::collectItems(rir_scene_t *scene)
{
    QList<RIRSceneItem> items;
    vex_scene_enum_items_all(
        scene,
        [](rir_scene_t *, rir_sceneitem_t *item, void *param) {
            if (!rir_source_removed(rir_sceneitem_get_source(item)) && vex_is_alive(item))
                static_cast<QList<RIRSceneItem> *>(param)->prepend(RIRSceneItem(item));
            return true;
        },
        &items);
    return items;
}

// Resolves an item to the scene or group whose name can own its pair. A horizontal item yields the
// scene it lies in. For a vertical one the bound_scene name is followed back to its source, and if
// that name is empty or finds nothing, the vertical scene itself is returned.
RIRScene VEXSceneitemMapManager::holderOf(RIRSceneItem item)
{
    rir_scene_t *scene = rir_sceneitem_get_scene(item);
    if (!scene || !vex_is_vertical_scene(scene))
        return RIRScene(scene);
    // A vertical item lies in the bound vertical scene of its scene or group.
    rir_data_t *settings = rir_source_get_private_settings(rir_scene_get_source(scene));
    const char *bound = settings ? rir_data_get_string(settings, "bound_scene") : "";
    RIRSource owner = bound && *bound ? RIRSource(RIRSourceAutoRelease(rir_get_source_by_name(bound))) : RIRSource();
    rir_data_release(settings);
    rir_scene_t *horizontal = owner ? rir_scene_from_source(owner) : nullptr;
    // The bound source may be a group, which is asked for separately when the scene lookup gives
    // nothing.
    if (!horizontal && owner)
        horizontal = rir_group_from_source(owner);
    return RIRScene(horizontal ? horizontal : scene);
}

// Chooses the outer key of itemTwinMaps for an item. Children of a group are filed under the
// group's name, and everything else under the current scene's name, whichever scene the item was
// found in. The name is copied into a QByteArray, so it does not depend on the source staying
// alive.
std::pair<QByteArray, RIRSource> VEXSceneitemMapManager::getItemSourceName(RIRSceneItem item)
{
    RIRSource chosen = currentSceneSource();
    RIRScene holder = holderOf(item);
    if (holder && rir_scene_is_group(holder))
        chosen = RIRSource(rir_scene_get_source(holder));
    return {QByteArray(rir_source_get_name(chosen)), chosen};
}

// Looks a pair up in both directions. With "5-u" mapped to 9 under an owner, id 5 with uuid u
// gives 9 through the key, and id 9 with uuid u gives 5 through the scan below. The forward match
// wins when both would fit, and -1 means that neither did.
qint64 VEXSceneitemMapManager::findVerticalItem(const char *ownerName, qint64 id, const char *uuid) const
{
    const auto owner = itemTwinMaps.constFind(QString::fromUtf8(ownerName ? ownerName : ""));
    if (owner == itemTwinMaps.cend())
        return -1;
    const QString key = generateKey(id, uuid);
    if (!key.isNull() && owner->contains(key))
        return owner->value(key);
    // The backward scan compares the uuid as well as the id, because the id alone does not
    // identify a pair.
    const QString wanted = QString::fromUtf8(uuid ? uuid : "");
    for (auto pair = owner->cbegin(); pair != owner->cend(); ++pair) {
        const auto [horizontalId, pairUuid] = getIdAndUuid(pair.key());
        if (pair.value() == id && pairUuid == wanted)
            return horizontalId;
    }
    return -1;
}

// Follows a pair forward and fetches the twin itself. The first member tells two failures apart:
// -1 when no pair is stored, -2 when a pair exists but the scene holds no such item. Callers that
// just need a usable twin can test for a negative id, as reorderItems does.
std::pair<qint64, RIRSceneItem> VEXSceneitemMapManager::findItemByHorizontalId(const char *ownerName,
                                                                               RIRSource ownerSource, qint64 id,
                                                                               const char *uuid) const
{
    const auto owner = itemTwinMaps.constFind(QString::fromUtf8(ownerName ? ownerName : ""));
    const QString key = generateKey(id, uuid);
    if (owner == itemTwinMaps.cend() || key.isNull() || !owner->contains(key))
        return {-1, RIRSceneItem()};
    const qint64 verticalId = owner->value(key);
    rir_scene_t *scene = rir_scene_from_source(ownerSource);
    if (!scene)
        scene = rir_group_from_source(ownerSource);
    if (rir_sceneitem_t *twin = vex_scene_find_sceneitem_by_id_uuid(scene, verticalId, uuid))
        return {verticalId, RIRSceneItem(twin)};
    return {-2, RIRSceneItem()};
}

// Gives the item paired directly in the map, without following a reference scene. As
// findVerticalItem also reads pairs backwards, a vertical item passed in here gets its horizontal
// partner.
RIRSceneItem VEXSceneitemMapManager::getCurVerticalSceneitem(RIRSceneItem item)
{
    if (!item)
        return {};
    const auto [ownerName, ownerSource] = getItemSourceName(item);
    const char *uuid = getItemDisplayUuid(item);
    const qint64 t = findVerticalItem(ownerName.constData(), rir_sceneitem_get_id(item), uuid);
    if (t == -1)
        return {};
    return RIRSceneItem(vex_scene_find_sceneitem_by_id_uuid(holderOf(item), t, uuid));
}

// Goes one step further than getCurVerticalSceneitem: when the direct twin carries a reference
// scene name, the item inside that reference scene is the answer. If that scene is not registered
// or does not hold exactly one item, the result is empty and does not fall back to the direct
// twin.
RIRSceneItem VEXSceneitemMapManager::getVerticalSceneitem(RIRSceneItem item)
{
    RIRSceneItem direct = getCurVerticalSceneitem(item);
    if (!direct)
        return {};
    const char *reference = getMappedVerticalSceneName(direct);
    if (reference && *reference)
        return getMappedVerticalSceneItem(reference);
    return direct;
}

RIRSceneItem VEXSceneitemMapManager::getVerticalSelectedSceneitem(RIRSceneItem item)
{
    if (!item)
        return {};
    RIRSceneItem twin = getVerticalSceneitem(item);
    return twin && rir_sceneitem_selected(twin) ? twin : RIRSceneItem();
}

// Walks the owner's pairs from value to key, the reverse of how they are stored. The first pair
// with this vertical id decides, and the uuid comes in when the horizontal item is fetched from
// the scene.
RIRSceneItem VEXSceneitemMapManager::getHorizontalSceneitem(RIRSceneItem verticalItem)
{
    if (!verticalItem)
        return {};
    const auto [ownerName, ownerSource] = getItemSourceName(verticalItem);
    const auto owner = itemTwinMaps.constFind(QString::fromUtf8(ownerName));
    if (owner == itemTwinMaps.cend())
        return {};
    const qint64 id = rir_sceneitem_get_id(verticalItem);
    for (auto pair = owner->cbegin(); pair != owner->cend(); ++pair) {
        if (pair.value() != id)
            continue;
        const qint64 horizontalId = getIdAndUuid(pair.key()).first;
        return RIRSceneItem(vex_scene_find_sceneitem_by_id_uuid(holderOf(verticalItem), horizontalId,
                                                                getItemDisplayUuid(verticalItem)));
    }
    return {};
}

// Null means the item cannot refer to a scene at all, being horizontal or neither a scene nor a
// group. An empty string means it could but does not, so callers check for both.
const char *VEXSceneitemMapManager::getMappedVerticalSceneName(RIRSceneItem item)
{
    if (!item || !vex_is_vertical_sceneitem(item))
        return nullptr;
    if (!sourceIdIs(item, "scene") && !sourceIdIs(item, "group"))
        return nullptr;
    return stringOf(item, "referenceSceneName");
}

bool VEXSceneitemMapManager::isMappedVerticalSceneItem(RIRSceneItem item)
{
    const char *name = getMappedVerticalSceneName(item);
    return name && *name;
}

// A reference scene stands for a single item. With none or with two or more there is no clear
// answer, and the result is empty.
RIRSceneItem VEXSceneitemMapManager::getMappedVerticalSceneItem(const char *referenceSceneName) const
{
    if (!referenceSceneName || !*referenceSceneName)
        return {};
    const auto it = referenceScenes.constFind(QString::fromUtf8(referenceSceneName));
    if (it == referenceScenes.cend())
        return {};
    const QList<RIRSceneItem> items = collectItems(it.value());
    return items.size() == 1 ? items.front() : RIRSceneItem();
}

// A reference that leads to no item counts as locked, so a caller that acts on unlocked items
// leaves it alone.
bool VEXSceneitemMapManager::getMappedVerticalSceneItemLocked(const char *referenceSceneName) const
{
    RIRSceneItem item = Instance()->getMappedVerticalSceneItem(referenceSceneName);
    return !item || rir_sceneitem_locked(item);
}

const char *VEXSceneitemMapManager::getMappedOriginalSceneName(RIRSceneItem item)
{
    if (!item || !vex_is_vertical_sceneitem(item))
        return nullptr;
    return stringOf(item, "sceneName");
}

// Removes the twin and the stored pair that belong to a horizontal item. The pair is dropped last,
// since both twin lookups above it read the map. An item without a twin returns early and leaves
// the pairs of its scene as they are.
void VEXSceneitemMapManager::removeItem(RIRSceneItem item, bool keepVertical)
{
    if (!item)
        return;
    RIRSource current = currentSceneSource();
    const QByteArray currentName = rir_source_get_name(current);
    const bool group = rir_sceneitem_is_group(item);
    if (group) {
        setGroupSelected(item, false);
        removeConfig(rir_source_get_name(rir_sceneitem_get_source(item)));
    }
    RIRSceneItem twin = getVerticalSceneitem(item);
    if (!twin)
        return;
    // Copied now, because the name lives in the settings of the twin that may be removed next.
    const QByteArray reference = [&] {
        const char *name = getMappedVerticalSceneName(twin);
        return QByteArray(name ? name : "");
    }();
    if (!keepVertical)
        rir_sceneitem_remove(twin);
    if (group)
        if (RIRSceneItem direct = getCurVerticalSceneitem(item))
            rir_sceneitem_remove(direct);
    if (!reference.isEmpty())
        removeReferenceSceneSource(reference.constData());
    removeConfig(currentName.constData(), rir_sceneitem_get_id(item), getItemDisplayUuid(item));
}

// Forgets a reference scene, empties it and removes its source. An unknown name does nothing, so a
// second call for the same name is harmless.
void VEXSceneitemMapManager::removeReferenceSceneSource(const char *referenceSceneName)
{
    const QString name = QString::fromUtf8(referenceSceneName ? referenceSceneName : "");
    const auto it = referenceScenes.find(name);
    if (it == referenceScenes.end())
        return;
    // Holds its own reference to the scene, as erasing the entry gives up the one in the map while
    // the scene is still needed below.
    RIRScene scene = it.value();
    referenceScenes.erase(it);
    for (const RIRSceneItem &item : collectItems(scene))
        rir_sceneitem_remove(item);
    rir_source_remove(rir_scene_get_source(scene));
}

// Moves the pairs of the given items from their scene to the group, matching the way
// getItemSourceName looks up group children. Items without a pair are skipped. The group's entry
// is replaced as a whole, so pairs it held before are lost, and it is created even when nothing
// moved.
void VEXSceneitemMapManager::groupItems(const char *ownerName, const char *groupName, QList<rir_sceneitem_t *> items)
{
    const auto owner = itemTwinMaps.find(QString::fromUtf8(ownerName ? ownerName : ""));
    if (owner == itemTwinMaps.end())
        return;
    QMap<QString, qint64> moved;
    for (rir_sceneitem_t *item : items) {
        const QString key = generateKey(rir_sceneitem_get_id(item), getItemDisplayUuid(RIRSceneItem(item)));
        if (!key.isNull() && owner->contains(key))
            moved.insert(key, owner->take(key));
    }
    itemTwinMaps[QString::fromUtf8(groupName ? groupName : "")] = moved;
}

// Builds a new order in which each twin stands directly before its horizontal item, and refiles
// the pairs under the owners that the order names. Given a, b where just a has a twin t, the
// result is t, a, b.
QList<rir_sceneitem_order_info> VEXSceneitemMapManager::reorderItems(RIRScene scene,
                                                                     QList<rir_sceneitem_order_info> order)
{
    QList<rir_sceneitem_order_info> result;
    ItemTwinMaps temporary;
    QList<QByteArray> owners;
    for (const rir_sceneitem_order_info &element : order) {
        const QByteArray ownerName = element.group ? rir_source_get_name(rir_sceneitem_get_source(element.group))
                                                   : rir_source_get_name(rir_scene_get_source(scene));
        // An element without an item still names its owner, so the old pairs of that owner are
        // cleared although nothing is added for it.
        if (!element.item) {
            owners.append(ownerName);
            continue;
        }
        RIRSceneItem item(element.item);
        const auto [lookupName, lookupSource] = getItemSourceName(item);
        const char *uuid = getItemDisplayUuid(item);
        const auto [twinId, twin] =
            findItemByHorizontalId(lookupName.constData(), lookupSource, rir_sceneitem_get_id(item), uuid);
        if (twinId < 0) {
            result.append(element);
            continue;
        }
        addConfig(temporary, ownerName.constData(), uuid, rir_sceneitem_get_id(item), twinId);
        result.append({element.group, twin});
        result.append(element);
        owners.append(ownerName);
    }
    // The old pairs go after the loop, because the twin lookups in it still read them. They must
    // also go before the merge, which adds pairs and would leave those of moved items behind.
    for (const QByteArray &owner : owners)
        removeConfig(owner.constData());
    addConfig(temporary);
    return result;
}

// Removes the reference scenes that the items of this scene point to. The items themselves and
// their pairs in itemTwinMaps stay.
void VEXSceneitemMapManager::deleteSelectedScene(RIRScene scene)
{
    for (const RIRSceneItem &item : collectItems(scene)) {
        const char *name = getMappedVerticalSceneName(item);
        if (name && *name)
            removeReferenceSceneSource(QByteArray(name).constData());
    }
}

// Registering a name again replaces the scene stored for it.
void VEXSceneitemMapManager::addReferenceScene(const char *name, RIRScene scene)
{
    referenceScenes.insert(QString::fromUtf8(name ? name : ""), scene);
}

// Writes an empty name, which isMappedVerticalSceneItem reads as not mapped. Groups keep their
// reference, and the scenes in referenceScenes are not touched.
void VEXSceneitemMapManager::clearSceneitemReferenceSceneName(RIRScene scene)
{
    for (const RIRSceneItem &item : collectItems(scene)) {
        if (!vex_is_vertical_sceneitem(item) || !sourceIdIs(item, "scene"))
            continue;
        rir_data_t *settings = rir_sceneitem_get_private_settings(item);
        if (settings)
            rir_data_set_string(settings, "referenceSceneName", "");
        rir_data_release(settings);
    }
}

void VEXSceneitemMapManager::removeGroupSelectedStatus()
{
    vex_enum_all_scenes(
        [](void *, rir_source_t *source) {
            for (const RIRSceneItem &item : collectItems(rir_scene_from_source(source)))
                if (rir_sceneitem_is_group(item))
                    setGroupSelected(item, false);
            return true;
        },
        nullptr);
}

// Resets everything tied to the loaded scenes, apart from the saved vertical item infos. The loop
// ends because each pass erases the first key from referenceScenes.
void VEXSceneitemMapManager::clearSource()
{
    removeGroupSelectedStatus();
    itemTwinMaps.clear();
    while (!referenceScenes.isEmpty())
        removeReferenceSceneSource(referenceScenes.firstKey().toUtf8().constData());
}
