/*
 * Manages the background placement while it is edited and while the source's properties dialog is
 * open. Two snapshots make going back possible: editBackup, taken on entering edit mode, and
 * dialogSource, taken when the dialog opens on a source with select type 3. Changes reach the
 * source through updateDataToCore, and updateDataFromCore brings the stored record back in step.
 * The dialog calls belong in the order open, resolution changes, button click; the click drops the
 * snapshot.
 */
#include "VEXVirtualBgManager.h"

#include <liblog.h>

namespace {
constexpr const char *kModule = "virtualBackground";
}

void VEXVirtualBgManager::resetImageEditData(rir_sceneitem_t *item, bool writeCurrent)
{
    calcImageImageReset(getVirtualData(item));
    // A null item with useGiven false means the current item's own stored record is written; the
    // empty record passed here is ignored.
    if (writeCurrent)
        updateDataToCore(nullptr, false, VEXVirtualData());
}

void VEXVirtualBgManager::enterImageEditMode()
{
    const RIRSceneItem item = getCurrentSceneItem();
    if (item)
        editBackup = std::make_pair(current, getVirtualData(item));
}

void VEXVirtualBgManager::leaveImageEditMode(bool save)
{
    if (save) {
        clearEditBackup();
        const RIRSceneItem item = getCurrentSceneItem();
        const RIRSource source = getCurrentSource();
        // The dialog snapshot takes over the saved placement here, so a later return to the
        // opening size restores this edit and not the one before it.
        updateResolutionDataWhenApplyImageEdit(source, getVirtualData(item));
        VEXVirtualData &stored = getVirtualData(item);
        if (stored.imageEditMode) {
            stored.imageEditMode = false;
            updateDataToCore(nullptr, false, VEXVirtualData());
        }
        return;
    }
    const RIRSceneItem item = getCurrentSceneItem();
    const RIRSceneItem backupItem = resolve(editBackup.first);
    if (!item || !backupItem)
        return;
    bool found = false;
    const VEXVirtualData &now = getVirtualDataWithErrCode(found, item);
    // A listed item that is no longer in edit mode has nothing to roll back, so its backup is
    // kept. An unlisted item goes on to the restore.
    if (!now.imageEditMode && found)
        return;
    // Copied out first, because clearEditBackup overwrites the backup.
    VEXVirtualData restored = editBackup.second;
    clearEditBackup();
    restored.imageEditMode = false;
    updateDataToCore(backupItem.Get(), true, restored);
    // The write above reaches the source's settings alone; reading them back brings the stored
    // record in step.
    updateDataFromCore(backupItem);
}

void VEXVirtualBgManager::leaveNotSavedImageEditMode(rir_sceneitem_t *item)
{
    if (!item)
        return;
    VEXVirtualData &stored = getVirtualData(item);
    if (!stored.imageEditMode)
        return;
    stored.imageEditMode = false;
    VEX_LOG_INFO(kModule, "leaveNotSavedImageEditMode");
    updateDataToCore(item, false, VEXVirtualData());
    updateDataFromCore(item);
}

void VEXVirtualBgManager::updateResolutionDataWhenApplyImageEdit(rir_source_t *source, VEXVirtualData data)
{
    // Applies only while the dialog still has its opening size, since the snapshot stands for the
    // placement at that size.
    if (!source || !sameSource(dialogSource.first, source) ||
        dialogSource.second.dialogOpenSize != dialogSource.second.dialogCurrentSize)
        return;
    if (data.backgroundSelectType == 3 && data.motionId == dialogSource.second.motionId) {
        // The incoming record does not carry the dialog's sizes, so they are moved over before it
        // replaces the snapshot.
        data.dialogOpenSize = dialogSource.second.dialogOpenSize;
        data.dialogCurrentSize = dialogSource.second.dialogCurrentSize;
        dialogSource.second = data;
        VEX_LOG_INFO(kModule, "updateResolutionDataWhenApplyImageEdit");
        return;
    }
    clearDialogRecord();
}

void VEXVirtualBgManager::vrSourcePropertyDialogOpen(rir_source_t *source, const QSize &size)
{
    if (!source)
        return;
    const RIRSceneItem backupItem = resolve(editBackup.first);
    // If this source is being edited, the snapshot starts from the backup, so unsaved edits do not
    // count as the opening placement.
    VEXVirtualData data =
        backupItem && rir_sceneitem_get_source(backupItem) == source ? editBackup.second : getVrDataByItem(source);
    if (data.backgroundSelectType != 3) {
        clearDialogRecord();
        return;
    }
    data.dialogOpenSize = data.dialogCurrentSize = size;
    dialogSource = std::make_pair(SourceKey{source, RIRGetWeakRef(source)}, data);
}

void VEXVirtualBgManager::vrSourceResolutionChanged(rir_source_t *source, const QSize &newSize, const QSize &)
{
    if (!source)
        return;
    VEXVirtualData data = getVrDataByItem(source);
    if (data.backgroundSelectType != 3) {
        clearDialogRecord();
        return;
    }
    // A different source or background makes the snapshot useless: it is dropped and the image
    // gets the covering fit.
    if (!sameSource(dialogSource.first, source) || data.motionId != dialogSource.second.motionId) {
        clearDialogRecord();
        calcImageImageReset(data);
    } else {
        dialogSource.second.dialogCurrentSize = newSize;
        // Opened at 320x180, a change to 640x360 gives the covering fit, and a change back to
        // 320x180 restores the snapshot's placement.
        if (dialogSource.second.dialogOpenSize == newSize)
            copyImageEditData(dialogSource.second, data);
        else
            calcImageImageReset(data);
    }
    updateDataToCore(source, data);
    VEX_LOG_INFO(kModule, "vrSourceResolutionChanged");
}

void VEXVirtualBgManager::vrSourcePropertyDialogButtonClick(rir_source_t *source, bool keepCurrent, const QSize &sizeA,
                                                            const QSize &sizeB)
{
    // Settings are put back only when the current ones are not kept and the two sizes differ; in
    // every case the snapshot is cleared at the end.
    if (source && !keepCurrent && sizeA != sizeB) {
        VEXVirtualData data = getVrDataByItem(source);
        if (data.backgroundSelectType == 3) {
            if (dialogSource.first.address && data.motionId == dialogSource.second.motionId)
                copyImageEditData(dialogSource.second, data);
            else
                calcImageImageReset(data);
            updateDataToCore(source, data);
            VEX_LOG_INFO(kModule, "vrSourcePropertyDialogButtonClick");
        }
    }
    clearDialogRecord();
}
