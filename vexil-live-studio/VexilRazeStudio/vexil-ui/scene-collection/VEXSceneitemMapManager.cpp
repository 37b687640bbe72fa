// The item-twin map: its keys, the "sceneitemMaps" and
// "verticalSceneitemsInfo" entries of a collection, renames, hotkeys and the
// dual-output events.
#include "VEXSceneitemMapManager.h"
#include "scene-collection-log.h"

#include <RIRBasic.h>

#include <liblog.h>

#include <rir/rir-hotkey.h>
#include <rir/rir-vertical.h>

#include <cstdlib>

namespace {
// Unlike a borrowed pointer, the returned QString is a copy and stays valid when the setting is
// overwritten, which renameConfig does right after comparing.
QString itemString(rir_sceneitem_t *item, const char *key)
{
    rir_data_t *settings = rir_sceneitem_get_private_settings(item);
    const QString value = settings ? QString::fromUtf8(rir_data_get_string(settings, key)) : QString();
    rir_data_release(settings);
    return value;
}

void setItemString(rir_sceneitem_t *item, const char *key, const QString &value)
{
    rir_data_t *settings = rir_sceneitem_get_private_settings(item);
    if (settings)
        rir_data_set_string(settings, key, value.toUtf8().constData());
    rir_data_release(settings);
}
} // namespace

// The one manager is created on first use, and that is also when it starts to receive frontend
// events.
VEXSceneitemMapManager *VEXSceneitemMapManager::Instance()
{
    static VEXSceneitemMapManager manager;
    return &manager;
}

VEXSceneitemMapManager::VEXSceneitemMapManager()
{
    vex_frontend_add_event_callback(handleVexilEvent, this);
}

// Callback and context must be the same two values that the constructor registered, or the
// frontend would keep a pointer to a destroyed manager.
VEXSceneitemMapManager::~VEXSceneitemMapManager()
{
    vex_frontend_remove_event_callback(handleVexilEvent, this);
}

// An installed currentScene callback takes precedence over the main window. With neither at hand
// the source is empty.
RIRSource VEXSceneitemMapManager::currentSceneSource() const
{
    if (currentScene)
        return currentScene();
    RIRBasic *main = RIRBasic::Get();
    return main ? RIRSource(RIRSourceAutoRelease(main->GetCurrentScene())) : RIRSource();
}

// Joins id and uuid into the inner key, so id 12 with uuid ab-cd becomes "12-ab-cd". An id of 0 or
// a missing uuid gives a null string, which callers test with isNull to leave the map alone.
QString VEXSceneitemMapManager::generateKey(qint64 id, const char *uuid)
{
    if (id == 0 || !uuid || !*uuid)
        return {};
    return QString::number(id) + QLatin1Char('-') + QString::fromUtf8(uuid);
}

// Reverses generateKey by splitting at the first hyphen, since the uuid may contain more of them:
// "12-ab-cd" gives 12 and "ab-cd". A key without a hyphen serves as both parts, so "7" gives 7 and
// "7". Text that does not start with a number yields id 0, which addConfig then refuses.
std::pair<qint64, QString> VEXSceneitemMapManager::getIdAndUuid(const QString &key)
{
    if (key.isEmpty())
        return {0, QString()};
    const qsizetype hyphen = key.indexOf(QLatin1Char('-'));
    if (hyphen < 0)
        return {std::atoi(key.toUtf8().constData()), key};
    return {std::atoi(key.left(hyphen).toUtf8().constData()), key.mid(hyphen + 1)};
}

// The one place where a single pair is written, for the live map as well as for a temporary one
// such as reorderItems builds. The owner's entry is created when needed, and a pair with the same
// key is overwritten.
void VEXSceneitemMapManager::addConfig(ItemTwinMaps &maps, const char *ownerName, const char *uuid, qint64 horizontalId,
                                       qint64 verticalId)
{
    const QString key = generateKey(horizontalId, uuid);
    if (key.isNull())
        return;
    maps[QString::fromUtf8(ownerName ? ownerName : "")][key] = verticalId;
}

void VEXSceneitemMapManager::addConfig(const char *ownerName, const char *uuid, qint64 horizontalId, qint64 verticalId)
{
    addConfig(itemTwinMaps, ownerName, uuid, horizontalId, verticalId);
}

