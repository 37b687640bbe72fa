// Creating the vertical twins of dual output: the twin pass over a scene, the
// settling of the uuid map, group twins through private reference scenes.
#include "VEXSceneitemMapManager.h"
#include "scene-collection-log.h"

#include <vex-performance.h>
#include <vex-shm.h>

#include <liblog.h>

#include <rir/rir-source.h>
#include <rir/rir-vertical-reference.h>
#include <rir/rir-vertical.h>

#include <cstring>

namespace {
QByteArray stringOf(rir_sceneitem_t *item, const char *key)
{
    // The settings come back with a reference that has to be released here. The string belongs to
    // them, so it is copied into the byte array before the release. Missing settings and a missing
    // key both end as an empty value, which callers read as "not set".
    rir_data_t *settings = rir_sceneitem_get_private_settings(item);
    const QByteArray value = settings ? QByteArray(rir_data_get_string(settings, key)) : QByteArray();
    rir_data_release(settings);
    return value;
}

void setString(rir_sceneitem_t *item, const char *key, const QByteArray &value)
{
    // These are the item's own settings and not a copy, so the value stays with the item and
    // nothing has to be written back.
    rir_data_t *settings = rir_sceneitem_get_private_settings(item);
    if (settings)
        rir_data_set_string(settings, key, value.constData());
    rir_data_release(settings);
}

bool sourceIdIs(rir_sceneitem_t *item, const char *id)
{
    const char *own = rir_source_get_id(rir_sceneitem_get_source(item));
    return own && std::strcmp(own, id) == 0;
}

// A wrapper object cannot go through a printf-style argument list for %p; this parameter makes it
// convert to a plain pointer first.
const void *ptr(const void *p)
{
    return p;
}
} // namespace

void VEXSceneitemMapManager::switchToDualOutputMode()
{
    vex::performance::VEXFunctionStats stats(vex::performance::VEXStats::top(), "switchToDualOutputMode", __FILE__,
                                             __LINE__, "");
    if (!vex_is_dual_output_on())
        return;
    RIRSource current = currentSceneSource();
    RIRScene scene(rir_scene_from_source(current));
    if (!scene || vex_is_vertical_scene(scene))
        return;
    // The null parent scene marks a pass that was not entered through a group; the group branch of
    // the pass tests for it.
    QMap<QString, DisplayId> uuidMap;
    switchToDualOutputMode(scene, uuidMap, RIRScene());
}

void VEXSceneitemMapManager::switchToDualOutputModeForAllScenes()
{
    vex::performance::VEXFunctionStats stats(vex::performance::VEXStats::top(), "switchToDualOutputModeForAllScenes",
                                             __FILE__, __LINE__, "");
    if (!vex_is_dual_output_on())
        return;
    // The scenes are gathered before the first pass starts, because a pass can itself create
    // reference scenes. The loop below therefore works on a fixed list.
    QList<RIRScene> scenes;
    rir_enum_scenes(
        [](void *param, rir_source_t *source) {
            if (!rir_source_removed(source))
                if (rir_scene_t *scene = rir_scene_from_source(source))
                    static_cast<QList<RIRScene> *>(param)->append(RIRScene(scene));
            return true;
        },
        &scenes);
    for (const RIRScene &scene : scenes) {
        // A new map for each scene keeps halves that carry the same uuid in different scenes from
        // being joined into one pair.
        QMap<QString, DisplayId> uuidMap;
        switchToDualOutputMode(scene, uuidMap, RIRScene());
    }
}

