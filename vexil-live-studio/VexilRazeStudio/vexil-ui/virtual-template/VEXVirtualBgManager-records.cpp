/*
 * Keeps a list of records, one for each listed scene item, beside the copies held in the sources'
 * private settings. Items are remembered by address and id and resolved again at each use, so a
 * stored key may outlive its item. Lookups return references into the list, or the shared fallback
 * when nothing matches. updateSourceListDatas must have listed an item before changes to its
 * record can be kept apart from other items' changes.
 */
#include "VEXVirtualBgManager.h"

#include <vex-frontend-lookup.h>

VEXVirtualBgManager::ItemKey VEXVirtualBgManager::keyOf(rir_sceneitem_t *item)
{
    return item ? ItemKey{item, rir_sceneitem_get_id(item)} : ItemKey{};
}

RIRSceneItem VEXVirtualBgManager::resolve(const ItemKey &key)
{
    if (!key.address)
        return {};
    // The lookup by address must find an item and its id must match as well; otherwise an item
    // newly created at the same address would pass for the remembered one.
    RIRSceneItem item = vex_get_sceneitem_by_pointer_address(key.address);
    if (!item || rir_sceneitem_get_id(item) != key.id)
        return {};
    return item;
}

bool VEXVirtualBgManager::sameSource(const SourceKey &key, rir_source_t *source)
{
    // The address is the quick test; the weak reference then confirms that it is still the same
    // source. A null source never matches, not even an empty key.
    return source && key.address == source && key.weak && rir_weak_source_references_source(key.weak, source);
}

VEXVirtualData *VEXVirtualBgManager::find(rir_sceneitem_t *item)
{
    if (!item)
        return nullptr;
    const ItemKey key = keyOf(item);
    for (auto &pair : records)
        if (pair.first == key)
            return &pair.second;
    return nullptr;
}

VEXVirtualData VEXVirtualBgManager::getVrDataByItem(rir_sceneitem_t *item) const
{
    return item ? getVrDataByItem(rir_sceneitem_get_source(item)) : VEXVirtualData();
}

void VEXVirtualBgManager::updateSourceListDatas(const QList<QPair<QString, rir_sceneitem_t *>> &list)
{
    QList<ItemKey> listed;
    for (const auto &entry : list) {
        rir_sceneitem_t *item = entry.second;
        listed.append(keyOf(item));
        // A record already in the list is left alone, so edits not yet written to the source
        // survive a refresh of the list.
        if (item && find(item))
            continue;
        records.append(std::make_pair(keyOf(item), getVrDataByItem(item)));
    }
    QList<std::pair<ItemKey, VEXVirtualData>> kept;
    // Second pass: records whose item is not in the new list are dropped. The rest keep their
    // order, with new ones at the end.
    for (const auto &pair : records)
        if (listed.contains(pair.first))
            kept.append(pair);
    records = kept;
}

bool VEXVirtualBgManager::isContainItem(rir_sceneitem_t *item) const
{
    if (!item)
        return false;
    const ItemKey key = keyOf(item);
    return std::any_of(records.begin(), records.end(), [&key](const auto &pair) { return pair.first == key; });
}

VEXVirtualData &VEXVirtualBgManager::getVirtualDataWithErrCode(bool &found, rir_sceneitem_t *item)
{
    // Set before the early return, so the caller's flag is valid on every path.
    found = false;
    if (records.isEmpty())
        return fallback;
    // Declared outside the branch so that it lives through the lookup below, which uses the
    // pointer taken from it.
    RIRSceneItem currentItem;
    if (!item) {
        currentItem = getCurrentSceneItem();
        item = currentItem;
    }
    if (VEXVirtualData *data = find(item)) {
        found = true;
        return *data;
    }
    // Writing through this reference changes what every other unlisted item sees; callers that
    // care must check found.
    return fallback;
}

VEXVirtualData &VEXVirtualBgManager::getVirtualData(rir_sceneitem_t *item)
{
    bool found = false;
    return getVirtualDataWithErrCode(found, item);
}

void VEXVirtualBgManager::setCurrentSceneItem(rir_sceneitem_t *item)
{
    current = keyOf(item);
}

RIRSceneItem VEXVirtualBgManager::getCurrentSceneItem() const
{
    return resolve(current);
}

RIRSource VEXVirtualBgManager::getCurrentSource() const
{
    const RIRSceneItem item = getCurrentSceneItem();
    return item ? RIRSource(rir_sceneitem_get_source(item)) : RIRSource();
}

bool VEXVirtualBgManager::isDShowSourceVisible(rir_sceneitem_t *item) const
{
    return item && rir_sceneitem_get_source(item) && rir_sceneitem_visible(item);
}

void VEXVirtualBgManager::clearData()
{
    records.clear();
    current = {};
}

void VEXVirtualBgManager::updateDataToCore(rir_sceneitem_t *item, bool useGiven, const VEXVirtualData &data)
{
    // The given item is written as given, wherever it stands (another scene, a group, the
    // vertical canvas); only a null item stands for the current scene item.
    const RIRSceneItem target = item ? RIRSceneItem(item) : getCurrentSceneItem();
    if (!target)
        return;
    // With useGiven false the data argument is ignored and the stored record is used, which is the
    // fallback if the target is not listed.
    const VEXVirtualData written = useGiven ? data : getVirtualData(target);
    updateDataToCore(rir_sceneitem_get_source(target), written);
}

void VEXVirtualBgManager::updateDataFromCore(rir_sceneitem_t *item)
{
    // An unlisted item is skipped; no record is added for it.
    if (VEXVirtualData *data = find(item))
        *data = getVrDataByItem(item);
}

void VEXVirtualBgManager::checkOtherSourceRunderProcessExit(void *sourceAddress)
{
    const auto copy = records;
    for (const auto &pair : copy) {
        const RIRSceneItem item = resolve(pair.first);
        // Several scene items may show the same source, so the loop goes on after a match.
        if (!item || rir_sceneitem_get_source(item) != sourceAddress)
            continue;
        updateDataFromCore(item);
        VEXVirtualData fresh = getVrDataByItem(item.Get());
        // Select type 1 takes the source off its resource background, while the motion id and
        // paths in the record stay as they were.
        fresh.backgroundSelectType = 1;
        fresh.imageEditMode = false;
        updateDataToCore(item.Get(), true, fresh);
    }
    vrCurrentModelChanged(vex_get_source_by_pointer_address(sourceAddress));
}

void VEXVirtualBgManager::vrCurrentModelChanged(rir_source_t *source)
{
    if (!sameSource(dialogSource.first, source))
        return;
    // The dialog snapshot is valid for one background only; once the source's motion id differs,
    // its placement no longer applies.
    if (getVrDataByItem(source).motionId != dialogSource.second.motionId)
        clearDialogRecord();
}