// Merges pair by pair: owners already in the map keep their other pairs. A caller that wants to
// replace an owner has to call removeConfig first.
void VEXSceneitemMapManager::addConfig(const ItemTwinMaps &maps)
{
    for (auto owner = maps.cbegin(); owner != maps.cend(); ++owner)
        for (auto pair = owner.value().cbegin(); pair != owner.value().cend(); ++pair) {
            const auto [id, uuid] = getIdAndUuid(pair.key());
            addConfig(owner.key().toUtf8().constData(), uuid.toUtf8().constData(), id, pair.value());
        }
}

// Writes one entry per owner, with each pair as an object of its own whose single member is named
// by the key. The twin's id is stored as text, so "5-u" mapped to 9 becomes a member "5-u" with
// the string "9", the form loadConfig expects. The caller receives the array's reference and has
// to release it.
rir_data_array_t *VEXSceneitemMapManager::saveConfig()
{
    rir_data_array_t *result = rir_data_array_create();
    for (auto owner = itemTwinMaps.cbegin(); owner != itemTwinMaps.cend(); ++owner) {
        rir_data_t *entry = rir_data_create();
        rir_data_set_string(entry, "sceneName", owner.key().toUtf8().constData());
        rir_data_array_t *maps = rir_data_array_create();
        for (auto pair = owner.value().cbegin(); pair != owner.value().cend(); ++pair) {
            rir_data_t *member = rir_data_create();
            rir_data_set_string(member, pair.key().toUtf8().constData(), QByteArray::number(pair.value()).constData());
            rir_data_array_push_back(maps, member);
            rir_data_release(member);
        }
        rir_data_set_array(entry, "maps", maps);
        rir_data_array_release(maps);
        rir_data_array_push_back(result, entry);
        rir_data_release(entry);
    }
    return result;
}

// Adds the stored pairs to those already in memory. To load a collection in place of another,
// clearConfig has to run first.
void VEXSceneitemMapManager::loadConfig(RIRData collection)
{
    rir_data_array_t *array = collection ? rir_data_get_array(collection, "sceneitemMaps") : nullptr;
    for (size_t i = 0, n = rir_data_array_count(array); i < n; ++i) {
        rir_data_t *entry = rir_data_array_item(array, i);
        const char *owner = rir_data_get_string(entry, "sceneName");
        // The owner text belongs to the entry, which is therefore released after the inner loop.
        // Pairs are read for entries with a non-empty owner name.
        rir_data_array_t *maps = *owner ? rir_data_get_array(entry, "maps") : nullptr;
        for (size_t j = 0, m = rir_data_array_count(maps); j < m; ++j) {
            rir_data_t *object = rir_data_array_item(maps, j);
            for (rir_data_item_t *member = rir_data_first(object); member; rir_data_item_next(&member)) {
                const char *name = rir_data_item_get_name(member);
                // A member that is not a string is treated as empty and skipped below, so an id
                // stored as a number is not loaded.
                const char *value =
                    rir_data_item_gettype(member) == RIR_DATA_STRING ? rir_data_item_get_string(member) : "";
                if (!name || !*name || !value || !*value)
                    continue;
                const auto [id, uuid] = getIdAndUuid(QString::fromUtf8(name));
                addConfig(owner, uuid.toUtf8().constData(), id, std::atoi(value));
            }
            rir_data_release(object);
        }
        rir_data_array_release(maps);
        rir_data_release(entry);
    }
    rir_data_array_release(array);
}

// Moves the pairs of a renamed scene or group to the new name and then corrects the names that
// vertical items carry in their settings. Without the second step those items would still point to
// the old name. When no pairs are stored under the old name, nothing is changed, the items
// included.
void VEXSceneitemMapManager::renameConfig(RIRSource source, const char *oldName, const char *newName)
{
    if (!source || !oldName || !*oldName || !newName || !*newName)
        return;
    const QString oldKey = QString::fromUtf8(oldName);
    if (!itemTwinMaps.contains(oldKey))
        return;
    // Pairs already stored under the new name are replaced, not merged.
    itemTwinMaps[QString::fromUtf8(newName)] = itemTwinMaps.take(oldKey);
    RIRScene scene = rir_scene_from_source(source);
    // A renamed group is referred to by items of the scene around it, so the current scene is
    // searched instead.
    if (rir_source_is_group(source))
        scene = RIRScene(rir_scene_from_source(currentSceneSource()));
    const auto rename = [&](rir_sceneitem_t *item) {
        if (!vex_is_vertical_sceneitem(item))
            return;
        if (itemString(item, "sceneName") == oldKey)
            setItemString(item, "sceneName", QString::fromUtf8(newName));
        if (itemString(item, "referenceGroupName") == oldKey)
            setItemString(item, "referenceGroupName", QString::fromUtf8(newName));
    };
    for (const RIRSceneItem &item : collectItems(scene))
        rename(item);
    // Items in reference scenes carry the same two names but do not lie in the scene searched
    // above.
    for (auto it = referenceScenes.cbegin(); it != referenceScenes.cend(); ++it)
        for (const RIRSceneItem &item : collectItems(it.value()))
            rename(item);
}