// Sorts the scene's items into three cases: a pair that is already known, a half whose partner may
// still turn up, and an item that needs a twin now. Halves go into uuidMap under their uuid, since
// the horizontal and the vertical item can come in either order, and are settled after the walk.
// For a group's scene, parentScene is the scene that holds the group.
void VEXSceneitemMapManager::switchToDualOutputMode(RIRScene scene, QMap<QString, DisplayId> &uuidMap,
                                                    RIRScene parentScene)
{
    // This list is a snapshot, so twins added to the scene during the loop are not visited by it.
    const QList<RIRSceneItem> items = collectItems(scene);
    if (items.isEmpty())
        return;
    RIRSource ownerSource(rir_scene_get_source(scene));
    const QByteArray ownerName = rir_source_get_name(ownerSource);
    const bool inGroup = rir_scene_is_group(scene);
    // Counts nested passes. For a scene with one group the depth goes 0, 1, then 2 inside the
    // group, back to 1, where nothing is settled, and to 0, where the map is. The early return for
    // an empty scene comes before this line, so the count stays balanced.
    ++passDepth;
    for (const RIRSceneItem &item : items) {
        const qint64 id = rir_sceneitem_get_id(item);
        const int display = vex_is_vertical_sceneitem(item);
        const QByteArray uuid = stringOf(item, "uuid");
        if (display == 1) {
            // A vertical item is recorded as an open half when the lookup gives -1, or when the id
            // it gives is no longer found with this uuid in the item's holder.
            const qint64 t = findVerticalItem(ownerName.constData(), id, uuid.constData());
            if (t == -1 || !vex_scene_find_sceneitem_by_id_uuid(holderOf(item), t, uuid.constData()))
                addUuid(uuidMap, ownerName.constData(), scene, uuid.constData(), display, id, RIRSceneItem(), item);
            continue;
        }
        const auto [r, twin] = findItemByHorizontalId(ownerName.constData(), ownerSource, id, uuid.constData());
        // The pair is known, but a group still has to be entered, because items inside it may have
        // no twin yet.
        if (r >= 0) {
            if (rir_sceneitem_is_group(item))
                switchToDualOutputMode(RIRScene(rir_group_from_source(rir_sceneitem_get_source(item))), uuidMap, scene);
            continue;
        }
        // An unknown item that carries a uuid waits in the map, since its vertical half may come
        // later in the walk; creating a twin here could give it two. An item without a uuid has
        // nothing to be matched by and falls through to get its twin at once.
        if (r == -1 && !uuid.isEmpty()) {
            addUuid(uuidMap, ownerName.constData(), scene, uuid.constData(), display, id, item, RIRSceneItem());
            continue;
        }
        std::pair<qint64, RIRSceneItem> made;
        // A group member's twin is first made in the parent scene and then moved into the group,
        // which is looked up through the parent. Its hotkeys are then moved to the group's own
        // scene.
        if (inGroup && parentScene) {
            made = duplicateSceneItem(parentScene, item);
            RIRSceneItem group(rir_sceneitem_get_group(parentScene, item));
            vex_rir_sceneitem_group_add_item(group, made.second, item);
            vex_rir_sceneitem_move_hotkeys(scene, made.second);
        } else {
            made = duplicateSceneItem(scene, item);
        }
        // The twin's id as it stands once it joined the group.
        const qint64 twinId = made.second ? rir_sceneitem_get_id(made.second) : made.first;
        addConfig(ownerName.constData(), stringOf(item, "uuid").constData(), id, twinId);
        emit duplicateItemSuccess(item, made.second);
    }
    --passDepth;
    // The inner passes of groups record into the map of the pass that reached
    // them; each entry is settled once, by the outermost pass.
    if (passDepth == 0)
        addUuidConfig(uuidMap);
}

// Makes the vertical twin and returns its id with the item, or -1 and a null item on failure. A
// group gets a reference scene and an item that shows it. Any other item is restored from saved
// data under its uuid if there is some, or else added anew. The horizontal item's uuid may be
// replaced on the way, so callers must read it again afterwards.
std::pair<qint64, RIRSceneItem> VEXSceneitemMapManager::duplicateSceneItem(RIRScene scene, RIRSceneItem item)
{
    RIRSceneItem twin;
    if (rir_sceneitem_is_group(item)) {
        QString groupName;
        QString referenceName;
        RIRScene referenceScene;
        createRefrenceScene(item, groupName, referenceName, referenceScene);
        createRefrenceSceneGroup(item, scene);
        const QString ownerName = QString::fromUtf8(rir_source_get_name(rir_scene_get_source(scene)));
        twin =
            createRefrenceGroupItem(groupName, referenceName, ownerName, scene, referenceScene, item, RIRSceneItem());
        if (twin) {
            rir_sceneitem_set_visible(twin, true);
            VEX_LOG_INFO(VEXSCENEITEMMAPMANAGER_MODULE, "Group sceneitem relationship H: %p, V: %p, mapped scene : %p",
                         ptr(item), ptr(twin), ptr(referenceScene));
        }
    } else {
        rir_source_t *source = rir_sceneitem_get_source(item);
        if (rir_scene_t *nested = rir_scene_from_source(source)) {
            // A nested scene's own items get their twins first.
            QMap<QString, DisplayId> nestedMap;
            // The nested pass has a map of its own and must count as an outermost one. With the
            // depth left at 1 it would go to 2 and back to 1, never settle nestedMap, and lose its
            // open halves. The outer depth is put back afterwards.
            const int depth = passDepth;
            passDepth = 0;
            switchToDualOutputMode(RIRScene(nested), nestedMap, RIRScene());
            passDepth = depth;
        }
        const QByteArray uuid = stringOf(item, "uuid");
        const auto saved = verticalItemInfos.constFind(QString::fromUtf8(uuid));
        // Data saved without a uuid is no item's: an item without a uuid that
        // took it would keep none, record no pair and get another twin at
        // every pass. Such an item gets a fresh uuid and twin below.
        if (!uuid.isEmpty() && saved != verticalItemInfos.cend()) {
            twin = RIRSceneItem(vex_scene_load_item(scene, saved.value(), source, item));
            if (twin)
                recoverHotkey(saved.value(), twin);
        } else {
            // One new uuid goes into the twin's data and into the horizontal item, and this shared
            // value is what ties the two together. It also replaces a uuid for which no saved data
            // exists.
            const QByteArray fresh = vex_gen_uuid().toUtf8();
            RIRData data = RIRDataAutoRelease(rir_data_create());
            rir_data_set_string(data, "uuid", fresh.constData());
            twin = RIRSceneItem(vex_vertical_scene_add(scene, source, item, data));
            if (twin) {
                rir_sceneitem_set_visible(twin, rir_sceneitem_visible(item));
                rir_sceneitem_set_locked(twin, rir_sceneitem_locked(item));
            }
            setString(item, "uuid", fresh);
        }
    }
    if (!twin) {
        VEX_LOG_INFO(VEXSCENEITEMMAPMANAGER_MODULE, "Duplicate sceneitem failed H: %p", ptr(item));
        return {-1, RIRSceneItem()};
    }
    VEX_LOG_INFO(VEXSCENEITEMMAPMANAGER_MODULE, "Sceneitem relationship H: %p, V: %p", ptr(item), ptr(twin));
    return {rir_sceneitem_get_id(twin), twin};
}

void VEXSceneitemMapManager::createRefrenceScene(RIRSceneItem item, QString &groupName, QString &referenceName,
                                                 RIRScene &referenceScene)
{
    groupName = QString::fromUtf8(rir_source_get_name(rir_sceneitem_get_source(item)));
    // The added uuid gives every call its own scene name, even for the same group: "Cam" becomes
    // "Cam-" followed by a new uuid. The map entry below is how bindMappedVerticalItemHotkeys
    // later reaches the scene.
    referenceName = groupName + QLatin1Char('-') + vex_gen_uuid();
    referenceScene = RIRScene(RIRSceneAutoRelease(vex_create_vertical_scene(referenceName.toUtf8().constData())));
    referenceScenes.insert(referenceName, referenceScene);
}

// Pairs up the members of a group before the group itself gets its twin. Known pairs are skipped,
// members with a uuid are collected in a local map, and horizontal members without one get a twin
// straight away. Records carry the group's name but the outer scene, because that is where
// addUuidConfig creates the twin and looks up the group.
void VEXSceneitemMapManager::createRefrenceSceneGroup(RIRSceneItem groupItem, RIRScene scene)
{
    rir_source_t *groupSource = rir_sceneitem_get_source(groupItem);
    if (!groupSource)
        return;
    const QList<RIRSceneItem> items = collectItems(rir_sceneitem_group_get_scene(groupItem));
    QMap<QString, DisplayId> local;
    const QByteArray ownerName = rir_source_get_name(groupSource);
    for (const RIRSceneItem &item : items) {
        const qint64 id = rir_sceneitem_get_id(item);
        const QByteArray uuid = stringOf(item, "uuid");
        if (findVerticalItem(ownerName.constData(), id, uuid.constData()) != -1)
            continue;
        const bool vertical = vex_is_vertical_sceneitem(item);
        if (!uuid.isEmpty()) {
            addUuid(local, ownerName.constData(), scene, uuid.constData(), vertical ? 1 : 0, id,
                    vertical ? RIRSceneItem() : item, vertical ? item : RIRSceneItem());
            continue;
        }
        if (vertical)
            continue;
        const auto [twinId, twin] = duplicateSceneItem(scene, item);
        if (twinId == -1)
            continue;
        vex_rir_sceneitem_group_add_item(groupItem, twin, item);
        vex_rir_sceneitem_move_hotkeys(rir_group_from_source(groupSource), twin);
        addConfig(ownerName.constData(), stringOf(twin, "uuid").constData(), id, rir_sceneitem_get_id(twin));
    }
    // Settled here whatever the pass depth is, because the local map ends with this call.
    addUuidConfig(local);
}