void VEXSceneitemMapManager::clearConfig()
{
    itemTwinMaps.clear();
}

void VEXSceneitemMapManager::removeConfig(const char *ownerName)
{
    itemTwinMaps.remove(QString::fromUtf8(ownerName ? ownerName : ""));
}

// Removes one pair but leaves the owner in place even when it was the last one, so saveConfig then
// writes that owner with an empty maps array.
void VEXSceneitemMapManager::removeConfig(const char *ownerName, qint64 horizontalId, const char *uuid)
{
    const QString owner = QString::fromUtf8(ownerName ? ownerName : "");
    const QString key = generateKey(horizontalId, uuid);
    auto it = itemTwinMaps.find(owner);
    if (it != itemTwinMaps.end() && !key.isNull())
        it->remove(key);
}

// Stores up to two hotkeys of an item, each as its id and its bindings: slot 0 goes to hotkey_id_0
// and hotkey_id_0_array. A slot that stays at -1 has no hotkey and writes nothing.
void VEXSceneitemMapManager::saveHotkey(RIRData data, RIRSceneItem item)
{
    int64_t ids[2] = {-1, -1};
    vex_get_sceneitem_hotkey_ids(item, ids);
    for (int i = 0; i < 2; ++i) {
        if (ids[i] == -1)
            continue;
        const QByteArray key = "hotkey_id_" + QByteArray::number(i);
        rir_data_set_int(data, key.constData(), ids[i]);
        rir_data_array_t *array = rir_hotkey_save(rir_hotkey_id(ids[i]));
        rir_data_set_array(data, (key + "_array").constData(), array);
        rir_data_array_release(array);
    }
}

// Loads the saved bindings into the hotkeys the item has now. The saved ids are not read: if slot
// 0 was stored with id 41 and the item now has 57, the bindings go to 57.
void VEXSceneitemMapManager::recoverHotkey(RIRData data, RIRSceneItem item)
{
    int64_t ids[2] = {-1, -1};
    vex_get_sceneitem_hotkey_ids(item, ids);
    for (int i = 0; i < 2; ++i) {
        if (ids[i] == -1)
            continue;
        rir_data_array_t *array = rir_data_get_array(data, i ? "hotkey_id_1_array" : "hotkey_id_0_array");
        rir_hotkey_load(rir_hotkey_id(ids[i]), array);
        rir_data_array_release(array);
    }
}

// Collects the state of the vertical items in all scenes, keyed by uuid, and writes it as an array
// that the caller has to release. Items without a uuid are left out, and items that share one
// write into the same record.
rir_data_array_t *VEXSceneitemMapManager::saveVerticalSceneitemInfo()
{
    QMap<QString, RIRData> found;
    // A std::function, because the handler calls itself for group children. The enumerations
    // accept plain functions, so its address travels through their param pointer and must outlive
    // the calls, which it does as a local of this method.
    std::function<void(rir_sceneitem_t *)> handle = [&](rir_sceneitem_t *item) {
        if (rir_sceneitem_is_group(item))
            vex_sceneitem_group_enum_items_all(
                item,
                [](rir_scene_t *, rir_sceneitem_t *child, void *param) {
                    (*static_cast<std::function<void(rir_sceneitem_t *)> *>(param))(child);
                    return true;
                },
                &handle);
        const QString uuid = itemString(item, "uuid");
        if (!vex_is_vertical_sceneitem(item) || uuid.isEmpty())
            return;
        RIRData &data = found[uuid];
        if (!data)
            data = RIRData(RIRDataAutoRelease(rir_data_create()));
        if (rir_sceneitem_is_group(item)) {
            rir_data_set_bool(data, "visible", rir_sceneitem_visible(item));
        } else {
            vex_scene_save_item(data, item);
            // Set after the item is saved, so that 0 replaces any id the save has written.
            rir_data_set_int(data, "id", 0);
        }
        saveHotkey(data, RIRSceneItem(item));
    };
    vex_enum_all_scenes(
        [](void *param, rir_source_t *source) {
            rir_scene_t *scene = rir_scene_from_source(source);
            for (const RIRSceneItem &item : collectItems(scene))
                (*static_cast<std::function<void(rir_sceneitem_t *)> *>(param))(item);
            return true;
        },
        &handle);
    // When no vertical item is found, the infos from an earlier save or load are kept and written
    // again, so saving then does not wipe them. Otherwise the new set replaces the old one
    // completely.
    if (!found.isEmpty())
        verticalItemInfos = found;
    rir_data_array_t *result = rir_data_array_create();
    for (auto it = verticalItemInfos.cbegin(); it != verticalItemInfos.cend(); ++it) {
        rir_data_t *entry = rir_data_create();
        rir_data_set_string(entry, "uuid", it.key().toUtf8().constData());
        rir_data_set_obj(entry, "info", it.value());
        rir_data_array_push_back(result, entry);
        rir_data_release(entry);
    }
    return result;
}