// Builds the two levels that stand for a group on the vertical canvas: an inner item in the
// reference scene that shows the group's source, and an outer item in the owner scene that shows
// the reference scene. Both carry the horizontal item's uuid. The outer item is returned, or null
// if the inner one cannot be made; in that case oldVerticalItem is left in place.
RIRSceneItem VEXSceneitemMapManager::createRefrenceGroupItem(const QString &groupName, const QString &referenceName,
                                                             const QString &ownerName, RIRScene ownerScene,
                                                             RIRScene referenceScene, RIRSceneItem horizontalItem,
                                                             RIRSceneItem oldVerticalItem)
{
    QByteArray uuid = stringOf(horizontalItem, "uuid");
    if (uuid.isEmpty())
        uuid = vex_gen_uuid().toUtf8();
    setString(horizontalItem, "uuid", uuid);
    RIRData inner = RIRDataAutoRelease(rir_data_create());
    rir_data_set_string(inner, "sceneName", ownerName.toUtf8().constData());
    rir_data_set_string(inner, "uuid", uuid.constData());
    rir_data_set_string(inner, "referenceSceneName", referenceName.toUtf8().constData());
    RIRSceneItem innerItem(
        vex_vertical_scene_add(referenceScene, rir_sceneitem_get_source(horizontalItem), nullptr, inner));
    if (!innerItem) {
        VEX_LOG_WARN(VEXSCENEITEMMAPMANAGER_MODULE, "Duplicate mapped group sceneitem failed H: %p",
                     ptr(horizontalItem));
        return {};
    }
    rir_sceneitem_set_locked(innerItem, rir_sceneitem_locked(horizontalItem));
    // The reference scene is shown by an item of the owner's vertical canvas: it is recorded as
    // shown by the owner (whose own canvas stays bound as it is) and the hotkeys move there.
    if (ownerScene) {
        vex_bind_vertical_reference_scene(ownerScene, referenceScene);
        vex_rir_sceneitem_move_hotkeys(ownerScene, innerItem);
    }
    const auto saved = verticalItemInfos.constFind(QString::fromUtf8(uuid));
    // A saved visibility takes precedence over the horizontal item's present one, so a group
    // hidden on the vertical canvas alone stays hidden there.
    if (saved != verticalItemInfos.cend()) {
        rir_sceneitem_set_visible(innerItem, rir_data_get_bool(saved.value(), "visible"));
        recoverHotkey(saved.value(), innerItem);
    } else {
        rir_sceneitem_set_visible(innerItem, rir_sceneitem_visible(horizontalItem));
    }
    RIRData twinData = RIRDataAutoRelease(rir_data_create());
    // The old twin's settings are applied first so that the three keys below overwrite its values;
    // in the reverse order an outdated reference could win. They are also copied before the old
    // item is removed.
    if (oldVerticalItem) {
        rir_data_t *old = rir_sceneitem_get_private_settings(oldVerticalItem);
        rir_data_apply(twinData, old);
        rir_data_release(old);
    }
    rir_data_set_string(twinData, "referenceSceneName", referenceName.toUtf8().constData());
    rir_data_set_string(twinData, "referenceGroupName", groupName.toUtf8().constData());
    rir_data_set_string(twinData, "uuid", uuid.constData());
    if (oldVerticalItem)
        rir_sceneitem_remove(oldVerticalItem);
    return RIRSceneItem(
        vex_vertical_scene_add(ownerScene, rir_scene_get_source(referenceScene), horizontalItem, twinData));
}

void VEXSceneitemMapManager::addUuid(QMap<QString, DisplayId> &uuidMap, const char *ownerName, RIRScene ownerScene,
                                     const char *uuid, int display, qint64 id, RIRSceneItem horizontalItem,
                                     RIRSceneItem verticalItem)
{
    // The first half seen under a uuid creates the record and the second one fills in the same
    // record. A null uuid is treated as an empty one.
    DisplayId &record = uuidMap[QString::fromUtf8(uuid ? uuid : "")];
    setDisplayId(record, ownerName, ownerScene, display, id, horizontalItem, verticalItem);
}