// Merges into the infos in memory, where a later entry with the same uuid wins. An entry without
// info gets an empty object, so that the stored value is not null.
void VEXSceneitemMapManager::loadVerticalSceneitemInfo(rir_data_array_t *array)
{
    for (size_t i = 0, n = rir_data_array_count(array); i < n; ++i) {
        rir_data_t *entry = rir_data_array_item(array, i);
        rir_data_t *info = rir_data_get_obj(entry, "info");
        verticalItemInfos[QString::fromUtf8(rir_data_get_string(entry, "uuid"))] =
            RIRData(RIRDataAutoRelease(info ? info : rir_data_create()));
        rir_data_release(entry);
    }
}

// The yes or no answer doubles as the display number used by setDisplayId: 0 for horizontal, 1 for
// vertical.
int VEXSceneitemMapManager::getItemDisplayId(RIRSceneItem item)
{
    return vex_is_vertical_sceneitem(item);
}

// The result is borrowed, so the caller must not free it and should copy it if the item may go
// away. Without settings it is an empty string, from which generateKey makes a null key.
const char *VEXSceneitemMapManager::getItemDisplayUuid(RIRSceneItem item)
{
    rir_data_t *settings = rir_sceneitem_get_private_settings(item);
    // The text lives in the item's own settings, which outlive this reference.
    const char *uuid = settings ? rir_data_get_string(settings, "uuid") : "";
    rir_data_release(settings);
    return uuid;
}

// Fills one half of the record, so a complete one takes two calls, with display 0 and display 1.
// The owner fields are written on both and the last call decides them. Ids are narrowed to 32
// bits.
void VEXSceneitemMapManager::setDisplayId(DisplayId &record, const char *ownerName, RIRScene scene, int display,
                                          qint64 id, RIRSceneItem horizontalItem, RIRSceneItem verticalItem)
{
    record.ownerName = ownerName;
    record.ownerScene = scene;
    if (display == 0) {
        record.horizontalId = qint32(id);
        record.horizontalItem = horizontalItem;
    } else if (display == 1) {
        record.verticalId = qint32(id);
        record.verticalItem = verticalItem;
    }
}

// Runs as a plain callback, so the manager arrives through the context pointer that the
// constructor registered.
void handleVexilEvent(vex_frontend_event event, const QList<QVariant> &, void *context)
{
    auto *manager = static_cast<VEXSceneitemMapManager *>(context);
    RIRBasic *main = RIRBasic::Get();
    if (int(event) == 26) {
        // Set before the check below, so the state is recorded even while no collection is loaded
        // and the rest is skipped.
        manager->setDualOutputOpened(true);
        if (!main || !main->CollectionLoaded())
            return;
        main->UndoStack().clear();
        main->SaveProjectDeferred();
        main->resetSourcesDockPressedEvent();
        manager->switchToDualOutputModeForAllScenes();
        RIRBasic::resetAllGroupTransforms();
    } else if (int(event) == 27) {
        if (!main)
            return;
        // The project is saved before the signal goes out, so the file holds the state from before
        // its receivers act.
        main->SaveProject();
        emit manager->groupSelectionsToRestore();
        // Cleared after the signal, so undo steps added by directly connected receivers are
        // dropped as well.
        main->UndoStack().clear();
    }
}