// Settles each record by which ids it has, 0 standing for a side that was not found. Horizontal 0
// with vertical 9 removes the vertical item, horizontal 4 with vertical 0 creates a twin, and 4
// with 9 is stored as a pair, after a lost reference scene has been rebuilt if need be.
void VEXSceneitemMapManager::addUuidConfig(const QMap<QString, DisplayId> &uuidMap)
{
    for (auto it = uuidMap.cbegin(); it != uuidMap.cend(); ++it) {
        const DisplayId record = it.value();
        // Points into the record copied above, so it is valid until the end of this iteration.
        const char *ownerName = record.ownerName.constData();
        if (record.horizontalId == 0 && record.verticalItem) {
            VEX_LOG_WARN(VEXSCENEITEMMAPMANAGER_MODULE, "the verItem where no horItem is found : %p",
                         ptr(record.verticalItem));
            rir_sceneitem_remove(record.verticalItem);
            continue;
        }
        if (record.verticalId == 0 && record.horizontalItem) {
            RIRSource owner(RIRSourceAutoRelease(rir_get_source_by_name(ownerName)));
            const auto [twinId, twin] = duplicateSceneItem(record.ownerScene, record.horizontalItem);
            if (owner && rir_source_is_group(owner)) {
                RIRSceneItem group(rir_sceneitem_get_group(record.ownerScene, record.horizontalItem));
                vex_rir_sceneitem_group_add_item(group, twin, record.horizontalItem);
                vex_rir_sceneitem_move_hotkeys(rir_group_from_source(owner), twin);
            }
            // The uuid is read from the item and not taken from the map key, because
            // duplicateSceneItem may have given the item a new one.
            addConfig(ownerName, stringOf(record.horizontalItem, "uuid").constData(), record.horizontalId,
                      twin ? rir_sceneitem_get_id(twin) : twinId);
            continue;
        }
        RIRSceneItem vertical = record.verticalItem;
        if (vertical && vex_is_vertical_sceneitem(vertical) && sourceIdIs(vertical, "scene") &&
            !stringOf(vertical, "referenceGroupName").isEmpty() && stringOf(vertical, "referenceSceneName").isEmpty()) {
            // A group twin whose reference scene is lost (a copied scene):
            // named again from the horizontal group.
            QString groupName;
            QString referenceName;
            RIRScene referenceScene;
            createRefrenceScene(record.horizontalItem, groupName, referenceName, referenceScene);
            // Handing over the old twin carries its settings to the new one and has it removed.
            // The pair must then be stored with the new twin's id, as record.verticalId belongs to
            // the removed item.
            RIRSceneItem twin =
                createRefrenceGroupItem(groupName, referenceName, QString::fromUtf8(ownerName), record.ownerScene,
                                        referenceScene, record.horizontalItem, vertical);
            VEX_LOG_INFO(VEXSCENEITEMMAPMANAGER_MODULE, "Group sceneitem relationship H: %p, V: %p, mapped scene : %p",
                         ptr(record.horizontalItem), ptr(twin), ptr(referenceScene));
            addConfig(ownerName, stringOf(record.horizontalItem, "uuid").constData(), record.horizontalId,
                      rir_sceneitem_get_id(twin));
            continue;
        }
        // Has to come before addConfig, which must store the new uuid and not the one the halves
        // were matched by.
        resetUuid(record.horizontalItem, record.verticalItem);
        addConfig(ownerName, stringOf(record.horizontalItem, "uuid").constData(), record.horizontalId,
                  record.verticalId);
    }
}

void VEXSceneitemMapManager::resetUuid(RIRSceneItem horizontalItem, RIRSceneItem verticalItem)
{
    // Both items get the new uuid or neither does; changing one alone would break the link between
    // them.
    if (!horizontalItem || !verticalItem)
        return;
    const QByteArray uuid = vex_gen_uuid().toUtf8();
    setString(verticalItem, "uuid", uuid);
    setString(horizontalItem, "uuid", uuid);
}

void VEXSceneitemMapManager::bindMappedVerticalItemHotkeys()
{
    vex::performance::VEXFunctionStats stats(vex::performance::VEXStats::top(), "bindMappedVerticalItemHotkeys",
                                             __FILE__, __LINE__, "");
    for (auto it = referenceScenes.cbegin(); it != referenceScenes.cend(); ++it)
        if (it.value())
            bindMappedVerticalItemHotkeys(it.value());
}

void VEXSceneitemMapManager::bindMappedVerticalItemHotkeys(RIRScene referenceScene)
{
    for (const RIRSceneItem &item : collectItems(referenceScene)) {
        const char *name = getMappedOriginalSceneName(item);
        if (!name || !*name)
            continue;
        RIRSource source(RIRSourceAutoRelease(rir_get_source_by_name(name)));
        // The scene pointer is borrowed from the source, so the source reference has to last until
        // the hotkeys have been moved. A name that matches no source, or a source that is not a
        // scene, gives null and the item is passed over.
        if (rir_scene_t *scene = rir_scene_from_source(source)) {
            vex_bind_vertical_reference_scene(scene, referenceScene);
            vex_rir_sceneitem_move_hotkeys(scene, item);
        }
    }
}
